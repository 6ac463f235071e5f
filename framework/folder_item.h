// Items of the file system, and the mounted volumes as items.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/object.h"

namespace fw {

// A folder held open: whatever is reached through it stays in that very
// folder, whatever later happens to the path that led there.
class OpenFolder : public Object {
 public:
  // Takes ownership of `fd`, an open descriptor of the folder at `path`.
  OpenFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~OpenFolder() override;
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  int Descriptor() const { return fd_; }
  const std::string& Path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

// What tells one mount from another: the kernel's id of the mount (0 where
// it reported none) and the device number that files on it report.
struct MountIdentity {
  uint64_t mountId = 0;
  uint64_t device = 0;
};

// Whether an open folder that reports `opened` lies on the mount the mount
// table gave as `mounted`. The mount id decides wherever the kernel reports one: a bind
// mount shares its device number, and btrfs gives the files of each
// subvolume, the top level included, a device number of their own that the
// mount table never shows. Only without a mount id does the device decide.
bool SameMount(const MountIdentity& mounted, const MountIdentity& opened);

// A path that may or may not name something. No call follows a symbolic
// link at the item itself: a link is taken as the link.
class FolderItem : public Object {
 public:
  explicit FolderItem(std::string path, std::string displayName = {});

  const std::string& NativePath() const { return path_; }
  // The name given at creation, else the last component of the path.
  std::string DisplayName() const;
  // The item `name` directly inside this folder; nil for a name that would
  // lead anywhere else. The child of an opened volume root is reached
  // through the root's open folder.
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

  // For a volume: its root folder, opened once and checked to be the root of
  // that very mount (SameMount with what the mount table gave, and the table
  // read again once the folder is held still showing that mount there), not
  // a folder of a file system mounted over it or of the one beneath.
  // The open folder keeps the volume busy, so an ordinary unmount waits for
  // it. Raises IOException saying what is wrong; also for an item that is
  // not a volume.
  Ref<FolderItem> OpenRoot() const;

  // Where an item is reached: the open folder and the name in it, or
  // nothing and the whole path.
  const Ref<OpenFolder>& Anchor() const { return anchor_; }
  const std::string& AnchoredName() const { return name_; }

 private:
  friend Ref<FolderItem> Volume(int32_t index);
  int At() const;
  const char* Relative() const;

  std::string path_;
  std::string displayName_;
  Ref<OpenFolder> anchor_;  // nil: `path_` is used as it stands
  std::string name_;        // in `anchor_`; "." for the open folder itself
  MountIdentity mount_;     // of a volume; mount id 0 for any other item
  int32_t lastError_ = 0;
};

// The mounted volumes, in mount-table order.
int32_t VolumeCount();
// Nil outside 0 .. VolumeCount() - 1.
Ref<FolderItem> Volume(int32_t index);

// Test seam: runs right before OpenRoot opens a volume's root, after the
// mount table gave the volume; nullptr removes it.
void SetVolumeRootOpeningHook(std::function<void(const std::string& mountPoint)> hook);
// Test seam: runs right after OpenRoot has opened and checked a volume's
// root, before anything is done in it; nullptr removes it.
void SetVolumeRootOpenedHook(std::function<void(const std::string& mountPoint)> hook);

}  // namespace fw
