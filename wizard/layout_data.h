// The wizard window's design-time data: its own property set and, in creation
// order, each control's kind, text size, property set and bound event.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/object.h"

class frmWiFiSettings;
namespace fw {
class Control;
}

namespace layout {

enum class ControlKind { Timer, PushButton, Label, TextField, RadioButton, ComboBox };

// The window's handler for one event of a control: `bind` adds it to the
// control, which must be of the class the handler takes.
struct EventBinding {
  std::string_view event;
  void (*bind)(frmWiFiSettings& window, const fw::Ref<fw::Control>& control, std::string_view event) = nullptr;
};

struct ControlDesign {
  std::string_view name;
  ControlKind kind;
  std::optional<float> textSize;    // the timer and the two group labels get none
  std::optional<int32_t> textUnit;  // everything but the timer gets unit 0
  std::string_view blob;
  EventBinding handler;  // no `bind` where the window handles no event of the control
};

extern const std::string_view kWindowBlob;

// Parents come before the controls that name them in InitialParent.
extern const std::array<ControlDesign, 18> kControls;

}  // namespace layout
