// Building the window and its controls from their design-time property sets.
#include "framework/controls.h"
#include "wizard/frm_wifi_settings.h"
#include "wizard/layout_data.h"

using fw::Ref;

namespace {

const fw::ClassInfo& ClassOf(layout::ControlKind kind) {
  switch (kind) {
    case layout::ControlKind::Timer: return frmWiFiSettings_tmrSearch::Class();
    case layout::ControlKind::PushButton: return fw::PushButton::Class();
    case layout::ControlKind::Label: return fw::Label::Class();
    case layout::ControlKind::TextField: return fw::TextField::Class();
    case layout::ControlKind::RadioButton: return fw::RadioButton::Class();
    case layout::ControlKind::ComboBox: return fw::ComboBox::Class();
  }
  throw fw::RuntimeException("unknown control kind");
}

}  // namespace

void frmWiFiSettings::Layout() { fw::SetProperties(*this, layout::kWindowBlob); }

void frmWiFiSettings::CreateControls() {
  Ref<frmWiFiSettings> self(this);
  ObjectClass()->Invoke(*this, "_CreateControls0");
}

// Each control is registered before anything is set on it, and its event is
// bound only after its property set, so selecting the first language row at
// creation reaches no handler.
void frmWiFiSettings::CreateControls0() {
  for (const layout::ControlDesign& design : layout::kControls) {
    const std::string name(design.name);
    {
      Ref<fw::Object> made = New(ClassOf(design.kind));
      Ref<fw::Control> control = fw::RuntimeCheckCast<fw::Control>(made);
      if (auto* rect = dynamic_cast<fw::RectControl*>(control.get()))
        rect->fw::RectControl::Constructor();
      else
        control->Constructor();
      AddControl(name, control);
    }
    if (design.textSize) fw::RuntimeCheckCast<fw::RectControl>(ControlByName(name))->TextSize(*design.textSize);
    if (design.textUnit) fw::RuntimeCheckCast<fw::RectControl>(ControlByName(name))->TextUnit(*design.textUnit);
    fw::SetProperties(*ControlByName(name), design.blob);
    if (design.handler.bind) design.handler.bind(*this, ControlByName(name), design.handler.event);
  }
}
