#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// An untyped file with a record size of one byte. Every step checks its result and
// raises EInOutError, a short read included.
class TBinaryFile {
public:
  TBinaryFile() = default;
  TBinaryFile(const TBinaryFile&) = delete;
  TBinaryFile& operator=(const TBinaryFile&) = delete;
  ~TBinaryFile();

  void Reset(const std::string& path);   // open an existing file for reading
  void Rewrite(const std::string& path); // create or truncate, for writing
  void BlockRead(void* buffer, std::size_t count);
  void BlockWrite(const void* buffer, std::size_t count);
  std::int64_t FileSize();
  void Close();
  bool IsOpen() const { return FHandle != nullptr; }

  template <typename T> T Read() {
    T value{};
    BlockRead(&value, sizeof value);
    return value;
  }
  template <typename T> void Write(const T& value) { BlockWrite(&value, sizeof value); }

private:
  std::FILE* FHandle = nullptr;
};

// A text file written in Windows-1252 with CR LF line ends and no byte-order mark.
// Text is given in UTF-8; characters that Windows-1252 lacks become '?'.
class TTextFile {
public:
  TTextFile() = default;
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;
  ~TTextFile();

  void Rewrite(const std::string& path);
  void Write(const std::string& utf8);
  void Writeln(const std::string& utf8 = {});
  void Close();

private:
  std::FILE* FHandle = nullptr;
};

std::string Utf8ToWindows1252(const std::string& utf8);

bool FileExists(const std::string& path);
// The folder part of a path, trailing separator included ("" when there is none).
std::string ExtractFilePath(const std::string& path);
