/*
 * Tests of TChart2D's state outside mouse input: the defaults of a new chart and its sub-objects,
 * the cursor count and its lower bound, the fall-back of curve drawing modes without a spectrum,
 * and how axis-mode switches reset the view window and convert data and extents to and from
 * logarithms. The fixtures either take the bare chart or preload a signal with known points and
 * extents. Several tests set WorkWidth or WorkHeight directly and then rely on a later call such
 * as SetCursorNumber, SetAxisXMode or ComputeRatios to recompute the ratios that the expected
 * numbers are derived from.
 */
#include "ChartFixture.h"

#include <cmath>
#include <vector>

namespace {

using ChartModelTest = ChartFixture;

TEST_F(ChartModelTest, ANewChart) {
  TChart2D& c = *Chart;
  ASSERT_EQ(c.CursorNumber(), 4);
  ASSERT_EQ(c.aCursor.size(), 4u);
  for (const auto& cursor : c.aCursor) {
    EXPECT_EQ(cursor->Orientation(), VERTICAL);
    EXPECT_FALSE(cursor->Active());
    EXPECT_EQ(cursor->Position(), 40); // 100, limited by the empty work area
    EXPECT_EQ(cursor->Value(), 0);
    EXPECT_EQ(cursor->Color(), clBlack);
    EXPECT_EQ(cursor->Style(), psDot);
    EXPECT_EQ(cursor->Thickness(), 1);
    EXPECT_EQ(cursor->CursorXText(), "X");
    EXPECT_EQ(cursor->CursorYText(), "Y");
    EXPECT_EQ(cursor->CursorY2Text(), "Y'");
  }
  EXPECT_EQ(c.Spectre(), "None");
  EXPECT_EQ(c.DrawingMode(), CHART2D_NORMAL);
  EXPECT_EQ(c.AxisXMode(), LINEAR);
  EXPECT_EQ(c.AxisYMode(), LINEAR);
  EXPECT_FALSE(c.TriAxisEnabled());
  const TZoom& z = c.Zoom();
  EXPECT_EQ(std::vector<double>({z.OffsetX, z.Width, z.OffsetY, z.Height, z.OffsetY2, z.Height2}),
            std::vector<double>({0, 10, 0, 10, 0, 10}));
  EXPECT_EQ(c.Appearance().WorkOrigin, (TPoint{40, 25}));
  EXPECT_FALSE(c.Grid().Active());
  EXPECT_EQ(c.Grid().LineXNumber(), 5);
  EXPECT_EQ(c.Grid().LineYNumber(), 5);
  EXPECT_TRUE(c.Rules().Visible());
  EXPECT_TRUE(c.IsFirstShow());
  EXPECT_FALSE(c.bOverview);
  EXPECT_FALSE(c.OnPaper());
  EXPECT_EQ(c.NearestCursorIndex(), -1);
  EXPECT_EQ(c.XNearestCursor, -1);
  EXPECT_EQ(c.MyCanvas, &c.MyBitmap->Canvas());
  EXPECT_EQ(c.OffsetX, 0);
  EXPECT_EQ(c.OffsetY, 0);
  EXPECT_EQ(c.ColumnTables().size(), 2u);
  EXPECT_EQ(c.ColumnColors().size(), 2u);
  EXPECT_TRUE(c.MarkedPointList().empty());
  EXPECT_FALSE(c.IsLeftButtonPushed());
  // The constructor's ComputeRatios over the empty work area.
  EXPECT_DOUBLE_EQ(c.Signal().RatioX, -0.1);
}

TEST_F(ChartModelTest, SubObjectsStartWithTheirCreationValues) {
  const TAppearance& a = Chart->Appearance();
  // Colors are compared as raw TColor numbers.
  EXPECT_EQ(a.BackgroundColor(), 12632256u);
  EXPECT_EQ(a.GraphBackgroundColor(), 16777215u);
  EXPECT_EQ(a.BackgroundStyle(), bsSolid);
  EXPECT_EQ(a.RightLane(), 15);
  EXPECT_EQ(a.BottomLane(), 50);
  const TGrid& g = Chart->Grid();
  EXPECT_EQ(g.PenStyle(), psDot);
  EXPECT_EQ(g.PenColor(), 12632256u);
  EXPECT_EQ(g.Thickness(), 1);
  const TZoom& z = Chart->Zoom();
  EXPECT_EQ(z.BrushColor(), 15658734u);
  EXPECT_EQ(z.BrushStyle(), bsDiagCross);
  EXPECT_EQ(z.BorderStyle(), psDot);
  const TRules& r = Chart->Rules();
  EXPECT_EQ(r.HUnitText(), "Unités X");
  EXPECT_EQ(r.VbUnitText(), "Unités Yb");
  EXPECT_EQ(r.PrincipalColor(), 255u);
  EXPECT_EQ(r.SecondColor(), 16711680u);
  EXPECT_EQ(r.Principal.Step.X, 10);
  EXPECT_EQ(r.Second.Step.Y, 4);
  EXPECT_EQ(r.Text.VUnitHeight, 10);
  EXPECT_EQ(r.FloatFormatX(), TFloatFormat::ffGeneral);
  EXPECT_EQ(r.DigitsX(), 2);
  EXPECT_EQ(r.YbDigits, 2);
}

TEST_F(ChartModelTest, CursorNumberIsAtLeastFourAndAlwaysGivesNewMarkers) {
  // Each case is the count set and the count expected. Anything below four is raised to four, and
  // setting the current count still rebuilds the cursors.
  const struct { int set, count; } cases[] = {{2, 4}, {6, 6}, {-1, 4}, {4, 4}};
  for (const auto& c : cases) {
    // Every cursor is moved off its defaults so that a rebuilt cursor can be told from a kept one.
    for (auto& cursor : Chart->aCursor) {
      cursor->SetActive(true);
      cursor->SetOrientation(HORIZONTAL);
    }
    Chart->SetCursorNumber(c.set);
    EXPECT_EQ(Chart->CursorNumber(), c.count) << c.set;
    ASSERT_EQ(Chart->aCursor.size(), static_cast<std::size_t>(c.count)) << c.set;
    for (const auto& cursor : Chart->aCursor) {
      EXPECT_FALSE(cursor->Active()) << c.set;
      EXPECT_EQ(cursor->Orientation(), VERTICAL) << c.set;
    }
  }
}

TEST_F(ChartModelTest, CursorNumberRecomputesTheScalesFirst) {
  Chart->Appearance().WorkWidth = 201;
  Chart->SetCursorNumber(4);
  // The directly set WorkWidth only counts once SetCursorNumber recomputes the ratios: 200 pixels
  // over a width of 10.
  EXPECT_DOUBLE_EQ(Chart->Signal().RatioX, 20);
  Chart->aCursor[0]->SetValue(5);
  // Value 5 at 20 pixels per unit lands 100 pixels right of the work origin at 40.
  EXPECT_EQ(Chart->aCursor[0]->Position(), 140);
}

TEST_F(ChartModelTest, ACurveModeNeedsASpectrum) {
  // With the spectrum still "None", the spectral mode falls back to normal.
  Chart->SetDrawingMode(CHART2D_SPECTRAL);
  EXPECT_EQ(Chart->DrawingMode(), CHART2D_NORMAL);
  EXPECT_FALSE(Chart->IsFirstShow()); // repainted all the same
  Chart->SetDrawingMode(CHART2D_VISUAL);
  EXPECT_EQ(Chart->DrawingMode(), CHART2D_NORMAL);
  Chart->SetSpectre("spectrum.bmp");
  Chart->SetDrawingMode(CHART2D_VISUAL);
  EXPECT_EQ(Chart->DrawingMode(), CHART2D_VISUAL);
  // Setting "None" again removes the spectrum, so the spectral mode falls back once more.
  Chart->SetSpectre("None");
  Chart->SetDrawingMode(CHART2D_SPECTRAL);
  EXPECT_EQ(Chart->DrawingMode(), CHART2D_NORMAL);
}

class ViewResetTest : public ChartFixture {
protected:
  void SetUp() override {
    ChartFixture::SetUp();
    TSignal& s = Chart->Signal();
    s.SetWidth(20);
    s.SetHeight(100);
    s.SetHeight2(50);
    s.SetOffsetX(1);
    s.SetOffsetY(-5);
    s.SetOffsetY2(2);
    TZoom& z = Chart->Zoom(); // zoomed in
    // The zoomed window differs from the signal's extents on every axis, so a reset shows in each
    // value.
    z.OffsetX = 3, z.Width = 2, z.OffsetY = 10, z.Height = 5, z.OffsetY2 = 7, z.Height2 = 1;
    Chart->Appearance().WorkWidth = 201;
    Chart->Appearance().WorkHeight = 101;
  }

