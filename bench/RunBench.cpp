// A whole acquisition run on the simulated board without pacing, the refreshes
// included: both channels into a 785 x 453 chart and its full repaint. Reports the total time and the cost of one
// sample over the last 1000 samples, where the store is largest: that cost must stay well below the 10 ms step.
// Each run goes in a child process of its own, so that its peak resident memory is its own too.
// The second argument journals the run as the window does; the journal alone is measured
// per sample beside it.

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "acquisition/RunJournal.h"
#include "chart/Chart2D.h"
#include "global/Global.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char* const kChildFlag = "--whole-run=";

std::string BenchJournalPath() { return "/tmp/quindral_bench_" + std::to_string(getpid()) + ".journal"; }

struct TRunResult {
  double TotalMs = 0, CpuMs = 0, LastThousandUs = 0, LastThousandCpuUs = 0, PeakRssMiB = 0;
};

double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

// The process's peak resident set, VmHWM, in MiB.
double PeakRssMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

// One run as the window makes it, in this process.
TRunResult WholeRun(int samples, bool journaled) {
  TRunJournal journal;
  ResetGlobals();
  ResetAcquisition();
  BoardInit();
  RequestedTotalTime = (samples - 4) * TimeStep; // plans exactly `samples`
  TChart2D chart;
  chart.resize(785, 453);
  TSignal& signal = chart.Signal();
  signal.SetNbCrv(2);
  signal.SetHeight(100);
  Clock::time_point markStart{};
  double markCpu = 0;
  int markAt = -1;
  int refreshes = 0;
  TRunActions actions;
  actions.SetAcqNbPoints = [] { PlanAcquisition(); };
  actions.RefreshMainDisplay = [&] {
    CopyChannelsToSignal(signal);
    chart.Paint2D();
    // Refresh 0 comes before the first sample, refresh k after sample 20 (k - 1).
    const int taken = refreshes == 0 ? 0 : 20 * (refreshes - 1) + 1;
    ++refreshes;
    if (markAt < 0 && taken >= samples - 1000) {
      markAt = taken;
      markStart = Clock::now();
      markCpu = CpuMs();
    }
  };
  actions.StartRealTime = [&] { StartRealTime(signal, actions); };
  actions.SetTpsReelDown = [](bool) {};
  if (journaled) {
    actions.Journal = &journal;
    actions.JournalPath = BenchJournalPath();
  }
  const double cpuStart = CpuMs();
  const auto start = Clock::now();
  TpsReelClick(true, actions);
  const auto end = Clock::now();
  TRunResult r;
  r.CpuMs = CpuMs() - cpuStart;
  r.TotalMs = std::chrono::duration<double, std::milli>(end - start).count();
  r.LastThousandUs = std::chrono::duration<double, std::micro>(end - markStart).count() / (samples - markAt);
  r.LastThousandCpuUs = (CpuMs() - markCpu) * 1e3 / (samples - markAt);
  BoardClose();
  std::remove(BenchJournalPath().c_str());
  r.PeakRssMiB = PeakRssMiB();
  return r;
}

// Runs WholeRun in a fresh child process and reads its result from the child's output.
bool WholeRunInChild(int samples, bool journaled, TRunResult& r) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&files, out[0]);
  std::string flag = kChildFlag + std::to_string(samples) + "," + (journaled ? "1" : "0");
  std::string self = "/proc/self/exe";
  char* argv[] = {self.data(), flag.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, "/proc/self/exe", &files, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  close(out[0]);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(child, &status, 0);
  const std::size_t at = text.rfind("RESULT ");
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && at != std::string::npos &&
         std::sscanf(text.c_str() + at, "RESULT %lf %lf %lf %lf %lf", &r.TotalMs, &r.CpuMs, &r.LastThousandUs,
                     &r.LastThousandCpuUs, &r.PeakRssMiB) == 5;
}

std::map<std::pair<int, bool>, std::vector<TRunResult>>& Results() {
  static std::map<std::pair<int, bool>, std::vector<TRunResult>> results;
  return results;
}

