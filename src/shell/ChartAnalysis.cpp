// Statistics and fits of the main chart's curves between the markers, and their texts.

#include "shell/ChartAnalysis.h"

#include "analysis/FitModels.h"
#include "chart/Chart2D.h"
#include "global/Curves.h"
#include "global/Global.h"
#include "platform/Application.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Translates at run time under the same context as TranslatedText, so it can take strings that are
// only known then, such as the error text a failed fit returns.
QString T(const char* text) { return QCoreApplication::translate("TChartAnalysis", text); }
std::string S(const QString& text) { return text.toStdString(); }

// The fitted curve is drawn as this many evenly spaced samples from the first to the last fitted
// point, however many data points the fit used.
constexpr int kOverlayPoints = 600;

// Fit values get 4 significant digits and their errors 2, which is enough for the box on the chart
// without overstating precision.
std::string Value(double v) { return FloatToStrF(v, TFloatFormat::ffGeneral, 4, 0); }
std::string Spread(double v) { return FloatToStrF(v, TFloatFormat::ffGeneral, 2, 0); }
// Table cells keep 10 significant digits for pasting elsewhere; NaN or infinite values give an
// empty cell rather than text such as "nan".
std::string Cell(double v) { return std::isfinite(v) ? FloatToStrF(v, TFloatFormat::ffGeneral, 10, 0) : ""; }
std::string XText(const TChart2D& chart, double v) {
  // Fixed notation with the chart's own X digits, followed by the horizontal unit, so times read
  // as they do on the chart's axis.
  return FloatToStrF(v, TFloatFormat::ffFixed, 20, chart.Rules().DigitsX()) + chart.Rules().HUnitText();
}

// Y-based units always use Res::UnitPercent and X-based ones the chart's horizontal unit; with a
// unit of "s", YPerX2 gives Res::UnitPercent + "/s²". A value outside the listed cases gives an
// empty unit.
std::string Unit(const TChart2D& chart, TFitUnit unit) {
  const std::string x = chart.Rules().HUnitText(), y = Res::UnitPercent;
  switch (unit) {
  case TFitUnit::Radians:
    return "rad";
  case TFitUnit::X:
    return x;
  case TFitUnit::Y:
    return y;
  case TFitUnit::YPerX:
    return y + "/" + x;
  case TFitUnit::YPerX2:
    return y + "/" + x + "²";
  }
  return {};
}

// The time constants and periods that the data leave undetermined, named in a sentence.
std::string UndeterminedLine(const TCurveFit& fit) {
  QStringList names;
  // Each index in Undetermined is a position in the model row's Params, and its name comes from
  // there.
  for (std::size_t k : fit.Result.Undetermined) names << QString::fromUtf8(FitModelRow(fit.Model).Params[k].Name);
  if (names.isEmpty()) return {};
  return S(TranslatedText("TChartAnalysis", "The data do not determine this fit: the error of %1 exceeds its value")
               .arg(names.join(", ")));
}

} // namespace

// The markers set the range only when at least two exist and the first two are both active; they
// are ordered so that From <= To whichever marker is on the left. Otherwise the range is the
// visible window given by the zoom offset and width, with FromMarkers false.
TAnalysisRange AnalysisRange(const TChart2D& chart) {
  const auto& cursors = chart.aCursor;
  if (cursors.size() >= 2 && cursors[0]->Active() && cursors[1]->Active()) {
    const double a = cursors[0]->Value(), b = cursors[1]->Value();
    return {std::min(a, b), std::max(a, b), true};
  }
  return {chart.Zoom().OffsetX, chart.Zoom().OffsetX + chart.Zoom().Width, false};
}

