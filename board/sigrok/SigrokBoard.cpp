// The devices libsigrok drives, behind the board's eight operations. A device is a driver
// and its options (libsigrok's configuration keys and the program's few own, see
// BoardDevices.h). A run streams the device in a session thread of its own; each
// MakeAcquisition takes the next step of that stream.
//
// An instrument may stop answering in the middle of any call into its driver. Every such
// call runs on a thread of its own with a bound on its time; past the bound the caller goes
// on, the device is given up, and the thread is left to end when it can, with everything it
// may still touch kept alive and never freed.

#include "SigrokModule.h"
#include "StepSampler.h"

#include <libserialport.h>
#include <libsigrok/libsigrok.h>

#include <glib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::int32_t kOpenHandle = 0;
constexpr std::int32_t kNoBoard = -1;
// An instrument's identification, and a run's first reading, come within this or not at all.
constexpr auto kProbeBound = 3s;
// Starting, stopping and closing a device.
constexpr auto kCallBound = 2s;
// Stopping a device that has already failed.
constexpr auto kFaultStopBound = 250ms;
// A device that sends nothing for this long in a run has stopped.
constexpr auto kSilence = 2s;
// A channel count asked of a driver beyond this is a typing error, not a device.
constexpr std::uint64_t kMostChannels = 64;

