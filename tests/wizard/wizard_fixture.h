// An open wizard window on the offscreen platform, over a mount table of plain
// temp folders, with message boxes and exception reports recorded instead of shown.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QString>
#include <QWidget>
#include <QTest>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/dialogs.h"
#include "framework/mount_table.h"
#include "framework/runtime.h"
#include "support/temp_folder.h"
#include "wizard/frm_wifi_settings.h"
#include "wizard/startup.h"

// The window's private steps, for the few checks a user cannot reach.
struct WizardProbe {
  static void MenuTask(frmWiFiSettings& w, int32_t delta) { w.MenuTask(delta); }
  static void HitFile(frmWiFiSettings& w) { w.HitFile(); }
};

namespace wizard_test {

namespace fs = std::filesystem;

struct Box {
  std::string prompt;
  int32_t buttons;
  std::string title;
  bool operator==(const Box&) const = default;
};

struct Report {
  std::string type;
  std::string message;
};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a folder, in the order the folder lists them.
inline std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A table case's name as GoogleTest accepts it in a test name: its letters and digits.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
      if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
  }
};

// Helpers are public so that tables of cases can drive the fixture.
class WizardTest : public ::testing::Test {
 public:
  void SetUp() override {
    temp_.emplace("wizard");
    root_ = temp_->Path();
    Mount({"Other", "WaveRelay"});
    fw::SetMessageBoxPresenter([this](const std::string& prompt, int32_t buttons, const std::string& title) {
      boxes.push_back({prompt, buttons, title});
      return 1;
    });
    fw::SetReportPresenter([this](const std::string& type, const std::string& message) {
      reports.push_back({type, message});
    });
    wizard::initialize();
    w = wizard::frmWiFiSettings();
    ASSERT_TRUE(w);
    w->tmrSearch()->Enabled(false);  // never let the real QTimer tick into a test
  }

  void TearDown() override {
    for (const Report& r : reports) ADD_FAILURE() << "unexpected report: " << r.type << ": " << r.message;
    w = nullptr;
    // Releases the window without its Close event, whose Quit would end the
    // event loop of tests that run it later.
    fw::RuntimeReleaseFrameworkGlobals();
    fw::SetMessageBoxPresenter(nullptr);
    fw::SetReportPresenter(nullptr);
    fw::SetMountInfoPath("");
    // A test may leave the root read-only; the folder goes with all it holds.
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    temp_.reset();
  }

  // The mounted volumes, in table order: each a folder of that name under the
  // test's root (made if missing), listed as a tmpfs with the mount id and
  // device of the file system the folder is on, as the kernel would list it.
  void Mount(const std::vector<std::string>& names) {
    std::string table;
    for (const std::string& name : names) {
      fs::create_directories(root_ / "mnt" / name);
      std::string point = (root_ / "mnt" / name).string();
      struct statx sx {};
      ASSERT_EQ(statx(AT_FDCWD, point.c_str(), 0, STATX_BASIC_STATS | STATX_MNT_ID, &sx), 0) << point;
      std::string escaped;
      for (char c : point) escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
      table += std::to_string(sx.stx_mnt_id) + " 1 " + std::to_string(sx.stx_dev_major) + ":" +
               std::to_string(sx.stx_dev_minor) + " / " + escaped + " rw,relatime shared:1 - tmpfs tmpfs rw\n";
    }
    WriteFile(root_ / "mountinfo", table);
    fw::SetMountInfoPath((root_ / "mountinfo").string());
  }

  fs::path Volume(const std::string& name) const { return root_ / "mnt" / name; }
  fs::path Settings(const std::string& volume = "WaveRelay") const { return Volume(volume) / "SETTINGS.TXT"; }
  const fs::path& Root() const { return root_; }

  std::vector<Report> TakeReports() { return std::exchange(reports, {}); }

  // A click as the user makes it; the button must be there to be clicked.
  void Click(const fw::Ref<fw::PushButton>& button) {
    ASSERT_TRUE(button->Visible() && button->Enabled()) << button->Name() << " cannot be clicked";
    QTest::mouseClick(button->widget(), Qt::LeftButton);
  }
  void Next() { Click(w->cmdConfirm()); }
  void Back() { Click(w->cmdBack()); }

  // Typing: ASCII by its key, any other character as a key that produces it.
  void Type(const fw::Ref<fw::TextField>& field, const QString& text) {
    for (QChar c : text) {
      if (c.unicode() < 0x80)
        QTest::keyClicks(field->widget(), QString(c));
      else
        QTest::sendKeyEvent(QTest::Click, field->widget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }

  // One second of the search timer, as the timer delivers it.
  void Tick() {
    ASSERT_TRUE(w->tmrSearch()->Enabled()) << "the timer is stopped; no tick would come";
    w->tmrSearch()->RaiseControlEvent("Action");
  }

  // The usual road up to a step, with the given choices on the way.
  void ToRegion() {
    Next();
    Next();
    Tick();
    ASSERT_EQ(w->ToolState, 3);
  }
  void ToName(const fw::Ref<fw::RadioButton>& region) {
    ToRegion();
    region->Value(true);
    Next();
    ASSERT_EQ(w->ToolState, 4);
  }
  void ToSecurity(const QString& ssid = "Home") {
    ToName(w->optRegA());
    Type(w->txtSSID(), ssid);
    Next();
    ASSERT_EQ(w->ToolState, 5);
  }
  void ToKey(const fw::Ref<fw::RadioButton>& security, const QString& ssid = "Home") {
    ToSecurity(ssid);
    security->Value(true);
    Next();
    ASSERT_EQ(w->ToolState, 6);
  }

  // The control that holds (or will hold, once the window is active) the focus.
  std::string Focused() const {
    QWidget* focused = w->lblPrompt()->widget()->window()->focusWidget();
    for (const char* name : {"cmbLangSel", "cmdBack", "cmdConfirm", "cmdExit", "txtSSID", "txtKey", "optRegA",
                             "optRegB", "optRegC", "OptEncUnknown", "optEncWPA", "optEncWEP", "optEncNone"}) {
      auto control = fw::RuntimeCheckCast<fw::RectControl>(w->ControlByName(name));
      if (control && control->widget() == focused) return name;
    }
    return focused ? "another widget" : "";
  }

  fw::Ref<frmWiFiSettings> w;
  std::vector<Box> boxes;
  std::vector<Report> reports;

 private:
  std::optional<testing_support::TempFolder> temp_;
  fs::path root_;
};

}  // namespace wizard_test
