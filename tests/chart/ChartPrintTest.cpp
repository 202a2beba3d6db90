#include "chart/Chart2D.h"
#include "platform/Printer.h"
#include "support/SavePng.h"
#include "support/WidgetApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr TColor kCurve0 = 200, kCurve1 = 51200;
constexpr QRgb kCurve0Rgb = 0xFFC80000, kCurve1Rgb = 0xFF00C800, kRed = 0xFFFF0000;

// What the chart looked like from inside the print, at its first notification on paper.
struct TPageState {
  TPoint Origin;
  int Width = 0, Height = 0;
  int PrincipalHeight = 0, PrincipalWidth = 0, SecondHeight = 0, SecondWidth = 0;
  int PointArea = 0;
  std::vector<int> Positions;
};

// A chart with a screen work area of 200 x 101 pixels at (40, 25), two curves, the four
// markers of the main window, printed at 600 dots per inch to a PDF file on a full page.
class ChartPrintTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureWidgetApp();
    ASSERT_TRUE(Folder.isValid());
    Paper = std::make_unique<TPrinter>();
    Previous = SetPrinter(Paper.get());
    Paper->SetOutputFileName(Pdf());
    Paper->SetResolution(600);
    Paper->SetOrientation(TPrinterOrientation::poLandscape);
    Paper->Device()->setFullPage(true);
    Paper->Device()->setPageSize(QPageSize(QPageSize::A4));

    Chart = std::make_unique<TChart2D>();
    Chart->resize(40 + 200 + 15, 25 + 101 + 50);
    TSignal& s = Chart->Signal();
    s.SetNbCrv(2);
    s.SetNbPts(400);
    s.SetWidth(10);
    s.SetHeight(100);
    s.SetHeight2(100);
    for (int i = 0; i < 400; ++i) {
      const double x = i * 0.025;
      s.SetXData(0, i, x);
      s.SetXData(1, i, x);
      s.SetYData(0, i, 50 + 40 * std::sin(x));
      s.SetYData(1, i, 30 + 10 * std::cos(2 * x));
    }
    s.Color[0] = kCurve0;
    s.Color[1] = kCurve1;
    s.SetCurveState(1, true);
    Chart->Grid().SetActive(true);
    Chart->Paint2D();
    const int positions[] = {140, 190, 50, 100};
    for (int i = 0; i < 4; ++i) {
      TUCursor& c = Cursor(i);
      c.SetOrientation(i < 2 ? VERTICAL : HORIZONTAL);
      c.SetActive(true);
      c.SetPosition(positions[i]);
    }
    Cursor(1).SetColor(clRed);
    Chart->Paint2D();
    Chart->SetOnCursorMove([this](TChart2D* c) {
      ++Notices;
      if (c->OnPaper() && !Page) Page = PageStateOf(*c);
    });
  }

  void TearDown() override {
    Chart.reset();
    SetPrinter(Previous);
  }

  static TPageState PageStateOf(const TChart2D& c) {
    const TAppearance& a = c.Appearance();
    const TRules& r = c.Rules();
    TPageState p{a.WorkOrigin,       a.WorkWidth,          a.WorkHeight,
                 r.Principal.Height, r.Principal.Width,    r.Second.Height,
                 r.Second.Width,     c.Signal().PointArea, {}};
    for (const auto& cur : c.aCursor) p.Positions.push_back(cur->Position());
    return p;
  }

  std::string Pdf() const { return Folder.filePath("chart.pdf").toStdString(); }
  TUCursor& Cursor(int i) { return *Chart->aCursor[static_cast<std::size_t>(i)]; }

  void PrintPage() {
    Paper->BeginDoc();
    Chart->Print();
    Paper->EndDoc();
  }

  // An area of the printed page as a picture at the printer's resolution, device pixel for
  // pixel, without smoothing; kept as PNG under the given name.
  QImage Rendered(const QRect& area, const std::string& name, int dpi = 600) {
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) return {};
    const QString out = Folder.filePath(QString::fromStdString(name));
    QStringList args{"-r", QString::number(dpi), "-png", "-singlefile", "-aa", "no", "-aaVector", "no"};
    if (!area.isNull())
      args << "-x" << QString::number(area.x()) << "-y" << QString::number(area.y()) << "-W"
           << QString::number(area.width()) << "-H" << QString::number(area.height());
    args << QString::fromStdString(Pdf()) << out;
    QProcess p;
    p.start("pdftoppm", args);
    p.waitForFinished(60000);
    QImage image(out + ".png");
    if (!image.isNull()) SavePng(image, name);
    return image.convertToFormat(QImage::Format_RGB32);
  }

  static int Count(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
  }

  // Rows of the picture with dark ink between columns from and to.
  static std::vector<int> InkRows(const QImage& image, int from, int to) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
      for (int x = from; x < to && x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) {
          rows.push_back(y);
          break;
        }
    return rows;
  }

  QTemporaryDir Folder;
  std::unique_ptr<TPrinter> Paper;
  TPrinter* Previous = nullptr;
  std::unique_ptr<TChart2D> Chart;
  std::optional<TPageState> Page;
  int Notices = 0;
};

