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
  // Writes into a new hidden file beside `file` that takes its place only at
  // Close, so a failure on the way leaves an earlier file whole. Hidden
  // files that an earlier replacement of `file` left behind (its writer
  // crashed or was killed) are removed first; those of a replacement still
  // being written and files that only look alike stay, so two replacements
  // at once each put their whole file in place. Everything happens in the
  // folder that holds `file` as it was opened once: the anchor of an opened
  // volume root's child, else the folder that the path names at creation.
  static Ref<TextOutputStream> CreateReplacing(const Ref<FolderItem>& file);

  ~TextOutputStream() override;
  TextOutputStream(const TextOutputStream&) = delete;
  TextOutputStream& operator=(const TextOutputStream&) = delete;

  // Raises IOException when not all of `text` could be written.
  void Write(const std::string& text);
  // Brings the file to the device; raises IOException when that fails, when
  // an earlier Write failed, or when what a replacement put at the name is
  // not the file written. A second Close does nothing.
  void Close();

 private:
  TextOutputStream(int fd, std::string path, Ref<OpenFolder> folder, std::string name, std::string temporaryName);
  [[noreturn]] void Fail(const char* what, int error, const std::string& reason = {});
  void Discard() noexcept;

  int fd_;
  std::string path_;  // for messages
  // Of a replacing stream: the folder, the file's name and the hidden name
  // written first; empty for a stream written in place.
  Ref<OpenFolder> folder_;
  std::string name_;
  std::string temporaryName_;
  int held_ = -1;  // the temporary file, kept open and locked while it is renamed
  int failedError_ = 0;  // the error of a failed Write, raised again by Close
  bool closed_ = false;
};

}  // namespace fw
