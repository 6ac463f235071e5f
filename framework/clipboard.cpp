#include "framework/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace fw {

const ClassInfo& Clipboard::Class() {
  static const ClassInfo& info = ClassBuilder<Clipboard>("Clipboard", nullptr).Register();
  return info;
}

// Without a running toolkit there is no clipboard: it reads empty and keeps nothing.
std::string Clipboard::Text() const {
  if (!qGuiApp) return {};
  return QGuiApplication::clipboard()->text().toStdString();
}

void Clipboard::Text(const std::string& text) {
  if (!qGuiApp) return;
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace fw
