// Any byte string either decodes to entries that encode back to exactly those
// bytes, or is refused with a PropertyBlobError that says what is wrong.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "framework/property_blob.h"

namespace {

// Aborting makes the fuzzer record the input as a crash.
[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "blob_fuzz: %s\n", what);
  std::abort();
}

// Big-endian: 0x01020304 becomes bytes 01 02 03 04, as the shifts go 24, 16, 8, 0.
void PutUint32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

// fw::blob::Build only takes constants, so the fuzzer needs its own writer.
std::string Encode(const std::vector<fw::BlobEntry>& entries) {
  // Each entry is its name, a space, then a value by type: an int32 as 4 bytes, a boolean as byte
  // 0 or 1, a colour as 3 bytes, or a string as a 4-byte length and its bytes.
  std::string out;
  for (const fw::BlobEntry& e : entries) {
    // The type the name calls for must match the variant's type; a mismatch means the decoder
    // built an inconsistent entry.
    const std::optional<fw::BlobType> type = fw::BlobTypeOf(e.name);
    if (!type) Fault("decoded an entry with an unknown name");
    out += e.name;
    out += ' ';
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int32_t>) {
            if (*type != fw::BlobType::Int32) Fault("int32 value under a name of another type");
            PutUint32(out, static_cast<uint32_t>(v));
          } else if constexpr (std::is_same_v<T, bool>) {
            if (*type != fw::BlobType::Boolean) Fault("boolean value under a name of another type");
            out.push_back(v ? 1 : 0);
          } else if constexpr (std::is_same_v<T, fw::Colour>) {
            if (*type != fw::BlobType::Colour) Fault("colour value under a name of another type");
            out.push_back(static_cast<char>(v.c0));
            out.push_back(static_cast<char>(v.c1));
            out.push_back(static_cast<char>(v.c2));
          } else {
            if (*type != fw::BlobType::String) Fault("string value under a name of another type");
            PutUint32(out, static_cast<uint32_t>(v.size()));
            out += v;
          }
        },
        e.value);
  }
  return out;
}

}  // namespace

// The round trip also demands that every accepted input has exactly one spelling: if a boolean
// byte 2 were decoded as true, it would encode back as 1, and Fault would report the mismatch.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view blob(reinterpret_cast<const char*>(data), size);
  std::vector<fw::BlobEntry> entries;
  try {
    entries = fw::DecodePropertyBlob(blob);
  } catch (const fw::PropertyBlobError& error) {
    // A refusal must always say what is wrong.
    if (error.Message().empty()) Fault("PropertyBlobError without a message");
    return 0;
  }
  if (Encode(entries) != blob) Fault("decoded entries do not encode back to the same bytes");
  return 0;
}
