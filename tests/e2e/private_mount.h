// Real mounts for end-to-end tests: each scenario runs in a child process
// with a private mount namespace, so its mounts never reach the host.
#pragma once

#include <functional>
#include <string>

namespace e2e {

// Forks; the child makes the mount namespace private, runs `scenario` and
// ends with 0 when it recorded no test failure. Returns the child's outcome
// in words ("exit 0" on success); a child still running after
// `limitSeconds` is killed.
std::string RunInPrivateMountNamespace(const std::function<void()>& scenario, int limitSeconds);

// A file system mounted on a folder named `name` in a fresh temporary folder;
// unmounted and removed when it goes. What is mounted is the subclass's.
class MountedVolume {
 public:
  virtual ~MountedVolume();
  MountedVolume(const MountedVolume&) = delete;
  MountedVolume& operator=(const MountedVolume&) = delete;

  const std::string& Path() const { return path_; }
  bool Mounted() const { return mounted_; }
  const std::string& Parent() const { return parent_; }
  // Unmounts, leaving the bare folder where the volume was.
  void Unmount();
  // Unmounts lazily: the path shows the bare folder at once, while what is
  // open on the volume keeps working until it is closed.
  void Detach();
  // The folder that holds the mount point was renamed to `parent`.
  void Moved(const std::string& parent);
  // Remounts in place, read-only or writable again.
  void Remount(bool readOnly);

 protected:
  // Makes the folders; empty paths when that failed.
  explicit MountedVolume(const std::string& name);
  bool mounted_ = false;

 private:
  std::string parent_;
  std::string path_;
};

class TmpfsVolume : public MountedVolume {
 public:
  explicit TmpfsVolume(const std::string& name, const std::string& options = "size=1m,mode=0755");
};

// A btrfs file system labelled `name`, in an image file beside the mount
// point on a loop device that goes with the last unmount. Mounted is its top
// level or, given `subvolume`, a subvolume of that name made first.
class BtrfsVolume : public MountedVolume {
 public:
  explicit BtrfsVolume(const std::string& name, const std::string& subvolume = {});
};

// Drops root's rights for the user's part of a scenario: the volume, and
// what is on it, become an ordinary user's, and the process runs as that user
// until the guard goes; root's rights then come back for the checks and the
// clean-up. A lock (no write permission) then binds as it does for users.
class AsOrdinaryUser {
 public:
  explicit AsOrdinaryUser(const MountedVolume& volume);
  ~AsOrdinaryUser();
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  static constexpr unsigned kId = 65534;  // nobody

 private:
  bool dropped_ = false;
};

// The names in `folder`, sorted; what a volume holds after a run.
std::string Listing(const std::string& folder);
std::string ReadFile(const std::string& path);
// The same through a folder held open, whatever became of its path.
std::string Listing(int folder);
std::string ReadFile(int folder, const std::string& name);
void WriteFile(const std::string& path, const std::string& content);

}  // namespace e2e
