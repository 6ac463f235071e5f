/*
 * Drives a scripted user from a 5 ms timer in the toolkit's event loop. Then queues steps, and
 * Start arms the timer and sets the first deadline. On each tick, Poll checks only the next step's
 * readiness, and once it is ready runs its action and counts the following step's deadline from
 * that moment. A step that misses its deadline or throws ends the run through GiveUp, which fails
 * the test and quits with status 1.
 */
#include "e2e/scripted_user.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <exception>

#include "framework/runtime.h"

namespace e2e {

ScriptedUser& ScriptedUser::Then(std::string what, Ready ready, Act act, std::chrono::milliseconds limit) {
  steps_.push_back({std::move(what), std::move(ready), std::move(act), limit});
  return *this;
}

void ScriptedUser::Start() {
  timer_ = new QTimer(qApp);
  timer_->setInterval(5);
  QObject::connect(timer_, &QTimer::timeout, [this] { Poll(); });
  deadline_ = std::chrono::steady_clock::now() + (steps_.empty() ? std::chrono::milliseconds(0) : steps_[0].limit);
  timer_->start();
}

void ScriptedUser::Poll() {
  // An action that pumps events can let another tick arrive; this return keeps a step from
  // starting inside another.
  if (acting_) return;
  if (Finished()) {
    timer_->stop();
    return;
  }
  const Step& step = steps_[next_];
  try {
    if (!step.ready()) {
      if (std::chrono::steady_clock::now() > deadline_) GiveUp("timed out waiting for: " + step.what);
      return;
    }
    // The index moves on before the action runs, so an action that throws is never run again.
    ++next_;
    if (!Finished()) deadline_ = std::chrono::steady_clock::now() + steps_[next_].limit;
    acting_ = true;
    step.act();
    acting_ = false;
  } catch (const std::exception& e) {
    acting_ = false;
    GiveUp("at \"" + step.what + "\": " + e.what());
  }
}

void ScriptedUser::GiveUp(const std::string& why) {
  ADD_FAILURE() << why;
  // Setting next_ to the end makes Finished true, so any tick still delivered just stops the
  // timer.
  next_ = steps_.size();
  timer_->stop();
  fw::Quit(1);
}

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

void ClickOption(QWidget* option) {
  QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(7, option->height() / 2));
}

void Type(QWidget* field, const std::string& text) {
  Click(field);
  // QTest's own typing knows only ASCII keys; other letters come as text, as
  // a keyboard layout would send them.
  for (QChar c : QString::fromStdString(text)) {
    if (c.unicode() < 0x80)
      QTest::keyClick(field, static_cast<char>(c.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

void ArrowDown(QWidget* list, int rows) {
  list->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < rows; ++i) QTest::keyClick(list, Qt::Key_Down);
}

void CloseBox(QWidget* anyControl) { anyControl->window()->close(); }

}  // namespace e2e
