// A label: a caption shown as plain text.
#pragma once

#include <string>

#include "framework/control.h"

namespace fw {

class Label : public RectControl {
 public:
  static const ClassInfo& Class();
  // Text and Caption are one property; the text keeps its CR LF and "&&".
  std::string Caption() const { return text_; }
  void Caption(const std::string& text);
  std::string Text() const { return text_; }
  void Text(const std::string& text) { Caption(text); }
  bool MultiLine() const noexcept { return multiLine_; }
  void MultiLine(bool multiLine);
  void ApplyProperty(const BlobEntry& entry) override;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;

 private:
  std::string text_;
  bool multiLine_ = false;
};

}  // namespace fw
