/*
 * Runs an emulator script under python3 as a child process, reads the connection it announces, and
 * later parses the log of the readings it served. The constructor forks and waits up to kReadyMs
 * for a line beginning "READY ". On any failure it records a reason in FFailed and stops the
 * child. The destructor stops the child and removes the temporary log. MatchRecording walks the
 * recorded levels step by step, taking the served readings in order and tallying how well the
 * recording explains them.
 */
#include "Emulator.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace instruments {

namespace {

// python3 starts in well under a second; a loaded machine may take several.
constexpr int kReadyMs = 20000;

// Creates an empty unique file and returns its name, or an empty string if mkstemp fails; the
// descriptor is closed because the child opens the file by name.
std::string TemporaryLog() {
  char name[] = "/tmp/quindral-emulator-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return {};
  close(fd);
  return name;
}

// Maps volts linearly onto 0…4095, then rounds and clamps; an infinite value goes straight to an
// end. Example: low -10, high 10, 0 V gives 0.5 × 4095 = 2047.5, which rounds to 2048.
int LevelOf(double volts, double low, double high) {
  if (std::isinf(volts)) return volts > 0 ? 4095 : 0;
  return static_cast<int>(std::clamp(std::lround((volts - low) / (high - low) * 4095.0), 0L, 4095L));
}

} // namespace

std::string SerialDmmScript() { return QUINDRAL_INSTRUMENTS_DIR "/serial_dmm.py"; }
std::string ScpiScript() { return QUINDRAL_INSTRUMENTS_DIR "/scpi_instrument.py"; }

