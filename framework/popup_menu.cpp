/*
 * PopupMenu keeps no rows of its own; the list index, row count and row texts are read and set
 * directly on the QComboBox that CreateWidget makes. Every change of its current index raises the
 * control's "Change" event. The design-time properties InitialValue and ListIndex arrive through
 * ApplyProperty. ComboBox is registered under its own name with PopupMenu as its parent class.
 */
#include "framework/popup_menu.h"

#include <QComboBox>

#include "framework/exceptions.h"
#include "framework/property_blob.h"

namespace fw {

const ClassInfo& PopupMenu::Class() {
  static const ClassInfo& info = ClassBuilder<PopupMenu>("PopupMenu", &RectControl::Class()).Register();
  return info;
}

QWidget* PopupMenu::CreateWidget(QWidget* parent) {
  auto* box = new QComboBox(parent);
  // currentIndexChanged fires for setCurrentIndex calls as well as for the user's choices, so
  // setting ListIndex also raises Change. The box is the connection's context, so the connection
  // ends with the widget.
  QObject::connect(box, &QComboBox::currentIndexChanged, box, [this](int) { RaiseControlEvent("Change"); });
  return box;
}

int32_t PopupMenu::ListIndex() const { return widgetAs<QComboBox>()->currentIndex(); }
void PopupMenu::ListIndex(int32_t index) { widgetAs<QComboBox>()->setCurrentIndex(index); }
int32_t PopupMenu::ListCount() const { return widgetAs<QComboBox>()->count(); }

std::string PopupMenu::List(int32_t index) const {
  // Indexes run from 0 to ListCount() - 1; -1 or ListCount() raises OutOfBoundsException instead
  // of reaching the widget.
  if (index < 0 || index >= ListCount()) throw OutOfBoundsException("list index out of bounds");
  return widgetAs<QComboBox>()->itemText(index).toStdString();
}

void PopupMenu::AddRow(const std::string& row) { widgetAs<QComboBox>()->addItem(QString::fromStdString(row)); }

void PopupMenu::ApplyProperty(const BlobEntry& entry) {
  if (entry.name == "InitialValue") {
    // One row per line; the line ending after the last row opens no new row.
    const std::string& rows = std::get<std::string>(entry.value);
    std::string row;
    for (char c : rows) {
      if (c == '\r' || c == '\n') {
        if (c == '\n' && !row.empty() && row.back() == '\r') row.pop_back();
        AddRow(row);
        row.clear();
      } else {
        row += c;
      }
    }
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

}  // namespace fw
