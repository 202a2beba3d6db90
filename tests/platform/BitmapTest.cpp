/*
 * Tests TBitmap: sizing and the pixels outside the picture, resizing and sharing while a canvas
 * painter is open, and saving and loading BMP files. Paint fills a small picture whose pixels all
 * differ, so that a misplaced or swapped pixel shows. The BMP test reads the saved bytes field by
 * field with Le16 and Le32. It then reloads the file and compares every pixel. Files go under the
 * temporary directory and are removed at the end.
 */
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"

#include "support/SavePng.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("quindral_bitmap_" + name)).string();
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as raw bytes; a missing file gives an empty string.
  return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t Le32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  // Builds a little-endian field from the highest byte down; the bytes 36 00 00 00 give 54.
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}
std::uint16_t Le16(const std::string& s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

// A picture whose every pixel differs, 5 wide so that BMP rows need padding.
void Paint(TBitmap& b) {
  // A width of 5 makes each 24-bit row 15 bytes, which must be padded to 16. The channel values
  // peak at 161, 142 and 83, all within a byte.
  b.SetSize(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) b.SetPixel(x, y, RGBColor(40 * x + 1, 70 * y + 2, 10 * x + 20 * y + 3));
}

TEST(Bitmap, StartsEmptyAndEachNewSizeStartsWhite) {
  TBitmap b;
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 0);
  // Pixel answers 0 for any position outside the picture, including on an empty one.
  EXPECT_EQ(b.Pixel(0, 0), 0U);
  b.SetSize(4, 3);
  b.SetPixel(1, 1, clRed);
  // Setting the same size again still repaints the picture white, as the check at (1,1) shows.
  b.SetSize(4, 3);
  EXPECT_EQ(b.Pixel(1, 1), clWhite);
  EXPECT_EQ(b.Image().format(), QImage::Format_RGB32);
  b.SetWidth(7);
  b.SetHeight(2);
  EXPECT_EQ(b.Width(), 7);
  EXPECT_EQ(b.Height(), 2);
  b.SetPixel(7, 0, clRed); // outside: nothing
  EXPECT_EQ(b.Pixel(7, 0), 0U);
  EXPECT_EQ(b.Pixel(-1, 0), 0U);
}

TEST(Bitmap, ResizingWhileTheCanvasPaintsIsSafe) {
  TBitmap b;
  b.SetSize(10, 10);
  b.Canvas().Brush.Style = bsCross; // keeps a painter open on the picture
  b.Canvas().FillRect(0, 0, 10, 10);
  // Resizing while the cross brush keeps a painter open must leave the canvas drawing on the new
  // pixels; the check expects the border black and the inside blue.
  b.SetSize(30, 20);
  b.Canvas().Brush.Style = bsSolid;
  b.Canvas().Brush.Color = clBlue;
  b.Canvas().Rectangle(0, 0, 30, 20);
  EXPECT_EQ(b.Pixel(29, 19), clBlack);
  EXPECT_EQ(b.Pixel(15, 10), clBlue);
}

// Two pictures sharing their pixels: drawing on either, with a painter or directly, leaves the other
// as it was, and so does a picture that takes new pixels because all of its own are to be drawn.
TEST(Bitmap, ASharedPictureKeepsItsPixelsWhateverTheOtherDraws) {
  TBitmap a, b, c;
  Paint(a);
  // Kept so that c can be compared later with the picture before any drawing.
  const QImage painted = a.Image().copy();
  a.Canvas().Brush.Style = bsCross; // keeps a painter open on the picture
  a.Canvas().FillRect(0, 0, 1, 1);
  const QImage before = a.Image().copy();
  b.Share(a);
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(b.Height(), 3);
  EXPECT_EQ(b.Image(), before);
  // Filling a while b shares its pixels must leave b as it was.
  a.Canvas().FillRect(0, 0, 5, 3);
  EXPECT_EQ(b.Image(), before);
  b.Canvas().Draw(0, 0, a); // onto a picture of its own again
  EXPECT_EQ(b.Image(), a.Image());
  b.SetPixel(2, 1, clRed);
  EXPECT_NE(a.Pixel(2, 1), clRed);

  Paint(a);
  c.Share(a);
  // Renew keeps the size, but a then draws on pixels that c does not share.
  a.Renew();
  EXPECT_EQ(a.Width(), 5);
  EXPECT_EQ(a.Image().size(), c.Image().size());
  a.Canvas().Brush.Style = bsSolid;
  a.Canvas().Brush.Color = clBlue;
  a.Canvas().FillRect(0, 0, 5, 3);
  EXPECT_EQ(c.Image(), painted);
  EXPECT_EQ(a.Pixel(4, 2), clBlue);
}

