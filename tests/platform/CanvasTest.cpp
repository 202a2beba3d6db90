/*
 * Draws on a 32 x 24 TBitmap through its TCanvas and checks which pixels each operation sets. It
 * covers fills, hatches, lines and pen patterns, polylines, rectangles, ellipses, polygons, single
 * pixels, text and copies of other bitmaps. Helpers gather pixel coordinates into sets, so most
 * checks compare two sets of points. Pen and brush settings persist on the canvas between calls,
 * so loops reset what they change. One test replays a scene on a QPixmap and requires the same
 * pixels as on the bitmap.
 */
#include "platform/Canvas.h"
#include "platform/Bitmap.h"

#include "support/GuiApp.h"
#include "support/SavePng.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include <set>
#include <utility>
#include <vector>

namespace {

using Pixels = std::set<std::pair<int, int>>;

// With red in the lowest byte, this is green at 0x80, the value the text test divides by.
constexpr TColor clGreen = 0x008000;

class CanvasTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureGuiApp();
    Bmp.SetSize(32, 24);
  }

  // Every pixel of the given colour.
  Pixels Of(TColor color) const {
    Pixels found;
    for (int y = 0; y < Bmp.Height(); ++y)
      for (int x = 0; x < Bmp.Width(); ++x)
        if (Bmp.Pixel(x, y) == color) found.insert({x, y});
    return found;
  }
  Pixels NotWhite() const {
    Pixels found;
    for (int y = 0; y < Bmp.Height(); ++y)
      for (int x = 0; x < Bmp.Width(); ++x)
        if (Bmp.Pixel(x, y) != clWhite) found.insert({x, y});
    return found;
  }
  static Pixels Box(int l, int t, int r, int b) { // x in [l, r], y in [t, b]
    Pixels p;
    for (int y = t; y <= b; ++y)
      for (int x = l; x <= r; ++x) p.insert({x, y});
    return p;
  }

  TBitmap Bmp;
  // Declared after Bmp, which members are built in order, so Bmp exists when its canvas is bound
  // here.
  TCanvas& C = Bmp.Canvas();
};

TEST_F(CanvasTest, FillRectIncludesLeftAndTopAndExcludesRightAndBottom) {
  C.Brush.Color = clRed;
  C.FillRect(2, 3, 7, 6);
  // Right and bottom are exclusive: (2, 3, 7, 6) fills x 2..6 and y 3..5, 15 pixels.
  EXPECT_EQ(Of(clRed), Box(2, 3, 6, 5));
  SavePng(Bmp.Image(), "Canvas_FillRect");

  // clipped at the picture's edges; empty, inverted and clear rectangles fill nothing
  C.Brush.Color = clBlue;
  // Clipped to the picture, (-5, -5, 2, 1) leaves x 0..1 at y 0 and (30, 22, 40, 40) leaves x
  // 30..31, y 22..23. The zero-width, inverted and bsClear fills add nothing, and the red box
  // stays.
  C.FillRect(-5, -5, 2, 1);
  C.FillRect(30, 22, 40, 40);
  C.FillRect(10, 10, 10, 20);
  C.FillRect(12, 12, 11, 14);
  C.Brush.Style = bsClear;
  C.FillRect(0, 0, 32, 24);
  Pixels expected = Box(0, 0, 1, 0);
  expected.merge(Box(30, 22, 31, 23));
  EXPECT_EQ(Of(clBlue), expected);
  EXPECT_EQ(Of(clRed), Box(2, 3, 6, 5));
}

