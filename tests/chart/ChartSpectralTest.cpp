/*
 * Tests how the chart turns a spectrum picture into a table of wavelength colours and paints that
 * table under curves in the spectral and visual modes. SpectralTest gives each test its own
 * temporary folder, writes spectrum bitmaps there whose top-row pixels all differ, and sets a
 * wavelength window on X. ColouredMode sets the picture before the mode, the order in which the
 * chart takes the mode. Loading cases cover lookups, the name None, and missing, refused and
 * non-regular files. Painting cases draw through PaintFixture and check single pixels, rows and
 * columns.
 */
#include "PaintFixture.h"

#include "platform/Exceptions.h"
#include "store/ColorSpectrum.h"
#include "support/PipeGuard.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

namespace {

namespace fs = std::filesystem;

// Every pixel of this spectrum has a colour of its own, so a colour tells its pixel.
TColor PixelColour(int i) { return RGBColor(i & 0xFF, i >> 8, 100); }

class SpectralTest : public PaintFixture {
protected:
  void SetUp() override {
    PaintFixture::SetUp();
    // The process id and the test name keep parallel runs and separate tests apart, each with its
    // own files.
    Folder = fs::temp_directory_path() / ("quindral_spectral_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
  }
  void TearDown() override {
    // The chart is released before the folder holding the pictures it loaded is removed.
    Chart.reset();
    fs::remove_all(Folder);
  }

  std::string Spectrum(const std::string& name, int width = kSpectrumEntries,
                       const std::function<TColor(int)>& colour = PixelColour) {
    // Builds a picture width columns wide and two rows high and returns its saved path. With the
    // default width and colouring, each column can be told from every other by its colour.
    TBitmap b;
    b.SetSize(width, 2);
    for (int x = 0; x < width; ++x) b.SetPixel(x, 0, colour(x));
    b.SetPixel(0, 1, clBlack); // only the top row counts
    const std::string path = (Folder / name).string();
    b.SaveToFile(path);
    return path;
  }

  // A wavelength window on X and the spectrum loaded before the mode is set.
  void ColouredMode(CHART2D_TDrawMode mode, const std::string& spectrum, double from, double to) {
    Signal().SetOffsetX(from);
    Signal().SetWidth(to - from);
    // The picture goes in before the mode, because a spectral mode asked for while no path is set
    // stays normal.
    Chart->SetSpectre(spectrum);
    Chart->SetDrawingMode(mode);
    ASSERT_EQ(Chart->DrawingMode(), mode);
  }

  // Points at the wavelengths with one value each.
  void Spectrum0(const std::vector<double>& lambdas, const std::vector<double>& values) {
    std::vector<std::pair<double, double>> xy;
    // The values repeat cyclically, so a single value gives a flat curve at that level.
    for (std::size_t i = 0; i < lambdas.size(); ++i) xy.push_back({lambdas[i], values[i % values.size()]});
    Points(0, xy);
    Show(0);
  }

  std::vector<double> Evenly(double from, double to, int n) {
    std::vector<double> l;
    // Both ends are included, so n must be at least 2. Evenly(380, 780, 2048) steps by 400 / 2047.
    for (int i = 0; i < n; ++i) l.push_back(from + (to - from) * i / (n - 1));
    return l;
  }

  // 27 bytes whose header claims a picture of 16896 x 1024
  std::string RefusedPicture() {
    const std::string bad = (Folder / "bad.bmp").string();
    const unsigned char bytes[] = {0x42, 0x4d, 0x32, 0x01, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00,
                                   0x0c, 0x4d, 0x00, 0x00, 0x00, 0x42, 0x00, 0x04, 0x01, 0x00, 0x18, 0x00, 0x00};
    // Written in binary so the bytes reach the loader unchanged.
    std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return bad;
  }

  fs::path Folder;
};

TEST_F(SpectralTest, AWavelengthTakesTheFirstEntryAtOrAboveItWithinTheVisibleRange) {
  Chart->SetSpectre(Spectrum("spectrum.bmp"));
  // The table has 3238 entries from 300 up to about 900.81, a step of about 600.81 / 3237 =
  // 0.1856. Entry i carries picture column i's colour.
  const std::vector<TColorLambda>& table = Signal().ColorSpectrum;
  ASSERT_EQ(table.size(), 3238U);
  EXPECT_EQ(table[0].Lambda, 300);
  EXPECT_NEAR(table[3237].Lambda, 900.81, 0.005);
  EXPECT_EQ(table[1347].Color, PixelColour(1347));
  EXPECT_EQ(Signal().SpectrumPath, (Folder / "spectrum.bmp").string());

  const struct {
    double Lambda;
    TColor Expected;
  } cases[] = {{379.99, clWhite},        {380, PixelColour(432)},
               {550, PixelColour(1347)}, {780, PixelColour(2587)},
               {780.01, clWhite},        {300, clWhite},
               {900, clWhite},           {std::numeric_limits<double>::quiet_NaN(), clWhite}};
  // 380 lands on entry 432, the first at or above it: 300 + 432 x 0.1856 is about 380.18.
  // Wavelengths outside 380 ... 780 answer white, even 300 and 900, which the table covers, and so
  // does NaN.
  for (const auto& c : cases) EXPECT_EQ(Chart->GetLambdaColor(c.Lambda), c.Expected) << c.Lambda;
}

TEST_F(SpectralTest, NoneAnswersWhiteWithoutOpeningAnyFile) {
  // a readable spectrum named "None" in the working folder would be found by any attempt
  Spectrum("None");
  // The working folder becomes the test folder, so a relative open of None would find the file
  // there. The inotify watch records any open or read in that folder.
  const fs::path before = fs::current_path();
  fs::current_path(Folder);
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, Folder.c_str(), IN_OPEN | IN_ACCESS), 0);
  // The read is nonblocking, so it returns at once, and a positive count means queued events: a
  // file in the folder was opened or read.
  const auto opened = [&] {
    char events[4096];
    return read(watch, events, sizeof events) > 0;
  };

