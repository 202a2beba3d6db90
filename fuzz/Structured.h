#pragma once

// Structure-aware steps for the run file and the journal: byte flips seldom keep a header
// valid, so these keep it and put chosen counts and doubles where the readers and the chart
// take them. The run file holds no X values: a sample's time is its index times the step,
// so a step of NaN, 0, below 0 or denormal is what gives X that do not rise, and swapped
// samples give values out of order.

#include "acquisition/Acquisition.h"
#include "acquisition/RunJournal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace fuzz {

inline constexpr std::size_t RunHeaderSize = 28;

inline double ChosenDouble(std::minstd_rand& r) {
  using L = std::numeric_limits<double>;
  static const double values[] = {L::quiet_NaN(), -L::quiet_NaN(), L::infinity(), -L::infinity(), 0.0,
                                  -0.0,           L::denorm_min(), L::min() / 2,  L::min(),       L::max(),
                                  -L::max(),      1e308,           -0.01,         0.01,           1e-300,
                                  2500.03,        100.0,           -100.0};
  return values[r() % std::size(values)];
}

template <typename T> void Put(std::uint8_t* at, T value) { std::memcpy(at, &value, sizeof value); }
template <typename T> T Get(const std::uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Swaps two blocks of `width` bytes after `from`: samples or records out of order.
inline void SwapTwo(std::uint8_t* data, std::size_t size, std::size_t from, std::size_t width, std::minstd_rand& r) {
  if (size < from + 2 * width) return;
  const std::size_t count = (size - from) / width;
  std::uint8_t* a = data + from + width * (r() % count);
  std::uint8_t* b = data + from + width * (r() % count);
  for (std::size_t k = 0; k < width; ++k) std::swap(a[k], b[k]);
}

// A valid version, then one chosen change: the count, the step, the total time, one
// sample, two samples swapped, or the size made to match the count.
inline std::size_t MutateRunFile(std::uint8_t* data, std::size_t size, std::size_t maxSize, std::minstd_rand& r) {
  if (maxSize < RunHeaderSize) return LLVMFuzzerMutate(data, size, maxSize);
  if (size < RunHeaderSize) {
    std::memset(data + size, 0, RunHeaderSize - size);
    size = RunHeaderSize;
  }
  Put(data, std::int32_t{3});
  const auto held = static_cast<std::int32_t>((size - RunHeaderSize) / 16);
  const std::int32_t n = Get<std::int32_t>(data + 4);
  switch (r() % 6) {
  case 0: {
    const std::int32_t counts[] = {0,
                                   1,
                                   2,
                                   held,
                                   held + 1,
                                   MaxRunPoints,
                                   MaxRunPoints + 1,
                                   std::numeric_limits<std::int32_t>::max(),
                                   -1,
                                   std::numeric_limits<std::int32_t>::min()};
    Put(data + 4, counts[r() % std::size(counts)]);
    break;
  }
  case 1:
    Put(data + 8, ChosenDouble(r));
    break;
  case 2:
    Put(data + 16, ChosenDouble(r));
    break;
  case 3:
    if (size >= RunHeaderSize + 8)
      Put(data + RunHeaderSize + 8 * (r() % ((size - RunHeaderSize) / 8)), ChosenDouble(r));
    break;
  case 4:
    SwapTwo(data, size, RunHeaderSize, 8, r);
    break;
  default:
    if (n >= 0) {
      const std::size_t fits = (maxSize - RunHeaderSize) / 16;
      const std::size_t want = RunHeaderSize + 16 * std::min(static_cast<std::size_t>(n), fits);
      if (want > size) std::memset(data + size, 0, want - size);
      size = want;
    }
  }
  return size;
}

// The journal is written by the program's own writer, so that every record passes its
// check: a chosen step, the input's samples with one chosen value among them, an end record
// or none; then, now and then, two records swapped so that their indices do not rise.
class TJournalMutator {
public:
  TJournalMutator() {
    const char* dir = std::getenv("TMPDIR");
    FPath = std::string(dir && *dir ? dir : "/tmp") + "/quindral_fuzz_journal_" + std::to_string(getpid());
  }
  ~TJournalMutator() { std::remove(FPath.c_str()); }
  TJournalMutator(const TJournalMutator&) = delete;
  TJournalMutator& operator=(const TJournalMutator&) = delete;

  std::size_t Mutate(std::uint8_t* data, std::size_t size, std::size_t maxSize, std::minstd_rand& r) {
    if (maxSize < JournalHeaderSize + JournalRecordSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::vector<double> values;
    for (std::size_t at = JournalHeaderSize; at + JournalRecordSize <= size; at += JournalRecordSize) {
      values.push_back(Get<double>(data + at + 8));
      values.push_back(Get<double>(data + at + 16));
    }
    if (values.empty() || r() % 8 == 0) values.resize(2 * (1 + r() % 40), 50.0);
    values[r() % values.size()] = ChosenDouble(r);
    const std::size_t fits = (maxSize - JournalHeaderSize) / JournalRecordSize - 1;
    values.resize(std::min(values.size(), 2 * fits));
    const double step = r() % 2 ? ChosenDouble(r) : 0.01;
    try {
      TRunJournal journal;
      journal.Begin(FPath, {step, static_cast<std::int32_t>(r()), 1765843200000});
      for (std::size_t k = 0; k + 1 < values.size(); k += 2) journal.Append(values[k], values[k + 1]);
      if (r() % 2)
        journal.Finish();
      else
        journal.Flush();
    } catch (...) {
      return LLVMFuzzerMutate(data, size, maxSize);
    }
    FILE* f = std::fopen(FPath.c_str(), "rb");
    if (!f) return LLVMFuzzerMutate(data, size, maxSize);
    size = std::fread(data, 1, maxSize, f);
    std::fclose(f);
    if (r() % 4 == 0) SwapTwo(data, size, JournalHeaderSize, JournalRecordSize, r);
    return size;
  }

private:
  std::string FPath;
};

} // namespace fuzz
