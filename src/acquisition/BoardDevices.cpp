#include "acquisition/BoardDevices.h"

#include <dlfcn.h>

#include <algorithm>
#include <utility>

const QUINDRAL_DeviceTable* BoardDeviceTable() {
  // Looked up in whatever the program loaded: the tests' fake board has no table.
  using Entry = const QUINDRAL_DeviceTable* (*)();
  static const auto entry = reinterpret_cast<Entry>(dlsym(RTLD_DEFAULT, "QUINDRAL_Devices"));
  const QUINDRAL_DeviceTable* table = entry ? entry() : nullptr;
  return table && table->Version >= 1 ? table : nullptr;
}

std::vector<TBoardDevice> ScanBoardDevices() {
  std::vector<TBoardDevice> devices;
  const QUINDRAL_DeviceTable* table = BoardDeviceTable();
  if (!table) return devices;
  const auto found = [](void* context, const QUINDRAL_DeviceFound* d) {
    TBoardDevice device{d->Id ? d->Id : "",
                        d->Driver ? d->Driver : "",
                        d->Model ? d->Model : "",
                        d->Connection ? d->Connection : "",
                        {}};
    std::string channels = d->Channels ? d->Channels : "";
    for (std::size_t at = 0; at < channels.size();) {
      const std::size_t end = std::min(channels.find('\n', at), channels.size());
      if (end > at) device.Channels.push_back(channels.substr(at, end - at));
      at = end + 1;
    }
    static_cast<std::vector<TBoardDevice>*>(context)->push_back(std::move(device));
  };
  table->Scan(found, &devices);
  return devices;
}

bool ChooseBoardDevice(const TBoardDeviceChoice& choice) {
  const QUINDRAL_DeviceTable* table = BoardDeviceTable();
  if (!table) return false;
  const QUINDRAL_DeviceChoice c{
      choice.Id.c_str(), choice.Channel1.c_str(), choice.Channel2.c_str(), choice.Low1, choice.High1, choice.Low2,
      choice.High2};
  return table->Choose(&c) == 0;
}

std::string BoardDeviceInUse() {
  const QUINDRAL_DeviceTable* table = BoardDeviceTable();
  const char* text = table ? table->InUse() : nullptr;
  return text ? text : "";
}
