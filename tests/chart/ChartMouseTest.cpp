/*
 * Mouse tests for TChart2D over a 201 by 101 pixel work area at (40, 25) that shows X 0 to 10 and
 * Y 0 to 100, so one X unit is 20 pixels and one Y unit is one row. Presses, moves and releases go
 * either straight to the OnMouse*Event handlers or through Qt events that take the widget's own
 * routes. They check rectangle zoom, its limits and its drawing, cursor dragging, the pointer
 * shape, markers, the legend and the host's overlay box. The last test checks the free helpers
 * KeptInside, QuietestCorner and TBoxDrag, which place and drag that box.
 */
#include "chart/Chart2D.h"
#include "support/SavePng.h"
#include "support/WidgetApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <memory>
#include <vector>

namespace {

// A control whose work area is 201 x 101 pixels at (40, 25), showing X 0 ... 10 and Y 0 ... 100.
class ChartMouseTest : public ::testing::Test {
protected:
  // kLeft and kTop match the chart's default work origin, and the resize below leaves the 15 and
  // 50 pixel right and bottom lanes around the work area.
  static constexpr int kLeft = 40, kTop = 25, kWidth = 201, kHeight = 101;
  // This color is planted in a pixel to tell whether a later full redraw painted over it.
  static constexpr TColor kPlanted = 0x123456;

  void SetUp() override {
    EnsureWidgetApp();
    Chart = std::make_unique<TChart2D>();
    Chart->resize(kLeft + kWidth + 15, kTop + kHeight + 50);
    Chart->Signal().SetNbPts(2);
    Chart->Signal().SetWidth(10);
    Chart->Signal().SetHeight(100);
    Chart->Signal().SetHeight2(100);
    // One paint before any event sets the scales and both bitmaps.
    Chart->Paint2D();
    Chart->SetOnCursorMove([this](TChart2D*) { ++Moves; });
  }

  void Press(int x, int y, TMouseButton b = mbLeft) { Chart->OnMouseDownEvent(Chart.get(), b, 0, x, y); }
  void Move(int x, int y) { Chart->OnMouseMoveEvent(Chart.get(), ssLeft, x, y); }
  void Release(int x, int y, TMouseButton b = mbLeft) { Chart->OnMouseUpEvent(Chart.get(), b, 0, x, y); }
  // Drag sends only one move, so the rectangle or cursor jumps straight to the end point.
  void Drag(int x0, int y0, int x1, int y1) {
    Press(x0, y0);
    Move(x1, y1);
    Release(x1, y1);
  }

  struct View {
    double OffsetX, Width, OffsetY, Height;
  };
  View Window() const {
    const TZoom& z = Chart->Zoom();
    return {z.OffsetX, z.Width, z.OffsetY, z.Height};
  }
  void ExpectWindow(View v) const {
    const View w = Window();
    EXPECT_DOUBLE_EQ(w.OffsetX, v.OffsetX);
    EXPECT_DOUBLE_EQ(w.Width, v.Width);
    EXPECT_DOUBLE_EQ(w.OffsetY, v.OffsetY);
    EXPECT_DOUBLE_EQ(w.Height, v.Height);
  }

  TUCursor& Cursor(int i) { return *Chart->aCursor[static_cast<std::size_t>(i)]; }

  // Markers 0 and 1 become vertical and active at the given pixel columns; cursors 2 and 3 stay
  // inactive.
  void VerticalCursors(int p0, int p1) {
    for (int i : {0, 1}) {
      Cursor(i).SetOrientation(VERTICAL);
      Cursor(i).SetActive(true);
    }
    Cursor(0).SetPosition(p0);
    Cursor(1).SetPosition(p1);
  }