  TChart2D chart;
  chart.resize(400, 300);
  // A new chart starts with the name None and answers white without a table.
  EXPECT_EQ(chart.Spectre(), "None");
  EXPECT_EQ(chart.GetLambdaColor(550), clWhite);
  chart.SetSpectre("None");
  // Under the name None the spectral mode is refused and the chart stays normal. Painting then
  // loads nothing, and both the table and the path stay empty.
  chart.SetDrawingMode(CHART2D_SPECTRAL);
  EXPECT_EQ(chart.DrawingMode(), CHART2D_NORMAL);
  chart.Paint2D();
  EXPECT_TRUE(chart.Signal().ColorSpectrum.empty());
  EXPECT_TRUE(chart.Signal().SpectrumPath.empty());
  EXPECT_FALSE(opened());

  chart.SetSpectre("./None"); // the watch does see a load
  EXPECT_TRUE(opened());
  // The same file, named by another path, does load.
  EXPECT_EQ(chart.GetLambdaColor(550), PixelColour(1347));
  close(watch);
  fs::current_path(before);
}

TEST_F(SpectralTest, TheModeSetBeforeThePathStaysNormal) {
  // Asked for while the name is still None, the spectral mode stays normal, and setting a path
  // afterwards does not switch it. The visual mode, set after the path, is taken.
  Chart->SetDrawingMode(CHART2D_SPECTRAL);
  Chart->SetSpectre(Spectrum("spectrum.bmp"));
  EXPECT_EQ(Chart->DrawingMode(), CHART2D_NORMAL);
  Chart->SetDrawingMode(CHART2D_VISUAL);
  EXPECT_EQ(Chart->DrawingMode(), CHART2D_VISUAL);
}

