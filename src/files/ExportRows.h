#pragma once

#include "store/Signal.h"

#include <algorithm>

// The rows of the chart's window that the store holds: IndiceMin to IndiceMax, never
// beyond the store (the window is the one of the last repaint).
struct TExportRows {
  int First = 0, Last = -1;
  int Count() const { return std::max(Last - First + 1, 0); }
};

inline TExportRows WindowRows(const TSignal& s) {
  return {std::max(s.IndiceMin, 0), std::min(s.IndiceMax, s.NbPts() - 1)};
}

// Curve c is shown and has data.
inline bool Shown(const TSignal& s, int c) {
  return c < s.NbCrv() && static_cast<std::size_t>(c) < s.YData.size() && s.GetCurveState(c);
}
