#include "PaintFixture.h"

#include "platform/Rounding.h"

#include <QImage>
#include <QPixmap>

#include <cmath>
#include <functional>
#include <random>

namespace {

class ChartCurvesTest : public PaintFixture {
protected:
  const std::vector<CHART2D_TColumn>& Table(int c) { return Chart->ColumnTables()[static_cast<std::size_t>(c)]; }

  // The column reduction done point by point, as plainly as it can be written.
  std::vector<CHART2D_TColumn> Reference(int c, double offsetY, double ratioY) {
    const TSignal& s = Signal();
    const TZoom& z = Chart->Zoom();
    const auto& X = s.XData[static_cast<std::size_t>(c)];
    const auto& Y = s.YData[static_cast<std::size_t>(c)];
    Chart->ComputeVisibleRange(c);
    const int i0 = s.IndiceMin, i1 = s.IndiceMax;
    auto px = [&](double x) { return kLeft + Trunc((x - z.OffsetX) * s.RatioX); };
    auto row = [&](double y) { return kTop + kHeight - 1 - Round((y - offsetY) * ratioY); };
    std::vector<CHART2D_TColumn> t(1);
    t[0].IndiceMin = i0;
    int lo = kBottom, hi = kTop;
    for (int i = i0; i < i1; ++i) {
      lo = std::min(lo, row(Y[i]));
      hi = std::max(hi, row(Y[i]));
      if (px(X[i]) != px(X[i + 1])) {
        CHART2D_TColumn& col = t.back();
        col.Min = lo;
        col.Max = hi;
        col.Average = (lo + hi) / 2;
        col.Abscisse = px(X[i]);
        col.IndiceMax = i;
        col.IndiceAverage = (col.IndiceMin + i) / 2;
        t.emplace_back().IndiceMin = i + 1;
        lo = kBottom;
        hi = kTop;
      }
    }
    CHART2D_TColumn& last = t.back();
    last.IndiceMax = i1;
    last.Min = std::min(lo, row(Y[i1]));
    last.Max = std::max(hi, row(Y[i1]));
    last.Abscisse = px(X[i1]);
    return t;
  }

  void ExpectTable(int c, const std::vector<CHART2D_TColumn>& expected) {
    const auto& t = Table(c);
    ASSERT_EQ(t.size(), expected.size());
    for (std::size_t q = 0; q < t.size(); ++q) {
      const CHART2D_TColumn &a = t[q], &e = expected[q];
      EXPECT_EQ(a.Min, e.Min) << q;
      EXPECT_EQ(a.Max, e.Max) << q;
      EXPECT_EQ(a.IndiceMin, e.IndiceMin) << q;
      EXPECT_EQ(a.IndiceMax, e.IndiceMax) << q;
      EXPECT_EQ(a.Abscisse, e.Abscisse) << q;
      if (q + 1 == t.size()) continue; // nothing reads the last column's centre
      EXPECT_EQ(a.Average, e.Average) << q;
      EXPECT_EQ(a.IndiceAverage, e.IndiceAverage) << q;
    }
  }
};

// Rows 100, 140 and 120 on a work area 201 high with Y 0 ... 100 (RatioY 2, last row 225).
TEST_F(ChartCurvesTest, TwoPointsInOneColumnThenOneInTheNext) {
  Points(0, {{0, 62.5}, {0.01, 42.5}, {0.02, 52.5}});
  Show(0);
  Draw("column_pair");
  const auto& t = Table(0);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].Min, 100);
  EXPECT_EQ(t[0].Max, 140);
  EXPECT_EQ(t[0].Average, 120);
  EXPECT_EQ(t[0].Abscisse, kLeft);
  EXPECT_EQ(t[0].IndiceMax, 1);
  EXPECT_EQ(t[1].Min, 120);
  EXPECT_EQ(t[1].Max, 120);
  EXPECT_EQ(t[1].Abscisse, kLeft + 1);
  // the stroke leaves out its end row 140; the link (40, 120) to (41, 120) sets its start only
  Pixels expected;
  for (int y = 100; y < 140; ++y) expected.insert({kLeft, y});
  expected.insert({kLeft + 1, 120});
  EXPECT_EQ(PixelsOf(kCurve0), expected);
  EXPECT_FALSE(Chart->IsSpectralLineMode());
}

