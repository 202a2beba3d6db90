#pragma once

#include <cstddef>
#include <vector>

// Points made by a rule, for the long arrays compared with a careful reference.
struct TGeneratedPoints {
  const char* Name;
  std::size_t N;
  double (*X)(std::size_t);
  double (*Y)(std::size_t);

  void Fill(std::vector<double>& x, std::vector<double>& y) const {
    x.resize(N);
    y.resize(N);
    for (std::size_t i = 0; i < N; ++i) {
      x[i] = X(i);
      y[i] = Y(i);
    }
  }
};
