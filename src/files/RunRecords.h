#pragma once

// The run file as it grows beyond version 3: the version-3 fields exactly as they are,
// then tagged, length-prefixed records, closed by an end record. A run with nothing beyond
// the version-3 fields is written as version 3, byte for byte.
//
// Every record is read whole and checked before anything is returned: a damaged file is
// refused entirely (EInOutError), an unknown tag is skipped.

#include "platform/Exceptions.h"
#include "store/Quantity.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr std::int32_t RunFileVersion3 = 3;
inline constexpr std::int32_t RunFileVersion4 = 4;

// A tag is four ASCII characters, read in the file's order ("QUAN" shows as QUAN in a dump).
constexpr std::uint32_t RecordTag(const char (&name)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[3])) << 24;
}

namespace Tag {
// of one run: at the top level the first run's, inside a RUN record that run's
inline constexpr std::uint32_t Quantity = RecordTag("QUAN");
inline constexpr std::uint32_t Name = RecordTag("NAME");
inline constexpr std::uint32_t Start = RecordTag("STRT");
inline constexpr std::uint32_t Note = RecordTag("NOTE");
inline constexpr std::uint32_t Pin = RecordTag("PIN ");
inline constexpr std::uint32_t Trigger = RecordTag("TRIG");
inline constexpr std::uint32_t Late = RecordTag("LATE");
inline constexpr std::uint32_t Input = RecordTag("INPT");
// of the file, at the top level only
inline constexpr std::uint32_t Run = RecordTag("RUN ");
inline constexpr std::uint32_t Formula = RecordTag("FORM");
inline constexpr std::uint32_t Experiment = RecordTag("EXPT");
inline constexpr std::uint32_t Title = RecordTag("TITL");
inline constexpr std::uint32_t End = RecordTag("END ");
} // namespace Tag

namespace RecordLimit {
inline constexpr std::size_t NameBytes = 256;
inline constexpr std::size_t UnitBytes = 64;
inline constexpr std::size_t NoteBytes = 65536;
inline constexpr std::size_t PinBytes = 4096;
inline constexpr std::size_t ExpressionBytes = 4096;
inline constexpr std::size_t TitleBytes = 1024;
inline constexpr std::size_t KeyBytes = 64;
inline constexpr std::size_t ValueBytes = 65536;
inline constexpr std::size_t Pins = 1000;
inline constexpr std::size_t Runs = 100; // the first one included
inline constexpr std::size_t Formulas = 64;
inline constexpr std::size_t Settings = 256;
inline constexpr std::uint32_t Curves = 256;
} // namespace RecordLimit

// The version-3 fields of one run.
struct TRunBody {
  std::int32_t Serial = 0;
  double Step = 0.01;
  double TotalTime = 0.0;                 // written as given; a reader recomputes it from the count
  std::vector<double> Channel1, Channel2; // percent of full scale, one element per sample
  bool operator==(const TRunBody&) const = default;
};

// The curves a trigger watches.
enum class TTriggerCurve : std::uint32_t { Channel1, Channel2, Input };

struct TRunTrigger {
  TTriggerCurve Curve = TTriggerCurve::Channel1;
  bool Falling = false;
  bool Manual = false;     // started by the key, not by a crossing
  double Level = 50.0;     // percent of the curve's channel, as measured
  double Hysteresis = 0.0; // percent, >= 0
  double PreTrigger = 0.0; // s, >= 0
  double Delay = 0.0;      // s, >= 0
  std::int32_t Index = 0;  // the sample at t = 0; those before it are the pre-trigger
  bool operator==(const TRunTrigger&) const = default;
};

// A sample whose reading came more than half a step late, or never came and was held.
struct TLateSample {
  std::int32_t Index = 0;
  bool Missed = false;
  bool operator==(const TLateSample&) const = default;
};

// A text pinned on the chart at a time and, unless Level is NaN, a level on a curve's scale.
struct TPinnedNote {
  double Time = 0.0;
  double Level = 0.0;
  std::uint32_t Curve = 0;
  std::string Text;
  bool operator==(const TPinnedNote&) const = default;
};

// Channel 2 against channel 1 as the user set it (channel 2 = Gain * channel 1 + Offset, in percent).
struct TInputGains {
  double Gain = 20.0;
  double Offset = 0.0;
  bool operator==(const TInputGains&) const = default;
};

// What one run holds beyond its version-3 fields.
struct TRunExtras {
  std::array<TQuantity, 2> Quantities; // channel 1, channel 2; the default is written as nothing
  std::string Name;
  std::optional<std::int64_t> StartMs; // ms since 1970 UTC
  std::string Note;
  std::vector<TPinnedNote> Pins;
  std::optional<TRunTrigger> Trigger;
  std::vector<TLateSample> Late; // in rising order of index
  std::optional<TInputGains> Input;
  bool Empty() const;
  bool operator==(const TRunExtras&) const = default;
};

struct TStoredRun {
  TRunBody Body;
  TRunExtras Extras;
  bool operator==(const TStoredRun&) const = default;
};

// A derived curve, kept as the text it was defined by.
struct TFormulaRecord {
  std::string Name, Unit, Expression;
  bool operator==(const TFormulaRecord&) const = default;
};

// Everything after the first run's channels.
struct TRunRecords {
  TRunExtras First;
  std::vector<TStoredRun> MoreRuns;
  std::vector<TFormulaRecord> Formulas;
  std::vector<std::pair<std::string, std::string>> Experiment; // key, value; keys unique
  std::string PageTitle;
  // Nothing beyond the version-3 fields: the file is written as version 3.
  bool Empty() const;
  bool operator==(const TRunRecords&) const = default;
};

struct TRunFile {
  TRunBody First;
  TRunRecords Records;
  bool operator==(const TRunFile&) const = default;
};

// 3 when the records are empty, 4 otherwise.
std::int32_t RunFileVersion(const TRunRecords& records);

// The records as they follow the first run's channels in a version-4 file, the end record
// included. Contents a reader would refuse are refused here (EInOutError), so that no file
// is written that cannot be opened again.
std::string EncodeRunRecords(const TRunRecords& records, std::int32_t firstRunPoints);
// `tail` is everything after the first run's channels; `firstRunPoints` its sample count.
TRunRecords DecodeRunRecords(std::string_view tail, std::int32_t firstRunPoints);

// The whole file: version 3 when nothing beyond it is set, 4 otherwise.
std::string EncodeRunFile(const TRunFile& file);
// None for a version below 3 (the old format, which is not read); EInOutError when damaged.
// Bytes after a version-3 file's channels, and after a version-4 file's end record, are ignored.
std::optional<TRunFile> DecodeRunFile(std::string_view bytes);

// A run file refused: "The file is damaged: " and why. The step as those messages show it
// ("%g": a denormal step shows as itself, not as 0).
EInOutError RunFileDamaged(const std::string& why);
std::string RunFileStepText(double step);
