/*
 * Decodes a property blob into entries in one forward pass. Reader takes a run of ASCII letters as
 * the name, requires one blank after it and looks up the name's type through BlobTypeOf. It checks
 * that enough bytes remain for the value's fixed part before reading the value. Malformed input
 * stops decoding with a PropertyBlobError that numbers the entry, names it when known and states
 * the fault. An empty blob gives no entries.
 */
#include "framework/property_blob.h"

namespace fw {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::size_t ValueSize(BlobType type) {
  switch (type) {
    case BlobType::Int32: return 4;
    case BlobType::Boolean: return 1;
    case BlobType::Colour: return 3;
    // Only the 4-byte length is counted here; ReadValue checks the text's own length once the
    // length is read.
    case BlobType::String: return 4;  // the length field; the text follows
  }
  return 0;
}

const char* TypeWord(BlobType type) {
  switch (type) {
    case BlobType::Int32: return "int32";
    case BlobType::Boolean: return "boolean";
    case BlobType::Colour: return "colour";
    case BlobType::String: return "string";
  }
  return "?";
}

// Walks the blob once; every check happens before the bytes it guards are read.
class Reader {
 public:
  explicit Reader(std::string_view blob) : blob_(blob) {}

  std::vector<BlobEntry> ReadAll() {
    std::vector<BlobEntry> entries;
    while (at_ < blob_.size()) {
      // Numbered from 1, so a fault in the first entry is reported as "entry 1".
      ordinal_ = entries.size() + 1;
      entries.push_back(ReadEntry());
    }
    return entries;
  }

 private:
  BlobEntry ReadEntry() {
    const std::size_t start = at_;
    while (at_ < blob_.size() && IsAsciiLetter(blob_[at_])) ++at_;
    name_ = blob_.substr(start, at_ - start);
    if (name_.empty()) {
      Fail("no property name could be read at offset " + std::to_string(start));
    }
    if (at_ == blob_.size()) Fail("the blob ends after the name");
    if (blob_[at_] != ' ') {
      Fail("the name is not followed by a blank (offset " + std::to_string(at_) + ")");
    }
    ++at_;

    const std::optional<BlobType> type = BlobTypeOf(name_);
    if (!type) Fail("unknown property name");
    const std::size_t need = ValueSize(*type);
    // Once this check passes, ReadByte and ReadUint32 can read the fixed part without checks of
    // their own.
    if (Left() < need) {
      Fail(std::string(TypeWord(*type)) + " value needs " + std::to_string(need) +
           " bytes, only " + std::to_string(Left()) + " left");
    }
    return BlobEntry{std::string(name_), ReadValue(*type)};
  }

  BlobValue ReadValue(BlobType type) {
    switch (type) {
      case BlobType::Int32:
        // Bytes 00 00 03 E8 give 1000. A value of 0x80000000 or more turns negative in the cast;
        // FF FF FF FF gives -1.
        return static_cast<int32_t>(ReadUint32());
      case BlobType::Boolean: {
        const uint8_t b = ReadByte();
        if (b > 1) Fail("boolean byte " + std::to_string(b) + " is neither 0 nor 1");
        return b == 1;
      }
      case BlobType::Colour: {
        const uint8_t c0 = ReadByte();
        const uint8_t c1 = ReadByte();
        const uint8_t c2 = ReadByte();
        return Colour{c0, c1, c2};
      }
      case BlobType::String: {
        const uint32_t length = ReadUint32();
        // The length is compared with what remains after its own four bytes; a length of 5 with 3
        // bytes left fails.
        if (length > Left()) {
          Fail("string of " + std::to_string(length) + " bytes runs past the end (" +
               std::to_string(Left()) + " left)");
        }
        std::string text(blob_.substr(at_, length));
        at_ += length;
        return text;
      }
    }
    // Reached only for a BlobType value outside the four named ones; Fail never returns, so no
    // value is needed.
    Fail("unhandled value type");
  }

  uint8_t ReadByte() { return static_cast<uint8_t>(blob_[at_++]); }

  uint32_t ReadUint32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | ReadByte();
    return v;
  }

  std::size_t Left() const { return blob_.size() - at_; }

  [[noreturn]] void Fail(const std::string& what) const {
    std::string message = "property blob entry " + std::to_string(ordinal_);
    if (!name_.empty()) message += " (" + std::string(name_) + ")";
    throw PropertyBlobError(message + ": " + what);
  }

  std::string_view blob_;
  std::size_t at_ = 0;
  std::size_t ordinal_ = 0;
  std::string_view name_;
};

}  // namespace

std::vector<BlobEntry> DecodePropertyBlob(std::string_view blob) { return Reader(blob).ReadAll(); }

}  // namespace fw
