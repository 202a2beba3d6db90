#pragma once

#include <vector>

struct CHART2D_TColumn;

// How one curve's points land on the work area's pixel columns and rows:
// x goes to OriginX + Trunc((x - OffsetX) * RatioX), y to LastRow - Round((y - OffsetY) * RatioY).
struct TColumnMapping {
  int OriginX = 0;
  double OffsetX = 0, RatioX = 0;
  int LastRow = 0;
  double OffsetY = 0, RatioY = 0;
  int Top = 0, Bottom = 0; // where each column's running extremes start

  bool operator==(const TColumnMapping&) const = default;
};

// Reduces the points i0 ... i1 of one curve to one entry per run of points in the same pixel column,
// with the extreme rows reached and the indices of the run. The table keeps its capacity between builds.
void BuildColumnTable(const double* x, const double* y, int i0, int i1, const TColumnMapping& m,
                      std::vector<CHART2D_TColumn>& table);
// The same reduction appended to the table. Starting at a point where a full build opened a column,
// it adds the same columns that build has from there on.
void AppendColumnTable(const double* x, const double* y, int i0, int i1, const TColumnMapping& m,
                       std::vector<CHART2D_TColumn>& table);
// The first j from `from` on, below `last`, with x[j] >= v; `last` when there is none.
int FirstAtOrAbove(const double* x, int from, int last, double v);
// The same reduction without vector instructions, as processors without AVX2 run it.
void BuildColumnTableScalar(const double* x, const double* y, int i0, int i1, const TColumnMapping& m,
                            std::vector<CHART2D_TColumn>& table);
// Leaves the upper halves of the vector registers clean. Qt's own fills return with them dirty,
// and every scalar floating-point instruction after that then waits on them (the scalar reduction
// ran 4 times slower right after a picture fill).
void ClearUpperVectorState();
