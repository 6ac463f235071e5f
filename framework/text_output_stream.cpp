#include "framework/text_output_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "framework/exceptions.h"

namespace fw {
namespace {

IOException Error(const char* what, const std::string& path, int error) {
  return IOException(std::string(what) + " \"" + path + "\": " + std::strerror(error), error);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Some file systems (and special files) have nothing to synchronise and say
// so with EINVAL; that is no failure to store the data.
bool Synced(int fd) { return fsync(fd) == 0 || errno == EINVAL; }

}  // namespace

TextOutputStream::TextOutputStream(int fd, std::string path, std::string temporaryPath)
    : fd_(fd), path_(std::move(path)), temporaryPath_(std::move(temporaryPath)) {}

TextOutputStream::~TextOutputStream() { Discard(); }

Ref<TextOutputStream> TextOutputStream::Create(const Ref<FolderItem>& file) {
  const std::string& path = file->NativePath();  // nil raises NilObjectException
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) throw Error("Cannot create", path, errno);
  return Ref<TextOutputStream>(new TextOutputStream(fd, path, {}));
}

Ref<TextOutputStream> TextOutputStream::CreateReplacing(const Ref<FolderItem>& file) {
  const std::string& path = file->NativePath();  // nil raises NilObjectException
  size_t slash = path.rfind('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (nameStart == path.size()) throw Error("Cannot replace", path, EISDIR);
  // A hidden name in the same folder, so the rename stays on one file system.
  std::string temporary = path.substr(0, nameStart) + "." + path.substr(nameStart) + ".XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) throw Error("Cannot replace", path, errno);
  // mkostemp makes the file private; give it the mode a new file gets. Best
  // effort: vfat refuses modes it cannot store, and the data matter more.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0644 & ~mask);
  return Ref<TextOutputStream>(new TextOutputStream(fd, path, std::move(temporary)));
}

void TextOutputStream::Write(const std::string& text) {
  if (fd_ < 0) throw Error("Cannot write", path_, failedError_ ? failedError_ : EBADF);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("Cannot write", errno);
    if (n == 0) Fail("Cannot write", ENOSPC);
    done += static_cast<size_t>(n);
  }
}

void TextOutputStream::Close() {
  if (closed_) return;
  closed_ = true;
  if (fd_ < 0) Fail("Cannot write", failedError_ ? failedError_ : EBADF);
  if (!Synced(fd_)) Fail("Cannot write", errno);
  // close() can report a write the device refused.
  if (close(std::exchange(fd_, -1)) != 0) Fail("Cannot write", errno);
  if (temporaryPath_.empty()) return;
  // rename() puts the new file in place of whatever stands at the name, a
  // symbolic link included, in one step.
  if (rename(temporaryPath_.c_str(), path_.c_str()) != 0) Fail("Cannot replace", errno);
  temporaryPath_.clear();
  int folder = open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) Fail("Cannot replace", errno);
  bool synced = Synced(folder);
  int error = errno;
  close(folder);
  if (!synced) Fail("Cannot replace", error);
}

void TextOutputStream::Fail(const char* what, int error) {
  failedError_ = error;
  Discard();
  throw Error(what, path_, error);
}

void TextOutputStream::Discard() noexcept {
  if (fd_ >= 0) close(std::exchange(fd_, -1));
  if (!temporaryPath_.empty()) unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
}

}  // namespace fw
