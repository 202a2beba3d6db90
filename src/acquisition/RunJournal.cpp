#include "acquisition/RunJournal.h"

#include "platform/Exceptions.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
  // a pipe that nobody reads is refused. Read access is only for the mapping, and a pipe is
  // opened again for writing alone, so that it is refused as before.
  constexpr int kFlags = O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  FHandle = ::open(path.c_str(), O_RDWR | kFlags, 0666);
  struct stat st {};
  const bool regular = FHandle >= 0 && ::fstat(FHandle, &st) == 0 && S_ISREG(st.st_mode);
  if (FHandle >= 0 && !regular) {
    ::close(FHandle);
    FHandle = ::open(path.c_str(), O_WRONLY | kFlags, 0666);
  }
  if (FHandle < 0 && errno == ELOOP)
    throw EInOutError(ELOOP, "Cannot create the run journal: " + path + " is a symbolic link, which is not followed");
  if (FHandle < 0) throw SystemError("Cannot create the run journal");
  ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK);
  FNext = 0;
  unsigned char head[JournalHeaderSize] = {};
  std::memcpy(head, Magic, 4);
  Put(head + 4, JournalVersion);
  Put(head + 8, header.SerialNumber);
  Put(head + 12, static_cast<std::uint32_t>(JournalRecordSize));
  Put(head + 16, header.Step);
  Put(head + 24, header.StartTimeMs);
  if (regular && planned > 0 && Map(planned + 1)) {
    std::memcpy(FMap, head, sizeof head);
    return;
  }
  FPending.assign(head, head + sizeof head);
  Flush();
}

// Room for `records` records and the header, the file mapped over it; false when the system
// maps no such file, and the journal is then written as it goes.
bool TRunJournal::Map(std::size_t records) {
  const std::size_t size = JournalHeaderSize + records * JournalRecordSize;
  if (const int e = ::posix_fallocate(FHandle, 0, static_cast<off_t>(size)); e != 0) {
    errno = e;
    const EInOutError error = SystemError("Cannot reserve room for the run journal");
    Close();
    throw error;
  }
  WriteZeros(size);
  void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, FHandle, 0);
  if (map == MAP_FAILED) {
    if (::ftruncate(FHandle, 0) != 0) {
      const EInOutError error = SystemError("Cannot write the run journal");
      Close();
      throw error;
    }
    return false;
  }
  FMap = static_cast<unsigned char*>(map);
  FMapSize = size;
  return true;
}

// The room taken, written once with zeros: the pages are then in the system's cache with their
// blocks, and a record's first write to a page of the map costs a small part of what it costs on
// room only reserved. The zeros read as no record, as the reserved room did; a failed write leaves
// the pages to come in as they are written.
void TRunJournal::WriteZeros(std::size_t size) {
  static const std::vector<unsigned char> zeros(std::size_t{1} << 16);
  for (std::size_t at = 0; at < size;) {
    const ssize_t n = ::pwrite(FHandle, zeros.data(), std::min(zeros.size(), size - at), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    at += static_cast<std::size_t>(n);
  }
}

// A run longer than planned: the room doubles.
void TRunJournal::Reserve(std::size_t records) {
  const std::size_t size = JournalHeaderSize + records * JournalRecordSize;
  if (size <= FMapSize) return;
  const std::size_t grown = std::max(size, 2 * FMapSize);
  if (const int e = ::posix_fallocate(FHandle, 0, static_cast<off_t>(grown)); e != 0) {
    errno = e;
    throw SystemError("Cannot reserve room for the run journal");
  }
  void* map = ::mremap(FMap, FMapSize, grown, MREMAP_MAYMOVE);
  if (map == MAP_FAILED) throw SystemError("Cannot write the run journal");
  FMap = static_cast<unsigned char*>(map);
  FMapSize = grown;
}

void TRunJournal::PutRecord(std::uint32_t index, double x1, double x20) {
  unsigned char* record = nullptr;
  if (FMap) {
    // the end record's slot is the record after the last sample
    const std::size_t slot = index == EndIndex ? FNext : index;
    if (JournalHeaderSize + (slot + 1) * JournalRecordSize > FMapSize) Reserve(slot + 1);
    record = FMap + JournalHeaderSize + slot * JournalRecordSize;
  } else {
    FPending.resize(FPending.size() + JournalRecordSize);
    record = FPending.data() + FPending.size() - JournalRecordSize;
  }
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
  WriteAll(FPending.data(), FPending.size());
  FPending.clear();
}

void TRunJournal::WriteAll(const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(FHandle, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw SystemError("Cannot write the run journal");
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void TRunJournal::Finish() {
  if (!IsOpen()) return;
  PutRecord(EndIndex, static_cast<double>(FNext), 0.0);
  Flush();
  if (FMap) {
    Unmap();
    // the room left over goes, so that the file is the one written record by record
    if (::ftruncate(FHandle, static_cast<off_t>(JournalHeaderSize + (FNext + std::size_t{1}) * JournalRecordSize)) != 0)
      throw SystemError("Cannot write the run journal");
  }
  Close();
}

void TRunJournal::Unmap() {
  if (FMap) ::munmap(FMap, FMapSize);
  FMap = nullptr;
  FMapSize = 0;
}

void TRunJournal::Close() {
  Unmap();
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
    if (index != content.LineX1.size() || content.LineX1.size() >= MaxJournalRecords) break;
    content.LineX1.push_back(Get<double>(record + 8));
    content.LineX20.push_back(Get<double>(record + 16));
    at += JournalRecordSize;
  }
  ::close(fd);
  return true;
}

std::string RunJournalPath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(folder);
  return (folder + "/run.journal").toStdString();
}
