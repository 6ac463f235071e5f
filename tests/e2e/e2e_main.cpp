#include <gtest/gtest.h>

#include <cstdlib>

// No toolkit here: each scenario starts the program's own in a child process,
// after that child has made its mount namespace private.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return RUN_ALL_TESTS();
}
