// A curve and an export kind added as rows of their tables by the test alone: each reaches
// every place that shows or writes the others.

#include "shell/MainWindowFixture.h"

#include "files/FilesFixture.h"
#include "files/OpenSaveExport.h"
#include "files/TabSeparatedKind.h"
#include "global/Curves.h"
#include "support/SavePng.h"

#include <QAction>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The added curve's value at each point: the test below checks it against LineX20Data minus
// LineX1Data, so Line1 receives the x1 sample and Line2 the x20 one.
double Difference(double Line1, double Line2) { return Line2 - Line1; }

// The added curve's colour: after the curve is hidden the test expects no pixel of it left on the
// chart, so nothing else may be drawn in it.
constexpr TColor Violet = RGBColor(128, 0, 255);

class AddedRows : public MainWindowTest {
protected:
  // The fake board's samples are fixed before any run: channel 0 cycles through 1000 to 1006 (i =
  // 9 gives 1000 + 2 = 1002) and channel 1 stays at 3000.
  void SetUp() override {
    MainWindowTest::SetUp();
    FakeBoard::Sample = [](std::int64_t i, std::uint16_t* w) {
      w[0] = static_cast<std::uint16_t>(1000 + i % 7);
      w[1] = 3000;
    };
  }
  std::string Path(const char* name) { return Folder.filePath(name).toStdString(); }
  // Paint2D comes after AwaitRun, so the bitmap that CountOf reads shows the finished run.
  void Record(double seconds) {
    RequestedTotalTime = seconds;
    Window->btnTpsReel->click();
    AwaitRun();
    Graph().Paint2D();
  }
  // Counts the pixels of the whole main bitmap that are exactly this colour.
  int CountOf(TColor c) const {
    const TBitmap& b = *Window->MainGraph->MyBitmap;
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == c;
    return n;
  }
  // Keeps only lines ended by CR LF, so any text after the last CR LF is dropped.
  std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }

  QTemporaryDir Folder;
};

TEST_F(AddedRows, ACurveRowIsDrawnOfferedAndExported) {
  // Built before Start, so the window that Start creates is made with the row in place.
  const TAddedCurve difference(
      {Difference, "menDiff", "Gain x20 - x1", "Difference (%)", Violet, true, TCurveAxis::Y2});
  const int c = difference.Index();
  Start();
  Record(0.5);
  const TSignal& s = Graph().Signal();
  // Two channel curves plus the added one.
  ASSERT_EQ(s.NbCrv(), 3);
  const int last = s.NbPts() - 1;
  EXPECT_EQ(s.XData[static_cast<std::size_t>(c)][last], s.XData[0][last]); // the run wrote its times
  EXPECT_DOUBLE_EQ(s.YData[static_cast<std::size_t>(c)][last], LineX20Data[last] - LineX1Data[last]);
  EXPECT_TRUE(Graph().CurveOnY2(c));

  // On the chart, in its own colour.
  const int violet = CountOf(Violet);
  // The chart must show a sizeable violet trace, not just a few stray pixels.
  EXPECT_GT(violet, 300);
  SavePng(Graph().MyBitmap->Image(), "files_added_curve");

  // In the curve menu, with its check mark; the spare entry of its tag gives way.
  QAction* entry = Window->CurveEntry(c);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->objectName().toStdString(), "menDiff");
  EXPECT_EQ(entry->text().toStdString(), "Gain x20 - x1");
  EXPECT_TRUE(entry->isVisible());
  EXPECT_TRUE(entry->isChecked());
  EXPECT_EQ(Window->popDisplayCurves->findChild<QAction*>("menL3"), nullptr);
  EXPECT_FALSE(Window->CurveEntry(3)->isVisible());
  // Hiding the curve removes every violet pixel, and showing it again gives back exactly the same
  // count.
  entry->trigger();
  EXPECT_FALSE(entry->isChecked());
  EXPECT_EQ(CountOf(Violet), 0);
  entry->trigger();
  EXPECT_EQ(CountOf(Violet), violet);

  // In the CSV file, after the first channel (the second is not shown).
  Dialogs->AnswerFile(Path("a.csv"));
  Window->ExportEntry(ExportCsv)->trigger();
  const auto csv = Lines(Slurp(Path("a.csv")));
  ASSERT_GE(csv.size(), 2u);
  EXPECT_EQ(csv[0], "Abs Rank;Zoom Rank;Time (s);Line x1 (%);Difference (%);");
  // The expected row is formatted with the comma that the CSV uses, then '.' is restored so later
  // formatting is unaffected.
  SetDecimalSeparator(',');
  const std::string first =
      Format("0;0;0,00;%.2f;%.2f;", {Arg(s.YData[0][0]), Arg(s.YData[static_cast<std::size_t>(c)][0])});
  SetDecimalSeparator('.');
  EXPECT_EQ(csv[1], first);

  // In the workbook, in the column of its index.
  if (QStandardPaths::findExecutable("unzip").isEmpty()) GTEST_SKIP() << "unzip is not installed";
  // The name is given as .xls, but the sheet is read from the .xlsx file beside it.
  Dialogs->AnswerFile(Path("a.xls"));
  Window->ExportEntry(ExportExcel)->trigger();
  const std::string sheet = ZipEntry(Path("a.xlsx"), "xl/worksheets/sheet1.xml");
  // In row 2, column C, the column of the hidden curve 1, has no value cell, while D, the column
  // of index c, has one.
  EXPECT_EQ(All(sheet, "<c r=\"([A-D]2)\"><v>"), (std::vector<std::string>{"A2", "B2", "D2"}));
  EXPECT_EQ(All(sheet, "<c r=\"D2\"><v>([^<]*)</v>").size(), 1u);
  EXPECT_TRUE(Dialogs->Messages().empty());
}

