/*
 * Implements the window controls: each class registers its class info under a parent class, and
 * properties read from a blob reach it through ApplyProperty, which handles its own names and
 * passes the rest to its base. Rect controls create their Qt widget in Constructor, under the
 * owner window's top-level widget, and every widget accessor needs that call first. Font, geometry
 * and caption fit depend on each other: a change of width or caption refits a button's font.
 * Events raised by widgets or the timer run the handlers registered for that event name. Text
 * fields filter every change through a validator that drops control characters and enforces a
 * character limit.
 */
#include "framework/controls.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QValidator>

#include <cmath>

#include "framework/property_blob.h"
#include "framework/runtime.h"
#include "framework/window_registry.h"

namespace fw {
namespace {

QString ToQ(const std::string& s) { return QString::fromStdString(s); }

// Control characters (NUL, TAB, ESC, NEL, ...) and the line and paragraph
// separators never enter a single-line field: its value is one line of text.
bool IsDropped(QChar c) {
  return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Checks every change of a field's text, typed, pasted or set: drops what may
// not enter and keeps the text within its limit, counted in characters, not
// UTF-16 units. What an edit adds beyond the limit is cut from its end, just
// before the cursor, a whole character at a time, so an insertion at the
// limit changes nothing and a character is never split.
class FieldInput : public QValidator {
 public:
  FieldInput(QObject* parent, std::function<int32_t()> limit) : QValidator(parent), limit_(std::move(limit)) {}

  // Always returns Acceptable: an edit is never refused, only rewritten. Example with limit 3:
  // inserting X into "abc" after "ab" gives "abXc" and cursor 3; the excess of 1 removes the
  // character before the cursor, leaving "abc" with cursor 2.
  State validate(QString& text, int& cursor) const override {
    QString kept;
    kept.reserve(text.size());
    // Each dropped character before the cursor moves the cursor left by one, so it stays after the
    // same kept character.
    int keptCursor = cursor;
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (!IsDropped(text[i])) kept.append(text[i]);
      else if (i < cursor) --keptCursor;
    }
    // A limit of 0 or below means no limit.
    if (const int32_t limit = limit_(); limit > 0) {
      auto charLength = [&](qsizetype end) {
        // Two UTF-16 units when the text before `end` ends in a surrogate pair, so a pair is
        // removed whole.
        return end >= 2 && kept[end - 1].isLowSurrogate() && kept[end - 2].isHighSurrogate() ? 2 : 1;
      };
      // Excess is counted in code points through toUcs4; each pass removes one character.
      for (qsizetype excess = kept.toUcs4().size() - limit; excess > 0; --excess) {
        // With the cursor at 0 there is nothing before it to cut, so the text is cut from its end
        // instead.
        const qsizetype end = keptCursor > 0 ? keptCursor : kept.size();
        const int n = charLength(end);
        kept.remove(end - n, n);
        if (keptCursor > 0) keptCursor -= n;
      }
    }
    text = kept;
    cursor = keptCursor;
    return Acceptable;
  }

 private:
  std::function<int32_t()> limit_;
};

// The room a button's caption has inside the control.
int CaptionRoom(const QAbstractButton& button) {
  const QStyle* style = button.style();
  if (qobject_cast<const QRadioButton*>(&button))
    return button.width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &button) -
           style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &button);
  return button.width() - 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button) - 2;
}

// The layout was drawn for a narrower system font than ours: a caption that
// would be cut off at its control's edge takes the condensed face of the font
// and, if it still does not fit, a smaller size, so that it is always whole.
QFont FittingFont(const QAbstractButton& button, QFont font) {
  const int room = CaptionRoom(button);
  QString shown = button.text();
  // Measures the text as shown, where "&&" is a single "&".
  shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
  // What counts is where the ink ends, not the advance past the last glyph;
  // a glyph's faint anti-aliased edge may touch the border.
  auto fits = [&](const QFont& f) {
    QFontMetrics metrics(f);
    // A caption fits if either its advance or its ink's right edge is within the room.
    return metrics.horizontalAdvance(shown) <= room || metrics.tightBoundingRect(shown).right() <= room;
  };
  // With no room or no caption, there is nothing to fit, so the font is kept.
  if (room <= 0 || shown.isEmpty() || fits(font)) return font;
  font.setStretch(QFont::Condensed);
  constexpr int kSmallestReadable = 9;
  while (!fits(font) && font.pixelSize() > kSmallestReadable) font.setPixelSize(font.pixelSize() - 1);
  return font;
}

}  // namespace

