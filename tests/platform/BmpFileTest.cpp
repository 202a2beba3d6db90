/*
 * Checks ReadBmpFile against BMP files built byte by byte in a temporary folder. Malformed or
 * inconsistent headers must raise the "not valid" error, and oversized pictures the "too large"
 * error. Other layouts of good pictures must decode to the expected pixels. Bmp wraps the given
 * pixel bytes in a file header, an info header and an optional palette; the fixture writes that
 * string to a per-test folder, and Refusal turns the outcome into one string that each case
 * compares. A refused load into a TBitmap must leave the picture it holds unchanged.
 */
#include "platform/BmpFile.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Appends the lowest `bytes` bytes of v, least significant first; e.g. Put(s, 0x0102, 2) appends
// 0x02 then 0x01. Higher bytes are dropped, so a negative width cast to uint32 keeps its
// two's-complement low bytes.
void Put(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The info-header fields that cases vary; the defaults describe a valid 2 x 2 picture of 24 bits a
// pixel, uncompressed and without palette, matching kTwoByTwo.
struct TBmpHeader {
  std::uint32_t InfoSize = 40;
  std::int32_t Width = 2, Height = 2;
  std::uint16_t Planes = 1, Bits = 24;
  std::uint32_t Compression = 0;
  std::string Palette = {};
  std::int64_t Offset = -1; // -1: right after the headers and the palette
};

// A BMP file: the headers as given, then the pixel bytes.
std::string Bmp(const TBmpHeader& h, const std::string& pixels) {
  std::string info;
  Put(info, h.InfoSize, 4);
  // A 12-byte header holds width, height, planes and bits in two bytes each and nothing more, so
  // no compression or palette count is written.
  if (h.InfoSize == 12) {
    Put(info, static_cast<std::uint32_t>(h.Width), 2);
    Put(info, static_cast<std::uint32_t>(h.Height), 2);
    Put(info, h.Planes, 2);
    Put(info, h.Bits, 2);
  } else {
    Put(info, static_cast<std::uint32_t>(h.Width), 4);
    Put(info, static_cast<std::uint32_t>(h.Height), 4);
    Put(info, h.Planes, 2);
    Put(info, h.Bits, 2);
    Put(info, h.Compression, 4);
    // The image size field is taken from the pixel bytes actually given, even in cases whose width
    // and height claim more.
    Put(info, static_cast<std::uint32_t>(pixels.size()), 4);
    Put(info, 3780, 4);
    Put(info, 3780, 4);
    // Palette entries are four bytes each, so the 8-byte palettes below give a count of 2.
    Put(info, static_cast<std::uint32_t>(h.Palette.size() / 4), 4);
    Put(info, 0, 4);
    // Pads or cuts to the declared header size: the fields above take exactly 40 bytes, so 40
    // keeps them all and 20 cuts them short.
    info.resize(h.InfoSize, '\0');
  }
  // With the defaults the pixels start at 14 + 40 + 0 = 54; with a 12-byte header, at 26.
  const std::uint32_t offset = h.Offset >= 0 ? static_cast<std::uint32_t>(h.Offset)
                                             : 14 + h.InfoSize + static_cast<std::uint32_t>(h.Palette.size());
  std::string file = "BM";
  // The size field counts every byte appended, palette and trailing bytes included.
  Put(file, static_cast<std::uint32_t>(14 + info.size() + h.Palette.size() + pixels.size()), 4);
  Put(file, 0, 4);
  Put(file, offset, 4);
  return file + info + h.Palette + pixels;
}

class BmpFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The folder name joins the process id and the test name, so tests and concurrent runs never
    // share files; TearDown removes it.
    Folder = fs::temp_directory_path() / ("quindral_bmp_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }

  std::string File(const std::string& bytes, const std::string& name = "picture.bmp") {
    const std::string path = (Folder / name).string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // caller reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
  }

  // The error a refused file raises: a picture error, never an I/O error.
  std::string Refusal(const std::string& path) {
    // EInOutError is caught before Exception and reported with a prefix, so an I/O failure can
    // never equal a picture message; a file read without throwing yields "accepted".
    try {
      ReadBmpFile(path);
    } catch (const EInOutError& e) {
      return std::string("I/O error: ") + e.what();
    } catch (const Exception& e) {
      return e.what();
    }
    return "accepted";
  }

  fs::path Folder;
};

// Two rows of two 24-bit pixels, each 6 bytes padded with two zeros to 8 (a multiple of four).
// Bytes are blue, green, red, so the first pixel is qRgb(3, 2, 1).
const std::string kTwoByTwo = std::string("\x01\x02\x03\x04\x05\x06\0\0\x07\x08\x09\x0a\x0b\x0c\0\0", 16);

TEST_F(BmpFileTest, HeadersThatDisagreeWithTheFileAreRefusedBeforeDecoding) {
  const std::string notValid = "Bitmap image is not valid";
  // Each case breaks one agreement between headers and file: e.g. "one row short" keeps 8 of the
  // 16 bytes two padded rows need, and "headers only" cuts the 54 header bytes at 30.
  const struct {
    const char* What;
    std::string Bytes;
  } cases[] = {
      {"27 bytes claiming 16896 x 1024",
       std::string("\x42\x4d\x32\x01\x00\x40\x00\x00\x00\x00\x00\x00\x02\x00\x0c\x4d\x00\x00\x00\x42\x00\x04\x01\x00"
                   "\x18\x00\x00",
                   27)},
      {"pixels beyond the end", Bmp({.Offset = 1000}, kTwoByTwo)},
      {"pixels inside the headers", Bmp({.Offset = 20}, kTwoByTwo)},
      {"fewer pixel bytes than width x height x depth", Bmp({.Width = 100, .Height = 100}, kTwoByTwo)},
      {"one row short", Bmp({}, kTwoByTwo.substr(0, 8))},
      {"no width", Bmp({.Width = 0}, kTwoByTwo)},
      {"no height", Bmp({.Height = 0}, kTwoByTwo)},
      {"two planes", Bmp({.Planes = 2}, kTwoByTwo)},
      {"7 bits a pixel", Bmp({.Bits = 7}, kTwoByTwo)},
      {"embedded JPEG", Bmp({.Compression = 4}, kTwoByTwo)},
      {"run lengths of 24-bit pixels", Bmp({.Compression = 1}, kTwoByTwo)},
      {"unknown header size", Bmp({.InfoSize = 20}, kTwoByTwo)},
      {"headers only", Bmp({}, "").substr(0, 30)},
      {"text", "BM this is text, not a picture"},
      {"empty", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal(File(c.Bytes)), notValid) << c.What;
}

TEST_F(BmpFileTest, PicturesBeyondTheCapAreRefusedUnread) {
  // complete files, so that only their size refuses them
  const std::string wide = File(Bmp({.Width = 20000, .Height = 1}, std::string(60000, '\0')), "wide.bmp");
  // 20000 x 1 at 3 bytes a pixel needs exactly the 60000 bytes given, already a multiple of four.
  EXPECT_EQ(Refusal(wide), "Bitmap image is too large");
  // 4097 x 4097 pixels of 24 bits: 50 MB of zeros that are never read
  const std::string big = File(Bmp({.Width = 4097, .Height = 4097}, ""), "big.bmp");
  // A row of 4097 pixels takes 12291 bytes, padded to 12292, after 54 header bytes; resize_file
  // zero-fills the rest so the test need not write 50 MB.
  fs::resize_file(big, 54 + std::uintmax_t{12292} * 4097);
  EXPECT_EQ(Refusal(big), "Bitmap image is too large");
  // run lengths can describe a large picture in a few bytes
  const std::string palette = std::string("\0\0\0\0\xff\xff\xff\0", 8);
  // Only the two-byte end-of-picture code follows the headers, yet the size claims 25 million
  // pixels.
  const std::string rle = File(
      Bmp({.Width = 5000, .Height = 5000, .Bits = 8, .Compression = 1, .Palette = palette}, std::string("\0\x01", 2)),
      "rle.bmp");
  EXPECT_EQ(Refusal(rle), "Bitmap image is too large");

  // The bitmap already holds a red 1 x 1 picture, so the check after the refused load shows that
  // nothing was replaced.
  TBitmap b;
  b.SetSize(1, 1);
  b.SetPixel(0, 0, clRed);
  EXPECT_THROW(b.LoadFromFile(big), Exception);
  EXPECT_EQ(b.Pixel(0, 0), clRed) << "a refused picture keeps the one held";
}

TEST_F(BmpFileTest, OtherLayoutsOfGoodPicturesAreRead) {
  // top-down rows, a core header, trailing bytes after the pixels, 8-bit run lengths
  const std::string palette = std::string("\x00\x00\xff\x00\xff\x00\x00\x00", 8); // red, blue
  // Each case gives the colours expected at the top-left and bottom-right pixels. With height -2
  // the stored rows are read top first, so the first stored pixel, qRgb(3, 2, 1), becomes
  // top-left.
  const struct {
    const char* What;
    std::string Bytes;
    QRgb TopLeft, BottomRight;
  } cases[] = {
      {"bottom-up", Bmp({}, kTwoByTwo), qRgb(9, 8, 7), qRgb(6, 5, 4)},
      {"top-down", Bmp({.Height = -2}, kTwoByTwo), qRgb(3, 2, 1), qRgb(12, 11, 10)},
      {"core header", Bmp({.InfoSize = 12}, kTwoByTwo), qRgb(9, 8, 7), qRgb(6, 5, 4)},
      {"trailing bytes", Bmp({}, kTwoByTwo + std::string(100, 'x')), qRgb(9, 8, 7), qRgb(6, 5, 4)},
      // bottom row: 2 pixels of colour 0; top row: 2 of colour 1; end of picture
      {"run lengths",
       Bmp({.Bits = 8, .Compression = 1, .Palette = palette}, std::string("\x02\x00\x00\x00\x02\x01\x00\x01", 8)),
       qRgb(0, 0, 255), qRgb(255, 0, 0)},
  };
  for (const auto& c : cases) {
    QImage image;
    ASSERT_NO_THROW(image = ReadBmpFile(File(c.Bytes))) << c.What;
    ASSERT_EQ(image.size(), QSize(2, 2)) << c.What;
    // Alpha is forced to opaque before comparing, so images with or without an alpha channel both
    // match the opaque qRgb values.
    EXPECT_EQ(image.pixel(0, 0) | 0xFF000000U, c.TopLeft) << c.What;
    EXPECT_EQ(image.pixel(1, 1) | 0xFF000000U, c.BottomRight) << c.What;
  }
}

// Runs of two bytes paint at most 255 pixels each: a picture larger than its runs could
// paint is refused before Qt allocates it.
TEST_F(BmpFileTest, RunLengthPicturesAreNoLargerThanTheirRunsCanPaint) {
  const std::string palette = std::string("\0\0\0\0\xff\xff\xff\0", 8);
  const std::string endOfPicture("\0\x01", 2);
  const std::string fullRun("\xff\x01\0\x01", 4); // 255 pixels of colour 1, end of picture
  // In these cases the limit is 255 pixels for every two bytes of run data. The 2-byte end code
  // allows 255 x 1 but not 256 x 1 or 1 x 256, and the 4-byte run allows 510 x 1 but not 511 x 1.
  const struct {
    int Width, Height;
    std::string Runs;
    bool Read;
  } cases[] = {
      {255, 1, endOfPicture, true}, {256, 1, endOfPicture, false}, {1, 256, endOfPicture, false},
      {510, 1, fullRun, true},      {511, 1, fullRun, false},      {4096, 4096, endOfPicture, false},
  };
  for (const auto& c : cases) {
    // Labels every failure in this iteration with the picture's size.
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    const std::string path =
        File(Bmp({.Width = c.Width, .Height = c.Height, .Bits = 8, .Compression = 1, .Palette = palette}, c.Runs));
    // An accepted picture takes its declared size even where the runs paint fewer pixels, or none.
    if (c.Read) {
      QImage image;
      ASSERT_NO_THROW(image = ReadBmpFile(path));
      EXPECT_EQ(image.size(), QSize(c.Width, c.Height));
    } else {
      EXPECT_EQ(Refusal(path), "Bitmap image is too large");
    }
  }
}

} // namespace
