// The wizard window as the start-up chain creates it: its classes, its
// geometry, its controls and how it closes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "framework/class_info.h"
#include "framework/controls.h"
#include "framework/dialogs.h"
#include "framework/property_blob.h"
#include "framework/runtime.h"
#include "wizard/frm_wifi_settings.h"
#include "wizard/layout_data.h"
#include "wizard/startup.h"
#include "wizard/texts.h"

namespace {

// The window class's registry name, also used to look up the implicit window.
constexpr const char* kWindowClass = "frmWiFiSettings.frmWiFiSettings";

// Turns any message box or exception report into a test failure. The box presenter answers 1 as
// the pressed button.
void FailOnAnyBox() {
  fw::SetMessageBoxPresenter([](const std::string& prompt, int32_t, const std::string&) {
    ADD_FAILURE() << "message box: " << prompt;
    return 1;
  });
  fw::SetReportPresenter([](const std::string& type, const std::string& message) {
    ADD_FAILURE() << "report: " << type << ": " << message;
  });
}

// Opens the window through the start-up chain, exactly as the program does.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FailOnAnyBox();
    wizard::initialize();
    w = wizard::frmWiFiSettings();
    ASSERT_TRUE(w);
    // The timer is stopped so that its real QTimer cannot fire during a test.
    w->tmrSearch()->Enabled(false);
  }
  void TearDown() override {
    w = nullptr;
    // Releases the window without its Close event: Quit lasts for the process.
    fw::RuntimeReleaseFrameworkGlobals();
    // The presenters are cleared so that no later test calls lambdas that capture this test's
    // failures.
    fw::SetMessageBoxPresenter(nullptr);
    fw::SetReportPresenter(nullptr);
  }
  fw::Ref<frmWiFiSettings> w;
};

// A window as creation leaves it, before any hook or Constructor has run.
fw::Ref<frmWiFiSettings> NewUnbuiltWindow() {
  // initialize registers the classes. RuntimeNewObject only creates the object and raises neither
  // Layout nor CreateControls, so the window has no controls yet.
  wizard::initialize();
  return fw::RuntimeNewObject<frmWiFiSettings>(frmWiFiSettings::Class());
}

// Slot names in the order the class lists them.
std::vector<std::string> SlotNames(const fw::ClassInfo& cls) {
  std::vector<std::string> names;
  for (const fw::Slot* s : cls.Slots()) names.push_back(s->name);
  return names;
}

