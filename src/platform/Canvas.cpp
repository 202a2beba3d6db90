#include "platform/Canvas.h"

#include "platform/Bitmap.h"
#include "platform/CanvasFont.h"
#include "platform/QtColors.h"

#include <QBrush>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>

namespace {

// The C library's fill of wide characters is the widest 32-bit fill this processor has; a refresh's
// band of a few pixels a row is filled quicker than the call is made.
void FillPixels(QRgb* from, QRgb* to, QRgb rgb) {
  static_assert(sizeof(wchar_t) == sizeof(QRgb));
  constexpr std::ptrdiff_t kShort = 16;
  if (to - from <= kShort) {
    for (; from < to; ++from) *from = rgb;
    return;
  }
  std::wmemset(reinterpret_cast<wchar_t*>(from), static_cast<wchar_t>(rgb), static_cast<std::size_t>(to - from));
}

} // namespace

TCanvas::TCanvas(QPaintDevice* device) { SetDevice(device); }

TCanvas::~TCanvas() { Release(); }

void TCanvas::Release() {
  if (FPainter && FPainter->isActive()) FPainter->end();
}

bool TCanvas::BeginPaint() { return FDevice && Painter().isActive(); }

void TCanvas::SetDevice(QPaintDevice* device) {
  Release();
  FDevice = device;
  // asked once: a device's kind never changes, and asking costs a call through its table
  FImage = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
  FRatio = FImage ? FImage->devicePixelRatio() : 1;
}

QPainter& TCanvas::Painter() {
  if (!FPainter) FPainter = std::make_unique<QPainter>();
  if (!FPainter->isActive() && FDevice && FPainter->begin(FDevice)) {
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setRenderHint(QPainter::TextAntialiasing, false);
    FPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    FPainter->setBackgroundMode(Qt::TransparentMode);
    if (FFontCache) FFontCache->Painted = TFontCache::kNone; // a new painter starts from the default font
  }
  return *FPainter;
}

bool TCanvas::Ready() const {
  if (FImage) return !FImage->isNull();
  return FDevice && FDevice->width() > 0 && FDevice->height() > 0;
}

// Pictures of 32-bit pixels are read and written directly; anything else goes through the painter.
QImage* TCanvas::ImageDevice() const { return FImage && FImage->depth() == 32 ? FImage : nullptr; }

void TCanvas::FillRect(int left, int top, int right, int bottom) {
  const TRect rect{left, top, right, bottom};
  FillRects({&rect, 1});
}

// The chart fills its whole picture at every redraw, in a few overlapping rectangles: on a
// picture the rows are written directly, each span of a row once.
void TCanvas::FillRects(std::span<const TRect> rects) {
  if (Brush.Style == bsClear || !Ready()) return;
  QImage* image = ImageDevice();
  constexpr std::size_t kMaxRects = 8; // the chart's fills have at most four
  if (!image || Brush.Style != bsSolid || rects.size() > kMaxRects) {
    // hatches set the same pixels however often they are laid
    for (const TRect& r : rects) FillWithBrush(r.Left, r.Top, r.Right, r.Bottom);
    return;
  }
  // clipped, in order of their left edges, so that the spans of a row merge as they come
  std::array<TRect, kMaxRects> clipped;
  std::size_t count = 0;
  int top = image->height(), bottom = 0;
  for (const TRect& logical : rects) {
    const TRect r = FRatio == 1 ? logical : DeviceRect(logical);
    const TRect c{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, image->width()),
                  std::min(r.Bottom, image->height())};
    if (c.Left >= c.Right || c.Top >= c.Bottom) continue;
    std::size_t k = count++;
    for (; k > 0 && clipped[k - 1].Left > c.Left; --k) clipped[k] = clipped[k - 1];
    clipped[k] = c;
    top = std::min(top, c.Top);
    bottom = std::max(bottom, c.Bottom);
  }
  if (count == 0) return;
  const QRgb rgb = ToQRgb(Brush.Color);
  uchar* bits = image->bits();
  const qsizetype stride = image->bytesPerLine();
  if (count == 1) {
    // a run's refresh fills a band a few pixels wide: the merging below would cost more per row
    const TRect& c = clipped[0];
    for (int y = c.Top; y < c.Bottom; ++y) {
      auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
      FillPixels(row + c.Left, row + c.Right, rgb);
    }
    return;
  }
  for (int y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
    int from = 0, to = 0; // the open span
    for (std::size_t k = 0; k < count; ++k) {
      const TRect& c = clipped[k];
      if (y < c.Top || y >= c.Bottom) continue;
      if (c.Left > to) {
        FillPixels(row + from, row + to, rgb);
        from = c.Left;
      }
      to = std::max(to, c.Right);
    }
    FillPixels(row + from, row + to, rgb);
  }
}

// Hatches leave the pixels between their lines as they were, as the painter's
// transparent background mode does.
void TCanvas::FillWithBrush(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  Painter().fillRect(QRect(left, top, right - left, bottom - top), ToQBrush(Brush));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (!Ready() || x < 0 || y < 0) return;
  if (FRatio != 1 && ImageDevice()) {
    const int dot = DotSize();
    const TRect r = FDevicePixels ? TRect{x, y, x + dot, y + dot} : DeviceRect({x, y, x + 1, y + 1});
    QImage& image = *ImageDevice();
    const QRgb rgb = ToQRgb(color);
    for (int row = r.Top; row < std::min(r.Bottom, image.height()); ++row)
      for (int column = r.Left; column < std::min(r.Right, image.width()); ++column)
        reinterpret_cast<QRgb*>(image.scanLine(row))[column] = rgb;
    return;
  }
  if (QImage* image = ImageDevice()) {
    if (x < image->width() && y < image->height()) reinterpret_cast<QRgb*>(image->scanLine(y))[x] = ToQRgb(color);
    return;
  }
  if (x >= FDevice->width() || y >= FDevice->height()) return;
  // a unit square, as the lines' pixels are drawn on such devices
  Painter().fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

TColor TCanvas::GetPixel(int x, int y) {
  QImage* image = ImageDevice();
  if (!image || x < 0 || y < 0) return clBlack;
  x = Edge(x);
  y = Edge(y);
  if (x >= image->width() || y >= image->height()) return clBlack;
  return FromQRgb(image->pixel(x, y));
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  const QImage& source = bitmap.Image();
  if (source.isNull() || !Ready()) return;
  QImage* image = ImageDevice();
  if (image && image != &source && image->format() == source.format() &&
      image->devicePixelRatio() == source.devicePixelRatio()) {
    // pictures of one ratio are copied device pixel for device pixel
    x = Edge(x);
    y = Edge(y);
    // a picture that shares the source's pixels already shows them
    if (x == 0 && y == 0 && image->constBits() == source.constBits() && image->size() == source.size() &&
        image->bytesPerLine() == source.bytesPerLine())
      return;
    const int l = std::max(x, 0), r = std::min(x + source.width(), image->width());
    const int t = std::max(y, 0), b = std::min(y + source.height(), image->height());
    if (l >= r || t >= b) return;
    for (int row = t; row < b; ++row) {
      const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(row - y)) + (l - x);
      std::memcpy(reinterpret_cast<QRgb*>(image->scanLine(row)) + l, from, sizeof(QRgb) * (r - l));
    }
    return;
  }
  // RGB32 pixels are opaque, so blending leaves them unchanged
  Painter().drawImage(x, y, image == &source ? source.copy() : source);
}
