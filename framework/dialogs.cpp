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
  // Only the caution box with OK is used; other codes still get one OK.
  QMessageBox::Icon icon = (buttons & 48) == 48 ? QMessageBox::Warning : QMessageBox::NoIcon;
  QMessageBox box(icon, QString::fromStdString(title), QString::fromStdString(prompt), QMessageBox::Ok);
  box.exec();
  return 1;
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter) { Presenter() = std::move(presenter); }

}  // namespace fw
