// The board library's side of the back end over libsigrok: its device table, and the module
// that holds the back end, loaded from the library's own folder at the first scan or the first
// choice of a device. The simulated board alone never loads it.

#include "Backend.h"
#include "acquisition/BoardDevices.h"
#include "sigrok/SigrokModule.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::mutex Loading;
std::atomic<const TSigrokModule*> Loaded{nullptr};
bool Tried = false;  // under Loading
bool Chosen = false; // under Loading: a device of libsigrok's is chosen, the module there or not

std::string OwnFolder() {
  // an object of this file's own: an exported name may resolve to another copy of the library
  Dl_info info{};
  if (dladdr(static_cast<void*>(&Loading), &info) == 0 || !info.dli_fname) return ".";
  const std::string file = info.dli_fname;
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? "." : file.substr(0, slash);
}

// Null when the module or libsigrok cannot be loaded; said once, on the error output.
const TSigrokModule* Module(std::lock_guard<std::mutex>& /*loading*/) {
  if (Tried) return Loaded.load();
  Tried = true;
  const std::string file = OwnFolder() + "/" + QUINDRAL_SIGROK_MODULE;
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "libQuindralUSB: %s\n", dlerror());
    return nullptr;
  }
  using Entry = const TSigrokModule* (*)();
  const auto entry = reinterpret_cast<Entry>(dlsym(handle, "QUINDRAL_SigrokModule"));
  const TSigrokModule* module = entry ? entry() : nullptr;
  if (!module || module->Version < 2) {
    std::fprintf(stderr, "libQuindralUSB: %s is not the board library's module\n", file.c_str());
    return nullptr;
  }
  Loaded.store(module);
  return module;
}

int Scan(const char* driver, const char* options, QUINDRAL_DeviceCallback found, void* context) {
  std::lock_guard<std::mutex> lock(Loading);
  const TSigrokModule* module = Module(lock);
  return module ? module->Devices.Scan(driver, options, found, context) : 0;
}

int Choose(const QUINDRAL_DeviceChoice* choice) {
  std::lock_guard<std::mutex> lock(Loading);
  Chosen = choice && choice->Driver && *choice->Driver;
  // the simulated board: a module loaded before forgets its device, none is loaded for it
  const TSigrokModule* module = Chosen ? Module(lock) : Loaded.load();
  return module ? module->Devices.Choose(choice) : 0;
}

const char* InUse() {
  const TSigrokModule* module = Loaded.load();
  return module ? module->Devices.InUse() : "";
}

void Drivers(QUINDRAL_DriverCallback found, void* context) {
  std::lock_guard<std::mutex> lock(Loading);
  if (const TSigrokModule* module = Module(lock)) module->Devices.Drivers(found, context);
}

void Ports(QUINDRAL_PortCallback found, void* context) {
  std::lock_guard<std::mutex> lock(Loading);
  if (const TSigrokModule* module = Module(lock)) module->Devices.Ports(found, context);
}

int HasVxi() {
  std::lock_guard<std::mutex> lock(Loading);
  const TSigrokModule* module = Module(lock);
  return module ? module->Devices.HasVxi() : 0;
}

void Status(QUINDRAL_DeviceStatus* status) {
  if (const TSigrokModule* module = Loaded.load()) return module->Devices.Status(status);
  if (!status || status->Size < sizeof(std::uint32_t) + sizeof(int)) return;
  status->Fault = QUINDRAL_DEVICE_OK; // the simulated board never fails
}

// A device chosen whose module is missing is a board that is not there.
std::int32_t NotThere(std::int32_t* board) {
  if (board) *board = -1;
  return 1;
}
std::int32_t Closed(std::int32_t* board) {
  if (board) *board = -1;
  return 0;
}
std::int32_t Refused(std::int32_t*) { return 1; }
std::int32_t RefusedWith(std::int32_t*, std::int32_t) { return 1; }
std::int32_t RefusedSerial(std::int32_t*, std::int32_t*) { return 1; }
std::int32_t RefusedSample(std::int32_t*, std::int32_t*, std::uint16_t*) { return 1; }

} // namespace

const TBoardBackend& SigrokBackend() {
  static const TBoardBackend missing{NotThere,    Closed,  RefusedSerial, RefusedWith,
                                     RefusedWith, Refused, RefusedSample, Refused};
  const TSigrokModule* module = Loaded.load();
  return module ? module->Operations : missing;
}

bool SigrokDeviceChosen() {
  std::lock_guard<std::mutex> lock(Loading);
  const TSigrokModule* module = Loaded.load();
  return Chosen && (!module || module->DeviceChosen());
}

extern "C" const QUINDRAL_DeviceTable* QUINDRAL_Devices() {
  static const QUINDRAL_DeviceTable table{2, Scan, Choose, InUse, Drivers, Ports, Status, HasVxi};
  return &table;
}
