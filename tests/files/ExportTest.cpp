/*
 * Tests the chart export functions without a main window, using a chart that FilesTest builds.
 * They cover the dialog settings for each export kind, the CSV, Regressi, Synchronie and bitmap
 * writers, and how bad names and failed writes are handled. Before each test the fixture sets the
 * chart's unit texts and shows curve 0. Window narrows the exported range through IndiceMin and
 * IndiceMax, and Run answers the file dialog with a name before calling ExportChartData. Most
 * tests read the file back, compare its bytes or its CR LF lines, and check the decimal separator
 * afterwards.
 */
#include "files/FilesFixture.h"

#include "files/OpenSaveExport.h"
#include "platform/Application.h"
#include "support/SavePng.h"

#include <QImage>

#include <sstream>

namespace {

// Unlike a plain split, this also fails the test when bytes follow the last CR LF; empty text
// gives no lines and passes.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  return lines;
}

class Export : public FilesTest {
protected:
  void SetUp() override {
    FilesTest::SetUp();
    // The Regressi and Synchronie headers below print these texts as X, s and %.
    Chart->Rules().SetHDUnitText("X");
    Chart->Rules().SetHUnitText("s");
    Chart->Rules().SetVUnitText("%");
    // With curve 0 shown, every CSV has the Line x1 column unless a test changes it.
    Chart->Signal().SetCurveState(0, true);
  }
  // The range is inclusive at both ends, and first greater than last leaves it empty.
  void Window(int first, int last) {
    Chart->Signal().IndiceMin = first;
    Chart->Signal().IndiceMax = last;
  }
  void Run(int kind, const std::string& chosen) {
    Dialogs->AnswerFile(chosen);
    Guarded([&] { ExportChartData(SaveDialog, kind, *Chart); });
  }
  TFileDialog SaveDialog{TFileDialogKind::Save};
};

TEST_F(Export, DialogSettingsOfEachKind) {
  const struct {
    int Kind;
    const char *DefaultExt, *FileName, *Filter;
  } kinds[] = {
      {0, "csv", "*.csv", "CSV (Text file) (*.csv)|*.csv"}, {1, "bmp", "*.bmp", "Bitmap (*.bmp)|*.bmp"},
      {2, "rw3", "*.rw3", "Regressi (*.rw3)|*.rw3"},        {3, "txt", "*.txt", "Synchronie (*.txt)|*.txt"},
      {4, "xls", "*.xls", "Excel (*.xls)|*.xls"},           {5, "png", "*.png", "PNG image (*.png)|*.png"},
      {6, "svg", "*.svg", "SVG drawing (*.svg)|*.svg"},
  };
  for (const auto& k : kinds) {
    TFileDialog d;
    // Set to 3 so the test can show that PrepareExportDialog resets it to 1.
    d.FilterIndex = 3;
    PrepareExportDialog(d, k.Kind);
    EXPECT_EQ(d.Options, 1030u);
    EXPECT_EQ(d.DefaultExt, k.DefaultExt);
    EXPECT_EQ(d.FileName, k.FileName);
    EXPECT_EQ(d.Filter, k.Filter);
    EXPECT_EQ(d.FilterIndex, 1);
  }
  TFileDialog other;
  other.DefaultExt = "keep";
  // A kind outside the table still sets Options but leaves DefaultExt as it was.
  PrepareExportDialog(other, 7);
  EXPECT_EQ(other.Options, 1030u);
  EXPECT_EQ(other.DefaultExt, "keep");
}

