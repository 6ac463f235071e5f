/*
 * Label shows its caption in a QLabel as plain text, aligned top-left. Caption keeps the text
 * exactly as given in text_ and shows a copy with its line endings turned into LF. ApplyProperty
 * routes the blob entries Text and Multiline to their setters and passes any other entry on to
 * RectControl.
 */
#include "framework/label.h"

#include <QLabel>

#include "framework/property_blob.h"

namespace fw {

const ClassInfo& Label::Class() {
  static const ClassInfo& info = ClassBuilder<Label>("Label", &RectControl::Class()).Register();
  return info;
}

QWidget* Label::CreateWidget(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

void Label::Caption(const std::string& text) {
  text_ = text;
  QString shown = QString::fromStdString(text);
  // CR LF must become LF before lone CRs are replaced: "a\r\nb" then shows as "a\nb", where the
  // other order would give "a\n\nb".
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(u'\r', u'\n');
  widgetAs<QLabel>()->setText(shown);
}

void Label::MultiLine(bool multiLine) {
  multiLine_ = multiLine;
  widgetAs<QLabel>()->setWordWrap(multiLine);
}

void Label::ApplyProperty(const BlobEntry& entry) {
  if (entry.name == "Text") Caption(std::get<std::string>(entry.value));
  else if (entry.name == "Multiline") MultiLine(std::get<bool>(entry.value));
  else RectControl::ApplyProperty(entry);
}

}  // namespace fw
