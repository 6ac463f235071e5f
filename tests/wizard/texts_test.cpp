/*
 * Checks the table of translated texts and the Compose function that builds captions from it:
 * every language holds the same text numbers, list rows map to language values, sentences keep a
 * fixed shape and character set, and two-sentence texts are joined by CR LF CR LF. LanguageOf and
 * TextOf look entries up by value and number; on a miss they report a non-fatal failure and return
 * the first entry, so the test keeps running. AllSentences flattens the table into one record per
 * sentence, and Where labels a record, so sweeps over the whole table can say which sentence
 * failed.
 */
#include "wizard/texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

using texts::kLanguages;
using texts::Language;
using texts::Text;

// The texts expected to have a second sentence; the test that checks second sentences and the
// Compose test both rely on this same set.
constexpr bool IsTwoSentence(int number) { return number == 5 || number == 11 || number == 19; }

// Falling back to the first language keeps the returned reference valid, so the caller's checks
// then run against that language and may fail a second time.
const Language& LanguageOf(std::string_view value) {
  for (const Language& language : kLanguages)
    if (language.value == value) return language;
  ADD_FAILURE() << "no language " << value;
  return kLanguages[0];
}

// The same fallback as LanguageOf: a missing number yields the language's first text after the
// failure is reported.
const Text& TextOf(std::string_view value, int number) {
  for (const Text& text : LanguageOf(value).texts)
    if (text.number == number) return text;
  ADD_FAILURE() << value << " has no text " << number;
  return LanguageOf(value).texts[0];
}

// Each search starts one past the last match, so overlapping matches count: "\r\n\r\n" occurs
// twice in "\r\n\r\n\r\n", at 0 and 2. An empty needle counts size plus one.
std::size_t CountOf(std::string_view haystack, std::string_view needle) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + 1))
    ++count;
  return count;
}

// Every sentence of the table with where it comes from, for checks that sweep the whole table.
struct Sentence {
  std::string_view language;
  int number;
  // True for a text's second sentence; only then does Where add " (second)".
  bool second;
  std::string_view text;
};

// The first sentence is always pushed and the second only when non-empty, so one-sentence texts
// add no empty record to any sweep.
std::vector<Sentence> AllSentences() {
  std::vector<Sentence> all;
  for (const Language& language : kLanguages)
    for (const Text& text : language.texts) {
      all.push_back({language.value, text.number, false, text.first});
      if (!text.second.empty()) all.push_back({language.value, text.number, true, text.second});
    }
  return all;
}

std::string Where(const Sentence& s) {
  return std::string(s.language) + " " + std::to_string(s.number) + (s.second ? " (second)" : "");
}

// Decodes UTF-8 strictly; returns false on any malformed, overlong or surrogate sequence.
bool DecodeUtf8(std::string_view bytes, std::vector<char32_t>& out) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // The lead byte gives the number of continuation bytes: 0xxxxxxx takes 0, 110xxxxx 1, 1110xxxx
    // 2 and 11110xxx 3. A continuation byte or 11111xxx in lead position gives -1.
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    // Rejects a sequence cut off by the end of the input: with two bytes left and extra 2, 2 <= 2
    // and decoding fails.
    if (extra < 0 || bytes.size() - i <= static_cast<std::size_t>(extra)) return false;
    // Keeps the lead byte's payload bits: the mask is 0x1F for extra 1, 0x0F for 2 and 0x07 for 3.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(bytes[i + k]);
      if ((cont & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cont & 0x3F);
    }
    constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // The minimum per length rejects overlong forms: C0 80 decodes to 0, below 0x80. Values past
    // U+10FFFF and the surrogate range U+D800–U+DFFF also fail. Decoded points are appended to
    // out, which is never cleared.
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// The numbers 1 to 24 without 15 and 16 make twenty-two. Comparing whole vectors makes a
// duplicate, a gap or a wrong order fail alike.
TEST(TextTable, EveryLanguageHoldsTheTwentyTwoNumbersInAscendingOrder) {
  std::vector<int> expected;
  for (int n = 1; n <= 24; ++n)
    if (n != 15 && n != 16) expected.push_back(n);
  for (const Language& language : kLanguages) {
    std::vector<int> numbers;
    for (const Text& text : language.texts) numbers.push_back(text.number);
    EXPECT_EQ(numbers, expected) << language.value;
  }
}

