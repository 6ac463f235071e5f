// The name and key fields hold one line of text within their limits: no
// control character typed, pasted or set reaches the settings file, and a
// limit counts code points but never splits what a user sees as one
// character: a surrogate pair, a flag, an emoji with its skin tone, a letter
// with its combining accent.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "wizard/wizard_fixture.h"

namespace wizard_test {
namespace {

// Every control character (category Cc) the field may be handed, the line
// and paragraph separators, and a few neighbours that must stay.
const char16_t kDropped[] = {u'\r',     u'\n',     u'\u2028', u'\u2029', u'\0',     u'\t',    u'\x1b',
                             u'\v',     u'\f',     u'\x01',   u'\x1f',   u'\x7f',   u'\x85',  u'\x9f'};
const QString kEmoji = QString::fromUtf16(u"\U0001F600");
// Characters of two code points each, which a cut between them would split.
const QString kFlag = QString::fromUtf16(u"\U0001F1E9\U0001F1EA");
const QString kThumbWithTone = QString::fromUtf16(u"\U0001F44D\U0001F3FD");
const QString kAcute = QString::fromUtf16(u"\u0301");
const QString kEWithAcute = "e" + kAcute;
// A flag and two enclosing keycaps: one character of four code points.
const QString kFlagWithKeycaps = QString::fromUtf16(u"\U0001F1E9\U0001F1F0\u20E3\u20E3");
const QString kEWithTwoAccents = QString::fromUtf16(u"e\u0301\u0302");
// Halves of surrogate pairs, which are no characters at all.
const QString kLoneHigh(QChar(u'\xD83D'));
const QString kLowSurrogate(QChar(u'\xDE00'));

// A text as a failure shows it: as text, and as its code points with runs
// counted, so that a lone surrogate or a stray mark can be seen.
std::string Shown(const QString& text) {
  std::string points;
  char32_t last = 0;
  int run = 0;
  const auto flush = [&] {
    if (run == 0) return;
    char point[32];
    std::snprintf(point, sizeof point, run > 1 ? " U+%04X x%d" : " U+%04X", static_cast<unsigned>(last), run);
    points += point;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    if (c != last) flush(), run = 0;
    last = c;
    ++run;
  }
  flush();
  return text.toStdString() + " =" + points;
}

// What the field holds, lone surrogates included.
QString Held(const fw::Ref<fw::TextField>& field) { return static_cast<QLineEdit*>(field->widget())->text(); }

void Paste(const fw::Ref<fw::TextField>& field, const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::keyClick(field->widget(), Qt::Key_V, Qt::ControlModifier);
}

// What an input method commits: a whole text in one event, as a character
// picker or a compose sequence hands it over.
void Commit(const fw::Ref<fw::TextField>& field, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(field->widget(), &event);
}

class SingleLineFields : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    w->txtSSID()->Visible(true);
    w->txtKey()->Visible(true);
  }
  std::vector<fw::Ref<fw::TextField>> Fields() { return {w->txtSSID(), w->txtKey()}; }
};

TEST_F(SingleLineFields, DropControlCharactersTypedPastedAndSet) {
  for (auto field : Fields()) {
    for (char16_t dropped : kDropped) {
      const QString c(QChar{dropped});
      SCOPED_TRACE(field->Name() + " U+" + std::to_string(static_cast<int>(dropped)));
      field->Text("");
      Type(field, "a");
      QTest::sendKeyEvent(QTest::Click, field->widget(), Qt::Key_unknown, c, Qt::NoModifier);
      Commit(field, "b" + c + "c");
      Type(field, "d");
      EXPECT_EQ(field->Text(), "abcd") << "typed";

      field->Text("");
      Paste(field, "a" + c + "b" + c);
      Type(field, "c");
      EXPECT_EQ(field->Text(), "abc") << "pasted; the cursor stays after the paste";

      field->Text(("a" + c + "b").toStdString());
      EXPECT_EQ(field->Text(), "ab") << "set by the program";
    }
  }
}

TEST_F(SingleLineFields, KeepEveryOtherCharacterAsTyped) {
  const QString kept = QString::fromUtf16(u"Caf\u00e9 \u00a0\u200d\u00ad\u4e2d\u0410 ~\U0001F600&\"=");
  for (auto field : Fields()) {
    SCOPED_TRACE(field->Name());
    field->Text("");
    Paste(field, kept);
    EXPECT_EQ(QString::fromStdString(field->Text()), kept) << "pasted";
    field->Text("");
    Commit(field, kept);
    EXPECT_EQ(QString::fromStdString(field->Text()), kept) << "typed";
    field->Text(kept.toStdString());
    EXPECT_EQ(QString::fromStdString(field->Text()), kept) << "set";
  }
}

