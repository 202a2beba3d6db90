#include "acquisition/RunJournal.h"

#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

static_assert(std::endian::native == std::endian::little, "the journal is written in the host's byte order");

namespace {

constexpr char Magic[4] = {'Q', 'N', 'D', 'J'};
constexpr std::uint32_t JournalVersion = 1;
constexpr std::uint32_t EndIndex = 0xFFFFFFFFu;

constexpr std::uint32_t CheckStart = 0x811C9DC5u ^ 0x5A17C0DEu;
constexpr std::uint32_t CheckPrime = 0x01000193u;

// FNV-1a from a salt, so that a record of zeros (a file grown but never written) fails.
std::uint32_t Check(const unsigned char* record) {
  std::uint32_t h = CheckStart;
  for (std::size_t k = 0; k < JournalRecordSize; ++k) {
    if (k >= 4 && k < 8) continue; // the check itself
    h = (h ^ record[k]) * CheckPrime;
  }
  return h;
}

template <int Bytes> std::uint32_t Fold(std::uint32_t h, std::uint64_t value) {
  // a loop's count and test would be half of each step, at every sample
#pragma GCC unroll 8
  for (int k = 0; k < Bytes; ++k, value >>= 8) h = (h ^ static_cast<std::uint32_t>(value & 0xFFu)) * CheckPrime;
  return h;
}

// Check of the record these fields make, from the fields themselves: no loop over a buffer
// with a gap in it, once per sample.
std::uint32_t CheckOf(std::uint32_t index, double x1, double x20) {
  return Fold<8>(Fold<8>(Fold<4>(CheckStart, index), std::bit_cast<std::uint64_t>(x1)),
                 std::bit_cast<std::uint64_t>(x20));
}

template <typename T> void Put(unsigned char* at, T value) { std::memcpy(at, &value, sizeof value); }
template <typename T> T Get(const unsigned char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

EInOutError SystemError(const char* what) {
  const int code = errno;
  return EInOutError(code, std::string(what) + ": " + std::strerror(code));
}

} // namespace

TRunJournal::~TRunJournal() { Close(); }

void TRunJournal::Begin(const std::string& path, const TJournalHeader& header, std::size_t planned) {
  Close();
  // A link planted at the journal's name would have the run overwrite whatever it points to.
  // Without O_NONBLOCK a pipe at that name would hold the run before its first sample; with it
  // a pipe that nobody reads is refused. A pipe is opened again for writing alone, so that it is
  // refused as before.
  constexpr int kFlags = O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  FHandle = ::open(path.c_str(), O_RDWR | kFlags, 0666);
  struct stat st {};
  FRegular = FHandle >= 0 && ::fstat(FHandle, &st) == 0 && S_ISREG(st.st_mode);
  if (FHandle >= 0 && !FRegular) {
    ::close(FHandle);
    FHandle = ::open(path.c_str(), O_WRONLY | kFlags, 0666);
  }
  if (FHandle < 0 && errno == ELOOP)
    throw EInOutError(ELOOP, "Cannot create the run journal: " + path + " is a symbolic link, which is not followed");
  if (FHandle < 0) throw SystemError("Cannot create the run journal");
  ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK);
  FNext = 0;
  FWritten = 0;
  if (FRegular && planned > 0) {
    const std::size_t size = JournalHeaderSize + (planned + 1) * JournalRecordSize;
    if (const int e = ::posix_fallocate(FHandle, 0, static_cast<off_t>(size)); e != 0) {
      errno = e;
      const EInOutError error = SystemError("Cannot reserve room for the run journal");
      Close();
      throw error;
    }
  }
  FPending.resize(JournalHeaderSize);
  unsigned char* head = FPending.data();
  std::memset(head, 0, JournalHeaderSize);
  std::memcpy(head, Magic, 4);
  Put(head + 4, JournalVersion);
  Put(head + 8, header.SerialNumber);
  Put(head + 12, static_cast<std::uint32_t>(JournalRecordSize));
  Put(head + 16, header.Step);
  Put(head + 24, header.StartTimeMs);
  try {
    Flush();
  } catch (const Exception&) {
    Close();
    throw;
  }
}

void TRunJournal::PutRecord(std::uint32_t index, double x1, double x20) {
  FPending.resize(FPending.size() + JournalRecordSize);
  unsigned char* record = FPending.data() + FPending.size() - JournalRecordSize;
  Put(record, index);
  Put(record + 4, CheckOf(index, x1, x20));
  Put(record + 8, x1);
  Put(record + 16, x20);
}

void TRunJournal::Append(double x1, double x20) {
  if (!IsOpen()) return;
  PutRecord(FNext, x1, x20);
  ++FNext;
}

void TRunJournal::Flush() {
  if (!IsOpen() || FPending.empty()) return;
  if (FRegular) {
    // A clean-up or a sync tool may cut the file or remove it under the run: the records
    // written would then be gone, or would follow a hole where the header was.
    struct stat st {};
    if (::fstat(FHandle, &st) != 0) throw SystemError("Cannot write the run journal");
    if (st.st_nlink == 0)
      throw EInOutError(
          ENOENT, QCoreApplication::translate("RunJournal", "another program removed the run journal").toStdString());
    if (static_cast<std::uint64_t>(st.st_size) < FWritten)
      throw EInOutError(
          EIO, QCoreApplication::translate("RunJournal", "another program cut the run journal short").toStdString());
  }
  WriteAll(FPending.data(), FPending.size());
  FPending.clear();
}

