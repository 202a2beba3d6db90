/*
 * Turns each curve's points into tables of columns (aPixels) and draws them, with per-curve
 * bookkeeping in CurveStates. ComputeColumns sets each curve's visible range and either builds its
 * table at once or defers it with the mapping and indices of that moment. DrawCurve, ColumnTables
 * and IsSpectralLineMode build a deferred table before reading it. TakeStoreChanges folds the
 * signal's change mark into every curve's state, so UpdateColumnTable rebuilds only from the first
 * column that could read a changed point. At a canvas pixel ratio other than 1, DrawCurve rebuilds
 * the curve at device resolution instead of drawing the logical table.
 */
#include "chart/Chart2D.h"

#include "chart/AxisTicks.h"
#include "chart/ColumnTable.h"
#include "platform/Rounding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace {

// Usable points of curve c: the smallest of NbPts and the two data arrays' lengths, so a ragged
// store never indexes past either array; 0 for a curve index outside them.
int PointCount(const TSignal& s, int c) {
  const auto i = static_cast<std::size_t>(c);
  if (c < 0 || i >= s.XData.size() || i >= s.YData.size()) return 0;
  return std::min({s.NbPts(), static_cast<int>(s.XData[i].size()), static_cast<int>(s.YData[i].size())});
}

// Offsets are added to every column's rows and abscissa; Top and Bottom bound the rows that get a
// stroke or a mark.
struct TColumnPlace {
  int OffsetX, OffsetY, Top, Bottom;
  bool Linked;
};

// Each column's stroke from its lowest to its highest row, and the link from its middle to the
// next one's, in the canvas's pen.
void DrawColumnTable(TCanvas& cv, const std::vector<CHART2D_TColumn>& t, const TColumnPlace& at,
                     const std::function<void(TPoint)>& mark) {
  const int ox = at.OffsetX, oy = at.OffsetY, top = at.Top, bottom = at.Bottom;
  const TColor color = cv.Pen.Color;
  for (std::size_t q = 0; q < t.size(); ++q) {
    const CHART2D_TColumn& col = t[q];
    const int x = ox + col.Abscisse;
    const int mid = (col.Min + col.Max) / 2 + oy;
    // A column whose Min..Max rows meet no part of Top..Bottom gets no stroke, but its middle
    // point and link below are still drawn.
    if (col.Min <= bottom && col.Max >= top) {
      if (col.Min != col.Max) {
        cv.MoveTo(x, oy + col.Min);
        cv.LineTo(x, oy + col.Max);
      } else {
        cv.SetPixel(x, oy + col.Min, color);
      }
    }
    // Unlinked curves get only each column's middle pixel and never reach the mark callback.
    if (!at.Linked) {
      cv.SetPixel(x, mid, color);
      continue;
    }
    if (q + 1 < t.size()) {
      const CHART2D_TColumn& next = t[q + 1];
      cv.MoveTo(x, mid);
      cv.LineTo(ox + next.Abscisse, (next.Min + next.Max) / 2 + oy);
    }
    // The mark goes on the middle, integer-halved: Min 10, Max 15 gives row 12 plus oy.
    if (mark && top <= col.Min && col.Min <= bottom) mark({x, mid});
  }
}

} // namespace

void TChart2D::TakeStoreChanges() {
  TSignal& s = *MySignal;
  CurveStates.resize(static_cast<std::size_t>(std::max(s.NbCrv(), 0)));
  // Read before CaughtUp below, which acknowledges the change so it is not folded in twice;
  // lowering with min keeps the earliest change not yet rebuilt.
  const int from = s.ChangedFrom();
  for (TCurveState& k : CurveStates) {
    k.RangeFrom = std::min(k.RangeFrom, from);
    k.TableFrom = std::min(k.TableFrom, from);
  }
  s.CaughtUp();
}

