// A settings file that cannot be written: nothing is touched outside the
// device, the earlier file survives, and the wizard goes back to where Next
// was pressed and says why.
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "wizard/texts.h"
#include "wizard/wizard_fixture.h"

namespace {

// Another program's part, run once at the writer's next rename, in the folder
// and on the name it is about to rename: the only moment that shows what the
// writer does with a temporary file taken from under it.
std::function<void(int folder, const std::string& temporary)> beforeRename;

}  // namespace

// Every rename of this test program comes here first; the writer's code is
// linked in, so its own rename does too.
extern "C" int renameat(int oldFolder, const char* oldName, int newFolder, const char* newName) noexcept {
  if (auto act = std::exchange(beforeRename, nullptr)) act(oldFolder, oldName);
  return static_cast<int>(syscall(SYS_renameat2, oldFolder, oldName, newFolder, newName, 0));
}

namespace wizard_test {
namespace {

std::string English(int number) { return texts::Compose(texts::kLanguages[0], number); }

class FailedWrite : public WizardTest {
 public:
  // At the key step with a WPA key typed, or at the security type step with None chosen.
  void ReadyToFinish(bool none) {
    if (none) {
      ToSecurity();
      w->optEncNone()->Value(true);
    } else {
      ToKey(w->optEncWPA());
      Type(w->txtKey(), "secret");
    }
  }

  // Next was pressed and failed: the step where it was pressed, able to go on.
  void ExpectBackWhereNextWasPressed(bool none) {
    EXPECT_EQ(w->ToolState, none ? 5 : 6);
    EXPECT_EQ(w->lblPrompt()->Caption(), none ? English(12) + "\n\n" + English(13) : English(18));
    EXPECT_TRUE(w->cmdConfirm()->Visible());
    EXPECT_TRUE(w->cmdBack()->Visible());
    EXPECT_FALSE(w->cmdExit()->Visible());
    EXPECT_EQ(w->frmEnc()->Visible(), none);
    EXPECT_EQ(w->txtKey()->Visible(), !none);
  }

  // The one message of the failure, under the window's title with a stop
  // icon, naming the file, the volume and the reason; no crash report.
  void ExpectMessage(const std::string& volume, const std::string& reason) {
    ASSERT_EQ(boxes.size(), 1u);
    const Box box = boxes[0];
    boxes.clear();
    EXPECT_EQ(box.title, English(1));
    EXPECT_EQ(box.buttons, 16);
    for (const std::string& part : {std::string("SETTINGS.TXT"), volume, reason})
      EXPECT_NE(box.prompt.find(part), std::string::npos) << part << " in: " << box.prompt;
  }
};

const std::string kEarlier = "USE_THIS_FILE=yes\nREGION=2\nSSID=Old\nKEY=empty\nENCRYPTION=NONE\n";

// The volume list changed after the search and no volume is the device any
// more: whatever now stands at the device's index is not written to.
struct Gone {
  const char* name;
  std::vector<std::string> mounts;
  bool none;  // finishing from the security step with None, else from the key step
};
void PrintTo(const Gone& gone, std::ostream* out) { *out << gone.name; }

const Gone kGone[] = {
    {"RenamedWpa", {"Other", "Renamed"}, false},
    {"UnmountedWpa", {"Other"}, false},
    {"RenamedNone", {"Other", "Renamed"}, true},
    {"UnmountedNone", {"Other"}, true},
};

class DeviceGone : public FailedWrite, public ::testing::WithParamInterface<Gone> {};

TEST_P(DeviceGone, TouchesNoVolume) {
  const Gone& c = GetParam();
  ReadyToFinish(c.none);
  for (const char* folder : {"Other", "Renamed", "Stick", "WaveRelay"}) {
    fs::create_directories(Volume(folder));
    WriteFile(Settings(folder), kEarlier);
  }
  Mount(c.mounts);
  Next();
  for (const char* folder : {"Other", "Renamed", "Stick", "WaveRelay"}) {
    EXPECT_EQ(ReadFile(Settings(folder)), kEarlier) << folder;
    EXPECT_EQ(Entries(Volume(folder)), std::vector<std::string>{"SETTINGS.TXT"}) << folder;
  }
  ExpectBackWhereNextWasPressed(c.none);
  ExpectMessage("WaveRelay device", "no longer mounted");
}

INSTANTIATE_TEST_SUITE_P(Wizard, DeviceGone, ::testing::ValuesIn(kGone), CaseName());

// The device was plugged in again after another volume: it is written to
// where it stands now, and the volume at its old index is left alone.
TEST_F(FailedWrite, TheDeviceIsWrittenWhereItIsNow) {
  ReadyToFinish(false);
  for (const char* folder : {"Other", "Stick"}) {
    fs::create_directories(Volume(folder));
    WriteFile(Settings(folder), kEarlier);
  }
  Mount({"Other", "Stick", "WaveRelay"});
  Next();
  EXPECT_EQ(w->ToolState, 7);
  EXPECT_EQ(ReadFile(Settings()), "USE_THIS_FILE=yes\nREGION=0\nSSID=Home\nKEY=secret\nENCRYPTION=WPA\n");
  for (const char* folder : {"Other", "Stick"}) EXPECT_EQ(ReadFile(Settings(folder)), kEarlier) << folder;
}

class DirectoryInTheWay : public FailedWrite, public ::testing::WithParamInterface<bool> {};

TEST_P(DirectoryInTheWay, IsLeftWholeWithNoTemporaryFile) {
  const bool none = GetParam();
  ReadyToFinish(none);
  fs::create_directory(Settings());
  WriteFile(Settings() / "inside", "kept");
  Next();
  EXPECT_EQ(ReadFile(Settings() / "inside"), "kept");
  EXPECT_EQ(Entries(Volume("WaveRelay")), std::vector<std::string>{"SETTINGS.TXT"});
  ExpectBackWhereNextWasPressed(none);
  ExpectMessage(Volume("WaveRelay").string(), "Is a directory");

  // Once the cause is gone, Next writes the file.
  fs::remove_all(Settings());
  Next();
  EXPECT_TRUE(w->cmdExit()->Visible());
  EXPECT_FALSE(w->cmdConfirm()->Visible());
  EXPECT_EQ(w->ToolState, none ? 6 : 7);
  EXPECT_EQ(ReadFile(Settings()), none ? "USE_THIS_FILE=yes\nREGION=0\nSSID=Home\nKEY=empty\nENCRYPTION=NONE\n"
                                       : "USE_THIS_FILE=yes\nREGION=0\nSSID=Home\nKEY=secret\nENCRYPTION=WPA\n");
}

INSTANTIATE_TEST_SUITE_P(Wizard, DirectoryInTheWay, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "FromTheSecurityStepWithNone" : "FromTheKeyStepWithWpa");
                         });

