/*
 * Stands in for a spreadsheet program's application, workbook and sheet objects in memory, while
 * the cells themselves go to a TXlsxBook. ExcelStart creates the application through the
 * replaceable CreateExcelApplication, and ExcelNewWorkbook adds a workbook of one sheet and points
 * ExcelWorkbook and ExcelSheet at it. The write calls reach the book through those module-wide
 * references and throw when one is empty. ExcelSaveWorkbook takes the book out of its workbook and
 * writes the file, so any write after it throws "The workbook is closed".
 */
#include "files/UOleExcel.h"

#include "files/XlsxBook.h"

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <algorithm>
#include <charconv>

TExcelWorkbook::TExcelWorkbook() : Book(std::make_unique<TXlsxBook>()) {}
TExcelWorkbook::~TExcelWorkbook() = default;

std::shared_ptr<TExcelApplication> ExcelApp;
std::shared_ptr<TExcelWorkbook> ExcelWorkbook;
std::shared_ptr<TExcelSheet> ExcelSheet;

std::function<std::shared_ptr<TExcelApplication>()> CreateExcelApplication = [] {
  return std::make_shared<TExcelApplication>();
};

namespace {

// Turns an empty reference into an Exception naming what is missing, so an operation called out of
// order fails with a message instead of dereferencing null.
template <class T> T& Referenced(const std::shared_ptr<T>& p, const char* what) {
  if (!p) throw Exception(std::string("The spreadsheet has no ") + what);
  return *p;
}

// The library's workbook behind an automation one; gone once the workbook is closed.
TXlsxBook& Writer(const std::shared_ptr<TExcelWorkbook>& book) {
  TExcelWorkbook& b = Referenced(book, "workbook");
  if (!b.Book) throw Exception("The workbook is closed");
  return *b.Book;
}

int CharacterCount(const std::string& utf8) {
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), that is the code points:
  // "é" is two bytes but counts as one.
  return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The version text as a number, read with the process-wide decimal separator.
double VersionNumber(const std::string& text) {
  std::string s = text;
  // from_chars reads only '.', so the separators are swapped to read the text as the process
  // locale would: with ',' as separator, "16,0" becomes "16.0" and reads 16, while "16.0" becomes
  // "16,0" and is refused.
  for (char& c : s)
    if (c == DecimalSeparator())
      c = '.';
    else if (c == '.')
      c = ',';
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Empty text or characters left after the number raise EConvertError.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size())
    throw EConvertError("'" + text + "' is not a valid floating point value");
  return v;
}

} // namespace

int ExcelStart() {
  try {
    ExcelApp = CreateExcelApplication();
    if (!ExcelApp) throw Exception("no application");
    return 0;
  } catch (...) {
    ExcelApp.reset();
    Dialogs().MessageBox(TMsgDlgType::Information, "", ExcelNotAvailable, {TMsgDlgBtn::OK});
    return -1;
  }
}

void ExcelNewWorkbook() {
  TExcelApplication& app = Referenced(ExcelApp, "application");
  // Each call adds a workbook; earlier ones stay in the application's list.
  auto book = std::make_shared<TExcelWorkbook>();
  book->Sheets.push_back(std::make_shared<TExcelSheet>());
  book->ActiveSheet = book->Sheets.front();
  app.Workbooks.push_back(book);
  app.ActiveWorkbook = book;
  ExcelWorkbook = app.ActiveWorkbook;
  ExcelSheet = Referenced(ExcelWorkbook, "workbook").ActiveSheet;
}

void ExcelSetSheetName(const std::string& Name) {
  Referenced(ExcelSheet, "sheet").Name = Name;
  // The library refuses a new name once the sheet has a cell or a width, so this must precede the
  // first header.
  Writer(ExcelWorkbook).SetSheetName(Name);
}

void ExcelWriteHeader(int Row, int Col, const std::string& Text) {
  // Rows and columns below 1 are dropped without a message, since the library counts from 0 and 0
  // - 1 has no cell.
  if (Row <= 0 || Col <= 0) return;
  Referenced(ExcelSheet, "sheet");
  // The columns of the application are those of its active sheet.
  Writer(Referenced(ExcelApp, "application").ActiveWorkbook).SetColumnWidth(Col, std::max(CharacterCount(Text), 20));
  Writer(ExcelWorkbook).WriteString(Row, Col, Text, true);
}

void ExcelWriteValue(int Row, int Col, double Value) {
  if (Row <= 0 || Col <= 0) return;
  Referenced(ExcelSheet, "sheet");
  Writer(ExcelWorkbook).WriteNumber(Row, Col, Value);
}

void ExcelSaveWorkbook(const std::string& FileName) {
  TExcelWorkbook& book = Referenced(ExcelWorkbook, "workbook");
  TXlsxBook& writer = Writer(ExcelWorkbook);
  if (FileExists(FileName)) DeleteFile(FileName);
  std::string name = FileName;
  // The default Version "16.0" reads 16, so "report.xls" is saved as "report.xlsx".
  if (VersionNumber(Referenced(ExcelApp, "application").Version) >= 12) name = ChangeFileExt(FileName, ".xlsx");
  // The dialog asked about the name typed, not about this one.
  const bool write = name == FileName || !FileExists(name) ||
                     MessageDlg(name + Translated("Files", "\rThis file already exists.\rReplace it?"),
                                TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}) == TModalResult::Yes;
  // Closed whatever the outcome: the cells the library holds go with the book.
  const std::unique_ptr<TXlsxBook> done = std::move(book.Book);
  // The moved pointer in done keeps the library's book alive to the end of this function, so
  // writer stays usable for SaveAs; when the user declines, the cells are discarded unwritten.
  book.Closed = true;
  if (write) writer.SaveAs(name);
}

// The workbook and sheet references are kept until the next export replaces them.
void ExcelRelease() { ExcelApp.reset(); }