std::string Text(const char* s) { return s ? s : ""; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (end > at) lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// ---- libsigrok's own words, kept as the reason of the last probe that found nothing

// Never destroyed: a thread left inside a driver may still log while the program ends.
std::mutex& LogLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::string& LastLog() { // under LogLock
  static auto* text = new std::string;
  return *text;
}

int KeepLog(void* /*data*/, int level, const char* format, va_list args) {
  if (level > SR_LOG_WARN) return SR_OK;
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  std::lock_guard<std::mutex> lock(LogLock());
  LastLog() = text;
  return SR_OK;
}

void ForgetLog() {
  std::lock_guard<std::mutex> lock(LogLock());
  LastLog().clear();
}

std::string TakeLog() {
  std::lock_guard<std::mutex> lock(LogLock());
  return LastLog();
}

// ---- calls with a bound

struct TCallState {
  std::mutex Lock;
  std::condition_variable Done;
  bool Over = false;
};

// Runs job on a thread of its own; true when it ended within bound. A job that outlasts its
// bound goes on alone: it must own (or share) whatever it touches.
bool Bounded(Clock::duration bound, std::function<void()> job) {
  auto state = std::make_shared<TCallState>();
  std::thread worker([state, job = std::move(job)] {
    job();
    std::lock_guard<std::mutex> lock(state->Lock);
    state->Over = true;
    state->Done.notify_all();
  });
  bool over = false;
  {
    std::unique_lock<std::mutex> lock(state->Lock);
    over = state->Done.wait_for(lock, bound, [&] { return state->Over; });
  }
  if (over)
    worker.join();
  else
    worker.detach();
  return over;
}

// ---- the device chosen

struct TChoice {
  std::string Driver;
  std::vector<std::pair<std::string, std::string>> ScanOptions, DeviceOptions;
  std::string Channel1, Channel2;
  double Low1 = 0.0, High1 = 5.0, Low2 = 0.0, High2 = 5.0;
  std::uint32_t Quantity1 = 0, Quantity2 = 0; // 0: whatever the first reading measures
  std::string Refused;                        // why the options cannot be used; empty when they can
  std::string Options;                        // as given
};

std::string Connection(const std::vector<std::pair<std::string, std::string>>& options) {
  for (const auto& [key, value] : options)
    if (key == "conn") return value;
  return {};
}

// "scpi-dmm at 127.0.0.1:5025", "metex-me31 at /dev/ttyUSB0", "demo".
std::string DeviceName(const std::string& driver, const std::string& conn) {
  if (conn.empty()) return driver;
  std::string place = conn;
  if (place.rfind("tcp-raw/", 0) == 0 || place.rfind("vxi/", 0) == 0) {
    place = place.substr(place.find('/') + 1);
    if (const std::size_t slash = place.find('/'); slash != std::string::npos) place[slash] = ':';
  }
  return driver + " at " + place;
}

bool IsSerialPath(const std::string& conn) { return !conn.empty() && conn[0] == '/'; }

sr_context* Context() {
  // Initialised once, never ended while a thread may still be inside a driver.
  static sr_context* context = [] {
    // A socket closed by the instrument must not end the program.
    struct sigaction old {};
    if (sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) ::signal(SIGPIPE, SIG_IGN);
    sr_log_callback_set(KeepLog, nullptr);
    sr_log_loglevel_set(SR_LOG_WARN);
    sr_context* c = nullptr;
    return sr_init(&c) == SR_OK ? c : nullptr;
  }();
  return context;
}

std::mutex DriverLock;

sr_dev_driver* Driver(const std::string& name) {
  sr_context* context = Context();
  if (!context) return nullptr;
  static std::vector<sr_dev_driver*> initialised; // under DriverLock
  std::lock_guard<std::mutex> lock(DriverLock);
  sr_dev_driver** drivers = sr_driver_list(context);
  for (int i = 0; drivers && drivers[i]; ++i) {
    sr_dev_driver* d = drivers[i];
    if (name != d->name) continue;
    if (std::find(initialised.begin(), initialised.end(), d) == initialised.end()) {
      if (sr_driver_init(context, d) != SR_OK) return nullptr;
      initialised.push_back(d);
    }
    return d;
  }
  return nullptr;
}

std::vector<std::uint32_t> Keys(GArray* keys) {
  std::vector<std::uint32_t> out;
  if (!keys) return out;
  for (guint i = 0; i < keys->len; ++i)
    out.push_back(g_array_index(keys, std::uint32_t, i) &
                  ~static_cast<std::uint32_t>(SR_CONF_GET | SR_CONF_SET | SR_CONF_LIST));
  g_array_free(keys, TRUE);
  return out;
}

bool Has(const std::vector<std::uint32_t>& keys, std::uint32_t key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool PlausibleCount(std::uint32_t key, long long v) {
  if (key != SR_CONF_NUM_LOGIC_CHANNELS && key != SR_CONF_NUM_ANALOG_CHANNELS) return true;
  return v >= 0 && static_cast<std::uint64_t>(v) <= kMostChannels;
}

// A value typed as libsigrok's key wants it; null when it is not one.
GVariant* OptionValue(const sr_key_info& info, const std::string& value) {
  char* end = nullptr;
  errno = 0;
  switch (info.datatype) {
  case SR_T_STRING:
    return g_variant_ref_sink(g_variant_new_string(value.c_str()));
  case SR_T_INT32: {
    const long v = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end || errno || v < INT32_MIN || v > INT32_MAX || !PlausibleCount(info.key, v))
      return nullptr;
    return g_variant_ref_sink(g_variant_new_int32(static_cast<gint32>(v)));
  }
  case SR_T_UINT64: {
    const unsigned long long v = std::strtoull(value.c_str(), &end, 10);
    if (value.empty() || value[0] == '-' || *end || errno) return nullptr;
    if (!PlausibleCount(info.key, static_cast<long long>(std::min(v, 1ull << 62)))) return nullptr;
    return g_variant_ref_sink(g_variant_new_uint64(v));
  }
  case SR_T_BOOL:
    if (value.empty() || value == "1" || value == "true") return g_variant_ref_sink(g_variant_new_boolean(TRUE));
    if (value == "0" || value == "false") return g_variant_ref_sink(g_variant_new_boolean(FALSE));
    return nullptr;
  case SR_T_FLOAT: {
    const double v = std::strtod(value.c_str(), &end);
    if (value.empty() || *end || !std::isfinite(v)) return nullptr;
    return g_variant_ref_sink(g_variant_new_double(v));
  }
  case SR_T_MQ: {
    const sr_key_info* mq = sr_key_info_name_get(SR_KEY_MQ, value.c_str());
    if (!mq) return nullptr;
    return g_variant_ref_sink(g_variant_new("(ut)", mq->key, static_cast<guint64>(0)));
  }
  default:
    return nullptr;
  }
}

std::string Refusal(const std::string& key, const std::string& value, const char* why) {
  return "option " + key + "=" + value + ": " + why;
}

// The options split between the scan and the device, each checked against what the driver
// advertises (the device's own are checked once it is open).
TChoice ParseChoice(const std::string& driverName, const std::string& options) {
  TChoice c;
  c.Driver = driverName;
  c.Options = options;
  sr_dev_driver* driver = Driver(driverName);
  if (!driver) {
    c.Refused = "no driver " + driverName;
    return c;
  }
  const std::vector<std::uint32_t> scanKeys = Keys(sr_driver_scan_options_list(driver));
  const auto number = [&](const std::string& key, const std::string& value, double& into) {
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    if (value.empty() || *end || !std::isfinite(v)) {
      if (c.Refused.empty()) c.Refused = Refusal(key, value, "not a number");
      return;
    }
    into = v;
  };
  const auto quantity = [&](const std::string& key, const std::string& value, std::uint32_t& into) {
    const sr_key_info* info = sr_key_info_name_get(SR_KEY_MQ, value.c_str());
    if (!info) {
      if (c.Refused.empty()) c.Refused = Refusal(key, value, "not a quantity");
      return;
    }
    into = info->key;
  };
  for (const std::string& line : Lines(options)) {
    const std::size_t eq = line.find('=');
    const std::string key = line.substr(0, eq), value = eq == std::string::npos ? "" : line.substr(eq + 1);
    if (key == "channel1")
      c.Channel1 = value;
    else if (key == "channel2")
      c.Channel2 = value;
    else if (key == "low1")
      number(key, value, c.Low1);
    else if (key == "high1")
      number(key, value, c.High1);
    else if (key == "low2")
      number(key, value, c.Low2);
    else if (key == "high2")
      number(key, value, c.High2);
    else if (key == "mq1")
      quantity(key, value, c.Quantity1);
    else if (key == "mq2")
      quantity(key, value, c.Quantity2);
    else {
      const sr_key_info* info = sr_key_info_name_get(SR_KEY_CONFIG, key.c_str());
      GVariant* typed = info ? OptionValue(*info, value) : nullptr;
      if (!typed) {
        if (c.Refused.empty()) c.Refused = Refusal(key, value, info ? "not a value it takes" : "no such setting");
        continue;
      }
      g_variant_unref(typed);
      (Has(scanKeys, info->key) ? c.ScanOptions : c.DeviceOptions).emplace_back(key, value);
    }
  }
  if (c.Refused.empty() && (c.Low1 == c.High1 || (!c.Channel2.empty() && c.Low2 == c.High2)))
    c.Refused = "a range whose two ends are the same gives no level";
  return c;
}

GSList* ConfigList(const std::vector<std::pair<std::string, std::string>>& options) {
  GSList* list = nullptr;
  for (const auto& [key, value] : options) {
    const sr_key_info* info = sr_key_info_name_get(SR_KEY_CONFIG, key.c_str());
    GVariant* data = info ? OptionValue(*info, value) : nullptr;
    if (!data) continue; // checked when chosen
    auto* config = g_new0(sr_config, 1);
    config->key = info->key;
    config->data = data;
    list = g_slist_append(list, config);
  }
  return list;
}

void FreeConfigList(GSList* list) {
  for (GSList* l = list; l; l = l->next) {
    auto* config = static_cast<sr_config*>(l->data);
    g_variant_unref(config->data);
    g_free(config);
  }
  g_slist_free(list);
}

std::vector<sr_channel*> AnalogChannels(const sr_dev_inst* sdi) {
  std::vector<sr_channel*> channels;
  for (GSList* l = sr_dev_inst_channels_get(sdi); l; l = l->next) {
    auto* ch = static_cast<sr_channel*>(l->data);
    if (ch->type == SR_CHANNEL_ANALOG) channels.push_back(ch);
  }
  return channels;
}

std::string Model(const sr_dev_inst* sdi) {
  const std::string vendor = Text(sr_dev_inst_vendor_get(sdi)), model = Text(sr_dev_inst_model_get(sdi));
  return vendor.empty() ? model : model.empty() ? vendor : vendor + " " + model;
}

std::string QuantityName(std::uint32_t mq) {
  const sr_key_info* info = mq ? sr_key_info_get(SR_KEY_MQ, mq) : nullptr;
  return info && info->id ? info->id : "";
}

// The channel group of that channel alone, or null.
sr_channel_group* GroupOf(const sr_dev_inst* sdi, const sr_channel* ch) {
  for (GSList* g = sr_dev_inst_channel_groups_get(sdi); g; g = g->next) {
    auto* cg = static_cast<sr_channel_group*>(g->data);
    if (cg->channels && !cg->channels->next && cg->channels->data == ch) return cg;
  }
  return nullptr;
}

// What the device says a channel measures before a run; 0 when it does not say.
std::uint32_t QuantityOf(const sr_dev_inst* sdi, const sr_channel* ch) {
  for (sr_channel_group* cg : {GroupOf(sdi, ch), static_cast<sr_channel_group*>(nullptr)}) {
    GVariant* value = nullptr;
    if (sr_config_get(sr_dev_inst_driver_get(sdi), sdi, cg, SR_CONF_MEASURED_QUANTITY, &value) != SR_OK || !value)
      continue;
    std::uint32_t mq = 0;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE("(ut)"))) {
      guint64 flags = 0;
      g_variant_get(value, "(ut)", &mq, &flags);
    }
    g_variant_unref(value);
    if (mq) return mq;
  }
  return 0;
}

