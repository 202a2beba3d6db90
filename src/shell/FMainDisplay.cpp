// Display refresh and chart set-up of the main window.

#include "shell/FMain.h"

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "chart/Chart2D.h"
#include "global/Curves.h"
#include "global/Global.h"
#include "platform/Application.h"

#include <QLineEdit>

#include <algorithm>
#include <vector>

void TfrmMain::InitMainGraphExecute() {
  TSignal& signal = MainGraph->Signal();
  signal.SetNbCrv(CurveCount());
  signal.SetOffsetX(0.0);
  signal.SetOffsetY(0.0);
  signal.SetHeight(100.0);
  for (int c = 0; c < CurveCount(); ++c) {
    const TCurveRow& row = Curves()[static_cast<std::size_t>(c)];
    signal.SetCurveState(c, row.ShownAtStart);
    signal.Color[static_cast<std::size_t>(c)] = row.Color;
    MainGraph->SetCurveOnY2(c, row.Axis == TCurveAxis::Y2);
  }
  MainGraph->Rules().SetHUnitText(Res::UnitSeconds);
  MainGraph->Rules().SetVUnitText(Res::UnitPercent);

  const struct {
    TOrientation Orientation;
    double Value;
  } markers[] = {{VERTICAL, 10.0}, {VERTICAL, 20.0}, {HORIZONTAL, 30.0}, {HORIZONTAL, 50.0}};
  for (int k = 0; k < 4; ++k) {
    TUCursor& cursor = *MainGraph->aCursor[k];
    cursor.SetOrientation(markers[k].Orientation);
    cursor.SetValue(markers[k].Value);
  }
  MainGraph->aCursor[1]->SetColor(clRed);
  MainGraph->RestoreCursPos();
  MainGraph->Rules().SetDigitsX(2);
  MainGraph->Rules().SetDigitsY(2);
  Execute(RefreshMainDisplay);
  KeepMarkerPlaces();
}

void TfrmMain::RefreshMainDisplayExecute() { Execute(DisplayTime); }

void TfrmMain::DisplayTimeExecute() {
  CopyChannelsToSignal(MainGraph->Signal());
  MainGraph->Paint2D();
  ShowRunState();
  // A run driven from the event loop gives it back right after this refresh.
  if (!RunDrivenByEventLoop()) Application.ProcessMessages();
}

void TfrmMain::DisplayMainConfigExecute() {
  // What the box shows is what the next run plans from: the default, or an opened file's time.
  RequestedTotalTime = TotalTime;
  ShowTotalTime();
  Execute(RefreshMainDisplay);
}

void TfrmMain::ChangeMainDisplayExecute() {
  const QSize outer = OuterSize();
  MainGraph->resize(785 + (outer.width() - 800), 453 + (outer.height() - 600));
  FReadingsCorner.reset(); // the readings panel's corner is chosen again on the new work area
  MainGraph->Paint2D();
}

void TfrmMain::ChangeXValuesExecute() {
  TSignal& signal = MainGraph->Signal();
  std::vector<double> x(static_cast<std::size_t>(std::max(signal.NbPts(), 0)));
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<int>(i) * TimeStep;
  for (int c = 0; c < CurveCount(); ++c) signal.WriteX(c, 0, x);
}
