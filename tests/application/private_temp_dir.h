// Gives a test its own temporary folder, so named locks of parallel test
// runs (and of a running program) cannot meet.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace testing_support {

class PrivateTempDir {
 public:
  PrivateTempDir() {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    std::string pattern = (std::filesystem::temp_directory_path() / "waverelay-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    ::setenv("TMPDIR", path_.c_str(), 1);
  }
  ~PrivateTempDir() {
    if (old_) ::setenv("TMPDIR", old_->c_str(), 1);
    else ::unsetenv("TMPDIR");
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PrivateTempDir(const PrivateTempDir&) = delete;
  PrivateTempDir& operator=(const PrivateTempDir&) = delete;

  const std::filesystem::path& Path() const noexcept { return path_; }

 private:
  std::optional<std::string> old_;
  std::filesystem::path path_;
};

}  // namespace testing_support
