// The run file, the CSV export and the workbook of a 250,005-point run, each beside the
// strongest plain form of the same work in the same run: the run file against the same
// bytes written (beside the target, synced, renamed) or read in one block; the CSV export
// against a bare loop that formats the same numbers into a buffer, with snprintf and with
// to_chars; the workbook against a bare xlsxwriter loop writing the same cells, in the
// library's usual mode and in its constant-memory mode. The ratios follow the table.

#include "acquisition/Acquisition.h"
#include "chart/Chart2D.h"
#include "chart/Rules.h"
#include "files/OpenSaveExport.h"
#include "global/Global.h"
#include "platform/Files.h"
#include "platform/Format.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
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

void BM_WorkbookExport(benchmark::State& state) {
  TBenchRun& r = Run();
  const std::string xls = r.Path("run.xls"), xlsx = r.Path("run.xlsx");
  for (auto _ : state) {
    // a workbook of the name would ask before it is replaced
    state.PauseTiming();
    std::remove(xlsx.c_str());
    state.ResumeTiming();
    WriteExcelWorkbook(xls, r.chart.Signal(), r.chart.Rules());
  }
  state.SetItemsProcessed(state.iterations() * Points);
}

// The same cells straight into the library, into the file itself.
void BareWorkbook(benchmark::State& state, bool constantMemory) {
  TBenchRun& r = Run();
  const TSignal& s = r.chart.Signal();
  const std::string path = r.Path(constantMemory ? "bare-constant.xlsx" : "bare.xlsx");
  for (auto _ : state) {
    lxw_workbook_options options = {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Données QUINDRAL");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    worksheet_set_column(sheet, 0, 0, 20, nullptr);
    worksheet_set_column(sheet, 1, 1, 20, nullptr);
    worksheet_write_string(sheet, 0, 0, "X", bold);
    worksheet_write_string(sheet, 0, 1, "%", bold);
    for (int i = 0; i < Points; ++i) {
      const auto row = static_cast<lxw_row_t>(i + 1);
      worksheet_write_number(sheet, row, 0, s.XData[0][i], nullptr);
      worksheet_write_number(sheet, row, 1, s.YData[0][i], nullptr);
      worksheet_write_number(sheet, row, 2, s.YData[1][i], nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR) state.SkipWithError("workbook_close");
  }
  state.SetItemsProcessed(state.iterations() * Points);
}

void BM_WorkbookBare(benchmark::State& state) { BareWorkbook(state, false); }
void BM_WorkbookBareConstantMemory(benchmark::State& state) { BareWorkbook(state, true); }

// Keeps every benchmark's real and CPU time (the medians when repeated) for the ratios of
// this run.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const std::string& name = r.run_name.function_name;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (median || (r.run_type == Run::RT_Iteration && !Medians[name])) {
        Times[name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        Medians[name] = median;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_SaveRunFile", "BM_SaveOneBlock"},
        {"BM_OpenRunFile", "BM_ReadOneBlock"},
        {"BM_OpenRunFile", "BM_StoreResize"},
        {"BM_CsvExport", "BM_CsvRowsToChars"},
        {"BM_WorkbookExport", "BM_WorkbookBare"},
        {"BM_WorkbookExport", "BM_WorkbookBareConstantMemory"},
        {"BM_WorkbookBare", "BM_WorkbookBareConstantMemory"},
    };
    std::printf("\n%-20s %-30s %10s %10s\n", "ratio of", "to", "real", "CPU");
    for (const auto& [ours, reference] : pairs) {
      const auto a = Times.find(ours), b = Times.find(reference);
      if (a == Times.end() || b == Times.end() || b->second.first <= 0 || b->second.second <= 0) continue;
      std::printf("%-20s %-30s %10.2f %10.2f\n", ours + 3, reference + 3, a->second.first / b->second.first,
                  a->second.second / b->second.second);
    }
  }

private:
  std::map<std::string, std::pair<double, double>> Times;
  std::map<std::string, bool> Medians;
};

} // namespace

BENCHMARK(BM_SaveRunFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOneBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRunFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOneBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreResize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvRowsSnprintf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvRowsToChars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkbookExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkbookBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkbookBareConstantMemory)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
