/*
 * Keeps the process-wide runtime state in one function-local static and drives the program's life
 * through it. RuntimeInit starts the toolkit. RuntimeRun raises the application object's Open
 * event, runs the event loop and then raises Close. RuntimeExit releases the windows and the
 * toolkit and gives the exit code. Each call into program code goes through CallIntoProgram: a
 * RuntimeException is reported and the loop goes on, while any other exception is stored, ends the
 * loop and is rethrown by RuntimeRun. While the toolkit starts, its log messages are held; a fatal
 * one or a missing screen ends the process with one StartFailureLine line, and otherwise they are
 * replayed to the previous handler.
 */
#include "framework/runtime.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/start_failure.h"
#include "framework/window_registry.h"

namespace fw {
namespace {

// Shared by every function here through State(). The first Quit sets quitRequested and exitCode,
// and escaped holds an exception that ended the loop until RuntimeRun rethrows it.
struct RuntimeState {
  std::string programName;
  // The toolkit keeps references to its argument count and vector.
  int toolkitArgc = 1;
  // StartToolkit fills only the first slot, with a pointer into programName's buffer; the null
  // second entry ends the vector.
  char* toolkitArgv[2] = {nullptr, nullptr};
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

// Being a function-local static, the state is built on first use, whatever the order of static
// initialisation.
RuntimeState& State() {
  static RuntimeState state;
  return state;
}

void PresentReport(const std::string& type, const std::string& message) {
  RuntimeState& s = State();
  // The stderr line is written even when a presenter is set.
  std::fprintf(stderr, "%s: unhandled %s: %s\n", s.programName.c_str(), type.c_str(), message.c_str());
  if (s.presenter) {
    s.presenter(type, message);
    return;
  }
  // Without a toolkit application no box can be shown, so the stderr line is all that remains.
  if (!qApp) return;
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Unhandled exception"),
                  QString::fromStdString(type + ": " + message), QMessageBox::Ok);
  box.exec();
}

// While the toolkit starts, its messages are held back: when it cannot start
// it ends with a fatal message (and would abort), and then one line of ours,
// worded from what it said, is all the user needs. Otherwise they are passed
// on unchanged.
struct HeldMessage {
  QtMsgType type;
  QByteArray file, function, category;
  int line;
  QString text;
};
// Filled only while HoldToolkitMessage is installed; StartToolkit empties it once the toolkit is
// up.
std::vector<HeldMessage> heldMessages;

[[noreturn]] void FailStart(const QString& fatal) {
  std::vector<ToolkitMessage> said;
  for (const HeldMessage& m : heldMessages) said.push_back({m.category.toStdString(), m.text.toStdString()});
  const std::string line = StartFailureLine(State().programName, said, fatal.toStdString());
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::_Exit(1);  // the toolkit is half made: no destructor may run
}

void HoldToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // A fatal message never comes back here, because FailStart ends the process before the toolkit
  // could abort.
  if (type == QtFatalMsg) FailStart(text);
  heldMessages.push_back({type, context.file, context.function, context.category, context.line, text});
}

std::unique_ptr<QApplication> StartToolkit(RuntimeState& s) {
  s.toolkitArgv[0] = s.programName.data();
  const QtMessageHandler previous = qInstallMessageHandler(&HoldToolkitMessage);
  auto app = std::make_unique<QApplication>(s.toolkitArgc, s.toolkitArgv);
  // A platform may start without a screen; the toolkit would abort at the first window.
  if (!QGuiApplication::primaryScreen())
    FailStart(QStringLiteral("the platform plugin \"%1\" found no screen").arg(QGuiApplication::platformName()));
  // Restored before the replay, so the held messages and all later ones reach the handler that was
  // there before.
  qInstallMessageHandler(previous);
  for (const HeldMessage& m : std::exchange(heldMessages, {})) {
    // Keeps a null field null rather than turning it into an empty string in the rebuilt context.
    auto orNull = [](const QByteArray& b) { return b.isNull() ? nullptr : b.constData(); };
    const QMessageLogContext context(orNull(m.file), m.line, orNull(m.function), orNull(m.category));
    previous(m.type, context, m.text);
  }
  return app;
}

}  // namespace

