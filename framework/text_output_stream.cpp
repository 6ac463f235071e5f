#include "framework/text_output_stream.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/exceptions.h"

namespace fw {
namespace {

IOException Error(const char* what, const std::string& path, int error) {
  return IOException(std::string(what) + " \"" + path + "\": " + std::strerror(error), error);
}

// Some file systems (and special files) have nothing to synchronise and say
// so with EINVAL; that is no failure to store the data.
bool Synced(int fd) { return fsync(fd) == 0 || errno == EINVAL; }

// The hidden name of a replacement of `name` in the making: "." name "."
// and six letters or digits.
constexpr size_t kTagLength = 6;
constexpr std::string_view kTagAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string TemporaryPrefix(const std::string& name) { return "." + name + "."; }

bool IsTemporaryOf(std::string_view entry, const std::string& name) {
  const std::string prefix = TemporaryPrefix(name);
  if (entry.size() != prefix.size() + kTagLength || entry.substr(0, prefix.size()) != prefix) return false;
  return entry.substr(prefix.size()).find_first_not_of(kTagAlphabet) == std::string_view::npos;
}

std::string NewTemporaryName(const std::string& name) {
  static std::mt19937_64 random{std::random_device{}()};
  std::string tag;
  for (size_t i = 0; i < kTagLength; ++i) tag += kTagAlphabet[random() % kTagAlphabet.size()];
  return TemporaryPrefix(name) + tag;
}

// Removes the plain files that an unfinished replacement of `name` left in
// the folder. Best effort: what cannot be removed stays, as it did before.
void RemoveLeftovers(int folder, const std::string& name) {
  int listed = dup(folder);
  if (listed < 0) return;
  std::unique_ptr<DIR, int (*)(DIR*)> entries(fdopendir(listed), &closedir);
  if (!entries) {
    close(listed);
    return;
  }
  rewinddir(entries.get());
  std::vector<std::string> leftovers;
  while (dirent* entry = readdir(entries.get())) {
    struct stat st {};
    if (IsTemporaryOf(entry->d_name, name) && fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode))
      leftovers.push_back(entry->d_name);
  }
  for (const std::string& leftover : leftovers) unlinkat(folder, leftover.c_str(), 0);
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
    if (fd >= 0)
      return Ref<TextOutputStream>(new TextOutputStream(fd, path, folder, std::move(name), std::move(temporary)));
    if (errno != EEXIST) throw Error("Cannot replace", path, errno);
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
  // close() can report a write the device refused.
  if (close(std::exchange(fd_, -1)) != 0) Fail("Cannot write", errno);
  if (temporaryName_.empty()) return;
  const int folder = folder_->Descriptor();
  // renameat() puts the new file in place of whatever stands at the name, a
  // symbolic link included, in one step.
  if (renameat(folder, temporaryName_.c_str(), folder, name_.c_str()) != 0) Fail("Cannot replace", errno);
  temporaryName_.clear();
  if (!Synced(folder)) Fail("Cannot replace", errno);
}

void TextOutputStream::Fail(const char* what, int error) {
  failedError_ = error;
  Discard();
  throw Error(what, path_, error);
}

void TextOutputStream::Discard() noexcept {
  if (fd_ >= 0) close(std::exchange(fd_, -1));
  if (!temporaryName_.empty()) unlinkat(folder_->Descriptor(), temporaryName_.c_str(), 0);
  temporaryName_.clear();
}

}  // namespace fw