TEST_F(SpectralTest, AMissingFileLeavesTheTableEmptyAndLoadsOnceItAppears) {
  const std::string path = (Folder / "later.bmp").string();
  // A path to a file not there yet is stored and leaves the table empty, yet the spectral mode is
  // still accepted.
  Chart->SetSpectre(path);
  EXPECT_EQ(Signal().SpectrumPath, path);
  EXPECT_TRUE(Signal().ColorSpectrum.empty());
  for (double l = 380; l <= 780; l += 20) EXPECT_EQ(Chart->GetLambdaColor(l), clWhite) << l;
  Chart->SetDrawingMode(CHART2D_SPECTRAL);
  EXPECT_EQ(Chart->DrawingMode(), CHART2D_SPECTRAL);

  Spectrum("later.bmp");
  EXPECT_EQ(Chart->GetLambdaColor(550), PixelColour(1347)); // asked for a colour, the table loads
}

TEST_F(SpectralTest, ARefusedPictureIsReportedAndKeepsTheTable) {
  Chart->SetSpectre(Spectrum("spectrum.bmp"));
  const std::string bad = RefusedPicture();
  // Even though the load throws, the refused path becomes both the name and the stored path. The
  // table and the picture from spectrum.bmp stay in use.
  EXPECT_THROW(Chart->SetSpectre(bad), Exception);
  EXPECT_EQ(Chart->Spectre(), bad);
  EXPECT_EQ(Signal().SpectrumPath, bad);
  ASSERT_EQ(Signal().ColorSpectrum.size(), 3238U);
  EXPECT_EQ(Chart->GetLambdaColor(550), PixelColour(1347));
  EXPECT_EQ(Signal().BitmapSpectrum->Width(), 3238);
}

// A pipe named as the picture would hold the window for good; no pipe, folder or device is read.
TEST_F(SpectralTest, APipeAFolderOrADeviceIsRefusedAndKeepsTheTable) {
  Chart->SetSpectre(Spectrum("spectrum.bmp"));
  int k = 0;
  for (const auto& c : NotAFileCases) {
    const std::string path = (Folder / ("picture" + std::to_string(k++) + ".bmp")).string();
    // c.Make creates the non-regular node at the path. A fired guard marks an open that blocked.
    c.Make(path);
    TPipeGuard guard(path);
    try {
      Chart->SetSpectre(path);
      ADD_FAILURE() << c.Kind << " was read";
    } catch (const Exception& e) {
      // The message is the path after "Cannot open", followed by the case's reason.
      EXPECT_EQ(e.Message(), "Cannot open " + path + ": " + c.Reason);
    }
    EXPECT_FALSE(guard.Fired()) << c.Kind << ": the open blocked";
    ASSERT_EQ(Signal().ColorSpectrum.size(), 3238U) << c.Kind;
    EXPECT_EQ(Chart->GetLambdaColor(550), PixelColour(1347)) << c.Kind;
  }
}

TEST_F(SpectralTest, ARefusedFirstPictureIsReadOnlyWhenSetAndTheRepaintsDraw) {
  // Five points at 50 across 400 ... 700, with no table loaded before the refused picture.
  Spectrum0({400, 475, 550, 625, 700}, {50});
  Signal().SetOffsetX(400);
  Signal().SetWidth(300);
  const std::string bad = RefusedPicture();
  EXPECT_THROW(Chart->SetSpectre(bad), Exception);
  EXPECT_TRUE(Signal().ColorSpectrum.empty());
  // the mode computes the colours and every repaint builds the columns again: none reads the file
  EXPECT_NO_THROW(Chart->SetDrawingMode(CHART2D_SPECTRAL));
  ASSERT_EQ(Chart->DrawingMode(), CHART2D_SPECTRAL);
  EXPECT_NO_THROW(Draw());
  EXPECT_NO_THROW(Draw("spectral_refused_picture"));
  // Unlike a missing file, a refused one is not retried by a colour lookup. 550 stays white, so
  // the strips are painted white under the curve.
  EXPECT_EQ(Chart->GetLambdaColor(550), clWhite);
  const int x = Chart->PixelX(550);
  EXPECT_EQ(At(x, kBottom - 1 - 100), kCurve0); // the curve over white strips
  EXPECT_EQ(At(x, kBottom - 1), clWhite);

  EXPECT_THROW(Chart->SetSpectre(bad), Exception); // set again, it is read again
}

