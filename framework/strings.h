// String services on UTF-8 std::string: lengths and positions count
// characters (code points), positions start at 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

int32_t Len(std::string_view s);
// `length` characters from the 1-based position `start`; clipped at the end.
std::string Mid(std::string_view s, int32_t start, int32_t length);
// The code of the first character; 0 for the empty string.
int32_t Asc(std::string_view s);
std::string Uppercase(std::string_view s);

// This platform's line ending (LF); EndOfLine.Windows() is CR LF.
struct EndOfLineValue {
  std::string Windows() const { return "\r\n"; }
  operator std::string() const { return "\n"; }
};
inline constexpr EndOfLineValue EndOfLine{};

inline std::string operator+(std::string s, EndOfLineValue) { return s += '\n'; }

}  // namespace fw
