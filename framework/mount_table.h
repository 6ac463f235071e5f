// The Linux mount table, read from /proc/self/mountinfo and kept until it may
// have changed.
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

// The current mount table. It is looked at again at most once per event, so
// a scan that asks for every volume in turn reads it only once.
const std::vector<MountEntry>& CurrentMountTable();

// Reads the table again at the next look, whether or not the kernel reported
// a change: renaming a folder above a mount moves it without any event.
void RescanMountTable();

// Test seam: read the table from `path` instead; empty restores
// /proc/self/mountinfo.
void SetMountInfoPath(std::string path);

}  // namespace fw
