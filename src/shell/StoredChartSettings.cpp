/*
 * Applies one fixed set of chart defaults to a TChart2D. It sets the marker count first, then the
 * rules, appearance, zoom, grid and signal through the chart's accessors, and the drawing and axis
 * modes last. The background colour is read from the Qt application palette at call time, so a
 * QApplication must already exist when ApplyStoredChartSettings runs.
 */
#include "shell/StoredChartSettings.h"

#include "chart/Chart2D.h"
#include "global/Curves.h"

#include <QApplication>
#include <QPalette>

namespace {

// The desktop's button face, the classic background around a chart.
TColor ButtonFace() {
  // The palette's button colour is turned into a TColor by passing its three channels to RGBColor.
  const QColor c = QApplication::palette().color(QPalette::Button);
  return RGBColor(c.red(), c.green(), c.blue());
}

} // namespace

void ApplyStoredChartSettings(TChart2D& chart) {
  chart.SetCursorNumber(4);

  TRules& rules = chart.Rules();
  rules.SetHUnitText("Unités X");
  rules.SetHDUnitText("X");
  rules.SetVUnitText("Unités Y");
  rules.SetVbUnitText("Unités Yb");
  rules.SetVisible(true);
  rules.SetAxisColor(clBlack);
  rules.SetPrincipalColor(clRed);
  rules.SetSecondColor(clBlue);
  rules.SetDigitsX(1);
  rules.SetDigitsY(1);
  rules.SetFloatFormatX(TFloatFormat::ffGeneral);
  rules.SetFloatFormatY(TFloatFormat::ffGeneral);
  rules.SetXPLine(4);
  rules.SetYPLine(4);

  TAppearance& appearance = chart.Appearance();
  appearance.SetRightLane(15);
  appearance.SetBottomLane(50);
  appearance.SetWorkXOrigin(40);
  appearance.SetWorkYOrigin(25);
  appearance.SetBackgroundColor(ButtonFace());
  appearance.SetBackgroundStyle(bsSolid);
  appearance.SetGraphBackgroundColor(clWhite);
  appearance.SetGraphBackgroundStyle(bsSolid);

  TZoom& zoom = chart.Zoom();
  zoom.SetBrushColor(15658734);
  zoom.SetBrushStyle(bsDiagCross);
  zoom.SetZYMax(0.001);
  zoom.SetZY2Max(0.001);
  zoom.SetZXMax(0.001);

  TGrid& grid = chart.Grid();
  grid.SetLineXNumber(5);
  grid.SetLineYNumber(5);
  grid.SetLineY2Number(5);

  TSignal& signal = chart.Signal();
  // SetNbPts and SetNbCrv each resize every curve row, so this block resizes the data twice.
  signal.SetNbPts(2048);
  signal.SetNbCrv(CurveCount());
  // The X extent 2047 is the index of the last of the 2048 points set just above. SetWidth also
  // pushes this extent to the chart's zoom.
  signal.SetWidth(2047);
  signal.SetHeight(512);
  signal.SetHeight2(100);
  signal.SetLink(LINKED);

  chart.SetDrawingMode(CHART2D_NORMAL);
  chart.SetAxisXMode(LINEAR);
  chart.SetAxisYMode(LINEAR);
  chart.SetTriAxisEnabled(false);
  chart.SetSpectre("None");
}
