#pragma once

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A reader that blocks on a pipe with no writer would hang the test for good. If, a second
// after this guard starts, a reader still holds the pipe open, the guard opens its writing
// end and closes it again: the reader sees the end of the pipe, and Fired() tells the test.
class TPipeGuard {
public:
  explicit TPipeGuard(std::string path) : FPath(std::move(path)), FThread([this] { Watch(); }) {}
  ~TPipeGuard() { Stop(); }
  TPipeGuard(const TPipeGuard&) = delete;
  TPipeGuard& operator=(const TPipeGuard&) = delete;

  bool Fired() {
    Stop();
    return FFired;
  }

private:
  void Stop() {
    {
      const std::lock_guard lock(FMutex);
      FStopped = true;
    }
    FWake.notify_all();
    if (FThread.joinable()) FThread.join();
  }
  void Watch() {
    using namespace std::chrono_literals;
    std::unique_lock lock(FMutex);
    if (FWake.wait_for(lock, 1s, [this] { return FStopped; })) return;
    // the writing end opens only while someone reads, so this releases the blocked reader
    while (!FWake.wait_for(lock, 10ms, [this] { return FStopped; })) {
      const int fd = ::open(FPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      ::close(fd);
      FFired = true;
      return;
    }
  }

  std::string FPath;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FStopped = false;
  bool FFired = false;
  std::thread FThread;
};

// What a reader meets at a name that is no regular file, with the reason it gives: a pipe with no
// writer, a folder, and a link to a device (a link, so that no test needs the right to make one).
struct TNotAFile {
  const char* Kind;
  void (*Make)(const std::string&);
  const char* Reason;
};

inline constexpr TNotAFile NotAFileCases[] = {
    {"pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "it is a pipe, not a file"},
    {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "Is a directory"},
    {"device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
     "it is a device, not a file"},
};
