/*
 * Gives end-to-end tests real mounts and a way to check them. RunInPrivateMountNamespace forks,
 * moves the child into a mount namespace of its own and runs a scenario there, while the parent
 * polls against a deadline. MountedVolume makes a fresh temporary folder with the mount point in
 * it, and each subclass does the mounting and sets mounted_. The destructor unmounts and then
 * removes the folder. Every problem is recorded through gtest's ADD_FAILURE rather than thrown, so
 * the child's exit status reports it. The Listing and ReadFile overloads that take a descriptor
 * reach a folder held open through /proc/self/fd.
 */
#include "e2e/private_mount.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

// Reads errno, so call it straight after the call that failed, before anything else can change
// errno.
std::string SystemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Runs a command to its end; false, with the command and what it printed
// recorded as a failure, unless it succeeded.
bool RunCommand(const std::vector<std::string>& command) {
  // argv points into the strings of `command`, which must outlive execvp. The const_cast is only
  // there because execvp takes char* const*.
  std::vector<char*> argv;
  std::string line;
  for (const std::string& word : command) {
    argv.push_back(const_cast<char*>(word.c_str()));
    line += (line.empty() ? "" : " ") + word;
  }
  argv.push_back(nullptr);
  int output[2];
  // Both ends are close-on-exec. The dup2 copies in the child are not, so only stdout and stderr
  // reach the command.
  if (pipe2(output, O_CLOEXEC) != 0) {
    ADD_FAILURE() << SystemError("pipe2");
    return false;
  }
  // Flushing before fork keeps buffered output from being printed by both processes.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << SystemError("fork");
    close(output[0]);
    close(output[1]);
    return false;
  }
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    dup2(output[1], STDERR_FILENO);
    execvp(argv[0], argv.data());
    // If exec fails, the reason goes into the pipe and so into the recorded failure, and the child
    // ends with 127.
    dprintf(STDERR_FILENO, "%s: %s", argv[0], std::strerror(errno));
    _exit(127);
  }
  // The parent must close its copy of the write end, or read never returns 0 after the command
  // exits.
  close(output[1]);
  std::string printed;
  std::array<char, 4096> buffer;
  // Reads to end of file. A read that fails with EINTR is tried again; any other error stops
  // reading.
  for (ssize_t n; (n = read(output[0], buffer.data(), buffer.size())) != 0;) {
    if (n > 0) printed.append(buffer.data(), static_cast<size_t>(n));
    else if (errno != EINTR) break;
  }
  close(output[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << SystemError(line.c_str());
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  // Gives text such as "exit 1", or "signal" followed by the signal's number.
  const std::string ending =
      WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status)) : "signal " + std::to_string(WTERMSIG(status));
  ADD_FAILURE() << line << " failed (" << ending << "): " << printed;
  return false;
}

// In the child: a namespace of its own, with nothing propagating back to the
// host. This must come before Qt starts any thread.
bool EnterPrivateMountNamespace() {
  if (unshare(CLONE_NEWNS) != 0) {
    ADD_FAILURE() << SystemError("unshare(CLONE_NEWNS)") << " (end-to-end tests need root)";
    return false;
  }
  // Without this, a shared / could still carry mounts from the child's namespace to the host or
  // back. MS_REC makes every mount below / private too.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    ADD_FAILURE() << SystemError("making / private");
    return false;
  }
  return true;
}

}  // namespace