  std::unique_ptr<TChart2D> Chart;
  int Moves = 0;
};

TEST_F(ChartMouseTest, ADraggedRectangleBecomesTheViewWhicheverWayItIsDrawn) {
  const struct { int X0, Y0, X1, Y1; } drags[] = {{90, 45, 140, 95}, {140, 95, 90, 45}};
  for (const auto& d : drags) {
    // Each drag starts from the whole view, and the zoom must be armed again because an applied
    // rectangle disarms it.
    Chart->UnZoom();
    Chart->Zoom().SetActive(true);
    Drag(d.X0, d.Y0, d.X1, d.Y1);
    // r = (90, 45, 140, 95): 49 pixels each way
    ExpectWindow({2.5, 2.45, 31, 49});
    EXPECT_DOUBLE_EQ(Chart->Zoom().Height2, 49);
    EXPECT_FALSE(Chart->Zoom().Active());
    EXPECT_FALSE(Chart->IsLeftButtonPushed());
    // The scales are recomputed for the new window: 200 pixels over 2.45.
    EXPECT_DOUBLE_EQ(Chart->Signal().RatioX, 200 / 2.45);
  }
}

TEST_F(ChartMouseTest, RectanglesAtOrBelowTheLimitsAreRejectedAndDisarm) {
  const struct {
    const char* Case;
    int X0, Y0, X1, Y1;
    bool TriAxis;
    double Height2;
  } cases[] = {
      {"a click at one point", 90, 45, 90, 45, false, 100},
      {"two pixels wide: w = 1 gives 0.05 > 0.001, but h = -1", 90, 45, 92, 45, false, 100},
      {"second axis: 49 rows of 0.002 are 0.00098", 90, 45, 140, 95, true, 0.002},
  };
  // Each rejected rectangle leaves the whole view, and still disarms the zoom and releases the
  // button.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    Chart->UnZoom();
    Chart->SetTriAxisEnabled(c.TriAxis);
    // Height2 is set on the zoom directly to put the second axis just under its limit.
    Chart->Zoom().Height2 = c.Height2;
    Chart->Zoom().SetActive(true);
    Drag(c.X0, c.Y0, c.X1, c.Y1);
    ExpectWindow({0, 10, 0, 100});
    EXPECT_FALSE(Chart->Zoom().Active());
    EXPECT_FALSE(Chart->IsLeftButtonPushed());
  }
  // the second axis at 0.0021: 0.001029 passes
  Chart->UnZoom();
  Chart->Zoom().Height2 = 0.0021;
  Chart->Zoom().SetActive(true);
  Drag(90, 45, 140, 95);
  EXPECT_DOUBLE_EQ(Chart->Zoom().Width, 2.45);
}

TEST_F(ChartMouseTest, TheRectangleStaysInsideTheWorkAreaAndIsDrawnOverThePicture) {
  Chart->Zoom().SetActive(true);
  // A press left of and above the work area is pulled in to its top-left pixel, (40, 25).
  Press(10, 10);
  const TRect& r = Chart->Zoom().RectZoom;
  EXPECT_EQ((std::vector<int>{r.Left, r.Top, r.Right, r.Bottom}), (std::vector<int>{40, 25, 40, 25}));
  // Right and Bottom clamp to 241 and 126, one past the last pixel of the 201 by 101 area.
  Move(400, 300);
  EXPECT_EQ((std::vector<int>{r.Left, r.Top, r.Right, r.Bottom}), (std::vector<int>{40, 25, 241, 126}));
  const TBitmap& aux = *Chart->MyAuxBitmap;
  SavePng(aux.Image(), "mouse_zoom_rectangle");
  // the dotted red border starts at the press point and ends one pixel inside the far corner
  EXPECT_EQ(aux.Pixel(40, 25), clRed);
  EXPECT_EQ(aux.Pixel(240, 125), clRed);
  // Past the border, the auxiliary bitmap shows the main picture unchanged.
  EXPECT_EQ(aux.Pixel(241, 126), Chart->MyBitmap->Pixel(241, 126));
  EXPECT_EQ(aux.Pixel(241, 125), Chart->MyBitmap->Pixel(241, 125));
  // The rectangle is drawn on the auxiliary bitmap only; the main picture keeps its white
  // background at (40, 25).
  EXPECT_EQ(Chart->MyBitmap->Pixel(40, 25), clWhite);

  // a view of the whole work area is no zoom at all but is applied as one
  Release(400, 300);
  ExpectWindow({0, 10, 0, 100});
  EXPECT_FALSE(Chart->Zoom().Active());
  // Releasing removes the rectangle from the composed picture.
  EXPECT_NE(Chart->MyAuxBitmap->Pixel(40, 25), clRed);
}

