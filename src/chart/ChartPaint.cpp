#include "chart/Chart2D.h"

void TChart2D::Paint2D() {}

void TChart2D::Paint() {}

void TChart2D::fClear(TColor) {}

void TChart2D::FillBackground() {}

void TChart2D::FillMargins() {}

void TChart2D::DrawGrid() {}

void TChart2D::DrawCursors(TCanvas&) {}

void TChart2D::DrawZoomRect() {}

void TChart2D::RefreshCursors() {}
