#include "framework/folder_item.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "framework/exceptions.h"
#include "framework/mount_table.h"

namespace fw {
namespace {

constexpr const char* kLabelLinks = "/dev/disk/by-label";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// udev writes the characters of a label it may not use in a link name as \xHH.
std::string DecodeLinkName(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && HexValue(s[i + 2]) >= 0 && HexValue(s[i + 3]) >= 0) {
      out.push_back(static_cast<char>(HexValue(s[i + 2]) * 16 + HexValue(s[i + 3])));
      i += 3;
      continue;
    }
    out.push_back(s[i]);
  }
  return out;
}

// The label of the file system on block device `source`, found through the
// links udev keeps for labelled devices; empty when there is none.
std::string LabelOfDevice(const std::string& source) {
  struct stat device {};
  if (source.empty() || source[0] != '/' || stat(source.c_str(), &device) != 0 || !S_ISBLK(device.st_mode)) return {};
  std::unique_ptr<DIR, int (*)(DIR*)> links(opendir(kLabelLinks), &closedir);
  if (!links) return {};
  while (dirent* entry = readdir(links.get())) {
    struct stat target {};
    if (entry->d_name[0] == '.') continue;
    if (fstatat(dirfd(links.get()), entry->d_name, &target, 0) == 0 && S_ISBLK(target.st_mode) &&
        target.st_rdev == device.st_rdev)
      return DecodeLinkName(entry->d_name);
  }
  return {};
}

// The root stays mounted from the same device for the whole run: look its
// label up once, not on every search tick.
const std::string& RootLabel(const std::string& source) {
  static std::string cachedSource, cachedLabel;
  static bool cached = false;
  if (!cached || cachedSource != source) {
    cachedLabel = LabelOfDevice(source);
    cachedSource = source;
    cached = true;
  }
  return cachedLabel;
}

}  // namespace

OpenFolder::~OpenFolder() {
  if (fd_ >= 0) close(fd_);
}

FolderItem::FolderItem(std::string path, std::string displayName)
    : path_(std::move(path)), displayName_(std::move(displayName)) {}

int FolderItem::At() const { return anchor_ ? anchor_->Descriptor() : AT_FDCWD; }
const char* FolderItem::Relative() const { return anchor_ ? name_.c_str() : path_.c_str(); }

std::string FolderItem::DisplayName() const {
  if (!displayName_.empty()) return displayName_;
  size_t end = path_.find_last_not_of('/');
  if (end == std::string::npos) return path_;
  size_t start = path_.rfind('/', end);
  start = start == std::string::npos ? 0 : start + 1;
  return path_.substr(start, end + 1 - start);
}

Ref<FolderItem> FolderItem::Child(const std::string& name) const {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return nullptr;
  bool separated = !path_.empty() && path_.back() == '/';
  Ref<FolderItem> child(new FolderItem(separated ? path_ + name : path_ + "/" + name));
  if (anchor_) {
    child->anchor_ = anchor_;
    child->name_ = name_ == "." ? name : name_ + "/" + name;
  }
  return child;
}

