#include "framework/runtime.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <cstdio>
#include <memory>

#include "framework/window_registry.h"

namespace fw {
namespace {

struct RuntimeState {
  std::unique_ptr<QApplication> ownedApp;
  ExceptionHelper helper = nullptr;
  Ref<Application> app;
  bool startupRan = false;
  bool loopRunning = false;
  bool quitRequested = false;
  int32_t exitCode = 0;
  bool endedByUnhandled = false;
  std::exception_ptr escaped;
  ReportPresenter presenter;
  uint64_t eventSerial = 0;
};

RuntimeState& State() {
  static RuntimeState state;
  return state;
}

void PresentReport(const std::string& type, const std::string& message) {
  std::fprintf(stderr, "waverelay-setup: unhandled %s: %s\n", type.c_str(), message.c_str());
  RuntimeState& s = State();
  if (s.presenter) {
    s.presenter(type, message);
    return;
  }
  if (!qApp) return;
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Unhandled exception"),
                  QString::fromStdString(type + ": " + message), QMessageBox::Ok);
  box.exec();
}

}  // namespace

const ClassInfo& Application::Class() {
  static const ClassInfo& info = ClassBuilder<Application>("Application", nullptr).Register();
  return info;
}

void RuntimeInit(int& argc, char** argv) {
  if (!qApp) State().ownedApp = std::make_unique<QApplication>(argc, argv);
  Application::Class();
  RegisterWindowClasses();
}

int32_t RuntimeExit() {
  RuntimeState& s = State();
  int32_t code = s.endedByUnhandled ? (s.exitCode != 0 ? s.exitCode : 1) : s.exitCode;
  // The toolkit must go before static destruction, while its own globals still exist.
  ReleaseWindowGlobals();
  s.ownedApp.reset();
  return code;
}

void RuntimeSetExceptionHelper(ExceptionHelper helper) { State().helper = helper; }

void RunFrameworkInitialization(void (*startup)()) {
  RuntimeState& s = State();
  if (s.startupRan) return;
  s.startupRan = true;
  startup();
}

void RuntimeInitExternalClasses() {}
void InitPluginEntrypoints() {}

void RuntimeRegisterAppObject(const Ref<Application>& app) { State().app = app; }
Ref<Application> RuntimeAppObject() { return State().app; }

void RuntimeRun() {
  RuntimeState& s = State();
  if (Ref<Application> app = s.app) CallIntoProgram([&] { RaiseEvent(*app, "Open"); });
  if (!s.quitRequested && !s.escaped) {
    s.loopRunning = true;
    QApplication::exec();
    s.loopRunning = false;
  }
  if (Ref<Application> app = s.app) CallIntoProgram([&] { RaiseEvent(*app, "Close"); });
  if (s.escaped) {
    std::exception_ptr e = std::exchange(s.escaped, nullptr);
    s.endedByUnhandled = true;
    std::rethrow_exception(e);
  }
}

void Quit(int32_t code) {
  RuntimeState& s = State();
  if (s.quitRequested) return;
  s.quitRequested = true;
  s.exitCode = code;
  if (s.loopRunning) QCoreApplication::exit(code);
}

bool RuntimeQuitRequested() { return State().quitRequested; }

void ReportException(const RuntimeException& error) { PresentReport(error.TypeName(), error.Message()); }

void UnhandledException(std::exception_ptr error) {
  RuntimeState& s = State();
  s.endedByUnhandled = true;
  try {
    std::rethrow_exception(error);
  } catch (const RuntimeException& e) {
    PresentReport(e.TypeName(), e.Message());
  } catch (const std::exception& e) {
    PresentReport("exception", e.what());
  } catch (...) {
    PresentReport("exception", "unknown");
  }
}

Ref<RuntimeException> CallFunctionWithExceptionHandling(void (*routine)(void*), void* argument) {
  try {
    routine(argument);
  } catch (const RuntimeException& e) {
    return Ref<RuntimeException>(e.Clone());
  }
  return nullptr;
}

void CallIntoProgram(const std::function<void()>& call) {
  RuntimeState& s = State();
  if (s.escaped) return;  // the loop is already ending
  ++s.eventSerial;
  ExceptionHelper helper = s.helper ? s.helper : &CallFunctionWithExceptionHandling;
  auto trampoline = [](void* p) { (*static_cast<const std::function<void()>*>(p))(); };
  try {
    if (Ref<RuntimeException> raised = helper(trampoline, const_cast<std::function<void()>*>(&call)))
      ReportException(*raised);
  } catch (...) {
    s.escaped = std::current_exception();
    if (s.loopRunning) QCoreApplication::exit(1);
  }
}

void RaiseEvent(Object& target, std::string_view event) {
  const ClassInfo* cls = target.ObjectClass();
  if (!cls) return;
  if (const EventEntry* entry = cls->FindEvent(event)) cls->Invoke(target, entry->handler);
}

void RuntimeBackgroundTask() {}

uint64_t RuntimeEventSerial() { return State().eventSerial; }

void RuntimeReleaseFrameworkGlobals() {
  ReleaseWindowGlobals();
  State().app = nullptr;
}

void SetReportPresenter(ReportPresenter presenter) { State().presenter = std::move(presenter); }

}  // namespace fw
