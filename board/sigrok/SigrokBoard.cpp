// The devices libsigrok drives, behind the board's eight operations. A device is named by
// its driver and scan options, "driver[:key=value]...", as a scan found it (conn=... for
// its connection). A run streams the device in a session thread of its own; each
// MakeAcquisition takes the next step of that stream.

#include "SigrokModule.h"
#include "StepSampler.h"

#include <libsigrok/libsigrok.h>

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t kOpenHandle = 0;
constexpr std::int32_t kNoBoard = -1;
// A device that sends nothing for this long past a step's due time has stopped: the
// step takes its latest values rather than hang the run.
constexpr auto kSilence = std::chrono::seconds(2);

struct TChoice {
  std::string Id, Channel1, Channel2;
  double Low1 = 0.0, High1 = 5.0, Low2 = 0.0, High2 = 5.0;
};

struct TSigrok {
  sr_context* Context = nullptr;
  std::vector<sr_dev_driver*> Initialised;
  std::optional<TChoice> Chosen; // none: the simulated board

  // The device opened, its two channels (Second null: channel 1 at gain 20).
  sr_dev_inst* Device = nullptr;
  TChoice Open;
  sr_channel* First = nullptr;
  sr_channel* Second = nullptr;
  std::string InUse;
  std::int32_t Serial = 0;
  std::int32_t Step = 6250; // units of 1/625000 s

  // The run: the session runs in Worker; Sampler and Ended are shared with it under Lock.
  sr_session* Session = nullptr;
  std::thread Worker;
  std::mutex Lock;
  std::condition_variable Arrived;
  TStepSampler Sampler;
  bool Ended = false;
  Clock::time_point RunStart{};
  std::int64_t NextSample = 0;

  ~TSigrok() {
    StopRun();
    CloseDevice();
    if (Context) sr_exit(Context);
  }

  bool Init() {
    if (Context) return true;
    // Drivers report every probe that found nothing; the program has its own box for that.
    sr_log_loglevel_set(SR_LOG_NONE);
    return sr_init(&Context) == SR_OK;
  }

  sr_dev_driver* Driver(const std::string& name) {
    if (!Init()) return nullptr;
    sr_dev_driver** drivers = sr_driver_list(Context);
    for (int i = 0; drivers && drivers[i]; ++i) {
      sr_dev_driver* d = drivers[i];
      if (name != d->name) continue;
      if (std::find(Initialised.begin(), Initialised.end(), d) == Initialised.end()) {
        if (sr_driver_init(Context, d) != SR_OK) return nullptr;
        Initialised.push_back(d);
      }
      return d;
    }
    return nullptr;
  }

  void StopRun();
  void CloseDevice();
};

TSigrok& Sigrok() {
  static TSigrok sigrok;
  return sigrok;
}

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, by)) parts.push_back(part);
  return parts;
}

// The scan options of an id, typed as libsigrok's keys want them; false for an unknown key.
bool ScanOptions(const std::vector<std::string>& options, GSList*& list) {
  for (const std::string& option : options) {
    const std::size_t eq = option.find('=');
    const std::string key = option.substr(0, eq), value = eq == std::string::npos ? "" : option.substr(eq + 1);
    const sr_key_info* info = sr_key_info_name_get(SR_KEY_CONFIG, key.c_str());
    if (!info) return false;
    GVariant* data = nullptr;
    switch (info->datatype) {
    case SR_T_STRING:
      data = g_variant_new_string(value.c_str());
      break;
    case SR_T_INT32:
      data = g_variant_new_int32(static_cast<gint32>(std::strtol(value.c_str(), nullptr, 10)));
      break;
    case SR_T_UINT64:
      data = g_variant_new_uint64(std::strtoull(value.c_str(), nullptr, 10));
      break;
    case SR_T_BOOL:
      data = g_variant_new_boolean(value.empty() || value == "1" || value == "true");
      break;
    default:
      return false;
    }
    auto* config = g_new0(sr_config, 1);
    config->key = info->key;
    config->data = g_variant_ref_sink(data);
    list = g_slist_append(list, config);
  }
  return true;
}