  std::vector<double> View() const {
    const TZoom& z = Chart->Zoom();
    return {z.OffsetX, z.Width, z.OffsetY, z.Height, z.OffsetY2, z.Height2};
  }
};

TEST_F(ViewResetTest, AnAxisModeShowsTheWholeSignal) {
  Chart->SetAxisXMode(LINEAR);
  EXPECT_EQ(View(), std::vector<double>({1, 20, -5, 100, 2, 100})); // Y2 takes the Y extent
  // 200 pixels over the signal width of 20 give 10, and 100 rows over Y2's height of 100 give 1.
  EXPECT_DOUBLE_EQ(Chart->Signal().RatioX, 10);
  EXPECT_DOUBLE_EQ(Chart->Signal().RatioY2, 1);

  Chart->SetTriAxisEnabled(true);
  EXPECT_EQ(View()[5], 100); // stored only
  // This axis-mode call rereads Height2 as the signal's 50, so RatioY2 becomes 100 rows / 50 = 2.
  Chart->SetAxisYMode(LINEAR);
  EXPECT_EQ(View(), std::vector<double>({1, 20, -5, 100, 2, 50}));
  EXPECT_DOUBLE_EQ(Chart->Signal().RatioY2, 2);
}

class AxisModeTest : public ChartFixture {
protected:
  void SetUp() override {
    ChartFixture::SetUp();
    TSignal& s = Chart->Signal();
    s.SetNbPts(3);
    // Under log10(v + 1) these become 0, 1 and 2, and the extents 999, 99 and 9 become 3, 2 and 1.
    const double values[] = {0, 9, 99};
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < 3; ++i) {
        s.SetXData(c, i, values[i]);
        s.SetYData(c, i, values[i]);
      }
    }
    // A negative point on the second curve checks the mirrored logarithm: -log10(9 + 1) = -1.
    s.SetYData(1, 0, -9);
    s.SetNbPts(3); // the copies are taken at a resize
    s.SetWidth(999);
    s.SetHeight(99);
    s.SetHeight2(9);
  }
};

