#pragma once

#include "chart/Appearance.h"
#include "chart/AxisMap.h"
#include "chart/ChartOverlay.h"
#include "chart/ColumnTable.h"
#include "chart/Cursor.h"
#include "chart/Grid.h"
#include "chart/Rules.h"
#include "chart/ViewWindow.h"
#include "chart/ZoomHistory.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Colors.h"
#include "store/Signal.h"
#include "store/Zoom.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TChart2D;

enum CHART2D_TDrawMode : std::uint8_t { CHART2D_NORMAL, CHART2D_SPECTRAL, CHART2D_VISUAL };
enum CHART2D_TAxisMode : std::uint8_t { LINEAR, LOGARITMIC };

// A marked point, in data units.
struct CHART2D_TPoints {
  double X = 0;
  double Y = 0;
};

// One pixel column of a curve.
struct CHART2D_TColumn {
  int Min = 0, Max = 0, Average = 0;
  int IndiceMin = 0, IndiceMax = 0, IndiceAverage = 0;
  int Abscisse = 0;
};

// A marker's two readings.
struct CHART2D_TCurVal {
  double Value = 0;
  double SubValue = 0;
};

// The screen layout kept while the page layout is in force.
struct CHART2D_TSave {
  int nOriginX = 0, nOriginY = 0, nWorkWidth = 0, nWorkHeight = 0;
  int nRulesSecondHeight = 0, nRulesSecondWidth = 0, nRulesPrincipalHeight = 0, nRulesPrincipalWidth = 0;
  std::vector<int> CurPos;
  std::vector<CHART2D_TCurVal> CurVal;
  int PointArea = 0;
};

// Dots per inch of the current printer, both ways.
struct TPrinterResolution {
  int X = 0;
  int Y = 0;
};
// Answers the current printer's resolution, or nothing when no printer is installed.
using TPrinterResolutionSource = std::function<std::optional<TPrinterResolution>()>;

using TCursorMoveEvent = std::function<void(TChart2D*)>;

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
// Modifier keys and mouse buttons held during a mouse event, one bit each.
enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = unsigned;
using TMouseEvent = std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, TShiftState Shift, int X, int Y)>;

// The two-dimensional chart: draws the curves of its signal store into an off-screen
// picture, lays the markers and the zoom rectangle over it and shows the result.
class TChart2D : public QWidget {
public:
  explicit TChart2D(QWidget* AOwner = nullptr);
  ~TChart2D() override;

  // Properties. The sub-objects are changed in place and never replaced.
  TAppearance& Appearance() { return *MyAppearance; }
  const TAppearance& Appearance() const { return *MyAppearance; }
  TZoom& Zoom() { return *MyZoom; }
  const TZoom& Zoom() const { return *MyZoom; }
  TGrid& Grid() { return *MyGrid; }
  const TGrid& Grid() const { return *MyGrid; }
  TRules& Rules() { return *MyRules; }
  const TRules& Rules() const { return *MyRules; }
  TSignal& Signal() { return *MySignal; }
  const TSignal& Signal() const { return *MySignal; }