bool FolderItem::Exists() const {
  struct stat st {};
  return fstatat(At(), Relative(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// A link to a folder is a folder, as a file manager shows it.
bool FolderItem::IsFolder() const {
  struct stat st {};
  return fstatat(At(), Relative(), &st, 0) == 0 && S_ISDIR(st.st_mode);
}

bool FolderItem::Locked() const {
  struct stat st {};
  return fstatat(At(), Relative(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR);
}

void FolderItem::Locked(bool locked) {
  struct stat st {};
  if (fstatat(At(), Relative(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    lastError_ = errno;
    return;
  }
  lastError_ = 0;
  // A link's own permissions mean nothing, and changing its target's is not
  // what was asked.
  if (S_ISLNK(st.st_mode)) return;
  mode_t mode = st.st_mode & 07777;
  mode = locked ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
  if (fchmodat(At(), Relative(), mode, AT_SYMLINK_NOFOLLOW) != 0) lastError_ = errno;
}

void FolderItem::Delete() {
  lastError_ = 0;
  if (unlinkat(At(), Relative(), 0) == 0) return;
  if (errno == EISDIR && unlinkat(At(), Relative(), AT_REMOVEDIR) == 0) return;
  lastError_ = errno;
}

namespace {

using VolumeRootHook = std::function<void(const std::string&)>;
VolumeRootHook& VolumeRootOpeningHook() {
  static VolumeRootHook hook;
  return hook;
}
VolumeRootHook& VolumeRootOpenedHook() {
  static VolumeRootHook hook;
  return hook;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Whether `path` lies at or below the mount point `point`.
bool Under(const std::string& path, const std::string& point) {
  if (point == "/") return true;
  return path.compare(0, point.size(), point) == 0 && (path.size() == point.size() || path[point.size()] == '/');
}

// The mount point of the last mount after the one with `mountId` that hides
// `path`; empty when none does, or that mount is gone.
// Only a failure asks, so the table is read as it stands now.
std::string CoveringMountPoint(const std::string& path, uint64_t mountId) {
  RescanMountTable();
  const std::vector<MountEntry>& table = CurrentMountTable();
  auto own = std::find_if(table.begin(), table.end(),
                          [&](const MountEntry& m) { return m.mountId == mountId && m.mountPoint == path; });
  if (own == table.end()) return {};
  std::string covering;
  for (auto m = own + 1; m != table.end(); ++m)
    if (m->mountId != mountId && Under(path, m->mountPoint)) covering = m->mountPoint;
  return covering;
}

// A kernel without statx, or without mount ids in it, leaves the device alone.
MountIdentity Identify(int fd) {
  struct statx sx {};
  if (statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_MNT_ID, &sx) == 0)
    return {(sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0, makedev(sx.stx_dev_major, sx.stx_dev_minor)};
  struct stat st {};
  return {0, fstat(fd, &st) == 0 ? st.st_dev : 0};
}

// Whether the table, read now, still shows `mount` at `path` with the
// device it was found with. The device is the table's, not the one files
// report, which differs on btrfs.
bool StillMountedAt(const std::string& path, const MountIdentity& mount) {
  RescanMountTable();
  const std::vector<MountEntry>& table = CurrentMountTable();
  return std::any_of(table.begin(), table.end(), [&](const MountEntry& m) {
    return m.mountId == mount.mountId && m.mountPoint == path && m.device == mount.device;
  });
}

// Says so where a later mount covers the volume; `otherwise` where none does.
[[noreturn]] void NotTheVolume(const std::string& path, uint64_t mountId, const std::string& otherwise, int error) {
  std::string covering = CoveringMountPoint(path, mountId);
  if (!covering.empty())
    throw IOException(Quoted(path) + " is covered by the file system mounted on " + Quoted(covering), error);
  throw IOException(otherwise, error);
}

}  // namespace

bool SameMount(const MountIdentity& mounted, const MountIdentity& opened) {
  return opened.mountId ? opened.mountId == mounted.mountId : opened.device == mounted.device;
}

Ref<FolderItem> FolderItem::OpenRoot() const {
  if (!mount_.mountId) throw IOException(Quoted(path_) + " is not a mounted volume", ENODEV);
  if (VolumeRootOpeningHook()) VolumeRootOpeningHook()(path_);
  int fd = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    NotTheVolume(path_, mount_.mountId, Quoted(path_) + ": " + std::strerror(error), error);
  }
  Ref<OpenFolder> folder(new OpenFolder(fd, path_));
  // The kernel gives a freed mount id to the next mount at once, so an
  // equal id alone may be another file system's. Held open, the mount keeps
  // its id, so the table read after the open tells whether it is still ours.
  if (!SameMount(mount_, Identify(fd)) || !StillMountedAt(path_, mount_))
    NotTheVolume(path_, mount_.mountId, Quoted(path_) + " no longer leads to the volume that was mounted there", ENODEV);
  Ref<FolderItem> root(new FolderItem(path_, displayName_));
  root->anchor_ = folder;
  root->name_ = ".";
  root->mount_ = mount_;
  if (VolumeRootOpenedHook()) VolumeRootOpenedHook()(path_);
  return root;
}

void SetVolumeRootOpeningHook(std::function<void(const std::string& mountPoint)> hook) {
  VolumeRootOpeningHook() = std::move(hook);
}

void SetVolumeRootOpenedHook(std::function<void(const std::string& mountPoint)> hook) {
  VolumeRootOpenedHook() = std::move(hook);
}

int32_t VolumeCount() { return static_cast<int32_t>(CurrentMountTable().size()); }

Ref<FolderItem> Volume(int32_t index) {
  const std::vector<MountEntry>& table = CurrentMountTable();
  if (index < 0 || static_cast<size_t>(index) >= table.size()) return nullptr;
  const MountEntry& mount = table[static_cast<size_t>(index)];
  // Desktops mount removable media on a folder named after its label, so the
  // folder's name serves; the root's folder has none.
  std::string name = mount.mountPoint == "/" ? RootLabel(mount.source) : std::string{};
  Ref<FolderItem> volume(new FolderItem(mount.mountPoint, std::move(name)));
  volume->mount_ = {mount.mountId, mount.device};
  return volume;
}

}  // namespace fw