TEST(Bitmap, SavesAWindowsBmpAndReadsItBack) {
  TBitmap b;
  Paint(b);
  b.Canvas().Pen.Color = clBlue;
  b.Canvas().MoveTo(0, 2);
  b.Canvas().LineTo(3, 2); // still painting when it is saved
  const auto path = TempPath("roundtrip.bmp");
  b.SaveToFile(path);
  SavePng(b.Image(), "Bitmap_RoundTrip");

  const std::string file = Slurp(path);
  // A 14-byte file header, a 40-byte info header, and three rows of 16 bytes make 102 bytes.
  ASSERT_EQ(file.size(), 14U + 40U + 3U * 16U); // 5 pixels of 3 bytes padded to 16
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(Le32(file, 2), file.size());
  EXPECT_EQ(Le32(file, 10), 54U); // pixels follow the headers
  EXPECT_EQ(Le32(file, 14), 40U); // BITMAPINFOHEADER
  EXPECT_EQ(Le32(file, 18), 5U);
  EXPECT_EQ(Le32(file, 22), 3U); // positive: bottom-up
  EXPECT_EQ(Le16(file, 26), 1U);
  EXPECT_EQ(Le16(file, 28), 24U);
  EXPECT_EQ(Le32(file, 30), 0U); // uncompressed
  // the first stored row is the bottom one, blue green red
  EXPECT_EQ(static_cast<unsigned char>(file[54]), 0xFF);
  // Offset 54 starts the bottom row's first pixel, which the line drew pure blue; its red byte at
  // 56 is 0.
  EXPECT_EQ(static_cast<unsigned char>(file[56]), 0x00);
  // Offset 54 + 12 + 2 = 68 is the red byte of pixel (4,2), the last one on the bottom row.
  EXPECT_EQ(static_cast<unsigned char>(file[54 + 3 * 4 + 2]), GetRValue(b.Pixel(4, 2)));

  TBitmap back;
  back.LoadFromFile(path);
  ASSERT_EQ(back.Width(), 5);
  ASSERT_EQ(back.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(back.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
  std::remove(path.c_str());
}

TEST(Bitmap, ReadsThePicturesOfOtherPrograms) {
  TBitmap b;
  Paint(b);
  const auto path = TempPath("other.bmp");
  const QImage painted = b.Image().copy();
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_Indexed8}) {
    // Threshold dithering maps each pixel onto a palette entry without spreading error to its
    // neighbours.
    QImage written = format == QImage::Format_Indexed8 ? painted.convertToFormat(format, Qt::ThresholdDither)
                                                       : painted.convertToFormat(format);
    ASSERT_TRUE(written.save(QString::fromStdString(path), "BMP"));
    TBitmap back;
    back.LoadFromFile(path);
    ASSERT_EQ(back.Width(), 5) << format;
    EXPECT_EQ(back.Image().format(), QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(back.Image().pixel(x, y), written.pixel(x, y) | 0xFF000000U) << format;
  }
  std::remove(path.c_str());
}

TEST(Bitmap, FileErrors) {
  TBitmap b;
  b.SetSize(2, 2);
  EXPECT_THROW(b.SaveToFile("/nonexistent-folder/x.bmp"), EInOutError);
  EXPECT_THROW(b.LoadFromFile(TempPath("missing.bmp")), EInOutError);

  const auto path = TempPath("notabitmap.bmp");
  std::ofstream(path, std::ios::binary) << "BM this is text, not a picture";
  b.SetPixel(0, 0, clRed);
  // The EInOutError handler comes first, so that this error is told apart from any other
  // Exception.
  try {
    b.LoadFromFile(path);
    FAIL() << "no error";
  } catch (const EInOutError&) {
    FAIL() << "a bad picture is not an I/O error";
  } catch (const Exception&) {
  }
  EXPECT_EQ(b.Pixel(0, 0), clRed) << "a failed load keeps the picture";
  // An empty file must also fail to load.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "";
  EXPECT_THROW(b.LoadFromFile(path), Exception);
  std::remove(path.c_str());
}

} // namespace
