/*
 * Timer drives a QTimer from three stored settings: each setter stores its value and calls Apply,
 * which sets single-shot, interval and running state from the values together, and each timeout
 * raises the Action event. A single-shot timeout also clears enabled_ before Action is raised, so
 * Enabled() reads false inside the handler.
 */
#include "framework/timer.h"

#include <QTimer>

#include <algorithm>

#include "framework/property_blob.h"

namespace fw {

struct Timer::Impl {
  QTimer timer;
};

const ClassInfo& Timer::Class() {
  static const ClassInfo& info = ClassBuilder<Timer>("Timer", &Control::Class()).Register();
  return info;
}

Timer::Timer() : impl_(std::make_unique<Impl>()) {
  QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
    // In mode 1 the QTimer has already stopped itself; clearing enabled_ keeps the flag in step,
    // and a handler that calls Enabled(true) goes through Apply, finds the timer inactive and
    // starts it again.
    if (mode_ == 1) enabled_ = false;
    RaiseControlEvent("Action");
  });
  Apply();
}

Timer::~Timer() = default;

void Timer::Mode(int32_t mode) {
  mode_ = mode;
  Apply();
}

void Timer::Period(int32_t period) {
  period_ = period;
  Apply();
}

bool Timer::Enabled() const { return enabled_; }

void Timer::Enabled(bool enabled) {
  enabled_ = enabled;
  Apply();
}

void Timer::Apply() {
  QTimer& t = impl_->timer;
  t.setSingleShot(mode_ == 1);
  // A Period of 0 or below is clamped, so Period(0) gives a 1 ms interval.
  t.setInterval(std::max(period_, 1));
  if (enabled_ && mode_ != 0) {
    if (!t.isActive()) t.start();
  } else {
    t.stop();
  }
}

void Timer::ApplyProperty(const BlobEntry& entry) {
  if (entry.name == "Mode") Mode(std::get<int32_t>(entry.value));
  else if (entry.name == "Period") Period(std::get<int32_t>(entry.value));
  else if (entry.name == "Enabled") Enabled(std::get<bool>(entry.value));
  else Control::ApplyProperty(entry);
}

}  // namespace fw
