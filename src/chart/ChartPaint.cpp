#include "chart/Chart2D.h"

#include "chart/AxisTicks.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The parts of outer that inner leaves uncovered: the bands above and below it, then the
// pieces left and right of it.
std::array<TRect, 4> Around(TRect inner, TRect outer) {
  inner = {std::clamp(inner.Left, outer.Left, outer.Right), std::clamp(inner.Top, outer.Top, outer.Bottom),
           std::clamp(inner.Right, outer.Left, outer.Right), std::clamp(inner.Bottom, outer.Top, outer.Bottom)};
  if (inner.Left >= inner.Right || inner.Top >= inner.Bottom) return {outer, TRect{}, TRect{}, TRect{}};
  return {
      TRect{outer.Left, outer.Top, outer.Right, inner.Top}, TRect{outer.Left, inner.Bottom, outer.Right, outer.Bottom},
      TRect{outer.Left, inner.Top, inner.Left, inner.Bottom}, TRect{inner.Right, inner.Top, outer.Right, inner.Bottom}};
}

// Resizing a picture clears it; a picture of the right size and ratio keeps what it shows.
void SizePicture(TBitmap& b, int width, int height, double ratio) {
  b.SetPixelRatio(ratio);
  if (b.Width() != std::max(width, 0) || b.Height() != std::max(height, 0)) b.SetSize(width, height);
}

} // namespace

void TChart2D::Paint2D() {
  TSignal& s = *MySignal;
  if (FirstShow) {
    s.OriginalWidth = s.Width();
    s.OriginalHeight = s.Height();
    s.OriginalHeight2 = s.Height2();
    // a window start the host set before the first picture stays
    ShowWholeData(THeight2Rule::Own, true);
    FirstShow = false;
  }
  // composed in the screen's own pixels, so that a screen that scales shows them unscaled
  const double ratio = devicePixelRatioF();
  SizePicture(*MyBitmap, width(), height(), ratio);
  SizePicture(*MyAuxBitmap, MyBitmap->Width(), MyBitmap->Height(), ratio);
  if (MyCanvas) {
    TAppearance& a = *MyAppearance;
    if (!bOverview && !OnPaper()) {
      a.WorkWidth = width() - a.WorkOrigin.X - a.XRightLane;
      a.WorkHeight = height() - a.WorkOrigin.Y - a.YBottomLane;
    }
    ComputeRatios();
    RefreshCursors();
    if (MarginsCoverAllButWorkArea()) {
      // the work area and the margins cover the whole picture: nothing of what it held is needed
      if (MyCanvas == &MyBitmap->Canvas() && FillsCoverThePicture()) MyBitmap->Renew();
      FillWorkAreaOnly();
    } else
      FillBackground();
    switch (MyDrawingMode) {
    case CHART2D_NORMAL:
      DrawGrid();
      DrawCurves();
      DrawOverlays(); // the margins that follow cut it at the work area
      FillMargins();
      if (MyRules->Visible()) DrawXRules();
      if (MyRules->Visible()) DrawYRules();
      if (MyTriAxisEnabled) DrawY2Rules();
      break;
    case CHART2D_SPECTRAL: {
      DrawCurves();
      DrawGrid();
      // the curve lines go over the spectral fills
      const std::vector<int>& active = s.aCrvActive;
      for (std::size_t k = 0; k < active.size() && active[k] != -1; ++k) DrawCurve(active[k]);
      FillMargins();
      if (MyRules->Visible()) DrawYRules();
      if (MyTriAxisEnabled) DrawY2Rules();
      DrawXRules();
      break;
    }
    case CHART2D_VISUAL:
      DrawCurves();
      FillMargins();
      DrawXRules();
      break;
    }
  }
  Paint();
}

// The paint event shows MyAuxBitmap; this only composes it and asks for it to be shown.
void TChart2D::Paint() {
  if (!Visible()) return;
  TCanvas& aux = MyAuxBitmap->Canvas();
  // With nothing to lay over it, the shown picture is the static one itself, not a copy of it;
  // anything drawn on either afterwards gives that one a copy of its own first.
  if (NothingOverThePicture())
    MyAuxBitmap->Share(*MyBitmap);
  else
    aux.Draw(MyAppearance->XOrigin, MyAppearance->YOrigin, *MyBitmap);
  DrawCursors(aux);
  DrawLegend();
  DrawZoomRect();
  update();
}

bool TChart2D::NothingOverThePicture() const {
  const TBitmap &picture = *MyBitmap, &shown = *MyAuxBitmap;
  if (MyAppearance->XOrigin != 0 || MyAppearance->YOrigin != 0 || picture.Width() != shown.Width() ||
      picture.Height() != shown.Height() || picture.PixelRatio() != shown.PixelRatio())
    return false;
  for (int i = 0; i < MyCursorNumber && i < static_cast<int>(aCursor.size()); ++i)
    if (aCursor[static_cast<std::size_t>(i)]->Active()) return false;
  return MyLegend.empty() && !(MyZoom->Active() && LeftButtonPushed);
}

