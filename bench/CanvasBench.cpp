// One curve's worth of drawing as the chart does it per redraw: a column stroke, a link
// and a pixel for each of 730 columns, plus the grid. Compare the picture's direct path
// with the painter path that the printer and widgets take.
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPixmap>

#include <cmath>

namespace {

void Curve(TCanvas& c) {
  c.Brush.Color = clWhite;
  c.FillRect(0, 0, 800, 300);
  c.Pen.Style = psDot;
  for (int x = 40; x < 770; x += 146) {
    c.MoveTo(x, 25);
    c.LineTo(x, 226);
  }
  c.Pen.Style = psSolid;
  c.Pen.Color = 200;
  int prev = 125;
  for (int i = 0; i < 730; ++i) {
    const int y = 125 + static_cast<int>(90 * std::sin(i * 0.05));
    c.Polyline({{40 + i, std::min(prev, y)}, {40 + i, std::max(prev, y) + 1}});
    c.Polyline({{40 + i, y}, {41 + i, y}});
    c.SetPixel(40 + i, y, 200);
    prev = y;
  }
}

void BM_CurveOnBitmap(benchmark::State& state) {
  TBitmap b;
  b.SetSize(800, 300);
  for (auto _ : state) {
    Curve(b.Canvas());
    benchmark::DoNotOptimize(b.Image().constBits());
  }
}
BENCHMARK(BM_CurveOnBitmap);

void BM_CurveThroughPainter(benchmark::State& state) {
  QPixmap pixmap(800, 300);
  TCanvas c(&pixmap);
  for (auto _ : state) {
    Curve(c);
    c.Release();
  }
}
BENCHMARK(BM_CurveThroughPainter);

} // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
