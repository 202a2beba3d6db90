// A full redraw of a 785 x 453 chart with two curves, against the chart's own column
// reduction of the same curves (the part of a redraw that grows with the data), a plain
// scalar pass finding each pixel column's extremes and, when it is installed, QCustomPlot
// drawing the same data into a picture of the same size. The composition alone (Paint) is
// measured too: it must not grow with the data, and the fixed part of a redraw is compared with it.
// The spectral and visual modes are measured against the normal mode on the same spectra
// (X from 380 to 780 nm), coloured from the picture that ships with the program.
#include "chart/Chart2D.h"
#include "chart/ColumnTable.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#ifdef QUINDRAL_HAVE_QCUSTOMPLOT
#include <qcustomplot.h>
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 785, kHeight = 453;
constexpr double kStep = 0.01;
const int kSizes[] = {2048, 250005, 2000000};
const char* const kShapes[] = {"thin", "dense"};

struct TCurves {
  std::vector<double> X[2], Y[2];
};

// Thin: a few sine periods over the span with small noise. Dense: short periods and noise,
// so nearly every pixel column spans the whole height.
TCurves MakeCurves(int shape, int n) {
  TCurves d;
  std::mt19937 random(12345);
  std::normal_distribution<double> noise(0, 1);
  for (int c = 0; c < 2; ++c) {
    d.X[c].resize(static_cast<std::size_t>(n));
    d.Y[c].resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / n;
      d.X[c][static_cast<std::size_t>(i)] = i * kStep;
      d.Y[c][static_cast<std::size_t>(i)] =
          shape == 0 ? 50 + 35 * std::sin(2 * std::numbers::pi * (3 * t + 0.25 * c)) + 0.5 * noise(random)
                     : 50 + 40 * std::sin(i * (0.9 + 0.2 * c)) + 4 * noise(random);
    }
  }
  return d;
}

struct TChartSetup {
  std::unique_ptr<TChart2D> Chart = std::make_unique<TChart2D>();
  explicit TChartSetup(const TCurves& d) {
    TChart2D& ch = *Chart;
    ch.resize(kWidth, kHeight);
    TSignal& s = ch.Signal();
    const int n = static_cast<int>(d.X[0].size());
    s.SetNbCrv(2);
    s.SetNbPts(n);
    for (int c = 0; c < 2; ++c) {
      s.WriteX(c, 0, d.X[c]);
      s.WriteY(c, 0, d.Y[c]);
    }
    s.SetCurveState(1, true);
    s.Color[0] = 200;
    s.Color[1] = 51200;
    s.SetWidth((n - 1) * kStep);
    s.SetHeight(100);
    s.SetHeight2(100);
    ch.Grid().SetActive(true);
    ch.Paint2D();
  }
};

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) void ClearUpperHalves() { _mm256_zeroupper(); }
void CleanVectorState() {
  if (__builtin_cpu_supports("avx")) ClearUpperHalves();
}
#else
void CleanVectorState() {}
#endif

struct TExtremes {
  double Min, Max;
  int Column;
};

// What any redraw has to do at the least: visit every point once and keep each pixel column's extremes.
// Out of line, like the chart's own reduction: inlined into the timing loop, its running extremes
// were kept on the stack and it ran 70 % slower.
__attribute__((noinline)) void BarePass(const std::vector<double>& x, const std::vector<double>& y, double ratio,
                                        std::vector<TExtremes>& out) {
  out.clear();
  const std::size_t n = x.size();
  int column = static_cast<int>(x[0] * ratio);
  double lo = y[0], hi = y[0];
  for (std::size_t i = 1; i < n; ++i) {
    const int c = static_cast<int>(x[i] * ratio);
    if (c != column) {
      out.push_back({lo, hi, column});
      column = c;
      lo = hi = y[i];
      continue;
    }
    lo = std::min(lo, y[i]);
    hi = std::max(hi, y[i]);
  }
  out.push_back({lo, hi, column});
}

void Paint2D(benchmark::State& state, int shape, int n) {
  const TCurves d = MakeCurves(shape, n);
  TChartSetup setup(d);
  for (auto _ : state) {
    // REDRAWWHOLE
    setup.Chart->Paint2D();
    benchmark::DoNotOptimize(setup.Chart->MyAuxBitmap->Image().constBits());
  }
}

