// A refresh during a run: with the view unchanged, only the columns whose curve changed are drawn
// again, on both pictures, and only they are handed to the screen.

#include "chart/Chart2D.h"

#include "chart/ColumnStroke.h"
#include "chart/PaintedView.h"

#include <QImage>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

// Every dash pattern repeats within this many pixels from its line's start, so a horizontal line
// drawn again from a column this many pixels on from its start sets the same pixels.
constexpr int kPatternPeriod = 24;
// Around a marker's name: glyphs may reach a little past the width the font gives.
constexpr int kTextSlack = 3;

bool SameDrawing(const CHART2D_TColumn& a, const CHART2D_TColumn& b) {
  return a.Min == b.Min && a.Max == b.Max && a.Abscisse == b.Abscisse;
}

bool RisingFrom(const std::vector<CHART2D_TColumn>& t, std::size_t from) {
  for (std::size_t q = std::max<std::size_t>(from, 1); q < t.size(); ++q)
    if (t[q].Abscisse <= t[q - 1].Abscisse) return false;
  return true;
}

static_assert(std::is_trivially_copyable_v<CHART2D_TColumn> && sizeof(CHART2D_TColumn) == 7 * sizeof(int),
              "columns alike byte for byte are alike field by field");

// How many leading columns both tables draw alike; SIZE_MAX when either does not rise. `nowRises`
// says the new table is known to rise; over the part both share, the old one then rises too.
// `identical` gets how many leading columns are alike in every field.
std::size_t SameLeadingColumns(const std::vector<CHART2D_TColumn>& was, const std::vector<CHART2D_TColumn>& now,
                               bool nowRises, std::size_t& identical) {
  if (!nowRises && !RisingFrom(now, 0)) return SIZE_MAX;
  const std::size_t common = std::min(was.size(), now.size());
  // a refresh mostly changes the last column or two: the rest goes a block at a time
  constexpr std::size_t kBlock = 64;
  std::size_t q = 0;
  while (q + kBlock <= common && std::memcmp(was.data() + q, now.data() + q, kBlock * sizeof(CHART2D_TColumn)) == 0)
    q += kBlock;
  identical = q;
  while (q < common && SameDrawing(was[q], now[q])) ++q;
  if (!RisingFrom(was, q)) return SIZE_MAX;
  return q;
}

int AlignedLeft(int left, int origin, bool patterned) {
  if (!patterned || left <= origin) return left;
  return origin + (left - origin) / kPatternPeriod * kPatternPeriod;
}

} // namespace

void TChart2D::TakeView(TPaintedView& v) const {
  const TSignal& s = *MySignal;
  const TZoom& z = *MyZoom;
  v.Width = width();
  v.Height = height();
  v.Appearance = *MyAppearance;
  v.Grid = *MyGrid;
  v.Rules = *MyRules;
  v.ZoomOffsetX = z.OffsetX;
  v.ZoomWidth = z.Width;
  v.ZoomOffsetY = z.OffsetY;
  v.ZoomHeight = z.Height;
  v.ZoomOffsetY2 = z.OffsetY2;
  v.ZoomHeight2 = z.Height2;
  v.RatioX = s.RatioX;
  v.RatioY = s.RatioY;
  v.RatioY2 = s.RatioY2;
  v.Active = s.aCrvActive;
  v.Color = s.Color;
  v.Thickness = s.Thickness;
  v.PointForm = s.PointForm;
  v.Link = s.Link();
  v.PointArea = s.PointArea;
  v.TriAxis = MyTriAxisEnabled;
  v.OnY2 = MyCurvesOnY2;
  v.OffFrame = MyCurvesOffFrame;
  v.AxisX = MyAxisXMode;
  v.AxisY = MyAxisYMode;
  v.OffsetX = OffsetX;
  v.OffsetY = OffsetY;
  TakeShownDrawing(v);
}

void TChart2D::TakeShownDrawing(TPaintedView& v) const {
  v.CursorNumber = MyCursorNumber;
  v.Cursors.resize(aCursor.size());
  for (std::size_t i = 0; i < aCursor.size(); ++i) {
    const TUCursor& c = *aCursor[i];
    TPaintedView::TCursorKey& k = v.Cursors[i];
    k.Active = c.Active();
    k.Orientation = c.Orientation();
    k.Position = c.Position();
    k.Color = c.Color();
    k.Style = c.Style();
    k.Thickness = c.Thickness();
    k.Caption = c.Caption();
  }
  v.Legend = MyLegend;
  v.LegendRect = MyLegendRect;
}

