// The search tick against its floor: one read and parse of the same mount table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/mount_fixture.h"
#include "framework/folder_item.h"
#include "framework/mount_table.h"
#include "framework/runtime.h"
#include "wizard/frm_wifi_settings.h"
#include "wizard/startup.h"

struct WizardProbe {
  static void Tick(frmWiFiSettings& w) { w.tmrSearch_Timer_event(); }
};

namespace {

constexpr int kSizes[] = {1, 10, 100, 1000};

std::unique_ptr<bench::TempDir> fixtureDir;

std::string FixturePath(int volumes) { return fixtureDir->path() + "/mountinfo-" + std::to_string(volumes); }

// One event of the program: the serial moves on, so the table may be looked at again.
void TickAsEvent(frmWiFiSettings& w) {
  fw::CallIntoProgram([&] { WizardProbe::Tick(w); });
}

void Floor(benchmark::State& state) {
  const std::string path = FixturePath(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<fw::MountEntry> table = fw::ParseMountInfo(bench::ReadFile(path));
    benchmark::DoNotOptimize(table.data());
  }
}

// The table is unchanged since the last event: the tick only checks its file.
void Tick(benchmark::State& state) {
  fw::SetMountInfoPath(FixturePath(static_cast<int>(state.range(0))));
  fw::Ref<frmWiFiSettings> w = wizard::frmWiFiSettings();
  if (fw::VolumeCount() != state.range(0)) state.SkipWithError("fixture gives the wrong number of volumes");
  for (auto _ : state) TickAsEvent(*w);
  if (w->ToolState != 0) state.SkipWithError("the tick found a device that is not there");
}

// The table is read afresh at every tick, as after each mount or unmount.
void TickAfterChange(benchmark::State& state) {
  const std::string path = FixturePath(static_cast<int>(state.range(0)));
  fw::Ref<frmWiFiSettings> w = wizard::frmWiFiSettings();
  for (auto _ : state) {
    fw::SetMountInfoPath(path);
    TickAsEvent(*w);
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
}

BENCHMARK(Floor)->Apply(Sizes);
BENCHMARK(Tick)->Apply(Sizes);
BENCHMARK(TickAfterChange)->Apply(Sizes);

// Prints the usual table, then each tick's time over the floor's. The ratios
// use CPU time: other work on the machine inflates wall time unevenly.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      ns_[run.run_name.function_name][std::atoi(run.run_name.args.c_str())] =
          run.GetAdjustedCPUTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
          benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nCPU ns   %9s %10s %10s %6s %11s %10s %6s\n", "volumes", "floor", "tick", "ratio", "per volume",
                "re-read", "ratio");
    for (int n : kSizes) {
      double floor = ns_["Floor"][n], tick = ns_["Tick"][n], reread = ns_["TickAfterChange"][n];
      std::printf("         %9d %10.0f %10.0f %6.2f %11.0f %10.0f %6.2f\n", n, floor, tick, tick / floor, tick / n,
                  reread, reread / floor);
    }
    std::printf("tick: the table unchanged since the last event; re-read: the table read and parsed again first\n");
    std::printf("goal: tick / floor <= 2 at every size, growing linearly with the number of volumes\n");
  }

 private:
  std::map<std::string, std::map<int, double>> ns_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  fixtureDir = std::make_unique<bench::TempDir>("waverelay-bench");
  for (int n : kSizes) bench::WriteFile(FixturePath(n), bench::MountInfoText(n));

  fw::RuntimeInit(wizard::kProgramName);
  wizard::initialize();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  fw::SetMountInfoPath({});
  wizard::finalize();
  fixtureDir.reset();
  return fw::RuntimeExit();
}