const ClassInfo& Application::Class() {
  static const ClassInfo& info = ClassBuilder<Application>("Application", nullptr).Register();
  return info;
}

// Starts the toolkit only when no application object exists yet. If one was made elsewhere, the
// name is taken only when none was set before.
void RuntimeInit(std::string_view programName) {
  RuntimeState& s = State();
  if (!qApp) {
    s.programName = programName;
    s.ownedApp = StartToolkit(s);
  } else if (s.programName.empty()) {
    s.programName = programName;
  }
  Application::Class();
  RegisterWindowClasses();
}

int32_t RuntimeExit() {
  RuntimeState& s = State();
  // After an unhandled exception, a zero code becomes 1 and a non-zero Quit code is kept. For
  // example, Quit(3) followed by an unhandled exception gives 3.
  int32_t code = s.endedByUnhandled ? (s.exitCode != 0 ? s.exitCode : 1) : s.exitCode;
  // The toolkit must go before static destruction, while its own globals still exist.
  ReleaseWindowGlobals();
  s.ownedApp.reset();
  return code;
}

const std::string& RuntimeProgramName() { return State().programName; }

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
  // If Open calls Quit or lets a non-runtime exception escape, the loop is skipped. Close is still
  // attempted, but CallIntoProgram does nothing once escaped is set.
  if (Ref<Application> app = s.app) CallIntoProgram([&] { RaiseEvent(*app, "Open"); });
  if (!s.quitRequested && !s.escaped) {
    s.loopRunning = true;
    QApplication::exec();
    s.loopRunning = false;
  }
  if (Ref<Application> app = s.app) CallIntoProgram([&] { RaiseEvent(*app, "Close"); });
  if (s.escaped) {
    // Cleared before the rethrow, so a later RuntimeRun does not throw the same exception again.
    std::exception_ptr e = std::exchange(s.escaped, nullptr);
    s.endedByUnhandled = true;
    std::rethrow_exception(e);
  }
}

void Quit(int32_t code) {
  RuntimeState& s = State();
  // Only the first call sets the code. If the loop is not running yet, RuntimeRun sees
  // quitRequested and never enters it.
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
    // Cloned because the caught object ends with the catch block; any other exception type passes
    // on to the caller.
    return Ref<RuntimeException>(e.Clone());
  }
  return nullptr;
}

void CallIntoProgram(const std::function<void()>& call) {
  RuntimeState& s = State();
  if (s.escaped) return;  // the loop is already ending
  // The serial counts each call that reaches the helper, whether or not it throws.
  ++s.eventSerial;
  ExceptionHelper helper = s.helper ? s.helper : &CallFunctionWithExceptionHandling;
  // The helper takes a plain function pointer, so the std::function travels through the void*
  // argument and is called back here.
  auto trampoline = [](void* p) { (*static_cast<const std::function<void()>*>(p))(); };
  try {
    if (Ref<RuntimeException> raised = helper(trampoline, const_cast<std::function<void()>*>(&call)))
      ReportException(*raised);
  } catch (...) {
    s.escaped = std::current_exception();
    // Code 1 only ends exec(); the code the run ends with comes from RuntimeExit.
    if (s.loopRunning) QCoreApplication::exit(1);
  }
}

void RaiseEvent(Object& target, std::string_view event) {
  const ClassInfo* cls = target.ObjectClass();
  if (!cls) return;
  // A class that binds no handler to the event does nothing.
  if (const EventEntry* entry = cls->FindEvent(event)) cls->Invoke(target, entry->handler);
}

void RuntimeBackgroundTask() {}

uint64_t RuntimeEventSerial() { return State().eventSerial; }

void RuntimeReleaseFrameworkGlobals() {
  ReleaseWindowGlobals();
  // The application object is dropped after the windows are released.
  State().app = nullptr;
}

void SetReportPresenter(ReportPresenter presenter) { State().presenter = std::move(presenter); }

}  // namespace fw
