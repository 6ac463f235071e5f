/*
 * Holds a named Mutex in a forked child so a test can see the lock as another process sees it. The
 * constructor forks, and the child tries the lock and writes one byte on the report pipe: 1 if it
 * got the lock, 0 if not. The child then blocks on the command pipe until the parent closes it in
 * Release, leaves the lock if it held it, and exits. Reap waits for the child, and Kill sends
 * SIGKILL first so the child dies still holding the lock.
 */
#include "application/lock_holder.h"

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

#include "framework/class_info.h"
#include "framework/mutex.h"

namespace testing_support {
namespace {

[[noreturn]] void RunChild(const std::string& name, int report, int command) {
  fw::Ref<fw::Mutex> mutex = fw::RuntimeNewObject<fw::Mutex>(fw::Mutex::Class());
  mutex->Constructor(name);
  const char got = mutex->TryEnter() ? 1 : 0;
  // If the report cannot be sent, the child exits with status 2; the parent then reads no byte and
  // throws.
  if (::write(report, &got, 1) != 1) ::_exit(2);
  char byte;
  // The byte read is ignored. read returns 0 only once the parent's write end is closed, and that
  // is the signal to let go.
  while (::read(command, &byte, 1) > 0) {
  }
  if (got) mutex->Leave();
  // Skip the parent's atexit handlers and test framework: they are not ours.
  ::_exit(0);
}

}  // namespace

LockHolder::LockHolder(const std::string& name) {
  int report[2];
  int command[2];
  if (::pipe(report) != 0 || ::pipe(command) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::close(report[0]);
    ::close(command[1]);
    RunChild(name, report[1], command[0]);
  }
  ::close(report[1]);
  ::close(command[0]);
  command_ = command[1];
  char got = 0;
  // Because the parent closed its copy of report[1] just above, a child that dies before writing
  // gives end of file here instead of a read that blocks for ever.
  const bool reported = ::read(report[0], &got, 1) == 1;
  ::close(report[0]);
  if (!reported) {
    Reap();
    throw std::runtime_error("lock holder ended without a report");
  }
  holds_ = got != 0;
}

LockHolder::~LockHolder() { Release(); }

void LockHolder::Release() {
  // std::exchange sets command_ to -1, so a second Release, or the destructor after Kill, never
  // closes the descriptor twice.
  if (command_ >= 0) ::close(std::exchange(command_, -1));
  Reap();
}

void LockHolder::Kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  Release();
}

void LockHolder::Reap() {
  if (pid_ <= 0) return;
  int status = 0;
  // Retries only when a signal interrupts waitpid; any other error ends the loop.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // With pid_ at -1, a later Reap, Kill or Release leaves the process alone.
  pid_ = -1;
}

}  // namespace testing_support
