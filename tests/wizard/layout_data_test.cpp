/*
 * Checks the generated layout data against expectations written out by hand. Each blob is decoded
 * with fw::DecodePropertyBlob and compared entry by entry with a list that merges a per-kind
 * template (ClassEntries) with one control's own values (OwnValue, read from its kRows line).
 * Other tests pin the order and byte length of kControls, the creation-table fields, that parents
 * come before their children, the language list and the caption bytes. Control and ValueOf look
 * things up by name and throw when the name is missing, so a misspelled name fails the test with
 * that name in the message.
 */
#include "wizard/layout_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/property_blob.h"
#include "support/blob_entries.h"

namespace {

using fw::BlobEntry;
using fw::BlobValue;
using K = layout::ControlKind;

// I, B and S fix which BlobValue alternative a literal goes into, so I(0), B(false) and S("")
// compare as int32_t, bool and std::string rather than leaving the choice to the variant's
// conversion rules.
BlobValue I(int32_t v) { return v; }
BlobValue B(bool v) { return v; }
BlobValue S(std::string v) { return v; }
// White is the shared BackColor of the window and text fields; black is the shared TextColor of
// labels and text fields.
const BlobValue kWhite = fw::Colour{0xFF, 0xFF, 0xFF};
const BlobValue kBlack = fw::Colour{0x00, 0x00, 0x00};
// This is the lowest int32_t value, written as a subtraction because 2147483648 does not fit in an
// int. It is the shared Index entry of every control kind except the timer.
constexpr int32_t kNoIndex = -2147483647 - 1;

using testing_support::Show;

// A linear search by name, so lookups do not depend on where a control stands in kControls. It
// throws instead of returning end(), because the callers dereference the result.
const layout::ControlDesign& Control(std::string_view name) {
  auto it = std::find_if(layout::kControls.begin(), layout::kControls.end(),
                         [&](const layout::ControlDesign& c) { return c.name == name; });
  if (it == layout::kControls.end()) throw std::runtime_error("no control " + std::string(name));
  return *it;
}

// Decodes the whole blob on every call and returns the first entry with that name; it throws when
// there is none, for example when asked for InitialParent on the timer's blob.
BlobValue ValueOf(std::string_view blob, const std::string& name) {
  for (const BlobEntry& e : fw::DecodePropertyBlob(blob)) {
    if (e.name == name) return e.value;
  }
  throw std::runtime_error("no entry " + name);
}

// Pins both the creation order and each blob's byte length, so any entry added to or dropped from
// a blob shows up here as a changed size.
TEST(LayoutData, BlobsHaveTheirLengthsInCreationOrder) {
  struct Length {
    std::string_view name;
    std::size_t bytes;
  };
  const Length kLengths[] = {
      {"tmrSearch", 20},     {"cmdBack", 303},       {"lblPrompt", 356}, {"txtKey", 468},    {"txtSSID", 469},
      {"frmRegion", 357},    {"optRegA", 290},       {"optRegB", 306},   {"optRegC", 298},   {"cmbLangSel", 430},
      {"frmEnc", 345},       {"OptEncUnknown", 319}, {"optEncWPA", 291}, {"optEncWEP", 284}, {"optEncNone", 286},
      {"lblVersion", 355},   {"cmdConfirm", 306},    {"cmdExit", 303}};
  EXPECT_EQ(layout::kWindowBlob.size(), 287u);
  // Checked before the loop so that indexing kControls with i never runs past its end.
  ASSERT_EQ(std::size(kLengths), layout::kControls.size());
  for (std::size_t i = 0; i < std::size(kLengths); ++i) {
    // The position is printed from one, so #1 is tmrSearch.
    EXPECT_EQ(layout::kControls[i].name, kLengths[i].name) << "creation order, #" << i + 1;
    EXPECT_EQ(layout::kControls[i].blob.size(), kLengths[i].bytes) << kLengths[i].name;
  }
}

// The stored title reads "WiFi", while the language test expects "Wi-Fi" once the window is open,
// so only the stored bytes are checked here, not what the window shows.
TEST(LayoutData, WindowBlobHoldsItsEntries) {
  const std::vector<BlobEntry> expected = {
      {"Placement", I(0)},        {"Width", I(500)},           {"Height", I(335)},
      {"MinWidth", I(1)},         {"MinHeight", I(1)},         {"MaxWidth", I(32000)},
      {"MaxHeight", I(32000)},    {"Frame", I(0)},             {"Composite", B(false)},
      {"HasBackColor", B(false)}, {"BackColor", kWhite},       {"Title", S("WaveRelay WiFi Setup")},
      {"Visible", B(true)},       {"FullScreen", B(false)},    {"MenuBarVisible", B(true)},
      {"CloseButton", B(true)},   {"Resizeable", B(false)},    {"LiveResize", B(true)},
      {"MaximizeButton", B(false)}, {"MinimizeButton", B(false)}, {"MacProcID", I(0)}};
  EXPECT_EQ(Show(fw::DecodePropertyBlob(layout::kWindowBlob)), Show(expected));
}

// Each control as the design lists it. Fields its class does not store keep
// their defaults.
struct ControlRow {
  // The kRows lines use designated initializers, which must follow declaration order, so
  // reordering these fields means reordering every line below.
  std::string name;
  K kind;
  // nullopt for the timer and for the two frame labels, frmRegion and frmEnc;
  // CreationTableGivesKindTextSizeAndTextUnit compares this with the creation table.
  std::optional<float> textSize{};
  int32_t left = 0, top = 0, width = 0, height = 0;
  int32_t tabIndex = 0;
  std::string text{};
  // Push buttons are the only kind that store Visible per control (cmdExit is the only false one);
  // the other kinds share true.
  bool visible = true;
  // True only for optRegA and OptEncUnknown, the preselected choice of each group.
  bool value = false;
  bool multiline = false;
  // Read only for text fields: 64 for txtKey and 32 for txtSSID.
  int32_t limitText = 0;
  // An empty string means the control has no initial parent, and
  // ParentsAreCreatedBeforeTheirChildren skips such controls.
  std::string parent{};
};

// clang-format off
const ControlRow kRows[] = {
    {.name = "tmrSearch", .kind = K::Timer, .textSize = std::nullopt},
    {.name = "cmdBack", .kind = K::PushButton, .textSize = 16.0f, .left = 306, .top = 286, .width = 81, .height = 33, .tabIndex = 4, .text = "Back"},
    {.name = "lblPrompt", .kind = K::Label, .textSize = 14.0f, .left = 32, .top = 31, .width = 441, .height = 219, .tabIndex = 14, .text = "Untitled", .multiline = true},
    {.name = "txtKey", .kind = K::TextField, .textSize = 14.0f, .left = 61, .top = 102, .width = 377, .height = 22, .tabIndex = 2, .limitText = 64, .parent = "lblPrompt"},
    {.name = "txtSSID", .kind = K::TextField, .textSize = 14.0f, .left = 61, .top = 128, .width = 377, .height = 23, .tabIndex = 3, .limitText = 32, .parent = "lblPrompt"},
    {.name = "frmRegion", .kind = K::Label, .textSize = std::nullopt, .left = 149, .top = 87, .width = 282, .height = 134, .tabIndex = 4, .parent = "lblPrompt"},
    {.name = "optRegA", .kind = K::RadioButton, .textSize = 14.0f, .left = 161, .top = 102, .width = 245, .height = 25, .tabIndex = 0, .text = "Americas", .value = true, .parent = "frmRegion"},
    {.name = "optRegB", .kind = K::RadioButton, .textSize = 14.0f, .left = 161, .top = 142, .width = 245, .height = 25, .tabIndex = 1, .text = "Australia && New Zealand", .parent = "frmRegion"},
    {.name = "optRegC", .kind = K::RadioButton, .textSize = 14.0f, .left = 161, .top = 182, .width = 245, .height = 25, .tabIndex = 2, .text = "Europe && Africa", .parent = "frmRegion"},
    {.name = "cmbLangSel", .kind = K::ComboBox, .textSize = 16.0f, .left = 143, .top = 100, .width = 151, .height = 20, .tabIndex = 5, .parent = "lblPrompt"},
    {.name = "frmEnc", .kind = K::Label, .textSize = std::nullopt, .left = 68, .top = 157, .width = 405, .height = 123, .tabIndex = 19},
    {.name = "OptEncUnknown", .kind = K::RadioButton, .textSize = 14.0f, .left = 90, .top = 157, .width = 325, .height = 28, .tabIndex = 0, .text = "Let Waverelay choose (recommended)", .value = true, .parent = "frmEnc"},
    {.name = "optEncWPA", .kind = K::RadioButton, .textSize = 14.0f, .left = 90, .top = 186, .width = 103, .height = 28, .tabIndex = 1, .text = "WPA / WPA2", .parent = "frmEnc"},
    {.name = "optEncWEP", .kind = K::RadioButton, .textSize = 14.0f, .left = 90, .top = 216, .width = 109, .height = 28, .tabIndex = 2, .text = "WEP", .parent = "frmEnc"},
    {.name = "optEncNone", .kind = K::RadioButton, .textSize = 14.0f, .left = 90, .top = 246, .width = 119, .height = 28, .tabIndex = 3, .text = "None", .parent = "frmEnc"},
    {.name = "lblVersion", .kind = K::Label, .textSize = 10.0f, .left = 13, .top = 309, .width = 43, .height = 20, .tabIndex = 20, .text = "v1.2.1"},
    {.name = "cmdConfirm", .kind = K::PushButton, .textSize = 16.0f, .left = 399, .top = 286, .width = 81, .height = 33, .tabIndex = 21, .text = "Next"},
    {.name = "cmdExit", .kind = K::PushButton, .textSize = 16.0f, .left = 399, .top = 275, .width = 81, .height = 33, .tabIndex = 22, .text = "Exit", .visible = false},
};
// clang-format on

const std::string kLanguageRows = "English\rEspa\xC3\xB1ol\rFran\xC3\xA7" "ais\rItaliano\rDeutsch\rPortugu\xC3\xAAs\rNederlands\rAfrikaans\r";

// A class's entries in stored order: a shared value, or nullopt where each
// control has its own (taken from its row).
struct Slot {
  std::string name;
  // Holds a value when every control of the class stores the same one; left empty to send OwnValue
  // to the control's own row.
  std::optional<BlobValue> shared;
};
// An empty optional spelled so that the tables below read as "each control's own".
const std::nullopt_t kOwn = std::nullopt;

// The entries are listed in stored order, and the test compares them in that order. A shared value
// wins over the row's field even where the row gives one: text fields take Left 61 and Width 377
// from here, push buttons Width 81 and Height 33. The timer stores only Mode and Period, with no
// Name.
std::vector<Slot> ClassEntries(K kind) {
  switch (kind) {
    case K::Timer:
      return {{"Mode", I(2)}, {"Period", I(1000)}};
    case K::PushButton:
      return {{"Name", kOwn}, {"Index", I(kNoIndex)}, {"Left", kOwn}, {"Top", kOwn}, {"Width", I(81)},
              {"Height", I(33)}, {"LockLeft", B(false)}, {"LockTop", B(false)}, {"LockRight", B(false)},
              {"LockBottom", B(false)}, {"TabPanelIndex", I(0)}, {"TabIndex", kOwn}, {"TabStop", B(true)},
              {"Caption", kOwn}, {"Default", B(false)}, {"Cancel", B(false)}, {"Enabled", B(true)},
              {"Visible", kOwn}, {"HelpTag", S("")}, {"AutoDeactivate", B(true)}, {"ButtonStyle", I(0)},
              {"TextFont", S("System")}, {"Bold", B(true)}, {"Italic", B(false)}, {"Underline", B(false)},
              {"InitialParent", S("")}};
    case K::Label:
      return {{"Name", kOwn}, {"Index", I(kNoIndex)}, {"Left", kOwn}, {"Top", kOwn}, {"Width", kOwn},
              {"Height", kOwn}, {"LockLeft", B(true)}, {"LockTop", B(true)}, {"LockRight", B(false)},
              {"LockBottom", B(false)}, {"TabPanelIndex", I(0)}, {"TabIndex", kOwn}, {"Text", kOwn},
              {"TextAlign", I(0)}, {"TextColor", kBlack}, {"Multiline", kOwn}, {"Enabled", B(true)},
              {"Visible", B(true)}, {"Selectable", B(false)}, {"Transparent", B(false)}, {"HelpTag", S("")},
              {"AutoDeactivate", B(true)}, {"TextFont", S("System")}, {"Bold", B(false)}, {"Italic", B(false)},
              {"Underline", B(false)}, {"DataSource", S("")}, {"DataField", S("")}, {"InitialParent", kOwn}};
    case K::TextField:
      return {{"Name", kOwn}, {"Index", I(kNoIndex)}, {"Left", I(61)}, {"Top", kOwn}, {"Width", I(377)},
              {"Height", kOwn}, {"LockLeft", B(true)}, {"LockTop", B(true)}, {"LockRight", B(false)},
              {"LockBottom", B(false)}, {"TabPanelIndex", I(0)}, {"TabIndex", kOwn}, {"TabStop", B(true)},
              {"Border", B(true)}, {"Password", B(false)}, {"UseFocusRing", B(true)}, {"TextColor", kBlack},
              {"BackColor", kWhite}, {"Enabled", B(true)}, {"Format", S("")}, {"Visible", B(true)},
              {"HelpTag", S("")}, {"AutoDeactivate", B(true)}, {"TextFont", S("System")}, {"Bold", B(false)},
              {"Italic", B(false)}, {"Underline", B(false)}, {"CueText", S("")}, {"Text", S("")},
              {"Mask", S("")}, {"ReadOnly", B(false)}, {"LimitText", kOwn}, {"AcceptTabs", B(false)},
              {"Alignment", I(0)}, {"AutomaticallyCheckSpelling", B(false)}, {"DataSource", S("")},
              {"DataField", S("")}, {"InitialParent", S("lblPrompt")}};
    case K::RadioButton:
      return {{"Name", kOwn}, {"Index", I(kNoIndex)}, {"Left", kOwn}, {"Top", kOwn}, {"Width", kOwn},
              {"Height", kOwn}, {"LockLeft", B(true)}, {"LockTop", B(true)}, {"LockRight", B(false)},
              {"LockBottom", B(false)}, {"TabPanelIndex", I(0)}, {"TabIndex", kOwn}, {"TabStop", B(true)},
              {"Caption", kOwn}, {"Enabled", B(true)}, {"Visible", B(true)}, {"HelpTag", S("")},
              {"AutoDeactivate", B(true)}, {"TextFont", S("System")}, {"Bold", B(false)}, {"Italic", B(false)},
              {"Underline", B(false)}, {"Value", kOwn}, {"InitialParent", kOwn}};
    case K::ComboBox:
      return {{"Name", kOwn}, {"Index", I(kNoIndex)}, {"Left", kOwn}, {"Top", kOwn}, {"Width", kOwn},
              {"Height", kOwn}, {"LockLeft", B(true)}, {"LockTop", B(true)}, {"LockRight", B(false)},
              {"LockBottom", B(false)}, {"TabPanelIndex", I(0)}, {"TabIndex", kOwn}, {"TabStop", B(true)},
              {"Enabled", B(true)}, {"InitialValue", S(kLanguageRows)}, {"ListIndex", I(0)},
              {"Visible", B(true)}, {"HelpTag", S("")}, {"AutoDeactivate", B(true)}, {"UseFocusRing", B(true)},
              {"TextFont", S("System")}, {"Bold", B(false)}, {"Italic", B(false)}, {"Underline", B(false)},
              {"DataSource", S("")}, {"DataField", S("")}, {"AutoComplete", B(false)}, {"InitialParent", kOwn}};
  }
  // A kind missing from the switch gets an empty template, so its comparison fails unless its blob
  // decodes to no entries.
  return {};
}

// Maps an entry name to a row field, and the field's type picks the variant alternative. Caption
// (push and radio buttons) and Text (labels) both read row.text.
BlobValue OwnValue(const ControlRow& row, const std::string& entry) {
  if (entry == "Name") return row.name;
  if (entry == "Left") return row.left;
  if (entry == "Top") return row.top;
  if (entry == "Width") return row.width;
  if (entry == "Height") return row.height;
  if (entry == "TabIndex") return row.tabIndex;
  if (entry == "Caption" || entry == "Text") return row.text;
  if (entry == "Visible") return row.visible;
  if (entry == "Value") return row.value;
  if (entry == "Multiline") return row.multiline;
  if (entry == "LimitText") return row.limitText;
  if (entry == "InitialParent") return row.parent;
  // Records the failure and goes on with a default value, so one unknown name does not stop the
  // rest of the control from being compared.
  ADD_FAILURE() << "no per-control value for " << entry;
  return {};
}

TEST(LayoutData, EachControlBlobHoldsItsClassEntriesWithItsOwnValues) {
  ASSERT_EQ(std::size(kRows), layout::kControls.size());
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const ControlRow& row = kRows[i];
    SCOPED_TRACE(row.name);
    std::vector<BlobEntry> expected;
    for (const Slot& slot : ClassEntries(row.kind)) {
      // For example, optRegB gets Caption "Australia && New Zealand" and Width 245 from its row,
      // and LockLeft true from the RadioButton template.
      expected.push_back({slot.name, slot.shared ? *slot.shared : OwnValue(row, slot.name)});
    }
    // Looks the blob up by name rather than by index i, so this test does not depend on kRows
    // following creation order.
    EXPECT_EQ(Show(fw::DecodePropertyBlob(Control(row.name).blob)), Show(expected));
  }
}

