/*
 * Tests the mount table reader. ParseMountInfo is checked against single mountinfo lines, whole
 * tables and every prefix of one. The volume list is then checked on a file installed with
 * SetMountInfoPath, on the real table, and on a real tmpfs mount in a child process. The reader
 * keeps its list for the length of an event, so a change shows only after the program has been
 * entered again, which NextEvent forces with an empty CallIntoProgram.
 */
#include "framework/mount_table.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "framework/folder_item.h"
#include "framework/runtime.h"
#include "support/child_mounts.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using fw::MountEntry;

// The mount table is looked at again only in a later event.
void NextEvent() {
  // An empty call into the program ends one event, so the next query may read the table again.
  fw::CallIntoProgram([] {});
}

struct LineCase {
  const char* line;
  std::optional<MountEntry> expected;  // nullopt: left out
};

// Every field is printed, the device as major:minor, so a failed comparison shows which field
// differs.
std::string Show(const std::optional<MountEntry>& e) {
  return e ? "{" + e->mountPoint + "|" + e->fsType + "|" + e->source + "|" + std::to_string(e->mountId) + "|" +
                 std::to_string(major(e->device)) + ":" + std::to_string(minor(e->device)) + "}"
           : "(left out)";
}

std::vector<std::string> Show(const std::vector<MountEntry>& entries) {
  std::vector<std::string> out;
  for (const MountEntry& e : entries) out.push_back(Show(e));
  return out;
}

std::string ParseOne(const std::string& line) {
  std::vector<MountEntry> entries = fw::ParseMountInfo(line);
  // A single line can give at most one entry.
  EXPECT_LE(entries.size(), 1u) << line;
  return entries.empty() ? Show(std::nullopt) : Show(entries.front());
}

// Each line follows the kernel's mountinfo layout: id, parent id, major:minor, root, mount point,
// options, optional fields, a lone "-", type, source and super options.
const LineCase kLines[] = {
    // Kept: places that hold files, optional fields before the separator or not.
    {"26 24 0:24 / /dev/shm rw,relatime - tmpfs tmpfs rw,size=100k",
     MountEntry{"/dev/shm", "tmpfs", "tmpfs", 26, makedev(0, 24)}},
    {"60 30 8:17 / /media/user/WAVE\\040RELAY rw,nosuid shared:120 - vfat /dev/sdb1 rw,fmask=0022",
     MountEntry{"/media/user/WAVE RELAY", "vfat", "/dev/sdb1", 60, makedev(8, 17)}},
    {"61 30 8:18 / /run/media/u/X rw shared:1 master:2 - exfat /dev/sdb2 rw",
     MountEntry{"/run/media/u/X", "exfat", "/dev/sdb2", 61, makedev(8, 18)}},
    {"62 30 0:50 / /home/u/remote rw - fuse.sshfs u@host:/srv rw,user_id=0",
     MountEntry{"/home/u/remote", "fuse.sshfs", "u@host:/srv", 62, makedev(0, 50)}},
    {"63 1 259:2 / / rw,relatime - ext4 /dev/nvme0n1p2 rw",
     MountEntry{"/", "ext4", "/dev/nvme0n1p2", 63, makedev(259, 2)}},
    // The kernel's escapes: tab, newline, backslash; a backslash that starts none stays.
    {"64 30 0:51 / /mnt/a\\011b\\012c\\134d rw - tmpfs none rw",
     MountEntry{"/mnt/a\tb\nc\\d", "tmpfs", "none", 64, makedev(0, 51)}},
    {"65 30 0:52 / /mnt/x\\9y\\000\\04 rw - tmpfs none rw",
     MountEntry{"/mnt/x\\9y\\000\\04", "tmpfs", "none", 65, makedev(0, 52)}},
    {"66 30 0:53 / /mnt/e rw - tmpfs  rw", MountEntry{"/mnt/e", "tmpfs", "", 66, makedev(0, 53)}},
    // The kernel's own file systems.
    {"22 28 0:21 / /proc rw,relatime - proc proc rw", std::nullopt},
    {"23 28 0:22 / /sys rw - sysfs sysfs rw", std::nullopt},
    {"24 28 0:6 / /dev rw - devtmpfs devtmpfs rw,mode=755", std::nullopt},
    {"27 24 0:25 / /dev/pts rw - devpts devpts rw", std::nullopt},
    {"30 23 0:27 / /sys/fs/cgroup rw shared:9 - cgroup2 cgroup2 rw", std::nullopt},
    {"31 23 0:28 / /sys/kernel/debug rw - debugfs debugfs rw", std::nullopt},
    {"32 28 0:29 / /proc/sys/fs/binfmt_misc rw - autofs systemd-1 rw", std::nullopt},
    {"33 24 0:30 / /dev/mqueue rw - mqueue mqueue rw", std::nullopt},
    // Malformed.
    {"", std::nullopt},
    {"garbage", std::nullopt},
    {"40 30 0:40 / /mnt/a rw tmpfs tmpfs rw", std::nullopt},       // no separator
    {"41 30 0:41 / /mnt/b rw - tmpfs", std::nullopt},              // no source
    {"42 30 0:42 / - tmpfs tmpfs rw", std::nullopt},               // separator too early
    {"x 30 0:43 / /mnt/c rw - tmpfs tmpfs rw", std::nullopt},      // id not a number
    {"44 30 043 / /mnt/d rw - tmpfs tmpfs rw", std::nullopt},      // no major:minor
    {"45 30 0:45 / relative rw - tmpfs tmpfs rw", std::nullopt},   // mount point not absolute
    {"46 30 0:46 / /mnt/f rw -  tmpfs rw", std::nullopt},          // empty type
    {"4294967296 30 0:47 / /mnt/g rw - tmpfs tmpfs rw", std::nullopt},  // id beyond what the kernel writes
    {"48 30 0:99999999999 / /mnt/h rw - tmpfs tmpfs rw", std::nullopt},  // minor beyond it
};

