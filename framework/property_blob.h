// Property blobs: the byte form in which a window's or a control's design-time
// properties reach SetProperties. A blob is a plain run of entries, each the
// property's name, one blank and the value; the name alone tells the value's
// type, so no type tag is stored.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "framework/exceptions.h"

namespace fw {

// The component order is the blob's own; white and black read the same either way.
struct Colour {
  uint8_t c0, c1, c2;
  friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

using BlobValue = std::variant<int32_t, bool, Colour, std::string>;

struct BlobEntry {
  std::string name;
  BlobValue value;
  friend bool operator==(const BlobEntry&, const BlobEntry&) = default;
};

// Wire forms: Int32 4 bytes and String a 4-byte length, both most significant
// byte first; Boolean 1 byte (0 or 1); Colour 3 bytes.
enum class BlobType { Int32, Boolean, Colour, String };

namespace detail {

// Every property name a blob may hold. Letter case counts: "Multiline" and
// "MacProcID" are the blob's spellings, not the accessors'.
inline constexpr std::string_view kInt32Names[] = {
    "Placement", "Width",    "Height",        "MinWidth", "MinHeight",   "MaxWidth", "MaxHeight",
    "Frame",     "MacProcID", "Mode",         "Period",   "Index",       "Left",     "Top",
    "TabPanelIndex", "TabIndex", "ButtonStyle", "TextAlign", "LimitText", "Alignment", "ListIndex"};

inline constexpr std::string_view kBooleanNames[] = {
    "Composite",  "HasBackColor",   "Visible",        "FullScreen",     "MenuBarVisible",
    "CloseButton", "Resizeable",    "LiveResize",     "MaximizeButton", "MinimizeButton",
    "LockLeft",   "LockTop",        "LockRight",      "LockBottom",     "TabStop",
    "Default",    "Cancel",         "Enabled",        "AutoDeactivate", "Bold",
    "Italic",     "Underline",      "Multiline",      "Selectable",     "Transparent",
    "Border",     "Password",       "UseFocusRing",   "ReadOnly",       "AcceptTabs",
    "AutomaticallyCheckSpelling",   "AutoComplete",   "Value"};

inline constexpr std::string_view kColourNames[] = {"BackColor", "TextColor"};

inline constexpr std::string_view kStringNames[] = {
    "Title", "Name", "Caption", "HelpTag", "TextFont",  "InitialParent", "Text",
    "Format", "CueText", "Mask", "DataSource", "DataField", "InitialValue"};

template <std::size_t N>
constexpr bool Lists(const std::string_view (&names)[N], std::string_view name) {
  for (std::string_view n : names) {
    if (n == name) return true;
  }
  return false;
}

}  // namespace detail

// Constant so that the builder below can refuse a misspelt or mistyped entry
// while compiling.
constexpr std::optional<BlobType> BlobTypeOf(std::string_view name) {
  if (detail::Lists(detail::kInt32Names, name)) return BlobType::Int32;
  if (detail::Lists(detail::kBooleanNames, name)) return BlobType::Boolean;
  if (detail::Lists(detail::kColourNames, name)) return BlobType::Colour;
  if (detail::Lists(detail::kStringNames, name)) return BlobType::String;
  return std::nullopt;
}

class PropertyBlobError : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  const char* TypeName() const noexcept override { return "PropertyBlobError"; }
  RuntimeException* Clone() const override { return new PropertyBlobError(*this); }
  [[noreturn]] void Rethrow() const override { throw *this; }
};

// Reads every entry, in stored order. Refuses anything that is not exactly a
// run of well-formed entries with a PropertyBlobError naming the entry.
std::vector<BlobEntry> DecodePropertyBlob(std::string_view blob);

// Compile-time builder: a blob is written as typed entries and comes out as a
// constant of exactly its bytes, e.g.
//   inline constexpr auto kTimer = fw::blob::Build(fw::blob::Int("Mode", 2),
//                                                  fw::blob::Int("Period", 1000));
namespace blob {

inline constexpr ::fw::Colour kWhite{0xFF, 0xFF, 0xFF};
inline constexpr ::fw::Colour kBlack{0x00, 0x00, 0x00};

// N bytes, no terminator: one entry, a text, or a whole blob.
template <std::size_t N>
struct Bytes {
  std::array<char, N> data{};