// The registration order is fixed by the first registration in a process, so the check runs in a
// fresh child. The "threadsafe" style re-executes the test binary for that child. The child prints
// five 0/1 flags that must all be 1. at gives -1 for an unknown class, so the first flag also
// proves Timer exists and the fourth proves App exists. The last flag requires the timer's class
// to be the last one registered.
TEST(WindowClassDeathTest, ClassesAreRegisteredInStartUpOrder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A child process: the registration order is that of its first registration.
  EXPECT_EXIT(
      {
        wizard::initialize();
        const auto all = fw::ClassRegistry::All();
        auto at = [&](const char* name) {
          const fw::ClassInfo* c = fw::ClassRegistry::Find(name);
          return c ? std::find(all.begin(), all.end(), c) - all.begin() : -1;
        };
        std::fprintf(stderr, "order %d %d %d %d %d\n", at("Timer") >= 0 && at("Timer") < at("App"),
                     at("App") < at(kWindowClass), at(kWindowClass) < at("frmWiFiSettings.tmrSearch"), at("App") >= 0,
                     at("frmWiFiSettings.tmrSearch") == static_cast<long>(all.size()) - 1);
        std::fflush(stderr);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "order 1 1 1 1 1");
}

// The window's slots begin with every Window slot, unchanged and in order, followed by the
// window's own slots in the order that is listed.
TEST(WindowClassTest, VirtualOperationsFollowWindowsOwnInOrder) {
  wizard::initialize();
  const fw::ClassInfo& cls = frmWiFiSettings::Class();
  EXPECT_EQ(fw::ClassRegistry::Find(kWindowClass), &cls);
  EXPECT_EQ(cls.Parent(), &fw::Window::Class());

  std::vector<std::string> expected = SlotNames(fw::Window::Class());
  // Hooks, the 18 accessors in creation order, then the event entry points.
  std::istringstream own(
      "Layout CreateControls _CreateControls0 "
      "tmrSearch cmdBack lblPrompt txtKey txtSSID frmRegion optRegA optRegB optRegC cmbLangSel frmEnc OptEncUnknown "
      "optEncWPA optEncWEP optEncNone lblVersion cmdConfirm cmdExit "
      "tmrSearch_Action cmdBack_Action cmbLangSel_Change cmdConfirm_Action cmdExit_Action Event_Close Event_Open");
  for (std::string name; own >> name;) expected.push_back(name);
  EXPECT_EQ(SlotNames(cls), expected);
  for (const fw::Slot* s : cls.Slots()) {
    // Only the event forwarders take an argument. Each hook, accessor and Event_ handler takes
    // none.
    bool forwarder = s->name.ends_with("_Action") || s->name == "cmbLangSel_Change";
    EXPECT_EQ(s->arity, forwarder ? 1u : 0u) << s->name;
  }

  // The bound events, in binding order, paired with the slot that handles each one.
  std::vector<std::pair<std::string, std::string>> events;
  for (const fw::EventEntry& e : cls.Events()) events.emplace_back(e.event, e.handler);
  EXPECT_EQ(events, (std::vector<std::pair<std::string, std::string>>{{"Layout", "Layout"},
                                                                      {"CreateControls", "CreateControls"},
                                                                      {"Open", "Event_Open"},
                                                                      {"Close", "Event_Close"}}));

  // The timer's class adds only its constructor, which overrides Timer's.
  const fw::ClassInfo* timer = fw::ClassRegistry::Find("frmWiFiSettings.tmrSearch");
  ASSERT_TRUE(timer);
  EXPECT_EQ(timer->Parent(), &fw::Timer::Class());
  // Equal slot lists show that the constructor overrides Timer's slot rather than adding one.
  EXPECT_EQ(SlotNames(*timer), SlotNames(fw::Timer::Class()));
}

// The declared properties must come in this order. ThisLang starts as "English", each Int32
// property as zero and each other property as an empty string.
TEST(WindowClassTest, NewWindowHasItsInitialValues) {
  fw::Ref<frmWiFiSettings> fresh = NewUnbuiltWindow();
  ASSERT_TRUE(fresh);
  const std::vector<std::string> declared{
      "EncType", "Key",    "Region", "SSID",   "ToolState", "USBVolume", "Text13", "Text2",    "Text3",  "Text4",
      "Text5",   "Text6",  "Text7",  "Text8",  "Text9",     "Text12",    "Text10", "Text11",   "Text14", "Text17",
      "Text18",  "Text19", "Text20", "Text21", "Text22",    "Text23",    "Text24", "ThisLang", "Text1"};
  std::vector<std::string> names;
  for (const fw::PropertyAccess& p : frmWiFiSettings::Class().Properties()) {
    names.push_back(p.name);
    fw::Variant value = p.get(*fresh);
    if (p.name == "ThisLang")
      EXPECT_EQ(value, fw::Variant("English"));
    else if (p.type == "Int32")
      EXPECT_EQ(value, fw::Variant(int32_t{0})) << p.name;
    else
      EXPECT_EQ(value, fw::Variant(std::string())) << p.name;
  }
  EXPECT_EQ(names, declared);
  // A window created without its hooks holds no controls and is not open.
  EXPECT_TRUE(fresh->ControlNames().empty());
  EXPECT_FALSE(fresh->IsOpen());
}

// The two hooks are raised by hand. FailOnAnyBox catches any window handler that shows a box while
// they build the 18 controls.
TEST(WindowClassTest, NoWindowHandlerRunsWhileTheHooksBuildTheWindow) {
  FailOnAnyBox();
  fw::Ref<frmWiFiSettings> fresh = NewUnbuiltWindow();
  fw::RaiseEvent(*fresh, "Layout");
  fw::RaiseEvent(*fresh, "CreateControls");
  ASSERT_EQ(fresh->ControlNames().size(), 18u);
  // The combo's selection is set by its property set, before its Change is bound.
  EXPECT_EQ(fresh->cmbLangSel()->ListIndex(), 0);
  EXPECT_EQ(fresh->cmbLangSel()->ListCount(), 8);
  EXPECT_EQ(fresh->ThisLang, "English");
  EXPECT_EQ(fresh->Text1, "") << "texts are filled only when the window opens";
  // The property set's title differs from the title the opened window shows, because the texts are
  // filled only on open.
  EXPECT_EQ(fresh->Title(), "WaveRelay WiFi Setup");
  EXPECT_EQ(fresh->lblPrompt()->Caption(), "Untitled");
  EXPECT_FALSE(fresh->tmrSearch()->Enabled());
  EXPECT_FALSE(fresh->IsOpen());
  // This test has no fixture TearDown, so it clears its own presenters.
  fw::SetMessageBoxPresenter(nullptr);
  fw::SetReportPresenter(nullptr);
}

// Equal minimum and maximum sizes keep the user from resizing the window.
TEST_F(WindowTest, WindowIsFixedAt500By335WithACloseBoxOnly) {
  QWidget* top = w->widget();
  ASSERT_TRUE(top);
  EXPECT_TRUE(top->isWindow());
  EXPECT_TRUE(top->isVisible());
  EXPECT_EQ(top->size(), QSize(500, 335));
  EXPECT_EQ(top->minimumSize(), QSize(500, 335));
  EXPECT_EQ(top->maximumSize(), QSize(500, 335));
  Qt::WindowFlags flags = top->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "without it the window manager picks the buttons";
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(top->windowTitle().toStdString(), "WaveRelay Wi-Fi Setup");
}

// Each control's place as its property set gives it (window coordinates)
// against where it stands on screen.
TEST_F(WindowTest, ControlsAreCreatedInOrderAtThePlacesTheirPropertySetsGive) {
  // ControlNames lists the controls in the order of layout::kControls.
  std::vector<std::string> order;
  for (const layout::ControlDesign& design : layout::kControls) order.emplace_back(design.name);
  EXPECT_EQ(w->ControlNames(), order);

  QWidget* top = w->widget();
  for (const layout::ControlDesign& design : layout::kControls) {
    // Timers are skipped; only controls placed on screen are compared.
    if (design.kind == layout::ControlKind::Timer) continue;
    SCOPED_TRACE(design.name);
    int32_t x = 0, y = 0, width = 0, height = 0;
    std::string parent;
    // Entries missing from the blob leave a zero place or an empty parent name, and an empty
    // parent means the window itself.
    for (const fw::BlobEntry& e : fw::DecodePropertyBlob(design.blob)) {
      if (e.name == "Left") x = std::get<int32_t>(e.value);
      if (e.name == "Top") y = std::get<int32_t>(e.value);
      if (e.name == "Width") width = std::get<int32_t>(e.value);
      if (e.name == "Height") height = std::get<int32_t>(e.value);
      if (e.name == "InitialParent") parent = std::get<std::string>(e.value);
    }
    auto control = fw::RuntimeCheckCast<fw::RectControl>(w->ControlByName(std::string(design.name)));
    ASSERT_TRUE(control);
    QWidget* widget = control->widget();
    // mapTo gives window coordinates even for a control inside a frame, which are the coordinates
    // its blob uses.
    EXPECT_EQ(QRect(widget->mapTo(top, QPoint(0, 0)), widget->size()), QRect(x, y, width, height));
    EXPECT_EQ(QRect(control->Left(), control->Top(), control->Width(), control->Height()),
              QRect(x, y, width, height));
    // The control's own Left and Top are also in window coordinates, not relative to its frame.
    EXPECT_EQ(control->ParentControl() ? control->ParentControl()->Name() : "", parent);
    QWidget* parentWidget =
        parent.empty() ? top : fw::RuntimeCheckCast<fw::RectControl>(w->ControlByName(parent))->widget();
    EXPECT_EQ(widget->parentWidget(), parentWidget);
  }
}

TEST_F(WindowTest, EachAccessorReturnsTheControlRegisteredUnderItsName) {
  std::vector<std::string> names = w->ControlNames();
  ASSERT_EQ(names.size(), 18u);
  for (const std::string& name : names) {
    // Invoke calls the accessor slot of the same name, so every accessor is checked against the
    // registry.
    fw::Ref<fw::Object> got = frmWiFiSettings::Class().Invoke(*w, name).ToObject();
    EXPECT_TRUE(got) << name;
    EXPECT_EQ(got.get(), w->ControlByName(name).get()) << name;
  }
  // The timer accessor returns an instance of the window's own timer subclass.
  EXPECT_TRUE(fw::RuntimeCheckCast<frmWiFiSettings_tmrSearch>(w->tmrSearch()));
}

// Each call looks the name up again. Adding a control under a name that is already taken replaces
// the old one, and the name stays listed once.
TEST(WindowClassTest, AccessorLooksUpAfreshEachCall) {
  fw::Ref<frmWiFiSettings> fresh = NewUnbuiltWindow();
  EXPECT_FALSE(fresh->txtKey());
  auto first = fw::RuntimeCheckCast<fw::TextField>(fresh->New(fw::TextField::Class()));
  auto second = fw::RuntimeCheckCast<fw::TextField>(fresh->New(fw::TextField::Class()));
  auto label = fw::RuntimeCheckCast<fw::Label>(fresh->New(fw::Label::Class()));
  fresh->AddControl("txtKey", first);
  EXPECT_EQ(fresh->txtKey().get(), first.get());
  fresh->AddControl("txtKey", second);
  EXPECT_EQ(fresh->txtKey().get(), second.get());
  fresh->AddControl("txtKey", label);
  // A control of the wrong class makes the accessor return null, not the label.
  EXPECT_FALSE(fresh->txtKey()) << "a control of another class is not a text field";
  EXPECT_EQ(fresh->ControlNames(), std::vector<std::string>{"txtKey"});
}

// Counting the visible top-level windows with this title shows that the accessors opened no second
// copy.
TEST_F(WindowTest, ImplicitAccessorReturnsTheOpenWindowAndCreatesNoOther) {
  EXPECT_EQ(wizard::frmWiFiSettings().get(), w.get());
  EXPECT_EQ(fw::GetImplicitWindow(kWindowClass).get(), w.get());
  int shown = 0;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->windowTitle() == QStringLiteral("WaveRelay Wi-Fi Setup")) ++shown;
  EXPECT_EQ(shown, 1);
}

