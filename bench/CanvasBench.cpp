// One curve's worth of drawing as the chart does it per redraw: a column stroke, a link
// and a pixel for each of 730 columns, plus the grid. Compare the picture's direct path
// with the painter path that the printer and widgets take. And the axes' texts of one
// redraw, measured and written through the canvas on screen. For information: the budgets
// are those of the whole repaint (paint_bench).
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPixmap>

#include <cmath>
#include <string>
#include <vector>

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

// The texts of both axes and their captions at the main window's start.
const std::vector<std::string>& AxisTexts() {
  static const std::vector<std::string> texts = {"0",  "0.5", "1",  "1.5", "2",   "2.5",   "0",
                                                 "20", "40",  "60", "80",  "100", "X (s)", "%"};
  return texts;
}

void BM_AxisTextsThroughCanvas(benchmark::State& state) {
  TBitmap b;
  b.SetSize(800, 300);
  TCanvas& c = b.Canvas();
  c.Font.Size = 5;
  for (auto _ : state) {
    int x = 0;
    for (const std::string& t : AxisTexts()) {
      c.Font.Bold = t == "X (s)";
      const int w = c.TextWidth(t);
      c.TextOut(x - w / 2 + 20, 250 + c.TextHeight(t), t);
      x += 50;
    }
    benchmark::DoNotOptimize(b.Image().constBits());
  }
}
BENCHMARK(BM_AxisTextsThroughCanvas);

} // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