  static constexpr std::size_t size() { return N; }
  constexpr std::string_view view() const { return {data.data(), N}; }
  constexpr operator std::string_view() const { return view(); }
};

template <class CharT>
concept TextChar = std::same_as<CharT, char> || std::same_as<CharT, char8_t>;

namespace detail {

template <std::size_t N>
struct Writer {
  Bytes<N> out;
  std::size_t at = 0;

  constexpr void Byte(uint8_t b) { out.data[at++] = static_cast<char>(b); }
  constexpr void BigEndian(uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) Byte(static_cast<uint8_t>(v >> shift));
  }
  template <TextChar CharT>
  constexpr void Chars(const CharT* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) Byte(static_cast<uint8_t>(p[i]));
  }
  template <std::size_t K>
  constexpr void Chars(const Bytes<K>& b) {
    Chars(b.data.data(), K);
  }
  // A misspelt name or a value of the wrong type stops the build here.
  template <std::size_t K>
  constexpr void Name(const char (&name)[K], BlobType type) {
    const std::string_view n(name, K - 1);
    if (BlobTypeOf(n) != type) throw "property name unknown, or its type is not the entry's";
    Chars(name, K - 1);
    Byte(' ');
  }
  constexpr Bytes<N> Done() const {
    if (at != N) throw "entry size miscounted";
    return out;
  }
};

}  // namespace detail

template <std::size_t K>
consteval Bytes<K + 4> Int(const char (&name)[K], int32_t value) {
  detail::Writer<K + 4> w;
  w.Name(name, BlobType::Int32);
  w.BigEndian(static_cast<uint32_t>(value));
  return w.Done();
}

template <std::size_t K>
consteval Bytes<K + 1> Bool(const char (&name)[K], bool value) {
  detail::Writer<K + 1> w;
  w.Name(name, BlobType::Boolean);
  w.Byte(value ? 1 : 0);
  return w.Done();
}

template <std::size_t K>
consteval Bytes<K + 3> Colour(const char (&name)[K], ::fw::Colour value) {
  detail::Writer<K + 3> w;
  w.Name(name, BlobType::Colour);
  w.Byte(value.c0);
  w.Byte(value.c1);
  w.Byte(value.c2);
  return w.Done();
}

// A string literal's text, its terminator dropped. UTF-8 literals (u8"...")
// are taken as they are.
template <std::size_t K, TextChar CharT, std::size_t M>
consteval Bytes<K + 3 + M> Str(const char (&name)[K], const CharT (&text)[M]) {
  detail::Writer<K + 3 + M> w;
  w.Name(name, BlobType::String);
  w.BigEndian(static_cast<uint32_t>(M - 1));
  w.Chars(text, M - 1);
  return w.Done();
}

template <std::size_t K, std::size_t M>
consteval Bytes<K + 4 + M> Str(const char (&name)[K], const Bytes<M>& text) {
  detail::Writer<K + 4 + M> w;
  w.Name(name, BlobType::String);
  w.BigEndian(static_cast<uint32_t>(M));
  w.Chars(text);
  return w.Done();
}

// The rows of a list as one text: every row, the last included, ends in a CR.
template <TextChar CharT, std::size_t... M>
consteval Bytes<(M + ... + 0)> Rows(const CharT (&... rows)[M]) {
  detail::Writer<(M + ... + 0)> w;
  ((w.Chars(rows, M - 1), w.Byte('\r')), ...);
  return w.Done();
}

template <std::size_t... N>
consteval Bytes<(N + ... + 0)> Build(const Bytes<N>&... entries) {
  detail::Writer<(N + ... + 0)> w;
  (w.Chars(entries), ...);
  return w.Done();
}

}  // namespace blob
}  // namespace fw