void Paint(benchmark::State& state, int shape, int n) {
  const TCurves d = MakeCurves(shape, n);
  TChartSetup setup(d);
  setup.Chart->aCursor[0]->SetActive(true);
  setup.Chart->aCursor[0]->SetPosition(300);
  for (auto _ : state) {
    setup.Chart->Paint();
    benchmark::DoNotOptimize(setup.Chart->MyAuxBitmap->Image().constBits());
  }
}

void Bare(benchmark::State& state, int shape, int n) {
  const TCurves d = MakeCurves(shape, n);
  const double ratio = (730 - 1) / ((n - 1) * kStep);
  std::vector<TExtremes> columns;
  columns.reserve(1024);
  for (auto _ : state) {
    CleanVectorState();
    for (int c = 0; c < 2; ++c) {
      BarePass(d.X[c], d.Y[c], ratio, columns);
      benchmark::DoNotOptimize(columns.data());
    }
  }
}

// The chart's mapping of n points onto its 730 x 378 work area at (40, 25).
TColumnMapping WorkAreaMapping(int n) {
  TColumnMapping m;
  m.OriginX = 40;
  m.RatioX = (730 - 1) / ((n - 1) * kStep);
  m.LastRow = 25 + 378 - 1;
  m.RatioY = 377 / 100.0;
  m.Top = 25;
  m.Bottom = 25 + 378;
  return m;
}

// The column reduction alone, as the processor picks it and without vector instructions, each
// right after one of Qt's own picture fills (which leaves the vector registers' upper halves dirty).
void Reduction(benchmark::State& state, bool scalar, int n) {
  const TCurves d = MakeCurves(0, n);
  const TColumnMapping m = WorkAreaMapping(n);
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  std::vector<CHART2D_TColumn> table;
  table.reserve(1024);
  for (auto _ : state) {
    state.PauseTiming();
    picture.fill(Qt::white);
    state.ResumeTiming();
    for (int c = 0; c < 2; ++c) {
      (scalar ? BuildColumnTableScalar : BuildColumnTable)(d.X[c].data(), d.Y[c].data(), 0, n - 1, m, table);
      benchmark::DoNotOptimize(table.data());
    }
  }
}

// A logarithmic X axis over the usual run, and the same axis from a window start of -inf, whose
// pattern of ticks is anchored a billion pixels left of the work area: both repaints should cost the same.
void LogAxisPaint2D(benchmark::State& state, bool extreme) {
  const TCurves d = MakeCurves(0, 2048);
  TChartSetup setup(d);
  TChart2D& ch = *setup.Chart;
  ch.SetAxisXMode(LOGARITMIC);
  if (extreme) ch.Signal().SetOffsetX(-std::numeric_limits<double>::infinity());
  for (auto _ : state) {
    // REDRAWWHOLE
    ch.Paint2D();
    benchmark::DoNotOptimize(ch.MyAuxBitmap->Image().constBits());
  }
}

const char* const kModes[] = {"normal", "spectral", "visual"};
const int kModeSizes[] = {2048, 250005};

void ModePaint2D(benchmark::State& state, CHART2D_TDrawMode mode, int n) {
  TCurves d = MakeCurves(0, n);
  for (auto& x : d.X)
    for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = 380 + 400.0 * i / (n - 1);
  TChartSetup setup(d);
  TChart2D& ch = *setup.Chart;
  ch.Signal().SetOffsetX(380);
  ch.Signal().SetWidth(400);
  ch.SetSpectre(QUINDRAL_SPECTRUM_PICTURE);
  ch.SetDrawingMode(mode);
  if (ch.DrawingMode() != mode || ch.Signal().ColorSpectrum.empty()) {
    state.SkipWithError("the spectrum picture is missing");
    return;
  }
  for (auto _ : state) {
    // REDRAWWHOLE
    ch.Paint2D();
    benchmark::DoNotOptimize(ch.MyAuxBitmap->Image().constBits());
  }
}

