// The steps of the wizard and the buttons that move between them.
#include "framework/runtime.h"
#include "framework/strings.h"
#include "wizard/frm_wifi_settings.h"
#include "wizard/need.h"
#include "wizard/texts.h"

using fw::Ref;

namespace {

std::string LanguagePrompt() {
  return std::string(texts::kLanguagePromptLine1) + fw::EndOfLine.Windows() + std::string(texts::kLanguagePromptLine2);
}

}  // namespace

void frmWiFiSettings::MenuTask(int32_t delta) {
  Ref<frmWiFiSettings> self(this);
  ToolState += delta;
  switch (ToolState) {
    case 0:  // language
      Need(cmbLangSel())->Visible(true);
      Need(cmdBack())->Visible(false);
      Need(txtSSID())->Visible(false);
      Need(frmEnc())->Visible(false);
      Need(txtKey())->Visible(false);
      Need(cmdExit())->Visible(false);
      Need(frmRegion())->Visible(false);
      Need(lblPrompt())->Caption(LanguagePrompt());
      break;

    case 1:  // connect
      Need(cmbLangSel())->Visible(false);
      Need(lblPrompt())->Caption(Text5);
      Need(cmdBack())->Visible(true);
      Need(frmEnc())->Visible(false);
      Need(frmRegion())->Visible(false);
      Need(cmdConfirm())->Visible(true);
      Need(cmdConfirm())->SetFocus();
      break;

    case 2:  // search
      Need(lblPrompt())->Caption(Text6);
      Need(cmdConfirm())->Visible(false);
      Need(frmRegion())->Visible(false);
      Need(cmdBack())->Visible(true);
      Need(tmrSearch())->Enabled(true);
      Need(cmdBack())->SetFocus();
      break;

    case 3:  // region
      Need(lblPrompt())->Caption(Text7);
      Need(txtSSID())->Visible(false);
      Need(cmdConfirm())->Visible(true);
      Need(cmdBack())->Visible(true);
      Need(frmRegion())->Visible(true);
      Need(cmdConfirm())->SetFocus();
      break;

    case 4:  // network name
      Need(lblPrompt())->Caption(Text11);
      Need(frmRegion())->Visible(false);
      Need(frmEnc())->Visible(false);
      Need(cmdConfirm())->Visible(true);
      Need(cmdBack())->Visible(true);
      // Two region codes only: the first two regions share "0".
      if (Need(optRegA())->Value())
        Region = "0";
      else if (Need(optRegB())->Value())
        Region = "0";
      else if (Need(optRegC())->Value())
        Region = "2";
      Need(txtSSID())->Visible(true);
      Need(cmdBack())->SetFocus();
      Need(cmdConfirm())->SetFocus();
      Need(txtSSID())->SetFocus();
      break;

    case 5:  // security type
      Need(lblPrompt())->Caption(Text12 + fw::EndOfLine + fw::EndOfLine + Text13);
      Need(txtSSID())->Visible(false);
      Need(txtKey())->Visible(false);
      Need(cmdConfirm())->Visible(true);
      Need(cmdBack())->Visible(true);
      SSID = Need(txtSSID())->Text();
      Need(frmEnc())->Visible(true);
      Need(cmdBack())->SetFocus();
      Need(cmdConfirm())->SetFocus();
      break;

    case 6:  // key; with no security this is already the end
      if (Need(optEncNone())->Value()) {
        Need(lblPrompt())->Caption(Text19);
        Need(cmdConfirm())->Visible(false);
        Need(cmdBack())->Visible(false);
        Need(frmEnc())->Visible(false);
        Key = "empty";
        EncType = "NONE";
        WriteSettingsOrReturn();
        Need(cmdExit())->Visible(true);
        Need(cmdExit())->SetFocus();
      }
      if (Need(optEncWEP())->Value()) EnterKeyStep("WEP");
      if (Need(optEncWPA())->Value()) EnterKeyStep("WPA");
      if (Need(OptEncUnknown())->Value()) EnterKeyStep("AUTO");
      break;

    case 7:  // finished
      Key = Need(txtKey())->Text();
      Need(lblPrompt())->Caption(Text19);
      Need(cmdConfirm())->Visible(false);
      Need(cmdBack())->Visible(false);
      Need(frmEnc())->Visible(false);
      Need(txtKey())->Visible(false);
      WriteSettingsOrReturn();
      Need(cmdExit())->Visible(true);
      Need(cmdExit())->SetFocus();
      break;

    default:
      break;
  }
}

void frmWiFiSettings::EnterKeyStep(const char* encType) {
  Need(lblPrompt())->Caption(Text18);
  EncType = encType;
  Need(frmEnc())->Visible(false);
  Need(txtKey())->Visible(true);
  Need(txtKey())->SetFocus();
}

// A settings file that did not reach the device must not leave "setup is
// complete" on screen: the wizard goes back to the step where Next was
// pressed, and the failure goes on to the framework's report.
void frmWiFiSettings::WriteSettingsOrReturn() {
  try {
    HitFile();
  } catch (...) {
    MenuTask(-1);
    Need(cmdConfirm())->Visible(true);
    Need(cmdBack())->Visible(true);
    throw;
  }
}

void frmWiFiSettings::Form_Load_event() {
  Ref<frmWiFiSettings> self(this);
  AssignText();
  ToolState = 0;
  Need(tmrSearch())->Enabled(false);
  Need(cmdBack())->Visible(false);
  Need(cmdConfirm())->Visible(true);
  Need(cmdConfirm())->Enabled(true);
  Need(txtSSID())->Visible(false);
  Need(frmEnc())->Visible(false);
  Need(txtKey())->Visible(false);
  Need(cmdExit())->Visible(false);
  Need(frmRegion())->Visible(false);
  Need(lblPrompt())->Caption(LanguagePrompt());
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
