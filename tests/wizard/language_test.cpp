// The interface language: the window opens in English and each row of the
// list refills the texts, captions and title.
#include <QByteArray>
#include <QCryptographicHash>

#include <string>
#include <string_view>

#include "framework/class_info.h"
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

// The 22 texts of each language as the translators delivered them, as a
// SHA-256 over Text1 to Text14 and Text17 to Text24 in that order, each one
// as the window holds it (UTF-8, two-sentence texts joined with CR LF CR LF)
// and ended by a NUL byte. A changed letter anywhere changes its language's
// digest.
struct DeliveredTexts {
  std::string_view language;
  std::string_view sha256;
};
constexpr DeliveredTexts kDelivered[] = {
    {"English", "3a9c152ced117e6abd4eed2e013c32decdddb4be037e4bc93ed2ebac5506bc3a"},
    {"Spanish", "166ecf51ba60d486f4a3d6a82e7b9e8f7260f7bd3943bb39465dadbffa829041"},
    {"French", "1db614cca6ff3135316564f1829209999cde1d282bd47544f5ba013677447d35"},
    {"Italian", "b79ae1b53f498f128ecfe11175210cd09d7ab16c5af5efea351855e91a247b53"},
    {"German", "a9947de018dc0bbd230bba359bf066b44a4e3cc8f64cdd02527ff21b130e2bb8"},
    {"Portuguese", "47af4309171469cd249cacb856ea94e831bfbe8c32819fc169d79dc53cc4ed20"},
    {"Netherlands", "d4c8acc0c75847e26dc66ab70ceb442303d28d23c3399ae13d18cd6894f8fe5c"},
    {"Afrikaans", "00c4560dd843905d97796895e642b510a0c3078bc5fd95ea6142b4b95709919f"},
};

// Every text of every row, as choosing the row leaves it in the window.
TEST_F(LanguageTest, EachRowHoldsTheTextsAsDelivered) {
  ASSERT_EQ(std::size(kDelivered), static_cast<std::size_t>(texts::kLanguageCount));
  for (int row = 0; row < texts::kLanguageCount; ++row) {
    w->cmbLangSel()->ListIndex(row);
    SCOPED_TRACE(w->ThisLang);
    EXPECT_EQ(w->ThisLang, kDelivered[row].language);
    QByteArray held;
    std::string shown;  // for reading when the digest differs
    for (int number = 1; number <= 24; ++number) {
      if (number == 15 || number == 16) continue;
      const std::string name = "Text" + std::to_string(number);
      const fw::PropertyAccess* property = frmWiFiSettings::Class().FindProperty(name);
      ASSERT_NE(property, nullptr) << name;
      const std::string value = property->get(*w).ToString();
      held.append(value.data(), static_cast<qsizetype>(value.size())).append('\0');
      shown += name + " = \"" + value + "\"\n";
    }
    const QByteArray digest = QCryptographicHash::hash(held, QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(digest.toStdString(), kDelivered[row].sha256) << shown;
  }
}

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
