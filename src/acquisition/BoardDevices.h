#pragma once

// A board library may drive more than one device. When it does, it exports one more
// entry point beside the eight operations, QUINDRAL_Devices, which the program looks up
// at run time: a real board's own library has none, and the program then offers no choice.

#include "acquisition/QuindralUSB.h"

#include <string>
#include <vector>

extern "C" {
// One device a scan found. Channels lists its analog channels, one name a line.
struct QUINDRAL_DeviceFound {
  const char* Id; // what Choose takes to open it again
  const char* Driver;
  const char* Model;
  const char* Connection;
  const char* Channels;
};
using QUINDRAL_DeviceCallback = void (*)(void* context, const QUINDRAL_DeviceFound* device);

// The device the next InitBoard opens. Id "" is the simulated board. Channel2 "" reads
// channel 1 at gain 20, as the real board does; then Low2 and High2 are not used.
// Low and High are the volts that give level 0 and level 4095.
struct QUINDRAL_DeviceChoice {
  const char* Id;
  const char* Channel1;
  const char* Channel2;
  double Low1, High1, Low2, High2;
};

struct QUINDRAL_DeviceTable {
  int Version; // 1
  // Calls found for every device a scan finds, the simulated board not included; returns their number.
  int (*Scan)(QUINDRAL_DeviceCallback found, void* context);
  // Takes effect at the next InitBoard; 0 when the choice was taken.
  int (*Choose)(const QUINDRAL_DeviceChoice* choice);
  // The device opened by the last InitBoard, as the user knows it; "" for the simulated board.
  const char* (*InUse)();
};

QUINDRAL_EXPORT const QUINDRAL_DeviceTable* QUINDRAL_Devices();
}

struct TBoardDevice {
  std::string Id, Driver, Model, Connection;
  std::vector<std::string> Channels;
};

struct TBoardDeviceChoice {
  std::string Id, Channel1, Channel2;
  double Low1 = 0.0, High1 = 5.0, Low2 = 0.0, High2 = 5.0;
};

// The board library's device table, or null when the library offers no choice.
const QUINDRAL_DeviceTable* BoardDeviceTable();
// The devices the library finds now, the simulated board not included.
std::vector<TBoardDevice> ScanBoardDevices();
// For the next BoardInit; false when the library offers no choice or refused it.
bool ChooseBoardDevice(const TBoardDeviceChoice& choice);
// The device in use, for the status line and the About box; empty for a plain board.
std::string BoardDeviceInUse();
