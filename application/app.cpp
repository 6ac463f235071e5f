#include "application/app.h"

#include "application/legacy_support.h"

const fw::ClassInfo& App::Class() {
  static const fw::ClassInfo& info = fw::ClassBuilder<App>("App", &fw::Application::Class())
                                         .Method("Event_Close", &App::Event_Close)
                                         .Method("Event_Open", &App::Event_Open)
                                         .Method("PrevInstance", &App::PrevInstance, fw::Scope::Public, "(  ) as Boolean")
                                         .Method("Constructor", &App::Constructor)
                                         .Event("Open", "Event_Open")
                                         .Event("Close", "Event_Close")
                                         .Register();
  return info;
}

void App::Constructor() {}

// Created bare: no constructor runs and no property is set.
void App::Event_Open() {
  using namespace LegacySupportModule;
  Printer = fw::RuntimeNewObject<printerClass>(printerClass::Class());
  Err = fw::RuntimeNewObject<ErrorClass>(ErrorClass::Class());
  sysClipboard = fw::RuntimeNewObject<fw::Clipboard>(fw::Clipboard::Class());
}

// Leave fails when PrevInstance found the lock taken elsewhere; closing goes
// on regardless. The global keeps its object until program end.
void App::Event_Close() {
  try {
    if (LegacySupportModule::mePreviousInstance) LegacySupportModule::mePreviousInstance->Leave();
  } catch (...) {
  }
}

bool App::PrevInstance() {
  fw::Ref<fw::Mutex> mutex = fw::RuntimeNewObject<fw::Mutex>(fw::Mutex::Class());
  mutex->Constructor("AppName");
  LegacySupportModule::mePreviousInstance = mutex;
  return !LegacySupportModule::mePreviousInstance->TryEnter();
}
