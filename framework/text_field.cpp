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
// Nor does half of a surrogate pair: it is no character, and no file could
// hold it.
bool IsDropped(const QString& text, qsizetype i) {
  const QChar c = text[i];
  if (c.isHighSurrogate()) return i + 1 == text.size() || !text[i + 1].isLowSurrogate();
  if (c.isLowSurrogate()) return i == 0 || !text[i - 1].isHighSurrogate();
  return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

qsizetype CodePoints(QStringView text) {
  qsizetype n = text.size();
  for (qsizetype i = 1; i < text.size(); ++i)
    if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) --n;
  return n;
}

// Where an edit's own text lies in `text`, from its first unit to just past its last.
struct Span {
  qsizetype start = 0;
  qsizetype end = 0;
};

// The edit replaced `before`'s [from, to), the selection or the cursor it
// met; all that stands between what the field held on either side of them is
// the edit's own, even where it starts as the replaced text did. An edit
// elsewhere (an input method rewriting text beside the cursor, an undo) is
// told by what differs between the two texts.
Span EditedSpan(const QString& before, qsizetype from, qsizetype to, const QString& text) {
  const QStringView held(before), now(text);
  const qsizetype after = before.size() - to;
  if (now.size() >= from + after && now.left(from) == held.left(from) && now.right(after) == held.right(after))
    return {from, now.size() - after};
  const qsizetype common = std::min(held.size(), now.size());
  qsizetype start = 0, end = 0;
  while (start < common && held[start] == now[start]) ++start;
  while (end < common - start && held[held.size() - 1 - end] == now[now.size() - 1 - end]) ++end;
  return {start, now.size() - end};
}

// Checks every change of a field's text, typed, pasted or set: drops what may
// not enter and keeps the text within its limit, counted in code points, as
// the settings file counts them. What an edit adds beyond the limit is cut
// from the end of the edit's own text, a whole user-perceived character
// (grapheme cluster) at a time, so a flag, an emoji with its skin tone or a
// letter with its accent is kept or dropped whole. The cut never reaches into
// what the field held: an edit that would fit only by splitting a character
// it shares with that text (marks that join a letter already there) is
// refused whole, and the field stays as it was.
class FieldInput : public QValidator {
 public:
  FieldInput(QLineEdit* edit, std::function<int32_t()> limit) : QValidator(edit), limit_(std::move(limit)) {
    // The field signals a change of its text only once the change has been
    // checked, so during a check `held_` is what the edit met. An input
    // method's commit moves the cursor before the check: a cursor or
    // selection over a text not yet checked is not taken.
    const auto hold = [this, edit](bool checked) {
      if (!checked && edit->text() != held_) return;
      held_ = edit->text();
      heldCursor_ = edit->cursorPosition();
      from_ = edit->hasSelectedText() ? edit->selectionStart() : heldCursor_;
      to_ = edit->hasSelectedText() ? edit->selectionEnd() : heldCursor_;
    };
    connect(edit, &QLineEdit::textChanged, this, [hold] { hold(true); });
    connect(edit, &QLineEdit::selectionChanged, this, [hold] { hold(false); });
    connect(edit, &QLineEdit::cursorPositionChanged, this, [hold] { hold(false); });
  }

  State validate(QString& text, int& cursor) const override {
    Fit(text, cursor, held_, from_, to_, heldCursor_);
    return Acceptable;
  }

  // `before` is what the field held, and [from, to) the selection or the
  // cursor the edit met; text the program sets, or a text cut to a lower
  // limit, is new as a whole.
  void Fit(QString& text, int& cursor, const QString& before, qsizetype from, qsizetype to, int heldCursor) const {
    Span own = EditedSpan(before, from, to, text);
    QString kept;
    kept.reserve(text.size());
    Span keptOwn = own;
    int keptCursor = cursor;
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (!IsDropped(text, i)) {
        kept.append(text[i]);
        continue;
      }
      if (i < own.start) --keptOwn.start;
      if (i < own.end) --keptOwn.end;
      if (i < cursor) --keptCursor;
    }
    if (const int32_t limit = limit_(); limit > 0) {
      qsizetype excess = CodePoints(kept) - limit;
      qsizetype cut = keptOwn.end;
      if (excess > 0) {
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, kept);
        while (excess > 0 && cut > keptOwn.start) {
          clusters.setPosition(cut);
          const qsizetype previous = clusters.toPreviousBoundary();
          excess -= CodePoints(QStringView(kept).mid(previous, cut - previous));
          cut = previous;
        }
        if (excess > 0 || cut < keptOwn.start) {
          text = before;
          cursor = heldCursor;
          return;
        }
        kept.remove(cut, keptOwn.end - cut);
        if (keptCursor >= keptOwn.end) keptCursor -= static_cast<int>(keptOwn.end - cut);
        else if (keptCursor > cut) keptCursor = static_cast<int>(cut);
      }
    }
    text = kept;
    cursor = keptCursor;
  }

 private:
  std::function<int32_t()> limit_;
  QString held_;
  int heldCursor_ = 0;
  qsizetype from_ = 0;
  qsizetype to_ = 0;
};

// The field's text when all of `text` is new: set by the program, or cut to a lower limit.
QString FittedWhole(QLineEdit* edit, QString text) {
  int end = static_cast<int>(text.size());
  static_cast<const FieldInput*>(edit->validator())->Fit(text, end, {}, 0, 0, 0);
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
