/*
 * Wraps the optional device table that a multi-device board library exports, turning its C
 * callbacks and newline-separated texts into vectors and strings. TBoardDeviceChoice keeps a
 * driver's options as ordered key/value pairs, renders them as "key=value" lines for Scan and
 * Choose, and parses such lines back. Every entry point first asks BoardDeviceTable and returns an
 * empty or false result when that yields null.
 */
#include "acquisition/BoardDevices.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

std::string Text(const char* s) { return s ? s : ""; }

// Splits on newlines, keeping empty lines between others but dropping one trailing empty piece:
// "a\n\nb\n" gives "a", "", "b", and "" gives nothing.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string Formatted(double value) {
  char text[32];
  // %.17g prints enough digits for a double to read back as the same value.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

} // namespace

std::string TBoardDeviceChoice::Value(const std::string& key, const std::string& otherwise) const {
  // The first option with that key wins, and ParseOptions can produce duplicate keys.
  for (const TBoardOption& o : Options)
    if (o.Key == key) return o.Value;
  return otherwise;
}

double TBoardDeviceChoice::Number(const std::string& key, double otherwise) const {
  const std::string text = Value(key);
  // A missing or empty value gives the default. Any text that strtod does not consume entirely,
  // such as "1.5x" or "abc", gives NaN.
  if (text.empty()) return otherwise;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return end && *end == '\0' ? value : std::nan("");
}

void TBoardDeviceChoice::Set(const std::string& key, const std::string& value) {
  const auto at = std::find_if(Options.begin(), Options.end(), [&](const TBoardOption& o) { return o.Key == key; });
  if (value.empty()) {
    if (at != Options.end()) Options.erase(at);
  } else if (at != Options.end()) {
    at->Value = value;
  } else {
    Options.push_back({key, value});
  }
}

void TBoardDeviceChoice::Set(const std::string& key, double value) { Set(key, Formatted(value)); }

std::string TBoardDeviceChoice::OptionLines() const {
  std::string lines;
  for (const TBoardOption& o : Options) lines += o.Key + "=" + o.Value + "\n";
  return lines;
}

std::vector<TBoardOption> TBoardDeviceChoice::ParseOptions(const std::string& lines) {
  std::vector<TBoardOption> options;
  for (const std::string& line : Lines(lines)) {
    // Blank lines are skipped, and a line without '=' becomes a key with an empty value. Only the
    // first '=' splits, so "a=b=c" gives key "a" and value "b=c".
    if (line.empty()) continue;
    const std::size_t eq = line.find('=');
    options.push_back({line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1)});
  }
  return options;
}

const QUINDRAL_DeviceTable* BoardDeviceTable() {
  // Looked up in whatever the program loaded: the tests' fake board has no table.
  using Entry = const QUINDRAL_DeviceTable* (*)();
  // Resolved once per process through the global symbol scope; a library without the symbol leaves
  // a null entry.
  static const auto entry = reinterpret_cast<Entry>(dlsym(RTLD_DEFAULT, "QUINDRAL_Devices"));
  const QUINDRAL_DeviceTable* table = entry ? entry() : nullptr;
  // Tables older than version 2 are treated as absent.
  return table && table->Version >= 2 ? table : nullptr;
}

std::vector<TBoardDriver> BoardDrivers() {
  std::vector<TBoardDriver> drivers;
  const QUINDRAL_DeviceTable* table = BoardDeviceTable();
  if (!table) return drivers;
  table->Drivers(
      [](void* context, const QUINDRAL_DriverFound* d) {
        static_cast<std::vector<TBoardDriver>*>(context)->push_back(
            {Text(d->Name), Text(d->Description), d->Analog != 0, d->Serial != 0, d->Conn != 0});
      },
      &drivers);
  std::stable_sort(drivers.begin(), drivers.end(), [](const TBoardDriver& a, const TBoardDriver& b) {
    return a.Analog != b.Analog ? a.Analog : a.Name < b.Name;
  });
  return drivers;
}

std::vector<std::pair<std::string, std::string>> BoardSerialPorts() {
  std::vector<std::pair<std::string, std::string>> ports;
  const QUINDRAL_DeviceTable* table = BoardDeviceTable();
  if (!table) return ports;
  table->Ports(
      [](void* context, const char* path, const char* description) {
        static_cast<std::vector<std::pair<std::string, std::string>>*>(context)->emplace_back(Text(path),
                                                                                              Text(description));
      },
      &ports);
  return ports;
}

std::vector<TBoardDevice> ScanBoardDevices(const std::string& driver, const std::vector<TBoardOption>& options) {
  std::vector<TBoardDevice> devices;
  const QUINDRAL_DeviceTable* table = BoardDeviceTable();
  if (!table || driver.empty()) return devices;
  const auto found = [](void* context, const QUINDRAL_DeviceFound* d) {
    TBoardDevice device{Text(d->Driver),          Text(d->Model),
                        Text(d->Connection),      TBoardDeviceChoice::ParseOptions(Text(d->Options)),
                        Lines(Text(d->Channels)), Lines(Text(d->Quantities))};
    // Quantities is padded with empty strings, or cut, to one entry per channel.
    device.Quantities.resize(device.Channels.size());
    static_cast<std::vector<TBoardDevice>*>(context)->push_back(std::move(device));
  };
  const TBoardDeviceChoice asked{driver, options};
  // The temporary from OptionLines lives until the end of this statement, so its pointer stays
  // valid through Scan.
  table->Scan(driver.c_str(), asked.OptionLines().c_str(), found, &devices);
  return devices;
}

bool ChooseBoardDevice(const TBoardDeviceChoice& choice) {
  const QUINDRAL_DeviceTable* table = BoardDeviceTable();
  if (!table) return false;
  const std::string lines = choice.OptionLines();
  // Size tells the library the struct's size as this program knows it.
  const QUINDRAL_DeviceChoice c{sizeof(QUINDRAL_DeviceChoice), choice.Driver.c_str(), lines.c_str()};
  return table->Choose(&c) == 0;
}

std::string BoardDeviceInUse() {
  const QUINDRAL_DeviceTable* table = BoardDeviceTable();
  return table ? Text(table->InUse()) : "";
}

bool BoardHasVxi() {
  const QUINDRAL_DeviceTable* table = BoardDeviceTable();
  return table && table->HasVxi() != 0;
}

TBoardDeviceStatus BoardDeviceStatus() {
  TBoardDeviceStatus status;
  const QUINDRAL_DeviceTable* table = BoardDeviceTable();
  if (!table) return status;
  QUINDRAL_DeviceStatus s{};
  // The struct is zeroed first, so fields the library does not fill stay 0 or null, and Text turns
  // null strings into empty ones.
  s.Size = sizeof s;
  table->Status(&s);
  status.Fault = s.Fault;
  status.Since = s.Since;
  status.Device = Text(s.Device);
  status.Reason = Text(s.Reason);
  status.Measured = Text(s.Measured);
  status.Expected = Text(s.Expected);
  return status;
}

// NaN, infinite or equal ends are refused; low may exceed high.
bool UsableBoardRange(double low, double high) { return std::isfinite(low) && std::isfinite(high) && low != high; }
