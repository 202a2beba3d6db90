#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class TFileWriter;

// An untyped file with a record size of one byte. Every step checks its result and
// raises EInOutError, a short read included. A file rewritten replaces its target only
// when Close succeeds; one abandoned or failed leaves the target as it was.
class TBinaryFile {
public:
  TBinaryFile();
  TBinaryFile(const TBinaryFile&) = delete;
  TBinaryFile& operator=(const TBinaryFile&) = delete;
  ~TBinaryFile();

  void Reset(const std::string& path);   // open an existing regular file for reading
  void Rewrite(const std::string& path); // create or replace, for writing
  void BlockRead(void* buffer, std::size_t count);
  void BlockWrite(const void* buffer, std::size_t count);
  std::int64_t FileSize(); // of the file read, or the bytes written so far
  void Close();
  bool IsOpen() const { return FHandle != nullptr || FWriter != nullptr; }

  template <typename T> T Read() {
    T value{};
    BlockRead(&value, sizeof value);
    return value;
  }
  template <typename T> void Write(const T& value) { BlockWrite(&value, sizeof value); }

private:
  std::FILE* FHandle = nullptr;         // reading
  std::string FPath;                    // of the file read, for its errors
  std::unique_ptr<TFileWriter> FWriter; // writing
  std::int64_t FWritten = 0;
};

// A text file written in Windows-1252 with CR LF line ends and no byte-order mark.
// Text is given in UTF-8; characters that Windows-1252 lacks become '?'. Like a
// rewritten binary file, it replaces its target only when Close succeeds.
class TTextFile {
public:
  TTextFile();
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;
  ~TTextFile();

  void Rewrite(const std::string& path);
  void Write(const std::string& utf8);
  void Writeln(const std::string& utf8 = {});
  void Close();

private:
  std::unique_ptr<TFileWriter> FWriter;
};

std::string Utf8ToWindows1252(const std::string& utf8);

bool FileExists(const std::string& path); // a regular file only
// Anything at the path: a file, a folder, a pipe or a device.
bool PathExists(const std::string& path);
// The folder part of a path, trailing separator included ("" when there is none).
std::string ExtractFilePath(const std::string& path);
// The extension of a file name, dot included ("" when the name has none).
std::string ExtractFileExt(const std::string& path);
// The name with its extension replaced (or added).
std::string ChangeFileExt(const std::string& path, const std::string& ext);
// Removes a file; false when there was none or it could not be removed.
bool DeleteFile(const std::string& path);
