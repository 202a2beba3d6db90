#include "files/XlsxBook.h"

#include "platform/Exceptions.h"
#include "platform/FileWriter.h"
#include "platform/IoError.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

// The library names only its own step ("Zip generic error ZIP_ERRNO ..."); for a failed file
// operation the system's cause is what tells the user why (a full disk, say).
void Check(lxw_error error, int systemError, const std::string& target) {
  if (error == LXW_NO_ERROR) return;
  std::string text = "Cannot write " + target + ": " + lxw_strerror(error);
  if (text.back() == '.') text.pop_back();
  const bool fileOperation = error == LXW_ERROR_CREATING_XLSX_FILE || error == LXW_ERROR_CREATING_TMPFILE ||
                             error == LXW_ERROR_READING_TMPFILE || error == LXW_ERROR_ZIP_FILE_OPERATION ||
                             error == LXW_ERROR_ZIP_CLOSE;
  if (fileOperation && systemError != 0) text += std::string(": ") + std::strerror(systemError);
  throw Exception(text);
}

// The library's own words for a cell it refused (a row beyond the sheet's last, say).
void CheckCell(lxw_error error) {
  if (error != LXW_NO_ERROR) throw Exception(std::string("The sheet refused a cell: ") + lxw_strerror(error));
}

} // namespace

TXlsxBook::TXlsxBook() {
  std::string path = (std::filesystem::temp_directory_path() / "quindral-workbook-XXXXXX").string();
  const int fd = ::mkstemp(path.data());
  if (fd < 0) throw IoError(errno, "create", path);
  ::close(fd);
  FTemporary = path;
  // The export writes row after row, so the library need hold no more than the row it is
  // at: the mode costs the sheet's header texts their shared form only, the same texts to a reader.
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  FBook = workbook_new_opt(FTemporary.c_str(), &options);
  if (!FBook) {
    ::unlink(FTemporary.c_str());
    throw Exception("The workbook could not be created");
  }
  FBold = workbook_add_format(FBook);
  format_set_bold(FBold);
}

TXlsxBook::~TXlsxBook() {
  if (FBook) lxw_workbook_free(FBook);
  ::unlink(FTemporary.c_str());
}

lxw_worksheet* TXlsxBook::Sheet() {
  if (!FBook) throw Exception("The workbook is already saved");
  if (!FSheet) {
    FSheet = workbook_add_worksheet(FBook, FName.c_str());
    if (!FSheet) throw Exception("Invalid sheet name \"" + FName + "\"");
  }
  return FSheet;
}

void TXlsxBook::SetSheetName(const std::string& name) {
  if (FSheet) throw Exception("The sheet has cells already; it keeps its name");
  FName = name;
}

void TXlsxBook::SetColumnWidth(int col, double width) {
  CheckCell(
      worksheet_set_column(Sheet(), static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1), width, nullptr));
}

void TXlsxBook::WriteString(int row, int col, const std::string& text, bool bold) {
  CheckCell(worksheet_write_string(Sheet(), static_cast<lxw_row_t>(row - 1), static_cast<lxw_col_t>(col - 1),
                                   text.c_str(), bold ? FBold : nullptr));
}

void TXlsxBook::WriteNumber(int row, int col, double value) {
  CheckCell(worksheet_write_number(Sheet(), static_cast<lxw_row_t>(row - 1), static_cast<lxw_col_t>(col - 1), value,
                                   nullptr));
}

void TXlsxBook::SaveAs(const std::string& FileName) {
  try {
    Sheet(); // a workbook has at least its one sheet
  } catch (const Exception& e) {
    throw Exception("Cannot write " + FileName + ": " + e.Message());
  }
  lxw_workbook* book = std::exchange(FBook, nullptr);
  errno = 0;
  const lxw_error closed = workbook_close(book);
  Check(closed, errno, FileName);
  // Copied, not renamed: the temporary file may be on another file system than the target.
  const int fd = ::open(FTemporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw IoError(errno, "read", FTemporary);
  struct TClose {
    int Fd;
    ~TClose() { ::close(Fd); }
  } closeFd{fd};
  TFileWriter writer(FileName);
  const auto buffer = std::make_unique<char[]>(1 << 20);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.get(), 1 << 20);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw IoError(errno, "read", FTemporary);
    if (n == 0) break;
    writer.Write(buffer.get(), static_cast<std::size_t>(n));
  }
  writer.Commit();
}
