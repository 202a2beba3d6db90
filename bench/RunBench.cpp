// A whole acquisition run on the simulated board without pacing, the refreshes
// included: both channels into a 785 x 453 chart and its full repaint. Reports the total time and the cost of one
// sample over the last 1000 samples, where the store is largest: that cost must stay well below the 10 ms step.
// Each run goes in a child process of its own, so that its peak resident memory is its own too.
// The second argument journals the run as the window does; the journal alone is measured
// per sample beside it.
// For information, the floor beside each run: ten arrays written once per sample and, every 20
// samples, the new samples reduced into the work area's pixel columns and only the columns they
// touched drawn again on a kept picture. Its last picture is compared with the chart's. The
// budgets follow the table: a refresh in the window at the end of the longest run, and the
// resident memory the longest run holds beyond the shortest.

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "acquisition/RunJournal.h"
#include "chart/Chart2D.h"
#include "global/Global.h"
#include "platform/Rounding.h"
#include "shell/FMain.h"

#include "BenchBudget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QStatusBar>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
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
  double FloorCpuMs = 0, FloorSame = 0;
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

// The least a run's refreshes can do: the kept picture of the empty chart, and the run's samples.
class TFloorRun {
public:
  TFloorRun(const TChart2D& chart, QImage start) : Picture(std::move(start)) {
    Bits = Picture.bits();
    Stride = Picture.bytesPerLine();
    const TAppearance& a = chart.Appearance();
    Left = a.WorkOrigin.X;
    Top = a.WorkOrigin.Y;
    Bottom = a.WorkOrigin.Y + a.WorkHeight;
    Columns = a.WorkWidth;
    MapX = chart.MapX();
    MapY = chart.MapY();
    Colour = qRgb(GetRValue(chart.Signal().Color[0]), GetGValue(chart.Signal().Color[0]),
                  GetBValue(chart.Signal().Color[0]));
    const TColor g = a.clGraphBackground;
    Background = qRgb(GetRValue(g), GetGValue(g), GetBValue(g));
    // and the column just past the right edge, which the last column links to
    HMin.assign(static_cast<std::size_t>(Columns) + 1, INFINITY);
    HMax.assign(static_cast<std::size_t>(Columns) + 1, -INFINITY);
  }

  void Run(const std::vector<double>& x, const std::vector<double>& y) {
    const std::size_t n = x.size();
    for (auto& a : Arrays) a.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      // the two channels, the two curves' X and Y, and their copies
      for (auto& a : Arrays) a[i] = (&a - Arrays) % 2 ? y[i] : x[i];
      if (i % 20 == 19 || i + 1 == n) Refresh(i + 1 - (i % 20 == 19 ? 20 : (i % 20) + 1), i + 1);
    }
  }

  const QImage& Result() const { return Picture; }

