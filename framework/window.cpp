/*
 * Window joins a framework object to a top-level QWidget. Constructor raises Layout and
 * CreateControls, applies the collected flags and size to the widget, and lists the window as open
 * and as the implicit instance of its class. It then shows the window and raises Open. Close() and
 * the close box both end in WindowWidget::closeEvent, which raises Close once, marks the window
 * closed and moves its reference from the open list to the closed list. ReleaseWindowGlobals drops
 * both lists at the end of a run.
 */
#include "framework/window.h"

#include <QCloseEvent>
#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

#include "framework/controls.h"
#include "framework/property_blob.h"
#include "framework/runtime.h"
#include "framework/window_registry.h"

namespace fw {
namespace {

// The top-level widget; its close box raises the window's Close event.
class WindowWidget : public QWidget {
 public:
  explicit WindowWidget(Window& owner) : owner_(owner) {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  Window& owner_;
};

struct WindowGlobals {
  std::vector<Ref<Window>> open;     // the framework keeps every open window alive
  std::vector<Ref<Window>> closed;   // released at the end of the run, never inside their own events
  // The implicit map holds raw pointers with no reference; Forget erases a window's entries when
  // it moves the window out of `open`. std::less<> lets find take a string_view without building a
  // string.
  std::map<std::string, Window*, std::less<>> implicit;
};

WindowGlobals& Globals() {
  static WindowGlobals globals;
  return globals;
}

void Forget(Window& window) {
  WindowGlobals& g = Globals();
  // Erases every name that maps to this window, not just the first.
  for (auto it = g.implicit.begin(); it != g.implicit.end();)
    it = it->second == &window ? g.implicit.erase(it) : std::next(it);
  for (auto it = g.open.begin(); it != g.open.end(); ++it) {
    if (it->get() == &window) {
      // Moving the reference to `closed` instead of dropping it keeps the window alive while
      // closeEvent is still running on it.
      g.closed.push_back(*it);
      g.open.erase(it);
      break;
    }
  }
}

}  // namespace

struct Window::Impl {
  QPointer<WindowWidget> widget;
  std::vector<std::pair<std::string, Ref<Control>>> controls;
  std::vector<Ref<Object>> owned;  // objects made with New that are not controls
  std::string title;
  int32_t width = 0, height = 0;
  bool visible = true, resizeable = true, closeButton = true, minimizeButton = true, maximizeButton = true;
  bool open = false;
  bool closing = false;
};

void WindowWidget::closeEvent(QCloseEvent* event) {
  Window::Impl& impl = owner_.impl();
  // A window that never opened closes without raising Close, and `closing` makes a Close() called
  // from inside the Close handler only accept the event.
  if (impl.open && !impl.closing) {
    impl.closing = true;
    // Holds a reference for the duration of the handler, so the window outlives the program
    // dropping its own references there.
    Ref<Window> keep(&owner_);
    CallIntoProgram([&] { RaiseEvent(owner_, "Close"); });
    impl.open = false;
    Forget(owner_);
  }
  // The event is accepted in every case, so nothing here keeps the window open after Close.
  event->accept();
}

const ClassInfo& Window::Class() {
  static const ClassInfo& info = ClassBuilder<Window>("Window", nullptr)
                                     .Method("Constructor", &Window::Constructor)
                                     .Method("Close", &Window::Close)
                                     .Register();
  return info;
}

Window::Window() : impl_(std::make_unique<Impl>()) {
  impl_->widget = new WindowWidget(*this);
  // Closing only hides the widget; ~Window deletes it.
  impl_->widget->setAttribute(Qt::WA_DeleteOnClose, false);
}

Window::~Window() {
  impl_->controls.clear();
  impl_->owned.clear();
  // QPointer reads null if the widget is already gone, and deleting null does nothing.
  delete impl_->widget.data();
}

void Window::Constructor() {
  RaiseEvent(*this, "Layout");
  RaiseEvent(*this, "CreateControls");

  // Layout and CreateControls run first, so the size, flags and visibility they set are in place
  // before they are applied below.
  QWidget* w = impl_->widget;
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (impl_->closeButton) flags |= Qt::WindowCloseButtonHint;
  if (impl_->minimizeButton) flags |= Qt::WindowMinimizeButtonHint;
  if (impl_->maximizeButton) flags |= Qt::WindowMaximizeButtonHint;
  w->setWindowFlags(flags);
  // Width and height stay 0 unless Width and Height entries were applied.
  if (impl_->resizeable)
    w->resize(impl_->width, impl_->height);
  else
    w->setFixedSize(impl_->width, impl_->height);

  impl_->open = true;
  WindowGlobals& g = Globals();
  g.open.emplace_back(this);
  // emplace does not overwrite, so if an open window of the same class is already listed, it stays
  // the implicit instance until it closes. A null ObjectClass() adds no entry.
  if (const ClassInfo* cls = ObjectClass()) g.implicit.emplace(cls->Name(), this);
  if (impl_->visible) w->show();
  Ref<Window> keep(this);
  CallIntoProgram([&] { RaiseEvent(*this, "Open"); });
}

Ref<Object> Window::New(const ClassInfo& cls) {
  Ref<Object> obj = cls.NewObject();
  if (auto* control = dynamic_cast<Control*>(obj.get())) {
    // A control only learns its owner here and joins the control list through AddControl; other
    // objects go into `owned`, so they live as long as the window.
    control->owner_ = this;
  } else {
    impl_->owned.push_back(obj);
  }
  return obj;
}

void Window::AddControl(const std::string& name, const Ref<Control>& control) {
  if (!control) RaiseNilObject();
  control->owner_ = this;
  control->name_ = name;
  // A name already present is replaced in place, keeping its position: adding "a", "b" and then
  // "a" again still lists a, b.
  for (auto& [n, c] : impl_->controls) {
    if (n == name) {
      c = control;
      return;
    }
  }
  impl_->controls.emplace_back(name, control);
}

Ref<Control> Window::ControlByName(std::string_view name) const {
  for (const auto& [n, c] : impl_->controls)
    if (n == name) return c;
  // An unknown name gives nil; the search is linear in the order controls were added.
  return nullptr;
}

std::vector<std::string> Window::ControlNames() const {
  std::vector<std::string> names;
  for (const auto& entry : impl_->controls) names.push_back(entry.first);
  return names;
}

QWidget* Window::widget() const { return impl_->widget; }

std::string Window::Title() const { return impl_->title; }

void Window::Title(const std::string& title) {
  impl_->title = title;
  impl_->widget->setWindowTitle(QString::fromStdString(title));
}

void Window::Close() {
  if (impl_->widget) impl_->widget->close();
}

bool Window::IsOpen() const { return impl_->open; }

void Window::ApplyProperty(const BlobEntry& entry) {
  const std::string& n = entry.name;
  // std::get throws std::bad_variant_access when an entry's stored type differs from the one its
  // name expects; unknown names fall through without effect.
  auto asInt = [&] { return std::get<int32_t>(entry.value); };
  auto asBool = [&] { return std::get<bool>(entry.value); };
  // Only Title reaches the widget at once; the other fields are read only by Constructor, so
  // applying them after it has run changes nothing visible.
  if (n == "Width") impl_->width = asInt();
  else if (n == "Height") impl_->height = asInt();
  else if (n == "Title") Title(std::get<std::string>(entry.value));
  else if (n == "Visible") impl_->visible = asBool();
  else if (n == "Resizeable") impl_->resizeable = asBool();
  else if (n == "CloseButton") impl_->closeButton = asBool();
  else if (n == "MinimizeButton") impl_->minimizeButton = asBool();
  else if (n == "MaximizeButton") impl_->maximizeButton = asBool();
}

Ref<Window> GetImplicitWindow(std::string_view className) {
  WindowGlobals& g = Globals();
  auto it = g.implicit.find(className);
  // A closed window is no longer found, because Forget erased its entry.
  return it == g.implicit.end() ? nullptr : Ref<Window>(it->second);
}

void SetProperties(Object& target, std::string_view blob) {
  auto* designable = dynamic_cast<Designable*>(&target);
  if (!designable) throw UnsupportedOperationException("object takes no design-time properties");
  // The blob is decoded in full before any entry is applied, so a malformed blob applies nothing.
  // An entry that throws leaves the earlier entries applied.
  for (const BlobEntry& entry : DecodePropertyBlob(blob)) designable->ApplyProperty(entry);
}

void ReleaseWindowGlobals() {
  WindowGlobals& g = Globals();
  g.implicit.clear();
  // Both lists are moved out before they are cleared, so code that reaches Globals() while a
  // window is being destroyed finds them already empty.
  std::vector<Ref<Window>> open = std::move(g.open);
  std::vector<Ref<Window>> closed = std::move(g.closed);
  open.clear();
  closed.clear();
}

void RegisterWindowClasses() {
  // Each Class() call registers its class on the first call only, through a function-local static.
  Window::Class();
  Control::Class();
  RectControl::Class();
  Label::Class();
  TextField::Class();
  PushButton::Class();
  RadioButton::Class();
  PopupMenu::Class();
  ComboBox::Class();
  Timer::Class();
}

}  // namespace fw