TEST_F(SpectralTest, ANarrowPictureLeavesTheWavelengthsItLacksWhite) {
  // A 1000-column picture still gives the full 3238-entry table. Entries from 1000 on keep their
  // wavelengths but are white, so 380 (entry 432) is coloured and 550 (entry 1347) is not.
  Chart->SetSpectre(Spectrum("narrow.bmp", 1000));
  const std::vector<TColorLambda>& table = Signal().ColorSpectrum;
  ASSERT_EQ(table.size(), 3238U);
  EXPECT_EQ(table[999].Color, PixelColour(999));
  EXPECT_EQ(table[1000].Color, clWhite);
  EXPECT_EQ(table[1000].Lambda, SpectrumLambda(1000));
  EXPECT_EQ(Chart->GetLambdaColor(380), PixelColour(432));
  EXPECT_EQ(Chart->GetLambdaColor(550), clWhite);
}

TEST_F(SpectralTest, NoneKeepsTheTableButColoursNothing) {
  Chart->SetSpectre(Spectrum("spectrum.bmp"));
  // None keeps the loaded table but turns every lookup white. A new path loads again even though a
  // table is already there.
  Chart->SetSpectre("None");
  EXPECT_EQ(Signal().ColorSpectrum.size(), 3238U);
  EXPECT_EQ(Chart->GetLambdaColor(550), clWhite);
  Chart->SetSpectre(Spectrum("other.bmp", kSpectrumEntries, [](int) { return clRed; }));
  EXPECT_EQ(Chart->GetLambdaColor(550), clRed); // another path reloads
}

TEST_F(SpectralTest, SpectralStripsUnderTheCurveWithTheCurveOverThem) {
  const std::vector<double> lambdas = {400, 475, 550, 625, 700};
  // Five points at 50 make four strips, each in the colour of its left point.
  Spectrum0(lambdas, {50});
  ColouredMode(CHART2D_SPECTRAL, Spectrum("spectrum.bmp"), 400, 700);
  Draw("spectral_strips");
  ASSERT_FALSE(Chart->IsSpectralLineMode());
  const int row = kBottom - 1 - 100; // the value 50
  // Each strip spans x0 up to the column before the next point. Under the curve it fills rows row
  // + 1 to kBottom - 1, which is kBottom - row - 1 rows.
  for (std::size_t i = 0; i + 1 < lambdas.size(); ++i) {
    const TColor colour = Chart->GetLambdaColor(lambdas[i]);
    const int x0 = Chart->PixelX(lambdas[i]), x1 = Chart->PixelX(lambdas[i + 1]);
    const int last = i + 2 == lambdas.size() ? x1 : x1 - 1; // the next strip covers x1
    for (int x = x0; x <= last; ++x) {
      EXPECT_EQ(RowsOf(colour, x, kTop, kBottom + 1).size(), static_cast<std::size_t>(kBottom - row - 1)) << x;
      EXPECT_EQ(At(x, row + 1), colour) << x;
      EXPECT_EQ(At(x, kBottom - 1), colour) << x;
      EXPECT_EQ(At(x, row), kCurve0) << x; // the curve over the strip
      EXPECT_EQ(At(x, row - 1), clWhite) << x;
    }
  }
  EXPECT_EQ(At(kLeft + 100, kBottom), clBlack); // the bottom axis, always drawn
}

TEST_F(SpectralTest, StripsOfPointsFarOutsideTheWindowStayInTheWorkArea) {
  // Values of plus and minus 1e12 put the curve far above and far below the window, so the strip
  // edges have to be clamped.
  Spectrum0({400, 550, 700}, {1e12, 1e12, -1e12});
  ColouredMode(CHART2D_SPECTRAL, Spectrum("spectrum.bmp"), 400, 700);
  Draw("spectral_far_outside");
  const TColor left = Chart->GetLambdaColor(400), right = Chart->GetLambdaColor(550);
  const int x0 = Chart->PixelX(400), x1 = Chart->PixelX(550), x2 = Chart->PixelX(700);
  // points above the window reach down to the top row: the first strip fills the work area
  for (int x : {x0, (x0 + x1) / 2, x1 - 1}) {
    // kHeight rows of the strip's colour across the whole control means exactly the work area's
    // rows, with none in the margins.
    EXPECT_EQ(RowsOf(left, x, 0, Chart->height()).size(), static_cast<std::size_t>(kHeight)) << x;
    EXPECT_EQ(At(x, kTop - 1), clSilver);
  }
  // the second strip's edge falls from the top row at x1 to a billion rows below at x2
  EXPECT_EQ(RowsOf(right, x1, 0, Chart->height()).size(), static_cast<std::size_t>(kHeight));
  for (int x : {x1 + 1, (x1 + x2) / 2, x2 - 1}) EXPECT_TRUE(RowsOf(right, x, 0, Chart->height()).empty()) << x;
}