#define SKIP_WITHOUT_PDFTOPPM()                                                                                        \
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty())                                                            \
  GTEST_SKIP() << "pdftoppm (poppler-utils) is not "                                                                   \
                  "installed"

TEST_F(ChartPrintTest, ThePageIsLaidOutInCentimetresAndTheTicksScaled) {
  ASSERT_EQ(Paper->PageWidth(), 7017);
  ASSERT_EQ(Paper->PageHeight(), 4958);
  PrintPage();
  ASSERT_TRUE(Page.has_value());
  EXPECT_EQ(Page->Origin, (TPoint{472, 472}));
  EXPECT_EQ(Page->Width, 7017 - 944);
  EXPECT_EQ(Page->Height, 4958 - 1416); // the bottom margin measured across: 2 x 472 + 472
  EXPECT_EQ(Page->PrincipalHeight, 38); // 37.5 rounds to even
  EXPECT_EQ(Page->PrincipalWidth, 38);
  EXPECT_EQ(Page->SecondHeight, 19);
  EXPECT_EQ(Page->SecondWidth, 19);
  EXPECT_EQ(Page->PointArea, 25);
  EXPECT_DOUBLE_EQ(Chart->PrinterCoefX(), 6.25);
  EXPECT_DOUBLE_EQ(Chart->PrinterCoefY(), 6.25);
}

TEST_F(ChartPrintTest, CursorsAreCarriedOverInProportionAndDrawnThere) {
  SKIP_WITHOUT_PDFTOPPM();
  // 354 points are 2950 pixels; a blank lane of 6 pixels leaves a work area 2000 wide
  Paper->Device()->setPageSize(QPageSize(QSizeF(354, 360), QPageSize::Point));
  Paper->SetOrientation(TPrinterOrientation::poPortrait);
  ASSERT_EQ(Paper->PageWidth(), 2950);
  Chart->Appearance().SetRightBlankLane(0.0254f);
  PrintPage();
  ASSERT_TRUE(Page.has_value());
  ASSERT_EQ(Page->Width, 2000);
  EXPECT_EQ(Page->Positions[0], 1472); // (140 - 40) x 2000 / 200 + 472
  EXPECT_EQ(Page->Positions[1], 1972);
  // the marker in red, dotted, on the page where it was carried to
  const QImage page = Rendered({}, "print_carried_cursors");
  ASSERT_FALSE(page.isNull());
  int redInColumn = 0, redBeside = 0;
  for (int y = Page->Origin.Y; y < Page->Origin.Y + Page->Height; ++y) {
    redInColumn += page.pixel(1972, y) == kRed;
    redBeside += page.pixel(1971, y) == kRed || page.pixel(1973, y) == kRed;
  }
  EXPECT_GT(redInColumn, Page->Height / 3);
  EXPECT_EQ(redBeside, 0);
}

TEST_F(ChartPrintTest, TheChartIsAsBeforeOncePrinted) {
  const QImage shown = Chart->MyAuxBitmap->Image().copy();
  const QImage picture = Chart->MyBitmap->Image().copy();
  std::vector<std::pair<int, double>> cursors;
  for (const auto& c : Chart->aCursor) cursors.emplace_back(c->Position(), c->Value());
  const TAppearance before = Chart->Appearance();
  const TRules rules = Chart->Rules();
  PrintPage();
  EXPECT_EQ(Chart->MyAuxBitmap->Image(), shown);
  EXPECT_EQ(Chart->MyBitmap->Image(), picture);
  for (std::size_t i = 0; i < cursors.size(); ++i) {
    EXPECT_EQ(Chart->aCursor[i]->Position(), cursors[i].first) << i;
    EXPECT_DOUBLE_EQ(Chart->aCursor[i]->Value(), cursors[i].second) << i;
  }
  const TAppearance& a = Chart->Appearance();
  EXPECT_EQ(a.WorkOrigin, before.WorkOrigin);
  EXPECT_EQ(a.WorkWidth, before.WorkWidth);
  EXPECT_EQ(a.WorkHeight, before.WorkHeight);
  EXPECT_EQ(Chart->Rules().Principal.Height, rules.Principal.Height);
  EXPECT_EQ(Chart->Rules().Second.Width, rules.Second.Width);
  EXPECT_EQ(Chart->Signal().PointArea, 4);
  EXPECT_EQ(Chart->MyCanvas, &Chart->MyBitmap->Canvas());
  EXPECT_FALSE(Chart->OnPaper());
  // the saved readings stay, the saved positions go
  EXPECT_TRUE(Chart->SavedScreenLayout().CurPos.empty());
  EXPECT_DOUBLE_EQ(Chart->SavedScreenLayout().CurVal[0].Value, cursors[0].second);
  // four notices with the page's values from the redraw on paper, four from the composition
  // that ends it and four from the closing one
  EXPECT_EQ(Notices, 12);
}

