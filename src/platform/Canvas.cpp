#include "platform/Canvas.h"

#include "platform/Bitmap.h"
#include "platform/CanvasFont.h"
#include "platform/QtColors.h"

#include <QBrush>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cstring>

TCanvas::TCanvas(QPaintDevice* device) : FDevice(device) {}

TCanvas::~TCanvas() { Release(); }

void TCanvas::Release() {
  if (FPainter && FPainter->isActive()) FPainter->end();
}

bool TCanvas::BeginPaint() { return FDevice && Painter().isActive(); }

void TCanvas::SetDevice(QPaintDevice* device) {
  Release();
  FDevice = device;
}

QPainter& TCanvas::Painter() {
  if (!FPainter) FPainter = std::make_unique<QPainter>();
  if (!FPainter->isActive() && FDevice && FPainter->begin(FDevice)) {
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setRenderHint(QPainter::TextAntialiasing, false);
    FPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    FPainter->setBackgroundMode(Qt::TransparentMode);
  }
  return *FPainter;
}

bool TCanvas::Ready() const { return FDevice && FDevice->width() > 0 && FDevice->height() > 0; }

// Pictures of 32-bit pixels are read and written directly; anything else goes through the painter.
QImage* TCanvas::ImageDevice() const {
  if (!FDevice || FDevice->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(FDevice);
  return image->depth() == 32 ? image : nullptr;
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
  if (Brush.Style == bsClear || right <= left || bottom <= top || !Ready()) return;
  QImage* image = ImageDevice();
  if (image && Brush.Style == bsSolid) {
    // the chart fills its whole picture at every redraw: write the rows directly
    const int l = std::max(left, 0), r = std::min(right, image->width());
    const int t = std::max(top, 0), b = std::min(bottom, image->height());
    if (l >= r || t >= b) return;
    const QRgb rgb = ToQRgb(Brush.Color);
    for (int y = t; y < b; ++y) {
      auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
      std::fill(row + l, row + r, rgb);
    }
    return;
  }
  FillWithBrush(left, top, right, bottom);
}

// Hatches leave the pixels between their lines as they were, as the painter's
// transparent background mode does.
void TCanvas::FillWithBrush(int left, int top, int right, int bottom) {
  if (Brush.Style == bsClear || right <= left || bottom <= top || !Ready()) return;
  Painter().fillRect(QRect(left, top, right - left, bottom - top), ToQBrush(Brush));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (!Ready() || x < 0 || y < 0 || x >= FDevice->width() || y >= FDevice->height()) return;
  if (QImage* image = ImageDevice()) {
    image->setPixel(x, y, ToQRgb(color));
    return;
  }
  // a unit square, as the lines' pixels are drawn on such devices
  Painter().fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

TColor TCanvas::GetPixel(int x, int y) {
  QImage* image = ImageDevice();
  if (!image || x < 0 || y < 0 || x >= image->width() || y >= image->height()) return clBlack;
  return FromQRgb(image->pixel(x, y));
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  const QImage& source = bitmap.Image();
  if (source.isNull() || !Ready()) return;
  QImage* image = ImageDevice();
  if (image && image != &source && image->format() == source.format()) {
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
