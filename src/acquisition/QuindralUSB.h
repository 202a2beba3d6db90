#pragma once

// The board's own library, linked by name (libQuindralUSB.so). Its results are never
// examined; the first argument of every operation is the address of the board variable.

#include <cstdint>
#include <string>

#if defined(_WIN32)
#define QUINDRAL_CALL __stdcall
#else
#define QUINDRAL_CALL
#endif

#if defined(_WIN32)
#define QUINDRAL_EXPORT
#else
#define QUINDRAL_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
QUINDRAL_EXPORT std::int32_t QUINDRAL_CALL QUINDRAL_InitBoard(std::int32_t* board);
QUINDRAL_EXPORT std::int32_t QUINDRAL_CALL QUINDRAL_CloseBoard(std::int32_t* board);
QUINDRAL_EXPORT std::int32_t QUINDRAL_CALL QUINDRAL_GetSerialNumber(std::int32_t* board, std::int32_t* serial);
// step in units of 1/625000 s
QUINDRAL_EXPORT std::int32_t QUINDRAL_CALL QUINDRAL_SetTimeStep(std::int32_t* board, std::int32_t step);
// the sample count of the next run divided by 4
QUINDRAL_EXPORT std::int32_t QUINDRAL_CALL QUINDRAL_SetAcqNbPts(std::int32_t* board, std::int32_t quarterCount);
QUINDRAL_EXPORT std::int32_t QUINDRAL_CALL QUINDRAL_StartAcquisition(std::int32_t* board);
// count is always 1; buffer holds three words: channel 1, channel 2, unused
QUINDRAL_EXPORT std::int32_t QUINDRAL_CALL QUINDRAL_MakeAcquisition(std::int32_t* board, std::int32_t* count,
                                                                    std::uint16_t* buffer);
QUINDRAL_EXPORT std::int32_t QUINDRAL_CALL QUINDRAL_StopAcquisition(std::int32_t* board);
}

// Raw levels of the last sample pair and the same pair in percent of full scale.
extern std::uint16_t RawValues[2];
extern double PercentValues[2];

void ConvertToPercent();

// A board library that lacks an operation would end the program at its first call, in the
// middle of a run; the program looks the eight up at start instead.
struct TBoardLibraryFault {
  std::string Library;   // the file loaded
  std::string Operation; // the first operation it lacks; empty when it has all eight
};
// The operation the library at handle (from dlopen) lacks, or "".
std::string MissingBoardOperation(void* handle);
// The library of that name as the program loaded it; nothing is missing when it is not loaded
// (the tests link a fake board instead).
TBoardLibraryFault CheckBoardLibrary(const std::string& name = "libQuindralUSB.so");
