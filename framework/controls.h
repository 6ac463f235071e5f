// Controls. Positions are window coordinates, also for a control inside
// another control; text sizes with text unit 0 are pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/class_info.h"
#include "framework/object.h"
#include "framework/window.h"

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

 protected:
  virtual QWidget* CreateWidget(QWidget* parent) = 0;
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

class Label : public RectControl {
 public:
  static const ClassInfo& Class();
  // Text and Caption are one property; the text keeps its CR LF and "&&".
  std::string Caption() const { return text_; }
  void Caption(const std::string& text);
  std::string Text() const { return text_; }
  void Text(const std::string& text) { Caption(text); }
  bool MultiLine() const noexcept { return multiLine_; }
  void MultiLine(bool multiLine);
  void ApplyProperty(const BlobEntry& entry) override;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;

 private:
  std::string text_;
  bool multiLine_ = false;
};

class TextField : public RectControl {
 public:
  static const ClassInfo& Class();
  // No control character, line or paragraph separator enters the field, and
  // its limit counts characters (code points).
  std::string Text() const;
  void Text(const std::string& text);
  int32_t LimitText() const noexcept { return limit_; }
  void LimitText(int32_t limit);
  void ApplyProperty(const BlobEntry& entry) override;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;

 private:
  int32_t limit_ = 0;
};

class ButtonControl : public RectControl {
 public:
  std::string Caption() const { return caption_; }
  void Caption(const std::string& caption);
  void ApplyProperty(const BlobEntry& entry) override;

 private:
  std::string caption_;
};

class PushButton : public ButtonControl {
 public:
  static const ClassInfo& Class();

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
};

// Options that share a parent form one exclusive group.
class RadioButton : public ButtonControl {
 public:
  static const ClassInfo& Class();
  bool Value() const;
  void Value(bool on);
  void ApplyProperty(const BlobEntry& entry) override;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
};

class PopupMenu : public RectControl {
 public:
  static const ClassInfo& Class();
  int32_t ListIndex() const;
  void ListIndex(int32_t index);
  int32_t ListCount() const;
  std::string List(int32_t index) const;
  void AddRow(const std::string& row);
  void ApplyProperty(const BlobEntry& entry) override;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
};

class ComboBox : public PopupMenu {
 public:
  static const ClassInfo& Class();
};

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
