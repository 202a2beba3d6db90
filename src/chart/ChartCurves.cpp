#include "chart/Chart2D.h"

void TChart2D::ComputeColumns() {}

bool TChart2D::BuildColumns(int) { return false; }

void TChart2D::DrawCurves() {}

void TChart2D::DrawCurve(int) {}