// A composition alone leaves the static picture as it was and draws the markers as they are now.
void TChart2D::RememberShownDrawing() {
  if (!Painted) return;
  // a zoom rectangle stays on the shown picture until a full composition takes it away
  if (MyBitmap->Image().cacheKey() != PaintedPictureKey || (MyZoom->Active() && LeftButtonPushed)) {
    Painted.reset();
    return;
  }
  TakeShownDrawing(*Painted);
  PaintedShownKey = MyAuxBitmap->Image().cacheKey();
}

// What the column redraw below knows how to draw: thin solid curves without point marks on a
// picture of the screen's own pixels, thin grid and markers, no host drawing, no zoom rectangle.
bool TChart2D::ColumnRedrawFits() const {
  const TSignal& s = *MySignal;
  const TAppearance& a = *MyAppearance;
  if (MyCanvas != &MyBitmap->Canvas() || OnPaper() || bOverview || MyDrawingMode != CHART2D_NORMAL) return false;
  if (MyBitmap->PixelRatio() != 1 || MyAuxBitmap->PixelRatio() != 1 || MyBitmap->Image().isNull()) return false;
  if (MyAuxBitmap->Width() != MyBitmap->Width() || MyAuxBitmap->Height() != MyBitmap->Height()) return false;
  if (OffsetX != 0 || OffsetY != 0) return false;
  if (!MarginsCoverAllButWorkArea() || a.WorkWidth <= 0 || a.WorkHeight <= 0 || a.XOrigin != 0 || a.YOrigin != 0)
    return false;
  if (!Overlays.empty() || !MarkedPoints.empty() || !Visible() || (MyZoom->Active() && LeftButtonPushed)) return false;
  if (MyGrid->Active() && MyGrid->nThickness > 1) return false;
  for (std::size_t k = 0; k < s.aCrvActive.size() && s.aCrvActive[k] != -1; ++k) {
    const auto c = static_cast<std::size_t>(s.aCrvActive[k]);
    if (c >= s.Thickness.size() || c >= s.PointForm.size() || c >= s.Color.size()) return false;
    if (s.Thickness[c] > 1 || s.PointForm[c] != AUCUN) return false;
  }
  for (int i = 0; i < MyCursorNumber && i < static_cast<int>(aCursor.size()); ++i)
    if (aCursor[static_cast<std::size_t>(i)]->Active() && aCursor[static_cast<std::size_t>(i)]->Thickness() > 1)
      return false;
  return true;
}

void TChart2D::RedrawWhole() { Painted.reset(); }

void TChart2D::RememberPaintedView() {
  if (!ColumnRedrawFits()) {
    Painted.reset();
    return;
  }
  if (!Painted) Painted = std::make_unique<TPaintedView>(width(), height(), *MyAppearance, *MyGrid, *MyRules);
  TakeView(*Painted);
  PaintedPictureKey = MyBitmap->Image().cacheKey();
  PaintedShownKey = MyAuxBitmap->Image().cacheKey();
}

