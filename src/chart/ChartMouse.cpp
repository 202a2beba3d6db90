// Dragging the markers, the zoom rectangle, the view window and the marked points.

#include "chart/Chart2D.h"

#include "platform/Application.h"

#include <QMouseEvent>

#include <algorithm>
#include <optional>

namespace {

std::optional<TMouseButton> ButtonOf(Qt::MouseButton b) {
  switch (b) {
  case Qt::LeftButton:
    return mbLeft;
  case Qt::RightButton:
    return mbRight;
  case Qt::MiddleButton:
    return mbMiddle;
  default:
    return std::nullopt;
  }
}

TShiftState ShiftOf(const QMouseEvent& e) {
  TShiftState s = 0;
  const Qt::KeyboardModifiers keys = e.modifiers();
  const Qt::MouseButtons held = e.buttons();
  if (keys & Qt::ShiftModifier) s |= ssShift;
  if (keys & Qt::AltModifier) s |= ssAlt;
  if (keys & Qt::ControlModifier) s |= ssCtrl;
  if (held & Qt::LeftButton) s |= ssLeft;
  if (held & Qt::RightButton) s |= ssRight;
  if (held & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

QPoint PointOf(const QMouseEvent& e) { return e.position().toPoint(); }

} // namespace

// The control's events, through the routes a host may have replaced. Nothing thrown
// by a handler may cross Qt's event loop.
void TChart2D::mousePressEvent(QMouseEvent* event) {
  if (NavigationPress(*event)) return;
  if (BoxDragEvent(*event, true)) return;
  if (event->button() == Qt::LeftButton && FOnLegendClick && !bOverview) {
    const QPoint at = PointOf(*event);
    if (const int curve = LegendCurveAt(at.x(), at.y()); curve >= 0) {
      Guarded([&] { FOnLegendClick(curve); });
      return;
    }
  }
  const auto button = ButtonOf(event->button());
  if (!button || !FOnMouseDown) return;
  const QPoint p = PointOf(*event);
  Guarded([&] { FOnMouseDown(this, *button, ShiftOf(*event), p.x(), p.y()); });
}

void TChart2D::mouseMoveEvent(QMouseEvent* event) {
  if (BoxDragEvent(*event, false)) return;
  const QPoint p = PointOf(*event);
  if (Panning) Guarded([&] { PanTo(p.x(), p.y()); });
  if (FOnMouseMove) Guarded([&] { FOnMouseMove(this, ShiftOf(*event), p.x(), p.y()); });
}

void TChart2D::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && MyBoxDrag.Active()) return MyBoxDrag.End();
  if (event->button() == Qt::MiddleButton && Panning) Guarded([this] { EndPan(); });
  const auto button = ButtonOf(event->button());
  if (!button || !FOnMouseUp) return;
  const QPoint p = PointOf(*event);
  Guarded([&] { FOnMouseUp(this, *button, ShiftOf(*event), p.x(), p.y()); });
}

// The host's box follows its title dragged with the left button; the press and the moves go no
// further, to the markers or the zoom.
bool TChart2D::BoxDragEvent(const QMouseEvent& e, bool press) {
  const QPoint p = PointOf(e);
  if (press)
    return e.button() == Qt::LeftButton && !bOverview && !MyZoom->Active() &&
           MyBoxDrag.Begin(p.x(), p.y(), MyBoxRect, MyBoxTitle);
  if (!MyBoxDrag.Active()) return false;
  const TAppearance& a = *MyAppearance;
  const TRect area{a.WorkOrigin.X, a.WorkOrigin.Y, a.WorkOrigin.X + a.WorkWidth, a.WorkOrigin.Y + a.WorkHeight};
  if (const auto r = MyBoxDrag.Move(p.x(), p.y(), area);
      r && TPoint{r->Left, r->Top} != TPoint{MyBoxRect.Left, MyBoxRect.Top}) {
    MyBoxAt = TPoint{r->Left, r->Top};
    Guarded([this] { Paint2D(); }); // the box is part of the picture under the markers
  }
  return true;
}

// Only the first four cursors answer the mouse.
bool TChart2D::AnyOfFirstFourCursorsActive() const {
  for (std::size_t i = 0; i < 4 && i < aCursor.size(); ++i)
    if (aCursor[i]->Active()) return true;
  return false;
}

void TChart2D::MoveCursorTo(int index, int X, int Y) {
  if (index < 0 || static_cast<std::size_t>(index) >= aCursor.size()) return;
  TUCursor& c = *aCursor[static_cast<std::size_t>(index)];
  c.SetPosition(c.Orientation() == VERTICAL ? X : Y);
  if (FOnCursorMove) FOnCursorMove(this);
}

