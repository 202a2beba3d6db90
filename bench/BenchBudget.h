#pragma once

#include "CpuTimeReporter.h"

#include <cstdio>
#include <string>

// The console's table, then each budget a user meets with the figure measured against it.
class TBudgetReporter : public TCpuTimeReporter {
public:
  using TCpuTimeReporter::Get;

  // A figure in the benchmark's time unit against its limit; a benchmark filtered out says so.
  static void Print(const std::string& what, double value, double limit, const char* unit) {
    if (value <= 0) {
      std::printf("  %-60s not run\n", what.c_str());
      return;
    }
    std::printf("  %-60s %10.3f %-3s budget <= %g %-3s %s\n", what.c_str(), value, unit, limit, unit,
                value <= limit ? "within" : "OVER");
  }
  void Budget(const std::string& name, double limit, const char* unit = "ms") const {
    Print(name, Get(name), limit, unit);
  }
  // name's time over peer's, both from this run.
  void Ratio(const std::string& name, const std::string& peer, double limit) const {
    const double a = Get(name), b = Get(peer);
    Print(name + " / " + peer, a > 0 && b > 0 ? a / b : 0, limit, "x");
  }
};
