// A drop-down list of rows, one of them chosen.
#pragma once

#include <cstdint>
#include <string>

#include "framework/control.h"

namespace fw {

// Holds no state of its own: every accessor reads or writes the QComboBox made by CreateWidget.
class PopupMenu : public RectControl {
 public:
  static const ClassInfo& Class();
  int32_t ListIndex() const;
  void ListIndex(int32_t index);
  int32_t ListCount() const;
  std::string List(int32_t index) const;
  void AddRow(const std::string& row);
  void ApplyProperty(const BlobEntry& entry) override;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
};

// Registered under its own name, with PopupMenu as its parent class.
class ComboBox : public PopupMenu {
 public:
  static const ClassInfo& Class();
};

}  // namespace fw