void TChart2D::ComputeColumns() {
  const TSignal& s = *MySignal;
  const auto curves = static_cast<std::size_t>(std::max(s.NbCrv(), 0));
  aPixels.resize(curves);
  aColors.resize(curves);
  TakeStoreChanges();
  // the visible range's scans are scalar loops too
  ClearUpperVectorState();
  SpectralLineCurve = -1;
  // the spectral colours read every curve's columns
  const bool everyCurve = MyDrawingMode != CHART2D_NORMAL && MySpectrumPath != "None";
  for (int c = 0; c < static_cast<int>(curves); ++c) {
    TCurveState& k = CurveStates[static_cast<std::size_t>(c)];
    k.Deferred = false;
    // An empty curve leaves an empty table and Built false, so no later reuse trusts it.
    if (PointCount(s, c) < 1) {
      aPixels[static_cast<std::size_t>(c)].clear();
      k.Built = false;
      continue;
    }
    ComputeVisibleRange(c);
    if (everyCurve || s.GetCurveState(c)) {
      BuildColumns(c);
    } else {
      // Hidden curves keep the mapping and IndiceMin/IndiceMax set by ComputeVisibleRange just
      // above, and are built only when read.
      k.Deferred = true;
      k.DeferredMapping = CurveMapping(c);
      k.DeferredI0 = s.IndiceMin;
      k.DeferredI1 = s.IndiceMax;
      // Ends as the last deferred curve only if no later curve is built here, since BuildColumns
      // resets it to -1.
      SpectralLineCurve = c;
    }
    if (everyCurve) ComputeColumnColors(c);
  }
}

bool TChart2D::CurveOnY2(int nCurve) const {
  // Curves past the stored flags are on the first axis.
  return nCurve >= 0 && static_cast<std::size_t>(nCurve) < MyCurvesOnY2.size() && MyCurvesOnY2[nCurve];
}

void TChart2D::SetCurveOnY2(int nCurve, bool v) {
  if (nCurve < 0) return;
  // Growing fills the new slots with false, so setting curve 5 on an empty list leaves 0 to 4 off
  // Y2.
  if (static_cast<std::size_t>(nCurve) >= MyCurvesOnY2.size()) MyCurvesOnY2.resize(nCurve + 1, false);
  MyCurvesOnY2[nCurve] = v;
}

TColumnMapping TChart2D::CurveMapping(int nCurve) const {
  const TAppearance& a = *MyAppearance;
  const TAxisMap x = MapX();
  const TAxisMap y = MyTriAxisEnabled && CurveOnY2(nCurve) ? MapY2() : MapY();
  // The last two fields are the work area's top row and the row just below it.
  return {x.Origin, x.Offset, x.Ratio, y.Origin, y.Offset, y.Ratio, a.WorkOrigin.Y, a.WorkOrigin.Y + a.WorkHeight};
}

bool TChart2D::BuildColumns(int nCurve) {
  const TSignal& s = *MySignal;
  const TAppearance& a = *MyAppearance;
  // An unknown curve changes nothing and reports the mode as it stood.
  if (nCurve < 0 || static_cast<std::size_t>(nCurve) >= aPixels.size()) return SpectralLineMode;
  TakeStoreChanges();
  const auto ci = static_cast<std::size_t>(nCurve);
  std::vector<CHART2D_TColumn>& table = aPixels[ci];
  TCurveState& k = CurveStates[ci];
  k.Deferred = false;
  SpectralLineCurve = -1;
  const int n = PointCount(s, nCurve);
  if (s.IndiceMin < 0 || s.IndiceMax < 0 || s.IndiceMin >= n || s.IndiceMax >= n) {
    table.clear();
    k.Built = false;
  } else {
    UpdateColumnTable(nCurve, CurveMapping(nCurve), s.IndiceMin, s.IndiceMax);
  }
  // Spectral-line mode means at least one column per work-area pixel: 800 columns in a WorkWidth
  // of 800 gives true.
  SpectralLineMode = static_cast<long long>(table.size()) >= a.WorkWidth;
  return SpectralLineMode;
}