TEST_F(SingleLineFields, DropHalvesOfSurrogatePairsTypedAndPasted) {
  for (auto field : Fields()) {
    for (const QString& half : {kLoneHigh, kLowSurrogate}) {
      SCOPED_TRACE(field->Name() + " " + Shown(half));
      field->Text("");
      Type(field, "a");
      QTest::sendKeyEvent(QTest::Click, field->widget(), Qt::Key_unknown, half, Qt::NoModifier);
      Commit(field, "b" + half + "c");
      Paste(field, half + kEmoji + half + "d" + half);
      EXPECT_EQ(Shown(Held(field)), Shown("abc" + kEmoji + "d"));
    }
  }
}

// How each case fills the field before the input, in characters short of the limit.
struct LimitCase {
  const char* name;
  int shortOfLimit;  // 'a's put in first: the limit minus this
  bool cursorHome;   // the cursor at the start before the input
  enum { kPaste, kCommit, kKey } how;
  QString input;
  QString expectedEnd;  // what follows the 'a's afterwards
  int expectedAs;       // how many 'a's remain, short of the limit
  QString heldEnd = {};  // what the field holds after the 'a's before the input
  int skip = 0;          // the cursor moved left this many characters first,
  int select = 0;        // then this many selected leftwards; kAll: everything
                         // selected, and the input comes after the same 'a's
};

constexpr int kAll = -1;

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

const LimitCase kLimitCases[] = {
    {"EmojiPastedIntoTheLastPlace", 1, false, LimitCase::kPaste, kEmoji, kEmoji, 1},
    {"EmojiTypedIntoTheLastPlace", 1, false, LimitCase::kCommit, kEmoji, kEmoji, 1},
    {"EmojiKeyIntoTheLastPlace", 1, false, LimitCase::kKey, kEmoji, kEmoji, 1},
    {"TwoEmojiPastedIntoTheLastPlaceKeepOne", 1, false, LimitCase::kPaste, kEmoji + kEmoji, kEmoji, 1},
    {"EmojiPastedAtTheLimitChangesNothing", 0, false, LimitCase::kPaste, kEmoji, "", 0},
    {"EmojiTypedAtTheLimitChangesNothing", 0, false, LimitCase::kCommit, kEmoji, "", 0},
    {"LetterTypedAtTheStartAtTheLimitChangesNothing", 0, true, LimitCase::kCommit, "b", "", 0},
    {"PasteCutAtTheLimitKeepsItsStart", 2, false, LimitCase::kPaste, "b" + kEmoji + "c", "b" + kEmoji, 2},
    {"FlagPastedIntoTheLastPlaceIsDroppedWhole", 1, false, LimitCase::kPaste, kFlag, "", 1},
    {"FlagTypedIntoTheLastPlaceIsDroppedWhole", 1, false, LimitCase::kCommit, kFlag, "", 1},
    {"FlagPastedWithRoomIsKeptWhole", 2, false, LimitCase::kPaste, kFlag, kFlag, 2},
    {"FlagTypedWithRoomIsKeptWhole", 2, false, LimitCase::kCommit, kFlag, kFlag, 2},
    {"ToneEmojiPastedIntoTheLastPlaceIsDroppedWhole", 1, false, LimitCase::kPaste, kThumbWithTone, "", 1},
    {"ToneEmojiTypedIntoTheLastPlaceIsDroppedWhole", 1, false, LimitCase::kCommit, kThumbWithTone, "", 1},
    {"ToneEmojiPastedWithRoomIsKeptWhole", 2, false, LimitCase::kPaste, kThumbWithTone, kThumbWithTone, 2},
    {"ToneEmojiTypedWithRoomIsKeptWhole", 2, false, LimitCase::kCommit, kThumbWithTone, kThumbWithTone, 2},
    {"AccentedLetterPastedIntoTheLastPlaceIsDroppedWhole", 1, false, LimitCase::kPaste, kEWithAcute, "", 1},
    {"AccentedLetterTypedIntoTheLastPlaceIsDroppedWhole", 1, false, LimitCase::kCommit, kEWithAcute, "", 1},
    {"AccentedLetterPastedWithRoomIsKeptWhole", 2, false, LimitCase::kPaste, kEWithAcute, kEWithAcute, 2},
    {"AccentedLetterTypedWithRoomIsKeptWhole", 2, false, LimitCase::kCommit, kEWithAcute, kEWithAcute, 2},
    {"PasteCutBeforeAFlagItWouldSplit", 2, false, LimitCase::kPaste, "b" + kFlag + "c", "b", 2},
    // An accent that joins the letter before it: with room it joins, at the
    // limit the field stays as it was, its last letter too.
    {"AccentTypedAfterALetterWithRoomJoinsIt", 1, false, LimitCase::kCommit, kAcute, kAcute, 1},
    {"AccentTypedAfterALetterAtTheLimitChangesNothing", 0, false, LimitCase::kCommit, kAcute, "", 0},
    {"AccentsPastedAfterALetterBeyondTheLimitChangeNothing", 1, false, LimitCase::kPaste, kAcute + kAcute, "", 1},
    // A letter and its accent pasted at the start, where the letter matches
    // the text that follows: dropped together.
    {"AccentedLetterPastedAtTheStartOneShortChangesNothing", 1, true, LimitCase::kPaste, "a" + kAcute, "", 1},
    // What replaces a selection is the edit's own text, all of it, even
    // where it starts as the selected text did.
    {"ToneEmojiPastedOverASelectedEmojiAtTheLimitIsDroppedWhole", 1, false, LimitCase::kPaste, kThumbWithTone, "", 1,
     kEmoji, 0, 1},
    {"ToneEmojiTypedOverASelectedEmojiAtTheLimitIsDroppedWhole", 1, false, LimitCase::kCommit, kThumbWithTone, "", 1,
     kEmoji, 0, 1},
    {"ToneEmojiKeyOverASelectedEmojiAtTheLimitIsDroppedWhole", 1, false, LimitCase::kKey, kThumbWithTone, "", 1, kEmoji,
     0, 1},
    {"ToneEmojiPastedOverAllAtTheLimitIsDroppedWhole", 1, false, LimitCase::kPaste, kThumbWithTone, "", 1, kEmoji, 0,
     kAll},
    {"ToneEmojiTypedOverAllAtTheLimitIsDroppedWhole", 1, false, LimitCase::kCommit, kThumbWithTone, "", 1, kEmoji, 0,
     kAll},
    {"ToneEmojiPastedOverASelectedEmojiWithRoomIsKeptWhole", 2, false, LimitCase::kPaste, kThumbWithTone,
     kThumbWithTone, 2, kEmoji, 0, 1},
    {"KeycapFlagPastedOverASelectedFlagIsDroppedWhole", 2, false, LimitCase::kPaste, kFlagWithKeycaps, "", 2, kFlag, 0,
     1},
    {"KeycapFlagTypedOverASelectedFlagIsDroppedWhole", 2, false, LimitCase::kCommit, kFlagWithKeycaps, "", 2, kFlag, 0,
     1},
    {"AccentedLetterPastedOverASelectedLetterIsDroppedWhole", 1, false, LimitCase::kPaste, kEWithTwoAccents, "", 1, "e",
     0, 1},
    {"PasteOverASelectionInsideKeepsWhatFollows", 2, false, LimitCase::kPaste, "x" + kThumbWithTone, "xb", 2,
     kEmoji + "b", 1, 1},
};