  int CursorNumber() const { return MyCursorNumber; }
  void SetCursorNumber(int v);
  CHART2D_TDrawMode DrawingMode() const { return MyDrawingMode; }
  void SetDrawingMode(CHART2D_TDrawMode v);
  CHART2D_TAxisMode AxisXMode() const { return MyAxisXMode; }
  void SetAxisXMode(CHART2D_TAxisMode v);
  CHART2D_TAxisMode AxisYMode() const { return MyAxisYMode; }
  void SetAxisYMode(CHART2D_TAxisMode v);
  bool TriAxisEnabled() const { return MyTriAxisEnabled; }
  void SetTriAxisEnabled(bool v) { MyTriAxisEnabled = v; }
  // The curves drawn against the second Y scale when it is shown: curve 1 unless told otherwise.
  bool CurveOnY2(int nCurve) const;
  void SetCurveOnY2(int nCurve, bool v);
  const std::string& Spectre() const { return MySpectrumPath; }
  void SetSpectre(const std::string& v);
  const TCursorMoveEvent& OnCursorMove() const { return FOnCursorMove; }
  void SetOnCursorMove(TCursorMoveEvent v) { FOnCursorMove = std::move(v); }
  // The control's mouse events go to OnMouseDownEvent, OnMouseMoveEvent and OnMouseUpEvent
  // until a host installs its own handler, which must then call the operation itself.
  const TMouseEvent& OnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(TMouseEvent v) { FOnMouseDown = std::move(v); }
  const TMouseMoveEvent& OnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent v) { FOnMouseMove = std::move(v); }
  const TMouseEvent& OnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(TMouseEvent v) { FOnMouseUp = std::move(v); }

  // The control's Visible: true unless the host hid the control explicitly, so a chart
  // that was never shown (a test, a window not yet up) still composes its pictures.
  bool Visible() const;
  // MyCanvas is the printer's canvas; set by printing for its duration.
  bool OnPaper() const { return bOnPaper; }

  // Scales and mapping.
  void ComputeRatios();
  void ComputeVisibleRange(int nCurve);
  void ApplyAxisXMode();
  void ApplyAxisYMode();
  int CmToPixelsX(double cm) const;
  int CmToPixelsY(double cm) const;
  static void NiceStep(double& step);
  int GetNearestCursor(int X, int Y) const;
  void RestoreCursPos();

  // Value <-> pixel of each axis, from the work area, the view window and the ratios as they are now.
  TAxisMap MapX() const;
  TAxisMap MapY() const;
  TAxisMap MapY2() const;
  int PixelX(double x) const { return MapX().Pixel(x); }   // Trunc
  int PixelY(double y) const { return MapY().Pixel(y); }   // Round
  int PixelY2(double y) const { return MapY2().Pixel(y); } // Round
  double ValueX(int px) const { return MapX().Value(px); }
  double ValueY(int py) const { return MapY().Value(py); }
  double ValueY2(int py) const { return MapY2().Value(py); }

  // Paint pipeline.
  void Paint2D();
  void Paint();
  void fClear(TColor Color);
  void FillBackground();
  void FillMargins();
  void DrawGrid();
  void DrawCursors(TCanvas& aCanvas);
  void DrawZoomRect();
  void RefreshCursors();

  // Curves.
  void ComputeColumns();
  bool BuildColumns(int nCurve);
  void DrawCurves();
  void DrawCurve(int nCurve);
  void ComputeColumnColors(int nCurve);
  void DrawSpectralCurve(int nCurve);
  void DrawVisualCurve(int nCurve);
  // The colour of a wavelength in nanometres from the colour-spectrum table; white with "None".
  TColor GetLambdaColor(double dLambda);

  // The picture last composed for the screen, as a 24-bit Windows bitmap file.
  void ExportToBMP(const std::string& szFileName) const;
  // The same picture, lossless, as a PNG file.
  void ExportToPNG(const std::string& szFileName) const;
  // The chart drawn again at that picture's size as an SVG drawing.
  void ExportToSVG(const std::string& szFileName);

  // Rules.
  void DrawXRules();
  void DrawYRules();
  void DrawY2Rules();

  // Mouse, zoom and marked points.
  virtual void OnMouseDownEvent(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void OnMouseMoveEvent(QObject* Sender, TShiftState Shift, int X, int Y);
  virtual void OnMouseUpEvent(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void UnZoom();
  void AddMarker(double X, double Y);
  void ClearMarker();

  // Navigation beside the rectangle: the wheel zooms about the pointer, the middle button
  // pans, and every view change is kept for Back and Forward. A new X extent of the data
  // (a new run, a file opened) empties the history.
  bool WheelZoomAt(int X, int Y, int angleDelta, TZoomAxes axes);
  bool PinchZoomAt(int X, double factor);
  void BeginPan(int X, int Y);
  void PanTo(int X, int Y);
  void EndPan();
  bool IsPanning() const { return Panning; }
  bool ZoomBack();
  bool ZoomForward();
  const TZoomHistory& ZoomHistory();
  // Escape: an armed zoom, a rectangle being drawn or a pan in progress is given up.
  void CancelGesture();

  // A small key to the curves in the work area's top-right corner, hidden curves greyed;
  // none while empty.
  struct TLegendEntry {
    std::string Caption;
    TColor Color = clBlack;
    int Curve = 0;
    bool operator==(const TLegendEntry&) const = default;
  };
  void SetLegend(std::vector<TLegendEntry> entries) { MyLegend = std::move(entries); }
  const std::vector<TLegendEntry>& Legend() const { return MyLegend; }
  // The legend's rectangle in the last picture; empty when none was drawn.
  TRect LegendRect() const { return MyLegendRect; }
  // A left click on a curve's name in the legend goes here, with the curve, and no further.
  void SetOnLegendClick(std::function<void(int curve)> v) { FOnLegendClick = std::move(v); }
  // The curve named at that point of the last picture's legend; -1 for none.
  int LegendCurveAt(int X, int Y) const;
  // Curves on the work area's first or last row are drawn one row inside, where the frame
  // does not hide them.
  bool CurvesOffFrame() const { return MyCurvesOffFrame; }
  void SetCurvesOffFrame(bool v) { MyCurvesOffFrame = v; }

  // Draws the chart on the page of the job begun on Printer().
  void Print();
  // The host's curves and boxes, drawn over the curves on screen and paper alike; the notes a
  // printed page carries above and below the chart.
  std::vector<TChartOverlay> Overlays;
  TPageNotes PageNotes;
  void DrawOverlays();
  // The host's box on screen in the last picture (empty for none), and the host's widgets laid
  // over the work area, which the box's first place keeps clear of. Its title's drag moves it.
  TRect OverlayBoxRect() const { return MyBoxRect; }
  std::vector<TRect> Taken;

  // Read-only views of private state, for the drawing steps' tests. The tables of hidden
  // curves are built here when they were left for later.
  const std::vector<std::vector<CHART2D_TColumn>>& ColumnTables();
  const std::vector<std::vector<TColor>>& ColumnColors() const { return aColors; }
  const std::vector<CHART2D_TPoints>& MarkedPointList() const { return MarkedPoints; }
  bool IsSpectralLineMode();
  bool IsFirstShow() const { return FirstShow; }
  bool IsLeftButtonPushed() const { return LeftButtonPushed; }
  int NearestCursorIndex() const { return NearestCursor; }
  const CHART2D_TSave& SavedScreenLayout() const { return AuxData; }
  double PrinterCoefX() const { return CoefX; }
  double PrinterCoefY() const { return CoefY; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;

private:
  // The linear extents kept while an axis shows logarithms, and the logarithmic extents
  // given to the signal then, to tell whether the host has set new extents meanwhile.
  struct TLinearExtents {
    bool XLog = false, YLog = false;
    double Width = 0, LogWidth = 0;
    double Height = 0, LogHeight = 0;
    double Height2 = 0, LogHeight2 = 0;
  };

  // What one curve's visible range and column table were last computed from, so that an
  // unchanged view redoes only the points written since.
  struct TCurveState {
    double Left = 0, Right = 0;      // the view's edges of the last range scans
    int LeftStop = 0, RightStop = 0; // where those scans stopped
    int RangeFrom = 0;               // lowest point written since the scans
    bool Built = false;              // the table holds the columns of Mapping and I0
    TColumnMapping Mapping;
    int I0 = 0, I1 = 0;
    int TableFrom = 0;     // lowest point written since the table was built
    bool Deferred = false; // a hidden curve: built from these when first read
    TColumnMapping DeferredMapping;
    int DeferredI0 = 0, DeferredI1 = 0;
  };

  // Which second height the view takes when it shows the whole data: the data's own, or the
  // first one's while no second axis is shown, so that the second scale follows the first.
  enum class THeight2Rule : std::uint8_t { Own, FirstWithoutSecondAxis };
  // The view window over the whole data; KeepStart leaves its start where the host put it.
  void ShowWholeData(THeight2Rule rule, bool keepStart = false);
  void TakeStoreChanges();
  TColumnMapping CurveMapping(int nCurve) const;
  void UpdateColumnTable(int nCurve, const TColumnMapping& m, int i0, int i1);
  void BuildDeferredColumns(int nCurve);
  bool MarginsCoverAllButWorkArea() const;
  bool FillsCoverThePicture() const;
  // Paint lays nothing over the static picture: no marker, legend or zoom rectangle.
  bool NothingOverThePicture() const;
  // A curve's columns clipped at the view's first or last row moved a step inside, where they
  // do not read as the frame.
  static void MoveOffFrame(std::vector<CHART2D_TColumn>& t, int first, int last, int step);
  void FillWorkAreaOnly();
  bool LineMode(const std::vector<CHART2D_TColumn>& table) const;
  void DrawStrips(const std::vector<CHART2D_TColumn>& table, const std::function<TColor(std::size_t)>& colour,
                  const std::function<int(std::size_t)>& edge);
  void CreateCursors(int count);
  bool AnyOfFirstFourCursorsActive() const;
  void MoveCursorTo(int index, int X, int Y);
  void ApplyZoomRect(const TRect& r);
  void ShowView(const TViewWindow& v);
  // The history as of the data shown now, and a change recorded in it.
  TZoomHistory& CurrentHistory();
  void Record(const TViewWindow& before, bool mergeWheel = false);
  bool NavigationPress(const QMouseEvent& e);
  void DrawLegend();
  // Where it was drawn, empty for nowhere, and the height of its rows.
  TRect DrawLegendOn(TCanvas& c, int* rowHeight = nullptr) const;
  bool BoxDragEvent(const QMouseEvent& e, bool press);
  TRect LegendPlace(TCanvas& c, int& row) const;
  void DrawCursorCaption(TCanvas& c, const TUCursor& cur);
  void UpdatePointerShape();
  void SaveScreenLayout();
  void LayOutPage();
  void DrawCursorTexts(TCanvas& paper, double firstLineCm);
  void DrawPageNotes(TCanvas& paper, double firstLineCm);
  void RestoreScreenLayout();

  std::unique_ptr<TAppearance> MyAppearance;
  std::unique_ptr<TZoom> MyZoom;
  std::unique_ptr<TGrid> MyGrid;
  std::unique_ptr<TRules> MyRules;
  std::unique_ptr<TSignal> MySignal;
  CHART2D_TDrawMode MyDrawingMode = CHART2D_NORMAL;
  CHART2D_TAxisMode MyAxisXMode = LINEAR;
  CHART2D_TAxisMode MyAxisYMode = LINEAR;
  bool MyTriAxisEnabled = false;
  std::vector<bool> MyCurvesOnY2{false, true};
  int MyCursorNumber = 0;
  std::string MySpectrumPath;
  bool MySpectrumRefused = false; // the picture set was refused; it is not read again until another is set
  std::vector<std::vector<CHART2D_TColumn>> aPixels;
  std::vector<std::vector<TColor>> aColors;
  std::vector<CHART2D_TColumn> DeviceColumns; // one curve's columns in the picture's device pixels
  std::vector<TCurveState> CurveStates;
  int SpectralLineCurve = -1; // the curve SpectralLineMode waits on, when its table was deferred
  CHART2D_TSave AuxData;
  std::vector<CHART2D_TPoints> MarkedPoints;
  TCursorMoveEvent FOnCursorMove;
  TMouseEvent FOnMouseDown, FOnMouseUp;
  TMouseMoveEvent FOnMouseMove;
  bool LeftButtonPushed = false;
  bool SpectralLineMode = false;
  int MinCrv = 0, MaxCrv = 0;
  bool FirstShow = true;
  double CoefX = 0, CoefY = 0;
  int NearestCursor = -1;
  TLinearExtents LinearExtents;
  TZoomHistory MyHistory;
  unsigned HistoryExtentSets = 0;
  bool LastWasWheel = false;
  QPoint LastWheelAt;
  bool Panning = false;
  QPoint PanFrom;
  TViewWindow PanStart;
  bool Pinching = false;
  TViewWindow PinchStart;
  std::vector<TLegendEntry> MyLegend;
  TRect MyLegendRect;
  int MyLegendRow = 0;
  std::function<void(int)> FOnLegendClick;
  // The host's box: where the user put it (top left), where it was first put, where it was last
  // drawn on screen with its title's height, and the drag of its title.
  std::optional<TPoint> MyBoxAt;
  std::optional<TRect> MyBoxFirst;
  TRect MyBoxRect;
  int MyBoxTitle = 0;
  TBoxDrag MyBoxDrag;
  bool MyCurvesOffFrame = false;

public:
  std::vector<std::unique_ptr<TUCursor>> aCursor;
  bool bOverview = false;
  std::unique_ptr<TBitmap> MyBitmap;
  std::unique_ptr<TBitmap> MyAuxBitmap;
  TCanvas* MyCanvas = nullptr;
  double OffsetX = 0, OffsetY = 0; // shift of the plotted curves on the device, in centimetres
  int XNearestCursor = -1;
  bool bOnPaper = false;
  // The resolution of Printer(); a source that answers nothing stands for no printer.
  TPrinterResolutionSource PrinterResolution;
};

// Built on every call: hosts move the view window and the work area in place between scale updates.
inline TAxisMap TChart2D::MapX() const {
  return {MyAppearance->WorkOrigin.X, MyZoom->OffsetX, MySignal->RatioX, 1, TPixelRounding::Truncate};
}

inline TAxisMap TChart2D::MapY() const {
  const TAppearance& a = *MyAppearance;
  return {a.WorkOrigin.Y + a.WorkHeight - 1, MyZoom->OffsetY, MySignal->RatioY, -1, TPixelRounding::Round};
}

inline TAxisMap TChart2D::MapY2() const {
  const TAppearance& a = *MyAppearance;
  return {a.WorkOrigin.Y + a.WorkHeight - 1, MyZoom->OffsetY2, MySignal->RatioY2, -1, TPixelRounding::Round};
}