TEST_F(SpectralTest, ASparseCurveKeepsItsStripsAfterADenseOne) {
  // curve 0 has five runs of points in five columns, curve 1 (built last, not shown) 2048 columns
  const std::vector<double> lambdas = {400, 475, 550, 625, 700}, dense = Evenly(400, 700, 2048);
  std::vector<std::pair<double, double>> runs, many;
  for (std::size_t i = 0; i < dense.size(); ++i) {
    // Point i of curve 0 takes lambdas[i x 5 / 2048], so about 410 points share each of the five
    // wavelengths, and curve 0's table holds five columns.
    runs.push_back({lambdas[i * lambdas.size() / dense.size()], 50});
    many.push_back({dense[i], 50});
  }
  Points(0, runs);
  Points(1, many);
  Show(0);
  ColouredMode(CHART2D_SPECTRAL, Spectrum("spectrum.bmp"), 400, 700);
  Draw("spectral_sparse_after_dense");
  ASSERT_EQ(Chart->ColumnTables()[0].size(), 5U);
  ASSERT_TRUE(Chart->IsSpectralLineMode());
  const int x0 = Chart->PixelX(400), x1 = Chart->PixelX(475);
  // On the last row, the first strip's colour covers exactly the columns x0 to x1 - 1, so the
  // sparse curve's strips are filled whole.
  EXPECT_EQ(ColumnsOf(Chart->GetLambdaColor(400), kBottom - 1, kLeft, kLeft + kWidth).size(),
            static_cast<std::size_t>(x1 - x0));
}

TEST_F(SpectralTest, ASlopedStripFollowsTheCurve) {
  Spectrum0({400, 550, 700}, {20, 80, 20});
  ColouredMode(CHART2D_SPECTRAL, Spectrum("spectrum.bmp"), 400, 700);
  Draw("spectral_sloped");
  const int x0 = Chart->PixelX(400), x1 = Chart->PixelX(550), x2 = Chart->PixelX(700);
  const int low = kBottom - 1 - 40, high = kBottom - 1 - 160; // the values 20 and 80
  const TColor left = Chart->GetLambdaColor(400), right = Chart->GetLambdaColor(550);
  // At the middle of each slope the edge passes the middle row. Four rows below it show the
  // strip's colour, four rows above show white.
  const int middle = (low + high) / 2;
  EXPECT_EQ(At((x0 + x1) / 2, middle + 4), left);
  EXPECT_EQ(At((x0 + x1) / 2, middle - 4), clWhite);
  EXPECT_EQ(At((x1 + x2) / 2, middle + 4), right);
  EXPECT_EQ(At((x1 + x2) / 2, middle - 4), clWhite);
  // At the peak x1 the right strip starts one row under the curve. Two columns in from x0, three
  // rows under the low point already show the left colour.
  EXPECT_EQ(At(x1, high + 1), right);
  EXPECT_EQ(At(x0 + 2, low + 3), left);
}

