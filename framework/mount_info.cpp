/*
 * Parses mountinfo text into MountEntry values, one line at a time. ParseMountInfo cuts the text
 * at newlines, and ParseLine splits each line on single blanks and finds the "-" separator after
 * the six fixed fields. It then checks the mount id, parent id and device number, and drops lines
 * whose type is empty or a pseudo file system, or whose mount point does not start with '/'. Mount
 * point, type and source are unescaped from the kernel's \ooo form. A line that fails any check
 * gives no entry.
 */
#include "framework/mount_info.h"

#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

namespace fw {
namespace {

// File systems the kernel mounts for its own use; none of them is a place a
// user keeps files on.
constexpr std::string_view kPseudoFileSystems[] = {
    "proc",      "sysfs",      "cgroup",   "cgroup2",    "devpts",      "mqueue",   "debugfs",
    "tracefs",   "securityfs", "pstore",   "bpf",        "configfs",    "fusectl",  "hugetlbfs",
    "autofs",    "binfmt_misc", "efivarfs", "nsfs",      "rpc_pipefs",  "selinuxfs", "devtmpfs",
    "cpuset",    "nfsd",       "smackfs",  "xenfs",      "pipefs",      "sockfs",   "anon_inodefs",
    "usbfs",
};

bool IsPseudo(std::string_view type) {
  return std::find(std::begin(kPseudoFileSystems), std::end(kPseudoFileSystems), type) != std::end(kPseudoFileSystems);
}

bool IsNumber(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A field of digits alone, within 32 bits as the kernel writes them.
std::optional<uint64_t> Number(std::string_view s) {
  // Ten digits at most keeps the sum below 64-bit overflow; "4294967296" passes this check but
  // exceeds UINT32_MAX below and is refused.
  if (!IsNumber(s) || s.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : s) value = value * 10 + static_cast<uint64_t>(c - '0');
  if (value > UINT32_MAX) return std::nullopt;
  return value;
}

std::optional<uint64_t> DeviceNumber(std::string_view s) {
  size_t colon = s.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::optional<uint64_t> major = Number(s.substr(0, colon)), minor = Number(s.substr(colon + 1));
  if (!major || !minor) return std::nullopt;
  // makedev folds major and minor into the one number that stat reports as st_dev.
  return makedev(static_cast<unsigned>(*major), static_cast<unsigned>(*minor));
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// The kernel writes blank, tab, newline and backslash in names as \ooo. A
// backslash that starts no such escape is kept as it is.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // The check i + 3 < size makes sure three digits follow. "\040" gives 4*8 = 32, a blank.
    // "\000" and values of 256 or more, such as "\777" = 511, fail the range test and stay as
    // literal text.
    if (s[i] == '\\' && i + 3 < s.size() && IsOctal(s[i + 1]) && IsOctal(s[i + 2]) && IsOctal(s[i + 3])) {
      int value = (s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0');
      if (value > 0 && value < 256) {
        out.push_back(static_cast<char>(value));
        i += 3;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    // When no blank is found, substr(start, npos - start) takes the rest of the line. Two blanks
    // in a row give an empty field, and an empty line gives one empty field.
    size_t blank = line.find(' ', start);
    fields.push_back(line.substr(start, blank - start));
    if (blank == std::string_view::npos) return fields;
    start = blank + 1;
  }
}

// id parent major:minor root mount-point options [optional fields] - type source super-options
std::optional<MountEntry> ParseLine(std::string_view line) {
  std::vector<std::string_view> f = SplitFields(line);
  // Optional fields may sit between the six fixed fields and "-". For "1 2 8:1 / /mnt rw - ext4
  // /dev/x rw" the separator is f[6], the type f[7] and the source f[8].
  constexpr size_t kFirstOptional = 6;
  size_t separator = kFirstOptional;
  while (separator < f.size() && f[separator] != "-") ++separator;
  // Type and source must both follow the separator. A line without "-" leaves separator at
  // f.size() and is refused, and so does an empty line.
  if (separator + 2 >= f.size()) return std::nullopt;
  std::optional<uint64_t> id = Number(f[0]), device = DeviceNumber(f[2]);
  if (!id || !IsNumber(f[1]) || !device) return std::nullopt;
  std::string_view type = f[separator + 1];
  if (type.empty() || f[4].empty() || f[4][0] != '/') return std::nullopt;
  if (IsPseudo(type)) return std::nullopt;
  return MountEntry{Unescape(f[4]), Unescape(type), Unescape(f[separator + 2]), *id, *device};
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> entries;
  // A last line without a trailing newline is still parsed. A trailing newline leaves text empty
  // and ends the loop, so it adds no empty line.
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (std::optional<MountEntry> entry = ParseLine(line)) entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace fw
