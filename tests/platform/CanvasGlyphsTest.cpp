#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include "support/GuiApp.h"
#include "support/SavePng.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>

namespace {

// A text met before is written from its kept glyphs; it must come out as it did the first time.
TEST(CanvasGlyphsTest, TextWrittenAgainIsThePixelsOfItsFirstWriting) {
  EnsureGuiApp();
  const char* const texts[] = {"0",        "0.5",     "-12.25",       "1E-5",
                               "100.00",   "2,5",     "Unités X (s)", "Line x20 (%)",
                               "QUINDRAL", "éàü ÿ ß", "a b  c",       "WAVE|fi"};
  const struct {
    int Size;
    bool Bold;
    int PixelsPerInch;
  } fonts[] = {{5, false, 96}, {5, true, 96}, {8, false, 96}, {12, true, 120}, {5, false, 600}};
  for (const auto& font : fonts) {
    TBitmap b;
    b.SetSize(360, 540); // room for every text, even at 600 pixels per inch
    TCanvas& c = b.Canvas();
    c.Font.Size = font.Size;
    c.Font.Bold = font.Bold;
    c.Font.PixelsPerInch = font.PixelsPerInch;
    QImage first;
    for (int pass = 0; pass < 2; ++pass) {
      b.Image().fill(qRgb(192, 192, 192)); // the chart's grey margins, so the smoothing shows
      int y = 1;
      for (const char* text : texts) {
        c.Font.Color = y % 2 ? clBlack : 200;
        c.TextOut(3 + y % 7, y, text);
        y += c.TextHeight(text) + 1;
      }
      if (pass == 0) first = b.Image().copy();
    }
    EXPECT_EQ(b.Image(), first) << font.Size << " pt, bold " << font.Bold << ", " << font.PixelsPerInch << " ppi";
    if (font.Size == 12) SavePng(b.Image(), "Canvas_text_again");
  }
}

} // namespace
