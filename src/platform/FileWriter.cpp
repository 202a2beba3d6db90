/*
 * Writes a file through a 64 KiB buffer, either into a QSaveFile that Commit renames over the
 * target, or straight into an existing target that is not a regular file. Write fills the buffer
 * and hands overflow to WriteLarge, while Flush and WriteAll push bytes to FHandle and retry
 * partial writes. Any write failure goes through Fail, which drops the save file and the buffer
 * before throwing. Commit flushes, syncs and then either closes the direct descriptor or commits
 * the save file, and the writer is unusable afterwards.
 */
#include "platform/FileWriter.h"

#include "platform/IoError.h"

#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Several system causes share one number: every permission-like refusal gives 5, and any cause not
// listed gives 101.
int ClassicCode(int error) {
  switch (error) {
  case ENOENT:
    return 2;
  case ENOTDIR:
    return 3;
  case EMFILE:
  case ENFILE:
    return 4;
  case EACCES:
  case EPERM:
  case EROFS:
  case EISDIR:
    return 5;
  default:
    return 101;
  }
}

} // namespace

EInOutError IoError(int error, const std::string& action, const std::string& path) {
  return EInOutError(ClassicCode(error), "Cannot " + action + " " + path + ": " + std::strerror(error));
}

EInOutError NotOpenError() { return EInOutError(103, "File not open"); }

// The target is opened without O_CREAT because stat has just found it, and O_TRUNC empties it,
// since a device or pipe cannot be replaced.
TFileWriter::TFileWriter(const std::string& path) : FPath(path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    FHandle = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (FHandle < 0) throw IoError(errno, "create", path);
    FDirect = true;
    return;
  }
  FSave = std::make_unique<QSaveFile>(QString::fromStdString(path));
  // errno is cleared so that a nonzero value after a failed open can only come from that open;
  // otherwise only Qt's own text is left, under 101.
  errno = 0;
  if (!FSave->open(QIODevice::WriteOnly)) {
    const int error = errno;
    const std::string reason = FSave->errorString().toStdString();
    FSave.reset();
    if (error != 0) throw IoError(error, "create", path);
    throw EInOutError(101, "Cannot create " + path + ": " + reason);
  }
  FHandle = FSave->handle();
}

// Only the direct descriptor is closed here; a save file still held is destroyed with FSave, which
// discards its temporary file uncommitted.
TFileWriter::~TFileWriter() {
  if (FDirect && FHandle >= 0) ::close(FHandle);
}

// Reached only when the bytes do not fit the buffer's free space. With 60 KiB buffered, a 10 KiB
// write flushes the 60 KiB and starts the buffer afresh, while a 100 KiB write goes out directly
// after the flush.
void TFileWriter::WriteLarge(const void* data, std::size_t count) {
  Flush();
  if (count <= sizeof FBuffer) {
    std::memcpy(FBuffer, data, count);
    FUsed = count;
  } else {
    WriteAll(static_cast<const char*>(data), count);
  }
}

void TFileWriter::Flush() {
  if (FUsed == 0) return;
  const std::size_t count = FUsed;
  // Cleared before writing, so a failed write leaves no stale bytes to be written again.
  FUsed = 0;
  WriteAll(FBuffer, count);
}

void TFileWriter::WriteAll(const char* data, std::size_t count) {
  if (FHandle < 0) throw NotOpenError();
  while (count > 0) {
    const ssize_t n = ::write(FHandle, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno);
    // A write that makes no progress would loop for ever, so it counts as a full device.
    if (n == 0) Fail(ENOSPC);
    data += n;
    count -= static_cast<std::size_t>(n);
  }
}

void TFileWriter::Commit() {
  Flush();
  // Devices and pipes cannot be synced; a file that cannot is a real failure.
  if (::fsync(FHandle) != 0 && !(FDirect && (errno == EINVAL || errno == EROFS))) Fail(errno);
  if (FDirect) {
    const int handle = FHandle;
    FHandle = -1;
    if (::close(handle) != 0 && errno != EINTR) throw IoError(errno, "write", FPath);
    return;
  }
  // The cause and the message are taken before the reset, which destroys the object that holds
  // them.
  errno = 0;
  const bool committed = FSave->commit();
  const int error = errno;
  const std::string reason = FSave->errorString().toStdString();
  FSave.reset();
  FHandle = -1;
  if (committed) return;
  if (error != 0) throw IoError(error, "write", FPath);
  throw EInOutError(101, "Cannot write " + FPath + ": " + reason);
}

// The temporary file goes at once, so that nothing of a failed write outlives the error.
void TFileWriter::Fail(int error) {
  if (FDirect && FHandle >= 0) ::close(FHandle);
  FSave.reset();
  FHandle = -1;
  FUsed = 0;
  throw IoError(error, "write", FPath);
}