// A full picture is drawn by Paint2D; this draws the columns [left, right) of the work area
// again the same way, each step clipped to them.
bool TChart2D::RedrawChangedColumns() {
  if (!Painted || !ColumnRedrawFits() || MyBitmap->Image().cacheKey() != PaintedPictureKey ||
      MyAuxBitmap->Image().cacheKey() != PaintedShownKey)
    return false;
  if (!ViewNow) ViewNow = std::make_unique<TPaintedView>(width(), height(), *MyAppearance, *MyGrid, *MyRules);
  TakeView(*ViewNow);
  if (!(*ViewNow == *Painted)) return false;
  const TSignal& s = *MySignal;
  const TAppearance& a = *MyAppearance;
  const int x0 = a.WorkOrigin.X, x1 = a.WorkOrigin.X + a.WorkWidth;
  const int y0 = a.WorkOrigin.Y, y1 = a.WorkOrigin.Y + a.WorkHeight;
  const bool linked = s.Link() != NOT_LINKED;

  // each curve's columns that reach into the band, and whether their links can be cut at its edges
  struct TSpan {
    std::size_t First = 0, Last = 0;
    bool Any = false;
  };
  // what each shown curve's redraw needs, in one allocation a refresh
  struct TCurveRedraw {
    int Curve = 0;
    // the columns as they will be drawn: the built ones themselves unless drawing moves them
    const std::vector<CHART2D_TColumn>* Table = nullptr;
    // the leading columns kept as they are, alike in every field, so that the next refresh skips
    // them a block at a time
    std::size_t Same = 0;
    TSpan Span;
  };
  std::vector<TCurveRedraw> redraw;
  redraw.reserve(s.aCrvActive.size());
  for (std::size_t k = 0; k < s.aCrvActive.size() && s.aCrvActive[k] != -1; ++k)
    redraw.emplace_back().Curve = s.aCrvActive[k];
  const bool moved = MyCurvesOffFrame && a.WorkHeight > 2;
  int left = x1, right = x0;
  for (std::size_t k = 0; k < redraw.size(); ++k) {
    const int c = redraw[k].Curve;
    BuildDeferredColumns(c);
    const auto ci = static_cast<std::size_t>(c);
    if (ci >= aPixels.size() || ci >= DrawnColumns.size() || (moved && ci >= MovedColumns.size())) return false;
    const std::vector<CHART2D_TColumn>& was = DrawnColumns[ci];
    const std::vector<CHART2D_TColumn>& now = aPixels[ci];
    // rising X gives rising columns, without a walk over them
    const bool rises = ci < CurveStates.size() && CurveStates[ci].Built &&
                       CurveStates[ci].TableFrom > CurveStates[ci].I1 &&
                       MySignal->ChangedFrom(srChart) > CurveStates[ci].I1 && MySignal->RisingX(c) > CurveStates[ci].I1;
    const std::size_t q = SameLeadingColumns(was, now, rises, redraw[k].Same);
    if (q == SIZE_MAX) return false;
    redraw[k].Table = &now;
    if (moved) {
      // the columns alike in every field to those drawn last are moved as they were then
      std::vector<CHART2D_TColumn>& shown = MovedColumns[ci];
      const std::size_t from = shown.size() == was.size() ? std::min(redraw[k].Same, now.size()) : 0;
      shown.resize(now.size());
      std::copy(now.begin() + static_cast<std::ptrdiff_t>(from), now.end(),
                shown.begin() + static_cast<std::ptrdiff_t>(from));
      MoveOffFrame(shown, y0, y1 - 1, 1, from);
      redraw[k].Table = &shown;
    }
    if (q == was.size() && q == now.size()) continue;
    // the column before the first change links to a changed middle
    int from = INT_MAX;
    if (q > 0)
      from = was[q - 1].Abscisse;
    else {
      if (!was.empty()) from = std::min(from, was[0].Abscisse);
      if (!now.empty()) from = std::min(from, now[0].Abscisse);
    }
    int to = INT_MIN;
    if (!was.empty()) to = std::max(to, was.back().Abscisse + 1);
    if (!now.empty()) to = std::max(to, now.back().Abscisse + 1);
    left = std::min(left, from);
    right = std::max(right, to);
  }
  // a solid grid has no pattern to keep in step
  left = AlignedLeft(std::max(left, x0), x0, MyGrid->Active() && MyGrid->psPenStyle != psSolid);
  right = std::min(right, x1);

  if (left < right) {
    for (std::size_t k = 0; k < redraw.size(); ++k) {
      const std::vector<CHART2D_TColumn>& t = *redraw[k].Table;
      const auto inBand =
          std::partition_point(t.begin(), t.end(), [left](const CHART2D_TColumn& c) { return c.Abscisse < left; });
      const auto past =
          std::partition_point(inBand, t.end(), [right](const CHART2D_TColumn& c) { return c.Abscisse < right; });
      auto first = static_cast<std::size_t>(inBand - t.begin());
      auto end = static_cast<std::size_t>(past - t.begin());
      if (linked) {
        // a link across an edge is drawn by the strokes only between neighbouring columns
        if (first > 0 && first < t.size() && t[first - 1].Abscisse + 1 != t[first].Abscisse) return false;
        if (end > 0 && end < t.size() && t[end - 1].Abscisse + 1 != t[end].Abscisse) return false;
        if (first > 0 && first < t.size()) --first;
        // links over several columns are lines: whole, and inside the work area
        for (std::size_t q = first; q + 1 < end; ++q) {
          if (t[q].Abscisse + 1 == t[q + 1].Abscisse) continue;
          const int m0 = (t[q].Min + t[q].Max) / 2, m1 = (t[q + 1].Min + t[q + 1].Max) / 2;
          if (m0 < y0 || m0 >= y1 || m1 < y0 || m1 >= y1) return false;
        }
      }
      if (first < end) redraw[k].Span = {first, end - 1, true};
    }

    // The shown picture that is the static one itself lets go of it while the band is drawn, so
    // that drawing takes no copy of the whole picture, and shares it again afterwards.
    struct TShareAgain {
      TBitmap* Shown = nullptr;
      const TBitmap* Picture = nullptr;
      ~TShareAgain() {
        if (Shown) Shown->Share(*Picture);
      }
    } shareAgain;
    if (MyAuxBitmap->Image().constBits() == MyBitmap->Image().constBits()) {
      MyAuxBitmap->Image() = QImage();
      shareAgain.Shown = MyAuxBitmap.get();
      shareAgain.Picture = MyBitmap.get();
    }
    TCanvas& cv = *MyCanvas;
    cv.Brush.Color = a.clGraphBackground;
    cv.Brush.Style = a.stGraphBackground;
    cv.FillRect(left, y0, right, y1);
    DrawGridColumns(left, right);
    const TRect band{left, y0, right, y1};
    for (const TCurveRedraw& r : redraw) {
      if (!r.Span.Any) continue;
      const auto ci = static_cast<std::size_t>(r.Curve);
      cv.Pen.Color = s.Color[ci];
      cv.Pen.Width = s.Thickness[ci];
      cv.Pen.Style = psSolid;
      cv.Brush.Style = bsClear;
      DrawColumnRange(cv, *r.Table, r.Span.First, r.Span.Last, linked, band);
    }
  }
  for (const TCurveRedraw& r : redraw) {
    // what was drawn as before stays where it is
    const auto ci = static_cast<std::size_t>(r.Curve);
    std::vector<CHART2D_TColumn>& drawn = DrawnColumns[ci];
    const std::vector<CHART2D_TColumn>& now = aPixels[ci];
    drawn.resize(now.size());
    std::copy(now.begin() + static_cast<std::ptrdiff_t>(r.Same), now.end(),
              drawn.begin() + static_cast<std::ptrdiff_t>(r.Same));
  }
  // unless a marker's handler runs in the composition, nothing changes the view compared above
  bool tells = false;
  for (int i = 0; i < MyCursorNumber && i < static_cast<int>(aCursor.size()); ++i)
    tells = tells || (FOnCursorMove && aCursor[static_cast<std::size_t>(i)]->Active());
  ComposeColumns(left, right);
  if (tells) {
    RememberPaintedView();
  } else {
    PaintedPictureKey = MyBitmap->Image().cacheKey();
    PaintedShownKey = MyAuxBitmap->Image().cacheKey();
  }
  return true;
}

