/*
 * Encodes and decodes the run file in memory. It holds an int32 version and the first run's body
 * (count, step, total time, serial, then the two channels as blocks of doubles). From version 4
 * on, tagged, length-prefixed records follow until an end record: the first run's extras, a page
 * title, experiment settings, derived-curve formulas, and RUN records that each nest a body and
 * its own records. Writing and reading pass every field through the same checks. Require throws a
 * TFieldFault, which AsWritten turns into a save error and AsRead into a damaged-file error. TIn
 * bounds each read to its slice, and the reader skips whole any record whose tag it does not know.
 */
#include "files/RunRecords.h"

#include "acquisition/Acquisition.h"
#include "platform/Exceptions.h"

#include <QStringDecoder>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

namespace {

// Values are copied to and from the bytes with memcpy, so the file's little-endian IEEE layout
// must be the machine's own.
static_assert(std::endian::native == std::endian::little && std::numeric_limits<double>::is_iec559);

// A uint32 tag followed by a uint32 payload length.
constexpr std::size_t RecordHeader = 8;
// 4 + 8 + 8 + 4 = 24 bytes ahead of the samples.
constexpr std::size_t BodyHeader = 24; // count, step, total time, serial

EInOutError Damaged(const std::string& why) { return RunFileDamaged(why); }

// Byte i of the tag is taken from bits 8i upward, the order in which a little-endian Put lays it
// out. A byte outside printable ASCII shows as '?', so error texts stay readable.
std::string TagText(std::uint32_t tag) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(tag >> (8 * i));
    text[static_cast<std::size_t>(i)] = c >= 0x20 && c < 0x7f ? c : '?';
  }
  return text;
}

bool IsUtf8(std::string_view text) {
  // Stateless, so each call judges its text alone. Empty text decodes without error and counts as
  // UTF-8.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // the decoding happens when the result becomes a string
  const QString decoded = decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return !decoder.hasError();
}

// Every check a field must pass, for the writer and the reader alike; each says the fault
// in its own words.
struct TFieldFault {
  std::string Why;
};
// Throws a TFieldFault carrying only the reason; AsRead or AsWritten decides which message wraps
// it.
void Require(bool ok, const std::string& what) {
  if (!ok) throw TFieldFault{what};
}
// Returns f's own value on success. Errors that TIn throws directly are already damaged-file
// errors and pass through untouched.
template <typename F> auto AsRead(F f) {
  try {
    return f();
  } catch (const TFieldFault& fault) {
    throw Damaged(fault.Why);
  }
}
template <typename F> void AsWritten(F f) {
  try {
    f();
  } catch (const TFieldFault& fault) {
    // The same reason a reader would give, worded as a refusal to save.
    throw EInOutError(100, "The run cannot be saved: " + fault.Why);
  }
}

void CheckText(std::string_view text, std::size_t limit, const std::string& what) {
  // The length is tested before the encoding, so an overlong text is reported for its length.
  Require(text.size() <= limit,
          what + " holds " + std::to_string(text.size()) + " bytes, more than " + std::to_string(limit));
  Require(IsUtf8(text), what + " is not UTF-8 text");
}

// Shared by GetBody after reading and by the encoders before writing.
void CheckBody(const TRunBody& body, const std::string& run) {
  Require(body.Channel1.size() == body.Channel2.size(), run + "'s channels differ in length");
  Require(body.Channel1.size() <= static_cast<std::size_t>(MaxRunPoints),
          run + " holds more than the " + std::to_string(MaxRunPoints) + " samples of the longest run");
  Require(IsUsableTimeStep(body.Step), run + "'s time step is " + RunFileStepText(body.Step) + " s");
}

