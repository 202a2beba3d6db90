#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

// The readers take a path, so each input goes through one scratch file per process. It is
// a file in memory, created once and rewritten in place: no directory entry is made or
// removed per input, and nothing is left behind when the fuzzer stops.
class TFuzzFile {
public:
  TFuzzFile() : FHandle(memfd_create("quindral_fuzz", MFD_CLOEXEC)) {
    if (FHandle < 0) std::abort();
    FPath = "/proc/self/fd/" + std::to_string(FHandle);
  }
  ~TFuzzFile() { close(FHandle); }
  TFuzzFile(const TFuzzFile&) = delete;
  TFuzzFile& operator=(const TFuzzFile&) = delete;

  const std::string& Holding(const std::uint8_t* data, std::size_t size) {
    if (size > 0 && pwrite(FHandle, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    if (ftruncate(FHandle, static_cast<off_t>(size)) != 0) std::abort();
    return FPath;
  }

private:
  int FHandle;
  std::string FPath;
};