TEST(TextTable, ListRowsMapToLanguageValuesByPosition) {
  struct Row { std::string_view listRow, value; };
  // Sized by kLanguageCount, so rows left without an initializer stay empty and fail the
  // comparison.
  const Row expected[texts::kLanguageCount] = {
      {"English", "English"},        {"Espa\u00F1ol", "Spanish"},   {"Fran\u00E7ais", "French"},
      {"Italiano", "Italian"},       {"Deutsch", "German"},         {"Portugu\u00EAs", "Portuguese"},
      {"Nederlands", "Netherlands"}, {"Afrikaans", "Afrikaans"},
  };
  for (int row = 0; row < texts::kLanguageCount; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(kLanguages[row].listRow, expected[row].listRow);
    EXPECT_EQ(kLanguages[row].value, expected[row].value);
  }
}

TEST(TextTable, NoSentenceIsEmptyOrPaddedOrHoldsALineBreak) {
  for (const Sentence& s : AllSentences()) {
    SCOPED_TRACE(Where(s));
    // ASSERT ends the whole test at the first empty sentence, since front() and back() need at
    // least one character.
    ASSERT_FALSE(s.text.empty());
    EXPECT_NE(s.text.front(), ' ');
    EXPECT_NE(s.text.back(), ' ');
    // With no tab or line break in any sentence, every line break in a caption comes from Compose.
    EXPECT_EQ(s.text.find_first_of("\r\n\t"), std::string_view::npos);
  }
}

TEST(TextTable, ExactlyTextsFiveElevenAndNineteenHaveASecondSentence) {
  for (const Language& language : kLanguages)
    for (const Text& text : language.texts)
      EXPECT_EQ(!text.second.empty(), IsTwoSentence(text.number)) << language.value << " " << text.number;
}

// Accents must be single precomposed characters and apostrophes plain, or the captions differ from the
// ones users know even though they look alike.
TEST(TextTable, SentencesAreValidPrecomposedUtf8WithPlainQuotes) {
  for (const Sentence& s : AllSentences()) {
    SCOPED_TRACE(Where(s));
    std::vector<char32_t> cps;
    // ASSERT ends the test at the first sentence that does not decode, since the code-point checks
    // below need a full decode.
    ASSERT_TRUE(DecodeUtf8(s.text, cps));
    for (char32_t cp : cps) {
      // U+0300–U+036F is the combining diacritical marks block; U+2018–U+201F covers the curly
      // single and double quotes.
      EXPECT_FALSE(cp >= 0x0300 && cp <= 0x036F) << "combining mark U+" << std::hex << static_cast<unsigned>(cp);
      EXPECT_FALSE(cp >= 0x2018 && cp <= 0x201F) << "typographic quote U+" << std::hex << static_cast<unsigned>(cp);
      EXPECT_NE(cp, U'\u00A0') << "no-break space";
    }
  }
}

TEST(Compose, TwoSentenceTextsHoldOneEmptyLineBetweenTheSentencesAndNoneAtTheEnd) {
  for (const Language& language : kLanguages)
    for (const Text& text : language.texts) {
      SCOPED_TRACE(std::string(language.value) + " " + std::to_string(text.number));
      const std::string composed = texts::Compose(language, text.number);
      if (!IsTwoSentence(text.number)) {
        EXPECT_EQ(composed, text.first);
        continue;
      }
      // Two CR LF pairs, with exactly two CR and two LF in total, means no lone CR or LF exists
      // anywhere else.
      EXPECT_EQ(CountOf(composed, "\r\n"), 2u);
      EXPECT_EQ(CountOf(composed, "\r"), 2u);
      EXPECT_EQ(CountOf(composed, "\n"), 2u);
      EXPECT_EQ(composed.find("\r\n\r\n"), text.first.size());
      EXPECT_EQ(composed.substr(0, text.first.size()), text.first);
      // Skipping the four separator bytes must leave exactly the second sentence, so nothing can
      // follow it.
      EXPECT_EQ(composed.substr(text.first.size() + 4), text.second);
      EXPECT_NE(composed.back(), '\n');
    }
}

