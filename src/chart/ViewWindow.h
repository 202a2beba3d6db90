#pragma once

#include <optional>

class TZoom;

// The part of the data shown in the work area, all three axes.
struct TViewWindow {
  double OffsetX = 0, Width = 0, OffsetY = 0, Height = 0, OffsetY2 = 0, Height2 = 0;
  bool operator==(const TViewWindow&) const = default;
};

TViewWindow ViewOf(const TZoom& z);
void SetView(TZoom& z, const TViewWindow& v);

// The smallest extents a view may take: a zoom that reaches one of them is refused, as the
// rectangle is; the second axis counts only while it is shown.
struct TViewLimits {
  double X = 0.001, Y = 0.001, Y2 = 0.001;
  bool SecondAxis = false;
};
TViewLimits LimitsOf(const TZoom& z, bool secondAxis);

enum class TZoomAxes { X, Y, Both };

// One wheel notch (120 eighths of a degree) forward narrows the view to this share; finer
// wheels and touchpads give fractions of a notch.
inline constexpr double kWheelNotchFactor = 0.8;
double WheelFactor(int angleDelta);

// The view scaled by factor about a point of the work area, given as its share of the
// width from the left and of the height from the bottom (0 ... 1): the value under the
// point stays under it. Nothing when a new extent would be at or below its limit or is no
// finite number.
std::optional<TViewWindow> ZoomedAbout(const TViewWindow& v, TZoomAxes axes, double factor, double shareX,
                                       double shareY, const TViewLimits& limits);

// The view moved with the pointer by dx, dy pixels over a work area whose far edges lie
// spanX, spanY pixels from its near ones: the data follow the pointer.
TViewWindow Panned(const TViewWindow& v, int dx, int dy, int spanX, int spanY);

// Where a marker pair starts in a work area of size pixels from origin: one third and two
// thirds of the way, from the left for the vertical ones.
struct TMarkerThirds {
  int First = 0, Second = 0;
};
TMarkerThirds ThirdsAlong(int origin, int size);
// The same for the horizontal ones, counted from the bottom, so the first reads the lower level.
TMarkerThirds ThirdsUp(int origin, int size);
