#pragma once

// For a benchmark program that prints its figures against their budgets: repetitions in random
// order by default, and each benchmark's median CPU time kept for the figures it prints after.

#include "CpuTimeReporter.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// benchmark::Initialize with `repetitions` interleaved repetitions and only their aggregates
// reported, unless the command line says otherwise.
inline void InitializeRepeated(int argc, char** argv, int repetitions) {
  static std::string count = "--benchmark_repetitions=" + std::to_string(repetitions);
  static char interleaved[] = "--benchmark_enable_random_interleaving=true",
              aggregates[] = "--benchmark_report_aggregates_only=true";
  std::vector<char*> args{argv[0], count.data(), interleaved, aggregates};
  args.insert(args.end(), argv + 1, argv + argc);
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
}

class TMedianReporter : public TCpuTimeReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate ? r.aggregate_name == "median" : r.repetitions <= 1)
        Medians[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
            r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    TCpuTimeReporter::ReportRuns(runs);
  }

protected:
  // Seconds; 0 for a benchmark that did not run. A benchmark with an argument is "name/argument".
  double Median(const std::string& name) const {
    const auto it = Medians.find(name);
    return it == Medians.end() ? 0 : it->second;
  }

private:
  std::map<std::string, double> Medians;
};
