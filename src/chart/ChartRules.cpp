#include "chart/Chart2D.h"

#include "chart/AxisTicks.h"
#include "platform/Format.h"
#include "platform/Rounding.h"

#include <string>

namespace {

void SetPen(TCanvas& c, TColor color, int width, TPenStyle style) {
  c.Pen.Color = color;
  c.Pen.Width = width;
  c.Pen.Style = style;
}

// On paper the axis line and the principal ticks are three times thicker; the secondary ticks are not.
void AxisPen(TCanvas& c, const TRules& r, bool paper) {
  SetPen(c, r.Axis.Color, paper ? 3 * r.Axis.Thickness : r.Axis.Thickness, r.Axis.Style);
}

void PrincipalPen(TCanvas& c, const TRules& r, bool paper) {
  SetPen(c, r.Principal.Color, paper ? 3 * r.Principal.Thickness : r.Principal.Thickness, psSolid);
}

void Line(TCanvas& c, int x0, int y0, int x1, int y1) {
  c.MoveTo(x0, y0);
  c.LineTo(x1, y1);
}

// One decade per principal step on a logarithmic axis; under one decade the last step stays.
double PrincipalStep(CHART2D_TAxisMode mode, double extent, int divisions, double previous) {
  if (mode == LOGARITMIC) return extent >= 1 ? 1 : previous;
  double step = extent / divisions;
  TChart2D::NiceStep(step);
  return step;
}

// An axis's ticks laid along its map, visible from low to high, both included. The ticks truncate on
// every axis, whatever the map's own rounding.
TAxisLayout AlongMap(const TAxisMap& m, double extent, int low, int high, bool log) {
  TAxisLayout axis;
  axis.Extent = extent;
  axis.Offset = m.Offset;
  axis.Ratio = m.Ratio;
  axis.Origin = m.Origin;
  axis.Direction = m.Direction;
  axis.Low = low;
  axis.High = high;
  axis.Logarithmic = log;
  return axis;
}

void Caption(TCanvas& c, int left, int top, const std::string& text) {
  c.TextOut(left, top, text);
  c.Font.Bold = false;
}

} // namespace

void TChart2D::DrawXRules() {
  if (!MyCanvas) return;
  TCanvas& c = *MyCanvas;
  TRules& r = *MyRules;
  const TZoom& z = *MyZoom;
  const TAppearance& a = *MyAppearance;
  const bool paper = OnPaper();
  const bool log = MyAxisXMode == LOGARITMIC;

  TAxisLayout axis = AlongMap(MapX(), z.Width, a.WorkOrigin.X, a.WorkOrigin.X + a.WorkWidth, log);
  axis.Origin += 1; // the X ticks stand one pixel right of the column their value maps to
  axis.RoundedCount = true;
  axis.LabelStep = r.Text.HStep;
  axis.LabelAtOwnPosition = true;
  const double ps = PrincipalStep(MyAxisXMode, z.Width, r.nNbXPLine, r.Principal.Step.X);
  const TAxisTicks t = ComputeAxisTicks(axis, ps, r.nNbXSLine);
  r.Principal.Step.X = t.Steps.PS;
  r.Second.Step.X = t.Steps.SS;

  c.Font.Size = r.Text.HSize;
  const int B = a.WorkOrigin.Y + a.WorkHeight;
  AxisPen(c, r, paper);
  Line(c, a.WorkOrigin.X, B, a.WorkOrigin.X + a.WorkWidth, B);

  SetPen(c, r.Second.Color, r.Second.Thickness, psSolid);
  const int secondLength = paper ? CmToPixelsY(0.15) : r.Second.Height;
  for (int x : t.Secondary) Line(c, x, B, x, B + secondLength);

  PrincipalPen(c, r, paper);
  const int principalLength = paper ? CmToPixelsY(0.3) : r.Principal.Height;
  for (const TPrincipalTick& tick : t.Principal) {
    Line(c, tick.Position, B, tick.Position, B + principalLength);
    if (!tick.Labelled) continue;
    const std::string text = FloatToStrF(tick.LabelValue, log ? TFloatFormat::ffFixed : r.XFloatFormat, 4, r.XDigits);
    c.TextOut(axis.Origin + tick.LabelOffset - c.TextWidth(text) / 2, B + c.TextHeight(text), text);
  }

  c.Font.Bold = true;
  if (paper) c.Font.Color = clBlack;
  Caption(c, a.XOrigin + a.WorkWidth / 2 - r.Text.HUnitWidth / 2, B + Round(2.5 * c.TextHeight(r.FHUnitText)),
          r.FHDUnitText + " (" + r.FHUnitText + ")");
}

