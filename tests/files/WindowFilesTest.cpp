// The main window's file commands and exports, on the recording fake board.

#include "shell/MainWindowFixture.h"

#include "files/FilesFixture.h"
#include "files/OpenSaveExport.h"
#include "support/SavePng.h"

#include <QAction>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>
#include <fstream>
#include <regex>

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
    AwaitRun();
  }
  std::string TotalTimeBox() { return Window->ebxTotalTime->text().toStdString(); }
  // Releases the button during the refresh that follows sample i (0, 20, 40, ...).
  void ReleaseAfterSample(std::int64_t at) {
    FakeBoard::OnSample = [this, at](std::int64_t i) {
      if (i == at) QTimer::singleShot(0, Window.get(), [this] { Window->btnTpsReel->click(); });
    };
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }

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
  EXPECT_EQ(static_cast<int>(std::count(synchronie.begin(), synchronie.end(), '\n')), s.NbPts() + 3);
  EXPECT_FALSE(Slurp(Path("a.xlsx")).empty());
  EXPECT_TRUE(Dialogs->Messages().empty());
}

// Whatever ended the run, what it leaves holds the samples taken and nothing more: the file
// saved (N, the total time, both channels bit for bit), the run opened from it again, and
// every export, whose last row is the last sample measured.
TEST_F(WindowFiles, SavedAndExportedRunsEndWithTheLastSampleTaken) {
  const bool unzip = !QStandardPaths::findExecutable("unzip").isEmpty();
  const struct {
    const char* Case;
    std::int64_t ReleaseAfter; // -1: not released
    int Taken;
    const char* Box; // the run's length, shown once it is opened again
  } cases[] = {
      {"complete", -1, 36, "0.35"}, {"stopped early", 20, 21, "0.2"}, {"stopped at the first sample", 0, 1, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    Start();
    if (c.ReleaseAfter >= 0) ReleaseAfterSample(c.ReleaseAfter);
    Record(0.3);
    FakeBoard::OnSample = nullptr;
    ASSERT_EQ(FakeBoard::Count("MakeAcquisition"), c.Taken);
    ASSERT_EQ(Graph().Signal().NbPts(), c.Taken);
    const TDataArray x1 = LineX1Data, x20 = LineX20Data;
    ASSERT_EQ(x1.size(), static_cast<std::size_t>(c.Taken));
    const double recorded = TotalTime;
    EXPECT_DOUBLE_EQ(recorded, (c.Taken - 1) * 0.01);

    Dialogs->AnswerFile(Path("run.qndr"));
    Window->btnEnregistrer->click();
    const std::string file = Slurp(Path("run.qndr"));
    ASSERT_EQ(file.size(), 28u + 16u * c.Taken);
    std::int32_t n = 0;
    double total = 0.0;
    std::memcpy(&n, file.data() + 4, 4);
    std::memcpy(&total, file.data() + 16, 8);
    EXPECT_EQ(n, c.Taken);
    EXPECT_EQ(total, recorded);
    EXPECT_EQ(std::memcmp(file.data() + 28, x1.data(), 8 * x1.size()), 0);
    EXPECT_EQ(std::memcmp(file.data() + 28 + 8 * x1.size(), x20.data(), 8 * x20.size()), 0);

    // Both curves shown, the whole run in the window.
    Window->CurveEntry(1)->trigger();
    Window->btnUnZoom->click();
    const TSignal& s = Graph().Signal();
    ASSERT_EQ(s.IndiceMin, 0);
    ASSERT_EQ(s.IndiceMax, c.Taken - 1);
    const int last = c.Taken - 1;
    const double time = last * 0.01;
    // Names of their own for each run: an existing workbook is replaced only after a question.
    const std::string a = std::to_string(c.Taken);
    for (const char* ext : {".csv", ".rw3", ".txt", ".xls"}) Dialogs->AnswerFile(Path((a + ext).c_str()));
    for (int kind : {ExportCsv, ExportRegressi, ExportSynchronie, ExportExcel}) Window->ExportEntry(kind)->trigger();
    SetDecimalSeparator(',');
    const std::string csvLast =
        Format("%d;%d;%.2f;%.2f;%.2f;", {Arg(last), Arg(last), Arg(time), Arg(x1[last]), Arg(x20[last])});
    SetDecimalSeparator('.');
    const auto csv = Lines(Slurp(Path((a + ".csv").c_str())));
    ASSERT_EQ(csv.size(), 1u + c.Taken);
    EXPECT_EQ(csv.back(), csvLast);
    const auto rw3 = Lines(Slurp(Path((a + ".rw3").c_str())));
    ASSERT_EQ(rw3.size(), 15u + c.Taken);
    EXPECT_EQ(rw3[14], "&" + std::to_string(c.Taken) + " VALEUR VAR");
    EXPECT_EQ(rw3.back(), Format("%.2f %.2f", {Arg(time), Arg(x1[last])}));
    const auto txt = Lines(Slurp(Path((a + ".txt").c_str())));
    ASSERT_EQ(txt.size(), 3u + c.Taken) << "every sample, the last one too";
    EXPECT_EQ(txt.back(), Format("%.1f;%.1f", {Arg(time), Arg(x1[last])}));
    if (unzip) {
      QProcess zip;
      zip.start("unzip", {"-p", QString::fromStdString(Path((a + ".xlsx").c_str())), "xl/worksheets/sheet1.xml"});
      ASSERT_TRUE(zip.waitForFinished(10000));
      const std::string sheet = zip.readAllStandardOutput().toStdString();
      const std::regex value("<c r=\"[A-C]\\d+\"><v>([^<]*)</v>"); // the number cells
      std::vector<double> values;
      for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), value); it != std::sregex_iterator(); ++it)
        values.push_back(std::stod((*it)[1].str()));
      ASSERT_EQ(values.size(), 3u * c.Taken) << "three numbers a row, one row a sample";
      EXPECT_DOUBLE_EQ(values[values.size() - 3], time);
      EXPECT_DOUBLE_EQ(values[values.size() - 2], x1[last]);
      EXPECT_DOUBLE_EQ(values.back(), x20[last]);
    }

    Record(1.0);
    Dialogs->Answer(TModalResult::Discard);
    Dialogs->AnswerFile(Path("run.qndr"));
    Window->btnOuvrir->click();
    ASSERT_EQ(Graph().Signal().NbPts(), c.Taken);
    ASSERT_EQ(LineX1Data.size(), x1.size());
    EXPECT_EQ(std::memcmp(LineX1Data.data(), x1.data(), 8 * x1.size()), 0);
    EXPECT_EQ(std::memcmp(LineX20Data.data(), x20.data(), 8 * x20.size()), 0);
    EXPECT_DOUBLE_EQ(TotalTime, recorded);
    EXPECT_EQ(TotalTimeBox(), c.Box);
    EXPECT_TRUE(Dialogs->Messages().size() == 1u) << "the question about the second run alone";
    Window.reset();
    Dialogs.reset();
    ResetGlobals();
    ResetAcquisition();
    FakeBoard::Reset();
    Dialogs = std::make_unique<TScriptedDialogs>();
  }
}