TEST(LayoutData, CreationTableGivesKindTextSizeAndTextUnit) {
  for (const ControlRow& row : kRows) {
    SCOPED_TRACE(row.name);
    const layout::ControlDesign& c = Control(row.name);
    EXPECT_EQ(c.kind, row.kind);
    EXPECT_EQ(c.textSize, row.textSize);
    // Every control kind except the timer has text unit 0 in the creation table; the timer has
    // none.
    EXPECT_EQ(c.textUnit, row.kind == K::Timer ? std::nullopt : std::optional<int32_t>(0));
  }
}

TEST(LayoutData, ParentsAreCreatedBeforeTheirChildren) {
  for (std::size_t i = 0; i < layout::kControls.size(); ++i) {
    // Skipped because the timer's blob has no InitialParent, and ValueOf would throw.
    if (layout::kControls[i].kind == K::Timer) continue;
    const auto parent = std::get<std::string>(ValueOf(layout::kControls[i].blob, "InitialParent"));
    if (parent.empty()) continue;
    // Searches only indices below i, so a parent created later, or a control naming itself, fails.
    // For example, txtKey at index 3 finds lblPrompt at index 2.
    const auto* first = std::find_if(layout::kControls.begin(), layout::kControls.begin() + i,
                                     [&](const layout::ControlDesign& c) { return c.name == parent; });
    EXPECT_NE(first, layout::kControls.begin() + i) << layout::kControls[i].name << " before " << parent;
  }
}

