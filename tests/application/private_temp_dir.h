// Gives a test its own temporary folder, so named locks of parallel test
// runs (and of a running program) cannot meet.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace testing_support {

class PrivateTempDir {
 public:
  PrivateTempDir() {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", folder_.Path().c_str(), 1);
  }
  ~PrivateTempDir() {
    if (old_) ::setenv("TMPDIR", old_->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
  PrivateTempDir(const PrivateTempDir&) = delete;
  PrivateTempDir& operator=(const PrivateTempDir&) = delete;

  std::filesystem::path Path() const { return folder_.Path(); }

 private:
  TempFolder folder_;
  std::optional<std::string> old_;
};

}  // namespace testing_support
