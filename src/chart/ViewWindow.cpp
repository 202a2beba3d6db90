/*
 * Pure view arithmetic for the chart's work area. ViewOf and SetView copy the six window fields
 * between the zoom store and a TViewWindow. The other functions take and return values only: a
 * wheel zoom about the pointed-at value, a pan by a pixel drag, and the starting pixels of marker
 * pairs at thirds of the area.
 */
#include "chart/ViewWindow.h"

#include "platform/Rounding.h"
#include "store/Zoom.h"

#include <algorithm>
#include <cmath>

TViewWindow ViewOf(const TZoom& z) { return {z.OffsetX, z.Width, z.OffsetY, z.Height, z.OffsetY2, z.Height2}; }

void SetView(TZoom& z, const TViewWindow& v) {
  z.OffsetX = v.OffsetX;
  z.Width = v.Width;
  z.OffsetY = v.OffsetY;
  z.Height = v.Height;
  z.OffsetY2 = v.OffsetY2;
  z.Height2 = v.Height2;
}

TViewLimits LimitsOf(const TZoom& z, bool secondAxis) { return {z.ZXMax(), z.ZYMax(), z.ZY2Max(), secondAxis}; }

// angleDelta is in eighths of a degree, 120 per notch. +120 gives 0.8, -120 gives 1.25, and +60
// gives about 0.894, so half-notches compose to whole ones.
double WheelFactor(int angleDelta) { return std::pow(kWheelNotchFactor, angleDelta / 120.0); }

namespace {

// Scales one axis about the value at share of its extent; false when it leaves the limit.
bool ScaleAbout(double& offset, double& extent, double factor, double share, double limit) {
  // The anchor is the data value under the point. Example: offset 0, extent 10, share 0.5, factor
  // 0.8 gives anchor 5 and scaled 8, so the new offset is 1 and 5 stays at mid-width.
  const double anchor = offset + share * extent;
  const double scaled = extent * factor;
  if (!std::isfinite(scaled) || scaled <= limit) return false;
  offset = anchor - share * scaled;
  extent = scaled;
  return std::isfinite(offset);
}

} // namespace

std::optional<TViewWindow> ZoomedAbout(const TViewWindow& v, TZoomAxes axes, double factor, double shareX,
                                       double shareY, const TViewLimits& limits) {
  // Written as !(factor > 0) so that NaN is refused as well as zero and negatives.
  if (!(factor > 0) || !std::isfinite(factor)) return std::nullopt;
  TViewWindow z = v;
  if (axes != TZoomAxes::Y && !ScaleAbout(z.OffsetX, z.Width, factor, shareX, limits.X)) return std::nullopt;
  if (axes != TZoomAxes::X) {
    if (!ScaleAbout(z.OffsetY, z.Height, factor, shareY, limits.Y)) return std::nullopt;
    // the second axis follows the first, as under the rectangle
    const double limit2 = limits.SecondAxis ? limits.Y2 : -HUGE_VAL;
    if (!ScaleAbout(z.OffsetY2, z.Height2, factor, shareY, limit2)) return std::nullopt;
  }
  return z;
}

TViewWindow Panned(const TViewWindow& v, int dx, int dy, int spanX, int spanY) {
  TViewWindow p = v;
  // Example: Width 10 over spanX 500 makes one pixel 0.02. A drag of 50 pixels right lowers
  // OffsetX by 1, while Y is added because screen y grows downward.
  if (spanX > 0) p.OffsetX -= dx * v.Width / spanX;
  if (spanY > 0) {
    p.OffsetY += dy * v.Height / spanY;
    p.OffsetY2 += dy * v.Height2 / spanY;
  }
  return p;
}

TMarkerThirds ThirdsAlong(int origin, int size) {
  // size - 1 is the far pixel. Size 10 gives span 9 and thirds at origin + 3 and origin + 6; a
  // size of 0 or less puts both at origin.
  const double span = std::max(size - 1, 0);
  return {origin + Round(span / 3), origin + Round(2 * span / 3)};
}

TMarkerThirds ThirdsUp(int origin, int size) {
  const TMarkerThirds along = ThirdsAlong(0, size);
  // Mirrored from the last pixel. With origin 0 and size 10, last is 9 and the pair is 6 and 3, so
  // First is the lower one on screen.
  const int last = origin + std::max(size - 1, 0);
  return {last - along.First, last - along.Second};
}