TEST_F(ChartMouseTest, APressMovesTheNearestCursorAndADragCarriesIt) {
  VerticalCursors(100, 120);
  // Cursors at 100 and 120 are both 10 pixels from the press at 110.
  Press(110, 60);
  // equal distances go to the later cursor; one notice from the press, one per cursor drawn
  EXPECT_EQ(Chart->NearestCursorIndex(), 1);
  EXPECT_EQ(Chart->XNearestCursor, 1);
  EXPECT_EQ(Cursor(1).Position(), 110);
  EXPECT_EQ(Cursor(0).Position(), 100);
  EXPECT_EQ(Moves, 3);
  Move(300, 60);
  // The move to 300 is held at 240, the last column, whose value is (240 - 40) / 20 = 10.
  EXPECT_EQ(Cursor(1).Position(), 240);
  EXPECT_DOUBLE_EQ(Cursor(1).Value(), 10);
  // The move brings three more notices, as the press did.
  EXPECT_EQ(Moves, 6);
  Release(300, 60);
  EXPECT_FALSE(Chart->IsLeftButtonPushed());
  // a move without the button only sets the pointer
  Moves = 0;
  Move(50, 60);
  EXPECT_EQ(Cursor(1).Position(), 240);
  EXPECT_EQ(Moves, 0);
}

TEST_F(ChartMouseTest, OnlyTheFirstFourCursorsAnswerThePointer) {
  // Only cursor 4 is made active, and cursors 0 to 3 stay inactive after the rebuild, so no
  // nearest cursor is found.
  Chart->SetCursorNumber(5);
  Cursor(4).SetActive(true);
  Cursor(4).SetPosition(100);
  Press(150, 60);
  Move(160, 60);
  EXPECT_EQ(Cursor(4).Position(), 100);
  EXPECT_EQ(Chart->NearestCursorIndex(), -1);
  EXPECT_TRUE(Chart->IsLeftButtonPushed());
  Release(160, 60);
  EXPECT_FALSE(Chart->IsLeftButtonPushed());
}

TEST_F(ChartMouseTest, OtherButtonsAndTheOverviewChangeNothing) {
  VerticalCursors(100, 120);
  Chart->Zoom().SetActive(true);
  Chart->Zoom().RectZoom = {1, 2, 3, 4};
  for (TMouseButton b : {mbRight, mbMiddle}) {
    Press(150, 60, b);
    Release(160, 70, b);
  }
  // With bOverview set, a left press, move and release are all ignored as well.
  Chart->bOverview = true;
  Press(150, 60);
  Move(160, 70);
  Release(160, 70);
  EXPECT_TRUE(Chart->Zoom().Active());
  EXPECT_FALSE(Chart->IsLeftButtonPushed());
  EXPECT_EQ(Chart->Zoom().RectZoom.Right, 3);
  EXPECT_EQ(Cursor(1).Position(), 120);
  ExpectWindow({0, 10, 0, 100});
  EXPECT_EQ(Moves, 0);
}

TEST_F(ChartMouseTest, ADragOnlyRecomposesAndAnAppliedZoomRedraws) {
  // a pixel that only a full redraw would paint over
  Chart->MyBitmap->SetPixel(5, 5, kPlanted);
  VerticalCursors(100, 120);
  Press(110, 60);
  // Dragging a cursor across the area sends many moves, each expected only to recompose.
  for (int x = 60; x < 230; x += 10) Move(x, 60);
  Release(230, 60);
  Chart->Zoom().SetActive(true);
  Press(90, 45);
  // Growing the zoom rectangle with each move is also expected only to recompose, so the planted
  // pixel stays in both bitmaps.
  for (int x = 95; x <= 140; x += 5) Move(x, x - 45);
  EXPECT_EQ(Chart->MyBitmap->Pixel(5, 5), kPlanted);
  EXPECT_EQ(Chart->MyAuxBitmap->Pixel(5, 5), kPlanted);
  // Applying the zoom redraws the whole chart, so the planted pixel is gone from both bitmaps.
  Release(140, 95);
  EXPECT_NE(Chart->MyBitmap->Pixel(5, 5), kPlanted);
  EXPECT_NE(Chart->MyAuxBitmap->Pixel(5, 5), kPlanted);
}

