// A board that is not there: the eight operations of the board's library, delivering
// a plausible signal paced by the monotonic clock. Its settings come from the
// environment (see the README); the program never reads them.

#include "Backend.h"
#include "SimulatedSignal.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
  bool Absent = false;
  int PresentAfter = 0; // failed opens before the board answers
  std::int32_t Serial = 1234;
  bool Paced = true;
  Waveform Shape = Waveform::Sine;
};

const char* Env(const char* name) { return std::getenv(name); }

Settings ReadSettings() {
  Settings s;
  // Any value other than "0" or an empty string makes the board absent, so every InitBoard fails.
  if (const char* v = Env("QUINDRAL_SIM_ABSENT")) s.Absent = std::strcmp(v, "0") != 0 && *v != '\0';
  if (const char* v = Env("QUINDRAL_SIM_PRESENT_AFTER")) s.PresentAfter = std::max(0, std::atoi(v));
  if (const char* v = Env("QUINDRAL_SIM_SERIAL")) s.Serial = static_cast<std::int32_t>(std::strtol(v, nullptr, 10));
  // Pacing stays on only when the variable is "0" or empty; any other value makes reads return at
  // once.
  if (const char* v = Env("QUINDRAL_SIM_NO_PACING")) s.Paced = std::strcmp(v, "0") == 0 || *v == '\0';
  // A name not listed here keeps the default sine.
  if (const char* v = Env("QUINDRAL_SIM_WAVEFORM")) {
    const std::string w(v);
    if (w == "small")
      s.Shape = Waveform::Small;
    else if (w == "square")
      s.Shape = Waveform::Square;
    else if (w == "triangle")
      s.Shape = Waveform::Triangle;
    else if (w == "decay")
      s.Shape = Waveform::Decay;
    else if (w == "zero")
      s.Shape = Waveform::Zero;
  }
  return s;
}

struct Board {
  Settings Config = ReadSettings();
  int OpenAttempts = 0;
  bool Open = false;
  std::int32_t Step = 6250; // units of 1/625000 s
  std::int32_t PlannedQuarter = 0;
  Clock::time_point RunStart{};
  std::int64_t NextSample = 0;
  // Built from Config.Shape, so it relies on Config being declared, and so initialised, first.
  TSimulatedSignal Signal{Config.Shape};
};

Board& TheBoard() {
  // Created on the first call of any operation, so the environment is read once and later changes
  // are ignored.
  static Board board;
  return board;
}

constexpr std::int32_t kOpenHandle = 0;
constexpr std::int32_t kNoBoard = -1;

// The program's step, 6250, gives 6250 / 625000 = 0.01 s.
double StepSeconds(const Board& b) { return b.Step / 625000.0; }

std::int32_t InitBoard(std::int32_t* board) {
  Board& b = TheBoard();
  // Failed opens count too, but not while Absent, since the count sits after the short-circuit.
  // With PresentAfter 2, attempts 0 and 1 fail and the third open (2 >= 2) succeeds.
  const bool ready = !b.Config.Absent && b.OpenAttempts++ >= b.Config.PresentAfter;
  b.Open = ready;
  if (board) *board = ready ? kOpenHandle : kNoBoard;
  return ready ? 0 : 1;
}

std::int32_t CloseBoard(std::int32_t* board) {
  TheBoard().Open = false;
  if (board) *board = kNoBoard;
  return 0;
}

std::int32_t GetSerialNumber(std::int32_t* /*board*/, std::int32_t* serial) {
  Board& b = TheBoard();
  if (!b.Open) return 1;
  if (serial) *serial = b.Config.Serial;
  return 0;
}

std::int32_t SetTimeStep(std::int32_t* /*board*/, std::int32_t step) {
  Board& b = TheBoard();
  if (!b.Open || step <= 0) return 1;
  b.Step = step;
  return 0;
}

std::int32_t SetAcqNbPts(std::int32_t* /*board*/, std::int32_t quarterCount) {
  Board& b = TheBoard();
  if (!b.Open) return 1;
  b.PlannedQuarter = quarterCount;
  return 0;
}

std::int32_t StartAcquisition(std::int32_t* /*board*/) {
  Board& b = TheBoard();
  if (!b.Open) return 1;
  // Each run counts its due times and sample index from its own start; the noise state in Signal
  // carries on across runs.
  b.RunStart = Clock::now();
  b.NextSample = 0;
  return 0;
}

std::int32_t MakeAcquisition(std::int32_t* /*board*/, std::int32_t* /*count*/, std::uint16_t* buffer) {
  Board& b = TheBoard();
  if (!b.Open || !buffer) return 1;
  const std::int64_t i = b.NextSample++;
  // With the default step, sample 3 is due 3 × 0.01 = 0.03 s after RunStart.
  if (b.Config.Paced) {
    // Due times are counted from the start of the run, so a late read never drifts.
    const auto due = b.RunStart + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(static_cast<double>(i) * StepSeconds(b)));
    std::this_thread::sleep_until(due);
  }
  // Each call advances the noise generator once, so the sequence depends on how many samples were
  // read, not on time.
  const TSampleLevels levels = b.Signal.Next(i, b.Step);
  // The buffer must hold two levels: the gain-1 one, then the gain-20 one.
  buffer[0] = levels.X1;
  buffer[1] = levels.X20;
  return 0;
}

// Nothing is running to stop; this only reports whether the board is open.
std::int32_t StopAcquisition(std::int32_t* /*board*/) { return TheBoard().Open ? 0 : 1; }
} // namespace

const TBoardBackend& SimulatedBackend() {
  // The order must match the fields of TBoardBackend, which are matched by position.
  static const TBoardBackend backend{InitBoard,   CloseBoard,       GetSerialNumber, SetTimeStep,
                                     SetAcqNbPts, StartAcquisition, MakeAcquisition, StopAcquisition};
  return backend;
}
