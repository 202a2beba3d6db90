/*
 * Drives TPrinter against a PDF file in a temporary folder: page size and orientation at a chosen
 * resolution, the job calls BeginDoc, EndDoc and Abort, and swapping the program's printer. The
 * fixture makes a fresh TPrinter for each test and points its output at that folder. The drawing
 * tests draw the same lines on a TBitmap, on a TCanvas over a 24-bit QImage and on a printed page,
 * then compare the pixels with Differences. The page test turns the PDF back into a PNG with
 * pdftoppm and is skipped when that tool is missing.
 */
#include "platform/Printer.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "support/SavePng.h"
#include "support/WidgetApp.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

class PrinterTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureWidgetApp();
    ASSERT_TRUE(Folder.isValid());
    Paper = std::make_unique<TPrinter>();
    Paper->SetOutputFileName(Pdf());
  }

  std::string Pdf() const { return Folder.filePath("page.pdf").toStdString(); }

  QTemporaryDir Folder;
  std::unique_ptr<TPrinter> Paper;
};

TEST_F(PrinterTest, OrientationResolutionAndTheListOfPrinters) {
  Paper->SetResolution(600);
  EXPECT_EQ(Paper->ResolutionX(), 600);
  EXPECT_EQ(Paper->ResolutionY(), 600);
  Paper->Device()->setFullPage(true);
  Paper->Device()->setPageSize(QPageSize(QPageSize::A4));
  Paper->SetOrientation(TPrinterOrientation::poPortrait);
  EXPECT_EQ(Paper->Orientation(), TPrinterOrientation::poPortrait);
  // These counts follow from A4 in whole points, 595 by 842: 595 * 600 / 72 is about 4958 and 842
  // * 600 / 72 is about 7017.
  EXPECT_EQ(Paper->PageWidth(), 4958); // 210 mm
  EXPECT_EQ(Paper->PageHeight(), 7017);
  Paper->SetOrientation(TPrinterOrientation::poLandscape);
  EXPECT_EQ(Paper->Orientation(), TPrinterOrientation::poLandscape);
  EXPECT_EQ(Paper->PageWidth(), 7017);
  EXPECT_EQ(Paper->PageHeight(), 4958);
  // the page's margins, when kept, are left out of the printable area
  Paper->Device()->setFullPage(false);
  EXPECT_LT(Paper->PageWidth(), 7017);

  const std::vector<std::string> printers = Paper->Printers();
  ASSERT_FALSE(printers.empty());
  // The PDF writer comes last in the list.
  EXPECT_EQ(printers.back(), PdfPrinterName);
}

TEST_F(PrinterTest, AJobWritesThePdfFileUnderItsTitle) {
  Paper->SetTitle("QUINDRAL - VARKO");
  EXPECT_FALSE(Paper->Printing());
  Paper->BeginDoc();
  EXPECT_TRUE(Paper->Printing());
  EXPECT_EQ(Paper->Device()->docName().toStdString(), "QUINDRAL - VARKO");
  // A second BeginDoc during a job raises.
  EXPECT_THROW(Paper->BeginDoc(), Exception);
  Paper->Canvas().Brush.Color = clRed;
  Paper->Canvas().FillRect(0, 0, 100, 100);
  Paper->EndDoc();
  EXPECT_FALSE(Paper->Printing());
  const QFileInfo file(QString::fromStdString(Pdf()));
  ASSERT_TRUE(file.exists());
  EXPECT_GT(file.size(), 100);
  // off the job, the canvas draws nowhere and starts no other job
  EXPECT_FALSE(Paper->Canvas().BeginPaint());
}

TEST_F(PrinterTest, AJobThatCannotStartRaisesAndAnAbortedOneSendsNothing) {
  Paper->SetOutputFileName(Folder.filePath("no such folder/page.pdf").toStdString());
  // The missing folder stops the job from starting, and Printing stays false.
  EXPECT_THROW(Paper->BeginDoc(), Exception);
  EXPECT_FALSE(Paper->Printing());

  Paper->SetOutputFileName(Pdf());
  Paper->BeginDoc();
  Paper->Abort();
  EXPECT_FALSE(Paper->Printing());
  Paper->BeginDoc(); // the next job starts
  Paper->EndDoc();
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Pdf())));
}

