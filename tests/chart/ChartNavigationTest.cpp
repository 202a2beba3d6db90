/*
 * Tests of view navigation on TChart2D: the wheel, middle-button pan and touchpad zoom about the
 * pointer, and the refusal of zooms past the limits. They also cover the back and forward history
 * of views, cursor pixels kept through navigation, cancelling a gesture, the pointer shapes, and
 * how the legend and a curve on the top row are drawn. Events go through Qt so they take the
 * widget's own routes, except left drags, which call the OnMouse*Event handlers directly. The work
 * area is 201 by 101 pixels at (40, 25) over X 0 to 10, Y 0 to 100 and Y2 0 to 50: one X unit is
 * 20 pixels, one Y unit one row, and one Y2 unit two rows.
 */
#include "chart/Chart2D.h"
#include "chart/ViewWindow.h"
#include "support/SavePng.h"
#include "support/WidgetApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>

#include <memory>

namespace {

void ExpectView(const TViewWindow& v, const TViewWindow& want) {
  EXPECT_DOUBLE_EQ(v.OffsetX, want.OffsetX);
  EXPECT_DOUBLE_EQ(v.Width, want.Width);
  EXPECT_DOUBLE_EQ(v.OffsetY, want.OffsetY);
  EXPECT_DOUBLE_EQ(v.Height, want.Height);
  EXPECT_DOUBLE_EQ(v.OffsetY2, want.OffsetY2);
  EXPECT_DOUBLE_EQ(v.Height2, want.Height2);
}

TEST(ViewWindow, ThirdsOfTheWorkAreaFromTheLeftAndFromTheBottom) {
  // 201 pixels from 40: the span of 200 gives 66.67 and 133.33
  EXPECT_EQ(ThirdsAlong(40, 201).First, 107);
  EXPECT_EQ(ThirdsAlong(40, 201).Second, 173);
  // 101 rows from 25, the last at 125: 33.33 and 66.67 rows up
  EXPECT_EQ(ThirdsUp(25, 101).First, 92);
  EXPECT_EQ(ThirdsUp(25, 101).Second, 58);
}

// Same work area as the Parts' figures: 201 x 101 pixels at (40, 25), X 0 ... 10, Y 0 ... 100.
class ChartNavigationTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureWidgetApp();
    Chart = std::make_unique<TChart2D>();
    Chart->resize(40 + 201 + 15, 25 + 101 + 50);
    Chart->Signal().SetNbPts(2);
    Chart->Signal().SetWidth(10);
    Chart->Signal().SetHeight(100);
    Chart->Signal().SetHeight2(50);
    Chart->Paint2D();
  }

  // The delta is the vertical angle, 120 for a full notch, and it is sent without a scroll phase.
  void Wheel(QPoint at, int delta, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QWheelEvent e(QPointF(at), QPointF(Chart->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(Chart.get(), &e);
  }
  void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), QPointF(Chart->mapToGlobal(at)), button, type == QEvent::MouseMove ? held : held,
                  Qt::NoModifier);
    QApplication::sendEvent(Chart.get(), &e);
  }
  void Click(Qt::MouseButton button, QPoint at) {
    Mouse(QEvent::MouseButtonPress, button, at);
    Mouse(QEvent::MouseButtonRelease, button, at);
  }
  // The move carries no button of its own but reports the middle button as held, as Qt reports a
  // drag.
  void MiddleDrag(QPoint from, QPoint to) {
    Mouse(QEvent::MouseButtonPress, Qt::MiddleButton, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(Chart->mapToGlobal(to)), Qt::NoButton, Qt::MiddleButton,
                     Qt::NoModifier);
    QApplication::sendEvent(Chart.get(), &move);
    Mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, to);
  }
  void LeftDrag(QPoint from, QPoint to) {
    Chart->OnMouseDownEvent(Chart.get(), mbLeft, 0, from.x(), from.y());
    Chart->OnMouseMoveEvent(Chart.get(), ssLeft, to.x(), to.y());
    Chart->OnMouseUpEvent(Chart.get(), mbLeft, 0, to.x(), to.y());
  }
  TViewWindow View() const { return ViewOf(Chart->Zoom()); }

  std::unique_ptr<TChart2D> Chart;
};

