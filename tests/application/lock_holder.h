// Another process that holds a named Mutex, for tests of what this process
// sees while the lock is taken elsewhere.
#pragma once

#include <string>
#include <sys/types.h>

namespace testing_support {

class LockHolder {
 public:
  // Forks a child that takes the lock; returns once the child has tried.
  explicit LockHolder(const std::string& name);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // Whether the child got the lock.
  bool Holds() const noexcept { return holds_; }
  // The child gives the lock back and ends; returns once it has ended.
  void Release();
  // The child dies without giving the lock back.
  void Kill();

 private:
  void Reap();
  pid_t pid_ = -1;
  int command_ = -1;  // closing it tells the child to let go
  bool holds_ = false;
};

}  // namespace testing_support
