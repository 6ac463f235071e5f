/*
 * Tests FolderItem against a fresh temporary folder. It covers which names Child accepts and what
 * display names it reports. It also covers how Exists, IsFolder, Locked and Delete treat files,
 * folders and symbolic links, and what LastErrorCode keeps. A last test checks how SameMount
 * weighs a mount id against a device number. The fixture's Make writes a file with a chosen mode,
 * and ModeOf reads a path's permission bits without following links.
 */
#include "framework/folder_item.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using fw::FolderItem;
using fw::MountIdentity;
using fw::Ref;

class FolderItemTest : public ::testing::Test {
 protected:
  // folder_ is built here, after temp_ and dir_, which are initialised in declaration order; dir_
  // needs temp_ declared before it.
  void SetUp() override { folder_ = new FolderItem(dir_); }

  std::string Make(const std::string& name, const std::string& content = "x", mode_t mode = 0644) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path) << content;
    // chmod after writing makes the starting mode exact, whatever the umask applied at creation.
    chmod(path.c_str(), mode);
    return path;
  }
  mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    // lstat gives a link's own mode; the mask keeps the permission, setuid, setgid and sticky bits
    // and drops the file type.
    return st.st_mode & 07777;
  }

  testing_support::TempFolder temp_{"folder-item-test"};
  std::string dir_ = temp_.Path();
  Ref<FolderItem> folder_;
};

TEST_F(FolderItemTest, ChildRefusesNamesThatLeadElsewhere) {
  // Each refused name would point at the folder itself, its parent, a nested entry or nothing.
  for (const char* name : {"", ".", "..", "a/b", "/", "SETTINGS.TXT/"}) EXPECT_EQ(folder_->Child(name), nullptr) << name;
  // The explicit length keeps the embedded NUL, which would cut the path short in a C call.
  EXPECT_EQ(folder_->Child(std::string("a\0b", 3)), nullptr);
  for (const char* name : {"SETTINGS.TXT", ".hidden", "...", "with blank"})
    EXPECT_EQ(folder_->Child(name)->NativePath(), dir_ + "/" + name);
  // A folder path that is "/" or ends in a slash gives no doubled slash: "/" plus "x" is "/x".
  EXPECT_EQ(FolderItem("/").Child("x")->NativePath(), "/x");
  EXPECT_EQ(FolderItem(dir_ + "/").Child("x")->NativePath(), dir_ + "/x");
}

TEST(FolderItemName, DisplayNameIsTheGivenNameElseTheLastComponent) {
  struct Case {
    const char* path;
    const char* given;
    const char* expected;
  };
  // Without a given name a trailing slash is ignored; "/" and "//" have no last component and come
  // back unchanged.
  for (const Case& c : {Case{"/media/u/WAVERELAY", "", "WAVERELAY"}, Case{"/media/u/WAVE RELAY/", "", "WAVE RELAY"},
                        Case{"/", "", "/"}, Case{"//", "", "//"}, Case{"/", "Root label", "Root label"},
                        Case{"SETTINGS.TXT", "", "SETTINGS.TXT"}})
    EXPECT_EQ(FolderItem(c.path, c.given).DisplayName(), c.expected) << c.path;
}

TEST_F(FolderItemTest, ExistsCountsALinkEvenADanglingOne) {
  Make("file");
  fs::create_directory(dir_ + "/folder");
  fs::create_symlink(dir_ + "/nowhere", dir_ + "/dangling");
  // A dangling link counts as existing, so Exists looks at the link itself and not its target.
  for (const char* name : {"file", "folder", "dangling"}) EXPECT_TRUE(folder_->Child(name)->Exists()) << name;
  EXPECT_FALSE(folder_->Child("nowhere")->Exists());
  EXPECT_FALSE(FolderItem(dir_ + "/nowhere/deeper").Exists());
  EXPECT_TRUE(folder_->IsFolder());
  EXPECT_TRUE(folder_->Child("folder")->IsFolder());
  EXPECT_FALSE(folder_->Child("file")->IsFolder());
  EXPECT_FALSE(folder_->Child("nowhere")->IsFolder());
}

