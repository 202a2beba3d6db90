/*
 * Draws the toolbar, curve-menu and window icons at run time instead of loading them from files.
 * Each picture function paints on a QPainter inside a 20-pixel square. Picture runs one of them on
 * a transparent, antialiased pixmap and wraps the result in a QIcon. Toolbar maps image-list
 * indices to pictures and returns an empty icon for 4, 9 and any other index without a case.
 * CurveSwatch draws a line in a packed TColor, and WindowIcon reuses the acquisition picture.
 */
#include "shell/ToolbarPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace ToolbarPictures {
namespace {

constexpr int kSize = 20;

// The packed TColor keeps red in the low byte and blue in the third byte, so 0x0000FF gives
// QColor(255, 0, 0) and 0xFF0000 gives QColor(0, 0, 255).
QColor FromTColor(unsigned c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

template <typename Draw> QIcon Picture(Draw draw) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, true);
  draw(p);
  // The painter must finish before the pixmap is handed to QIcon, so that every stroke is in the
  // picture.
  p.end();
  return QIcon(pixmap);
}

void Folder(QPainter& p) {
  p.setPen(QPen(QColor(120, 90, 20), 1));
  p.setBrush(QColor(240, 200, 80));
  p.drawRect(2, 6, 15, 11);
  p.drawRect(2, 4, 6, 3);
}

void Disk(QPainter& p) {
  p.setPen(QPen(QColor(20, 40, 90), 1));
  p.setBrush(QColor(60, 90, 170));
  p.drawRect(2, 2, 16, 16);
  p.setBrush(Qt::white);
  p.drawRect(5, 3, 10, 6);
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(6, 12, 8, 6);
}

void Printer(QPainter& p) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(5, 2, 10, 6);
  p.setBrush(QColor(150, 150, 150));
  p.drawRect(2, 8, 16, 7);
  p.setBrush(Qt::white);
  p.drawRect(5, 13, 10, 5);
}

void Acquisition(QPainter& p) {
  p.setPen(QPen(QColor(200, 0, 0), 2));
  QPainterPath wave;
  wave.moveTo(1, 10);
  // The sine advances π/6 per pixel, so one period spans 12 pixels, with an amplitude of 6 around
  // y = 10. For example, x = 4 gives 10 − 6·sin(π/2) = 4.
  for (int x = 1; x <= 19; ++x) wave.lineTo(x, 10 - 6 * std::sin((x - 1) * 3.14159 / 6));
  p.drawPath(wave);
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(1, 18, 19, 18);
}

void Markers(QPainter& p, bool vertical) {
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  // Two dotted guides, at 6 and 14, are drawn across the square.
  for (int k : {6, 14}) vertical ? p.drawLine(k, 1, k, 19) : p.drawLine(1, k, 19, k);
  p.setPen(QPen(QColor(200, 0, 0), 2));
  // The red bar spans the gap between the two guides.
  vertical ? p.drawLine(6, 10, 14, 10) : p.drawLine(10, 6, 10, 14);
}

void Magnifier(QPainter& p, bool all) {
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(QColor(210, 230, 255));
  p.drawEllipse(2, 2, 11, 11);
  p.drawLine(12, 12, 18, 18);
  p.setPen(QPen(Qt::black, 1.5));
  p.drawLine(5, 7, 10, 7);
  // Without the vertical bar the mark is a minus. Crossing the horizontal bar turns it into a
  // plus.
  if (!all) p.drawLine(7, 5, 7, 10); // plus for zoom in, minus for all
}

void Grid(QPainter& p) {
  p.setPen(QPen(QColor(90, 90, 90), 1));
  // k takes the values 2, 6, 10, 14 and 18, giving five lines in each direction.
  for (int k = 2; k <= 18; k += 4) {
    p.drawLine(k, 2, k, 18);
    p.drawLine(2, k, 18, k);
  }
}

} // namespace

QIcon Toolbar(int index) {
  switch (index) {
  case 0:
    return Picture(Folder);
  case 1:
    return Picture(Disk);
  case 2:
    return Picture(Printer);
  case 3:
    return Picture(Acquisition);
  case 5:
    return Picture([](QPainter& p) { Markers(p, true); });
  case 6:
    return Picture([](QPainter& p) { Markers(p, false); });
  case 7:
    return Picture([](QPainter& p) { Magnifier(p, false); });
  case 8:
    return Picture([](QPainter& p) { Magnifier(p, true); });
  case 10:
    return Picture(Grid);
  default:
    return {};
  }
}

QIcon CurveSwatch(unsigned colour) {
  return Picture([colour](QPainter& p) {
    p.setPen(QPen(FromTColor(colour), 3));
    p.drawLine(2, 10, 18, 10);
  });
}

QIcon WindowIcon() { return Toolbar(3); }

} // namespace ToolbarPictures
