#include "files/FilesFixture.h"

#include "acquisition/RunJournal.h"
#include "files/OpenSaveExport.h"
#include "files/TabSeparatedKind.h"
#include "platform/Application.h"
#include "platform/Files.h"

#include <cstdio>
#include <functional>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TWriter;

// Every writer of the program against every way a write can fail: the old file stays,
// nothing is left beside it, no descriptor stays open, the cursor is back and the user is
// told why.
class WriteFaults : public FilesTest {
protected:
  void SetUp() override {
    FilesTest::SetUp();
    Chart->resize(300, 160); // a picture of 144 KB, more than the small file system holds
    MakeRun(20000);
    Chart->Signal().SetCurveState(0, true);
    Chart->Signal().IndiceMin = 0;
    Chart->Signal().IndiceMax = 19999;
    Chart->Paint2D();
    LetOthersThrough();
  }

  void Export(int kind, const std::string& chosen) {
    Dialogs->AnswerFile(chosen);
    Guarded([&] { ExportChartData(Dialog, kind, *Chart); });
  }

  // Each writer against each fault.
  void ExpectNothingGoodReplaced(const std::vector<TWriter>& writers);

  TFileDialog Dialog{TFileDialogKind::Save};
};

struct TWriter {
  const char* Name;
  const char* Chosen; // the name given in the dialog
  const char* Target; // the file written
  std::function<void(const std::string&, bool replacing)> Write;
  bool Journal = false;
  bool Small = false; // fits in the small file system: the disk is full before it starts
};

enum class TFault { DiskFull, ReadOnlyFolder, PermissionDenied, DirectoryInPlace, RenameRefused, MissingFolder };

struct TFaultCase {
  TFault Fault;
  const char* Name;
  const char* Cause;
};

// Writes until the file system has no room left.
void FillUp(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const std::vector<char> page(4096, 'f');
  while (std::fwrite(page.data(), 1, page.size(), f) == page.size() && std::fflush(f) == 0) {
  }
  std::fclose(f);
}

TEST_F(WriteFaults, NothingGoodIsReplacedAndTheCauseIsNamed) {
  const std::vector<TWriter> writers = {
      {"Save", "run.qndr", "run.qndr",
       [this](const std::string& path, bool) {
         Dialogs->AnswerFile(path);
         Guarded([&] { SaveAcquisitionFile(Dialog, *Chart); });
       }},
      {"CSV", "run.csv", "run.csv", [this](const std::string& p, bool) { Export(ExportCsv, p); }},
      {"bitmap", "run.bmp", "run.bmp", [this](const std::string& p, bool) { Export(ExportBitmap, p); }},
      {"PNG", "run.png", "run.png", [this](const std::string& p, bool) { Export(ExportPng, p); }, false, true},
      {"SVG", "run.svg", "run.svg", [this](const std::string& p, bool) { Export(ExportSvg, p); }, false, true},
      {"Regressi", "run.rw3", "run.rw3", [this](const std::string& p, bool) { Export(ExportRegressi, p); }},
      {"Synchronie", "run.txt", "run.txt", [this](const std::string& p, bool) { Export(ExportSynchronie, p); }},
      // a version 16 writer saves under ".xlsx" and asks before replacing that file
      {"workbook", "run.xls", "run.xlsx",
       [this](const std::string& p, bool replacing) {
         Dialogs->AnswerFile(p);
         if (replacing) Dialogs->Answer(TModalResult::Yes);
         Guarded([&] { ExportChartData(Dialog, ExportExcel, *Chart); });
       }},
      {"journal", "run.journal", "run.journal",
       [](const std::string& path, bool) {
         Guarded([&] {
           TRunJournal journal;
           journal.Begin(path, {0.01, 1234, 0});
           for (int i = 0; i < 20000; ++i) journal.Append(i, -i);
           journal.Finish();
         });
       },
       true},
  };
  ExpectNothingGoodReplaced(writers);
}

