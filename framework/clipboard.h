// The system clipboard, as text.
#pragma once

#include <string>

#include "framework/class_info.h"
#include "framework/object.h"

namespace fw {

// Every Clipboard object shows the one system clipboard; it keeps no state
// of its own.
class Clipboard : public Object {
 public:
  static const ClassInfo& Class();

  std::string Text() const;
  void Text(const std::string& text);
};

}  // namespace fw