// ---- Control ---------------------------------------------------------------

const ClassInfo& Control::Class() {
  // The static local registers the class once, on first call; Control is the root, with no base.
  static const ClassInfo& info =
      ClassBuilder<Control>("Control", nullptr).Method("Constructor", &Control::Constructor).Register();
  return info;
}

Control::~Control() = default;

void Control::AddEventHandler(std::string_view event, Delegate handler) {
  handlers_.emplace_back(std::string(event), std::move(handler));
}

void Control::RaiseControlEvent(std::string_view event) {
  // Holds a Ref to the control while the handlers run, so a handler that lets go of the control
  // does not end it while the loop still uses it.
  Ref<Control> keep(this);
  // Matching handlers are copied first, so a handler that adds another handler does not change the
  // list being walked.
  std::vector<Delegate> bound;
  for (const auto& [e, h] : handlers_)
    if (e == event) bound.push_back(h);
  for (const Delegate& handler : bound) CallIntoProgram([&] { handler(*this); });
}

// The base accepts and ignores any property name no subclass handled.
void Control::ApplyProperty(const BlobEntry&) {}

void RuntimeAddEventHandler(Control& control, std::string_view event, Delegate handler) {
  control.AddEventHandler(event, std::move(handler));
}

// ---- RectControl -----------------------------------------------------------

struct RectControl::Impl {
  // QPointer turns null if Qt deletes the widget, for example with its parent.
  QPointer<QWidget> widget;
  QFont font;  // the font last set on the widget
  bool fontSet = false;
  // Starts at -1, so the first UpdateGeometry always refits the caption.
  int32_t fittedWidth = -1;
};

const ClassInfo& RectControl::Class() {
  static const ClassInfo& info = ClassBuilder<RectControl>("RectControl", &Control::Class()).Register();
  return info;
}

RectControl::RectControl() : impl_(std::make_unique<Impl>()) {}

RectControl::~RectControl() { delete impl_->widget.data(); }

void RectControl::Constructor() {
  // A second Constructor call keeps the widget already made.
  if (impl_->widget) return;
  Window* owner = OwnerWindow();
  // Without an owner window, the widget is created with no parent.
  QWidget* parent = owner ? TopLevelWidget(*owner) : nullptr;
  impl_->widget = CreateWidget(parent);
  UpdateFont();
}

QWidget* RectControl::widget() const {
  // Every accessor that reaches the widget throws here until Constructor has run.
  if (!impl_->widget) throw NilObjectException("control " + Name() + " has not been constructed");
  return impl_->widget;
}

// isHidden reports the widget's own flag, so a control reads as visible even while its window is
// not shown.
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

// Starts from the application font. Unit 0 means pixels, rounded (12.6 gives 13 px); any other
// unit means points. Fitting runs only for buttons whose font has a pixel size; a size set in
// points reports pixelSize -1.
void RectControl::UpdateFont() {
  if (!impl_->widget) return;
  QFont font = QApplication::font();
  if (textSize_ > 0) {
    if (textUnit_ == 0)
      font.setPixelSize(static_cast<int>(std::lround(textSize_)));
    else
      font.setPointSizeF(textSize_);
  }
  font.setBold(bold_);
  if (auto* button = qobject_cast<QAbstractButton*>(impl_->widget.data()); button && font.pixelSize() > 0)
    font = FittingFont(*button, font);
  // Setting a font makes the toolkit resolve it and lay the control out
  // again: skip it while creation sets values that leave the font as it is.
  if (impl_->fontSet && font == impl_->font) return;
  impl_->fontSet = true;
  impl_->font = font;
  impl_->widget->setFont(font);
}

void RectControl::UpdateGeometry() {
  // Positions are kept relative to the window and made relative to the parent control here: left
  // 120 in a parent at left 100 gives x 20.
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

// Geometry names only store their value, and UpdateGeometry runs once at the end. A value of the
// wrong type makes std::get throw.
void RectControl::ApplyProperty(const BlobEntry& entry) {
  const std::string& n = entry.name;
  const BlobValue& v = entry.value;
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
      // The parent must be a RectControl found by name in the same owner window.
      auto* parent = owner ? dynamic_cast<RectControl*>(owner->ControlByName(parentName).get()) : nullptr;
      if (!parent) throw NilObjectException("no parent control named " + parentName);
      // Visibility is read before setParent, so it can be restored afterwards.
      bool shown = Visible();
      parent_ = parent;
      widget()->setParent(parent->widget());
      widget()->setVisible(shown);  // reparenting hides a widget
    }
  } else {
    // Returns here, so names the base handles do not trigger UpdateGeometry.
    Control::ApplyProperty(entry);
    return;
  }
  if (n == "Left" || n == "Top" || n == "Width" || n == "Height" || n == "InitialParent") UpdateGeometry();
}

