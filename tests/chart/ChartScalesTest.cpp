/*
 * Checks the chart's maps between data values and pixels, and the helpers built on them: step
 * rounding, the visible index range, the nearest cursor and centimetre-to-pixel conversion.
 * Layout's first two arguments act as the work area's width and height, and the rest as the X, Y
 * and optional second-Y extents. The ratios it leaves are (size - 1) / extent. The work area's
 * origin is at (40, 25).
 */
#include "ChartFixture.h"

#include "platform/Printer.h"

#include <cmath>
#include <limits>

namespace {

using ChartScalesTest = ChartFixture;

TEST_F(ChartScalesTest, XMapsTheWindowOntoTheWorkAreaByTruncation) {
  Layout(730, 302, 10, 100);
  // 72.9 = (730 - 1) / 10, so the last of the 730 columns falls on the window's right end, X = 10.
  EXPECT_DOUBLE_EQ(Chart->Signal().RatioX, 72.9);
  EXPECT_EQ(Chart->PixelX(10), 40 + 729);
  // 0.01 gives 0.729 pixel, which truncates to 0 rather than rounding to 1.
  EXPECT_EQ(Chart->PixelX(0.01), 40);
  EXPECT_EQ(Chart->PixelX(0), 40);
  // Far outside the window the pixel still fits an int.
  EXPECT_EQ(Chart->PixelX(1e300), 40 + 1000000000);
  EXPECT_EQ(Chart->PixelX(-1e300), 40 - 1000000000);
  // A NaN lands a billion rows below the last row, the same clamp the X cases show for values far
  // outside.
  EXPECT_EQ(Chart->PixelY(std::numeric_limits<double>::quiet_NaN()), 25 + 301 + 1000000000);
}

TEST_F(ChartScalesTest, YMapsUpwardsByRoundingHalvesToEven) {
  Layout(730, 302, 10, 100);
  // 3.01 = (302 - 1) / 100. Y grows upwards, so 0 lands on the last row, 25 + 301, and 100 on the
  // top row, 25.
  EXPECT_DOUBLE_EQ(Chart->Signal().RatioY, 3.01);
  EXPECT_EQ(Chart->PixelY(0), 25 + 301);
  EXPECT_EQ(Chart->PixelY(100), 25);

  Layout(730, 201, 10, 100);
  // (201 - 1) / 100 = 2, so each quarter unit lands on an exact half pixel and shows which way
  // halves go.
  EXPECT_DOUBLE_EQ(Chart->Signal().RatioY, 2);
  const int last = 25 + 200;
  EXPECT_EQ(Chart->PixelY(0.25), last);     // 0.5 rounds to 0
  EXPECT_EQ(Chart->PixelY(0.75), last - 2); // 1.5 rounds to 2
  EXPECT_EQ(Chart->PixelY(1.25), last - 2); // 2.5 rounds to 2
}

TEST_F(ChartScalesTest, SecondAxisUsesItsOwnExtentOnlyWithTheThirdAxis) {
  Layout(201, 101, 10, 100, 50);
  EXPECT_DOUBLE_EQ(Chart->Signal().RatioY2, 1); // the Y extent while the third axis is off
  Chart->SetTriAxisEnabled(true);
  Chart->ComputeRatios();
  // With the third axis on, RatioY2 = (101 - 1) / 50 = 2. 25 lands 50 rows above the last row,
  // 125, and row 75 maps back to (125 - 75) / 2 = 25.
  EXPECT_DOUBLE_EQ(Chart->Signal().RatioY2, 2);
  EXPECT_EQ(Chart->PixelY2(25), 25 + 100 - 50);
  EXPECT_DOUBLE_EQ(Chart->ValueY2(75), 25);
  // RatioX = 200 / 10 = 20, so column 145 is (145 - 40) / 20 = 5.25. RatioY = 1 turns row 75 into
  // 125 - 75 = 50.
  EXPECT_DOUBLE_EQ(Chart->ValueX(145), 5.25);
  EXPECT_DOUBLE_EQ(Chart->ValueY(75), 50);
}

TEST_F(ChartScalesTest, EmptyExtentsKeepThePreviousRatios) {
  Chart->SetTriAxisEnabled(true);
  Layout(201, 101, 10, 100, 50);
  // A zero X extent, a negative Y extent and a zero second extent each leave their ratio as the
  // first Layout set it: 200 / 10, 100 / 100 and 100 / 50.
  Layout(401, 201, 0, -5, 0);
  const TSignal& s = Chart->Signal();
  EXPECT_DOUBLE_EQ(s.RatioX, 20);
  EXPECT_DOUBLE_EQ(s.RatioY, 1);
  EXPECT_DOUBLE_EQ(s.RatioY2, 2);
}

TEST_F(ChartScalesTest, RestoreCursPosFitsTheWorkAreaToTheControlOnScreenOnly) {
  // 785 x 377 leaves a 730 x 302 work area, margins of 55 columns and 75 rows. That gives back
  // RatioX 72.9, and cursor 0 keeps its position.
  Chart->resize(785, 377);
  Chart->Zoom().Width = 10;
  Chart->aCursor[0]->SetPosition(40);
  Chart->RestoreCursPos();
  const TAppearance& a = Chart->Appearance();
  EXPECT_EQ(a.WorkWidth, 730);
  EXPECT_EQ(a.WorkHeight, 302);
  EXPECT_DOUBLE_EQ(Chart->Signal().RatioX, 72.9);
  EXPECT_EQ(Chart->aCursor[0]->Position(), 40);

  Chart->resize(400, 300);
  // While the chart is an overview or on paper, the work area keeps its size whatever the
  // control's size.
  Chart->bOverview = true;
  Chart->RestoreCursPos();
  EXPECT_EQ(a.WorkWidth, 730);
  Chart->bOverview = false;
  Chart->bOnPaper = true;
  Chart->RestoreCursPos();
  EXPECT_EQ(a.WorkWidth, 730);
  Chart->bOnPaper = false;
  // Back on screen the same margins apply: 400 - 55 = 345 and 300 - 75 = 225.
  Chart->RestoreCursPos();
  EXPECT_EQ(a.WorkWidth, 345);
  EXPECT_EQ(a.WorkHeight, 225);
}

TEST_F(ChartScalesTest, NiceStepGoesToTheNearestOneTwoFiveOrTen) {
  const struct {
    double raw, nice;
  } cases[] = {
      {2.5, 2},      {0.7, 0.5},     {8, 10},      {1.5, 2},         {3.5, 5},         {7.5, 10},
      {10, 10},      {20, 20},       {0, 1e-10},   {-3, 1e-10},      {1e-12, 1e-10},   {0.00149, 0.001},
      {9.2e9, 1e10}, {9.3e18, 1e19}, {3e15, 2e15}, {4.2e100, 5e100}, {1.2e300, 1e300}, {25, 20},
  };
  // The cases show rounding by linear distance, with ties going up: 1.5, 3.5 and 7.5 go to 2, 5
  // and 10, and 0.00149 goes to 0.001. Anything below 1e-10, zero and negatives included, becomes
  // 1e-10.
  for (const auto& c : cases) {
    double step = c.raw;
    TChart2D::NiceStep(step);
    EXPECT_DOUBLE_EQ(step, c.nice) << "raw step " << c.raw;
  }
  // Infinity is left infinite rather than turned into a step.
  double infinite = std::numeric_limits<double>::infinity();
  TChart2D::NiceStep(infinite);
  EXPECT_TRUE(std::isinf(infinite));
}

class VisibleRangeTest : public ChartFixture {
protected:
  void SetUp() override {
    ChartFixture::SetUp();
    TSignal& s = Chart->Signal();
    s.SetNbPts(1024);
    // X values i / 100 give 1024 points from 0 to 10.23, one every hundredth.
    for (int i = 0; i < 1024; ++i) s.SetXData(0, i, i / 100.0);
  }

