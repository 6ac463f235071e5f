/*
 * Checks the property blob codec: the blob helpers build the bytes of each entry as a name, a
 * blank, then a value written most significant byte first and sized by the name's type, and
 * DecodePropertyBlob reads them back into BlobEntry values that Show turns into "Name = value"
 * text. BlobTypeOf gives the type of a name only when its case matches exactly. Malformed input
 * must throw PropertyBlobError with a message naming the entry's number and name. A last test cuts
 * the mixed blob at every length to check that decoding yields whole leading entries or throws.
 */
#include "framework/property_blob.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/blob_entries.h"

namespace {

using fw::BlobEntry;
using fw::BlobType;
using fw::DecodePropertyBlob;
using fw::PropertyBlobError;
namespace blob = fw::blob;

// Nine bytes: four for the name, one blank and a four-byte Int32. The malformed cases reuse it as
// a valid first entry so that their errors point at entry 2.
constexpr auto kMode = blob::Int("Mode", 2);
// Mode takes 9 bytes and Period takes 6 + 1 + 4 = 11, which gives the 20 bytes the first test
// checks.
constexpr auto kTimer = blob::Build(kMode, blob::Int("Period", 1000));
// One entry of each type, for cutting and corrupting.
constexpr auto kMixed = blob::Build(blob::Int("Left", -7), blob::Bool("Visible", true),
                                    blob::Colour("BackColor", blob::kWhite), blob::Str("Caption", u8"Español"));

// Turns a view or a helper's result into std::string so that comparisons keep embedded zero bytes;
// the {literal, length} form states the length because the literals contain \x00.
std::string Raw(std::string_view bytes) { return std::string(bytes); }

using testing_support::Show;

TEST(PropertyBlobBuild, TimerExampleIsItsTwentyBytes) {
  // The explicit length 20 is needed because the literal contains zero bytes, which would
  // otherwise end it early.
  const std::string_view expected("Mode \x00\x00\x00\x02Period \x00\x00\x03\xE8", 20);
  EXPECT_EQ(std::string_view(kTimer), expected);
  EXPECT_EQ(Show(DecodePropertyBlob(kTimer)), (std::vector<std::string>{"Mode = 2", "Period = 1000"}));
}

TEST(PropertyBlobBuild, ValuesAreWrittenMostSignificantByteFirst) {
  EXPECT_EQ(Raw(blob::Int("Index", std::numeric_limits<int32_t>::min())), Raw({"Index \x80\x00\x00\x00", 10}));
  EXPECT_EQ(Raw(blob::Int("Left", 0x01020304)), Raw({"Left \x01\x02\x03\x04", 9}));
  EXPECT_EQ(Raw(blob::Int("Top", -1)), Raw({"Top \xFF\xFF\xFF\xFF", 8}));
  EXPECT_EQ(Raw(blob::Bool("Visible", true)), Raw({"Visible \x01", 9}));
  EXPECT_EQ(Raw(blob::Bool("Visible", false)), Raw({"Visible \x00", 9}));
  EXPECT_EQ(Raw(blob::Colour("BackColor", blob::kWhite)), Raw({"BackColor \xFF\xFF\xFF", 13}));
  EXPECT_EQ(Raw(blob::Colour("TextColor", blob::kBlack)), Raw({"TextColor \x00\x00\x00", 13}));
  // The empty string is its length field alone.
  EXPECT_EQ(Raw(blob::Str("HelpTag", "")), Raw({"HelpTag \x00\x00\x00\x00", 12}));
  // The length counts UTF-8 bytes, not characters.
  EXPECT_EQ(Raw(blob::Str("Caption", u8"Español")), Raw({"Caption \x00\x00\x00\x08" "Espa\xC3\xB1ol", 20}));
  // Rows writes each row followed by a carriage return, with no name or blank in front.
  EXPECT_EQ(Raw(blob::Rows("A", "bc")), "A\rbc\r");
}

TEST(PropertyBlobDecode, ReadsEveryTypeBack) {
  EXPECT_EQ(Show(DecodePropertyBlob(kMixed)),
            (std::vector<std::string>{"Left = -7", "Visible = true", "BackColor = rgb 255,255,255",
                                      "Caption = \"Espa\xC3\xB1ol\""}));
  const auto index = DecodePropertyBlob(blob::Build(blob::Int("Index", std::numeric_limits<int32_t>::min()),
                                                    blob::Str("HelpTag", "")));
  ASSERT_EQ(index.size(), 2u);
  // The Int32 minimum must come back unchanged, with no sign lost.
  EXPECT_EQ(std::get<int32_t>(index[0].value), -2147483648LL);
  // An empty string entry decodes to an empty std::string value, not to a missing entry.
  EXPECT_EQ(index[1].value, fw::BlobValue(std::string()));
}

TEST(PropertyBlobDecode, EmptyBlobHasNoEntries) { EXPECT_TRUE(DecodePropertyBlob("").empty()); }

TEST(PropertyBlobDecode, KnowsEachNamesTypeWithItsExactCase) {
  // Names are matched by exact case: MacProcID and Multiline are known, MacProcId and MultiLine
  // are not, and neither is the empty name.
  EXPECT_EQ(fw::BlobTypeOf("MacProcID"), BlobType::Int32);
  EXPECT_EQ(fw::BlobTypeOf("Multiline"), BlobType::Boolean);
  EXPECT_EQ(fw::BlobTypeOf("TextColor"), BlobType::Colour);
  EXPECT_EQ(fw::BlobTypeOf("InitialValue"), BlobType::String);
  EXPECT_EQ(fw::BlobTypeOf("MacProcId"), std::nullopt);
  EXPECT_EQ(fw::BlobTypeOf("MultiLine"), std::nullopt);
  EXPECT_EQ(fw::BlobTypeOf(""), std::nullopt);
}

struct Malformed {
  const char* what;
  std::string blob;
  std::vector<std::string> mentions;  // each must appear in the error message
};

// Lets gtest print a case by its label instead of by its raw bytes.
void PrintTo(const Malformed& m, std::ostream* os) { *os << m.what; }

class PropertyBlobMalformed : public ::testing::TestWithParam<Malformed> {};

// Reaching FAIL means the blob decoded when it should have thrown; on a throw, TypeName must be
// "PropertyBlobError" and every listed fragment must appear in the message.
TEST_P(PropertyBlobMalformed, IsRefusedNamingTheEntry) {
  const Malformed& c = GetParam();
  try {
    DecodePropertyBlob(c.blob);
    FAIL() << c.what << ": decoded";
  } catch (const PropertyBlobError& e) {
    EXPECT_STREQ(e.TypeName(), "PropertyBlobError");
    for (const std::string& m : c.mentions) EXPECT_NE(e.Message().find(m), std::string::npos) << e.Message();
  }
}

// Defined at namespace scope so the case list below can append to it.
const std::string kModeBytes = Raw(kMode);  // 9 bytes

// "Needs N" names the size of the value that was cut short. A huge length must appear in the
// message as the unsigned number 4294967295. An entry with no name, or a lone trailing byte, is
// named by its byte offset (9, just past Mode) instead of by a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertyBlobMalformed,
    ::testing::Values(
        Malformed{"truncated int", kModeBytes + Raw({"Period \x00\x03", 9}), {"entry 2 (Period)", "needs 4"}},
        Malformed{"truncated bool", Raw("Visible "), {"entry 1 (Visible)", "needs 1"}},
        Malformed{"truncated colour", Raw("BackColor \xFF\xFF"), {"entry 1 (BackColor)", "needs 3"}},
        Malformed{"truncated length", Raw({"Title \x00\x00", 8}), {"entry 1 (Title)", "needs 4"}},
        Malformed{"truncated text", kModeBytes + Raw({"Title \x00\x00\x00\x05" "abc", 13}),
                  {"entry 2 (Title)", "5 bytes", "past the end"}},
        Malformed{"huge length", Raw("Title \xFF\xFF\xFF\xFF" "abc"), {"entry 1 (Title)", "4294967295"}},
        Malformed{"unknown name", kModeBytes + Raw({"Colour \x00", 8}), {"entry 2 (Colour)", "unknown"}},
        Malformed{"name in wrong case", Raw({"MultiLine \x01", 11}), {"entry 1 (MultiLine)", "unknown"}},
        Malformed{"no blank", Raw({"Mode\x00\x00\x00\x02", 8}), {"entry 1 (Mode)", "blank"}},
        Malformed{"ends after name", kModeBytes + "Period", {"entry 2 (Period)", "ends after the name"}},
        Malformed{"no name", kModeBytes + Raw({" \x01", 2}), {"entry 2", "offset 9"}},
        Malformed{"trailing byte", kModeBytes + Raw({"\x00", 1}), {"entry 2", "offset 9"}},
        Malformed{"boolean not 0 or 1", Raw("Visible \x02"), {"entry 1 (Visible)", "neither"}}),
    [](const auto& info) {
      // Replaces every character that is not a letter or digit with '_' to make a legal test name,
      // so "truncated int" becomes truncated_int; the cast to unsigned char keeps isalnum defined
      // for bytes above 127.
      std::string name = info.param.what;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// A blob cut short anywhere is either the entries before the cut or refused;
// never a partial entry, never a read past the end.
TEST(PropertyBlobDecode, EveryCutDecodesWholeEntriesOrIsRefused) {
  const std::vector<BlobEntry> all = DecodePropertyBlob(kMixed);
  const std::string_view bytes = kMixed;
  std::vector<std::size_t> ends;
  // Every cut from 0 up to one byte short of the whole blob: any result that decodes must have
  // fewer entries than the full blob and match its leading entries, and the cuts that decode are
  // collected in ends. The cuts from 31 onward fall inside Caption and must all be refused.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    const std::string piece(bytes.substr(0, cut));
    try {
      const auto got = DecodePropertyBlob(piece);
      ASSERT_LT(got.size(), all.size()) << "cut " << cut;
      EXPECT_EQ(Show(got), Show({all.begin(), all.begin() + static_cast<std::ptrdiff_t>(got.size())}));
      ends.push_back(cut);
    } catch (const PropertyBlobError&) {
    }
  }
  // Left 9, Visible 9, BackColor 13: the only cuts that decode are the entry ends.
  EXPECT_EQ(ends, (std::vector<std::size_t>{0, 9, 18, 31}));
}

}  // namespace
