// Runs through the real board library and libsigrok's own drivers against emulated
// instruments: a meter on a pseudo-terminal, a bench meter and a power supply on a TCP
// port of 127.0.0.1. Each recording is compared step by step with what was served.

#include "instruments/Emulator.h"

#include "board/DeviceChoice.h"

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "acquisition/BoardDevices.h"
#include "acquisition/QuindralUSB.h"
#include "global/Global.h"
#include "store/Signal.h"
#include "store/Zoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

// A SCPI driver's reads leave a few bytes of glib's behind; the fast unwinder ends their
// stacks in the C library, where the suppressions for libsigrok and glib cannot see them.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace {

using instruments::Clock;
using instruments::TEmulator;
using instruments::TReading;

constexpr double kStep = 0.01; // 6250 units of 1/625000 s

class InstrumentRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetGlobals();
    ResetAcquisition();
    Signal.SetNbCrv(2);
    Actions.SetAcqNbPoints = [] { PlanAcquisition(); };
    Actions.RefreshMainDisplay = [this] {
      // The run's first refresh follows its first sample, which the device's first reading starts.
      if (!Started) Start = Clock::now();
      Started = true;
      CopyChannelsToSignal(Signal);
    };
    Actions.StartRealTime = [this] { StartRealTime(Signal, Actions); };
    Actions.SetTpsReelDown = [](bool) {};
  }
  void TearDown() override {
    BoardClose();
    ChooseBoardDevice({});
  }

  void Open(const TBoardDeviceChoice& choice) {
    ASSERT_TRUE(ChooseBoardDevice(choice));
    ASSERT_EQ(BoardInit(), 0) << choice.Driver << ": " << BoardDeviceStatus().Reason;
    BoardReadSerial();
    BoardSetTimeStep(6250);
  }

  // One run of the given seconds on the stack, as the window's button starts it.
  void Record(double seconds) {
    RequestedTotalTime = seconds;
    Started = false;
    TpsReelClick(true, Actions);
  }

  static std::vector<int> Levels(const TDataArray& percent) {
    std::vector<int> levels;
    for (double p : percent) levels.push_back(static_cast<int>(std::lround(p / 100.0 * 4095.0)));
    return levels;
  }

  TZoom View;
  TSignal Signal{&View};
  TRunActions Actions;
  Clock::time_point Start;
  bool Started = false;
};

// Every step shows the reading last served, or a hold of the one before; none is lost,
// and each shows within a few steps of its serving.
void ExpectShownAsServed(const instruments::TMatch& m, int atLeast) {
  EXPECT_EQ(m.FirstWrong, -1) << m.Explain();
  EXPECT_EQ(m.Lost, 0) << m.Explain();
  EXPECT_GE(m.Shown, atLeast) << m.Explain();
  // Bounds for a loaded machine; the figures themselves are in the failure's text.
  EXPECT_LT(std::abs(m.MedianDelayMs), 100.0) << m.Explain();
  EXPECT_LT(m.WorstDelayMs, 1000.0) << m.Explain();
  EXPECT_LT(m.TrailingHold, 100) << m.Explain(); // a second: the meter never went quiet
}

// Both serial protocols: frames sent on request, and a query answered line by line. The
// ramp never reads exactly 0, which the query driver drops as a meter switching modes.
TEST_F(InstrumentRunTest, SerialMetersRecordEachReadingTheyServedAtItsLevel) {
  struct TCase {
    const char *Protocol, *Driver, *Model;
    int AtLeast;
  };
  for (const TCase& c : {TCase{"metex", "metex-me31", "ME-31", 8}, TCase{"fluke", "fluke-dmm", "187", 15}}) {
    SCOPED_TRACE(c.Driver);
    TEmulator meter(instruments::SerialDmmScript(),
                    {"--protocol", c.Protocol, "--wave", "ramp", "--low", "-4.5", "--high", "5", "--cycle", "9"});
    ASSERT_TRUE(meter.Ready()) << meter.Failed();
    Open(DeviceChoice(c.Driver, {{"conn", meter.Connection()}}, "P1", "", -10.0, 10.0));
    EXPECT_NE(BoardDeviceInUse().find(c.Model), std::string::npos) << BoardDeviceInUse();
    Record(3.0);
    ASSERT_EQ(LineX1Data.size(), 304u);
    const instruments::TMatch m =
        instruments::MatchRecording(Levels(LineX1Data), Start, kStep, meter.Served(), -10, 10);
    ExpectShownAsServed(m, c.AtLeast);
    std::cout << c.Driver << ": " << m.Explain() << "\n";
    BoardClose();
  }
}

TEST_F(InstrumentRunTest, ScpiMeterRecordsEachReadingItServedAtItsLevelAndTime) {
  TEmulator meter(instruments::ScpiScript(), {"--kind", "dmm", "--wave", "ramp", "--cycle", "23"});
  ASSERT_TRUE(meter.Ready()) << meter.Failed();
  Open(DeviceChoice("scpi-dmm", {{"conn", instruments::TcpConnection(meter)}}, "P1", "", -10.0, 10.0));
  EXPECT_NE(BoardDeviceInUse().find("34405A"), std::string::npos) << BoardDeviceInUse();
  Record(3.0);
  const instruments::TMatch m = instruments::MatchRecording(Levels(LineX1Data), Start, kStep, meter.Served(), -10, 10);
  ExpectShownAsServed(m, 60); // up to 100 a second, fewer on a loaded machine
  std::cout << "SCPI meter: " << m.Explain() << "\n";
}

TEST_F(InstrumentRunTest, PowerSupplyRecordsItsVoltageAndCurrentOnTheTwoChannels) {
  TEmulator supply(instruments::ScpiScript(),
                   {"--kind", "pps", "--wave", "ramp", "--low", "1", "--high", "10", "--cycle", "11", "--load", "10"});
  ASSERT_TRUE(supply.Ready()) << supply.Failed();
  Open(DeviceChoice("scpi-pps", {{"conn", instruments::TcpConnection(supply)}}, "V1", "I1", 0.0, 20.0, 0.0, 2.0));
  Record(3.0);
  std::vector<TReading> volts = supply.Served(), amperes = volts;
  for (TReading& r : amperes) r.Value /= 10.0;
  const instruments::TMatch v = instruments::MatchRecording(Levels(LineX1Data), Start, kStep, volts, 0, 20);
  const instruments::TMatch a = instruments::MatchRecording(Levels(LineX20Data), Start, kStep, amperes, 0, 2);
  ExpectShownAsServed(v, 10);
  ExpectShownAsServed(a, 10);
  std::cout << "supply volts: " << v.Explain() << "\nsupply amperes: " << a.Explain() << "\n";
}

} // namespace
