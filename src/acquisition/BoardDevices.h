#pragma once

// A board library may drive more than one device. When it does, it exports one more
// entry point beside the eight operations, QUINDRAL_Devices, which the program looks up
// at run time: a real board's own library has none, and the program then offers no choice.
//
// A device is a driver and a list of options, one "key=value" a line: libsigrok's
// configuration keys (conn, serialcomm, a device's own settings such as amplitude) and the
// few keys of the program's own below, which say which channels feed the two curves and how.

#include "acquisition/QuindralUSB.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
// One driver the library can use.
struct QUINDRAL_DriverFound {
  const char* Name;
  const char* Description;
  int Analog; // 1 when it records values (a meter, a scope, a supply), 0 for logic alone
  int Serial; // 1 when it takes a serial port's settings (serialcomm)
  int Conn;   // 1 when it takes a connection (conn)
};
using QUINDRAL_DriverCallback = void (*)(void* context, const QUINDRAL_DriverFound* driver);
// One serial port of the system: its path and what the system says of it.
using QUINDRAL_PortCallback = void (*)(void* context, const char* path, const char* description);

// One device a probe found. Channels lists its analog channels, one name a line, and
// Quantities what each measures as far as the device says before a run ("voltage"), one a
// line in the same order ("" when it does not say). Options is what Choose takes to open it again.
struct QUINDRAL_DeviceFound {
  const char* Driver;
  const char* Options;
  const char* Model;
  const char* Connection;
  const char* Channels;
  const char* Quantities;
};
using QUINDRAL_DeviceCallback = void (*)(void* context, const QUINDRAL_DeviceFound* device);

// The device the next InitBoard opens; Driver "" is the simulated board.
struct QUINDRAL_DeviceChoice {
  std::uint32_t Size; // sizeof(QUINDRAL_DeviceChoice) as the caller knows it
  const char* Driver;
  const char* Options;
};

// What the device in use is doing, for the window to tell the user.
enum QUINDRAL_DeviceFault : int {
  QUINDRAL_DEVICE_OK = 0,
  QUINDRAL_DEVICE_NOT_FOUND = 1, // the last InitBoard found nothing at the connection
  QUINDRAL_DEVICE_SILENT = 2,    // no reading since Since
  QUINDRAL_DEVICE_ENDED = 3,     // the device ended its stream at Since
  QUINDRAL_DEVICE_QUANTITY = 4,  // a reading of Measured where the channel was set up for Expected
  QUINDRAL_DEVICE_REFUSED = 5,   // the choice's options were refused (Reason says which)
};
struct QUINDRAL_DeviceStatus {
  std::uint32_t Size; // set by the caller, as it knows the struct
  int Fault;
  double Since;       // seconds from the run's first reading
  const char* Device; // "scpi-dmm at 127.0.0.1:5025"
  const char* Reason; // libsigrok's or the library's own words; may be ""
  const char* Measured;
  const char* Expected;
};

struct QUINDRAL_DeviceTable {
  int Version; // 2
  // found is called for every analog device a probe of this driver and options finds (a
  // connection given probes that one alone); returns their number. Bounded in time: a device
  // that does not answer is not found.
  int (*Scan)(const char* driver, const char* options, QUINDRAL_DeviceCallback found, void* context);
  // Takes effect at the next InitBoard; 0 when the choice was taken.
  int (*Choose)(const QUINDRAL_DeviceChoice* choice);
  // The device opened by the last InitBoard, as the user knows it; "" for the simulated board.
  const char* (*InUse)();
  void (*Drivers)(QUINDRAL_DriverCallback found, void* context);
  void (*Ports)(QUINDRAL_PortCallback found, void* context);
  // Fills status up to its Size; the texts live until the next call into the library.
  void (*Status)(QUINDRAL_DeviceStatus* status);
  // 1 when the library reaches network instruments over VXI-11 as well as raw TCP.
  int (*HasVxi)();
};

QUINDRAL_EXPORT const QUINDRAL_DeviceTable* QUINDRAL_Devices();
}

// The program's own option keys: the device's channel that feeds curve 1 and curve 2
// (channel 2 empty: channel 1 at gain 20, as on the real board), the values at level 0 and
// at level 4095 of each, and the quantity each was set up for ("voltage"; empty: any).
namespace BoardKey {
inline constexpr const char* Channel1 = "channel1";
inline constexpr const char* Channel2 = "channel2";
inline constexpr const char* Low1 = "low1";
inline constexpr const char* High1 = "high1";
inline constexpr const char* Low2 = "low2";
inline constexpr const char* High2 = "high2";
inline constexpr const char* Quantity1 = "mq1";
inline constexpr const char* Quantity2 = "mq2";
} // namespace BoardKey

struct TBoardOption {
  std::string Key, Value;
  bool operator==(const TBoardOption&) const = default;
};

// A driver and its options; empty Driver: the simulated board.
struct TBoardDeviceChoice {
  std::string Driver;
  std::vector<TBoardOption> Options;

  std::string Value(const std::string& key, const std::string& otherwise = {}) const;
  double Number(const std::string& key, double otherwise) const;
  // Replaces the key's value, or adds it; an empty value removes it.
  void Set(const std::string& key, const std::string& value);
  void Set(const std::string& key, double value);
  // The options as the library takes them, one "key=value" a line.
  std::string OptionLines() const;
  static std::vector<TBoardOption> ParseOptions(const std::string& lines);
  bool operator==(const TBoardDeviceChoice&) const = default;
};

struct TBoardDevice {
  std::string Driver, Model, Connection;
  std::vector<TBoardOption> Options;
  std::vector<std::string> Channels, Quantities;
};

struct TBoardDriver {
  std::string Name, Description;
  bool Analog = false, Serial = false, Conn = false;
};

struct TBoardDeviceStatus {
  int Fault = QUINDRAL_DEVICE_OK;
  double Since = 0.0;
  std::string Device, Reason, Measured, Expected;
};

// The board library's device table, or null when the library offers no choice.
const QUINDRAL_DeviceTable* BoardDeviceTable();
// The drivers the library offers, those that record values first, each group by name.
std::vector<TBoardDriver> BoardDrivers();
// The serial ports of the system.
std::vector<std::pair<std::string, std::string>> BoardSerialPorts();
// The devices a probe of that driver with those options finds now.
std::vector<TBoardDevice> ScanBoardDevices(const std::string& driver, const std::vector<TBoardOption>& options);
// For the next BoardInit; false when the library offers no choice or refused it.
bool ChooseBoardDevice(const TBoardDeviceChoice& choice);
// The device in use, for the status line and the About box; empty for a plain board.
std::string BoardDeviceInUse();
// True when a network instrument can be reached over VXI-11 (libsigrok built with it).
bool BoardHasVxi();
// What the device in use is doing; OK for a plain board.
TBoardDeviceStatus BoardDeviceStatus();
// A range gives levels only when its ends are numbers and differ.
bool UsableBoardRange(double low, double high);
