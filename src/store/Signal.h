#pragma once

#include "platform/Colors.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TBitmap;
class TCanvas;
class TZoom;
struct TPoint;

enum TLinkMode : std::uint8_t { LINKED, NOT_LINKED };
enum TPointForm : std::uint8_t { AUCUN, CERCLE, CARRE, TRIANGLE, CROIX };

struct TColorLambda {
  TColor Color = 0;
  double Lambda = 0;
};

using TCurveData = std::vector<std::vector<double>>;

// Everything the chart draws: NbCrv curves of NbPts points, their attributes, the
// full extents of the data and the list of curves shown.
class TSignal {
public:
  // AView is the owning chart's view window; setting an extent resets it there, and the view
  // reads the extents back from this store.
  explicit TSignal(TZoom* AView);
  ~TSignal();
  TSignal(const TSignal&) = delete;
  TSignal& operator=(const TSignal&) = delete;

  int NbPts() const { return FNbPts; }
  void SetNbPts(int v);
  int NbCrv() const { return FNbCrv; }
  void SetNbCrv(int v);
  double Width() const { return FixedWidth; }
  void SetWidth(double v);
  double Height() const { return FixedHeight; }
  void SetHeight(double v);
  double Height2() const { return FixedHeight2; }
  void SetHeight2(double v);
  double OffsetX() const { return FixedOffsetX; }
  void SetOffsetX(double v);
  double OffsetY() const { return FixedOffsetY; }
  void SetOffsetY(double v);
  double OffsetY2() const { return FixedOffsetY2; }
  void SetOffsetY2(double v);
  TLinkMode Link() const { return FLinkMode; }
  void SetLink(TLinkMode v) { FLinkMode = v; }
  int VisualCurve() const { return FVisualCurve; }
  void SetVisualCurve(int v) { FVisualCurve = v; }

  void SetCurveState(int nSelectCurve, bool bState);
  bool GetCurveState(int nSelectCurve) const;
  int GetActiveCurvesNumber() const;
  void SetXData(int nCurve, int nIndice, double dValue);
  void SetYData(int nCurve, int nIndice, double dValue);
  // Checked stores of values into points nFrom ... of one curve, as SetXData and SetYData
  // would do them one by one; values that would not fit raise and store nothing.
  void WriteX(int nCurve, int nFrom, std::span<const double> values);
  void WriteY(int nCurve, int nFrom, std::span<const double> values);
  // How many leading X values of a curve are numbers that never decrease: over those, the first
  // point at or beyond a value can be searched for by halving.
  int RisingX(int nCurve);
  // Room for nbPts points in every array, so that a store growing up to it never moves.
  void Reserve(int nbPts);
  // The lowest point index written or added since the chart last caught up; NbPts when none.
  // The channels' copy into the store, just before the chart's, redoes the points from there too.
  int ChangedFrom() const { return std::min(FChangedFrom, FNbPts); }
  void CaughtUp() { FChangedFrom = INT_MAX; }
  // The point mark of a curve at Pts, with the pen and brush the canvas already has.
  void PutPixel(TPoint Pts, TCanvas& aCanvas, int nCurve) const;
  // Reads the colour-spectrum table from the top row of a BMP picture. A missing file leaves
  // the table as it was; a picture that cannot be read raises and leaves it as it was too.
  void LoadColorSpectrum(const std::string& szPath);

  std::string SpectrumPath;
  std::vector<TColor> Color;
  std::vector<int> Thickness;
  std::vector<TColorLambda> ColorSpectrum;
  std::unique_ptr<TBitmap> BitmapSpectrum;
  std::vector<TPointForm> PointForm;
  double RatioX = 0, RatioY = 0, RatioY2 = 0;
  // Written only through SetXData, SetYData, WriteX and WriteY, which keep the change marks.
  const TCurveData& XData = FXData;
  const TCurveData& YData = FYData;
  const TCurveData& XCopy = FXCopy;
  const TCurveData& YCopy = FYCopy;
  int IndiceMin = 0, IndiceMax = 0;
  std::vector<int> aCrvActive;
  double OriginalWidth = 0, OriginalHeight = 0, OriginalHeight2 = 0;
  int PointArea = 4;

private:
  void ResizeData();
  // both give the curve checked
  std::size_t StoreChecked(TCurveData& data, int nCurve, int nIndice, double dValue);
  std::size_t WriteChecked(TCurveData& data, int nCurve, int nFrom, std::span<const double> values);
  int CheckedCurve(int nCurve) const;
  void Changed(int nFrom) {
    FChangedFrom = std::min(FChangedFrom, nFrom);
    FCopiesFrom = std::min(FCopiesFrom, nFrom);
  }

  TCurveData FXData, FYData, FXCopy, FYCopy;
  int FChangedFrom = 0;
  int FCopiesFrom = 0;       // the copies' own: they are taken at every resize
  std::vector<int> FRisingX; // per curve, at most the count RisingX answers; extended when asked

  TZoom* FOwner;
  double FixedOffsetX = 0, FixedOffsetY = 0, FixedOffsetY2 = 0;
  double FixedWidth = 2047.0, FixedHeight = 100, FixedHeight2 = 100;
  int FNbCrv = 2;
  int FNbPts = 2048;
  TLinkMode FLinkMode = LINKED;
  int FVisualCurve = 0;
};
