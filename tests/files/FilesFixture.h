#pragma once

#include "acquisition/Acquisition.h"
#include "chart/Chart2D.h"
#include "fakes/ScriptedDialogs.h"
#include "global/Global.h"
#include "platform/Format.h"
#include "support/WidgetApp.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sched.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <unistd.h>

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// One entry of the workbook, as the unzip tool reads it.
inline std::string ZipEntry(const std::string& workbook, const std::string& entry) {
  QProcess unzip;
  unzip.start("unzip", {"-p", QString::fromStdString(workbook), QString::fromStdString(entry)});
  if (!unzip.waitForFinished(10000) || unzip.exitCode() != 0) return {};
  return unzip.readAllStandardOutput().toStdString();
}

inline std::vector<std::string> All(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    found.push_back(it->size() > 1 ? (*it)[1].str() : it->str());
  return found;
}

// A run file of n samples whose channels count up from `first`.
inline std::string RunFile(std::int32_t n, double first) {
  std::string bytes;
  const auto put = [&](const auto& v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); };
  put(std::int32_t{3});
  put(n);
  put(0.01);
  put(123.0);
  put(std::int32_t{555});
  for (int channel = 0; channel < 2; ++channel)
    for (int i = 0; i < n; ++i) put(first + channel * 100 + i);
  return bytes;
}

inline int OpenDescriptors() {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) n += entry.exists() ? 1 : 0;
  return n;
}

inline std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Mounts made after this go to a mount namespace private to this process, so that none
// of them can outlive the test. False without the right to mount (root).
inline bool PrivateMountNamespace() {
  static const bool privateNamespace =
      geteuid() == 0 && unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return privateNamespace;
}

// A small file system of its own, in the private mount namespace.
class TSmallFileSystem {
public:
  TSmallFileSystem(const std::string& folder, int kilobytes) : FFolder(folder) {
    if (!PrivateMountNamespace()) return;
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    FMounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~TSmallFileSystem() {
    if (FMounted) umount2(FFolder.c_str(), MNT_DETACH);
  }
  TSmallFileSystem(const TSmallFileSystem&) = delete;
  TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;

  bool Mounted() const { return FMounted; }
  bool MakeReadOnly() {
    return FMounted && mount("tmpfs", FFolder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

private:
  std::string FFolder;
  bool FMounted = false;
};

// A file mounted over another: the target stays a regular file that can be written in
// place, but nothing can be renamed over it ("Device or resource busy"), even by root.
class TBindMount {
public:
  TBindMount(const std::string& source, const std::string& target) : FTarget(target) {
    FMounted = PrivateMountNamespace() && mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
  }
  ~TBindMount() {
    if (FMounted) umount2(FTarget.c_str(), MNT_DETACH);
  }
  TBindMount(const TBindMount&) = delete;
  TBindMount& operator=(const TBindMount&) = delete;

  bool Mounted() const { return FMounted; }

private:
  std::string FTarget;
  bool FMounted = false;
};

// While it lives, this thread's file accesses are checked as an unprivileged user's, so
// that mode bits refuse root too.
class TUnprivileged {
public:
  TUnprivileged() : FWasRoot(geteuid() == 0) {
    if (!FWasRoot) return;
    FGroup = static_cast<gid_t>(setfsgid(65534));
    setfsuid(65534);
  }
  ~TUnprivileged() {
    if (!FWasRoot) return;
    setfsuid(0);
    setfsgid(FGroup);
  }
  TUnprivileged(const TUnprivileged&) = delete;
  TUnprivileged& operator=(const TUnprivileged&) = delete;

private:
  bool FWasRoot;
  gid_t FGroup = 0;
};

// A bare chart of two curves and scripted dialogs; every global at its start value.
class FilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureWidgetApp();
    ResetGlobals();
    ResetAcquisition();
    SetDecimalSeparator('.');
    Dialogs = std::make_unique<TScriptedDialogs>();
    Chart = std::make_unique<TChart2D>();
    Chart->Signal().SetNbCrv(2);
    ASSERT_TRUE(Folder.isValid());
  }
  void TearDown() override {
    Chart.reset();
    Dialogs.reset();
    SetDecimalSeparator('.');
  }

  // An unprivileged user may pass through the folder, so that it is refused by what lies within.
  void LetOthersThrough() {
    namespace fs = std::filesystem;
    fs::permissions(Folder.path().toStdString(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  }

  std::string Path(const std::string& name) const {
    return Folder.filePath(QString::fromStdString(name)).toStdString();
  }

  // A run of n samples in the channel arrays and the store, with distinct values.
  void MakeRun(int n, double step = 0.01) {
    TimeStep = step;
    TotalTime = (n - 1) * step;
    SerialNumber = 1234;
    Chart->Signal().SetNbPts(n);
    LineX1Data.resize(n);
    LineX20Data.resize(n);
    for (int i = 0; i < n; ++i) {
      LineX1Data[i] = 100.0 * i / 4095.0;
      LineX20Data[i] = 50.0 + i * 0.001;
      Chart->Signal().SetXData(0, i, i * step);
      Chart->Signal().SetXData(1, i, i * step);
      Chart->Signal().SetYData(0, i, LineX1Data[i]);
      Chart->Signal().SetYData(1, i, LineX20Data[i]);
    }
  }

  QTemporaryDir Folder;
  std::unique_ptr<TScriptedDialogs> Dialogs;
  std::unique_ptr<TChart2D> Chart;
};