  // Sets the zoom window to offset ... offset + width and reads back the inclusive index range of
  // curve 0 that ComputeVisibleRange picked.
  std::pair<int, int> Range(double offset, double width) {
    Chart->Zoom().OffsetX = offset;
    Chart->Zoom().Width = width;
    Chart->ComputeVisibleRange(0);
    return {Chart->Signal().IndiceMin, Chart->Signal().IndiceMax};
  }
};

TEST_F(VisibleRangeTest, StartsOnePointBeforeTheWindowAndEndsOnTheFirstPointAtOrBeyondIt) {
  const struct {
    double offset, width;
    int min, max;
  } cases[] = {
      {2, 3, 199, 500},    // the points 1.99 and 5.00
      {20, 5, 1022, 1023}, // right of the data
      {-10, 5, 0, 0},      // left of the data
      {0, 20, 0, 1023},    // the whole data
      {2.005, 0.001, 200, 201},
  };
  // In the last case no point falls inside 2.005 ... 2.006, yet the range still spans 2.00 and
  // 2.01, the neighbours on either side. Windows beyond the data clamp to the last two points, or
  // to the first point alone.
  for (const auto& c : cases)
    EXPECT_EQ(Range(c.offset, c.width), std::make_pair(c.min, c.max)) << c.offset << " + " << c.width;
}

TEST_F(VisibleRangeTest, OneOrNoPoint) {
  Chart->Signal().SetNbPts(1);
  EXPECT_EQ(Range(2, 3), std::make_pair(0, 0));
  Chart->Signal().SetNbPts(0);
  // With no point the range is 0 ... -1, so a loop from IndiceMin up to IndiceMax runs no times.
  EXPECT_EQ(Range(2, 3), std::make_pair(0, -1));
}

TEST_F(ChartScalesTest, NearestCursorTakesTheLaterOfEqualDistancesAndSkipsInactiveOnes) {
  Layout(201, 101, 10, 100);
  Chart->SetCursorNumber(5);
  const struct {
    TOrientation orientation;
    int position;
    bool active;
  } cursors[] = {{VERTICAL, 100, true},
                 {VERTICAL, 120, true},
                 {HORIZONTAL, 60, true},
                 {HORIZONTAL, 80, false},
                 {VERTICAL, 110, false}};
  for (int i = 0; i < 5; ++i) {
    Cursor(i).SetOrientation(cursors[i].orientation);
    Cursor(i).SetPosition(cursors[i].position);
    Cursor(i).SetActive(cursors[i].active);
  }
  const struct {
    int x, y, nearest;
  } cases[] = {{110, 500, 1}, {109, 500, 0}, {111, 500, 1}, {500, 61, 2}, {110, 80, 1}, {0, 0, 2}};
  for (const auto& c : cases) EXPECT_EQ(Chart->GetNearestCursor(c.x, c.y), c.nearest) << c.x << ", " << c.y;

  // Once every cursor is inactive, the tie rule picks the last index, 4. An empty list answers -1.
  for (auto& cursor : Chart->aCursor) cursor->SetActive(false);
  EXPECT_EQ(Chart->GetNearestCursor(110, 50), 4); // all at the same distance
  Chart->aCursor.clear();
  EXPECT_EQ(Chart->GetNearestCursor(110, 50), -1);
}

TEST_F(ChartScalesTest, CentimetresNeedAPrinter) {
  // the program's printer by default, PDF output at least
  EXPECT_EQ(Chart->CmToPixelsX(2.54), Printer().ResolutionX());
  EXPECT_EQ(Chart->CmToPixelsY(2.54), Printer().ResolutionY());
  // An empty optional stands for no printer, and every length then converts to 0.
  Chart->PrinterResolution = [] { return std::optional<TPrinterResolution>(); };
  EXPECT_EQ(Chart->CmToPixelsX(2.54), 0);
  Chart->PrinterResolution = [] { return std::optional<TPrinterResolution>({600, 300}); };
  EXPECT_EQ(Chart->CmToPixelsX(2.54), 600);
  EXPECT_EQ(Chart->CmToPixelsY(2.54), 300);
  // 0.15 cm at 600 dpi is 0.15 / 2.54 x 600 = 35.43, and 0.3 cm at 300 dpi gives the same. Both
  // come out as 35.
  EXPECT_EQ(Chart->CmToPixelsX(0.15), 35); // 35.43
  EXPECT_EQ(Chart->CmToPixelsY(0.3), 35);  // 35.43
  EXPECT_EQ(Chart->CmToPixelsX(0), 0);
}

// A printer made for the screen's pictures would load the print support before the window's
// first picture; a length of 0 converts without one.
TEST_F(ChartScalesTest, TheScreenAsksNoPrinterUntilALengthIsOnPaper) {
  int asked = 0;
  Chart->PrinterResolution = [&] {
    ++asked;
    return std::optional<TPrinterResolution>({600, 600});
  };
  Chart->resize(300, 200);
  Chart->Signal().SetCurveState(0, true);
  // Painting a visible curve on screen must leave the resolution callback uncalled.
  Chart->Paint2D();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(Chart->CmToPixelsX(0), 0);
  // Negative zero counts as a zero length too.
  EXPECT_EQ(Chart->CmToPixelsY(-0.0), 0);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(Chart->CmToPixelsX(2.54), 600); // any other length does ask
  EXPECT_EQ(asked, 1);
}

} // namespace
