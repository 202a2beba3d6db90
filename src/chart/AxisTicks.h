#pragma once

#include <vector>

// One graduated axis as plain numbers: where its ticks and value texts fall, without a canvas.
// Positions are pixels along the axis; Direction +1 runs rightwards (X), -1 upwards (Y, Y2).
struct TAxisLayout {
  double Extent = 0; // window extent that counts the ticks
  double Offset = 0; // window start
  double Ratio = 0;  // pixels per unit
  int Origin = 0;    // pixel of the window start
  int Direction = 1;
  int Low = 0, High = 0; // visible positions, both included
  bool Logarithmic = false;
  bool RoundedCount = false;        // the X axis rounds its principal count, the others truncate
  int LabelStep = 1;                // a text on every LabelStep-th principal tick
  bool LabelAtOwnPosition = false;  // X: the text's own position must be visible too
  int PatternShift = 0;             // logarithmic pattern start, pixels beyond the window start's
  bool PatternHasPeriodEnd = false; // the vertical axes also tick the end of each period
};

struct TAxisSteps {
  double PS = 0, SS = 0; // principal and secondary steps
  double PF = 0, SF = 0; // first principal and secondary values
};

// A visible principal tick and the value text it triggers, if any.
struct TPrincipalTick {
  int Position = 0;
  bool Labelled = false;
  double LabelValue = 0; // as written: 10 to the power of the text's value on a logarithmic axis
  int LabelOffset = 0;   // pixel offset of the text's value from the window start
};

struct TAxisTicks {
  TAxisSteps Steps;
  std::vector<int> Secondary; // visible positions
  std::vector<TPrincipalTick> Principal;
};

TAxisSteps AxisSteps(double principalStep, int secondaryDivisions, double offset);
// Trunc((value - offset) * ratio), limited to the range of pixels an int can carry.
int ValueOffset(double value, double offset, double ratio);
// Trunc (or Round) of a quotient used as a loop bound: 0 for NaN and negative quotients, and never
// so large that a degenerate step could stall the drawing.
long long LoopBound(double quotient, bool rounded = false);
TAxisTicks ComputeAxisTicks(const TAxisLayout& axis, double principalStep, int secondaryDivisions);
// Positions of the secondary ticks of a logarithmic axis, in drawing order.
std::vector<int> LogPatternTicks(const TAxisLayout& axis, const TAxisSteps& steps);
