#include "framework/mutex.h"

#include <QLockFile>
#include <QString>
#include <QUrl>

#include <cerrno>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "framework/runtime.h"

namespace fw {

struct Mutex::Impl {
  explicit Impl(const QString& path) : file(path) {
    // A holder may keep the lock for the whole run: only a dead holder makes
    // the file stale, never its age.
    file.setStaleLockTime(0);
  }
  QLockFile file;
  int depth = 0;
};

namespace {

// The lock's folder follows from the user id alone, never from the
// environment: every process of the user must find the same file. The user's
// runtime folder is private; the shared folders after it are used with the
// user id in the file name.
bool IsUsersOwnFolder(const char* path, uid_t uid) {
  struct stat st {};
  return ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 022) == 0;
}

bool IsWritableFolder(const char* path) {
  struct stat st {};
  return ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode) && ::access(path, W_OK | X_OK) == 0;
}

QString LockFolder(uid_t uid) {
  const std::string runtime = "/run/user/" + std::to_string(uid);
  if (IsUsersOwnFolder(runtime.c_str(), uid)) return QString::fromStdString(runtime);
  for (const char* shared : {"/dev/shm", "/tmp"})
    if (IsWritableFolder(shared)) return QString::fromLatin1(shared);
  throw IOException("no folder for the lock file: none of " + runtime + ", /dev/shm, /tmp is usable", ENOENT);
}

// The name is escaped to stay one path component.
QString LockPath(const std::string& name) {
  const uid_t uid = ::getuid();
  const QByteArray escaped = QUrl::toPercentEncoding(QString::fromStdString(name));
  const std::string& program = RuntimeProgramName();
  return LockFolder(uid) + QStringLiteral("/%1-%2-%3.lock")
                               .arg(QString::fromStdString(program.empty() ? "mutex" : program))
                               .arg(static_cast<qulonglong>(uid))
                               .arg(QString::fromLatin1(escaped));
}

}  // namespace

const ClassInfo& Mutex::Class() {
  static const ClassInfo& info = ClassBuilder<Mutex>("Mutex", nullptr)
                                     .Method("Constructor", &Mutex::Constructor, Scope::Public, "( String )")
                                     .Method("TryEnter", &Mutex::TryEnter, Scope::Public, "(  ) as Boolean")
                                     .Method("Leave", &Mutex::Leave, Scope::Public, "(  )")
                                     .Register();
  return info;
}

Mutex::Mutex() = default;
// QLockFile gives a held lock back when it goes.
Mutex::~Mutex() = default;

void Mutex::Constructor(std::string name) {
  impl_ = std::make_unique<Impl>(LockPath(name));
}

bool Mutex::TryEnter() {
  if (!impl_) throw UnsupportedOperationException("mutex has no name");
  if (impl_->depth > 0) {
    ++impl_->depth;
    return true;
  }
  if (impl_->file.tryLock(0)) {
    impl_->depth = 1;
    return true;
  }
  if (impl_->file.error() == QLockFile::LockFailedError) return false;
  const int code = impl_->file.error() == QLockFile::PermissionError ? EACCES : EIO;
  throw IOException("cannot create the lock file " + impl_->file.fileName().toStdString(), code);
}

void Mutex::Leave() {
  if (!impl_ || impl_->depth == 0) throw RuntimeException("Leave on a mutex that is not held");
  if (--impl_->depth == 0) impl_->file.unlock();
}

}  // namespace fw