void FreeOptions(GSList* list) {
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

std::string Text(const char* s) { return s ? s : ""; }

std::string Model(const sr_dev_inst* sdi) {
  const std::string vendor = Text(sr_dev_inst_vendor_get(sdi)), model = Text(sr_dev_inst_model_get(sdi));
  return vendor.empty() ? model : model.empty() ? vendor : vendor + " " + model;
}

// The devices of an id's scan; the caller does not own them (the driver does).
GSList* ScanId(TSigrok& s, const std::string& id) {
  const std::vector<std::string> parts = Split(id, ':');
  if (parts.empty()) return nullptr;
  sr_dev_driver* driver = s.Driver(parts[0]);
  if (!driver) return nullptr;
  GSList* options = nullptr;
  if (!ScanOptions({parts.begin() + 1, parts.end()}, options)) {
    FreeOptions(options);
    return nullptr;
  }
  GSList* found = sr_driver_scan(driver, options);
  FreeOptions(options);
  return found;
}

// A stable 31-bit number: the device's serial when it is one, otherwise a hash of what
// names the device, so that its calibration file keeps its name from run to run.
std::int32_t SerialOf(const sr_dev_inst* sdi, const std::string& driver) {
  const std::string serial = Text(sr_dev_inst_sernum_get(sdi));
  if (!serial.empty() && serial.size() <= 9 &&
      std::all_of(serial.begin(), serial.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return static_cast<std::int32_t>(std::stol(serial));
  const std::string name = serial.empty() ? driver + ":" + Text(sr_dev_inst_connid_get(sdi)) : serial;
  std::uint32_t h = 2166136261u; // FNV-1a
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return static_cast<std::int32_t>(h & 0x7fffffffu);
}

void TSigrok::CloseDevice() {
  if (!Device) return;
  sr_dev_close(Device);
  Device = nullptr;
  First = Second = nullptr;
  InUse.clear();
}

void TSigrok::StopRun() {
  if (!Session) return;
  sr_session_stop(Session);
  if (Worker.joinable()) Worker.join();
  sr_session_destroy(Session);
  Session = nullptr;
}

void DataFeed(const sr_dev_inst* /*sdi*/, const sr_datafeed_packet* packet, void* data) {
  auto& s = *static_cast<TSigrok*>(data);
  if (packet->type == SR_DF_END) {
    std::lock_guard<std::mutex> lock(s.Lock);
    s.Ended = true;
    s.Arrived.notify_all();
    return;
  }
  if (packet->type != SR_DF_ANALOG) return;
  const auto* analog = static_cast<const sr_datafeed_analog*>(packet->payload);
  const guint channels = std::max(1u, g_slist_length(analog->meaning->channels));
  std::vector<float> values(static_cast<std::size_t>(analog->num_samples) * channels);
  if (values.empty() || sr_analog_to_float(analog, values.data()) != SR_OK) return;
  std::lock_guard<std::mutex> lock(s.Lock);
  // Values of several channels in one packet come sample by sample.
  guint c = 0;
  for (GSList* l = analog->meaning->channels; l; l = l->next, ++c) {
    const auto* ch = static_cast<const sr_channel*>(l->data);
    std::vector<float> own;
    own.reserve(analog->num_samples);
    for (std::size_t i = c; i < values.size(); i += channels) own.push_back(values[i]);
    if (ch == s.First) {
      s.Sampler.Push(0, own.data(), own.size());
      if (!s.Second) s.Sampler.Push(1, own.data(), own.size());
    } else if (ch == s.Second) {
      s.Sampler.Push(1, own.data(), own.size());
    }
  }
  s.Arrived.notify_all();
}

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

std::int32_t InitBoard(std::int32_t* board) {
  TSigrok& s = Sigrok();
  s.StopRun();
  s.CloseDevice();
  if (board) *board = kNoBoard;
  if (!s.Chosen) return 1;
  const TChoice choice = *s.Chosen;
  const std::string driver = Split(choice.Id, ':').empty() ? "" : Split(choice.Id, ':')[0];
  GSList* found = ScanId(s, choice.Id);
  for (GSList* l = found; l && !s.Device; l = l->next) {
    auto* sdi = static_cast<sr_dev_inst*>(l->data);
    const std::vector<sr_channel*> analog = AnalogChannels(sdi);
    if (analog.empty() || sr_dev_open(sdi) != SR_OK) continue;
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
    s.Serial = SerialOf(sdi, driver);
    std::string connection = Text(sr_dev_inst_connid_get(sdi));
    s.InUse = Model(sdi) + " (" + driver + (connection.empty() ? "" : ", " + connection) + "): " + s.First->name +
              ", " + (s.Second ? std::string(s.Second->name) : std::string(s.First->name) + " x20");
  }
  g_slist_free(found); // the devices stay the driver's
  if (!s.Device) return 1;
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
  if (!s.Device) return 1;
  s.StopRun();
  // Only the two channels are streamed: a demo's logic channels would cost as much again.
  for (GSList* l = sr_dev_inst_channels_get(s.Device); l; l = l->next) {
    auto* ch = static_cast<sr_channel*>(l->data);
    sr_dev_channel_enable(ch, ch == s.First || ch == s.Second);
  }
  int perStep = 0;
  if (const std::uint64_t rate = RateFor(s.Device, s.Step, perStep)) {
    GVariant* value = g_variant_ref_sink(g_variant_new_uint64(rate));
    if (sr_config_set(s.Device, nullptr, SR_CONF_SAMPLERATE, value) != SR_OK) perStep = 0;
    g_variant_unref(value);
  }
  {
    std::lock_guard<std::mutex> lock(s.Lock);
    s.Sampler.Reset(perStep);
    s.Ended = false;
  }
  s.NextSample = 0;
  if (sr_session_new(s.Context, &s.Session) != SR_OK) {
    s.Session = nullptr;
    return 1;
  }
  sr_session_dev_add(s.Session, s.Device);
  sr_session_datafeed_callback_add(s.Session, DataFeed, &s);
  std::mutex started;
  std::condition_variable ready;
  bool up = false;
  int result = SR_OK;
  s.Worker = std::thread([&s, &started, &ready, &up, &result] {
    // A context of the thread's own: without it libsigrok would take the default one,
    // which the window's event loop runs.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    const int r = sr_session_start(s.Session);
    {
      std::lock_guard<std::mutex> lock(started);
      result = r;
      up = true;
    }
    ready.notify_one();
    if (r == SR_OK) sr_session_run(s.Session);
    {
      std::lock_guard<std::mutex> lock(s.Lock);
      s.Ended = true;
    }
    s.Arrived.notify_all();
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  });
  {
    std::unique_lock<std::mutex> lock(started);
    ready.wait(lock, [&] { return up; });
  }
  s.RunStart = Clock::now();
  return result == SR_OK ? 0 : 1;
}

std::int32_t MakeAcquisition(std::int32_t* /*board*/, std::int32_t* /*count*/, std::uint16_t* buffer) {
  TSigrok& s = Sigrok();
  if (!s.Device || !buffer) return 1;
  const std::int64_t i = s.NextSample++;
  const auto due = s.RunStart + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(static_cast<double>(i) * s.Step / 625000.0));
  std::array<double, TStepSampler::kChannels> v{};
  std::unique_lock<std::mutex> lock(s.Lock);
  std::optional<std::array<double, TStepSampler::kChannels>> step;
  if (s.Sampler.PerStep() > 0 && s.Session) {
    // The device's own clock paces the run.
    s.Arrived.wait_until(lock, due + kSilence, [&] { return (step = s.Sampler.TakeStep()) || s.Ended; });
  }
  if (step) {
    v = *step;
  } else {
    lock.unlock();
    std::this_thread::sleep_until(due);
    lock.lock();
    v = s.Sampler.TakeSinceLast();
  }
  lock.unlock();
  const TChoice& c = s.Open;
  buffer[0] = VoltsToLevel(v[0], c.Low1, c.High1);
  buffer[1] = s.Second ? VoltsToLevel(v[1], c.Low2, c.High2) : VoltsToLevel(v[1], c.Low1, c.High1, 20.0);
  return 0;
}

std::int32_t StopAcquisition(std::int32_t* /*board*/) {
  TSigrok& s = Sigrok();
  s.StopRun();
  return s.Device ? 0 : 1;
}

int Scan(QUINDRAL_DeviceCallback found, void* context) {
  TSigrok& s = Sigrok();
  if (!s.Init() || !found) return 0;
  int count = 0;
  sr_dev_driver** drivers = sr_driver_list(s.Context);
  for (int i = 0; drivers && drivers[i]; ++i) {
    sr_dev_driver* driver = s.Driver(drivers[i]->name);
    if (!driver) continue;
    GSList* devices = sr_driver_scan(driver, nullptr);
    for (GSList* l = devices; l; l = l->next) {
      auto* sdi = static_cast<sr_dev_inst*>(l->data);
      const std::vector<sr_channel*> analog = AnalogChannels(sdi);
      if (analog.empty()) continue; // a logic analyser has nothing to record here
      const std::string connection = Text(sr_dev_inst_connid_get(sdi));
      const std::string id = std::string(driver->name) + (connection.empty() ? "" : ":conn=" + connection);
      const std::string model = Model(sdi);
      std::string names;
      for (sr_channel* ch : analog) names += std::string(ch->name) + "\n";
      const QUINDRAL_DeviceFound device{id.c_str(), driver->name, model.c_str(), connection.c_str(), names.c_str()};
      found(context, &device);
      ++count;
    }
    g_slist_free(devices);
  }
  return count;
}

int Choose(const QUINDRAL_DeviceChoice* choice) {
  TSigrok& s = Sigrok();
  if (!choice || !choice->Id || !*choice->Id) {
    s.Chosen.reset();
    return 0;
  }
  s.Chosen = TChoice{choice->Id,    Text(choice->Channel1), Text(choice->Channel2), choice->Low1,
                     choice->High1, choice->Low2,           choice->High2};
  return 0;
}

const char* InUse() { return Sigrok().InUse.c_str(); }

} // namespace

extern "C" const TSigrokModule* QUINDRAL_SigrokModule() {
  static const TSigrokModule module{1,
                                    {InitBoard, CloseBoard, GetSerialNumber, SetTimeStep, SetAcqNbPts, StartAcquisition,
                                     MakeAcquisition, StopAcquisition},
                                    {1, Scan, Choose, InUse},
                                    [] { return Sigrok().Chosen.has_value(); }};
  return &module;
}
