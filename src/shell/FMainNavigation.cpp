// Back, Forward and Escape for the chart's views, the legend, the marker names and the
// readings panel.

#include "shell/FMain.h"

#include "chart/Chart2D.h"
#include "global/Curves.h"
#include "platform/Application.h"
#include "platform/Translate.h"
#include "shell/MainChart.h"
#include "shell/MarkerReadings.h"

#include <QAction>
#include <QCoreApplication>

void TfrmMain::CreateNavigation() {
  const auto action = [this](const char* name, const QString& text, QList<QKeySequence> keys, auto handler) {
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    a->setShortcuts(keys);
    // the total-time box keeps Backspace for its text while it has the keyboard
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, [this, handler] { Guarded([&] { handler(this); }); });
    return a;
  };
  ZoomBack1 = action("ZoomBack1", TranslatedText("TfrmMain", "Back to the previous view"),
                     {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace)},
                     [](TfrmMain* w) { w->MainGraph->ZoomBack(); });
  ZoomForward1 = action("ZoomForward1", TranslatedText("TfrmMain", "Forward to the next view"),
                        {QKeySequence(Qt::ALT | Qt::Key_Right)}, [](TfrmMain* w) { w->MainGraph->ZoomForward(); });
  CancelGesture1 = action("CancelGesture1", TranslatedText("TfrmMain", "Cancel the zoom or the pan"),
                          {QKeySequence(Qt::Key_Escape)}, [](TfrmMain* w) { w->MainGraph->CancelGesture(); });

  DressMainChart(*MainGraph);

  pnlMarkerReadings = new TMarkerReadingsPanel(centralWidget());
  pnlMarkerReadings->hide();
}

// Over the work area's top-left corner, where the legend (top right) leaves room.
void TfrmMain::ShowMarkerReadings() {
  if (!pnlMarkerReadings) return; // a repaint while the window is being built
  TChart2D& g = *MainGraph;
  const bool wanted = g.aCursor[0]->Active() && !pnlMarkerReadings->ClosedByUser();
  if (!wanted) {
    pnlMarkerReadings->hide();
    return;
  }
  const TRules& rules = g.Rules();
  pnlMarkerReadings->Show(ReadAtMarkers(g.Signal(), g.aCursor[0]->Value(), g.aCursor[1]->Value()), g.Signal(),
                          rules.DigitsX(), rules.DigitsY(), rules.HUnitText());
  const TAppearance& a = g.Appearance();
  const QPoint corner(g.x() + a.WorkOrigin.X + 6, g.y() + a.WorkOrigin.Y + 6);
  if (pnlMarkerReadings->pos() != corner) pnlMarkerReadings->move(corner);
  if (!pnlMarkerReadings->isVisible()) {
    pnlMarkerReadings->raise();
    pnlMarkerReadings->show();
  }
}