#ifdef QUINDRAL_HAVE_QCUSTOMPLOT
void CustomPlot(benchmark::State& state, int shape, int n) {
  const TCurves d = MakeCurves(shape, n);
  QCustomPlot plot;
  plot.resize(kWidth, kHeight);
  for (int c = 0; c < 2; ++c) {
    QCPGraph* g = plot.addGraph();
    g->setData(QVector<double>(d.X[c].begin(), d.X[c].end()), QVector<double>(d.Y[c].begin(), d.Y[c].end()), true);
    g->setPen(QPen(c == 0 ? QColor(200, 0, 0) : QColor(0, 200, 0)));
  }
  plot.xAxis->setRange(0, (n - 1) * kStep);
  plot.yAxis->setRange(0, 100);
  QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    picture.fill(Qt::white);
    QCPPainter painter(&picture);
    plot.toPainter(&painter, kWidth, kHeight);
    painter.end();
    benchmark::DoNotOptimize(picture.constBits());
  }
}
#endif

// Keeps every benchmark's time (the median when repeated) so that the ratios of one run can be printed after it.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const std::string& name = r.run_name.function_name;
      // processor time: the wall clock of a busy machine swings the ratios more than the code does
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        Times[name] = r.GetAdjustedCPUTime();
        Medians[name] = true;
      } else if (r.run_type == Run::RT_Iteration && !Medians[name]) {
        Times[name] = r.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> Times; // in the runs' time unit (ms)
  std::map<std::string, bool> Medians;

  void PrintRatios() const {
    std::printf("\n%-6s %9s %9s %9s %9s %9s %9s %8s %8s %8s %8s\n", "shape", "points", "Paint2D", "vector", "bare",
                "QCP", "Paint", "/vector", "/bare", "/QCP", "/Paint");
    for (int s = 0; s < 2; ++s)
      for (int n : kSizes) {
        const std::string key = std::string("/") + kShapes[s] + "/" + std::to_string(n);
        const double full = Get("Paint2D" + key), vector = Get("Reduction/vector/" + std::to_string(n)),
                     bare = Get("Bare" + key), qcp = Get("QCustomPlot" + key), paint = Get("Paint" + key);
        std::printf("%-6s %9d %9.3f %9.3f %9.3f %9.3f %9.3f %8.2f %8.2f %8.2f %8.2f\n", kShapes[s], n, full, vector,
                    bare, qcp, paint, Ratio(full, vector), Ratio(full, bare), Ratio(full, qcp), Ratio(full, paint));
      }
    std::printf("(processor times in ms, ratios of Paint2D to each; vector: the chart's own column reduction of the "
                "two curves,\n"
                " measured on the thin data, its cost following the points' X alone; QCP 0 when QCustomPlot was not "
                "found)\n");
    const double thin = Get("Paint2D/thin/2048"), dense = Get("Paint2D/dense/2048");
    std::printf("dense/thin at 2048 points: %.2f\n", Ratio(dense, thin));
    std::printf("\n%9s %10s %10s %10s %15s %13s\n", "points", "normal", "spectral", "visual", "spectral/normal",
                "visual/normal");
    for (int n : kModeSizes) {
      const std::string key = "/" + std::to_string(n);
      const double normal = Get("Mode/normal" + key), spectral = Get("Mode/spectral" + key),
                   visual = Get("Mode/visual" + key);
      std::printf("%9d %10.3f %10.3f %10.3f %15.2f %13.2f\n", n, normal, spectral, visual, Ratio(spectral, normal),
                  Ratio(visual, normal));
    }
  }

private:
  static double Ratio(double a, double b) { return b > 0 ? a / b : 0.0; }
  double Get(const std::string& name) const {
    const auto it = Times.find(name);
    return it == Times.end() ? 0 : it->second;
  }
};

