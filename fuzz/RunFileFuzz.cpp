/*
 * Reads each input as a run file into a two-curve chart and checks an accepted file of the current
 * version field by field. The count, step, total time and serial number held in memory, and both
 * channels' samples, must equal the input's bytes at their offsets. The run must also fit the
 * point limit and have a usable step. Most inputs come from the run-file mutator, and one in three
 * from the generic one.
 */
#include "FirstButtonDialogs.h"
#include "FuzzFile.h"
#include "Structured.h"

#include "acquisition/Acquisition.h"
#include "chart/Chart2D.h"
#include "files/OpenSaveExport.h"
#include "global/Global.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>

namespace {

TChart2D* Chart = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication app(*argc, *argv);
  static TFirstButton dialogs;
  SetDialogs(&dialogs);
  static TChart2D chart;
  chart.Signal().SetNbCrv(2);
  Chart = &chart;
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
  std::minstd_rand random(seed);
  if (random() % 3 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  return fuzz::MutateRunFile(data, size, maxSize, random);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFuzzFile file;
  std::int32_t version = 0;
  // Read before the reader runs: an input under 4 bytes leaves version 0 and is skipped once read.
  std::memcpy(&version, data, size < 4 ? size : 4);
  try {
    TBinaryFile F;
    F.Reset(file.Holding(data, size));
    ReadWriteAcquisition(F, *Chart, false);
    F.Close();
  } catch (const Exception&) {
    return 0;
  }
  if (size < 4 || version < AcqFileVersion) return 0;
  // An accepted file holds all it announced, and the run in memory is its bytes, field by field.
  const auto n = static_cast<std::size_t>(Chart->Signal().NbPts());
  // A 28-byte header, then 8 bytes per sample for each channel: 41 samples need 28 + 16 * 41 = 684
  // bytes.
  if (LineX1Data.size() != n || LineX20Data.size() != n || 28 + 16 * n > size) std::abort();
  // and its run is one the program could have recorded
  if (n > static_cast<std::size_t>(MaxRunPoints) || !IsUsableTimeStep(TimeStep)) std::abort();
  const auto differs = [&](std::size_t offset, const void* field, std::size_t bytes) {
    return std::memcmp(data + offset, field, bytes) != 0;
  };
  const auto count = static_cast<std::int32_t>(n);
  // Offsets: count at 4, step at 8, total at 16, serial at 24, channel 1 at 28 and channel 2 at 28
  // + 8n.
  if (differs(4, &count, 4) || differs(8, &TimeStep, 8) || differs(16, &TotalTime, 8) ||
      differs(24, &SerialNumber, 4) || (n > 0 && differs(28, LineX1Data.data(), 8 * n)) ||
      (n > 0 && differs(28 + 8 * n, LineX20Data.data(), 8 * n)))
    std::abort();
  return 0;
}
