/*
 * Reads and writes files for the program. TBinaryFile reads a regular file through a stdio stream
 * opened by OpenForReading, or writes through a TFileWriter. TTextFile only writes: it turns UTF-8
 * into Windows-1252 bytes and ends lines with CR LF. Both commit their writer when closed, so the
 * target changes only then. Free functions test for files and split paths on '/' alone.
 */
#include "platform/Files.h"

#include "platform/FileWriter.h"
#include "platform/IoError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reason shown when a path opened for reading exists but is not a regular file.
const char* NotRegular(mode_t mode) {
  if (S_ISDIR(mode)) return std::strerror(EISDIR); // as the system names it elsewhere
  if (S_ISFIFO(mode)) return "it is a pipe, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
  return "it is not a regular file";
}

// Without O_NONBLOCK a pipe with no writer would hold the open, and the window with it,
// for good; only a regular file is read.
std::FILE* OpenForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw IoError(errno, "open", path);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    throw IoError(error, "open", path);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw EInOutError(5, "Cannot open " + path + ": " + NotRegular(st.st_mode));
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The non-blocking flag is already cleared, so reads through the stream wait for data as usual.
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    const int error = errno;
    ::close(fd);
    throw IoError(error, "open", path);
  }
  return f;
}

// A read that failed for a reason of the system's, rather than at the end of the file.
EInOutError ReadError(int error, const std::string& path) {
  return EInOutError(100, "Cannot read " + path + ": " + std::strerror(error));
}

// Code points 0x80..0x9F of Windows-1252; 0 where the code page has a hole.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes below 0x80 and 0xA0..0xFF stand for the same code point, so they pass through unchanged.
// Any other code point is searched in the table, and one found at entry k becomes byte 0x80 + k.
// The table holds no code point from 0x80..0x9F itself, so those become '?'.
char ToWindows1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int k = 0; k < 32; ++k)
    if (kHigh[k] != 0 && kHigh[k] == cp) return static_cast<char>(0x80 + k);
  return '?';
}

} // namespace

TBinaryFile::TBinaryFile() = default;

TBinaryFile::~TBinaryFile() {
  if (FHandle) std::fclose(FHandle);
}

// Whatever is open is closed first, so a pending write is committed and may throw before anything
// is read. FPath changes only once the open has succeeded.
void TBinaryFile::Reset(const std::string& path) {
  if (IsOpen()) Close();
  FHandle = OpenForReading(path);
  FPath = path;
}

void TBinaryFile::Rewrite(const std::string& path) {
  if (IsOpen()) Close();
  FWriter = std::make_unique<TFileWriter>(path);
  FWritten = 0;
}

void TBinaryFile::BlockRead(void* buffer, std::size_t count) {
  if (!FHandle) throw NotOpenError();
  // A short count is always an error: ferror tells a system failure from an early end of the file.
  if (std::fread(buffer, 1, count, FHandle) != count) {
    if (std::ferror(FHandle)) throw ReadError(errno, FPath);
    throw EInOutError(100, "Read beyond end of file");
  }
}

void TBinaryFile::BlockWrite(const void* buffer, std::size_t count) {
  if (!FWriter) throw NotOpenError();
  FWriter->Write(buffer, count);
  // Counted here because buffered bytes are not yet in the file, so FileSize cannot ask the system
  // while writing.
  FWritten += static_cast<std::int64_t>(count);
}

std::int64_t TBinaryFile::FileSize() {
  if (FWriter) return FWritten;
  if (!FHandle) throw NotOpenError();
  struct stat st {};
  if (fstat(fileno(FHandle), &st) != 0) throw ReadError(errno, FPath);
  return st.st_size;
}

void TBinaryFile::Close() {
  if (FWriter) {
    // The writer is moved out before Commit, so the file counts as closed even when Commit throws.
    const std::unique_ptr<TFileWriter> writer = std::move(FWriter);
    writer->Commit();
    return;
  }
  if (!FHandle) throw NotOpenError();
  std::FILE* handle = FHandle;
  // Cleared before fclose so that a failed close still leaves the file closed.
  FHandle = nullptr;
  if (std::fclose(handle) != 0) throw ReadError(errno, FPath);
}

namespace {

bool IsAscii(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

} // namespace

TTextFile::TTextFile() = default;
TTextFile::~TTextFile() = default;

void TTextFile::Rewrite(const std::string& path) {
  if (FWriter) Close();
  FWriter = std::make_unique<TFileWriter>(path);
}

void TTextFile::Write(const std::string& utf8) {
  if (!FWriter) throw NotOpenError();
  // ASCII bytes are the same in Windows-1252, so they need no conversion.
  if (IsAscii(utf8)) {
    FWriter->Write(utf8.data(), utf8.size());
    return;
  }
  const std::string bytes = Utf8ToWindows1252(utf8);
  FWriter->Write(bytes.data(), bytes.size());
}

void TTextFile::Writeln(const std::string& utf8) {
  Write(utf8);
  if (!FWriter) throw NotOpenError();
  // CR LF goes out raw, whatever the platform's own line end.
  FWriter->Write("\r\n", 2);
}

void TTextFile::Close() {
  if (!FWriter) throw NotOpenError();
  // The writer is released first, as in TBinaryFile::Close, so a failed commit still closes the
  // file.
  const std::unique_ptr<TFileWriter> writer = std::move(FWriter);
  writer->Commit();
}

std::string Utf8ToWindows1252(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t k = 0; k < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[k]);
    // The count of continuation bytes comes from the lead byte's high bits, and -1 marks a byte
    // that cannot start a sequence.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    // A bad lead byte or a sequence cut off by the end of the text gives one '?' and moves on a
    // single byte.
    if (extra < 0 || (extra > 0 && k + static_cast<std::size_t>(extra) >= utf8.size())) {
      out += '?';
      ++k;
      continue;
    }
    // For example, C3 A9 gives extra 1 and takes 0x03 from the lead byte. That makes (0x03 << 6) |
    // 0x29 = 0xE9, which passes through as the byte 0xE9.
    char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    bool ok = true;
    for (int j = 1; j <= extra; ++j) {
      const auto c = static_cast<unsigned char>(utf8[k + j]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    out += ok ? ToWindows1252(cp) : '?';
    // After a broken sequence only the lead byte is skipped, so the bytes after it are read again
    // as new leads.
    k += ok ? extra + 1 : 1;
  }
  return out;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

std::string ExtractFilePath(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileExt(const std::string& path) {
  // The last dot or slash is searched for, so a dot inside a folder name gives no extension.
  // "a.b/c" yields "" and "x.tar.gz" yields ".gz".
  const auto dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return {};
  return path.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  const std::string current = ExtractFileExt(path);
  // Only the last extension is cut. "x.txt" with ".csv" becomes "x.csv", and "x" becomes "x.csv".
  return path.substr(0, path.size() - current.size()) + ext;
}

bool DeleteFile(const std::string& path) { return std::remove(path.c_str()) == 0; }
