#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/runtime.h"

// Every test binary shares one framework runtime, so widgets, timers and the
// clipboard behave as they do in the program.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Test discovery runs the binaries at build time, where no display may exist.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  fw::RuntimeInit(argc, argv);
  int result = RUN_ALL_TESTS();
  fw::RuntimeExit();
  return result;
}