TEST(MountTableParse, KeepsOrDropsEachLine) {
  for (const LineCase& c : kLines) EXPECT_EQ(ParseOne(c.line), Show(c.expected)) << c.line;
}

TEST(MountTableParse, KeepsTableOrderAcrossLinesAndSkipsBadOnes) {
  std::string text;
  // Expected entries are the kept lines in table order, with the dropped ones skipped.
  for (const LineCase& c : kLines) text += std::string(c.line) + "\n";
  std::vector<MountEntry> expected;
  for (const LineCase& c : kLines)
    if (c.expected) expected.push_back(*c.expected);
  EXPECT_EQ(Show(fw::ParseMountInfo(text)), Show(expected));
  // A last line without its newline counts as well.
  text.pop_back();
  EXPECT_EQ(Show(fw::ParseMountInfo(text)), Show(expected));
}

// Every cut of the table keeps the lines it holds whole; the line it cuts is
// dropped, or kept with its mount point and type whole and its source a
// prefix of the whole one. (Mangled bytes are the fuzzer's.)
TEST(MountTableParse, ACutTableKeepsItsWholeLinesAndNeverInventsAMount) {
  std::string text;
  for (const LineCase& c : kLines) text += std::string(c.line) + "\n";
  // n runs from 0 to the full length, so both the empty cut and the whole table are tried.
  for (size_t n = 0; n <= text.size(); ++n) {
    const std::string_view cut = std::string_view(text).substr(0, n);
    std::vector<std::string> expected;  // the lines the cut holds whole
    size_t line = 0;
    // Each newline found closes line `line`; after the loop, `line` is the index of the line the
    // cut falls inside.
    for (size_t at = 0; (at = cut.find('\n', at)) != std::string_view::npos; ++at, ++line)
      if (kLines[line].expected) expected.push_back(Show(kLines[line].expected));
    const std::vector<MountEntry> entries = fw::ParseMountInfo(cut);
    const std::vector<std::string> got = Show(entries);
    SCOPED_TRACE("cut after " + std::to_string(n) + " bytes");
    ASSERT_GE(got.size(), expected.size());
    // At most one extra entry, and only from the line the cut falls inside.
    ASSERT_LE(got.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + expected.size()), expected);
    if (got.size() == expected.size()) continue;
    const std::optional<MountEntry>& full = kLines[line].expected;
    ASSERT_TRUE(full) << "a dropped line came back as " << got.back();
    const MountEntry& kept = entries.back();
    EXPECT_EQ(kept.mountPoint, full->mountPoint);
    EXPECT_EQ(kept.fsType, full->fsType);
    // A cut inside the source can leave "/dev/sd" where the whole line has "/dev/sdb1"; that
    // passes, but a changed mount point or type does not.
    EXPECT_TRUE(full->source.starts_with(kept.source)) << kept.source;
  }
}

class MountTableFile : public ::testing::Test {
 protected:
  // An empty path selects the system's own table again, so later tests read the real one.
  void TearDown() override { fw::SetMountInfoPath(""); }
  // Replaces the fixture by rename, as a new file.
  void WriteTable(const std::string& text) {
    // Renaming a freshly written sibling gives the table a new file identity, and the reader never
    // meets a half-written file.
    fs::path next = dir_ / "mountinfo.new";
    std::ofstream(next) << text;
    fs::rename(next, table_);
  }
  std::vector<std::string> Paths() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < fw::VolumeCount(); ++i) out.push_back(fw::Volume(i)->NativePath());
    return out;
  }

  testing_support::TempFolder temp_{"mount-table-test"};
  fs::path dir_ = temp_.Path();
  fs::path table_ = dir_ / "mountinfo";
};

// The ext4 root and the vfat line are kept and the proc line is dropped, giving two volumes. The
// root's source names no real device, so no label is found for it.
const char kTwoVolumes[] =
    "63 1 259:2 / / rw - ext4 /dev/waverelay-test-no-such-device rw\n"
    "22 63 0:21 / /proc rw - proc proc rw\n"
    "60 63 8:17 / /media/u/WAVE\\040RELAY rw - vfat /dev/sdb1 rw\n";

