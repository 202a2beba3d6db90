// The grown run file of ten runs of the longest length, read and written, beside a bare copy
// of the same bytes; the merged input's estimate and merge over one such run, beside the
// affine fit it is made of.

#include "analysis/Analysis.h"
#include "analysis/GainMatch.h"
#include "files/RunRecords.h"

#include "MedianReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Samples per channel in each run; Copy and Print use the same figure, so changing it moves all of
// them together.
constexpr int Points = 250004;
constexpr int Runs = 10;

// Clamps a percentage to 0..100 and snaps it to one of 4096 steps: 50 gives round(2047.5) = 2048,
// returned as 2048 / 4095 × 100 ≈ 50.012.
double Level(double percent) { return std::round(std::clamp(percent, 0.0, 100.0) / 100 * 4095) / 4095 * 100; }

// x stays within about 0.49..4.51, so Channel2 = Level(20.2 x + 0.07) peaks near 91.2 and is never
// clamped: the two channels differ by an affine map up to the step rounding, which is what the
// estimate recovers; k only shifts the phase so each run differs.
TRunBody LongRun(int k) {
  TRunBody body{1234, 0.01, (Points - 1) * 0.01, {}, {}};
  body.Channel1.reserve(Points);
  body.Channel2.reserve(Points);
  for (int i = 0; i < Points; ++i) {
    const double x = 2.5 + 2 * std::sin(i * 0.0314 + k) + 0.01 * std::sin(i * 1.7);
    body.Channel1.push_back(Level(x));
    body.Channel2.push_back(Level(20.2 * x + 0.07));
  }
  return body;
}

const TRunFile& TenRuns() {
  // Built on the first call and shared by every benchmark: the first run holds the body, and the
  // other nine go to MoreRuns, named Run 2 to Run 10.
  static const TRunFile file = [] {
    TRunFile f{LongRun(0), {}};
    f.Records.First.Quantities[0] = *VoltsQuantity(0, 5);
    for (int k = 1; k < Runs; ++k) {
      TStoredRun run{LongRun(k), {}};
      run.Extras.Quantities[0] = *VoltsQuantity(0, 5);
      run.Extras.Name = "Run " + std::to_string(k + 1);
      f.Records.MoreRuns.push_back(std::move(run));
    }
    return f;
  }();
  return file;
}

const std::string& TenRunBytes() {
  static const std::string bytes = EncodeRunFile(TenRuns());
  return bytes;
}

void Decode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DecodeRunFile(TenRunBytes()));
  // Counted against the encoded size, as Copy is, so the two throughputs compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TenRunBytes().size()));
}

// The least a reader does: every run's two channels copied out of the bytes into their arrays.
void Copy(benchmark::State& state) {
  const std::string& bytes = TenRunBytes();
  for (auto _ : state) {
    std::vector<std::vector<double>> channels(2 * Runs);
    // Only the cost of copying counts: the 2 × Runs blocks of Points doubles are taken back to
    // back from a fixed offset, so the figure is a floor for Decode rather than a parse.
    std::size_t at = 28;
    for (auto& c : channels) {
      c.resize(Points);
      std::memcpy(c.data(), bytes.data() + at, Points * sizeof(double));
      at += Points * sizeof(double);
    }
    benchmark::DoNotOptimize(channels.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TenRunBytes().size()));
}

void Encode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EncodeRunFile(TenRuns()));
}

void Estimate(benchmark::State& state) {
  const TRunBody& run = TenRuns().First;
  for (auto _ : state) benchmark::DoNotOptimize(EstimateGainMatch(run.Channel1, run.Channel2));
}

void Merge(benchmark::State& state) {
  const TRunBody& run = TenRuns().First;
  // The estimate is made once, outside the loop, so only the merge is timed.
  const TGainMatch match = EstimateGainMatch(run.Channel1, run.Channel2);
  for (auto _ : state) benchmark::DoNotOptimize(MergedInput(run.Channel1, run.Channel2, match));
}

void AffineFit(benchmark::State& state) {
  const TRunBody& run = TenRuns().First;
  for (auto _ : state) benchmark::DoNotOptimize(Fit(TFitModel::Affine, run.Channel2, run.Channel1));
}

class TRecordsReporter : public TMedianReporter {
public:
  void Print() const {
    // The names passed to Get must match the registered benchmark names exactly, and each ratio
    // divides two of these medians.
    std::printf("\n(CPU time, medians) open of %d runs of %d samples %.1f ms (goal <= 1000), %.2f x a bare copy; "
                "save %.1f ms\n",
                Runs, Points, Get("Records/Decode"), Get("Records/Decode") / Get("Records/Copy"),
                Get("Records/Encode"));
    std::printf("(CPU time, medians) merged input over %d samples: estimate %.2f ms (goal <= 100, a fit), "
                "%.2f x the affine fit alone; merge %.2f ms\n",
                Points, Get("Input/Estimate"), Get("Input/Estimate") / Get("Input/AffineFit"), Get("Input/Merge"));
  }

private:
  double Get(const std::string& name) const { return Median(name) * 1e3; } // ms
};

} // namespace

int main(int argc, char** argv) {
  InitializeRepeated(argc, argv, 5);
  // Builds the file and encodes it here, before any timing, rather than inside the first Decode or
  // Copy iteration.
  benchmark::DoNotOptimize(TenRunBytes().data());
  benchmark::RegisterBenchmark("Records/Decode", Decode)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Records/Copy", Copy)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Records/Encode", Encode)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Input/Estimate", Estimate)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Input/Merge", Merge)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Input/AffineFit", AffineFit)->Unit(benchmark::kMillisecond);
  TRecordsReporter reporter;
  // Print has to come after the runs because it reads the medians the reporter gathered during
  // them.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Print();
  benchmark::Shutdown();
  return 0;
}