// (140, 75) is the middle of the work area both ways; (40, 125) its bottom-left pixel.
TEST_F(ChartNavigationTest, WheelAndMiddleButtonMoveTheViewAboutThePointer) {
  const TViewWindow whole{0, 10, 0, 100, 0, 50};
  const struct {
    const char* Case;
    QPoint At;
    int Delta;
    Qt::KeyboardModifiers Keys;
    TViewWindow Want;
  } cases[] = {
      {"one notch forward narrows the time by 0.8", {140, 75}, 120, Qt::NoModifier, {1, 8, 0, 100, 0, 50}},
      {"one notch back widens it by 1.25", {140, 75}, -120, Qt::NoModifier, {-1.25, 12.5, 0, 100, 0, 50}},
      {"at the left edge the start stays", {40, 75}, 120, Qt::NoModifier, {0, 8, 0, 100, 0, 50}},
      {"outside the work area the nearest edge holds", {300, 75}, 120, Qt::NoModifier, {2, 8, 0, 100, 0, 50}},
      {"Ctrl: the levels, the second axis with them", {140, 75}, 120, Qt::ControlModifier, {0, 10, 10, 80, 5, 40}},
      {"Shift: both", {40, 125}, 120, Qt::ShiftModifier, {0, 8, 0, 80, 0, 40}},
      {"a touchpad's half notch", {40, 75}, 60, Qt::NoModifier, {0, 10 * std::sqrt(0.8), 0, 100, 0, 50}},
  };
  // Each case starts from the whole view. At (140, 75), X is 5: a width of 10 * 0.8 = 8 keeps 5 in
  // the middle, so OffsetX is 5 - 4 = 1, and 12.5 gives 5 - 6.25 = -1.25. At the left edge, 0
  // stays. At 300 the pointer is held at the last column, giving 10 - 8 = 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    SetView(Chart->Zoom(), whole);
    // Ctrl zooms Y about row 75, where Y is 50: a height of 80 gives 50 - 40 = 10, and Y2 at 25
    // likewise gives 25 - 20 = 5.
    Wheel(c.At, c.Delta, c.Keys);
    ExpectView(View(), c.Want);
    // The scales follow each new width: 200 pixels over it.
    EXPECT_DOUBLE_EQ(Chart->Signal().RatioX, 200 / c.Want.Width);
  }

  // the data follow the pointer: 50 pixels left are 2.5 s later, 20 rows down 20 % higher
  SetView(Chart->Zoom(), whole);
  MiddleDrag({140, 75}, {90, 95});
  ExpectView(View(), {2.5, 10, 20, 100, 10, 50});
  // Releasing the middle button ends the pan.
  EXPECT_FALSE(Chart->IsPanning());

  // a touchpad's spread by a quarter narrows the time to 0.8, one entry for the gesture
  SetView(Chart->Zoom(), whole);
  // The history size is taken before the gesture, to show that the gesture adds an entry.
  const std::size_t entries = Chart->ZoomHistory().Size();
  for (const auto& [type, value] :
       {std::pair{Qt::BeginNativeGesture, 0.0}, {Qt::ZoomNativeGesture, 0.25}, {Qt::EndNativeGesture, 0.0}}) {
    // A spread of 0.25 divides the width by 1.25, from 10 to 8, about the left edge, where the
    // start stays.
    QNativeGestureEvent g(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(40, 75), QPointF(40, 75),
                          QPointF(Chart->mapToGlobal(QPoint(40, 75))), value, QPointF());
    QApplication::sendEvent(Chart.get(), &g);
  }
  ExpectView(View(), {0, 8, 0, 100, 0, 50});
  EXPECT_GT(Chart->ZoomHistory().Size(), entries);
}

