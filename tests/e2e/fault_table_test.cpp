// Faults of the device met at the last Next, on a real tmpfs in a private
// mount namespace with the real start-up chain. A fault that stops the write
// is reported once, leaves the device and everything else as it was, and the
// wizard writes the file once the fault is gone. The device unplugged before
// the last Next is in wizard_road_test.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "e2e/private_mount.h"
#include "e2e/scripted_user.h"
#include "e2e/wizard_road.h"
#include "wizard/frm_wifi_settings.h"

namespace e2e {
namespace {

constexpr int kScenarioSeconds = 60;
constexpr const char* kEarlier = "USE_THIS_FILE=yes\nREGION=0\nSSID=old\nKEY=old\nENCRYPTION=WPA\n";
// A file on another volume, where a link on the device may point.
constexpr const char* kOutside = "not the device's\n";

struct Scene {
  TmpfsVolume& device;
  TmpfsVolume& elsewhere;
  std::string File() const { return device.Path() + "/SETTINGS.TXT"; }
  std::string Filler() const { return device.Path() + "/filler"; }
  std::string Outside() const { return elsewhere.Path() + "/SETTINGS.TXT"; }
};

// The type and permission bits of whatever stands at `path`, a link taken as
// the link; 0 when nothing does.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

void ReadOnly(Scene& s) { s.device.Remount(true); }
void Writable(Scene& s) { s.device.Remount(false); }

// Each file's data takes whole 4 KiB pages on a tmpfs: with the earlier file
// in one page of an 8 KiB volume, one more page leaves no room for the new one.
void Fill(Scene& s) {
  WriteFile(s.Filler(), std::string(4096, 'x'));
  struct statvfs fs {};
  ASSERT_EQ(statvfs(s.device.Path().c_str(), &fs), 0);
  EXPECT_EQ(fs.f_bavail, 0u) << "the volume is full";
  EXPECT_EQ(ReadFile(s.Filler()).size(), 4096u) << "the filler fits whole";
}
void FreeSpace(Scene& s) { EXPECT_EQ(unlink(s.Filler().c_str()), 0); }

void Folder(Scene& s) { EXPECT_EQ(mkdir(s.File().c_str(), 0755), 0); }
void NoFolder(Scene& s) { EXPECT_EQ(rmdir(s.File().c_str()), 0); }

void LinkOut(Scene& s) { EXPECT_EQ(symlink(s.Outside().c_str(), s.File().c_str()), 0); }

void Nothing(Scene&) {}

struct Fault {
  const char* name;
  const char* deviceOptions;  // of the device's tmpfs
  mode_t earlierMode;         // of a SETTINGS.TXT from an earlier run; 0 for none
  void (*inject)(Scene&);     // just before the last Next
  const char* reason;         // the system's reason; nullptr where the file must be written
  void (*remove)(Scene&);
  Choices choices;
  std::string key;  // unused for None
  std::string expected;
  bool asUser = false;  // the user's part run without root's rights, so a lock binds
};

const Fault kFaults[] = {
    {"ReadOnlyVolume", "size=1m,mode=0755", 0644, ReadOnly, "Read-only file system", Writable,
     {0, "optRegA", "Home Net", "optEncWPA"}, "pass word 1",
     "USE_THIS_FILE=yes\nREGION=0\nSSID=Home Net\nKEY=pass word 1\nENCRYPTION=WPA\n"},
    // The earlier file is locked too, and stays as it was after the failure.
    {"FullVolume", "size=8k,mode=0755", 0444, Fill, "No space left on device", FreeSpace,
     {4, "optRegC", "Büro", "optEncNone"}, "",
     "USE_THIS_FILE=yes\nREGION=2\nSSID=B\xC3\xBCro\nKEY=empty\nENCRYPTION=NONE\n", true},
    {"SettingsFileIsAFolder", "size=1m,mode=0755", 0, Folder, "Is a directory", NoFolder,
     {2, "optRegB", "Café", "OptEncUnknown"}, "k",
     "USE_THIS_FILE=yes\nREGION=0\nSSID=Caf\xC3\xA9\nKEY=k\nENCRYPTION=AUTO\n"},
    {"LockedEarlierFileIsReplaced", "size=1m,mode=0755", 0444, Nothing, nullptr, nullptr,
     {3, "optRegC", "Casa", "optEncWEP"}, "0123456789",
     "USE_THIS_FILE=yes\nREGION=2\nSSID=Casa\nKEY=0123456789\nENCRYPTION=WEP\n", true},
    {"LinkOutOfTheVolumeIsReplaced", "size=1m,mode=0755", 0, LinkOut, nullptr, nullptr,
     {6, "optRegA", "Thuis", "optEncNone"}, "",
     "USE_THIS_FILE=yes\nREGION=0\nSSID=Thuis\nKEY=empty\nENCRYPTION=NONE\n"},
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class FaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultTest, IsHandledSoundlyAndTheWizardGoesOn) {
  const Fault& f = GetParam();
  const std::string outcome = RunInPrivateMountNamespace(
      [&f] {
        TmpfsVolume device("WaveRelay", f.deviceOptions);
        TmpfsVolume elsewhere("Elsewhere");
        if (!device.Mounted() || !elsewhere.Mounted()) return;
        Scene scene{device, elsewhere};
        const std::string file = scene.File();
        WriteFile(scene.Outside(), kOutside);
        chmod(scene.Outside().c_str(), 0444);
        if (f.earlierMode) {
          WriteFile(file, kEarlier);
          chmod(file.c_str(), f.earlierMode);
        }
        const Choices& c = f.choices;
        const bool none = std::string(c.securityOption) == "optEncNone";
        Seen seen;
        WatchSeams(seen);
        ScriptedUser user;
        WalkToLastNext(user, c, f.key, seen);
        std::string listingBefore;
        mode_t modeBefore = 0;
        user.Then("the fault in place before the last Next", [] { return true; },
                  [&] {
                    f.inject(scene);
                    listingBefore = Listing(device.Path());
                    modeBefore = ModeOf(file);
                    Click(Widget("cmdConfirm"));
                  });
        if (f.reason) {
          user.Then(
              "the failure",
              [&seen] { return seen.messageBoxes.size() > 1 || Shows("cmdExit"); },
              [&] {
                ASSERT_EQ(seen.messageBoxes.size(), 2u) << "one message, and no \"setup is complete\"";
                EXPECT_TRUE(seen.reports.empty()) << "a message, not a crash report";
                ExpectWriteFailure(seen.messageBoxes[1], c, device.Path(), f.reason);

                EXPECT_EQ(Wizard().ToolState, none ? 5 : 6);
                EXPECT_EQ(Wizard().lblPrompt()->Caption(), none ? SecurityPrompt(c) : Text(c, 18));
                EXPECT_TRUE(Shows("cmdConfirm"));
                EXPECT_TRUE(Shows("cmdBack"));
                EXPECT_FALSE(Shows("cmdExit"));
                EXPECT_EQ(Shows("frmEnc"), none);
                EXPECT_EQ(Shows("txtKey"), !none);

                EXPECT_EQ(Listing(device.Path()), listingBefore) << "no temporary file left on the device";
                EXPECT_EQ(ModeOf(file), modeBefore) << "what stands at SETTINGS.TXT is as it was, lock included";
                if (f.earlierMode) {
                  EXPECT_EQ(ReadFile(file), kEarlier) << "the earlier file intact";
                }

                f.remove(scene);
                Click(Widget("cmdConfirm"));
              });
        }
        user.Then(
            "the file written",
            [] { return Shows("cmdExit"); },
            [&] {
              EXPECT_EQ(Wizard().ToolState, none ? 6 : 7);
              EXPECT_EQ(Wizard().lblPrompt()->Caption(), Text(c, 19));
              EXPECT_EQ(seen.messageBoxes.size(), f.reason ? 2u : 1u);
              EXPECT_TRUE(seen.reports.empty());
              EXPECT_TRUE(S_ISREG(ModeOf(file))) << "a plain file in place of what stood there";
              EXPECT_EQ(ReadFile(file), f.expected);
              EXPECT_EQ(Listing(device.Path()), "SETTINGS.TXT");
              Click(Widget("cmdExit"));
            });

        {
          std::optional<AsOrdinaryUser> ordinary;
          if (f.asUser) ordinary.emplace(device);
          EXPECT_EQ(RunProgram(user), 0) << "exit status after Exit";
        }
        EXPECT_EQ(ReadFile(file), f.expected);
        // Nothing off the device: the other volume and the folder the device is mounted in.
        EXPECT_EQ(Listing(elsewhere.Path()), "SETTINGS.TXT");
        EXPECT_EQ(ReadFile(scene.Outside()), kOutside);
        EXPECT_EQ(ModeOf(scene.Outside()), S_IFREG | 0444);
        EXPECT_EQ(Listing(std::filesystem::path(device.Path()).parent_path()), "WaveRelay");
      },
      kScenarioSeconds);
  EXPECT_EQ(outcome, "exit 0") << "the scenario's own failures, if any, are printed above";
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, FaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
