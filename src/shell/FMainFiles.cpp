// The run file and the exports of the main window.

#include "shell/FMain.h"

#include "acquisition/AcquisitionRun.h"
#include "chart/Chart2D.h"
#include "files/OpenSaveExport.h"

#include <cstdio>

void TfrmMain::SaveCCDLineExecute() {
  // A saved run needs its journal no more; a run still on the stack keeps writing it.
  if (SaveAcquisitionFile(SaveDialog, *MainGraph) && !FJournalPath.empty() && !RunInProgress())
    std::remove(FJournalPath.c_str());
}

void TfrmMain::OpenCCDLineExecute() {
  OpenAcquisitionFile(OpenDialog, *MainGraph,
                      {[this] { Execute(ChangeXValues); }, [this] { Execute(DisplayMainConfig); }});
}

void TfrmMain::FichierText1Click() { ExportChartData(SaveDialog, ExportCsv, *MainGraph); }
void TfrmMain::ImageBitmap1Click() { ExportChartData(SaveDialog, ExportBitmap, *MainGraph); }
void TfrmMain::Regressi1Click() { ExportChartData(SaveDialog, ExportRegressi, *MainGraph); }
void TfrmMain::Synchronie1Click() { ExportChartData(SaveDialog, ExportSynchronie, *MainGraph); }
void TfrmMain::Excel1Click() { ExportChartData(SaveDialog, ExportExcel, *MainGraph); }
