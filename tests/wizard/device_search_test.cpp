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

// A volume's name beside the device's: found only when it is the whole name.
struct VolumeName {
  const char* name;
  const char* folder;
  bool found;
};
void PrintTo(const VolumeName& v, std::ostream* out) { *out << '"' << v.folder << '"'; }

const VolumeName kVolumeNames[] = {
    {"Capitals", "WAVERELAY", true},           {"Small", "waverelay", true},
    {"AsWritten", "WaveRelay", true},          {"Mixed", "wAVErELAY", true},
    {"TrailingBlank", "WaveRelay ", false},    {"LeadingBlank", " WaveRelay", false},
    {"DigitAfter", "WaveRelay1", false},       {"BlankInside", "WAVE RELAY", false},
    {"WithASuffix", "WaveRelay-2", false},     {"OnlyItsStart", "Wave", false},
};

class DeviceName : public WizardTest, public ::testing::WithParamInterface<VolumeName> {};

TEST_P(DeviceName, MatchesTheWholeNameInAnyLetterCase) {
  const VolumeName& v = GetParam();
  Mount({"Other", v.folder, "Last"});
  Next();
  Next();
  Tick();
  EXPECT_EQ(w->ToolState, v.found ? 3 : 2);
  EXPECT_EQ(w->USBVolume, v.found ? 1 : 0);
  EXPECT_EQ(w->tmrSearch()->Enabled(), !v.found);
}

INSTANTIATE_TEST_SUITE_P(Wizard, DeviceName, ::testing::ValuesIn(kVolumeNames), CaseName());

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
