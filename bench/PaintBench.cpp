// Repaints of a 785 x 453 chart with two curves (Paint2D), each with every point of the store
// changed since the last one, as after an Open or a zoom, beside QCustomPlot drawing the same data
// into a picture of the same size when it is installed. For information: the repaint of a refresh,
// whose column tables are kept and take only the new points (here none), the composition alone
// (Paint), the column reduction with and without vector instructions, the logarithmic axis and the
// spectral and visual modes on spectra (X from 380 to 780 nm) coloured from the program's picture.
#include "chart/Chart2D.h"
#include "chart/ColumnTable.h"

#include "BenchBudget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#ifdef QUINDRAL_HAVE_QCUSTOMPLOT
#include <qcustomplot.h>
#endif

#include <cmath>
#include <cstdio>
#include <limits>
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

// Every point of both curves counts as written before each repaint: the visible ranges and the
// column tables are built again in full.
void MarkAllChanged(TSignal& s) {
  for (int c = 0; c < 2; ++c) s.SetXData(c, 0, s.XData[static_cast<std::size_t>(c)][0]);
}

void Repaint(benchmark::State& state, int shape, int n, bool changed) {
  const TCurves d = MakeCurves(shape, n);
  TChartSetup setup(d);
  for (auto _ : state) {
    if (changed) MarkAllChanged(setup.Chart->Signal());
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
// right after one of Qt's own picture fills (which leaves the vector registers' upper halves dirty):
// the plain loop would take the repaint of changed data past half of QCustomPlot's time.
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

void Register() {
  benchmark::RegisterBenchmark("LogAxis/normal", LogAxisPaint2D, false)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LogAxis/extreme", LogAxisPaint2D, true)->Unit(benchmark::kMillisecond);
  for (int n : kModeSizes)
    for (int m = 0; m < 3; ++m)
      benchmark::RegisterBenchmark(("Mode/" + std::string(kModes[m]) + "/" + std::to_string(n)).c_str(), ModePaint2D,
                                   static_cast<CHART2D_TDrawMode>(m), n)
          ->Unit(benchmark::kMillisecond);
  for (const bool scalar : {false, true})
    benchmark::RegisterBenchmark(scalar ? "Reduction/scalar/250005" : "Reduction/vector/250005", Reduction, scalar,
                                 250005)
        ->Unit(benchmark::kMillisecond);
  for (int s = 0; s < 2; ++s)
    for (int n : kSizes) {
      const std::string key = std::string("/") + kShapes[s] + "/" + std::to_string(n);
      benchmark::RegisterBenchmark(("Repaint/changed" + key).c_str(), Repaint, s, n, true)
          ->Unit(benchmark::kMillisecond);
#ifdef QUINDRAL_HAVE_QCUSTOMPLOT
      benchmark::RegisterBenchmark(("QCustomPlot" + key).c_str(), CustomPlot, s, n)->Unit(benchmark::kMillisecond);
#endif
      benchmark::RegisterBenchmark(("Repaint/kept" + key).c_str(), Repaint, s, n, false)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("Paint" + key).c_str(), Paint, s, n)->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Register();
  TBudgetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nFull repaint of the 785 x 453 chart, 2 x 250,005 points, every point changed (CPU time):\n");
  for (const char* shape : kShapes) {
    const std::string key = std::string("/") + shape + "/250005";
    reporter.Budget("Repaint/changed" + key, 16.0, "ms");
    reporter.Ratio("Repaint/changed" + key, "QCustomPlot" + key, 0.5);
  }
  std::printf("(for information: QCustomPlot's own time, the refresh's repaint from kept tables and the composition "
              "are in the rows above)\n");
  benchmark::Shutdown();
  return 0;
}
