#include "chart/Chart2D.h"

// The spectral drawing modes come with the colour-spectrum picture.
void TChart2D::ComputeColumnColors(int) {}

void TChart2D::DrawSpectralCurve(int) {}

void TChart2D::DrawVisualCurve(int) {}

void TChart2D::SetSpectre(const std::string& v) { MySpectrumPath = v; }