// points is the run's sample count, the bound for the trigger and late-sample indices.
void CheckExtras(const TRunExtras& e, std::size_t points, const std::string& run) {
  for (std::size_t c = 0; c < e.Quantities.size(); ++c) {
    const TQuantity& q = e.Quantities[c];
    const std::string what = run + "'s quantity of channel " + std::to_string(c + 1);
    Require(q.IsUsable(), what + " has no usable gain and offset");
    CheckText(q.Name, RecordLimit::NameBytes, what + "'s name");
    CheckText(q.Unit, RecordLimit::UnitBytes, what + "'s unit");
  }
  CheckText(e.Name, RecordLimit::NameBytes, run + "'s name");
  CheckText(e.Note, RecordLimit::NoteBytes, run + "'s note");
  Require(e.Pins.size() <= RecordLimit::Pins, run + " holds more than " + std::to_string(RecordLimit::Pins) + " notes");
  for (const TPinnedNote& p : e.Pins) {
    // Time must be finite, Level only not infinite, so a NaN level passes. Curve must lie below
    // the curve limit.
    Require(std::isfinite(p.Time) && !std::isinf(p.Level) && p.Curve < RecordLimit::Curves,
            run + " has a note at no place on the chart");
    CheckText(p.Text, RecordLimit::PinBytes, run + "'s note on the chart");
  }
  if (e.Trigger) {
    const TRunTrigger& t = *e.Trigger;
    // Curve is read as an ordered value, with Input the last kind accepted.
    Require(t.Curve <= TTriggerCurve::Input, run + "'s trigger watches no curve");
    Require(std::isfinite(t.Level) && std::isfinite(t.Hysteresis) && t.Hysteresis >= 0 && std::isfinite(t.PreTrigger) &&
                t.PreTrigger >= 0 && std::isfinite(t.Delay) && t.Delay >= 0,
            run + "'s trigger has a level or a time that no trigger has");
    // The index may equal points, one past the last sample. With 100 samples, 100 passes and 101
    // is refused.
    Require(t.Index >= 0 && static_cast<std::size_t>(t.Index) <= points, run + "'s trigger is outside the run");
  }
  // Starting at -1 requires strictly increasing indices, each below points. For example 3, 7
  // passes, while 7, 7 or 7, 3 is refused.
  std::int64_t previous = -1;
  for (const TLateSample& l : e.Late) {
    Require(l.Index > previous && static_cast<std::size_t>(l.Index) < points,
            run + "'s late samples are outside the run or out of order");
    previous = l.Index;
  }
  // The gain must be finite and above zero and the offset finite.
  if (e.Input)
    Require(std::isfinite(e.Input->Gain) && e.Input->Gain > 0 && std::isfinite(e.Input->Offset),
            run + "'s gain of channel 2 is not usable");
}

// firstPoints bounds the first run's indices. Each further run is checked against its own body's
// length.
void CheckSession(const TRunRecords& r, std::size_t firstPoints) {
  CheckExtras(r.First, firstPoints, "run 1");
  // Strictly below the limit because the first run counts too: with a limit of R, at most R - 1
  // further runs.
  Require(r.MoreRuns.size() < RecordLimit::Runs,
          "it holds more than the " + std::to_string(RecordLimit::Runs) + " runs a file may hold");
  for (std::size_t i = 0; i < r.MoreRuns.size(); ++i) {
    const std::string run = "run " + std::to_string(i + 2);
    CheckBody(r.MoreRuns[i].Body, run);
    CheckExtras(r.MoreRuns[i].Extras, r.MoreRuns[i].Body.Channel1.size(), run);
  }
  Require(r.Formulas.size() <= RecordLimit::Formulas,
          "it holds more than " + std::to_string(RecordLimit::Formulas) + " derived curves");
  for (const TFormulaRecord& f : r.Formulas) {
    CheckText(f.Name, RecordLimit::NameBytes, "a derived curve's name");
    CheckText(f.Unit, RecordLimit::UnitBytes, "a derived curve's unit");
    CheckText(f.Expression, RecordLimit::ExpressionBytes, "a derived curve's formula");
    Require(!f.Expression.empty(), "a derived curve has no formula");
  }
  Require(r.Experiment.size() <= RecordLimit::Settings,
          "its experiment holds more than " + std::to_string(RecordLimit::Settings) + " settings");
  // Views into r's keys, valid while r lives. They catch a repeated name, and the empty test
  // catches a missing one.
  std::set<std::string_view> keys;
  for (const auto& [key, value] : r.Experiment) {
    CheckText(key, RecordLimit::KeyBytes, "an experiment's setting name");
    CheckText(value, RecordLimit::ValueBytes, "an experiment's setting");
    Require(!key.empty() && keys.insert(key).second, "its experiment names a setting twice or not at all");
  }
  CheckText(r.PageTitle, RecordLimit::TitleBytes, "its page title");
}

