// The chart as PNG and SVG pictures.

#include "files/FilesFixture.h"

#include "files/OpenSaveExport.h"
#include "platform/Application.h"
#include "support/SavePng.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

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

QImage Rendered(const std::string& svg, QSize size) {
  QSvgRenderer renderer(QString::fromStdString(svg));
  QImage drawn(size, QImage::Format_RGB32);
  drawn.fill(Qt::white);
  QPainter painter(&drawn);
  renderer.render(&painter, QRectF(drawn.rect()));
  return drawn;
}

// A dotted grid went out as a rectangle for each dot (thousands of them) and the legend not
// at all: now the grid's lines are lines on the same pixels, and the legend is where the
// screen shows it.
TEST_F(PictureExport, SvgDrawsTheGridAsLinesAndTheLegendAsOnScreen) {
  const auto rects = [](const std::string& svg) {
    std::size_t n = 0;
    for (std::size_t at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1)) ++n;
    return n;
  };
  Chart->SetLegend({{"Gain x1", 200, 0}, {"Gain x20", 51200, 1}});
  Chart->Grid().SetActive(false);
  Chart->Paint2D();
  Run(ExportSvg, Path("plain.svg"));
  const std::size_t withoutGrid = rects(Slurp(Path("plain.svg")));

  Chart->Grid().SetActive(true);
  Chart->Paint2D();
  Shown = Chart->MyAuxBitmap->Image().convertToFormat(QImage::Format_RGB32);
  const TRect legend = Chart->LegendRect();
  ASSERT_GT(legend.Right, legend.Left);
  Run(ExportSvg, Path("chart.svg"));
  const std::string svg = Slurp(Path("chart.svg"));
  EXPECT_EQ(rects(svg), withoutGrid) << "a dot of the grid is no shape of its own";
  EXPECT_NE(svg.find("stroke-dasharray=\"3,3\""), std::string::npos);
  EXPECT_NE(svg.find(">Gain x1<"), std::string::npos);
  EXPECT_NE(svg.find(">Gain x20<"), std::string::npos);

  const QImage drawn = Rendered(Path("chart.svg"), Shown.size());
  SavePng(drawn, "files_export_svg_grid_and_legend");
  // the grid's dots, the legend's frame and swatches on the pixels the screen shows them on
  const TAppearance& a = Chart->Appearance();
  const auto sameIn = [&](int left, int top, int right, int bottom, std::initializer_list<QRgb> colours) {
    int wanted = 0, same = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const QRgb p = Shown.pixel(x, y);
        if (std::find(colours.begin(), colours.end(), p) == colours.end()) continue;
        ++wanted;
        same += drawn.pixel(x, y) == p;
      }
    EXPECT_EQ(same, wanted);
    return wanted;
  };
  EXPECT_GT(
      sameIn(a.WorkOrigin.X, a.WorkOrigin.Y, a.WorkOrigin.X + a.WorkWidth, a.WorkOrigin.Y + a.WorkHeight, {0xFFC0C0C0}),
      300);
  EXPECT_GT(sameIn(legend.Left, legend.Top, legend.Right, legend.Bottom, {0xFFC80000, 0xFF00C800, 0xFF808080}), 40);
}

// The grid's lines in a drawing: the lines of the groups drawn in the grid's colour.
std::size_t GridLines(const std::string& svg) {
  std::size_t n = 0;
  for (std::size_t g = svg.find("stroke=\"#c0c0c0\""); g != std::string::npos;
       g = svg.find("stroke=\"#c0c0c0\"", g + 1)) {
    const std::size_t end = svg.find("</g>", g);
    for (std::size_t at = svg.find("<polyline", g); at < end; at = svg.find("<polyline", at + 1)) ++n;
  }
  return n;
}

// A logarithmic X axis whose decades are far narrower than a pixel asked for a grid line a
// decade, tens of thousands on a few pixels: the grid is bounded by the work area's pixels,
// as the ticks are.
TEST_F(PictureExport, ALogarithmicAxisGridHasAtMostALineAPixel) {
  Chart->SetAxisXMode(LOGARITMIC);
  for (const double decades : {2.0, 600.0, 60000.0, 1e7}) {
    SCOPED_TRACE(decades);
    Chart->Zoom().OffsetX = -decades / 2;
    Chart->Zoom().Width = decades;
    Chart->Paint2D();
    Run(ExportSvg, Path("log.svg"));
    const std::size_t lines = GridLines(Slurp(Path("log.svg")));
    const TAppearance& a = Chart->Appearance();
    EXPECT_GT(lines, 0u);
    EXPECT_LE(lines, static_cast<std::size_t>(a.WorkWidth + a.WorkHeight));
  }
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
