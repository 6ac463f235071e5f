#include "framework/mount_table.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>

#include "framework/runtime.h"

namespace fw {
namespace {

constexpr const char* kProcMountInfo = "/proc/self/mountinfo";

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
