// The view commands: grid, zoom, the whole data, the curve menu and printing.

#include "shell/FMain.h"

#include "chart/Chart2D.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "shell/MainChart.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

void TfrmMain::btnGrilleClick() {
  MainGraph->Grid().SetActive(btnGrille->isChecked());
  MainGraph->Paint2D();
}

// One press arms one rectangle: the chart disarms at the next left release.
void TfrmMain::btnZoomClick() { MainGraph->Zoom().SetActive(true); }

void TfrmMain::btnUnZoomClick() { MainGraph->UnZoom(); }

// This handler takes the chart's own release route, so everything but the right
// button goes on to the chart, or no zoom or marker drag would ever end.
void TfrmMain::MainGraphMouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbRight) {
    popDisplayCurves->popup(MainGraph->mapToGlobal(QPoint(X, Y)));
    return;
  }
  MainGraph->OnMouseUpEvent(Sender, Button, Shift, X, Y);
}

void TfrmMain::menL1Click(QAction* Sender) {
  const int n = Sender->data().toInt();
  TSignal& signal = MainGraph->Signal();
  const bool shown = signal.GetCurveState(n);
  signal.SetCurveState(n, !shown);
  Sender->setChecked(!shown);
  Execute(RefreshMainDisplay);
}

void TfrmMain::PrintDisplayGraphExecute() {
  TPrinter& printer = Printer();
  printer.SetOrientation(TPrinterOrientation::poLandscape);
  if (!Dialogs().PrinterSetup(printer.Device())) return;
  FillPageNotes();
  PrintChartPage(*MainGraph);
}
