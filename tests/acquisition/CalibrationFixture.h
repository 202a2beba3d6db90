/*
 * Builds calibration files byte by byte: a 4-byte little-endian count, then each value's raw bits,
 * then optional trailing bytes. Each test gets a fresh folder as AppPath and serial number 1234,
 * so the loader looks for 1234.ETA there. Record gathers each reported error's text instead of
 * showing it.
 */
#pragma once

#include "acquisition/Calibration.h"
#include "global/Global.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// Writes the lowest byte first: 0x01020304 is written as 04 03 02 01.
inline void PutLittleEndian(std::string& bytes, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>(v >> (8 * k)));
}

// memcpy keeps the exact bits, NaN payloads and negative zero included.
inline std::uint32_t Bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// A fresh program folder per test, used as AppPath.
class CalibrationTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetGlobals();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Folder = fs::temp_directory_path() / ("quindral_calib_" + std::to_string(getpid()) + "_" + info->name());
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    // The trailing slash matters because the file name is appended straight after it, giving
    // AppPath + "1234.ETA".
    AppPath = Folder.string() + "/";
    SerialNumber = 1234;
  }
  void TearDown() override { fs::remove_all(Folder); }

  void WriteFile(const std::string& name, std::int32_t count, const std::vector<std::uint32_t>& values,
                 const std::string& trailing = {}) {
    std::string bytes;
    PutLittleEndian(bytes, static_cast<std::uint32_t>(count));
    for (std::uint32_t v : values) PutLittleEndian(bytes, v);
    std::ofstream(Folder / name, std::ios::binary) << bytes + trailing;
  }

  TCalibrationErrorReport Record() {
    return [this](const Exception& e) { Reports.push_back(e.what()); };
  }

  fs::path Folder;
  std::vector<std::string> Reports;
};
