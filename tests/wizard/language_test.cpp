// The interface language: the window opens in English and each row of the
// list refills the texts, captions and title.
#include <string>

#include "wizard/texts.h"
#include "wizard/wizard_fixture.h"

namespace wizard_test {
namespace {

const std::string kLanguagePrompt =
    "  Language - Idioma - Langue - Lingua - Sprache - \r\n"
    "    Linguagem - Taal";

std::vector<fw::Ref<fw::RadioButton>> SecurityOptions(frmWiFiSettings& w) {
  return {w.OptEncUnknown(), w.optEncWEP(), w.optEncWPA(), w.optEncNone()};
}

using LanguageTest = WizardTest;

TEST_F(LanguageTest, OpensInEnglishWithTheLanguagePrompt) {
  EXPECT_EQ(w->ThisLang, "English");
  EXPECT_EQ(w->cmbLangSel()->ListIndex(), 0);
  EXPECT_EQ(w->lblPrompt()->Caption(), kLanguagePrompt);
  EXPECT_EQ(w->Title(), "WaveRelay Wi-Fi Setup");
  EXPECT_EQ(w->OptEncUnknown()->Caption(), "Let WaveRelay choose (recommended)");
  EXPECT_EQ(w->cmdConfirm()->Caption(), "Next");
  EXPECT_EQ(w->optRegB()->Caption(), "Australia && New Zealand");
}

// Every row, chosen in the list as the user does, selects its column of the table.
TEST_F(LanguageTest, EachRowSetsItsLanguageCaptionsAndTitle) {
  for (int row : {1, 2, 3, 4, 5, 6, 7, 0}) {
    const texts::Language& language = texts::kLanguages[row];
    SCOPED_TRACE(std::string(language.value));
    w->cmbLangSel()->ListIndex(row);
    EXPECT_EQ(w->ThisLang, language.value);
    EXPECT_EQ(w->Title(), texts::Compose(language, 1));
    EXPECT_EQ(w->cmdConfirm()->Caption(), texts::Compose(language, 2));
    EXPECT_EQ(w->cmdBack()->Caption(), texts::Compose(language, 3));
    EXPECT_EQ(w->cmdExit()->Caption(), texts::Compose(language, 4));
    EXPECT_EQ(w->Text5, texts::Compose(language, 5));
    EXPECT_EQ(w->optRegA()->Caption(), texts::Compose(language, 8));
    EXPECT_EQ(w->optRegB()->Caption(), texts::Compose(language, 9));
    EXPECT_EQ(w->optRegC()->Caption(), texts::Compose(language, 10));
    EXPECT_EQ(w->OptEncUnknown()->Caption(), texts::Compose(language, 14));
    EXPECT_EQ(w->optEncNone()->Caption(), texts::Compose(language, 17));
    EXPECT_EQ(w->Text20, texts::Compose(language, 20));
    EXPECT_EQ(w->Text24, texts::Compose(language, 24));
    // Not in the table: the same in every language.
    EXPECT_EQ(w->optEncWPA()->Caption(), "WPA / WPA2");
    EXPECT_EQ(w->optEncWEP()->Caption(), "WEP");
    EXPECT_EQ(w->lblPrompt()->Caption(), kLanguagePrompt);
  }
}

TEST_F(LanguageTest, DutchIsHeldAsNetherlands) {
  w->cmbLangSel()->ListIndex(6);
  EXPECT_EQ(w->ThisLang, "Netherlands");
  EXPECT_EQ(w->Title(), "Wi-Fi Waverelay aansluiting");
}

TEST_F(LanguageTest, GermanShrinksTheSecurityOptionsForTheRestOfTheRun) {
  for (const auto& option : SecurityOptions(*w)) EXPECT_EQ(option->TextSize(), 14.0f) << option->Name();
  w->cmbLangSel()->ListIndex(4);
  w->cmbLangSel()->ListIndex(0);
  EXPECT_EQ(w->ThisLang, "English");
  EXPECT_EQ(w->Title(), "WaveRelay Wi-Fi Setup");
  for (const auto& option : SecurityOptions(*w)) EXPECT_EQ(option->TextSize(), 12.0f) << option->Name();
  EXPECT_EQ(w->optRegA()->TextSize(), 14.0f);
}

TEST_F(LanguageTest, NoRowChosenKeepsTheLanguage) {
  w->cmbLangSel()->ListIndex(2);
  w->cmbLangSel()->ListIndex(-1);
  EXPECT_EQ(w->ThisLang, "French");
  EXPECT_EQ(w->Title(), texts::Compose(texts::kLanguages[2], 1));
}

// The language chosen at the first step speaks in every later prompt.
TEST_F(LanguageTest, LaterPromptsSpeakTheChosenLanguage) {
  w->cmbLangSel()->ListIndex(7);
  Next();
  EXPECT_EQ(w->lblPrompt()->Caption(), texts::Compose(texts::kLanguages[7], 5));
  Back();
  EXPECT_EQ(w->lblPrompt()->Caption(), kLanguagePrompt);
  EXPECT_EQ(w->ThisLang, "Afrikaans");
  EXPECT_EQ(w->cmbLangSel()->ListIndex(), 7);
}

}  // namespace
}  // namespace wizard_test
