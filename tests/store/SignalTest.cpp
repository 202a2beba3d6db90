#include "store/Signal.h"

#include "platform/Exceptions.h"
#include "store/Zoom.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<int>;

List Shown(const TSignal& s) {
  List out;
  for (int c : s.aCrvActive) {
    if (c == -1) break;
    out.push_back(c);
  }
  return out;
}

class SignalTest : public ::testing::Test {
protected:
  TZoom View;
  TSignal Signal{&View};
};

TEST_F(SignalTest, CreationValues) {
  EXPECT_EQ(Signal.NbCrv(), 2);
  EXPECT_EQ(Signal.NbPts(), 2048);
  EXPECT_EQ(Signal.Width(), 2047.0);
  EXPECT_EQ(Signal.Height(), 100.0);
  EXPECT_EQ(Signal.Height2(), 100.0);
  EXPECT_EQ(Signal.Link(), LINKED);
  EXPECT_EQ(Signal.PointArea, 4);
  EXPECT_EQ(Signal.OriginalWidth, 0.0);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(Signal.XData[c].size(), 2048u);
    EXPECT_EQ(Signal.YData[c], std::vector<double>(2048, 0.0));
    EXPECT_EQ(Signal.Thickness[c], 1);
    EXPECT_EQ(Signal.Color[c], clBlack);
    EXPECT_EQ(Signal.PointForm[c], AUCUN);
  }
  // Creation does not go through the setters: the view keeps its own values.
  EXPECT_EQ(View.Width, 10.0);
  EXPECT_TRUE(Signal.aCrvActive.empty());
}

TEST_F(SignalTest, ResizeKeepsCommonPointsZeroesNewOnesAndRefreshesCopies) {
  for (int i = 0; i < 2048; ++i) {
    Signal.SetXData(0, i, i);
    Signal.SetYData(1, i, -i);
  }
  Signal.SetNbPts(10);
  EXPECT_EQ(Signal.XCopy, Signal.XData);
  EXPECT_EQ(Signal.YCopy, Signal.YData);
  Signal.SetNbPts(2048);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Signal.XData[0][i], i);
    EXPECT_EQ(Signal.YData[1][i], -i);
  }
  for (int i = 10; i < 2048; ++i) {
    EXPECT_EQ(Signal.XData[0][i], 0.0);
    EXPECT_EQ(Signal.YData[1][i], 0.0);
  }
  EXPECT_EQ(Signal.XCopy, Signal.XData);
  EXPECT_EQ(Signal.YCopy, Signal.YData);
}

// A run's store: a point more at every step within the room reserved, points written before each
// step, now and then a block from the start and a step back, as a stopped run takes.
TEST_F(SignalTest, GrowingAPointAtATimeKeepsCopiesEqualAndNewPointsZero) {
  Signal.SetNbPts(1);
  Signal.Reserve(400);
  const double* x = Signal.XData[0].data();
  for (int n = 2; n <= 400; ++n) {
    Signal.SetXData(0, n - 2, n);
    Signal.SetYData(1, n - 2, -n);
    if (n % 50 == 0) Signal.WriteY(0, 0, std::vector<double>(static_cast<std::size_t>(n - 1), n));
    if (n % 70 == 0) {
      Signal.SetNbPts(n - 2);
      ASSERT_EQ(Signal.XData[0].size(), static_cast<std::size_t>(n - 2));
    }
    Signal.SetNbPts(n);
    ASSERT_EQ(Signal.XData[0].size(), static_cast<std::size_t>(n));
    ASSERT_EQ(Signal.XData[0].back(), 0.0) << n;
    ASSERT_EQ(Signal.YData[1].back(), 0.0) << n;
    ASSERT_EQ(Signal.XCopy, Signal.XData) << n;
    ASSERT_EQ(Signal.YCopy, Signal.YData) << n;
  }
  EXPECT_EQ(Signal.XData[0][397], 399.0);
  EXPECT_EQ(Signal.YData[0][10], 400.0);
  EXPECT_EQ(Signal.XData[0].data(), x); // never moved
}

// The rising run a run's X builds, asked between its steps as the refreshes ask it, against a
// count made from the values themselves: the point added at each step is 0 and ends the run.
TEST_F(SignalTest, RisingXFollowsARunAndItsRewrites) {
  const auto counted = [this](int c) {
    const std::vector<double>& x = Signal.XData[static_cast<std::size_t>(c)];
    std::size_t n = 0;
    while (n < x.size() && x[n] == x[n] && (n == 0 || x[n - 1] <= x[n])) ++n;
    return static_cast<int>(n);
  };
  Signal.SetNbPts(1);
  Signal.Reserve(300);
  for (int n = 2; n <= 300; ++n) {
    Signal.SetXData(0, n - 2, n * 0.01);
    if (n == 120) Signal.SetXData(0, 50, -1.0); // a value below its neighbours cuts the run there
    if (n == 180) Signal.SetXData(0, 50, 0.51); // and one between them mends it
    if (n == 240) Signal.SetNbPts(100);         // a stopped run: shorter, then grown again
    Signal.SetNbPts(std::max(n, Signal.NbPts() + 1));
    if (n % 7 == 0 || n == 120 || n == 180 || n == 240) {
      ASSERT_EQ(Signal.RisingX(0), counted(0)) << n;
    }
  }
  // a curve never asked: its rows grew all along
  EXPECT_EQ(Signal.RisingX(1), counted(1));
}

