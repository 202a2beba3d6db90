/*
 * Checks the colour of each wavelength and the spectrum tool that writes it to a picture. The
 * first test checks the dominant channel at three wavelengths, white outside 380 to 780 nm and dim
 * but coloured ends. The second runs the tool twice as its own process and needs identical bytes
 * from both runs and from the picture kept beside the program. It then reads the picture back to
 * check pixels at the visible edges.
 */
#include "spectrum/VisibleSpectrum.h"

#include "platform/BmpFile.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

int RunTool(const QStringList& arguments) {
  QProcess tool;
  tool.start(QUINDRAL_SPECTRUM_TOOL, arguments);
  // A tool that hangs past 60 s or crashes gives -1, so it can pass neither as exit 0 nor as exit
  // 2.
  if (!tool.waitForFinished(60000)) return -1;
  return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

TEST(VisibleSpectrum, HuesOfTheVisibleRangeAndWhiteOutsideIt) {
  const TColor green = VisibleSpectrumColor(550), blue = VisibleSpectrumColor(450), red = VisibleSpectrumColor(650);
  EXPECT_GT(GetGValue(green), std::max(GetRValue(green), GetBValue(green)));
  EXPECT_GT(GetBValue(blue), std::max(GetRValue(blue), GetGValue(blue)));
  EXPECT_GT(GetRValue(red), std::max(GetGValue(red), GetBValue(red)));
  for (double l : {300.0, 379.99, 780.01, 900.0}) EXPECT_EQ(VisibleSpectrumColor(l), clWhite) << l;
  // the ends are dim but coloured
  for (double l : {380.0, 780.0}) {
    const TColor c = VisibleSpectrumColor(l);
    EXPECT_LT(GetRValue(c) + GetGValue(c) + GetBValue(c), 3 * 128) << l;
    EXPECT_NE(c, clBlack) << l;
  }
}

TEST(SpectrumPicture, TheToolWritesTheSamePictureEveryRun) {
  // The process id in the folder name keeps concurrent test runs apart.
  const fs::path folder = fs::temp_directory_path() / ("quindral_spectrum_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path first = folder / "first.bmp", second = folder / "second.bmp";
  ASSERT_EQ(RunTool({QString::fromStdString(first.string())}), 0);
  ASSERT_EQ(RunTool({QString::fromStdString(second.string())}), 0);
  const std::string bytes = Slurp(first);
  EXPECT_EQ(bytes, Slurp(second));
  EXPECT_EQ(bytes, Slurp(QUINDRAL_SPECTRUM_PICTURE)) << "the picture beside the program is the tool's";
  // Each row is 3238 × 3 = 9714 bytes, rounded up to 9716; the header takes 54 bytes.
  EXPECT_EQ(bytes.size(), 54U + 9716U * kSpectrumPictureHeight); // 3238 pixels of 3 bytes, padded to 4
  // Offset 28 of a BMP header holds the bit count.
  EXPECT_EQ(bytes[28], 24);                                      // bits a pixel

  const QImage picture = ReadBmpFile(first.string());
  ASSERT_EQ(picture.width(), 3238);
  // The mask drops alpha, so only RGB is compared.
  const auto at = [&](int x) { return picture.pixel(x, 0) & 0xFFFFFFU; };
  EXPECT_EQ(at(431), 0xFFFFFFU);  // 379.99 nm
  EXPECT_NE(at(432), 0xFFFFFFU);  // 380.18 nm
  EXPECT_NE(at(2587), 0xFFFFFFU); // 780.17 nm, the colour of 780 nm
  EXPECT_EQ(at(2588), 0xFFFFFFU); // 780.36 nm
  for (int x : {0, 432, 1347, 3237}) {
    const TColor c = VisibleSpectrumColor(SpectrumLambda(x));
    EXPECT_EQ(at(x), (static_cast<QRgb>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c))) << x;
  }

  EXPECT_EQ(RunTool({}), 2); // no output named
  fs::remove_all(folder);
}

} // namespace
