#pragma once

#include "platform/Exceptions.h"

#include <cstdint>
#include <functional>
#include <string>

class TBinaryFile;

// A calibration file whose content is outside its format.
class ECalibrationError : public Exception {
public:
  using Exception::Exception;
};

// AppPath, the serial number in decimal, ".ETA".
std::string CalibFileName();

// A board's table has one value per level of each channel at most a few times over;
// a count far beyond that is a damaged file, not a table.
constexpr std::int32_t MaxCalibrationValues = 1 << 20;

// Reads the count and the values, bit for bit, into CalibTable; F is at its start. A
// short file raises EInOutError, a negative count or one beyond MaxCalibrationValues
// ECalibrationError.
void ReadCalibrationFile(TBinaryFile& F);

// What the user is told of a damaged calibration file: which file, why, and that the
// table was not loaded.
std::string DamagedFileReport(const std::string& name, const std::string& reason);
// The same for a file that exists but cannot be opened; the open's error names the file.
std::string UnreadableFileReport(const std::string& openError);

// Fills CalibTable from the board's file, or with two zeros when there is none. A
// damaged or unreadable file goes to ReportError as an ECalibrationError naming the file, and leaves
// the two zeros, so that start-up can go on; without ReportError the error is raised.
using TCalibrationErrorReport = std::function<void(const Exception&)>;
void LoadCalibration(const TCalibrationErrorReport& ReportError);