TEST_F(ChartCurvesTest, FewerPointsThanPixelsGiveOnePixelEach) {
  std::vector<std::pair<double, double>> xy;
  for (int i = 0; i < 100; ++i) xy.push_back({i * 0.1, 50 + 40 * std::sin(i / 7.0)});
  Points(0, xy);
  Show(0);
  Draw("hundred_points");
  const auto& t = Table(0);
  ASSERT_EQ(t.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    const CHART2D_TColumn& col = t[static_cast<std::size_t>(i)];
    EXPECT_EQ(col.Min, col.Max) << i;
    EXPECT_EQ(col.Min, Chart->PixelY(xy[static_cast<std::size_t>(i)].second)) << i;
    EXPECT_EQ(col.IndiceMin, i);
    EXPECT_EQ(col.IndiceMax, i);
    EXPECT_EQ(At(col.Abscisse, col.Min), kCurve0) << i;
  }
  EXPECT_FALSE(Chart->IsSpectralLineMode());
}

TEST_F(ChartCurvesTest, MorePointsThanPixelsGiveOneColumnPerPixel) {
  std::vector<std::pair<double, double>> xy;
  for (int i = 0; i < 2048; ++i) xy.push_back({i * 10.0 / 2047, 50 + 45 * std::sin(i / 40.0)});
  Points(0, xy);
  Show(0);
  Draw("points_2048");
  const auto& t = Table(0);
  ASSERT_EQ(t.size(), static_cast<std::size_t>(kWidth));
  int twoOrThree = 0;
  for (const CHART2D_TColumn& col : t)
    twoOrThree += col.IndiceMax - col.IndiceMin == 1 || col.IndiceMax - col.IndiceMin == 2;
  EXPECT_EQ(twoOrThree, kWidth - 1); // the point at 10 is alone in the last column
  ExpectTable(0, Reference(0, 0, Signal().RatioY));
  // the flag follows the curve built last, here the empty curve 1
  Chart->ComputeVisibleRange(0);
  EXPECT_TRUE(Chart->BuildColumns(0));
  EXPECT_TRUE(Chart->IsSpectralLineMode());
}

// The reduction against the plain per-point version, on data that takes every path of it.
TEST_F(ChartCurvesTest, ReductionMatchesThePlainAlgorithm) {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, 1);
  const struct {
    const char* name;
    int points;
    double offsetX, width;
    std::function<double(int)> x, y;
  } cases[] = {
      {"dense band", 250005, 0, 2500.04, [](int i) { return i * 0.01; },
       [&](int i) { return 50 + 45 * std::sin(i * 0.7) + 3 * noise(random); }},
      {"outside above and below, zoomed", 20000, 20, 30, [](int i) { return i * 0.01; },
       [](int i) { return 50 + 400 * std::sin(i / 300.0); }},
      {"backwards in X", 5000, 0, 10, [](int i) { return (i % 400 < 200 ? i % 400 : 400 - i % 400) * 0.05; },
       [](int i) { return i % 97; }},
      {"steps of exactly one pixel", 4096, 0, 10, [](int i) { return (i / 4) * (10.0 / 729); },
       [](int i) { return (i * 37) % 101; }},
  };
  Show(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<double, double>> xy;
    for (int i = 0; i < c.points; ++i) xy.push_back({c.x(i), c.y(i)});
    Points(0, xy);
    Draw();
    Chart->Zoom().OffsetX = c.offsetX;
    Chart->Zoom().Width = c.width;
    Draw();
    ExpectTable(0, Reference(0, 0, Signal().RatioY));
  }
}

