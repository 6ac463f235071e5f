// Moving between the steps: Back's detour, the search timer that Back leaves
// running, and the values each step records.
#include <string>

#include "wizard/texts.h"
#include "wizard/wizard_fixture.h"

namespace wizard_test {
namespace {

using StepMachine = WizardTest;

std::string English(int number) { return texts::Compose(texts::kLanguages[0], number); }

TEST_F(StepMachine, NextAndBackWalkOneStepAtATime) {
  const int32_t road[] = {1, 2};
  for (int32_t step : road) {
    Next();
    EXPECT_EQ(w->ToolState, step);
  }
  Tick();
  EXPECT_EQ(w->ToolState, 3);
  Next();
  EXPECT_EQ(w->ToolState, 4);
  Type(w->txtSSID(), "Home");
  Next();
  EXPECT_EQ(w->ToolState, 5);
  Next();  // the device chooses: the option selected at creation
  EXPECT_EQ(w->ToolState, 6);
  for (int32_t step : {5, 4, 3}) {
    Back();
    EXPECT_EQ(w->ToolState, step);
  }
}

TEST_F(StepMachine, BackFromTheRegionStepPassesOverTheSearch) {
  ToRegion();
  Back();
  EXPECT_EQ(w->ToolState, 1);
  EXPECT_EQ(w->lblPrompt()->Caption(), English(5));
  EXPECT_FALSE(w->tmrSearch()->Enabled());
  Next();
  EXPECT_EQ(w->ToolState, 2);
  EXPECT_TRUE(w->tmrSearch()->Enabled());
}

// Back leaves the search running; a later find moves one step on from
// wherever the wizard stands.
TEST_F(StepMachine, BackFromTheSearchLeavesTheTimerRunning) {
  Mount({"Other"});
  Next();
  Next();
  Back();
  EXPECT_EQ(w->ToolState, 1);
  Tick();  // nothing to find yet
  EXPECT_EQ(w->ToolState, 1);
  EXPECT_TRUE(w->tmrSearch()->Enabled());

  Mount({"Other", "WaveRelay"});
  Tick();
  EXPECT_EQ(w->ToolState, 2);
  EXPECT_EQ(w->lblPrompt()->Caption(), English(6));
  EXPECT_TRUE(w->tmrSearch()->Enabled());  // entering the search starts it again
  Tick();
  EXPECT_EQ(w->ToolState, 3);
  EXPECT_FALSE(w->tmrSearch()->Enabled());
}

TEST_F(StepMachine, AFindAtTheLanguageStepMovesToConnectAndStopsTheTimer) {
  Next();
  Next();
  Back();
  Back();
  EXPECT_EQ(w->ToolState, 0);
  Tick();
  EXPECT_EQ(w->ToolState, 1);
  EXPECT_FALSE(w->tmrSearch()->Enabled());
  EXPECT_FALSE(w->cmbLangSel()->Visible());
}

// One option chosen at a step and the value the wizard records for it.
struct Choice {
  const char* name;
  fw::Ref<fw::RadioButton> (frmWiFiSettings::*option)();
  const char* recorded;
};
void PrintTo(const Choice& choice, std::ostream* out) { *out << choice.name; }

const Choice kRegions[] = {
    {"Americas", &frmWiFiSettings::optRegA, "0"},
    {"AustraliaAndNewZealand", &frmWiFiSettings::optRegB, "0"},
    {"EuropeAndAfrica", &frmWiFiSettings::optRegC, "2"},
};

class RegionChoice : public WizardTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(RegionChoice, RecordsItsCode) {
  ToName(((*w).*GetParam().option)());
  EXPECT_EQ(w->Region, GetParam().recorded);
}

INSTANTIATE_TEST_SUITE_P(Wizard, RegionChoice, ::testing::ValuesIn(kRegions), CaseName());

TEST_F(StepMachine, BackToTheNameStepRecordsTheRegionAgainAndKeepsTheName) {
  ToName(w->optRegC());
  Type(w->txtSSID(), "Home net");
  Next();
  Back();
  Back();
  w->optRegB()->Value(true);
  Next();
  EXPECT_EQ(w->Region, "0");
  EXPECT_EQ(w->txtSSID()->Text(), "Home net");
  Next();
  EXPECT_EQ(w->SSID, "Home net");
}

const Choice kSecurityTypes[] = {
    {"Wep", &frmWiFiSettings::optEncWEP, "WEP"},
    {"Wpa", &frmWiFiSettings::optEncWPA, "WPA"},
    {"DeviceChooses", &frmWiFiSettings::OptEncUnknown, "AUTO"},
    {"None", &frmWiFiSettings::optEncNone, "NONE"},
};

class SecurityChoice : public WizardTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(SecurityChoice, RecordsItsNameAndTheNameAsTyped) {
  ToKey(((*w).*GetParam().option)(), " My = Net ");
  EXPECT_EQ(w->EncType, GetParam().recorded);
  EXPECT_EQ(w->SSID, " My = Net ");
}

INSTANTIATE_TEST_SUITE_P(Wizard, SecurityChoice, ::testing::ValuesIn(kSecurityTypes), CaseName());

TEST_F(StepMachine, NoneFinishesAtTheKeyStepWithTheKeyEmpty) {
  w->txtKey()->Text("left over");  // a key in the field does not count for None
  ToKey(w->optEncNone());
  EXPECT_EQ(w->Key, "empty");
  EXPECT_EQ(w->EncType, "NONE");
  EXPECT_EQ(ReadFile(Settings()), "USE_THIS_FILE=yes\nREGION=0\nSSID=Home\nKEY=empty\nENCRYPTION=NONE\n");
}

TEST_F(StepMachine, AKeyIsRecordedAsTypedWhenTheWizardFinishes) {
  ToKey(w->optEncWEP());
  Type(w->txtKey(), "abcDEF0123");
  EXPECT_EQ(w->Key, "");
  Next();
  EXPECT_EQ(w->ToolState, 7);
  EXPECT_EQ(w->Key, "abcDEF0123");
}

TEST_F(StepMachine, ChangingToNoneAfterAKeyStepWritesNoKey) {
  ToKey(w->optEncWPA());
  Type(w->txtKey(), "secret");
  Back();
  w->optEncNone()->Value(true);
  Next();
  EXPECT_EQ(w->ToolState, 6);
  EXPECT_EQ(ReadFile(Settings()), "USE_THIS_FILE=yes\nREGION=0\nSSID=Home\nKEY=empty\nENCRYPTION=NONE\n");
}

// The sentences of a two-sentence text are joined with CR LF CR LF; the
// security prompt's two texts with this platform's line ending.
TEST_F(StepMachine, PromptsJoinTheirParagraphsWithTheirOwnLineEndings) {
  const texts::Language& english = texts::kLanguages[0];
  auto sentences = [&](int number) {
    for (const texts::Text& text : english.texts)
      if (text.number == number) return std::string(text.first) + "\r\n\r\n" + std::string(text.second);
    return std::string("no text ") + std::to_string(number);
  };
  Next();
  EXPECT_EQ(w->lblPrompt()->Caption(), sentences(5));
  Next();
  Tick();
  Next();
  EXPECT_EQ(w->lblPrompt()->Caption(), sentences(11));
  Type(w->txtSSID(), "x");
  Next();
  EXPECT_EQ(w->lblPrompt()->Caption(), English(12) + "\n\n" + English(13));
}

}  // namespace
}  // namespace wizard_test
