#include "chart/Cursor.h"

#include "chart/Chart2D.h"

#include <cmath>

namespace {

// Upper bound first, then lower, so an empty range gives the lower bound; NaN too.
template <typename T> T Limit(T v, T low, T high) {
  if (v > high) v = high;
  if (!(v >= low)) v = low;
  return v;
}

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
  if (MyOrientation == VERTICAL) {
    MyPosition = Limit(p, a.WorkOrigin.X, a.WorkOrigin.X + a.WorkWidth - 1);
    MyValue = FOwner->MapX().ValueOrStart(MyPosition);
    if (FOwner->AxisXMode() == LOGARITMIC) MyValue = std::pow(10.0, MyValue);
    return;
  }
  MyPosition = Limit(p, a.WorkOrigin.Y, a.WorkOrigin.Y + a.WorkHeight - 1);
  MyValue = FOwner->MapY().ValueOrStart(MyPosition);
  MySubValue = FOwner->MapY2().ValueOrStart(MyPosition);
  if (FOwner->AxisYMode() == LOGARITMIC) {
    MyValue = std::pow(10.0, MyValue);
    MySubValue = std::pow(10.0, MySubValue);
  }
}

// The logarithmic view window holds decimal logarithms: the given value is mapped and limited
// there, and the value kept is the limited one brought back, as the Position rule would read it.
void TUCursor::SetValue(double x) {
  const TZoom& z = FOwner->Zoom();
  if (MyOrientation == VERTICAL) {
    const bool log = FOwner->AxisXMode() == LOGARITMIC;
    const double m = Limit(log ? std::log10(x) : x, z.OffsetX, z.OffsetX + z.Width);
    MyValue = log ? std::pow(10.0, m) : m;
    MyPosition = FOwner->MapX().NearestPixel(m);
    return;
  }
  const bool log = FOwner->AxisYMode() == LOGARITMIC;
  const double m = Limit(log ? std::log10(x) : x, z.OffsetY, z.OffsetY + z.Height);
  MyValue = log ? std::pow(10.0, m) : m;
  MyPosition = FOwner->MapY().NearestPixel(m);
}

void TUCursor::SetSubValue(double x) {
  if (MyOrientation == VERTICAL) return;
  const TZoom& z = FOwner->Zoom();
  const bool log = FOwner->AxisYMode() == LOGARITMIC;
  const double m = Limit(log ? std::log10(x) : x, z.OffsetY2, z.OffsetY2 + z.Height2);
  MySubValue = log ? std::pow(10.0, m) : m;
  MyPosition = FOwner->MapY2().NearestPixel(m);
}
