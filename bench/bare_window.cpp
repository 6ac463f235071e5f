// The yardstick for start-up: a bare Qt window of the wizard's size, shown,
// quitting on its first idle turn of the event loop.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setFixedSize(500, 335);
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.show();
  // A zero timer runs once the loop has nothing else queued. It ends the loop
  // as the framework's Quit does: quit() would first ask every window to close.
  QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
  return QApplication::exec();
}
