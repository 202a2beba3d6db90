#pragma once

#include "platform/Colors.h"
#include "store/Signal.h"

#include <vector>

// The colour-spectrum table: pixel i of the picture's top row colours the wavelength
// 300 + i * 601 / 3238 nm, so the row runs from 300 nm to about 900.81 nm.
constexpr int kSpectrumEntries = 3238;
constexpr double kSpectrumFirstLambda = 300, kSpectrumSpan = 601;
// Only these wavelengths, both included, are coloured; all others are white.
constexpr double kVisibleFirstLambda = 380, kVisibleLastLambda = 780;

inline double SpectrumLambda(int i) { return i * kSpectrumSpan / kSpectrumEntries + kSpectrumFirstLambda; }

// The colour of the first entry at or above dLambda; white outside the visible range or
// when the table is empty.
TColor SpectrumColor(const std::vector<TColorLambda>& table, double dLambda);