void Register() {
  benchmark::RegisterBenchmark("LogAxis/normal", LogAxisPaint2D, false)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LogAxis/extreme", LogAxisPaint2D, true)->Unit(benchmark::kMillisecond);
  for (int n : kModeSizes)
    for (int m = 0; m < 3; ++m)
      benchmark::RegisterBenchmark(("Mode/" + std::string(kModes[m]) + "/" + std::to_string(n)).c_str(), ModePaint2D,
                                   static_cast<CHART2D_TDrawMode>(m), n)
          ->Unit(benchmark::kMillisecond);
  for (int n : kSizes) {
    benchmark::RegisterBenchmark(("Reduction/vector/" + std::to_string(n)).c_str(), Reduction, false, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Reduction/scalar/" + std::to_string(n)).c_str(), Reduction, true, n)
        ->Unit(benchmark::kMillisecond);
  }
  for (int s = 0; s < 2; ++s)
    for (int n : kSizes) {
      const std::string key = std::string("/") + kShapes[s] + "/" + std::to_string(n);
      benchmark::RegisterBenchmark(("Paint2D" + key).c_str(), Paint2D, s, n)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("Bare" + key).c_str(), Bare, s, n)->Unit(benchmark::kMillisecond);
#ifdef QUINDRAL_HAVE_QCUSTOMPLOT
      benchmark::RegisterBenchmark(("QCustomPlot" + key).c_str(), CustomPlot, s, n)->Unit(benchmark::kMillisecond);
#endif
      benchmark::RegisterBenchmark(("Paint" + key).c_str(), Paint, s, n)->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Register();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

// Data changed: every point of both curves counts as written before each repaint, so the
// visible ranges and column tables are built again in full, as after a zoom or an Open. The
// redraw's own fixed part (a 2,048-point repaint of unchanged data) and the bare column reduction
// of the same points are measured beside it, in processor time, so that each size reports
// (changed − fixed) ÷ reduction from one run.
#include <ctime>

namespace {

// This thread's processor time, so that the other programs on the machine do not weigh in.
double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

template <typename Step> double MedianMs(int repeats, Step step) {
  std::vector<double> times;
  for (int r = 0; r < repeats; ++r) {
    const double start = ThreadMs();
    step();
    times.push_back(ThreadMs() - start);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void MarkAllChanged(TSignal& s) {
  for (int c = 0; c < 2; ++c) s.SetXData(c, 0, s.XData[static_cast<std::size_t>(c)][0]);
}

void Paint2DChanged(benchmark::State& state, int n) {
  const TCurves d = MakeCurves(0, n);
  TChartSetup setup(d);
  TChart2D& ch = *setup.Chart;
  std::vector<double> changed;
  for (auto _ : state) {
    MarkAllChanged(ch.Signal());
    const double start = ThreadMs();
    // REDRAWWHOLE
    ch.Paint2D();
    benchmark::DoNotOptimize(ch.MyAuxBitmap->Image().constBits());
    changed.push_back(ThreadMs() - start);
  }
  std::sort(changed.begin(), changed.end());
  const int repeats = n > 300000 ? 15 : 41;
  const TCurves small = MakeCurves(0, 2048);
  TChartSetup fixed(small);
  const double fixedMs = MedianMs(repeats, [&] {
    // REDRAWWHOLE
    fixed.Chart->Paint2D();
  });
  const TColumnMapping m = WorkAreaMapping(n);
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  std::vector<CHART2D_TColumn> table;
  table.reserve(1024);
  std::vector<double> reduction;
  for (int r = 0; r < repeats; ++r) {
    picture.fill(Qt::white);
    reduction.push_back(MedianMs(1, [&] {
      for (int c = 0; c < 2; ++c) BuildColumnTable(d.X[c].data(), d.Y[c].data(), 0, n - 1, m, table);
    }));
  }
  std::sort(reduction.begin(), reduction.end());
  const double reductionMs = reduction[reduction.size() / 2];
  const double changedMs = changed.empty() ? 0 : changed[changed.size() / 2];
  state.counters["changed_ms"] = changedMs;
  state.counters["fixed_ms"] = fixedMs;
  state.counters["reduction_ms"] = reductionMs;
  state.counters["changed_minus_fixed_over_reduction"] = (changedMs - fixedMs) / reductionMs;
}

const bool kChangedRegistered = [] {
  for (int n : {2048, 250005, 2000000})
    benchmark::RegisterBenchmark(("Paint2D_changed/thin/" + std::to_string(n)).c_str(), Paint2DChanged, n)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

} // namespace
