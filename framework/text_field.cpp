#include "framework/text_field.h"

#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QValidator>

#include <algorithm>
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

// Code points from `end` back to where `count` of them start, or to 0.
qsizetype BackBy(const QString& text, qsizetype end, qsizetype count) {
  for (; count > 0 && end > 0; --count)
    end -= end >= 2 && text[end - 1].isLowSurrogate() && text[end - 2].isHighSurrogate() ? 2 : 1;
  return end;
}

// Checks every change of a field's text, typed, pasted or set: drops what may
// not enter and keeps the text within its limit, counted in code points, as
// the settings file counts them. What an edit adds beyond the limit is cut
// from its end, just before the cursor, a whole user-perceived character
// (grapheme cluster) at a time, so a flag, an emoji with its skin tone or a
// letter with its accent is kept or dropped whole. The cut never reaches into
// what the field held before: added marks that would only join a character
// already there are dropped, and the field stays as it was.
class FieldInput : public QValidator {
 public:
  FieldInput(QLineEdit* edit, std::function<int32_t()> limit) : QValidator(edit), limit_(std::move(limit)) {
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { held_ = text; });
  }

  State validate(QString& text, int& cursor) const override {
    Fit(text, cursor, held_);
    return Acceptable;
  }

  // `before` is what the field held; text the program sets, or a text cut to
  // a lower limit, is new as a whole.
  void Fit(QString& text, int& cursor, const QString& before) const {
    QString kept;
    kept.reserve(text.size());
    int keptCursor = cursor;
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (!IsDropped(text[i])) kept.append(text[i]);
      else if (i < cursor) --keptCursor;
    }
    if (const int32_t limit = limit_(); limit > 0) {
      const qsizetype added = AddedFrom(before, kept, keptCursor);
      for (qsizetype excess = kept.toUcs4().size() - limit; excess > 0; excess = kept.toUcs4().size() - limit) {
        const qsizetype end = keptCursor > 0 ? keptCursor : kept.size();
        const qsizetype first = BackBy(kept, end, excess);
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, kept);
        clusters.setPosition(first);
        qsizetype start = clusters.isAtBoundary() ? first : clusters.toPreviousBoundary();
        if (keptCursor > 0 && start < added && added <= first) start = added;
        kept.remove(start, end - start);
        if (keptCursor > 0) keptCursor = static_cast<int>(start);
      }
    }
    text = kept;
    cursor = keptCursor;
  }

 private:
  // Where an edit's own text starts: before it, and from the cursor on, the
  // text is what the field held.
  static qsizetype AddedFrom(const QString& before, const QString& text, qsizetype cursor) {
    const qsizetype common = std::min(cursor, before.size() - (text.size() - cursor));
    qsizetype i = 0;
    while (i < common && before[i] == text[i]) ++i;
    return i;
  }

  std::function<int32_t()> limit_;
  QString held_;
};

// The field's text when all of `text` is new: set by the program, or cut to a lower limit.
QString FittedWhole(QLineEdit* edit, QString text) {
  int end = static_cast<int>(text.size());
  static_cast<const FieldInput*>(edit->validator())->Fit(text, end, {});
  return text;
}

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

void TextField::Text(const std::string& text) {
  auto* edit = widgetAs<QLineEdit>();
  edit->setText(FittedWhole(edit, QString::fromStdString(text)));
}

void TextField::LimitText(int32_t limit) {
  limit_ = limit;
  // A lower limit cuts the text at once.
  auto* edit = widgetAs<QLineEdit>();
  const QString text = FittedWhole(edit, edit->text());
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