void PointsInRange(const TChart2D& chart, int curve, const TAnalysisRange& range, std::vector<double>& x,
                   std::vector<double>& y) {
  // Outputs are cleared first, so an invalid curve index or an empty range returns two empty
  // vectors.
  x.clear();
  y.clear();
  const TSignal& s = chart.Signal();
  if (curve < 0 || curve >= s.NbCrv()) return;
  const std::vector<double>& xs = s.XData[static_cast<std::size_t>(curve)];
  const std::vector<double>& ys = s.YData[static_cast<std::size_t>(curve)];
  // Reads no further than the shortest of the X data, the Y data and NbPts; a negative NbPts is
  // treated as 0.
  const std::size_t n = std::min({xs.size(), ys.size(), static_cast<std::size_t>(std::max(0, s.NbPts()))});
  // Both range ends are inclusive, so a point lying exactly on a marker is counted.
  for (std::size_t i = 0; i < n; ++i)
    if (xs[i] >= range.From && xs[i] <= range.To) {
      x.push_back(xs[i]);
      y.push_back(ys[i]);
    }
}

TCurveFit FitCurve(const TChart2D& chart, int curve, TFitModel model) {
  TCurveFit f;
  f.Curve = curve;
  f.Model = model;
  f.Range = AnalysisRange(chart);
  std::vector<double> x, y;
  PointsInRange(chart, curve, f.Range, x, y);
  f.Count = static_cast<int>(x.size());
  // Models that count time from the first point are fitted on times shifted to start at zero;
  // points at 12.0 and 12.5 are fitted as 0 and 0.5 with Origin 12. Other models keep Origin at
  // its TCurveFit default, which is still subtracted on the next line.
  if (FitModelRow(model).TimeFromFirstPoint && !x.empty()) f.Origin = x.front();
  for (double& v : x) v -= f.Origin;
  f.Result = Fit(model, x, y);
  return f;
}

QString ModelName(TFitModel model) { return TranslatedText("TChartAnalysis", FitModelRow(model).Name); }

std::vector<std::string> FitBoxLines(const TChart2D& chart, const TCurveFit& fit) {
  std::vector<std::string> lines;
  const std::string curve =
      fit.Curve >= 0 && fit.Curve < CurveCount() ? Curves()[static_cast<std::size_t>(fit.Curve)].Caption : "";
  lines.push_back(S(ModelName(fit.Model)) + " (" + curve + ")");
  // A failed fit shows only its title and the reason.
  if (!fit.Result.Ok) {
    lines.push_back(S(TranslatedText("TChartAnalysis", "No fit: %1").arg(T(fit.Result.Error.c_str()))));
    return lines;
  }
  const TFitModelRow& row = FitModelRow(fit.Model);
  lines.push_back(row.Equation);
  // Bounded by both the model's parameter count and the result's, so a short result never reads
  // past its own values.
  for (std::size_t k = 0; k < row.Params.size() && k < fit.Result.Params.size(); ++k)
    lines.push_back(std::string(row.Params[k].Name) + " = " + Value(fit.Result.Params[k]) + " ± " +
                    Spread(fit.Result.StdErrors[k]) + " " + Unit(chart, row.Params[k].Unit));
  if (const std::string warning = UndeterminedLine(fit); !warning.empty()) lines.push_back(warning);
  // Shows where time zero of the fit lies, so the shifted time constants can be read against the
  // chart's axis.
  if (row.TimeFromFirstPoint) lines.push_back("t₁ = " + XText(chart, fit.Origin));
  lines.push_back("RMSE = " + Value(fit.Result.Rmse) + " " + Res::UnitPercent);
  lines.push_back(S(
      TranslatedText("TChartAnalysis", "%1 to %2, %3 points")
          .arg(QString::fromStdString(XText(chart, fit.Range.From)), QString::fromStdString(XText(chart, fit.Range.To)))
          .arg(fit.Count)));
  return lines;
}