TEST_F(AxisModeTest, LogarithmsOfValuesPlusOneOnBothAxes) {
  Chart->SetAxisXMode(LOGARITMIC);
  const TSignal& s = Chart->Signal();
  for (int c = 0; c < 2; ++c) EXPECT_EQ(s.XData[c], std::vector<double>({0, 1, 2})) << c;
  EXPECT_DOUBLE_EQ(s.Width(), 3);
  // The view window follows the converted width.
  EXPECT_DOUBLE_EQ(Chart->Zoom().Width, 3);

  Chart->SetAxisYMode(LOGARITMIC);
  EXPECT_EQ(s.YData[0], std::vector<double>({0, 1, 2}));
  EXPECT_EQ(s.YData[1], std::vector<double>({-1, 1, 2})); // negatives mirrored
  EXPECT_DOUBLE_EQ(s.Height(), 2);
  EXPECT_DOUBLE_EQ(s.Height2(), 1);
  // Cursors read the same units: the top row is 10 to the power of the Y extent.
  Chart->Appearance().WorkHeight = 101;
  Chart->ComputeRatios();
  TUCursor& h = *Chart->aCursor[2];
  h.SetOrientation(HORIZONTAL);
  h.SetPosition(25);
  EXPECT_DOUBLE_EQ(h.Value(), 100);
}

TEST_F(AxisModeTest, BackToLinearRestoresTheValuesAndTheExtentsExactly) {
  const TSignal& s = Chart->Signal();
  // Two rounds show that the linear values and extents come back each time, not only after the
  // first conversion.
  for (int round = 0; round < 2; ++round) {
    Chart->SetAxisXMode(LOGARITMIC);
    Chart->SetAxisXMode(LOGARITMIC); // a second time converts nothing more
    Chart->SetAxisYMode(LOGARITMIC);
    Chart->SetAxisYMode(LOGARITMIC);
    // Repeated calls leave the logarithmic extents at 3 and 2 rather than taking logarithms again.
    EXPECT_DOUBLE_EQ(s.Width(), 3);
    EXPECT_DOUBLE_EQ(s.Height(), 2);
    EXPECT_EQ(s.YData[1], std::vector<double>({-1, 1, 2}));
    Chart->SetAxisXMode(LINEAR);
    Chart->SetAxisYMode(LINEAR);
    // A repeated LINEAR call likewise changes nothing further.
    Chart->SetAxisYMode(LINEAR);
    EXPECT_EQ(s.Width(), 999);
    EXPECT_EQ(s.OriginalWidth, 999);
    EXPECT_EQ(s.Height(), 99);
    EXPECT_EQ(s.Height2(), 9);
    EXPECT_EQ(s.XData[0], std::vector<double>({0, 9, 99}));
    EXPECT_EQ(s.YData[1], std::vector<double>({-9, 9, 99}));
    EXPECT_EQ(Chart->Zoom().Width, 999);
    EXPECT_EQ(Chart->Zoom().Height, 99);
  }
}

