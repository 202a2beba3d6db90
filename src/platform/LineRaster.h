#pragma once

#include "platform/Canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// Which pixels of a pen's period are drawn: bit k of OnMask for pixel k.
struct TDashPattern {
  int Period;
  std::uint32_t OnMask;
  bool On(int phase) const { return (OnMask >> (phase % Period)) & 1U; }
};

inline TDashPattern DashPattern(TPenStyle style) {
  switch (style) {
  case psDash:
    return {24, 0x03FFFFU}; // 18 on, 6 off
  case psDot:
    return {6, 0x07U}; // 3 on, 3 off
  case psDashDot:
    return {24, 0x01FFU | (0x07U << 15)}; // 9, 6, 3, 6
  case psDashDotDot:
    return {24, 0x01FFU | (0x07U << 12) | (0x07U << 18)}; // 9, 3, 3, 3, 3, 3
  default:
    return {1, 1U};
  }
}

// The pixels of a one-pixel line from (x0, y0) to (x1, y1) without its end point: one per
// step along the major axis, the minor coordinate rounded with halves towards the start.
// Each pixel's place follows from its step number alone, so the steps outside
// [0, limitX) x [0, limitY) are skipped without walking them; plot gets (x, y, step).
template <typename Plot> void RasterLine(int x0, int y0, int x1, int y1, int limitX, int limitY, Plot&& plot) {
  const std::int64_t dx = std::abs(std::int64_t{x1} - x0), dy = std::abs(std::int64_t{y1} - y0);
  const int sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
  const bool xMajor = dx >= dy;
  const std::int64_t n = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  const int major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
  const int majorStep = xMajor ? sx : sy, minorStep = xMajor ? sy : sx;
  const std::int64_t limit = xMajor ? limitX : limitY;
  // steps whose major coordinate lies inside [0, limit)
  std::int64_t first = 0, last = n; // [first, last)
  if (majorStep > 0) {
    first = std::max<std::int64_t>(first, -std::int64_t{major0});
    last = std::min<std::int64_t>(last, limit - major0);
  } else {
    first = std::max<std::int64_t>(first, std::int64_t{major0} - (limit - 1));
    last = std::min<std::int64_t>(last, std::int64_t{major0} + 1);
  }
  const std::int64_t minorLimit = xMajor ? limitY : limitX;
  for (std::int64_t i = first; i < last; ++i) {
    const std::int64_t off = n == 0 ? 0 : (2 * minor * i + n - 1) / (2 * n);
    const std::int64_t m = minor0 + minorStep * off;
    if (m < 0 || m >= minorLimit) continue;
    const int a = major0 + majorStep * static_cast<int>(i), b = static_cast<int>(m);
    if (xMajor)
      plot(a, b, static_cast<int>(i));
    else
      plot(b, a, static_cast<int>(i));
  }
}
