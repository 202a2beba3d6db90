// The host's curves over the chart's own, and the printed page's notes.

#include "chart/Chart2D.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNotesLeftCm = 9.0; // clear of the marker lines at the left margin
constexpr double kHeaderFirstCm = 0.6;
constexpr double kLineStepCm = 0.5;
constexpr int kBoxFontSize = 9;
constexpr int kNotesFontSize = 10;

} // namespace

void TChart2D::DrawOverlays() {
  TCanvas& cv = *MyCanvas;
  const double coef = OnPaper() ? CoefX : 1.0;
  const TAppearance& a = *MyAppearance;
  for (const TChartOverlay& o : Overlays) {
    const TAxisMap mx = MapX(), my = o.OnY2 && MyTriAxisEnabled ? MapY2() : MapY();
    cv.Pen = {o.Color, psSolid, std::max(1, static_cast<int>(std::lround(o.Width * coef)))};
    std::vector<TPoint> run;
    auto flush = [&] {
      if (run.size() > 1) cv.Polyline(run);
      run.clear();
    };
    for (std::size_t i = 0; i < o.X.size() && i < o.Y.size(); ++i) {
      if (!std::isfinite(o.X[i]) || !std::isfinite(o.Y[i])) {
        flush();
        continue;
      }
      run.push_back({mx.Pixel(o.X[i]), my.Pixel(o.Y[i])});
    }
    flush();
    if (o.BoxLines.empty()) continue;
    // larger than the axes' figures: the box is read from across a classroom
    const TFont font = cv.Font;
    cv.Font.Size = kBoxFontSize;
    cv.Font.Bold = false;
    const int pad = static_cast<int>(std::lround(4 * coef));
    const int lineHeight = cv.TextHeight("Ag") + static_cast<int>(std::lround(coef));
    int width = 0;
    for (const std::string& line : o.BoxLines) width = std::max(width, cv.TextWidth(line));
    // below the legend, which the screen's picture lays over this corner
    int legendRow = 0;
    const TFont boxFont = cv.Font;
    const TRect legend = LegendPlace(cv, legendRow);
    cv.Font = boxFont;
    const int right = a.WorkOrigin.X + a.WorkWidth - 2 * pad,
              top = legend.Bottom > legend.Top ? legend.Bottom + 2 * pad : a.WorkOrigin.Y + 2 * pad;
    const int left = right - width - 2 * pad;
    const int bottom = top + static_cast<int>(o.BoxLines.size()) * lineHeight + 2 * pad;
    cv.Brush = {clWhite, bsSolid};
    cv.Pen = {o.Color, psSolid, std::max(1, static_cast<int>(std::lround(coef)))};
    cv.Rectangle(left, top, right, bottom);
    cv.Font.Color = clBlack;
    for (std::size_t k = 0; k < o.BoxLines.size(); ++k)
      cv.TextOut(left + pad, top + pad + static_cast<int>(k) * lineHeight, o.BoxLines[k]);
    cv.Font = font;
  }
}

void TChart2D::DrawPageNotes(TCanvas& paper, double firstLineCm) {
  const TFont font = paper.Font;
  paper.Font.Color = clBlack;
  for (std::size_t k = 0; k < PageNotes.Header.size(); ++k) {
    paper.Font.Size = k == 0 ? kNotesFontSize + 4 : kNotesFontSize;
    paper.Font.Bold = k == 0;
    paper.TextOut(CmToPixelsX(2.0), CmToPixelsY(kHeaderFirstCm + kLineStepCm * static_cast<double>(k) + (k ? 0.2 : 0)),
                  PageNotes.Header[k]);
  }
  paper.Font.Bold = false;
  paper.Font.Size = kNotesFontSize;
  for (std::size_t k = 0; k < PageNotes.Lines.size(); ++k)
    paper.TextOut(CmToPixelsX(kNotesLeftCm), CmToPixelsY(firstLineCm + kLineStepCm * static_cast<double>(k)),
                  PageNotes.Lines[k]);
  paper.Font = font;
}