void TChart2D::DrawYRules() {
  if (!MyCanvas) return;
  TCanvas& c = *MyCanvas;
  TRules& r = *MyRules;
  const TZoom& z = *MyZoom;
  const TAppearance& a = *MyAppearance;
  const bool paper = OnPaper();
  const bool log = MyAxisYMode == LOGARITMIC;

  TAxisLayout axis = AlongMap(MapY(), z.Height, a.WorkOrigin.Y, a.WorkOrigin.Y + a.WorkHeight, log);
  axis.LabelStep = r.Text.VStep;
  axis.PatternShift = 1;
  axis.PatternHasPeriodEnd = true;
  const double ps = PrincipalStep(MyAxisYMode, z.Height, r.nNbYPLine + 1, r.Principal.Step.Y);
  const TAxisTicks t = ComputeAxisTicks(axis, ps, r.nNbYSLine + 1);
  r.Principal.Step.Y = t.Steps.PS;
  r.Second.Step.Y = t.Steps.SS;

  c.Font.Size = r.Text.VSize;
  const int A = a.WorkOrigin.X - 1;
  SetPen(c, r.Second.Color, r.Second.Thickness, psSolid);
  const int secondLength = paper ? CmToPixelsX(0.15) : r.Second.Width;
  for (int y : t.Secondary) Line(c, A, y, A - secondLength, y);

  PrincipalPen(c, r, paper);
  const int principalLength = paper ? CmToPixelsX(0.3) : r.Principal.Width;
  const int halfDigit = c.TextHeight("1") / 2;
  for (const TPrincipalTick& tick : t.Principal) {
    Line(c, A, tick.Position, A - principalLength, tick.Position);
    const std::string text = FloatToStrF(tick.LabelValue, log ? TFloatFormat::ffFixed : r.YFloatFormat, 3, r.YDigits);
    c.TextOut(A - c.TextWidth(text) - principalLength - 2,
              a.WorkOrigin.Y + a.WorkHeight - 2 - tick.LabelOffset - halfDigit, text);
  }

  AxisPen(c, r, paper);
  Line(c, A, a.WorkOrigin.Y, A, a.WorkOrigin.Y + a.WorkHeight);

  c.Font.Color = clBlack;
  c.Font.Bold = true;
  Caption(c, A - c.TextWidth(r.FVUnitText) / 3, a.WorkOrigin.Y - r.Text.VUnitHeight - c.TextHeight(r.FVUnitText),
          r.FVUnitText);
}

void TChart2D::DrawY2Rules() {
  if (!MyCanvas) return;
  TCanvas& c = *MyCanvas;
  TRules& r = *MyRules;
  const TZoom& z = *MyZoom;
  const TAppearance& a = *MyAppearance;
  const TSignal& s = *MySignal;
  const bool paper = OnPaper();
  const bool log = MyAxisYMode == LOGARITMIC;

  const int T = a.WorkOrigin.Y + 1;
  const int C = a.WorkOrigin.X + a.WorkWidth;
  TAxisLayout axis = AlongMap(MapY2(), z.Height2, T, T + a.WorkHeight, log);
  axis.LabelStep = r.Text.VStep;
  axis.PatternHasPeriodEnd = true;
  // the step follows the left scale's extent, the ticks the right one's
  const double ps = PrincipalStep(MyAxisYMode, z.Height, r.nNbYPLine, r.Principal.Step.Y);
  const TAxisTicks t = ComputeAxisTicks(axis, ps, r.nNbYbSLine);
  r.Principal.Step.Y = t.Steps.PS;
  r.Second.Step.Y = t.Steps.SS;

  c.Font.Size = r.Text.VSize;
  if (s.RatioY2 == 0) return;

  AxisPen(c, r, paper);
  Line(c, C, T, C, T + a.WorkHeight);

  SetPen(c, r.Second.Color, r.Second.Thickness, psSolid);
  for (int y : t.Secondary) Line(c, C, y, C + r.Second.Width + 1, y);

  PrincipalPen(c, r, paper);
  const int halfDigit = c.TextHeight("1") / 2;
  for (const TPrincipalTick& tick : t.Principal) {
    Line(c, C + 2, tick.Position, C + r.Principal.Width + 2, tick.Position);
    const std::string text = FloatToStrF(tick.LabelValue, TFloatFormat::ffFixed, 10, r.YbDigits);
    c.TextOut(C + r.Principal.Width + 2, a.WorkOrigin.Y + a.WorkHeight - tick.LabelOffset - halfDigit, text);
  }

  c.Font.Color = s.Color.size() > 1 ? s.Color[1] : clBlack;
  c.Font.Bold = true;
  Caption(c, C - c.TextWidth(r.FVbUnitText) / 2, T - r.Text.VUnitHeight - c.TextHeight(r.FVbUnitText), r.FVbUnitText);
  c.Font.Color = clBlack;
}
