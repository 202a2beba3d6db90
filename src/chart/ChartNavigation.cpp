// The wheel, the middle-button pan, the touchpad pinch and the history of views.

#include "chart/Chart2D.h"

#include "platform/Application.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

double ShareAcross(int p, int origin, int size) {
  return size > 1 ? std::clamp(static_cast<double>(p - origin) / (size - 1), 0.0, 1.0) : 0.5;
}

} // namespace

TZoomHistory& TChart2D::CurrentHistory() {
  if (MyZoom->XExtentSets != HistoryExtentSets) {
    MyHistory.Clear();
    HistoryExtentSets = MyZoom->XExtentSets;
    LastWasWheel = false;
  }
  return MyHistory;
}

const TZoomHistory& TChart2D::ZoomHistory() { return CurrentHistory(); }

// Steps of one wheel turn at one place make one entry, so that Back undoes the turn.
void TChart2D::Record(const TViewWindow& before, bool mergeWheel) {
  TZoomHistory& h = CurrentHistory();
  const TViewWindow after = ViewOf(*MyZoom);
  if (mergeWheel && h.CanGoBack() && !h.CanGoForward())
    h.ReplaceCurrent(after);
  else
    h.Push(before, after);
  LastWasWheel = false;
}

void TChart2D::ShowView(const TViewWindow& v) {
  SetView(*MyZoom, v);
  ComputeRatios();
  Paint2D();
}

bool TChart2D::WheelZoomAt(int X, int Y, int angleDelta, TZoomAxes axes) {
  if (bOverview || angleDelta == 0 || LeftButtonPushed || Panning) return false;
  const TAppearance& a = *MyAppearance;
  const TViewWindow before = ViewOf(*MyZoom);
  const auto zoomed =
      ZoomedAbout(before, axes, WheelFactor(angleDelta), ShareAcross(X, a.WorkOrigin.X, a.WorkWidth),
                  1 - ShareAcross(Y, a.WorkOrigin.Y, a.WorkHeight), LimitsOf(*MyZoom, MyTriAxisEnabled));
  if (!zoomed) return false;
  const bool sameTurn = LastWasWheel && LastWheelAt == QPoint(X, Y);
  ShowView(*zoomed);
  Record(before, sameTurn);
  LastWasWheel = true;
  LastWheelAt = QPoint(X, Y);
  return true;
}

bool TChart2D::PinchZoomAt(int X, double factor) {
  if (bOverview || LeftButtonPushed || Panning) return false;
  const TAppearance& a = *MyAppearance;
  const auto zoomed = ZoomedAbout(ViewOf(*MyZoom), TZoomAxes::X, factor, ShareAcross(X, a.WorkOrigin.X, a.WorkWidth),
                                  0.5, LimitsOf(*MyZoom, MyTriAxisEnabled));
  if (!zoomed) return false;
  ShowView(*zoomed);
  return true;
}

void TChart2D::BeginPan(int X, int Y) {
  if (bOverview || LeftButtonPushed) return;
  Panning = true;
  PanFrom = QPoint(X, Y);
  PanStart = ViewOf(*MyZoom);
  UpdatePointerShape();
}

// Each move places the view from where the pan began, so no rounding accumulates.
void TChart2D::PanTo(int X, int Y) {
  if (!Panning) return;
  const TAppearance& a = *MyAppearance;
  ShowView(Panned(PanStart, X - PanFrom.x(), Y - PanFrom.y(), a.WorkWidth - 1, a.WorkHeight - 1));
}

void TChart2D::EndPan() {
  if (!Panning) return;
  Panning = false;
  Record(PanStart);
  UpdatePointerShape();
}

bool TChart2D::ZoomBack() {
  if (Panning || LeftButtonPushed) return false;
  const auto v = CurrentHistory().Back();
  if (!v) return false;
  LastWasWheel = false;
  ShowView(*v);
  return true;
}

bool TChart2D::ZoomForward() {
  if (Panning || LeftButtonPushed) return false;
  const auto v = CurrentHistory().Forward();
  if (!v) return false;
  LastWasWheel = false;
  ShowView(*v);
  return true;
}

void TChart2D::CancelGesture() {
  if (Panning) {
    Panning = false;
    ShowView(PanStart);
  }
  if (MyZoom->Active()) {
    MyZoom->SetActive(false);
    // a rectangle being drawn ends with nothing applied
    LeftButtonPushed = false;
  }
  UpdatePointerShape();
  Paint();
}

// The hand while panning, the cross while a rectangle is armed, the move shape while a
// marker is carried.
void TChart2D::UpdatePointerShape() {
  if (Panning)
    setCursor(Qt::ClosedHandCursor);
  else if (MyZoom->Active())
    setCursor(Qt::CrossCursor);
  else if (LeftButtonPushed && NearestCursor != -1 && AnyOfFirstFourCursorsActive())
    setCursor(Qt::SizeAllCursor);
  else
    setCursor(Qt::ArrowCursor);
}

// The mouse's back and forward buttons step through the views; the middle button pans.
bool TChart2D::NavigationPress(const QMouseEvent& e) {
  switch (e.button()) {
  case Qt::BackButton:
    Guarded([this] { ZoomBack(); });
    return true;
  case Qt::ForwardButton:
    Guarded([this] { ZoomForward(); });
    return true;
  case Qt::MiddleButton: {
    const QPoint p = e.position().toPoint();
    Guarded([&] { BeginPan(p.x(), p.y()); });
    return false;
  }
  default:
    return false;
  }
}

// Ctrl: levels only; Shift: both ways; otherwise time only.
void TChart2D::wheelEvent(QWheelEvent* event) {
  const Qt::KeyboardModifiers keys = event->modifiers();
  const TZoomAxes axes = keys & Qt::ShiftModifier     ? TZoomAxes::Both
                         : keys & Qt::ControlModifier ? TZoomAxes::Y
                                                      : TZoomAxes::X;
  // some systems turn a wheel with Shift into a sideways one
  const QPoint d = event->angleDelta();
  const int delta = d.y() != 0 ? d.y() : d.x();
  const QPoint p = event->position().toPoint();
  Guarded([&] { WheelZoomAt(p.x(), p.y(), delta, axes); });
  event->accept();
}

bool TChart2D::event(QEvent* event) {
  if (event->type() != QEvent::NativeGesture) return QWidget::event(event);
  const auto* g = static_cast<QNativeGestureEvent*>(event);
  const QPoint p = g->position().toPoint();
  Guarded([&] {
    switch (g->gestureType()) {
    case Qt::BeginNativeGesture:
      Pinching = true;
      PinchStart = ViewOf(*MyZoom);
      break;
    case Qt::ZoomNativeGesture:
      // a spread (positive) narrows the view
      if (g->value() > -1) PinchZoomAt(p.x(), 1 / (1 + g->value()));
      break;
    case Qt::EndNativeGesture:
      if (Pinching) Record(PinchStart);
      Pinching = false;
      break;
    default:
      break;
    }
  });
  return true;
}
