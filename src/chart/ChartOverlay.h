#pragma once

// What a host lays over the chart's own curves: a computed curve with a box of text beside it,
// and the lines a printed page carries in its margins.

#include "platform/Canvas.h"
#include "platform/Colors.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

class QImage;

struct TChartOverlay {
  std::vector<double> X, Y; // world units, drawn as one line; a point that is not finite breaks it
  TColor Color = 0xC00000;  // a strong blue, apart from the curves' red and green
  int Width = 2;            // screen pixels; scaled on paper
  bool OnY2 = false;
  std::vector<std::string> BoxLines; // shown in a framed box at the work area's top right
};

struct TPageNotes {
  std::vector<std::string> Header; // above the chart, the first line larger
  std::vector<std::string> Lines;  // below the chart, right of the marker lines
};

// Boxes laid over the curves (the fit's, the marker readings) that the user moves by dragging
// their title, kept inside the work area; their first place is the corner of the work area where
// they cover the fewest drawn pixels.

// The box moved, its size kept, as little as brings it inside the area (its top-left corner
// first when it is larger).
TRect KeptInside(const TRect& box, const TRect& area);

// The four corners of the area, inset by the margin, for a box of that size: top left, top right,
// bottom left, bottom right. The one whose pixels of the picture (in its own device pixels) are
// least often other than the background, a taken rectangle counting as drawn all over; the
// first of those on a tie.
TRect QuietestCorner(const QImage& picture, const TRect& area, int width, int height, int margin,
                     std::span<const TRect> taken = {}, TColor background = clWhite);

// A drag of a box's title: where the pointer took it, and the box then.
class TBoxDrag {
public:
  // True, and the drag begun, for a press inside the title band (the box's top rows).
  bool Begin(int x, int y, const TRect& box, int titleHeight);
  // The box's place for the pointer there, kept inside the area; none without a drag.
  std::optional<TRect> Move(int x, int y, const TRect& area) const;
  void End() { FActive = false; }
  bool Active() const { return FActive; }

private:
  bool FActive = false;
  int FFromX = 0, FFromY = 0;
  TRect FStart;
};