void BM_WholeRun(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  const bool journaled = state.range(1) != 0;
  TRunResult r;
  for (auto _ : state) {
    if (!WholeRunInChild(samples, journaled, r)) {
      state.SkipWithError("the child run failed");
      return;
    }
    state.SetIterationTime(r.TotalMs / 1e3);
    Results()[{samples, journaled}].push_back(r);
  }
  state.counters["total_ms"] = r.TotalMs;
  state.counters["cpu_ms"] = r.CpuMs;
  state.counters["us_per_sample_last_1000"] = r.LastThousandUs;
  state.counters["cpu_us_per_sample_last_1000"] = r.LastThousandCpuUs;
  state.counters["peak_rss_mib"] = r.PeakRssMiB;
}

// The journal's own work per sample, as the run does it: one record, handed to the
// system every 20 samples.
void BM_JournalPerSample(benchmark::State& state) {
  TRunJournal journal;
  journal.Begin(BenchJournalPath(), TJournalHeader{0.01, 1, 0});
  int i = 0;
  for (auto _ : state) {
    journal.Append(i * 0.001, 100.0 - i * 0.001);
    if (i % 20 == 0) journal.Flush();
    // A run is 250004 samples at most: start afresh as the next run would.
    if (++i == 250004) {
      journal.Begin(BenchJournalPath(), TJournalHeader{0.01, 1, 0});
      i = 0;
    }
  }
  journal.Finish();
  std::remove(BenchJournalPath().c_str());
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Medians over the repetitions, and the ratios between the run lengths.
void PrintSummary() {
  std::map<std::pair<int, bool>, TRunResult> m;
  for (const auto& [key, runs] : Results()) {
    const auto of = [&runs](double TRunResult::*field) {
      std::vector<double> v;
      for (const TRunResult& r : runs) v.push_back(r.*field);
      return Median(v);
    };
    m[key] = {of(&TRunResult::TotalMs), of(&TRunResult::CpuMs), of(&TRunResult::LastThousandUs),
              of(&TRunResult::LastThousandCpuUs), of(&TRunResult::PeakRssMiB)};
  }
  std::printf("\n%8s %8s %12s %12s %18s %18s %14s\n", "samples", "journal", "total_ms", "cpu_ms", "us/sample(last1k)",
              "cpu_us/sample", "peak_rss_mib");
  for (const auto& [key, r] : m)
    std::printf("%8d %8d %12.1f %12.1f %18.2f %18.2f %14.2f\n", key.first, key.second ? 1 : 0, r.TotalMs, r.CpuMs,
                r.LastThousandUs, r.LastThousandCpuUs, r.PeakRssMiB);
  for (bool journaled : {false, true}) {
    const auto small = m.find({1004, journaled}), mid = m.find({25004, journaled}), big = m.find({250004, journaled});
    if (small == m.end() || mid == m.end() || big == m.end()) continue;
    std::printf("journal %d: per sample 250004/1004 %.2f (cpu %.2f); total 250004/25004 %.2f (cpu %.2f); "
                "peak RSS 250004 - 1004 %.2f MiB\n",
                journaled ? 1 : 0, big->second.LastThousandUs / small->second.LastThousandUs,
                big->second.LastThousandCpuUs / small->second.LastThousandCpuUs,
                big->second.TotalMs / mid->second.TotalMs, big->second.CpuMs / mid->second.CpuMs,
                big->second.PeakRssMiB - small->second.PeakRssMiB);
  }
}

} // namespace

BENCHMARK(BM_WholeRun)
    ->ArgNames({"samples", "journal"})
    ->ArgsProduct({{1004, 25004, 250004}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(BM_JournalPerSample)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv) {
  setenv("QUINDRAL_SIM_NO_PACING", "1", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc == 2 && std::strncmp(argv[1], kChildFlag, std::strlen(kChildFlag)) == 0) {
    int samples = 0, journaled = 0;
    if (std::sscanf(argv[1] + std::strlen(kChildFlag), "%d,%d", &samples, &journaled) != 2 || samples < 1004) return 2;
    QApplication app(argc, argv);
    const TRunResult r = WholeRun(samples, journaled != 0);
    std::printf("RESULT %.6f %.6f %.6f %.6f %.6f\n", r.TotalMs, r.CpuMs, r.LastThousandUs, r.LastThousandCpuUs,
                r.PeakRssMiB);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  PrintSummary();
  benchmark::Shutdown();
  return 0;
}
