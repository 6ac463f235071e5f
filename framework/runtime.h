// The runtime: start-up hand-over, the event loop, Quit and the report of
// unhandled exceptions.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "framework/class_info.h"
#include "framework/exceptions.h"
#include "framework/object.h"

namespace fw {

// The framework's application class; the program registers a subclass as
// the application object. The framework raises its Open event when the event
// loop starts and its Close event when the loop has ended.
class Application : public Object {
 public:
  static const ClassInfo& Class();
};

using ExceptionHelper = Ref<RuntimeException> (*)(void (*routine)(void*), void* argument);

// Creates the toolkit's application object (once) and makes the framework's
// own classes known. The toolkit is handed the program's name and nothing
// else, so no option of its own can act. When the toolkit cannot start (no
// display, a window system it cannot load) the process ends with status 1 and
// one line on stderr saying which.
void RuntimeInit(std::string_view programName);
// The name given to RuntimeInit; it prefixes the framework's own reports.
const std::string& RuntimeProgramName();
// Ends the runtime; the exit code given to Quit, or 1 after an unhandled
// exception ended the run.
int32_t RuntimeExit();

void RuntimeSetExceptionHelper(ExceptionHelper helper);
// Calls the program's start-up routine, once.
void RunFrameworkInitialization(void (*startup)());
void RuntimeInitExternalClasses();
void InitPluginEntrypoints();
void RuntimeRegisterAppObject(const Ref<Application>& app);
Ref<Application> RuntimeAppObject();

// Runs the event loop until Quit. An exception other than RuntimeException
// that escaped a handler ends the loop and is thrown again from here.
void RuntimeRun();
// Ends the event loop with `code`; a second call changes nothing.
void Quit(int32_t code = 0);
bool RuntimeQuitRequested();

// The report of an unhandled exception: a modal critical box naming the
// exception and its message, and a line on stderr.
void UnhandledException(std::exception_ptr error);
void ReportException(const RuntimeException& error);

// Runs `routine(argument)`; gives back the RuntimeException it raised, or nil.
// Any other exception passes on.
Ref<RuntimeException> CallFunctionWithExceptionHandling(void (*routine)(void*), void* argument);

// Every call from the toolkit into program code goes through here: through
// the exception helper; a RuntimeException is reported and the loop goes on,
// anything else ends the loop.
void CallIntoProgram(const std::function<void()>& call);

// Counts the calls from the toolkit into program code. Services that cache
// system state (the mount table) look again at most once per event.
uint64_t RuntimeEventSerial();

// Runs the handler that the object's class binds to `event`, if any.
void RaiseEvent(Object& target, std::string_view event);

// Gives the framework's background work a turn. We run no background work
// and never re-enter the event loop, so a click cannot reach the program
// while it is in the middle of handling another.
void RuntimeBackgroundTask();

// Releases the framework's own globals: its open windows, implicit windows
// and application object.
void RuntimeReleaseFrameworkGlobals();

// Test seam: who shows the report of an exception (type name, message).
using ReportPresenter = std::function<void(const std::string& type, const std::string& message)>;
void SetReportPresenter(ReportPresenter presenter);

}  // namespace fw
