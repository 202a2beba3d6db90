/*
 * Holds the table of export kinds and runs an export. Each row gives a kind's dialog defaults, its
 * menu entry and its writer. The table is a function-local static vector seeded from the built-in
 * rows; TAddedExportKind appends a row and removes the last one when destroyed, so added kinds
 * must be destroyed in reverse order of creation. ExportChartData prepares the dialog from the
 * row, checks the chosen name's extension, calls the row's writer and returns a summary of what
 * was written.
 */
#include "files/OpenSaveExport.h"

#include "chart/Chart2D.h"
#include "files/ExportRows.h"
#include "global/Global.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Translate.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Thin adapters that give every writer the one signature a row's Write pointer holds.
void Csv(const std::string& name, const TExportSource& from) { WriteCsvFile(name, from.Signal); }
void Bitmap(const std::string& name, const TExportSource& from) { from.Chart.ExportToBMP(name); }
void Regressi(const std::string& name, const TExportSource& from) { WriteRegressiFile(name, from.Signal, from.Rules); }
void Synchronie(const std::string& name, const TExportSource& from) {
  WriteSynchronieFile(name, from.Signal, from.Rules, from.LastIndex);
}
void Excel(const std::string& name, const TExportSource& from) { WriteExcelWorkbook(name, from.Signal, from.Rules); }
void Png(const std::string& name, const TExportSource& from) { from.Chart.ExportToPNG(name); }
void Svg(const std::string& name, const TExportSource& from) { from.Chart.ExportToSVG(name); }

// In the order of the kinds.
constexpr TExportKindRow BuiltInKinds[] = {
    {"csv", "*.csv", QUINDRAL_TEXT("TExportKindRow", "CSV (Text file) (*.csv)|*.csv"), ".csv", "FichierText1",
     QUINDRAL_TEXT("TExportKindRow", "CSV (Excel-Text file)"), true, Csv},
    {"bmp", "*.bmp", QUINDRAL_TEXT("TExportKindRow", "Bitmap (*.bmp)|*.bmp"), ".bmp", "ImageBitmap1",
     QUINDRAL_TEXT("TExportKindRow", "Image Bitmap"), true, Bitmap},
    {"rw3", "*.rw3", "Regressi (*.rw3)|*.rw3", ".rw3", "Regressi1", "Regressi", false, Regressi},
    {"txt", "*.txt", "Synchronie (*.txt)|*.txt", ".txt", "Synchronie1", "Synchronie", false, Synchronie},
    {"xls", "*.xls", "Excel (*.xls)|*.xls", ".xls", "Excel1", "Excel", false, Excel},
    {"png", "*.png", QUINDRAL_TEXT("TExportKindRow", "PNG image (*.png)|*.png"), ".png", "ImagePNG1",
     QUINDRAL_TEXT("TExportKindRow", "Image PNG"), true, Png},
    {"svg", "*.svg", QUINDRAL_TEXT("TExportKindRow", "SVG drawing (*.svg)|*.svg"), ".svg", "ImageSVG1",
     QUINDRAL_TEXT("TExportKindRow", "Image SVG"), true, Svg},
};
// Ties the row count to the enum, so kind k and row k cannot fall out of step.
static_assert(std::size(BuiltInKinds) == ExportBuiltInKinds, "one row for each export kind");

std::vector<TExportKindRow>& Table() {
  // Copied from the built-in rows on first use. Later pushes change only this vector, never
  // BuiltInKinds.
  static std::vector<TExportKindRow> rows(std::begin(BuiltInKinds), std::end(BuiltInKinds));
  return rows;
}

const TExportKindRow* KnownKind(int Kind) {
  // Any kind outside 0 ... count - 1 gives nullptr. For example, -1 or ExportKindCount() itself is
  // refused rather than indexed.
  return Kind >= 0 && Kind < ExportKindCount() ? &Table()[static_cast<std::size_t>(Kind)] : nullptr;
}

} // namespace

std::span<const TExportKindRow> ExportKinds() { return Table(); }

int ExportKindCount() { return static_cast<int>(Table().size()); }

// FKind is the count before the push, which is the new row's index.
TAddedExportKind::TAddedExportKind(const TExportKindRow& row) : FKind(ExportKindCount()) { Table().push_back(row); }

TAddedExportKind::~TAddedExportKind() { Table().pop_back(); }

void PrepareExportDialog(TFileDialog& Dialog, int Kind) {
  Dialog.Options = ofOverwritePrompt | ofHideReadOnly | ofCreatePrompt;
  const TExportKindRow* row = KnownKind(Kind);
  // For an unknown kind only the options are set; the other dialog fields keep what they held.
  if (!row) return;
  Dialog.DefaultExt = row->DefaultExt;
  Dialog.Filter = Translated("TExportKindRow", row->Filter);
  Dialog.FileName = row->FileName;
  Dialog.FilterIndex = 1;
}

TExportWritten ExportChartData(TFileDialog& Dialog, int Kind, TChart2D& Chart) {
  // Noted before the dialog, as the Synchronie writer's last point.
  const int lastIndex = Chart.Signal().NbPts() - 1;
  PrepareExportDialog(Dialog, Kind);
  if (!Dialog.Execute()) return {};
  const TExportKindRow* row = KnownKind(Kind);
  // The kind is looked up again because the dialog's outcome has to be matched to a known row
  // before its writer runs.
  if (!row || !HasRequiredExtension(Dialog.FileName, row->Extension, "exported")) return {};
  const TSignal& s = Chart.Signal();
  row->Write(Dialog.FileName, {Chart, s, Chart.Rules(), lastIndex});
  TExportWritten written;
  written.Written = true;
  written.FileName = Dialog.FileName;
  // Points comes from the window of the last repaint, clipped to the store by WindowRows.
  written.Points = WindowRows(s).Count();
  written.Of = std::max(s.NbPts(), 0);
  // that school program's file holds every sample of the first curve, whatever the window
  if (Kind == ExportSynchronie) {
    // Clamped to the store: lastIndex 499 with Of 500 gives 500, and lastIndex -1 gives 0.
    written.Points = std::clamp(lastIndex + 1, 0, written.Of);
    written.Curves = {0};
  } else {
    // Only curves that are shown and hold data are listed.
    for (int c = 0; c < s.NbCrv(); ++c)
      if (Shown(s, c)) written.Curves.push_back(c);
  }
  // True when the window or the Synchronie end covered less than the whole store.
  written.Zoomed = written.Points < written.Of;
  return written;
}
