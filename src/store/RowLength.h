#pragma once

#include <cstddef>
#include <vector>

// Sets a row of points to n, new points zero. A run grows its rows by one point a sample,
// within the room it reserved: a push_back costs less than a general resize.
inline void SetLength(std::vector<double>& row, std::size_t n) {
  if (n == row.size() + 1)
    row.push_back(0.0);
  else
    row.resize(n, 0.0);
}
