#include "platform/BmpFile.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t FileHeaderSize = 14, InfoHeaderSize = 40;
constexpr std::int32_t PixelsPerMeter = 3780; // 96 dots per inch

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(v & 0xFF);
  out.push_back(v >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
}

} // namespace

void WriteBmpFile(const std::string& path, const QImage& picture) {
  const QImage image =
      picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
  const std::uint32_t width = image.width(), height = image.height();
  const std::uint32_t rowSize = (width * 3 + 3) / 4 * 4;
  const std::uint32_t dataSize = rowSize * height;
  std::vector<std::uint8_t> out;
  out.reserve(FileHeaderSize + InfoHeaderSize + dataSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, FileHeaderSize + InfoHeaderSize + dataSize);
  Put32(out, 0); // reserved
  Put32(out, FileHeaderSize + InfoHeaderSize);
  Put32(out, InfoHeaderSize);
  Put32(out, width);
  Put32(out, height); // positive: bottom-up
  Put16(out, 1);      // planes
  Put16(out, 24);
  Put32(out, 0); // BI_RGB
  Put32(out, dataSize);
  Put32(out, PixelsPerMeter);
  Put32(out, PixelsPerMeter);
  Put32(out, 0); // colours used
  Put32(out, 0); // important colours
  for (int y = static_cast<int>(height) - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (std::uint32_t x = 0; x < width; ++x) {
      out.push_back(qBlue(row[x]));
      out.push_back(qGreen(row[x]));
      out.push_back(qRed(row[x]));
    }
    out.insert(out.end(), rowSize - width * 3, 0);
  }
  TBinaryFile file;
  file.Rewrite(path);
  file.BlockWrite(out.data(), out.size());
  file.Close();
}

namespace {

// The largest picture accepted, so that a header cannot make us allocate what it likes:
// 64 MB of 32-bit pixels, far beyond a chart picture or a colour spectrum (3238 x 1).
constexpr std::int64_t MaxPictureSide = 16384;
constexpr std::int64_t MaxPicturePixels = 4096LL * 4096;
constexpr std::int64_t CoreHeaderSize = 12, LargestHeaderSize = 124;
// Run-length data is decoded into the capped picture, so its file needs no more than this.
constexpr std::int64_t MaxFileSize = FileHeaderSize + LargestHeaderSize + 1024 + 4 * MaxPicturePixels;
constexpr std::int64_t MaxRunLength = 255;

enum : std::uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };

std::uint32_t Get32(const std::uint8_t* p) {
  return p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

[[noreturn]] void Refuse() { throw Exception("Bitmap image is not valid"); }

// Checks the headers against each other and against the file's size; answers how many bytes
// of the file the picture needs.
std::int64_t CheckedPictureBytes(const std::uint8_t* head, std::int64_t headBytes, std::int64_t fileSize) {
  if (headBytes < FileHeaderSize + CoreHeaderSize || head[0] != 'B' || head[1] != 'M') Refuse();
  const std::int64_t offset = Get32(head + 10);
  const std::int64_t infoSize = Get32(head + 14);
  std::int64_t width = 0, height = 0;
  std::uint32_t planes = 0, bits = 0, compression = BI_RGB;
  if (infoSize == CoreHeaderSize) {
    width = Get16(head + 18);
    height = Get16(head + 20);
    planes = Get16(head + 22);
    bits = Get16(head + 24);
  } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 || infoSize == 124) {
    if (headBytes < FileHeaderSize + 40) Refuse();
    width = static_cast<std::int32_t>(Get32(head + 18));
    height = static_cast<std::int32_t>(Get32(head + 22)); // negative: top-down
    planes = Get16(head + 26);
    bits = Get16(head + 28);
    compression = Get32(head + 30);
  } else {
    Refuse();
  }
  const std::int64_t rows = height < 0 ? -height : height;
  if (width < 1 || rows < 1 || planes != 1) Refuse();
  const bool bitsKnown = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  const bool compressionFits = compression == BI_RGB || (compression == BI_RLE8 && bits == 8 && height > 0) ||
                               (compression == BI_RLE4 && bits == 4 && height > 0) ||
                               (compression == BI_BITFIELDS && (bits == 16 || bits == 32));
  if (!bitsKnown || !compressionFits) Refuse();
  if (offset < FileHeaderSize + infoSize || offset >= fileSize) Refuse();
  if (width > MaxPictureSide || rows > MaxPictureSide || width * rows > MaxPicturePixels)
    throw Exception("Bitmap image is too large");
  if (compression == BI_RLE8 || compression == BI_RLE4) {
    // A run of two bytes paints at most 255 pixels, and skips or an early end leave pixels
    // unpainted; a picture larger than its runs could paint is refused, so that a few bytes
    // never make us allocate a whole picture.
    if (fileSize > MaxFileSize || 2 * width * rows > MaxRunLength * (fileSize - offset))
      throw Exception("Bitmap image is too large");
    return fileSize;
  }
  const std::int64_t needed = offset + (width * bits + 31) / 32 * 4 * rows;
  if (needed > fileSize) Refuse();
  return needed;
}

} // namespace

QImage ReadBmpFile(const std::string& path) {
  TBinaryFile file;
  file.Reset(path);
  const std::int64_t size = file.FileSize();
  std::uint8_t head[FileHeaderSize + 40] = {};
  const std::int64_t headBytes = std::min<std::int64_t>(size, sizeof head);
  if (headBytes > 0) file.BlockRead(head, static_cast<std::size_t>(headBytes));
  // nothing is allocated for the picture before its header has been checked
  const std::int64_t needed = CheckedPictureBytes(head, headBytes, size);
  QByteArray bytes(static_cast<qsizetype>(needed), '\0');
  std::copy(head, head + headBytes, bytes.data());
  file.BlockRead(bytes.data() + headBytes, static_cast<std::size_t>(needed - headBytes));
  file.Close();
  QImage image;
  if (!image.loadFromData(bytes, "BMP") || image.isNull()) throw Exception("Bitmap image is not valid");
  return image;
}
