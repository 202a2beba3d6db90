// The whole Open path on one input: the named Open of the window and the command line, into
// the chart set up as the window sets it up, its refresh, then the CSV export of what it
// shows. The chart is small and the input short, so that each input costs little.
#include "FirstButtonDialogs.h"
#include "FuzzFile.h"
#include "Structured.h"

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "chart/Chart2D.h"
#include "files/OpenSaveExport.h"
#include "global/Global.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "shell/MainChart.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

TChart2D* Chart = nullptr;
std::string CsvPath;
// The named Open takes .qndr names only: a link of that name to the input's file.
std::string RunPath;

TFuzzFile& InputFile() {
  static TFuzzFile file;
  return file;
}

void RemoveFiles() {
  std::remove(CsvPath.c_str());
  std::remove(RunPath.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication app(*argc, *argv);
  static TFirstButton dialogs;
  SetDialogs(&dialogs);
  // small, so that each input costs little whatever its extents
  static TChart2D chart;
  StartMainChart(chart, 200, 120);
  Chart = &chart;
  const char* dir = std::getenv("TMPDIR");
  const std::string base = std::string(dir && *dir ? dir : "/tmp") + "/quindral_fuzz_open_" + std::to_string(getpid());
  CsvPath = base + ".csv";
  RunPath = base + ".qndr";
  std::remove(RunPath.c_str());
  if (symlink(InputFile().Holding(nullptr, 0).c_str(), RunPath.c_str()) != 0) std::abort();
  std::atexit(RemoveFiles);
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
  std::minstd_rand random(seed);
  if (random() % 3 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  return fuzz::MutateRunFile(data, size, maxSize, random);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputFile().Holding(data, size);
  const double step = TimeStep;
  const int points = Chart->Signal().NbPts();
  bool read = false;
  OpenNamedAcquisitionFile(RunPath, *Chart, MainChartOpenActions(*Chart, [&](const std::string&) { read = true; }));
  if (!read) {
    // a refused file changes nothing
    if (std::memcmp(&step, &TimeStep, sizeof step) != 0 || Chart->Signal().NbPts() != points) std::abort();
    return 0;
  }
  if (Chart->Signal().NbPts() > MaxRunPoints || !IsUsableTimeStep(TimeStep)) std::abort();
  try {
    WriteCsvFile(CsvPath, Chart->Signal());
  } catch (const Exception&) {
    // what the user would be told, a file that cannot be written say, is no fault
  }
  return 0;
}