TEST(Compose, NumbersOutsideTheTableGiveAnEmptyString) {
  // 15 and 16 are the gaps in the numbering, 25 lies past the end, and 0 and -1 lie below the
  // start.
  for (int number : {0, 15, 16, 25, -1}) EXPECT_EQ(texts::Compose(kLanguages[0], number), "") << number;
}

// Oddities a tidy-minded copy would "fix": each row names one sentence and what it must keep.
TEST(TextTable, KeepsTheDetailsThatAreEasilyLost) {
  enum class Check { Contains, Equals, EndsWith, NoFinalFullStop };
  struct Row {
    std::string_view language;
    int number;
    bool second;
    Check check;
    std::string_view expected;
  };
  // Each row pins a sentence exactly as it stands, including doubled spaces, a space before a
  // colon and its spelling.
  const Row rows[] = {
      {"French", 18, false, Check::Contains, "'Suivant'.  Laisser"},
      {"French", 18, false, Check::Contains, "(sensible aux majuscules/minuscules.)"},
      {"Italian", 12, false, Check::Contains, "di  codifica"},
      {"French", 13, false, Check::Contains, "Remarque :"},
      {"Italian", 13, false, Check::Contains, "Nota :"},
      {"English", 12, false, Check::Contains, "secuirty"},
      {"French", 7, false, Check::Contains, "S\u00E9lectrionner"},
      {"Portuguese", 10, false, Check::Equals, "Europa e Africa"},
      {"Netherlands", 1, false, Check::Equals, "Wi-Fi Waverelay aansluiting"},
      {"English", 1, false, Check::Equals, "WaveRelay Wi-Fi Setup"},
      {"English", 14, false, Check::Equals, "Let WaveRelay choose (recommended)"},
      // Text 6: the ellipsis character, three full stops, or nothing.
      {"English", 6, false, Check::EndsWith, "WaveRelay..."},
      {"Spanish", 6, false, Check::EndsWith, "WaveRelay\u2026"},
      {"French", 6, false, Check::EndsWith, "WaveRelay\u2026"},
      {"Italian", 6, false, Check::EndsWith, "WaveRelay\u2026"},
      {"German", 6, false, Check::EndsWith, "WaveRelay\u2026"},
      {"Portuguese", 6, false, Check::EndsWith, "WaveRelay\u2026"},
      {"Netherlands", 6, false, Check::EndsWith, "module..."},
      {"Afrikaans", 6, false, Check::Equals, "Soek na WaveRelay"},
      // Missing full stops, beside neighbours of the same number that do have one.
      {"English", 14, false, Check::NoFinalFullStop, ""},
      {"Portuguese", 14, false, Check::NoFinalFullStop, ""},
      {"Spanish", 14, false, Check::EndsWith, ")."},
      {"Netherlands", 14, false, Check::EndsWith, ")."},
      {"Spanish", 24, false, Check::NoFinalFullStop, ""},
      {"French", 24, false, Check::NoFinalFullStop, ""},
      {"Italian", 24, false, Check::NoFinalFullStop, ""},
      {"German", 24, false, Check::NoFinalFullStop, ""},
      {"English", 24, false, Check::EndsWith, "password."},
      {"Portuguese", 24, false, Check::EndsWith, "WPA."},
      {"Netherlands", 24, false, Check::EndsWith, "in."},
      {"Afrikaans", 6, false, Check::NoFinalFullStop, ""},
      {"Afrikaans", 7, false, Check::NoFinalFullStop, ""},
      {"Afrikaans", 11, false, Check::NoFinalFullStop, ""},
      {"Afrikaans", 11, true, Check::NoFinalFullStop, ""},
      {"Afrikaans", 12, false, Check::NoFinalFullStop, ""},
      {"Afrikaans", 13, false, Check::NoFinalFullStop, ""},
      {"Afrikaans", 14, false, Check::NoFinalFullStop, ""},
      {"Afrikaans", 18, false, Check::NoFinalFullStop, ""},
      {"Afrikaans", 21, false, Check::NoFinalFullStop, ""},
      {"Afrikaans", 22, false, Check::NoFinalFullStop, ""},
      {"Afrikaans", 24, false, Check::NoFinalFullStop, ""},
      {"Afrikaans", 19, false, Check::EndsWith, "voltooi."},
      {"Afrikaans", 23, false, Check::EndsWith, "bevat."},
  };
  for (const Row& row : rows) {
    const Text& text = TextOf(row.language, row.number);
    const std::string_view sentence = row.second ? text.second : text.first;
    SCOPED_TRACE(std::string(row.language) + " " + std::to_string(row.number) + ": " + std::string(sentence));
    switch (row.check) {
      case Check::Contains: EXPECT_NE(sentence.find(row.expected), std::string_view::npos) << row.expected; break;
      case Check::Equals: EXPECT_EQ(sentence, row.expected); break;
      case Check::EndsWith: EXPECT_TRUE(sentence.ends_with(row.expected)) << row.expected; break;
      // This check ignores the row's expected text.
      case Check::NoFinalFullStop: EXPECT_FALSE(sentence.ends_with('.')); break;
    }
  }
}

