#pragma once

#include <array>
#include <string>
#include <string_view>

namespace texts {

// One interface text: its number (1..14, 17..24) and its sentences. Two-sentence texts (5, 11, 19) have a
// non-empty `second`; all others have an empty `second`.
struct Text {
  int number;
  std::string_view first;
  std::string_view second;
};

struct Language {
  std::string_view value;      // the value held in ThisLang: "English", "Spanish", ..., "Netherlands", "Afrikaans"
  std::string_view listRow;    // the row shown in the language list: "English", "Español", ...
  std::array<Text, 22> texts;  // in ascending number order: 1..14, then 17..24
};

inline constexpr int kLanguageCount = 8;

// In the order of the rows of the language list, so a row index selects its language directly.
extern const std::array<Language, kLanguageCount> kLanguages;

// The language step shows this in every language, so it lives outside the table. The caller joins the two
// lines with CR LF.
inline constexpr std::string_view kLanguagePromptLine1 = "  Language - Idioma - Langue - Lingua - Sprache - ";
inline constexpr std::string_view kLanguagePromptLine2 = "    Linguagem - Taal";

// The text of `number` in `language`: the first sentence, then for a two-sentence text CR LF, CR LF and the
// second sentence. A number the table does not hold gives an empty string.
std::string Compose(const Language& language, int number);

}  // namespace texts