TEST_F(CanvasTest, HatchedBrushesDrawOnlyTheirLinesOverTheBackground) {
  C.Brush.Color = clGreen;
  C.FillRect(0, 0, 32, 24);
  const struct {
    TBrushStyle Style;
    bool Rows, Columns, Falling, Rising; // which kinds of line the hatch has
  } cases[] = {{bsHorizontal, true, false, false, false}, {bsVertical, false, true, false, false},
               {bsFDiagonal, false, false, true, false},  {bsBDiagonal, false, false, false, true},
               {bsCross, true, true, false, false},       {bsDiagCross, false, false, true, true}};
  for (const auto& c : cases) {
    // Each case first restores a solid green background, since Brush.Style and Color carry over
    // from the case before.
    C.Brush.Style = bsSolid;
    C.Brush.Color = clGreen;
    C.FillRect(0, 0, 32, 24);
    C.Brush.Style = c.Style;
    C.Brush.Color = clBlue;
    C.FillRect(4, 4, 20, 20);
    const Pixels blue = Of(clBlue);
    ASSERT_FALSE(blue.empty()) << int(c.Style);
    // Every pixel is blue or green, so a hatch paints no background and no blended colours.
    EXPECT_EQ(blue.size() + Of(clGreen).size(), 32U * 24U) << "a hatch touches only its own lines";
    for (const auto& [x, y] : blue) EXPECT_TRUE(x >= 4 && x < 20 && y >= 4 && y < 20) << x << "," << y;
    // a line of each kind the hatch has, through the first blue pixel of the rectangle's top row
    auto lineThrough = [&](int dx, int dy) {
      for (const auto& [x, y] : blue) {
        bool whole = true;
        for (int k = 1; k < 6 && whole; ++k) whole = blue.count({x + k * dx, y + k * dy}) > 0;
        if (whole) return true;
      }
      return false;
    };
    EXPECT_EQ(lineThrough(1, 0), c.Rows) << int(c.Style);
    EXPECT_EQ(lineThrough(0, 1), c.Columns) << int(c.Style);
    EXPECT_EQ(lineThrough(1, 1), c.Falling) << int(c.Style);
    EXPECT_EQ(lineThrough(1, -1), c.Rising) << int(c.Style);
  }
  SavePng(Bmp.Image(), "Canvas_Hatch");
}

