/*
 * Registers the wizard window and its search timer with the framework's class system, and supplies
 * the window's control accessors and event forwarders. Each Class() builds its ClassInfo once,
 * naming the fields as typed properties, the methods with their signature strings and the private
 * steps by description, and maps the Layout, CreateControls, Open and Close events to member
 * methods. Controls are never kept in fields: every accessor finds its control by name at the
 * moment of the call and casts it to the expected class. The string fields start through
 * InitializeFields and are emptied through ReleaseStrings, both handed to the builder.
 */
#include "wizard/frm_wifi_settings.h"

#include "framework/exceptions.h"

using fw::Ref;

namespace {

// Only USBVolume and ThisLang get start values here; ThisLang is the value AssignText matches
// against texts::kLanguages, so "English" must stay equal to one entry's value for any texts to be
// filled.
void InitializeFields(frmWiFiSettings& w) {
  w.USBVolume = 0;
  w.ThisLang = "English";
}

// Swapping with an empty temporary empties each string and gives up its buffer, which clear() need
// not do. The list covers every std::string field of the window, so a new string field must be
// added here to be emptied as well.
void ReleaseStrings(frmWiFiSettings& w) {
  for (std::string* s : {&w.EncType, &w.Key, &w.Region, &w.SSID, &w.Text13, &w.Text2, &w.Text3, &w.Text4, &w.Text5,
                         &w.Text6, &w.Text7, &w.Text8, &w.Text9, &w.Text12, &w.Text10, &w.Text11, &w.Text14,
                         &w.Text17, &w.Text18, &w.Text19, &w.Text20, &w.Text21, &w.Text22, &w.Text23, &w.Text24,
                         &w.ThisLang, &w.Text1})
    std::string().swap(*s);
}

}  // namespace

// The timer class adds only an empty Constructor; layout.cpp's ClassOf returns this ClassInfo for
// the Timer kind, so the search timer is made through it with Timer as its parent class.
const fw::ClassInfo& frmWiFiSettings_tmrSearch::Class() {
  // A function-local static is initialised once, even with concurrent first calls, so Register
  // runs a single time and every later call returns the same registration.
  static const fw::ClassInfo& info =
      fw::ClassBuilder<frmWiFiSettings_tmrSearch>("frmWiFiSettings.tmrSearch", &fw::Timer::Class())
          .Method("Constructor", &frmWiFiSettings_tmrSearch::Constructor)
          .Register();
  return info;
}