TEST_F(ChartNavigationTest, AWheelZoomBeyondTheLimitsIsRefusedLikeTheRectangle) {
  Chart->Zoom().SetZXMax(8); // one notch gives 8: at the limit
  // A width of exactly the limit is refused, so the view is unchanged.
  Wheel({140, 75}, 120);
  ExpectView(View(), {0, 10, 0, 100, 0, 50});
  Chart->Zoom().SetZYMax(80);
  Wheel({140, 75}, 120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(Chart->Zoom().Height, 100);
  // the second axis counts once it is shown
  Chart->Zoom().SetZYMax(0.001);
  // Y alone would pass now, but Y2 would become 40, which is its limit.
  Chart->Zoom().SetZY2Max(40);
  Chart->SetTriAxisEnabled(true);
  Wheel({140, 75}, 120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(Chart->Zoom().Height, 100);
  Chart->SetTriAxisEnabled(false);
  // With the third axis hidden, its limit no longer counts and Y narrows to 80.
  Wheel({140, 75}, 120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(Chart->Zoom().Height, 80);
  // An accepted wheel zoom leaves a step to go back to.
  EXPECT_TRUE(Chart->ZoomHistory().CanGoBack());
}

TEST_F(ChartNavigationTest, BackAndForwardStepThroughAMixedSequence) {
  const TViewWindow whole{0, 10, 0, 100, 0, 50}, rect{2.5, 2.45, 31, 49, 15.5, 24.5};
  // a turn forward and back at one place leaves nothing to go back to
  Wheel({140, 75}, 120);
  Wheel({140, 75}, -120);
  ExpectView(View(), whole);
  EXPECT_FALSE(Chart->ZoomHistory().CanGoBack());
  Chart->Zoom().SetActive(true);
  LeftDrag({90, 45}, {140, 95});
  // The X and Y of the rectangle are those of a 49-pixel square from (90, 45), and Y2 is half of
  // Y: 15.5 and 24.5.
  ExpectView(View(), rect);
  // three notches at one place are one step
  for (int k = 0; k < 3; ++k) Wheel({40, 75}, 120);
  // Anchored at the left edge, each notch keeps OffsetX at 2.5 and scales the width by 0.8.
  const TViewWindow wheeled{2.5, 2.45 * 0.8 * 0.8 * 0.8, 31, 49, 15.5, 24.5};
  EXPECT_NEAR(View().Width, wheeled.Width, 1e-12);
  MiddleDrag({140, 75}, {40, 75});
  const TViewWindow panned = View();
  // A pan of 100 of the 200 pixels moves the view by half its width.
  EXPECT_NEAR(panned.OffsetX, 2.5 + wheeled.Width / 2, 1e-12);
  // UnZoom is itself a step, so the back button returns to the panned view.
  Chart->UnZoom();
  ExpectView(View(), whole);

  // the mouse's back button, then the chart's own steps
  Click(Qt::BackButton, {140, 75});
  ExpectView(View(), panned);
  ASSERT_TRUE(Chart->ZoomBack());
  EXPECT_NEAR(View().Width, wheeled.Width, 1e-12);
  // Going back past the pan restores the wheeled view in one step, because the three notches were
  // merged.
  EXPECT_DOUBLE_EQ(View().OffsetX, 2.5);
  ASSERT_TRUE(Chart->ZoomBack());
  ExpectView(View(), rect);
  ASSERT_TRUE(Chart->ZoomBack());
  ExpectView(View(), whole);
  EXPECT_FALSE(Chart->ZoomBack());
  Click(Qt::ForwardButton, {140, 75});
  ExpectView(View(), rect);

  // a new view here drops the ones ahead
  Wheel({140, 75}, -120);
  EXPECT_FALSE(Chart->ZoomForward());
  ASSERT_TRUE(Chart->ZoomBack());
  ExpectView(View(), rect);

  // a new X extent (a run, a file) is other data: the history goes
  Chart->Signal().SetWidth(20);
  EXPECT_FALSE(Chart->ZoomBack());
  EXPECT_EQ(Chart->ZoomHistory().Size(), 0U);
}

TEST_F(ChartNavigationTest, MarkersKeepTheirPixelsThroughWheelAndPan) {
  TUCursor& m = *Chart->aCursor[0];
  m.SetActive(true);
  m.SetPosition(140);
  // Pixel 140 is (140 - 40) / 20 = 5.
  EXPECT_DOUBLE_EQ(m.Value(), 5);
  Wheel({40, 75}, 120);
  EXPECT_EQ(m.Position(), 140);
  // With a width of 8 from the left edge, 100 pixels are 100 * 8 / 200 = 4.
  EXPECT_DOUBLE_EQ(m.Value(), 4);
  MiddleDrag({140, 75}, {40, 75});
  EXPECT_EQ(m.Position(), 140);
  // The pan of 100 pixels moves the offset by 4, so the same pixel reads 4 + 4 = 8.
  EXPECT_DOUBLE_EQ(m.Value(), 8);
}

TEST_F(ChartNavigationTest, EscapeGivesUpTheArmedZoomAndThePan) {
  Chart->Zoom().SetActive(true);
  Chart->OnMouseDownEvent(Chart.get(), mbLeft, 0, 90, 45);
  Chart->OnMouseMoveEvent(Chart.get(), ssLeft, 140, 95);
  // CancelGesture disarms the zoom and releases the button, so the later release applies nothing.
  Chart->CancelGesture();
  EXPECT_FALSE(Chart->Zoom().Active());
  EXPECT_FALSE(Chart->IsLeftButtonPushed());
  Chart->OnMouseUpEvent(Chart.get(), mbLeft, 0, 140, 95);
  ExpectView(View(), {0, 10, 0, 100, 0, 50});

  Mouse(QEvent::MouseButtonPress, Qt::MiddleButton, {140, 75});
  QMouseEvent move(QEvent::MouseMove, QPointF(40, 75), QPointF(Chart->mapToGlobal(QPoint(40, 75))), Qt::NoButton,
                   Qt::MiddleButton, Qt::NoModifier);
  QApplication::sendEvent(Chart.get(), &move);
  // Mid-pan, 100 pixels to the left is a shift of 5 units.
  EXPECT_DOUBLE_EQ(View().OffsetX, 5);
  Chart->CancelGesture();
  // Cancelling the pan restores the view from before the press and leaves no history.
  ExpectView(View(), {0, 10, 0, 100, 0, 50});
  Mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, {40, 75});
  EXPECT_FALSE(Chart->ZoomHistory().CanGoBack());
}

TEST_F(ChartNavigationTest, CrosshairWhileArmedMoveShapeOnlyWhileCarryingAMarker) {
  const auto shape = [&] { return Chart->cursor().shape(); };
  Chart->OnMouseMoveEvent(Chart.get(), 0, 50, 50);
  EXPECT_EQ(shape(), Qt::ArrowCursor);
  Chart->Zoom().SetActive(true);
  Chart->OnMouseMoveEvent(Chart.get(), 0, 50, 50);
  EXPECT_EQ(shape(), Qt::CrossCursor);
  LeftDrag({90, 45}, {140, 95});
  EXPECT_EQ(shape(), Qt::ArrowCursor);
  Chart->aCursor[0]->SetActive(true);
  Chart->OnMouseDownEvent(Chart.get(), mbLeft, 0, 100, 60);
  // A press that takes an active cursor shows the move shape until the release.
  EXPECT_EQ(shape(), Qt::SizeAllCursor);
  Chart->OnMouseUpEvent(Chart.get(), mbLeft, 0, 100, 60);
  EXPECT_EQ(shape(), Qt::ArrowCursor);
}

// A curve clipped at the top, a hidden one, the legend and the marker names, on a larger chart.
TEST_F(ChartNavigationTest, TheLegendAndACurveOnTheTopRowStayVisible) {
  Chart->resize(400, 260);
  TSignal& s = Chart->Signal();
  s.SetNbCrv(2);
  s.SetNbPts(11);
  for (int i = 0; i < 11; ++i)
    for (int c = 0; c < 2; ++c) {
      s.SetXData(c, i, i);
      // Curve 0 lies on Y = 100, the top of the view, and curve 1 on Y = 50.
      s.SetYData(c, i, c == 0 ? 100 : 50);
    }
  s.SetCurveState(0, true);
  // Curve 1 is hidden, so its legend entry is expected as an outline rather than a filled swatch.
  s.SetCurveState(1, false);
  s.Color = {51200, 200};
  Chart->SetLegend({{"Gain x20", 51200, 0}, {"Gain x1", 200, 1}});
  Chart->aCursor[0]->SetActive(true);
  Chart->aCursor[0]->SetCaption("X1");
  Chart->aCursor[0]->SetColor(clRed);
  Chart->aCursor[0]->SetPosition(120);
  const TAppearance& a = Chart->Appearance();
  const auto rowHas = [&](const TBitmap& b, int y, TColor c) {
    int n = 0;
    for (int x = a.WorkOrigin.X; x < a.WorkOrigin.X + a.WorkWidth; ++x) n += b.Pixel(x, y) == c;
    return n;
  };

  Chart->Paint2D();
  EXPECT_GT(rowHas(*Chart->MyBitmap, a.WorkOrigin.Y, 51200), 50) << "as the Parts draw it: on the first row";
  // With this set, the top-row curve is kept off the first row and drawn on the row below.
  Chart->SetCurvesOffFrame(true);
  Chart->Paint2D();
  SavePng(Chart->MyAuxBitmap->Image(), "chart_legend_and_top_curve");
  EXPECT_EQ(rowHas(*Chart->MyBitmap, a.WorkOrigin.Y, 51200), 0);
  EXPECT_GT(rowHas(*Chart->MyBitmap, a.WorkOrigin.Y + 1, 51200), 50);

  const TRect r = Chart->LegendRect();
  ASSERT_GT(r.Right, r.Left);
  // The legend sits 6 pixels in from the work area's right and top edges.
  EXPECT_EQ(r.Right, a.WorkOrigin.X + a.WorkWidth - 6);
  EXPECT_EQ(r.Top, a.WorkOrigin.Y + 6);
  // read from the picture as it is shown
  const QImage shown = Chart->MyAuxBitmap->Image().convertToFormat(QImage::Format_RGB32);
  int green = 0, red = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      green += shown.pixel(x, y) == qRgb(0, 200, 0);
      red += shown.pixel(x, y) == qRgb(200, 0, 0);
    }
  EXPECT_GT(green, 20) << "a filled swatch for the shown curve";
  EXPECT_GT(red, 10) << "an outline for the hidden one";
  // The outlined hidden entry is expected to have fewer colored pixels than the filled shown one.
  EXPECT_LT(red, green);

  // the marker's name beside its line, on the overlay only
  int named = 0;
  for (int y = a.WorkOrigin.Y; y < a.WorkOrigin.Y + 14; ++y)
    for (int x = 123; x < 140; ++x) named += Chart->MyAuxBitmap->Pixel(x, y) != Chart->MyBitmap->Pixel(x, y);
  EXPECT_GT(named, 8);
}

} // namespace