// Tab-separated text with one line per row and a trailing newline, in a form a spreadsheet takes
// when pasted: a range row, a header, one row per shown curve, and then the fit section if there
// is a fit.
QString ResultsTable(const TChart2D& chart, const std::optional<TCurveFit>& fit) {
  const std::string x = chart.Rules().HUnitText(), y = Res::UnitPercent;
  const TAnalysisRange range = AnalysisRange(chart);
  QStringList rows;
  rows << QStringList{range.FromMarkers ? TranslatedText("TChartAnalysis", "Between the markers")
                                        : TranslatedText("TChartAnalysis", "Shown window"),
                      QString::fromStdString(Cell(range.From)), QString::fromStdString(Cell(range.To)),
                      QString::fromStdString(x)}
              .join('\t');
  rows << QStringList{TranslatedText("TChartAnalysis", "Curve"),
                      TranslatedText("TChartAnalysis", "Points"),
                      TranslatedText("TChartAnalysis", "Mean (%1)").arg(y.c_str()),
                      TranslatedText("TChartAnalysis", "Min (%1)").arg(y.c_str()),
                      TranslatedText("TChartAnalysis", "t at min (%1)").arg(x.c_str()),
                      TranslatedText("TChartAnalysis", "Max (%1)").arg(y.c_str()),
                      TranslatedText("TChartAnalysis", "t at max (%1)").arg(x.c_str()),
                      TranslatedText("TChartAnalysis", "Peak to peak (%1)").arg(y.c_str()),
                      TranslatedText("TChartAnalysis", "Std dev (%1)").arg(y.c_str()),
                      TranslatedText("TChartAnalysis", "RMS (%1)").arg(y.c_str()),
                      TranslatedText("TChartAnalysis", "Area (%1·%2)").arg(y.c_str(), x.c_str()),
                      TranslatedText("TChartAnalysis", "Slope (%1/%2)").arg(y.c_str(), x.c_str())}
              .join('\t');
  std::vector<double> px, py;
  // Lists only curves that are shown and that exist both in the signal and in the curve list.
  for (int c = 0; c < chart.Signal().NbCrv() && c < CurveCount(); ++c) {
    if (!chart.Signal().GetCurveState(c)) continue;
    PointsInRange(chart, c, range, px, py);
    const TStatistics s = Statistics(px, py);
    QStringList row{QString::fromUtf8(Curves()[static_cast<std::size_t>(c)].Caption), QString::number(s.Count)};
    for (double v : {s.Mean, s.Min, s.XAtMin, s.Max, s.XAtMax, s.PeakToPeak, s.StdDev, s.Rms, s.Area, s.Slope})
      row << QString::fromStdString(Cell(v));
    rows << row.join('\t');
  }
  if (fit) {
    // The empty row sets the fit section apart from the statistics.
    rows << QString();
    const std::string curve =
        fit->Curve >= 0 && fit->Curve < CurveCount() ? Curves()[static_cast<std::size_t>(fit->Curve)].Caption : "";
    rows << QStringList{TranslatedText("TChartAnalysis", "Fit"), ModelName(fit->Model),
                        QString::fromUtf8(curve.c_str()), QString::fromUtf8(FitModelRow(fit->Model).Equation)}
                .join('\t');
    if (!fit->Result.Ok) {
      rows << QStringList{TranslatedText("TChartAnalysis", "No fit"), T(fit->Result.Error.c_str())}.join('\t');
    } else {
      rows << QStringList{TranslatedText("TChartAnalysis", "Parameter"), TranslatedText("TChartAnalysis", "Value"),
                          TranslatedText("TChartAnalysis", "Std error"), TranslatedText("TChartAnalysis", "Unit")}
                  .join('\t');
      const TFitModelRow& row = FitModelRow(fit->Model);
      for (std::size_t k = 0; k < row.Params.size() && k < fit->Result.Params.size(); ++k)
        rows << QStringList{QString::fromUtf8(row.Params[k].Name), QString::fromStdString(Cell(fit->Result.Params[k])),
                            QString::fromStdString(Cell(fit->Result.StdErrors[k])),
                            QString::fromStdString(Unit(chart, row.Params[k].Unit))}
                    .join('\t');
      if (const std::string warning = UndeterminedLine(*fit); !warning.empty()) rows << QString::fromStdString(warning);
      if (row.TimeFromFirstPoint)
        rows << QStringList{"t₁", QString::fromStdString(Cell(fit->Origin)), QString(), QString::fromStdString(x)}.join(
            '\t');
      rows << QStringList{"RMSE", QString::fromStdString(Cell(fit->Result.Rmse)), QString(), QString::fromStdString(y)}
                  .join('\t');
      rows << QStringList{TranslatedText("TChartAnalysis", "Points"), QString::number(fit->Count)}.join('\t');
    }
  }
  return rows.join('\n') + '\n';
}

