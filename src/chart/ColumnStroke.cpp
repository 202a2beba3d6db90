#include "chart/ColumnStroke.h"

#include "platform/QtColors.h"

#include <QImage>
#include <QPaintDevice>

#include <algorithm>

TColumnStroke::TColumnStroke(TCanvas& canvas) : FCanvas(canvas) {
  QPaintDevice* device = canvas.Device();
  // a picture that scales gets its strokes through the canvas, which knows its device pixels
  if (canvas.Pen.Width > 1 || canvas.Pen.Style != psSolid || canvas.PixelRatio() != 1 || !device ||
      device->devType() != QInternal::Image)
    return;
  auto* image = static_cast<QImage*>(device);
  if (image->depth() != 32 || image->isNull()) return;
  // the picture's own pixels from here on, not a copy it shared
  canvas.Release();
  FBits = image->bits();
  FStride = image->bytesPerLine();
  FWidth = image->width();
  FHeight = image->height();
  FPixel = ToQRgb(canvas.Pen.Color);
}

void TColumnStroke::Draw(int x, int top, int bottom) {
  if (!FBits) {
    FCanvas.MoveTo(x, top);
    FCanvas.LineTo(x, bottom);
    return;
  }
  if (x < 0 || x >= FWidth) return;
  top = std::max(top, 0);
  bottom = std::min(bottom, FHeight);
  unsigned char* p = FBits + top * FStride + x * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t));
  for (int y = top; y < bottom; ++y, p += FStride) *reinterpret_cast<std::uint32_t*>(p) = FPixel;
}

void TColumnStroke::SetColor(TColor color) {
  FCanvas.Pen.Color = color;
  FPixel = ToQRgb(color);
}
