// The bases of every control: Control (named, owned by a window, raises
// events) and RectControl (a control with a widget and a place on screen).
// Positions are window coordinates, also for a control inside another
// control; text sizes with text unit 0 are pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/class_info.h"
#include "framework/object.h"
#include "framework/window.h"

class QFont;
class QWidget;

namespace fw {

class Control;
// A bound event handler; it receives the control that raised the event.
using Delegate = std::function<void(Control&)>;

class Control : public Object, public Designable {
 public:
  static const ClassInfo& Class();
  ~Control() override;
  virtual void Constructor() {}

  Window* OwnerWindow() const noexcept { return owner_; }
  const std::string& Name() const noexcept { return name_; }

  void AddEventHandler(std::string_view event, Delegate handler);
  // Runs the handlers bound to `event`, each through the exception helper.
  void RaiseControlEvent(std::string_view event);

  void ApplyProperty(const BlobEntry& entry) override;

 private:
  friend class Window;
  Window* owner_ = nullptr;  // the window owns its controls and outlives them
  std::string name_;
  std::vector<std::pair<std::string, Delegate>> handlers_;
};

template <class W, class C>
Delegate RuntimeCreateDelegate(W* window, void (W::*method)(Ref<C>)) {
  return [window, method](Control& source) {
    Ref<W> keep(window);
    (window->*method)(Ref<C>(dynamic_cast<C*>(&source)));
  };
}
void RuntimeAddEventHandler(Control& control, std::string_view event, Delegate handler);

class RectControl : public Control {
 public:
  static const ClassInfo& Class();
  RectControl();
  ~RectControl() override;
  void Constructor() override;

  bool Visible() const;
  void Visible(bool visible);
  bool Enabled() const;
  void Enabled(bool enabled);
  void SetFocus();
  bool HasFocus() const;
  int32_t Left() const noexcept { return left_; }
  int32_t Top() const noexcept { return top_; }
  int32_t Width() const noexcept { return width_; }
  int32_t Height() const noexcept { return height_; }
  float TextSize() const noexcept { return textSize_; }
  void TextSize(float size);
  int32_t TextUnit() const noexcept { return textUnit_; }
  void TextUnit(int32_t unit);
  // The control this one lies in, or nil for the window itself.
  RectControl* ParentControl() const noexcept { return parent_; }

  void ApplyProperty(const BlobEntry& entry) override;
  QWidget* widget() const;
  // The widget as the class that CreateWidget made.
  template <class W>
  W* widgetAs() const {
    return static_cast<W*>(widget());
  }

 protected:
  virtual QWidget* CreateWidget(QWidget* parent) = 0;
  // The font the control shows, given the one its properties ask for.
  virtual QFont ShownFont(const QFont& font) const;
  void UpdateFont();

 private:
  void UpdateGeometry();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  float textSize_ = 0;
  int32_t textUnit_ = 0;
  bool bold_ = false;
  RectControl* parent_ = nullptr;
};

}  // namespace fw
