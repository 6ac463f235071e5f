// Many wizard cycles in one process: memory must stay flat and no descriptor
// may be left open. Each cycle picks a language, walks every step forth (with
// some steps back and one refused input), writes the settings file, and walks
// back to the first step.
#include <dirent.h>
#include <sys/stat.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/mount_fixture.h"
#include "framework/dialogs.h"
#include "framework/mount_table.h"
#include "framework/runtime.h"
#include "wizard/frm_wifi_settings.h"
#include "wizard/startup.h"
#include "wizard/texts.h"

struct WizardProbe {
  static void Tick(frmWiFiSettings& w) { w.tmrSearch_Timer_event(); }
};

namespace {

constexpr int kDefaultCycles = 10000;

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

int OpenDescriptors() {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  int n = 0;
  while (dirent* e = readdir(dir))
    if (e->d_name[0] != '.') ++n;
  closedir(dir);
  return n - 1;  // the listing's own
}

void Press(const fw::Ref<fw::PushButton>& button) { button->RaiseControlEvent("Action"); }

struct Failures {
  int count = 0;
  void Check(bool ok, int cycle, const char* what) {
    if (ok) return;
    if (++count <= 10) std::fprintf(stderr, "cycle %d: %s\n", cycle, what);
  }
};

void Cycle(frmWiFiSettings& w, int k, const std::string& settingsPath, Failures& f) {
  w.cmbLangSel()->ListIndex(k % texts::kLanguageCount);
  f.Check(w.ThisLang == texts::kLanguages[k % texts::kLanguageCount].value, k, "language not taken");

  Press(w.cmdConfirm());  // connect
  Press(w.cmdConfirm());  // search
  fw::CallIntoProgram([&] { WizardProbe::Tick(w); });
  f.Check(w.ToolState == 3, k, "device not found");
  Press(w.cmdBack());  // over the search, back to connect
  Press(w.cmdConfirm());
  fw::CallIntoProgram([&] { WizardProbe::Tick(w); });

  fw::Ref<fw::RadioButton> regions[] = {w.optRegA(), w.optRegB(), w.optRegC()};
  regions[k % 3]->Value(true);
  Press(w.cmdConfirm());  // network name
  w.txtSSID()->Text("");
  Press(w.cmdConfirm());  // refused: a message box, same step
  f.Check(w.ToolState == 4, k, "empty network name taken");
  const std::string ssid = "Net " + std::to_string(k);
  w.txtSSID()->Text(ssid);
  Press(w.cmdConfirm());  // security
  Press(w.cmdBack());
  Press(w.cmdConfirm());

  struct Security {
    fw::Ref<fw::RadioButton> option;
    const char* key;
  } securities[] = {{w.optEncWPA(), "secret passphrase"}, {w.optEncWEP(), "0123456789"},
                    {w.OptEncUnknown(), "anything"}, {w.optEncNone(), nullptr}};
  const Security& security = securities[k % 4];
  security.option->Value(true);
  Press(w.cmdConfirm());  // key, or the end with no security
  if (security.key) {
    w.txtKey()->Text(security.key);
    Press(w.cmdConfirm());  // the end
  }
  f.Check(w.ToolState == (security.key ? 7 : 6), k, "did not reach the end");
  f.Check(bench::ReadFile(settingsPath).find("SSID=" + ssid + "\n") != std::string::npos, k, "file not written");

  for (int guard = 0; w.ToolState > 0 && guard < 10; ++guard) Press(w.cmdBack());
  f.Check(w.ToolState == 0, k, "not back at the first step");
  // What the event loop would do between the user's clicks.
  QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const int cycles = argc > 1 ? std::atoi(argv[1]) : kDefaultCycles;

  bench::TempDir dir("waverelay-soak");
  const std::string device = dir.path() + "/WaveRelay";
  mkdir(device.c_str(), 0755);
  bench::WriteFile(dir.path() + "/mountinfo", bench::MountInfoText(12, device));

  fw::RuntimeInit(wizard::kProgramName);
  wizard::initialize();
  fw::SetMountInfoPath(dir.path() + "/mountinfo");
  int boxes = 0, reports = 0;
  fw::SetMessageBoxPresenter([&](const std::string&, int32_t, const std::string&) -> int32_t {
    ++boxes;
    return 1;  // OK
  });
  fw::SetReportPresenter([&](const std::string&, const std::string&) { ++reports; });

  fw::Ref<frmWiFiSettings> w = wizard::frmWiFiSettings();
  Failures failures;
  // One cycle first, so that what is made once (fonts, caches) is not counted as growth.
  Cycle(*w, 0, device + "/SETTINGS.TXT", failures);
  const int fdsBefore = OpenDescriptors();
  const long rssStart = ResidentKiB();
  long rssMiddle = 0;
  for (int k = 1; k <= cycles; ++k) {
    Cycle(*w, k, device + "/SETTINGS.TXT", failures);
    if (k == cycles / 2) rssMiddle = ResidentKiB();
  }
  const long rssEnd = ResidentKiB();
  const int fdsAfter = OpenDescriptors();

  std::printf("soak: %d cycles, %d message boxes, %d exception reports, %d failed checks\n", cycles, boxes, reports,
              failures.count);
  std::printf("RSS KiB: start %ld, middle %ld, end %ld (end - middle %+ld)\n", rssStart, rssMiddle, rssEnd,
              rssEnd - rssMiddle);
  std::printf("open descriptors: before %d, after %d\n", fdsBefore, fdsAfter);

  w = nullptr;
  fw::SetMountInfoPath({});
  wizard::finalize();
  const bool flat = fdsAfter == fdsBefore && failures.count == 0 && reports == 0;
  return flat ? fw::RuntimeExit() : 1;
}