// Sets the device's own options where it advertises them as settable, on the device or on
// every channel group that has them; the reason when one cannot be set.
std::string SetDeviceOptions(sr_dev_inst* sdi, const std::vector<std::pair<std::string, std::string>>& options) {
  const sr_dev_driver* driver = sr_dev_inst_driver_get(sdi);
  for (const auto& [key, value] : options) {
    const sr_key_info* info = sr_key_info_name_get(SR_KEY_CONFIG, key.c_str());
    const auto settable = [&](sr_channel_group* cg) {
      return Has(Keys(sr_dev_options(driver, sdi, cg)), info->key) &&
             (sr_dev_config_capabilities_list(sdi, cg, info->key) & SR_CONF_SET);
    };
    // on the device, or else on every channel group that has it
    std::vector<sr_channel_group*> where;
    if (settable(nullptr)) where.push_back(nullptr);
    for (GSList* g = sr_dev_inst_channel_groups_get(sdi); g && (where.empty() || where[0]); g = g->next)
      if (settable(static_cast<sr_channel_group*>(g->data))) where.push_back(static_cast<sr_channel_group*>(g->data));
    if (where.empty()) return Refusal(key, value, "the device has no such setting");
    for (sr_channel_group* cg : where) {
      GVariant* data = OptionValue(*info, value);
      const int r = sr_config_set(sdi, cg, info->key, data);
      g_variant_unref(data);
      if (r != SR_OK) return Refusal(key, value, sr_strerror(r));
    }
  }
  return {};
}

