#pragma once

#include "acquisition/Acquisition.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The journal of a run: a small header, then one fixed record per sample, handed to the
// system at every refresh, so that the samples taken survive a crash of the program. A run
// that ends normally appends an end record.
struct TJournalHeader {
  double Step = 0.0;
  std::int32_t SerialNumber = 0;
  std::int64_t StartTimeMs = 0; // since the epoch, UTC
};

struct TJournalContent {
  TJournalHeader Header;
  std::vector<double> LineX1, LineX20;
  bool Finished = false; // the end record was found after the last sample
  bool Cut = false;      // more samples followed than the longest run holds; they were left
};

inline constexpr std::size_t JournalHeaderSize = 32;
inline constexpr std::size_t JournalRecordSize = 24;
// What a run file holds at most: a longer journal is read up to here, so that the run
// recovered can be saved and opened again.
inline constexpr std::size_t MaxJournalRecords = MaxRunPoints;

class TRunJournal {
public:
  TRunJournal() = default;
  TRunJournal(const TRunJournal&) = delete;
  TRunJournal& operator=(const TRunJournal&) = delete;
  ~TRunJournal();

  // Creates or truncates the journal at path and writes the header; raises EInOutError,
  // also for a symbolic link at path, which is never followed. With the samples planned, a
  // regular file gets room for all of them up front: no room is an error here, never one in
  // the middle of the run.
  void Begin(const std::string& path, const TJournalHeader& header, std::size_t planned = 0);
  void Append(double x1, double x20); // kept in memory until the next Flush
  // The records appended since the last one into the file; raises EInOutError, also when
  // another program has cut the file short or removed it meanwhile.
  void Flush();
  void Finish(); // end record, flush, the file cut to its records, close
  void Close();  // as a crash leaves it: no end record
  bool IsOpen() const { return FHandle >= 0; }

private:
  void WriteAll(const unsigned char* data, std::size_t size);
  void PutRecord(std::uint32_t index, double x1, double x20);

  int FHandle = -1;
  bool FRegular = false;
  std::uint32_t FNext = 0;
  std::uint64_t FWritten = 0; // bytes of the file written, from its start
  std::vector<unsigned char> FPending;
};

// Reads a journal up to the first record that is torn or fails its check, and at most
// MaxJournalRecords samples. False when the file is missing or does not begin with a
// journal's header.
bool ReadRunJournal(const std::string& path, TJournalContent& content);

// The journal at path holds no run any more: removed, as whatever stands at its name.
void ForgetRunJournal(const std::string& path);

// A lock on a journal file (flock): held, no other copy of the program writes or
// recovers that journal. Released with the object or when the process ends, however it ends.
class TJournalLock {
public:
  TJournalLock() = default;
  TJournalLock(TJournalLock&& other) noexcept;
  TJournalLock& operator=(TJournalLock&& other) noexcept;
  ~TJournalLock();
  // False when another process holds it, or when path is no regular file (or a link).
  bool TryLock(const std::string& path);
  void Release();
  bool Held() const { return FHandle >= 0; }
  const std::string& Path() const { return FPath; }

private:
  int FHandle = -1;
  std::string FPath;
};

// The journal of this copy of the program: the first of run.journal, run-2.journal, ... in
// folder that no running copy holds, locked. When none could be taken, run.journal, not held.
TJournalLock ClaimRunJournal(const std::string& folder);

// The other journals in folder (run.journal, run-N.journal) but own, by their names in order.
std::vector<std::string> OtherRunJournals(const std::string& folder, const std::string& own);

// The user's data folder, where the journals live.
std::string RunJournalFolder();
