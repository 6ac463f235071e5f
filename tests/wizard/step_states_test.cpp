// What the window shows in every state the wizard can reach: visible
// controls, prompt, focus and search timer.
#include <functional>
#include <string>

#include "wizard/texts.h"
#include "wizard/wizard_fixture.h"

namespace wizard_test {
namespace {

const texts::Language& English() { return texts::kLanguages[0]; }
// Text n in the first language of the table, as Compose builds it, so a two-sentence text arrives
// with its CR LF CR LF separator.
std::string T(int number) { return texts::Compose(English(), number); }

// The prompt's own text is checked where the languages are.
std::string LanguagePrompt() {
  // The two lines of the language prompt are joined by a single CR LF, not by the blank line
  // Compose puts between sentences.
  return std::string(texts::kLanguagePromptLine1) + "\r\n" + std::string(texts::kLanguagePromptLine2);
}

// One state the wizard can reach: the steps that lead to it from a fresh fixture, and what the
// window must show there.
struct State {
  const char* name;
  std::function<void(WizardTest&)> reach;
  // Of cmbLangSel, cmdBack, cmdConfirm, cmdExit, txtSSID, txtKey, frmRegion, frmEnc, in that order.
  const char* visible;
  // The prompt is built when the test checks it, not when the table is built.
  std::function<std::string()> prompt;
  const char* focus;  // nullptr: whatever it was
  int32_t toolState;
  bool timer;
};

// Lists the names of the visible controls among the eight, in the fixed order given in State,
// separated by single spaces. The result is empty when none is visible.
std::string VisibleSet(frmWiFiSettings& w) {
  std::string out;
  for (auto c : std::initializer_list<fw::Ref<fw::RectControl>>{w.cmbLangSel(), w.cmdBack(), w.cmdConfirm(),
                                                                 w.cmdExit(), w.txtSSID(), w.txtKey(),
                                                                 w.frmRegion(), w.frmEnc()}) {
    if (c->Visible()) out += (out.empty() ? "" : " ") + c->Name();
  }
  return out;
}

// Picks the security option through a member pointer on the fixture's window, then goes to the key
// step with it.
void KeyStep(WizardTest& t, fw::Ref<fw::RadioButton> (frmWiFiSettings::*option)()) { t.ToKey(((*t.w).*option)()); }

// "finished, None" keeps ToolState 6 while showing only cmdExit, whereas entering a key and
// pressing Next reaches 7. After Back from the search, the connect step still has its timer
// running.
const State kStates[] = {
    {"opened", [](WizardTest&) {}, "cmbLangSel cmdConfirm", LanguagePrompt, nullptr, 0, false},
    {"language step again", [](WizardTest& t) { t.Next(); t.Back(); }, "cmbLangSel cmdConfirm",
     LanguagePrompt, nullptr, 0, false},
    {"connect", [](WizardTest& t) { t.Next(); }, "cmdBack cmdConfirm", [] { return T(5); }, "cmdConfirm", 1, false},
    {"connect after Back from search", [](WizardTest& t) { t.Next(); t.Next(); t.Back(); }, "cmdBack cmdConfirm",
     [] { return T(5); }, "cmdConfirm", 1, true},
    {"search", [](WizardTest& t) { t.Next(); t.Next(); }, "cmdBack", [] { return T(6); }, "cmdBack", 2, true},
    {"region", [](WizardTest& t) { t.ToRegion(); }, "cmdBack cmdConfirm frmRegion", [] { return T(7); },
     "cmdConfirm", 3, false},
    {"network name", [](WizardTest& t) { t.ToName(t.w->optRegA()); }, "cmdBack cmdConfirm txtSSID",
     [] { return T(11); }, "txtSSID", 4, false},
    {"network name after Back", [](WizardTest& t) { t.ToSecurity(); t.Back(); }, "cmdBack cmdConfirm txtSSID",
     [] { return T(11); }, "txtSSID", 4, false},
    {"security type", [](WizardTest& t) { t.ToSecurity(); }, "cmdBack cmdConfirm frmEnc",
     [] { return T(12) + "\n\n" + T(13); }, "cmdConfirm", 5, false},
    {"security type after Back", [](WizardTest& t) { KeyStep(t, &frmWiFiSettings::optEncWPA); t.Back(); },
     "cmdBack cmdConfirm frmEnc", [] { return T(12) + "\n\n" + T(13); }, "cmdConfirm", 5, false},
    {"key, WEP", [](WizardTest& t) { KeyStep(t, &frmWiFiSettings::optEncWEP); }, "cmdBack cmdConfirm txtKey",
     [] { return T(18); }, "txtKey", 6, false},
    {"key, WPA", [](WizardTest& t) { KeyStep(t, &frmWiFiSettings::optEncWPA); }, "cmdBack cmdConfirm txtKey",
     [] { return T(18); }, "txtKey", 6, false},
    {"key, device chooses", [](WizardTest& t) { KeyStep(t, &frmWiFiSettings::OptEncUnknown); },
     "cmdBack cmdConfirm txtKey", [] { return T(18); }, "txtKey", 6, false},
    {"finished, None", [](WizardTest& t) { KeyStep(t, &frmWiFiSettings::optEncNone); }, "cmdExit",
     [] { return T(19); }, "cmdExit", 6, false},
    {"finished",
     [](WizardTest& t) {
       KeyStep(t, &frmWiFiSettings::optEncWPA);
       t.Type(t.w->txtKey(), "secret");
       t.Next();
     },
     "cmdExit", [] { return T(19); }, "cmdExit", 7, false},
};

void PrintTo(const State& state, std::ostream* out) { *out << state.name; }

class StepStates : public WizardTest, public ::testing::WithParamInterface<State> {};

TEST_P(StepStates, ShowTheirControlsPromptAndFocus) {
  const State& s = GetParam();
  s.reach(*this);
  // Stops here if a fatal failure inside a fixture helper during reach returned early, since the
  // checks below would then describe the wrong state.
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(w->ToolState, s.toolState);
  EXPECT_EQ(VisibleSet(*w), s.visible);
  EXPECT_EQ(w->lblPrompt()->Caption(), s.prompt());
  // A null focus leaves focus unchecked.
  if (s.focus) {
    EXPECT_EQ(Focused(), s.focus);
  }
  EXPECT_EQ(w->tmrSearch()->Enabled(), s.timer);
  // These hold in every state: Confirm is enabled, and the prompt and version labels are visible.
  EXPECT_TRUE(w->cmdConfirm()->Enabled());
  EXPECT_TRUE(w->lblPrompt()->Visible());
  EXPECT_TRUE(w->lblVersion()->Visible());
}

INSTANTIATE_TEST_SUITE_P(Wizard, StepStates, ::testing::ValuesIn(kStates), CaseName());

}  // namespace
}  // namespace wizard_test
