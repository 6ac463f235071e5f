#include "framework/text_field.h"

#include <QLineEdit>
#include <QValidator>

#include <functional>
#include <utility>

#include "framework/property_blob.h"

namespace fw {
namespace {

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

  State validate(QString& text, int& cursor) const override {
    QString kept;
    kept.reserve(text.size());
    int keptCursor = cursor;
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (!IsDropped(text[i])) kept.append(text[i]);
      else if (i < cursor) --keptCursor;
    }
    if (const int32_t limit = limit_(); limit > 0) {
      auto charLength = [&](qsizetype end) {
        return end >= 2 && kept[end - 1].isLowSurrogate() && kept[end - 2].isHighSurrogate() ? 2 : 1;
      };
      for (qsizetype excess = kept.toUcs4().size() - limit; excess > 0; --excess) {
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

}  // namespace

const ClassInfo& TextField::Class() {
  static const ClassInfo& info = ClassBuilder<TextField>("TextField", &RectControl::Class()).Register();
  return info;
}

QWidget* TextField::CreateWidget(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setValidator(new FieldInput(edit, [this] { return limit_; }));
  return edit;
}

std::string TextField::Text() const { return widgetAs<QLineEdit>()->text().toStdString(); }

void TextField::Text(const std::string& text) { widgetAs<QLineEdit>()->setText(QString::fromStdString(text)); }

void TextField::LimitText(int32_t limit) {
  limit_ = limit;
  // A lower limit cuts the text at once.
  auto* edit = widgetAs<QLineEdit>();
  QString text = edit->text();
  int end = static_cast<int>(text.size());
  edit->validator()->validate(text, end);
  if (text != edit->text()) edit->setText(text);
}

void TextField::ApplyProperty(const BlobEntry& entry) {
  const std::string& n = entry.name;
  auto* edit = widgetAs<QLineEdit>();
  if (n == "Text") Text(std::get<std::string>(entry.value));
  else if (n == "LimitText") LimitText(std::get<int32_t>(entry.value));
  else if (n == "Password") edit->setEchoMode(std::get<bool>(entry.value) ? QLineEdit::Password : QLineEdit::Normal);
  else if (n == "ReadOnly") edit->setReadOnly(std::get<bool>(entry.value));
  else if (n == "Border") edit->setFrame(std::get<bool>(entry.value));
  else if (n == "CueText") edit->setPlaceholderText(QString::fromStdString(std::get<std::string>(entry.value)));
  else RectControl::ApplyProperty(entry);
}

}  // namespace fw