// ---- writing

class TOut {
public:
  explicit TOut(std::string& bytes) : FBytes(bytes) {}
  // The value's bytes as they lie in memory, little-endian by the assertion above.
  template <typename T> void Put(T v) { FBytes.append(reinterpret_cast<const char*>(&v), sizeof v); }
  // A uint32 byte count and then the bytes, with no terminator.
  void Text(std::string_view s) {
    Put(static_cast<std::uint32_t>(s.size()));
    FBytes.append(s);
  }
  void Doubles(const std::vector<double>& v) {
    if (!v.empty()) FBytes.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(double));
  }
  // Opens a record; its length is filled in by Close.
  std::size_t Open(std::uint32_t tag) {
    Put(tag);
    Put(std::uint32_t{0});
    return FBytes.size();
  }
  void Close(std::size_t payload) {
    // Example: a payload opened at 108 with the string now at 120 gets length 12, written over
    // bytes 104 to 107. Inner records are closed first, so an outer RUN length covers them.
    const auto length = static_cast<std::uint32_t>(FBytes.size() - payload);
    std::memcpy(FBytes.data() + payload - 4, &length, 4);
  }

private:
  std::string& FBytes;
};

// The field order must match GetBody: count, step, total time, serial, channel 1, then channel 2.
void PutBody(TOut& out, const TRunBody& body) {
  out.Put(static_cast<std::int32_t>(body.Channel1.size()));
  out.Put(body.Step);
  out.Put(body.TotalTime);
  out.Put(body.Serial);
  out.Doubles(body.Channel1);
  out.Doubles(body.Channel2);
}

void PutText(TOut& out, std::uint32_t tag, const std::string& text) {
  // An empty text writes no record at all; the reader then leaves the field empty, which gives the
  // same value back.
  if (text.empty()) return;
  const auto at = out.Open(tag);
  out.Text(text);
  out.Close(at);
}

void PutExtras(TOut& out, const TRunExtras& e) {
  PutText(out, Tag::Name, e.Name);
  if (e.StartMs) {
    const auto at = out.Open(Tag::Start);
    out.Put(*e.StartMs);
    out.Close(at);
  }
  // Default quantities are skipped. The channel index travels with each record so the reader can
  // place it.
  for (std::uint32_t c = 0; c < e.Quantities.size(); ++c) {
    const TQuantity& q = e.Quantities[c];
    if (q.IsDefault()) continue;
    const auto at = out.Open(Tag::Quantity);
    out.Put(c);
    out.Put(q.A);
    out.Put(q.B);
    out.Text(q.Name);
    out.Text(q.Unit);
    out.Close(at);
  }
  if (e.Input) {
    const auto at = out.Open(Tag::Input);
    out.Put(e.Input->Gain);
    out.Put(e.Input->Offset);
    out.Close(at);
  }
  if (e.Trigger) {
    const TRunTrigger& t = *e.Trigger;
    const auto at = out.Open(Tag::Trigger);
    out.Put(static_cast<std::uint32_t>(t.Curve));
    // Bit 1 marks falling and bit 2 manual. The reader refuses any flags above 3.
    out.Put(std::uint32_t{t.Falling ? 1u : 0u} | std::uint32_t{t.Manual ? 2u : 0u});
    out.Put(t.Level);
    out.Put(t.Hysteresis);
    out.Put(t.PreTrigger);
    out.Put(t.Delay);
    out.Put(t.Index);
    out.Close(at);
  }
  // An empty list writes no record, and the reader refuses a count of zero.
  if (!e.Late.empty()) {
    const auto at = out.Open(Tag::Late);
    out.Put(static_cast<std::uint32_t>(e.Late.size()));
    for (const TLateSample& l : e.Late) {
      out.Put(l.Index);
      out.Put(std::uint32_t{l.Missed ? 1u : 0u});
    }
    out.Close(at);
  }
  PutText(out, Tag::Note, e.Note);
  for (const TPinnedNote& p : e.Pins) {
    const auto at = out.Open(Tag::Pin);
    out.Put(p.Time);
    out.Put(p.Level);
    out.Put(p.Curve);
    out.Text(p.Text);
    out.Close(at);
  }
}

