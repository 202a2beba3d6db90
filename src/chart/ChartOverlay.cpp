// The host's curves over the chart's own, and the printed page's notes.

#include "chart/Chart2D.h"

#include "platform/QtColors.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kNotesLeftCm = 9.0; // clear of the marker lines at the left margin
constexpr double kHeaderFirstCm = 0.6;
constexpr double kLineStepCm = 0.5;
constexpr int kBoxFontSize = 9;
constexpr int kNotesFontSize = 10;

} // namespace

// Each overlay is drawn as one or more polylines in the work area's world mapping, then its text
// box is drawn. On paper, pen widths and paddings are scaled by CoefX. Only a screen draw records
// where the box went, for dragging its title.
void TChart2D::DrawOverlays() {
  TCanvas& cv = *MyCanvas;
  const double coef = OnPaper() ? CoefX : 1.0;
  const TAppearance& a = *MyAppearance;
  // True only when drawing onto the static on-screen picture; printing and other canvases leave
  // the remembered box place untouched.
  const bool screen = !OnPaper() && MyCanvas == &MyBitmap->Canvas();
  bool boxDrawn = false;
  for (const TChartOverlay& o : Overlays) {
    // OnY2 uses the second Y mapping only while the tri-axis mode is on; otherwise the curve uses
    // the main Y scale.
    const TAxisMap mx = MapX(), my = o.OnY2 && MyTriAxisEnabled ? MapY2() : MapY();
    // The pen is never thinner than one pixel: a width of 2 at coef 0.2 rounds to 0 and becomes 1.
    cv.Pen = {o.Color, psSolid, std::max(1, static_cast<int>(std::lround(o.Width * coef)))};
    std::vector<TPoint> run;
    // A run needs at least two points, so a lone finite point between two breaks draws nothing.
    auto flush = [&] {
      if (run.size() > 1) cv.Polyline(run);
      run.clear();
    };
    // Pairs are read only up to the shorter of X and Y.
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
    // One pixel of leading, scaled on paper, separates lines; three lines of 14 with pad 4 give a
    // box 50 high.
    const int lineHeight = cv.TextHeight("Ag") + static_cast<int>(std::lround(coef));
    int width = 0;
    for (const std::string& line : o.BoxLines) width = std::max(width, cv.TextWidth(line));
    const int boxWidth = width + 2 * pad, boxHeight = static_cast<int>(o.BoxLines.size()) * lineHeight + 2 * pad;
    int left = 0, top = 0;
    if (OnPaper()) {
      // the page's top right corner, where no legend is
      left = a.WorkOrigin.X + a.WorkWidth - 2 * pad - boxWidth;
      top = a.WorkOrigin.Y + 2 * pad;
    } else {
      const TRect area{a.WorkOrigin.X, a.WorkOrigin.Y, a.WorkOrigin.X + a.WorkWidth, a.WorkOrigin.Y + a.WorkHeight};
      // The corner is searched again only when no place is cached or the box size changed, so a
      // box of steady size does not jump between corners as the curves change.
      if (!MyBoxFirst || MyBoxFirst->Right - MyBoxFirst->Left != boxWidth ||
          MyBoxFirst->Bottom - MyBoxFirst->Top != boxHeight) {
        // the corner of the last picture with the fewest curve pixels, clear of the legend and
        // of what the host lays over the chart
        std::vector<TRect> taken = Taken;
        int legendRow = 0;
        const TFont boxFont = cv.Font;
        // LegendPlace may change the canvas font, so the box font is put back before measuring
        // continues.
        taken.push_back(LegendPlace(cv, legendRow));
        cv.Font = boxFont;
        MyBoxFirst = QuietestCorner(MyAuxBitmap->Image(), area, boxWidth, boxHeight, 2 * pad, taken);
      }
      // A place the user dragged to wins over the chosen corner; either one is then pulled inside
      // the work area.
      const TRect place = KeptInside(
          MyBoxAt ? TRect{MyBoxAt->X, MyBoxAt->Y, MyBoxAt->X + boxWidth, MyBoxAt->Y + boxHeight} : *MyBoxFirst, area);
      left = place.Left;
      top = place.Top;
    }
    const int right = left + boxWidth, bottom = top + boxHeight;
    if (screen) {
      MyBoxRect = {left, top, right, bottom};
      // The drag handle covers the top padding plus the first text line.
      MyBoxTitle = pad + lineHeight;
      boxDrawn = true;
    }
    cv.Brush = {clWhite, bsSolid};
    cv.Pen = {o.Color, psSolid, std::max(1, static_cast<int>(std::lround(coef)))};
    cv.Rectangle(left, top, right, bottom);
    cv.Font.Color = clBlack;
    for (std::size_t k = 0; k < o.BoxLines.size(); ++k)
      cv.TextOut(left + pad, top + pad + static_cast<int>(k) * lineHeight, o.BoxLines[k]);
    cv.Font = font;
  }
  // This runs only on screen, so printing never clears the cached place.
  if (screen && !boxDrawn) {
    // the box is gone: the next one is placed afresh, where the user last put one if they did
    MyBoxRect = {};
    MyBoxFirst.reset();
  }
}

