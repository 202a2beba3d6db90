#include "chart/Chart2D.h"

#include "chart/ColumnTable.h"
#include "platform/Rounding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kCmPerInch = 2.54;

// log10(v + 1), mirrored for negative values so that none of them gives NaN and a curve
// through zero stays continuous.
double SignedLog(double v) { return v < 0 ? -std::log10(1 - v) : std::log10(v + 1); }

// The linear values stay in the copies; the drawn values are rebuilt from them for the axis mode.
template <typename Write> void RebuildFromCopies(const TCurveData& copies, bool logarithmic, int curves, Write write) {
  std::vector<double> row;
  for (int c = 0; c < curves && static_cast<std::size_t>(c) < copies.size(); ++c) {
    const auto& copy = copies[static_cast<std::size_t>(c)];
    row.resize(copy.size());
    for (std::size_t j = 0; j < copy.size(); ++j) row[j] = logarithmic ? SignedLog(copy[j]) : copy[j];
    write(c, row);
  }
}

// The first j from `from` on, below `last`, with x[j] >= v; `last` when there is none. The first
// `rising` values never decrease, so there the points below v all come before the others.
int FirstAtOrAboveFrom(const double* x, int from, int last, double v, int rising) {
  const int sortedEnd = std::min(rising, last);
  if (from < sortedEnd) {
    const auto below = [v](double d) { return !(d >= v); };
    // The stop is mostly at or just after `from`: steps that double from there find it without
    // halving the whole store, whose far points are out of the cache. All before `low` are below.
    int low = from, high = from + 1;
    for (int step = 1; high < sortedEnd && below(x[high - 1]); step *= 2) {
      low = high;
      high = sortedEnd - high > step ? high + step : sortedEnd;
    }
    if (!below(x[high - 1])) return static_cast<int>(std::partition_point(x + low, x + high, below) - x);
    from = sortedEnd;
  }
  return FirstAtOrAbove(x, from, last, v);
}

} // namespace

void TChart2D::ComputeRatios() {
  TSignal& s = *MySignal;
  const TZoom& z = *MyZoom;
  const TAppearance& a = *MyAppearance;
  if (z.Width > 0) s.RatioX = (a.WorkWidth - 1) / z.Width;
  if (z.Height > 0) s.RatioY = (a.WorkHeight - 1) / z.Height;
  const double extent2 = MyTriAxisEnabled && z.Height2 > 0 ? z.Height2 : z.Height;
  if (extent2 > 0) s.RatioY2 = (a.WorkHeight - 1) / extent2;
  // MapX, MapY and MapY2 read these ratios.
  // Always rebuilt: columns of an older build would not match the new ratios.
  ComputeColumns();
}

void TChart2D::ComputeVisibleRange(int nCurve) {
  TSignal& s = *MySignal;
  TakeStoreChanges();
  const std::vector<double>& x = s.XData[static_cast<std::size_t>(nCurve)];
  const int n = std::min(s.NbPts(), static_cast<int>(x.size()));
  s.IndiceMin = 0;
  s.IndiceMax = n - 1;
  if (n < 1) return;
  const double left = MyZoom->OffsetX;
  const double right = MyZoom->OffsetX + MyZoom->Width;
  // Both scans stop at the first point at or beyond an edge; with the same edges, the points
  // before the earlier of that stop and the first point written since are tested already.
  TCurveState& k = CurveStates[static_cast<std::size_t>(nCurve)];
  if (left == k.Left && right == k.Right) {
    k.LeftStop = std::min(k.LeftStop, k.RangeFrom);
    k.RightStop = std::min(k.RightStop, k.RangeFrom);
  } else {
    k.LeftStop = k.RightStop = 0;
  }
  k.Left = left;
  k.Right = right;
  k.RangeFrom = INT_MAX;
  const int rising = s.RisingX(nCurve);
  k.LeftStop = FirstAtOrAboveFrom(x.data(), std::min(k.LeftStop, n - 1), n - 1, left, rising);
  // One point before the left edge, so the first segment enters the work area.
  if (k.LeftStop != 0) s.IndiceMin = k.LeftStop - 1;
  k.RightStop = FirstAtOrAboveFrom(x.data(), std::min(k.RightStop, n - 1), n - 1, right, rising);
  s.IndiceMax = k.RightStop;
}

