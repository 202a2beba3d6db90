#pragma once

// What a host lays over the chart's own curves: a computed curve with a box of text beside it,
// and the lines a printed page carries in its margins.

#include "platform/Colors.h"

#include <string>
#include <vector>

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
