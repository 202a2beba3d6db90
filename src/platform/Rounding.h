#pragma once

#include <cmath>
#include <cstdint>

// The two conversions to integer that the program uses: halves go to the even
// neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2), or the fraction is dropped.
inline int Round(double v) { return static_cast<int>(std::nearbyint(v)); }
inline std::int64_t Round64(double v) { return static_cast<std::int64_t>(std::nearbyint(v)); }
inline int Trunc(double v) { return static_cast<int>(std::trunc(v)); }
inline std::int64_t Trunc64(double v) { return static_cast<std::int64_t>(std::trunc(v)); }
