// The eight operations of the board's library, each handed to the back end that the
// last InitBoard opened.

#include "Backend.h"
#include "acquisition/QuindralUSB.h"

namespace {

const TBoardBackend* InUse = &SimulatedBackend();

} // namespace

extern "C" {

std::int32_t QUINDRAL_CALL QUINDRAL_InitBoard(std::int32_t* board) {
#if defined(QUINDRAL_HAVE_SIGROK)
  // The device closed is the one opened before, whatever was chosen since.
  InUse->CloseBoard(nullptr);
  InUse = SigrokDeviceChosen() ? &SigrokBackend() : &SimulatedBackend();
#endif
  return InUse->InitBoard(board);
}

std::int32_t QUINDRAL_CALL QUINDRAL_CloseBoard(std::int32_t* board) { return InUse->CloseBoard(board); }

std::int32_t QUINDRAL_CALL QUINDRAL_GetSerialNumber(std::int32_t* board, std::int32_t* serial) {
  return InUse->GetSerialNumber(board, serial);
}

std::int32_t QUINDRAL_CALL QUINDRAL_SetTimeStep(std::int32_t* board, std::int32_t step) {
  return InUse->SetTimeStep(board, step);
}

std::int32_t QUINDRAL_CALL QUINDRAL_SetAcqNbPts(std::int32_t* board, std::int32_t quarterCount) {
  return InUse->SetAcqNbPts(board, quarterCount);
}

std::int32_t QUINDRAL_CALL QUINDRAL_StartAcquisition(std::int32_t* board) { return InUse->StartAcquisition(board); }

std::int32_t QUINDRAL_CALL QUINDRAL_MakeAcquisition(std::int32_t* board, std::int32_t* count, std::uint16_t* buffer) {
  return InUse->MakeAcquisition(board, count, buffer);
}

std::int32_t QUINDRAL_CALL QUINDRAL_StopAcquisition(std::int32_t* board) { return InUse->StopAcquisition(board); }
}
