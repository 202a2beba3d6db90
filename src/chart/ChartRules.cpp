#include "chart/Chart2D.h"

void TChart2D::DrawXRules() {}

void TChart2D::DrawYRules() {}

void TChart2D::DrawY2Rules() {}
