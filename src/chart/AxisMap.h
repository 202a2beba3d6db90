#pragma once

#include "platform/Rounding.h"

#include <cstdint>

// How a distance along an axis becomes whole pixels: the X axis drops the fraction, the Y axes
// round, halves to the even neighbour.
enum class TPixelRounding : std::uint8_t { Truncate, Round };

// Value <-> pixel along one axis of the work area. Origin is the pixel of the window start Offset,
// Ratio the pixels per unit; Direction is +1 rightwards (X) and -1 upwards (Y, Y2).
struct TAxisMap {
  int Origin = 0;
  double Offset = 0;
  double Ratio = 0;
  int Direction = 1;
  TPixelRounding Rounding = TPixelRounding::Truncate;

  // Whole pixels from the window start by the axis's rule.
  int Steps(double v) const {
    const double d = Limited((v - Offset) * Ratio);
    return Rounding == TPixelRounding::Truncate ? Trunc(d) : ::Round(d);
  }
  int Pixel(double v) const { return Origin + Direction * Steps(v); }
  // The nearest pixel on either axis, as a marker placed by its value takes.
  int NearestPixel(double v) const { return Origin + Direction * ::Round(Limited((v - Offset) * Ratio)); }

  // Pixels from the window start to p, counted along the axis.
  int Distance(int p) const { return (p - Origin) * Direction; }
  double Value(int p) const { return Distance(p) / Ratio + Offset; }
  // A ratio of 0 comes from a work area one pixel across, where every pixel is the window start.
  double ValueOrStart(int p) const { return (Ratio == 0 ? 0.0 : Distance(p) / Ratio) + Offset; }

  // Points far outside the window still get a pixel an int can hold; NaN goes to the low end.
  static constexpr double kPixelLimit = 1e9;
  static double Limited(double d) {
    if (!(d > -kPixelLimit)) return -kPixelLimit;
    return d < kPixelLimit ? d : kPixelLimit;
  }
};