// A stable 31-bit number: the device's serial when it is one, otherwise a hash of its serial
// text, or of its driver and model when it has none: never of its port, so that a meter keeps
// its calibration file on another port.
std::int32_t SerialOf(const sr_dev_inst* sdi, const std::string& driver) {
  const std::string serial = Text(sr_dev_inst_sernum_get(sdi));
  if (!serial.empty() && serial.size() <= 9 &&
      std::all_of(serial.begin(), serial.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return static_cast<std::int32_t>(std::stol(serial));
  const std::string name = serial.empty() ? driver + ":" + Model(sdi) : serial;
  std::uint32_t h = 2166136261u; // FNV-1a
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return static_cast<std::int32_t>(h & 0x7fffffffu);
}

// ---- a run's stream, shared with the session thread (which may outlive it)

struct TFeed {
  std::mutex Lock;
  std::condition_variable Arrived;
  TStepSampler Sampler;
  const sr_channel* First = nullptr;
  const sr_channel* Second = nullptr;
  std::uint32_t Expected[2] = {0, 0};
  bool Started = false, Ended = false, Stopping = false;
  int StartResult = SR_OK;
  std::optional<Clock::time_point> FirstReading, LastReading;
  int Fault = QUINDRAL_DEVICE_OK;
  double Since = 0.0;
  std::string Measured, ExpectedName;

  double SecondsAt(Clock::time_point t) const {
    return FirstReading ? std::chrono::duration<double>(t - *FirstReading).count() : 0.0;
  }
};

void DataFeed(const sr_dev_inst* /*sdi*/, const sr_datafeed_packet* packet, void* data) {
  auto& feed = *static_cast<TFeed*>(data);
  if (packet->type == SR_DF_END) {
    std::lock_guard<std::mutex> lock(feed.Lock);
    feed.Ended = true;
    feed.Arrived.notify_all();
    return;
  }
  if (packet->type != SR_DF_ANALOG) return;
  const auto* analog = static_cast<const sr_datafeed_analog*>(packet->payload);
  const guint channels = std::max(1u, g_slist_length(analog->meaning->channels));
  std::vector<float> values(static_cast<std::size_t>(analog->num_samples) * channels);
  if (values.empty() || sr_analog_to_float(analog, values.data()) != SR_OK) return;
  std::lock_guard<std::mutex> lock(feed.Lock);
  if (feed.Fault != QUINDRAL_DEVICE_OK) return;
  const Clock::time_point now = Clock::now();
  // Values of several channels in one packet come sample by sample.
  guint c = 0;
  bool taken = false;
  for (GSList* l = analog->meaning->channels; l; l = l->next, ++c) {
    const auto* ch = static_cast<const sr_channel*>(l->data);
    const int curve = ch == feed.First ? 0 : ch == feed.Second ? 1 : -1;
    if (curve < 0) continue;
    std::uint32_t& expected = feed.Expected[curve];
    const auto mq = static_cast<std::uint32_t>(analog->meaning->mq);
    if (!expected) expected = mq; // the first reading sets what the run measures
    if (mq != expected) {
      feed.Fault = QUINDRAL_DEVICE_QUANTITY;
      feed.Since = feed.SecondsAt(now);
      feed.Measured = QuantityName(mq);
      feed.ExpectedName = QuantityName(expected);
      feed.Arrived.notify_all();
      return;
    }
    std::vector<float> own;
    own.reserve(analog->num_samples);
    for (std::size_t i = c; i < values.size(); i += channels) own.push_back(values[i]);
    feed.Sampler.Push(curve, own.data(), own.size());
    if (curve == 0 && !feed.Second) feed.Sampler.Push(1, own.data(), own.size());
    taken = true;
  }
  if (!taken) return;
  if (!feed.FirstReading) feed.FirstReading = now;
  feed.LastReading = now;
  feed.Arrived.notify_all();
}

// The session thread's own: the session, and the feed it writes.
struct TRunThread {
  sr_session* Session = nullptr;
  std::shared_ptr<TFeed> Feed;
  std::thread Worker;
  int Port = -1; // the serial port, watched for a hang-up
};

// The device's rate that gives a whole number of samples per step, the fewest; 0 when
// it has none (or no rate we can set).
std::uint64_t RateFor(const sr_dev_inst* sdi, std::int32_t step, int& perStep) {
  perStep = 0;
  GVariant* list = nullptr;
  if (sr_config_list(sr_dev_inst_driver_get(sdi), sdi, nullptr, SR_CONF_SAMPLERATE, &list) != SR_OK || !list) return 0;
  const auto fits = [&](std::uint64_t rate) {
    return rate > 0 && (rate * static_cast<std::uint64_t>(step)) % 625000u == 0;
  };
  std::uint64_t best = 0;
  gsize n = 0;
  if (GVariant* rates = g_variant_lookup_value(list, "samplerates", G_VARIANT_TYPE("at"))) {
    const auto* r = static_cast<const guint64*>(g_variant_get_fixed_array(rates, &n, sizeof(guint64)));
    for (gsize i = 0; i < n; ++i)
      if (fits(r[i]) && (best == 0 || r[i] < best)) best = r[i];
    g_variant_unref(rates);
  } else if (GVariant* steps = g_variant_lookup_value(list, "samplerate-steps", G_VARIANT_TYPE("at"))) {
    const auto* r = static_cast<const guint64*>(g_variant_get_fixed_array(steps, &n, sizeof(guint64)));
    if (n == 3 && r[2] > 0) {
      // rate k × 625000 / step for the smallest k that the range holds
      for (std::uint64_t k = 1; k <= 100000 && best == 0; ++k) {
        if ((k * 625000u) % static_cast<std::uint64_t>(step) != 0) continue;
        const std::uint64_t rate = k * 625000u / static_cast<std::uint64_t>(step);
        if (rate > r[1]) break;
        if (rate >= r[0] && (rate - r[0]) % r[2] == 0) best = rate;
      }
    }
    g_variant_unref(steps);
  }
  g_variant_unref(list);
  if (best) perStep = static_cast<int>(best * static_cast<std::uint64_t>(step) / 625000u);
  return best;
}

// What a probe found, filled on the probe's thread.
struct TProbe {
  struct TFound {
    sr_dev_inst* Device = nullptr;
    std::string Model, Connection, Channels, Quantities;
    std::vector<std::uint32_t> Measures; // each analog channel's quantity, 0 when unknown

    void Measure(const sr_dev_inst* sdi, const std::vector<sr_channel*>& analog) {
      for (const sr_channel* ch : analog) {
        Measures.push_back(QuantityOf(sdi, ch));
        Quantities += QuantityName(Measures.back()) + "\n";
      }
    }
  };
  std::vector<TFound> Found;
  std::string Reason;
};

// Scans the driver with the options; with open, opens the first analog device found, sets
// the device options and keeps it open (the others are left to the driver).
void Probe(const TChoice& choice, bool open, TProbe& probe) {
  ForgetLog();
  sr_dev_driver* driver = Driver(choice.Driver);
  if (!driver) {
    probe.Reason = "no driver " + choice.Driver;
    return;
  }
  GSList* options = ConfigList(choice.ScanOptions);
  GSList* found = sr_driver_scan(driver, options);
  FreeConfigList(options);
  for (GSList* l = found; l; l = l->next) {
    auto* sdi = static_cast<sr_dev_inst*>(l->data);
    const std::vector<sr_channel*> analog = AnalogChannels(sdi);
    if (analog.empty()) continue; // a logic analyser has nothing to record here
    TProbe::TFound f{sdi, Model(sdi), Text(sr_dev_inst_connid_get(sdi)), {}, {}, {}};
    for (sr_channel* ch : analog) f.Channels += std::string(ch->name) + "\n";
    if (!open) {
      // A probe opens nothing: an instrument of one connection at a time would stay taken by
      // a device opened and closed here (a SCPI meter's socket outlives the close). What a
      // device with no connection to open measures is asked now; the others', once opened.
      if (!Has(Keys(sr_driver_scan_options_list(driver)), SR_CONF_CONN)) f.Measure(sdi, analog);
      probe.Found.push_back(std::move(f));
      continue;
    }
    const int opened = sr_dev_open(sdi);
    if (opened != SR_OK) {
      probe.Reason = sr_strerror(opened);
      continue;
    }
    if (std::string refused = SetDeviceOptions(sdi, choice.DeviceOptions); !refused.empty()) {
      sr_dev_close(sdi);
      probe.Reason = refused;
      break;
    }
    f.Measure(sdi, analog);
    probe.Found.push_back(std::move(f));
    break;
  }
  g_slist_free(found); // the devices stay the driver's
  if (probe.Found.empty() && probe.Reason.empty()) probe.Reason = TakeLog();
  if (probe.Found.empty() && probe.Reason.empty()) probe.Reason = "no device answered the driver";
}

struct TSigrok {
  std::optional<TChoice> Chosen; // none: the simulated board

  // The device opened, its two channels (Second null: channel 1 at gain 20).
  sr_dev_inst* Device = nullptr;
  TChoice Open;
  sr_channel* First = nullptr;
  sr_channel* Second = nullptr;
  std::string InUse, Name;
  std::int32_t Serial = 0;
  std::int32_t Step = 6250; // units of 1/625000 s

  std::optional<TRunThread> Run;
  Clock::time_point RunStart{};
  std::int64_t NextSample = 0;
  std::array<std::uint16_t, 2> Held{0, 0};

  // The last run's fault, kept once it is stopped until the next starts.
  int RunFault = QUINDRAL_DEVICE_OK;
  double RunSince = 0.0;
  std::string RunMeasured, RunExpected;
  // The last InitBoard's failure, or the last probe's reason; the status texts handed out.
  int OpenFault = QUINDRAL_DEVICE_OK;
  std::string OpenName, OpenReason;
  std::string StatusTexts[4];
  // A thread was left inside a driver: libsigrok is never ended.
  bool Abandoned = false;

  ~TSigrok() {
    StopRun();
    CloseDevice();
    if (!Abandoned && Context()) sr_exit(Context());
  }

  void StopRun();
  void CloseDevice();
};

TSigrok& Sigrok() {
  static TSigrok sigrok;
  return sigrok;
}

void TSigrok::CloseDevice() {
  if (!Device) return;
  sr_dev_inst* device = Device;
  Device = nullptr;
  First = Second = nullptr;
  InUse.clear();
  if (!Bounded(kCallBound, [device] { sr_dev_close(device); })) Abandoned = true;
}

void TSigrok::StopRun() {
  if (!Run) return;
  TRunThread run = std::move(*Run);
  Run.reset();
  if (run.Port >= 0) ::close(run.Port);
  Clock::duration bound = kCallBound;
  {
    std::lock_guard<std::mutex> lock(run.Feed->Lock);
    // A device that failed is hardly waited for: one stuck in a read will not stop.
    if (run.Feed->Fault != QUINDRAL_DEVICE_OK) bound = kFaultStopBound;
    RunFault = run.Feed->Fault;
    RunSince = run.Feed->Since;
    RunMeasured = run.Feed->Measured;
    RunExpected = run.Feed->ExpectedName;
  }
  if (!run.Session) return; // never started
  {
    std::lock_guard<std::mutex> lock(run.Feed->Lock);
    run.Feed->Stopping = true;
  }
  sr_session_stop(run.Session);
  bool ended = false;
  {
    std::unique_lock<std::mutex> lock(run.Feed->Lock);
    ended = run.Feed->Arrived.wait_for(lock, bound, [&] { return run.Feed->Ended; });
  }
  if (!ended) {
    // Stuck inside its driver: the thread, its session and the device are its own from now on.
    run.Worker.detach();
    Abandoned = true;
    Device = nullptr;
    First = Second = nullptr;
    InUse.clear();
    return;
  }
  run.Worker.join();
  sr_session_destroy(run.Session);
}

// Readings left in a serial port from before the run are not the run's. The port stays open
// to us for the run: a line that hangs up tells at once, where its driver would spin on it.
int FlushPort(const std::string& conn) {
  if (!IsSerialPath(conn)) return -1;
  const int fd = ::open(conn.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) ::tcflush(fd, TCIFLUSH);
  return fd;
}

bool HungUp(int fd) {
  if (fd < 0) return false;
  pollfd p{fd, 0, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

std::int32_t InitBoard(std::int32_t* board) {
  TSigrok& s = Sigrok();
  s.StopRun();
  s.CloseDevice();
  if (board) *board = kNoBoard;
  s.OpenFault = s.RunFault = QUINDRAL_DEVICE_OK;
  s.OpenReason.clear();
  if (!s.Chosen) return 1;
  const TChoice choice = *s.Chosen;
  s.OpenName = DeviceName(choice.Driver, Connection(choice.ScanOptions));
  if (!choice.Refused.empty()) {
    s.OpenFault = QUINDRAL_DEVICE_REFUSED;
    s.OpenReason = choice.Refused;
    return 1;
  }
  auto probe = std::make_shared<TProbe>();
  if (!Bounded(kProbeBound, [probe, choice] { Probe(choice, true, *probe); })) {
    s.Abandoned = true;
    s.OpenFault = QUINDRAL_DEVICE_NOT_FOUND;
    s.OpenReason = "no answer within 3 s";
    return 1;
  }
  if (probe->Found.empty()) {
    s.OpenFault = QUINDRAL_DEVICE_NOT_FOUND;
    s.OpenReason = probe->Reason;
    return 1;
  }
  sr_dev_inst* sdi = probe->Found[0].Device;
  const std::vector<sr_channel*> analog = AnalogChannels(sdi);
  const auto named = [&](const std::string& name) -> sr_channel* {
    for (sr_channel* ch : analog)
      if (name == ch->name) return ch;
    return nullptr;
  };
  s.Device = sdi;
  s.Open = choice;
  s.First = named(choice.Channel1);
  if (!s.First) s.First = analog[0];
  s.Second = choice.Channel2.empty() ? nullptr : named(choice.Channel2);
  if (!s.Second && analog.size() > 1 && !choice.Channel2.empty()) s.Second = analog[s.First == analog[0] ? 1 : 0];
  s.Serial = SerialOf(sdi, choice.Driver);
  s.Name = s.OpenName;
  // A channel set up for no quantity takes the one the device measures now, when it says.
  const std::vector<std::uint32_t>& said = probe->Found[0].Measures;
  const auto now = [&](const sr_channel* ch) -> std::uint32_t {
    const auto at = static_cast<std::size_t>(std::find(analog.begin(), analog.end(), ch) - analog.begin());
    return at < said.size() ? said[at] : 0;
  };
  if (!s.Open.Quantity1) s.Open.Quantity1 = now(s.First);
  if (!s.Open.Quantity2 && s.Second) s.Open.Quantity2 = now(s.Second);
  const std::string connection = Text(sr_dev_inst_connid_get(sdi));
  s.InUse = Model(sdi) + " (" + choice.Driver + (connection.empty() ? "" : ", " + connection) + "): " + s.First->name +
            ", " + (s.Second ? std::string(s.Second->name) : std::string(s.First->name) + " x20");
  if (board) *board = kOpenHandle;
  return 0;
}

std::int32_t CloseBoard(std::int32_t* board) {
  TSigrok& s = Sigrok();
  s.StopRun();
  s.CloseDevice();
  if (board) *board = kNoBoard;
  return 0;
}

std::int32_t GetSerialNumber(std::int32_t* /*board*/, std::int32_t* serial) {
  TSigrok& s = Sigrok();
  if (!s.Device) return 1;
  if (serial) *serial = s.Serial;
  return 0;
}

std::int32_t SetTimeStep(std::int32_t* /*board*/, std::int32_t step) {
  TSigrok& s = Sigrok();
  if (!s.Device || step <= 0) return 1;
  s.Step = step;
  return 0;
}

std::int32_t SetAcqNbPts(std::int32_t* /*board*/, std::int32_t /*quarterCount*/) {
  // The device streams until the run stops it: a run stopped early or one read more
  // never finds it ended.
  return Sigrok().Device ? 0 : 1;
}

std::int32_t StartAcquisition(std::int32_t* /*board*/) {
  TSigrok& s = Sigrok();
  s.StopRun();
  s.NextSample = 0;
  s.Held = {0, 0};
  s.RunFault = QUINDRAL_DEVICE_OK;
  if (!s.Device) return 1;
  auto feed = std::make_shared<TFeed>();
  feed->First = s.First;
  feed->Second = s.Second;
  feed->Expected[0] = s.Open.Quantity1;
  feed->Expected[1] = s.Second ? s.Open.Quantity2 : s.Open.Quantity1;

  // Set up on a thread of its own: a rate set may talk to the device.
  struct TSetUp {
    int PerStep = 0;
    sr_session* Session = nullptr;
    int Port = -1;
  };
  auto setUp = std::make_shared<TSetUp>();
  sr_dev_inst* device = s.Device;
  const std::int32_t step = s.Step;
  const std::string conn = Connection(s.Open.ScanOptions);
  const bool ready = Bounded(kCallBound, [=] {
    // Only the two channels are streamed: a demo's logic channels would cost as much again.
    for (GSList* l = sr_dev_inst_channels_get(device); l; l = l->next) {
      auto* ch = static_cast<sr_channel*>(l->data);
      sr_dev_channel_enable(ch, ch == feed->First || ch == feed->Second);
    }
    int perStep = 0;
    if (const std::uint64_t rate = RateFor(device, step, perStep)) {
      GVariant* value = g_variant_ref_sink(g_variant_new_uint64(rate));
      if (sr_config_set(device, nullptr, SR_CONF_SAMPLERATE, value) != SR_OK) perStep = 0;
      g_variant_unref(value);
    }
    setUp->PerStep = perStep;
    setUp->Port = FlushPort(conn);
    sr_session* session = nullptr;
    if (sr_session_new(Context(), &session) != SR_OK) return;
    sr_session_dev_add(session, device);
    sr_session_datafeed_callback_add(session, DataFeed, feed.get());
    setUp->Session = session;
  });
  const auto fault = [&](int kind, const char* reason) {
    std::lock_guard<std::mutex> lock(feed->Lock);
    feed->Fault = kind;
    s.OpenReason = reason;
  };
  if (!ready || !setUp->Session) {
    if (!ready) {
      // the device is the set-up thread's from now on
      s.Abandoned = true;
      s.Device = nullptr;
      s.First = s.Second = nullptr;
      s.InUse.clear();
    }
    fault(QUINDRAL_DEVICE_SILENT, "the device could not be started");
    s.Run = TRunThread{nullptr, feed, {}, ready ? setUp->Port : -1};
    s.RunStart = Clock::now();
    return 1;
  }
  feed->Sampler.Reset(setUp->PerStep);
  TRunThread run{setUp->Session, feed, {}, setUp->Port};
  run.Worker = std::thread([session = setUp->Session, feed] {
    // A context of the thread's own: without it libsigrok would take the default one,
    // which the window's event loop runs.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    const int r = sr_session_start(session);
    {
      std::lock_guard<std::mutex> lock(feed->Lock);
      feed->StartResult = r;
      feed->Started = true;
    }
    feed->Arrived.notify_all();
    if (r == SR_OK) sr_session_run(session);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    std::lock_guard<std::mutex> lock(feed->Lock);
    feed->Ended = true;
    feed->Arrived.notify_all();
  });
  s.Run = std::move(run);
  // The run starts at the device's first reading: no value is made up before it.
  std::unique_lock<std::mutex> lock(feed->Lock);
  const bool first = feed->Arrived.wait_for(
      lock, kProbeBound, [&] { return feed->FirstReading || feed->Ended || feed->Fault != QUINDRAL_DEVICE_OK; });
  s.RunStart = feed->FirstReading.value_or(Clock::now());
  if (feed->FirstReading) return 0;
  if (feed->Fault == QUINDRAL_DEVICE_OK) {
    feed->Fault = first ? QUINDRAL_DEVICE_ENDED : QUINDRAL_DEVICE_SILENT;
    feed->Since = 0.0;
  }
  return 1;
}

std::int32_t MakeAcquisition(std::int32_t* /*board*/, std::int32_t* /*count*/, std::uint16_t* buffer) {
  TSigrok& s = Sigrok();
  // A run whose device was given up is still paced by the clock until it is stopped.
  if (!buffer || !s.Run) return 1;
  TFeed& feed = *s.Run->Feed;
  const std::int64_t i = s.NextSample++;
  const auto due = s.RunStart + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(static_cast<double>(i) * s.Step / 625000.0));
  std::unique_lock<std::mutex> lock(feed.Lock);
  std::optional<std::array<double, TStepSampler::kChannels>> step;
  const auto silentSince = [&] { return feed.LastReading.value_or(s.RunStart) + kSilence; };
  if (feed.Fault == QUINDRAL_DEVICE_OK && feed.Sampler.PerStep() > 0) {
    // The device's own clock paces the run, until it falls silent.
    feed.Arrived.wait_until(lock, std::max(due, silentSince()), [&] {
      return (step = feed.Sampler.TakeStep()) || feed.Ended || feed.Fault != QUINDRAL_DEVICE_OK ||
             Clock::now() >= silentSince();
    });
  }
  if (!step) {
    // After a fault the run is still paced by the clock, never spun, until it is stopped.
    lock.unlock();
    std::this_thread::sleep_until(due);
    lock.lock();
    if (feed.Fault == QUINDRAL_DEVICE_OK) {
      if (feed.Sampler.PerStep() == 0) step = feed.Sampler.TakeSinceLast();
      const Clock::time_point now = Clock::now();
      if ((feed.Ended && !feed.Stopping) || HungUp(s.Run->Port)) {
        feed.Fault = QUINDRAL_DEVICE_ENDED;
        feed.Since = feed.SecondsAt(feed.LastReading.value_or(now));
      } else if (now >= silentSince()) {
        feed.Fault = QUINDRAL_DEVICE_SILENT;
        feed.Since = feed.SecondsAt(feed.LastReading.value_or(now));
      }
    }
  }
  if (step && feed.Fault == QUINDRAL_DEVICE_OK) {
    const TChoice& c = s.Open;
    const std::array<double, 2> v = *step;
    s.Held[0] = VoltsToLevel(v[0], c.Low1, c.High1);
    s.Held[1] = s.Second ? VoltsToLevel(v[1], c.Low2, c.High2) : VoltsToLevel(v[1], c.Low1, c.High1, 20.0);
  }
  buffer[0] = s.Held[0];
  buffer[1] = s.Held[1];
  return feed.Fault == QUINDRAL_DEVICE_OK ? 0 : 1;
}

std::int32_t StopAcquisition(std::int32_t* /*board*/) {
  TSigrok& s = Sigrok();
  s.StopRun();
  return s.Device ? 0 : 1;
}

int Scan(const char* driver, const char* options, QUINDRAL_DeviceCallback found, void* context) {
  TSigrok& s = Sigrok();
  if (!found || !driver || !*driver) return 0;
  const TChoice choice = ParseChoice(driver, Text(options));
  s.OpenName = DeviceName(choice.Driver, Connection(choice.ScanOptions));
  s.OpenFault = QUINDRAL_DEVICE_OK;
  if (!choice.Refused.empty()) {
    s.OpenReason = choice.Refused;
    return 0;
  }
  auto probe = std::make_shared<TProbe>();
  if (!Bounded(kProbeBound, [probe, choice] { Probe(choice, false, *probe); })) {
    s.Abandoned = true;
    s.OpenReason = "no answer within 3 s";
    return 0;
  }
  s.OpenReason = probe->Reason;
  std::string asked;
  for (const auto& [key, value] : choice.ScanOptions) asked += key + "=" + value + "\n";
  for (const TProbe::TFound& f : probe->Found) {
    const QUINDRAL_DeviceFound device{
        driver, asked.c_str(), f.Model.c_str(), f.Connection.c_str(), f.Channels.c_str(), f.Quantities.c_str()};
    found(context, &device);
  }
  return static_cast<int>(probe->Found.size());
}

int Choose(const QUINDRAL_DeviceChoice* choice) {
  TSigrok& s = Sigrok();
  if (!choice || choice->Size < sizeof(QUINDRAL_DeviceChoice) || !choice->Driver || !*choice->Driver) {
    s.Chosen.reset();
    return 0;
  }
  s.Chosen = ParseChoice(choice->Driver, Text(choice->Options));
  return s.Chosen->Refused.empty() ? 0 : 1;
}

const char* InUse() { return Sigrok().InUse.c_str(); }

void Drivers(QUINDRAL_DriverCallback found, void* context) {
  sr_context* c = Context();
  if (!found || !c) return;
  sr_dev_driver** drivers = sr_driver_list(c);
  for (int i = 0; drivers && drivers[i]; ++i) {
    sr_dev_driver* d = drivers[i];
    const std::vector<std::uint32_t> classes = Keys(sr_dev_options(d, nullptr, nullptr));
    const std::vector<std::uint32_t> scan = Keys(sr_driver_scan_options_list(d));
    // every class of device but the logic analyser records values
    const bool analog = std::any_of(classes.begin(), classes.end(),
                                    [](std::uint32_t k) { return k > SR_CONF_LOGIC_ANALYZER && k < SR_CONF_CONN; });
    const QUINDRAL_DriverFound driver{d->name, d->longname, analog ? 1 : 0, Has(scan, SR_CONF_SERIALCOMM) ? 1 : 0,
                                      Has(scan, SR_CONF_CONN) ? 1 : 0};
    found(context, &driver);
  }
}

void Ports(QUINDRAL_PortCallback found, void* context) {
  sp_port** ports = nullptr;
  if (!found || sp_list_ports(&ports) != SP_OK) return;
  for (int i = 0; ports[i]; ++i) found(context, sp_get_port_name(ports[i]), sp_get_port_description(ports[i]));
  sp_free_port_list(ports);
}

int HasVxi() {
  char* backends = sr_buildinfo_scpi_backends_get();
  const bool vxi = backends && std::strstr(backends, "VXI");
  g_free(backends);
  return vxi ? 1 : 0;
}

void Status(QUINDRAL_DeviceStatus* status) {
  if (!status || status->Size < sizeof(std::uint32_t) + sizeof(int)) return;
  TSigrok& s = Sigrok();
  QUINDRAL_DeviceStatus out{};
  out.Size = status->Size;
  std::string* texts = s.StatusTexts;
  texts[0] = s.OpenName;
  texts[1] = s.OpenReason;
  texts[2].clear();
  texts[3].clear();
  out.Fault = s.OpenFault;
  if (s.Run) {
    std::lock_guard<std::mutex> lock(s.Run->Feed->Lock);
    const TFeed& feed = *s.Run->Feed;
    if (feed.Fault != QUINDRAL_DEVICE_OK) {
      out.Fault = feed.Fault;
      out.Since = feed.Since;
      texts[0] = s.Name;
      texts[2] = feed.Measured;
      texts[3] = feed.ExpectedName;
    }
  } else if (s.RunFault != QUINDRAL_DEVICE_OK) {
    out.Fault = s.RunFault;
    out.Since = s.RunSince;
    texts[0] = s.Name;
    texts[2] = s.RunMeasured;
    texts[3] = s.RunExpected;
  }
  out.Device = texts[0].c_str();
  out.Reason = texts[1].c_str();
  out.Measured = texts[2].c_str();
  out.Expected = texts[3].c_str();
  std::memcpy(status, &out, std::min<std::size_t>(status->Size, sizeof out));
}

} // namespace

extern "C" const TSigrokModule* QUINDRAL_SigrokModule() {
  static const TSigrokModule module{2,
                                    {InitBoard, CloseBoard, GetSerialNumber, SetTimeStep, SetAcqNbPts, StartAcquisition,
                                     MakeAcquisition, StopAcquisition},
                                    {2, Scan, Choose, InUse, Drivers, Ports, Status, HasVxi},
                                    [] { return Sigrok().Chosen.has_value(); }};
  return &module;
}
