/*
 * Runs the program from start to exit: the runtime is started under the program's name, the
 * application and window classes are registered, and the framework is run with Startup as its
 * initialization hook. Startup creates the App object, constructs it and registers it, then brings
 * up the settings window. After the framework returns, framework and legacy globals are released
 * and the runtime's exit code is returned.
 */
#include "wizard/startup.h"

#include "application/app.h"
#include "application/legacy_support.h"
#include "framework/runtime.h"
#include "wizard/frm_wifi_settings.h"

namespace wizard {

int32_t main() {
  fw::RuntimeInit(kProgramName);
  initialize();
  Main();
  finalize();
  return fw::RuntimeExit();
}

void initialize() {
  App::Class();
  printerClass::Class();
  ErrorClass::Class();
  ::frmWiFiSettings::Class();
  frmWiFiSettings_tmrSearch::Class();
}

void Main() {
  try {
    fw::RuntimeSetExceptionHelper(&fw::CallFunctionWithExceptionHandling);
    fw::RunFrameworkInitialization(&Startup);
    fw::RuntimeRun();
  } catch (...) {
    // Any exception escaping the framework run is passed to the framework's unhandled-exception
    // handler.
    fw::UnhandledException(std::current_exception());
  }
}

void Startup() {
  fw::RuntimeInitExternalClasses();
  fw::InitPluginEntrypoints();
  InitFileTypes();
  NewAppInstance();
  ApplicationAddMenuHandlers();
  MakeDefaultView();
}

void InitFileTypes() {}

void NewAppInstance() {
  fw::Ref<App> app = fw::RuntimeNewObject<App>(App::Class());
  App::Class().Invoke(*app, "Constructor");
  fw::RuntimeRegisterAppObject(app);
}

void ApplicationAddMenuHandlers() {}

// The returned window is discarded; the call is made so that the window gets created.
void MakeDefaultView() { frmWiFiSettings(); }

void finalize() {
  fw::RuntimeReleaseFrameworkGlobals();
  LegacySupportModule::ReleaseGlobals();
}

fw::Ref<::frmWiFiSettings> frmWiFiSettings() {
  fw::Ref<fw::Window> window = fw::GetImplicitWindow("frmWiFiSettings.frmWiFiSettings");
  // Reuses the implicit window when it exists, so repeated calls construct it only once.
  if (!window) {
    const fw::ClassInfo& cls = ::frmWiFiSettings::Class();
    window = fw::RuntimeCheckCast<fw::Window>(cls.NewObject());
    cls.Invoke(*window, "Constructor");
  }
  return fw::RuntimeCheckCast<::frmWiFiSettings>(window);
}

}  // namespace wizard
