// Every way an emulated instrument fails, on each of the four drivers, through the real board
// library: the run stops at the fault with what it recorded before, the device says what
// happened in time for the window to tell the user, and nothing hangs or ends the program.

#include "board/DeviceChoice.h"
#include "instruments/Emulator.h"

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "acquisition/BoardDevices.h"
#include "acquisition/QuindralUSB.h"
#include "global/Global.h"
#include "store/Signal.h"
#include "store/Zoom.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace {

using instruments::Clock;
using instruments::TEmulator;

constexpr double kStep = 0.01;
constexpr double kFaultAfter = 1.0;

struct TDriver {
  const char* Name;
  bool Serial;
  const char* Protocol; // the emulator's
  const char* Channel1;
  const char* Channel2;
};

const TDriver kDrivers[] = {
    {"metex-me31", true, "metex", "P1", ""},
    {"fluke-dmm", true, "fluke", "P1", ""},
    {"scpi-dmm", false, "dmm", "P1", ""},
    {"scpi-pps", false, "pps", "V1", "I1"},
};

// What a fault ends as: the fault the device reports (none: the run goes to its end).
struct TFault {
  const char* Kind;
  int Reported;
};

const TFault kFaults[] = {
    {"close", QUINDRAL_DEVICE_SILENT}, // or ENDED: a driver that sees the line go ends its stream
    {"hang", QUINDRAL_DEVICE_SILENT},  {"garbage", QUINDRAL_DEVICE_SILENT},
    {"overload", QUINDRAL_DEVICE_OK},  {"slow", QUINDRAL_DEVICE_OK},
};

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

class InstrumentFaultTest : public ::testing::TestWithParam<TDriver> {
protected:
  void SetUp() override {
    ResetGlobals();
    ResetAcquisition();
    Signal.SetNbCrv(2);
    Actions.SetAcqNbPoints = [] { PlanAcquisition(); };
    // As the window's watch does between refreshes: a fault stops the run.
    Actions.RefreshMainDisplay = [this] {
      // The run's first refresh follows its first sample, which the device's first reading starts.
      if (!RunStart) RunStart = Clock::now();
      CopyChannelsToSignal(Signal);
      if (Told) return;
      const TBoardDeviceStatus status = BoardDeviceStatus();
      if (status.Fault == QUINDRAL_DEVICE_OK) return;
      Told = Clock::now();
      Status = status;
      TpsReelClick(false, Actions);
    };
    Actions.StartRealTime = [this] { StartRealTime(Signal, Actions); };
    Actions.SetTpsReelDown = [](bool) {};
  }
  void TearDown() override {
    BoardClose();
    ChooseBoardDevice({});
  }

  std::vector<std::string> Args(const TDriver& d, const std::vector<std::string>& more) const {
    std::vector<std::string> args;
    if (d.Serial)
      args = {"--protocol", d.Protocol};
    else
      args = {"--kind", d.Protocol};
    for (const char* a : {"--wave", "ramp", "--low", "-4.5", "--high", "5", "--cycle", "9", "--quiet"})
      args.push_back(a);
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  TBoardDeviceChoice Choice(const TDriver& d, const TEmulator& e) const {
    const std::string conn = d.Serial ? e.Connection() : instruments::TcpConnection(e);
    return DeviceChoice(d.Name, {{"conn", conn}}, d.Channel1, d.Channel2, -10.0, 10.0, -10.0, 10.0);
  }

  TZoom View;
  TSignal Signal{&View};
  TRunActions Actions;
  std::optional<Clock::time_point> Told, RunStart;
  TBoardDeviceStatus Status;
};

void PrintTo(const TDriver& d, std::ostream* os) { *os << d.Name; }

std::string Script(const TDriver& d) { return d.Serial ? instruments::SerialDmmScript() : instruments::ScpiScript(); }

int Level(double percent) { return static_cast<int>(std::lround(percent / 100.0 * 4095.0)); }

TEST_P(InstrumentFaultTest, EachFaultStopsTheRunThereOrIsRecordedAsMeasured) {
  const TDriver& d = GetParam();
  for (const TFault& f : kFaults) {
    SCOPED_TRACE(std::string(d.Name) + ", " + f.Kind);
    Told.reset();
    RunStart.reset();
    TEmulator meter(Script(d), Args(d, {"--fault", f.Kind, "--fault-after", "1"}));
    ASSERT_TRUE(meter.Ready()) << meter.Failed();
    ASSERT_TRUE(ChooseBoardDevice(Choice(d, meter)));
    ASSERT_EQ(BoardInit(), 0);
    BoardSetTimeStep(6250);
    RequestedTotalTime = 5.0;
    const Clock::time_point start = Clock::now();
    const double cpu = CpuSeconds();
    TpsReelClick(true, Actions);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpuShare = (CpuSeconds() - cpu) / seconds;
    const std::vector<instruments::TReading> served = meter.Served();
    ASSERT_FALSE(served.empty());
    const std::size_t kept = LineX1Data.size();
    // The fault begins a second after the first reading served.
    const Clock::time_point fault =
        served.front().Time + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFaultAfter));
    double toMessage = -1;
    if (Told) toMessage = std::chrono::duration<double>(*Told - fault).count();
    std::printf("| %s | %s | %s | %zu samples (%.2f s) | %s | cpu %.0f %% |\n", f.Kind, d.Name,
                Told ? ("fault " + std::to_string(Status.Fault) + " since " + std::to_string(Status.Since)).c_str()
                     : "none",
                kept, static_cast<double>(kept) * kStep,
                toMessage >= 0 ? (std::to_string(toMessage) + " s to the message").c_str() : "-", cpuShare * 100);

