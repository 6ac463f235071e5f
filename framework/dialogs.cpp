#include "framework/dialogs.h"

#include <QMessageBox>

namespace fw {
namespace {

MessageBoxPresenter& Presenter() {
  static MessageBoxPresenter presenter;
  return presenter;
}

}  // namespace

int32_t MsgBox(const std::string& prompt, int32_t buttons, const std::string& title) {
  if (Presenter()) return Presenter()(prompt, buttons, title);
  // The icon is in bits 4-6 of the code; every box has one OK button.
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (buttons & 112) {
    case 16: icon = QMessageBox::Critical; break;
    case 32: icon = QMessageBox::Question; break;
    case 48: icon = QMessageBox::Warning; break;
    case 64: icon = QMessageBox::Information; break;
  }
  QMessageBox box(icon, QString::fromStdString(title), QString::fromStdString(prompt), QMessageBox::Ok);
  box.exec();
  return 1;
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter) { Presenter() = std::move(presenter); }

}  // namespace fw
