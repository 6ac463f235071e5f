// The whole wizard as a user goes through it: the real start-up chain, the
// real mount table with a tmpfs named like the device, simulated clicks and
// typing, and the settings file on that tmpfs read back byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "e2e/private_mount.h"
#include "e2e/scripted_user.h"
#include "e2e/wizard_road.h"
#include "wizard/frm_wifi_settings.h"

namespace e2e {
namespace {

constexpr int kScenarioSeconds = 60;

struct Finish {
  const char* name;
  Choices choices;
  std::string key;     // typed at the key step; unused for None
  bool earlierFile;    // a locked SETTINGS.TXT from an earlier run is on the device
  // The exact bytes of SETTINGS.TXT, with non-ASCII names in UTF-8.
  std::string expected;
};

// The cases cover a locked earlier file that must be replaced, None with no key typed yet a KEY
// line written, and a network name whose leading and trailing blanks are kept.
const Finish kFinishes[] = {
    {"EnglishWpa", {0, "optRegA", "Home Net", "optEncWPA"}, "pass word 1", false,
     "USE_THIS_FILE=yes\nREGION=0\nSSID=Home Net\nKEY=pass word 1\nENCRYPTION=WPA\n"},
    {"GermanWepOverLockedEarlierFile", {4, "optRegC", "Büro", "optEncWEP"}, "0123456789abcdefABCDEF0123", true,
     "USE_THIS_FILE=yes\nREGION=2\nSSID=B\xC3\xBCro\nKEY=0123456789abcdefABCDEF0123\nENCRYPTION=WEP\n"},
    {"FrenchNone", {2, "optRegB", "Café", "optEncNone"}, "", false,
     "USE_THIS_FILE=yes\nREGION=0\nSSID=Caf\xC3\xA9\nKEY=empty\nENCRYPTION=NONE\n"},
    {"AfrikaansDeviceChooses", {7, "optRegC", "  spaced  ", "OptEncUnknown"}, "k", false,
     "USE_THIS_FILE=yes\nREGION=2\nSSID=  spaced  \nKEY=k\nENCRYPTION=AUTO\n"},
};

// gtest prints the case's name instead of a byte dump in failure messages.
void PrintTo(const Finish& f, std::ostream* os) { *os << f.name; }

class FinishTest : public ::testing::TestWithParam<Finish> {};

TEST_P(FinishTest, WritesTheSettingsFileAndExitsWithZero) {
  const Finish& f = GetParam();
  // The scenario runs in its own mount namespace, so the tmpfs named like the device is seen
  // nowhere else; the outcome string is checked at the end.
  const std::string outcome = RunInPrivateMountNamespace(
      [&f] {
        TmpfsVolume device("WaveRelay");
        if (!device.Mounted()) return;
        const std::string file = device.Path() + "/SETTINGS.TXT";
        if (f.earlierFile) {
          WriteFile(file, "USE_THIS_FILE=yes\nREGION=0\nSSID=old\nKEY=old\nENCRYPTION=WPA\n");
          // 0444 leaves the earlier file without write permission; the program still has to
          // replace it.
          chmod(file.c_str(), 0444);
        }
        const Choices& c = f.choices;
        const bool none = std::string(c.securityOption) == "optEncNone";
        Seen seen;
        WatchSeams(seen);
        ScriptedUser user;
        WalkToSecurityChoice(user, c, seen);
        // WalkToSecurityChoice leaves the user with the option chosen; this always-ready step
        // presses Next on the following tick.
        user.Then("ready to leave the security step", [] { return true; }, [] { Click(Widget("cmdConfirm")); });
        if (!none) {
          user.Then(
              "the key step",
              [] { return Wizard().ToolState == 6 && Focused("txtKey") && Shows("cmdConfirm"); },
              [&f] {
                EXPECT_EQ(Wizard().lblPrompt()->Caption(), Text(f.choices, 18));
                Type(Widget("txtKey"), f.key);
                Click(Widget("cmdConfirm"));
              });
        }
        user.Then(
            "the finish",
            [] { return Shows("cmdExit"); },
            [&c, none, &seen, &file, &f] {
              // With None there is no key step, so the finish shows at ToolState 6 instead of 7.
              EXPECT_EQ(Wizard().ToolState, none ? 6 : 7);
              EXPECT_EQ(Wizard().lblPrompt()->Caption(), Text(c, 19));
              EXPECT_FALSE(Shows("cmdConfirm"));
              EXPECT_FALSE(Shows("cmdBack"));
              EXPECT_TRUE(Focused("cmdExit"));
              // gtest evaluates the streamed message only on failure, when reports has at least
              // one entry to index.
              EXPECT_TRUE(seen.reports.empty()) << seen.reports[0].title << ": " << seen.reports[0].message;
              // The file is read while the window is still open, so it must be written by the last
              // Next and not at shutdown.
              EXPECT_EQ(ReadFile(file), f.expected) << "the file is on the device before Exit";
              Click(Widget("cmdExit"));
            });

        {
          // A lock binds only without root's rights.
          std::optional<AsOrdinaryUser> ordinary;
          // The ordinary user's rights last to the end of this block, just past RunProgram, so the
          // checks after it run with the test's own rights.
          if (f.earlierFile) ordinary.emplace(device);
          EXPECT_EQ(RunProgram(user), 0) << "exit status after Exit";
        }
        EXPECT_EQ(ReadFile(file), f.expected);
        // A listing of just SETTINGS.TXT means no temporary or earlier copy is left beside it.
        EXPECT_EQ(Listing(device.Path()), "SETTINGS.TXT") << "nothing else is left on the device";
        // The single box is the empty-name refusal; the write itself raised none.
        EXPECT_EQ(seen.messageBoxes.size(), 1u);
      },
      kScenarioSeconds);
  EXPECT_EQ(outcome, "exit 0") << "the scenario's own failures, if any, are printed above";
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, FinishTest, ::testing::ValuesIn(kFinishes),
                         [](const auto& info) { return std::string(info.param.name); });

// The device goes away between the search and the last Next; a decoy mounted
// after it takes its place in the list of volumes.
struct Unplugged {
  const char* name;
  Choices choices;
  // 5 is the security step, reached only with None, and 6 is the key step; the test derives `none`
  // from this number.
  int stepWhereNextWasPressed;
};

const Unplugged kUnpluggings[] = {
    {"AtTheKeyStep", {0, "optRegA", "Home Net", "optEncWPA"}, 6},
    {"AtTheSecurityStepWithNone", {5, "optRegC", "Casa", "optEncNone"}, 5},
};

void PrintTo(const Unplugged& u, std::ostream* os) { *os << u.name; }

class UnpluggedTest : public ::testing::TestWithParam<Unplugged> {};

TEST_P(UnpluggedTest, WritesNothingSaysSoAndReturnsToTheStep) {
  const Unplugged& u = GetParam();
  const std::string outcome = RunInPrivateMountNamespace(
      [&u] {
        TmpfsVolume device("WaveRelay");
        // The decoy is mounted after the device, so it is still in the volume list once the device
        // is gone.
        TmpfsVolume decoy("Decoy");
        if (!device.Mounted() || !decoy.Mounted()) return;
        const Choices& c = u.choices;
        const bool none = u.stepWhereNextWasPressed == 5;
        Seen seen;
        WatchSeams(seen);
        ScriptedUser user;
        WalkToLastNext(user, c, "pass word", seen);
        // The unmount and the click happen in one action, so the write meets the device already
        // gone.
        user.Then("the device unplugged before the last Next", [] { return true; },
                  [&device] {
                    device.Unmount();
                    Click(Widget("cmdConfirm"));
                  })
            .Then(
                "the failure said",
                [&seen] { return seen.messageBoxes.size() > 1 || !seen.reports.empty(); },
                [&c, &u, none, &seen] {
                  // Index 0 is the empty-name refusal; index 1 must be the write failure.
                  ASSERT_EQ(seen.messageBoxes.size(), 2u);
                  EXPECT_TRUE(seen.reports.empty()) << "a message, not a crash report";
                  // No volume path is expected, since no volume with the device's name remains.
                  ExpectWriteFailure(seen.messageBoxes[1], c, "", "the WaveRelay device is no longer mounted");
                  EXPECT_EQ(Wizard().ToolState, u.stepWhereNextWasPressed);
                  // The prompt is back at the step where Next was pressed: the security prompt for
                  // None, otherwise text 18.
                  EXPECT_EQ(Wizard().lblPrompt()->Caption(), none ? SecurityPrompt(c) : Text(c, 18));
                  EXPECT_TRUE(Shows("cmdConfirm"));
                  EXPECT_TRUE(Shows("cmdBack"));
                  EXPECT_FALSE(Shows("cmdExit"));
                  EXPECT_EQ(Shows("frmEnc"), none);
                  EXPECT_EQ(Shows("txtKey"), !none);
                  // Closing the window is how this run ends; status 0 is expected after it.
                  CloseBox(Widget("cmdConfirm"));
                });

        EXPECT_EQ(RunProgram(user), 0) << "exit status after the close box";
        // After the unmount, device.Path() is the bare mount folder; an empty listing means
        // nothing was written into it.
        EXPECT_EQ(Listing(device.Path()), "") << "nothing where the device was";
        EXPECT_EQ(Listing(decoy.Path()), "") << "nothing on the volume that took the device's place";
      },
      kScenarioSeconds);
  EXPECT_EQ(outcome, "exit 0") << "the scenario's own failures, if any, are printed above";
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, UnpluggedTest, ::testing::ValuesIn(kUnpluggings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