    if (f.Reported == QUINDRAL_DEVICE_OK) {
      EXPECT_FALSE(Told) << Status.Fault << " " << Status.Reason;
      EXPECT_EQ(kept, 504u);
      if (std::string(f.Kind) == "overload" && std::string(d.Name) != "fluke-dmm") {
        // The overload is the top of the range from the fault on, never the bottom.
        const int last = Level(LineX1Data.back());
        EXPECT_EQ(last, 4095);
      }
    } else {
      ASSERT_TRUE(Told) << "no fault told";
      EXPECT_TRUE(Status.Fault == QUINDRAL_DEVICE_SILENT || Status.Fault == QUINDRAL_DEVICE_ENDED) << Status.Fault;
      EXPECT_NE(Status.Device.find(d.Name), std::string::npos) << Status.Device;
      // Told about 2 s after the last reading, the run stopped there: what was recorded
      // before stays, and the run ends long before its planned 5 s.
      EXPECT_LT(toMessage, 3.0);
      EXPECT_GT(kept, 80u);
      EXPECT_LT(kept, 420u);
      EXPECT_NEAR(Status.Since, kFaultAfter, 0.6);
      EXPECT_LT(cpuShare, 0.9) << "a busy loop";
      // The steps up to the fault show what was served.
      std::vector<int> levels;
      for (std::size_t i = 0; i < kept && static_cast<double>(i) * kStep < Status.Since; ++i)
        levels.push_back(Level(LineX1Data[i]));
      const instruments::TMatch m =
          instruments::MatchRecording(levels, RunStart.value_or(start), kStep, served, -10, 10);
      // (a step that took more readings than the match allows, on a loaded machine, aside)
      // the leading steps hold the run's first reading, served before the match's start
      EXPECT_GE(m.Leading + m.Matched, static_cast<int>(levels.size()) * 95 / 100) << m.Explain();
      EXPECT_GT(m.Shown, 0) << m.Explain();
    }
    BoardClose();
  }
}

// Silent at identification: not found within the probe's bound, with the device named.
TEST_P(InstrumentFaultTest, AnInstrumentSilentAtIdentificationIsNotFoundInTime) {
  const TDriver& d = GetParam();
  TEmulator meter(Script(d), Args(d, {"--fault", "mute"}));
  ASSERT_TRUE(meter.Ready()) << meter.Failed();
  ASSERT_TRUE(ChooseBoardDevice(Choice(d, meter)));
  const Clock::time_point start = Clock::now();
  EXPECT_NE(BoardInit(), 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_LT(seconds, 4.0);
  const TBoardDeviceStatus status = BoardDeviceStatus();
  EXPECT_EQ(status.Fault, QUINDRAL_DEVICE_NOT_FOUND);
  EXPECT_NE(status.Device.find(d.Name), std::string::npos) << status.Device;
  EXPECT_FALSE(status.Reason.empty());
  std::printf("| mute | %s | not found after %.2f s: %s |\n", d.Name, seconds, status.Reason.c_str());
}

// A serial meter: its identity does not follow its port, and a second run starts at a
// reading of its own, not one left in the port since the first.
class SerialMeterTest : public InstrumentFaultTest {};

TEST_F(SerialMeterTest, KeepsItsSerialNumberOnAnotherPortAndStartsARunAtAFreshReading) {
  const TDriver& d = kDrivers[0];
  std::int32_t first = 0;
  {
    TEmulator meter(Script(d), Args(d, {}));
    ASSERT_TRUE(meter.Ready()) << meter.Failed();
    ASSERT_TRUE(ChooseBoardDevice(Choice(d, meter)));
    ASSERT_EQ(BoardInit(), 0);
    QUINDRAL_GetSerialNumber(&BoardHandle, &first);
    BoardClose();
  }
  TEmulator meter(Script(d), Args(d, {"--cycle", "200"}));
  ASSERT_TRUE(meter.Ready()) << meter.Failed();
  ASSERT_TRUE(ChooseBoardDevice(Choice(d, meter)));
  ASSERT_EQ(BoardInit(), 0);
  std::int32_t second = 0;
  QUINDRAL_GetSerialNumber(&BoardHandle, &second);
  EXPECT_EQ(first, second) << "another port, another meter";
  BoardSetTimeStep(6250);
  RequestedTotalTime = 0.5;
  TpsReelClick(true, Actions);
  std::this_thread::sleep_for(std::chrono::seconds(3)); // readings pile up in the port
  RunStart.reset();
  const Clock::time_point pressed = Clock::now();
  TpsReelClick(true, Actions);
  ASSERT_TRUE(RunStart);
  ASSERT_FALSE(LineX1Data.empty());
  const int level = Level(LineX1Data[0]);
  const std::vector<instruments::TReading> served = meter.Served();
  const auto shown = std::find_if(served.rbegin(), served.rend(), [&](const instruments::TReading& r) {
    return std::abs(static_cast<int>(std::lround((r.Value + 10.0) / 20.0 * 4095.0)) - level) <= 1;
  });
  ASSERT_NE(shown, served.rend()) << level;
  // Served at most a frame's time (14 characters at 600 baud) before the run was asked for.
  EXPECT_GT(shown->Time, pressed - std::chrono::milliseconds(400))
      << std::chrono::duration<double>(pressed - shown->Time).count() << " s before the run";
}

INSTANTIATE_TEST_SUITE_P(Drivers, InstrumentFaultTest, ::testing::ValuesIn(kDrivers),
                         [](const ::testing::TestParamInfo<TDriver>& info) {
                           std::string name = info.param.Name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

} // namespace