TEST(LayoutData, LanguageListHasEightRowsEachEndedByCR) {
  const auto rows = std::get<std::string>(ValueOf(Control("cmbLangSel").blob, "InitialValue"));
  // 76 bytes are eight names plus eight CRs: English gives 7+1, and each name holding a two-byte
  // escape counts those as two bytes.
  EXPECT_EQ(rows.size(), 76u);
  // Needed because the loop below drops any text after the last CR, so a final name with no CR
  // would otherwise vanish unnoticed.
  ASSERT_EQ(rows.back(), '\r');
  std::vector<std::string> split;
  for (std::size_t start = 0, cr; (cr = rows.find('\r', start)) != std::string::npos; start = cr + 1) {
    split.push_back(rows.substr(start, cr - start));
  }
  // The literal is split after \xA7 because a hex escape goes on reading hex digits, and it would
  // otherwise swallow the 'a' that follows.
  EXPECT_EQ(split, (std::vector<std::string>{"English", "Espa\xC3\xB1ol", "Fran\xC3\xA7" "ais", "Italiano", "Deutsch",
                                             "Portugu\xC3\xAAs", "Nederlands", "Afrikaans"}));
}

TEST(LayoutData, TextsAreHandedOverByteForByte) {
  // The ampersand captions are checked as the two characters stored, not as the widget shows them.
  EXPECT_EQ(ValueOf(layout::kWindowBlob, "Title"), S("WaveRelay WiFi Setup"));
  // The doubled ampersand is the caption's own; only the widget shows it as one.
  EXPECT_EQ(ValueOf(Control("optRegB").blob, "Caption"), S("Australia && New Zealand"));
  EXPECT_EQ(ValueOf(Control("optRegC").blob, "Caption"), S("Europe && Africa"));
}

}  // namespace