// Header lines start 2 cm from the left edge and 0.6 cm from the top, 0.5 cm apart, with 0.2 cm
// more after the larger bold first line. So the second line sits at 1.3 cm. The caller's
// firstLineCm positions the lower lines.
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

TRect KeptInside(const TRect& box, const TRect& area) {
  const int w = box.Right - box.Left, h = box.Bottom - box.Top;
  // The min runs before the max, so a box wider than the area lands on area.Left. In an area
  // spanning 0 to 100, a box 20 wide at 90 moves to 80.
  const int left = std::max(std::min(box.Left, area.Right - w), area.Left);
  const int top = std::max(std::min(box.Top, area.Bottom - h), area.Top);
  return {left, top, left + w, top + h};
}

TRect QuietestCorner(const QImage& picture, const TRect& area, int width, int height, int margin,
                     std::span<const TRect> taken, TColor background) {
  const int left = area.Left + margin, right = area.Right - margin - width;
  const int top = area.Top + margin, bottom = area.Bottom - margin - height;
  const std::array<TRect, 4> corners = {
      TRect{left, top, left + width, top + height}, TRect{right, top, right + width, top + height},
      TRect{left, bottom, left + width, bottom + height}, TRect{right, bottom, right + width, bottom + height}};
  // Edges are compared in device pixels, so the image is read as 32-bit rows and alpha is forced
  // opaque on both sides of the test.
  const double ratio = picture.isNull() ? 1.0 : picture.devicePixelRatio();
  const QRgb plain = ToQRgb(background) | 0xFF000000U;
  const QImage rgb = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                         ? picture
                         : picture.convertToFormat(QImage::Format_RGB32);
  const auto drawn = [&](const TRect& r) {
    std::int64_t n = 0;
    const int x0 = std::max(DeviceEdge(r.Left, ratio), 0), x1 = std::min(DeviceEdge(r.Right, ratio), rgb.width());
    const int y0 = std::max(DeviceEdge(r.Top, ratio), 0), y1 = std::min(DeviceEdge(r.Bottom, ratio), rgb.height());
    for (int y = y0; y < y1; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
      for (int x = x0; x < x1; ++x) n += (row[x] | 0xFF000000U) != plain;
    }
    for (const TRect& t : taken) {
      const int w = std::min(r.Right, t.Right) - std::max(r.Left, t.Left);
      const int h = std::min(r.Bottom, t.Bottom) - std::max(r.Top, t.Top);
      // An overlap with a taken rectangle counts in device pixels: 10 by 5 logical at ratio 2 adds
      // 200.
      if (w > 0 && h > 0) n += static_cast<std::int64_t>(std::lround(w * h * ratio * ratio));
    }
    return n;
  };
  TRect best = corners[0];
  std::int64_t fewest = drawn(best);
  for (std::size_t k = 1; k < corners.size(); ++k)
    if (const std::int64_t n = drawn(corners[k]); n < fewest) {
      fewest = n;
      best = corners[k];
    }
  return best;
}

bool TBoxDrag::Begin(int x, int y, const TRect& box, int titleHeight) {
  // The band is cut at the box bottom when the box is shorter than the title height.
  FActive = x >= box.Left && x < box.Right && y >= box.Top && y < std::min(box.Top + titleHeight, box.Bottom);
  if (FActive) {
    FFromX = x;
    FFromY = y;
    FStart = box;
  }
  return FActive;
}

std::optional<TRect> TBoxDrag::Move(int x, int y, const TRect& area) const {
  if (!FActive) return std::nullopt;
  const int dx = x - FFromX, dy = y - FFromY;
  // The offset is always applied to the box as it stood at Begin, so repeated moves accumulate no
  // error.
  return KeptInside({FStart.Left + dx, FStart.Top + dy, FStart.Right + dx, FStart.Bottom + dy}, area);
}
