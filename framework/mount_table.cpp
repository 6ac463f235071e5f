#include "framework/mount_table.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <optional>

#include <sys/sysmacros.h>

#include "framework/runtime.h"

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

constexpr const char* kProcMountInfo = "/proc/self/mountinfo";

bool IsPseudo(std::string_view type) {
  return std::find(std::begin(kPseudoFileSystems), std::end(kPseudoFileSystems), type) != std::end(kPseudoFileSystems);
}

bool IsNumber(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A field of digits alone, within 32 bits as the kernel writes them.
std::optional<uint64_t> Number(std::string_view s) {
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
  return makedev(static_cast<unsigned>(*major), static_cast<unsigned>(*minor));
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// The kernel writes blank, tab, newline and backslash in names as \ooo. A
// backslash that starts no such escape is kept as it is.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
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
    size_t blank = line.find(' ', start);
    fields.push_back(line.substr(start, blank - start));
    if (blank == std::string_view::npos) return fields;
    start = blank + 1;
  }
}

// id parent major:minor root mount-point options [optional fields] - type source super-options
std::optional<MountEntry> ParseLine(std::string_view line) {
  std::vector<std::string_view> f = SplitFields(line);
  constexpr size_t kFirstOptional = 6;
  size_t separator = kFirstOptional;
  while (separator < f.size() && f[separator] != "-") ++separator;
  if (separator + 2 >= f.size()) return std::nullopt;
  std::optional<uint64_t> id = Number(f[0]), device = DeviceNumber(f[2]);
  if (!id || !IsNumber(f[1]) || !device) return std::nullopt;
  std::string_view type = f[separator + 1];
  if (type.empty() || f[4].empty() || f[4][0] != '/') return std::nullopt;
  if (IsPseudo(type)) return std::nullopt;
  return MountEntry{Unescape(f[4]), Unescape(type), Unescape(f[separator + 2]), *id, *device};
}

// Reads from the start: the kernel's table is one seq file, read again
// through the same descriptor so that poll() keeps reporting its changes.
std::optional<std::string> ReadAll(int fd) {
  if (lseek(fd, 0, SEEK_SET) < 0) return std::nullopt;
  std::string text;
  std::array<char, 16384> buffer;
  while (true) {
    ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(buffer.data(), static_cast<size_t>(n));
  }
}

struct Cache {
  std::string path;  // empty: the process's own table
  bool loaded = false;
  bool rescan = false;  // read again even without a change notice
  uint64_t checkedAt = 0;
  int procFd = -1;
  struct stat identity {};
  std::vector<MountEntry> entries;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

void CloseProcFd(Cache& c) {
  if (c.procFd >= 0) close(c.procFd);
  c.procFd = -1;
}

bool Load(Cache& c, int fd) {
  std::optional<std::string> text = ReadAll(fd);
  c.entries = text ? ParseMountInfo(*text) : std::vector<MountEntry>{};
  return text.has_value();
}

// The kernel flags a mount change on the open table as POLLPRI|POLLERR; the
// poll itself takes the flag down.
void RefreshProc(Cache& c) {
  if (c.procFd < 0) {
    c.procFd = open(kProcMountInfo, O_RDONLY | O_CLOEXEC);
    if (c.procFd < 0) {
      c.entries.clear();
      return;
    }
  } else if (!c.rescan) {
    pollfd p{c.procFd, POLLPRI, 0};
    int ready;
    do ready = poll(&p, 1, 0);
    while (ready < 0 && errno == EINTR);
    if (ready <= 0 || !(p.revents & (POLLPRI | POLLERR))) return;
  }
  // A descriptor that failed to read is opened afresh at the next event.
  if (!Load(c, c.procFd)) CloseProcFd(c);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Any other file offers no change notice; its identity stands in for one.
void RefreshFile(Cache& c) {
  struct stat st {};
  if (stat(c.path.c_str(), &st) != 0) {
    c.entries.clear();
    c.identity = {};
    return;
  }
  if (c.loaded && !c.rescan && SameFile(st, c.identity)) return;
  int fd = open(c.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    c.entries.clear();
    c.identity = {};
    return;
  }
  bool read = Load(c, fd);
  close(fd);
  // An unread file is read again at the next event.
  c.identity = {};
  if (read) c.identity = st;
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> entries;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (std::optional<MountEntry> entry = ParseLine(line)) entries.push_back(std::move(*entry));
  }
  return entries;
}

const std::vector<MountEntry>& CurrentMountTable() {
  Cache& c = TheCache();
  uint64_t serial = RuntimeEventSerial();
  if (c.loaded && !c.rescan && c.checkedAt == serial) return c.entries;
  if (c.path.empty())
    RefreshProc(c);
  else
    RefreshFile(c);
  c.loaded = true;
  c.rescan = false;
  c.checkedAt = serial;
  return c.entries;
}

void RescanMountTable() { TheCache().rescan = true; }

void SetMountInfoPath(std::string path) {
  Cache& c = TheCache();
  CloseProcFd(c);
  c.path = std::move(path);
  c.loaded = false;
  c.identity = {};
  c.entries.clear();
}

}  // namespace fw
