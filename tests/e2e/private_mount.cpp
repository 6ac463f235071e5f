#include "e2e/private_mount.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace e2e {
namespace {

std::string SystemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// In the child: a namespace of its own, with nothing propagating back to the
// host. This must come before Qt starts any thread.
bool EnterPrivateMountNamespace() {
  if (unshare(CLONE_NEWNS) != 0) {
    ADD_FAILURE() << SystemError("unshare(CLONE_NEWNS)") << " (end-to-end tests need root)";
    return false;
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    ADD_FAILURE() << SystemError("making / private");
    return false;
  }
  return true;
}

}  // namespace

std::string RunInPrivateMountNamespace(const std::function<void()>& scenario, int limitSeconds) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return SystemError("fork");
  if (child == 0) {
    if (EnterPrivateMountNamespace()) scenario();
    std::fflush(nullptr);
    // Skips static destruction: the parent owns the test run.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0) return SystemError("waitpid");
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return "killed after " + std::to_string(limitSeconds) + " s";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "ended oddly";
}

TmpfsVolume::TmpfsVolume(const std::string& name, const std::string& options) {
  std::string pattern = (std::filesystem::temp_directory_path() / "waverelay-e2e-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    ADD_FAILURE() << SystemError("mkdtemp");
    return;
  }
  parent_ = buffer.data();
  path_ = parent_ + "/" + name;
  std::filesystem::create_directory(path_);
  if (mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    ADD_FAILURE() << SystemError(("mounting a tmpfs on " + path_).c_str());
    return;
  }
  mounted_ = true;
}

TmpfsVolume::~TmpfsVolume() {
  if (mounted_) Unmount();
  if (!parent_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(parent_, ignored);
  }
}

void TmpfsVolume::Unmount() {
  if (umount2(path_.c_str(), 0) != 0) {
    ADD_FAILURE() << SystemError(("unmounting " + path_).c_str());
    return;
  }
  mounted_ = false;
}

void TmpfsVolume::Detach() {
  if (umount2(path_.c_str(), MNT_DETACH) != 0) {
    ADD_FAILURE() << SystemError(("detaching " + path_).c_str());
    return;
  }
  mounted_ = false;
}

void TmpfsVolume::Moved(const std::string& parent) {
  path_ = parent + path_.substr(parent_.size());
  parent_ = parent;
}

void TmpfsVolume::Remount(bool readOnly) {
  if (mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) != 0)
    ADD_FAILURE() << SystemError(("remounting " + path_).c_str());
}

std::string Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

AsOrdinaryUser::AsOrdinaryUser(const TmpfsVolume& volume) {
  // The way down to the mount point must be open to the user.
  if (chmod(volume.Parent().c_str(), 0755) != 0 || lchown(volume.Path().c_str(), kId, kId) != 0) {
    ADD_FAILURE() << SystemError(("handing " + volume.Path() + " to the user").c_str());
    return;
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(volume.Path()))
    EXPECT_EQ(lchown(entry.path().c_str(), kId, kId), 0) << entry.path();
  // Real and effective ids both the user's, so the toolkit sees no setuid
  // program; the saved id stays root's for the way back.
  if (setresgid(kId, kId, 0) != 0 || setresuid(kId, kId, 0) != 0) {
    ADD_FAILURE() << SystemError("dropping root's rights");
    return;
  }
  dropped_ = true;
}

AsOrdinaryUser::~AsOrdinaryUser() {
  if (dropped_ && (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0))
    ADD_FAILURE() << SystemError("taking root's rights back");
}

std::string Listing(int folder) { return Listing("/proc/self/fd/" + std::to_string(folder)); }

std::string ReadFile(int folder, const std::string& name) {
  return ReadFile("/proc/self/fd/" + std::to_string(folder) + "/" + name);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace e2e
