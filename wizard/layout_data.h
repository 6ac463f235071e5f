// The wizard window's design-time data: its own property set and, in creation
// order, each control's kind, text size and property set.
#pragma once

#include <array>
#include <string_view>

namespace layout {

enum class ControlKind { Timer, PushButton, Label, TextField, RadioButton, ComboBox };

struct ControlDesign {
  std::string_view name;
  ControlKind kind;
  bool hasTextSize;  // the timer and the two group labels get no text size
  float textSize;
  bool hasTextUnit;  // everything but the timer gets text unit 0
  std::string_view blob;
};

extern const std::string_view kWindowBlob;

// Parents come before the controls that name them in InitialParent.
extern const std::array<ControlDesign, 18> kControls;

}  // namespace layout
