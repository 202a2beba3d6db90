#pragma once

#include <string>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// One workbook of one sheet, written by the xlsxwriter library as the cells come, row after
// row: a cell goes in its row or a later one (the library refuses an earlier row), and the
// library keeps only the row it is at.
// Its file is named only when it is saved, so the library writes into a temporary file of
// its own, which the save copies into place. Rows and columns are 1-based, as the export
// counts them.
class TXlsxBook {
public:
  TXlsxBook(); // raises Exception
  TXlsxBook(const TXlsxBook&) = delete;
  TXlsxBook& operator=(const TXlsxBook&) = delete;
  ~TXlsxBook();

  // The sheet takes its name at its first cell or width; raises Exception after that.
  void SetSheetName(const std::string& name);
  void SetColumnWidth(int col, double width);
  void WriteString(int row, int col, const std::string& text, bool bold);
  void WriteNumber(int row, int col, double value);
  // Writes the workbook and puts it in place of FileName once complete; the book is
  // done afterwards, whatever the outcome.
  void SaveAs(const std::string& FileName);

private:
  lxw_worksheet* Sheet();

  std::string FTemporary; // where the library writes the workbook
  std::string FName = "Sheet1";
  lxw_workbook* FBook = nullptr;
  lxw_worksheet* FSheet = nullptr;
  lxw_format* FBold = nullptr;
};