void TChart2D::OnMouseDownEvent(QObject* /*Sender*/, TMouseButton Button, TShiftState /*Shift*/, int X, int Y) {
  if (bOverview || Button != mbLeft) return;
  LeftButtonPushed = true;
  const bool cursors = AnyOfFirstFourCursorsActive();
  const TAppearance& a = *MyAppearance;
  if (MyZoom->Active()) {
    const int x = std::clamp(X, a.WorkOrigin.X, std::max(a.WorkOrigin.X, a.WorkOrigin.X + a.WorkWidth));
    const int y = std::clamp(Y, a.WorkOrigin.Y, std::max(a.WorkOrigin.Y, a.WorkOrigin.Y + a.WorkHeight));
    MyZoom->RectZoom = {x, y, x, y};
  } else if (cursors) {
    NearestCursor = GetNearestCursor(X, Y);
    if (NearestCursor >= -1 && NearestCursor <= 1) XNearestCursor = NearestCursor;
    // no distance limit: the nearest cursor jumps to the pointer
    if (NearestCursor != -1) MoveCursorTo(NearestCursor, X, Y);
  }
  UpdatePointerShape();
  Paint();
}

void TChart2D::OnMouseMoveEvent(QObject* /*Sender*/, TShiftState /*Shift*/, int X, int Y) {
  if (bOverview) return;
  UpdatePointerShape();
  if (!LeftButtonPushed) return;
  const TAppearance& a = *MyAppearance;
  if (MyZoom->Active()) {
    MyZoom->RectZoom.Right = std::clamp(X, a.WorkOrigin.X, std::max(a.WorkOrigin.X, a.WorkOrigin.X + a.WorkWidth));
    MyZoom->RectZoom.Bottom = std::clamp(Y, a.WorkOrigin.Y, std::max(a.WorkOrigin.Y, a.WorkOrigin.Y + a.WorkHeight));
  } else if (AnyOfFirstFourCursorsActive() && NearestCursor != -1) {
    MoveCursorTo(NearestCursor, X, Y);
  }
  // recomposes only: the static picture stays as it is
  Paint();
}

void TChart2D::OnMouseUpEvent(QObject* /*Sender*/, TMouseButton Button, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  if (bOverview || Button != mbLeft) return;
  const TRect& z = MyZoom->RectZoom;
  const TRect r{std::min(z.Left, z.Right), std::min(z.Top, z.Bottom), std::max(z.Left, z.Right),
                std::max(z.Top, z.Bottom)};
  ApplyZoomRect(r);
  LeftButtonPushed = false;
  UpdatePointerShape();
  Paint();
}

// A rectangle is applied only while the zoom is armed and when none of the new extents
// would be at or below its limit; either way the zoom is disarmed.
void TChart2D::ApplyZoomRect(const TRect& r) {
  TZoom& z = *MyZoom;
  const TAppearance& a = *MyAppearance;
  const int h = r.Bottom - r.Top - 1;
  const int w = r.Right - r.Left - 1;
  const double spanX = a.WorkWidth - 1, spanY = a.WorkHeight - 1;
  // a work area of one pixel or none has no scale to zoom on
  if (spanX <= 0 || spanY <= 0) {
    z.SetActive(false);
    return;
  }
  if (h * z.Height / spanY <= z.ZYMax() || w * z.Width / spanX <= z.ZXMax()) z.SetActive(false);
  // the second axis is held to its own limit the same way
  if (MyTriAxisEnabled && h * z.Height2 / spanY <= z.ZY2Max()) z.SetActive(false);
  if (!z.Active()) return;

  const TViewWindow before = ViewOf(z);
  const int fromBottom = a.WorkOrigin.Y + a.WorkHeight - r.Bottom;
  z.OffsetX = (r.Left - a.WorkOrigin.X) * z.Width / spanX + z.OffsetX;
  z.OffsetY = fromBottom * z.Height / spanY + z.OffsetY;
  z.OffsetY2 = fromBottom * z.Height2 / spanY + z.OffsetY2;
  z.Width = w * z.Width / spanX;
  z.Height = h * z.Height / spanY;
  z.Height2 = h * z.Height2 / spanY;
  z.SetActive(false);
  setCursor(Qt::ArrowCursor);
  ComputeRatios();
  Paint2D();
  Record(before);
}

void TChart2D::UnZoom() {
  const TViewWindow before = ViewOf(*MyZoom);
  ShowWholeData(THeight2Rule::Own);
  ComputeRatios();
  if (bOverview) fClear(clWhite);
  Paint2D();
  Record(before);
}

void TChart2D::AddMarker(double X, double Y) { MarkedPoints.push_back({X, Y}); }

void TChart2D::ClearMarker() { MarkedPoints.clear(); }
