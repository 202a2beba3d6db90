// The marker readouts and the two marker buttons.

#include "shell/FMain.h"

#include "chart/Chart2D.h"
#include "global/Global.h"
#include "platform/Format.h"
#include "shell/MarkerReadings.h"

#include <QLabel>
#include <QToolButton>

namespace {

// Fixed notation with the given number of digits after the point; 20 is the precision passed to
// FloatToStrF.
std::string NumberText(double v, int digits) { return FloatToStrF(v, TFloatFormat::ffFixed, 20, digits); }

// The pattern's two %s take the number first, then the unit.
QString Readout(const char* pattern, double v, int digits, const std::string& unit) {
  return QString::fromStdString(Format(pattern, {Arg(NumberText(v, digits)), Arg(unit)}));
}

// The difference in extended precision, as the readouts always showed it.
double Difference(double second, double first) {
  return static_cast<double>(static_cast<long double>(second) - static_cast<long double>(first));
}

} // namespace

// Markers 0 and 1 are the vertical pair, read in X with the horizontal unit. Markers 2 and 3 are
// the horizontal pair, read in Y with an empty unit and the percent unit appended. A pair is read
// only while its first marker is active, so a hidden pair's labels keep "-".
void TfrmMain::MainGraphCursorMove() {
  const auto& cursors = MainGraph->aCursor;
  const TRules& rules = MainGraph->Rules();
  if (cursors[0]->Active()) {
    const double x1 = cursors[0]->Value(), x2 = cursors[1]->Value();
    const double dx = Difference(x2, x1);
    lblCursX1->setText(Readout("X1=%s%s", x1, rules.DigitsX(), rules.HUnitText()));
    lblCursX2->setText(Readout("X2=%s%s", x2, rules.DigitsX(), rules.HUnitText()));
    lblDeltaX->setText(Readout("X2-X1=%s%s", dx, rules.DigitsX(), rules.HUnitText()));
  }
  if (cursors[2]->Active()) {
    const double y1 = cursors[2]->Value(), y2 = cursors[3]->Value();
    const double dy = Difference(y2, y1);
    lblCursY1->setText(Readout("Y1=%s%s", y1, rules.DigitsY(), "") + Res::UnitPercent);
    lblCursY2->setText(Readout("Y2=%s%s", y2, rules.DigitsY(), "") + Res::UnitPercent);
    lblDeltaY->setText(Readout("Y2-Y1=%s%s", dy, rules.DigitsY(), "") + Res::UnitPercent);
  }
  // The readings panel is updated on every move, whichever pair moved.
  ShowMarkerReadings();
}

// first is 0 for the vertical pair and 2 for the horizontal one. The pair is placed before it is
// made active, so it appears at its new place. Only the vertical pair drives the readings panel,
// which is reopened, then hidden when the pair is turned off.
void TfrmMain::SetMarkerPair(int first, QToolButton* button, QLabel* a, QLabel* b, QLabel* delta) {
  for (QLabel* label : {a, b, delta}) label->setText("-");
  if (button->isChecked()) PlaceMarkerPair(first);
  if (first == 0 && pnlMarkerReadings) {
    pnlMarkerReadings->Reopen();
    if (!button->isChecked()) pnlMarkerReadings->hide();
  }
  MainGraph->aCursor[first]->SetActive(button->isChecked());
  MainGraph->aCursor[first + 1]->SetActive(button->isChecked());
  MainGraph->Paint2D();
}

// Records both pairs' positions and the current view with ByShow false. PlaceMarkerPair then
// treats the next show of an unmoved pair as a show in a new view.
void TfrmMain::KeepMarkerPlaces() {
  for (int pair = 0; pair < 2; ++pair) {
    TMarkerPlacement& p = FMarkerPlaces[pair];
    p = {true, false, MainGraph->aCursor[2 * pair]->Position(), MainGraph->aCursor[2 * pair + 1]->Position(),
         ViewOf(MainGraph->Zoom())};
  }
}

// A pair still where the program left it, shown in a view it was not placed for, goes to
// the thirds of the view; one the user placed stays, unless it was pushed onto the work
// area's edge, where it hides on the axis or the frame.
void TfrmMain::PlaceMarkerPair(int first) {
  TChart2D& g = *MainGraph;
  TUCursor& m1 = *g.aCursor[static_cast<std::size_t>(first)];
  TUCursor& m2 = *g.aCursor[static_cast<std::size_t>(first + 1)];
  const TAppearance& a = g.Appearance();
  const bool vertical = m1.Orientation() == VERTICAL;
  const int origin = vertical ? a.WorkOrigin.X : a.WorkOrigin.Y, size = vertical ? a.WorkWidth : a.WorkHeight;
  // A work area under 3 pixels has no distinct thirds, so the markers stay where they are.
  if (size < 3) return;
  const TMarkerThirds thirds = vertical ? ThirdsAlong(origin, size) : ThirdsUp(origin, size);
  TMarkerPlacement& p = FMarkerPlaces[first / 2];
  const TViewWindow view = ViewOf(g.Zoom());
  // A pair counts as untouched only if both markers still sit at the recorded positions. Example:
  // after KeepMarkerPlaces, an unmoved pair turned on goes to the thirds. Turned off and on again
  // in the same view, it stays put.
  const bool untouched = p.Known && m1.Position() == p.First && m2.Position() == p.Second;
  const bool newView = !p.ByShow || p.View != view;
  // The origin pixel and the last pixel, origin+size-1, count as the edge. With origin 40 and size
  // 700, positions 40 and 739 are both on the edge.
  const auto onEdge = [&](const TUCursor& m) { return m.Position() <= origin || m.Position() >= origin + size - 1; };
  if (untouched && newView) {
    m1.SetPosition(thirds.First);
    m2.SetPosition(thirds.Second);
  } else {
    if (onEdge(m1)) m1.SetPosition(thirds.First);
    if (onEdge(m2)) m2.SetPosition(thirds.Second);
  }
  // Records the result as placed by a show in this view.
  p = {true, true, m1.Position(), m2.Position(), view};
}

void TfrmMain::btnCursVClick() { SetMarkerPair(0, btnCursV, lblCursX1, lblCursX2, lblDeltaX); }

void TfrmMain::btnCursHClick() { SetMarkerPair(2, btnCursH, lblCursY1, lblCursY2, lblDeltaY); }
