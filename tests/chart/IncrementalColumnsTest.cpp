// Repaints that redo only what changed, against a chart built afresh from the same store: writes
// anywhere in the data, with the view left as it was, must give the same ranges, tables and picture.

#include "PaintFixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <tuple>

namespace {

class IncrementalColumnsTest : public PaintFixture {
protected:
  void SetUp() override {
    PaintFixture::SetUp();
    std::vector<std::pair<double, double>> xy;
    // Curve 0 has 3000 points, x from 0 to 9.997 in steps of 1/300. The slow sine gives the shape,
    // and the fast term at 1.3 rad per point makes neighbouring points differ, so columns hold
    // real minima and maxima. Curve 1 mirrors curve 0 about 50.
    for (int i = 0; i < 3000; ++i) xy.emplace_back(i / 300.0, 50 + 40 * std::sin(i * 0.01) + 5 * std::sin(i * 1.3));
    Points(0, xy);
    for (auto& p : xy) p.second = 100 - p.second;
    Points(1, xy);
    Show(0);
  }

  // A chart that never painted this data, fed the store's arrays and given the same view.
  void ExpectSameAsFresh(const std::string& picture) {
    // The live chart is painted first, so it repaints from whatever it drew last.
    Draw(picture);
    const TSignal& s = Signal();
    TChart2D fresh;
    fresh.resize(Chart->size());
    TSignal& f = fresh.Signal();
    f.SetNbCrv(2);
    f.SetCurveState(0, false);
    // aCrvActive lists the indices of the shown curves and ends at the first -1; the size bound
    // covers a list with no -1.
    for (std::size_t k = 0; k < s.aCrvActive.size() && s.aCrvActive[k] != -1; ++k)
      f.SetCurveState(s.aCrvActive[k], true);
    f.Color = s.Color;
    fresh.Rules().SetVisible(false);
    // This is the fresh chart's first paint, the one that sets the view to the extents. It is
    // spent before the data and the copied zoom go in, so the second paint uses the copied view.
    fresh.Paint2D();
    // The point count is set before the arrays are written from index 0.
    f.SetNbPts(s.NbPts());
    for (int c = 0; c < 2; ++c) {
      f.WriteX(c, 0, s.XData[static_cast<std::size_t>(c)]);
      f.WriteY(c, 0, s.YData[static_cast<std::size_t>(c)]);
    }
    f.SetWidth(s.Width());
    f.SetHeight(s.Height());
    f.SetHeight2(s.Height2());
    TZoom& fz = fresh.Zoom();
    const TZoom& z = Chart->Zoom();
    // All six zoom fields are copied in one assignment through tuples of references.
    std::tie(fz.OffsetX, fz.Width, fz.OffsetY, fz.Height, fz.OffsetY2, fz.Height2) =
        std::tie(z.OffsetX, z.Width, z.OffsetY, z.Height, z.OffsetY2, z.Height2);
    fresh.Paint2D();
    EXPECT_EQ(s.IndiceMin, f.IndiceMin);
    EXPECT_EQ(s.IndiceMax, f.IndiceMax);
    const auto& live = Chart->ColumnTables();
    const auto& again = fresh.ColumnTables();
    for (std::size_t c = 0; c < 2; ++c) {
      ASSERT_EQ(live[c].size(), again[c].size()) << "curve " << c;
      for (std::size_t q = 0; q < live[c].size(); ++q) {
        // The key compares every field of a column at once, and a failure names the curve and the
        // column.
        const auto key = [](const CHART2D_TColumn& k) {
          return std::tuple(k.Min, k.Max, k.Average, k.IndiceMin, k.IndiceMax, k.IndiceAverage, k.Abscisse);
        };
        ASSERT_EQ(key(live[c][q]), key(again[c][q])) << "curve " << c << ", column " << q;
      }
    }
    // The pictures must match pixel for pixel.
    EXPECT_TRUE(Chart->MyBitmap->Image() == fresh.MyBitmap->Image());
  }
};

TEST_F(IncrementalColumnsTest, WritesWithTheViewUnchangedGiveWhatAFreshChartDraws) {
  TSignal& s = Signal();
  const struct {
    const char* Name;
    std::function<void()> Write;
  } cases[] = {
      {"y in the middle", [&] { s.SetYData(0, 1500, 99); }},
      {"x in the middle reaching the right edge early", [&] { s.SetXData(0, 1200, 8.5); }},
      {"x before the left edge moved into the window", [&] { s.SetXData(0, 100, 3.2); }},
      {"the first point of a column moved back into the column before",
       [&] {
         // w is the first point of curve 0's column 300. The window starts at x 2, which is index
         // 600, so w - 1 is a valid index. Giving w the x of point w - 1 places it with the column
         // before.
         const int w = Chart->ColumnTables()[0][300].IndiceMin;
         s.SetXData(0, w, s.XData[0][static_cast<std::size_t>(w) - 1]);
       }},
      {"a run of x and y rewritten",
       [&] {
         // This writes 200 points at x 4 to 4.199 and y 10 over indices 1000 to 1199, where x was
         // 3.333 to 3.997.
         std::vector<double> x(200), y(200, 10);
         for (int i = 0; i < 200; ++i) x[static_cast<std::size_t>(i)] = 4 + i / 1000.0;
         s.WriteX(0, 1000, x);
         s.WriteY(0, 1000, y);
       }},
      {"x not a number in the middle", [&] { s.SetXData(0, 900, std::nan("")); }},
      {"points taken away", [&] { s.SetNbPts(2500); }},
      {"points added", [&] { s.SetNbPts(2800); }},
      {"a hidden curve written, then shown",
       [&] {
         s.SetYData(1, 700, 0);
         s.SetXData(1, 2000, 1);
         // This repaint runs while curve 1 is still hidden, so showing it afterwards has to bring
         // in writes made while it was not drawn.
         Draw();
         Show(1);
       }},
      {"the first curve hidden and written",
       [&] {
         s.SetCurveState(0, false);
         s.SetYData(0, 10, 5);
       }},
  };
  Draw(); // the first paint sets the view to the extents
  // a window inside the data: points on both sides are left out
  Chart->Zoom().OffsetX = 2;
  // X 2 to 8 covers points 600 to 2400.
  Chart->Zoom().Width = 6;
  // This is the baseline check before any write, so the cases start from a chart known to match.
  ExpectSameAsFresh({});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Write();
    // Each case builds on the writes of the cases before it.
    ExpectSameAsFresh({});
  }
  SavePng(Chart->MyBitmap->Image(), "incremental_columns");
}

} // namespace