// The temporary file taken from under the writer just before its rename.
struct Taken {
  const char* name;
  void (*act)(int folder, const std::string& temporary);
  const char* reported;  // "removed" or "replaced"
  const char* standing;  // at SETTINGS.TXT after the failure
};
void PrintTo(const Taken& taken, std::ostream* out) { *out << taken.name; }

const Taken kTaken[] = {
    {"Removed", [](int folder, const std::string& t) { unlinkat(folder, t.c_str(), 0); }, "removed",
     kEarlier.c_str()},
    {"SwappedForAnotherProgramsFile",
     [](int folder, const std::string& t) {
       unlinkat(folder, t.c_str(), 0);
       int fd = openat(folder, t.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
       (void)!write(fd, "foreign", 7);
       close(fd);
     },
     "replaced", "foreign"},
};

class TakenAway : public FailedWrite, public ::testing::WithParamInterface<Taken> {
 protected:
  void TearDown() override {
    beforeRename = nullptr;
    FailedWrite::TearDown();
  }
};

TEST_P(TakenAway, IsReportedAndTheNextNextWritesTheFile) {
  const Taken& c = GetParam();
  ReadyToFinish(false);
  WriteFile(Settings(), kEarlier);
  std::string temporary;
  beforeRename = [&](int folder, const std::string& t) {
    temporary = t;
    c.act(folder, t);
  };
  Next();
  ASSERT_FALSE(temporary.empty()) << "no rename";
  ExpectBackWhereNextWasPressed(false);
  ExpectMessage(Volume("WaveRelay").string(), "The new file \"" + temporary + "\" was " + c.reported +
                                                  " by another program before it could replace SETTINGS.TXT.");
  EXPECT_EQ(ReadFile(Settings()), c.standing) << "not deleted, not taken for the settings";
  EXPECT_EQ(Entries(Volume("WaveRelay")), std::vector<std::string>{"SETTINGS.TXT"});

  Next();
  EXPECT_EQ(w->ToolState, 7);
  EXPECT_TRUE(w->cmdExit()->Visible());
  EXPECT_EQ(ReadFile(Settings()), "USE_THIS_FILE=yes\nREGION=0\nSSID=Home\nKEY=secret\nENCRYPTION=WPA\n");
  EXPECT_EQ(Entries(Volume("WaveRelay")), std::vector<std::string>{"SETTINGS.TXT"});
}

INSTANTIATE_TEST_SUITE_P(Wizard, TakenAway, ::testing::ValuesIn(kTaken), CaseName());

TEST_F(FailedWrite, AVanishedFolderIsReportedAndTriedAgain) {
  ReadyToFinish(false);
  fs::remove_all(Volume("WaveRelay"));
  Next();
  ExpectBackWhereNextWasPressed(false);
  ExpectMessage(Volume("WaveRelay").string(), "No such file or directory");
  EXPECT_FALSE(fs::exists(Volume("WaveRelay")));

  fs::create_directory(Volume("WaveRelay"));
  Next();
  EXPECT_EQ(w->ToolState, 7);
  EXPECT_EQ(ReadFile(Settings()), "USE_THIS_FILE=yes\nREGION=0\nSSID=Home\nKEY=secret\nENCRYPTION=WPA\n");
}

}  // namespace
}  // namespace wizard_test
