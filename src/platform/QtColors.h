#pragma once

#include "platform/Canvas.h"
#include "platform/Colors.h"

#include <QBrush>
#include <QColor>
#include <QRgb>

// TColor keeps red in its lowest byte, Qt in the third; the top byte of a TColor is ignored.
inline QRgb ToQRgb(TColor c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline TColor FromQRgb(QRgb c) { return RGBColor(qRed(c), qGreen(c), qBlue(c)); }

// Qt's hatch patterns are eight pixels wide like the classic ones and, in the painter's
// transparent background mode, leave the pixels between their lines untouched.
inline QBrush ToQBrush(const TBrush& brush) {
  static constexpr Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,         Qt::HorPattern,
                                              Qt::VerPattern,   Qt::FDiagPattern,    Qt::BDiagPattern,
                                              Qt::CrossPattern, Qt::DiagCrossPattern};
  const int i = brush.Style;
  return QBrush(ToQColor(brush.Color), i >= 0 && i < 8 ? styles[i] : Qt::NoBrush);
}
