#include "FuzzFile.h"
#include "Structured.h"

#include "acquisition/RunJournal.h"

#include <cstdlib>
#include <cstring>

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
      JournalHeaderSize + n * JournalRecordSize > size)
    std::abort();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* record = data + JournalHeaderSize + i * JournalRecordSize;
    if (std::memcmp(record + 8, &content.LineX1[i], 8) != 0 || std::memcmp(record + 16, &content.LineX20[i], 8) != 0)
      std::abort();
  }
  if (content.Finished && JournalHeaderSize + (n + 1) * JournalRecordSize > size) std::abort();
  return 0;
}
