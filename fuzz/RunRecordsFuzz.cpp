// The grown run file's records, read from bytes. A file that is read can be written again,
// and what is written reads back to the same bytes; its first run is the file's own bytes.
#include "Structured.h"

#include "files/RunRecords.h"
#include "platform/Exceptions.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t KnownTags[] = {Tag::Quantity,   Tag::Name,  Tag::Start, Tag::Note,        Tag::Pin,
                                       Tag::Trigger,    Tag::Late,  Tag::Input, Tag::Run,         Tag::Formula,
                                       Tag::Experiment, Tag::Title, Tag::End,   RecordTag("ZZZZ")};

// Where each top-level record starts, as far as their lengths lead.
std::vector<std::size_t> RecordStarts(const std::string& bytes) {
  std::vector<std::size_t> starts;
  if (bytes.size() < fuzz::RunHeaderSize) return starts;
  const auto n = fuzz::Get<std::int32_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 4);
  if (n < 0 || n > 64) return starts;
  std::size_t at = fuzz::RunHeaderSize + 16 * static_cast<std::size_t>(n);
  while (at + 8 <= bytes.size()) {
    starts.push_back(at);
    const auto length = fuzz::Get<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at + 4);
    if (length > bytes.size() - at - 8) break;
    at += 8 + length;
  }
  return starts;
}

template <typename T> void Append(std::string& s, T v) { s.append(reinterpret_cast<const char*>(&v), sizeof v); }

// A record of a known tag whose payload is made of chosen counts, doubles and short texts.
std::string MadeRecord(std::minstd_rand& r) {
  std::string payload;
  for (unsigned k = r() % 6; k > 0; --k) {
    switch (r() % 4) {
    case 0:
      Append(payload, fuzz::ChosenDouble(r));
      break;
    case 1:
      Append(payload, static_cast<std::uint32_t>(r() % 4));
      break;
    case 2: {
      const std::string text = r() % 2 ? "V" : "\xff\xfe";
      Append(payload, static_cast<std::uint32_t>(text.size()));
      payload += text;
      break;
    }
    default:
      Append(payload, static_cast<std::uint32_t>(r()));
    }
  }
  std::string record;
  Append(record, KnownTags[r() % std::size(KnownTags)]);
  Append(record, static_cast<std::uint32_t>(payload.size()));
  return record + payload;
}

// A version-4 header, then one change at the level of the records: a length, a record made,
// dropped or repeated, one field of a payload.
std::size_t MutateRecords(std::uint8_t* data, std::size_t size, std::size_t maxSize, std::minstd_rand& r) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() < fuzz::RunHeaderSize) bytes.resize(fuzz::RunHeaderSize, '\0');
  fuzz::Put(reinterpret_cast<std::uint8_t*>(bytes.data()), std::int32_t{4});
  const std::vector<std::size_t> starts = RecordStarts(bytes);
  const std::size_t at = starts.empty() ? bytes.size() : starts[r() % starts.size()];
  const std::size_t length =
      at + 8 <= bytes.size() ? fuzz::Get<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at + 4)
                             : 0;
  const std::size_t whole = std::min(bytes.size() - at, 8 + length);
  switch (r() % 5) {
  case 0: {
    if (at + 8 > bytes.size()) break;
    const std::uint32_t lengths[] = {0, static_cast<std::uint32_t>(length + 1), static_cast<std::uint32_t>(length - 1),
                                     0xffffffffu, static_cast<std::uint32_t>(bytes.size() - at - 8)};
    fuzz::Put(reinterpret_cast<std::uint8_t*>(bytes.data()) + at + 4, lengths[r() % std::size(lengths)]);
    break;
  }
  case 1:
    bytes.insert(at, MadeRecord(r));
    break;
  case 2:
    bytes.erase(at, whole);
    break;
  case 3:
    bytes.insert(at, bytes.substr(at, whole));
    break;
  default:
    if (whole >= 16)
      fuzz::Put(reinterpret_cast<std::uint8_t*>(bytes.data()) + at + 8 + 8 * (r() % ((whole - 8) / 8)),
                fuzz::ChosenDouble(r));
  }
  if (bytes.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, bytes.data(), bytes.size());
  return bytes.size();
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
  std::minstd_rand random(seed);
  if (random() % 3 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  return MutateRecords(data, size, maxSize, random);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<TRunFile> file;
  try {
    file = DecodeRunFile(bytes);
  } catch (const EInOutError&) {
    return 0;
  }
  if (!file) return 0;
  std::string again;
  try {
    again = EncodeRunFile(*file);
  } catch (const Exception&) {
    std::abort(); // read, but refused for writing: a save would lose it
  }
  const std::size_t fields = 28 + 16 * file->First.Channel1.size();
  if (again.size() < fields || size < fields || again.compare(4, fields - 4, bytes.substr(4, fields - 4)) != 0)
    std::abort();
  const auto back = DecodeRunFile(again);
  if (!back || EncodeRunFile(*back) != again) std::abort();
  return 0;
}
