/*
 * Reads each input as a calibration file; an accepted one must hold at least 4 bytes plus 4 per
 * value loaded.
 */
#include "FuzzFile.h"

#include "acquisition/Calibration.h"
#include "global/Global.h"
#include "platform/Files.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFuzzFile file;
  const std::string& path = file.Holding(data, size);
  // Cleared so that the size check counts only this input's values.
  CalibTable.clear();
  try {
    TBinaryFile F;
    F.Reset(path);
    ReadCalibrationFile(F);
    F.Close();
  } catch (const Exception&) {
    return 0;
  }
  // An accepted file holds its count and every value.
  if (4 + CalibTable.size() * 4 > size) std::abort();
  return 0;
}