void TRunJournal::WriteAll(const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n =
        FRegular ? ::pwrite(FHandle, data, size, static_cast<off_t>(FWritten)) : ::write(FHandle, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw SystemError("Cannot write the run journal");
    data += n;
    size -= static_cast<std::size_t>(n);
    FWritten += static_cast<std::uint64_t>(n);
  }
}

void TRunJournal::Finish() {
  if (!IsOpen()) return;
  PutRecord(EndIndex, static_cast<double>(FNext), 0.0);
  Flush();
  // the room reserved and not used goes, so that the file holds its records alone
  if (FRegular && ::ftruncate(FHandle, static_cast<off_t>(FWritten)) != 0)
    throw SystemError("Cannot write the run journal");
  Close();
}

void TRunJournal::Close() {
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
  FPending.clear();
}

bool ReadRunJournal(const std::string& path, TJournalContent& content) {
  content = TJournalContent{};
  // A pipe or a device planted at the journal's name would hold the start-up for good.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Read in chunks, so that what is kept never exceeds what the file holds.
  std::vector<unsigned char> chunk(JournalRecordSize * 4096);
  std::size_t have = 0;
  bool eof = false;
  const auto fill = [&] {
    while (!eof && have < chunk.size()) {
      const ssize_t n = ::read(fd, chunk.data() + have, chunk.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        eof = true;
      else
        have += static_cast<std::size_t>(n);
    }
  };
  fill();
  const bool isJournal = have >= JournalHeaderSize && std::memcmp(chunk.data(), Magic, 4) == 0 &&
                         Get<std::uint32_t>(chunk.data() + 4) == JournalVersion &&
                         Get<std::uint32_t>(chunk.data() + 12) == JournalRecordSize;
  if (!isJournal) {
    ::close(fd);
    return false;
  }
  // Room for the records the file can hold, and never for more than a run has.
  const auto records = static_cast<std::size_t>(st.st_size - static_cast<off_t>(JournalHeaderSize)) / JournalRecordSize;
  content.LineX1.reserve(std::min(records, MaxJournalRecords));
  content.LineX20.reserve(std::min(records, MaxJournalRecords));
  content.Header.SerialNumber = Get<std::int32_t>(chunk.data() + 8);
  content.Header.Step = Get<double>(chunk.data() + 16);
  content.Header.StartTimeMs = Get<std::int64_t>(chunk.data() + 24);
  std::size_t at = JournalHeaderSize;
  for (;;) {
    if (have - at < JournalRecordSize) {
      std::memmove(chunk.data(), chunk.data() + at, have - at);
      have -= at;
      at = 0;
      fill();
      if (have < JournalRecordSize) break; // the end, or a torn last record
    }
    const unsigned char* record = chunk.data() + at;
    if (Get<std::uint32_t>(record + 4) != Check(record)) break;
    const auto index = Get<std::uint32_t>(record);
    if (index == EndIndex) {
      content.Finished = Get<double>(record + 8) == static_cast<double>(content.LineX1.size());
      break;
    }
    if (index != content.LineX1.size()) break;
    if (content.LineX1.size() >= MaxJournalRecords) {
      content.Cut = true;
      break;
    }
    content.LineX1.push_back(Get<double>(record + 8));
    content.LineX20.push_back(Get<double>(record + 16));
    at += JournalRecordSize;
  }
  ::close(fd);
  return true;
}

// unlink never follows a link, and a folder at the name stays
void ForgetRunJournal(const std::string& path) { ::unlink(path.c_str()); }

TJournalLock::TJournalLock(TJournalLock&& other) noexcept
    : FHandle(std::exchange(other.FHandle, -1)), FPath(std::move(other.FPath)) {}

TJournalLock& TJournalLock::operator=(TJournalLock&& other) noexcept {
  if (this != &other) {
    Release();
    FHandle = std::exchange(other.FHandle, -1);
    FPath = std::move(other.FPath);
  }
  return *this;
}

TJournalLock::~TJournalLock() { Release(); }

// The lock is taken on a file of its own beside the journal, which stays: the journal itself
// comes and goes (removed once saved, created again by the next run) without the lock moving.
bool TJournalLock::TryLock(const std::string& path) {
  Release();
  FPath = path;
  const std::string lock = path + ".lock";
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  FHandle = fd;
  return true;
}

void TJournalLock::Release() {
  if (FHandle >= 0) ::close(FHandle); // the lock goes with its last descriptor
  FHandle = -1;
}

namespace {

constexpr int MaxCopies = 64;

std::string JournalName(int copy) {
  return copy == 1 ? std::string("run.journal") : "run-" + std::to_string(copy) + ".journal";
}

} // namespace

TJournalLock ClaimRunJournal(const std::string& folder) {
  for (int copy = 1; copy <= MaxCopies; ++copy) {
    TJournalLock lock;
    if (lock.TryLock(folder + "/" + JournalName(copy))) return lock;
  }
  // A folder where no lock can be made holds no journal either: the run will say why.
  TJournalLock none;
  none.TryLock(folder + "/" + JournalName(1));
  return none;
}

std::vector<std::string> OtherRunJournals(const std::string& folder, const std::string& own) {
  std::vector<std::string> found;
  for (int copy = 1; copy <= MaxCopies; ++copy) {
    const std::string path = folder + "/" + JournalName(copy);
    struct stat st {};
    if (path != own && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) found.push_back(path);
  }
  return found;
}

std::string RunJournalFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(folder);
  return folder.toStdString();
}