// Files written before runs were cut to their samples end with a point of 0 that was never
// measured; they open as they are.
TEST_F(WindowFiles, AnOldFileEndingWithTheExtraZeroStillOpens) {
  Start();
  std::string bytes = RunFile(1005, 3.0);
  std::memset(bytes.data() + 28 + 8 * 1004, 0, 8);
  std::memset(bytes.data() + 28 + 8 * 2009, 0, 8);
  WriteBytes(Path("old.qndr"), bytes);
  Dialogs->AnswerFile(Path("old.qndr"));
  Window->btnOuvrir->click();
  EXPECT_TRUE(Dialogs->Messages().empty());
  ASSERT_EQ(Graph().Signal().NbPts(), 1005);
  EXPECT_EQ(LineX1Data[1003], 3.0 + 1003);
  EXPECT_EQ(LineX1Data[1004], 0.0);
  EXPECT_EQ(TotalTimeBox(), "10.04");
}

// A time entered during a run is for the next one: a save afterwards writes the length of
// the run recorded, and the next run takes the time entered.
TEST_F(WindowFiles, ATimeEnteredDuringARunIsForTheNextOne) {
  Start();
  FakeBoard::OnSample = [this](std::int64_t i) {
    if (i != 40) return;
    QTimer::singleShot(0, Window.get(), [this] {
      Window->ebxTotalTime->setText("5");
      Window->ebxTotalTimeKeyPress('\r');
    });
  };
  Record(1.0);
  FakeBoard::OnSample = nullptr;
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 104);
  EXPECT_DOUBLE_EQ(TotalTime, 1.03);
  EXPECT_EQ(RequestedTotalTime, 5.0);
  EXPECT_EQ(TotalTimeBox(), "5");
  Dialogs->AnswerFile(Path("run.qndr"));
  Window->btnEnregistrer->click();
  const std::string file = Slurp(Path("run.qndr"));
  ASSERT_EQ(file.size(), 28u + 16u * 104);
  double total = 0.0;
  std::memcpy(&total, file.data() + 16, 8);
  EXPECT_EQ(total, TotalTime);

  Window->btnTpsReel->click();

  AwaitRun();
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 104 + 504);
  EXPECT_DOUBLE_EQ(TotalTime, 5.03);
}

