/*
 * Sets up the main chart the same way for the window and for work without it. DressMainChart gives
 * the legend, the marker names and a marker colour; InitMainChart gives the curves, units, markers
 * and digits. StartMainChart runs the resize, the stored settings, DressMainChart, a first paint,
 * zero-filled channel buffers, InitMainChart, then copies the channels into the signal and paints
 * again. MainChartOpenActions packages the steps after a file is read, and PrintChartPage wraps
 * the chart's printing in a printer job.
 */
#include "shell/MainChart.h"

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "chart/Chart2D.h"
#include "global/Curves.h"
#include "global/Global.h"
#include "platform/Printer.h"
#include "platform/Translate.h"
#include "shell/StoredChartSettings.h"

#include <algorithm>
#include <utility>
#include <vector>

// Each legend entry carries the row's translated caption, its colour and its index c, the index
// the legend click hands back.
void DressMainChart(TChart2D& chart) {
  std::vector<TChart2D::TLegendEntry> legend;
  for (int c = 0; c < CurveCount(); ++c) {
    const TCurveRow& row = Curves()[static_cast<std::size_t>(c)];
    legend.push_back({TranslatedText("TCurveRow", row.Caption).toStdString(), row.Color, c});
  }
  chart.SetLegend(std::move(legend));
  chart.SetCurvesOffFrame(true);

  // Names follow aCursor's order: the two time markers, then the two level markers.
  const char* names[] = {"X1", "X2", "Y1", "Y2"};
  for (int k = 0; k < 4; ++k) chart.aCursor[static_cast<std::size_t>(k)]->SetCaption(names[k]);
  // the second level marker in a colour of its own, as the second time marker has
  chart.aCursor[3]->SetColor(clBlue);
}

// Curve states, colours and the Y2 axis all come from the curve table, on a signal 100 high with
// zero offsets.
void InitMainChart(TChart2D& chart) {
  TSignal& signal = chart.Signal();
  signal.SetNbCrv(CurveCount());
  signal.SetOffsetX(0.0);
  signal.SetOffsetY(0.0);
  signal.SetHeight(100.0);
  for (int c = 0; c < CurveCount(); ++c) {
    const TCurveRow& row = Curves()[static_cast<std::size_t>(c)];
    signal.SetCurveState(c, row.ShownAtStart);
    signal.Color[static_cast<std::size_t>(c)] = row.Color;
    chart.SetCurveOnY2(c, row.Axis == TCurveAxis::Y2);
  }
  chart.Rules().SetHUnitText(Res::UnitSeconds);
  chart.Rules().SetVUnitText(Res::UnitPercent);

  const struct {
    TOrientation Orientation;
    double Value;
  } markers[] = {{VERTICAL, 10.0}, {VERTICAL, 20.0}, {HORIZONTAL, 30.0}, {HORIZONTAL, 50.0}};
  for (int k = 0; k < 4; ++k) {
    TUCursor& cursor = *chart.aCursor[k];
    cursor.SetOrientation(markers[k].Orientation);
    cursor.SetValue(markers[k].Value);
  }
  chart.aCursor[1]->SetColor(clRed);
  chart.RestoreCursPos();
  chart.Rules().SetDigitsX(2);
  chart.Rules().SetDigitsY(2);
}

// Sample i sits at i × TimeStep, so with 0.01 the fourth is at 0.03; a negative NbPts gives an
// empty vector, and every curve gets the same times from index 0.
void WriteSampleTimes(TSignal& signal) {
  std::vector<double> x(static_cast<std::size_t>(std::max(signal.NbPts(), 0)));
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<int>(i) * TimeStep;
  for (int c = 0; c < CurveCount(); ++c) signal.WriteX(c, 0, x);
}

namespace {

// The channel buffers are copied into the signal before the paint, so the picture shows their
// current values.
void Refresh(TChart2D& chart) {
  CopyChannelsToSignal(chart.Signal());
  chart.Paint2D();
}

} // namespace

void StartMainChart(TChart2D& chart, int width, int height) {
  chart.resize(width, height);
  ApplyStoredChartSettings(chart);
  DressMainChart(chart);
  chart.Paint2D();
  LineX1Data.assign(static_cast<std::size_t>(chart.Signal().NbPts()), 0.0);
  LineX20Data.assign(static_cast<std::size_t>(chart.Signal().NbPts()), 0.0);
  InitMainChart(chart);
  Refresh(chart);
}

// The chart is captured by reference and must outlive the actions; the second sets
// RequestedTotalTime to TotalTime before refreshing.
TOpenActions MainChartOpenActions(TChart2D& chart, std::function<void(const std::string&)> opened) {
  return {[&chart] { WriteSampleTimes(chart.Signal()); },
          [&chart] {
            RequestedTotalTime = TotalTime;
            Refresh(chart);
          },
          std::move(opened)};
}

void PrintChartPage(TChart2D& chart) {
  TPrinter& printer = Printer();
  printer.SetTitle(Res::PrintTitle);
  printer.BeginDoc();
  // A failing print aborts the job and rethrows, so EndDoc runs only after a whole page.
  try {
    chart.Print();
  } catch (...) {
    // a page drawn halfway is not sent, and the next job can start
    printer.Abort();
    throw;
  }
  printer.EndDoc();
}
