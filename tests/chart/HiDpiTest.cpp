#include "chart/Chart2D.h"
#include "platform/QtColors.h"
#include "support/SavePng.h"
#include "support/ScaledChart.h"
#include "support/WidgetApp.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kLeft = 40, kTop = 25, kWidth = 730, kHeight = 201;
constexpr TColor kCurve = 200;

// The work area of the chart fixture's: 730 x 201 at (40, 25), X 0 ... 10, Y 0 ... 100.
std::unique_ptr<TChart2D> MakeChart(double ratio, const std::vector<std::pair<double, double>>& xy, bool rules) {
  EnsureWidgetApp();
  auto chart = std::make_unique<TScaledChart>(ratio);
  chart->resize(kLeft + kWidth + 15, kTop + kHeight + 50);
  TSignal& s = chart->Signal();
  s.SetNbCrv(2);
  s.SetCurveState(1, false);
  s.SetCurveState(0, !xy.empty());
  s.SetNbPts(std::max<int>(2, static_cast<int>(xy.size())));
  s.SetWidth(10);
  s.SetHeight(100);
  s.SetHeight2(100);
  s.Color[0] = kCurve;
  for (std::size_t i = 0; i < xy.size(); ++i) {
    s.SetXData(0, static_cast<int>(i), xy[i].first);
    s.SetYData(0, static_cast<int>(i), xy[i].second);
  }
  chart->Rules().SetVisible(rules);
  chart->Grid().SetActive(true);
  chart->Paint2D();
  return chart;
}

const QImage& Picture(const TChart2D& chart) { return chart.MyBitmap->Image(); }

// The curve's topmost device row in each device column of the work area; -1 where it has none.
std::vector<int> TopEdge(const TChart2D& chart) {
  const QImage& image = Picture(chart);
  const double r = chart.MyBitmap->PixelRatio();
  const QRgb curve = ToQRgb(kCurve);
  std::vector<int> edge;
  for (int x = DeviceEdge(kLeft, r); x < DeviceEdge(kLeft + kWidth, r); ++x) {
    int top = -1;
    for (int y = DeviceEdge(kTop, r); y < DeviceEdge(kTop + kHeight, r) && top < 0; ++y)
      if (image.pixel(x, y) == curve) top = y;
    edge.push_back(top);
  }
  return edge;
}

// The rows the edge climbs from one column to the next: every step, and the highest.
std::pair<int, int> Steps(const std::vector<int>& edge) {
  int steps = 0, highest = 0;
  for (std::size_t x = 1; x < edge.size(); ++x) {
    if (edge[x] < 0 || edge[x - 1] < 0 || edge[x] == edge[x - 1]) continue;
    ++steps;
    highest = std::max(highest, std::abs(edge[x] - edge[x - 1]));
  }
  return {steps, highest};
}

} // namespace

