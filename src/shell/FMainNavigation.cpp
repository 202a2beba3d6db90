// Back, Forward and Escape for the chart's views, the legend, the marker names and the
// readings panel.

#include "shell/FMain.h"

#include "acquisition/AcquisitionRun.h"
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
  pnlMarkerReadings->Area = [this] {
    const TAppearance& a = MainGraph->Appearance();
    const int left = MainGraph->x() + a.WorkOrigin.X, top = MainGraph->y() + a.WorkOrigin.Y;
    return TRect{left, top, left + a.WorkWidth, top + a.WorkHeight};
  };
  // a curve's name in the legend shows or hides it, as its entry in the curve menu does
  MainGraph->SetOnLegendClick([this](int curve) {
    if (QAction* entry = CurveEntry(curve)) entry->trigger();
  });
}

void TfrmMain::ShowMarkerReadings() {
  if (!pnlMarkerReadings) return; // a repaint while the window is being built
  TChart2D& g = *MainGraph;
  const bool wanted = g.aCursor[0]->Active() && !pnlMarkerReadings->ClosedByUser();
  if (!wanted) {
    pnlMarkerReadings->hide();
    g.Taken.clear();
    return;
  }
  const TRules& rules = g.Rules();
  // during a run the store holds a point beyond the samples taken: only those are read
  const int recorded = RunInProgress() ? RunSamplesTaken() : -1;
  pnlMarkerReadings->Show(ReadAtMarkers(g.Signal(), g.aCursor[0]->Value(), g.aCursor[1]->Value(), recorded), g.Signal(),
                          rules.DigitsX(), rules.DigitsY(), rules.HUnitText());
  // where the user put it, or else the corner of the picture with the fewest curve pixels, chosen
  // when it is shown and kept while it stays, so that it does not jump as a run draws
  const TAppearance& a = g.Appearance();
  const TRect area{a.WorkOrigin.X, a.WorkOrigin.Y, a.WorkOrigin.X + a.WorkWidth, a.WorkOrigin.Y + a.WorkHeight};
  const QSize size = pnlMarkerReadings->size();
  TRect box;
  if (const auto user = pnlMarkerReadings->UserPlace()) {
    box = KeptInside(
        {user->x() - g.x(), user->y() - g.y(), user->x() - g.x() + size.width(), user->y() - g.y() + size.height()},
        area);
  } else {
    if (!pnlMarkerReadings->isVisible() || !FReadingsCorner || FReadingsCorner->size() != size) {
      // the legend counts whole: the picture being composed may not hold it yet
      const TRect taken[] = {g.OverlayBoxRect(), g.LegendRect()};
      const TRect c = QuietestCorner(g.MyAuxBitmap->Image(), area, size.width(), size.height(), 6, taken);
      FReadingsCorner = QRect(c.Left, c.Top, size.width(), size.height());
    }
    box = KeptInside({FReadingsCorner->left(), FReadingsCorner->top(), FReadingsCorner->left() + size.width(),
                      FReadingsCorner->top() + size.height()},
                     area);
  }
  const QPoint place(g.x() + box.Left, g.y() + box.Top);
  if (pnlMarkerReadings->pos() != place) pnlMarkerReadings->move(place);
  // the fit box's first place keeps clear of the panel
  g.Taken = {TRect{box.Left, box.Top, box.Right, box.Bottom}};
  if (!pnlMarkerReadings->isVisible()) {
    pnlMarkerReadings->raise();
    pnlMarkerReadings->show();
  }
}
