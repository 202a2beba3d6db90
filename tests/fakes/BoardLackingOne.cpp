// A board library with seven of the eight operations: QUINDRAL_MakeAcquisition is missing.
#include "acquisition/QuindralUSB.h"

std::int32_t QUINDRAL_InitBoard(std::int32_t*) { return 0; }
std::int32_t QUINDRAL_CloseBoard(std::int32_t*) { return 0; }
std::int32_t QUINDRAL_GetSerialNumber(std::int32_t*, std::int32_t* serial) {
  *serial = 1;
  return 0;
}
std::int32_t QUINDRAL_SetTimeStep(std::int32_t*, std::int32_t) { return 0; }
std::int32_t QUINDRAL_SetAcqNbPts(std::int32_t*, std::int32_t) { return 0; }
std::int32_t QUINDRAL_StartAcquisition(std::int32_t*) { return 0; }
std::int32_t QUINDRAL_StopAcquisition(std::int32_t*) { return 0; }