void WriteFaults::ExpectNothingGoodReplaced(const std::vector<TWriter>& writers) {
  const TFaultCase faults[] = {
      {TFault::DiskFull, "a full disk", "No space left on device"},
      {TFault::ReadOnlyFolder, "a read-only folder", "Read-only file system"},
      {TFault::PermissionDenied, "a folder the user may not write", "Permission denied"},
      {TFault::DirectoryInPlace, "a folder in place of the file", "Is a directory"},
      {TFault::RenameRefused, "a file that cannot be replaced", "Device or resource busy"},
      {TFault::MissingFolder, "a missing folder", "No such file or directory"},
  };
  const std::string oldFile = "a good older file";
  std::vector<std::string> skipped;
  int row = 0;
  for (const TFaultCase& f : faults) {
    for (const TWriter& w : writers) {
      // a journal is written in place: it has no rename to refuse
      if (w.Journal && f.Fault == TFault::RenameRefused) continue;
      SCOPED_TRACE(std::string(w.Name) + " on " + f.Name);
      const std::string folder = Path("row" + std::to_string(row++));
      const std::string target = folder + "/" + w.Target, chosen = folder + "/" + w.Chosen;
      fs::create_directory(folder);
      std::unique_ptr<TSmallFileSystem> small;
      std::unique_ptr<TBindMount> bound;
      if (f.Fault == TFault::DiskFull || f.Fault == TFault::ReadOnlyFolder) {
        small = std::make_unique<TSmallFileSystem>(folder, 64);
        if (!small->Mounted()) {
          skipped.push_back(f.Name);
          continue;
        }
      }
      if (f.Fault == TFault::MissingFolder) {
        fs::remove(folder);
      } else if (f.Fault == TFault::DirectoryInPlace) {
        fs::create_directory(target);
        WriteBytes(target + "/inside", oldFile);
      } else {
        WriteBytes(target, oldFile);
      }
      if (f.Fault == TFault::DiskFull && w.Small) FillUp(folder + "/filler");
      if (f.Fault == TFault::ReadOnlyFolder) {
        ASSERT_TRUE(small->MakeReadOnly());
      }
      if (f.Fault == TFault::PermissionDenied) {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
      }
      if (f.Fault == TFault::RenameRefused) {
        WriteBytes(Path("bound" + std::to_string(row)), oldFile);
        bound = std::make_unique<TBindMount>(Path("bound" + std::to_string(row)), target);
        if (!bound->Mounted()) {
          skipped.push_back(f.Name);
          continue;
        }
      }
      const auto entries = fs::exists(folder) ? FolderEntries(folder) : std::vector<std::string>{};
      const int descriptors = OpenDescriptors();
      Dialogs.reset(); // each row answers its own boxes
      Dialogs = std::make_unique<TScriptedDialogs>();
      const bool replacing = fs::is_regular_file(target);
      {
        const auto unprivileged = f.Fault == TFault::PermissionDenied ? std::make_unique<TUnprivileged>() : nullptr;
        w.Write(chosen, replacing);
      }
      // one error, after the workbook's question whether to replace
      const auto boxes = Dialogs->Messages();
      ASSERT_EQ(boxes.size(), w.Journal || !replacing || std::string(w.Target) != "run.xlsx" ? 1u : 2u);
      const auto box = boxes.back();
      EXPECT_EQ(box.Type, TMsgDlgType::Error);
      EXPECT_NE(box.Text.find(f.Cause), std::string::npos) << box.Text;
      if (!w.Journal) {
        EXPECT_NE(box.Text.find(target), std::string::npos) << box.Text;
      }
      EXPECT_EQ(Dialogs->Unanswered(), 0u);
      EXPECT_EQ(OpenDescriptors(), descriptors);
      if (!Dialogs->Cursors().empty()) {
        EXPECT_EQ(Dialogs->Cursors().back(), TCursor::Arrow);
      }
      if (f.Fault == TFault::MissingFolder) {
        EXPECT_FALSE(fs::exists(folder));
        continue;
      }
      EXPECT_EQ(FolderEntries(folder), entries);
      // a new run begins its journal afresh: only a journal that could not begin stays whole
      if (f.Fault == TFault::DirectoryInPlace) {
        EXPECT_EQ(Slurp(target + "/inside"), oldFile);
      } else if (!(w.Journal && f.Fault == TFault::DiskFull)) {
        EXPECT_EQ(Slurp(target), oldFile);
      }
    }
  }
  if (!skipped.empty()) std::cout << "not tried without the right to mount: " << skipped.size() << " rows\n";
}

// A kind that is only a row and a writer meets every fault as the others do.
TEST_F(WriteFaults, AnAddedExportKindKeepsTheOlderFile) {
  const TAddedExportKind tab(TabSeparatedKind);
  const int kind = tab.Kind();
  ExpectNothingGoodReplaced(
      {{"tab-separated", "run.tsv", "run.tsv", [this, kind](const std::string& p, bool) { Export(kind, p); }}});
}

} // namespace
