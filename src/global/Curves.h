#pragma once

#include "platform/Colors.h"

#include <cstdint>
#include <span>

// A curve's value at one instant, from the two channels' samples there (percent).
using TCurveSource = double (*)(double Line1, double Line2);

double Channel1(double Line1, double Line2);
double Channel2(double Line1, double Line2);

// Which Y scale a curve is drawn against once the chart shows its second one.
enum class TCurveAxis : std::uint8_t { Y, Y2 };

// One curve of the main chart: where its values come from and how it is shown and exported.
struct TCurveRow {
  TCurveSource Source;
  const char* MenuName; // the curve menu entry's object name
  const char* Caption;  // the curve menu entry's text
  const char* ExportTitle;
  TColor Color;
  bool ShownAtStart;
  TCurveAxis Axis;
};

// Curve c of the chart's store is row c. The rows are fixed for the life of the program,
// except that a test may add one (TAddedCurve) before it builds the window that shows it.
std::span<const TCurveRow> Curves();
int CurveCount();

// A row at the end of the table for as long as this lives.
class TAddedCurve {
public:
  explicit TAddedCurve(const TCurveRow& row);
  ~TAddedCurve();
  TAddedCurve(const TAddedCurve&) = delete;
  TAddedCurve& operator=(const TAddedCurve&) = delete;
  int Index() const { return FIndex; }

private:
  int FIndex;
};
