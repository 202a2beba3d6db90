#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The spreadsheet export's seven operations, in the order the export calls them. No
// spreadsheet program is driven here: each cell goes straight to the xlsxwriter library,
// which writes the workbook as an .xlsx file when it is saved.

class TXlsxBook;

struct TExcelSheet {
  std::string Name = "Sheet1";
};

struct TExcelWorkbook {
  TExcelWorkbook();
  ~TExcelWorkbook();
  TExcelWorkbook(const TExcelWorkbook&) = delete;
  TExcelWorkbook& operator=(const TExcelWorkbook&) = delete;

  std::unique_ptr<TXlsxBook> Book; // the cells written so far, held by the library
  std::vector<std::shared_ptr<TExcelSheet>> Sheets;
  std::shared_ptr<TExcelSheet> ActiveSheet;
  bool Closed = false;
};

struct TExcelApplication {
  std::string Version = "16.0"; // read as a number: 12 and above save ".xlsx"
  std::vector<std::shared_ptr<TExcelWorkbook>> Workbooks;
  std::shared_ptr<TExcelWorkbook> ActiveWorkbook;
};

// The module's references: empty at start; the workbook and the sheet live on after an
// export until the next one replaces them.
extern std::shared_ptr<TExcelApplication> ExcelApp;
extern std::shared_ptr<TExcelWorkbook> ExcelWorkbook;
extern std::shared_ptr<TExcelSheet> ExcelSheet;

// How ExcelStart creates the application; an error raised here is the writer that
// cannot start.
extern std::function<std::shared_ptr<TExcelApplication>()> CreateExcelApplication;

inline constexpr const char* ExcelNotAvailable =
    "L'exportation vers Excel ne peut pas s'effectuer.\rVérifiez qu'Excel est installé.";

int ExcelStart(); // 0, or -1 after telling the user
void ExcelNewWorkbook();
void ExcelSetSheetName(const std::string& Name);
void ExcelWriteHeader(int Row, int Col, const std::string& Text);
void ExcelWriteValue(int Row, int Col, double Value);
void ExcelSaveWorkbook(const std::string& FileName);
void ExcelRelease();