// The shown picture again over [left, right): the static picture's columns, then every marker,
// name and the legend that reach them, each whole inside the band, which widens to hold them.
void TChart2D::ComposeColumns(int left, int right) {
  const TAppearance& a = *MyAppearance;
  TCanvas& aux = MyAuxBitmap->Canvas();
  const int x0 = a.WorkOrigin.X;
  struct TTextBox {
    int Left, Right;
  };
  const auto captionBox = [&](const TUCursor& cur) -> TTextBox {
    aux.Font.Name = "DejaVu Sans";
    aux.Font.Size = 7;
    aux.Font.Bold = false;
    const int w = aux.TextWidth(cur.Caption());
    const int p = cur.Position();
    int x = a.WorkOrigin.X + a.WorkWidth - w - 4;
    if (cur.Orientation() == VERTICAL) x = p + 3 + w < a.WorkOrigin.X + a.WorkWidth ? p + 3 : p - 2 - w;
    return {x - kTextSlack, x + w + kTextSlack};
  };
  std::vector<TTextBox> boxes;
  for (int i = 0; i < MyCursorNumber && i < static_cast<int>(aCursor.size()); ++i) {
    const TUCursor& cur = *aCursor[static_cast<std::size_t>(i)];
    if (cur.Active() && !cur.Caption().empty()) boxes.push_back(captionBox(cur));
  }
  if (MyLegendRect.Right > MyLegendRect.Left)
    boxes.push_back({MyLegendRect.Left - kTextSlack, MyLegendRect.Right + kTextSlack});
  bool dashedAcross = false; // a horizontal marker with a pattern
  for (int i = 0; i < MyCursorNumber && i < static_cast<int>(aCursor.size()); ++i) {
    const TUCursor& cur = *aCursor[static_cast<std::size_t>(i)];
    dashedAcross = dashedAcross || (cur.Active() && cur.Orientation() == HORIZONTAL && cur.Style() != psSolid);
  }
  bool legendInBand = false;
  if (left < right) {
    for (bool widened = true; widened;) {
      widened = false;
      for (const TTextBox& b : boxes)
        if (b.Left < right && left < b.Right && (b.Left < left || b.Right > right)) {
          left = std::min(left, b.Left);
          right = std::max(right, b.Right);
          widened = true;
        }
      const int aligned = AlignedLeft(left, x0, dashedAcross);
      widened = widened || aligned != left;
      left = aligned;
    }
    left = std::max(left, 0);
    right = std::min(right, MyBitmap->Width());
    legendInBand = MyLegendRect.Right > MyLegendRect.Left && MyLegendRect.Left - kTextSlack < right &&
                   left < MyLegendRect.Right + kTextSlack;
  }
  // a shown picture that shares the static one's pixels has its band already
  if (left < right && MyAuxBitmap->Image().constBits() != MyBitmap->Image().constBits()) {
    const QImage& from = MyBitmap->Image();
    QImage& to = MyAuxBitmap->Image();
    // The static picture changed in the work area's rows alone; above and below them the shown
    // picture already holds it and the overlays, which draw the same pixels again.
    const int top = std::max(a.WorkOrigin.Y, 0), bottom = std::min(a.WorkOrigin.Y + a.WorkHeight, from.height());
    const qsizetype sourceStride = from.bytesPerLine(), targetStride = to.bytesPerLine();
    // the band is mostly a few pixels wide: a call per row would cost more than its copy
    const uchar* source = from.constBits() + top * sourceStride + left * static_cast<qsizetype>(sizeof(QRgb));
    uchar* target = to.bits() + top * targetStride + left * static_cast<qsizetype>(sizeof(QRgb));
    const int n = right - left;
    for (int y = top; y < bottom; ++y, source += sourceStride, target += targetStride) {
      const auto* f = reinterpret_cast<const QRgb*>(source);
      auto* t = reinterpret_cast<QRgb*>(target);
      for (int k = 0; k < n; ++k) t[k] = f[k];
    }
  }
  // the handlers are told as a full composition tells them
  for (int i = 0; i < MyCursorNumber && i < static_cast<int>(aCursor.size()); ++i) {
    if (!aCursor[static_cast<std::size_t>(i)]->Active()) continue;
    aux.Pen.Style = aCursor[static_cast<std::size_t>(i)]->Style();
    aux.Pen.Width = aCursor[static_cast<std::size_t>(i)]->Thickness();
    if (FOnCursorMove) FOnCursorMove(this);
    if (i >= static_cast<int>(aCursor.size())) break;
    if (left >= right) continue;
    const TUCursor& cur = *aCursor[static_cast<std::size_t>(i)];
    aux.Pen.Color = cur.Color();
    aux.Brush.Style = bsClear;
    aux.Brush.Color = clWhite;
    const int p = cur.Position();
    if (cur.Orientation() == VERTICAL) {
      if (left <= p && p < right) aux.Polyline({{p, a.WorkOrigin.Y}, {p, a.WorkOrigin.Y + a.WorkHeight}});
    } else {
      const int from = std::max(a.WorkOrigin.X, left), to = std::min(a.WorkOrigin.X + a.WorkWidth, right);
      if (from < to) aux.Polyline({{from, p}, {to, p}});
    }
    if (cur.Caption().empty()) continue;
    const TTextBox b = captionBox(cur);
    if (b.Left < right && left < b.Right) DrawCursorCaption(aux, cur);
  }
  if (legendInBand) DrawLegend();
  if (left < right) update(QRect(left, 0, right - left, height()));
}
