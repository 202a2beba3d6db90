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
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// A run planned ahead has its room reserved: every flush is readable at once, a crash (Close)
// leaves every record flushed readable before the room not yet used, and a finished journal is
// byte for byte the one written without room reserved, whether the run took fewer samples than
// planned, as many, or more.
TEST_F(RunJournalTest, APlannedRunReadsAsTheOneWrittenAsItGoes) {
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
      EXPECT_GE(fs::file_size(Path), JournalHeaderSize + std::min<std::size_t>(planned, 1004) * JournalRecordSize);
      for (int i = 0; i < taken; ++i) {
        journal.Append(X1(i), X20(i));
        if (i % 20 == 0) journal.Flush();
        if (i == 41) {
          TJournalContent early;
          ASSERT_TRUE(ReadRunJournal(Path, early));
          ExpectSamples(early, 41);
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
      ExpectSamples(content, finished ? taken : 81);
      if (finished) {
        EXPECT_EQ(Bytes(Path), reference) << planned;
      }
    }
  }
}

// Another program that cuts the journal short or removes it during a run: the next flush says so,
// nothing else happens to the process, and the records already written are never followed by
// new ones after a hole.
TEST_F(RunJournalTest, AJournalCutShortOrRemovedIsAnErrorAtTheNextFlush) {
  const struct {
    const char* what;
    void (*Damage)(const std::string&);
    const char* message;
  } cases[] = {
      {"cut to nothing", [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), 0), 0); },
       "another program cut the run journal short"},
      {"cut inside its records",
       [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), JournalHeaderSize + 5 * JournalRecordSize), 0); },
       "another program cut the run journal short"},
      {"removed", [](const std::string& p) { fs::remove(p); }, "another program removed the run journal"},
  };
  for (const auto& c : cases) {
    fs::remove(Path);
    TRunJournal journal;
    journal.Begin(Path, Header, 250004);
    for (int i = 0; i < 30; ++i) journal.Append(X1(i), X20(i));
    journal.Flush();
    c.Damage(Path);
    journal.Append(1.0, 2.0);
    try {
      journal.Flush();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
    journal.Close();
    if (fs::exists(Path)) {
      EXPECT_LE(fs::file_size(Path), JournalHeaderSize + 5 * JournalRecordSize) << c.what;
    }
  }
}

// What Save writes, Open reads: a journal longer than the longest run gives that run's samples,
// and says that more followed.
TEST_F(RunJournalTest, AJournalLongerThanTheLongestRunIsReadUpToIt) {
  for (const std::size_t written : {MaxJournalRecords, MaxJournalRecords + 5}) {
    TRunJournal journal;
    journal.Begin(Path, Header);
    for (std::size_t i = 0; i < written; ++i) journal.Append(X1(int(i)), X20(int(i)));
    journal.Finish();
    TJournalContent content;
    ASSERT_TRUE(ReadRunJournal(Path, content));
    EXPECT_EQ(content.Cut, written > MaxJournalRecords) << written;
    EXPECT_EQ(content.Finished, written == MaxJournalRecords) << written;
    ExpectSamples(content, MaxJournalRecords);
    EXPECT_EQ(content.LineX1.capacity(), MaxJournalRecords) << "no room beyond the run's";
  }
}

// Two copies of the program, each with a run going, killed: each had a journal of its own,
// and both are left to recover, unlocked, once the copies are gone.
TEST_F(RunJournalTest, EachRunningCopyTakesAJournalOfItsOwn) {
  const std::string folder = Folder.string();
  pid_t copies[2] = {};
  struct TKillLeft {
    pid_t* Copies;
    ~TKillLeft() {
      for (int c = 0; c < 2; ++c)
        if (Copies[c] > 0 && ::kill(Copies[c], SIGKILL) == 0) ::waitpid(Copies[c], nullptr, 0);
    }
  } killLeft{copies};
  std::string claimed[2];
  for (int c = 0; c < 2; ++c) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    copies[c] = ::fork();
    ASSERT_GE(copies[c], 0);
    if (copies[c] == 0) {
      ::close(ready[0]);
      const TJournalLock lock = ClaimRunJournal(folder);
      TRunJournal journal;
      journal.Begin(lock.Path(), Header, 1004);
      for (int i = 0; i <= 40 + c; ++i) {
        journal.Append(X1(i), X20(i));
        if (i % 20 == 0) journal.Flush();
      }
      journal.Flush();
      const std::string path = lock.Path() + "\n";
      if (::write(ready[1], path.data(), path.size()) < 0) ::_exit(1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char buffer[512];
    const ssize_t n = ::read(ready[0], buffer, sizeof buffer);
    ::close(ready[0]);
    ASSERT_GT(n, 1);
    claimed[c].assign(buffer, std::size_t(n) - 1);
  }
  EXPECT_EQ(claimed[0], folder + "/run.journal");
  EXPECT_EQ(claimed[1], folder + "/run-2.journal");
  {
    const TJournalLock third = ClaimRunJournal(folder);
    EXPECT_EQ(third.Path(), folder + "/run-3.journal");
    EXPECT_EQ(OtherRunJournals(folder, third.Path()), (std::vector<std::string>{claimed[0], claimed[1]}));
    for (const std::string& path : claimed) {
      TJournalLock lock;
      EXPECT_FALSE(lock.TryLock(path)) << path << " is held by its copy";
    }
  }
  for (pid_t& copy : copies) {
    ::kill(copy, SIGKILL);
    ::waitpid(copy, nullptr, 0);
    copy = 0;
  }
  for (int c = 0; c < 2; ++c) {
    TJournalLock lock;
    EXPECT_TRUE(lock.TryLock(claimed[c])) << claimed[c];
    TJournalContent content;
    ASSERT_TRUE(ReadRunJournal(claimed[c], content));
    EXPECT_FALSE(content.Finished);
    ExpectSamples(content, std::size_t(41 + c));
  }
  EXPECT_EQ(ClaimRunJournal(folder).Path(), folder + "/run.journal");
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
