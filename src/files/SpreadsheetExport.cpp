/*
 * Writes the signal's window to an Excel workbook: a header row with the horizontal and vertical
 * unit texts, then one row per sample, time in column 1 and each shown curve in column c + 2.
 * Values go out with a decimal comma, and TExportCleanup resets "." and releases Excel if the
 * export stops early.
 */
#include "files/OpenSaveExport.h"

#include "chart/Rules.h"
#include "files/ExportRows.h"
#include "files/UOleExcel.h"
#include "global/Curves.h"
#include "platform/Format.h"

namespace {

// After an error the references are released and "." is back, as after an export that
// ran to its end.
struct TExportCleanup {
  ~TExportCleanup() {
    if (!Done) {
      SetDecimalSeparator('.');
      ExcelRelease();
    }
  }
  bool Done = false;
};

} // namespace

void WriteExcelWorkbook(const std::string& FileName, const TSignal& s, const TRules& Rules) {
  const std::string xName = Rules.HDUnitText(), yText = Rules.VUnitText();
  if (ExcelStart() != 0) return;
  TExportCleanup cleanup;
  ExcelNewWorkbook();
  ExcelSetSheetName("Données QUINDRAL");
  ExcelWriteHeader(1, 1, xName);
  ExcelWriteHeader(1, 2, yText);
  SetDecimalSeparator(',');
  const TExportRows rows = WindowRows(s);
  for (int i = rows.First; i <= rows.Last; ++i) {
    // Row 1 holds the headers, so the sample at IndiceMin lands in row 2: with IndiceMin 100,
    // sample 105 goes to row 7.
    const int r = i - s.IndiceMin + 2;
    ExcelWriteValue(r, 1, s.XData[0][i]);
    for (int c = 0; c < CurveCount(); ++c)
      if (Shown(s, c)) ExcelWriteValue(r, c + 2, s.YData[static_cast<std::size_t>(c)][i]);
  }
  SetDecimalSeparator('.');
  ExcelSaveWorkbook(FileName);
  ExcelRelease();
  cleanup.Done = true;
}
