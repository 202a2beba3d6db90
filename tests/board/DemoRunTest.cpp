// Runs on libsigrok's demo device through the real board library: the device paces
// itself in real time, so each run here takes its seconds.

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "acquisition/BoardDevices.h"
#include "acquisition/QuindralUSB.h"
#include "board/DeviceChoice.h"
#include "global/Global.h"
#include "store/Signal.h"
#include "store/Zoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class DemoRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetGlobals();
    ResetAcquisition();
    Signal.SetNbCrv(2);
    Actions.SetAcqNbPoints = [] { PlanAcquisition(); };
    Actions.RefreshMainDisplay = [this] {
      CopyChannelsToSignal(Signal);
      if (OnRefresh) OnRefresh();
    };
    Actions.StartRealTime = [this] { StartRealTime(Signal, Actions); };
    Actions.SetTpsReelDown = [](bool) {};
  }
  void TearDown() override {
    BoardClose();
    ChooseBoardDevice({});
  }

  // Opens the demo with A0 and A1 over -10…10 V, as the program's start-up does.
  void OpenDemo(const TBoardDeviceChoice& choice = DemoChoice()) {
    ASSERT_TRUE(ChooseBoardDevice(choice));
    ASSERT_EQ(BoardInit(), 0);
    BoardReadSerial();
    BoardSetTimeStep(6250);
  }

  // The levels of one channel: percent back to 0…4095.
  static std::vector<int> Levels(const TDataArray& percent) {
    std::vector<int> levels;
    for (double p : percent) levels.push_back(static_cast<int>(std::lround(p / 100.0 * 4095.0)));
    return levels;
  }

  TZoom View;
  TSignal Signal{&View};
  TRunActions Actions;
  std::function<void()> OnRefresh;
};

TEST_F(DemoRunTest, ThreeSecondsRecordTheirPlannedSamplesInRealTimeWithTheDemoShapes) {
  OpenDemo();
  EXPECT_NE(BoardDeviceInUse().find("demo"), std::string::npos);
  RequestedTotalTime = 3.0;
  const auto start = Clock::now();
  TpsReelClick(true, Actions);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ASSERT_EQ(AcqNbPoints, 304);
  ASSERT_EQ(LineX1Data.size(), 304u);
  // Never ahead of real time; behind it by at most the demo's own delivery, every 0.1 s.
  EXPECT_GE(seconds, 304 * 0.01 * 0.99);
  EXPECT_LE(seconds, 304 * 0.01 * 1.01 + 0.1);

  // A0 is a square wave between the range's ends, five samples each; A1 a sine of 20 samples
  // over the whole range.
  const std::vector<int> a0 = Levels(LineX1Data), a1 = Levels(LineX20Data);
  for (std::size_t i = 0; i + 20 < a0.size(); ++i) {
    ASSERT_TRUE(a0[i] == 0 || a0[i] == 4095) << i;
    ASSERT_EQ(a0[i], a0[i + 10]) << i;
    ASSERT_NE(a0[i], a0[i + 5]) << i;
    ASSERT_NEAR(a1[i], a1[i + 20], 1) << i;
    ASSERT_NEAR(a1[i], 4095 - a1[i + 10], 1) << i;
  }
  EXPECT_EQ(std::count(a0.begin(), a0.begin() + 10, 0), 5);
  EXPECT_EQ(*std::max_element(a1.begin(), a1.end()), 4095);
  EXPECT_EQ(*std::min_element(a1.begin(), a1.end()), 0);
}

} // namespace

namespace {

// A device setting in the choice's options reaches the device: the demo's square wave is
// as high as its amplitude and centred on its offset.
TEST_F(DemoRunTest, ADeviceSettingInTheOptionsReachesTheDevice) {
  OpenDemo(DemoChoice({{"amplitude", "5"}, {"offset", "2"}}));
  RequestedTotalTime = 0.4;
  TpsReelClick(true, Actions);
  const std::vector<int> a0 = Levels(LineX1Data);
  ASSERT_FALSE(a0.empty());
  // -5 + 2 and 5 + 2 V over -10…10 V
  for (int level : a0) ASSERT_TRUE(level == 1433 || level == 3481) << level;
  EXPECT_NE(std::count(a0.begin(), a0.end(), 1433), 0);
  EXPECT_NE(std::count(a0.begin(), a0.end(), 3481), 0);
}

// Options that cannot be used are refused at once, with a reason: those the driver does not
// take before any device sees them, a device's setting it lacks once it is open.
TEST_F(DemoRunTest, OptionsTheDriverDoesNotTakeAreRefusedBeforeTheyReachIt) {
  const struct {
    TBoardDeviceChoice Choice;
    const char* Reason;
  } cases[] = {
      {DeviceChoice("demo", {{"analog_channels", "1000000000"}}, "A0", "", -10, 10), "analog_channels=1000000000"},
      {DeviceChoice("demo", {{"analog_channels", "two"}}, "A0", "", -10, 10), "analog_channels=two"},
      {DeviceChoice("demo", {{"no_such_key", "1"}}, "A0", "", -10, 10), "no_such_key"},
      {DeviceChoice("demo", {{"amplitude", "inf"}}, "A0", "", -10, 10), "amplitude=inf"},
      {DeviceChoice("demo", {{"conn", "/dev/null"}}, "A0", "", -10, 10), "conn"},
      {DeviceChoice("demo", {}, "A0", "", 0, 0), "range"},
      {DeviceChoice("demo", {}, "A0", "A1", -10, 10, 3, 3), "range"},
      {DeviceChoice("no-such-driver", {}, "A0", "", -10, 10), "no-such-driver"},
  };
  for (const auto& c : cases) {
    const auto start = Clock::now();
    ChooseBoardDevice(c.Choice);
    EXPECT_NE(BoardInit(), 0) << c.Reason;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1)) << c.Reason;
    const TBoardDeviceStatus status = BoardDeviceStatus();
    EXPECT_NE(status.Reason.find(c.Reason), std::string::npos) << status.Reason;
    EXPECT_EQ(BoardDeviceInUse(), "");
  }
}

} // namespace

namespace {

// A channel set up for volts that reads another quantity stops the run at its first such
// reading, and nothing of that quantity is recorded.
TEST_F(DemoRunTest, AReadingOfAnotherQuantityThanTheChannelsIsRefused) {
  TBoardDeviceChoice choice = DemoChoice({{"measured_quantity", "current"}});
  choice.Set(BoardKey::Quantity1, "voltage");
  OpenDemo(choice);
  RequestedTotalTime = 1.0;
  TpsReelClick(true, Actions);
  const TBoardDeviceStatus status = BoardDeviceStatus();
  EXPECT_EQ(status.Fault, QUINDRAL_DEVICE_QUANTITY);
  EXPECT_EQ(status.Device, "demo");
  EXPECT_EQ(status.Measured, "current");
  EXPECT_EQ(status.Expected, "voltage");
  EXPECT_TRUE(std::all_of(LineX1Data.begin(), LineX1Data.end(), [](double v) { return v == 0.0; }));
}

} // namespace
