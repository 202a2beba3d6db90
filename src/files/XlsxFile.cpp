#include "files/UOleExcel.h"

#include "platform/Exceptions.h"
#include "platform/IoError.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

// A file beside the target that the library fills; removed unless it was put in place.
// Not mkstemp: its mode of 0600 would stay with the workbook, where every other file we
// write gets 0666 less the umask.
class TTemporaryBeside {
public:
  explicit TTemporaryBeside(const std::string& target) : FTarget(target) {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> letter(0, sizeof Letters - 2);
    for (int attempt = 0;; ++attempt) {
      std::string path = target + ".";
      for (int k = 0; k < 6; ++k) path += Letters[letter(random)];
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        ::close(fd);
        FPath = path;
        return;
      }
      if (errno != EEXIST || attempt == 100) throw IoError(errno, "create", target);
    }
  }
  ~TTemporaryBeside() {
    if (!FPath.empty()) ::unlink(FPath.c_str());
  }
  TTemporaryBeside(const TTemporaryBeside&) = delete;
  TTemporaryBeside& operator=(const TTemporaryBeside&) = delete;

  const std::string& Path() const { return FPath; }

  void PutInPlace() {
    const int fd = ::open(FPath.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!synced) throw IoError(error, "write", FTarget);
    if (::rename(FPath.c_str(), FTarget.c_str()) != 0) throw IoError(errno, "write", FTarget);
    FPath.clear();
  }

private:
  std::string FTarget, FPath;
};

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

} // namespace

void WriteXlsxFile(const std::string& FileName, const TExcelSheet& Sheet) {
  TTemporaryBeside temporary(FileName);
  lxw_workbook* book = workbook_new(temporary.Path().c_str());
  if (!book) throw Exception("Cannot write " + FileName + ": the workbook could not be created");
  lxw_worksheet* sheet = workbook_add_worksheet(book, Sheet.Name.c_str());
  if (!sheet) {
    workbook_close(book);
    throw Exception("Cannot write " + FileName + ": invalid sheet name \"" + Sheet.Name + "\"");
  }
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  for (const auto& [col, width] : Sheet.ColumnWidths)
    worksheet_set_column(sheet, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1), width, nullptr);
  for (const auto& [pos, value] : Sheet.Cells) {
    const auto row = static_cast<lxw_row_t>(pos.first - 1);
    const auto col = static_cast<lxw_col_t>(pos.second - 1);
    lxw_format* format = Sheet.Bold.count(pos) ? bold : nullptr;
    if (const auto* text = std::get_if<std::string>(&value))
      worksheet_write_string(sheet, row, col, text->c_str(), format);
    else
      worksheet_write_number(sheet, row, col, std::get<double>(value), format);
  }
  errno = 0;
  const lxw_error closed = workbook_close(book);
  Check(closed, errno, FileName);
  temporary.PutInPlace();
}
