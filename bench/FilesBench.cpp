// The run file, the CSV export and the workbook of a 250,005-point run, as a user meets them:
// Open to the painted chart, and each export of every row, with their budgets after the table.

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "chart/Chart2D.h"
#include "chart/Rules.h"
#include "files/OpenSaveExport.h"
#include "global/Global.h"
#include "platform/Files.h"
#include "platform/Format.h"

#include "BenchBudget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int Points = 250005;

struct TBenchRun {
  TBenchRun() {
    chart.resize(785, 453);
    chart.Signal().SetNbCrv(2);
    chart.Signal().SetNbPts(Points);
    chart.Signal().SetCurveState(0, true);
    chart.Signal().SetCurveState(1, true);
    LineX1Data.resize(Points);
    LineX20Data.resize(Points);
    for (int i = 0; i < Points; ++i) {
      LineX1Data[i] = 100.0 * (i % 4096) / 4095.0;
      LineX20Data[i] = 100.0 * ((i * 7) % 4096) / 4095.0;
      chart.Signal().SetXData(0, i, i * 0.01);
      chart.Signal().SetXData(1, i, i * 0.01);
      chart.Signal().SetYData(0, i, LineX1Data[i]);
      chart.Signal().SetYData(1, i, LineX20Data[i]);
    }
    chart.Rules().SetHDUnitText("X");
    chart.Rules().SetVUnitText("%");
    chart.Signal().IndiceMin = 0;
    chart.Signal().IndiceMax = Points - 1;
    file = folder.filePath("run.qndr").toStdString();
    bytes.resize(28 + 16 * static_cast<std::size_t>(Points));
  }
  std::string Path(const char* name) const { return folder.filePath(name).toStdString(); }

  QTemporaryDir folder;
  TChart2D chart;
  std::string file;
  std::string bytes;
};

TBenchRun& Run() {
  static TBenchRun run;
  return run;
}

void BM_SaveRunFile(benchmark::State& state) {
  TBenchRun& r = Run();
  for (auto _ : state) {
    TBinaryFile F;
    F.Rewrite(r.file);
    ReadWriteAcquisition(F, r.chart, true);
    F.Close();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(r.bytes.size()));
}

// As the window opens a run: the file read, the times written, the channels copied into the
// store and the chart painted.
void BM_OpenRunFile(benchmark::State& state) {
  TBenchRun& r = Run();
  {
    TBinaryFile F;
    F.Rewrite(r.file);
    ReadWriteAcquisition(F, r.chart, true);
    F.Close();
  }
  TSignal& s = r.chart.Signal();
  r.chart.Paint2D();
  for (auto _ : state) {
    TBinaryFile F;
    F.Reset(r.file);
    ReadWriteAcquisition(F, r.chart, false);
    F.Close();
    std::vector<double> x(static_cast<std::size_t>(s.NbPts()));
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<int>(i) * TimeStep;
    for (int c = 0; c < 2; ++c) s.WriteX(c, 0, x);
    s.SetWidth((s.NbPts() - 1) * TimeStep);
    CopyChannelsToSignal(s);
    r.chart.Paint2D();
    benchmark::DoNotOptimize(r.chart.MyAuxBitmap->Image().constBits());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(r.bytes.size()));
}

// Every row of the export table, the chart's pictures included; a workbook of the name would
// ask before it is replaced, so none is left from the last iteration.
void Export(benchmark::State& state, const TExportKindRow* row) {
  TBenchRun& r = Run();
  const std::string path = r.Path((std::string("run") + row->Extension).c_str());
  r.chart.Paint2D();
  const TExportSource source{r.chart, r.chart.Signal(), r.chart.Rules(), r.chart.Signal().NbPts() - 1};
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(path.c_str());
    std::remove((path + "x").c_str());
    state.ResumeTiming();
    row->Write(path, source);
  }
  state.SetItemsProcessed(state.iterations() * Points);
}

} // namespace

BENCHMARK(BM_SaveRunFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRunFile)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  for (const TExportKindRow& row : ExportKinds())
    benchmark::RegisterBenchmark((std::string("Export/") + row.DefaultExt).c_str(), Export, &row)
        ->Unit(benchmark::kMillisecond);
  TBudgetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nBudgets (CPU time, 250,005 rows):\n");
  reporter.Budget("BM_OpenRunFile", 200);
  reporter.Budget("BM_SaveRunFile", 1000);
  for (const TExportKindRow& row : ExportKinds()) reporter.Budget(std::string("Export/") + row.DefaultExt, 1000);
  benchmark::Shutdown();
  return 0;
}
