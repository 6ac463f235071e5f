#include "framework/text_output_stream.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/exceptions.h"

namespace fw {
namespace {

IOException Error(const char* what, const std::string& path, int error, const std::string& reason = {}) {
  return IOException(std::string(what) + " \"" + path + "\": " + (reason.empty() ? std::strerror(error) : reason),
                     error, reason);
}

// Some file systems (and special files) have nothing to synchronise and say
// so with EINVAL; that is no failure to store the data.
bool Synced(int fd) { return fsync(fd) == 0 || errno == EINVAL; }

// The hidden name of a replacement of `name` in the making: "." name ".new-",
// sixteen lower-case hex digits and ".partial". Only names of exactly this
// shape are ever taken for ours; a person names files otherwise.
constexpr std::string_view kMarker = ".new-";
constexpr std::string_view kSuffix = ".partial";
constexpr size_t kTagLength = 16;
constexpr std::string_view kTagDigits = "0123456789abcdef";

std::string TemporaryPrefix(const std::string& name) { return "." + name + std::string(kMarker); }

bool IsTemporaryOf(std::string_view entry, const std::string& name) {
  const std::string prefix = TemporaryPrefix(name);
  if (entry.size() != prefix.size() + kTagLength + kSuffix.size() || !entry.starts_with(prefix) ||
      !entry.ends_with(kSuffix))
    return false;
  return entry.substr(prefix.size(), kTagLength).find_first_not_of(kTagDigits) == std::string_view::npos;
}

// Drawn afresh for each name, so processes forked from one another never
// share a sequence of names.
std::string NewTemporaryName(const std::string& name) {
  std::random_device random;
  std::string tag;
  for (size_t i = 0; i < kTagLength; i += 8) {
    for (uint32_t bits = random(), n = 0; n < 8; ++n, bits >>= 4) tag += kTagDigits[bits & 0xF];
  }
  return TemporaryPrefix(name) + tag + std::string(kSuffix);
}

// Whether `name` in `folder` still leads to the very file open at `fd`.
bool StillNamed(int folder, const std::string& name, int fd) {
  struct stat byName {}, open {};
  return fstatat(folder, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &open) == 0 &&
         byName.st_dev == open.st_dev && byName.st_ino == open.st_ino;
}

// A writer holds an exclusive lock on its temporary file for as long as it
// lives, and the system drops the lock when the writer dies however it dies.
// A file that cannot be opened or locked for any other reason is no proof
// of a dead writer and stays.
void RemoveIfAbandoned(int folder, const std::string& name) {
  int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(folder, name, fd))
    unlinkat(folder, name.c_str(), 0);
  close(fd);
}

// Removes the temporary files that replacements of `name` left when their
// writers died (a crash, a kill). Best effort: what cannot be removed stays.
void RemoveLeftovers(int folder, const std::string& name) {
  int listed = dup(folder);
  if (listed < 0) return;
  std::unique_ptr<DIR, int (*)(DIR*)> entries(fdopendir(listed), &closedir);
  if (!entries) {
    close(listed);
    return;
  }
  rewinddir(entries.get());
  std::vector<std::string> candidates;
  while (dirent* entry = readdir(entries.get())) {
    struct stat st {};
    if (IsTemporaryOf(entry->d_name, name) && fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode))
      candidates.push_back(entry->d_name);
  }
  for (const std::string& candidate : candidates) RemoveIfAbandoned(folder, candidate);
}

// Why the temporary file did not become `name`, when another program took
// it away (`what` it did) between the writing and the rename.
std::string Underneath(const std::string& temporary, const char* what, const std::string& name) {
  return "The new file \"" + temporary + "\" was " + what + " by another program before it could replace " + name +
         ".";
}

// Locks a temporary file just created, and tells whether it is still there
// under its name: a clean-up may have locked and removed it in between.
// Where the file system has no locks, no clean-up can lock it either, so it
// is left alone all the same.
bool HeldAsOurs(int folder, const std::string& temporary, int fd) {
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  return StillNamed(folder, temporary, fd);
}

}  // namespace

TextOutputStream::TextOutputStream(int fd, std::string path, Ref<OpenFolder> folder, std::string name,
                                   std::string temporaryName)
    : fd_(fd),
      path_(std::move(path)),
      folder_(std::move(folder)),
      name_(std::move(name)),
      temporaryName_(std::move(temporaryName)) {}

