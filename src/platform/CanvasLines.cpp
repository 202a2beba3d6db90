#include "platform/Canvas.h"

#include "platform/LineRaster.h"
#include "platform/QtColors.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

bool Thin(const TPen& pen) { return pen.Width <= 1; }

// The pixels from a to b, both included, in either order (QRect::normalized would shift them).
QRect Run(QPoint a, QPoint b) {
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

QPolygon ToPolygon(const std::vector<TPoint>& points) {
  QPolygon polygon;
  polygon.reserve(static_cast<int>(points.size()));
  for (const TPoint& p : points) polygon << QPoint(p.X, p.Y);
  return polygon;
}

} // namespace

void TCanvas::MoveTo(int x, int y) {
  FPenPos = {x, y};
  FDashPhase = 0;
}

void TCanvas::LineTo(int x, int y) {
  const TPoint from = FPenPos;
  FPenPos = {x, y};
  if (Pen.Style == psClear || !Ready()) return;
  if (Thin(Pen))
    Segment(from, FPenPos);
  else
    ThickPath({from, FPenPos}, false);
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.size() < 2 || Pen.Style == psClear || !Ready()) return;
  Outline(points, false);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (points.size() < 2 || !Ready()) return;
  if (Brush.Style != bsClear && points.size() >= 3) {
    QPainter& p = Painter();
    p.setPen(Qt::NoPen);
    p.setBrush(ToQBrush(Brush));
    p.drawPolygon(ToPolygon(points), Qt::OddEvenFill);
    p.setBrush(Qt::NoBrush);
  }
  if (Pen.Style != psClear) Outline(points, true);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (right <= left || bottom <= top || !Ready()) return;
  if (Pen.Style == psClear) {
    // without an outline the fill takes the place of the right and bottom edges too
    FillRect(left, top, right - 1, bottom - 1);
    return;
  }
  FillRect(left + 1, top + 1, right - 1, bottom - 1);
  Outline({{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}}, true);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (right <= left || bottom <= top || !Ready()) return;
  QPainter& p = Painter();
  if (Pen.Style == psClear)
    p.setPen(Qt::NoPen);
  else
    // a picture that scales draws the outline one logical pixel wide, as its lines are
    p.setPen(QPen(ToQColor(Pen.Color), Thin(Pen) ? (FRatio == 1 ? 0 : 1) : Pen.Width, Qt::SolidLine));
  p.setBrush(ToQBrush(Brush));
  // an aliased ellipse covers one pixel beyond its rectangle on the right and at the bottom
  p.drawEllipse(QRect(left, top, right - 1 - left, bottom - 1 - top));
  p.setBrush(Qt::NoBrush);
}

// A figure starts its own pattern and leaves that of the MoveTo/LineTo sequence alone.
void TCanvas::Outline(const std::vector<TPoint>& points, bool closed) {
  if (!Thin(Pen)) {
    ThickPath(points, closed);
    return;
  }
  const int lineToPhase = std::exchange(FDashPhase, 0);
  for (std::size_t i = 1; i < points.size(); ++i) Segment(points[i - 1], points[i]);
  if (closed) Segment(points.back(), points.front());
  FDashPhase = lineToPhase;
}

