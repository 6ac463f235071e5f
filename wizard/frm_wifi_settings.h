// The wizard window: all of the wizard's state, its controls and its steps.
#pragma once

#include <cstdint>
#include <string>

#include "framework/controls.h"
#include "framework/folder_item.h"
#include "framework/window.h"

// The class of the window's search timer; it adds nothing to Timer.
class frmWiFiSettings_tmrSearch : public fw::Timer {
 public:
  static const fw::ClassInfo& Class();
  void Constructor() override {}
};

class frmWiFiSettings : public fw::Window {
 public:
  static const fw::ClassInfo& Class();

  // Settings, step and language; plain stored values.
  std::string EncType;
  std::string Key;
  std::string Region;
  std::string SSID;
  int32_t ToolState = 0;
  int32_t USBVolume = 0;
  // The texts of the current language.
  std::string Text13, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text12, Text10, Text11, Text14, Text17,
      Text18, Text19, Text20, Text21, Text22, Text23, Text24;
  std::string ThisLang;
  std::string Text1;

  // Window hooks.
  virtual void Layout();
  virtual void CreateControls();
  virtual void CreateControls0();

  // Control accessors: the control registered under that name now, or nil.
  virtual fw::Ref<fw::Timer> tmrSearch();
  virtual fw::Ref<fw::PushButton> cmdBack();
  virtual fw::Ref<fw::Label> lblPrompt();
  virtual fw::Ref<fw::TextField> txtKey();
  virtual fw::Ref<fw::TextField> txtSSID();
  virtual fw::Ref<fw::Label> frmRegion();
  virtual fw::Ref<fw::RadioButton> optRegA();
  virtual fw::Ref<fw::RadioButton> optRegB();
  virtual fw::Ref<fw::RadioButton> optRegC();
  virtual fw::Ref<fw::ComboBox> cmbLangSel();
  virtual fw::Ref<fw::Label> frmEnc();
  virtual fw::Ref<fw::RadioButton> OptEncUnknown();
  virtual fw::Ref<fw::RadioButton> optEncWPA();
  virtual fw::Ref<fw::RadioButton> optEncWEP();
  virtual fw::Ref<fw::RadioButton> optEncNone();
  virtual fw::Ref<fw::Label> lblVersion();
  virtual fw::Ref<fw::PushButton> cmdConfirm();
  virtual fw::Ref<fw::PushButton> cmdExit();

  // Event entry points.
  virtual void tmrSearch_Action(fw::Ref<fw::Timer> control);
  virtual void cmdBack_Action(fw::Ref<fw::PushButton> control);
  virtual void cmbLangSel_Change(fw::Ref<fw::ComboBox> control);
  virtual void cmdConfirm_Action(fw::Ref<fw::PushButton> control);
  virtual void cmdExit_Action(fw::Ref<fw::PushButton> control);
  virtual void Event_Close();
  virtual void Event_Open();

  // The search's rule: a volume whose name, upper-cased, is the device's.
  static bool IsDeviceVolume(const fw::Ref<fw::FolderItem>& volume);

 private:
  friend struct WizardProbe;  // tests reach the steps directly

  void cmdBack_Click_event();
  void cmdConfirm_Click_event();
  void cmdExit_Click_event();
  void Form_Load_event();
  void Form_Unload_event(int32_t reason);
  void HitFile();
  void MenuTask(int32_t delta);
  void tmrSearch_Timer_event();
  void AssignText();
  void EnterKeyStep(const char* encType);
  void ShowLanguagePrompt();
  void FinishOrReturn();
  void ReturnToTheStep();

  template <class T>
  fw::Ref<T> Lookup(const char* name);
};

namespace wizard {
// The implicit instance: the open wizard window, created on first use.
fw::Ref<::frmWiFiSettings> frmWiFiSettings();
}  // namespace wizard
