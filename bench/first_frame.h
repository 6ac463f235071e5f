// Ends a start-up run once its first frame is on screen, the same way for
// every program the start-up benchmark times. A zero timer would end it
// before anything is painted, and painting is part of starting up.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>

namespace bench {

// Watches the whole application, since a program under test may create its
// window where no caller can reach it before it is shown.
class FirstFrameExit : public QObject {
 public:
  // `exit` ends the event loop with the code given, as the program itself would.
  FirstFrameExit(QCoreApplication& app, std::function<void(int)> exit) : exit_(std::move(exit)) {
    app.installEventFilter(this);
    // A frame that never comes is a failure, not a hang.
    QTimer::singleShot(std::chrono::seconds(10), this, [this] {
      std::fputs("no window painted within 10 s\n", stderr);
      exit_(3);
    });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // A window's own paint comes first in a repaint; its children and the
    // flush to the screen follow within the same dispatch, so an exit posted
    // now runs once the whole frame is out.
    if (!posted_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      posted_ = true;
      QMetaObject::invokeMethod(this, [this] { exit_(0); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  std::function<void(int)> exit_;
  bool posted_ = false;
};

}  // namespace bench
