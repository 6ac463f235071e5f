// The error object of the older language's global interface. The program's
// own failures are framework exceptions; this object only keeps the names.
#pragma once

#include <cstdint>
#include <string>

#include "framework/class_info.h"
#include "framework/object.h"

class ErrorClass : public fw::Object {
 public:
  static const fw::ClassInfo& Class();

  std::string Description;
  int32_t HelpContext{};
  std::string HelpFile;
  int32_t LastDllError{};
  int32_t Number{};
  std::string Source;

  virtual void Clear();
  virtual void Raise();
};
