// A timer: a control without a widget that raises Action.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/control.h"

namespace fw {

// Mode 0 off, 1 single, 2 multiple: Action every Period ms while enabled.
class Timer : public Control {
 public:
  static const ClassInfo& Class();
  Timer();
  ~Timer() override;
  int32_t Mode() const noexcept { return mode_; }
  void Mode(int32_t mode);
  int32_t Period() const noexcept { return period_; }
  void Period(int32_t period);
  bool Enabled() const;
  void Enabled(bool enabled);
  void ApplyProperty(const BlobEntry& entry) override;

 private:
  void Apply();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int32_t mode_ = 2;
  int32_t period_ = 1000;
  bool enabled_ = false;
};

}  // namespace fw