TEST_F(Export, CsvOfTheFirstCurveInTheWindowWithADecimalComma) {
  MakeRun(10);
  // Points 0 to 2 give three rows, at times 0,00, 0,01 and 0,02.
  Window(0, 2);
  Run(ExportCsv, Path("a.csv"));
  EXPECT_EQ(Slurp(Path("a.csv")), "Abs Rank;Zoom Rank;Time (s);Line x1 (%);\r\n"
                                  "0;0;0,00;0,00;\r\n"
                                  "1;1;0,01;0,02;\r\n"
                                  "2;2;0,02;0,05;\r\n");
  EXPECT_EQ(DecimalSeparator(), '.');

  Chart->Signal().SetCurveState(1, true);
  // Zoom Rank counts from IndiceMin, so absolute ranks 7 to 9 become 0 to 2.
  Window(7, 9);
  Run(ExportCsv, Path("zoomed.csv"));
  const auto lines = Lines(Slurp(Path("zoomed.csv")));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Abs Rank;Zoom Rank;Time (s);Line x1 (%);Line x20 (%);");
  EXPECT_EQ(lines[1], "7;0;0,07;0,17;50,01;");
  EXPECT_EQ(lines[3], "9;2;0,09;0,22;50,01;");
}

TEST_F(Export, CsvOfAnEmptyWindowIsTheHeaderAloneAndKeepsTheSeparator) {
  MakeRun(10);
  Window(5, 4);
  // The comma set before the export is still in place afterwards.
  SetDecimalSeparator(',');
  Run(ExportCsv, Path("empty.csv"));
  EXPECT_EQ(Slurp(Path("empty.csv")), "Abs Rank;Zoom Rank;Time (s);Line x1 (%);\r\n");
  EXPECT_EQ(DecimalSeparator(), ',');
  // A window left from a larger store stops at the store's last point.
  Window(8, 500);
  Run(ExportCsv, Path("cut.csv"));
  EXPECT_EQ(Lines(Slurp(Path("cut.csv"))).size(), 3u);
}

TEST_F(Export, ARowThatFailsPutsThePointBackAndLeavesNoFile) {
  MakeRun(20000);
  Window(0, 19999);
  // Writing to /dev/full fails with ENOSPC partway through the 20000 rows; the descriptor count
  // shows the file was closed anyway.
  std::filesystem::create_symlink("/dev/full", Path("full.csv"));
  const int descriptors = OpenDescriptors();
  Run(ExportCsv, Path("full.csv"));
  EXPECT_EQ(OpenDescriptors(), descriptors);
  ASSERT_EQ(Dialogs->Messages().size(), 1u);
  EXPECT_NE(Dialogs->Messages()[0].Text.find("No space left on device"), std::string::npos);
  EXPECT_EQ(DecimalSeparator(), '.');

  WriteBytes(Path("kept.csv"), "older export");
  // The target folder does not exist; the folder listing shows that the failed write created
  // nothing beside the older file.
  Run(ExportCsv, Path("missing/kept.csv"));
  EXPECT_EQ(Dialogs->Messages().size(), 2u);
  EXPECT_EQ(FolderEntries(Folder.path().toStdString()), (std::vector<std::string>{"full.csv", "kept.csv"}));
}

TEST_F(Export, RegressiCountsItsLinesInWindows1252) {
  MakeRun(10);
  Window(3, 6);
  SetDecimalSeparator(',');
  Run(ExportRegressi, Path("r.rw3"));
  const std::string bytes = Slurp(Path("r.rw3"));
  const auto lines = Lines(bytes);
  // 15 header lines plus points 3 to 6.
  ASSERT_EQ(lines.size(), 15u + 4u);
  const std::vector<std::string> header(lines.begin(), lines.begin() + 15);
  // The header bytes are compared exactly, in Windows-1252 as the test name says.
  EXPECT_EQ(header, (std::vector<std::string>{"EVARISTE REGRESSI WINDOWS 1.0",
                                              "\xA3"
                                              "2 NOM VAR",
                                              "X", "%",
                                              "\xA3"
                                              "2 UNITE VAR",
                                              "s", "%",
                                              "\xA3"
                                              "0 GRAPHE VAR",
                                              "&1 X", "X", "&1 Y", "%",
                                              "\xA3"
                                              "1 PAGE COMMENT",
                                              "Donn\xE9"
                                              "es QUINDRAL",
                                              "&4 VALEUR VAR"}));
  // Numbers are written with a point even though a comma was set, starting at point 3, time 0.03.
  EXPECT_EQ(lines[15], "0.03 0.07");
  EXPECT_EQ(lines[18], "0.06 0.15");
  EXPECT_EQ(DecimalSeparator(), '.');
}