TEST_F(ChartMouseTest, UnZoomShowsTheWholeDataAndCursorsKeepTheirPixels) {
  VerticalCursors(140, 190);
  Chart->Zoom().SetActive(true);
  Drag(90, 45, 140, 95);
  // Cursors keep their pixels across a zoom, so their values move with the window.
  EXPECT_DOUBLE_EQ(Cursor(0).Value(), 2.5 + 100 * 2.45 / 200);
  Chart->Zoom().SetActive(true);
  // The zoom is armed before UnZoom to show that UnZoom leaves Active alone.
  Chart->UnZoom();
  ExpectWindow({0, 10, 0, 100});
  EXPECT_TRUE(Chart->Zoom().Active()); // left as it was
  EXPECT_EQ(Cursor(0).Position(), 140);
  // Back on the whole view, pixel 140 is (140 - 40) / 20 = 5 and pixel 190 is 7.5.
  EXPECT_DOUBLE_EQ(Cursor(0).Value(), 5);
  EXPECT_DOUBLE_EQ(Cursor(1).Value(), 7.5);
}

TEST_F(ChartMouseTest, RestoreZoomScalesTheKeptWindowWithTheData) {
  TZoom& z = Chart->Zoom();
  z.RestoreZoom(); // nothing kept yet: the window stays
  ExpectWindow({0, 10, 0, 100});
  z.OffsetX = 2;
  z.Width = 2;
  // The kept window runs from 2 to 4 on a width of 10.
  z.StoreZoom();
  Chart->Signal().SetWidth(20);
  // Doubling the signal's width doubles the kept offset and width.
  z.RestoreZoom();
  EXPECT_DOUBLE_EQ(z.OffsetX, 4);
  EXPECT_DOUBLE_EQ(z.Width, 4);
  EXPECT_DOUBLE_EQ(Chart->Signal().RatioX, 20); // the scales are left to the host
}

