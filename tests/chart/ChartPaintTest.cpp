/*
 * Pixel-level checks of how the chart paints its static picture (grid, curves, axes, background
 * and margins) and the cursor layer composed over it. Each test sets up the chart shared through
 * the fixture, redraws it, and reads pixels back by colour, row or column. The static picture is
 * read with At and the composed one through MyAuxBitmap. Some tests swap MyCanvas or the on-paper
 * flag and set them back, so later drawing goes to MyBitmap again.
 */
#include "PaintFixture.h"

#include <QImage>

#include <numeric>

namespace {

using Lines = std::vector<int>;

class ChartPaintTest : public PaintFixture {};

// Half-open: Range(125, kBottom) holds 125 up to kBottom - 1.
Lines Range(int from, int to) {
  Lines r(static_cast<std::size_t>(to - from));
  std::iota(r.begin(), r.end(), from);
  return r;
}

TEST_F(ChartPaintTest, GridLinesFallOnTheirValues) {
  Chart->Grid().SetActive(true);
  Draw("grid");
  // Columns follow 41 + Trunc(v x 72.9): v = 4 gives 291.6, so column 332.
  const Lines vertical{41, 186, 332, 478, 624}; // 10 would fall on i = 730, outside
  EXPECT_EQ(ColumnsOf(clSilver, kTop + 1, kLeft, kLeft + kWidth), vertical);
  // 20, 40, 60, 80 and 100; the value 0 would fall on the last row, 225
  EXPECT_EQ(RowsOf(clSilver, kLeft, kTop, kBottom), (Lines{25, 65, 105, 145, 185}));
  // The vertical lines also reach the last row of the work area.
  EXPECT_EQ(ColumnsOf(clSilver, 225, kLeft, kLeft + kWidth), vertical);
  // a horizontal line runs the whole work area, dotted 3 on 3 off from its left end
  EXPECT_EQ(ColumnsOf(clSilver, 185, kLeft, kLeft + 12), (Lines{40, 41, 42, 46, 47, 48}));
  EXPECT_EQ(ColumnsOf(clSilver, 185, kLeft + 720, kLeft + kWidth), (Lines{760, 761, 762, 766, 767, 768}));
  EXPECT_EQ(Chart->Grid().fStepX, 2);
  EXPECT_EQ(Chart->Grid().fStepY, 20);
}

// A point far outside must be clipped: y = 50 maps to row 125, and the curve must stop at kBottom.
// Below that, the margin repaint must hide every curve pixel.
TEST_F(ChartPaintTest, MarginsCoverWhatTheCurvesDrawOutside) {
  // the second point lies far below, in the same pixel column as the first
  Points(0, {{0, 50}, {0.005, -1000}, {10, 50}});
  Show(0);
  const TBitmap& b = Draw("curve_below");
  EXPECT_EQ(RowsOf(kCurve0, kLeft, kTop, kBottom), Range(125, kBottom));
  for (int y = kBottom; y < b.Height(); ++y) EXPECT_TRUE(ColumnsOf(kCurve0, y, 0, b.Width()).empty()) << y;
  EXPECT_EQ(At(kLeft, kBottom + 10), clSilver);
}

// With rules hidden, the third axis still draws its line and ticks on column C. The bottom and
// left axes stay undrawn.
TEST_F(ChartPaintTest, NormalModeWithoutRulesStillDrawsTheRightAxis) {
  Chart->SetTriAxisEnabled(true);
  Draw("right_axis_only");
  const int A = kLeft - 1, C = kLeft + kWidth, T = kTop + 1;
  // the axis line, drawn first, then the secondary ticks every 5 (10 rows) starting on it
  Lines axis;
  for (int y = T; y <= T + kHeight - 1; ++y)
    if ((225 - y) % 10 != 0) axis.push_back(y);
  EXPECT_EQ(RowsOf(clBlack, C, 0, Chart->height()), axis);
  EXPECT_EQ(At(C, 215), clBlue);
  EXPECT_TRUE(ColumnsOf(clBlack, kBottom, kLeft, C).empty());
  EXPECT_TRUE(RowsOf(clBlack, A, kTop, kBottom).empty());
  // the right axis wrote its steps last
  EXPECT_EQ(Chart->Rules().Principal.Step.Y, 20);
  EXPECT_EQ(Chart->Rules().Second.Step.Y, 5);

  Chart->Rules().SetVisible(true);
  Draw();
  EXPECT_EQ(At(100, kBottom), clBlack);
  EXPECT_EQ(At(A, 100), clBlack);
}

// No Draw is called, so these checks read what SetDrawingMode itself left in MyBitmap.
TEST_F(ChartPaintTest, VisualModeDrawsOnlyTheBottomAxis) {
  Chart->SetSpectre("no such spectrum.bmp");
  Chart->Grid().SetActive(true);
  Chart->SetTriAxisEnabled(true);
  Chart->SetDrawingMode(CHART2D_VISUAL);
  ASSERT_EQ(Chart->DrawingMode(), CHART2D_VISUAL);
  SavePng(Chart->MyBitmap->Image(), "visual_mode");
  EXPECT_TRUE(ColumnsOf(clSilver, kTop + 1, kLeft, kLeft + kWidth).empty());
  EXPECT_TRUE(RowsOf(clBlack, kLeft - 1, kTop, kBottom).empty());
  EXPECT_TRUE(RowsOf(clBlack, kLeft + kWidth, kTop, kBottom).empty());
  EXPECT_EQ(At(100, kBottom), clBlack);
}

TEST_F(ChartPaintTest, SpectralModeDrawsTheBottomAxisWhateverTheRulesSay) {
  Points(0, {{0, 50}, {10, 50}});
  Show(0);
  Chart->SetSpectre("no such spectrum.bmp");
  Chart->Grid().SetActive(true);
  Chart->SetDrawingMode(CHART2D_SPECTRAL);
  ASSERT_EQ(Chart->DrawingMode(), CHART2D_SPECTRAL);
  EXPECT_EQ(At(100, kBottom), clBlack);
  EXPECT_TRUE(RowsOf(clBlack, kLeft - 1, kTop, kBottom).empty());
  EXPECT_FALSE(ColumnsOf(clSilver, kTop + 1, kLeft, kLeft + kWidth).empty());
  // Value 50 maps to row 125, where the curve's colour must win over the spectral fill.
  EXPECT_EQ(At(300, 125), kCurve0); // the curve line over the fills
}

TEST_F(ChartPaintTest, CursorsAndNotificationsGoOnTheComposedPicture) {
  int notified = 0;
  Chart->SetOnCursorMove([&](TChart2D* sender) {
    EXPECT_EQ(sender, Chart.get());
    ++notified;
  });
  Draw();
  TUCursor& v = *Chart->aCursor[0];
  TUCursor& h = *Chart->aCursor[2];
  h.SetOrientation(HORIZONTAL);
  for (TUCursor* c : {&v, &h}) {
    c->SetActive(true);
    c->SetColor(clRed);
    c->SetPosition(100);
  }
  notified = 0;
  // Two active cursors: each notifies on the refresh and again on composing, so 4.
  Chart->Paint2D();
  EXPECT_EQ(notified, 4); // once per active cursor on refresh, once more when composing
  notified = 0;
  Chart->Paint();
  EXPECT_EQ(notified, 2);
  SavePng(Chart->MyAuxBitmap->Image(), "cursors");

  // Cursors exist only in the composed MyAuxBitmap, never in MyBitmap.
  const TBitmap& aux = *Chart->MyAuxBitmap;
  EXPECT_EQ(aux.Pixel(100, kTop), clRed);
  EXPECT_EQ(aux.Pixel(100, kTop + 2), clRed);
  EXPECT_NE(aux.Pixel(100, kTop + 3), clRed); // dotted
  EXPECT_NE(aux.Pixel(100, kBottom), clRed);  // the end point is left out
  EXPECT_EQ(aux.Pixel(kLeft, 100), clRed);
  EXPECT_NE(At(100, kTop), clRed); // the static picture has no cursors
}

// An active zoom with a rectangle but no pressed button leaves the composed picture equal to the
// static one.
TEST_F(ChartPaintTest, ZoomRectangleNeedsAPressedButton) {
  Draw();
  TZoom& z = Chart->Zoom();
  z.SetActive(true);
  z.RectZoom = {100, 50, 200, 150};
  Chart->Paint();
  EXPECT_EQ(Chart->MyAuxBitmap->Image(), Chart->MyBitmap->Image());
}

// The white fill goes one pixel past the last column and row, to kLeft + kWidth and kBottom.
// Beyond that the margin stays silver.
TEST_F(ChartPaintTest, BackgroundFillsOneColumnAndRowBeyondTheWorkArea) {
  Draw();
  Chart->FillBackground();
  EXPECT_EQ(At(kLeft + kWidth, kBottom), clWhite);
  EXPECT_EQ(At(kLeft + kWidth + 1, kBottom), clSilver);
  EXPECT_EQ(At(kLeft + kWidth, kBottom + 1), clSilver);
  EXPECT_EQ(At(kLeft - 1, kTop), clSilver);
  Chart->fClear(clRed);
  EXPECT_EQ(At(0, 0), clRed);
  EXPECT_EQ(At(Chart->width() - 1, Chart->height() - 1), clRed);
}

// The first redraw takes the view from the signal; later redraws keep a zoom set by hand.
TEST_F(ChartPaintTest, FirstRedrawFixesTheViewAndLaterOnesKeepIt) {
  EXPECT_TRUE(Chart->IsFirstShow());
  Chart->Zoom().Width = 3; // before the first redraw the signal's extents win
  Draw();
  EXPECT_FALSE(Chart->IsFirstShow());
  EXPECT_EQ(Chart->Zoom().Width, 10);
  EXPECT_EQ(Signal().OriginalWidth, 10);
  EXPECT_EQ(Signal().OriginalHeight2, 100);
  Chart->Zoom().Width = 3;
  Draw();
  EXPECT_EQ(Chart->Zoom().Width, 3);
  // 729 pixels over 3 units gives 243 pixels per unit.
  EXPECT_DOUBLE_EQ(Signal().RatioX, 243);
}

TEST_F(ChartPaintTest, WithoutADrawingCanvasTheOldPictureStays) {
  Points(0, {{0, 50}, {10, 50}});
  Show(0);
  const QImage before = Draw().Image().copy();
  Chart->Grid().SetActive(true);
  // With no canvas, Paint2D must leave both bitmaps untouched.
  Chart->MyCanvas = nullptr;
  Chart->Paint2D();
  EXPECT_EQ(Chart->MyBitmap->Image(), before);
  EXPECT_EQ(Chart->MyAuxBitmap->Image(), before);
  // Restored so the fixture's later drawing reaches MyBitmap again.
  Chart->MyCanvas = &Chart->MyBitmap->Canvas();
}

TEST_F(ChartPaintTest, OnPaperNoBackgroundWhiteMarginsAndABlackGridThreeTimesWider) {
  Draw();
  int notified = 0;
  Chart->SetOnCursorMove([&](TChart2D*) { ++notified; });
  Chart->aCursor[0]->SetActive(true);
  TBitmap page;
  page.SetSize(1200, 600);
  page.Canvas().Brush.Color = clRed;
  page.Canvas().FillRect(0, 0, 1200, 600);
  Chart->MyCanvas = &page.Canvas();
  Chart->bOnPaper = true;
  Chart->Grid().SetActive(true);
  Chart->Paint2D(); // on paper the work area stays as it is
  notified = 0;
  // On paper, drawing the cursors sends no notifications.
  Chart->DrawCursors(page.Canvas());
  EXPECT_EQ(notified, 0);
  // The screen canvas and flag are restored before the checks, so a failing expectation cannot
  // leave the chart in paper mode.
  Chart->MyCanvas = &Chart->MyBitmap->Canvas();
  Chart->bOnPaper = false;
  SavePng(page.Image(), "on_paper");

  EXPECT_EQ(page.Pixel(100, 100), clRed); // no background fill
  EXPECT_EQ(page.Pixel(10, 10), clWhite);
  // the right and bottom margins reach twice the work area beyond its origin
  EXPECT_EQ(page.Pixel(1199, 100), clWhite);
  EXPECT_EQ(page.Pixel(100, kTop + 2 * kHeight - 1), clWhite);
  EXPECT_EQ(page.Pixel(100, kTop + 2 * kHeight), clRed);
  // On paper the grid is black and three pixels wide, starting at column 40. Column 44 stays
  // unpainted.
  for (int x : {40, 41, 42}) EXPECT_EQ(page.Pixel(x, 100), clBlack) << x;
  EXPECT_EQ(page.Pixel(44, 100), clRed);
}

// In overview mode the work area keeps its size after a resize, while the bitmap follows the
// widget.
TEST_F(ChartPaintTest, OverviewKeepsItsWorkAreaAndPaintsWhiteMargins) {
  Draw();
  Chart->bOverview = true;
  TAppearance& a = Chart->Appearance();
  a.WorkWidth = 300;
  a.WorkHeight = 100;
  Chart->resize(900, 400);
  Draw("overview");
  EXPECT_EQ(a.WorkWidth, 300);
  EXPECT_EQ(a.WorkHeight, 100);
  EXPECT_EQ(At(10, 10), clWhite);
  EXPECT_EQ(At(kLeft + 300, 50), clWhite);
  EXPECT_EQ(At(kLeft + 600, 50), clSilver); // the margins end at twice the work area
  EXPECT_EQ(Chart->MyBitmap->Width(), 900);
}

} // namespace
