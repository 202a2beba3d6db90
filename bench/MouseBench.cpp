// What one pointer move costs while a marker or a zoom rectangle is dragged over a 785 x 453
// chart of two dense curves of 250005 points (a recomposition), and a wheel step and a pan
// move (a repaint for a new view): each within one frame of a 60 Hz screen.
#include "chart/Chart2D.h"

#include "BenchBudget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 785, kHeight = 453, kPoints = 250005;

std::unique_ptr<TChart2D> MakeChart() {
  auto chart = std::make_unique<TChart2D>();
  chart->resize(kWidth, kHeight);
  TSignal& s = chart->Signal();
  s.SetNbCrv(2);
  s.SetNbPts(kPoints);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kPoints; ++i) {
      s.SetXData(c, i, i * 0.01);
      s.SetYData(c, i, 50 + 40 * std::sin(i * (0.9 + 0.2 * c)));
    }
  s.SetCurveState(1, true);
  s.SetWidth((kPoints - 1) * 0.01);
  s.SetHeight(100);
  chart->Grid().SetActive(true);
  for (int i = 0; i < 4; ++i) {
    chart->aCursor[static_cast<std::size_t>(i)]->SetOrientation(i < 2 ? VERTICAL : HORIZONTAL);
    chart->aCursor[static_cast<std::size_t>(i)]->SetActive(true);
  }
  chart->Paint2D();
  return chart;
}

void MarkerDrag(benchmark::State& state) {
  auto chart = MakeChart();
  chart->OnMouseDownEvent(chart.get(), mbLeft, 0, 100, 200);
  int x = 100;
  for (auto _ : state) {
    x = x >= 700 ? 100 : x + 7;
    chart->OnMouseMoveEvent(chart.get(), ssLeft, x, 200);
    benchmark::DoNotOptimize(chart->MyAuxBitmap->Image().constBits());
  }
}

void ZoomRectangle(benchmark::State& state) {
  auto chart = MakeChart();
  chart->Zoom().SetActive(true);
  chart->OnMouseDownEvent(chart.get(), mbLeft, 0, 100, 100);
  int x = 150;
  for (auto _ : state) {
    x = x >= 700 ? 150 : x + 7;
    chart->OnMouseMoveEvent(chart.get(), ssLeft, x, 300);
    benchmark::DoNotOptimize(chart->MyAuxBitmap->Image().constBits());
  }
}

// A repaint for a view other than the last one drawn, as every wheel step and pan move needs:
// the column tables are built again from all the points.
void NewViewRedraw(benchmark::State& state) {
  auto chart = MakeChart();
  TZoom& z = chart->Zoom();
  const double start = z.OffsetX, step = z.Width / 100;
  bool shifted = false;
  for (auto _ : state) {
    shifted = !shifted;
    z.OffsetX = shifted ? start + step : start;
    chart->ComputeRatios();
    chart->Paint2D();
    benchmark::DoNotOptimize(chart->MyAuxBitmap->Image().constBits());
  }
}

// Forward and back at one place, so the view stays the size it was.
void WheelZoom(benchmark::State& state) {
  auto chart = MakeChart();
  int delta = 120;
  for (auto _ : state) {
    chart->WheelZoomAt(400, 200, delta, TZoomAxes::X);
    delta = -delta;
    benchmark::DoNotOptimize(chart->MyAuxBitmap->Image().constBits());
  }
}

void Pan(benchmark::State& state) {
  auto chart = MakeChart();
  chart->BeginPan(400, 200);
  int x = 400;
  for (auto _ : state) {
    x = x >= 700 ? 100 : x + 7;
    chart->PanTo(x, 200);
    benchmark::DoNotOptimize(chart->MyAuxBitmap->Image().constBits());
  }
  chart->EndPan();
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("MarkerDrag", MarkerDrag)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ZoomRectangle", ZoomRectangle)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("NewViewRedraw", NewViewRedraw)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("WheelZoom", WheelZoom)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Pan", Pan)->Unit(benchmark::kMicrosecond);
  TBudgetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nBudgets (CPU time per pointer move or wheel step, 2 x 250,005 points):\n");
  for (const char* name : {"MarkerDrag", "ZoomRectangle", "WheelZoom", "Pan", "NewViewRedraw"})
    reporter.Budget(name, 16000, "us");
  benchmark::Shutdown();
  return 0;
}
