// The exception helper, the report of exceptions, Quit and the event loop.
#include <gtest/gtest.h>

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "framework/runtime.h"
#include "framework/start_failure.h"
#include "framework/strings.h"

namespace {

// The exception helper takes a plain routine; these run a std::function through it.
void RunFunction(void* argument) { (*static_cast<std::function<void()>*>(argument))(); }

// Passes the address of its local std::function as the untyped argument, which stays valid because
// the helper calls RunFunction before it returns. The result is nil when the body returns
// normally, or else the RuntimeException it raised.
fw::Ref<fw::RuntimeException> CallWithHandling(std::function<void()> body) {
  return fw::CallFunctionWithExceptionHandling(&RunFunction, &body);
}

// One call of the report presenter: the exception's type name and its message.
struct Report {
  std::string type;
  std::string message;
};

class RuntimeTest : public ::testing::Test {
 protected:
  // Reports are recorded here instead of being shown. TearDown clears both the presenter and any
  // exception helper a test installed, so neither carries over into the next test.
  void SetUp() override {
    fw::SetReportPresenter([this](const std::string& type, const std::string& message) {
      reports.push_back({type, message});
    });
  }
  void TearDown() override {
    fw::SetReportPresenter(nullptr);
    fw::RuntimeSetExceptionHelper(nullptr);
  }
  std::vector<Report> reports;
};

struct RaisedCase {
  const char* what;
  std::function<void()> body;
  const char* type;  // nullptr: nothing raised
  const char* message;
  int32_t errorNumber;
};

TEST_F(RuntimeTest, ExceptionHelperGivesBackNilOrTheRuntimeExceptionRaised) {
  const RaisedCase cases[] = {
      {"returns normally", [] {}, nullptr, "", 0},
      {"nil object", [] { throw fw::NilObjectException("no window"); }, "NilObjectException", "no window", 0},
      {"i/o error", [] { throw fw::IOException("disk full", 28); }, "IOException", "disk full", 28},
      {"base class", [] { throw fw::RuntimeException("plain"); }, "RuntimeException", "plain", 0},
  };
  for (const RaisedCase& c : cases) {
    SCOPED_TRACE(c.what);
    fw::Ref<fw::RuntimeException> raised = CallWithHandling(c.body);
    if (!c.type) {
      EXPECT_FALSE(raised);
      continue;
    }
    ASSERT_TRUE(raised);
    EXPECT_STREQ(raised->TypeName(), c.type);
    EXPECT_EQ(raised->Message(), c.message);
    EXPECT_EQ(raised->ErrorNumber(), c.errorNumber);
    // The returned reference is the only one, so the helper keeps no copy of the exception.
    EXPECT_EQ(raised->RefCount(), 1);
  }
  // Handed back as its own class, so a caller can rethrow or cast it.
  fw::Ref<fw::RuntimeException> io = CallWithHandling([] { throw fw::IOException("x", 5); });
  // The exception comes back as its own class, so the cast to IOException succeeds and Rethrow
  // throws an IOException again.
  EXPECT_TRUE(fw::RuntimeCheckCast<fw::IOException>(io));
  EXPECT_THROW(io->Rethrow(), fw::IOException);
}

TEST_F(RuntimeTest, ExceptionHelperLetsOtherExceptionsPass) {
  // Only exceptions of the RuntimeException family are caught and handed back; std::logic_error
  // and a thrown int propagate to the caller.
  EXPECT_THROW(CallWithHandling([] { throw std::logic_error("not ours"); }), std::logic_error);
  EXPECT_THROW(CallWithHandling([] { throw 42; }), int);
}

TEST_F(RuntimeTest, CallIntoProgramReportsARuntimeExceptionOnceAndGoesOn) {
  testing::internal::CaptureStderr();
  // The exception is caught, handed to the presenter once, and written to stderr as "<program
  // name>: unhandled <type>: <message>"; the next call runs normally and adds no report.
  fw::CallIntoProgram([] { throw fw::TypeMismatchException("bad value"); });
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].type, "TypeMismatchException");
  EXPECT_EQ(reports[0].message, "bad value");
  EXPECT_EQ(err, fw::RuntimeProgramName() + ": unhandled TypeMismatchException: bad value\n");

  bool ran = false;
  fw::CallIntoProgram([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(reports.size(), 1u);
}

// A global counter, because the helper is handed over as a plain function pointer and cannot
// capture state.
int helperCalls = 0;
fw::Ref<fw::RuntimeException> CountingHelper(void (*routine)(void*), void* argument) {
  ++helperCalls;
  return fw::CallFunctionWithExceptionHandling(routine, argument);
}

TEST_F(RuntimeTest, CallIntoProgramGoesThroughTheHelperHandedOver) {
  helperCalls = 0;
  // With a helper installed, each CallIntoProgram goes through it once whether or not the body
  // throws, and the event serial goes up by one for each call.
  fw::RuntimeSetExceptionHelper(&CountingHelper);
  uint64_t before = fw::RuntimeEventSerial();
  fw::CallIntoProgram([] {});
  fw::CallIntoProgram([] { throw fw::NilObjectException("gone"); });
  EXPECT_EQ(helperCalls, 2);
  EXPECT_EQ(fw::RuntimeEventSerial(), before + 2);
  EXPECT_EQ(reports.size(), 1u);
}

// Quit and the event loop are once per process: these run in a child process
// each, and the loop is always ended by a posted call (or the guard).
class RuntimeLoopDeathTest : public ::testing::Test {
 protected:
  // The threadsafe style runs each death test's body in a freshly executed copy of the test
  // binary, so the once-per-process Quit and event loop start clean in every child.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  // If the loop never ends, the timer kills the child with code 99 after ten seconds, so a hung
  // loop fails instead of stalling the run; the presenter prints reports to stderr, where
  // EXPECT_EXIT's pattern can match them.
  static void Guard() {
    QTimer::singleShot(10000, [] { std::_Exit(99); });
    fw::SetReportPresenter([](const std::string& type, const std::string& message) {
      std::fprintf(stderr, "presented %s: %s\n", type.c_str(), message.c_str());
    });
  }
  // std::_Exit skips stdio flushing, so stderr is flushed first; the exit code is whatever
  // RuntimeExit reports, which these tests expect to be the code passed to the first Quit.
  [[noreturn]] static void ExitWithRuntimeCode() {
    std::fflush(stderr);
    std::_Exit(fw::RuntimeExit());
  }
};

TEST_F(RuntimeLoopDeathTest, QuitTwiceKeepsTheFirstCode) {
  // The second Quit inside the same call must not replace the first code, so the child exits with
  // 3; in the second run, Quit before RuntimeRun means the loop returns without running, and the
  // exit code is 2.
  EXPECT_EXIT(
      {
        Guard();
        QTimer::singleShot(0, [] {
          fw::CallIntoProgram([] {
            fw::Quit(3);
            fw::Quit(5);
          });
        });
        fw::RuntimeRun();
        ExitWithRuntimeCode();
      },
      testing::ExitedWithCode(3), "");
  // Quit before the loop starts: the loop does not run at all.
  EXPECT_EXIT(
      {
        Guard();
        fw::Quit(2);
        fw::Quit(0);
        fw::RuntimeRun();
        ExitWithRuntimeCode();
      },
      testing::ExitedWithCode(2), "");
}

TEST_F(RuntimeLoopDeathTest, RuntimeExceptionInAHandlerIsReportedAndTheLoopGoesOn) {
  // The exception in the first posted call is reported and the loop goes on to the second call,
  // whose Quit(4) decides the exit code.
  EXPECT_EXIT(
      {
        Guard();
        QTimer::singleShot(0, [] { fw::CallIntoProgram([] { throw fw::NilObjectException("gone"); }); });
        QTimer::singleShot(0, [] { fw::CallIntoProgram([] { fw::Quit(4); }); });
        fw::RuntimeRun();
        ExitWithRuntimeCode();
      },
      testing::ExitedWithCode(4), "presented NilObjectException: gone");
}

TEST_F(RuntimeLoopDeathTest, OtherExceptionEndsTheLoopAndTheRunFails) {
  // A std::runtime_error is not reported inside the loop; it leaves RuntimeRun, and the catch
  // hands it to UnhandledException, which presents it under the type "exception" and makes
  // RuntimeExit give 1. The later Quit(0) does not decide the exit code.
  EXPECT_EXIT(
      {
        Guard();
        QTimer::singleShot(0, [] { fw::CallIntoProgram([] { throw std::runtime_error("boom"); }); });
        QTimer::singleShot(0, [] { fw::CallIntoProgram([] { fw::Quit(0); }); });
        try {
          fw::RuntimeRun();
          std::fprintf(stderr, "loop ended normally\n");
        } catch (const std::runtime_error&) {
          fw::UnhandledException(std::current_exception());
        }
        ExitWithRuntimeCode();
      },
      testing::ExitedWithCode(1), "presented exception: boom");
}

// What Qt 6.4 says when it cannot start, as seen on the real program.
const char kNoPluginStarted[] =
    "This application failed to start because no Qt platform plugin could be initialized. Reinstalling the "
    "application may fix this problem.\n\nAvailable platform plugins are: minimal, offscreen, xcb.\n";
// Each message pairs a log category with its text, in the form StartFailureLine reads.
const fw::ToolkitMessage kNotFound{"qt.qpa.plugin", "Could not find the Qt platform plugin \"bogus\" in \"\""};
const fw::ToolkitMessage kWaylandNotFound{"qt.qpa.plugin",
                                          "Could not find the Qt platform plugin \"wayland\" in \"\""};
const fw::ToolkitMessage kXcbNotStarted{"qt.qpa.plugin",
                                        "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found."};
const fw::ToolkitMessage kRuntimeDir{"default", "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/r'"};
const fw::ToolkitMessage kNoCompositor{"default", "Failed to create wl_display (No such file or directory)"};
const fw::ToolkitMessage kWaylandNotStarted{
    "qt.qpa.plugin", "Could not load the Qt platform plugin \"wayland\" in \"\" even though it was found."};
// Qt 6.5 and later say why xcb cannot load; 6.4 says nothing when a library is missing.
const fw::ToolkitMessage kXcbCursorMissing{
    "qt.qpa.plugin", "From 6.5.0, xcb-cursor0 or libxcb-cursor0 is needed to load the Qt xcb platform plugin."};

// said holds the toolkit's messages in the order they were logged, fatal holds the fatal text, and
// an empty line means the no-display sentence is expected instead of a reason.
struct StartFailureCase {
  const char* what;
  std::vector<fw::ToolkitMessage> said;
  const char* fatal;
  const char* line;
};

TEST(StartFailureTest, SaysNoDisplayOnlyWhenThereWasNoneElseWhatFailed) {
  const std::string noDisplay = "prog: no display could be opened; start the program from a desktop session.";
  const std::string failed = "prog: the window system could not be started: ";
  const StartFailureCase cases[] = {
      {"xcb, no display named", {{"qt.qpa.xcb", "could not connect to display "}, kXcbNotStarted},
       kNoPluginStarted, ""},
      {"xcb, display unreachable", {{"qt.qpa.xcb", "could not connect to display :777"}, kXcbNotStarted},
       kNoPluginStarted, ""},
      {"wayland, nothing to connect to", {kNoCompositor, kWaylandNotStarted}, kNoPluginStarted, ""},
      {"a plugin that gives up by itself for want of a display", {}, "Failed to create wl_display", ""},
      {"plugin not installed", {kNotFound}, kNoPluginStarted, "the platform plugin \"bogus\" is not installed."},
      {"not installed, then no display for the next",
       {kWaylandNotFound, {"qt.qpa.xcb", "could not connect to display "}, kXcbNotStarted},
       kNoPluginStarted,
       "the platform plugin \"wayland\" is not installed; the platform plugin \"xcb\" could not be started "
       "(could not connect to display)."},
      {"found, failed for another reason",
       {kRuntimeDir, {"qt.qpa.plugin", "xcb-cursor0 is needed to load the Qt xcb platform plugin."},
        kXcbNotStarted},
       kNoPluginStarted,
       "the platform plugin \"xcb\" could not be started (xcb-cursor0 is needed to load the Qt xcb platform "
       "plugin)."},
      {"found, failed silently", {kXcbNotStarted}, kNoPluginStarted,
       "the platform plugin \"xcb\" could not be started."},
      // One plugin's lack of a display, and its reason, are its own: the next
      // one failed otherwise (here for want of a library).
      {"no compositor for wayland, then xcb failed silently", {kNoCompositor, kWaylandNotStarted, kXcbNotStarted},
       kNoPluginStarted,
       "the platform plugin \"wayland\" could not be started (Failed to create wl_display (No such file or "
       "directory)); the platform plugin \"xcb\" could not be started."},
      {"no compositor for wayland, then xcb failed for its own reason",
       {kNoCompositor, kWaylandNotStarted, kXcbCursorMissing, kXcbNotStarted}, kNoPluginStarted,
       "the platform plugin \"wayland\" could not be started (Failed to create wl_display (No such file or "
       "directory)); the platform plugin \"xcb\" could not be started (From 6.5.0, xcb-cursor0 or libxcb-cursor0 "
       "is needed to load the Qt xcb platform plugin)."},
      {"no display for xcb, then vnc failed silently",
       {{"qt.qpa.xcb", "could not connect to display :777"}, kXcbNotStarted,
        {"qt.qpa.plugin", "Could not load the Qt platform plugin \"vnc\" in \"\" even though it was found."}},
       kNoPluginStarted,
       "the platform plugin \"xcb\" could not be started (could not connect to display :777); the platform "
       "plugin \"vnc\" could not be started."},
      {"a plugin's own fatal message", {kRuntimeDir}, "Could not find DRM device!", "Could not find DRM device!"},
      {"a fatal message over lines", {}, "EGL error\n  at start\n", "EGL error at start."},
      {"no plugin tried", {}, kNoPluginStarted,
       "This application failed to start because no Qt platform plugin could be initialized. Reinstalling the "
       "application may fix this problem."},
      {"no reason at all", {}, "", "the toolkit gave no reason."},
  };
  for (const StartFailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases expect the following. A failure to reach a display or compositor gives the
    // no-display sentence only when it is the sole cause. Otherwise each plugin's reason comes
    // from the messages logged since the previous plugin's outcome, the plugins are joined with ";
    // ", and the line ends with a period. Any other fatal text is used as the reason itself, with
    // its line breaks and indentation folded into single spaces.
    const std::string line = fw::StartFailureLine("prog", c.said, c.fatal);
    EXPECT_EQ(line, *c.line ? failed + c.line : noDisplay);
  }
}

// asc is the code point of the first character, or 0 for the empty string.
struct StringCase {
  const char* text;
  int32_t len;
  int32_t asc;
  const char* upper;
};

// Len counts characters, not UTF-8 bytes, so "Español" has 7 even though it is 8 bytes. Uppercase
// maps one character to one character, so ß and the ligature are kept, and the last check
// re-counts the result to confirm this.
TEST(StringsTest, LenAscAndUppercaseCountCharacters) {
  const StringCase cases[] = {
      {"", 0, 0, ""},
      {"waverelay", 9, 'w', "WAVERELAY"},
      {"Español", 7, 'E', "ESPAÑOL"},
      {"é", 1, 0xE9, "É"},
      {"€uro", 4, 0x20AC, "€URO"},
      {"😀!", 2, 0x1F600, "😀!"},
      {"straße", 6, 's', "STRAßE"},                          // no "SS": the count stays
      {"\xEF\xAC\x80", 1, 0xFB00, "\xEF\xAC\x80"},           // the ligature ff stays one character
      {"\xF0\x90\x90\xA8", 1, 0x10428, "\xF0\x90\x90\x80"},  // outside the BMP
      {"a\r\nb", 4, 'a', "A\r\nB"},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fw::Len(c.text), c.len);
    EXPECT_EQ(fw::Asc(c.text), c.asc);
    EXPECT_EQ(fw::Uppercase(c.text), c.upper);
    EXPECT_EQ(fw::Len(fw::Uppercase(c.text)), c.len);
  }
}

