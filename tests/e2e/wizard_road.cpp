/*
 * Lays out the wizard's road as chained ScriptedUser steps. Each readiness check reads the live
 * window: its ToolState, prompt caption, visibility and focus. The texts it compares against are
 * composed for the chosen language. WatchSeams sends message boxes and reports into a Seen record
 * that the steps read. RunProgram starts the runtime first, then the user, then the real main, and
 * checks that every step was done.
 */
#include "e2e/wizard_road.h"

#include <gtest/gtest.h>

#include <QVariant>
#include <QWidget>

#include "framework/dialogs.h"
#include "framework/runtime.h"
#include "wizard/frm_wifi_settings.h"
#include "wizard/startup.h"

namespace e2e {
namespace {

// Until the framework finds the window by its implicit name, the first step keeps waiting.
bool WindowOpen() { return static_cast<bool>(fw::GetImplicitWindow("frmWiFiSettings.frmWiFiSettings")); }

std::string Prompt() { return Wizard().lblPrompt()->Caption(); }

std::string LanguagePrompt() {
  // The two prompt lines are joined with CR LF, so a caption with any other line break does not
  // match.
  return std::string(texts::kLanguagePromptLine1) + "\r\n" + std::string(texts::kLanguagePromptLine2);
}

}  // namespace

frmWiFiSettings& Wizard() { return *wizard::frmWiFiSettings(); }

QWidget* Widget(const char* controlName) {
  // An unknown name or a control that is not a RectControl throws; inside a step this becomes a
  // GiveUp naming that step.
  auto* control = dynamic_cast<fw::RectControl*>(Wizard().ControlByName(controlName).get());
  if (!control) throw std::runtime_error(std::string("no control ") + controlName);
  return control->widget();
}

bool Shows(const char* controlName) { return Widget(controlName)->isVisible(); }

bool Focused(const char* controlName) { return Widget(controlName)->hasFocus(); }

// at throws for a row outside kLanguages, which fails whichever step called it.
const texts::Language& LanguageOf(const Choices& choices) { return texts::kLanguages.at(choices.languageRow); }

std::string Text(const Choices& choices, int number) { return texts::Compose(LanguageOf(choices), number); }

std::string SecurityPrompt(const Choices& c) { return Text(c, 12) + "\n\n" + Text(c, 13); }

void WalkToSecurityChoice(ScriptedUser& user, const Choices& c, const Seen& seen) {
  // The lambdas take the choices by copy but seen by reference, so seen must outlive the run. Each
  // step waits for its ToolState number and prompt before acting. The search step's action only
  // checks that Next is hidden, and the next step allows 4 s for the device to be found.
  user.Then(
          "the language step",
          [] { return WindowOpen() && Shows("cmbLangSel") && Prompt() == LanguagePrompt(); },
          [c] { ArrowDown(Widget("cmbLangSel"), c.languageRow); })
      .Then(
          "the texts of the chosen language",
          [c] { return Wizard().Title() == Text(c, 1) && Wizard().cmdConfirm()->Caption() == Text(c, 2); },
          [] { Click(Widget("cmdConfirm")); })
      .Then(
          "the connect step",
          [c] { return Wizard().ToolState == 1 && Prompt() == Text(c, 5) && Shows("cmdBack"); },
          [] { Click(Widget("cmdConfirm")); })
      .Then(
          "the search step",
          [c] { return Wizard().ToolState == 2 && Prompt() == Text(c, 6); },
          [] { EXPECT_FALSE(Shows("cmdConfirm")) << "Next is hidden while searching"; })
      .Then(
          "the device found: the region step",
          [c] { return Wizard().ToolState == 3 && Prompt() == Text(c, 7) && Shows("frmRegion"); },
          [c] { ClickOption(Widget(c.regionOption)); }, std::chrono::seconds(4))
      .Then(
          "the region chosen",
          [c] { return Widget(c.regionOption)->property("checked").toBool(); },
          [] { Click(Widget("cmdConfirm")); })
      .Then(
          "the network name step",
          [c] { return Wizard().ToolState == 4 && Prompt() == Text(c, 11) && Focused("txtSSID"); },
          [] { Click(Widget("cmdConfirm")); })
      .Then(
          "an empty network name refused",
          [&seen] { return seen.messageBoxes.size() == 1; },
          [c, &seen] {
            // Readiness waited for exactly one box, so index 0 is the refusal of the empty name;
            // ToolState 4 shows the wizard stayed on that step.
            const Shown& box = seen.messageBoxes[0];
            EXPECT_EQ(box.message, Text(c, 21));
            EXPECT_EQ(box.title, Text(c, 20));
            EXPECT_EQ(box.buttons, 48);
            EXPECT_EQ(Wizard().ToolState, 4);
            // Type clicks the field before typing; the Next after it is what the security step
            // waits for at ToolState 5.
            Type(Widget("txtSSID"), c.ssid);
            Click(Widget("cmdConfirm"));
          })
      .Then(
          "the security step",
          [c] { return Wizard().ToolState == 5 && Prompt() == SecurityPrompt(c) && Shows("frmEnc"); },
          [c] { ClickOption(Widget(c.securityOption)); })
      .Then(
          "the security type chosen",
          [c] { return Widget(c.securityOption)->property("checked").toBool(); }, [] {});
}

void WalkToLastNext(ScriptedUser& user, const Choices& c, const std::string& key, const Seen& seen) {
  WalkToSecurityChoice(user, c, seen);
  // With None the last Next is the one at the security step itself, so the road ends with the
  // option chosen.
  if (std::string(c.securityOption) == "optEncNone") return;
  // This step is always ready, so Next is clicked on the tick after the option was seen checked.
  user.Then("ready to leave the security step", [] { return true; }, [] { Click(Widget("cmdConfirm")); })
      .Then("the key step", [] { return Wizard().ToolState == 6 && Focused("txtKey"); },
            [key] { Type(Widget("txtKey"), key); });
}

void ExpectWriteFailure(const Shown& box, const Choices& c, const std::string& volumePath, const std::string& reason) {
  EXPECT_EQ(box.title, Text(c, 1));
  EXPECT_EQ(box.buttons, 16);
  // Each part only has to appear somewhere in the message; an empty volumePath is found at
  // position 0 and so always passes.
  for (const std::string& part : {std::string("SETTINGS.TXT"), volumePath, reason})
    EXPECT_NE(box.message.find(part), std::string::npos) << part << " in: " << box.message;
}

void WatchSeams(Seen& seen) {
  // Every box is answered with 1 without being shown; seen is held by reference and must outlive
  // the program run.
  fw::SetMessageBoxPresenter([&seen](const std::string& prompt, int32_t buttons, const std::string& title) {
    seen.messageBoxes.push_back({title, prompt, buttons});
    return 1;
  });
  fw::SetReportPresenter([&seen](const std::string& type, const std::string& message) {
    // A report reuses Shown with its type in title and 0 for buttons.
    seen.reports.push_back({type, message, 0});
  });
}

int RunProgram(ScriptedUser& user) {
  fw::RuntimeInit(wizard::kProgramName);  // the toolkit first, so the user's timer has a loop to run in
  user.Start();
  // main returns only when the program's event loop ends; all of the user's steps run inside it.
  const int status = wizard::main();
  // A run that quits early, such as through GiveUp or a window closed too soon, leaves steps
  // undone and fails here.
  EXPECT_TRUE(user.Finished()) << "the run ended before the user was done";
  return status;
}

}  // namespace e2e
