#include "acquisition/RunJournal.h"
#include "platform/Exceptions.h"
#include "support/PipeGuard.h"

#include <gtest/gtest.h>

#include <bit>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::size_t OpenDescriptors() {
  return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
}

class RunJournalTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Folder = fs::temp_directory_path() / ("quindral_journal_" + std::to_string(getpid()) + "_" + info->name());
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    Path = (Folder / "run.journal").string();
  }
  void TearDown() override { fs::remove_all(Folder); }

  static double X1(int i) { return i * 0.125 - 3.0; }
  // NaN payloads and negative zero come back only from an exact copy.
  static double X20(int i) { return i % 7 == 0 ? std::bit_cast<double>(0x7FF4000000000000ull + i) : -0.0 - i; }

  // Writes `count` samples, handed to the system every 20 as the run does.
  void Record(TRunJournal& journal, int count) {
    journal.Begin(Path, Header);
    for (int i = 0; i < count; ++i) {
      journal.Append(X1(i), X20(i));
      if (i % 20 == 0) journal.Flush();
    }
  }

  void ExpectSamples(const TJournalContent& content, std::size_t count) {
    ASSERT_EQ(content.LineX1.size(), count);
    ASSERT_EQ(content.LineX20.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(content.LineX1[i]), std::bit_cast<std::uint64_t>(X1(int(i)))) << i;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(content.LineX20[i]), std::bit_cast<std::uint64_t>(X20(int(i)))) << i;
    }
  }

  std::string Bytes(const std::string& path) const {
    std::string bytes(fs::file_size(path), '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
  }

  fs::path Folder;
  std::string Path;
  TJournalHeader Header{0.01, 1234, 1765843200123};
};

TEST_F(RunJournalTest, FinishedRunReadsBackBitForBit) {
  TRunJournal journal;
  Record(journal, 1004);
  journal.Finish();
  EXPECT_FALSE(journal.IsOpen());
  EXPECT_EQ(fs::file_size(Path), JournalHeaderSize + 1005 * JournalRecordSize);
  TJournalContent content;
  ASSERT_TRUE(ReadRunJournal(Path, content));
  EXPECT_TRUE(content.Finished);
  EXPECT_EQ(content.Header.Step, 0.01);
  EXPECT_EQ(content.Header.SerialNumber, 1234);
  EXPECT_EQ(content.Header.StartTimeMs, 1765843200123);
  ExpectSamples(content, 1004);
}

TEST_F(RunJournalTest, SamplesReachTheFileAtEveryFlush) {
  TRunJournal journal;
  Record(journal, 41); // the last flush came after sample 40
  TJournalContent content;
  ASSERT_TRUE(ReadRunJournal(Path, content));
  EXPECT_FALSE(content.Finished);
  ExpectSamples(content, 41);
  journal.Append(1.0, 2.0);
  ASSERT_TRUE(ReadRunJournal(Path, content));
  EXPECT_EQ(content.LineX1.size(), 41u); // not yet handed over
}

// A crash can cut the file anywhere: every cut reads the whole records before it.
// A run planned ahead maps its journal: each record is in the file as soon as it is appended,
// a crash (Close) leaves every one readable before the room not yet used, and a finished
// journal is byte for byte the one written as it goes, whether the run took fewer samples
// than planned, as many, or more.
TEST_F(RunJournalTest, APlannedRunIsInTheFileAtEveryAppend) {
  const int taken = 100;
  {
    TRunJournal written;
    Record(written, taken);
    written.Finish();
  }
  const std::string reference = Bytes(Path);
  for (const std::size_t planned : {std::size_t(1004), std::size_t(taken), std::size_t(7)}) {
    for (const bool finished : {true, false}) {
      fs::remove(Path);
      TRunJournal journal;
      journal.Begin(Path, Header, planned);
      ASSERT_TRUE(journal.Mapped()) << planned;
      for (int i = 0; i < taken; ++i) {
        journal.Append(X1(i), X20(i));
        if (i == 41) {
          TJournalContent early;
          ASSERT_TRUE(ReadRunJournal(Path, early));
          ExpectSamples(early, 42); // no flush needed
        }
      }
      if (finished)
        journal.Finish();
      else
        journal.Close();
      EXPECT_FALSE(journal.IsOpen());
      TJournalContent content;
      ASSERT_TRUE(ReadRunJournal(Path, content)) << planned;
      EXPECT_EQ(content.Finished, finished) << planned;
      ExpectSamples(content, taken);
      if (finished) {
        EXPECT_EQ(Bytes(Path), reference) << planned;
      }
    }
  }
}

// No room for the planned run (here a limit on file sizes) is said at the start, with its cause,
// and nothing stays open; a run that plans nothing is journaled as it goes, as before.
TEST_F(RunJournalTest, NoRoomForThePlannedRunIsAnErrorAtBegin) {
  const std::size_t before = OpenDescriptors();
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  TRunJournal journal;
  try {
    journal.Begin(Path, Header, 250004);
  } catch (const EInOutError& e) {
    message = e.what();
  }
  const bool openAfter = journal.IsOpen();
  const std::size_t descriptors = OpenDescriptors();
  Record(journal, 30); // 32 + 30 x 24 bytes fit under the limit
  journal.Finish();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(message, "Cannot reserve room for the run journal: File too large");
  EXPECT_FALSE(openAfter);
  EXPECT_EQ(descriptors, before);
  TJournalContent content;
  ASSERT_TRUE(ReadRunJournal(Path, content));
  EXPECT_TRUE(content.Finished);
  ExpectSamples(content, 30);
}

