// The program's own start-up chain, ended once its first frame is painted, so
// that it is timed the same way as the floor and the bare window. The shipped
// program reads no option for this; only this build-only twin quits by itself.
#include <QApplication>

#include "bench/first_frame.h"
#include "framework/runtime.h"
#include "wizard/startup.h"

int main(int argc, char** argv) {
  // The runtime takes over an application object that already exists; the
  // watch on its events needs one.
  QApplication app(argc, argv);
  bench::FirstFrameExit firstFrame(app, [](int code) { fw::Quit(code); });
  return wizard::main();
}
