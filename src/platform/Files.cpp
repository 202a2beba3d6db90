#include "platform/Files.h"

#include "platform/Exceptions.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

EInOutError IoErrorFromErrno(int fallbackCode) {
  switch (errno) {
  case ENOENT: return EInOutError(2, "File not found");
  case ENOTDIR: return EInOutError(3, "Path not found");
  case EACCES:
  case EPERM:
  case EROFS: return EInOutError(5, "Access denied");
  case ENOSPC: return EInOutError(101, "Disk write error");
  default: break;
  }
  return fallbackCode == 101 ? EInOutError(101, "Disk write error") : EInOutError(fallbackCode, "I/O error " + std::to_string(fallbackCode));
}

EInOutError NotOpen() { return EInOutError(103, "File not open"); }

std::FILE* OpenOrRaise(const std::string& path, const char* mode) {
  std::FILE* f = std::fopen(path.c_str(), mode);
  if (!f) throw IoErrorFromErrno(2);
  return f;
}

void CloseOrRaise(std::FILE*& handle) {
  if (!handle) throw NotOpen();
  const int rc = std::fclose(handle);
  handle = nullptr;
  if (rc != 0) throw IoErrorFromErrno(101);
}

// Code points 0x80..0x9F of Windows-1252; 0 where the code page has a hole.
constexpr char32_t kHigh[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

char ToWindows1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int k = 0; k < 32; ++k)
    if (kHigh[k] != 0 && kHigh[k] == cp) return static_cast<char>(0x80 + k);
  return '?';
}

} // namespace

TBinaryFile::~TBinaryFile() {
  if (FHandle) std::fclose(FHandle);
}

void TBinaryFile::Reset(const std::string& path) {
  if (FHandle) Close();
  FHandle = OpenOrRaise(path, "rb");
}

void TBinaryFile::Rewrite(const std::string& path) {
  if (FHandle) Close();
  FHandle = OpenOrRaise(path, "wb");
}

void TBinaryFile::BlockRead(void* buffer, std::size_t count) {
  if (!FHandle) throw NotOpen();
  if (std::fread(buffer, 1, count, FHandle) != count) {
    if (std::ferror(FHandle)) throw EInOutError(100, "Disk read error");
    throw EInOutError(100, "Read beyond end of file");
  }
}

void TBinaryFile::BlockWrite(const void* buffer, std::size_t count) {
  if (!FHandle) throw NotOpen();
  if (std::fwrite(buffer, 1, count, FHandle) != count) throw IoErrorFromErrno(101);
}

std::int64_t TBinaryFile::FileSize() {
  if (!FHandle) throw NotOpen();
  struct stat st {};
  if (std::fflush(FHandle) != 0 || fstat(fileno(FHandle), &st) != 0) throw IoErrorFromErrno(100);
  return st.st_size;
}

void TBinaryFile::Close() { CloseOrRaise(FHandle); }

TTextFile::~TTextFile() {
  if (FHandle) std::fclose(FHandle);
}

void TTextFile::Rewrite(const std::string& path) {
  if (FHandle) Close();
  FHandle = OpenOrRaise(path, "wb");
}

void TTextFile::Write(const std::string& utf8) {
  if (!FHandle) throw NotOpen();
  const std::string bytes = Utf8ToWindows1252(utf8);
  if (std::fwrite(bytes.data(), 1, bytes.size(), FHandle) != bytes.size()) throw IoErrorFromErrno(101);
}

void TTextFile::Writeln(const std::string& utf8) { Write(utf8 + "\r\n"); }

void TTextFile::Close() { CloseOrRaise(FHandle); }

std::string Utf8ToWindows1252(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t k = 0; k < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[k]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || (extra > 0 && k + static_cast<std::size_t>(extra) >= utf8.size())) {
      out += '?';
      ++k;
      continue;
    }
    char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    bool ok = true;
    for (int j = 1; j <= extra; ++j) {
      const auto c = static_cast<unsigned char>(utf8[k + j]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    out += ok ? ToWindows1252(cp) : '?';
    k += ok ? extra + 1 : 1;
  }
  return out;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ExtractFilePath(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
