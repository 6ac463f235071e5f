// A single-line text field.
#pragma once

#include <cstdint>
#include <string>

#include "framework/control.h"

namespace fw {

class TextField : public RectControl {
 public:
  static const ClassInfo& Class();
  // No control character, line or paragraph separator, nor half of a
  // surrogate pair, enters the field, and its limit counts code points; a cut
  // at the limit keeps or drops a user-perceived character (grapheme
  // cluster) whole and never reaches into what the field already held.
  std::string Text() const;
  void Text(const std::string& text);
  int32_t LimitText() const noexcept { return limit_; }
  void LimitText(int32_t limit);
  void ApplyProperty(const BlobEntry& entry) override;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;

 private:
  int32_t limit_ = 0;
};

}  // namespace fw