TextOutputStream::~TextOutputStream() { Discard(); }

Ref<TextOutputStream> TextOutputStream::Create(const Ref<FolderItem>& file) {
  const std::string& path = file->NativePath();  // nil raises NilObjectException
  const int at = file->Anchor() ? file->Anchor()->Descriptor() : AT_FDCWD;
  const char* relative = file->Anchor() ? file->AnchoredName().c_str() : path.c_str();
  int fd = openat(at, relative, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) throw Error("Cannot create", path, errno);
  return Ref<TextOutputStream>(new TextOutputStream(fd, path, nullptr, {}, {}));
}

Ref<TextOutputStream> TextOutputStream::CreateReplacing(const Ref<FolderItem>& file) {
  const std::string& path = file->NativePath();  // nil raises NilObjectException
  Ref<OpenFolder> folder = file->Anchor();
  std::string name = file->AnchoredName();
  if (!folder) {
    size_t slash = path.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(nameStart);
    if (!name.empty()) {
      int fd = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) throw Error("Cannot replace", path, errno);
      folder = new OpenFolder(fd, folderPath);
    }
  }
  // The new file must sit directly in the folder, so the rename stays in it.
  if (name.empty() || name == "." || name.find('/') != std::string::npos) throw Error("Cannot replace", path, EISDIR);

  RemoveLeftovers(folder->Descriptor(), name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = NewTemporaryName(name);
    int fd = openat(folder->Descriptor(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    0644);
    if (fd < 0 && errno != EEXIST) throw Error("Cannot replace", path, errno);
    if (fd < 0) continue;
    if (HeldAsOurs(folder->Descriptor(), temporary, fd))
      return Ref<TextOutputStream>(new TextOutputStream(fd, path, folder, std::move(name), std::move(temporary)));
    close(fd);
  }
  throw Error("Cannot replace", path, EEXIST);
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
  // The lock lasts while any descriptor of the file is open: this one keeps
  // clean-ups away from the temporary file until it has its name.
  if (!temporaryName_.empty() && (held_ = fcntl(fd_, F_DUPFD_CLOEXEC, 0)) < 0) Fail("Cannot write", errno);
  // close() can report a write the device refused.
  if (close(std::exchange(fd_, -1)) != 0) Fail("Cannot write", errno);
  if (temporaryName_.empty()) return;
  const int folder = folder_->Descriptor();
  // renameat() puts the new file in place of whatever stands at the name, a
  // symbolic link included, in one step.
  if (renameat(folder, temporaryName_.c_str(), folder, name_.c_str()) != 0) {
    const int error = errno;
    if (error == ENOENT && !StillNamed(folder, temporaryName_, held_))
      Fail("Cannot replace", error, Underneath(temporaryName_, "removed", name_));
    Fail("Cannot replace", error);
  }
  // A rename moves whatever stands at the temporary name: a file another
  // program put there in place of ours is now at the name. Only a look after
  // the rename can tell; a look before leaves the same gap. That file is not
  // ours to remove, so it stays. A second writer's rename landing before the
  // look fails this one too: a needless failure, never a false success.
  // ESTALE: the file held is no longer the one the name leads to.
  const std::string moved = std::exchange(temporaryName_, {});
  if (!StillNamed(folder, name_, held_)) Fail("Cannot replace", ESTALE, Underneath(moved, "replaced", name_));
  close(std::exchange(held_, -1));
  if (!Synced(folder)) Fail("Cannot replace", errno);
}

void TextOutputStream::Fail(const char* what, int error, const std::string& reason) {
  failedError_ = error;
  Discard();
  throw Error(what, path_, error, reason);
}

void TextOutputStream::Discard() noexcept {
  // Whatever now stands at the temporary name is removed only if it is ours.
  const int own = fd_ >= 0 ? fd_ : held_;
  if (!temporaryName_.empty() && StillNamed(folder_->Descriptor(), temporaryName_, own))
    unlinkat(folder_->Descriptor(), temporaryName_.c_str(), 0);
  temporaryName_.clear();
  if (fd_ >= 0) close(std::exchange(fd_, -1));
  if (held_ >= 0) close(std::exchange(held_, -1));
}

}  // namespace fw