private:
  void Refresh(std::size_t from, std::size_t to) {
    const std::vector<double>& x = Arrays[2];
    const std::vector<double>& y = Arrays[3];
    int first = Columns, last = -1;
    for (std::size_t i = from; i < to; ++i) {
      const int c = static_cast<int>(std::clamp((x[i] - MapX.Offset) * MapX.Ratio, -1e9, 1e9));
      if (c < 0 || c > Columns) continue;
      const double h = (y[i] - MapY.Offset) * MapY.Ratio;
      HMin[static_cast<std::size_t>(c)] = std::min(HMin[static_cast<std::size_t>(c)], h);
      HMax[static_cast<std::size_t>(c)] = std::max(HMax[static_cast<std::size_t>(c)], h);
      first = std::min(first, c);
      last = std::max(last, c);
    }
    if (last < 0) return;
    // the column before links to a changed middle
    const int clipLeft = std::max(first - 1, 0);
    for (int row = Top; row < Bottom; ++row) {
      QRgb* line = reinterpret_cast<QRgb*>(Bits + row * Stride) + Left;
      std::fill(line + clipLeft, line + std::min(last + 1, Columns), Background);
    }
    for (int c = std::max(clipLeft - 1, 0); c <= last; ++c) {
      if (!(HMin[static_cast<std::size_t>(c)] <= HMax[static_cast<std::size_t>(c)])) continue;
      const int lo = RowMin(c), hi = RowMax(c);
      if (lo <= Bottom && hi >= Top) Rows(c, lo, lo == hi ? lo + 1 : hi, clipLeft, last);
      if (c + 1 <= Columns && HMin[static_cast<std::size_t>(c) + 1] <= HMax[static_cast<std::size_t>(c) + 1])
        Link(c, (lo + hi) / 2, (RowMin(c + 1) + RowMax(c + 1)) / 2, clipLeft, last);
    }
  }

  int RowMin(int c) const { return std::min(Row(HMax[static_cast<std::size_t>(c)]), Bottom); }
  int RowMax(int c) const { return std::max(Row(HMin[static_cast<std::size_t>(c)]), Top); }
  int Row(double h) const { return MapY.Origin - Round(std::clamp(h, -1e9, 1e9)); }

  void Rows(int c, int top, int bottom, int clipLeft, int clipRight) {
    if (c < clipLeft || c > clipRight || c >= Columns) return;
    for (int row = std::max(top, Top); row < std::min(bottom, Bottom); ++row)
      reinterpret_cast<QRgb*>(Bits + row * Stride)[Left + c] = Colour;
  }

  // from the middle of column c to that of the next, the first half of the rows in c
  void Link(int c, int y0, int y1, int clipLeft, int clipRight) {
    const int n = std::abs(y1 - y0);
    if (n <= 1) {
      Rows(c, y0, y0 + 1, clipLeft, clipRight);
    } else if (y1 > y0) {
      Rows(c, y0, y0 + n / 2 + 1, clipLeft, clipRight);
      Rows(c + 1, y0 + n / 2 + 1, y1, clipLeft, clipRight);
    } else {
      Rows(c, y0 - n / 2, y0 + 1, clipLeft, clipRight);
      Rows(c + 1, y1 + 1, y0 - n / 2, clipLeft, clipRight);
    }
  }

  std::vector<double> Arrays[10];
  QImage Picture;
  uchar* Bits = nullptr;
  qsizetype Stride = 0;
  int Left = 0, Top = 0, Bottom = 0, Columns = 0;
  TAxisMap MapX{}, MapY{};
  QRgb Colour = 0, Background = 0;
  std::vector<double> HMin, HMax;
};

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
  // The window paints its chart when it is shown, long before any run: the process's first
  // picture (the font database's first load among it) is no part of a run.
  chart.Paint2D();
  Clock::time_point markStart{};
  double markCpu = 0;
  int markAt = -1;
  int refreshes = 0;
  QImage empty;
  // the floor's start picture is this benchmark's own work, not the run's
  double copyCpu = 0;
  Clock::duration copyWall{};
  TRunActions actions;
  actions.SetAcqNbPoints = [] { PlanAcquisition(); };
  actions.RefreshMainDisplay = [&] {
    CopyChannelsToSignal(signal);
    chart.Paint2D();
    if (refreshes == 0) {
      const double cpuAt = CpuMs();
      const auto wallAt = Clock::now();
      empty = chart.MyBitmap->Image().copy();
      copyWall = Clock::now() - wallAt;
      copyCpu = CpuMs() - cpuAt;
    }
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
  r.CpuMs = CpuMs() - cpuStart - copyCpu;
  r.TotalMs = std::chrono::duration<double, std::milli>(end - start - copyWall).count();
  r.LastThousandUs = std::chrono::duration<double, std::micro>(end - markStart).count() / (samples - markAt);
  r.LastThousandCpuUs = (CpuMs() - markCpu) * 1e3 / (samples - markAt);
  // the run's own memory: the floor's arrays below are this benchmark's
  r.PeakRssMiB = PeakRssMiB();
  {
    const auto n = static_cast<std::ptrdiff_t>(signal.NbPts());
    const std::vector<double> x(signal.XData[0].begin(), signal.XData[0].begin() + n);
    const std::vector<double> y(signal.YData[0].begin(), signal.YData[0].begin() + n);
    TFloorRun floor(chart, empty);
    const double floorStart = CpuMs();
    floor.Run(x, y);
    r.FloorCpuMs = CpuMs() - floorStart;
    r.FloorSame = floor.Result() == chart.MyBitmap->Image() ? 1 : 0;
  }
  BoardClose();
  std::remove(BenchJournalPath().c_str());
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
         std::sscanf(text.c_str() + at, "RESULT %lf %lf %lf %lf %lf %lf %lf", &r.TotalMs, &r.CpuMs, &r.LastThousandUs,
                     &r.LastThousandCpuUs, &r.PeakRssMiB, &r.FloorCpuMs, &r.FloorSame) == 7;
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
  state.counters["floor_cpu_ms"] = r.FloorCpuMs;
  state.counters["floor_same_picture"] = r.FloorSame;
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

// The window's refresh as the user's screen gets it, beside the chart's own: a whole run of
// 250,004 samples, each refresh timed on this thread's clock; the chart refreshed alone (0), or the
// program's own window shown on the offscreen screen at its least size (its chart 785 x 453 as
// alone), each refresh its own action: the chart, the status line and the title, then the events
// that paint them and hand the window's picture over (1); or that window's chart, set up by the
// program, refreshed alone (2).
std::map<int, double>& RefreshCpuUs() {
  static std::map<int, double> times;
  return times;
}
// The same over the run's last tenth, where the store is largest.
std::map<int, double>& LateRefreshCpuUs() {
  static std::map<int, double> times;
  return times;
}

double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// What a window's frame adds to its size; the window keeps its outer size at least 800 x 600.
QSize FrameSize() {
  QWidget probe;
  probe.resize(100, 100);
  probe.show();
  QApplication::processEvents();
  return probe.frameGeometry().size() - probe.size();
}

void BM_Refresh(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const bool window = mode != 0;
  constexpr int kSamples = 250004;
  std::vector<double> each;
  for (auto _ : state) {
    each.clear();
    ResetGlobals();
    ResetAcquisition();
    QMainWindow frame;
    std::unique_ptr<TfrmMain> shown;
    TChart2D* chart = nullptr;
    if (window) {
      shown = std::make_unique<TfrmMain>();
      shown->setMinimumSize(QSize(800, 600) - FrameSize());
      shown->resize(shown->minimumSize());
      shown->show();
      while (!shown->StartupOver()) QApplication::processEvents();
      chart = shown->MainGraph;
    } else {
      BoardInit();
      chart = new TChart2D;
      chart->resize(785, 453);
      frame.setCentralWidget(chart);
      chart->Signal().SetNbCrv(2);
      chart->Signal().SetHeight(100);
    }
    RequestedTotalTime = (kSamples - 4) * TimeStep;
    TSignal& signal = chart->Signal();
    TRunActions actions;
    actions.SetAcqNbPoints = [] { PlanAcquisition(); };
    actions.RefreshMainDisplay = [&] {
      const double start = ThreadCpuUs();
      if (mode == 1) {
        shown->Execute(shown->RefreshMainDisplay);
      } else {
        CopyChannelsToSignal(signal);
        chart->Paint2D();
      }
      each.push_back(ThreadCpuUs() - start);
    };
    actions.StartRealTime = [&] { StartRealTime(signal, actions); };
    actions.SetTpsReelDown = [](bool) {};
    TpsReelClick(true, actions);
    BoardClose();
  }
  const auto mean = [](auto from, auto to) {
    return from == to ? 0.0 : std::accumulate(from, to, 0.0) / static_cast<double>(to - from);
  };
  RefreshCpuUs()[mode] = mean(each.begin(), each.end());
  LateRefreshCpuUs()[mode] = mean(each.end() - static_cast<std::ptrdiff_t>(each.size() / 10), each.end());
  state.counters["cpu_us_per_refresh"] = RefreshCpuUs()[mode];
  state.counters["cpu_us_per_refresh_last_tenth"] = LateRefreshCpuUs()[mode];
  state.counters["refreshes"] = static_cast<double>(each.size());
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
    m[key] = {of(&TRunResult::TotalMs),           of(&TRunResult::CpuMs),      of(&TRunResult::LastThousandUs),
              of(&TRunResult::LastThousandCpuUs), of(&TRunResult::PeakRssMiB), of(&TRunResult::FloorCpuMs),
              of(&TRunResult::FloorSame)};
  }
  std::printf("\n%8s %8s %12s %12s %18s %18s %14s %14s %12s %10s\n", "samples", "journal", "total_ms", "cpu_ms",
              "us/sample(last1k)", "cpu_us/sample", "peak_rss_mib", "floor_cpu_ms", "cpu/floor", "same_pic");
  for (const auto& [key, r] : m)
    std::printf("%8d %8d %12.1f %12.1f %18.2f %18.2f %14.2f %14.1f %12.2f %10s\n", key.first, key.second ? 1 : 0,
                r.TotalMs, r.CpuMs, r.LastThousandUs, r.LastThousandCpuUs, r.PeakRssMiB, r.FloorCpuMs,
                r.FloorCpuMs > 0 ? r.CpuMs / r.FloorCpuMs : 0.0, r.FloorSame == 1 ? "yes" : "NO");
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
  const auto chartAlone = RefreshCpuUs().find(0), inWindow = RefreshCpuUs().find(1),
             windowChart = RefreshCpuUs().find(2);
  if (chartAlone != RefreshCpuUs().end() && inWindow != RefreshCpuUs().end() && chartAlone->second > 0)
    std::printf("refresh cpu_us: chart %.1f, window as shown %.1f, window - chart %.1f, window/chart %.2f\n",
                chartAlone->second, inWindow->second, inWindow->second - chartAlone->second,
                inWindow->second / chartAlone->second);
  if (windowChart != RefreshCpuUs().end() && inWindow != RefreshCpuUs().end() && windowChart->second > 0)
    std::printf("refresh cpu_us: the window's chart alone %.1f, window - its chart %.1f, window/its chart %.2f\n",
                windowChart->second, inWindow->second - windowChart->second, inWindow->second / windowChart->second);

  std::printf("\nBudgets (CPU time; memory as resident):\n");
  if (const auto late = LateRefreshCpuUs().find(1); late != LateRefreshCpuUs().end())
    TBudgetReporter::Print("refresh at 250,004 samples, window and status line", late->second / 1e3, 2.0, "ms");
  // a sample's two channels and its time, in doubles
  constexpr double kRunBytes = (250004.0 - 1004.0) * 3 * sizeof(double);
  for (bool journaled : {false, true}) {
    const auto small = m.find({1004, journaled}), big = m.find({250004, journaled});
    if (small == m.end() || big == m.end()) continue;
    TBudgetReporter::Print(journaled ? "peak RSS 250,004 - 1,004 samples, journaled"
                                     : "peak RSS 250,004 - 1,004 samples",
                           big->second.PeakRssMiB - small->second.PeakRssMiB, 2 * kRunBytes / (1024.0 * 1024.0), "MiB");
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
BENCHMARK(BM_Refresh)->ArgName("window")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  setenv("QUINDRAL_SIM_NO_PACING", "1", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc == 2 && std::strncmp(argv[1], kChildFlag, std::strlen(kChildFlag)) == 0) {
    int samples = 0, journaled = 0;
    if (std::sscanf(argv[1] + std::strlen(kChildFlag), "%d,%d", &samples, &journaled) != 2 || samples < 1004) return 2;
    QApplication app(argc, argv);
    const TRunResult r = WholeRun(samples, journaled != 0);
    std::printf("RESULT %.6f %.6f %.6f %.6f %.6f %.6f %.0f\n", r.TotalMs, r.CpuMs, r.LastThousandUs,
                r.LastThousandCpuUs, r.PeakRssMiB, r.FloorCpuMs, r.FloorSame);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  QApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  PrintSummary();
  benchmark::Shutdown();
  return 0;
}