TEST_F(CanvasTest, LineToSetsEveryPixelButTheEndPointAndMovesThePen) {
  const struct {
    TPoint From, To;
    std::vector<std::pair<int, int>> Expected;
  } cases[] = {
      {{1, 1}, {8, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
      {{8, 1}, {4, 1}, {{8, 1}, {7, 1}, {6, 1}, {5, 1}}},
      {{3, 2}, {3, 6}, {{3, 2}, {3, 3}, {3, 4}, {3, 5}}},
      {{3, 6}, {3, 3}, {{3, 6}, {3, 5}, {3, 4}}},
      {{0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {{4, 0}, {0, 4}, {{4, 0}, {3, 1}, {2, 2}, {1, 3}}},
      {{0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {{5, 5}, {5, 5}, {}},
      {{-3, 2}, {2, 2}, {{0, 2}, {1, 2}}},                   // starts outside the picture
      {{30, -100000}, {30, 3}, {{30, 0}, {30, 1}, {30, 2}}}, // far outside, still quick
  };
  for (const auto& c : cases) {
    // Resizing gives each case a white picture. The default black pen never sets the end point, so
    // (5, 5) to (5, 5) sets nothing and (-3, 2) to (2, 2) sets only (0, 2) and (1, 2).
    Bmp.SetSize(32, 24);
    C.MoveTo(c.From.X, c.From.Y);
    C.LineTo(c.To.X, c.To.Y);
    EXPECT_EQ(Of(clBlack), Pixels(c.Expected.begin(), c.Expected.end()))
        << "(" << c.From.X << "," << c.From.Y << ") to (" << c.To.X << "," << c.To.Y << ")";
    // The pen ends on the target even when the line is empty or clipped.
    EXPECT_EQ(C.PenPos(), c.To);
  }
}

TEST_F(CanvasTest, PolylineLeavesOutTheLastEndPointOnly) {
  C.Pen.Color = clRed;
  // Each segment leaves out its end point, but that point starts the next segment, so only (2, 4)
  // is missing. The bottom row runs right to left and sets x 5 down to 3.
  C.Polyline({{1, 1}, {5, 1}, {5, 4}, {2, 4}});
  Pixels expected = Box(1, 1, 4, 1);
  expected.merge(Box(5, 1, 5, 3));
  expected.merge(Box(3, 4, 5, 4));
  EXPECT_EQ(Of(clRed), expected);
  SavePng(Bmp.Image(), "Canvas_Polyline");
}

TEST_F(CanvasTest, RectangleOutlinesUpToRightMinusOneAndFillsTheInside) {
  C.Pen.Color = clRed;
  C.Brush.Color = clBlue;
  // The outline covers x 2..7 and y 3..6, one short of right and bottom; the brush fills x 3..6, y
  // 4..5 inside it.
  C.Rectangle(2, 3, 8, 7);
  Pixels border = Box(2, 3, 7, 6);
  const Pixels inside = Box(3, 4, 6, 5);
  for (const auto& p : inside) border.erase(p);
  EXPECT_EQ(Of(clRed), border);
  EXPECT_EQ(Of(clBlue), inside);
  SavePng(Bmp.Image(), "Canvas_Rectangle");

  // corners in any order; a clear brush keeps what was inside
  Bmp.SetSize(32, 24);
  C.Brush.Style = bsClear;
  // Swapped corners give the same outline, and the clear brush leaves the inside white, so the
  // outline is the only non-white part.
  C.Rectangle(8, 7, 2, 3);
  EXPECT_EQ(Of(clRed), border);
  EXPECT_EQ(NotWhite(), border);

  // without a pen the fill stops where the outline's right and bottom edges would be
  Bmp.SetSize(32, 24);
  C.Pen.Style = psClear;
  C.Brush.Style = bsSolid;
  // With psClear the fill covers x 2..6 and y 3..5: the interior plus the left and top edges,
  // stopping short of x 7 and y 6.
  C.Rectangle(2, 3, 8, 7);
  EXPECT_EQ(NotWhite(), Box(2, 3, 6, 5));
}

TEST_F(CanvasTest, PenStylesRepeatTheirPatternAlongTheLine) {
  const struct {
    TPenStyle Style;
    const char* Pattern; // first 30 pixels of a horizontal line
  } cases[] = {
      {psSolid, "##############################"},   {psInsideFrame, "##############################"},
      {psDot, "###...###...###...###...###..."},     {psDash, "##################......######"},
      {psDashDot, "#########......###......######"}, {psDashDotDot, "#########...###...###...######"},
      {psClear, ".............................."},
  };
  for (const auto& c : cases) {
    // Each style starts on a fresh picture from x 0, so every pattern is read from its first
    // pixel.
    Bmp.SetSize(32, 24);
    C.Pen.Style = c.Style;
    C.MoveTo(0, 5);
    C.LineTo(31, 5);
    std::string drawn;
    for (int x = 0; x < 30; ++x) drawn += Bmp.Pixel(x, 5) == clBlack ? '#' : '.';
    EXPECT_EQ(drawn, c.Pattern) << int(c.Style);
    // The pen moves to the end point even for psClear, which draws nothing.
    EXPECT_EQ(C.PenPos(), (TPoint{31, 5}));
  }
}

TEST_F(CanvasTest, DotPatternGoesOnAcrossLineToAndRestartsAtMoveTo) {
  C.Pen.Style = psDot;
  C.MoveTo(0, 0);
  C.LineTo(4, 0);  // ###.
  C.LineTo(10, 0); // ..###.
  C.MoveTo(0, 2);
  C.LineTo(4, 2);
  // MoveTo restarts the pattern, so row 3 begins with three dots like row 0 instead of carrying on
  // from row 2.
  C.MoveTo(0, 3);
  C.LineTo(4, 3);
  auto row = [&](int y) {
    std::string drawn;
    for (int x = 0; x < 10; ++x) drawn += Bmp.Pixel(x, y) == clBlack ? '#' : '.';
    return drawn;
  };
  EXPECT_EQ(row(0), "###...###.");
  EXPECT_EQ(row(3), "###.......");
  // a polyline carries the pattern round its corners
  C.Polyline({{0, 6}, {4, 6}, {4, 12}});
  EXPECT_EQ(row(6), "###.......");
  // The pattern has a period of six pixels, three on and three off. The first leg sets x 0..3 and
  // leaves its end (4, 6) as the fourth pixel, which is off. Down the second leg, (4, 6) and (4,
  // 7) fall on positions 4 and 5 (off), (4, 8) to (4, 10) on 6 to 8 (on), and (4, 11) on 9 (off).
  EXPECT_EQ(Bmp.Pixel(4, 7), clWhite);
  EXPECT_EQ(Bmp.Pixel(4, 8), clBlack);
  EXPECT_EQ(Bmp.Pixel(4, 10), clBlack);
  EXPECT_EQ(Bmp.Pixel(4, 11), clWhite);
  SavePng(Bmp.Image(), "Canvas_Dots");
}

TEST_F(CanvasTest, WidePensAreSolidAndCentredOnTheThinLine) {
  // A 3-pixel pen ignores psDot: rows 9..11 are solid and rows 7 and 13 stay white. Only x 6..21
  // is checked, away from both ends.
  C.Pen.Width = 3;
  C.Pen.Style = psDot;
  C.MoveTo(4, 10);
  C.LineTo(24, 10);
  for (int x = 6; x < 22; ++x) {
    EXPECT_EQ(Bmp.Pixel(x, 10), clBlack) << x;
    EXPECT_EQ(Bmp.Pixel(x, 9), clBlack) << x;
    EXPECT_EQ(Bmp.Pixel(x, 11), clBlack) << x;
    EXPECT_EQ(Bmp.Pixel(x, 7), clWhite) << x;
    EXPECT_EQ(Bmp.Pixel(x, 13), clWhite) << x;
  }
  SavePng(Bmp.Image(), "Canvas_WidePen");
}

TEST_F(CanvasTest, EllipseAndPolygonStayInsideTheirBox) {
  C.Pen.Color = clRed;
  C.Brush.Color = clBlue;
  // The box (2, 2, 12, 10) keeps the ellipse within x 2..11 and y 2..9, right and bottom excluded
  // as for rectangles; the centre (7, 6) is brush blue.
  C.Ellipse(2, 2, 12, 10);
  Pixels drawn = NotWhite();
  int minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (const auto& [x, y] : drawn) {
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  EXPECT_EQ(minX, 2);
  EXPECT_EQ(maxX, 11);
  EXPECT_EQ(minY, 2);
  EXPECT_EQ(maxY, 9);
  EXPECT_EQ(Bmp.Pixel(7, 6), clBlue);

  // Vertices and the bottom edge take the red outline, (20, 10) lies inside in blue, and the
  // pixels just right of and below the triangle stay white.
  C.Polygon({{16, 12}, {20, 4}, {24, 12}});
  EXPECT_EQ(Bmp.Pixel(16, 12), clRed);
  EXPECT_EQ(Bmp.Pixel(20, 4), clRed);
  EXPECT_EQ(Bmp.Pixel(20, 12), clRed);
  EXPECT_EQ(Bmp.Pixel(20, 10), clBlue);
  EXPECT_EQ(Bmp.Pixel(25, 12), clWhite);
  EXPECT_EQ(Bmp.Pixel(20, 13), clWhite);
  SavePng(Bmp.Image(), "Canvas_EllipsePolygon");
}

TEST_F(CanvasTest, PixelsKeepRedInTheLowestByte) {
  // 0x00332211 holds red 0x11, green 0x22 and blue 0x33, matching qRgb(0x11, 0x22, 0x33) in the
  // image. SetPixel outside the picture is ignored, and GetPixel outside it returns clBlack.
  C.SetPixel(1, 1, 0x00332211);
  C.SetPixel(2, 1, clRed);
  C.SetPixel(-1, 0, clRed); // outside: ignored
  C.SetPixel(32, 0, clRed);
  EXPECT_EQ(C.GetPixel(1, 1), 0x00332211U);
  EXPECT_EQ(Bmp.Image().pixel(1, 1), qRgb(0x11, 0x22, 0x33));
  EXPECT_EQ(qRed(Bmp.Image().pixel(2, 1)), 255);
  EXPECT_EQ(qBlue(Bmp.Image().pixel(2, 1)), 0);
  EXPECT_EQ(Bmp.Pixel(2, 1), clRed);
  EXPECT_EQ(Of(clRed).size(), 1U);
  EXPECT_EQ(C.GetPixel(40, 40), clBlack);
}

TEST_F(CanvasTest, TextStaysInsideItsCellInTheFontColour) {
  Bmp.SetSize(120, 40);
  C.Brush.Color = clGreen;
  C.FillRect(0, 0, 120, 40);
  const std::string text = "Hag 10,5 µs";
  C.Font.Color = clRed;
  C.TextOut(7, 9, text);
  const int w = C.TextWidth(text), h = C.TextHeight(text);
  SavePng(Bmp.Image(), "Canvas_Text");
  EXPECT_GT(w, 40);
  EXPECT_LT(w, 100);
  // Smoothed on screen: the glyphs' edges mix the font colour into what lies below,
  // in grey steps, never with colours of their own; there is no background.
  Pixels ink;
  for (int y = 0; y < Bmp.Height(); ++y)
    for (int x = 0; x < Bmp.Width(); ++x) {
      const TColor p = Bmp.Pixel(x, y);
      if (p == clGreen) continue;
      ink.insert({x, y});
      // A pixel mixing red ink with the green background has red over 255 plus green over 128
      // close to 1, and its blue byte must stay 0.
      const double r = (p & 0xFF) / 255.0, g = ((p >> 8) & 0xFF) / 128.0;
      EXPECT_EQ(p >> 16, 0u) << x << "," << y;
      EXPECT_NEAR(r + g, 1.0, 0.05) << x << "," << y;
    }
  EXPECT_GT(Of(clRed).size(), 20U);
  EXPECT_GT(ink.size(), 60U);
  // Ink in the top third and in the bottom quarter of the cell shows the glyphs use its whole
  // height.
  bool top = false, bottom = false;
  for (const auto& [x, y] : ink) {
    EXPECT_TRUE(x >= 7 && x < 7 + w && y >= 9 && y < 9 + h) << x << "," << y;
    top = top || y < 9 + h / 3;
    bottom = bottom || y >= 9 + h - h / 4; // the descender of g
  }
  EXPECT_TRUE(top);
  EXPECT_TRUE(bottom);
}

TEST_F(CanvasTest, FontSizeIsInPointsAtTheFontsResolutionAndBoldIsWider) {
  C.Font.Size = 8; // 11 pixels at 96 per inch
  const int h8 = C.TextHeight("1"), w8 = C.TextWidth("Unités X");
  EXPECT_GE(h8, 11);
  EXPECT_LE(h8, 15);
  C.Font.Bold = true;
  EXPECT_GT(C.TextWidth("Unités X"), w8);
  EXPECT_EQ(C.TextHeight("1"), h8);
  C.Font.Bold = false;
  C.Font.PixelsPerInch = 600; // the same font on a printer page
  // 600 pixels per inch scales the same point size by 600 / 96 = 6.25, allowed within 10 percent.
  EXPECT_NEAR(C.TextHeight("1"), h8 * 600.0 / 96.0, h8 * 600.0 / 96.0 * 0.1);
  EXPECT_NEAR(C.TextWidth("Unités X"), w8 * 600.0 / 96.0, w8 * 600.0 / 96.0 * 0.1);
  C.Font.PixelsPerInch = 96;
  C.Font.Size = 16;
  EXPECT_GT(C.TextHeight("1"), h8 * 3 / 2);
  C.Font.Size = 8;
  C.Font.Name = "No Such Face"; // falls back to the face every machine has
  EXPECT_EQ(C.TextWidth("Unités X"), w8);
}

TEST_F(CanvasTest, DrawCopiesTheBitmapUnchangedAndInOrderWithOtherDrawing) {
  TBitmap source;
  source.SetSize(3, 2);
  const TColor colors[] = {0x010203, 0x0A0B0C, clRed, clBlue, 0x00FF00, 0x7F7F7F};
  // Pixel i goes to (i % 3, i / 3): the first three colours form row 0 and the last three row 1.
  for (int i = 0; i < 6; ++i) source.SetPixel(i % 3, i / 3, colors[i]);

  C.Brush.Style = bsDiagCross; // drawn through the painter
  C.Brush.Color = clGreen;
  C.FillRect(0, 0, 32, 24);
  C.Draw(4, 5, source);
  // Drawn at (-1, -1), only source row 1, columns 1 and 2 stay inside, landing on (0, 0) and (1,
  // 0) as colors[4] and colors[5].
  C.Draw(-1, -1, source); // clipped: only its lower right part shows
  C.Brush.Style = bsSolid;
  C.FillRect(5, 6, 6, 7); // over the copy, afterwards
  SavePng(Bmp.Image(), "Canvas_Draw");

  for (int i = 0; i < 6; ++i) {
    // colors[4] lands on (5, 6), which the later green fill covers; finding green there shows the
    // copy happened before the fill.
    if (i == 4) continue;
    EXPECT_EQ(Bmp.Pixel(4 + i % 3, 5 + i / 3), colors[i]) << i;
  }
  EXPECT_EQ(Bmp.Pixel(5, 6), clGreen);
  EXPECT_EQ(Bmp.Pixel(0, 0), colors[4]);
  EXPECT_EQ(Bmp.Pixel(1, 0), colors[5]);
}

// The printer and the widget are painted through Qt alone; a pixmap shows that path
// gives the same pixels as the picture's own.
TEST_F(CanvasTest, OtherDevicesGetTheSameLinesFillsAndPixels) {
  TBitmap source;
  source.SetSize(3, 3);
  source.SetPixel(1, 1, clRed);
  auto scene = [&](TCanvas& c) {
    c.Brush.Color = clSilver;
    c.FillRect(0, 0, 32, 24);
    c.Brush.Style = bsCross;
    c.Brush.Color = clGreen;
    c.FillRect(20, 2, 30, 10);
    c.Pen.Style = psDot;
    c.MoveTo(1, 1);
    c.LineTo(1, 20);
    c.MoveTo(2, 22);
    c.LineTo(30, 22);
    c.Pen.Style = psSolid;
    c.Pen.Color = clBlue;
    c.Brush.Style = bsSolid;
    c.Brush.Color = clWhite;
    c.Rectangle(4, 3, 12, 9);
    c.Polyline({{14, 12}, {18, 12}, {18, 16}});
    c.SetPixel(25, 15, clRed);
    c.Draw(26, 16, source);
  };
  scene(C);
  // Release is called before toImage reads the pixmap, and the RGB32 conversion lets its pixels
  // compare directly with the bitmap's.
  QPixmap pixmap(32, 24);
  TCanvas other(&pixmap);
  scene(other);
  other.Release();
  const QImage got = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
  SavePng(got, "Canvas_OtherDevice");
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(got.pixel(x, y), Bmp.Image().pixel(x, y)) << x << "," << y;
}

TEST_F(CanvasTest, DrawsNothingWithoutPixels) {
  // A bitmap never sized has no pixels. Drawing changes nothing and GetPixel gives clBlack, yet
  // the pen still moves and text is still measured. A canvas with no device behaves the same way.
  TBitmap empty;
  TCanvas& c = empty.Canvas();
  c.FillRect(0, 0, 10, 10);
  c.MoveTo(0, 0);
  c.LineTo(5, 5);
  c.Rectangle(0, 0, 4, 4);
  c.TextOut(0, 0, "x");
  c.SetPixel(0, 0, clRed);
  EXPECT_EQ(c.GetPixel(0, 0), clBlack);
  EXPECT_EQ(c.PenPos(), (TPoint{5, 5}));
  EXPECT_GT(c.TextWidth("x"), 0);
  TCanvas none;
  none.LineTo(3, 3);
  none.Draw(0, 0, Bmp);
  EXPECT_EQ(none.PenPos(), (TPoint{3, 3}));
}

} // namespace
