// A live run's chart against a chart built afresh at every refresh from the same data: the store,
// the visible range, the column tables and the pictures must be the same bit for bit, while runs
// stop at chosen samples and the view is zoomed, resized and its curves switched between refreshes.
// The live chart repaints from its column tables kept across refreshes; the fresh one builds them anew.

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "chart/Chart2D.h"
#include "fakes/FakeBoard.h"
#include "global/Global.h"
#include "support/SavePng.h"
#include "support/ScaledChart.h"
#include "support/WidgetApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The store kept the plain way: every resize copies all of it.
struct TPlainStore {
  TCurveData X{2}, Y{2}, XCopy{2}, YCopy{2};

  int Size() const { return static_cast<int>(X[0].size()); }
  void Resize(int n) {
    for (TCurveData* data : {&X, &Y})
      for (auto& row : *data) row.resize(static_cast<std::size_t>(n), 0.0);
    XCopy = X;
    YCopy = Y;
  }
  void Time(int i) { X[0][static_cast<std::size_t>(i)] = X[1][static_cast<std::size_t>(i)] = i * TimeStep; }
  void CopyChannels() {
    for (int c = 0; c < 2; ++c) {
      const TDataArray& channel = c == 0 ? LineX1Data : LineX20Data;
      for (std::size_t i = 0; i < Y[c].size(); ++i) Y[c][i] = i < channel.size() ? channel[i] : 0.0;
    }
  }
};

bool SameBits(const TCurveData& a, const TCurveData& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t c = 0; c < a.size(); ++c)
    if (a[c].size() != b[c].size() || std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(double)) != 0)
      return false;
  return true;
}

bool SameColumns(const std::vector<CHART2D_TColumn>& a, const std::vector<CHART2D_TColumn>& b) {
  const auto key = [](const CHART2D_TColumn& c) {
    return std::tuple(c.Min, c.Max, c.Average, c.IndiceMin, c.IndiceMax, c.IndiceAverage, c.Abscisse);
  };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (key(a[i]) != key(b[i])) return false;
  return true;
}

class LiveRefreshTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureWidgetApp();
    ResetGlobals();
    ResetAcquisition();
    FakeBoard::Reset();
    // a slow wave with a fast ripple, so that columns hold runs of points of different heights
    FakeBoard::Sample = [](std::int64_t i, std::uint16_t* w) {
      w[0] = static_cast<std::uint16_t>(2048 + 1500 * std::sin(i * 0.004) + 300 * std::sin(i * 1.7));
      w[1] = static_cast<std::uint16_t>((i * 37) % 4096);
    };
    // the iteration before this sample is over: its time is in, the store one point longer
    FakeBoard::OnSample = [this](std::int64_t i) {
      if (i == 0) return;
      Plain.Time(static_cast<int>(i) - 1);
      Plain.Resize(static_cast<int>(i) + 1);
    };
    MakeLive(1);
  }

  // A chart that never showed a run, with a store to match.
  void MakeLive(double ratio) {
    Ratio = ratio;
    Plain = {};
    Live = NewChart();
    Live->resize(785, 453);
    TSignal& s = Live->Signal();
    s.SetNbCrv(2);
    s.SetOffsetX(0.0);
    s.SetOffsetY(0.0);
    s.SetHeight(100.0);
    s.Color[0] = 200;
    s.Color[1] = 51200;
    Actions.SetAcqNbPoints = [] { PlanAcquisition(); };
    Actions.RefreshMainDisplay = [this] { Refresh(); };
    Actions.StartRealTime = [this] { StartRealTime(Live->Signal(), Actions); };
    Actions.SetTpsReelDown = [](bool) {};
  }

  std::unique_ptr<TChart2D> NewChart() const {
    if (Ratio == 1) return std::make_unique<TChart2D>();
    return std::make_unique<TScaledChart>(Ratio);
  }

  // The window's dressing: grid, legend, curves kept off the frame and the four markers with their
  // names, one vertical marker near each side and a horizontal one on the work area's first rows.
  void Dress() {
    Live->Grid().SetActive(true);
    Live->SetLegend({{"Gain x1", 200, 0}, {"Gain x20", 51200, 1}});
    Live->SetCurvesOffFrame(true);
    const struct {
      TOrientation Orientation;
      int Position;
      const char* Name;
    } markers[] = {{VERTICAL, 45, "X1"}, {VERTICAL, 760, "X2"}, {HORIZONTAL, 27, "Y1"}, {HORIZONTAL, 300, "Y2"}};
    for (std::size_t k = 0; k < 4; ++k) {
      TUCursor& c = *Live->aCursor[k];
      c.SetOrientation(markers[k].Orientation);
      c.SetPosition(markers[k].Position);
      c.SetCaption(markers[k].Name);
      c.SetActive(true);
    }
    Live->aCursor[1]->SetColor(clRed);
  }

  // The live chart's grid, legend and markers given to a chart that never painted.
  void DressLike(TChart2D& fresh) const {
    fresh.Grid().SetActive(Live->Grid().Active());
    fresh.SetLegend(Live->Legend());
    fresh.SetCurvesOffFrame(Live->CurvesOffFrame());
    for (std::size_t k = 0; k < 4; ++k) {
      const TUCursor& from = *Live->aCursor[k];
      TUCursor& to = *fresh.aCursor[k];
      to.SetOrientation(from.Orientation());
      to.SetPosition(from.Position());
      to.SetCaption(from.Caption());
      to.SetColor(from.Color());
      to.SetActive(from.Active());
    }
  }

  void Run(double totalTime, std::optional<int> stopWhenTaken = {}) {
    RequestedTotalTime = totalTime;
    StopWhenTaken = stopWhenTaken;
    RefreshInRun = 0;
    TpsReelClick(true, Actions);
  }

  // As the window's refresh: channels in, repaint; then the checks, then what a handler does.
  void Refresh() {
    const int taken = FakeBoard::Count("MakeAcquisition") - TakenBefore;
    if (RefreshInRun == 0) {
      Plain.Resize(AcqNbPoints);
    } else if (bAcquiring) {
      Plain.Time(taken - 1);
    } else if (taken == 0) {
      Plain.Resize(0);
    } else {
      // the run has ended: the element beyond the last sample is gone
      Plain.Time(taken - 1);
      Plain.Resize(taken);
    }
    Plain.CopyChannels();
    CopyChannelsToSignal(Live->Signal());
    Live->Paint2D();
    ++Checked;
    CompareWithFreshChart("run " + std::to_string(RunNumber) + ", refresh " + std::to_string(RefreshInRun));
    // one difference is enough to read
    if ((StopWhenTaken && taken == *StopWhenTaken) || HasFailure()) TpsReelClick(false, Actions);
    if (const auto step = Steps.find({RunNumber, RefreshInRun}); step != Steps.end()) step->second();
    ++RefreshInRun;
  }

  void CompareWithFreshChart(const std::string& where) {
    SCOPED_TRACE(where);
    const TSignal& s = Live->Signal();
    ASSERT_EQ(s.NbPts(), Plain.Size());
    ASSERT_TRUE(SameBits(s.XData, Plain.X));
    ASSERT_TRUE(SameBits(s.YData, Plain.Y));
    ASSERT_TRUE(SameBits(s.XCopy, Plain.XCopy));
    ASSERT_TRUE(SameBits(s.YCopy, Plain.YCopy));

    const std::unique_ptr<TChart2D> freshChart = NewChart();
    TChart2D& fresh = *freshChart;
    fresh.resize(Live->size());
    TSignal& f = fresh.Signal();
    f.SetNbCrv(2);
    f.SetCurveState(0, false);
    for (std::size_t k = 0; k < s.aCrvActive.size() && s.aCrvActive[k] != -1; ++k)
      f.SetCurveState(s.aCrvActive[k], true);
    f.Color = s.Color;
    fresh.Paint2D(); // the first paint sets the view to the extents
    f.SetNbPts(Plain.Size());
    for (int c = 0; c < 2; ++c) {
      f.WriteX(c, 0, Plain.X[static_cast<std::size_t>(c)]);
      f.WriteY(c, 0, Plain.Y[static_cast<std::size_t>(c)]);
    }
    f.SetOffsetX(s.OffsetX());
    f.SetOffsetY(s.OffsetY());
    f.SetWidth(s.Width());
    f.SetHeight(s.Height());
    const TZoom& lz = Live->Zoom();
    TZoom& fz = fresh.Zoom();
    fz.OffsetX = lz.OffsetX;
    fz.OffsetY = lz.OffsetY;
    fz.OffsetY2 = lz.OffsetY2;
    fz.Width = lz.Width;
    fz.Height = lz.Height;
    fz.Height2 = lz.Height2;
    DressLike(fresh);
    fresh.Paint2D();

    // An empty run has no window: its indices stay those of the last store with points,
    // and every reader clamps them to the store.
    if (s.NbPts() > 0) {
      EXPECT_EQ(s.IndiceMin, f.IndiceMin);
      EXPECT_EQ(s.IndiceMax, f.IndiceMax);
    }
    EXPECT_EQ(s.RatioX, f.RatioX);
    EXPECT_EQ(s.RatioY, f.RatioY);
    const auto& liveTables = Live->ColumnTables();
    const auto& freshTables = fresh.ColumnTables();
    ASSERT_EQ(liveTables.size(), freshTables.size());
    for (std::size_t c = 0; c < liveTables.size(); ++c)
      EXPECT_TRUE(SameColumns(liveTables[c], freshTables[c])) << "curve " << c;
    const bool samePicture = Live->MyBitmap->Image() == fresh.MyBitmap->Image();
    EXPECT_TRUE(samePicture);
    EXPECT_TRUE(Live->MyAuxBitmap->Image() == fresh.MyAuxBitmap->Image());
    if (!samePicture) {
      SavePng(Live->MyBitmap->Image(), "live_refresh_live");
      SavePng(fresh.MyBitmap->Image(), "live_refresh_fresh");
    }
    if (Live->MyAuxBitmap->Image() != fresh.MyAuxBitmap->Image()) {
      SavePng(Live->MyAuxBitmap->Image(), "live_refresh_live_shown");
      SavePng(fresh.MyAuxBitmap->Image(), "live_refresh_fresh_shown");
    }
  }

  void ZoomTo(double offsetX, double width, double offsetY, double height) {
    TZoom& z = Live->Zoom();
    z.OffsetX = offsetX;
    z.Width = width;
    z.OffsetY = offsetY;
    z.Height = height;
  }

  TPlainStore Plain;
  double Ratio = 1;
  std::unique_ptr<TChart2D> Live;
  TRunActions Actions;
  std::optional<int> StopWhenTaken;
  int RunNumber = 0, RefreshInRun = 0, TakenBefore = 0, Checked = 0;
  // What a handler does during a refresh, by run and refresh.
  std::map<std::pair<int, int>, std::function<void()>> Steps;
};

