// The Linux mount table, read from /proc/self/mountinfo and kept until it may
// have changed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct MountEntry {
  std::string mountPoint;
  std::string fsType;
  std::string source;
};

// The mounts of `text` (mountinfo format) in table order, without the
// kernel's pseudo file systems. Lines that do not parse are left out.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// The current mount table. It is looked at again at most once per event, so
// a scan that asks for every volume in turn reads it only once.
const std::vector<MountEntry>& CurrentMountTable();

// Test seam: read the table from `path` instead; empty restores
// /proc/self/mountinfo.
void SetMountInfoPath(std::string path);

}  // namespace fw
