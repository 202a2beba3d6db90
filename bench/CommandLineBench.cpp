// A class's batch: thirty runs of 250,004 samples to CSV by the real program's command line
// (`--export csv --output FOLDER`), from its start to its end.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

// The same sample count is written for both channels of every file, so each input holds 2 ×
// 250,004 values after its header.
constexpr int Points = 250004;
constexpr int Runs = 30;

// Builds thirty run files in a temporary folder, each its own name, which the program then exports
// in a single invocation.
struct TBatch {
  TBatch() {
    QDir(Folder.path()).mkpath("out");
    for (int k = 0; k < Runs; ++k) {
      std::string bytes;
      // Appends the raw bytes of v in the machine's byte order, four for an int32 and eight for a
      // double; every literal passed here is one of these two.
      const auto put = [&](const auto& v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); };
      put(std::int32_t{3});
      put(std::int32_t{Points});
      put(0.01);
      put((Points - 1) * 0.01);
      put(std::int32_t{1234});
      // All of channel 0 comes first, then all of channel 1; k and the channel shift the phase so
      // no two series are alike, and each value is rounded to one of 4096 levels before it is
      // turned back into percent.
      for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < Points; ++i)
          put(std::round((50 + 40 * std::sin(i * 0.001 + k + channel)) / 100 * 4095) / 4095 * 100);
      // Two-digit numbers, student01 to student30, keep the files' names sorted in run order.
      const QString name = Folder.filePath(QStringLiteral("student%1.qndr").arg(k + 1, 2, 10, QLatin1Char('0')));
      std::ofstream(name.toStdString(), std::ios::binary) << bytes;
      Inputs << name;
    }
  }
  // The output folder comes before the inputs, and the inputs keep their creation order.
  QStringList Arguments() const { return QStringList{"--export", "csv", "--output", Folder.filePath("out")} + Inputs; }

  QTemporaryDir Folder;
  QStringList Inputs;
};

// The files are written on the first call only, which happens before the timed loop.
TBatch& Batch() {
  static TBatch batch;
  return batch;
}

void CommandLineProgram(benchmark::State& state) {
  const QStringList arguments = Batch().Arguments();
  for (auto _ : state) {
    QProcess program;
    program.start(QStringLiteral(QUINDRAL_EXE), arguments);
    // Up to ten minutes per batch; a timeout or a nonzero exit code marks the benchmark failed.
    if (!program.waitForFinished(600000) || program.exitCode() != 0) state.SkipWithError("the batch failed");
  }
  state.counters["runs"] = Runs;
}

// The work runs in another process, so wall time is measured; one iteration, since a batch takes
// seconds.
BENCHMARK(CommandLineProgram)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
