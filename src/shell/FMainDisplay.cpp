// Display refresh and chart set-up of the main window.

#include "shell/FMain.h"

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "chart/Chart2D.h"
#include "global/Global.h"
#include "platform/Application.h"
#include "shell/MainChart.h"

#include <QLineEdit>

void TfrmMain::InitMainGraphExecute() {
  InitMainChart(*MainGraph);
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

void TfrmMain::ChangeXValuesExecute() { WriteSampleTimes(MainGraph->Signal()); }
