// What Next accepts in the name and key steps, and how it refuses the rest.
#include <string>
#include <tuple>

#include "wizard/texts.h"
#include "wizard/wizard_fixture.h"

namespace wizard_test {
namespace {

// Chooses the text field a case types into and the step that leads to it. The three key kinds
// reach the key step through three different security choices.
enum class Field { Name, WepKey, WpaKey, AutoKey };

// One table case: a name that GoogleTest can show, the field, the UTF-16 text typed into it, and
// the text number of the expected refusal.
struct Input {
  const char* name;
  Field field;
  const char16_t* typed;
  int message;  // the text refusing it, or 0 when it passes
};

// Lets GoogleTest print a parameter by its case name instead of by its raw bytes.
void PrintTo(const Input& input, std::ostream* out) { *out << input.name; }

// A case with message 0 must move the wizard on, and any other case must refuse. A wrong length is
// refused with 22 even when its characters are bad too: "GGGGGGGGG" has 9 characters and gets 22,
// not 23. A 10- or 26-character key with one non-hex character gets 23.
const Input kInputs[] = {
    {"EmptyName", Field::Name, u"", 21},
    {"BlankName", Field::Name, u" ", 0},
    {"OneLetterName", Field::Name, u"a", 0},
    {"Wep9", Field::WepKey, u"123456789", 22},
    {"Wep11", Field::WepKey, u"0123456789A", 22},
    {"Wep25", Field::WepKey, u"0123456789abcdef012345678", 22},
    {"Wep27", Field::WepKey, u"0123456789abcdef01234567890", 22},
    {"WepEmpty", Field::WepKey, u"", 22},
    {"WepWrongLengthBadCharacters", Field::WepKey, u"GGGGGGGGG", 22},
    {"Wep10Digits", Field::WepKey, u"0123456789", 0},
    {"Wep10LowerCase", Field::WepKey, u"abcdef0123", 0},
    {"Wep26MixedCase", Field::WepKey, u"0123456789abcdefABCDEFaBcD", 0},
    {"WepUpperG", Field::WepKey, u"01234G6789", 23},
    {"WepLowerZ", Field::WepKey, u"z123456789", 23},
    {"WepBlank", Field::WepKey, u"01234 6789", 23},
    {"WepPunctuation", Field::WepKey, u"012345678!", 23},
    {"WepAccented", Field::WepKey, u"\u00e9123456789", 23},
    // Upper-casing U+FB00 in full gives "FF", which would pass.
    {"WepLigature", Field::WepKey, u"\ufb00123456789", 23},
    {"WepAllBad", Field::WepKey, u"GHIJKLMNOP", 23},
    {"WpaEmpty", Field::WpaKey, u"", 24},
    {"WpaOneCharacter", Field::WpaKey, u"x", 0},
    {"AutoEmpty", Field::AutoKey, u"", 0},
};

// Each parameter pairs a table case with a row of texts::kLanguages.
class Validation : public WizardTest, public ::testing::WithParamInterface<std::tuple<Input, int>> {};

TEST_P(Validation, RefusesOnceInTheChosenLanguageOrMovesOn) {
  const auto& [input, row] = GetParam();
  const texts::Language& language = texts::kLanguages[row];
  // The language is chosen before the walk, so every prompt and refusal comes in that language.
  w->cmbLangSel()->ListIndex(row);
  switch (input.field) {
    case Field::Name: ToName(w->optRegA()); break;
    case Field::WepKey: ToKey(w->optEncWEP()); break;
    case Field::WpaKey: ToKey(w->optEncWPA()); break;
    case Field::AutoKey: ToKey(w->OptEncUnknown()); break;
  }
  // A failed ASSERT inside a helper returns only from that helper, so this line stops the test
  // itself.
  ASSERT_FALSE(HasFatalFailure());
  const bool isName = input.field == Field::Name;
  fw::Ref<fw::TextField> field = isName ? w->txtSSID() : w->txtKey();
  const QString typed = QString::fromUtf16(input.typed);
  Type(field, typed);
  // The step and the stored value are saved before the press, so a refusal can be shown to change
  // neither.
  const int32_t step = w->ToolState;
  const std::string before = isName ? w->SSID : w->Key;

  Next();

  // Both Text() and the stored value are std::string, so the typed text is compared in its
  // toStdString form.
  const std::string typedBytes = typed.toStdString();
  // Pressing Next never alters the field, whether the input passes or is refused.
  EXPECT_EQ(field->Text(), typedBytes);
  if (input.message) {
    ASSERT_EQ(boxes.size(), 1u);
    // The prompt is the refusal text, the title is text 20 and the buttons value is 48, all in the
    // chosen language.
    EXPECT_EQ(boxes[0], (Box{texts::Compose(language, input.message), 48, texts::Compose(language, 20)}));
    EXPECT_EQ(w->ToolState, step);
    // The focus goes back to the field that was refused.
    EXPECT_EQ(Focused(), isName ? "txtSSID" : "txtKey");
    EXPECT_EQ(isName ? w->SSID : w->Key, before);
    // Confirm stays visible so that the user can correct the input and press again.
    EXPECT_TRUE(w->cmdConfirm()->Visible());
  } else {
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(w->ToolState, step + 1);
    EXPECT_EQ(isName ? w->SSID : w->Key, typedBytes);  // as typed, letter case included
  }
}

// The test name joins the case name and the row's value with "_".
std::string CaseName(const ::testing::TestParamInfo<std::tuple<Input, int>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" +
         std::string(texts::kLanguages[std::get<1>(info.param)].value);
}

// 22 cases times the rows 0, 2 and 4 make 66 tests.
INSTANTIATE_TEST_SUITE_P(Wizard, Validation,
                         ::testing::Combine(::testing::ValuesIn(kInputs), ::testing::Values(0, 2, 4)), CaseName);

using ValidationRetry = WizardTest;

// A refusal is not remembered: the corrected input passes on the next press.
TEST_F(ValidationRetry, CorrectedInputPassesOnTheNextPress) {
  ToKey(w->optEncWEP());
  // Eleven characters is a wrong length for a WEP key, so each press is refused.
  Type(w->txtKey(), "0123456789g");
  Next();
  Next();
  // Two presses give two boxes: each press refuses again.
  ASSERT_EQ(boxes.size(), 2u);
  // Backspace takes off the "g" and leaves ten digits, which pass.
  QTest::keyClick(w->txtKey()->widget(), Qt::Key_Backspace);
  Next();
  EXPECT_EQ(boxes.size(), 2u);
  // Passing moves the wizard from the key step, 6, to step 7.
  EXPECT_EQ(w->ToolState, 7);
  EXPECT_EQ(w->Key, "0123456789");
}

}  // namespace
}  // namespace wizard_test
