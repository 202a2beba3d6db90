#pragma once

// An emulated instrument run as a child process, and what a recording made from it should
// hold. The emulators (serial_dmm.py, scpi_instrument.py) log every reading they serve with
// its time on the steady clock, which the test shares with them.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace instruments {

using Clock = std::chrono::steady_clock;

struct TReading {
  long Index = 0;
  Clock::time_point Time;
  double Value = 0.0; // +inf for an overload
};

class TEmulator {
public:
  // Starts python3 <script> <args> --log <file> and waits for its READY line; Connection()
  // is then what followed READY (a pty path, or a port). Failed() tells why it did not.
  TEmulator(const std::string& script, const std::vector<std::string>& args);
  ~TEmulator();
  TEmulator(const TEmulator&) = delete;
  TEmulator& operator=(const TEmulator&) = delete;

  bool Ready() const { return !FConnection.empty(); }
  const std::string& Failed() const { return FFailed; }
  const std::string& Connection() const { return FConnection; }
  // The readings served so far, in order.
  std::vector<TReading> Served() const;
  bool Running();
  void Stop();

private:
  pid_t FPid = -1;
  std::string FLog, FConnection, FFailed;
};

// The serial meter on its pty, and the SCPI instruments on their port.
std::string SerialDmmScript();
std::string ScpiScript();
inline std::string TcpConnection(const TEmulator& e) { return "tcp-raw/127.0.0.1/" + e.Connection(); }

// How a recording of levels 0…4095, one each step from start, matches what was served.
struct TMatch {
  int Leading = 0;      // steps before the first served reading shows
  int Matched = 0;      // steps explained by the readings (a new one, the mean of a few, or a hold)
  int FirstWrong = -1;  // the first step that none explains, -1 when all are
  int Shown = 0;        // readings the recording shows
  int Lost = 0;         // readings served during the run that it does not show
  int TrailingHold = 0; // steps after the one that showed the last reading shown
  double MedianDelayMs = 0.0, WorstDelayMs = 0.0; // from a reading's serving to its step
  std::string Explain() const;
};

// Levels of one channel against the readings, low and high the volts of level 0 and 4095.
// A step holds the previous one's level or the mean of the next one to three readings;
// readings served before start are those a run may not show. Readings served in the last
// second of the run are not counted as lost.
TMatch MatchRecording(const std::vector<int>& levels, Clock::time_point start, double stepSeconds,
                      const std::vector<TReading>& served, double low, double high);

} // namespace instruments
