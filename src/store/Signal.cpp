/*
 * Stores the chart's curve data and per-curve attributes, and keeps the change marks that the
 * chart and the copies rely on. The constructor registers the store as its TZoom's data, and the
 * extent setters push their values to that zoom. ResizeData keeps every per-curve array sized to
 * NbCrv and every row to NbPts, and refreshes XCopy and YCopy from the first changed point. Stores
 * go through the checked writers, which raise ERangeError and lower the change marks. FRisingX
 * caches how far each curve's X values are known not to decrease.
 */
#include "store/Signal.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "store/Zoom.h"

#include <algorithm>

TSignal::TSignal(TZoom* AView) : BitmapSpectrum(std::make_unique<TBitmap>()), FOwner(AView) {
  // The owner may be null. In that case the extent setters update only this store.
  if (FOwner) FOwner->FData = this;
  // Both change marks start at 0, so this first resize copies every point into the copies.
  ResizeData();
}

TSignal::~TSignal() = default;

void TSignal::SetNbPts(int v) {
  FNbPts = v;
  ResizeData();
}

void TSignal::SetNbCrv(int v) {
  FNbCrv = v;
  // The list has NbCrv + 1 slots: the shown curve numbers, then the −1 end mark. With NbCrv 2 it
  // becomes {0, −1, 0}, so only curve 0 is shown.
  aCrvActive.assign(static_cast<std::size_t>(std::max(v, 0)) + 1, 0);
  if (aCrvActive.size() > 1) aCrvActive[1] = -1;
  ResizeData();
}

void TSignal::SetWidth(double v) {
  // A zero width is ignored, as is a zero height. Height2 and the offsets accept zero.
  if (v == 0) return;
  FixedWidth = OriginalWidth = v;
  if (FOwner) {
    FOwner->Width = v;
    // Only the X extent setters, width and X offset, count in the zoom's XExtentSets.
    ++FOwner->XExtentSets;
  }
}

void TSignal::SetHeight(double v) {
  if (v == 0) return;
  FixedHeight = OriginalHeight = v;
  if (FOwner) FOwner->Height = v;
}

void TSignal::SetHeight2(double v) {
  FixedHeight2 = OriginalHeight2 = v;
  if (FOwner) FOwner->Height2 = v;
}

void TSignal::SetOffsetX(double v) {
  FixedOffsetX = v;
  if (FOwner) {
    FOwner->OffsetX = v;
    ++FOwner->XExtentSets;
  }
}

void TSignal::SetOffsetY(double v) {
  FixedOffsetY = v;
  if (FOwner) FOwner->OffsetY = v;
}

void TSignal::SetOffsetY2(double v) {
  FixedOffsetY2 = v;
  if (FOwner) FOwner->OffsetY2 = v;
}

void TSignal::ResizeData() {
  const auto curves = static_cast<std::size_t>(std::max(FNbCrv, 0));
  const auto points = static_cast<std::size_t>(std::max(FNbPts, 0));
  // A change in the curve count marks everything changed from point 0 and resets every rising
  // count.
  if (FXData.size() != curves) {
    Changed(0);
    FRisingX.assign(curves, 0);
  }
  // A cached rising count can never exceed the new point count.
  for (int& rising : FRisingX) rising = std::min(rising, static_cast<int>(points));
  for (TCurveData* data : {&FXData, &FYData}) {
    data->resize(curves);
    for (auto& row : *data) {
      // the points added count as written
      if (row.size() != points) Changed(static_cast<int>(std::min(row.size(), points)));
      row.resize(points, 0.0);
    }
  }
  // Only the points written since the last resize can differ from their copies.
  const std::size_t from = std::min(static_cast<std::size_t>(FCopiesFrom), points);
  for (auto [data, copies] : {std::pair{&FXData, &FXCopy}, std::pair{&FYData, &FYCopy}}) {
    copies->resize(curves);
    for (std::size_t c = 0; c < curves; ++c) {
      std::vector<double>& copy = (*copies)[c];
      const std::vector<double>& row = (*data)[c];
      copy.resize(points, 0.0);
      std::copy(row.begin() + static_cast<std::ptrdiff_t>(from), row.end(),
                copy.begin() + static_cast<std::ptrdiff_t>(from));
    }
  }
  // The copies now match the data until the next Changed call lowers this mark.
  FCopiesFrom = INT_MAX;
  Color.resize(curves, clBlack);
  Thickness.resize(curves, 0);
  PointForm.resize(curves, AUCUN);
  // New curves start at thickness 0, and every thickness is raised to at least 1.
  for (int& t : Thickness) t = std::max(t, 1);
}

void TSignal::Reserve(int nbPts) {
  const auto points = static_cast<std::size_t>(std::max(nbPts, 0));
  // The copies are reserved as well, so a later ResizeData up to nbPts reallocates none of the
  // rows.
  for (TCurveData* data : {&FXData, &FYData, &FXCopy, &FYCopy})
    for (auto& row : *data) row.reserve(points);
}

