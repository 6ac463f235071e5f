// The bare yardstick for start-up: a Qt window of the wizard's size with no
// text at all, so it never loads the font database. It ends once its first
// frame is painted.
#include <QApplication>
#include <QWidget>

#include "bench/first_frame.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // It ends the loop as the framework's Quit does: quit() would first ask
  // every window to close.
  bench::FirstFrameExit firstFrame(app, [](int code) { QCoreApplication::exit(code); });
  QWidget window;
  window.setFixedSize(500, 335);
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.show();
  return QApplication::exec();
}
