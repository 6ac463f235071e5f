// Writes the seed corpus of blob_fuzz: the window's blob and the first
// control blob of each kind, straight from the layout data.
//   write_blob_seeds tests/fuzz/corpus/blob_fuzz
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "wizard/layout_data.h"

namespace {

bool Write(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = Write(dir + "/window.blob", layout::kWindowBlob);
  std::set<layout::ControlKind> written;
  for (const layout::ControlDesign& c : layout::kControls) {
    if (!written.insert(c.kind).second) continue;
    ok = Write(dir + "/" + std::string(c.name) + ".blob", c.blob) && ok;
  }
  return ok ? 0 : 1;
}
