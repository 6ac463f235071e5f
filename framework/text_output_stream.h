// A text file open for writing. Text is written as the UTF-8 bytes it holds.
#pragma once

#include <string>

#include "framework/folder_item.h"
#include "framework/object.h"

namespace fw {

class TextOutputStream : public Object {
 public:
  // Creates `file`, or empties it if it is there. A symbolic link at the item
  // is never followed. Raises NilObjectException for nil, IOException with
  // the system's error code when the file cannot be opened.
  static Ref<TextOutputStream> Create(const Ref<FolderItem>& file);
  // Writes into a new file beside `file` that takes its place only at Close,
  // so a failure on the way leaves an earlier file whole.
  static Ref<TextOutputStream> CreateReplacing(const Ref<FolderItem>& file);

  ~TextOutputStream() override;
  TextOutputStream(const TextOutputStream&) = delete;
  TextOutputStream& operator=(const TextOutputStream&) = delete;

  // Raises IOException when not all of `text` could be written.
  void Write(const std::string& text);
  // Brings the file to the device; raises IOException when that fails or an
  // earlier Write failed. A second Close does nothing.
  void Close();

 private:
  TextOutputStream(int fd, std::string path, std::string temporaryPath);
  [[noreturn]] void Fail(const char* what, int error);
  void Discard() noexcept;

  int fd_;
  std::string path_;
  std::string temporaryPath_;  // empty for a stream written in place
  int failedError_ = 0;  // the error of a failed Write, raised again by Close
  bool closed_ = false;
};

}  // namespace fw