// Fills and axis-parallel lines keep their logical pixels, exclusive ends included: at 2x every
// pixel of the 1x picture is a 2 x 2 square of the same colour.
TEST(HiDpi, FillsAndGridAtTwiceAreTheSinglePictureEnlarged) {
  const auto single = MakeChart(1, {}, false);
  const auto twice = MakeChart(2, {}, false);
  ASSERT_EQ(twice->MyBitmap->Width(), single->MyBitmap->Width());
  ASSERT_EQ(Picture(*twice).size(), Picture(*single).size() * 2);
  EXPECT_EQ(Picture(*twice).devicePixelRatio(), 2);
  const QImage enlarged =
      Picture(*single).scaled(Picture(*single).size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  int different = 0;
  for (int y = 0; y < enlarged.height(); ++y)
    for (int x = 0; x < enlarged.width(); ++x) different += enlarged.pixel(x, y) != Picture(*twice).pixel(x, y);
  EXPECT_EQ(different, 0);
  SavePng(Picture(*twice), "hidpi_grid_2x");
}

// A gentle slope climbs one device row at a time, twice as often at 2x as at 1x, where a
// picture enlarged from 1x would climb two rows at once; at 1.25 and 1.5 likewise.
TEST(HiDpi, CurveEdgesStepOneDevicePixelAtATime) {
  const std::vector<std::pair<double, double>> ramp{{0, 20}, {10, 45}};
  const auto single = MakeChart(1, ramp, false);
  const auto [singleSteps, singleHighest] = Steps(TopEdge(*single));
  ASSERT_EQ(singleHighest, 1);
  for (const double ratio : {1.25, 1.5, 2.0}) {
    SCOPED_TRACE(ratio);
    const auto scaled = MakeChart(ratio, ramp, false);
    const std::vector<int> edge = TopEdge(*scaled);
    const auto [steps, highest] = Steps(edge);
    EXPECT_EQ(highest, 1);
    EXPECT_NEAR(steps, singleSteps * ratio, 2);
    // at the same place as the 1x curve
    const std::vector<int> singleEdge = TopEdge(*single);
    for (std::size_t x = 0; x < edge.size(); x += 97)
      EXPECT_NEAR(edge[x], DeviceEdge(singleEdge[static_cast<std::size_t>(x / ratio)], ratio), 2) << x;
  }
}

// A dense curve reduced to the screen's own columns: neighbouring device columns differ,
// where an enlarged 1x picture would repeat every column.
TEST(HiDpi, DenseCurveIsReducedToDeviceColumns) {
  std::vector<std::pair<double, double>> sine;
  for (int i = 0; i < 3000; ++i) sine.emplace_back(i / 300.0, 50 + 40 * std::sin(i / 300.0 * 2.1));
  const auto single = MakeChart(1, sine, true);
  const auto twice = MakeChart(2, sine, true);
  SavePng(Picture(*single), "hidpi_curve_1x");
  SavePng(Picture(*twice), "hidpi_curve_2x");
  const std::vector<int> edge = TopEdge(*twice);
  int pairs = 0, repeated = 0;
  for (std::size_t x = 0; x + 1 < edge.size(); x += 2) {
    if (edge[x] < 0) continue;
    ++pairs;
    repeated += edge[x] == edge[x + 1];
  }
  EXPECT_LT(repeated, pairs * 3 / 4) << repeated << " of " << pairs << " column pairs alike";
  EXPECT_LE(Steps(edge).second, Steps(TopEdge(*single)).second * 2 - 1);
}

// The axis texts are drawn from the font at the screen's resolution, not enlarged: some of
// their 2 x 2 squares of device pixels are not of one colour.
TEST(HiDpi, AxisTextsUseDevicePixels) {
  const auto twice = MakeChart(2, {{0, 20}, {10, 45}}, true);
  const QImage& image = Picture(*twice);
  int mixed = 0;
  for (int y = 2 * (kTop + kHeight + 2); y + 1 < image.height(); y += 2)
    for (int x = 0; x + 1 < image.width(); x += 2) {
      const QRgb p = image.pixel(x, y);
      mixed += image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p;
    }
  EXPECT_GT(mixed, 20);
}

// The composition and the exports take the same device pixels.
TEST(HiDpi, CompositionAndBitmapExportKeepTheRatio) {
  const auto twice = MakeChart(2, {{0, 20}, {10, 45}}, false);
  EXPECT_EQ(twice->MyAuxBitmap->Image().size(), Picture(*twice).size());
  EXPECT_EQ(twice->MyAuxBitmap->Image(), Picture(*twice));
  const std::string path = std::string(QUINDRAL_PICTURES_DIR) + "/hidpi_export.bmp";
  twice->ExportToBMP(path);
  EXPECT_EQ(QImage(QString::fromStdString(path)).size(), Picture(*twice).size());
}

namespace {

// The host's box is first put where it hides the fewest curve pixels, counted in the picture's
// own device pixels: the same logical place at twice as at once.
TEST(HiDpi, TheHostsBoxTakesTheSameQuietCornerAtTwice) {
  std::vector<TRect> places;
  for (const double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    const auto chart = MakeChart(ratio, {{0, 90}, {1, 90}, {9, 10}, {10, 10}}, true);
    TChartOverlay box;
    box.BoxLines = {"Fit", "a = 1", "b = 2"};
    chart->Overlays = {box};
    chart->Paint2D();
    places.push_back(chart->OverlayBoxRect());
    SavePng(Picture(*chart), "hidpi_box_place_" + std::to_string(static_cast<int>(ratio)));
  }
  ASSERT_GT(places[0].Right - places[0].Left, 10);
  EXPECT_EQ(places[0], places[1]);
  // the curve holds the top left and the bottom right: the box is in one of the others
  const bool right = places[0].Left > kLeft + kWidth / 2, low = places[0].Top > kTop + kHeight / 2;
  EXPECT_NE(right, low);
}

} // namespace
