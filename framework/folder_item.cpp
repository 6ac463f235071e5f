#include "framework/folder_item.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>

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

FolderItem::FolderItem(std::string path, std::string displayName)
    : path_(std::move(path)), displayName_(std::move(displayName)) {}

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
  return Ref<FolderItem>(new FolderItem(separated ? path_ + name : path_ + "/" + name));
}

bool FolderItem::Exists() const {
  struct stat st {};
  return lstat(path_.c_str(), &st) == 0;
}

// A link to a folder is a folder, as a file manager shows it.
bool FolderItem::IsFolder() const {
  struct stat st {};
  return stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FolderItem::Locked() const {
  struct stat st {};
  return lstat(path_.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR);
}

void FolderItem::Locked(bool locked) {
  struct stat st {};
  if (lstat(path_.c_str(), &st) != 0) {
    lastError_ = errno;
    return;
  }
  lastError_ = 0;
  // A link's own permissions mean nothing, and changing its target's is not
  // what was asked.
  if (S_ISLNK(st.st_mode)) return;
  mode_t mode = st.st_mode & 07777;
  mode = locked ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
  if (fchmodat(AT_FDCWD, path_.c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0) lastError_ = errno;
}

void FolderItem::Delete() {
  lastError_ = 0;
  if (unlink(path_.c_str()) == 0) return;
  if (errno == EISDIR && rmdir(path_.c_str()) == 0) return;
  lastError_ = errno;
}

int32_t VolumeCount() { return static_cast<int32_t>(CurrentMountTable().size()); }

Ref<FolderItem> Volume(int32_t index) {
  const std::vector<MountEntry>& table = CurrentMountTable();
  if (index < 0 || static_cast<size_t>(index) >= table.size()) return nullptr;
  const MountEntry& mount = table[static_cast<size_t>(index)];
  // Desktops mount removable media on a folder named after its label, so the
  // folder's name serves; the root's folder has none.
  std::string name = mount.mountPoint == "/" ? RootLabel(mount.source) : std::string{};
  return Ref<FolderItem>(new FolderItem(mount.mountPoint, std::move(name)));
}

}  // namespace fw
