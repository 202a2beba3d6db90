/*
 * Checks the labels, ticks and captions of the bottom, left and right axes, pixel by pixel,
 * against text written alone on a reference canvas. Rules are made visible before every test.
 * Width and Height measure text with the chart canvas's font. ExpectText redraws the expected
 * string on the Ref bitmap and compares each inked pixel with the chart. Tick positions are traced
 * from the zoom and the work-area scale, in linear, shifted and logarithmic cases.
 */
#include "PaintFixture.h"

#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

using Lines = std::vector<int>;

class ChartRulesTest : public PaintFixture {
protected:
  // A is the column left of the work area, B its bottom row, C the column right of it and T the
  // row below its top.
  static constexpr int A = kLeft - 1, B = kBottom, C = kLeft + kWidth, T = kTop + 1;

  void SetUp() override {
    PaintFixture::SetUp();
    Chart->Rules().SetVisible(true);
  }

  // A canvas of the chart's size in the margins' colour, with the chart's font.
  TCanvas& Reference(int size, bool bold, TColor colour = clBlack) {
    // Ref is refilled on every call, so a Width or Height call between ExpectText's drawing and
    // its comparison would erase the reference. Here they run only as arguments, before it.
    Ref.SetSize(Chart->width(), Chart->height());
    TCanvas& c = Ref.Canvas();
    c.Brush.Color = Chart->Appearance().BackgroundColor();
    c.Brush.Style = bsSolid;
    c.FillRect(0, 0, Ref.Width(), Ref.Height());
    c.Font = Chart->MyCanvas->Font;
    c.Font.Size = size;
    c.Font.Bold = bold;
    c.Font.Color = colour;
    return c;
  }
  int Width(const std::string& text, int size = 5, bool bold = false) { return Reference(size, bold).TextWidth(text); }
  int Height(int size = 5, bool bold = false) { return Reference(size, bold).TextHeight("1"); }

  // The chart shows the text at (left, top) in the colour: every pixel the text touches
  // within its cell, smoothed ones included, is the same as when the text is written alone.
  void ExpectText(const std::string& text, int left, int top, int size = 5, bool bold = false,
                  TColor colour = clBlack) {
    TCanvas& c = Reference(size, bold, colour);
    const int w = c.TextWidth(text), h = c.TextHeight(text);
    c.TextOut(left, top, text);
    const TColor margin = Chart->Appearance().BackgroundColor();
    int inked = 0, wrong = 0;
    // Only pixels the reference inks inside the text cell, clipped to the bitmap, are compared.
    // Inked > 0 fails when the whole text falls in margin colour or off the bitmap.
    for (int y = std::max(top, 0); y < std::min(top + h, Ref.Height()); ++y)
      for (int x = std::max(left, 0); x < std::min(left + w, Ref.Width()); ++x) {
        if (Ref.Pixel(x, y) == margin) continue;
        ++inked;
        wrong += At(x, y) != Ref.Pixel(x, y);
      }
    EXPECT_GT(inked, 0) << text;
    EXPECT_EQ(wrong, 0) << text << " at " << left << ", " << top;
  }

  TBitmap Ref;
};

TEST_F(ChartRulesTest, BottomAxisOfTheMainWindowAtStart) {
  Draw("rules");
  EXPECT_EQ(ColumnsOf(clRed, B + 4, 0, Chart->width()), (Lines{41, 186, 332, 478, 624, 770}));
  // 21 secondary ticks; the six under principal ones are drawn over in red
  EXPECT_EQ(ColumnsOf(clBlue, B + 1, 0, Chart->width()).size(), 15u);
  EXPECT_EQ(ColumnsOf(clRed, B + 1, 0, Chart->width()).size(), 6u);
  EXPECT_TRUE(ColumnsOf(clBlue, B + 3, 0, Chart->width()).empty());
  EXPECT_EQ(At(100, B), clBlack);
  EXPECT_EQ(Chart->Rules().Principal.Step.X, 2);
  EXPECT_EQ(Chart->Rules().Second.Step.X, 0.5);
  const int h = Height();
  for (int v = 0; v <= 10; v += 2) {
    const std::string text = std::to_string(v);
    // Each label is centred under its tick: v = 4 is at 41 + Trunc(291.6) = 332.
    ExpectText(text, 41 + Trunc(v * 72.9) - Width(text) / 2, B + h);
  }
  const int captionTop = B + Round(2.5 * Height(5, true));
  ExpectText(" (Unités X)", kWidth / 2 - 1 / 2, captionTop, 5, true);
}

