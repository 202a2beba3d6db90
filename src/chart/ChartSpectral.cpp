#include "chart/Chart2D.h"

#include "platform/Rounding.h"
#include "store/ColorSpectrum.h"

#include <QPaintDevice>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// Down column x from row top to bottom, bottom left out.
void Stroke(TCanvas& c, int x, int top, int bottom) {
  c.MoveTo(x, top);
  c.LineTo(x, bottom);
}

// A two-point line from (x, from) towards (x, to), the end point left out, as a column stroke.
void StrokeTowards(TCanvas& c, int x, int from, int to) {
  if (to < from)
    Stroke(c, x, to + 1, from + 1);
  else if (to > from)
    Stroke(c, x, from, to);
}

// The polygon (x0, bottom), (x0, e0), (x1, e1), (x1, bottom) with its outline, column by column:
// each column from the highest row the edge line reaches within it down to the bottom row.
// The painter's polygon fill goes wrong with the rows a point far outside the window gets (an
// edge a million rows long lost a fifth of the pixels).
void FillStrip(TCanvas& c, int deviceWidth, int x0, int e0, int x1, int e1, int bottom) {
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(e0, e1);
  }
  const double slope = x1 == x0 ? 0 : (static_cast<double>(e1) - e0) / (static_cast<double>(x1) - x0);
  const auto row = [&](double x) { return e0 + slope * (x - x0); };
  for (int x = std::max(x0, -1); x <= std::min(x1, deviceWidth); ++x) {
    const double top = x1 == x0 ? std::min(e0, e1)
                                : std::min(row(std::max(x - 0.5, static_cast<double>(x0))),
                                           row(std::min(x + 0.5, static_cast<double>(x1))));
    const int edge = Round(top);
    if (edge <= bottom)
      Stroke(c, x, edge, bottom + 1);
    else
      Stroke(c, x, bottom, edge + 1);
  }
}

// The table of a path set while its file was missing loads once the file is there; a picture the
// platform refused stays refused, or every repaint would raise again.
void LoadWhenEmpty(TSignal& s, const std::string& path, bool& refused) {
  if (!s.ColorSpectrum.empty() || refused) return;
  refused = true;
  s.LoadColorSpectrum(path);
  refused = false;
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
  MySpectrumRefused = true;
  MySignal->LoadColorSpectrum(v);
  MySpectrumRefused = false;
}

TColor TChart2D::GetLambdaColor(double dLambda) {
  if (MySpectrumPath == "None") return clWhite;
  TSignal& s = *MySignal;
  LoadWhenEmpty(s, MySpectrumPath, MySpectrumRefused);
  return SpectrumColor(s.ColorSpectrum, dLambda);
}

void TChart2D::ComputeColumnColors(int nCurve) {
  BuildDeferredColumns(nCurve);
  TSignal& s = *MySignal;
  const auto c = static_cast<std::size_t>(nCurve);
  if (nCurve < 0 || c >= aPixels.size() || c >= aColors.size()) return;
  const std::vector<CHART2D_TColumn>& t = aPixels[c];
  std::vector<TColor>& colors = aColors[c];
  colors.assign(t.size(), clWhite);
  if (t.size() < 2 || MySpectrumPath == "None") return;
  // one attempt per curve rather than one per column while the file is missing
  LoadWhenEmpty(s, MySpectrumPath, MySpectrumRefused);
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
  BuildDeferredColumns(nCurve);
  const auto c = static_cast<std::size_t>(nCurve);
  if (!MyCanvas || nCurve < 0 || c >= aPixels.size() || c >= aColors.size()) return;
  const std::vector<CHART2D_TColumn>& t = aPixels[c];
  // colours of an older build (the spectrum set to "None" since) may not match the columns
  const std::vector<TColor>& colors = aColors[c];
  DrawStrips(
      t, [&](std::size_t i) { return i < colors.size() ? colors[i] : clWhite; },
      [&](std::size_t i) { return std::max(t[i].Min, t[i].Max); });
}

void TChart2D::DrawVisualCurve(int nCurve) {
  BuildDeferredColumns(nCurve);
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
  // full colour at the top of the curve, black at its bottom
  DrawStrips(
      t,
      [&](std::size_t q) {
        const double middle = (static_cast<double>(t[q].Min) + t[q].Max) / 2;
        const double f = std::clamp(1 - (middle - lo) / (hi - lo), 0.0, 1.0);
        return Darkened(q < colors.size() ? colors[q] : clWhite, f);
      },
      [&](std::size_t) { return top - 1; });
}

// Column q's stroke or strip: a line from the bottom up to its edge when the curve has a column
// per pixel, else the area from the bottom up to the edge line between columns q and q + 1.
void TChart2D::DrawStrips(const std::vector<CHART2D_TColumn>& t, const std::function<TColor(std::size_t)>& colour,
                          const std::function<int(std::size_t)>& edge) {
  const std::size_t n = t.size();
  if (n < 2) return;
  TCanvas& cv = *MyCanvas;
  const TAppearance& a = *MyAppearance;
  const int bottom = a.WorkOrigin.Y + a.WorkHeight;
  cv.Pen.Width = 1;
  cv.Pen.Style = psSolid;
  // on screen the canvas still has the work area's brush; on paper it is set the same
  cv.Brush.Style = a.stGraphBackground;
  const bool lines = LineMode(t);
  if (lines || cv.Brush.Style == bsSolid) {
    const int width = cv.Device() ? cv.Device()->width() : 0;
    for (std::size_t q = 0; q + 1 < n; ++q) {
      cv.Pen.Color = colour(q);
      if (lines)
        StrokeTowards(cv, t[q].Abscisse, bottom, edge(q));
      else
        FillStrip(cv, width, t[q].Abscisse, edge(q), t[q + 1].Abscisse, edge(q + 1), bottom);
    }
    return;
  }
  // a hatched work area hatches the strips too
  for (std::size_t q = 0; q + 1 < n; ++q) {
    const int x0 = t[q].Abscisse, x1 = t[q + 1].Abscisse;
    cv.Pen.Color = cv.Brush.Color = colour(q);
    cv.Polygon({{x0, bottom}, {x0, edge(q)}, {x1, edge(q + 1)}, {x1, bottom}});
  }
}
