/*
 * Builds the chart widget and the sub-objects it owns, keeps the view window in step with axis
 * mode changes, and copies the composed picture in MyAuxBitmap to the widget when Qt asks for a
 * paint. The constructor makes each sub-object before the calls that read it, and each axis setter
 * shows the whole data again before the ratios are recomputed.
 */
#include "chart/Chart2D.h"

#include "platform/Printer.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

TChart2D::TChart2D(QWidget* AOwner) : QWidget(AOwner) {
  // Every pixel comes from the composed picture.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // "None" means no spectrum picture, and SetDrawingMode then falls back to normal mode.
  MySpectrumPath = "None";
  MyBitmap = std::make_unique<TBitmap>();
  MyAuxBitmap = std::make_unique<TBitmap>();
  MyAppearance = std::make_unique<TAppearance>(this);
  MyGrid = std::make_unique<TGrid>(this);
  MyZoom = std::make_unique<TZoom>();
  // The signal is given the zoom's pointer, so the zoom must exist first.
  MySignal = std::make_unique<TSignal>(MyZoom.get());
  MyRules = std::make_unique<TRules>(this);
  FOnMouseDown = [this](QObject* sender, TMouseButton b, TShiftState s, int x, int y) {
    OnMouseDownEvent(sender, b, s, x, y);
  };
  FOnMouseMove = [this](QObject* sender, TShiftState s, int x, int y) { OnMouseMoveEvent(sender, s, x, y); };
  FOnMouseUp = [this](QObject* sender, TMouseButton b, TShiftState s, int x, int y) {
    OnMouseUpEvent(sender, b, s, x, y);
  };
  // every pointer move reaches the chart, button down or not
  setMouseTracking(true);
  LeftButtonPushed = false;
  // SetCursorNumber recomputes the ratios, so it must come after the signal, zoom and appearance
  // are made.
  SetCursorNumber(4);
  // A negative curve count is raised to 0 before the tables are sized.
  const auto curves = static_cast<std::size_t>(std::max(MySignal->NbCrv(), 0));
  aPixels.resize(curves);
  aColors.resize(curves);
  FirstShow = true;
  bOverview = false;
  NearestCursor = -1;
  XNearestCursor = -1;
  // MyCanvas points into MyBitmap; the destructor clears it before the bitmap goes.
  MyCanvas = &MyBitmap->Canvas();
  OffsetX = 0;
  OffsetY = 0;
  // PDF output is always installed, so there is always a resolution to give
  PrinterResolution = [] {
    const TPrinter& p = Printer();
    return std::optional<TPrinterResolution>({p.ResolutionX(), p.ResolutionY()});
  };
  ComputeRatios();
}

TChart2D::~TChart2D() {
  MyCanvas = nullptr;
  MyBitmap.reset();
  MyAuxBitmap.reset();
  MyAppearance.reset();
  MyGrid.reset();
  MyZoom.reset();
  MySignal.reset();
  MyRules.reset();
  aCursor.clear();
}

bool TChart2D::Visible() const {
  return !(testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden));
}

void TChart2D::SetCursorNumber(int v) {
  ComputeRatios();
  // Requests below four are raised to four, e.g. 2 gives 4 cursors.
  MyCursorNumber = std::max(v, 4);
  CreateCursors(MyCursorNumber);
}

void TChart2D::CreateCursors(int count) {
  // Each existing cursor is destroyed and new ones are made, so no cursor state carries over.
  aCursor.clear();
  aCursor.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) aCursor.push_back(std::make_unique<TUCursor>(this));
}

void TChart2D::SetDrawingMode(CHART2D_TDrawMode v) {
  MyDrawingMode = MySpectrumPath != "None" ? v : CHART2D_NORMAL;
  if (MyDrawingMode != CHART2D_NORMAL) {
    // Column colours are ready before Paint2D draws in the spectral or visual mode.
    for (int c = 0; c < MySignal->NbCrv(); ++c) ComputeColumnColors(c);
  }
  Paint2D();
}

void TChart2D::SetAxisXMode(CHART2D_TAxisMode v) {
  MyAxisXMode = v;
  ApplyAxisXMode();
  ShowWholeData(THeight2Rule::FirstWithoutSecondAxis);
  ComputeRatios();
}

void TChart2D::SetAxisYMode(CHART2D_TAxisMode v) {
  MyAxisYMode = v;
  ApplyAxisYMode();
  ShowWholeData(THeight2Rule::FirstWithoutSecondAxis);
  ComputeRatios();
}

void TChart2D::ShowWholeData(THeight2Rule rule, bool keepStart) {
  TZoom& z = *MyZoom;
  const TSignal& s = *MySignal;
  z.Width = s.Width();
  z.Height = s.Height();
  // With the second axis off, the second height follows the first.
  z.Height2 = rule == THeight2Rule::FirstWithoutSecondAxis && !MyTriAxisEnabled ? s.Height() : s.Height2();
  // KeepStart updates only the extents and leaves the window's start where it was.
  if (keepStart) return;
  z.OffsetX = s.OffsetX();
  z.OffsetY = s.OffsetY();
  z.OffsetY2 = s.OffsetY2();
}

void TChart2D::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QImage& picture = MyAuxBitmap->Image();
  const QRect shown(MyAppearance->XOrigin, MyAppearance->YOrigin, MyAuxBitmap->Width(), MyAuxBitmap->Height());
  // a refresh hands over only the columns it drew again: those alone are copied
  if (!picture.isNull() && MyAuxBitmap->PixelRatio() == 1) {
    const QRect part = event->rect() & shown;
    painter.drawImage(part.topLeft(), picture, part.translated(-shown.topLeft()));
  } else if (!picture.isNull()) {
    painter.drawImage(MyAppearance->XOrigin, MyAppearance->YOrigin, picture);
  }
  // Outside the picture (a resize not yet painted) the background colour shows.
  const QRegion rest = QRegion(event->rect()) - shown;
  const TColor c = MyAppearance->clBackground;
  for (const QRect& r : rest) painter.fillRect(r, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
}