TEST_F(RunJournalTest, TornFileReadsUpToTheLastWholeRecord) {
  {
    TRunJournal journal;
    Record(journal, 5);
    journal.Finish();
  }
  const auto full = fs::file_size(Path);
  std::string bytes(full, '\0');
  std::ifstream(Path, std::ios::binary).read(bytes.data(), std::streamsize(full));
  for (std::size_t size = JournalHeaderSize; size < full; ++size) {
    std::ofstream(Path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(size));
    TJournalContent content;
    ASSERT_TRUE(ReadRunJournal(Path, content)) << size;
    EXPECT_FALSE(content.Finished) << size;
    ExpectSamples(content, (size - JournalHeaderSize) / JournalRecordSize);
  }
}

TEST_F(RunJournalTest, ReadingStopsAtTheFirstDamagedRecord) {
  {
    TRunJournal journal;
    Record(journal, 10);
    journal.Flush();
    journal.Close();
  }
  const struct {
    const char* what;
    std::size_t offset; // from the start of record 6
    std::string bytes;
  } cases[] = {
      {"a flipped value bit", 9, "\x01"},
      {"a record index out of order", 0, std::string("\x07", 1)},
      {"zeros where the system grew the file", 0, std::string(JournalRecordSize * 4, '\0')},
  };
  std::string original(fs::file_size(Path), '\0');
  std::ifstream(Path, std::ios::binary).read(original.data(), std::streamsize(original.size()));
  for (const auto& c : cases) {
    std::string bytes = original;
    const std::size_t at = JournalHeaderSize + 6 * JournalRecordSize + c.offset;
    if (at + c.bytes.size() > bytes.size()) bytes.resize(at + c.bytes.size());
    for (std::size_t k = 0; k < c.bytes.size(); ++k) bytes[at + k] ^= c.bytes[k];
    if (c.bytes.size() > 1) std::fill(bytes.begin() + long(at), bytes.end(), '\0');
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << bytes;
    TJournalContent content;
    ASSERT_TRUE(ReadRunJournal(Path, content)) << c.what;
    ExpectSamples(content, 6);
    EXPECT_FALSE(content.Finished) << c.what;
  }
}

TEST_F(RunJournalTest, WhatIsNotAJournalIsRefused) {
  TJournalContent content;
  EXPECT_FALSE(ReadRunJournal(Path, content)); // missing
  for (const std::string& bytes : {std::string(), std::string("QNDJ"), std::string(64, 'x'),
                                   std::string("QNDJ\x02\0\0\0", 8) + std::string(24, '\0')}) {
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(ReadRunJournal(Path, content)) << bytes.size();
  }
}

// A pipe, a folder or a device at the journal's name is no journal, and neither reading it at
// start nor writing it at a run's start may wait for another process.
TEST_F(RunJournalTest, APipeAFolderOrADeviceIsNeitherReadNorWritten) {
  for (const auto& c : NotAFileCases) {
    fs::remove_all(Path);
    c.Make(Path);
    TJournalContent content;
    {
      TPipeGuard guard(Path);
      EXPECT_FALSE(ReadRunJournal(Path, content)) << c.Kind;
      EXPECT_FALSE(guard.Fired()) << c.Kind << ": the read blocked";
    }
    TRunJournal journal;
    EXPECT_THROW(journal.Begin(Path, Header), EInOutError) << c.Kind;
    EXPECT_FALSE(journal.IsOpen()) << c.Kind;
  }
}

// The journal is the user's file like the exports: what the umask leaves of 0666.
TEST_F(RunJournalTest, TheJournalHonoursTheUmask) {
  for (const mode_t mask : {mode_t(022), mode_t(077)}) {
    fs::remove(Path);
    const mode_t old = ::umask(mask);
    {
      TRunJournal journal;
      Record(journal, 3);
    }
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(Path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
  }
}

// A full disk: the header cannot be written, the cause is named and nothing stays open.
TEST_F(RunJournalTest, AFullDiskIsReportedAndClosesTheJournal) {
  const std::size_t before = OpenDescriptors();
  TRunJournal journal;
  try {
    journal.Begin("/dev/full", Header);
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot write the run journal: No space left on device");
  }
  journal.Close();
  EXPECT_EQ(OpenDescriptors(), before);
  Record(journal, 30);
  journal.Finish();
  TJournalContent content;
  ASSERT_TRUE(ReadRunJournal(Path, content));
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(RunJournalTest, AFolderThatCannotBeWrittenIsReportedWithItsCause) {
  TRunJournal journal;
  try {
    journal.Begin((Folder / "missing" / "run.journal").string(), Header);
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create the run journal: No such file or directory");
  }
  EXPECT_FALSE(journal.IsOpen());
  journal.Append(1.0, 2.0); // a journal that could not begin takes nothing
  journal.Finish();
}

} // namespace