TEST_F(WindowTest, OpensInEnglishOnTheFirstRow) {
  EXPECT_EQ(w->ThisLang, "English");
  EXPECT_EQ(w->cmbLangSel()->ListIndex(), 0);
  EXPECT_EQ(w->ToolState, 0);
  EXPECT_EQ(w->Text1, "WaveRelay Wi-Fi Setup");
  EXPECT_TRUE(w->IsOpen());
}

// ---- Captions as the user sees them ----------------------------------------

TEST_F(WindowTest, TextSizesInTextUnitZeroArePixels) {
  // With TextUnit 0, the widget's real pixel size as QFontInfo reports it must equal TextSize.
  for (const char* name : {"lblPrompt", "txtSSID", "cmbLangSel", "lblVersion"}) {
    SCOPED_TRACE(name);
    auto control = fw::RuntimeCheckCast<fw::RectControl>(w->ControlByName(name));
    ASSERT_TRUE(control);
    ASSERT_EQ(control->TextUnit(), 0);
    EXPECT_EQ(QFontInfo(control->widget()->font()).pixelSize(), static_cast<int>(control->TextSize()));
  }
}

TEST_F(WindowTest, ALabelShowsCrLfAsALineBreak) {
  // CR LF in a caption must reach the QLabel as "\n".
  w->lblPrompt()->Caption("First paragraph.\r\n\r\nSecond paragraph.");
  auto* label = qobject_cast<QLabel*>(w->lblPrompt()->widget());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text().toStdString(), "First paragraph.\n\nSecond paragraph.");
  const QFontMetrics metrics(label->font());
  // heightForWidth must leave room for three lines, so the empty middle line is kept.
  EXPECT_GE(label->heightForWidth(label->width()), 3 * metrics.lineSpacing()) << "three lines, one of them empty";
}

