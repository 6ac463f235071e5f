#include "framework/mutex.h"

#include <QDir>
#include <QLockFile>
#include <QString>
#include <QUrl>

#include <cerrno>
#include <unistd.h>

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

// The temporary folder is shared between users, so the user id is part of
// the file name; the name itself is escaped to stay one path component.
QString LockPath(const std::string& name) {
  const QByteArray escaped = QUrl::toPercentEncoding(QString::fromStdString(name));
  return QDir::tempPath() + QStringLiteral("/waverelay-%1-%2.lock")
                                .arg(static_cast<qulonglong>(::getuid()))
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