TEST_F(AddedRows, AnExportRowIsOfferedWrittenAndChecked) {
  const TAddedExportKind tab(TabSeparatedKind);
  Start();
  std::vector<std::string> shown;
  for (QAction* a : Window->Exporter1->actions())
    if (a->isVisible()) shown.push_back(a->text().toStdString());
  EXPECT_EQ(shown, (std::vector<std::string>{"CSV (Excel-Text file)", "Image Bitmap", "Image PNG", "Image SVG",
                                             "Tab-separated text"}));
  QAction* entry = Window->ExportEntry(tab.Kind());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->objectName().toStdString(), "TabText1");

  Record(0.3);
  // Showing curve 1 as well, so that the export below has both line columns.
  Window->CurveEntry(1)->trigger();
  const TSignal& s = Graph().Signal();
  Dialogs->AnswerFile(Path("a.tsv"));
  entry->trigger();
  EXPECT_EQ(Window->SaveDialog.DefaultExt, "tsv");
  EXPECT_EQ(Window->SaveDialog.Filter, "Tab-separated (*.tsv)|*.tsv");
  const auto lines = Lines(Slurp(Path("a.tsv")));
  // One line for each point from IndiceMin to IndiceMax inclusive, plus the header line.
  ASSERT_EQ(static_cast<int>(lines.size()), s.IndiceMax - s.IndiceMin + 2);
  EXPECT_EQ(lines[0], "X (s)\tLine x1 (%)\tLine x20 (%)");
  // Three decimals with a point, not the CSV's comma.
  EXPECT_EQ(lines[1], Format("0.000\t%.3f\t%.3f", {Arg(s.YData[0][0]), Arg(s.YData[1][0])}));
  EXPECT_TRUE(Dialogs->Messages().empty());

  // A name without .tsv is refused with a message, and no file is created.
  Dialogs->AnswerFile(Path("a.txt"));
  entry->trigger();
  ASSERT_EQ(Dialogs->Messages().size(), 1u);
  EXPECT_EQ(Dialogs->Messages()[0].Text, "Nothing was exported: the file name must end with \".tsv\".");
  EXPECT_FALSE(std::filesystem::exists(Path("a.txt")));
}

} // namespace