// An end record is 8 bytes: its tag and a zero length.
void PutEnd(TOut& out) { out.Close(out.Open(Tag::End)); }

// ---- reading

class TIn {
public:
  // Reads a view of bytes owned elsewhere; FWhat names the slice in every error.
  TIn(std::string_view bytes, std::string what) : FBytes(bytes), FWhat(std::move(what)) {}
  std::size_t Left() const { return FBytes.size() - FAt; }
  std::string_view Take(std::size_t n) {
    // Every read goes through this bound, so no field can run past its record or the file.
    if (Left() < n) throw Damaged(FWhat + " is cut short");
    const std::string_view part = FBytes.substr(FAt, n);
    FAt += n;
    return part;
  }
  template <typename T> T Get() {
    T v;
    // Copied rather than cast, so an unaligned field is read correctly.
    std::memcpy(&v, Take(sizeof v).data(), sizeof v);
    return v;
  }
  std::string Text(std::size_t limit) {
    const auto n = Get<std::uint32_t>();
    // the limit first, so that a huge length is refused before anything is copied
    if (n > limit) throw Damaged(FWhat + " holds a text longer than " + std::to_string(limit) + " bytes");
    return std::string(Take(n));
  }
  std::vector<double> Doubles(std::size_t n) {
    // The vector is sized before Take checks the room. GetBody has already checked the room for
    // both channels, which bounds n.
    std::vector<double> v(n);
    if (n > 0) std::memcpy(v.data(), Take(n * sizeof(double)).data(), n * sizeof(double));
    return v;
  }
  // A record's payload must be read to its last byte.
  void Finished() const {
    // Thrown when bytes remain that no field took.
    if (Left() != 0) throw Damaged(FWhat + " holds " + std::to_string(Left()) + " bytes more than its fields");
  }

private:
  std::string_view FBytes;
  std::string FWhat;
  std::size_t FAt = 0;
};

TRunBody GetBody(TIn& in, const std::string& run) {
  // The four header fields are checked as a whole before any of them is read.
  if (in.Left() < BodyHeader) throw Damaged(run + " is cut short in its header");
  const auto n = in.Get<std::int32_t>();
  if (n < 0) throw Damaged(run + " announces " + std::to_string(n) + " samples");
  // before the size, so that no count beyond any run is ever read in
  if (n > MaxRunPoints)
    throw Damaged(run + " announces " + std::to_string(n) + " samples, more than the " + std::to_string(MaxRunPoints) +
                  " of the longest run");
  TRunBody body;
  body.Step = in.Get<double>();
  body.TotalTime = in.Get<double>();
  body.Serial = in.Get<std::int32_t>();
  // In size_t, after the count has been bounded. Example: n = 1000 needs 16000 bytes.
  const std::size_t needed = 16 * static_cast<std::size_t>(n);
  if (in.Left() < needed)
    throw Damaged(run + "'s " + std::to_string(n) + " samples need " + std::to_string(needed) + " bytes, it holds " +
                  std::to_string(in.Left()));
  body.Channel1 = in.Doubles(static_cast<std::size_t>(n));
  body.Channel2 = in.Doubles(static_cast<std::size_t>(n));
  // The step is checked here; count and room were checked above as the fields were read.
  CheckBody(body, run);
  return body;
}

