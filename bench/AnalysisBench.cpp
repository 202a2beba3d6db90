// Statistics and each fit over 250,000 points of a noisy discharge (the approach: of a
// charge, the sine: of an oscillation), beside the least a pass over the points costs: one loop summing the values.
// The points are what a recording holds: percent of full scale in steps of one 12-bit level.
// Each benchmark is repeated, the repetitions of all of them interleaved, and the ratios are
// taken between medians, so that a burst of load elsewhere or a change of clock lands on
// the reference as often as on what is measured against it.

#include "analysis/Analysis.h"
#include "analysis/FitModels.h"

#include "CpuTimeReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Points = 250000;

// The board's reading of a percent value: the nearest of its 4096 levels.
double Level(double percent) {
  const double level = std::clamp(std::round(percent / 100 * 4095), 0.0, 4095.0);
  return level / 4095.0 * 100.0;
}

struct TPoints {
  TPoints() {
    std::mt19937 generator(7);
    std::normal_distribution<double> noise(0, 0.3);
    for (int i = 0; i < Points; ++i) {
      const double t = i * 1e-5;
      X.push_back(t);
      Y.push_back(Level(95 * std::exp(-t / 0.6) + 2 + noise(generator)));
      Charge.push_back(Level(95 * -std::expm1(-t / 0.6) + noise(generator)));
      Oscillation.push_back(Level(40 * std::sin(2 * 3.141592653589793 * t / 0.5 + 0.3) + 50 + noise(generator)));
    }
  }
  std::vector<double> X, Y, Charge, Oscillation;
};

const TPoints& Data() {
  static const TPoints data;
  return data;
}

void SumPass(benchmark::State& state) {
  const std::vector<double>& y = Data().Y;
  for (auto _ : state) {
    double s = 0;
    for (double v : y) s += v;
    benchmark::DoNotOptimize(s);
  }
}

// The same sum in four independent chains, which the processor runs side by side: the
// fastest single pass plain C++ gives, shown beside the goals' reference.
void SumPassFourChains(benchmark::State& state) {
  const std::vector<double>& y = Data().Y;
  const std::size_t n = y.size();
  for (auto _ : state) {
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      s0 += y[i];
      s1 += y[i + 1];
      s2 += y[i + 2];
      s3 += y[i + 3];
    }
    for (; i < n; ++i) s0 += y[i];
    benchmark::DoNotOptimize((s0 + s1) + (s2 + s3));
  }
}

void StatisticsPass(benchmark::State& state) {
  const TPoints& d = Data();
  for (auto _ : state) benchmark::DoNotOptimize(Statistics(d.X, d.Y));
}

void FitModel(benchmark::State& state, TFitModel model) {
  const TPoints& d = Data();
  int iterations = 0;
  for (auto _ : state) {
    const std::vector<double>& y = model == TFitModel::Sine          ? d.Oscillation
                                   : model == TFitModel::ExpApproach ? d.Charge
                                                                     : d.Y;
    const TFitResult r = Fit(model, d.X, y);
    if (!r.Ok) state.SkipWithError(r.Error.c_str());
    iterations = r.Iterations;
    benchmark::DoNotOptimize(r.Params.data());
  }
  state.counters["iterations"] = iterations;
}

// Keeps the median of each benchmark's repetitions (its one run when not repeated).
class TRatioReporter : public TCpuTimeReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate ? r.aggregate_name == "median" : r.repetitions <= 1)
        Medians[r.run_name.function_name] = r.GetAdjustedCPUTime();
    TCpuTimeReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    const double sum = Get("SumPass");
    if (sum <= 0) return;
    std::printf("\n(CPU time, medians) statistics / sum pass %.2f (goal <= 2), affine fit / sum pass %.2f (goal <= 3), "
                "exponential decay fit %.1f ms (goal < 50)\n",
                Get("Statistics") / sum, Get("Fit/Affine") / sum, Get("Fit/ExpDecay") / 1000);
    if (const double chains = Get("SumPassFourChains"); chains > 0)
      std::printf("(CPU time, medians) against the sum in four chains: statistics %.2f, affine fit %.2f\n",
                  Get("Statistics") / chains, Get("Fit/Affine") / chains);
  }

private:
  double Get(const std::string& name) const {
    const auto it = Medians.find(name);
    return it == Medians.end() ? 0 : it->second;
  }
  std::map<std::string, double> Medians;
};

} // namespace

int main(int argc, char** argv) {
  // defaults that the command line can still override
  std::vector<char*> args{argv[0]};
  char repetitions[] = "--benchmark_repetitions=7", interleaved[] = "--benchmark_enable_random_interleaving=true",
       medians[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.end(), {repetitions, interleaved, medians});
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  // the points are made and touched before anything is timed
  benchmark::DoNotOptimize(Data().Y.data());
  benchmark::RegisterBenchmark("SumPass", SumPass)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("SumPassFourChains", SumPassFourChains)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Statistics", StatisticsPass)->Unit(benchmark::kMicrosecond);
  const std::pair<const char*, TFitModel> models[] = {
      {"Fit/Proportional", TFitModel::Proportional}, {"Fit/Affine", TFitModel::Affine},
      {"Fit/Quadratic", TFitModel::Quadratic},       {"Fit/ExpApproach", TFitModel::ExpApproach},
      {"Fit/ExpDecay", TFitModel::ExpDecay},         {"Fit/Sine", TFitModel::Sine}};
  for (const auto& [name, model] : models)
    benchmark::RegisterBenchmark(name, FitModel, model)->Unit(benchmark::kMicrosecond);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
