// What is done with a run next, over a recording of 250,004 samples (the store's length for
// 2500 s): a typed formula, derivative, integral and moving average, the automatic
// measurements; the spectrum of 250,000 points, and of a prime number of points between two
// markers, with the peak read. Beside the spectrum, GSL's mixed-radix transform on the same
// points and on a prime number of points, which is why the spectrum goes through FFTW.
// Medians of interleaved repetitions, as in the analysis benchmark.

#include "analysis/DerivedCurves.h"
#include "analysis/Formula.h"
#include "analysis/Measurements.h"
#include "analysis/Spectrum.h"

#include "MedianReporter.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <gsl/gsl_fft_real.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t RunSamples = 250004, SpectrumPoints = 250000, PrimePoints = 10007, PrimeStretch = 249989;
constexpr std::size_t OddSmooth = 250047; // 3⁶·7³, a length the spectrum may pad a stretch to

// The board's reading of a percent value: the nearest of its 4096 levels.
double Level(double percent) { return std::clamp(std::round(percent / 100 * 4095), 0.0, 4095.0) / 4095.0 * 100.0; }

// A 0.37 Hz sine sampled every 0.01 s with fixed-seed noise, so every run of the program sees the
// same points. Ch2 is 20 times the input: with an amplitude of 2 it swings about 10 to 90 percent
// and may clip at 0 or 100 through Level, while Ch1 stays near 48 to 52.
struct TRun {
  TRun() {
    std::mt19937 generator(11);
    std::normal_distribution<double> noise(0, 0.2);
    for (std::size_t i = 0; i < RunSamples; ++i) {
      const double t = static_cast<double>(i) * 0.01;
      const double input = 2 * std::sin(2 * std::numbers::pi * 0.37 * t) + noise(generator);
      T.push_back(t);
      Ch1.push_back(Level(50 + input));
      Ch2.push_back(Level(50 + 20 * input));
    }
  }
  std::vector<double> T, Ch1, Ch2;
};

// Built once on the first call; main makes that call before anything is timed.
const TRun& Run() {
  static const TRun run;
  return run;
}

// The formula's names ch1, ch2 and t are bound to inputs in that order. A formula that fails to
// parse marks the benchmark skipped.
void FormulaOverRun(benchmark::State& state, const char* text) {
  const TRun& r = Run();
  TFormula f(text, {"ch1", "ch2", "t"});
  if (f.Error()) state.SkipWithError("the formula has an error");
  const std::span<const double> inputs[] = {r.Ch1, r.Ch2, r.T};
  std::vector<double> out;
  for (auto _ : state) {
    // Emptying out makes each pass compute the whole run from sample 0.
    out.clear();
    f.Update(inputs, RunSamples, out);
    benchmark::DoNotOptimize(out.data());
  }
}

// A refresh during a run: 20 new samples on a run of 250,004.
void FormulaRefresh(benchmark::State& state) {
  const TRun& r = Run();
  TFormula f("ch1 - ch2/20", {"ch1", "ch2", "t"});
  const std::span<const double> inputs[] = {r.Ch1, r.Ch2, r.T};
  std::vector<double> out;
  // Filled once before timing; each pass cuts out back to 249,984 values, so every pass adds the
  // same last 20 samples.
  f.Update(inputs, RunSamples - 20, out);
  for (auto _ : state) {
    out.resize(RunSamples - 20);
    f.Update(inputs, RunSamples, out);
    benchmark::DoNotOptimize(out.data());
  }
}

// F is a plain function pointer, to which main's captureless lambdas convert.
template <class F> void BuiltIn(benchmark::State& state, F update) {
  const TRun& r = Run();
  std::vector<double> out;
  for (auto _ : state) {
    out.clear();
    update(r, out);
    benchmark::DoNotOptimize(out.data());
  }
}

void SpectrumOf(benchmark::State& state, TSpectrumWindow window, std::size_t points) {
  // points must not exceed the run's 250,004 samples; 250,000 and 249,989 both fit. The step
  // passed is the run's 0.01 s.
  const std::span<const double> y = std::span<const double>(Run().Ch1).first(points);
  for (auto _ : state) {
    const TSpectrum s = AmplitudeSpectrum(y, 0.01, window);
    benchmark::DoNotOptimize(SpectrumPeak(s).Frequency);
  }
}

void MeasureRun(benchmark::State& state) {
  const TRun& r = Run();
  for (auto _ : state) benchmark::DoNotOptimize(Measure(r.T, r.Ch2).Frequency.Value);
}

// The plan is made and destroyed inside the loop, so its cost is counted; FFTW_ESTIMATE keeps
// planning from running trial transforms. A real input of n points gives n/2 + 1 complex bins, for
// example 125,001 for 250,000.
void FftwReal(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  std::vector<double> in(Run().Ch1.begin(), Run().Ch1.begin() + static_cast<std::ptrdiff_t>(n));
  std::vector<fftw_complex> out(n / 2 + 1);
  for (auto _ : state) {
    fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(n), in.data(), out.data(), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    benchmark::DoNotOptimize(out.data());
  }
}