TEmulator::TEmulator(const std::string& script, const std::vector<std::string>& args) {
  FLog = TemporaryLog();
  int out[2];
  if (FLog.empty() || pipe(out) != 0) {
    FFailed = "no log file or pipe";
    return;
  }
  std::vector<std::string> argv{"python3", script};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.insert(argv.end(), {"--log", FLog});
  FPid = fork();
  if (FPid == 0) {
    // If the test process dies, the child is sent SIGTERM, so no emulator is left running.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> c;
    // execvp needs a null-terminated array of mutable pointers; argv stays alive until the exec.
    for (std::string& a : argv) c.push_back(a.data());
    c.push_back(nullptr);
    execvp(c[0], c.data());
    // This line is reached only when execvp fails.
    _exit(127);
  }
  // The parent closes its write end so that read returns 0 once the child exits, rather than
  // waiting out the bound.
  close(out[1]);
  if (FPid < 0) {
    close(out[0]);
    FFailed = "fork failed";
    return;
  }
  // The one line READY <connection>, within the bound.
  std::string line;
  const auto end = Clock::now() + std::chrono::milliseconds(kReadyMs);
  while (line.find('\n') == std::string::npos && Clock::now() < end) {
    pollfd p{out[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    // The poll timeout is the time left, at least 1 ms so that a value rounded down to 0 cannot
    // spin; a timeout just rechecks the bound.
    if (poll(&p, 1, static_cast<int>(std::max<long long>(1, left))) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    // End of file or a read error ends the wait early.
    if (n <= 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  const std::string ready = "READY ";
  if (line.rfind(ready, 0) != 0 || line.find('\n') == std::string::npos) {
    FFailed = "no READY line from " + script + ": '" + line + "'";
    Stop();
    return;
  }
  // The text between "READY " and the first newline; "READY 5555\n" gives "5555".
  FConnection = line.substr(ready.size(), line.find('\n') - ready.size());
}

TEmulator::~TEmulator() {
  Stop();
  if (!FLog.empty()) std::remove(FLog.c_str());
}

bool TEmulator::Running() {
  if (FPid <= 0) return false;
  int status = 0;
  // A return of 0 means the child is still running; an exit or an error marks it as gone.
  if (waitpid(FPid, &status, WNOHANG) == 0) return true;
  FPid = -1;
  return false;
}

void TEmulator::Stop() {
  if (FPid <= 0) return;
  kill(FPid, SIGTERM);
  int status = 0;
  waitpid(FPid, &status, 0);
  // With FPid at -1, later calls do nothing, including the destructor's call after a failed
  // constructor.
  FPid = -1;
}

std::vector<TReading> TEmulator::Served() const {
  std::vector<TReading> readings;
  std::ifstream in(FLog);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    TReading r;
    double seconds = 0.0;
    std::string value;
    // Each line holds an index, seconds on the steady clock, and a value, where "inf" means
    // overload.
    if (!(fields >> r.Index >> seconds >> value)) break; // a line still being written
    r.Time = Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
    r.Value = value == "inf" ? HUGE_VAL : std::strtod(value.c_str(), nullptr);
    readings.push_back(r);
  }
  return readings;
}

std::string TMatch::Explain() const {
  std::ostringstream out;
  out << "leading " << Leading << ", matched " << Matched << ", first wrong step " << FirstWrong << ", shown " << Shown
      << ", lost " << Lost << ", held at the end " << TrailingHold << ", delay median " << MedianDelayMs
      << " ms, worst " << WorstDelayMs << " ms";
  return out.str();
}

TMatch MatchRecording(const std::vector<int>& levels, Clock::time_point start, double stepSeconds,
                      const std::vector<TReading>& served, double low, double high) {
  TMatch m;
  const auto stepTime = [&](std::size_t i) {
    return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(i * stepSeconds));
  };
  // Readings served before start are skipped and never matched.
  std::size_t next = 0;
  while (next < served.size() && served[next].Time < start) ++next;
  // The mean level of the g readings from next, as the board takes one step of them.
  const auto groupLevel = [&](std::size_t g) {
    double sum = 0.0;
    for (std::size_t k = next; k < next + g; ++k) {
      if (std::isinf(served[k].Value)) return LevelOf(served[k].Value, low, high);
      sum += served[k].Value;
    }
    return LevelOf(sum / static_cast<double>(g), low, high);
  };
  std::vector<double> delays;
  bool started = false;
  std::size_t lastShown = 0;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (started && levels[i] == levels[i - 1]) {
      ++m.Matched; // a hold
      continue;
    }
    std::size_t taken = 0;
    // Tries groups of one, two, then three readings and takes the first whose mean is within one
    // level. Example: readings of 1.0 and 1.2 V on -10…10 give 2252 alone and 2273 as a mean, so a
    // step of 2273 takes two.
    for (std::size_t g = 1; g <= 3 && next + g <= served.size() && !taken; ++g)
      if (std::abs(groupLevel(g) - levels[i]) <= 1) taken = g;
    if (!taken) {
      if (!started) {
        ++m.Leading;
        continue;
      }
      m.FirstWrong = static_cast<int>(i);
      break;
    }
    started = true;
    ++m.Matched;
    lastShown = i;
    // A negative delay means the step came before the reading's logged time.
    delays.push_back(std::chrono::duration<double, std::milli>(stepTime(i) - served[next].Time).count());
    next += taken;
    m.Shown += static_cast<int>(taken);
  }
  if (!started) m.FirstWrong = 0;
  if (started && m.FirstWrong < 0) m.TrailingHold = static_cast<int>(levels.size() - 1 - lastShown);
  // Readings left over are lost only if they were served before the run's final second.
  const auto lastCounted = stepTime(levels.size()) - std::chrono::seconds(1);
  for (std::size_t k = next; k < served.size(); ++k)
    if (served[k].Time < lastCounted) ++m.Lost;
  if (!delays.empty()) {
    std::sort(delays.begin(), delays.end());
    // With an even count, this takes the upper of the two middle values.
    m.MedianDelayMs = delays[delays.size() / 2];
    m.WorstDelayMs = delays.back();
  }
  return m;
}

} // namespace instruments