TEST_F(PrinterTest, TheProgramsPrinterCanBeReplaced) {
  TPrinter& own = Printer();
  // SetPrinter hands back the printer it replaces, or nullptr when the program's own printer was
  // in use. Passing nullptr brings the program's own printer back.
  EXPECT_EQ(SetPrinter(Paper.get()), nullptr);
  EXPECT_EQ(&Printer(), Paper.get());
  EXPECT_EQ(SetPrinter(nullptr), Paper.get());
  EXPECT_EQ(&Printer(), &own);
}

// The pixels where two pictures differ, as "(x, y)" texts; empty when they agree.
std::vector<std::string> Differences(const QImage& a, const QImage& b) {
  std::vector<std::string> d;
  // Only the low 24 bits are compared, so alpha differences between image formats are ignored.
  if (a.size() != b.size()) return {"sizes differ"};
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
        d.push_back("(" + std::to_string(x) + ", " + std::to_string(y) + ")");
  return d;
}

// Lines of every kind the chart draws, steep diagonals among them, in a thin pen.
void DrawLines(TCanvas& c) {
  c.Pen.Color = clBlack;
  c.Pen.Width = 1;
  // Covers steep and shallow slopes in both directions, each pen style, a one-point line and a
  // line drawn right to left.
  const struct {
    TPenStyle Style;
    int X0, Y0, X1, Y1;
  } lines[] = {{psSolid, 2, 2, 9, 45},      {psSolid, 12, 45, 15, 3},  {psSolid, 20, 5, 60, 17},
               {psSolid, 20, 40, 60, 22},   {psSolid, 30, 30, 45, 45}, {psDot, 62, 2, 62, 45},
               {psDash, 2, 47, 62, 47},     {psDashDot, 5, 3, 58, 44}, {psSolid, 40, 8, 40, 8},
               {psDashDotDot, 63, 46, 1, 1}};
  for (const auto& l : lines) {
    c.Pen.Style = l.Style;
    c.MoveTo(l.X0, l.Y0);
    c.LineTo(l.X1, l.Y1);
  }
  c.Pen.Style = psDot;
  c.Polyline({{5, 20}, {25, 28}, {27, 44}});
  c.SetPixel(50, 40, clBlack);
}

TEST(CanvasOnOtherDevices, ThePainterSetsThePicturesPixels) {
  EnsureWidgetApp();
  TBitmap picture;
  picture.SetSize(64, 48);
  DrawLines(picture.Canvas());
  QImage other(64, 48, QImage::Format_RGB888); // not 32-bit: drawn through the painter
  other.fill(Qt::white);
  {
    TCanvas c(&other);
    DrawLines(c);
  }
  SavePng(other, "canvas_painter_lines");
  EXPECT_EQ(Differences(other, picture.Image()), std::vector<std::string>{});
}

TEST_F(PrinterTest, APageHasThePicturesPixels) {
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
  // one device pixel a point, so the page comes back pixel for pixel at 72 dots per inch
  Paper->SetResolution(72);
  Paper->Device()->setFullPage(true);
  Paper->Device()->setPageSize(QPageSize(QSizeF(64, 48), QPageSize::Point, "test", QPageSize::ExactMatch));
  Paper->SetOrientation(TPrinterOrientation::poPortrait);
  ASSERT_EQ(Paper->PageWidth(), 64);
  ASSERT_EQ(Paper->PageHeight(), 48);
  Paper->BeginDoc();
  DrawLines(Paper->Canvas());
  Paper->EndDoc();
  const QString out = Folder.filePath("page");
  QProcess p;
  // Antialiasing is off for text and vectors, so each pixel comes back either drawn or not. The
  // -singlefile option names the output page.png with no page number.
  p.start("pdftoppm",
          {"-r", "72", "-png", "-singlefile", "-aa", "no", "-aaVector", "no", QString::fromStdString(Pdf()), out});
  // Waits up to 30 seconds for the conversion.
  ASSERT_TRUE(p.waitForFinished(30000));
  // Converted to 32-bit so its pixel() values compare directly with the picture's.
  const QImage page = QImage(out + ".png").convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(page.isNull());
  SavePng(page, "printer_lines_72dpi");

  TBitmap picture;
  picture.SetSize(64, 48);
  DrawLines(picture.Canvas());
  SavePng(picture.Image(), "printer_lines_picture");
  EXPECT_EQ(Differences(page, picture.Image()), std::vector<std::string>{});
}

} // namespace