struct MidCase {
  const char* text;
  int32_t start;
  int32_t length;
  const char* expected;
};

// The start is one-based and counted in characters. A length running past the end is clipped
// ("ABCDEF" from 5 for 10 gives "EF"), while a start past the end or a zero length gives "".
TEST(StringsTest, MidIsOneBasedAndClipped) {
  const MidCase cases[] = {
      {"ABCDEF", 1, 1, "A"},       {"ABCDEF", 2, 3, "BCD"}, {"ABCDEF", 5, 10, "EF"}, {"ABCDEF", 6, 1, "F"},
      {"ABCDEF", 7, 1, ""},        {"ABCDEF", 3, 0, ""},    {"", 1, 1, ""},          {"Français", 5, 1, "ç"},
      {"Português", 6, 4, "guês"}, {"😀a😀", 2, 2, "a😀"},
  };
  for (const MidCase& c : cases)
    EXPECT_EQ(fw::Mid(c.text, c.start, c.length), c.expected) << c.text << " from " << c.start << " for " << c.length;
}

TEST(StringsTest, LineEndings) {
  // EndOfLine converts to "\n" wherever a string is expected and concatenates like one; Windows()
  // gives the "\r\n" form.
  EXPECT_EQ(std::string(fw::EndOfLine), "\n");
  EXPECT_EQ(fw::EndOfLine.Windows(), "\r\n");
  EXPECT_EQ(std::string("a") + fw::EndOfLine + fw::EndOfLine, "a\n\n");
}

}  // namespace
