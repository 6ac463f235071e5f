/*
 * Control keeps a list of named event handlers and runs them, and RectControl owns a toolkit
 * widget that its Constructor creates. RectControl keeps its geometry in window coordinates and
 * turns it into coordinates relative to its parent. It rebuilds the font whenever the text size,
 * the text unit, the boldness or the width changes. Blob entries arrive one at a time through
 * ApplyProperty. Visible, Enabled and InitialParent need the widget, because widget() throws until
 * Constructor has run.
 */
#include "framework/control.h"

#include <QApplication>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <cmath>

#include "framework/property_blob.h"
#include "framework/runtime.h"

namespace fw {

const ClassInfo& Control::Class() {
  static const ClassInfo& info =
      ClassBuilder<Control>("Control", nullptr).Method("Constructor", &Control::Constructor).Register();
  return info;
}

Control::~Control() = default;

void Control::AddEventHandler(std::string_view event, Delegate handler) {
  handlers_.emplace_back(std::string(event), std::move(handler));
}

void Control::RaiseControlEvent(std::string_view event) {
  // The reference keeps the control alive while handlers run. Copying the matching handlers first
  // means that a handler which adds handlers cannot disturb the loop.
  Ref<Control> keep(this);
  std::vector<Delegate> bound;
  for (const auto& [e, h] : handlers_)
    if (e == event) bound.push_back(h);
  for (const Delegate& handler : bound) CallIntoProgram([&] { handler(*this); });
}

void Control::ApplyProperty(const BlobEntry&) {}

void RuntimeAddEventHandler(Control& control, std::string_view event, Delegate handler) {
  control.AddEventHandler(event, std::move(handler));
}

// QPointer reads null once the toolkit deletes the widget, for example together with its parent.
// fittedWidth starts at -1 so the first geometry update always refits the caption.
struct RectControl::Impl {
  QPointer<QWidget> widget;
  QFont font;  // the font last set on the widget
  bool fontSet = false;
  int32_t fittedWidth = -1;
};

const ClassInfo& RectControl::Class() {
  static const ClassInfo& info = ClassBuilder<RectControl>("RectControl", &Control::Class()).Register();
  return info;
}

RectControl::RectControl() : impl_(std::make_unique<Impl>()) {}

// If the widget went with its parent, the QPointer is null and nothing is deleted.
RectControl::~RectControl() { delete impl_->widget.data(); }

void RectControl::Constructor() {
  // A repeated call keeps the existing widget instead of making a second one.
  if (impl_->widget) return;
  Window* owner = OwnerWindow();
  QWidget* parent = owner ? owner->widget() : nullptr;
  impl_->widget = CreateWidget(parent);
  UpdateFont();
}

QWidget* RectControl::widget() const {
  if (!impl_->widget) throw NilObjectException("control " + Name() + " has not been constructed");
  return impl_->widget;
}

bool RectControl::Visible() const { return !widget()->isHidden(); }
void RectControl::Visible(bool visible) { widget()->setVisible(visible); }
bool RectControl::Enabled() const { return widget()->isEnabled(); }
void RectControl::Enabled(bool enabled) { widget()->setEnabled(enabled); }
void RectControl::SetFocus() { widget()->setFocus(Qt::OtherFocusReason); }
bool RectControl::HasFocus() const { return widget()->hasFocus(); }

void RectControl::TextSize(float size) {
  textSize_ = size;
  UpdateFont();
}

void RectControl::TextUnit(int32_t unit) {
  textUnit_ = unit;
  UpdateFont();
}

void RectControl::UpdateFont() {
  // Before Constructor there is no widget, which is why Constructor calls this once it has made
  // one.
  if (!impl_->widget) return;
  QFont font = QApplication::font();
  // A size of 0 or less keeps the application font's size. Unit 0 means pixels, rounded so that
  // 11.5 becomes 12; any other unit means points.
  if (textSize_ > 0) {
    if (textUnit_ == 0)
      font.setPixelSize(static_cast<int>(std::lround(textSize_)));
    else
      font.setPointSizeF(textSize_);
  }
  font.setBold(bold_);
  // The subclass hook sees the font after bold is applied, since boldness changes how wide a
  // caption is.
  font = ShownFont(font);
  // Setting a font makes the toolkit resolve it and lay the control out
  // again: skip it while creation sets values that leave the font as it is.
  if (impl_->fontSet && font == impl_->font) return;
  impl_->fontSet = true;
  impl_->font = font;
  impl_->widget->setFont(font);
}

QFont RectControl::ShownFont(const QFont& font) const { return font; }

void RectControl::UpdateGeometry() {
  // Both rectangles are in window coordinates. A control at 120,80 inside a parent at 100,50 is
  // therefore placed at 20,30 within the parent's widget.
  int32_t x = left_, y = top_;
  if (parent_) {
    x -= parent_->left_;
    y -= parent_->top_;
  }
  widget()->setGeometry(x, y, width_, height_);
  if (impl_->fittedWidth != width_) {  // a caption's fit depends on the width
    impl_->fittedWidth = width_;
    UpdateFont();
  }
}

void RectControl::ApplyProperty(const BlobEntry& entry) {
  const std::string& n = entry.name;
  const BlobValue& v = entry.value;
  // These four only store the value; the widget is moved once, at the end of the method.
  if (n == "Left") left_ = std::get<int32_t>(v);
  else if (n == "Top") top_ = std::get<int32_t>(v);
  else if (n == "Width") width_ = std::get<int32_t>(v);
  else if (n == "Height") height_ = std::get<int32_t>(v);
  else if (n == "Visible") Visible(std::get<bool>(v));
  else if (n == "Enabled") Enabled(std::get<bool>(v));
  else if (n == "Bold") {
    bold_ = std::get<bool>(v);
    UpdateFont();
  } else if (n == "InitialParent") {
    const std::string& parentName = std::get<std::string>(v);
    if (!parentName.empty()) {
      Window* owner = OwnerWindow();
      auto* parent = owner ? dynamic_cast<RectControl*>(owner->ControlByName(parentName).get()) : nullptr;
      if (!parent) throw NilObjectException("no parent control named " + parentName);
      // Visibility is read before reparenting so that it can be restored afterwards.
      bool shown = Visible();
      parent_ = parent;
      widget()->setParent(parent->widget());
      widget()->setVisible(shown);  // reparenting hides a widget
    }
  } else {
    Control::ApplyProperty(entry);
    return;
  }
  // Each position, size or parent entry moves the widget again, and a width change also refits the
  // font through UpdateGeometry.
  if (n == "Left" || n == "Top" || n == "Width" || n == "Height" || n == "InitialParent") UpdateGeometry();
}

}  // namespace fw
