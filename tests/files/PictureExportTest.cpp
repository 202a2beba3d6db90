// The chart as PNG and SVG pictures.

#include "files/FilesFixture.h"

#include "files/OpenSaveExport.h"
#include "platform/Application.h"
#include "support/SavePng.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace {

constexpr QRgb kCurve1 = 0xFFC80000; // colour 200, channel 1

class PictureExport : public FilesTest {
protected:
  // A picture with both curves, a grid and two markers, as the window shows a run.
  void SetUp() override {
    FilesTest::SetUp();
    MakeRun(300);
    for (int i = 0; i < 300; ++i) Chart->Signal().SetYData(0, i, 50.0 + 40.0 * std::sin(i / 20.0));
    Chart->Signal().SetWidth(2.99);
    Chart->Signal().SetHeight(100);
    Chart->Signal().SetCurveState(0, true);
    Chart->Signal().SetCurveState(1, true);
    Chart->Signal().Color[0] = 200;
    Chart->Grid().SetActive(true);
    Chart->resize(400, 220);
    Chart->Paint2D();
    Shown = Chart->MyAuxBitmap->Image().convertToFormat(QImage::Format_RGB32);
  }
  void Run(int kind, const std::string& chosen) {
    Dialogs->AnswerFile(chosen);
    ASSERT_TRUE(Guarded([&] { ExportChartData(SaveDialog, kind, *Chart); }));
  }

  TFileDialog SaveDialog{TFileDialogKind::Save};
  QImage Shown;
};

TEST_F(PictureExport, PngHoldsTheComposedPicturePixelForPixel) {
  Run(ExportPng, Path("chart.png"));
  QImageReader reader(QString::fromStdString(Path("chart.png")));
  EXPECT_EQ(reader.format(), "png");
  const QImage read = reader.read().convertToFormat(QImage::Format_RGB32);
  SavePng(read, "files_export_png");
  EXPECT_EQ(read, Shown);
}

// Rendered at the picture's size, the drawing shows the curve on the pixels where the
// picture shows it.
TEST_F(PictureExport, SvgShowsTheCurveWhereThePictureShowsIt) {
  Run(ExportSvg, Path("chart.svg"));
  QSvgRenderer renderer(QString::fromStdString(Path("chart.svg")));
  ASSERT_TRUE(renderer.isValid());
  EXPECT_EQ(renderer.viewBox(), QRect(QPoint(0, 0), Shown.size()));
  QImage drawn(Shown.size(), QImage::Format_RGB32);
  drawn.fill(Qt::white);
  {
    QPainter painter(&drawn);
    renderer.render(&painter, QRectF(drawn.rect()));
  }
  SavePng(Shown, "files_export_svg_picture");
  SavePng(drawn, "files_export_svg_rendered");
  std::vector<QPoint> curve;
  for (int y = 0; y < Shown.height(); ++y)
    for (int x = 0; x < Shown.width(); ++x)
      if (Shown.pixel(x, y) == kCurve1) curve.emplace_back(x, y);
  ASSERT_GT(curve.size(), 200u);
  int same = 0;
  for (const QPoint& p : curve) same += drawn.pixel(p) == kCurve1;
  // every tenth curve pixel must match, and nearly all of them do
  for (std::size_t k = 0; k < curve.size(); k += curve.size() / 10)
    EXPECT_EQ(drawn.pixel(curve[k]), kCurve1) << curve[k].x() << "," << curve[k].y();
  EXPECT_GT(same, static_cast<int>(curve.size() * 95 / 100));
  // and the page around it is the picture's: the work area's white, the margins' colour
  EXPECT_EQ(drawn.pixel(Shown.width() / 2, 30), Shown.pixel(Shown.width() / 2, 30));
  EXPECT_EQ(drawn.pixel(5, 5), Shown.pixel(5, 5));
  // the export draws on its own page: the screen's pictures are as they were
  EXPECT_EQ(Chart->MyAuxBitmap->Image().convertToFormat(QImage::Format_RGB32), Shown);
}

TEST_F(PictureExport, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
  for (int kind : {ExportPng, ExportSvg}) {
    const std::string name = Path(kind == ExportPng ? "no/such/folder/a.png" : "no/such/folder/a.svg");
    Dialogs->AnswerFile(name);
    EXPECT_FALSE(Guarded([&] { ExportChartData(SaveDialog, kind, *Chart); })) << kind;
  }
  const auto boxes = Dialogs->Messages();
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& box : boxes) EXPECT_NE(box.Text.find("no/such/folder"), std::string::npos) << box.Text;
  EXPECT_TRUE(FolderEntries(Folder.path().toStdString()).empty());
}

} // namespace