void TChart2D::ApplyAxisXMode() {
  TSignal& s = *MySignal;
  TLinearExtents& k = LinearExtents;
  RebuildFromCopies(s.XCopy, MyAxisXMode == LOGARITMIC, s.NbCrv(),
                    [&s](int c, const std::vector<double>& row) { s.WriteX(c, 0, row); });
  if (MyAxisXMode == LOGARITMIC) {
    // A width other than the one given for the logarithms is a linear extent set by the
    // host since, and the newer value wins.
    if (!k.XLog || s.Width() != k.LogWidth) {
      k.Width = s.Width();
      k.LogWidth = SignedLog(k.Width);
      k.XLog = true;
    }
    s.SetWidth(k.LogWidth);
  } else if (k.XLog) {
    k.XLog = false;
    // A width set by the host while the axis was logarithmic is the host's to keep.
    if (s.Width() == k.LogWidth) s.SetWidth(k.Width);
  }
}

void TChart2D::ApplyAxisYMode() {
  TSignal& s = *MySignal;
  TLinearExtents& k = LinearExtents;
  RebuildFromCopies(s.YCopy, MyAxisYMode == LOGARITMIC, s.NbCrv(),
                    [&s](int c, const std::vector<double>& row) { s.WriteY(c, 0, row); });
  if (MyAxisYMode == LOGARITMIC) {
    if (!k.YLog || s.Height() != k.LogHeight) {
      k.Height = s.Height();
      k.LogHeight = SignedLog(k.Height);
    }
    if (!k.YLog || s.Height2() != k.LogHeight2) {
      k.Height2 = s.Height2();
      k.LogHeight2 = SignedLog(k.Height2);
    }
    k.YLog = true;
    s.SetHeight(k.LogHeight);
    s.SetHeight2(k.LogHeight2);
  } else if (k.YLog) {
    k.YLog = false;
    if (s.Height() == k.LogHeight) s.SetHeight(k.Height);
    if (s.Height2() == k.LogHeight2) s.SetHeight2(k.Height2);
  }
}

// Zero is zero at every resolution and without a printer: the screen's one conversion,
// the curves' offset of 0 at every paint, asks no printer, whose making loads the print
// support and would hold up the first picture.
int TChart2D::CmToPixelsX(double cm) const {
  if (cm == 0) return 0;
  const auto r = PrinterResolution ? PrinterResolution() : std::nullopt;
  return r ? Round(r->X * (cm / kCmPerInch)) : 0;
}

int TChart2D::CmToPixelsY(double cm) const {
  if (cm == 0) return 0;
  const auto r = PrinterResolution ? PrinterResolution() : std::nullopt;
  return r ? Round(r->Y * (cm / kCmPerInch)) : 0;
}

void TChart2D::NiceStep(double& step) {
  // The decade 10^k with 10^k <= step < 10^(k+1), never below 10^-10; compared as
  // doubles, so steps of any size find theirs.
  int a = -9;
  while (a < 309 && step / std::pow(10.0, a) >= 1) ++a;
  const double unit = std::pow(10.0, a - 1);
  const double f = step / unit;
  if (f < 1.5)
    step = unit;
  else if (f < 3.5)
    step = 2 * unit;
  else if (f < 7.5)
    step = 5 * unit;
  else if (f < 10)
    step = 10 * unit;
}

int TChart2D::GetNearestCursor(int X, int Y) const {
  constexpr long long kInactive = 99999999;
  int best = -1;
  long long bestDistance = 0;
  for (int i = 0; i < static_cast<int>(aCursor.size()); ++i) {
    const TUCursor& c = *aCursor[static_cast<std::size_t>(i)];
    const long long along = c.Orientation() == VERTICAL ? X : Y;
    const long long d = c.Active() ? std::llabs(c.Position() - along) : kInactive;
    // Equal distances go to the later cursor.
    if (best == -1 || d <= bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

void TChart2D::RestoreCursPos() {
  TAppearance& a = *MyAppearance;
  if (!bOverview && !OnPaper()) {
    a.WorkWidth = width() - a.WorkOrigin.X - a.XRightLane;
    a.WorkHeight = height() - a.WorkOrigin.Y - a.YBottomLane;
  }
  ComputeRatios();
}