TChartAnalysis::TChartAnalysis(TChart2D& chart, QWidget* window) : QObject(window), FChart(chart), FWindow(window) {
  // The filter lets the object react to mouse releases on the chart without taking the events away
  // from it.
  FChart.installEventFilter(this);
}

bool TChartAnalysis::eventFilter(QObject* watched, QEvent* event) {
  // Only a left-button release triggers a recompute. The base eventFilter is returned, so the
  // chart still handles the event itself.
  if (watched == &FChart && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    // after the chart has ended the drag and taken the markers' last values
    QTimer::singleShot(0, this, [this] { Guarded([this] { Recompute(); }); });
  return QObject::eventFilter(watched, event);
}

void TChartAnalysis::ShowStatistics() { ShowResults(); }

void TChartAnalysis::ShowFit(TFitModel model) {
  // Uses FitCurveChoice when it names a shown curve; otherwise it takes the first shown curve, and
  // curve 0 when none is shown.
  int curve = FitCurveChoice;
  if (curve < 0 || !FChart.Signal().GetCurveState(curve)) {
    curve = -1;
    for (int c = 0; c < FChart.Signal().NbCrv() && curve < 0; ++c)
      if (FChart.Signal().GetCurveState(c)) curve = c;
  }
  if (curve < 0) curve = 0;
  Refit(curve, model);
  // Refreshes the results only when that dialog is already open; a fit never opens it.
  if (FResults && FResults->isVisible()) ShowResults();
}

void TChartAnalysis::Refit(int curve, TFitModel model) {
  FFit = FitCurve(FChart, curve, model);
  // Keeps the raw, unshifted points of the fit so that Recompute can tell whether anything between
  // the markers changed.
  PointsInRange(FChart, curve, FFit->Range, FFitX, FFitY);
  UpdateOverlay();
}

void TChartAnalysis::RemoveFit() {
  FFit.reset();
  FFitX.clear();
  FFitY.clear();
  UpdateOverlay();
  if (FResults && FResults->isVisible()) ShowResults();
}

void TChartAnalysis::ForgetFit() {
  // Does nothing without a fit, which spares a repaint of the chart.
  if (FFit) RemoveFit();
}

void TChartAnalysis::Recompute() {
  if (FFit) {
    // A release that moved no marker (a zoom, a click) leaves the same points between them:
    // the fit stands, where a refit would cost up to a few tenths of a second.
    const TAnalysisRange range = AnalysisRange(FChart);
    std::vector<double> x, y;
    PointsInRange(FChart, FFit->Curve, range, x, y);
    // The points are compared as well as the range, so new data between unchanged markers still
    // cause a refit.
    const bool same = range.From == FFit->Range.From && range.To == FFit->Range.To &&
                      range.FromMarkers == FFit->Range.FromMarkers && x == FFitX && y == FFitY;
    if (!same) Refit(FFit->Curve, FFit->Model);
  }
  if (FResults && FResults->isVisible()) ShowResults();
}

void TChartAnalysis::CopyResults() const { QApplication::clipboard()->setText(ResultsTable(FChart, FFit)); }

void TChartAnalysis::UpdateOverlay() {
  // All overlays are cleared, because the chart carries at most one overlay: the current fit.
  FChart.Overlays.clear();
  if (FFit) {
    TChartOverlay o;
    o.OnY2 = FChart.CurveOnY2(FFit->Curve);
    o.BoxLines = FitBoxLines(FChart, *FFit);
    // The curve is drawn only for a successful fit that had points; a failed fit still shows its
    // box.
    if (FFit->Result.Ok && FFit->Count > 0) {
      std::vector<double> x, y;
      PointsInRange(FChart, FFit->Curve, FFit->Range, x, y);
      const double a = x.front(), b = x.back();
      for (int i = 0; i < kOverlayPoints; ++i) {
        // Goes from a to b in equal steps; with a = 2 and b = 8, sample 0 lies at 2 and sample 599
        // at 8. Each t is shifted by Origin, as the fitted times were.
        const double t = a + (b - a) * i / (kOverlayPoints - 1);
        o.X.push_back(t);
        o.Y.push_back(FitValue(FFit->Model, FFit->Result.Params, t - FFit->Origin));
      }
    }
    FChart.Overlays.push_back(std::move(o));
  }
  // Repaints even without a fit, so that a removed overlay disappears.
  FChart.Paint2D();
}

void TChartAnalysis::ShowResults() {
  // The dialog is built once, on first use, and then kept; later calls only replace its text and
  // bring it to the front.
  if (!FResults) {
    FResults = new QDialog(FWindow);
    FResults->setObjectName("dlgAnalysisResults");
    FResults->setWindowTitle(TranslatedText("TChartAnalysis", "Analysis results"));
    auto* layout = new QVBoxLayout(FResults);
    FResultsText = new QPlainTextEdit(FResults);
    FResultsText->setObjectName("txtAnalysisResults");
    FResultsText->setReadOnly(true);
    FResultsText->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab stops 130 pixels apart, so the tab-separated columns line up on screen.
    FResultsText->setTabStopDistance(130);
    layout->addWidget(FResultsText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, FResults);
    QPushButton* copy = buttons->addButton(TranslatedText("TChartAnalysis", "Copy"), QDialogButtonBox::ActionRole);
    copy->setObjectName("btnCopyResults");
    connect(copy, &QPushButton::clicked, this, [this] { Guarded([this] { CopyResults(); }); });
    // The Close button emits rejected, which closes the dialog while keeping it for reuse.
    connect(buttons, &QDialogButtonBox::rejected, FResults, &QDialog::close);
    layout->addWidget(buttons);
    FResults->resize(900, 280);
  }
  FResultsText->setPlainText(ResultsTable(FChart, FFit));
  FResults->show();
  FResults->raise();
}

void TChartAnalysis::FillPageNotes(const std::vector<std::string>& markerLines) {
  TPageNotes& notes = FChart.PageNotes;
  notes.Header.clear();
  notes.Lines.clear();
  // The header starts with PageTitle, or a generic title when it is empty.
  notes.Header.push_back(PageTitle.empty() ? S(TranslatedText("TChartAnalysis", "Recording")) : PageTitle);
  const QString when = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm");
  const QString file =
      RunFile.empty() ? TranslatedText("TChartAnalysis", "run not saved") : QString::fromStdString(RunFile);
  notes.Header.push_back(S(TranslatedText("TChartAnalysis", "%1      File: %2      Board serial number: %3")
                               .arg(when, file)
                               .arg(static_cast<int>(SerialNumber))));
  // The marker lines passed in come before any fit lines.
  notes.Lines = markerLines;
  if (FFit) {
    // the box's lines in four: name and equation, the values, the warning, the rest
    const std::vector<std::string> box = FitBoxLines(FChart, *FFit);
    notes.Lines.push_back(box.front() + ": " + (box.size() > 1 ? box[1] : ""));
    // The box holds the title, the equation, one line per parameter, an optional warning, and then
    // t₁, RMSE and the range. With 3 parameters, values is 5 and the parameter lines are 2 to 4;
    // warning is 6 when a warning exists and 5 when not. A failed fit has only 2 lines, so values
    // is 2 and the reason goes into the first line.
    const std::size_t values = FFit->Result.Ok ? 2 + FitModelRow(FFit->Model).Params.size() : 2;
    const std::size_t warning = values + (FFit->Result.Undetermined.empty() ? 0 : 1);
    const auto join = [&](std::size_t from, std::size_t to) {
      std::string line;
      // Lines are joined with four spaces; an empty span adds no line.
      for (std::size_t k = from; k < std::min(to, box.size()); ++k) line += (line.empty() ? "" : "    ") + box[k];
      if (!line.empty()) notes.Lines.push_back(line);
    };
    join(2, values);
    join(values, warning);
    join(warning, box.size());
  }
}