void TSignal::SetCurveState(int nSelectCurve, bool bState) {
  if (aCrvActive.empty()) return;
  if (bState) {
    if (GetCurveState(nSelectCurve)) return;
    const int n = GetActiveCurvesNumber();
    // The list has room for NbCrv shown curves and the end mark.
    if (static_cast<std::size_t>(n) + 1 >= aCrvActive.size()) return;
    aCrvActive[n] = nSelectCurve;
    aCrvActive[n + 1] = -1;
    return;
  }
  // Removal shifts the rest of the list left, end mark included. For example, removing 2 from {2,
  // 0, −1} leaves {0, −1, −1}.
  auto end = std::find(aCrvActive.begin(), aCrvActive.end(), -1);
  auto it = std::find(aCrvActive.begin(), end, nSelectCurve);
  if (it == end) return;
  std::copy(it + 1, std::min(end + 1, aCrvActive.end()), it);
}

bool TSignal::GetCurveState(int nSelectCurve) const {
  for (int c : aCrvActive) {
    if (c == nSelectCurve) return true;
    // The search stops at the end mark, so entries past it are ignored.
    if (c == -1) break;
  }
  return false;
}

int TSignal::GetActiveCurvesNumber() const {
  const auto end = std::find(aCrvActive.begin(), aCrvActive.end(), -1);
  return static_cast<int>(end - aCrvActive.begin());
}

int TSignal::CheckedCurve(int nCurve) const {
  // −1 means the first shown curve. If no curve is shown, the −1 end mark is read, which raises.
  if (nCurve == -1) nCurve = aCrvActive.empty() ? -1 : aCrvActive[0];
  if (nCurve < 0 || nCurve >= FNbCrv) throw ERangeError("TChart2D error");
  return nCurve;
}

std::size_t TSignal::StoreChecked(TCurveData& data, int nCurve, int nIndice, double dValue) {
  const auto c = static_cast<std::size_t>(CheckedCurve(nCurve));
  if (nIndice < 0 || nIndice >= FNbPts) throw ERangeError("TChart2D error");
  data[c][static_cast<std::size_t>(nIndice)] = dValue;
  Changed(nIndice);
  return c;
}

std::size_t TSignal::WriteChecked(TCurveData& data, int nCurve, int nFrom, std::span<const double> values) {
  const auto c = static_cast<std::size_t>(CheckedCurve(nCurve));
  // Comparing the size with FNbPts − nFrom avoids overflowing nFrom + size. With 2048 points and
  // nFrom 2040, at most 8 values fit, and nFrom = 2048 is allowed only for an empty span.
  if (nFrom < 0 || nFrom > FNbPts || values.size() > static_cast<std::size_t>(FNbPts - nFrom))
    throw ERangeError("TChart2D error");
  // An empty write stores nothing and leaves the change marks as they were.
  if (values.empty()) return c;
  std::copy(values.begin(), values.end(), data[c].begin() + nFrom);
  Changed(nFrom);
  return c;
}

void TSignal::SetXData(int nCurve, int nIndice, double dValue) {
  int& rising = FRisingX[StoreChecked(FXData, nCurve, nIndice, dValue)];
  // A store can break the rising run from its index onward, so the cached count drops to that
  // index. For example, a count of 500 and a store at 300 give 300, and RisingX rescans from 300.
  rising = std::min(rising, nIndice);
}

void TSignal::SetYData(int nCurve, int nIndice, double dValue) { StoreChecked(FYData, nCurve, nIndice, dValue); }

void TSignal::WriteX(int nCurve, int nFrom, std::span<const double> values) {
  int& rising = FRisingX[WriteChecked(FXData, nCurve, nFrom, values)];
  if (!values.empty()) rising = std::min(rising, nFrom);
}

void TSignal::WriteY(int nCurve, int nFrom, std::span<const double> values) {
  WriteChecked(FYData, nCurve, nFrom, values);
}

int TSignal::RisingX(int nCurve) {
  if (nCurve < 0 || static_cast<std::size_t>(nCurve) >= FRisingX.size()) return 0;
  const std::vector<double>& x = FXData[static_cast<std::size_t>(nCurve)];
  int& rising = FRisingX[static_cast<std::size_t>(nCurve)];
  const int n = static_cast<int>(x.size());
  const double* v = x.data();
  // v[0] == v[0] is false only for NaN, so a curve whose first X value is NaN answers 0.
  if (rising == 0 && n > 0 && v[0] == v[0]) rising = 1;
  // past the first value, a NaN fails the comparison with the one before it too
  if (rising > 0)
    while (rising < n && v[rising - 1] <= v[rising]) ++rising;
  return rising;
}

void TSignal::PutPixel(TPoint Pts, TCanvas& aCanvas, int nCurve) const {
  // A curve with no point form stored draws no mark.
  if (nCurve < 0 || static_cast<std::size_t>(nCurve) >= PointForm.size()) return;
  const int x = Pts.X, y = Pts.Y, a = PointArea;
  switch (PointForm[static_cast<std::size_t>(nCurve)]) {
  case CERCLE:
    // Each shape fits the square of half-side PointArea around the point. AUCUN and any other form
    // fall to the default case and draw nothing.
    aCanvas.Ellipse(x - a, y + a, x + a, y - a);
    break;
  case CARRE:
    aCanvas.Rectangle(x - a, y + a, x + a, y - a);
    break;
  case TRIANGLE:
    aCanvas.Polygon({{x - a, y + a}, {x, y - a}, {x + a, y + a}});
    break;
  case CROIX:
    // The polyline draws the vertical stroke, returns to the centre and then draws the horizontal
    // stroke, so a single polyline makes a plus.
    aCanvas.Polyline({{x, y - a}, {x, y + a}, {x, y}, {x - a, y}, {x + a, y}});
    break;
  default:
    break;
  }
}
