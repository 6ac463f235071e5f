// For a forked test child that mounts file systems: its mounts stay in a
// private mount namespace, and a failed system call ends the child with the
// reason on stderr.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace testing_support {

inline void RequireInChild(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s: %s\n", what, std::strerror(errno));
  _exit(1);
}

inline void EnterPrivateMountNamespace() {
  RequireInChild(unshare(CLONE_NEWNS) == 0, "unshare");
  RequireInChild(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, "private mounts");
}

}  // namespace testing_support