// Stopped during the refresh before its first sample, a run leaves no point at all: the
// chart draws the empty run, the time is 0, and there is nothing to save.
TEST_F(WindowFiles, ARunStoppedBeforeItsFirstSampleLeavesAnEmptyRun) {
  Start();
  Record(0.3);
  const auto refresh = Window->ActionHandlers.at(Window->RefreshMainDisplay);
  Window->ActionHandlers[Window->RefreshMainDisplay] = [&] {
    if (bAcquiring && FakeBoard::Count("MakeAcquisition") == 36) bAcquiring = false; // as a release does
    refresh();
  };
  Dialogs->Answer(TModalResult::Discard); // the first run, unsaved, is given up for this one
  Window->btnTpsReel->click();
  AwaitRun();
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 36);
  EXPECT_EQ(Graph().Signal().NbPts(), 0);
  EXPECT_TRUE(LineX1Data.empty());
  EXPECT_EQ(TotalTime, 0.0);
  EXPECT_GT(Graph().Signal().Width(), 0.0) << "the chart keeps its extent";
  EXPECT_FALSE(Window->RunUnsaved());
  Graph().Paint2D();
  const QImage picture = Graph().MyAuxBitmap->Image();
  const TRect legend = Graph().LegendRect(); // its red sample is no curve
  int red = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (x < legend.Left || x >= legend.Right || y < legend.Top || y >= legend.Bottom)
        red += picture.pixel(x, y) == 0xFFC80000u;
  EXPECT_EQ(red, 0) << "no curve";
  SavePng(picture, "window_empty_run");
  EXPECT_TRUE(Window->close());
  EXPECT_EQ(Dialogs->Messages().size(), 1u) << "only the question before the second run";
}

} // namespace

namespace {

// Every export writes the visible window of the shown curves; the status line says so.
TEST_F(WindowFiles, AnExportTellsWhatItWrote) {
  Start();
  Record(0.5);
  Graph().Paint2D();
  const int n = Graph().Signal().NbPts();
  Dialogs->AnswerFile(Path("whole.csv"));
  Window->ExportEntry(ExportCsv)->trigger();
  EXPECT_EQ(Window->LastNote().toStdString(), "whole.csv written: " + std::to_string(n) + " of " + std::to_string(n) +
                                                  " points, the whole run, Gain x1.");

  const TAppearance& a = Graph().Appearance();
  ASSERT_TRUE(Graph().WheelZoomAt(a.WorkOrigin.X + a.WorkWidth / 2, a.WorkOrigin.Y + 10, 240, TZoomAxes::X));
  Window->CurveEntry(1)->trigger(); // Gain x20 shown too
  const TSignal& s = Graph().Signal();
  const int shown = s.IndiceMax - s.IndiceMin + 1;
  ASSERT_LT(shown, n);
  Dialogs->AnswerFile(Path("zoomed.png"));
  Window->ExportEntry(ExportPng)->trigger();
  EXPECT_EQ(Window->LastNote().toStdString(), "zoomed.png written: " + std::to_string(shown) + " of " +
                                                  std::to_string(n) + " points, the zoomed window, Gain x1, Gain x20.");

  // nothing written, nothing told
  Window->TellUser("before");
  Dialogs->AnswerFile("");
  Window->ExportEntry(ExportCsv)->trigger();
  Dialogs->AnswerFile(Path("wrong.txt"));
  Window->ExportEntry(ExportCsv)->trigger();
  EXPECT_EQ(Window->LastNote().toStdString(), "before");
}

// The opened file's step is that file's; the board still samples at the step it was given.
TEST_F(WindowFiles, ARunAfterOpeningAFileTakesTheBoardsStep) {
  Start();
  std::string bytes = RunFile(11, 1.0);
  const double fileStep = 0.02;
  std::memcpy(bytes.data() + 8, &fileStep, 8);
  std::ofstream(Path("slow.qndr"), std::ios::binary) << bytes;
  Dialogs->AnswerFile(Path("slow.qndr"));
  Window->btnOuvrir->click();
  ASSERT_EQ(TimeStep, fileStep);
  Record(1.0);
  EXPECT_EQ(TimeStep, 0.01);
  EXPECT_EQ(AcqNbPoints, 104);
  EXPECT_EQ(Graph().Signal().NbPts(), 104);
  EXPECT_DOUBLE_EQ(Graph().Signal().XData[0][103], 1.03);
  EXPECT_DOUBLE_EQ(TotalTime, 1.03);
}

} // namespace
