// The journal's recovery through Save and Open again: what a journal gives is read as recovery
// reads it, then saved by the program's own writer and opened again, which must take it back
// sample for sample.
#include "FirstButtonDialogs.h"
#include "FuzzFile.h"
#include "Structured.h"

#include "acquisition/Acquisition.h"
#include "acquisition/RunJournal.h"
#include "chart/Chart2D.h"
#include "files/OpenSaveExport.h"
#include "global/Global.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

TChart2D* Chart = nullptr;
std::string RunPath;

void RemoveRun() { std::remove(RunPath.c_str()); }

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), 8 * a.size()) == 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication app(*argc, *argv);
  static TFirstButton dialogs;
  SetDialogs(&dialogs);
  static TChart2D chart;
  chart.Signal().SetNbCrv(2);
  Chart = &chart;
  const char* dir = std::getenv("TMPDIR");
  RunPath = std::string(dir && *dir ? dir : "/tmp") + "/quindral_fuzz_journal_" + std::to_string(getpid()) + ".qndr";
  std::atexit(RemoveRun);
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
  static fuzz::TJournalMutator journal;
  std::minstd_rand random(seed);
  if (random() % 3 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  return journal.Mutate(data, size, maxSize, random);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFuzzFile file;
  TJournalContent content;
  if (!ReadRunJournal(file.Holding(data, size), content)) return 0;
  // What is recovered are whole records of the file, each sample exactly as it was written.
  const std::size_t n = content.LineX1.size();
  if (size < JournalHeaderSize || content.LineX20.size() != n || n > MaxJournalRecords ||
      JournalHeaderSize + n * JournalRecordSize > size || (content.Cut && n != MaxJournalRecords))
    std::abort();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* record = data + JournalHeaderSize + i * JournalRecordSize;
    if (std::memcmp(record + 8, &content.LineX1[i], 8) != 0 || std::memcmp(record + 16, &content.LineX20[i], 8) != 0)
      std::abort();
  }
  if (content.Finished && JournalHeaderSize + (n + 1) * JournalRecordSize > size) std::abort();

  // A run recovery offers is one Save writes and Open takes back.
  if (n == 0 || !IsUsableTimeStep(content.Header.Step)) return 0;
  TimeStep = content.Header.Step;
  SerialNumber = content.Header.SerialNumber;
  TotalTime = static_cast<double>(n - 1) * TimeStep;
  Chart->Signal().SetNbPts(static_cast<int>(n));
  LineX1Data = content.LineX1;
  LineX20Data = content.LineX20;
  try {
    TBinaryFile out;
    out.Rewrite(RunPath);
    ReadWriteAcquisition(out, *Chart, true);
    out.Close();
  } catch (const Exception&) {
    return 0; // a scratch folder that cannot be written is no fault of the reader
  }
  bool read = false;
  try {
    TBinaryFile in;
    in.Reset(RunPath);
    read = ReadWriteAcquisition(in, *Chart, false);
    in.Close();
  } catch (const Exception&) {
    std::abort(); // the program's own file of a run it recovered, refused
  }
  if (!read || Chart->Signal().NbPts() != static_cast<int>(n) || !SameBits(LineX1Data, content.LineX1) ||
      !SameBits(LineX20Data, content.LineX20))
    std::abort();
  return 0;
}
