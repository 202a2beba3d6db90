#include "PaintFixture.h"

#include <QImage>

#include <string>

namespace {

class ChartFillTest : public PaintFixture {};

// However the redraw lays its fills, its picture is the one the steps give in their own
// order, background first, over a picture that held something else.
TEST_F(ChartFillTest, RedrawLeavesNothingOfTheOldPictureAndMatchesTheStepsInOrder) {
  const struct {
    std::string Name;
    TBrushStyle Background, GraphBackground;
    bool Overview;
  } cases[] = {
      {"solid", bsSolid, bsSolid, false},
      {"hatched_margins", bsDiagCross, bsSolid, false},
      {"hatched_work_area", bsSolid, bsHorizontal, false},
      {"overview", bsSolid, bsSolid, true},
  };
  for (const auto& c : cases) {
    SetUp();
    Chart->Grid().SetActive(true);
    Chart->Rules().SetVisible(true);
    Chart->SetTriAxisEnabled(true);
    // points far above, below, left and right of the window, so the curves reach every margin
    Points(0, {{-3, 50}, {0, 50}, {0.005, -1000}, {5, 1000}, {10, 50}, {14, 20}});
    Points(1, {{0, 10}, {2, 90}, {4, 250}, {6, -80}, {8, 40}, {10, 60}});
    Show(0);
    Show(1);
    TAppearance& a = Chart->Appearance();
    a.SetBackgroundColor(0x00C0C0C0);
    a.SetBackgroundStyle(c.Background);
    a.SetGraphBackgroundStyle(c.GraphBackground);
    Draw();
    Chart->bOverview = c.Overview;

    const QRgb stale = qRgb(255, 0, 255);
    Chart->MyBitmap->Image().fill(stale);
    Chart->ComputeRatios();
    Chart->FillBackground();
    Chart->DrawGrid();
    Chart->DrawCurves();
    Chart->FillMargins();
    Chart->DrawXRules();
    Chart->DrawYRules();
    Chart->DrawY2Rules();
    const QImage expected = Chart->MyBitmap->Image().copy();

    Chart->MyBitmap->Image().fill(stale);
    const QImage& drawn = Draw("fills_" + c.Name).Image();
    EXPECT_EQ(drawn, expected) << c.Name;
    // a hatch leaves the pixels between its lines as they were; solid fills leave nothing old
    if (c.Background != bsSolid) continue;
    bool left = false;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) left = left || drawn.pixel(x, y) == stale;
    EXPECT_FALSE(left) << c.Name;
  }
}

} // namespace