// Parses a record sequence. Called once for the file with its session, and again, with no session,
// for each RUN record's payload.
class TRecordReader {
public:
  // Reads records up to the end record. Inside a RUN record the end record closes its payload.
  void Records(TIn& area, TRunExtras& run, TRunRecords* session, const std::string& name) {
    // Local to each call, so a nested run has its own set of once-only tags.
    std::set<std::uint64_t> seen;
    for (;;) {
      if (area.Left() < RecordHeader) throw Damaged(name + "'s records end without an end record");
      const auto tag = area.Get<std::uint32_t>();
      const auto length = area.Get<std::uint32_t>();
      // The announced length is checked against what is left before the slice is taken.
      if (length > area.Left())
        throw Damaged(name + "'s record " + TagText(tag) + " announces " + std::to_string(length) +
                      " bytes, more than the " + std::to_string(area.Left()) + " left");
      // The area moves past the whole payload whatever the parser reads, so an unknown record is
      // skipped exactly.
      TIn in(area.Take(length), name + "'s record " + TagText(tag));
      if (tag == Tag::End) {
        in.Finished();
        return;
      }
      // Quantity, Pin, Formula and Run may repeat; Quantity is limited per channel below.
      const bool once = tag == Tag::Name || tag == Tag::Start || tag == Tag::Note || tag == Tag::Trigger ||
                        tag == Tag::Late || tag == Tag::Input || tag == Tag::Experiment || tag == Tag::Title;
      if (once && !seen.insert(tag).second) throw Damaged(name + " holds the record " + TagText(tag) + " twice");
      // Run fields are tried first and session fields second. Without a session, a session-only
      // tag inside a RUN is refused.
      if (RunRecord(tag, in, run, seen, name)) {
        in.Finished();
      } else if (session && SessionRecord(tag, in, *session)) {
        in.Finished();
      } else if (!session && (tag == Tag::Run || tag == Tag::Formula || tag == Tag::Experiment || tag == Tag::Title)) {
        throw Damaged(name + " holds the record " + TagText(tag) + ", which only the file holds");
      }
      // any other tag is one a later version wrote: skipped
    }
  }

private:
  // `seen` holds the tags read so far, and each channel's quantity above them.
  bool RunRecord(std::uint32_t tag, TIn& in, TRunExtras& run, std::set<std::uint64_t>& seen, const std::string& name) {
    if (tag == Tag::Quantity) {
      const auto channel = in.Get<std::uint32_t>();
      if (channel >= run.Quantities.size())
        throw Damaged(name + " holds a quantity of channel " + std::to_string(channel + 1ull));
      // The key puts channel + 1 in the high 32 bits above the tag. Plain tags have zero high
      // bits, so the keys never collide: channel 0 gives 1 << 32 | tag.
      if (!seen.insert(std::uint64_t{channel + 1} << 32 | tag).second)
        throw Damaged(name + " holds two quantities of channel " + std::to_string(channel + 1));
      TQuantity& q = run.Quantities[channel];
      q.A = in.Get<double>();
      q.B = in.Get<double>();
      q.Name = in.Text(RecordLimit::NameBytes);
      q.Unit = in.Text(RecordLimit::UnitBytes);
    } else if (tag == Tag::Name) {
      run.Name = in.Text(RecordLimit::NameBytes);
    } else if (tag == Tag::Start) {
      run.StartMs = in.Get<std::int64_t>();
    } else if (tag == Tag::Note) {
      run.Note = in.Text(RecordLimit::NoteBytes);
    } else if (tag == Tag::Pin) {
      // Checked before growing, so the list never exceeds the limit.
      if (run.Pins.size() >= RecordLimit::Pins)
        throw Damaged(name + " holds more than " + std::to_string(RecordLimit::Pins) + " notes");
      TPinnedNote& p = run.Pins.emplace_back();
      p.Time = in.Get<double>();
      p.Level = in.Get<double>();
      p.Curve = in.Get<std::uint32_t>();
      p.Text = in.Text(RecordLimit::PinBytes);
    } else if (tag == Tag::Trigger) {
      TRunTrigger t;
      const auto curve = in.Get<std::uint32_t>();
      const auto flags = in.Get<std::uint32_t>();
      // Both values are checked before the cast, so no out-of-range enum is ever made.
      if (curve > static_cast<std::uint32_t>(TTriggerCurve::Input) || flags > 3)
        throw Damaged(name + "'s trigger is of no known kind");
      t.Curve = static_cast<TTriggerCurve>(curve);
      t.Falling = flags & 1;
      t.Manual = flags & 2;
      t.Level = in.Get<double>();
      t.Hysteresis = in.Get<double>();
      t.PreTrigger = in.Get<double>();
      t.Delay = in.Get<double>();
      t.Index = in.Get<std::int32_t>();
      run.Trigger = t;
    } else if (tag == Tag::Late) {
      const auto count = in.Get<std::uint32_t>();
      // the count against the payload first: nothing is sized from a count the file cannot hold
      if (count == 0 || in.Left() != 8 * static_cast<std::size_t>(count))
        throw Damaged(name + "'s late samples do not fill their record");
      run.Late.resize(count);
      for (TLateSample& l : run.Late) {
        l.Index = in.Get<std::int32_t>();
        const auto kind = in.Get<std::uint32_t>();
        if (kind > 1) throw Damaged(name + " holds a late sample of no known kind");
        l.Missed = kind == 1;
      }
    } else if (tag == Tag::Input) {
      // Braced initialisation evaluates left to right, so Gain is read before Offset, as written.
      run.Input = TInputGains{in.Get<double>(), in.Get<double>()};
    } else {
      return false;
    }
    return true;
  }

