#include "store/Zoom.h"

#include "store/Signal.h"

void TZoom::StoreZoom() {
  const TSignal& s = *FData;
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
  const TSignal& s = *FData;
  const double d = s.Width() / dOldWidth;
  OffsetX = (dOldZoomOffset - dOldOffset) * d + s.OffsetX();
  Width = dOldZoomWidth * d;
}
