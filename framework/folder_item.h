// Items of the file system, and the mounted volumes as items.
#pragma once

#include <cstdint>
#include <string>

#include "framework/object.h"

namespace fw {

// A path that may or may not name something. No call follows a symbolic
// link at the item itself: a link is taken as the link.
class FolderItem : public Object {
 public:
  explicit FolderItem(std::string path, std::string displayName = {});

  const std::string& NativePath() const { return path_; }
  // The name given at creation, else the last component of the path.
  std::string DisplayName() const;
  // The item `name` directly inside this folder; nil for a name that would
  // lead anywhere else.
  Ref<FolderItem> Child(const std::string& name) const;

  bool Exists() const;
  bool IsFolder() const;
  // Locked: the owner may not write it.
  bool Locked() const;
  void Locked(bool locked);
  // Removes a file, a link or an empty folder. Raises nothing; the outcome
  // is LastErrorCode (0 or the system's error code).
  void Delete();
  int32_t LastErrorCode() const { return lastError_; }

 private:
  std::string path_;
  std::string displayName_;
  int32_t lastError_ = 0;
};

// The mounted volumes, in mount-table order.
int32_t VolumeCount();
// Nil outside 0 .. VolumeCount() - 1.
Ref<FolderItem> Volume(int32_t index);

}  // namespace fw