// Column strokes and the links between neighbouring columns go straight into the picture's rows;
// on any other device they go through the pen. Both curves' strokes are kept until the last one, so
// what the second draws through the pen must still go over the first one's strokes.
TEST_F(ChartCurvesTest, StrokesWrittenIntoThePictureAreThoseOfThePen) {
  // Curve 0 spans a different height around a different centre in every column, so that its links
  // climb and fall by up to most of the height; curve 1 is a band in a wide pen.
  const auto spansAndWideBand = [this] {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> amplitude(0, 40);
    std::uniform_real_distribution<double> centre(10, 90), level(45, 55);
    std::vector<std::pair<double, double>> spans, band;
    for (int column = 0; column < kWidth - 1; ++column) { // the last column would hold the window's end alone
      const double a = amplitude(random) / 4.0, m = column % 7 == 0 ? 50 : centre(random);
      const double pattern[] = {m + a, m - a, m + a / 3};
      for (int j = 0; j < 3; ++j) spans.push_back({(column + 0.25 * (j + 1)) / 72.9, pattern[j]});
    }
    for (std::size_t i = 0; i < spans.size(); ++i) band.push_back({spans[i].first, level(random)});
    Points(0, spans);
    Points(1, band);
    Signal().PointForm[0] = CERCLE; // marks drawn by the painter between the direct strokes
    Signal().Thickness[1] = 2;      // a wide pen always strokes through the canvas
  };
  // Curve 0 covers most of the height in every column; curve 1's points gather in a few columns
  // far apart, whose links are lines through the pen, with marks on them.
  const auto denseUnderFewColumns = [this] {
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0, 4);
    std::vector<std::pair<double, double>> dense, few;
    const int n = 3 * kWidth;
    for (int i = 0; i < n; ++i) {
      const double x = i * 10.0 / n;
      dense.push_back({x, 50 + 40 * std::sin(i * 0.9) + noise(random)});
      few.push_back({std::floor(x * 2.5) / 2.5, 50 + 45 * std::sin(i * 0.37)});
    }
    Points(0, dense);
    Points(1, few);
    Signal().PointForm[1] = CROIX;
  };
  struct TScenario {
    const char* Name;
    std::function<void()> Curves;
    TLinkMode Link;
    std::size_t Columns; // curve 0's
  };
  const auto columns = static_cast<std::size_t>(kWidth - 1);
  const TScenario scenarios[] = {
      {"strokes_direct", spansAndWideBand, LINKED, columns},
      {"strokes_dense_under_few_columns", denseUnderFewColumns, LINKED, columns},
      {"strokes_dense_under_few_columns_unlinked", denseUnderFewColumns, NOT_LINKED, columns},
  };
  for (const TScenario& sc : scenarios) {
    SCOPED_TRACE(sc.Name);
    for (int c = 0; c < 2; ++c) {
      Signal().PointForm[static_cast<std::size_t>(c)] = AUCUN;
      Signal().Thickness[static_cast<std::size_t>(c)] = 1;
    }
    sc.Curves();
    Signal().SetLink(sc.Link);
    Show(0);
    Show(1);
    const QImage direct = Draw(sc.Name).Image().copy();
    ASSERT_EQ(Table(0).size(), sc.Columns);

    QPixmap other(Chart->width(), Chart->height());
    TCanvas canvas(&other);
    Chart->MyCanvas = &canvas;
    Chart->Paint2D();
    canvas.Release();
    Chart->MyCanvas = &Chart->MyBitmap->Canvas();
    const QImage through = other.toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(through.size(), direct.size());
    int differ = 0;
    for (int y = 0; y < direct.height(); ++y)
      for (int x = 0; x < direct.width(); ++x)
        if (through.pixel(x, y) != direct.pixel(x, y) && differ++ < 5)
          ADD_FAILURE() << "at " << x << ", " << y << std::hex << ": " << through.pixel(x, y) << " through the pen, "
                        << direct.pixel(x, y) << " written";
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(ChartCurvesTest, SecondCurveFollowsTheRightScaleWithTheThirdAxis) {
  Signal().SetHeight2(50);
  Signal().SetOffsetY2(-10);
  Chart->SetTriAxisEnabled(true);
  std::vector<std::pair<double, double>> xy;
  for (int i = 0; i < 300; ++i) xy.push_back({i * 0.05, 20 + 15 * std::cos(i / 9.0)});
  Points(0, xy);
  Points(1, xy);
  Draw();
  EXPECT_DOUBLE_EQ(Signal().RatioY2, 4);
  ExpectTable(1, Reference(1, -10, 4));
  ExpectTable(0, Reference(0, 0, 2));
}

TEST_F(ChartCurvesTest, ASinglePointIsOneColumnWithoutLink) {
  Points(0, {{5, 50}});
  Show(0);
  Draw();
  ASSERT_EQ(Table(0).size(), 1u);
  EXPECT_EQ(PixelsOf(kCurve0), (Pixels{{404, 125}}));
}

TEST_F(ChartCurvesTest, CurveWithoutPointsDrawsNothing) {
  Signal().SetNbPts(0);
  Show(0);
  Draw();
  EXPECT_TRUE(Table(0).empty());
  EXPECT_TRUE(PixelsOf(kCurve0).empty());
}

} // namespace
