/*
 * Holds the chart's curve rows in a function-local static vector, built at first use; Curves and
 * CurveCount read it, and TAddedCurve appends a row and removes it again.
 */
#include "global/Curves.h"

#include "global/Global.h"

#include <vector>

double Channel1(double Line1, double) { return Line1; }
double Channel2(double, double Line2) { return Line2; }

namespace {

std::vector<TCurveRow>& Table() {
  static std::vector<TCurveRow> rows = {
      {Channel1, "menL1", QUINDRAL_TEXT("TCurveRow", "Gain x1"), Res::CsvLineX1, 200, true, TCurveAxis::Y},
      {Channel2, "menL2", QUINDRAL_TEXT("TCurveRow", "Gain x20"), Res::CsvLineX20, 51200, false, TCurveAxis::Y2},
  };
  return rows;
}

} // namespace

std::span<const TCurveRow> Curves() { return Table(); }

int CurveCount() { return static_cast<int>(Table().size()); }

// The index is the count before the push, the new row's position; the destructor pops the last
// row, so added curves must end in reverse order.
TAddedCurve::TAddedCurve(const TCurveRow& row) : FIndex(CurveCount()) { Table().push_back(row); }

TAddedCurve::~TAddedCurve() { Table().pop_back(); }