// Columns that closed on their own before the first point written since the last build, and
// before the new last point, come out of a new build unchanged; the rest is built again from
// the point after them, where a full build would open its next column too.
void TChart2D::UpdateColumnTable(int nCurve, const TColumnMapping& m, int i0, int i1) {
  const TSignal& s = *MySignal;
  const auto ci = static_cast<std::size_t>(nCurve);
  std::vector<CHART2D_TColumn>& table = aPixels[ci];
  TCurveState& k = CurveStates[ci];
  std::size_t keep = 0;
  // Reuse needs the same mapping and first index; a different last index is handled through limit.
  if (k.Built && k.Mapping == m && k.I0 == i0 && !table.empty()) {
    // a column up to point b reads X up to b + 1
    const int limit = std::min(k.TableFrom == INT_MAX ? INT_MAX : k.TableFrom - 1, i1);
    // The search stops before the last column, which is always rebuilt, and needs IndiceMax to
    // rise along the table.
    keep = static_cast<std::size_t>(
        std::partition_point(table.begin(), table.end() - 1,
                             [limit](const CHART2D_TColumn& col) { return col.IndiceMax < limit; }) -
        table.begin());
  }
  // Building resumes at the point after the last kept column, or at i0 when nothing is kept.
  const int from = keep > 0 ? table[keep - 1].IndiceMax + 1 : i0;
  table.resize(keep);
  // rising X gives at most one column per pixel plus the two points outside the window
  table.reserve(static_cast<std::size_t>(std::max(MyAppearance->WorkWidth, 0)) + 2);
  AppendColumnTable(s.XData[ci].data(), s.YData[ci].data(), from, i1, m, table);
  k.Built = true;
  k.Mapping = m;
  k.I0 = i0;
  k.I1 = i1;
  // INT_MAX marks the table as caught up with every change folded in so far.
  k.TableFrom = INT_MAX;
}

void TChart2D::BuildDeferredColumns(int nCurve) {
  if (nCurve < 0 || static_cast<std::size_t>(nCurve) >= CurveStates.size()) return;
  TCurveState& k = CurveStates[static_cast<std::size_t>(nCurve)];
  // Cleared before building, so a curve is built from its deferred state only once.
  if (!k.Deferred) return;
  k.Deferred = false;
  TakeStoreChanges();
  const int n = PointCount(*MySignal, nCurve);
  // points taken away since leave the range behind
  if (k.DeferredI1 >= n || k.DeferredI0 >= n) {
    aPixels[static_cast<std::size_t>(nCurve)].clear();
    k.Built = false;
    return;
  }
  UpdateColumnTable(nCurve, k.DeferredMapping, k.DeferredI0, k.DeferredI1);
}

const std::vector<std::vector<CHART2D_TColumn>>& TChart2D::ColumnTables() {
  // Every deferred curve is built first, so callers never see a stale or empty deferred table.
  for (int c = 0; c < static_cast<int>(CurveStates.size()); ++c) BuildDeferredColumns(c);
  return aPixels;
}

bool TChart2D::IsSpectralLineMode() {
  if (SpectralLineCurve >= 0) {
    const int c = SpectralLineCurve;
    SpectralLineCurve = -1;
    BuildDeferredColumns(c);
    // Recomputed here because building a deferred table does not update SpectralLineMode.
    SpectralLineMode = static_cast<long long>(aPixels[static_cast<std::size_t>(c)].size()) >= MyAppearance->WorkWidth;
  }
  return SpectralLineMode;
}

void TChart2D::DrawCurves() {
  const TSignal& s = *MySignal;
  const std::vector<int>& active = s.aCrvActive;
  // The active list ends at its first -1 or at its end.
  for (std::size_t k = 0; k < active.size() && active[k] != -1; ++k) {
    switch (MyDrawingMode) {
    case CHART2D_NORMAL:
      DrawCurve(active[k]);
      break;
    case CHART2D_SPECTRAL:
      DrawSpectralCurve(active[k]);
      break;
    case CHART2D_VISUAL: {
      const int v = s.VisualCurve();
      // VisualCurve is a position in the active list, not a curve number.
      if (v >= 0 && static_cast<std::size_t>(v) < active.size()) DrawVisualCurve(active[static_cast<std::size_t>(v)]);
      break;
    }
    }
  }
}