TEST_F(LiveRefreshTest, EveryRefreshMatchesAChartBuiltAfresh) {
  TSignal& s = Live->Signal();
  Steps = {
      {{1, 10}, [&] { ZoomTo(3, 9, 20, 60); }},
      {{1, 30}, [&] { Live->resize(700, 380); }},
      {{1, 50}, [&] { Live->UnZoom(); }},
      {{1, 60}, [&] { s.SetCurveState(1, true); }},
      {{1, 80},
       [&] {
         s.SetCurveState(1, false);
         Live->resize(785, 453);
       }},
      {{1, 100},
       [&] {
         s.SetCurveState(1, true);
         ZoomTo(22, 4, 0, 100); // beyond the samples taken so far
       }},
      {{1, 110}, [&] { Live->UnZoom(); }},
      {{2, 5}, [&] { ZoomTo(0, 0.5, 0, 100); }}, // fewer points than columns
      // a marker and then a legend over the picture, and off it again: the shown picture is the
      // static one itself only while nothing lies over it
      {{2, 15},
       [&] {
         Live->aCursor[0]->SetPosition(300);
         Live->aCursor[0]->SetActive(true);
       }},
      {{2, 20}, [&] { Live->aCursor[0]->SetActive(false); }},
      {{2, 25},
       [&] {
         Live->SetLegend({{"Gain x1", 200, 0}});
       }},
      {{2, 30}, [&] { Live->SetLegend({}); }},
      {{2, 40},
       [&] {
         s.SetCurveState(0, false);
         Live->UnZoom();
       }},
      {{2, 70}, [&] { s.SetCurveState(0, true); }},
  };
  const struct {
    double TotalTime;
    std::optional<int> StopWhenTaken;
    int Samples;
  } runs[] = {
      {30.0, 2421, 2421}, // stopped by a release at the refresh after sample 2420
      {20.0, {}, 2004},   // a whole run, shorter than the store it starts from
      {10.0, 1, 1},       // stopped at the refresh of sample 0
      {10.0, 0, 0},       // stopped before its first sample
      {1.0, {}, 104},
  };
  for (const auto& r : runs) {
    ++RunNumber;
    TakenBefore = FakeBoard::Count("MakeAcquisition");
    Run(r.TotalTime, r.StopWhenTaken);
    ASSERT_EQ(FakeBoard::Count("MakeAcquisition") - TakenBefore, r.Samples) << "run " << RunNumber;
  }
  EXPECT_GT(Checked, 200);
  SavePng(Live->MyBitmap->Image(), "live_refresh_last");
}

// Both curves, the grid, the legend and the markers on, at both pixel ratios: a dense run whose
// view clips the curves at the top and bottom for a while and whose markers move mid-run, then a
// run with fewer points than columns, whose links span several columns.
TEST_F(LiveRefreshTest, DressedRunsMatchAFullRedrawAtBothPixelRatios) {
  for (const double ratio : {1.0, 2.0}) {
    SCOPED_TRACE("pixel ratio " + std::to_string(ratio));
    MakeLive(ratio);
    Dress();
    TSignal& s = Live->Signal();
    s.SetCurveState(1, true);
    RunNumber = 0;
    Steps = {
        {{1, 12}, [&] { ZoomTo(0, 10, 40, 20); }}, // both curves cut at the top and the bottom
        {{1, 20}, [&] { Live->UnZoom(); }},
        {{1, 24}, [&] { Live->aCursor[0]->SetPosition(400); }},
        {{1, 28}, [&] { Live->aCursor[3]->SetPosition(200); }},
        {{1, 32}, [&] { Live->aCursor[2]->SetActive(false); }},
        {{1, 36}, [&] { Live->Grid().SetActive(false); }},
        {{1, 40}, [&] { Live->Grid().SetActive(true); }},
        {{2, 2}, [&] { s.SetCurveState(0, false); }},
        {{2, 4}, [&] { s.SetCurveState(0, true); }},
    };
    for (const double totalTime : {10.0, 1.0}) {
      ++RunNumber;
      TakenBefore = FakeBoard::Count("MakeAcquisition");
      Run(totalTime);
      ASSERT_FALSE(HasFailure());
    }
    SavePng(Live->MyAuxBitmap->Image(), ratio == 1 ? "live_refresh_dressed" : "live_refresh_dressed_hidpi");
  }
}

} // namespace
