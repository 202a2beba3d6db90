/*
 * Writes the curves shown in the chart's visible window as tab-separated text, and defines a
 * constant export-table row that pairs this writer with its file-dialog strings. The output is a
 * header line followed by one line per row, holding the time and each shown curve at three
 * decimals.
 */
#pragma once

#include "chart/Rules.h"
#include "files/ExportRows.h"
#include "files/OpenSaveExport.h"
#include "global/Curves.h"
#include "platform/Files.h"
#include "platform/Format.h"

#include <string>

// An export the program does not have, added as a maintainer would add one: a writer and
// a row of the export table, nothing else.
inline void WriteTabSeparatedFile(const std::string& FileName, const TExportSource& From) {
  const TSignal& s = From.Signal;
  // Format follows the program's decimal separator, so this forces a point in every number below.
  SetDecimalSeparator('.');
  TTextFile F;
  F.Rewrite(FileName);
  std::string header = From.Rules.HDUnitText() + " (" + From.Rules.HUnitText() + ")";
  for (int c = 0; c < CurveCount(); ++c)
    if (Shown(s, c)) header += std::string("\t") + Curves()[static_cast<std::size_t>(c)].ExportTitle;
  F.Writeln(header);
  const TExportRows rows = WindowRows(s);
  // The range is inclusive: First 2 and Last 4 give three lines, and a First above Last leaves the
  // header alone.
  for (int i = rows.First; i <= rows.Last; ++i) {
    std::string line = Format("%.3f", {Arg(s.XData[0][i])});
    for (int c = 0; c < CurveCount(); ++c)
      if (Shown(s, c)) line += Format("\t%.3f", {Arg(s.YData[static_cast<std::size_t>(c)][i])});
    F.Writeln(line);
  }
  F.Close();
}

inline constexpr TExportKindRow TabSeparatedKind = {"tsv",
                                                    "*.tsv",
                                                    "Tab-separated (*.tsv)|*.tsv",
                                                    ".tsv",
                                                    "TabText1",
                                                    "Tab-separated text",
                                                    true,
                                                    WriteTabSeparatedFile};
