#pragma once

// The back end over libsigrok lives in a module of its own, which the board library loads
// from its own folder only when one of libsigrok's devices is asked for: the simulated board
// never loads libsigrok and the libraries it brings.

#include "../Backend.h"
#include "acquisition/BoardDevices.h"

#define QUINDRAL_SIGROK_MODULE "libQuindralSigrok.so"

struct TSigrokModule {
  int Version; // 2
  TBoardBackend Operations;
  QUINDRAL_DeviceTable Devices;
  // True when the device chosen for the next InitBoard is one of libsigrok's.
  bool (*DeviceChosen)();
};

extern "C" QUINDRAL_EXPORT const TSigrokModule* QUINDRAL_SigrokModule();