  bool SessionRecord(std::uint32_t tag, TIn& in, TRunRecords& session) {
    if (tag == Tag::Run) {
      // Checked before adding: the first run plus those stored must stay below the limit.
      if (session.MoreRuns.size() + 1 >= RecordLimit::Runs)
        throw Damaged("it holds more than the " + std::to_string(RecordLimit::Runs) + " runs a file may hold");
      // Run k is MoreRuns index k - 2, the first run being "run 1".
      const std::string name = "run " + std::to_string(session.MoreRuns.size() + 2);
      TStoredRun& run = session.MoreRuns.emplace_back();
      run.Body = GetBody(in, name);
      // The nested call stops at the RUN's own end record. The caller's Finished then refuses any
      // byte after it.
      Records(in, run.Extras, nullptr, name);
    } else if (tag == Tag::Formula) {
      if (session.Formulas.size() >= RecordLimit::Formulas)
        throw Damaged("it holds more than " + std::to_string(RecordLimit::Formulas) + " derived curves");
      TFormulaRecord& f = session.Formulas.emplace_back();
      f.Name = in.Text(RecordLimit::NameBytes);
      f.Unit = in.Text(RecordLimit::UnitBytes);
      f.Expression = in.Text(RecordLimit::ExpressionBytes);
    } else if (tag == Tag::Experiment) {
      const auto count = in.Get<std::uint32_t>();
      // each setting takes at least its two lengths
      if (count > RecordLimit::Settings || count > in.Left() / 8)
        throw Damaged("its experiment announces " + std::to_string(count) + " settings");
      session.Experiment.reserve(count);
      for (std::uint32_t i = 0; i < count; ++i) {
        // The key is read into its own variable first because the order in which emplace_back's
        // arguments are evaluated is unspecified.
        std::string key = in.Text(RecordLimit::KeyBytes);
        session.Experiment.emplace_back(std::move(key), in.Text(RecordLimit::ValueBytes));
      }
    } else if (tag == Tag::Title) {
      session.PageTitle = in.Text(RecordLimit::TitleBytes);
    } else {
      return false;
    }
    return true;
  }
};

// Written in a fixed order ending with the end record. The reader accepts the records in any
// order.
void PutRecords(TOut& out, const TRunRecords& r) {
  PutExtras(out, r.First);
  PutText(out, Tag::Title, r.PageTitle);
  if (!r.Experiment.empty()) {
    const auto at = out.Open(Tag::Experiment);
    out.Put(static_cast<std::uint32_t>(r.Experiment.size()));
    for (const auto& [key, value] : r.Experiment) {
      out.Text(key);
      out.Text(value);
    }
    out.Close(at);
  }
  for (const TFormulaRecord& f : r.Formulas) {
    const auto at = out.Open(Tag::Formula);
    out.Text(f.Name);
    out.Text(f.Unit);
    out.Text(f.Expression);
    out.Close(at);
  }
  for (const TStoredRun& run : r.MoreRuns) {
    const auto at = out.Open(Tag::Run);
    PutBody(out, run.Body);
    PutExtras(out, run.Extras);
    PutEnd(out);
    out.Close(at);
  }
  PutEnd(out);
}

} // namespace