// The buttons whose captions the languages change, plus the two that keep theirs.
std::vector<fw::Ref<fw::ButtonControl>> CaptionedButtons(frmWiFiSettings& w) {
  // Ten buttons: the three push buttons, the three region choices and the four security choices.
  return {w.cmdBack(), w.cmdConfirm(), w.cmdExit(),  w.optRegA(),    w.optRegB(),
          w.optRegC(), w.OptEncUnknown(), w.optEncWPA(), w.optEncWEP(), w.optEncNone()};
}

// Where the style draws a button's caption, and how it aligns it there.
QRect CaptionArea(QAbstractButton& button) {
  // Filling the option from the button makes subElementRect return the contents area this style
  // uses for it.
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  const bool radio = qobject_cast<QRadioButton*>(&button) != nullptr;
  return button.style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents,
                                        &option, &button);
}
Qt::Alignment CaptionAlignment(QAbstractButton& button) {
  // Radio captions sit at the left and centred vertically; push-button captions are centred both
  // ways.
  return qobject_cast<QRadioButton*>(&button) ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
}

// The first and last pixel columns the caption inks when drawn in `font`
// into the button's caption area, counted from the area's left edge.
std::pair<int, int> InkedColumns(QAbstractButton& button, const QFont& font) {
  const QRect area = CaptionArea(button);
  // The caption is drawn with TextDontClip into an image 200 pixels wider on each side, so ink
  // that spills over either edge is still seen.
  constexpr int kMargin = 200;  // room for ink that would spill over either edge
  QImage image(area.width() + 2 * kMargin, area.height(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(kMargin, 0, area.width(), area.height()),
                   CaptionAlignment(button) | Qt::TextShowMnemonic | Qt::TextDontClip, button.text());
  painter.end();
  // Every pixel that is not white counts as ink. Results are made relative to the area's left
  // edge, so a caption spilling 3 pixels to the left gives first = -3. A caption with no ink gives
  // first = area width + 200 and last = -201.
  int first = image.width(), last = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first - kMargin, last - kMargin};
}