// GSL transforms in place, so the points are copied back on each pass, and the wavetable and
// workspace are allocated and freed inside the timing.
void GslReal(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  std::vector<double> data(n);
  for (auto _ : state) {
    std::copy_n(Run().Ch1.begin(), n, data.begin());
    gsl_fft_real_wavetable* table = gsl_fft_real_wavetable_alloc(n);
    gsl_fft_real_workspace* work = gsl_fft_real_workspace_alloc(n);
    gsl_fft_real_transform(data.data(), 1, n, table, work);
    gsl_fft_real_workspace_free(work);
    gsl_fft_real_wavetable_free(table);
    benchmark::DoNotOptimize(data.data());
  }
}

// Prints medians under the names main registers; a benchmark that did not run has a median of 0
// and its line is left out.
class TBudgetReporter : public TMedianReporter {
public:
  void PrintBudgets() const {
    std::printf("\n(CPU time, medians)\n");
    const auto line = [&](const char* what, const std::string& name, double budget) {
      const double ms = Median(name) * 1e3;
      if (ms > 0) std::printf("  %-56s %8.2f ms  (budget <= %.0f ms)\n", what, ms, budget);
    };
    line("derived curve ch1 - ch2/20, 250,004 samples", "Formula/ch1 - ch2/20", 20);
    line("derived curve (ch1 - ch2) / 1000", "Formula/(ch1 - ch2) / 1000", 20);
    line("derived curve sqrt(ch1) * t", "Formula/sqrt(ch1) * t", 20);
    line("spectrum of 250,000 points, flat-top, peak read", "Spectrum/FlatTop", 50);
    line("spectrum of 250,000 points, Hann, peak read", "Spectrum/Hann", 50);
    line("spectrum of 249,989 points (prime), flat-top, peak read", "Spectrum/FlatTopPrime", 50);
    // Each pair is printed only when both of its transforms ran. The ratio is GSL's time over
    // FFTW's, for example 6 ms against 2 ms gives 3.0 times.
    for (std::size_t n : {SpectrumPoints, OddSmooth, PrimePoints})
      if (const double fftw = Median("FftwReal/" + std::to_string(n)), gsl = Median("GslReal/" + std::to_string(n));
          fftw > 0 && gsl > 0)
        std::printf("  bare transform of %zu points: GSL's %.2f ms, FFTW's %.2f ms (%.1f times)\n", n, gsl * 1e3,
                    fftw * 1e3, gsl / fftw);
  }
};

} // namespace

int main(int argc, char** argv) {
  // Five interleaved repetitions, reported as medians.
  InitializeRepeated(argc, argv, 5);
  // Builds the run before registration, so no benchmark's first iteration pays for it.
  benchmark::DoNotOptimize(Run().T.data());
  for (const char* text : {"ch1 - ch2/20", "(ch1 - ch2) / 1000", "sqrt(ch1) * t"})
    benchmark::RegisterBenchmark((std::string("Formula/") + text).c_str(), FormulaOverRun, text)
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("FormulaRefresh", FormulaRefresh)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Derivative/5", BuiltIn<void (*)(const TRun&, std::vector<double>&)>,
                               [](const TRun& r, std::vector<double>& out) { UpdateDerivative(r.T, r.Ch1, 5, out); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Integral", BuiltIn<void (*)(const TRun&, std::vector<double>&)>,
                               [](const TRun& r, std::vector<double>& out) { UpdateIntegral(r.T, r.Ch1, 0, out); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("MovingAverage/25", BuiltIn<void (*)(const TRun&, std::vector<double>&)>,
                               [](const TRun& r, std::vector<double>& out) { UpdateMovingAverage(r.Ch1, 25, out); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Spectrum/FlatTop", SpectrumOf, TSpectrumWindow::FlatTop, SpectrumPoints)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Spectrum/Hann", SpectrumOf, TSpectrumWindow::Hann, SpectrumPoints)
      ->Unit(benchmark::kMillisecond);
  // a stretch between markers of a prime number of points
  benchmark::RegisterBenchmark("Spectrum/FlatTopPrime", SpectrumOf, TSpectrumWindow::FlatTop, PrimeStretch)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Measurements", MeasureRun)->Unit(benchmark::kMillisecond);
  for (std::size_t n : {SpectrumPoints, OddSmooth, PrimePoints}) {
    // Arg makes the names "FftwReal/250000" and so on, the same keys PrintBudgets asks Median for.
    benchmark::RegisterBenchmark("FftwReal", FftwReal)->Arg(static_cast<long>(n))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("GslReal", GslReal)->Arg(static_cast<long>(n))->Unit(benchmark::kMillisecond);
  }
  TBudgetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintBudgets();
  benchmark::Shutdown();
  return 0;
}
