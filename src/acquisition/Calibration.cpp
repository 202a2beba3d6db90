/*
 * Loads the board's calibration table from a file named after its serial number. LoadCalibration
 * checks that the file exists, opens it and hands it to ReadCalibrationFile, which reads a
 * little-endian 32-bit count and then that many little-endian floats into CalibTable. Any failure
 * leaves two zeros in the table and is either rethrown or passed to the report callback, worded by
 * whether the open had succeeded.
 */
#include "acquisition/Calibration.h"

#include "global/Global.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <array>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

std::uint32_t ReadLittleEndian32(TBinaryFile& F) {
  std::array<unsigned char, 4> b{};
  F.BlockRead(b.data(), b.size());
  // Bytes are combined lowest first, so the result does not depend on the host's byte order: bytes
  // 01 00 00 00 give 1.
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

void SetTwoZeros() { CalibTable.assign(2, 0.0f); }

} // namespace

std::string DamagedFileReport(const std::string& name, const std::string& reason) {
  return "The calibration file " + name + " is damaged (" + reason +
         ").\rThe calibration table was not loaded. Replace the file with the one delivered with the board.";
}

std::string UnreadableFileReport(const std::string& openError) {
  return openError + ".\rThe calibration table was not loaded. Check that the file may be read.";
}

std::string CalibFileName() { return AppPath + std::to_string(SerialNumber) + ".ETA"; }

void ReadCalibrationFile(TBinaryFile& F) {
  // The count is read unsigned and then cast, so any value of 2^31 or more turns negative and is
  // refused just below.
  const auto count = static_cast<std::int32_t>(ReadLittleEndian32(F));
  if (count < 0) throw ECalibrationError("negative value count");
  if (count > MaxCalibrationValues)
    throw ECalibrationError("more than " + std::to_string(MaxCalibrationValues) + " values");
  // A damaged count must not size the table beyond what the file holds.
  if (F.FileSize() - 4 < std::int64_t{count} * 4) throw EInOutError(100, "Read beyond end of file");
  std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * 4);
  F.BlockRead(bytes.data(), bytes.size());
  std::vector<float> table(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < table.size(); ++i) {
    const unsigned char* b = &bytes[4 * i];
    // bit_cast keeps the stored bit pattern exactly, with no numeric conversion.
    table[i] = std::bit_cast<float>(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
                                    std::uint32_t{b[3]} << 24);
  }
  // The table is replaced only after every value has been read, so a short read leaves CalibTable
  // untouched.
  CalibTable = std::move(table);
}

void LoadCalibration(const TCalibrationErrorReport& ReportError) {
  const std::string name = CalibFileName();
  if (!PathExists(name)) {
    SetTwoZeros();
    return;
  }
  // a file that cannot be opened is not damaged: the user is told what keeps it closed
  bool opened = false;
  try {
    TBinaryFile F;
    F.Reset(name);
    // Set only once Reset has returned: an exception from the open gives the unreadable-file
    // report, and any later one gives the damaged-file report.
    opened = true;
    ReadCalibrationFile(F);
    F.Close();
  } catch (const Exception& e) {
    SetTwoZeros();
    // Without a callback the original exception propagates unchanged, not the ECalibrationError
    // wrapper.
    if (!ReportError) throw;
    ReportError(ECalibrationError(opened ? DamagedFileReport(name, e.what()) : UnreadableFileReport(e.what())));
  }
}
