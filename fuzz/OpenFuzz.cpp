// The whole Open path on one input: the file read, the chart set up as the main window sets
// it up after an Open, a full repaint, and the CSV export of what it shows. The chart is
// small and the input short, so that each input costs little whatever its extents.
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

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

TChart2D* Chart = nullptr;
std::string CsvPath;

void RemoveCsv() { std::remove(CsvPath.c_str()); }

// The main window's chart set-up at start: both channels, their colours, units and digits.
void SetUpChart(TChart2D& chart) {
  chart.resize(200, 120);
  TSignal& signal = chart.Signal();
  signal.SetNbCrv(2);
  signal.SetOffsetX(0.0);
  signal.SetOffsetY(0.0);
  signal.SetHeight(100.0);
  signal.SetCurveState(0, true);
  signal.Color[0] = 200;
  signal.SetCurveState(1, true);
  signal.Color[1] = 51200;
  chart.Rules().SetHUnitText("s");
  chart.Rules().SetVUnitText("%");
  chart.Rules().SetDigitsX(2);
  chart.Rules().SetDigitsY(2);
}

// What the main window runs after a file was read: ChangeXValues, the total time from the
// count, the width, then DisplayMainConfig's refresh.
void ShowAsTheWindowDoes(TChart2D& chart) {
  TSignal& signal = chart.Signal();
  std::vector<double> x(static_cast<std::size_t>(std::max(signal.NbPts(), 0)));
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<int>(i) * TimeStep;
  signal.WriteX(0, 0, x);
  signal.WriteX(1, 0, x);
  TotalTime = (signal.NbPts() - 1) * TimeStep;
  signal.SetWidth(TotalTime);
  RequestedTotalTime = TotalTime;
  CopyChannelsToSignal(signal);
  chart.Paint2D();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication app(*argc, *argv);
  static TFirstButton dialogs;
  SetDialogs(&dialogs);
  static TChart2D chart;
  SetUpChart(chart);
  Chart = &chart;
  const char* dir = std::getenv("TMPDIR");
  CsvPath = std::string(dir && *dir ? dir : "/tmp") + "/quindral_fuzz_open_" + std::to_string(getpid()) + ".csv";
  std::atexit(RemoveCsv);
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
  const double step = TimeStep;
  const int points = Chart->Signal().NbPts();
  bool read = false;
  try {
    TBinaryFile F;
    F.Reset(file.Holding(data, size));
    read = ReadWriteAcquisition(F, *Chart, false);
    F.Close();
  } catch (const Exception&) {
    // a refused file changes nothing
    if (std::memcmp(&step, &TimeStep, sizeof step) != 0 || Chart->Signal().NbPts() != points) std::abort();
    return 0;
  }
  if (!read) return 0;
  if (Chart->Signal().NbPts() > MaxRunPoints || !IsUsableTimeStep(TimeStep)) std::abort();
  try {
    ShowAsTheWindowDoes(*Chart);
    WriteCsvFile(CsvPath, Chart->Signal());
  } catch (const Exception&) {
    // what the user would be told, a file that cannot be written say, is no fault
  }
  return 0;
}
