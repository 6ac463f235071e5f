// Any text parses without a crash or a hang, and what comes out is no more
// than one mount per line, each at an absolute path.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "framework/mount_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<fw::MountEntry> entries = fw::ParseMountInfo(text);

  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (entries.size() > lines) {
    std::fprintf(stderr, "mountinfo_fuzz: %zu mounts from %zu lines\n", entries.size(), lines);
    std::abort();
  }
  for (const fw::MountEntry& e : entries) {
    if (e.mountPoint.empty() || e.mountPoint[0] != '/') {
      std::fprintf(stderr, "mountinfo_fuzz: mount point \"%s\" is not absolute\n", e.mountPoint.c_str());
      std::abort();
    }
  }
  return 0;
}
