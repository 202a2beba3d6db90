#pragma once

class TChart2D;

// The chart settings stored with the main window, applied in the order the chart
// expects: markers, rules, appearance, zoom, grid, signal, then the modes.
void ApplyStoredChartSettings(TChart2D& chart);
