// The device's mount changes between the search and the last Next, on real
// mounts in a private mount namespace with the real start-up chain.
// The file lands on the device itself or nowhere, and the wizard says which:
// "setup is complete" only with the file on the device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "e2e/private_mount.h"
#include "e2e/scripted_user.h"
#include "e2e/wizard_road.h"
#include "framework/folder_item.h"
#include "wizard/frm_wifi_settings.h"

namespace e2e {
namespace {

constexpr int kScenarioSeconds = 60;
constexpr const char* kWritten = "USE_THIS_FILE=yes\nREGION=0\nSSID=Home Net\nKEY=pass word 1\nENCRYPTION=WPA\n";
// Ours, from a write that never finished, beside files that only look alike.
constexpr const char* kLeftover = ".SETTINGS.TXT.new-5f0c3a9e12b47d86.partial";

struct Scene {
  std::unique_ptr<MountedVolume> device;  // the one the search found
  int deviceRoot = -1;                    // held by the test, to read the device wherever it went
  std::unique_ptr<TmpfsVolume> other;     // mounted later, another volume
  std::unique_ptr<TmpfsVolume> again;     // the device plugged in again
  std::string coveredAt;                  // the folder a covering mount put at the device's path
  std::string movedFrom;                  // the device's folder before its parent was renamed
  std::vector<std::string> usersFiles;    // on the device, each holding its own name, to stay so
  std::string kept;                       // a second mount of the device, beside its own
  std::string replacement;                // where a mount that took the device's id is mounted
  std::vector<int> heldAside;             // mounts holding ids other tests freed below the device's
};

// A tmpfs over the folder that holds the device's mount point, with a plain
// folder of the device's name in it.
void Cover(Scene& s) {
  ASSERT_EQ(mount("tmpfs", s.device->Parent().c_str(), "tmpfs", 0, "size=1m"), 0) << std::strerror(errno);
  s.coveredAt = s.device->Path();
  ASSERT_EQ(mkdir(s.coveredAt.c_str(), 0755), 0);
}
// A folder of the device itself over the folder that holds the device's
// mount point, with a plain folder of the device's name in it: the path leads
// to the device, but in another mount and not to its root.
void CoverWithTheDevice(Scene& s) {
  const std::string folder = s.device->Path() + "/Elsewhere";
  s.coveredAt = s.device->Path();
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder + "/" + std::filesystem::path(s.coveredAt).filename().string()).c_str(), 0755), 0);
  ASSERT_EQ(mount(folder.c_str(), s.device->Parent().c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
}
void Uncover(Scene& s) { ASSERT_EQ(umount2(s.device->Parent().c_str(), 0), 0) << std::strerror(errno); }

// The folder above the device renamed, a plain folder at the old path.
void RenameParent(Scene& s) {
  const std::string from = s.device->Parent(), to = from + "-moved";
  s.movedFrom = s.device->Path();
  ASSERT_EQ(rename(from.c_str(), to.c_str()), 0) << std::strerror(errno);
  s.device->Moved(to);
  ASSERT_EQ(mkdir(from.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(s.movedFrom.c_str(), 0755), 0);
}

// Unplugged, another volume mounted, the device plugged in again: it comes
// back later in the list of volumes and at another place.
void PlugInAgain(Scene& s) {
  s.device->Detach();
  s.other = std::make_unique<TmpfsVolume>("Other");
  s.again = std::make_unique<TmpfsVolume>("WAVERELAY");
}

void LeaveLeftovers(Scene& s) {
  WriteFile(s.device->Path() + "/" + kLeftover, "x");
  s.usersFiles = {".SETTINGS.TXT.backup", ".SETTINGS.TXT.a1B2c3", ".SETTINGS.TXT.notes", "notes.txt"};
  for (const std::string& name : s.usersFiles) WriteFile(s.device->Path() + "/" + name, name);
}

// Between the check of the device's root and the creation of the new file:
// an ordinary unmount is refused while the wizard holds the root open; a lazy
// one goes through and leaves the bare mount-point folder at the path.
void UnmountDuringTheWrite(Scene& s) {
  fw::SetVolumeRootOpenedHook([&s](const std::string& mountPoint) {
    EXPECT_EQ(mountPoint, s.device->Path());
    EXPECT_NE(umount2(mountPoint.c_str(), 0), 0);
    EXPECT_EQ(errno, EBUSY) << "an ordinary unmount while the root is open";
    s.device->Detach();
    fw::SetVolumeRootOpenedHook(nullptr);
  });
}

// The device kept reachable through a second mount of it, so that its own
// mount can go, and its id be freed, while the device and its files stay.
void KeepTheDeviceBeside(Scene& s) {
  s.kept = s.device->Parent() + "/Kept";
  ASSERT_EQ(mkdir(s.kept.c_str(), 0755), 0);
  ASSERT_EQ(mount(s.device->Path().c_str(), s.kept.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
  close(s.deviceRoot);
  s.deviceRoot = open(s.kept.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(s.deviceRoot, 0);
}

uint64_t MountIdOf(const std::string& path) {
  struct statx sx {};
  EXPECT_EQ(statx(AT_FDCWD, path.c_str(), 0, STATX_MNT_ID, &sx), 0) << path;
  return sx.stx_mnt_id;
}

// Mount ids are the whole system's, and a process beside may take the freed
// one first (a new mount namespace takes a score at once); the row could not
// be played then, and ends so to be played again.
constexpr int kIdTakenElsewhere = 75;
constexpr int kPlays = 3;

[[noreturn]] void NotPlayed(Scene& s, const std::string& stage) {
  for (const std::string& mountPoint : {stage, s.kept}) umount2(mountPoint.c_str(), MNT_DETACH);
  std::error_code ignored;
  std::filesystem::remove_all(s.device->Parent(), ignored);
  std::fprintf(stderr, "another process took the device's freed mount id; the row is played again\n");
  std::fflush(nullptr);
  _exit(kIdTakenElsewhere);
}

// A tmpfs at `stage` with the mount id `id`, just freed. The kernel hands
// out the lowest free id, and tests running beside free lower ones: the
// mounts that take those are held aside, detached, until one gets `id`.
void MountWithTheId(Scene& s, const std::string& stage, uint64_t id) {
  for (;;) {
    ASSERT_EQ(mount("tmpfs", stage.c_str(), "tmpfs", 0, "size=1m"), 0) << std::strerror(errno);
    const uint64_t got = MountIdOf(stage);
    if (got == id) return;
    if (got > id) NotPlayed(s, stage);
    s.heldAside.push_back(open(stage.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_GE(s.heldAside.back(), 0);
    ASSERT_EQ(umount2(stage.c_str(), MNT_DETACH), 0) << std::strerror(errno);
  }
}

void MoveTo(const std::string& from, const std::string& to) {
  ASSERT_EQ(mount(from.c_str(), to.c_str(), nullptr, MS_MOVE, nullptr), 0)
      << from << " to " << to << ": " << std::strerror(errno);
}

void CoverTheParent(Scene& s, const std::string& stage) {
  s.replacement = s.device->Parent();
  MoveTo(stage, s.replacement);
  s.coveredAt = s.device->Path();
  ASSERT_EQ(mkdir(s.coveredAt.c_str(), 0755), 0);
}
void MountOnTheDevicesPath(Scene& s, const std::string& stage) {
  s.coveredAt = s.replacement = s.device->Path();
  MoveTo(stage, s.replacement);
}

// The device's own mount goes (umount2 with `flags`) and `replace` puts a
// tmpfs with the freed id in its place.
void ReplaceTheDevice(Scene& s, const std::string& mountPoint, int flags,
                      void (*replace)(Scene&, const std::string& stage)) {
  ASSERT_EQ(mountPoint, s.device->Path());
  const std::string stage = s.device->Parent() + "/Stage";
  ASSERT_EQ(mkdir(stage.c_str(), 0755), 0);
  const uint64_t deviceId = MountIdOf(mountPoint);
  ASSERT_EQ(umount2(mountPoint.c_str(), flags), 0) << std::strerror(errno);
  MountWithTheId(s, stage, deviceId);
  replace(s, stage);
  ASSERT_EQ(MountIdOf(s.coveredAt), deviceId) << "the new mount did not get the device's id";
}

// Between the wizard's fresh read of the mount table and its open of the
// device's root.
template <int kFlags, void (*kReplace)(Scene&, const std::string&)>
void TheIdComesBack(Scene& s) {
  KeepTheDeviceBeside(s);
  fw::SetVolumeRootOpeningHook([&s](const std::string& mountPoint) {
    ReplaceTheDevice(s, mountPoint, kFlags, kReplace);
    fw::SetVolumeRootOpeningHook(nullptr);
  });
}

void PutTheDeviceBack(Scene& s) {
  for (int held : s.heldAside) close(held);
  ASSERT_EQ(umount2(s.replacement.c_str(), 0), 0) << std::strerror(errno);
  MoveTo(s.kept, s.device->Path());
}

void Unchanged(Scene&) {}

std::unique_ptr<MountedVolume> Tmpfs() { return std::make_unique<TmpfsVolume>("WaveRelay"); }
// btrfs reports a device number of each subvolume's own, the top level's
// included, never the one the mount table gives.
std::unique_ptr<MountedVolume> BtrfsTopLevel() { return std::make_unique<BtrfsVolume>("WAVERELAY"); }
std::unique_ptr<MountedVolume> BtrfsSubvolume() { return std::make_unique<BtrfsVolume>("WAVERELAY", "sv"); }

struct Change {
  const char* name;
  void (*make)(Scene&);  // just before the last Next
  const char* refusal;   // in the message; nullptr where the file is written at once
  void (*undo)(Scene&);  // before Next is pressed again
  const char* deviceAfter;  // what the device found by the search holds in the end
  bool writtenThere;        // SETTINGS.TXT among it, as written
  std::unique_ptr<MountedVolume> (*mountDevice)() = Tmpfs;  // the device, before the search
};

const Change kChanges[] = {
    {"CoveredDevice", Cover, "is covered by the file system mounted on", Uncover, "SETTINGS.TXT", true},
    {"CoveredByAFolderOfTheDeviceItself", CoverWithTheDevice, "is covered by the file system mounted on", Uncover,
     "Elsewhere SETTINGS.TXT", true},
    {"ParentRenamedAfterTheSearch", RenameParent, nullptr, nullptr, "SETTINGS.TXT", true},
    {"PluggedInAgainAfterAnotherVolume", PlugInAgain, nullptr, nullptr, "", false},
    {"LeftoverTemporaryFileRemoved", LeaveLeftovers, nullptr, nullptr,
     ".SETTINGS.TXT.a1B2c3 .SETTINGS.TXT.backup .SETTINGS.TXT.notes SETTINGS.TXT notes.txt", true},
    {"LazyUnmountDuringTheWrite", UnmountDuringTheWrite, nullptr, nullptr, "SETTINGS.TXT", true},
    {"UnmountedAndTheParentCoveredWithTheIdBack", TheIdComesBack<0, CoverTheParent>,
     "no longer leads to the volume that was mounted there", PutTheDeviceBack, "SETTINGS.TXT", true},
    {"DetachedAndTheParentCoveredWithTheIdBack", TheIdComesBack<MNT_DETACH, CoverTheParent>,
     "no longer leads to the volume that was mounted there", PutTheDeviceBack, "SETTINGS.TXT", true},
    {"UnmountedAndReplacedInPlaceWithTheIdBack", TheIdComesBack<0, MountOnTheDevicesPath>,
     "no longer leads to the volume that was mounted there", PutTheDeviceBack, "SETTINGS.TXT", true},
    {"BtrfsTopLevel", Unchanged, nullptr, nullptr, "SETTINGS.TXT", true, BtrfsTopLevel},
    {"BtrfsSubvolume", Unchanged, nullptr, nullptr, "SETTINGS.TXT", true, BtrfsSubvolume},
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class MountChangeTest : public ::testing::TestWithParam<Change> {};

std::string PlayedOutcome(const std::function<void()>& scenario) {
  std::string outcome;
  for (int play = 0; play < kPlays; ++play) {
    outcome = RunInPrivateMountNamespace(scenario, kScenarioSeconds);
    if (outcome != "exit " + std::to_string(kIdTakenElsewhere)) break;
  }
  return outcome;
}

TEST_P(MountChangeTest, TheFileIsOnTheDeviceOrTheWizardSaysItIsNot) {
  const Change& change = GetParam();
  const std::string outcome = PlayedOutcome(
      [&change] {
        Scene s;
        s.device = change.mountDevice();
        if (!s.device->Mounted()) return;
        s.deviceRoot = open(s.device->Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(s.deviceRoot, 0);
        const Choices c{0, "optRegA", "Home Net", "optEncWPA"};
        Seen seen;
        WatchSeams(seen);
        ScriptedUser user;
        WalkToLastNext(user, c, "pass word 1", seen);
        std::string deviceBeforeNext;
        user.Then("the mount changed before the last Next", [] { return true; },
                  [&] {
                    change.make(s);
                    deviceBeforeNext = Listing(s.deviceRoot);
                    Click(Widget("cmdConfirm"));
                  });
        if (change.refusal) {
          user.Then(
              "the refusal",
              [&seen] { return seen.messageBoxes.size() > 1 || Shows("cmdExit"); },
              [&] {
                ASSERT_EQ(seen.messageBoxes.size(), 2u) << "one message, and no \"setup is complete\"";
                ExpectWriteFailure(seen.messageBoxes[1], c, s.device->Path(), change.refusal);
                EXPECT_EQ(Wizard().ToolState, 6);
                EXPECT_EQ(Wizard().lblPrompt()->Caption(), Text(c, 18));
                EXPECT_TRUE(Shows("cmdConfirm"));
                EXPECT_FALSE(Shows("cmdExit"));
                EXPECT_EQ(Listing(s.deviceRoot), deviceBeforeNext) << "nothing on the device yet";
                EXPECT_EQ(Listing(s.coveredAt), "") << "nothing in the folder that covers the device";
                change.undo(s);
                Click(Widget("cmdConfirm"));
              });
        }
        user.Then(
            "the finish",
            [] { return Shows("cmdExit"); },
            [&] {
              EXPECT_EQ(Wizard().ToolState, 7);
              EXPECT_EQ(Wizard().lblPrompt()->Caption(), Text(c, 19));
              EXPECT_EQ(seen.messageBoxes.size(), change.refusal ? 2u : 1u);
              EXPECT_TRUE(seen.reports.empty());
              Click(Widget("cmdExit"));
            });

        EXPECT_EQ(RunProgram(user), 0) << "exit status after Exit";
        fw::SetVolumeRootOpeningHook(nullptr);
        fw::SetVolumeRootOpenedHook(nullptr);
        // Where the bytes landed: on the device (or the device plugged in
        // again), and nowhere else.
        EXPECT_EQ(Listing(s.deviceRoot), change.deviceAfter);
        if (change.writtenThere) {
          EXPECT_EQ(ReadFile(s.deviceRoot, "SETTINGS.TXT"), kWritten);
        }
        for (const std::string& name : s.usersFiles) EXPECT_EQ(ReadFile(s.deviceRoot, name), name);
        if (s.again) {
          EXPECT_EQ(Listing(s.again->Path()), "SETTINGS.TXT");
          EXPECT_EQ(ReadFile(s.again->Path() + "/SETTINGS.TXT"), kWritten);
          EXPECT_EQ(Listing(s.other->Path()), "") << "nothing on the volume mounted in between";
          EXPECT_EQ(Listing(s.device->Path()), "") << "nothing in the bare folder the device left";
        }
        if (!s.movedFrom.empty()) {
          EXPECT_EQ(Listing(s.movedFrom), "") << "nothing in the plain folder at the old path";
          EXPECT_EQ(rmdir(s.movedFrom.c_str()), 0);
          EXPECT_EQ(rmdir(std::filesystem::path(s.movedFrom).parent_path().c_str()), 0);
        }
        if (!s.device->Mounted() && !s.again) {
          EXPECT_EQ(Listing(s.device->Path()), "") << "nothing in the bare folder under the detached device";
        }
        close(s.deviceRoot);
      });
  EXPECT_EQ(outcome, "exit 0") << "the scenario's own failures, if any, are printed above";
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, MountChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
