#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The console's table, with each benchmark's CPU time per iteration kept for the ratios a
// program prints after it.
class TCpuTimeReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) Times[r.run_name.function_name] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }

protected:
  // 0 for a benchmark that did not run (filtered out).
  double Get(const std::string& name) const {
    const auto it = Times.find(name);
    return it == Times.end() ? 0 : it->second;
  }

private:
  std::map<std::string, double> Times;
};
