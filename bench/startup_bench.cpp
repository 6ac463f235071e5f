// Runs the start-up programs in turn (bare window, floor, wizard, bare window,
// ...) and reports the median wall time from fork to exit and the peak
// resident memory of each, with the wizard's against the floor and the bare
// window.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Sample {
  double ms;
  long peakKiB;
};

Sample RunOnce(const char* program) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(2);
  }
  if (pid == 0) {
    // Qt's start-up chatter would drown the figures; a failure shows in the status.
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(program, program, static_cast<char*>(nullptr));
    std::perror(program);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) {
    std::perror("wait4");
    std::exit(2);
  }
  auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s did not exit cleanly (status %d); run it alone to see its messages\n", program, status);
    std::exit(1);
  }
  return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Figures {
  const char* label;
  const char* program;
  std::vector<double> ms;
  std::vector<long> peakKiB;
};

void Compare(const char* against, const Figures& base, const Figures& program, const char* goals) {
  const double t = Median(program.ms) / Median(base.ms);
  const long kib = Median(program.peakKiB), baseKiB = Median(base.peakKiB);
  std::printf("against the %s: time %.2fx, RSS %.2fx, %+ld KiB%s\n", against, t, static_cast<double>(kib) / baseKiB,
              kib - baseKiB, goals);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s ROUNDS BARE_WINDOW FLOOR PROGRAM\n", argv[0]);
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  Figures bare{"bare window", argv[2], {}, {}};
  Figures fair{"first-step floor", argv[3], {}, {}};
  Figures program{"waverelay-setup", argv[4], {}, {}};
  Figures* all[] = {&bare, &fair, &program};

  // One round unmeasured: the first run of each pays for a cold page cache.
  for (Figures* f : all) RunOnce(f->program);

  for (int i = 0; i < rounds; ++i) {
    for (Figures* f : all) {
      Sample s = RunOnce(f->program);
      f->ms.push_back(s.ms);
      f->peakKiB.push_back(s.peakKiB);
    }
  }

  std::printf("%d rounds, the three in turn, platform %s\n", rounds,
              std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "default (DISPLAY)");
  std::printf("%-16s %12s %14s\n", "", "median ms", "peak RSS KiB");
  for (const Figures* f : all) std::printf("%-16s %12.1f %14ld\n", f->label, Median(f->ms), Median(f->peakKiB));
  // The floor shows the same first step, so only the framework and the
  // start-up chain lie between it and the wizard; the bare window shows no
  // text and loads no fonts.
  Compare("floor", fair, program, "");
  Compare("bare window", bare, program, " (goals: time <= 1.25x, <= +4096 KiB)");
  return 0;
}
