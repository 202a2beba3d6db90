/*
 * Feeds each input to the BMP reader; returning a null image instead of throwing an Exception
 * aborts.
 */
#include "FuzzFile.h"

#include "platform/BmpFile.h"
#include "platform/Exceptions.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFuzzFile file;
  try {
    const QImage image = ReadBmpFile(file.Holding(data, size));
    if (image.isNull()) std::abort();
  } catch (const Exception&) {
  }
  return 0;
}
