#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

class QSaveFile;

// Writes a file beside its target and puts it in place only on Commit, once every byte
// is written and synced: a failed or abandoned write leaves the old file as it was and
// no temporary file behind. Errors keep the system's own cause ("No space left on
// device"), which the save file itself would report as unknown. A target that exists
// and is not a regular file (a device, a pipe) is written directly, never replaced.
class TFileWriter {
public:
  explicit TFileWriter(const std::string& path); // raises EInOutError
  TFileWriter(const TFileWriter&) = delete;
  TFileWriter& operator=(const TFileWriter&) = delete;
  ~TFileWriter(); // without Commit: the target stays untouched

  void Write(const void* data, std::size_t count) {
    if (count <= sizeof FBuffer - FUsed) {
      std::memcpy(FBuffer + FUsed, data, count);
      FUsed += count;
    } else {
      WriteLarge(data, count);
    }
  }
  void Commit(); // raises EInOutError; the writer is done afterwards, whatever the outcome

private:
  void WriteLarge(const void* data, std::size_t count);
  void Flush();
  void WriteAll(const char* data, std::size_t count);
  [[noreturn]] void Fail(int error);

  std::string FPath;
  std::unique_ptr<QSaveFile> FSave;
  int FHandle = -1;     // the save file's descriptor, or the direct target's
  bool FDirect = false; // FHandle is ours to close
  std::size_t FUsed = 0;
  char FBuffer[64 * 1024];
};
