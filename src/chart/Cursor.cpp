#include "chart/Cursor.h"

#include "chart/Chart2D.h"
#include "platform/Rounding.h"

#include <cmath>

namespace {

// Upper bound first, then lower, so an empty range gives the lower bound; NaN too.
template <typename T> T Limit(T v, T low, T high) {
  if (v > high) v = high;
  if (!(v >= low)) v = low;
  return v;
}

// A scale of 0 comes from a work area one pixel across, where every pixel is the window's start.
double PixelsToUnits(int pixels, double ratio) { return ratio == 0 ? 0.0 : pixels / ratio; }

} // namespace

TUCursor::TUCursor(TChart2D* AOwner) : FOwner(AOwner) {
  SetOrientation(VERTICAL);
  SetPosition(100);
  SetActive(false);
  SetColor(clBlack);
  SetStyle(psDot);
  SetThickness(1);
  MyCursorXText = "X";
  MyCursorYText = "Y";
  MyCursorY2Text = "Y'";
}

void TUCursor::SetPosition(int p) {
  const TAppearance& a = FOwner->Appearance();
  const TZoom& z = FOwner->Zoom();
  const TSignal& s = FOwner->Signal();
  if (MyOrientation == VERTICAL) {
    MyPosition = Limit(p, a.WorkOrigin.X, a.WorkOrigin.X + a.WorkWidth - 1);
    MyValue = PixelsToUnits(MyPosition - a.WorkOrigin.X, s.RatioX) + z.OffsetX;
    if (FOwner->AxisXMode() == LOGARITMIC) MyValue = std::pow(10.0, MyValue);
    return;
  }
  const int lastRow = a.WorkOrigin.Y + a.WorkHeight - 1;
  MyPosition = Limit(p, a.WorkOrigin.Y, lastRow);
  const int d = lastRow - MyPosition;
  MyValue = PixelsToUnits(d, s.RatioY) + z.OffsetY;
  MySubValue = PixelsToUnits(d, s.RatioY2) + z.OffsetY2;
  if (FOwner->AxisYMode() == LOGARITMIC) {
    MyValue = std::pow(10.0, MyValue);
    MySubValue = std::pow(10.0, MySubValue);
  }
}

// The logarithmic view window holds decimal logarithms: the given value is mapped and limited
// there, and the value kept is the limited one brought back, as the Position rule would read it.
void TUCursor::SetValue(double x) {
  const TAppearance& a = FOwner->Appearance();
  const TZoom& z = FOwner->Zoom();
  const TSignal& s = FOwner->Signal();
  if (MyOrientation == VERTICAL) {
    const bool log = FOwner->AxisXMode() == LOGARITMIC;
    const double m = Limit(log ? std::log10(x) : x, z.OffsetX, z.OffsetX + z.Width);
    MyValue = log ? std::pow(10.0, m) : m;
    MyPosition = Round((m - z.OffsetX) * s.RatioX) + a.WorkOrigin.X;
    return;
  }
  const bool log = FOwner->AxisYMode() == LOGARITMIC;
  const double m = Limit(log ? std::log10(x) : x, z.OffsetY, z.OffsetY + z.Height);
  MyValue = log ? std::pow(10.0, m) : m;
  MyPosition = a.WorkOrigin.Y + a.WorkHeight - 1 - Round((m - z.OffsetY) * s.RatioY);
}

void TUCursor::SetSubValue(double x) {
  if (MyOrientation == VERTICAL) return;
  const TAppearance& a = FOwner->Appearance();
  const TZoom& z = FOwner->Zoom();
  const TSignal& s = FOwner->Signal();
  const bool log = FOwner->AxisYMode() == LOGARITMIC;
  const double m = Limit(log ? std::log10(x) : x, z.OffsetY2, z.OffsetY2 + z.Height2);
  MySubValue = log ? std::pow(10.0, m) : m;
  MyPosition = a.WorkOrigin.Y + a.WorkHeight - 1 - Round((m - z.OffsetY2) * s.RatioY2);
}
