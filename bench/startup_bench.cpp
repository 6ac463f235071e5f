// Runs two programs alternately (A B A B ...) and reports the median wall time
// from fork to exit and the peak resident memory of each.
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PAIRS BARE_PROGRAM PROGRAM\n", argv[0]);
    return 2;
  }
  const int pairs = std::atoi(argv[1]);
  const char* bare = argv[2];
  const char* program = argv[3];

  // One pair unmeasured: the first run of each pays for a cold page cache.
  RunOnce(bare);
  RunOnce(program);

  std::vector<double> bareMs, programMs;
  std::vector<long> bareKiB, programKiB;
  for (int i = 0; i < pairs; ++i) {
    Sample a = RunOnce(bare);
    Sample b = RunOnce(program);
    bareMs.push_back(a.ms);
    bareKiB.push_back(a.peakKiB);
    programMs.push_back(b.ms);
    programKiB.push_back(b.peakKiB);
  }

  const double tA = Median(bareMs), tB = Median(programMs);
  const long mA = Median(bareKiB), mB = Median(programKiB);
  std::printf("%d pairs, alternately, platform %s\n", pairs,
              std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "default (DISPLAY)");
  std::printf("%-16s %12s %14s\n", "", "median ms", "peak RSS KiB");
  std::printf("%-16s %12.1f %14ld\n", "bare window", tA, mA);
  std::printf("%-16s %12.1f %14ld\n", "waverelay-setup", tB, mB);
  std::printf("time ratio %.2f (goal <= 1.25); RSS ratio %.2f, RSS over bare %+ld KiB (goal <= +4096 KiB)\n",
              tB / tA, static_cast<double>(mB) / mA, mB - mA);
  return 0;
}
