// The main window's file commands and exports, on the recording fake board.

#include "shell/MainWindowFixture.h"

#include "files/FilesFixture.h"
#include "files/OpenSaveExport.h"

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstring>
#include <fstream>

namespace {

class WindowFiles : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    FakeBoard::Sample = [](std::int64_t i, std::uint16_t* w) {
      w[0] = static_cast<std::uint16_t>(100 + i % 3000);
      w[1] = static_cast<std::uint16_t>(4000 - i % 3000);
    };
  }
  std::string Path(const char* name) { return Folder.filePath(name).toStdString(); }
  void Record(double seconds) {
    RequestedTotalTime = seconds;
    Window->btnTpsReel->click();
  }
  std::string TotalTimeBox() { return Window->ebxTotalTime->text().toStdString(); }

  QTemporaryDir Folder;
};

TEST_F(WindowFiles, ARunSavedAndOpenedAgainComesBackWithItsTotalTime) {
  Start();
  Record(0.5);
  const int points = Graph().Signal().NbPts();
  const TDataArray x1 = LineX1Data, x20 = LineX20Data;
  Dialogs->AnswerFile(Path("run.qndr"));
  Window->btnEnregistrer->click();
  EXPECT_EQ(Slurp(Path("run.qndr")).size(), 28u + 16u * points);

  Record(1.0);
  ASSERT_NE(Graph().Signal().NbPts(), points);
  Dialogs->Answer(TModalResult::Discard); // the second run is not saved
  Dialogs->AnswerFile(Path("run.qndr"));
  Window->btnOuvrir->click();
  EXPECT_EQ(Dialogs->Messages().size(), 1u);
  EXPECT_EQ(Graph().Signal().NbPts(), points);
  ASSERT_EQ(LineX1Data.size(), x1.size());
  EXPECT_EQ(std::memcmp(LineX1Data.data(), x1.data(), x1.size() * 8), 0);
  EXPECT_EQ(std::memcmp(LineX20Data.data(), x20.data(), x20.size() * 8), 0);
  EXPECT_EQ(Graph().Signal().YData[0][points - 1], x1[points - 1]); // the display was refreshed
  EXPECT_EQ(TotalTimeBox(), FloatToStrF((points - 1) * 0.01, TFloatFormat::ffGeneral, 4, 0));
  EXPECT_EQ(Window->ActionCount["ChangeXValues"], 1);
}

// Opened while a run waits in its refresh: the file is read once the run has ended, so
// the run's last steps cannot cut, pad or overwrite it.
TEST_F(WindowFiles, OpenDuringARunReadsTheFileAfterTheRunEnded) {
  Start();
  std::ofstream(Path("short.qndr"), std::ios::binary) << RunFile(10, 7.0);
  FakeBoard::OnSample = [this](std::int64_t i) {
    if (i != 45) return;
    Dialogs->Answer(TModalResult::Discard);
    Dialogs->AnswerFile(Path("short.qndr"));
    Window->Execute(Window->OpenCCDLine);
    EXPECT_EQ(Graph().Signal().NbPts(), 46) << "nothing is read while the run is on the stack";
  };
  Record(2.0);
  EXPECT_FALSE(Window->btnTpsReel->isChecked());
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 46);
  ASSERT_EQ(Graph().Signal().NbPts(), 10);
  ASSERT_EQ(LineX1Data.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(LineX1Data[i], 7.0 + i);
    EXPECT_EQ(LineX20Data[i], 107.0 + i);
    EXPECT_EQ(Graph().Signal().YData[1][i], 107.0 + i);
  }
  EXPECT_EQ(SerialNumber, 555);
  EXPECT_EQ(TotalTimeBox(), "0.09");
  EXPECT_EQ(Dialogs->Messages().size(), 1u); // the question about the run being recorded
}

// No command of the program writes an empty run, but such a file is well formed.
TEST_F(WindowFiles, AnEmptyRunFileOpensAndShows) {
  Start();
  std::ofstream(Path("empty.qndr"), std::ios::binary) << RunFile(0, 0.0);
  Dialogs->AnswerFile(Path("empty.qndr"));
  Window->btnOuvrir->click();
  EXPECT_TRUE(Dialogs->Messages().empty());
  EXPECT_EQ(Graph().Signal().NbPts(), 0);
  EXPECT_TRUE(LineX1Data.empty());
  Graph().Paint2D();
}

TEST_F(WindowFiles, ExportEntriesWriteTheirFiles) {
  Start();
  Record(0.3);
  Graph().Paint2D();
  const TSignal& s = Graph().Signal();
  Dialogs->AnswerFile(Path("a.csv"));
  Window->ExportEntry(ExportCsv)->trigger();
  const std::string csv = Slurp(Path("a.csv"));
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "Abs Rank;Zoom Rank;Time (s);Line x1 (%);");
  EXPECT_EQ(static_cast<int>(std::count(csv.begin(), csv.end(), '\n')), s.IndiceMax - s.IndiceMin + 2);

  Dialogs->AnswerFile(Path("a.bmp"));
  Window->ExportEntry(ExportBitmap)->trigger();
  const int w = Graph().MyAuxBitmap->Width(), h = Graph().MyAuxBitmap->Height();
  EXPECT_EQ(Slurp(Path("a.bmp")).size(), 54u + static_cast<std::size_t>((w * 3 + 3) / 4 * 4 * h));

  Dialogs->AnswerFile(Path("a.rw3"));
  Window->ExportEntry(ExportRegressi)->trigger();
  Dialogs->AnswerFile(Path("a.txt"));
  Window->ExportEntry(ExportSynchronie)->trigger();
  Dialogs->AnswerFile(Path("a.xls"));
  Window->ExportEntry(ExportExcel)->trigger();
  EXPECT_FALSE(Slurp(Path("a.rw3")).empty());
  const std::string synchronie = Slurp(Path("a.txt"));
  EXPECT_EQ(static_cast<int>(std::count(synchronie.begin(), synchronie.end(), '\n')), s.NbPts() + 2);
  EXPECT_FALSE(Slurp(Path("a.xlsx")).empty());
  EXPECT_TRUE(Dialogs->Messages().empty());
}

} // namespace
