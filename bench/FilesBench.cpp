// The run file and the CSV export of a 250,005-point run, each beside the strongest plain
// form of the same work in the same run: the run file against the same bytes written
// (beside the target, synced, renamed) or read in one block; the CSV export against a
// bare loop that formats the same numbers into a buffer, with snprintf and with to_chars.

#include "acquisition/Acquisition.h"
#include "chart/Chart2D.h"
#include "files/OpenSaveExport.h"
#include "global/Global.h"
#include "platform/Files.h"
#include "platform/Format.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Points = 250005;

struct TBenchRun {
  TBenchRun() {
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

// The same guarantees by hand: a file beside the target, one write, sync, rename.
void BM_SaveOneBlock(benchmark::State& state) {
  TBenchRun& r = Run();
  const std::string target = r.Path("block.qndr"), beside = target + ".tmp";
  for (auto _ : state) {
    const int fd = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (::write(fd, r.bytes.data(), r.bytes.size()) != static_cast<ssize_t>(r.bytes.size()))
      state.SkipWithError("write");
    ::fsync(fd);
    ::close(fd);
    ::rename(beside.c_str(), target.c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(r.bytes.size()));
}

void BM_OpenRunFile(benchmark::State& state) {
  TBenchRun& r = Run();
  {
    TBinaryFile F;
    F.Rewrite(r.file);
    ReadWriteAcquisition(F, r.chart, true);
    F.Close();
  }
  for (auto _ : state) {
    TBinaryFile F;
    F.Reset(r.file);
    ReadWriteAcquisition(F, r.chart, false);
    F.Close();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(r.bytes.size()));
}

void BM_ReadOneBlock(benchmark::State& state) {
  TBenchRun& r = Run();
  for (auto _ : state) {
    std::FILE* f = std::fopen(r.file.c_str(), "rb");
    if (std::fread(r.bytes.data(), 1, r.bytes.size(), f) != r.bytes.size()) state.SkipWithError("read");
    std::fclose(f);
    benchmark::DoNotOptimize(r.bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(r.bytes.size()));
}

// What reading owes the chart beside the file: the store sized anew, its copies refreshed.
void BM_StoreResize(benchmark::State& state) {
  TBenchRun& r = Run();
  for (auto _ : state) r.chart.Signal().SetNbPts(Points);
}

void BM_CsvExport(benchmark::State& state) {
  TBenchRun& r = Run();
  const std::string csv = r.Path("run.csv");
  for (auto _ : state) WriteCsvFile(csv, r.chart.Signal());
  state.SetItemsProcessed(state.iterations() * Points);
}

void BM_CsvRowsSnprintf(benchmark::State& state) {
  TBenchRun& r = Run();
  const TSignal& s = r.chart.Signal();
  std::string buffer(64 * static_cast<std::size_t>(Points), '\0');
  for (auto _ : state) {
    char* out = buffer.data();
    for (int i = 0; i < Points; ++i)
      out += std::snprintf(out, 64, "%d;%d;%.2f;%.2f;%.2f;\r\n", i, i, s.XData[0][i], s.YData[0][i], s.YData[1][i]);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * Points);
}

void BM_CsvRowsToChars(benchmark::State& state) {
  TBenchRun& r = Run();
  const TSignal& s = r.chart.Signal();
  std::string buffer(64 * static_cast<std::size_t>(Points), '\0');
  for (auto _ : state) {
    char* out = buffer.data();
    char* const end = buffer.data() + buffer.size();
    for (int i = 0; i < Points; ++i) {
      out = std::to_chars(out, end, i).ptr;
      *out++ = ';';
      out = std::to_chars(out, end, i).ptr;
      *out++ = ';';
      for (double v : {s.XData[0][i], s.YData[0][i], s.YData[1][i]}) {
        out = std::to_chars(out, end, v, std::chars_format::fixed, 2).ptr;
        *out++ = ';';
      }
      *out++ = '\r';
      *out++ = '\n';
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * Points);
}

} // namespace

BENCHMARK(BM_SaveRunFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOneBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRunFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOneBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreResize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvRowsSnprintf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvRowsToChars)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
