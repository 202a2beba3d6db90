#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The journal of a run: a small header, then one fixed record per sample, appended as
// the run goes and handed to the system at once or at every refresh, so that the samples taken
// survive a crash of the program. A run that ends normally appends an end record.
struct TJournalHeader {
  double Step = 0.0;
  std::int32_t SerialNumber = 0;
  std::int64_t StartTimeMs = 0; // since the epoch, UTC
};

struct TJournalContent {
  TJournalHeader Header;
  std::vector<double> LineX1, LineX20;
  bool Finished = false; // the end record was found after the last sample
};

inline constexpr std::size_t JournalHeaderSize = 32;
inline constexpr std::size_t JournalRecordSize = 24;
// Beyond the longest run (250004 samples); a longer journal is read up to here.
inline constexpr std::size_t MaxJournalRecords = 1 << 20;

class TRunJournal {
public:
  TRunJournal() = default;
  TRunJournal(const TRunJournal&) = delete;
  TRunJournal& operator=(const TRunJournal&) = delete;
  ~TRunJournal();

  // Creates or truncates the journal at path and writes the header; raises EInOutError,
  // also for a symbolic link at path, which is never followed. With the samples planned, a
  // regular file gets room for all of them up front (no room is an error here, never one in
  // the middle of the run) and each record goes into the file as it is appended.
  void Begin(const std::string& path, const TJournalHeader& header, std::size_t planned = 0);
  void Append(double x1, double x20); // kept in memory until the next Flush, unless mapped
  void Flush();                       // raises EInOutError
  void Finish();                      // end record, flush, the file cut to its records, close
  void Close();                       // as a crash leaves it: no end record
  bool IsOpen() const { return FHandle >= 0; }
  bool Mapped() const { return FMap != nullptr; }

private:
  void WriteAll(const unsigned char* data, std::size_t size);
  void PutRecord(std::uint32_t index, double x1, double x20);
  bool Map(std::size_t records);
  void Reserve(std::size_t records);
  void Unmap();
  void WriteZeros(std::size_t size);

  int FHandle = -1;
  std::uint32_t FNext = 0;
  std::vector<unsigned char> FPending;
  unsigned char* FMap = nullptr; // the whole file, header first, shared with the system
  std::size_t FMapSize = 0;
};

// Reads a journal up to the first record that is torn or fails its check. False when the
// file is missing or does not begin with a journal's header.
bool ReadRunJournal(const std::string& path, TJournalContent& content);

// run.journal in the user's data folder.
std::string RunJournalPath();
