// The name and key fields hold one line: no line break typed or pasted into
// them can add a line to the settings file.
#include <QApplication>
#include <QClipboard>
#include <string>

#include "wizard/wizard_fixture.h"

namespace wizard_test {
namespace {

const char16_t kBreaks[] = {u'\r', u'\n', u'\u2028', u'\u2029'};

using SingleLineFields = WizardTest;

void Paste(const fw::Ref<fw::TextField>& field, const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::keyClick(field->widget(), Qt::Key_V, Qt::ControlModifier);
}

TEST_F(SingleLineFields, DropTypedAndPastedLineBreaks) {
  w->txtSSID()->Visible(true);
  w->txtKey()->Visible(true);
  for (auto field : {w->txtSSID(), w->txtKey()}) {
    for (char16_t lineBreak : kBreaks) {
      SCOPED_TRACE(field->Name() + " U+" + std::to_string(static_cast<int>(lineBreak)));
      field->Text("");
      Type(field, "a");
      QTest::sendKeyEvent(QTest::Click, field->widget(), Qt::Key_unknown, QString(QChar(lineBreak)),
                          Qt::NoModifier);
      Type(field, "b");
      EXPECT_EQ(field->Text(), "ab") << "typed";

      field->Text("");
      Paste(field, QString("a") + QChar(lineBreak) + "b" + QChar(lineBreak));
      Type(field, "c");
      EXPECT_EQ(field->Text(), "abc") << "pasted; the cursor stays after the paste";

      field->Text(QString("a%1b").arg(QChar(lineBreak)).toStdString());
      EXPECT_EQ(field->Text(), "ab") << "set by the program";
    }
  }
}

TEST_F(SingleLineFields, KeepTheSettingsFileAtFiveLines) {
  ToName(w->optRegA());
  Paste(w->txtSSID(), QString::fromUtf16(u"Home\r\nREGION=9\u2028x"));
  Next();
  w->optEncWPA()->Value(true);
  Next();
  Paste(w->txtKey(), QString::fromUtf16(u"key\nENCRYPTION=NONE\u2029"));
  Next();
  EXPECT_EQ(ReadFile(Settings()), "USE_THIS_FILE=yes\nREGION=0\nSSID=HomeREGION=9x\nKEY=keyENCRYPTION=NONE\n"
                                  "ENCRYPTION=WPA\n");
}

}  // namespace
}  // namespace wizard_test
