// The buttons: a push button and an option (radio) button, both with a
// caption that is fitted into the control.
#pragma once

#include <string>

#include "framework/control.h"

namespace fw {

class ButtonControl : public RectControl {
 public:
  std::string Caption() const { return caption_; }
  void Caption(const std::string& caption);
  void ApplyProperty(const BlobEntry& entry) override;

 protected:
  QFont ShownFont(const QFont& font) const override;

 private:
  std::string caption_;
};

class PushButton : public ButtonControl {
 public:
  static const ClassInfo& Class();

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
};

// Options that share a parent form one exclusive group.
class RadioButton : public ButtonControl {
 public:
  static const ClassInfo& Class();
  bool Value() const;
  void Value(bool on);
  void ApplyProperty(const BlobEntry& entry) override;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
};

}  // namespace fw
