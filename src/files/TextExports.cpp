// The three text exports: CSV for spreadsheets, and the files of the two school programs.

#include "files/OpenSaveExport.h"

#include "chart/Rules.h"
#include "files/ExportRows.h"
#include "global/Curves.h"
#include "global/Global.h"
#include "platform/Files.h"
#include "platform/Format.h"

#include <optional>
#include <vector>

namespace {

// A CSV row writes its values with a decimal comma; "." comes back even when it fails.
struct TCommaRow {
  TCommaRow() { SetDecimalSeparator(','); }
  ~TCommaRow() { SetDecimalSeparator('.'); }
  TCommaRow(const TCommaRow&) = delete;
  TCommaRow& operator=(const TCommaRow&) = delete;
};

const char* const SheetTitle = "Données QUINDRAL";

} // namespace

void WriteCsvFile(const std::string& FileName, const TSignal& s) {
  const std::span<const TCurveRow> curves = Curves();
  std::vector<bool> shown(curves.size());
  for (std::size_t c = 0; c < curves.size(); ++c) shown[c] = Shown(s, static_cast<int>(c));
  TTextFile F;
  F.Rewrite(FileName);
  F.Write(std::string(Res::CsvAbsRank) + ";");
  F.Write(std::string(Res::CsvZoomRank) + ";");
  F.Write(std::string(Res::CsvTime) + ";");
  for (std::size_t c = 0; c < curves.size(); ++c)
    if (shown[c]) F.Write(std::string(curves[c].ExportTitle) + ";");
  F.Writeln();
  const TExportRows rows = WindowRows(s);
  std::vector<const double*> columns;
  for (std::size_t c = 0; c < curves.size(); ++c)
    if (shown[c]) columns.push_back(s.YData[c].data());
  const double* const times = s.XData[0].data();
  // Rows go to the file a block at a time: one write, not two, for each of 250,000 rows.
  constexpr std::size_t BlockSize = 60 * 1024;
  std::string block;
  block.reserve(BlockSize + 256);
  // As row by row: after a row "." is back, and a window without rows leaves it untouched.
  std::optional<TCommaRow> comma;
  if (rows.Count() > 0) comma.emplace();
  for (int i = rows.First; i <= rows.Last; ++i) {
    // Format("%d;%d;%.2f;") and one Format("%.2f;") a shown curve, without their strings.
    AppendInt(block, i);
    block += ';';
    AppendInt(block, i - s.IndiceMin);
    block += ';';
    AppendFixed(block, times[i], 2);
    block += ';';
    for (const double* y : columns) {
      AppendFixed(block, y[i], 2);
      block += ';';
    }
    block += "\r\n";
    if (block.size() >= BlockSize) {
      F.Write(block);
      block.clear();
    }
  }
  F.Write(block);
  F.Close();
}

void WriteRegressiFile(const std::string& FileName, const TSignal& s, const TRules& r) {
  const std::string xName = r.HDUnitText(), xUnit = r.HUnitText(), yText = r.VUnitText();
  SetDecimalSeparator('.');
  TTextFile F;
  F.Rewrite(FileName);
  const TExportRows rows = WindowRows(s);
  for (const std::string& line :
       {std::string("EVARISTE REGRESSI WINDOWS 1.0"), std::string("£2 NOM VAR"), xName, yText,
        std::string("£2 UNITE VAR"), xUnit, yText, std::string("£0 GRAPHE VAR"), std::string("&1 X"), xName,
        std::string("&1 Y"), yText, std::string("£1 PAGE COMMENT"), std::string(SheetTitle),
        Format("&%d VALEUR VAR", {Arg(rows.Count())})})
    F.Writeln(line);
  for (int i = rows.First; i <= rows.Last; ++i)
    F.Writeln(Format("%.2f %.2f", {Arg(s.XData[0][i]), Arg(s.YData[0][i])}));
  F.Close();
}

void WriteSynchronieFile(const std::string& FileName, const TSignal& s, const TRules& r, int LastIndex) {
  SetDecimalSeparator('.');
  TTextFile F;
  F.Rewrite(FileName);
  F.Writeln(SheetTitle);
  F.Writeln(r.HDUnitText() + ";" + r.VUnitText());
  F.Writeln(r.HUnitText() + ";" + r.VUnitText());
  // Every sample up to the last, from the first, whatever the window: a run ends with its
  // last sample, so the last point is one too.
  const int last = std::min(LastIndex, s.NbPts() - 1);
  for (int i = 0; i <= last; ++i) F.Writeln(Format("%.1f;%.1f", {Arg(s.XData[0][i]), Arg(s.YData[0][i])}));
  F.Close();
}
