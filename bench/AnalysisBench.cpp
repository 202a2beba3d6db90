// Statistics and a fit of every model's row over 250,000 points, against the budgets a user
// meets after the button is released: a fit ≤ 100 ms, the statistics ≤ 20 ms, CPU time.
// The points are what a recording holds: a lab curve of each model, with noise, in percent of
// full scale in steps of one 12-bit level.

#include "analysis/Analysis.h"
#include "analysis/FitModels.h"

#include "MedianReporter.h"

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
constexpr double kFitBudgetMs = 100, kStatisticsBudgetMs = 20;
constexpr const char* kBoardSine = "Fit/Sine of a run, 1250 periods";

// The board's reading of a percent value: the nearest of its 4096 levels.
double Level(double percent) {
  const double level = std::clamp(std::round(percent / 100 * 4095), 0.0, 4095.0);
  return level / 4095.0 * 100.0;
}

// Each model's curve as a lab records it over 2.5 s: a charge, a discharge, an oscillation...
const std::map<TFitModel, std::vector<double>> kLabCurves = {
    {TFitModel::Proportional, {38}},
    {TFitModel::Affine, {-30, 90}},
    {TFitModel::Quadratic, {-15, 20, 60}},
    {TFitModel::ExpApproach, {95, 0.6}},
    {TFitModel::ExpDecay, {95, 0.6, 2}},
    {TFitModel::Sine, {40, 0.5, 0.3, 50}},
    {TFitModel::DampedSine, {45, 1.2, 0.5, 0.3, 50}},
};

struct TPoints {
  std::vector<double> X, Y;
};

const TPoints& Curve(TFitModel model) {
  static std::map<TFitModel, TPoints> made;
  TPoints& p = made[model];
  if (p.X.empty()) {
    std::mt19937 generator(7);
    std::normal_distribution<double> noise(0, 0.3);
    const std::vector<double>& params = kLabCurves.at(model);
    for (int i = 0; i < Points; ++i) {
      const double t = i * 1e-5;
      p.X.push_back(t);
      p.Y.push_back(Level(FitValue(model, params, t) + noise(generator)));
    }
  }
  return p;
}

// The simulated board's sine over a whole run: a period of 2 s every 10 ms, 1,250 periods, more
// than an even sample of the points can resolve.
const TPoints& BoardSine() {
  static const TPoints points = [] {
    TPoints p;
    std::mt19937 generator(3);
    std::uniform_real_distribution<double> noise(-0.2, 0.2);
    for (int i = 0; i < Points; ++i) {
      p.X.push_back(0.01 * i);
      p.Y.push_back(Level(40 * std::sin(3.141592653589793 * p.X.back()) + 50 + noise(generator)));
    }
    return p;
  }();
  return points;
}

void StatisticsPass(benchmark::State& state) {
  const TPoints& d = Curve(TFitModel::ExpDecay);
  for (auto _ : state) benchmark::DoNotOptimize(Statistics(d.X, d.Y));
}

void FitModel(benchmark::State& state, TFitModel model, bool board) {
  if (!board && !kLabCurves.contains(model)) {
    state.SkipWithError("no lab curve for this model in kLabCurves");
    return;
  }
  const TPoints& d = board ? BoardSine() : Curve(model);
  int iterations = 0;
  for (auto _ : state) {
    const TFitResult r = Fit(model, d.X, d.Y);
    if (!r.Ok) state.SkipWithError(r.Error.c_str());
    iterations = r.Iterations;
    benchmark::DoNotOptimize(r.Params.data());
  }
  state.counters["iterations"] = iterations;
}

class TBudgetReporter : public TMedianReporter {
public:
  void PrintBudgets() const {
    std::printf("\n(CPU time, medians, %d points)\n", Points);
    Print("Statistics", kStatisticsBudgetMs);
    for (const TFitModelRow& row : FitModels()) Print(std::string("Fit/") + row.Name, kFitBudgetMs);
    Print(kBoardSine, kFitBudgetMs);
  }

private:
  void Print(const std::string& name, double budgetMs) const {
    const double ms = Median(name) * 1e3;
    if (ms == 0) return; // not run
    std::printf("%-32s %8.2f ms  (budget <= %.0f ms)%s\n", name.c_str(), ms, budgetMs,
                ms <= budgetMs ? "" : "  OVER BUDGET");
  }
};

} // namespace

int main(int argc, char** argv) {
  InitializeRepeated(argc, argv, 5); // defaults that the command line can still override
  // the points are made and touched before anything is timed
  for (const TFitModelRow& row : FitModels())
    if (kLabCurves.contains(row.Model)) benchmark::DoNotOptimize(Curve(row.Model).Y.data());
  benchmark::DoNotOptimize(BoardSine().Y.data());
  benchmark::RegisterBenchmark("Statistics", StatisticsPass)->Unit(benchmark::kMillisecond);
  for (const TFitModelRow& row : FitModels())
    benchmark::RegisterBenchmark((std::string("Fit/") + row.Name).c_str(), FitModel, row.Model, false)
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kBoardSine, FitModel, TFitModel::Sine, true)->Unit(benchmark::kMillisecond);
  TBudgetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintBudgets();
  benchmark::Shutdown();
  return 0;
}
