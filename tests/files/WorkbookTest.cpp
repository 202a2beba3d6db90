/*
 * Drives the Excel export through ExportChartData and reads the saved workbook back from its zip
 * entries, checking sheet contents, file names, the replace question, file modes and failures.
 * SetUp gives every test the same units and a six-point run, and each test then picks its curves
 * and window. TearDown puts back the default CreateExcelApplication factory and drops the shared
 * workbook and sheet, so that no test's replacement reaches the next one.
 */
#include "files/FilesFixture.h"

#include "files/OpenSaveExport.h"
#include "files/UOleExcel.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QStandardPaths>

#include <sys/stat.h>

namespace {

class Workbook : public FilesTest {
protected:
  void SetUp() override {
    FilesTest::SetUp();
    // GTEST_SKIP in SetUp also skips the test body, while TearDown still runs.
    if (QStandardPaths::findExecutable("unzip").isEmpty()) GTEST_SKIP() << "unzip is not installed";
    Chart->Rules().SetHDUnitText("X");
    Chart->Rules().SetVUnitText("%");
    MakeRun(6);
  }
  void TearDown() override {
    // Tests that swap the factory for an older version or a failing start would otherwise pass it
    // on to the next test.
    CreateExcelApplication = [] { return std::make_shared<TExcelApplication>(); };
    ExcelWorkbook.reset();
    ExcelSheet.reset();
    FilesTest::TearDown();
  }
  void Run(const std::string& chosen) {
    Dialogs->AnswerFile(chosen);
    Guarded([&] { ExportChartData(SaveDialog, ExportExcel, *Chart); });
  }
  std::string Sheet(const std::string& workbook) { return ZipEntry(workbook, "xl/worksheets/sheet1.xml"); }
  TFileDialog SaveDialog{TFileDialogKind::Save};
};

TEST_F(Workbook, TheSheetHasItsNameBoldHeadersWidthsAndNumbers) {
  Chart->Signal().SetCurveState(0, true);
  Chart->Signal().SetCurveState(1, true);
  // Indices 2 to 4 become sheet rows 2 to 4 under the header row.
  Chart->Signal().IndiceMin = 2;
  Chart->Signal().IndiceMax = 4;
  // Afterwards the old .xls is gone and only run.xlsx remains; no question is asked, since no
  // run.xlsx existed.
  WriteBytes(Path("run.xls"), "an old workbook");
  // This comma is back to a point after a successful export, yet stays a comma when the writer
  // cannot start.
  SetDecimalSeparator(',');
  Run(Path("run.xls"));
  EXPECT_TRUE(Dialogs->Messages().empty());
  EXPECT_EQ(FolderEntries(Folder.path().toStdString()), std::vector<std::string>{"run.xlsx"});
  EXPECT_EQ(DecimalSeparator(), '.');
  // ExcelApp is null again, so the writer was released.
  EXPECT_EQ(ExcelApp, nullptr);

  const std::string workbook = Path("run.xlsx");
  EXPECT_EQ(All(ZipEntry(workbook, "xl/workbook.xml"), "<sheet name=\"([^\"]*)\""),
            std::vector<std::string>{"Données QUINDRAL"});
  const std::string sheet = Sheet(workbook);
  // Header cells: the texts "X" and "%" in the bold style, in the row itself as the library
  // writes texts when it keeps one row at a time (a reader sees them as shared ones).
  EXPECT_EQ(All(sheet, "<c r=\"([A-Z]+1)\" s=\"1\" t=\"inlineStr\">"), (std::vector<std::string>{"A1", "B1"}));
  EXPECT_EQ(All(sheet, "<c r=\"[A-Z]+1\" s=\"1\" t=\"inlineStr\"><is><t>([^<]*)</t></is></c>"),
            (std::vector<std::string>{"X", "%"}));
  const std::string styles = ZipEntry(workbook, "xl/styles.xml");
  EXPECT_NE(styles.find("<font><b/>"), std::string::npos);
  EXPECT_NE(styles.find("fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\""), std::string::npos);
  // Columns 1 and 2 get a custom width of 20-something; column 3, which has no header, gets none.
  EXPECT_EQ(All(sheet, "<col min=\"(\\d+)\" max=\"\\d+\" width=\"20\\.\\d+\" customWidth=\"1\"/>"),
            (std::vector<std::string>{"1", "2"}));
  // Rows 2 to 4: time, channel 1 and channel 2 as numbers, without a header over column 3.
  EXPECT_EQ(All(sheet, "<c r=\"([A-C][2-9])\"><v>"),
            (std::vector<std::string>{"A2", "B2", "C2", "A3", "B3", "C3", "A4", "B4", "C4"}));
  EXPECT_EQ(All(sheet, "<c r=\"A2\"><v>([^<]*)</v>"), std::vector<std::string>{"0.02"});
  EXPECT_EQ(All(sheet, "<c r=\"C4\"><v>([^<]*)</v>"), std::vector<std::string>{"50.004"});
}

TEST_F(Workbook, OnlyTheSecondCurveLeavesColumnTwoEmpty) {
  Chart->Signal().SetCurveState(0, false);
  Chart->Signal().SetCurveState(1, true);
  Chart->Signal().IndiceMin = 0;
  Chart->Signal().IndiceMax = 1;
  Chart->Rules().SetVUnitText("a header of 25 characters");
  Run(Path("c2.xls"));
  const std::string sheet = Sheet(Path("c2.xlsx"));
  // With the first curve hidden, column B is left out of every row, while the second curve keeps
  // column C.
  EXPECT_EQ(All(sheet, "<c r=\"([A-C][2-9])\"><v>"), (std::vector<std::string>{"A2", "C2", "A3", "C3"}));
  // A 25-character header gives column 2 a width of 25, where the one-character headers of the
  // previous test got 20.
  EXPECT_EQ(All(sheet, "<col min=\"2\" max=\"2\" width=\"(\\d+)\\."), std::vector<std::string>{"25"});
}

TEST_F(Workbook, AnEmptyWindowGivesTheHeaderRowAlone) {
  Chart->Signal().IndiceMin = 3;
  // An IndiceMin above IndiceMax is an empty window, so no data row follows the header.
  Chart->Signal().IndiceMax = 2;
  Run(Path("empty.xls"));
  const std::string sheet = Sheet(Path("empty.xlsx"));
  EXPECT_EQ(All(sheet, "<row r=\"(\\d+)\""), std::vector<std::string>{"1"});
}

TEST_F(Workbook, AnExistingWorkbookOfTheNewNameIsReplacedOnlyWhenTheUserSaysSo) {
  Chart->Signal().IndiceMax = 5;
  WriteBytes(Path("kept.xlsx"), "the user's workbook");
  Dialogs->AnswerFile(Path("kept.xls"));
  // Answering No to the replace question leaves the user's workbook byte for byte.
  Dialogs->Answer(TModalResult::No);
  ExportChartData(SaveDialog, ExportExcel, *Chart);
  ASSERT_EQ(Dialogs->Messages().size(), 1u);
  EXPECT_EQ(Dialogs->Messages()[0].Text, Path("kept.xlsx") + "\rThis file already exists.\rReplace it?");
  EXPECT_EQ(Slurp(Path("kept.xlsx")), "the user's workbook");

  Dialogs->AnswerFile(Path("kept.xls"));
  Dialogs->Answer(TModalResult::Yes);
  ExportChartData(SaveDialog, ExportExcel, *Chart);
  EXPECT_FALSE(Sheet(Path("kept.xlsx")).empty());
  // Answering Yes replaces it, and no kept.xls or other file is left beside it.
  EXPECT_EQ(FolderEntries(Folder.path().toStdString()), std::vector<std::string>{"kept.xlsx"});
}

// The workbook was once left at 0600 by its temporary file, while every other export follows
// the umask: each now gets 0666 less the umask, as a new file of the user's would.
TEST_F(Workbook, ItsModeIsThatOfEveryOtherExportUnderTheUmask) {
  const auto mode = [](const std::string& path) {
    struct stat st {};
    // A failed stat gives ~0u, which no expected mode equals.
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
  };
  // Each case expects 0666 less the mask: 022 gives 0644, 077 gives 0600, and 002 gives 0664.
  for (mode_t mask : {022, 077, 002}) {
    SCOPED_TRACE(mask);
    const std::string name = Path("mask" + std::to_string(mask));
    const mode_t before = umask(mask);
    Run(name + ".xls");
    Guarded([&] { WriteCsvFile(name + ".csv", Chart->Signal()); });
    umask(before);
    EXPECT_TRUE(Dialogs->Messages().empty());
    EXPECT_EQ(mode(name + ".xlsx"), 0666 & ~mask);
    EXPECT_EQ(mode(name + ".csv"), 0666 & ~mask);
  }
}

TEST_F(Workbook, AnOlderVersionKeepsTheXlsName) {
  CreateExcelApplication = [] {
    auto app = std::make_shared<TExcelApplication>();
    // With Version "11.0", the chosen name is kept and no .xlsx is made.
    app->Version = "11.0";
    return app;
  };
  Run(Path("old.xls"));
  EXPECT_EQ(FolderEntries(Folder.path().toStdString()), std::vector<std::string>{"old.xls"});
  EXPECT_FALSE(Sheet(Path("old.xls")).empty());
}

TEST_F(Workbook, AWriterThatCannotStartTellsTheUserAndTouchesNothing) {
  // A factory that throws leads to one information box, leaves run.xls as it was and keeps the
  // comma separator.
  CreateExcelApplication = []() -> std::shared_ptr<TExcelApplication> { throw std::runtime_error("unavailable"); };
  WriteBytes(Path("run.xls"), "an old workbook");
  SetDecimalSeparator(',');
  Run(Path("run.xls"));
  ASSERT_EQ(Dialogs->Messages().size(), 1u);
  const auto box = Dialogs->Messages()[0];
  EXPECT_EQ(box.Text, "L'exportation vers Excel ne peut pas s'effectuer.\rVérifiez qu'Excel est installé.");
  EXPECT_EQ(box.Caption, "");
  EXPECT_EQ(box.Type, TMsgDlgType::Information);
  EXPECT_EQ(box.Buttons, TMsgDlgButtons{TMsgDlgBtn::OK});
  EXPECT_EQ(Slurp(Path("run.xls")), "an old workbook");
  EXPECT_EQ(DecimalSeparator(), ',');
}

// The library keeps no more than the row it is at: a cell of an earlier row is refused aloud
// rather than lost, and the cells around it are saved as written.
TEST_F(Workbook, ACellOfAnEarlierRowIsRefusedNotLost) {
  ASSERT_EQ(ExcelStart(), 0);
  ExcelNewWorkbook();
  ExcelWriteHeader(1, 1, "X");
  ExcelWriteValue(3, 1, 1.5);
  ExcelWriteValue(3, 2, 2.5); // the same row goes on
  // A cell of row 2 after row 3 throws; the cells before and after it are still saved, so A2 never
  // appears.
  EXPECT_THROW(ExcelWriteValue(2, 1, 9.0), Exception);
  ExcelWriteValue(4, 1, 3.5);
  ExcelSaveWorkbook(Path("order.xlsx"));
  ExcelRelease();
  EXPECT_EQ(All(Sheet(Path("order.xlsx")), "<c r=\"([A-Z]+\\d+)\"[^>]*>"),
            (std::vector<std::string>{"A1", "A3", "B3", "A4"}));
}

TEST_F(Workbook, AFailedSaveIsReportedAndReleasesTheWriter) {
  // Into a folder that does not exist the save fails: the system's reason is shown, the writer is
  // released and the separator is a point afterwards.
  Run(Path("missing/run.xls"));
  ASSERT_EQ(Dialogs->Messages().size(), 1u);
  EXPECT_NE(Dialogs->Messages()[0].Text.find("No such file or directory"), std::string::npos);
  EXPECT_EQ(ExcelApp, nullptr);
  EXPECT_EQ(DecimalSeparator(), '.');
}

} // namespace
