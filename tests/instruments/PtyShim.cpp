// Lets libserialport open a pseudo-terminal as if it were a serial port, for the emulated
// meters. It refuses one in three places, none of which the drivers' own traffic needs:
//  - its port lookup wants /sys/class/tty/<name>, which a /dev/pts/N has not: the lookup
//    of /sys/class/tty/pts/N answers as a symbolic link to a virtual tty;
//  - it reads and sets the modem lines (TIOCMGET, TIOCMBIS, TIOCMBIC), which a pty has
//    not: those succeed on a pty, the lines kept here;
//  - the kernel keeps a pty at 8 bits without parity, and the C library then fails a
//    tcsetattr that asked for 7e1 or 7n2, and libserialport reads the frame back: on a pty
//    the frame asked for is taken and read back as asked. The bytes pass unchanged, so a
//    7-bit driver sees exactly the characters the emulator writes.
// Linked into a test program (before the C library), or LD_PRELOADed into the real one.
// Every other path and descriptor goes straight to the C library.

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace {

constexpr int kFds = 1024;
constexpr tcflag_t kFrame = CSIZE | PARENB | PARODD | CMSPAR;
constexpr char kPtsLink[] = "/sys/class/tty/pts/";
constexpr char kPtsTarget[] = "../../devices/virtual/tty/pts";

// What each pty was last set to: its frame bits and its modem lines.
tcflag_t FrameOf[kFds];
bool FrameSet[kFds];
int LinesOf[kFds];

bool IsPty(int fd) {
  struct stat st;
  if (fd < 0 || fd >= kFds || fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  const unsigned m = major(st.st_rdev);
  return m >= 136 && m <= 143; // the Unix 98 pty slaves
}

bool IsPtsLink(const char* path) { return path && std::strncmp(path, kPtsLink, sizeof kPtsLink - 1) == 0; }

template <typename F> F Next(const char* name, const char* version = nullptr) {
  return reinterpret_cast<F>(version ? dlvsym(RTLD_NEXT, name, version) : dlsym(RTLD_NEXT, name));
}

void Remember(int fd, const void* termios) {
  FrameOf[fd] = static_cast<const struct termios*>(termios)->c_cflag & kFrame;
  FrameSet[fd] = true;
}

void Restore(int fd, void* termios) {
  if (fd < 0 || fd >= kFds || !FrameSet[fd] || !IsPty(fd)) return;
  auto* t = static_cast<struct termios*>(termios);
  t->c_cflag = (t->c_cflag & ~kFrame) | FrameOf[fd];
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) ssize_t readlink(const char* path, char* buf, size_t size) noexcept {
  static const auto real = Next<ssize_t (*)(const char*, char*, size_t)>("readlink");
  if (!IsPtsLink(path)) return real(path, buf, size);
  const size_t n = std::min(sizeof kPtsTarget - 1, size);
  std::memcpy(buf, kPtsTarget, n);
  return static_cast<ssize_t>(n);
}

// libserialport was built when lstat was still this entry of the C library.
__attribute__((visibility("default"))) int __lxstat(int version, const char* path, struct stat* st) noexcept {
  static const auto real = Next<int (*)(int, const char*, struct stat*)>("__lxstat", "GLIBC_2.2.5");
  if (!IsPtsLink(path)) return real ? real(version, path, st) : (errno = ENOSYS, -1);
  std::memset(st, 0, sizeof *st);
  st->st_mode = S_IFLNK | 0777;
  return 0;
}

__attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...) noexcept {
  static const auto real = Next<int (*)(int, unsigned long, ...)>("ioctl");
  va_list args;
  va_start(args, request);
  void* arg = va_arg(args, void*);
  va_end(args);
  const int result = real(fd, request, arg);
  switch (request) {
  case TIOCMGET:
  case TIOCMSET:
  case TIOCMBIS:
  case TIOCMBIC:
    if (result == 0 || !IsPty(fd)) return result;
    if (request == TIOCMGET) *static_cast<int*>(arg) = LinesOf[fd];
    if (request == TIOCMSET) LinesOf[fd] = *static_cast<int*>(arg);
    if (request == TIOCMBIS) LinesOf[fd] |= *static_cast<int*>(arg);
    if (request == TIOCMBIC) LinesOf[fd] &= ~*static_cast<int*>(arg);
    errno = 0;
    return 0;
  case TCSETS:
  case TCSETSW:
  case TCSETSF:
  case TCSETS2:
  case TCSETSW2:
  case TCSETSF2:
    if (result == 0 && IsPty(fd)) Remember(fd, arg);
    return result;
  case TCGETS:
  case TCGETS2:
    if (result == 0) Restore(fd, arg);
    return result;
  default:
    return result;
  }
}

// The C library's termios and the kernel's begin alike: c_cflag is the third field of both.
__attribute__((visibility("default"))) int tcsetattr(int fd, int action, const void* termios) noexcept {
  static const auto real = Next<int (*)(int, int, const void*)>("tcsetattr");
  int result = real(fd, action, termios);
  // The C library's own check of the frame read back, which a pty always fails.
  if (result != 0 && errno == EINVAL && IsPty(fd)) result = 0;
  if (result == 0 && IsPty(fd)) Remember(fd, termios);
  return result;
}

__attribute__((visibility("default"))) int tcgetattr(int fd, void* termios) noexcept {
  static const auto real = Next<int (*)(int, void*)>("tcgetattr");
  const int result = real(fd, termios);
  if (result == 0) Restore(fd, termios);
  return result;
}
}