bool IsWhole(QAbstractButton& button, const QFont& font) {
  const auto [first, last] = InkedColumns(button, font);
  // A caption is whole when no ink lies left of the area or past its right edge. By the values
  // above, a caption with no ink counts as whole.
  return first >= 0 && last < CaptionArea(button).width();
}

// Every caption of every language is whole inside its control: one too wide
// at its designed size takes the condensed face and, if need be, a smaller size.
TEST_F(WindowTest, EveryCaptionInEveryLanguageIsWholeOnScreen) {
  // Counts the captions that would overflow at their designed size.
  int fitted = 0;
  for (int row = 0; row < texts::kLanguageCount; ++row) {
    w->cmbLangSel()->ListIndex(row);
    for (const auto& control : CaptionedButtons(*w)) {
      auto* button = qobject_cast<QAbstractButton*>(control->widget());
      ASSERT_TRUE(button);
      SCOPED_TRACE(w->ThisLang + " " + control->Name() + ": " + button->text().toStdString());
      const QFont shown = button->font();
      // The designed font is the shown font with its stretch cleared and its size reset to
      // TextSize, which is how the control would draw without fitting.
      QFont designed = shown;
      designed.setStretch(QFont::AnyStretch);
      designed.setPixelSize(static_cast<int>(control->TextSize()));
      const auto [first, last] = InkedColumns(*button, shown);
      EXPECT_TRUE(IsWhole(*button, shown)) << "inked columns " << first << " to " << last << " of "
                                           << CaptionArea(*button).width();
      // When the designed font overflows, the shown font must be condensed and no larger than the
      // designed size.
      if (!IsWhole(*button, designed)) {
        ++fitted;
        EXPECT_EQ(shown.stretch(), QFont::Condensed);
        EXPECT_LE(QFontInfo(shown).pixelSize(), static_cast<int>(control->TextSize()));
      }
    }
  }
  // Ensures that the fitting branch ran at least once across all languages.
  EXPECT_GT(fitted, 0) << "no caption needed fitting: the check above saw only easy cases";
}

