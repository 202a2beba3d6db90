/*
 * Stands in for the board library: each exported operation appends its name, the address passed as
 * the board variable and its integer arguments to one call log, which tests read through Calls,
 * Names, Count and CallsOf. InitBoard hands out queued handles, and GetSerialNumber reports
 * Serial. MakeAcquisition numbers its calls from 0 since the last StartAcquisition and passes each
 * index to the Sample and OnSample hooks. All of this is namespace-scope state that lasts from
 * test to test until Reset puts the defaults back.
 */
#include "fakes/FakeBoard.h"

#include "acquisition/QuindralUSB.h"

namespace FakeBoard {

std::deque<std::int32_t> InitHandles;
std::int32_t Serial = 4321;
std::function<void(std::int64_t, std::uint16_t*)> Sample;
std::function<void(std::int64_t)> OnSample;

namespace {
std::vector<Call> calls;
// Index the next MakeAcquisition call gets within the current run; StartAcquisition and Reset set
// it back to 0.
std::int64_t nextSample = 0;

void Record(const char* name, const std::int32_t* board, std::vector<std::int32_t> args = {}) {
  calls.push_back({name, board, std::move(args)});
}
} // namespace

const std::vector<Call>& Calls() { return calls; }

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& c : calls) names.push_back(c.Name);
  return names;
}

int Count(const std::string& name) {
  int n = 0;
  for (const auto& c : calls) n += c.Name == name;
  return n;
}

std::vector<Call> CallsOf(const std::string& name) {
  std::vector<Call> out;
  for (const auto& c : calls)
    if (c.Name == name) out.push_back(c);
  return out;
}

void Reset() {
  calls.clear();
  InitHandles.clear();
  Serial = 4321;
  Sample = nullptr;
  OnSample = nullptr;
  nextSample = 0;
}

} // namespace FakeBoard

using namespace FakeBoard;

extern "C" {

std::int32_t QUINDRAL_CALL QUINDRAL_InitBoard(std::int32_t* board) {
  Record("InitBoard", board);
  std::int32_t handle = 0;
  // With nothing queued the handle written is 0, so every InitBoard succeeds unless a test queued
  // other handles first.
  if (!InitHandles.empty()) {
    handle = InitHandles.front();
    InitHandles.pop_front();
  }
  *board = handle;
  return 0;
}

std::int32_t QUINDRAL_CALL QUINDRAL_CloseBoard(std::int32_t* board) {
  Record("CloseBoard", board);
  return 0;
}

std::int32_t QUINDRAL_CALL QUINDRAL_GetSerialNumber(std::int32_t* board, std::int32_t* serial) {
  Record("GetSerialNumber", board);
  *serial = Serial;
  return 0;
}

std::int32_t QUINDRAL_CALL QUINDRAL_SetTimeStep(std::int32_t* board, std::int32_t step) {
  Record("SetTimeStep", board, {step});
  return 0;
}

std::int32_t QUINDRAL_CALL QUINDRAL_SetAcqNbPts(std::int32_t* board, std::int32_t quarterCount) {
  Record("SetAcqNbPts", board, {quarterCount});
  return 0;
}

std::int32_t QUINDRAL_CALL QUINDRAL_StartAcquisition(std::int32_t* board) {
  Record("StartAcquisition", board);
  // Numbering restarts here, so the first sample of each run is index 0 whatever earlier runs did.
  nextSample = 0;
  return 0;
}

std::int32_t QUINDRAL_CALL QUINDRAL_MakeAcquisition(std::int32_t* board, std::int32_t* count, std::uint16_t* buffer) {
  // The log takes count and buffer words 0–2 before Sample writes them, so it shows what the
  // caller passed in; count and a buffer of at least three words must be valid.
  Record("MakeAcquisition", board, {*count, buffer[0], buffer[1], buffer[2]});
  const std::int64_t i = nextSample++;
  // Sample fills the words first and OnSample sees the finished buffer, for the same index i.
  if (Sample) Sample(i, buffer);
  if (OnSample) OnSample(i);
  return 0;
}

std::int32_t QUINDRAL_CALL QUINDRAL_StopAcquisition(std::int32_t* board) {
  Record("StopAcquisition", board);
  return 0;
}
}