TEST_F(ChartPrintTest, ThePageShowsTheCurvesAndTheMarkers) {
  SKIP_WITHOUT_PDFTOPPM();
  PrintPage();
  // the whole page at a quarter of the resolution: pens of 6 pixels stay 1.5 wide
  const QImage page = Rendered({}, "print_page_150dpi", 150);
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.size(), QSize(1755, 1240));
  const QImage work = page.copy(118, 118, (7017 - 944) / 4, (4958 - 1416) / 4);
  EXPECT_GT(Count(work, kCurve0Rgb), 4000);
  EXPECT_GT(Count(work, kCurve1Rgb), 4000);
  // the margins are white on paper, where the screen has grey
  EXPECT_EQ(page.pixel(30, 30), 0xFFFFFFFFu);
  EXPECT_EQ(Count(page, 0xFFC0C0C0), 0);
  // the second marker, red and dotted, at (190 - 40) x 6073 / 200 + 472
  const QImage strip = Rendered({5017, 472, 21, 4958 - 1416}, "print_marker_strip");
  ASSERT_FALSE(strip.isNull());
  int red = 0, redBeside = 0;
  for (int y = 0; y < strip.height(); ++y)
    for (int x = 0; x < strip.width(); ++x) (x == 5027 - 5017 ? red : redBeside) += strip.pixel(x, y) == kRed;
  EXPECT_GT(red, strip.height() / 3);
  EXPECT_EQ(redBeside, 0);
}

TEST_F(ChartPrintTest, OneTextLinePerActiveCursorBelowTheChart) {
  SKIP_WITHOUT_PDFTOPPM();
  Chart->SetTriAxisEnabled(true);
  Cursor(1).SetActive(false); // its line stays empty
  PrintPage();
  const QImage texts = Rendered({472, 4100, 800, 600}, "print_cursor_texts");
  ASSERT_FALSE(texts.isNull());
  // columns clear of the axis's values and ticks
  const std::vector<int> left = InkRows(texts, 30, 200), right = InkRows(texts, 945 - 472, 945 - 472 + 300);
  const auto inkIn = [](const std::vector<int>& rows, int from, int to) {
    int n = 0;
    for (int y : rows) n += y >= from - 4100 && y < to - 4100;
    return n;
  };
  // lines at 17.5, 18.0, 18.5 and 19.0 cm: 4134, 4252, 4370 and 4488; the second stays empty
  EXPECT_EQ(inkIn(left, 4100, 4134), 0);
  EXPECT_GT(inkIn(left, 4134, 4252), 0);
  EXPECT_EQ(inkIn(left, 4252, 4370), 0);
  EXPECT_GT(inkIn(left, 4370, 4488), 0);
  EXPECT_GT(inkIn(left, 4488, 4606), 0);
  // the second-axis readings, at 4.0 cm, on the horizontal markers' lines only
  EXPECT_EQ(inkIn(right, 4100, 4370), 0);
  EXPECT_GT(inkIn(right, 4370, 4488), 0);
  int firstColumn = 10000;
  for (int y = 4370 - 4100; y < 4488 - 4100; ++y)
    for (int x = 945 - 472 - 60; x < texts.width(); ++x)
      if (qGray(texts.pixel(x, y)) < 128) {
        firstColumn = std::min(firstColumn, x + 472);
        break;
      }
  EXPECT_GE(firstColumn, 945);
  EXPECT_LT(firstColumn, 960);
}

TEST_F(ChartPrintTest, InPortraitTheTextsStartAt26Centimetres) {
  SKIP_WITHOUT_PDFTOPPM();
  Paper->SetOrientation(TPrinterOrientation::poPortrait);
  PrintPage();
  const QImage texts = Rendered({472, 6100, 200, 200}, "print_cursor_texts_portrait");
  ASSERT_FALSE(texts.isNull());
  const std::vector<int> rows = InkRows(texts, 30, 200);
  ASSERT_FALSE(rows.empty());
  EXPECT_GE(rows.front() + 6100, 6142);
  EXPECT_LT(rows.front() + 6100, 6142 + 20);
}

} // namespace
