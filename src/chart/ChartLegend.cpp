// The key to the curves in the work area's top-right corner.

#include "chart/Chart2D.h"

#include <algorithm>

namespace {

constexpr TColor kHiddenGrey = 0x00A0A0A0;
constexpr int kSwatch = 14, kGap = 4, kPad = 4, kInset = 6;

} // namespace

// On the composed picture only, over the markers: the static picture stays the curves'.
// Where the legend goes on the screen, measured with its font on that canvas; empty when it
// is not drawn there, or has no room.
TRect TChart2D::LegendPlace(TCanvas& c, int& row) const {
  row = 0;
  if (MyLegend.empty() || OnPaper() || bOverview) return {};
  const TAppearance& a = *MyAppearance;
  c.Font.Name = "DejaVu Sans";
  c.Font.Size = 7;
  c.Font.Bold = false;
  int textWidth = 0;
  for (const TLegendEntry& e : MyLegend) {
    textWidth = std::max(textWidth, c.TextWidth(e.Caption));
    row = std::max(row, c.TextHeight(e.Caption));
  }
  const int w = kPad + kSwatch + kGap + textWidth + kPad;
  const int h = kPad + row * static_cast<int>(MyLegend.size()) + kPad;
  const int right = a.WorkOrigin.X + a.WorkWidth - kInset, left = right - w;
  const int top = a.WorkOrigin.Y + kInset;
  // no room: a corner with the legend over the curves would be worse than none
  if (left <= a.WorkOrigin.X + kInset || top + h >= a.WorkOrigin.Y + a.WorkHeight - kInset) return {};
  return {left, top, right, top + h};
}

void TChart2D::DrawLegend() { MyLegendRect = DrawLegendOn(MyAuxBitmap->Canvas(), &MyLegendRow); }

int TChart2D::LegendCurveAt(int X, int Y) const {
  const TRect& r = MyLegendRect;
  if (MyLegendRow <= 0 || X < r.Left || X >= r.Right || Y < r.Top + kPad || Y >= r.Bottom - kPad) return -1;
  const auto k = static_cast<std::size_t>((Y - r.Top - kPad) / MyLegendRow);
  return k < MyLegend.size() ? MyLegend[k].Curve : -1;
}

TRect TChart2D::DrawLegendOn(TCanvas& c, int* rowHeight) const {
  const TSignal& s = *MySignal;
  int row = 0;
  const TRect place = LegendPlace(c, row);
  if (rowHeight) *rowHeight = row;
  if (place.Right <= place.Left) return {};
  const int left = place.Left, top = place.Top, right = place.Right, h = place.Bottom - place.Top;

  c.Brush.Style = bsSolid;
  c.Brush.Color = clWhite;
  c.Pen.Style = psSolid;
  c.Pen.Width = 1;
  c.Pen.Color = 0x00808080;
  c.Rectangle(left, top, right, top + h);
  int y = top + kPad;
  for (const TLegendEntry& e : MyLegend) {
    const bool shown = e.Curve >= 0 && e.Curve < s.NbCrv() && s.GetCurveState(e.Curve);
    const int mid = y + row / 2;
    const int x = left + kPad;
    if (shown) {
      c.Brush.Color = e.Color;
      c.FillRect(x, mid - 2, x + kSwatch, mid + 2);
    } else {
      // an empty swatch in the curve's colour: known, but not drawn now
      c.Brush.Style = bsClear;
      c.Pen.Color = e.Color;
      c.Rectangle(x, mid - 2, x + kSwatch, mid + 2);
      c.Brush.Style = bsSolid;
    }
    c.Font.Color = shown ? clBlack : kHiddenGrey;
    c.TextOut(x + kSwatch + kGap, y, e.Caption);
    y += row;
  }
  return {left, top, right, top + h};
}