class FieldLimits : public SingleLineFields, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(FieldLimits, CountCharactersAndNeverSplitOne) {
  const LimitCase& c = GetParam();
  for (auto field : Fields()) {
    SCOPED_TRACE(field->Name());
    const int limit = field->LimitText();
    ASSERT_GT(limit, 2);
    const QString as(limit - c.shortOfLimit, u'a');
    field->Text((as + c.heldEnd).toStdString());
    ASSERT_EQ(Shown(Held(field)), Shown(as + c.heldEnd));
    if (c.cursorHome) QTest::keyClick(field->widget(), Qt::Key_Home);
    for (int i = 0; i < c.skip; ++i) QTest::keyClick(field->widget(), Qt::Key_Left);
    for (int i = 0; i < c.select; ++i) QTest::keyClick(field->widget(), Qt::Key_Left, Qt::ShiftModifier);
    if (c.select == kAll) QTest::keyClick(field->widget(), Qt::Key_A, Qt::ControlModifier);
    const QString input = c.select == kAll ? as + c.input : c.input;
    switch (c.how) {
      case LimitCase::kPaste: Paste(field, input); break;
      case LimitCase::kCommit: Commit(field, input); break;
      case LimitCase::kKey:
        QTest::sendKeyEvent(QTest::Click, field->widget(), Qt::Key_unknown, input, Qt::NoModifier);
        break;
    }
    EXPECT_EQ(Shown(Held(field)), Shown(QString(limit - c.expectedAs, u'a') + c.expectedEnd));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldLimits, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SingleLineFields, TextSetOrLimitLoweredIsCutAtAWholeCharacter) {
  auto field = w->txtSSID();
  const int limit = field->LimitText();
  auto text = [&] { return QString::fromStdString(field->Text()); };
  QString many;
  for (int i = 0; i <= limit; ++i) many += kEmoji;
  field->Text(many.toStdString());
  EXPECT_EQ(text(), many.left(2 * limit));

  field->LimitText(3);
  EXPECT_EQ(text(), kEmoji + kEmoji + kEmoji);

  field->LimitText(limit);
  for (const QString& c : {kFlag, kThumbWithTone, kEWithAcute}) {
    SCOPED_TRACE(c.toStdString());
    field->Text((QString(limit - 1, u'a') + c).toStdString());
    EXPECT_EQ(text(), QString(limit - 1, u'a')) << "no room: dropped whole";
    field->Text((QString(limit - 2, u'a') + c).toStdString());
    EXPECT_EQ(text(), QString(limit - 2, u'a') + c) << "room: kept whole";
  }
  // A set text is new as a whole, even where it starts with what the field holds.
  field->Text((QString(limit - 1, u'a') + "e").toStdString());
  field->Text((QString(limit - 1, u'a') + kEWithAcute).toStdString());
  EXPECT_EQ(text(), QString(limit - 1, u'a'));

  field->Text((kThumbWithTone + kFlag + kEWithAcute).toStdString());
  field->LimitText(5);
  EXPECT_EQ(text(), kThumbWithTone + kFlag);
  field->LimitText(3);
  EXPECT_EQ(text(), kThumbWithTone);
}

TEST_F(SingleLineFields, KeepTheSettingsFileAtFiveLines) {
  ToName(w->optRegA());
  Paste(w->txtSSID(), QString::fromUtf16(u"Home\r\nREGION=9\u2028x\t\x1b\v\f\x85\u2029"));
  Next();
  w->optEncWPA()->Value(true);
  Next();
  Paste(w->txtKey(), QString::fromUtf16(u"key\nENCRYPTION=NONE\u2029\x01\x7f"));
  Next();
  EXPECT_EQ(ReadFile(Settings()), "USE_THIS_FILE=yes\nREGION=0\nSSID=HomeREGION=9x\nKEY=keyENCRYPTION=NONE\n"
                                  "ENCRYPTION=WPA\n");
}

// A name pasted to fill the field: the file gets a character at the limit whole or not at all.
struct FileCase {
  const char* name;
  int shortOfLimit;     // 'n's pasted first: the limit minus this
  QString pasted;       // after the 'n's
  std::string written;  // the bytes that follow the 'n's in the file
  QString pastedOver = {};  // then pasted over the last character, selected
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

const FileCase kFileCases[] = {
    {"OneOfTwoEmoji", 1, kEmoji + kEmoji, "\xF0\x9F\x98\x80"},
    {"NoFlagInTheLastPlace", 1, kFlag, ""},
    {"AFlagWithRoom", 2, kFlag + "n", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"},
    {"NoToneEmojiInTheLastPlace", 1, kThumbWithTone, ""},
    {"AToneEmojiWithRoom", 2, kThumbWithTone + "n", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"},
    {"NoAccentedLetterInTheLastPlace", 1, kEWithAcute, ""},
    {"AnAccentedLetterWithRoom", 2, kEWithAcute + "n", "e\xCC\x81"},
    {"NoToneEmojiOverAnEmojiInTheLastPlace", 1, kEmoji, "", kThumbWithTone},
    {"NoKeycapFlagOverAFlag", 2, kFlag, "", kFlagWithKeycaps},
};

class NameLimitInTheFile : public SingleLineFields, public ::testing::WithParamInterface<FileCase> {};

TEST_P(NameLimitInTheFile, ACharacterAtTheNameLimitReachesTheFileWhole) {
  const FileCase& c = GetParam();
  ToName(w->optRegA());
  const int limit = w->txtSSID()->LimitText();
  const int ns = limit - c.shortOfLimit;
  Paste(w->txtSSID(), QString(ns, u'n') + c.pasted);
  if (!c.pastedOver.isEmpty()) {
    QTest::keyClick(w->txtSSID()->widget(), Qt::Key_Left, Qt::ShiftModifier);
    Paste(w->txtSSID(), c.pastedOver);
  }
  Next();
  w->optEncNone()->Value(true);
  Next();
  const std::string file = ReadFile(Settings());
  EXPECT_NE(file.find("\nSSID=" + std::string(ns, 'n') + c.written + "\n"), std::string::npos) << file;
  EXPECT_EQ(file.find('?'), std::string::npos) << file;
}

INSTANTIATE_TEST_SUITE_P(Cases, NameLimitInTheFile, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wizard_test
