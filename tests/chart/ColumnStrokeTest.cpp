#include "chart/ColumnStroke.h"

#include <QImage>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct TCurvePen {
  int Span;  // the most rows one stroke covers: most of the height for a dense curve
  int Width; // a wide pen strokes through the canvas
};

struct TStrokesCase {
  const char* Name;
  int Width, Height; // never a whole number of eight columns: the last ones end the row
  std::vector<TCurvePen> Curves;
};

// Strokes written into the picture's rows set what the same strokes drawn as lines with the pen
// set: later curves over earlier ones, dense or thin, up to the picture's last column and row and
// past them, and the pixels between them left as they were.
TEST(ColumnStrokeTest, StrokesWrittenIntoThePictureSetWhatThePenSets) {
  const TStrokesCase cases[] = {
      {"two dense", 13, 40, {{36, 1}, {36, 1}}},
      {"dense over thin", 21, 40, {{3, 1}, {36, 1}}},
      {"thin over dense", 21, 40, {{36, 1}, {3, 1}}},
      {"three dense", 29, 33, {{30, 1}, {30, 1}, {30, 1}}},
      {"a wide pen between dense ones", 19, 40, {{36, 1}, {36, 2}, {36, 1}}},
  };
  const TColor colours[] = {0x000000C8, 0x0000C800, 0x00C80000};
  for (const TStrokesCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QImage kept(c.Width, c.Height, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x) kept.setPixel(x, y, random() | 0xFF000000U);
    QImage drawn = kept.copy();
    TCanvas keptCanvas(&kept), drawnCanvas(&drawn);
    for (std::size_t k = 0; k < c.Curves.size(); ++k) {
      for (TCanvas* cv : {&keptCanvas, &drawnCanvas}) {
        cv->Pen.Color = colours[k];
        cv->Pen.Width = c.Curves[k].Width;
      }
      TColumnStroke strokes(keptCanvas);
      const int span = c.Curves[k].Span;
      for (int x = 0; x < c.Width; ++x) {
        // one to three strokes a column, some of them past the picture's top or bottom
        const int count = static_cast<int>(random() % 3) + 1;
        for (int s = 0; s < count; ++s) {
          const int top = static_cast<int>(random() % static_cast<unsigned>(c.Height + 4)) - 2;
          const int bottom = top + 1 + static_cast<int>(random() % static_cast<unsigned>(span));
          strokes.Draw(x, top, bottom);
          drawnCanvas.MoveTo(x, top);
          drawnCanvas.LineTo(x, bottom);
        }
      }
    }
    keptCanvas.Release();
    drawnCanvas.Release();
    int differ = 0;
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x)
        if (kept.pixel(x, y) != drawn.pixel(x, y) && differ++ < 5)
          ADD_FAILURE() << "at " << x << ", " << y << std::hex << ": " << kept.pixel(x, y) << " kept, "
                        << drawn.pixel(x, y) << " drawn in turn";
    EXPECT_EQ(differ, 0);
  }
}

} // namespace