// Error code 100, with the reason after the damaged-file prefix.
EInOutError RunFileDamaged(const std::string& why) { return EInOutError(100, "The file is damaged: " + why); }

std::string RunFileStepText(double step) {
  char text[32];
  // %g keeps the text short: 0.001 prints as "0.001" and 1e-7 as "1e-07".
  std::snprintf(text, sizeof text, "%g", step);
  return text;
}

bool TRunExtras::Empty() const {
  // Indexes Quantities 0 and 1, so it relies on two quantities being present.
  return Quantities[0].IsDefault() && Quantities[1].IsDefault() && Name.empty() && !StartMs && Note.empty() &&
         Pins.empty() && !Trigger && Late.empty() && !Input;
}

bool TRunRecords::Empty() const {
  return First.Empty() && MoreRuns.empty() && Formulas.empty() && Experiment.empty() && PageTitle.empty();
}

// Version 3 when only the first body would be written, so the file keeps the older layout.
std::int32_t RunFileVersion(const TRunRecords& records) { return records.Empty() ? RunFileVersion3 : RunFileVersion4; }

std::string EncodeRunRecords(const TRunRecords& records, std::int32_t firstRunPoints) {
  // A negative count is checked as zero.
  AsWritten([&] { CheckSession(records, static_cast<std::size_t>(std::max(firstRunPoints, 0))); });
  std::string bytes;
  TOut out(bytes);
  PutRecords(out, records);
  return bytes;
}

TRunRecords DecodeRunRecords(std::string_view tail, std::int32_t firstRunPoints) {
  return AsRead([&] {
    TRunRecords records;
    TIn in(tail, "the file");
    // Top-level records fill the first run's extras; RUN records add further runs to the session.
    TRecordReader().Records(in, records.First, &records, "run 1");
    // Run after parsing because some checks need the whole session, such as trigger and late
    // indices against the run's length.
    CheckSession(records, static_cast<std::size_t>(std::max(firstRunPoints, 0)));
    return records;
  });
}

std::string EncodeRunFile(const TRunFile& file) {
  const auto n = file.First.Channel1.size();
  AsWritten([&] {
    // The first body is always checked; the session only when it will be written.
    CheckBody(file.First, "run 1");
    if (!file.Records.Empty()) CheckSession(file.Records, n);
  });
  // the samples sized up front: ten long runs are 40 MB, copied at every doubling otherwise
  std::size_t samples = n;
  for (const TStoredRun& run : file.Records.MoreRuns) samples += run.Body.Channel1.size();
  std::string bytes;
  // 4 bytes of version, 16 per sample, a body header and four record headers per run, and 4096
  // spare. One run of 1000 samples reserves 4 + 16000 + 56 + 4096 bytes.
  bytes.reserve(4 + 16 * samples + (BodyHeader + 4 * RecordHeader) * (1 + file.Records.MoreRuns.size()) + 4096);
  TOut out(bytes);
  out.Put(RunFileVersion(file.Records));
  PutBody(out, file.First);
  // Records are written only when not empty, which matches the version chosen above.
  if (!file.Records.Empty()) PutRecords(out, file.Records);
  return bytes;
}

std::optional<TRunFile> DecodeRunFile(std::string_view bytes) {
  return AsRead([&]() -> std::optional<TRunFile> {
    TIn in(bytes, "the file");
    // Fewer than 4 bytes cannot hold a version.
    if (in.Left() < 4) throw Damaged("it holds " + std::to_string(bytes.size()) + " bytes, fewer than its version");
    const auto version = in.Get<std::int32_t>();
    // An older version is not an error: nullopt tells the caller the format is refused.
    if (version < RunFileVersion3) return std::nullopt;
    TRunFile file;
    file.First = GetBody(in, "run 1");
    if (version >= RunFileVersion4)
      file.Records = DecodeRunRecords(bytes.substr(bytes.size() - in.Left()),
                                      static_cast<std::int32_t>(file.First.Channel1.size()));
    return file;
  });
}