const fw::ClassInfo& frmWiFiSettings::Class() {
  using W = frmWiFiSettings;
  using fw::Scope;
  // The type strings and signatures here are what the framework sees, so a changed field type or
  // control class must be changed here too. _CreateControls0 is hidden but is still called by name
  // through ObjectClass()->Invoke in CreateControls, so that name and this entry must match. The
  // Describe entries carry only a name and signature, no function pointer.
  static const fw::ClassInfo& info =
      fw::ClassBuilder<W>("frmWiFiSettings.frmWiFiSettings", &fw::Window::Class())
          .FieldInitializer(&InitializeFields)
          .ReleaseRoutine(&ReleaseStrings)
          .Property("EncType", &W::EncType, "String")
          .Property("Key", &W::Key, "String")
          .Property("Region", &W::Region, "String")
          .Property("SSID", &W::SSID, "String")
          .Property("ToolState", &W::ToolState, "Int32")
          .Property("USBVolume", &W::USBVolume, "Int32")
          .Property("Text13", &W::Text13, "String")
          .Property("Text2", &W::Text2, "String")
          .Property("Text3", &W::Text3, "String")
          .Property("Text4", &W::Text4, "String")
          .Property("Text5", &W::Text5, "String")
          .Property("Text6", &W::Text6, "String")
          .Property("Text7", &W::Text7, "String")
          .Property("Text8", &W::Text8, "String")
          .Property("Text9", &W::Text9, "String")
          .Property("Text12", &W::Text12, "String")
          .Property("Text10", &W::Text10, "String")
          .Property("Text11", &W::Text11, "String")
          .Property("Text14", &W::Text14, "String")
          .Property("Text17", &W::Text17, "String")
          .Property("Text18", &W::Text18, "String")
          .Property("Text19", &W::Text19, "String")
          .Property("Text20", &W::Text20, "String")
          .Property("Text21", &W::Text21, "String")
          .Property("Text22", &W::Text22, "String")
          .Property("Text23", &W::Text23, "String")
          .Property("Text24", &W::Text24, "String")
          .Property("ThisLang", &W::ThisLang, "String")
          .Property("Text1", &W::Text1, "String")
          .Method("Layout", &W::Layout)
          .Method("CreateControls", &W::CreateControls)
          .Method("_CreateControls0", &W::CreateControls0, Scope::Hidden)
          .Method("tmrSearch", &W::tmrSearch, Scope::Public, "(  ) as Timer")
          .Method("cmdBack", &W::cmdBack, Scope::Public, "(  ) as PushButton")
          .Method("lblPrompt", &W::lblPrompt, Scope::Public, "(  ) as Label")
          .Method("txtKey", &W::txtKey, Scope::Public, "(  ) as TextField")
          .Method("txtSSID", &W::txtSSID, Scope::Public, "(  ) as TextField")
          .Method("frmRegion", &W::frmRegion, Scope::Public, "(  ) as Label")
          .Method("optRegA", &W::optRegA, Scope::Public, "(  ) as RadioButton")
          .Method("optRegB", &W::optRegB, Scope::Public, "(  ) as RadioButton")
          .Method("optRegC", &W::optRegC, Scope::Public, "(  ) as RadioButton")
          .Method("cmbLangSel", &W::cmbLangSel, Scope::Public, "(  ) as ComboBox")
          .Method("frmEnc", &W::frmEnc, Scope::Public, "(  ) as Label")
          .Method("OptEncUnknown", &W::OptEncUnknown, Scope::Public, "(  ) as RadioButton")
          .Method("optEncWPA", &W::optEncWPA, Scope::Public, "(  ) as RadioButton")
          .Method("optEncWEP", &W::optEncWEP, Scope::Public, "(  ) as RadioButton")
          .Method("optEncNone", &W::optEncNone, Scope::Public, "(  ) as RadioButton")
          .Method("lblVersion", &W::lblVersion, Scope::Public, "(  ) as Label")
          .Method("cmdConfirm", &W::cmdConfirm, Scope::Public, "(  ) as PushButton")
          .Method("cmdExit", &W::cmdExit, Scope::Public, "(  ) as PushButton")
          .Method("tmrSearch_Action", &W::tmrSearch_Action, Scope::Public, "( Timer )")
          .Method("cmdBack_Action", &W::cmdBack_Action, Scope::Public, "( PushButton )")
          .Method("cmbLangSel_Change", &W::cmbLangSel_Change, Scope::Public, "( ComboBox )")
          .Method("cmdConfirm_Action", &W::cmdConfirm_Action, Scope::Public, "( PushButton )")
          .Method("cmdExit_Action", &W::cmdExit_Action, Scope::Public, "( PushButton )")
          .Method("Event_Close", &W::Event_Close)
          .Method("Event_Open", &W::Event_Open)
          .Describe("cmdBack_Click_event", "(  )", Scope::Private)
          .Describe("cmdConfirm_Click_event", "(  )", Scope::Private)
          .Describe("cmdExit_Click_event", "(  )", Scope::Private)
          .Describe("Form_Load_event", "(  )", Scope::Private)
          .Describe("Form_Unload_event", "( Int32 )", Scope::Private)
          .Describe("HitFile", "(  )", Scope::Private)
          .Describe("MenuTask", "( Int32 )", Scope::Private)
          .Describe("tmrSearch_Timer_event", "(  )", Scope::Private)
          .Describe("AssignText", "(  )", Scope::Private)
          .Event("Layout", "Layout")
          .Event("CreateControls", "CreateControls")
          .Event("Open", "Event_Open")
          .Event("Close", "Event_Close")
          .Register();
  // Every call returns the one registration made on the first call.
  return info;
}