void TChart2D::DrawCurve(int nCurve) {
  // Done before the bounds checks, so a deferred curve is built even when drawing then returns
  // early.
  BuildDeferredColumns(nCurve);
  TSignal& s = *MySignal;
  const auto ci = static_cast<std::size_t>(nCurve);
  if (!MyCanvas || nCurve < 0 || ci >= aPixels.size() || ci >= s.Color.size() || ci >= s.Thickness.size() ||
      ci >= s.PointForm.size())
    return;
  TCanvas& cv = *MyCanvas;
  const TAppearance& a = *MyAppearance;
  const TColor color = s.Color[ci];
  cv.Pen.Color = color;
  // On paper the thickness is scaled by CoefX and rounded to whole pixels.
  cv.Pen.Width = OnPaper() ? Round(s.Thickness[ci] * CoefX) : s.Thickness[ci];
  cv.Pen.Style = psSolid;
  cv.Brush.Style = bsClear; // point marks are outlines
  const int ox = CmToPixelsX(OffsetX), oy = CmToPixelsY(OffsetY);
  const int top = a.WorkOrigin.Y, bottom = a.WorkOrigin.Y + a.WorkHeight;
  const bool linked = s.Link() != NOT_LINKED;

  const std::vector<CHART2D_TColumn>& t = aPixels[ci];
  // a curve clipped at the view's top or bottom would lie on the row next to the margin,
  // where it reads as the frame
  const bool offFrame = MyCurvesOffFrame && !OnPaper() && a.WorkHeight > 2;
  const double ratio = cv.PixelRatio();
  if (ratio == 1) {
    std::function<void(TPoint)> mark;
    if (s.PointForm[ci] != AUCUN) mark = [&](TPoint p) { s.PutPixel(p, cv, nCurve); };
    if (offFrame) {
      // A copy is moved, so aPixels keeps the true rows for later reuse and reads.
      std::vector<CHART2D_TColumn> moved = t;
      MoveOffFrame(moved, top, bottom - 1, 1);
      DrawColumnTable(cv, moved, {ox, oy, top, bottom, linked}, mark);
    } else {
      DrawColumnTable(cv, t, {ox, oy, top, bottom, linked}, mark);
    }
  } else {
    // A screen that scales gets the curve reduced to its own pixel columns: a table of logical
    // columns enlarged would show every step of it doubled.
    const TCurveState& k = CurveStates[ci];
    if (k.Built) {
      const TColumnMapping m = CurveMapping(nCurve);
      // The device dot is the ratio rounded, at least 1: 1.5 gives 2, 1.25 gives 1.
      const int dot = std::max(1, static_cast<int>(std::lround(ratio)));
      const TColumnMapping d{DeviceEdge(m.OriginX, ratio),
                             m.OffsetX,
                             m.RatioX * ratio,
                             DeviceEdge(m.LastRow + 1, ratio) - dot,
                             m.OffsetY,
                             m.RatioY * ratio,
                             DeviceEdge(m.Top, ratio),
                             DeviceEdge(m.LastRow + 1, ratio) - dot + 1};
      // Rebuilt from the stored I0..I1 into the reused DeviceColumns buffer on every draw; a curve
      // never built draws no line here.
      BuildColumnTable(s.XData[ci].data(), s.YData[ci].data(), k.I0, k.I1, d, DeviceColumns);
      if (offFrame) MoveOffFrame(DeviceColumns, d.Top, d.LastRow, dot);
      TCanvas::TDevicePixels device(cv);
      DrawColumnTable(cv, DeviceColumns,
                      {DeviceEdge(ox, ratio), DeviceEdge(oy, ratio), d.Top, DeviceEdge(bottom, ratio), linked}, {});
    }
    // Point marks stay at logical positions, one per logical column within Top..Bottom.
    for (const CHART2D_TColumn& col : t)
      if (top <= col.Min && col.Min <= bottom)
        s.PutPixel({ox + col.Abscisse, (col.Min + col.Max) / 2 + oy}, cv, nCurve);
  }

  // marked points: squares on the left scale, in the pen of every curve drawn
  const TAxisMap mx = MapX(), my = MapY();
  const TPointForm own = s.PointForm[ci];
  // The curve's own form is swapped for squares only while the marked points are put, then
  // restored.
  s.PointForm[ci] = CARRE;
  for (const CHART2D_TPoints& p : MarkedPoints) s.PutPixel({mx.Pixel(p.X), my.Pixel(p.Y)}, cv, nCurve);
  s.PointForm[ci] = own;
}

// Rows exactly on first or last move one step inward: with first 10, last 99 and step 1, row 10
// becomes 11 and 99 becomes 98.
void TChart2D::MoveOffFrame(std::vector<CHART2D_TColumn>& t, int first, int last, int step) {
  const auto shift = [&](int& r) {
    if (r == first) r = first + step;
    if (r == last) r = last - step;
  };
  for (CHART2D_TColumn& c : t) {
    shift(c.Min);
    shift(c.Max);
  }
}
