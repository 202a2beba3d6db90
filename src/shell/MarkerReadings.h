#pragma once

#include "chart/ChartOverlay.h"

#include <QFrame>
#include <QPoint>
#include <QString>

#include <functional>

#include <array>
#include <optional>
#include <string>
#include <vector>

class QGridLayout;
class QLabel;
class TSignal;

// The sample of a curve nearest to x among its first count (all for -1): the later one at
// equal distance; -1 without samples.
int NearestSample(TSignal& s, int nCurve, double x, int count = -1);

// What the curves read at the two vertical markers; none at a marker past the samples recorded.
struct TCurveReading {
  int Curve = 0;
  std::optional<double> AtX1, AtX2, Delta;
};
struct TMarkerReadings {
  double DeltaX = 0;
  std::optional<double> Frequency; // 1 / DeltaX; none at a difference of 0
  std::vector<TCurveReading> Curves;
};
// For every shown curve with samples, in curve order. During a run only the samples recorded
// so far (recorded >= 0) are read: a marker more than half a step past the last reads none.
TMarkerReadings ReadAtMarkers(TSignal& s, double x1, double x2, int recorded = -1);

// A small table over the chart's top-left corner: the time difference of the markers with
// its inverse, and each shown curve's values at both markers and their difference, in the
// curve's colour. Its close button hides it until the markers are switched on again.
class TMarkerReadingsPanel : public QFrame {
public:
  explicit TMarkerReadingsPanel(QWidget* parent);
  void Show(const TMarkerReadings& r, const TSignal& s, int digitsX, int digitsY, const std::string& unitX);
  bool ClosedByUser() const { return FClosed; }
  void Reopen() { FClosed = false; }
  // The texts as shown, row by row, for a reader without eyes (tests, accessibility).
  std::vector<std::vector<std::string>> Rows() const;

  // Its top row is its title: dragged, the panel follows, kept inside the area (in its parent's
  // pixels) that the host gives. Where the user left it, if they moved it.
  std::function<TRect()> Area;
  std::optional<QPoint> UserPlace() const { return FUserPlace; }
  int TitleHeight() const;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  TBoxDrag FDrag;
  std::optional<QPoint> FUserPlace;
  struct TRow {
    std::array<QString, 4> Texts;
    QString Style;
    bool operator==(const TRow&) const = default;
  };
  QLabel* Cell(int row, int column);
  QGridLayout* FGrid;
  std::vector<std::vector<QLabel*>> FCells;
  std::vector<TRow> FShown;
  bool FClosed = false;
};
