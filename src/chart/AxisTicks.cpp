#include "chart/AxisTicks.h"

#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A second axis much wider than the first would ask for billions of ticks of one pixel.
constexpr std::int64_t kTickLimit = 1 << 16;
constexpr double kPixelLimit = 1e9;

bool Visible(const TAxisLayout& axis, std::int64_t p) { return axis.Low <= p && p <= axis.High; }

bool BeforeFarEnd(const TAxisLayout& axis, std::int64_t p) {
  return axis.Direction > 0 ? p <= axis.High : p >= axis.Low;
}

int Position(const TAxisLayout& axis, double value) {
  return axis.Origin + axis.Direction * ValueOffset(value, axis.Offset, axis.Ratio);
}

// Ticks come in order along the axis, so one drawn at the pixel before repeats it: on a
// degenerate axis (an infinite width) thousands of them fall on one pixel.
void Add(std::vector<int>& ticks, int p) {
  if (ticks.empty() || ticks.back() != p) ticks.push_back(p);
}

void Add(std::vector<TPrincipalTick>& ticks, const TPrincipalTick& tick) {
  if (ticks.empty() || ticks.back().Position != tick.Position) ticks.push_back(tick);
}

} // namespace

long long LoopBound(double quotient, bool rounded) {
  if (!(quotient >= 0)) return 0;
  if (quotient >= static_cast<double>(kTickLimit)) return kTickLimit;
  return rounded ? Round64(quotient) : Trunc64(quotient);
}

int ValueOffset(double value, double offset, double ratio) {
  const double d = (value - offset) * ratio;
  if (!(d > -kPixelLimit)) return static_cast<int>(-kPixelLimit); // NaN too
  return d < kPixelLimit ? Trunc(d) : static_cast<int>(kPixelLimit);
}

// Truncated quotients: multiples at or before the window start when it is positive, at or after it when negative.
TAxisSteps AxisSteps(double principalStep, int secondaryDivisions, double offset) {
  TAxisSteps s;
  s.PS = principalStep;
  s.SS = principalStep / secondaryDivisions;
  s.PF = std::trunc(offset / s.PS) * s.PS;
  s.SF = std::trunc(offset / s.SS) * s.SS;
  return s;
}

std::vector<int> LogPatternTicks(const TAxisLayout& axis, const TAxisSteps& steps) {
  std::vector<int> ticks;
  const double period = 10 * steps.SS;                  // in units of the axis
  const double D = std::min(period * axis.Ratio, 1e12); // in pixels
  if (!(D >= 1)) return ticks;                          // a period under one pixel would never advance
  // Anchored on a multiple of the period, as for a window that starts at 0, so that panning keeps
  // the ticks on their values; with ten secondary divisions the anchor is the decade at or before the start.
  const double anchor = std::floor(axis.Offset / period) * period;
  std::int64_t p = Position(axis, anchor) + std::int64_t{axis.Direction} * axis.PatternShift;
  // the tenth step does not move: its tick would repeat the period end
  std::int64_t advance[9], periodPixels = 0;
  for (int h = 0; h < 9; ++h) {
    advance[h] = Trunc64(std::log10(h + 2.0) * D) - Trunc64(std::log10(h + 1.0) * D);
    periodPixels += advance[h];
  }
  // An anchor far outside (a window start of -inf is clamped a billion pixels away) would walk
  // every period up to the work area; the ones that end before it are passed over at once.
  const std::int64_t before = axis.Direction > 0 ? axis.Low - p : p - axis.High;
  if (periodPixels > 0 && before > periodPixels) p += axis.Direction * (before / periodPixels - 1) * periodPixels;
  const int lastDrawn = axis.PatternHasPeriodEnd ? 8 : 7;
  for (int n = 0; BeforeFarEnd(axis, p); ++n) {
    const int h = n % 10;
    if (h == 9) continue;
    p += axis.Direction * advance[h];
    if (h <= lastDrawn && Visible(axis, p)) Add(ticks, static_cast<int>(p));
  }
  return ticks;
}

TAxisTicks ComputeAxisTicks(const TAxisLayout& axis, double principalStep, int secondaryDivisions) {
  TAxisTicks t;
  t.Steps = AxisSteps(principalStep, secondaryDivisions, axis.Offset);
  const TAxisSteps& s = t.Steps;

  if (axis.Logarithmic) {
    t.Secondary = LogPatternTicks(axis, s);
  } else {
    const std::int64_t n = LoopBound(axis.Extent / s.SS) + 2;
    for (std::int64_t c = 0; c < n; ++c) {
      const int p = Position(axis, s.SF + static_cast<double>(c) * s.SS);
      if (Visible(axis, p)) Add(t.Secondary, p);
    }
  }

  const std::int64_t count = LoopBound(axis.Extent / s.PS, axis.RoundedCount) + 2;
  for (std::int64_t c = 0; c < count; ++c) {
    TPrincipalTick tick;
    tick.Position = Position(axis, s.PF + static_cast<double>(c) * s.PS);
    if (!Visible(axis, tick.Position)) continue;
    const double v = s.PF + static_cast<double>(axis.LabelStep * c) * s.PS;
    tick.LabelOffset = ValueOffset(v, axis.Offset, axis.Ratio);
    tick.LabelValue = axis.Logarithmic ? std::pow(10.0, v) : v;
    tick.Labelled =
        !axis.LabelAtOwnPosition || Visible(axis, axis.Origin + std::int64_t{axis.Direction} * tick.LabelOffset);
    Add(t.Principal, tick);
  }
  return t;
}