// ---- Label -----------------------------------------------------------------

const ClassInfo& Label::Class() {
  static const ClassInfo& info = ClassBuilder<Label>("Label", &RectControl::Class()).Register();
  return info;
}

QWidget* Label::CreateWidget(QWidget* parent) {
  auto* label = new QLabel(parent);
  // Plain text, so a caption is never read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

void Label::Caption(const std::string& text) {
  text_ = text;
  QString shown = ToQ(text);
  // CRLF is replaced before lone CR; the other order would turn "a\r\nb" into two line breaks
  // instead of one.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(u'\r', u'\n');
  static_cast<QLabel*>(widget())->setText(shown);
}

void Label::MultiLine(bool multiLine) {
  multiLine_ = multiLine;
  // Wrapping is on only for a multiline label.
  static_cast<QLabel*>(widget())->setWordWrap(multiLine);
}

void Label::ApplyProperty(const BlobEntry& entry) {
  if (entry.name == "Text") Caption(std::get<std::string>(entry.value));
  else if (entry.name == "Multiline") MultiLine(std::get<bool>(entry.value));
  else RectControl::ApplyProperty(entry);
}

// ---- TextField -------------------------------------------------------------

const ClassInfo& TextField::Class() {
  static const ClassInfo& info = ClassBuilder<TextField>("TextField", &RectControl::Class()).Register();
  return info;
}

QWidget* TextField::CreateWidget(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  // The lambda reads limit_ on each check, so LimitText takes effect without a new validator; the
  // edit owns the validator as its parent.
  edit->setValidator(new FieldInput(edit, [this] { return limit_; }));
  return edit;
}

std::string TextField::Text() const { return static_cast<QLineEdit*>(widget())->text().toStdString(); }

void TextField::Text(const std::string& text) { static_cast<QLineEdit*>(widget())->setText(ToQ(text)); }

void TextField::LimitText(int32_t limit) {
  limit_ = limit;
  // A lower limit cuts the text at once.
  auto* edit = static_cast<QLineEdit*>(widget());
  // Runs the validator with the cursor at the end, so excess is cut from the end: "hello" with
  // limit 3 becomes "hel". setText is called only when the text changed.
  QString text = edit->text();
  int end = static_cast<int>(text.size());
  edit->validator()->validate(text, end);
  if (text != edit->text()) edit->setText(text);
}

void TextField::ApplyProperty(const BlobEntry& entry) {
  const std::string& n = entry.name;
  // widget() is reached before any name is checked, so every property needs a constructed control.
  auto* edit = static_cast<QLineEdit*>(widget());
  if (n == "Text") Text(std::get<std::string>(entry.value));
  else if (n == "LimitText") LimitText(std::get<int32_t>(entry.value));
  else if (n == "Password") edit->setEchoMode(std::get<bool>(entry.value) ? QLineEdit::Password : QLineEdit::Normal);
  else if (n == "ReadOnly") edit->setReadOnly(std::get<bool>(entry.value));
  else if (n == "Border") edit->setFrame(std::get<bool>(entry.value));
  else if (n == "CueText") edit->setPlaceholderText(ToQ(std::get<std::string>(entry.value)));
  else RectControl::ApplyProperty(entry);
}

// ---- Buttons ---------------------------------------------------------------

void ButtonControl::Caption(const std::string& caption) {
  caption_ = caption;
  // "&&" shows as one "&": the toolkit's own mnemonic escape.
  static_cast<QAbstractButton*>(widget())->setText(ToQ(caption));
  // A new caption may need a different font to fit.
  UpdateFont();
}

void ButtonControl::ApplyProperty(const BlobEntry& entry) {
  if (entry.name == "Caption") Caption(std::get<std::string>(entry.value));
  else RectControl::ApplyProperty(entry);
}

const ClassInfo& PushButton::Class() {
  static const ClassInfo& info = ClassBuilder<PushButton>("PushButton", &RectControl::Class()).Register();
  return info;
}

QWidget* PushButton::CreateWidget(QWidget* parent) {
  auto* button = new QPushButton(parent);
  // Not auto-default, so focusing it in a dialog does not make it the button that Enter presses.
  button->setAutoDefault(false);
  // With the button as context, the connection ends when the button is destroyed.
  QObject::connect(button, &QPushButton::clicked, button, [this] { RaiseControlEvent("Action"); });
  return button;
}

const ClassInfo& RadioButton::Class() {
  static const ClassInfo& info = ClassBuilder<RadioButton>("RadioButton", &RectControl::Class()).Register();
  return info;
}

QWidget* RadioButton::CreateWidget(QWidget* parent) { return new QRadioButton(parent); }

bool RadioButton::Value() const { return static_cast<QRadioButton*>(widget())->isChecked(); }
void RadioButton::Value(bool on) { static_cast<QRadioButton*>(widget())->setChecked(on); }

void RadioButton::ApplyProperty(const BlobEntry& entry) {
  if (entry.name == "Value") Value(std::get<bool>(entry.value));
  else ButtonControl::ApplyProperty(entry);
}

// ---- PopupMenu / ComboBox --------------------------------------------------

const ClassInfo& PopupMenu::Class() {
  static const ClassInfo& info = ClassBuilder<PopupMenu>("PopupMenu", &RectControl::Class()).Register();
  return info;
}

QWidget* PopupMenu::CreateWidget(QWidget* parent) {
  auto* box = new QComboBox(parent);
  // Qt emits this for programmatic changes too, including when the first row added to an empty
  // list becomes current, so filling the rows raises Change.
  QObject::connect(box, &QComboBox::currentIndexChanged, box, [this](int) { RaiseControlEvent("Change"); });
  return box;
}

int32_t PopupMenu::ListIndex() const { return static_cast<QComboBox*>(widget())->currentIndex(); }
void PopupMenu::ListIndex(int32_t index) { static_cast<QComboBox*>(widget())->setCurrentIndex(index); }
int32_t PopupMenu::ListCount() const { return static_cast<QComboBox*>(widget())->count(); }

std::string PopupMenu::List(int32_t index) const {
  // The range is checked here, so an out-of-range index raises OutOfBoundsException.
  if (index < 0 || index >= ListCount()) throw OutOfBoundsException("list index out of bounds");
  return static_cast<QComboBox*>(widget())->itemText(index).toStdString();
}

void PopupMenu::AddRow(const std::string& row) { static_cast<QComboBox*>(widget())->addItem(ToQ(row)); }

void PopupMenu::ApplyProperty(const BlobEntry& entry) {
  if (entry.name == "InitialValue") {
    // One row per line; the line ending after the last row opens no new row.
    const std::string& rows = std::get<std::string>(entry.value);
    std::string row;
    // Each CR or LF ends a row: "a\nb\n" gives the rows "a" and "b".
    for (char c : rows) {
      if (c == '\r' || c == '\n') {
        if (c == '\n' && !row.empty() && row.back() == '\r') row.pop_back();
        AddRow(row);
        row.clear();
      } else {
        row += c;
      }
    }
    // A last row without a line ending is still added; an empty tail adds nothing.
    if (!row.empty()) AddRow(row);
  } else if (entry.name == "ListIndex") {
    ListIndex(std::get<int32_t>(entry.value));
  } else {
    RectControl::ApplyProperty(entry);
  }
}

const ClassInfo& ComboBox::Class() {
  static const ClassInfo& info = ClassBuilder<ComboBox>("ComboBox", &PopupMenu::Class()).Register();
  return info;
}

// ---- Timer -----------------------------------------------------------------

struct Timer::Impl {
  QTimer timer;
};

const ClassInfo& Timer::Class() {
  static const ClassInfo& info = ClassBuilder<Timer>("Timer", &Control::Class()).Register();
  return info;
}

Timer::Timer() : impl_(std::make_unique<Impl>()) {
  QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
    // A one-shot timer marks itself disabled before the handlers run, so a handler sees Enabled
    // false and may enable it again.
    if (mode_ == 1) enabled_ = false;
    RaiseControlEvent("Action");
  });
  // Brings the QTimer in line with the initial mode, period and enabled values.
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
  // Mode 0 never runs, mode 1 fires once, and any other mode repeats.
  t.setSingleShot(mode_ == 1);
  // A period of 0 or below becomes 1 ms.
  t.setInterval(std::max(period_, 1));
  if (enabled_ && mode_ != 0) {
    // Only a stopped timer is started here; a running one is not started again.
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