// A run holds its samples alone, so every point is written, the last one too.
TEST_F(Export, SynchronieWritesEveryPoint) {
  // Window 2..3 and curve 0 hidden, yet all 5 points are written, with one decimal.
  MakeRun(5);
  Window(2, 3);
  Chart->Signal().SetCurveState(0, false);
  Run(ExportSynchronie, Path("s.txt"));
  EXPECT_EQ(Slurp(Path("s.txt")), "Donn\xE9"
                                  "es QUINDRAL\r\nX;%\r\ns;%\r\n"
                                  "0.0;0.0\r\n0.0;0.0\r\n0.0;0.0\r\n0.0;0.1\r\n0.0;0.1\r\n");
  // The 3 header lines are followed by one line per point: 1 point gives 4 lines, 0 points gives
  // 3.
  MakeRun(1);
  Run(ExportSynchronie, Path("one.txt"));
  EXPECT_EQ(Lines(Slurp(Path("one.txt"))).size(), 4u);
  MakeRun(0);
  Run(ExportSynchronie, Path("none.txt"));
  EXPECT_EQ(Lines(Slurp(Path("none.txt"))).size(), 3u);
}

TEST_F(Export, ANameOfAnotherExtensionWritesNothingAndSaysWhichIsNeeded) {
  MakeRun(5);
  Window(0, 4);
  const struct {
    int Kind;
    const char* Name;
    const char* Needed;
  } cases[] = {
      {ExportCsv, "a.CSV", ".csv"},    {ExportBitmap, "a.csv", ".bmp"}, {ExportRegressi, "a.txt", ".rw3"},
      {ExportSynchronie, "a", ".txt"}, {ExportExcel, "a.xlsx", ".xls"}, {ExportPng, "a.PNG", ".png"},
      {ExportSvg, "a.svgz", ".svg"},
  };
  // The extension must match exactly, including case, so a.CSV is refused for CSV.
  for (const auto& c : cases) Run(c.Kind, Path(c.Name));
  const auto boxes = Dialogs->Messages();
  ASSERT_EQ(boxes.size(), std::size(cases));
  for (std::size_t k = 0; k < boxes.size(); ++k)
    EXPECT_EQ(boxes[k].Text,
              std::string("Nothing was exported: the file name must end with \"") + cases[k].Needed + "\".");
  EXPECT_TRUE(FolderEntries(Folder.path().toStdString()).empty());
  Run(ExportCsv, ""); // cancelled: nothing more is asked
  EXPECT_EQ(Dialogs->Messages().size(), std::size(cases));
}

TEST_F(Export, BitmapIsTheLastComposedPictureIn24Bits) {
  MakeRun(200);
  // At 300 by 160 pixels and 24 bits, each row is 900 bytes, a multiple of 4 so no padding is
  // needed; the file is 54 + 900 × 160 = 144054 bytes.
  Chart->resize(300, 160);
  Chart->Paint2D();
  const QImage shown = Chart->MyAuxBitmap->Image().copy();
  Chart->Signal().SetCurveState(0, false); // not repainted: the file keeps the picture shown
  Run(ExportBitmap, Path("chart.bmp"));
  const std::string bytes = Slurp(Path("chart.bmp"));
  const std::size_t row = 300 * 3;
  ASSERT_EQ(bytes.size(), 54 + row * 160);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  // Offset 28 of a BMP header holds the bits per pixel.
  EXPECT_EQ(bytes[28], 24);
  QImage read;
  ASSERT_TRUE(read.loadFromData(QByteArray::fromStdString(bytes), "BMP"));
  SavePng(read, "files_export_bitmap");
  // Both images are converted to RGB32 so only their pixels are compared.
  EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32));
}

} // namespace
