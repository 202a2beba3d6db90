#pragma once

// The library's back ends behind its eight operations: the simulated board, and the
// devices libsigrok drives when the library is built with it (from a module loaded when
// one of them is first asked for).

#include <cstdint>

struct TBoardBackend {
  std::int32_t (*InitBoard)(std::int32_t* board);
  std::int32_t (*CloseBoard)(std::int32_t* board);
  std::int32_t (*GetSerialNumber)(std::int32_t* board, std::int32_t* serial);
  std::int32_t (*SetTimeStep)(std::int32_t* board, std::int32_t step);
  std::int32_t (*SetAcqNbPts)(std::int32_t* board, std::int32_t quarterCount);
  std::int32_t (*StartAcquisition)(std::int32_t* board);
  std::int32_t (*MakeAcquisition)(std::int32_t* board, std::int32_t* count, std::uint16_t* buffer);
  std::int32_t (*StopAcquisition)(std::int32_t* board);
};

const TBoardBackend& SimulatedBackend();
#if defined(QUINDRAL_HAVE_SIGROK)
// The module's operations; while it is not loaded, those of a board that is not there.
const TBoardBackend& SigrokBackend();
// True when the device chosen for the next InitBoard is one of libsigrok's.
bool SigrokDeviceChosen();
#endif
