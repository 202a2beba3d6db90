/*
 * Exercises the file layer against real files in the temporary folder: TBinaryFile's open, read,
 * write and close calls, TTextFile's encoded text output, and the helpers that split file names.
 * Every failure is expected as an EInOutError. The tests read the bytes back with Slurp to see
 * exactly what reached the disk. A rewrite writes beside its target until Close, so the tests also
 * count the folder's entries to show that nothing is left behind.
 */
#include "platform/Files.h"
#include "platform/Exceptions.h"
#include "support/PipeGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

// Prefixes each name so the test files do not clash with others in the shared temporary folder.
std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("quindral_files_" + name)).string();
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(BinaryFile, WritesAndReadsBackLittleEndianFields) {
  const auto path = TempPath("roundtrip.bin");
  TBinaryFile out;
  out.Rewrite(path);
  out.Write<std::int32_t>(3);
  out.Write<double>(10.03);
  out.Close();
  // Three as a little-endian 32-bit integer puts its low byte first. The file then holds 4 + 8 =
  // 12 bytes, as checked below.
  EXPECT_EQ(Slurp(path).substr(0, 4), std::string("\x03\x00\x00\x00", 4));

  TBinaryFile in;
  in.Reset(path);
  EXPECT_EQ(in.FileSize(), 12);
  EXPECT_EQ(in.Read<std::int32_t>(), 3);
  EXPECT_EQ(in.Read<double>(), 10.03);
  in.Close();
  std::remove(path.c_str());
}

TEST(BinaryFile, ShortReadRaisesTheIoError) {
  const auto path = TempPath("short.bin");
  std::ofstream(path, std::ios::binary) << "ab";
  TBinaryFile in;
  in.Reset(path);
  try {
    in.Read<std::int32_t>();
    FAIL() << "a short read must raise";
  } catch (const EInOutError& e) {
    // A two-byte file cannot fill a four-byte read, and the test expects error code 100 for it.
    EXPECT_EQ(e.ErrorCode, 100);
  }
  std::remove(path.c_str());
}

TEST(BinaryFile, MissingFileAndClosedFileRaise) {
  TBinaryFile f;
  EXPECT_THROW(f.Reset(TempPath("does_not_exist.bin")), EInOutError);
  EXPECT_THROW(f.Rewrite("/nonexistent-folder/x.bin"), EInOutError);
  char c;
  // A file that was never opened refuses reads and Close alike.
  EXPECT_THROW(f.BlockRead(&c, 1), EInOutError);
  EXPECT_THROW(f.Close(), EInOutError);
}

// A pipe with no writer would block the open for good; a folder or a device is no run.
TEST(BinaryFile, OnlyARegularFileIsOpenedForReading) {
  const std::string pipe = TempPath("pipe"), folder = TempPath("folder");
  std::filesystem::remove_all(pipe);
  std::filesystem::remove_all(folder);
  // This makes a named pipe with no writer. Opening it for reading would wait for a writer, which
  // the guard below detects.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_directory(folder);
  const struct {
    std::string Path;
    const char* Reason;
  } cases[] = {{pipe, "it is a pipe, not a file"},
               {folder, "Is a directory"},
               {"/dev/null", "it is a device, not a file"},
               {"/dev/zero", "it is a device, not a file"}};
  for (const auto& c : cases) {
    TPipeGuard guard(c.Path);
    TBinaryFile f;
    try {
      f.Reset(c.Path);
      ADD_FAILURE() << c.Path << " was opened";
    } catch (const EInOutError& e) {
      // The folder's reason matches the system's own wording, while the pipe and the devices get
      // their own text.
      EXPECT_EQ(e.Message(), "Cannot open " + c.Path + ": " + c.Reason);
    }
    EXPECT_FALSE(guard.Fired()) << c.Path << ": the open blocked";
    EXPECT_FALSE(f.IsOpen());
  }
  std::filesystem::remove(pipe);
  std::filesystem::remove(folder);
}

// A rewritten file takes the target's place only on Close; one abandoned before (an
// error on the way) leaves the target as it was and nothing beside it.
TEST(BinaryFile, RewriteReplacesTheTargetOnlyOnClose) {
  const std::filesystem::path folder = TempPath("rewrite");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  const std::string path = (folder / "run.bin").string();
  std::ofstream(path, std::ios::binary) << "old";
  {
    TBinaryFile f;
    f.Rewrite(path);
    f.BlockWrite("new bytes", 9);
    EXPECT_EQ(f.FileSize(), 9);
    EXPECT_EQ(Slurp(path), "old");
  }
  EXPECT_EQ(Slurp(path), "old");
  // A single entry means no half-written file stayed beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  TTextFile t;
  t.Rewrite(path);
  t.Writeln("new");
  t.Close();
  EXPECT_EQ(Slurp(path), "new\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  std::filesystem::remove_all(folder);
}

TEST(FileNames, ExtensionsKeepTheirDotAndOnlyTheLastCounts) {
  EXPECT_EQ(ExtractFileExt("/a.b/run.qndr"), ".qndr");
  EXPECT_EQ(ExtractFileExt("/a.b/run"), "");
  EXPECT_EQ(ExtractFileExt("run.tar.QNDR"), ".QNDR");
  EXPECT_EQ(ChangeFileExt("/a.b/run.xls", ".xlsx"), "/a.b/run.xlsx");
  EXPECT_EQ(ChangeFileExt("/a.b/run", ".xlsx"), "/a.b/run.xlsx");
}

TEST(TextFile, WritesWindows1252WithCrLfAndNoBom) {
  const auto path = TempPath("text.txt");
  TTextFile t;
  t.Rewrite(path);
  t.Writeln("Unités X");
  t.Write("10,03;€");
  t.Writeln();
  t.Writeln("日");
  t.Close();
  // In Windows-1252, é is 0xE9 and € is 0x80. The kanji has no byte there, so it is written as
  // '?'.
  EXPECT_EQ(Slurp(path), std::string("Unit\xE9s X\r\n10,03;\x80\r\n?\r\n"));
  std::remove(path.c_str());
}

TEST(TextFile, UnwritablePathRaises) {
  TTextFile t;
  EXPECT_THROW(t.Rewrite("/nonexistent-folder/x.csv"), EInOutError);
  EXPECT_THROW(t.Writeln("x"), EInOutError);
}

TEST(FileNames, ExistsAndFolderPart) {
  EXPECT_FALSE(FileExists(TempPath("nope")));
  EXPECT_FALSE(FileExists(std::filesystem::temp_directory_path().string()));
  EXPECT_EQ(ExtractFilePath("/opt/quindral/quindral"), "/opt/quindral/");
  EXPECT_EQ(ExtractFilePath("quindral"), "");
}

} // namespace
