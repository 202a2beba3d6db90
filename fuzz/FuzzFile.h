#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// The readers take a path, so each input goes through one scratch file per process,
// removed when the fuzzer exits.
class TFuzzFile {
public:
  TFuzzFile() {
    const char* dir = std::getenv("TMPDIR");
    FPath = std::string(dir && *dir ? dir : "/tmp") + "/quindral_fuzz_" + std::to_string(getpid());
  }
  ~TFuzzFile() { std::remove(FPath.c_str()); }

  const std::string& Holding(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(FPath.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();
    return FPath;
  }

  const std::string& Path() const { return FPath; }

private:
  std::string FPath;
};
