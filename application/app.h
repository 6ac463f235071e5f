// The application object.
#pragma once

#include "framework/runtime.h"

class App : public fw::Application {
 public:
  static const fw::ClassInfo& Class();

  void Event_Close();
  void Event_Open();
  // True when TryEnter fails; the mutex stays in mePreviousInstance either way.
  bool PrevInstance();
  void Constructor();
};