// The accessible name is the caption as the style draws it, mnemonic marks taken out.
std::string ShownCaption(QAbstractButton& button) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
  // A button without an accessible interface returns a marker text, so the comparison fails
  // visibly instead of crashing.
  return accessible ? accessible->text(QAccessible::Name).toStdString() : "(no accessible interface)";
}

TEST_F(WindowTest, DoubledAmpersandShowsOneAndNoCaptionGetsAShortcut) {
  w->cmbLangSel()->ListIndex(0);
  auto* regionB = qobject_cast<QAbstractButton*>(w->optRegB()->widget());
  ASSERT_TRUE(regionB);
  EXPECT_EQ(ShownCaption(*regionB), "Australia & New Zealand");
  // The caption property keeps "&&"; only the drawn text shows a single "&".
  EXPECT_EQ(w->optRegB()->Caption(), "Australia && New Zealand") << "the caption handed over keeps both";
  for (int row = 0; row < texts::kLanguageCount; ++row) {
    w->cmbLangSel()->ListIndex(row);
    for (const auto& control : CaptionedButtons(*w)) {
      auto* button = qobject_cast<QAbstractButton*>(control->widget());
      ASSERT_TRUE(button);
      // An empty shortcut for every button in every language means that no single "&" set up a
      // mnemonic.
      EXPECT_TRUE(button->shortcut().isEmpty())
          << w->ThisLang << " " << control->Name() << ": \"" << control->Caption() << "\" underlines "
          << button->shortcut().toString().toStdString();
    }
  }
}

TEST(WindowCloseDeathTest, ClosingTheWindowQuitsWithZero) {
  // The Quit request lasts for the process, so the close runs in a child. After the close, the
  // quit flag is set, RuntimeExit gives 0, the window is no longer open and no implicit window
  // remains.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A child process: Quit lasts for the process.
  EXPECT_EXIT(
      {
        FailOnAnyBox();
        wizard::initialize();
        fw::Ref<frmWiFiSettings> w = wizard::frmWiFiSettings();
        bool quitBefore = fw::RuntimeQuitRequested();
        w->Close();
        std::fprintf(stderr, "before=%d quit=%d code=%d open=%d implicit=%d\n", quitBefore, fw::RuntimeQuitRequested(),
                     fw::RuntimeExit(), w->IsOpen(), static_cast<bool>(fw::GetImplicitWindow(kWindowClass)));
        std::fflush(stderr);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "before=0 quit=1 code=0 open=0 implicit=0");
}

}  // namespace
