// Finding the device among the mounted volumes on a tick of the search timer.
#include <string>
#include <vector>

#include "wizard/wizard_fixture.h"

namespace wizard_test {
namespace {

using DeviceSearch = WizardTest;

TEST_F(DeviceSearch, EnteringTheSearchOnlyStartsTheTimer) {
  Next();
  Next();
  EXPECT_EQ(w->ToolState, 2);
  EXPECT_TRUE(w->tmrSearch()->Enabled());
  EXPECT_EQ(w->USBVolume, 0);  // the device is volume 1: no scan has run
}

TEST_F(DeviceSearch, MatchesTheWholeNameInAnyLetterCase) {
  struct Case {
    const char* folder;
    bool found;
  };
  const Case cases[] = {
      {"WAVERELAY", true},   {"waverelay", true},   {"WaveRelay", true},   {"wAVErELAY", true},
      {"WaveRelay ", false}, {" WaveRelay", false}, {"WaveRelay1", false}, {"WAVE RELAY", false},
      {"WaveRelay-2", false}, {"Wave", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.folder + "\"");
    TearDown();
    SetUp();
    Mount({"Other", c.folder, "Last"});
    Next();
    Next();
    Tick();
    EXPECT_EQ(w->ToolState, c.found ? 3 : 2);
    EXPECT_EQ(w->USBVolume, c.found ? 1 : 0);
    EXPECT_EQ(w->tmrSearch()->Enabled(), !c.found);
  }
}

TEST_F(DeviceSearch, TwoDevicesKeepTheLaterAndAdvanceOnce) {
  Mount({"a/WaveRelay", "Other", "b/WAVERELAY", "Last"});
  Next();
  Next();
  Tick();
  EXPECT_EQ(w->USBVolume, 2);
  EXPECT_EQ(w->ToolState, 3);
  EXPECT_FALSE(w->tmrSearch()->Enabled());
}

TEST_F(DeviceSearch, NoVolumesChangeNothing) {
  Mount({});
  Next();
  Next();
  for (int tick = 0; tick < 3; ++tick) Tick();
  EXPECT_EQ(w->ToolState, 2);
  EXPECT_EQ(w->USBVolume, 0);
  EXPECT_TRUE(w->tmrSearch()->Enabled());
  EXPECT_EQ(w->lblPrompt()->Caption(), w->Text6);
}

// Stopping after the step change would stop the search that entering the
// search step has just started again.
TEST_F(DeviceSearch, StopsTheTimerBeforeTheStepChanges) {
  Next();
  Next();
  Back();
  Tick();
  EXPECT_EQ(w->ToolState, 2);
  EXPECT_TRUE(w->tmrSearch()->Enabled());
}

TEST_F(DeviceSearch, AVolumeMountedLaterIsFoundAtTheNextTick) {
  Mount({"Other"});
  Next();
  Next();
  Tick();
  EXPECT_EQ(w->ToolState, 2);
  Mount({"Other", "Second", "WaveRelay"});
  Tick();
  EXPECT_EQ(w->ToolState, 3);
  EXPECT_EQ(w->USBVolume, 2);
}

}  // namespace
}  // namespace wizard_test
