// Mount tables in the kernel's mountinfo format, written to a private temp
// folder, for runs that must not depend on the machine's own mounts.
#pragma once

#include <string>

namespace bench {

// `volumes` lines, each a volume the parser keeps: the root, then mounts as a
// desktop makes them (removable media under /media and /run/media, snaps,
// network shares). With `deviceMountPoint`, the last line mounts the device there.
std::string MountInfoText(int volumes, const std::string& deviceMountPoint = {});

// A new folder under the temp folder; removed with everything in it when the
// object goes.
class TempDir {
 public:
  explicit TempDir(const char* prefix);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);

}  // namespace bench