// The name must be the one AddControl used in CreateControls0, which takes it from a row of
// layout::kControls; T must be a class that control's kind is created as.
template <class T>
Ref<T> frmWiFiSettings::Lookup(const char* name) {
  // Holding a reference to the window keeps it alive while the lookup and cast run.
  Ref<frmWiFiSettings> self(this);
  return fw::RuntimeCheckCast<T>(self->ControlByName(name));
}

// Each accessor's string must equal a row name in kControls exactly; for example, "OptEncUnknown"
// starts with a capital letter there and here alike.
Ref<fw::Timer> frmWiFiSettings::tmrSearch() { return Lookup<fw::Timer>("tmrSearch"); }
Ref<fw::PushButton> frmWiFiSettings::cmdBack() { return Lookup<fw::PushButton>("cmdBack"); }
Ref<fw::Label> frmWiFiSettings::lblPrompt() { return Lookup<fw::Label>("lblPrompt"); }
Ref<fw::TextField> frmWiFiSettings::txtKey() { return Lookup<fw::TextField>("txtKey"); }
Ref<fw::TextField> frmWiFiSettings::txtSSID() { return Lookup<fw::TextField>("txtSSID"); }
Ref<fw::Label> frmWiFiSettings::frmRegion() { return Lookup<fw::Label>("frmRegion"); }
Ref<fw::RadioButton> frmWiFiSettings::optRegA() { return Lookup<fw::RadioButton>("optRegA"); }
Ref<fw::RadioButton> frmWiFiSettings::optRegB() { return Lookup<fw::RadioButton>("optRegB"); }
Ref<fw::RadioButton> frmWiFiSettings::optRegC() { return Lookup<fw::RadioButton>("optRegC"); }
Ref<fw::ComboBox> frmWiFiSettings::cmbLangSel() { return Lookup<fw::ComboBox>("cmbLangSel"); }
Ref<fw::Label> frmWiFiSettings::frmEnc() { return Lookup<fw::Label>("frmEnc"); }
Ref<fw::RadioButton> frmWiFiSettings::OptEncUnknown() { return Lookup<fw::RadioButton>("OptEncUnknown"); }
Ref<fw::RadioButton> frmWiFiSettings::optEncWPA() { return Lookup<fw::RadioButton>("optEncWPA"); }
Ref<fw::RadioButton> frmWiFiSettings::optEncWEP() { return Lookup<fw::RadioButton>("optEncWEP"); }
Ref<fw::RadioButton> frmWiFiSettings::optEncNone() { return Lookup<fw::RadioButton>("optEncNone"); }
Ref<fw::Label> frmWiFiSettings::lblVersion() { return Lookup<fw::Label>("lblVersion"); }
Ref<fw::PushButton> frmWiFiSettings::cmdConfirm() { return Lookup<fw::PushButton>("cmdConfirm"); }
Ref<fw::PushButton> frmWiFiSettings::cmdExit() { return Lookup<fw::PushButton>("cmdExit"); }

// The forwarders keep the window (and the control) alive until the handler
// returns, even when the handler closes the window; the control is not passed on.
void frmWiFiSettings::tmrSearch_Action(Ref<fw::Timer>) {
  // Every forwarder takes the same reference first, so the window survives a handler that closes
  // it.
  Ref<frmWiFiSettings> self(this);
  tmrSearch_Timer_event();
}

void frmWiFiSettings::cmdBack_Action(Ref<fw::PushButton>) {
  Ref<frmWiFiSettings> self(this);
  cmdBack_Click_event();
}

void frmWiFiSettings::cmdConfirm_Action(Ref<fw::PushButton>) {
  Ref<frmWiFiSettings> self(this);
  cmdConfirm_Click_event();
}

void frmWiFiSettings::cmdExit_Action(Ref<fw::PushButton>) {
  Ref<frmWiFiSettings> self(this);
  cmdExit_Click_event();
}

void frmWiFiSettings::Event_Close() {
  Ref<frmWiFiSettings> self(this);
  // The Close event passes 0 as the unload reason, the only reason value given in this file.
  Form_Unload_event(0);
}

void frmWiFiSettings::Event_Open() {
  // The Open event runs the window's load step.
  Ref<frmWiFiSettings> self(this);
  Form_Load_event();
}
