#pragma once

// The Analysis menu's work on the main chart: statistics of the shown curves between the
// vertical markers, one model fitted to one curve and drawn over it, and the texts that the
// results window, the clipboard and the printed page show of them.

#include "analysis/Analysis.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QDialog;
class QPlainTextEdit;
class TChart2D;

// The stretch analysed: the vertical markers when they are on, else the shown window.
struct TAnalysisRange {
  double From = 0, To = 0;
  bool FromMarkers = false;
};
TAnalysisRange AnalysisRange(const TChart2D& chart);
// The points of one curve whose x lies in the range.
void PointsInRange(const TChart2D& chart, int curve, const TAnalysisRange& range, std::vector<double>& x,
                   std::vector<double>& y);

struct TCurveFit {
  int Curve = 0;
  TFitModel Model = TFitModel::Affine;
  TAnalysisRange Range;
  double Origin = 0; // the fit's x is t − Origin (the range's first point for the models with a time origin)
  int Count = 0;
  TFitResult Result{};
};
TCurveFit FitCurve(const TChart2D& chart, int curve, TFitModel model);

// Texts, in the chart's units and the screen's digits.
QString ModelName(TFitModel model);
std::vector<std::string> FitBoxLines(const TChart2D& chart, const TCurveFit& fit);
// Tab-separated, one header row and one row a shown curve; then the fit's rows.
QString ResultsTable(const TChart2D& chart, const std::optional<TCurveFit>& fit);

class TChartAnalysis : public QObject {
public:
  explicit TChartAnalysis(TChart2D& chart, QWidget* window);

  void ShowStatistics();
  // Fits the model to the fit curve (the first shown one unless chosen) and draws it.
  void ShowFit(TFitModel model);
  void RemoveFit();
  // Other points took the run's place (a new run, an opened or recovered one): a fit of the
  // old ones would describe nothing on screen.
  void ForgetFit();
  // The markers moved: the fit and the results follow.
  void Recompute();
  void CopyResults() const;
  const std::optional<TCurveFit>& CurrentFit() const { return FFit; }
  // -1: the first shown curve.
  int FitCurveChoice = -1;

  // The printed page's notes, filled just before a print.
  std::string PageTitle;
  std::string RunFile; // empty: a run not saved
  void FillPageNotes(const std::vector<std::string>& markerLines);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ShowResults();
  void UpdateOverlay();
  void Refit(int curve, TFitModel model);

  TChart2D& FChart;
  QWidget* FWindow;
  std::optional<TCurveFit> FFit;
  std::vector<double> FFitX, FFitY; // the points the fit was made to
  QDialog* FResults = nullptr;
  QPlainTextEdit* FResultsText = nullptr;
};
