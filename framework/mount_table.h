// The Linux mount table, read from /proc/self/mountinfo and kept until it may
// have changed.
#pragma once

#include <string>
#include <vector>

#include "framework/mount_info.h"

namespace fw {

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