void TCanvas::ThickPath(const std::vector<TPoint>& points, bool closed) {
  QPainter& p = Painter();
  // the painter scales logical pixels to the picture's own; device pixels are scaled back
  const qreal unit = FDevicePixels ? 1 / FRatio : 1;
  if (FDevicePixels) {
    p.save();
    p.scale(unit, unit);
  }
  p.setPen(QPen(ToQColor(Pen.Color), Pen.Width / unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  if (closed)
    p.drawPolygon(ToPolygon(points));
  else
    p.drawPolyline(ToPolygon(points));
  if (FDevicePixels) p.restore();
}

void TCanvas::Segment(TPoint from, TPoint to) {
  const TDashPattern dash = DashPattern(Pen.Style);
  const int phase0 = FDashPhase;
  const std::int64_t steps = std::max(std::abs(std::int64_t{to.X} - from.X), std::abs(std::int64_t{to.Y} - from.Y));
  // a solid pen has no phase to carry, and a 64-bit division per line showed in a redraw
  FDashPhase = dash.Period == 1 ? 0 : static_cast<int>((FDashPhase + steps) % dash.Period);
  if (FRatio != 1 && ImageDevice()) {
    ScaledSegment(*ImageDevice(), from, to, phase0);
    return;
  }
  if (QImage* image = ImageDevice()) {
    WriteLine(reinterpret_cast<QRgb*>(image->bits()), image->bytesPerLine() / std::int64_t{sizeof(QRgb)},
              image->width(), image->height(), from, to, ToQRgb(Pen.Color), dash, phase0);
    return;
  }
  if (KeepsLines && (from.X == to.X || from.Y == to.Y)) {
    KeptLine(from, to, dash, phase0);
    return;
  }
  const int w = FDevice->width(), h = FDevice->height();
  // Other devices, a printer among them: the same pixels, each run along a row or a column
  // filled as one rectangle of whole pixels. A line handed to the device would be
  // rasterised by its own rules, and a steep diagonal would come out differently.
  QPainter& p = Painter();
  const QColor colour = ToQColor(Pen.Color);
  bool open = false;
  int lastStep = 0;
  QPoint runStart, runEnd;
  RasterLine(from.X, from.Y, to.X, to.Y, w, h, [&](int x, int y, int step) {
    if (!dash.On(phase0 + step)) return;
    const bool sameRow = y == runStart.y() && y == runEnd.y();
    const bool sameColumn = x == runStart.x() && x == runEnd.x();
    if (open && (step != lastStep + 1 || !(sameRow || sameColumn))) {
      p.fillRect(Run(runStart, runEnd), colour);
      open = false;
    }
    if (!open) runStart = QPoint(x, y);
    runEnd = QPoint(x, y);
    open = true;
    lastStep = step;
  });
  if (open) p.fillRect(Run(runStart, runEnd), colour);
}

// Through the pixels' centres, with flat ends: the squares it covers are the pixels from the
// start to the one before the end, and the dashes fall on the pixels the pattern sets.
void TCanvas::KeptLine(TPoint from, TPoint to, const TDashPattern& dash, int phase0) {
  if (from.X == to.X && from.Y == to.Y) return;
  QPen pen(ToQColor(Pen.Color), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  if (dash.Period != 1) {
    // the pattern's runs, on first: a pattern that starts off starts with an empty dash
    QList<qreal> runs;
    bool on = true;
    int length = 0;
    for (int k = 0; k < dash.Period; ++k) {
      if (dash.On(k) != on) {
        runs << length;
        on = !on;
        length = 0;
      }
      ++length;
    }
    runs << length;
    if (runs.size() % 2) runs << 0;
    pen.setDashPattern(runs);
    pen.setDashOffset(phase0 % dash.Period);
  }
  const int dx = to.X > from.X ? 1 : to.X < from.X ? -1 : 0, dy = to.Y > from.Y ? 1 : to.Y < from.Y ? -1 : 0;
  // the start pixel's near edge to the end pixel's near edge, along the line
  const QPointF a(from.X + 0.5 - 0.5 * dx, from.Y + 0.5 - 0.5 * dy), b(to.X + 0.5 - 0.5 * dx, to.Y + 0.5 - 0.5 * dy);
  QPainter& p = Painter();
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawLine(a, b);
}

// The line walked in device pixels, from the device pixel where each end point's logical pixel
// starts, as wide as one logical pixel across its major axis: its steps are the screen's own,
// not a logical line's enlarged. The pattern keeps its logical lengths.
void TCanvas::ScaledSegment(QImage& image, TPoint from, TPoint to, int phase0) {
  const TDashPattern dash = DashPattern(Pen.Style);
  const TPoint a{Edge(from.X), Edge(from.Y)}, b{Edge(to.X), Edge(to.Y)};
  const bool xMajor = std::abs(std::int64_t{b.X} - a.X) >= std::abs(std::int64_t{b.Y} - a.Y);
  const int w = image.width(), h = image.height(), dot = DotSize();
  const double logicalStep = 1 / FRatio;
  auto* bits = reinterpret_cast<QRgb*>(image.bits());
  const std::int64_t stride = image.bytesPerLine() / std::int64_t{sizeof(QRgb)};
  const QRgb rgb = ToQRgb(Pen.Color);
  for (TLineWalk line(a.X, a.Y, b.X, b.Y, w, h); !line.Done(); line.Next()) {
    if (dash.Period != 1 && !dash.On(phase0 + static_cast<int>(static_cast<double>(line.Step) * logicalStep))) continue;
    for (int k = 0; k < dot; ++k) {
      const int x = line.X() + (xMajor ? 0 : k), y = line.Y() + (xMajor ? k : 0);
      if (x >= 0 && y >= 0 && x < w && y < h) bits[y * stride + x] = rgb;
    }
  }
}
