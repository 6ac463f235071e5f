// The program's own start-up chain, ended on its first idle turn of the event
// loop, so that it is timed the same way as the bare window. The shipped
// program reads no option for this; only this build-only twin quits by itself.
#include <QApplication>
#include <QTimer>

#include "framework/runtime.h"
#include "wizard/startup.h"

int main(int argc, char** argv) {
  // The runtime takes over an application object that already exists; the
  // timer needs one to be queued on.
  QApplication app(argc, argv);
  QTimer::singleShot(0, &app, [] { fw::Quit(0); });
  return wizard::main();
}
