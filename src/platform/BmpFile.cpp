#include "platform/BmpFile.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"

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

QImage ReadBmpFile(const std::string& path) {
  TBinaryFile file;
  file.Reset(path);
  const auto size = file.FileSize();
  QByteArray bytes(static_cast<qsizetype>(size), '\0');
  if (size > 0) file.BlockRead(bytes.data(), static_cast<std::size_t>(size));
  file.Close();
  QImage image;
  if (!bytes.startsWith("BM") || !image.loadFromData(bytes, "BMP") || image.isNull())
    throw Exception("Bitmap image is not valid");
  return image;
}