TEST_F(ChartRulesTest, LeftAxisDrawsItsLineOverItsTicks) {
  Draw();
  const Lines principal{25, 65, 105, 145, 185, 225};
  EXPECT_EQ(RowsOf(clRed, A - 4, 0, Chart->height()), principal);
  // Secondary ticks every 4 from 0 to 100 make 26; six coincide with principal ones, leaving 20.
  EXPECT_EQ(RowsOf(clBlue, A - 1, 0, Chart->height()).size(), 20u);
  EXPECT_TRUE(RowsOf(clBlue, A - 3, 0, Chart->height()).empty());
  EXPECT_EQ(RowsOf(clBlack, A, kTop, kBottom).size(), static_cast<std::size_t>(kHeight));
  EXPECT_EQ(Chart->Rules().Principal.Step.Y, 20);
  EXPECT_EQ(Chart->Rules().Second.Step.Y, 4);
  const int half = Height() / 2;
  for (int v = 0; v <= 100; v += 20) {
    const std::string text = std::to_string(v);
    // Labels end 8 pixels left of A and are centred on row kTop + kHeight - 2 - 2v.
    ExpectText(text, A - Width(text) - 6 - 2, kTop + kHeight - 2 - 2 * v - half);
  }
  ExpectText("Unités Y", A - Width("Unités Y", 5, true) / 3, kTop - 10 - Height(5, true), 5, true);
}

TEST_F(ChartRulesTest, RightAxisWritesTwoFixedDecimalsAndItsCaptionInTheSecondCurvesColour) {
  Chart->SetTriAxisEnabled(true);
  Draw("right_axis");
  EXPECT_EQ(RowsOf(clRed, C + 4, 0, Chart->height()), (Lines{65, 105, 145, 185, 225})); // 100 is above T
  EXPECT_EQ(RowsOf(clBlue, C + 1, 0, Chart->height()).size(), 20u);
  const int half = Height() / 2;
  // Right-axis labels start 8 pixels right of C and are written with two decimals.
  for (int v = 0; v <= 80; v += 20) ExpectText(std::to_string(v) + ".00", C + 6 + 2, kTop + kHeight - 2 * v - half);
  // The caption is centred on C, in the second curve's colour.
  ExpectText("Unités Yb", C - Width("Unités Yb", 5, true) / 2, T - 10 - Height(5, true), 5, true, kCurve1);
  // the next drawing starts from a plain black font
  EXPECT_FALSE(Chart->MyCanvas->Font.Bold);
  EXPECT_EQ(Chart->MyCanvas->Font.Color, clBlack);
}

// The window runs from -3.5 to 6.5 at 20 rows per unit. Its first even value, -2, lies 1.5 units
// up: 225 - 30 = 195.
TEST_F(ChartRulesTest, WindowFromMinusThreeAndAHalfStartsAtMinusTwo) {
  Signal().SetOffsetY(-3.5);
  Signal().SetHeight(10);
  Draw();
  // -2, 0, 2, 4 and 6; -4 lies outside the window
  EXPECT_EQ(RowsOf(clRed, A - 4, 0, Chart->height()), (Lines{35, 75, 115, 155, 195}));
  ExpectText("-2", A - Width("-2") - 8, kTop + kHeight - 2 - 30 - Height() / 2);
}

TEST_F(ChartRulesTest, LogarithmicBottomAxisWritesPowersOfTen) {
  Signal().SetWidth(999);
  Chart->SetAxisXMode(LOGARITMIC);
  Draw("log_x");
  // The zoom width is 3, one per decade, so principal ticks fall every 243 columns from 41 to 770.
  EXPECT_EQ(Chart->Zoom().Width, 3);
  EXPECT_EQ(ColumnsOf(clRed, B + 4, 0, Chart->width()), (Lines{41, 284, 527, 770}));
  Lines secondary;
  for (int k = 2; k <= 9; ++k) secondary.push_back(41 + static_cast<int>(std::log10(k) * 607.5));
  EXPECT_EQ(ColumnsOf(clBlue, B + 1, 0, Chart->width()), secondary);
  const int h = Height();
  const struct {
    const char* text;
    int x;
  } texts[] = {{"1.00", 41}, {"10.00", 284}, {"100.00", 527}, {"1000.00", 770}};
  // Each power of ten is written with two decimals, centred on its tick.
  for (const auto& t : texts) ExpectText(t.text, t.x - Width(t.text) / 2, B + h);
}

} // namespace
