// Seeds for the records target, written by the codec: plain, with one quantity, with every
// record in several runs, and one carrying a record of a tag this version does not know.
#include "files/RunRecords.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace {

TRunBody SeedBody(int n) {
  TRunBody body{1234, 0.01, (n - 1) * 0.01, {}, {}};
  for (int i = 0; i < n; ++i) {
    body.Channel1.push_back(i * 100.0 / 4095);
    body.Channel2.push_back(100.0 - i);
  }
  return body;
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

void RunRecordSeeds(const std::filesystem::path& dir) {
  Write(dir / "plain.qndr", EncodeRunFile({SeedBody(3), {}}));

  TRunRecords one;
  one.First.Quantities[0] = *VoltsQuantity(0, 5);
  Write(dir / "quantity.qndr", EncodeRunFile({SeedBody(3), one}));

  TRunRecords all = one;
  all.First.Quantities[1] = TQuantity{"Temperature", "°C", 0.1, -20};
  all.First.Name = "Run 1";
  all.First.StartMs = 1765843200123;
  all.First.Note = "a note";
  all.First.Pins = {{0.01, std::numeric_limits<double>::quiet_NaN(), 0, "here"}};
  all.First.Trigger = TRunTrigger{TTriggerCurve::Channel2, true, false, 40, 1, 0.02, 0, 1};
  all.First.Late = {{1, false}, {2, true}};
  all.First.Input = TInputGains{20.2, 0.07};
  TStoredRun second{SeedBody(2), {}};
  second.Extras.Name = "Run 2";
  second.Extras.Quantities[0] = TQuantity{"Current", "A", 2, 0};
  all.MoreRuns = {second};
  all.Formulas = {{"Power", "W", "ch1 * ch2"}};
  all.Experiment = {{"TotalTime", "10"}};
  all.PageTitle = "Lab";
  Write(dir / "everything.qndr", EncodeRunFile({SeedBody(4), all}));

  // a later version's record before the end: skipped by this one
  std::string later = EncodeRunFile({SeedBody(1), one});
  const std::string unknown = std::string("ZZZZ\x03\0\0\0", 8) + "abc";
  later.insert(later.size() - 8, unknown);
  Write(dir / "later.qndr", later);
}
