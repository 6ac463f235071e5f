#include "framework/buttons.h"

#include <QFont>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "framework/property_blob.h"

namespace fw {
namespace {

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
  shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
  // What counts is where the ink ends, not the advance past the last glyph;
  // a glyph's faint anti-aliased edge may touch the border.
  auto fits = [&](const QFont& f) {
    QFontMetrics metrics(f);
    return metrics.horizontalAdvance(shown) <= room || metrics.tightBoundingRect(shown).right() <= room;
  };
  if (room <= 0 || shown.isEmpty() || fits(font)) return font;
  font.setStretch(QFont::Condensed);
  constexpr int kSmallestReadable = 9;
  while (!fits(font) && font.pixelSize() > kSmallestReadable) font.setPixelSize(font.pixelSize() - 1);
  return font;
}

}  // namespace

void ButtonControl::Caption(const std::string& caption) {
  caption_ = caption;
  // "&&" shows as one "&": the toolkit's own mnemonic escape.
  widgetAs<QAbstractButton>()->setText(QString::fromStdString(caption));
  UpdateFont();
}

QFont ButtonControl::ShownFont(const QFont& font) const {
  return font.pixelSize() > 0 ? FittingFont(*widgetAs<QAbstractButton>(), font) : font;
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
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, button, [this] { RaiseControlEvent("Action"); });
  return button;
}

const ClassInfo& RadioButton::Class() {
  static const ClassInfo& info = ClassBuilder<RadioButton>("RadioButton", &RectControl::Class()).Register();
  return info;
}

QWidget* RadioButton::CreateWidget(QWidget* parent) { return new QRadioButton(parent); }

bool RadioButton::Value() const { return widgetAs<QRadioButton>()->isChecked(); }
void RadioButton::Value(bool on) { widgetAs<QRadioButton>()->setChecked(on); }

void RadioButton::ApplyProperty(const BlobEntry& entry) {
  if (entry.name == "Value") Value(std::get<bool>(entry.value));
  else ButtonControl::ApplyProperty(entry);
}

}  // namespace fw
