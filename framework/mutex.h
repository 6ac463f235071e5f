// A named lock shared by every process of the same user.
#pragma once

#include <memory>
#include <string>

#include "framework/class_info.h"
#include "framework/object.h"

namespace fw {

class Mutex : public Object {
 public:
  static const ClassInfo& Class();
  Mutex();
  ~Mutex() override;

  // Gives the lock its name; objects with equal names, in this process or
  // another, share one lock. The lock file lies in the user's runtime folder
  // (/run/user/<uid>), else in /dev/shm or /tmp; raises IOException when none
  // of them is usable.
  void Constructor(std::string name);
  // Takes the lock without waiting; false while another holder has it.
  // Nested calls on the holder succeed and need as many Leave calls.
  // Raises IOException when the lock file cannot be made.
  bool TryEnter();
  // Gives the lock back; raises RuntimeException when this object does not
  // hold it.
  void Leave();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fw
