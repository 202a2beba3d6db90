/*
 * Holds the last raw sample pair and its percent form, and checks whether the loaded board library
 * exports all eight operations.
 */
#include "acquisition/QuindralUSB.h"

#include <dlfcn.h>
#include <link.h>

std::uint16_t RawValues[2] = {0, 0};
double PercentValues[2] = {0.0, 0.0};

void ConvertToPercent() {
  // A raw value of 4095 gives 100 and 2048 gives about 50.01.
  for (int k = 0; k < 2; ++k) PercentValues[k] = static_cast<double>(RawValues[k]) / 4095.0 * 100.0;
}

std::string MissingBoardOperation(void* handle) {
  static const char* const kOperations[] = {
      "QUINDRAL_InitBoard",   "QUINDRAL_CloseBoard",       "QUINDRAL_GetSerialNumber", "QUINDRAL_SetTimeStep",
      "QUINDRAL_SetAcqNbPts", "QUINDRAL_StartAcquisition", "QUINDRAL_MakeAcquisition", "QUINDRAL_StopAcquisition",
  };
  for (const char* name : kOperations)
    if (!dlsym(handle, name)) return name;
  return {};
}

TBoardLibraryFault CheckBoardLibrary(const std::string& name) {
  TBoardLibraryFault fault;
  // RTLD_NOLOAD returns a handle only when the library is already loaded and never loads it;
  // otherwise the fault stays empty.
  void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return fault;
  fault.Library = name;
  link_map* map = nullptr;
  // The loaded file's path from the link map is preferred when it is present and non-empty.
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name) fault.Library = map->l_name;
  fault.Operation = MissingBoardOperation(handle);
  dlclose(handle);
  return fault;
}
