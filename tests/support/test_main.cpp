#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "framework/runtime.h"

// Every test binary shares one framework runtime, so widgets, timers and the
// clipboard behave as they do in the program.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Test discovery runs the binaries at build time, where no display may exist.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Each test process names itself apart, so the named locks of parallel test
  // runs, and of a running program, never meet; a forked child keeps the name.
  fw::RuntimeInit("tests-" + std::to_string(::getpid()));
  int result = RUN_ALL_TESTS();
  fw::RuntimeExit();
  return result;
}
