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

// A one-pixel line from (x0, y0) to (x1, y1) without its end point: one pixel per step along
// the major axis, the minor coordinate rounded with halves towards the start, that is
// Floor((2 minor step + n - 1) / 2n) after n steps. Only the steps whose major coordinate lies
// inside [0, limit) are walked; the division is done once, for the first of them, and then
// carried on as an error term.
class TLineWalk {
public:
  TLineWalk(int x0, int y0, int x1, int y1, int limitX, int limitY) {
    const std::int64_t dx = std::abs(std::int64_t{x1} - x0), dy = std::abs(std::int64_t{y1} - y0);
    XMajor = dx >= dy;
    const std::int64_t n = XMajor ? dx : dy;
    const int major0 = XMajor ? x0 : y0;
    MajorStep = (XMajor ? x1 < x0 : y1 < y0) ? -1 : 1;
    MinorStep = (XMajor ? y1 < y0 : x1 < x0) ? -1 : 1;
    FMinorLimit = XMajor ? limitY : limitX;
    FMinorEnd = XMajor ? y1 : x1;
    const std::int64_t limit = XMajor ? limitX : limitY;
    if (MajorStep > 0) {
      Step = std::max<std::int64_t>(0, -std::int64_t{major0});
      FLast = std::min<std::int64_t>(n, limit - major0);
    } else {
      Step = std::max<std::int64_t>(0, std::int64_t{major0} - (limit - 1));
      FLast = std::min<std::int64_t>(n, std::int64_t{major0} + 1);
    }
    if (Done()) return;
    FRun = 2 * n;
    FRise = 2 * (XMajor ? dy : dx);
    Major = major0 + MajorStep * Step;
    Minor = XMajor ? y0 : x0;
    FError = n - 1;
    if (Step > 0) { // a line that starts outside the picture
      // 128 bits: from far outside this multiplies two 33-bit figures
      const __int128 numerator = static_cast<__int128>(FRise) * Step + FError;
      Minor += MinorStep * static_cast<std::int64_t>(numerator / FRun);
      FError = static_cast<std::int64_t>(numerator % FRun);
    }
  }

  bool Done() const { return Step >= FLast; }
  bool Inside() const { return Minor >= 0 && Minor < FMinorLimit; }
  // The minor coordinate only moves towards the end point's, so these bound every step still to come.
  bool InsideToTheEnd() const { return Inside() && FMinorEnd >= 0 && FMinorEnd < FMinorLimit; }
  std::int64_t StepsLeft() const { return FLast - Step; }
  // One step on; true when the minor coordinate moved as well.
  bool Next() {
    ++Step;
    Major += MajorStep;
    FError += FRise;
    if (FError < FRun) return false;
    FError -= FRun; // the rise never exceeds the run, so once is enough
    Minor += MinorStep;
    return true;
  }
  int X() const { return static_cast<int>(XMajor ? Major : Minor); }
  int Y() const { return static_cast<int>(XMajor ? Minor : Major); }

  bool XMajor = true;
  int MajorStep = 1, MinorStep = 1;
  std::int64_t Step = 0, Major = 0, Minor = 0;

private:
  std::int64_t FLast = 0, FError = 0, FRise = 0, FRun = 1, FMinorLimit = 0, FMinorEnd = 0;
};

// The pixels of the line inside [0, limitX) x [0, limitY); plot gets (x, y, step).
template <typename Plot> void RasterLine(int x0, int y0, int x1, int y1, int limitX, int limitY, Plot&& plot) {
  for (TLineWalk line(x0, y0, x1, y1, limitX, limitY); !line.Done(); line.Next())
    if (line.Inside()) plot(line.X(), line.Y(), static_cast<int>(line.Step));
}

// Writes the line's pixels that the pen's pattern sets, from the given phase on, straight into
// rows of 32-bit pixels: the pixel's place moves along with the walk, and the pattern is a
// counter rather than a remainder per pixel.
inline void WriteLine(std::uint32_t* bits, std::int64_t stride, int width, int height, TPoint from, TPoint to,
                      std::uint32_t pixel, TDashPattern dash, int phase) {
  TLineWalk line(from.X, from.Y, to.X, to.Y, width, height);
  if (line.Done()) return;
  const std::int64_t majorStride = line.XMajor ? line.MajorStep : line.MajorStep * stride;
  const std::int64_t minorStride = line.XMajor ? line.MinorStep * stride : line.MinorStep;
  std::int64_t at = line.XMajor ? line.Minor * stride + line.Major : line.Major * stride + line.Minor;
  if (dash.Period == 1 && line.InsideToTheEnd()) {
    // the common case, a solid line inside the picture: nothing to test but the error term
    for (std::int64_t left = line.StepsLeft(); left > 0; --left) {
      bits[at] = pixel;
      at += majorStride;
      if (line.Next()) at += minorStride;
    }
    return;
  }
  int counter = static_cast<int>((phase + line.Step) % dash.Period);
  do {
    if (line.Inside() && ((dash.OnMask >> counter) & 1U)) bits[at] = pixel;
    if (++counter == dash.Period) counter = 0;
    at += majorStride;
    if (line.Next()) at += minorStride;
  } while (!line.Done());
}
