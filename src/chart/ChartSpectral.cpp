#include "chart/Chart2D.h"

#include "chart/ColorSpectrum.h"
#include "chart/ColumnStroke.h"
#include "platform/Rounding.h"

#include <algorithm>
#include <climits>

namespace {

// A two-point line from (x, from) towards (x, to), the end point left out, as a column stroke.
void StrokeTowards(TColumnStroke& stroke, int x, int from, int to) {
  if (to < from)
    stroke.Draw(x, to + 1, from + 1);
  else if (to > from)
    stroke.Draw(x, from, to);
}

TColor Darkened(TColor c, double f) {
  return RGBColor(Round(GetRValue(c) * f), Round(GetGValue(c) * f), Round(GetBValue(c) * f));
}

} // namespace

void TChart2D::SetSpectre(const std::string& v) {
  if (v == "None") {
    MySpectrumPath = "None";
    return;
  }
  MySpectrumPath = v;
  MySignal->LoadColorSpectrum(v);
}

TColor TChart2D::GetLambdaColor(double dLambda) {
  if (MySpectrumPath == "None") return clWhite;
  TSignal& s = *MySignal;
  if (s.ColorSpectrum.empty()) s.LoadColorSpectrum(MySpectrumPath);
  return SpectrumColor(s.ColorSpectrum, dLambda);
}

void TChart2D::ComputeColumnColors(int nCurve) {
  TSignal& s = *MySignal;
  const auto c = static_cast<std::size_t>(nCurve);
  if (nCurve < 0 || c >= aPixels.size() || c >= aColors.size()) return;
  const std::vector<CHART2D_TColumn>& t = aPixels[c];
  std::vector<TColor>& colors = aColors[c];
  colors.assign(t.size(), clWhite);
  if (t.size() < 2 || MySpectrumPath == "None") return;
  // one attempt per curve rather than one per column while the file is missing
  if (s.ColorSpectrum.empty()) s.LoadColorSpectrum(MySpectrumPath);
  if (c >= s.XData.size()) return;
  const std::vector<double>& x = s.XData[c];
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    const auto k = static_cast<std::size_t>(t[i].IndiceAverage);
    if (k < x.size()) colors[i] = SpectrumColor(s.ColorSpectrum, x[k]);
  }
}

// SpectralLineMode tells of the last curve built; a sparse curve drawn in lines after a dense
// one would leave gaps between its columns, so each curve is judged by its own table.
bool TChart2D::LineMode(const std::vector<CHART2D_TColumn>& table) const {
  return static_cast<long long>(table.size()) >= MyAppearance->WorkWidth;
}

void TChart2D::DrawSpectralCurve(int nCurve) {
  const auto c = static_cast<std::size_t>(nCurve);
  if (!MyCanvas || nCurve < 0 || c >= aPixels.size() || c >= aColors.size()) return;
  const std::vector<CHART2D_TColumn>& t = aPixels[c];
  // colours of an older build (the spectrum set to "None" since) may not match the columns
  const std::vector<TColor>& colors = aColors[c];
  const std::size_t n = t.size();
  if (n < 2) return;
  TCanvas& cv = *MyCanvas;
  const TAppearance& a = *MyAppearance;
  cv.Pen.Width = 1;
  cv.Pen.Style = psSolid;
  // on screen the canvas still has the work area's brush; on paper it is set the same
  cv.Brush.Style = a.stGraphBackground;
  const int bottom = a.WorkOrigin.Y + a.WorkHeight;
  if (LineMode(t)) {
    TColumnStroke stroke(cv);
    for (std::size_t i = 0; i + 1 < n; ++i) {
      stroke.SetColor(i < colors.size() ? colors[i] : clWhite);
      StrokeTowards(stroke, t[i].Abscisse, bottom, std::max(t[i].Min, t[i].Max));
    }
    return;
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const TColor color = i < colors.size() ? colors[i] : clWhite;
    const int x0 = t[i].Abscisse, x1 = t[i + 1].Abscisse;
    cv.Pen.Color = color;
    cv.Brush.Color = color;
    cv.Polygon(
        {{x0, bottom}, {x0, std::max(t[i].Min, t[i].Max)}, {x1, std::max(t[i + 1].Min, t[i + 1].Max)}, {x1, bottom}});
  }
}

void TChart2D::DrawVisualCurve(int nCurve) {
  const auto c = static_cast<std::size_t>(nCurve);
  if (!MyCanvas || nCurve < 0 || c >= aPixels.size() || c >= aColors.size()) return;
  const std::vector<CHART2D_TColumn>& t = aPixels[c];
  const std::vector<TColor>& colors = aColors[c];
  const std::size_t n = t.size();
  const TAppearance& a = *MyAppearance;
  const int top = a.WorkOrigin.Y, bottom = a.WorkOrigin.Y + a.WorkHeight;
  MaxCrv = 0;
  MinCrv = INT_MAX;
  for (std::size_t q = 0; q + 1 < n; ++q) {
    MaxCrv = std::max(MaxCrv, t[q].Max);
    MinCrv = std::min(MinCrv, t[q].Min);
  }
  MaxCrv = std::min(MaxCrv, bottom + 1);
  MinCrv = std::max(MinCrv, top - 1);
  if (n < 2) return;
  const double lo = MinCrv;
  const double hi = MaxCrv == MinCrv ? lo + 1 : MaxCrv;
  TCanvas& cv = *MyCanvas;
  cv.Pen.Width = 1;
  cv.Pen.Style = psSolid;
  cv.Brush.Style = a.stGraphBackground;
  // full colour at the top of the curve, black at its bottom
  const auto band = [&](std::size_t q) {
    const double f = std::clamp(1 - ((t[q].Min + t[q].Max) / 2.0 - lo) / (hi - lo), 0.0, 1.0);
    return Darkened(q < colors.size() ? colors[q] : clWhite, f);
  };
  if (LineMode(t)) {
    TColumnStroke stroke(cv);
    for (std::size_t q = 0; q + 1 < n; ++q) {
      stroke.SetColor(band(q));
      StrokeTowards(stroke, t[q].Abscisse, bottom, top - 1);
    }
    return;
  }
  for (std::size_t q = 0; q + 1 < n; ++q) {
    const TColor color = band(q);
    const int x0 = t[q].Abscisse, x1 = t[q + 1].Abscisse;
    cv.Pen.Color = color;
    cv.Brush.Color = color;
    cv.Polygon({{x0, bottom}, {x0, top - 1}, {x1, top - 1}, {x1, bottom}});
  }
}
