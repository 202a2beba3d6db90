// The run file and the exports of the main window.

#include "shell/FMain.h"

#include "chart/Chart2D.h"
#include "files/OpenSaveExport.h"

void TfrmMain::SaveCCDLineExecute() { SaveAcquisitionFile(SaveDialog, *MainGraph); }

void TfrmMain::OpenCCDLineExecute() {
  OpenAcquisitionFile(OpenDialog, *MainGraph,
                      {[this] { Execute(ChangeXValues); }, [this] { Execute(DisplayMainConfig); }});
}

void TfrmMain::FichierText1Click() { ExportChartData(SaveDialog, ExportCsv, *MainGraph); }
void TfrmMain::ImageBitmap1Click() { ExportChartData(SaveDialog, ExportBitmap, *MainGraph); }
void TfrmMain::Regressi1Click() { ExportChartData(SaveDialog, ExportRegressi, *MainGraph); }
void TfrmMain::Synchronie1Click() { ExportChartData(SaveDialog, ExportSynchronie, *MainGraph); }
void TfrmMain::Excel1Click() { ExportChartData(SaveDialog, ExportExcel, *MainGraph); }