std::string RunInPrivateMountNamespace(const std::function<void()>& scenario, int limitSeconds) {
  // Same reason as in RunCommand: unflushed output would be written by both processes.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return SystemError("fork");
  if (child == 0) {
    if (EnterPrivateMountNamespace()) scenario();
    std::fflush(nullptr);
    // Skips static destruction: the parent owns the test run.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }

  // Polling with WNOHANG every 10 ms, instead of blocking in waitpid, lets the deadline be
  // enforced. A child past it is killed and then reaped.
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
  // The signal is given by strsignal's name, not its number.
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "ended oddly";
}

MountedVolume::MountedVolume(const std::string& name) {
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy. It
  // creates the folder with mode 0700.
  std::string pattern = (std::filesystem::temp_directory_path() / "waverelay-e2e-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    ADD_FAILURE() << SystemError("mkdtemp");
    return;
  }
  // parent_ and path_ are set only on success, so an empty Path() tells subclasses that setup
  // failed.
  parent_ = buffer.data();
  path_ = parent_ + "/" + name;
  std::filesystem::create_directory(path_);
}

MountedVolume::~MountedVolume() {
  if (mounted_) Unmount();
  if (!parent_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(parent_, ignored);
  }
}

TmpfsVolume::TmpfsVolume(const std::string& name, const std::string& options) : MountedVolume(name) {
  if (Path().empty()) return;
  if (mount("tmpfs", Path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
    ADD_FAILURE() << SystemError(("mounting a tmpfs on " + Path()).c_str());
    return;
  }
  mounted_ = true;
}

BtrfsVolume::BtrfsVolume(const std::string& name, const std::string& subvolume) : MountedVolume(name) {
  if (Path().empty()) return;
  // Above mkfs.btrfs's least size; sparse, so it costs what btrfs writes.
  constexpr std::uintmax_t kImageBytes = 128u << 20;
  const std::string image = Parent() + "/btrfs.img";
  // An empty file grown by resize_file stays sparse.
  std::ofstream(image, std::ios::binary).close();
  std::error_code error;
  std::filesystem::resize_file(image, kImageBytes, error);
  if (error) {
    ADD_FAILURE() << "making " << image << ": " << error.message();
    return;
  }
  if (!RunCommand({"mkfs.btrfs", "-q", "-L", name, image})) return;
  // mount's loop devices clear themselves once the file system is unmounted.
  std::string options = "loop";
  // The subvolume is created through a temporary mount of the top level. That mount is undone even
  // when creation failed, before subvol= selects the subvolume.
  if (!subvolume.empty()) {
    const std::string top = Parent() + "/top";
    std::filesystem::create_directory(top);
    if (!RunCommand({"mount", "-o", options, image, top})) return;
    const bool made = RunCommand({"btrfs", "-q", "subvolume", "create", top + "/" + subvolume});
    if (umount2(top.c_str(), 0) != 0) ADD_FAILURE() << SystemError(("unmounting " + top).c_str());
    if (!made) return;
    options += ",subvol=" + subvolume;
  }
  mounted_ = RunCommand({"mount", "-o", options, image, Path()});
}

void MountedVolume::Unmount() {
  if (umount2(path_.c_str(), 0) != 0) {
    ADD_FAILURE() << SystemError(("unmounting " + path_).c_str());
    return;
  }
  mounted_ = false;
}

void MountedVolume::Detach() {
  if (umount2(path_.c_str(), MNT_DETACH) != 0) {
    ADD_FAILURE() << SystemError(("detaching " + path_).c_str());
    return;
  }
  mounted_ = false;
}

void MountedVolume::Moved(const std::string& parent) {
  // Must run before parent_ changes, since it keeps path_'s tail past the old parent. For example,
  // "/tmp/waverelay-e2e-ab12cd/WaveRelay" moved to "/tmp/waverelay-e2e-ab12cd-moved" gives
  // "/tmp/waverelay-e2e-ab12cd-moved/WaveRelay".
  path_ = parent + path_.substr(parent_.size());
  parent_ = parent;
}

void MountedVolume::Remount(bool readOnly) {
  if (mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) != 0)
    ADD_FAILURE() << SystemError(("remounting " + path_).c_str());
}

std::string Listing(const std::string& folder) {
  std::vector<std::string> names;
  // Skips . and ..; an empty folder gives "".
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

AsOrdinaryUser::AsOrdinaryUser(const MountedVolume& volume) {
  // The way down to the mount point must be open to the user.
  if (chmod(volume.Parent().c_str(), 0755) != 0 || lchown(volume.Path().c_str(), kId, kId) != 0) {
    ADD_FAILURE() << SystemError(("handing " + volume.Path() + " to the user").c_str());
    return;
  }
  // lchown changes links themselves and never follows them.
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
  // The user id comes back first, because restoring the group needs root.
  if (dropped_ && (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0))
    ADD_FAILURE() << SystemError("taking root's rights back");
}

// /proc/self/fd/N leads to the folder held open even after its path was renamed, covered or
// unmounted lazily.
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
  // Truncates any existing file; a failed open or write is not reported.
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace e2e