TEST_F(SpectralTest, AHatchedWorkAreaHatchesTheStrips) {
  Spectrum0({400, 550, 700}, {50});
  Chart->Appearance().SetGraphBackgroundStyle(bsHorizontal);
  ColouredMode(CHART2D_SPECTRAL, Spectrum("spectrum.bmp"), 400, 700);
  Draw("spectral_hatched");
  const TColor left = Chart->GetLambdaColor(400);
  const int x = (Chart->PixelX(400) + Chart->PixelX(550)) / 2;
  // Counting the left colour down one column tells a hatch from a fill.
  const std::size_t rows = RowsOf(left, x, kTop, kBottom).size();
  EXPECT_GT(rows, 5U);
  EXPECT_LT(rows, 50U);                                 // a line every eight rows under the curve, not a fill
  EXPECT_EQ(At(Chart->PixelX(400), kBottom - 1), left); // the outline is drawn whole
  EXPECT_EQ(At(Chart->PixelX(400), kBottom - 2), left);
}

// Runs each case once in the spectral mode and once in the visual mode.
class SpectralModeTest : public SpectralTest, public ::testing::WithParamInterface<CHART2D_TDrawMode> {};

TEST_P(SpectralModeTest, ManyPointsDrawOneLinePerColumn) {
  const CHART2D_TDrawMode mode = GetParam();
  const std::vector<double> lambdas = Evenly(380, 780, 2048);
  Spectrum0(lambdas, {50});
  // Curve 1 gets the same wavelengths, and its tables are built after curve 0's.
  for (std::size_t i = 0; i < lambdas.size(); ++i) Signal().SetXData(1, static_cast<int>(i), lambdas[i]); // built last
  ColouredMode(mode, Spectrum("spectrum.bmp"), 380, 780);
  Draw(mode == CHART2D_SPECTRAL ? "spectral_line_mode" : "visual_line_mode");
  ASSERT_TRUE(Chart->IsSpectralLineMode());
  const auto& table = Chart->ColumnTables()[0];
  const auto& colours = Chart->ColumnColors()[0];
  // With 2048 points the chart is in line mode. Curve 0's table holds at least 730 columns, each
  // with its own colour.
  ASSERT_GE(table.size(), 730U);
  ASSERT_EQ(colours.size(), table.size());
  const int row = kBottom - 1 - 100;
  // In the spectral mode each line runs from the row under the curve to the last row; in the
  // visual mode it runs from the top row.
  const int first = mode == CHART2D_SPECTRAL ? row + 1 : kTop;
  for (std::size_t q = 0; q + 1 < table.size(); ++q) {
    const int x = table[q].Abscisse;
    // Each column takes the colour of its average point's wavelength. Neighbours differ because
    // each picture column has its own colour and the columns step further than one table entry.
    ASSERT_EQ(colours[q], Chart->GetLambdaColor(lambdas[static_cast<std::size_t>(table[q].IndiceAverage)]));
    if (q > 0) {
      ASSERT_NE(colours[q], colours[q - 1]) << q;
    }
    EXPECT_EQ(RowsOf(colours[q], x, 0, kBottom + 5).size(), static_cast<std::size_t>(kBottom - first)) << x;
    EXPECT_EQ(At(x, first), colours[q]) << x;
    EXPECT_EQ(At(x, kBottom - 1), colours[q]) << x;
  }
  // the last column has no colour and is not drawn
  const int last = table.back().Abscisse;
  EXPECT_EQ(At(last, kBottom - 1), clWhite);
  // At the curve's row the spectral mode shows the curve, and the visual mode shows the line's
  // colour.
  EXPECT_EQ(At(table.front().Abscisse, row), mode == CHART2D_SPECTRAL ? kCurve0 : colours[0]);
}

INSTANTIATE_TEST_SUITE_P(BothModes, SpectralModeTest, ::testing::Values(CHART2D_SPECTRAL, CHART2D_VISUAL));