TEST(TextTable, EllipsisCharacterAppearsOnlyAtTheEndOfTextSix) {
  for (const Sentence& s : AllSentences()) {
    // Only a text-six sentence ending in the ellipsis may hold one, and then exactly one; a text
    // six ending in three full stops must hold none.
    const std::size_t expected = s.number == 6 && s.text.ends_with("\u2026") ? 1 : 0;
    EXPECT_EQ(CountOf(s.text, "\u2026"), expected) << Where(s);
  }
}

TEST(TextTable, RegionCaptionsEscapeTheAmpersandOrUseAConjunction) {
  struct Row { std::string_view language; std::string_view join; };
  const Row rows[] = {
      {"English", "&&"},   {"Spanish", " y "},    {"French", "&&"},    {"Italian", "&&"},
      {"German", "&&"},    {"Portuguese", " e "}, {"Netherlands", "&&"}, {"Afrikaans", " en "},
  };
  for (const Row& row : rows)
    for (int number : {9, 10}) {
      const std::string_view caption = TextOf(row.language, number).first;
      SCOPED_TRACE(std::string(row.language) + " " + std::to_string(number) + ": " + std::string(caption));
      // With overlapping counts, "&&&" would count as two, so one match plus two ampersands in
      // total means a single doubled ampersand. Rows that join with a word must hold no ampersand
      // at all.
      EXPECT_EQ(CountOf(caption, row.join), 1u);
      EXPECT_EQ(CountOf(caption, "&"), row.join == "&&" ? 2u : 0u);
    }
  // Everywhere else an ampersand would show as a mnemonic underline or vanish.
  for (const Sentence& s : AllSentences()) {
    if (s.number == 9 || s.number == 10) continue;
    EXPECT_EQ(s.text.find('&'), std::string_view::npos) << Where(s);
  }
}

TEST(TextTable, DeviceIsSpelledWaverelayOnlyInDutchAndTheSecondAfrikaansConnectSentence) {
  for (const Sentence& s : AllSentences()) {
    SCOPED_TRACE(Where(s));
    // Within the Afrikaans texts, only the second sentence of text 5 takes the lowercase spelling.
    const bool lowerSpelling = s.language == "Netherlands" || (s.language == "Afrikaans" && s.number == 5 && s.second);
    if (lowerSpelling) {
      EXPECT_EQ(s.text.find("WaveRelay"), std::string_view::npos);
    } else {
      EXPECT_EQ(s.text.find("Waverelay"), std::string_view::npos);
    }
  }
  // The loop only rules a spelling out; these two checks make sure both spellings really appear in
  // Afrikaans text 5.
  EXPECT_NE(TextOf("Afrikaans", 5).second.find("Waverelay"), std::string_view::npos);
  EXPECT_NE(TextOf("Afrikaans", 5).first.find("WaveRelay"), std::string_view::npos);
}

TEST(TextTable, GermanEmptyNameMessageRepeatsTheNameStepPrompt) {
  EXPECT_EQ(TextOf("German", 21).first, TextOf("German", 11).first);
  // Pinning the exact wording keeps both texts from changing together unnoticed.
  EXPECT_EQ(TextOf("German", 21).first, "Den Namen des WiFi-Netzes (SSID) eingeben.");
}

}  // namespace
