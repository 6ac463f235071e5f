/*
 * Builds, at compile time, the property blobs for the window and for each control, along with the
 * kControls table that CreateControls0 walks in order. One consteval builder per control class
 * fixes the entries shared by that class and takes only the values that differ as arguments. Each
 * table row pairs a control's name and kind with an optional text size and unit, its blob, and an
 * event binding. A binding's Bind instantiation casts the control to its handler's parameter class
 * and attaches a delegate that calls the handler on the window. kWindowBlob gives Layout the
 * window's blob.
 */
#include "wizard/layout_data.h"

#include <cstdint>
#include <limits>

#include "framework/controls.h"
#include "framework/property_blob.h"
#include "wizard/frm_wifi_settings.h"

namespace layout {
namespace {

using namespace fw::blob;

// No control belongs to a control array; each is found by its name alone.
constexpr int32_t kNoIndex = std::numeric_limits<int32_t>::min();

// Left and top are the control's position and width and height its size, written in that order;
// for example, lblPrompt's {32, 31, 441, 219} yields Left 32, Top 31, Width 441 and Height 219.
struct Rect {
  int32_t left, top, width, height;
};

// The window is 500 by 335, is not resizeable and has no maximize or minimize button; its title is
// replaced at run time by Text1 in AssignText.
constexpr auto kWindow = Build(
    Int("Placement", 0), Int("Width", 500), Int("Height", 335), Int("MinWidth", 1), Int("MinHeight", 1),
    Int("MaxWidth", 32000), Int("MaxHeight", 32000), Int("Frame", 0), Bool("Composite", false),
    Bool("HasBackColor", false), Colour("BackColor", kWhite), Str("Title", "WaveRelay WiFi Setup"),
    Bool("Visible", true), Bool("FullScreen", false), Bool("MenuBarVisible", true), Bool("CloseButton", true),
    Bool("Resizeable", false), Bool("LiveResize", true), Bool("MaximizeButton", false),
    Bool("MinimizeButton", false), Int("MacProcID", 0));

// One function per class: the arguments are the values that differ between
// controls, everything else is the class's shared value. Every blob of a class
// holds the same entries in the same order.

consteval auto Timer(int32_t mode, int32_t period) { return Build(Int("Mode", mode), Int("Period", period)); }

// Every button is 81 by 33 and bold, and only its position, tab order, caption and visibility
// vary. cmdExit, at 399, 275, starts hidden and overlaps cmdConfirm at 399, 286.
template <std::size_t N, std::size_t C>
consteval auto PushButton(const char (&name)[N], int32_t left, int32_t top, int32_t tabIndex,
                          const char (&caption)[C], bool visible) {
  return Build(Str("Name", name), Int("Index", kNoIndex), Int("Left", left), Int("Top", top), Int("Width", 81),
               Int("Height", 33), Bool("LockLeft", false), Bool("LockTop", false), Bool("LockRight", false),
               Bool("LockBottom", false), Int("TabPanelIndex", 0), Int("TabIndex", tabIndex),
               Bool("TabStop", true), Str("Caption", caption), Bool("Default", false), Bool("Cancel", false),
               Bool("Enabled", true), Bool("Visible", visible), Str("HelpTag", ""), Bool("AutoDeactivate", true),
               Int("ButtonStyle", 0), Str("TextFont", "System"), Bool("Bold", true), Bool("Italic", false),
               Bool("Underline", false), Str("InitialParent", ""));
}

// Labels serve both as text (lblPrompt) and as group frames (frmRegion, frmEnc) that radio buttons
// name in InitialParent; an empty parent puts the label directly on the window.
template <std::size_t N, std::size_t T, std::size_t P>
consteval auto Label(const char (&name)[N], Rect r, int32_t tabIndex, const char (&text)[T], bool multiline,
                     const char (&parent)[P]) {
  return Build(Str("Name", name), Int("Index", kNoIndex), Int("Left", r.left), Int("Top", r.top),
               Int("Width", r.width), Int("Height", r.height), Bool("LockLeft", true), Bool("LockTop", true),
               Bool("LockRight", false), Bool("LockBottom", false), Int("TabPanelIndex", 0),
               Int("TabIndex", tabIndex), Str("Text", text), Int("TextAlign", 0), Colour("TextColor", kBlack),
               Bool("Multiline", multiline), Bool("Enabled", true), Bool("Visible", true),
               Bool("Selectable", false), Bool("Transparent", false), Str("HelpTag", ""),
               Bool("AutoDeactivate", true), Str("TextFont", "System"), Bool("Bold", false),
               Bool("Italic", false), Bool("Underline", false), Str("DataSource", ""), Str("DataField", ""),
               Str("InitialParent", parent));
}

// Both text fields share left 61 and width 377 and sit inside lblPrompt; limitText caps the
// length, 64 for the key and 32 for the SSID.
template <std::size_t N>
consteval auto TextField(const char (&name)[N], int32_t top, int32_t height, int32_t tabIndex,
                         int32_t limitText) {
  return Build(Str("Name", name), Int("Index", kNoIndex), Int("Left", 61), Int("Top", top), Int("Width", 377),
               Int("Height", height), Bool("LockLeft", true), Bool("LockTop", true), Bool("LockRight", false),
               Bool("LockBottom", false), Int("TabPanelIndex", 0), Int("TabIndex", tabIndex),
               Bool("TabStop", true), Bool("Border", true), Bool("Password", false), Bool("UseFocusRing", true),
               Colour("TextColor", kBlack), Colour("BackColor", kWhite), Bool("Enabled", true), Str("Format", ""),
               Bool("Visible", true), Str("HelpTag", ""), Bool("AutoDeactivate", true),
               Str("TextFont", "System"), Bool("Bold", false), Bool("Italic", false), Bool("Underline", false),
               Str("CueText", ""), Str("Text", ""), Str("Mask", ""), Bool("ReadOnly", false),
               Int("LimitText", limitText), Bool("AcceptTabs", false), Int("Alignment", 0),
               Bool("AutomaticallyCheckSpelling", false), Str("DataSource", ""), Str("DataField", ""),
               Str("InitialParent", "lblPrompt"));
}

// value is the starting checked state; in each group exactly one button starts on, optRegA for the
// regions and OptEncUnknown for the security options.
template <std::size_t N, std::size_t C, std::size_t P>
consteval auto RadioButton(const char (&name)[N], Rect r, int32_t tabIndex, const char (&caption)[C], bool value,
                           const char (&parent)[P]) {
  return Build(Str("Name", name), Int("Index", kNoIndex), Int("Left", r.left), Int("Top", r.top),
               Int("Width", r.width), Int("Height", r.height), Bool("LockLeft", true), Bool("LockTop", true),
               Bool("LockRight", false), Bool("LockBottom", false), Int("TabPanelIndex", 0),
               Int("TabIndex", tabIndex), Bool("TabStop", true), Str("Caption", caption), Bool("Enabled", true),
               Bool("Visible", true), Str("HelpTag", ""), Bool("AutoDeactivate", true), Str("TextFont", "System"),
               Bool("Bold", false), Bool("Italic", false), Bool("Underline", false), Bool("Value", value),
               Str("InitialParent", parent));
}

// The only combo box; its rows are the languages' own names.
consteval auto LanguageComboBox() {
  // Only the row's position matters to cmbLangSel_Change, not its text, which is why these native
  // names can differ from the values AssignText compares, such as "German". ListIndex 0 selects
  // the first row when the control is created.
  return Build(Str("Name", "cmbLangSel"), Int("Index", kNoIndex), Int("Left", 143), Int("Top", 100),
               Int("Width", 151), Int("Height", 20), Bool("LockLeft", true), Bool("LockTop", true),
               Bool("LockRight", false), Bool("LockBottom", false), Int("TabPanelIndex", 0), Int("TabIndex", 5),
               Bool("TabStop", true), Bool("Enabled", true),
               Str("InitialValue", Rows(u8"English", u8"Español", u8"Français", u8"Italiano", u8"Deutsch",
                                        u8"Português", u8"Nederlands", u8"Afrikaans")),
               Int("ListIndex", 0), Bool("Visible", true), Str("HelpTag", ""), Bool("AutoDeactivate", true),
               Bool("UseFocusRing", true), Str("TextFont", "System"), Bool("Bold", false), Bool("Italic", false),
               Bool("Underline", false), Str("DataSource", ""), Str("DataField", ""), Bool("AutoComplete", false),
               Str("InitialParent", "lblPrompt"));
}

// These give the bare bool arguments of the builders a readable name at each call site below.
constexpr bool kShown = true, kHidden = false;
constexpr bool kOn = true, kOff = false;
constexpr bool kMultiline = true, kOneLine = false;

// clang-format off
constexpr auto kTmrSearch     = Timer(2, 1000);
// Both Back and Next sit at top 286, with Back 93 pixels to the left of Next (306 against 399).
constexpr auto kCmdBack       = PushButton("cmdBack", 306, 286, 4, "Back", kShown);
constexpr auto kLblPrompt     = Label("lblPrompt", {32, 31, 441, 219}, 14, "Untitled", kMultiline, "");
constexpr auto kTxtKey        = TextField("txtKey", 102, 22, 2, 64);
constexpr auto kTxtSSID       = TextField("txtSSID", 128, 23, 3, 32);
constexpr auto kFrmRegion     = Label("frmRegion", {149, 87, 282, 134}, 4, "", kOneLine, "lblPrompt");
// The region buttons are stacked 40 apart (102, 142, 182) inside frmRegion.
constexpr auto kOptRegA       = RadioButton("optRegA", {161, 102, 245, 25}, 0, "Americas", kOn, "frmRegion");
constexpr auto kOptRegB       = RadioButton("optRegB", {161, 142, 245, 25}, 1, "Australia && New Zealand", kOff, "frmRegion");
constexpr auto kOptRegC       = RadioButton("optRegC", {161, 182, 245, 25}, 2, "Europe && Africa", kOff, "frmRegion");
constexpr auto kCmbLangSel    = LanguageComboBox();
constexpr auto kFrmEnc        = Label("frmEnc", {68, 157, 405, 123}, 19, "", kOneLine, "");
// The security buttons are stacked about 30 apart, from top 157 down to 246, inside frmEnc.
constexpr auto kOptEncUnknown = RadioButton("OptEncUnknown", {90, 157, 325, 28}, 0, "Let Waverelay choose (recommended)", kOn, "frmEnc");
constexpr auto kOptEncWPA     = RadioButton("optEncWPA", {90, 186, 103, 28}, 1, "WPA / WPA2", kOff, "frmEnc");
constexpr auto kOptEncWEP     = RadioButton("optEncWEP", {90, 216, 109, 28}, 2, "WEP", kOff, "frmEnc");
constexpr auto kOptEncNone    = RadioButton("optEncNone", {90, 246, 119, 28}, 3, "None", kOff, "frmEnc");
constexpr auto kLblVersion    = Label("lblVersion", {13, 309, 43, 20}, 20, "v1.2.1", kOneLine, "");
constexpr auto kCmdConfirm    = PushButton("cmdConfirm", 399, 286, 21, "Next", kShown);
constexpr auto kCmdExit       = PushButton("cmdExit", 399, 275, 22, "Exit", kHidden);
// clang-format on

}  // namespace

// The view refers to kWindow's static storage, so it stays valid for the whole program.
const std::string_view kWindowBlob = kWindow;

namespace {

// A row's event binding names the handler once; the control class it takes
// comes from its parameter.
template <class>
struct HandledControl;
// Only a member of frmWiFiSettings taking a single Ref<C> matches, so a handler of any other shape
// fails to compile at its On<> use.
template <class C>
struct HandledControl<void (frmWiFiSettings::*)(fw::Ref<C>)> {
  using type = C;
};

// The delegate holds a plain pointer to the window; the event name must be one that the control's
// class raises, such as "Action" or "Change".
template <auto handler>
void Bind(frmWiFiSettings& window, const fw::Ref<fw::Control>& control, std::string_view event) {
  using C = typename HandledControl<decltype(handler)>::type;
  fw::RuntimeAddEventHandler(*fw::RuntimeCheckCast<C>(control), event, fw::RuntimeCreateDelegate(&window, handler));
}

// For example, On<&W::cmdBack_Action>("Action") makes Bind cast the control to PushButton before
// it attaches cmdBack_Action.
template <auto handler>
consteval EventBinding On(std::string_view event) {
  return {event, &Bind<handler>};
}

using K = ControlKind;
using W = frmWiFiSettings;
// kNone in the size or unit column makes CreateControls0 skip TextSize or TextUnit for that
// control.
constexpr std::nullopt_t kNone = std::nullopt;
// kPixels is the value passed to TextUnit for every row that sets a unit.
constexpr int32_t kPixels = 0;
// A default binding has no bind function, so CreateControls0 attaches no handler to that control.
constexpr EventBinding kNoEvent{};

}  // namespace

// clang-format off
const std::array<ControlDesign, 18> kControls = {{
    // name           kind            size   unit     blob             handler
    {"tmrSearch",     K::Timer,       kNone, kNone,   kTmrSearch,      On<&W::tmrSearch_Action>("Action")},
    {"cmdBack",       K::PushButton,  16.0f, kPixels, kCmdBack,        On<&W::cmdBack_Action>("Action")},
    {"lblPrompt",     K::Label,       14.0f, kPixels, kLblPrompt,      kNoEvent},
    {"txtKey",        K::TextField,   14.0f, kPixels, kTxtKey,         kNoEvent},
    {"txtSSID",       K::TextField,   14.0f, kPixels, kTxtSSID,        kNoEvent},
    {"frmRegion",     K::Label,       kNone, kPixels, kFrmRegion,      kNoEvent},
    {"optRegA",       K::RadioButton, 14.0f, kPixels, kOptRegA,        kNoEvent},
    {"optRegB",       K::RadioButton, 14.0f, kPixels, kOptRegB,        kNoEvent},
    {"optRegC",       K::RadioButton, 14.0f, kPixels, kOptRegC,        kNoEvent},
    {"cmbLangSel",    K::ComboBox,    16.0f, kPixels, kCmbLangSel,     On<&W::cmbLangSel_Change>("Change")},
    {"frmEnc",        K::Label,       kNone, kPixels, kFrmEnc,         kNoEvent},
    {"OptEncUnknown", K::RadioButton, 14.0f, kPixels, kOptEncUnknown,  kNoEvent},
    {"optEncWPA",     K::RadioButton, 14.0f, kPixels, kOptEncWPA,      kNoEvent},
    {"optEncWEP",     K::RadioButton, 14.0f, kPixels, kOptEncWEP,      kNoEvent},
    {"optEncNone",    K::RadioButton, 14.0f, kPixels, kOptEncNone,     kNoEvent},
    {"lblVersion",    K::Label,       10.0f, kPixels, kLblVersion,     kNoEvent},
    {"cmdConfirm",    K::PushButton,  16.0f, kPixels, kCmdConfirm,     On<&W::cmdConfirm_Action>("Action")},
    {"cmdExit",       K::PushButton,  16.0f, kPixels, kCmdExit,        On<&W::cmdExit_Action>("Action")},
}};
// clang-format on

}  // namespace layout