TEST_F(MountTableFile, VolumesFollowTheTableWithDisplayNames) {
  WriteTable(std::string(kTwoVolumes) + "61 63 8:18 / /run/media/u/WAVERELAY rw - vfat /dev/sdc1 rw\n");
  fw::SetMountInfoPath(table_);
  // The table given here is read at once, with no NextEvent in between.
  ASSERT_EQ(fw::VolumeCount(), 3);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/", "/media/u/WAVE RELAY", "/run/media/u/WAVERELAY"}));
  EXPECT_EQ(fw::Volume(0)->DisplayName(), "/");  // no label to be found for the root
  // \040 in the mount point comes back as a blank.
  EXPECT_EQ(fw::Volume(1)->DisplayName(), "WAVE RELAY");
  EXPECT_EQ(fw::Volume(2)->DisplayName(), "WAVERELAY");
  // Any index below 0 or from the count up gives null, both int32 extremes included.
  for (int32_t outside : {-1, 3, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()})
    EXPECT_EQ(fw::Volume(outside), nullptr) << outside;
}

TEST_F(MountTableFile, RereadsAfterAChangeButOnlyInALaterEvent) {
  WriteTable(kTwoVolumes);
  fw::SetMountInfoPath(table_);
  NextEvent();
  ASSERT_EQ(fw::VolumeCount(), 2);

  WriteTable(std::string(kTwoVolumes) + "61 63 8:18 / /run/media/u/WAVERELAY rw - vfat /dev/sdc1 rw\n");
  // Still within one event, the count stays at the cached 2.
  EXPECT_EQ(fw::VolumeCount(), 2) << "read again within one event";
  NextEvent();
  EXPECT_EQ(fw::VolumeCount(), 3);

  // Same size, new content: the file's identity tells, not its length.
  WriteTable(std::string(kTwoVolumes) + "61 63 8:18 / /run/media/u/WAVEREL4Y rw - vfat /dev/sdc1 rw\n");
  // WAVEREL4Y has the same length as WAVERELAY, so only the new file identity from the rename
  // reveals the change.
  NextEvent();
  EXPECT_EQ(fw::Volume(2)->DisplayName(), "WAVEREL4Y");

  fs::remove(table_);
  NextEvent();
  // A missing table file gives no volumes rather than an error.
  EXPECT_EQ(fw::VolumeCount(), 0);
  EXPECT_EQ(fw::Volume(0), nullptr);
}

TEST(MountTableReal, HoldsTheRootAndNoKernelFileSystems) {
  fw::SetMountInfoPath("");
  NextEvent();
  std::vector<std::string> paths;
  for (const MountEntry& e : fw::CurrentMountTable()) paths.push_back(e.mountPoint);
  EXPECT_NE(std::find(paths.begin(), paths.end(), "/"), paths.end());
  EXPECT_EQ(std::find(paths.begin(), paths.end(), "/proc"), paths.end());
  // VolumeCount counts exactly the entries of CurrentMountTable.
  EXPECT_EQ(fw::VolumeCount(), static_cast<int32_t>(paths.size()));
}

// In a child with a private mount namespace, so the mount is seen nowhere else.
[[noreturn]] void MountAndWatch(const std::string& folder) {
  // A failed check prints its reason to stderr and ends the child with status 1, which EXPECT_EXIT
  // reports as a failure.
  auto check = [](bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "%s\n", what);
    _exit(1);
  };
  using testing_support::RequireInChild;
  // The mount happens after entering a private namespace, so the host's own table never shows it.
  testing_support::EnterPrivateMountNamespace();
  fw::SetMountInfoPath("");
  NextEvent();
  int32_t before = fw::VolumeCount();
  RequireInChild(mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0, "mount");
  check(fw::VolumeCount() == before, "read again within one event");
  NextEvent();
  check(fw::VolumeCount() == before + 1, "mount not seen in the next event");
  bool found = false;
  // tmpfs carries no label, so the volume is named after its mount folder.
  for (int32_t i = 0; i < fw::VolumeCount(); ++i) found = found || fw::Volume(i)->DisplayName() == "WAVERELAY";
  check(found, "mounted volume not named after its folder");
  RequireInChild(umount(folder.c_str()) == 0, "umount");
  NextEvent();
  check(fw::VolumeCount() == before, "unmount not seen");
  // _exit ends the child without running exit handlers; status 0 is what EXPECT_EXIT waits for.
  _exit(0);
}

TEST_F(MountTableFile, SeesARealMountInTheNextEvent) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  fs::path folder = dir_ / "WAVERELAY";
  fs::create_directory(folder);
  // EXPECT_EXIT runs MountAndWatch in a child process; the empty pattern accepts whatever it
  // writes to stderr.
  EXPECT_EXIT(MountAndWatch(folder), ::testing::ExitedWithCode(0), "");
}

}  // namespace