TEST_F(SignalTest, ThicknessIsRaisedToOneAtTheNextResize) {
  Signal.Thickness[0] = 0;
  Signal.Thickness[1] = -3;
  Signal.SetNbPts(5);
  EXPECT_EQ(Signal.Thickness, (std::vector<int>{1, 1}));
  Signal.SetNbCrv(3);
  EXPECT_EQ(Signal.Thickness.size(), 3u);
  EXPECT_EQ(Signal.XData.size(), 3u);
  EXPECT_EQ(Signal.XData[2].size(), 5u);
}

TEST_F(SignalTest, ActiveCurveList) {
  Signal.SetNbCrv(2);
  EXPECT_EQ(Shown(Signal), List{0});
  EXPECT_EQ(Signal.aCrvActive.size(), 3u);
  Signal.SetCurveState(1, false);
  EXPECT_EQ(Shown(Signal), List{0});
  Signal.SetCurveState(1, true);
  EXPECT_EQ(Shown(Signal), (List{0, 1}));
  // Setting the count again leaves only curve 0 shown.
  Signal.SetNbCrv(2);
  EXPECT_EQ(Shown(Signal), List{0});
  Signal.SetCurveState(1, true);
  Signal.SetCurveState(0, false);
  EXPECT_EQ(Shown(Signal), List{1});
  Signal.SetCurveState(0, true);
  EXPECT_EQ(Shown(Signal), (List{1, 0}));
  Signal.SetCurveState(0, true);
  EXPECT_EQ(Shown(Signal), (List{1, 0}));
  EXPECT_EQ(Signal.GetActiveCurvesNumber(), 2);
  EXPECT_TRUE(Signal.GetCurveState(0));
  EXPECT_TRUE(Signal.GetCurveState(1));
  // A full list has no room for an unknown curve number.
  Signal.SetCurveState(7, true);
  EXPECT_EQ(Shown(Signal), (List{1, 0}));
  EXPECT_FALSE(Signal.GetCurveState(7));
}

TEST_F(SignalTest, SetDataMinusOneMeansTheEarliestShownCurve) {
  Signal.SetNbCrv(2);
  Signal.SetCurveState(0, false);
  Signal.SetCurveState(1, true);
  Signal.SetCurveState(0, true); // list 1, 0
  Signal.SetXData(-1, 3, 7.5);
  EXPECT_EQ(Signal.XData[1][3], 7.5);
  EXPECT_EQ(Signal.XData[0][3], 0.0);
}

TEST_F(SignalTest, SetDataOutsideTheStoreRaisesAndStoresNothing) {
  Signal.SetNbCrv(2);
  const int last = Signal.NbPts() - 1;
  const struct { int Curve, Index; } bad[] = {{0, last + 1}, {2, 0}, {-2, 0}, {0, -1}};
  for (const auto& b : bad) {
    try {
      Signal.SetYData(b.Curve, b.Index, 1.0);
      ADD_FAILURE() << b.Curve << "," << b.Index << " must raise";
    } catch (const ERangeError& e) {
      EXPECT_STREQ(e.what(), "TChart2D error");
    }
  }
  EXPECT_EQ(Signal.YData, TCurveData(2, std::vector<double>(2048, 0.0)));
  Signal.SetYData(0, last, 2.0);
  EXPECT_EQ(Signal.YData[0][last], 2.0);
}

TEST_F(SignalTest, EmptyActiveListRejectsMinusOne) {
  EXPECT_THROW(Signal.SetXData(-1, 0, 1.0), ERangeError);
  Signal.SetNbCrv(2);
  Signal.SetCurveState(0, false);
  EXPECT_THROW(Signal.SetYData(-1, 0, 1.0), ERangeError);
}

TEST_F(SignalTest, ExtentsResetTheViewAndZeroWidthOrHeightIsIgnored) {
  Signal.SetWidth(10.03);
  Signal.SetHeight(512);
  Signal.SetHeight2(50);
  EXPECT_EQ(View.Width, 10.03);
  EXPECT_EQ(Signal.OriginalWidth, 10.03);
  EXPECT_EQ(View.Height, 512.0);
  EXPECT_EQ(View.Height2, 50.0);

  Signal.SetWidth(0);
  Signal.SetHeight(0);
  EXPECT_EQ(Signal.Width(), 10.03);
  EXPECT_EQ(Signal.OriginalWidth, 10.03);
  EXPECT_EQ(View.Width, 10.03);
  EXPECT_EQ(Signal.Height(), 512.0);
  EXPECT_EQ(Signal.OriginalHeight, 512.0);
  EXPECT_EQ(View.Height, 512.0);

  Signal.SetHeight2(0);
  EXPECT_EQ(Signal.Height2(), 0.0);
  EXPECT_EQ(Signal.OriginalHeight2, 0.0);
  EXPECT_EQ(View.Height2, 0.0);

  View.Width = 3.0;
  Signal.SetOffsetX(2.0);
  EXPECT_EQ(View.OffsetX, 2.0);
  EXPECT_EQ(View.Width, 3.0);
  EXPECT_EQ(Signal.OriginalWidth, 10.03);
  Signal.SetOffsetY(-1.0);
  Signal.SetOffsetY2(5.0);
  EXPECT_EQ(View.OffsetY, -1.0);
  EXPECT_EQ(View.OffsetY2, 5.0);
}

} // namespace