TEST_F(ChartMouseTest, ThePointerShowsWhetherTheZoomIsArmed) {
  Chart->OnMouseMoveEvent(Chart.get(), 0, 50, 50);
  EXPECT_EQ(Chart->cursor().shape(), Qt::ArrowCursor);
  Chart->Zoom().SetActive(true);
  Chart->OnMouseMoveEvent(Chart.get(), 0, 50, 50);
  EXPECT_EQ(Chart->cursor().shape(), Qt::CrossCursor);
  Drag(90, 45, 140, 95);
  EXPECT_EQ(Chart->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ChartMouseTest, MarkedPointsGrowAndClearWithoutRepainting) {
  Chart->MyBitmap->SetPixel(5, 5, kPlanted);
  // Markers only join the list and ClearMarker only empties it; neither repaints, so the planted
  // pixel stays.
  Chart->AddMarker(1, 2);
  Chart->AddMarker(3, 4);
  ASSERT_EQ(Chart->MarkedPointList().size(), 2U);
  EXPECT_DOUBLE_EQ(Chart->MarkedPointList()[1].X, 3);
  EXPECT_DOUBLE_EQ(Chart->MarkedPointList()[1].Y, 4);
  Chart->ClearMarker();
  EXPECT_TRUE(Chart->MarkedPointList().empty());
  EXPECT_EQ(Chart->MyBitmap->Pixel(5, 5), kPlanted);
}

// Builds a Qt mouse event at a widget point with its global position and delivers it
// synchronously, so the widget's own event routes handle it.
void Send(QWidget& w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
  QMouseEvent e(type, QPointF(at), QPointF(w.mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

TEST_F(ChartMouseTest, TheControlsEventsTakeTheRoutesAHostMayReplace) {
  VerticalCursors(100, 120);
  // Cursor 0 at 100 is 40 pixels from the press at 60 and cursor 1 is 60 pixels away, so cursor 0
  // is taken and then carried to 70.
  Send(*Chart, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {60, 50});
  Send(*Chart, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {70, 50});
  EXPECT_EQ(Cursor(0).Position(), 70);
  EXPECT_TRUE(Chart->IsLeftButtonPushed());

  struct {
    int Calls = 0;
    TMouseButton Button = mbMiddle;
    TShiftState Shift = 0;
    int X = 0, Y = 0;
  } seen;
  // This host handler replaces the chart's own mouse-up route and receives the converted button,
  // shift state and position.
  Chart->SetOnMouseUp([&](QObject*, TMouseButton b, TShiftState s, int x, int y) {
    ++seen.Calls;
    seen = {seen.Calls, b, s, x, y};
  });
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(71, 52), QPointF(Chart->mapToGlobal(QPoint(71, 52))),
                 Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
  QApplication::sendEvent(Chart.get(), &up);
  EXPECT_EQ(seen.Calls, 1);
  EXPECT_EQ(seen.Button, mbLeft);
  EXPECT_EQ(seen.Shift, static_cast<TShiftState>(ssShift));
  EXPECT_EQ(seen.X, 71);
  EXPECT_EQ(seen.Y, 52);
  // the host did not pass the release on, so the drag goes on
  EXPECT_TRUE(Chart->IsLeftButtonPushed());
}

} // namespace

namespace {

// A click on a curve's name goes to the host with that curve, and not on to the markers.
TEST_F(ChartMouseTest, ALegendClickNamesItsCurveAndMovesNoMarker) {
  // Each entry has a name, a color and the curve number that a click reports.
  Chart->SetLegend({{"Gain x1", 200, 0}, {"Gain x20", 51200, 1}});
  VerticalCursors(60, 80);
  Chart->Paint2D();
  const TRect legend = Chart->LegendRect();
  ASSERT_GT(legend.Bottom - legend.Top, 10);
  std::vector<int> clicked;
  Chart->SetOnLegendClick([&](int curve) { clicked.push_back(curve); });
  // The row positions assume 4 pixels of padding above and below two equal rows.
  const int rowHeight = (legend.Bottom - legend.Top - 8) / 2;
  Send(*Chart, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {legend.Left + 10, legend.Top + 5});
  Send(*Chart, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {legend.Left + 10, legend.Top + 5});
  // The second press is near the right edge, halfway down the second row.
  Send(*Chart, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton,
       {legend.Right - 3, legend.Top + 4 + rowHeight + rowHeight / 2});
  Send(*Chart, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton,
       {legend.Right - 3, legend.Top + 4 + rowHeight + rowHeight / 2});
  EXPECT_EQ(clicked, (std::vector<int>{0, 1}));
  EXPECT_EQ(Cursor(0).Position(), 60);
  EXPECT_EQ(Cursor(1).Position(), 80);
  EXPECT_FALSE(Chart->IsLeftButtonPushed());
  // beside the legend a press is the markers' as before
  Send(*Chart, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {legend.Left - 5, legend.Top + 5});
  EXPECT_EQ(clicked.size(), 2u);
  EXPECT_EQ(Cursor(1).Position(), legend.Left - 5);
}

// The host's box is first put in the corner with the fewest curve pixels, follows its title
// when dragged, stays inside the work area, and keeps its place when the box is drawn again.
TEST_F(ChartMouseTest, TheHostsBoxStartsInTheQuietestCornerAndFollowsItsTitle) {
  // One visible curve runs from (0, 100) to (10, 0), a diagonal from the top-left to the
  // bottom-right of the work area.
  Chart->Signal().SetNbCrv(2);
  Chart->Signal().Color[0] = 200;
  Chart->Signal().SetNbPts(2);
  Chart->Signal().SetXData(0, 0, 0);
  Chart->Signal().SetYData(0, 0, 100);
  Chart->Signal().SetXData(0, 1, 10);
  Chart->Signal().SetYData(0, 1, 0);
  Chart->Signal().SetCurveState(0, true);
  // The first paint has no box, so the corner search reads a picture that holds only the curve.
  Chart->Paint2D();
  TChartOverlay box;
  box.BoxLines = {"Fit", "a = 1"};
  Chart->Overlays = {box};
  Chart->Paint2D(); // its first place is read off the picture shown before it
  const TRect area{kLeft, kTop, kLeft + kWidth, kTop + kHeight};
  const TRect first = Chart->OverlayBoxRect();
  SavePng(Chart->MyAuxBitmap->Image(), "chart_box_first_place");
  ASSERT_GT(first.Right - first.Left, 10);
  // the curve runs from top left to bottom right: the other two corners are free
  const bool topRight = first.Right > kLeft + kWidth / 2 && first.Bottom < kTop + kHeight / 2;
  const bool bottomLeft = first.Left < kLeft + kWidth / 2 && first.Top > kTop + kHeight / 2;
  EXPECT_TRUE(topRight || bottomLeft) << first.Left << "," << first.Top;

  VerticalCursors(60, 200);
  const QPoint title(first.Left + 3, first.Top + 3);
  Send(*Chart, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, title);
  // The title is dragged 30 pixels left and 20 pixels down.
  Send(*Chart, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, title + QPoint(-30, 20));
  const TRect moved = Chart->OverlayBoxRect();
  EXPECT_EQ(moved.Left, KeptInside({first.Left - 30, first.Top + 20, first.Right - 30, first.Bottom + 20}, area).Left);
  // The top follows by 20 unless that would push the box past the bottom of the area, where it
  // stops flush.
  EXPECT_EQ(moved.Top, first.Top + 20 > area.Bottom - (first.Bottom - first.Top)
                           ? area.Bottom - (first.Bottom - first.Top)
                           : first.Top + 20);
  // A drag far up and to the left pins the box to the area's top-left corner.
  Send(*Chart, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, title + QPoint(-5000, -5000));
  const TRect corner = Chart->OverlayBoxRect();
  EXPECT_EQ(corner.Left, area.Left);
  EXPECT_EQ(corner.Top, area.Top);
  Send(*Chart, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, title + QPoint(-5000, -5000));
  EXPECT_EQ(Cursor(0).Position(), 60) << "the drag was the box's, not a marker's";
  EXPECT_EQ(Cursor(1).Position(), 200);

  Chart->Overlays = {box}; // a new fit: the box stays where the user put it
  Chart->Paint2D();
  EXPECT_EQ(Chart->OverlayBoxRect(), corner);
  // a press below the title is the markers' again
  Send(*Chart, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {corner.Left + 3, corner.Bottom - 2});
  EXPECT_EQ(Cursor(0).Position(), corner.Left + 3);
}

TEST(BoxPlace, KeptInsideAndTheQuietestCorner) {
  const TRect area{10, 10, 110, 60};
  const struct {
    TRect Box, Kept;
  } kept[] = {{{20, 20, 40, 30}, {20, 20, 40, 30}},
              {{0, 0, 20, 10}, {10, 10, 30, 20}},
              {{100, 55, 120, 65}, {90, 50, 110, 60}},
              {{-500, 500, -480, 510}, {10, 50, 30, 60}},
              {{0, 0, 300, 10}, {10, 10, 310, 20}}};
  // A box partly outside is shifted in whole and keeps its size; a box wider than the area is set
  // flush with the left edge and keeps its width.
  for (const auto& c : kept) EXPECT_EQ(KeptInside(c.Box, area), c.Kept) << c.Box.Left << "," << c.Box.Top;

  // at 1x and 2x: ink in the top-left, then the top-right taken by a widget
  for (const double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    // The picture is sized in device pixels at the given ratio while the area and box sizes stay
    // logical, and both ratios are expected to give the same corners.
    QImage picture(static_cast<int>(120 * ratio), static_cast<int>(70 * ratio), QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::white);
    for (int y = 0; y < 30 * ratio; ++y)
      for (int x = 0; x < 40 * ratio; ++x) picture.setPixel(x, y, qRgb(200, 0, 0));
    // The box is 20 by 10 and sits 2 pixels from the edges. The inked top-left is passed over for
    // the top-right, at 110 - 2 - 20 = 88.
    EXPECT_EQ(QuietestCorner(picture, area, 20, 10, 2), (TRect{88, 12, 108, 22}));
    const TRect widget{80, 10, 110, 30};
    // With the top-right covered by the widget rectangle, the bottom-left at 60 - 2 - 10 = 48 is
    // chosen over the equally clear bottom-right.
    EXPECT_EQ(QuietestCorner(picture, area, 20, 10, 2, {&widget, 1}), (TRect{12, 48, 32, 58}));
    // where every corner is as full, the first
    picture.fill(qRgb(0, 0, 0));
    EXPECT_EQ(QuietestCorner(picture, area, 20, 10, 2), (TRect{12, 12, 32, 22}));
  }

  TBoxDrag drag;
  // Begin takes a title band of 5 rows; y 27 is past 20 + 5, so no drag starts and Move returns
  // nothing.
  EXPECT_FALSE(drag.Begin(25, 27, {20, 20, 40, 30}, 5)) << "below the title";
  EXPECT_FALSE(drag.Move(30, 30, area));
  ASSERT_TRUE(drag.Begin(25, 22, {20, 20, 40, 30}, 5));
  // The box moves by the pointer's 10 and 10 from where the drag began.
  EXPECT_EQ(drag.Move(35, 32, area), (TRect{30, 30, 50, 40}));
  // A far move keeps the box inside the area, flush with its bottom-right.
  EXPECT_EQ(drag.Move(500, 500, area), (TRect{90, 50, 110, 60}));
  drag.End();
  EXPECT_FALSE(drag.Active());
}

} // namespace