TEST_F(AxisModeTest, AnExtentTheHostSetsWhileLogarithmicIsKept) {
  Chart->SetAxisXMode(LOGARITMIC);
  // A width given while the axis is logarithmic is shown as it is once the axis is back to linear.
  Chart->Signal().SetWidth(5);
  Chart->SetAxisXMode(LINEAR);
  EXPECT_EQ(Chart->Signal().Width(), 5);
}

// Linear extents the host gives while the axes are logarithmic are the ones the next
// switch to logarithms converts, and the ones the switch back shows.
TEST_F(AxisModeTest, LinearExtentsGivenWhileLogarithmicWinAtTheNextSwitch) {
  TSignal& s = Chart->Signal();
  s.SetWidth(99);
  s.SetHeight(99);
  s.SetHeight2(99);
  Chart->SetAxisXMode(LOGARITMIC);
  Chart->SetAxisYMode(LOGARITMIC);
  // log10(99 + 1) = 2 on both axes.
  ASSERT_DOUBLE_EQ(s.Width(), 2);
  ASSERT_DOUBLE_EQ(s.Height(), 2);
  s.SetWidth(999);
  s.SetHeight(999);
  s.SetHeight2(999);
  // Calling LOGARITMIC again, though already in that mode, converts the extents given since then:
  // log10(999 + 1) = 3.
  Chart->SetAxisXMode(LOGARITMIC);
  Chart->SetAxisYMode(LOGARITMIC);
  EXPECT_DOUBLE_EQ(s.Width(), 3);
  EXPECT_DOUBLE_EQ(s.Height(), 3);
  EXPECT_DOUBLE_EQ(s.Height2(), 3);
  Chart->SetAxisXMode(LINEAR);
  Chart->SetAxisYMode(LINEAR);
  EXPECT_EQ(s.Width(), 999);
  EXPECT_EQ(s.Height(), 999);
  EXPECT_EQ(s.Height2(), 999);
}

// The main window's stored settings, applied in their order, end on the signal's extents.
TEST_F(ChartModelTest, StoredSettingsInTheirOrder) {
  Chart->resize(785, 377);
  Chart->SetCursorNumber(4);
  Chart->Rules().SetXPLine(4);
  Chart->Appearance().SetWorkXOrigin(40);
  Chart->Zoom().SetActive(false);
  Chart->Grid().SetActive(false);
  TSignal& s = Chart->Signal();
  s.SetNbPts(2048);
  s.SetNbCrv(2);
  s.SetWidth(2047);
  s.SetHeight(512);
  s.SetHeight2(100);
  s.SetLink(LINKED);
  Chart->SetDrawingMode(CHART2D_NORMAL);
  // The axis-mode calls come after the extents, so the window they reset shows 2047 by 512, with
  // Height2 taking the Y extent because the third axis is off.
  Chart->SetAxisXMode(LINEAR);
  Chart->SetAxisYMode(LINEAR);
  Chart->SetTriAxisEnabled(false);
  Chart->SetSpectre("None");
  const TZoom& z = Chart->Zoom();
  EXPECT_EQ(std::vector<double>({z.OffsetX, z.Width, z.OffsetY, z.Height, z.OffsetY2, z.Height2}),
            std::vector<double>({0, 2047, 0, 512, 0, 512}));
  EXPECT_EQ(Chart->aCursor.size(), 4u);
}

TEST_F(ChartModelTest, ANeverShownChartComposesItsPictureAndAHiddenOneDoesNot) {
  Chart->resize(200, 150);
  // A chart that was never shown still composes its picture, and the auxiliary bitmap matches the
  // main one.
  Chart->Paint2D();
  ASSERT_EQ(Chart->MyAuxBitmap->Width(), 200);
  EXPECT_EQ(Chart->MyAuxBitmap->Image(), Chart->MyBitmap->Image());
  EXPECT_EQ(Chart->MyAuxBitmap->Pixel(0, 0), clSilver);

  TChart2D hidden;
  hidden.hide();
  hidden.resize(200, 150);
  hidden.Paint2D();
  EXPECT_EQ(hidden.MyAuxBitmap->Pixel(0, 0), clWhite); // sized, never composed
}

TEST_F(ChartModelTest, VisibleUnlessHiddenExplicitly) {
  EXPECT_TRUE(Chart->Visible()); // never shown, still composes
  Chart->hide();
  EXPECT_FALSE(Chart->Visible());
  // Visible follows hide, show and setVisible alike.
  Chart->show();
  EXPECT_TRUE(Chart->Visible());
  Chart->setVisible(false);
  EXPECT_FALSE(Chart->Visible());
}

} // namespace