TEST_F(FolderItemTest, LockedRoundTripTurnsWritePermissionOffAndOn) {
  std::string path = Make("SETTINGS.TXT", "x", 0664);
  Ref<FolderItem> file = folder_->Child("SETTINGS.TXT");
  EXPECT_FALSE(file->Locked());
  file->Locked(true);
  EXPECT_TRUE(file->Locked());
  // Locking clears every write bit, turning 0664 into 0444; unlocking restores only the owner's,
  // giving 0644, not 0664.
  EXPECT_EQ(ModeOf(path), 0444u);
  file->Locked(false);
  EXPECT_FALSE(file->Locked());
  EXPECT_EQ(ModeOf(path), 0644u);
  EXPECT_EQ(file->LastErrorCode(), 0);

  Ref<FolderItem> missing = folder_->Child("nowhere");
  EXPECT_FALSE(missing->Locked());
  missing->Locked(false);
  // Unlocking a missing file records ENOENT, and asking whether it is locked gives false.
  EXPECT_EQ(missing->LastErrorCode(), ENOENT);
}

TEST_F(FolderItemTest, LockNeverReachesThroughALink) {
  std::string target = Make("target", "keep", 0444);
  fs::create_symlink(target, dir_ + "/link");
  Ref<FolderItem> link = folder_->Child("link");
  EXPECT_FALSE(link->Locked());
  link->Locked(false);
  // The target's mode is untouched both ways, and the link reports itself unlocked even though its
  // target is read-only.
  EXPECT_EQ(ModeOf(target), 0444u);
  chmod(target.c_str(), 0644);
  link->Locked(true);
  EXPECT_EQ(ModeOf(target), 0644u);
}

TEST_F(FolderItemTest, DeleteKeepsItsOutcome) {
  struct Case {
    const char* name;
    int error;
    bool gone;
  };
  Make("file");
  Make("locked", "x", 0444);
  fs::create_directory(dir_ + "/empty");
  fs::create_directory(dir_ + "/full");
  Make("full/inside");
  std::string target = Make("target");
  fs::create_symlink(target, dir_ + "/link");
  // A 0444 file still deletes, since removal depends on the folder's rights. A missing name gives
  // ENOENT yet counts as gone. A non-empty folder gives ENOTEMPTY and stays.
  for (const Case& c : {Case{"file", 0, true}, Case{"locked", 0, true}, Case{"empty", 0, true},
                        Case{"full", ENOTEMPTY, false}, Case{"nowhere", ENOENT, true}, Case{"link", 0, true}}) {
    Ref<FolderItem> item = folder_->Child(c.name);
    item->Delete();
    EXPECT_EQ(item->LastErrorCode(), c.error) << c.name;
    EXPECT_EQ(item->Exists(), !c.gone) << c.name;
  }
  EXPECT_TRUE(fs::exists(target)) << "deleting a link removed its target";
}

// The mount table's line for a btrfs mount gives 0:41; its files report
// 0:42 at the top level and 0:43 in a subvolume.
TEST(SameMount, TheMountIdDecidesWhereTheKernelReportsOneElseTheDevice) {
  struct Case {
    const char* what;
    MountIdentity opened;
    bool same;
  };
  // The mount as the table lists it: id 68 on device 0:41.
  const MountIdentity mounted{68, makedev(0, 41)};
  // When both sides report a non-zero id, the ids alone decide: 68 with device 0:42 is the same
  // mount, while 69 with 0:41 is not. An opened id of 0 falls back to comparing devices.
  for (const Case& c : {
           Case{"the mount's own identity", {68, makedev(0, 41)}, true},
           Case{"the same mount, its files on a device number of their own (btrfs)", {68, makedev(0, 42)}, true},
           Case{"another mount of the same device (a bind mount)", {69, makedev(0, 41)}, false},
           Case{"another mount of another device", {70, makedev(0, 50)}, false},
           Case{"no mount id reported, the same device", {0, makedev(0, 41)}, true},
           Case{"no mount id reported, another device", {0, makedev(0, 43)}, false},
       })
    EXPECT_EQ(fw::SameMount(mounted, c.opened), c.same) << c.what;
}

}  // namespace
