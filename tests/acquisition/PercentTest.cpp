/*
 * Checks the raw-to-percent conversion and the board wrappers against a fake board.
 * ConvertToPercent turns each channel's word in RawValues into PercentValues as raw / 4095 × 100,
 * with no clamp. Each board routine is expected to hand the fake the address of the global
 * BoardHandle along with its own arguments.
 */
#include "acquisition/Acquisition.h"
#include "acquisition/QuindralUSB.h"
#include "fakes/FakeBoard.h"
#include "global/Global.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

TEST(Percent, FullScaleIs4095AndNothingIsClamped) {
  const struct {
    std::uint16_t Raw;
    double Percent;
  } cases[] = {{0, 0.0}, {4095, 100.0}, {2048, 2048.0 / 4095.0 * 100.0}, {8190, 200.0}};
  for (const auto& c : cases) {
    RawValues[0] = c.Raw;
    RawValues[1] = c.Raw;
    ConvertToPercent();
    EXPECT_EQ(PercentValues[0], c.Percent) << c.Raw;
    EXPECT_EQ(PercentValues[1], c.Percent) << c.Raw;
  }
  // 2048 / 4095 × 100 = 50.0122…, the readable figure behind the exact mid-scale case above.
  RawValues[0] = 2048;
  ConvertToPercent();
  EXPECT_NEAR(PercentValues[0], 50.012, 0.001);
}

// Every raw value a word can hold, on both channels, as the division gives it.
TEST(Percent, EveryRawValueAsItsDivision) {
  // The counter is 32-bit because a 16-bit one would wrap to 0 after 0xFFFF and the loop would
  // never end.
  for (std::uint32_t raw = 0; raw <= 0xFFFF; ++raw) {
    RawValues[0] = static_cast<std::uint16_t>(raw);
    RawValues[1] = static_cast<std::uint16_t>(0xFFFF - raw);
    ConvertToPercent();
    ASSERT_EQ(std::bit_cast<std::uint64_t>(PercentValues[0]),
              std::bit_cast<std::uint64_t>(static_cast<double>(raw) / 4095.0 * 100.0))
        << raw;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(PercentValues[1]),
              std::bit_cast<std::uint64_t>(static_cast<double>(0xFFFF - raw) / 4095.0 * 100.0))
        << raw;
  }
}

TEST(BoardRoutines, PassTheBoardVariableAndTheirArguments) {
  FakeBoard::Reset();
  ResetGlobals();
  ResetAcquisition();
  FakeBoard::InitHandles = {7};
  EXPECT_EQ(BoardInit(), 7);
  // Only one handle is queued, so the second init is expected to return 0.
  EXPECT_EQ(BoardInit(), 0);
  BoardReadSerial();
  EXPECT_EQ(SerialNumber, 4321);
  BoardSetTimeStep(6250);
  BoardSetNbPts(251);
  BoardStart();
  BoardStop();
  BoardClose();
  for (const auto& call : FakeBoard::Calls()) EXPECT_EQ(call.Board, &BoardHandle) << call.Name;
  EXPECT_EQ(FakeBoard::CallsOf("SetTimeStep")[0].Args, std::vector<std::int32_t>{6250});
  EXPECT_EQ(FakeBoard::CallsOf("SetAcqNbPts")[0].Args, std::vector<std::int32_t>{251});
}

TEST(BoardRoutines, ReadSampleUsesAZeroedBufferAndIgnoresWordTwo) {
  FakeBoard::Reset();
  FakeBoard::Sample = [](std::int64_t, std::uint16_t* w) {
    w[0] = 4095;
    w[1] = 2048;
    w[2] = 0xFFFF;
  };
  // Read twice, so the second call must also find its buffer zeroed rather than holding the first
  // read's words.
  BoardReadSample();
  BoardReadSample();
  for (const auto& call : FakeBoard::CallsOf("MakeAcquisition"))
    EXPECT_EQ(call.Args, (std::vector<std::int32_t>{1, 0, 0, 0})); // count 1, buffer zeroed
  EXPECT_EQ(RawValues[0], 4095);
  EXPECT_EQ(RawValues[1], 2048);
  EXPECT_EQ(PercentValues[0], 100.0);
}

} // namespace
