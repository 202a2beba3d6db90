#include "files/OpenSaveExport.h"

#include "chart/Chart2D.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"

namespace {

struct TExportSettings {
  const char* DefaultExt;
  const char* FileName;
  const char* Filter;
  const char* Extension;
};

constexpr TExportSettings Settings[] = {
    {"csv", "*.csv", "CSV (Text file) (*.csv)|*.csv", ".csv"}, {"bmp", "*.bmp", "Bitmap (*.bmp)|*.bmp", ".bmp"},
    {"rw3", "*.rw3", "Regressi (*.rw3)|*.rw3", ".rw3"},        {"txt", "*.txt", "Synchronie (*.txt)|*.txt", ".txt"},
    {"xls", "*.xls", "Excel (*.xls)|*.xls", ".xls"},           {"png", "*.png", "PNG image (*.png)|*.png", ".png"},
    {"svg", "*.svg", "SVG drawing (*.svg)|*.svg", ".svg"},
};

bool KnownKind(int Kind) { return Kind >= ExportCsv && Kind <= ExportSvg; }

} // namespace

void PrepareExportDialog(TFileDialog& Dialog, int Kind) {
  Dialog.Options = ofOverwritePrompt | ofHideReadOnly | ofCreatePrompt;
  if (!KnownKind(Kind)) return;
  const TExportSettings& s = Settings[Kind];
  Dialog.DefaultExt = s.DefaultExt;
  Dialog.Filter = s.Filter;
  Dialog.FileName = s.FileName;
  Dialog.FilterIndex = 1;
}

void ExportChartData(TFileDialog& Dialog, int Kind, TChart2D& Chart) {
  // Noted before the dialog, as the Synchronie writer's last point.
  const int lastIndex = Chart.Signal().NbPts() - 1;
  PrepareExportDialog(Dialog, Kind);
  if (!Dialog.Execute()) return;
  if (!KnownKind(Kind) || !HasRequiredExtension(Dialog.FileName, Settings[Kind].Extension, "exported")) return;
  const std::string& name = Dialog.FileName;
  switch (Kind) {
  case ExportCsv:
    WriteCsvFile(name, Chart);
    break;
  case ExportBitmap:
    Chart.ExportToBMP(name);
    break;
  case ExportRegressi:
    WriteRegressiFile(name, Chart);
    break;
  case ExportSynchronie:
    WriteSynchronieFile(name, Chart, lastIndex);
    break;
  case ExportExcel:
    WriteExcelWorkbook(name, Chart);
    break;
  case ExportPng:
    Chart.ExportToPNG(name);
    break;
  case ExportSvg:
    Chart.ExportToSVG(name);
    break;
  default:
    break;
  }
}