// On a screen that scales by a fraction, the picture's last device row and column lie past the
// last logical pixel's edge, and no fill reaches them.
bool TChart2D::FillsCoverThePicture() const {
  const QImage& image = MyBitmap->Image();
  const double ratio = MyBitmap->PixelRatio();
  return DeviceEdge(width(), ratio) >= image.width() && DeviceEdge(height(), ratio) >= image.height();
}

void TChart2D::fClear(TColor Color) {
  if (!MyCanvas) return;
  MyCanvas->Brush.Color = Color;
  MyCanvas->FillRect(0, 0, width(), height());
}

void TChart2D::FillBackground() {
  if (!MyCanvas || OnPaper()) return;
  TCanvas& c = *MyCanvas;
  const TAppearance& a = *MyAppearance;
  const TRect whole{0, 0, width(), height()};
  const TRect graph{a.WorkOrigin.X, a.WorkOrigin.Y, a.WorkOrigin.X + a.WorkWidth + 1,
                    a.WorkOrigin.Y + a.WorkHeight + 1};
  c.Brush.Color = a.clBackground;
  c.Brush.Style = a.stBackground;
  // a solid graph background hides what lies under it, so the background goes around it
  if (a.stGraphBackground == bsSolid) {
    const std::array<TRect, 4> around = Around(graph, whole);
    c.FillRects(around);
  } else {
    c.FillRects({&whole, 1});
  }
  c.Brush.Color = a.clGraphBackground;
  c.Brush.Style = a.stGraphBackground;
  c.FillRects({&graph, 1});
}

// On screen the margins are filled in the background's own brush after the curves, over
// everything but the work area; when that brush is solid, the background under them would
// never show, so the redraw fills the work area alone.
bool TChart2D::MarginsCoverAllButWorkArea() const {
  const TAppearance& a = *MyAppearance;
  return !OnPaper() && !bOverview && a.stBackground == bsSolid && a.stGraphBackground == bsSolid &&
         a.WorkOrigin.X >= 0 && a.WorkOrigin.Y >= 0 && a.WorkWidth >= 0 && a.WorkHeight >= 0;
}

void TChart2D::FillWorkAreaOnly() {
  if (!MyCanvas) return;
  TCanvas& c = *MyCanvas;
  const TAppearance& a = *MyAppearance;
  c.Brush.Color = a.clGraphBackground;
  c.Brush.Style = a.stGraphBackground;
  c.FillRect(a.WorkOrigin.X, a.WorkOrigin.Y, a.WorkOrigin.X + a.WorkWidth, a.WorkOrigin.Y + a.WorkHeight);
}

// Nothing clips the grid and the curves: the margins are painted over them.
void TChart2D::FillMargins() {
  if (!MyCanvas) return;
  TCanvas& c = *MyCanvas;
  const TAppearance& a = *MyAppearance;
  const bool white = OnPaper() || bOverview;
  c.Brush.Color = white ? clWhite : a.clBackground;
  c.Brush.Style = a.stBackground;
  const int x = a.WorkOrigin.X, y = a.WorkOrigin.Y;
  const int r = white ? x + 2 * a.WorkWidth : width();
  const int b = white ? y + 2 * a.WorkHeight : height();
  const TRect margins[] = {
      {0, 0, x, b}, {0, 0, x + a.WorkWidth, y}, {0, y + a.WorkHeight, r, b}, {x + a.WorkWidth, 0, r, b}};
  c.FillRects(margins);
}

void TChart2D::DrawGrid() {
  if (!MyCanvas || !MyGrid->Active()) return;
  TCanvas& c = *MyCanvas;
  TGrid& g = *MyGrid;
  const TZoom& z = *MyZoom;
  const TSignal& s = *MySignal;
  const TAppearance& a = *MyAppearance;
  const bool paper = OnPaper();
  c.Pen.Style = g.psPenStyle;
  c.Pen.Color = paper ? clBlack : g.clPenColor;
  c.Brush.Style = bsClear;
  c.Brush.Color = clWhite;
  c.Pen.Width = paper ? 3 * g.nThickness : g.nThickness;

  if (s.RatioX != 0) {
    const bool log = MyAxisXMode == LOGARITMIC;
    double step = 1; // one decade of the stored logarithms
    if (!log) {
      step = z.Width / g.nXLines;
      NiceStep(step);
    } else if (std::abs(s.RatioX) < 1) {
      // decades narrower than a pixel: a line every few decades, at most one a pixel, as the ticks
      step = std::ceil(1 / std::abs(s.RatioX));
    }
    const double first = std::trunc(z.OffsetX / step) * step;
    const long long last = !std::isfinite(step) ? -1
                           : log                ? LoopBound((a.WorkOrigin.X + a.WorkWidth) / (step * s.RatioX)) + 1
                                                : LoopBound(z.Width / step, true) + 1;
    int drawn = -1; // a line on the pixel of the one before would only repeat it
    for (long long r = 0; r <= last; ++r) {
      const int i = ValueOffset(static_cast<double>(r) * step + first, z.OffsetX, s.RatioX) + (log ? 0 : 1);
      if (i < 0 || i >= a.WorkWidth || i == drawn) continue;
      drawn = i;
      c.MoveTo(a.WorkOrigin.X + i, a.WorkOrigin.Y);
      c.LineTo(a.WorkOrigin.X + i, a.WorkOrigin.Y + a.WorkHeight);
    }
    g.fStepX = step;
  }

  if (s.RatioY != 0) {
    double step = 1;
    if (MyAxisYMode != LOGARITMIC) {
      step = z.Height / g.nYLines;
      NiceStep(step);
    } else if (std::abs(s.RatioY) < 1) {
      step = std::ceil(1 / std::abs(s.RatioY)); // as on X
    }
    const double first = std::trunc(z.OffsetY / step) * step;
    const long long last =
        std::isfinite(step) ? LoopBound((2 * a.WorkOrigin.Y + a.WorkHeight) / (step * s.RatioY)) + 1 : -1;
    int drawn = -1;
    for (long long r = 0; r <= last; ++r) {
      const int v = ValueOffset(static_cast<double>(r) * step + first, z.OffsetY, s.RatioY);
      if (v <= 0 || v > a.WorkHeight - 1 || v == drawn) continue;
      drawn = v;
      const int y = a.WorkOrigin.Y + a.WorkHeight - 1 - v;
      c.MoveTo(a.WorkOrigin.X, y);
      c.LineTo(a.WorkOrigin.X + a.WorkWidth, y);
    }
    g.fStepY = step;
  }
}

