#pragma once

#include "chart/Chart2D.h"

#include <cmath>

// A chart on a screen of the given pixel ratio, as a window on a scaled screen reports it.
class TScaledChart : public TChart2D {
public:
  explicit TScaledChart(double ratio) : FRatio(ratio) {}

protected:
  int metric(PaintDeviceMetric m) const override {
    if (m == PdmDevicePixelRatioScaled) return static_cast<int>(std::lround(FRatio * devicePixelRatioFScale()));
    if (m == PdmDevicePixelRatio) return static_cast<int>(std::ceil(FRatio));
    return TChart2D::metric(m);
  }

private:
  double FRatio;
};
