#include "chart/Zoom.h"

#include "chart/Chart2D.h"

void TZoom::StoreZoom() {
  const TSignal& s = FOwner->Signal();
  dOldOffset = s.OffsetX();
  dOldWidth = s.Width();
  dOldZoomOffset = OffsetX;
  dOldZoomWidth = Width;
}

// The kept window is scaled with the data's X extent and placed at the same relative
// distance from the data's start.
void TZoom::RestoreZoom() {
  // nothing kept yet (or kept from an empty extent): no scale to apply
  if (dOldWidth == 0) return;
  const TSignal& s = FOwner->Signal();
  const double d = s.Width() / dOldWidth;
  OffsetX = (dOldZoomOffset - dOldOffset) * d + s.OffsetX();
  Width = dOldZoomWidth * d;
}
