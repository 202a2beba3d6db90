#include "acquisition/QuindralUSB.h"

#include <array>
#include <cstddef>

#include <dlfcn.h>
#include <link.h>

std::uint16_t RawValues[2] = {0, 0};
double PercentValues[2] = {0.0, 0.0};

namespace {

double Percent(std::uint16_t raw) { return static_cast<double>(raw) / 4095.0 * 100.0; }

// Every level of the board's 12 bits, divided once rather than twice a sample.
const std::array<double, 4096>& PercentOfLevel() {
  static const std::array<double, 4096> table = [] {
    std::array<double, 4096> t{};
    for (std::size_t raw = 0; raw < t.size(); ++raw) t[raw] = Percent(static_cast<std::uint16_t>(raw));
    return t;
  }();
  return table;
}

} // namespace

void ConvertToPercent() {
  const std::array<double, 4096>& table = PercentOfLevel();
  for (int k = 0; k < 2; ++k)
    PercentValues[k] = RawValues[k] < table.size() ? table[RawValues[k]] : Percent(RawValues[k]);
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
  void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return fault;
  fault.Library = name;
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name) fault.Library = map->l_name;
  fault.Operation = MissingBoardOperation(handle);
  dlclose(handle);
  return fault;
}
