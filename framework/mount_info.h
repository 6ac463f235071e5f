// The Linux mount table's text (the mountinfo format), read into mounts.
// Text in, mounts out: nothing here touches the system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct MountEntry {
  std::string mountPoint;
  std::string fsType;
  std::string source;
  // What the mount is, beside where: the kernel's id of this mount (a new one
  // for every mount, even of the same device at the same place) and the
  // device number that files on it report (makedev(major, minor)).
  uint64_t mountId = 0;
  uint64_t device = 0;
};

// The mounts of `text` (mountinfo format) in table order, without the
// kernel's pseudo file systems. Lines that do not parse are left out.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

}  // namespace fw
