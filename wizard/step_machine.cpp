// The steps of the wizard and the buttons that move between them.
#include "framework/dialogs.h"
#include "framework/runtime.h"
#include "framework/strings.h"
#include "wizard/frm_wifi_settings.h"
#include "wizard/texts.h"

using fw::Ref;

namespace {

constexpr int32_t kStopIcon = 16;  // with one OK button

std::string LanguagePrompt() {
  return std::string(texts::kLanguagePromptLine1) + fw::EndOfLine.Windows() + std::string(texts::kLanguagePromptLine2);
}

}  // namespace

void frmWiFiSettings::MenuTask(int32_t delta) {
  Ref<frmWiFiSettings> self(this);
  ToolState += delta;
  switch (ToolState) {
    case 0:  // language
      cmbLangSel()->Visible(true);
      cmdBack()->Visible(false);
      ShowLanguagePrompt();
      break;

    case 1:  // connect
      cmbLangSel()->Visible(false);
      lblPrompt()->Caption(Text5);
      cmdBack()->Visible(true);
      frmEnc()->Visible(false);
      frmRegion()->Visible(false);
      cmdConfirm()->Visible(true);
      cmdConfirm()->SetFocus();
      break;

    case 2:  // search
      lblPrompt()->Caption(Text6);
      cmdConfirm()->Visible(false);
      frmRegion()->Visible(false);
      cmdBack()->Visible(true);
      tmrSearch()->Enabled(true);
      cmdBack()->SetFocus();
      break;

    case 3:  // region
      lblPrompt()->Caption(Text7);
      txtSSID()->Visible(false);
      cmdConfirm()->Visible(true);
      cmdBack()->Visible(true);
      frmRegion()->Visible(true);
      cmdConfirm()->SetFocus();
      break;

    case 4:  // network name
      lblPrompt()->Caption(Text11);
      frmRegion()->Visible(false);
      frmEnc()->Visible(false);
      cmdConfirm()->Visible(true);
      cmdBack()->Visible(true);
      // Two region codes only: the first two regions share "0".
      if (optRegA()->Value())
        Region = "0";
      else if (optRegB()->Value())
        Region = "0";
      else if (optRegC()->Value())
        Region = "2";
      txtSSID()->Visible(true);
      cmdBack()->SetFocus();
      cmdConfirm()->SetFocus();
      txtSSID()->SetFocus();
      break;

    case 5:  // security type
      lblPrompt()->Caption(Text12 + fw::EndOfLine + fw::EndOfLine + Text13);
      txtSSID()->Visible(false);
      txtKey()->Visible(false);
      cmdConfirm()->Visible(true);
      cmdBack()->Visible(true);
      SSID = txtSSID()->Text();
      frmEnc()->Visible(true);
      cmdBack()->SetFocus();
      cmdConfirm()->SetFocus();
      break;

    case 6:  // key; with no security this is already the end
      if (optEncNone()->Value()) {
        lblPrompt()->Caption(Text19);
        cmdConfirm()->Visible(false);
        cmdBack()->Visible(false);
        frmEnc()->Visible(false);
        Key = "empty";
        EncType = "NONE";
        FinishOrReturn();
      }
      if (optEncWEP()->Value()) EnterKeyStep("WEP");
      if (optEncWPA()->Value()) EnterKeyStep("WPA");
      if (OptEncUnknown()->Value()) EnterKeyStep("AUTO");
      break;

    case 7:  // finished
      Key = txtKey()->Text();
      lblPrompt()->Caption(Text19);
      cmdConfirm()->Visible(false);
      cmdBack()->Visible(false);
      frmEnc()->Visible(false);
      txtKey()->Visible(false);
      FinishOrReturn();
      break;

    default:
      break;
  }
}

void frmWiFiSettings::EnterKeyStep(const char* encType) {
  lblPrompt()->Caption(Text18);
  EncType = encType;
  frmEnc()->Visible(false);
  txtKey()->Visible(true);
  txtKey()->SetFocus();
}

// Exit is offered once the settings file is on the device. A file that did
// not reach it must not leave "setup is complete" on screen: the wizard goes
// back to the step where Next was pressed. A device that cannot take the file (gone, read-only, full) is
// the user's to mend, so it is said in a message box under the window's
// title; anything else goes on to the framework's report.
void frmWiFiSettings::FinishOrReturn() {
  try {
    HitFile();
    cmdExit()->Visible(true);
    cmdExit()->SetFocus();
  } catch (const fw::IOException& e) {
    ReturnToTheStep();
    fw::MsgBox(e.Message(), kStopIcon, Title());
  } catch (...) {
    ReturnToTheStep();
    throw;
  }
}

void frmWiFiSettings::ReturnToTheStep() {
  MenuTask(-1);
  cmdConfirm()->Visible(true);
  cmdBack()->Visible(true);
}

// The language step shows only the list, Next and its fixed prompt.
void frmWiFiSettings::ShowLanguagePrompt() {
  txtSSID()->Visible(false);
  frmEnc()->Visible(false);
  txtKey()->Visible(false);
  cmdExit()->Visible(false);
  frmRegion()->Visible(false);
  lblPrompt()->Caption(LanguagePrompt());
}

void frmWiFiSettings::Form_Load_event() {
  Ref<frmWiFiSettings> self(this);
  AssignText();
  ToolState = 0;
  tmrSearch()->Enabled(false);
  cmdBack()->Visible(false);
  cmdConfirm()->Visible(true);
  cmdConfirm()->Enabled(true);
  ShowLanguagePrompt();
}

void frmWiFiSettings::cmdBack_Click_event() {
  Ref<frmWiFiSettings> self(this);
  // Back from the region step passes over the search step.
  if (ToolState == 3) ToolState = 2;
  MenuTask(-1);
}

void frmWiFiSettings::cmdExit_Click_event() {
  Ref<frmWiFiSettings> self(this);
  Close();
  fw::Quit(0);
}

void frmWiFiSettings::Form_Unload_event(int32_t) { fw::Quit(0); }
