// The chart's small texts on screen and on paper.

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include "support/GuiApp.h"
#include "support/SavePng.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <string>

namespace {

// How dark a pixel is on white: 0 for white, 255 for black.
int Ink(TColor p) {
  return 255 - qGray(static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p >> 16));
}

// The ink of a text's pixels in one band of columns.
struct TBand {
  int Darkest = 0;     // ink of its darkest pixel
  int LowestRow = -1;  // last row with visible ink, -1 for none
  int HighestRow = -1; // first such row
};

class CanvasTextTest : public ::testing::Test {
protected:
  static constexpr int kLeft = 4, kTop = 4;

  void SetUp() override { EnsureGuiApp(); }

  // Writes the text in the chart's 5-point font on white at (kLeft, kTop).
  TCanvas& Write(const std::string& text, bool bold) {
    Bmp.SetSize(60, 24);
    TCanvas& c = Bmp.Canvas();
    c.Brush.Color = clWhite;
    c.FillRect(0, 0, Bmp.Width(), Bmp.Height());
    c.Font.Size = 5;
    c.Font.Bold = bold;
    c.TextOut(kLeft, kTop, text);
    return c;
  }

  // Columns from x (inclusive) to x + width (exclusive).
  TBand Band(int x, int width) const {
    TBand b;
    for (int y = 0; y < Bmp.Height(); ++y)
      for (int i = x; i < x + width; ++i) {
        const int ink = Ink(Bmp.Pixel(i, y));
        b.Darkest = std::max(b.Darkest, ink);
        if (ink >= 64) {
          if (b.HighestRow < 0) b.HighestRow = y;
          b.LowestRow = y;
        }
      }
    return b;
  }

  TBitmap Bmp;
};

// At 5 points a separator is a pixel or two wide: the full stop sits on the digits'
// baseline, the comma reaches below it, and without one the digits close up.
TEST_F(CanvasTextTest, SeparatorsStayVisibleBetweenTheDigits) {
  QImage sheet(180, 24, QImage::Format_RGB32);
  QPainter paint(&sheet);
  const auto keep = [&](int k) { paint.drawImage(60 * k, 0, Bmp.Image()); };

  TCanvas& c = Write("05", false);
  keep(0);
  const int zero = c.TextWidth("0"), five = c.TextWidth("5");
  EXPECT_EQ(c.TextWidth("05"), zero + five) << "the digits close up";
  const TBand digits = Band(kLeft, zero);
  ASSERT_GE(digits.LowestRow, 0);

  Write("0.5", false);
  keep(1);
  const int stopWidth = c.TextWidth(".");
  ASSERT_GT(stopWidth, 0);
  const TBand stop = Band(kLeft + zero, stopWidth);
  EXPECT_GE(stop.Darkest, 160) << "the full stop is lost";
  EXPECT_EQ(stop.LowestRow, digits.LowestRow) << "a full stop sits on the baseline";
  EXPECT_GE(stop.HighestRow, digits.LowestRow - 2) << "and is a dot";

  Write("0,5", false);
  keep(2);
  const TBand comma = Band(kLeft + zero, c.TextWidth(","));
  EXPECT_GE(comma.Darkest, 160) << "the comma is lost";
  EXPECT_GT(comma.LowestRow, digits.LowestRow) << "a comma reaches below the baseline";
  paint.end();
  SavePng(sheet, "CanvasText_Separators");
}

TEST_F(CanvasTextTest, BoldCaptionKeepsItsParentheses) {
  TCanvas& c = Write("X (s)", true);
  SavePng(Bmp.Image(), "CanvasText_BoldCaption");
  const int x = c.TextWidth("X "), open = c.TextWidth("("), s = c.TextWidth("s");
  const TBand parenthesis = Band(kLeft + x, open), letter = Band(kLeft + x + open, s);
  const TBand closing = Band(kLeft + x + open + s, c.TextWidth(")"));
  for (const TBand& b : {parenthesis, closing}) {
    EXPECT_GE(b.Darkest, 160);
    EXPECT_LT(b.HighestRow, letter.HighestRow) << "a parenthesis rises above the s";
    EXPECT_GE(b.LowestRow, letter.LowestRow) << "and reaches its foot";
  }
}

// On paper the glyphs keep their true outlines at the printer's resolution, unsmoothed.
TEST_F(CanvasTextTest, PrinterResolutionKeepsTrueOutlinesInOneColour) {
  Bmp.SetSize(200, 80);
  TCanvas& c = Bmp.Canvas();
  c.Brush.Color = clWhite;
  c.FillRect(0, 0, 200, 80);
  c.Font.Size = 5;
  c.Font.PixelsPerInch = 600; // 42 pixels for 5 points
  c.TextOut(2, 2, "0.5");
  EXPECT_NEAR(c.TextHeight("1"), 42 * 1.16, 42 * 0.2);
  int black = 0;
  for (int y = 0; y < Bmp.Height(); ++y)
    for (int x = 0; x < Bmp.Width(); ++x) {
      const TColor p = Bmp.Pixel(x, y);
      black += p == clBlack;
      EXPECT_TRUE(p == clBlack || p == clWhite) << x << "," << y;
    }
  EXPECT_GT(black, 200);
}

} // namespace