void TChart2D::DrawCursors(TCanvas& aCanvas) {
  const TAppearance& a = *MyAppearance;
  const bool printer = OnPaper() && &aCanvas == MyCanvas;
  // a handler may change the cursors, so each one is looked up again
  for (int i = 0; i < MyCursorNumber && i < static_cast<int>(aCursor.size()); ++i) {
    if (!aCursor[static_cast<std::size_t>(i)]->Active()) continue;
    aCanvas.Pen.Style = aCursor[static_cast<std::size_t>(i)]->Style();
    aCanvas.Pen.Width = aCursor[static_cast<std::size_t>(i)]->Thickness();
    if (!printer && FOnCursorMove) FOnCursorMove(this);
    if (i >= static_cast<int>(aCursor.size())) break;
    const TUCursor& cur = *aCursor[static_cast<std::size_t>(i)];
    aCanvas.Pen.Color = cur.Color();
    aCanvas.Brush.Style = bsClear;
    aCanvas.Brush.Color = clWhite;
    const int p = cur.Position();
    if (cur.Orientation() == VERTICAL)
      aCanvas.Polyline({{p, a.WorkOrigin.Y}, {p, a.WorkOrigin.Y + a.WorkHeight}});
    else
      aCanvas.Polyline({{a.WorkOrigin.X, p}, {a.WorkOrigin.X + a.WorkWidth, p}});
    if (!printer && !cur.Caption().empty()) DrawCursorCaption(aCanvas, cur);
  }
}

// Vertical lines are named at their top, right of the line; horizontal ones at the work
// area's right end, above the line (below it on the first rows).
void TChart2D::DrawCursorCaption(TCanvas& c, const TUCursor& cur) {
  const TAppearance& a = *MyAppearance;
  c.Font.Name = "DejaVu Sans";
  c.Font.Size = 7;
  c.Font.Bold = false;
  c.Font.Color = cur.Color();
  const std::string& text = cur.Caption();
  const int w = c.TextWidth(text), h = c.TextHeight(text);
  const int p = cur.Position();
  if (cur.Orientation() == VERTICAL) {
    const int x = p + 3 + w < a.WorkOrigin.X + a.WorkWidth ? p + 3 : p - 2 - w;
    c.TextOut(x, a.WorkOrigin.Y + 2, text);
  } else {
    const int y = p - h - 1 >= a.WorkOrigin.Y ? p - h - 1 : p + 2;
    c.TextOut(a.WorkOrigin.X + a.WorkWidth - w - 4, y, text);
  }
}

void TChart2D::DrawZoomRect() {
  const TZoom& z = *MyZoom;
  if (!z.Active() || !LeftButtonPushed) return;
  TCanvas& c = MyAuxBitmap->Canvas();
  c.Brush.Style = z.stBrush;
  c.Brush.Color = z.clBrush;
  c.Pen.Style = z.stBorder;
  c.Pen.Color = z.clBorder;
  c.Rectangle(z.RectZoom.Left, z.RectZoom.Top, z.RectZoom.Right, z.RectZoom.Bottom);
  c.Brush.Style = bsSolid;
}

// Cursors keep their pixels across zooms and resizes; their values follow the new scales.
void TChart2D::RefreshCursors() {
  for (std::size_t i = 0; i < aCursor.size(); ++i) {
    TUCursor& cur = *aCursor[i];
    cur.SetPosition(cur.Position());
    if (cur.Active() && FOnCursorMove) FOnCursorMove(this);
  }
}
