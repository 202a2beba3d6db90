#include "CalibrationFixture.h"
#include "support/PipeGuard.h"

#include <sys/stat.h>

namespace {

TEST_F(CalibrationTest, NoFileGivesExactlyTwoZeros) {
  CalibTable = {5.0f};
  LoadCalibration(Record());
  EXPECT_EQ(CalibTable, (std::vector<float>{0.0f, 0.0f}));
  EXPECT_TRUE(Reports.empty());
}

TEST_F(CalibrationTest, CountZeroGivesAnEmptyTable) {
  WriteFile("1234.ETA", 0, {});
  LoadCalibration(Record());
  EXPECT_TRUE(CalibTable.empty());
  EXPECT_TRUE(Reports.empty());
}

TEST_F(CalibrationTest, ValuesAreStoredBitForBitAndTrailingBytesIgnored) {
  // A signalling NaN, a negative zero and the smallest subnormal survive only an exact copy.
  const std::vector<std::uint32_t> values = {0x7F800001u, 0x80000000u, 0x00000001u};
  WriteFile("1234.ETA", 3, values, "trailing bytes");
  LoadCalibration(Record());
  ASSERT_EQ(CalibTable.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Bits(CalibTable[i]), values[i]) << i;
  EXPECT_TRUE(Reports.empty());
}

TEST_F(CalibrationTest, FileIsNamedAfterTheSerialNumberInTheProgramFolder) {
  EXPECT_EQ(CalibFileName(), AppPath + "1234.ETA");
  SerialNumber = 0;
  EXPECT_EQ(CalibFileName(), AppPath + "0.ETA");
  WriteFile("0.ETA", 1, {Bits(1.5f)});
  WriteFile("00.ETA", 2, {Bits(2.5f), Bits(3.5f)});
  LoadCalibration(Record());
  EXPECT_EQ(CalibTable, std::vector<float>{1.5f});
}

TEST_F(CalibrationTest, DamagedFilesFallBackToTwoZerosAndAreReported) {
  const struct {
    const char* what;
    std::int32_t count;
    std::vector<std::uint32_t> values;
    std::string trailing;
  } cases[] = {
      {"shorter than its count", 3, {Bits(1.0f), Bits(2.0f)}, "xy"},
      {"negative count", -1, {Bits(1.0f)}, {}},
      {"count far beyond the file", 0x7FFFFFFF, {Bits(1.0f)}, {}},
  };
  for (const auto& c : cases) {
    WriteFile("1234.ETA", c.count, c.values, c.trailing);
    CalibTable = {9.0f};
    Reports.clear();
    EXPECT_NO_THROW(LoadCalibration(Record())) << c.what;
    EXPECT_EQ(CalibTable, (std::vector<float>{0.0f, 0.0f})) << c.what;
    EXPECT_EQ(Reports.size(), 1u) << c.what;
  }
  // Only the count itself missing.
  std::ofstream(Folder / "1234.ETA", std::ios::binary) << "ab";
  Reports.clear();
  LoadCalibration(Record());
  EXPECT_EQ(Reports, std::vector<std::string>{DamagedFileReport(CalibFileName(), "Read beyond end of file")});
  EXPECT_NE(Reports[0].find(CalibFileName()), std::string::npos);
  EXPECT_NE(Reports[0].find("The calibration table was not loaded."), std::string::npos);
}

// Found by fuzzing: a sparse file whose size matched a count of 2^26 took seconds and
// hundreds of megabytes to load. The table is read in one block, up to a limit.
TEST_F(CalibrationTest, CountsBeyondTheLimitAreRefusedAndTheLimitLoads) {
  const auto sized = [&](std::int32_t count) {
    WriteFile("1234.ETA", count, {Bits(0.5f)});
    fs::resize_file(Folder / "1234.ETA", 4 + std::uintmax_t(count) * 4);
    std::fstream last(Folder / "1234.ETA", std::ios::binary | std::ios::in | std::ios::out);
    last.seekp(4 + std::streamoff(count - 1) * 4);
    const std::uint32_t bits = Bits(-2.25f);
    last.write(reinterpret_cast<const char*>(&bits), 4);
  };
  sized(std::int32_t{1} << 26);
  LoadCalibration(Record());
  EXPECT_EQ(CalibTable, (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(Reports, std::vector<std::string>{DamagedFileReport(CalibFileName(), "more than 1048576 values")});

  Reports.clear();
  sized(MaxCalibrationValues);
  LoadCalibration(Record());
  ASSERT_EQ(CalibTable.size(), std::size_t(MaxCalibrationValues));
  EXPECT_EQ(CalibTable.front(), 0.5f);
  EXPECT_EQ(CalibTable[1], 0.0f);
  EXPECT_EQ(CalibTable.back(), -2.25f);
  EXPECT_TRUE(Reports.empty());
}

// A pipe with no writer would hold the start-up for good; like a folder or a device it is no
// table, and the user is told which name is in the way.
TEST_F(CalibrationTest, APipeAFolderOrADeviceIsReportedAndGivesTwoZeros) {
  const std::string name = (Folder / "1234.ETA").string();
  for (const auto& c : NotAFileCases) {
    fs::remove_all(name);
    c.Make(name);
    Reports.clear();
    CalibTable = {1.0f};
    TPipeGuard guard(name);
    LoadCalibration(Record());
    EXPECT_FALSE(guard.Fired()) << c.Kind << ": the open blocked";
    ASSERT_EQ(Reports.size(), 1u) << c.Kind;
    EXPECT_EQ(Reports[0].rfind("Cannot open " + name + ": " + c.Reason, 0), 0u) << Reports[0];
    EXPECT_EQ(CalibTable, (std::vector<float>{0.0f, 0.0f})) << c.Kind;
  }
}

TEST_F(CalibrationTest, WithoutAReportTheErrorIsRaised) {
  WriteFile("1234.ETA", -5, {});
  EXPECT_THROW(LoadCalibration({}), ECalibrationError);
  EXPECT_EQ(CalibTable, (std::vector<float>{0.0f, 0.0f}));
}

} // namespace