TEST_F(SpectralTest, VisualBandsSpanTheWorkAreaAtFullColourForAFlatCurve) {
  const std::vector<double> lambdas = {400, 475, 550, 625, 700};
  Spectrum0(lambdas, {50});
  // A flat curve at 50 gives visual bands in each point's colour over the full height of the work
  // area, kTop to kBottom - 1.
  ColouredMode(CHART2D_VISUAL, Spectrum("spectrum.bmp"), 400, 700);
  Draw("visual_flat");
  for (std::size_t i = 0; i + 1 < lambdas.size(); ++i) {
    const TColor colour = Chart->GetLambdaColor(lambdas[i]);
    const int x0 = Chart->PixelX(lambdas[i]), x1 = Chart->PixelX(lambdas[i + 1]);
    for (int x = x0; x < x1; ++x) {
      EXPECT_EQ(RowsOf(colour, x, 0, kBottom + 5).size(), static_cast<std::size_t>(kHeight)) << x;
      EXPECT_EQ(At(x, kTop), colour);
      EXPECT_EQ(At(x, kBottom - 1), colour);
    }
  }
  EXPECT_EQ(At(kLeft + 100, kTop - 1), clSilver);
  EXPECT_EQ(At(kLeft + 100, kBottom), clBlack); // the bottom axis
}

TEST_F(SpectralTest, VisualBandsDarkenTowardsTheBottomOfTheCurve) {
  // rows 225, 125 and 25 for the first three columns: f = 0, 0.5 and 1
  Spectrum0({400, 500, 600, 700}, {0, 50, 100, 50});
  // A uniform colour (201, 101, 51) makes the scaling by f readable in each channel, and f = 0
  // gives black.
  ColouredMode(CHART2D_VISUAL, Spectrum("flat.bmp", kSpectrumEntries, [](int) { return RGBColor(201, 101, 51); }), 400,
               700);
  Draw("visual_darkened");
  const int x[] = {Chart->PixelX(400), Chart->PixelX(500), Chart->PixelX(600), Chart->PixelX(700)};
  // halves go to the even neighbour: 100.5 -> 100, 50.5 -> 50, 25.5 -> 26
  const TColor expected[] = {clBlack, RGBColor(100, 50, 26), RGBColor(201, 101, 51)};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(At((x[i] + x[i + 1]) / 2, kTop), expected[i]) << i;
    EXPECT_EQ(At((x[i] + x[i + 1]) / 2, kBottom - 1), expected[i]) << i;
  }
}

TEST_F(SpectralTest, TheShippedSpectrumUnderAnEmissionCurve) {
  // The macro names the spectrum picture the program ships.
  const std::string shipped = QUINDRAL_SPECTRUM_PICTURE;
  ASSERT_TRUE(fs::exists(shipped));
  std::vector<double> lambdas = Evenly(350, 850, 500), values;
  for (double l : lambdas)
    values.push_back(10 + 60 * std::exp(-0.5 * std::pow((l - 550) / 60, 2)) +
                     25 * std::exp(-0.5 * std::pow((l - 450) / 15, 2)));
  std::vector<std::pair<double, double>> xy;
  for (std::size_t i = 0; i < lambdas.size(); ++i) xy.push_back({lambdas[i], values[i]});
  Points(0, xy);
  Show(0);
  Chart->Rules().SetVisible(true);
  Chart->Rules().SetHUnitText("nm");
  Chart->Grid().SetActive(true);
  ColouredMode(CHART2D_SPECTRAL, shipped, 350, 850);
  Draw("spectral_shipped_spectrum");
  // Under the curve at 550, green leads both other channels. At 800, past the visible range, the
  // strip is white.
  const TColor green = At(Chart->PixelX(550), kBottom - 20), white = At(Chart->PixelX(800), kBottom - 20);
  EXPECT_GT(GetGValue(green), GetRValue(green));
  EXPECT_GT(GetGValue(green), GetBValue(green));
  EXPECT_EQ(white, clWhite);
  EXPECT_NE(Chart->GetLambdaColor(380), clWhite);
  EXPECT_NE(Chart->GetLambdaColor(780), clWhite);

  // The visual bands reach the top of the work area, so 50 rows below it blue leads at 450 and red
  // leads at 650.
  Chart->SetDrawingMode(CHART2D_VISUAL);
  Draw("visual_shipped_spectrum");
  const TColor blue = At(Chart->PixelX(450), kTop + 50), red = At(Chart->PixelX(650), kTop + 50);
  EXPECT_GT(GetBValue(blue), std::max(GetRValue(blue), GetGValue(blue)));
  EXPECT_GT(GetRValue(red), std::max(GetGValue(red), GetBValue(red)));
}

} // namespace
