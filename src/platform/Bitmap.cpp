/*
 * Wraps a QImage and a TCanvas that paints on it, keeping the logical size and the device pixel
 * ratio apart from the image's own size. Each method that reads or replaces the image first calls
 * Release so the canvas's painter has finished with it, and each replacement ends with SetDevice
 * so the canvas takes up the new image and its ratio.
 */
#include "platform/Bitmap.h"

#include "platform/BmpFile.h"
#include "platform/Exceptions.h"
#include "platform/QtColors.h"

#include <QImage>

#include <algorithm>
#include <cmath>

TBitmap::TBitmap() : FImage(std::make_unique<QImage>()), FCanvas(std::make_unique<TCanvas>(FImage.get())) {}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return FWidth; }
int TBitmap::Height() const { return FHeight; }

void TBitmap::SetSize(int width, int height) {
  FCanvas->Release();
  width = std::max(width, 0);
  height = std::max(height, 0);
  // A side of zero or less gives a null image with both sizes 0.
  if (width == 0 || height == 0) {
    FWidth = FHeight = 0;
    *FImage = QImage();
    FCanvas->SetDevice(FImage.get());
    return;
  }
  FWidth = width;
  FHeight = height;
  // a new picture starts white; its device pixels cover every logical one, the last ones whole
  *FImage =
      QImage(FRatio == 1 ? width : static_cast<int>(std::ceil(width * FRatio - kRatioSlack)),
             FRatio == 1 ? height : static_cast<int>(std::ceil(height * FRatio - kRatioSlack)), QImage::Format_RGB32);
  FImage->setDevicePixelRatio(FRatio);
  FImage->fill(ToQRgb(clWhite));
  FCanvas->SetDevice(FImage.get());
}

void TBitmap::SetPixelRatio(double ratio) {
  // Zero, negative and NaN ratios are ignored, since NaN fails the comparison too.
  if (!(ratio > 0) || ratio == FRatio) return;
  FRatio = ratio;
  SetSize(FWidth, FHeight);
}

void TBitmap::SetWidth(int width) { SetSize(width, Height()); }
void TBitmap::SetHeight(int height) { SetSize(Width(), height); }

TCanvas& TBitmap::Canvas() { return *FCanvas; }

void TBitmap::Share(const TBitmap& from) {
  if (&from == this) return;
  FCanvas->Release();
  *FImage = from.Image();
  FWidth = from.FWidth;
  FHeight = from.FHeight;
  FRatio = from.FRatio;
  FCanvas->SetDevice(FImage.get());
}

void TBitmap::Renew() {
  // A null image or one not shared with another picture has nothing to give up; otherwise a new
  // uninitialised image of the same size, format and ratio replaces it.
  if (FImage->isNull() || FImage->isDetached()) return;
  FCanvas->Release();
  QImage fresh(FImage->width(), FImage->height(), FImage->format());
  fresh.setDevicePixelRatio(FImage->devicePixelRatio());
  *FImage = std::move(fresh);
  FCanvas->SetDevice(FImage.get());
}

TColor TBitmap::Pixel(int x, int y) const {
  FCanvas->Release();
  // Release is called even for reading, so that pending painting has reached the pixels.
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return 0;
  return FromQRgb(FImage->pixel(DeviceEdge(x, FRatio), DeviceEdge(y, FRatio)));
}

void TBitmap::SetPixel(int x, int y, TColor c) {
  FCanvas->Release();
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
  if (FRatio == 1) {
    FImage->setPixel(x, y, ToQRgb(c));
    return;
  }
  // At ratios above 1 a logical pixel covers a block of device pixels; the block is clipped to the
  // image at the right and bottom edges.
  const int right = std::min(DeviceEdge(x + 1, FRatio), FImage->width());
  const int bottom = std::min(DeviceEdge(y + 1, FRatio), FImage->height());
  for (int row = DeviceEdge(y, FRatio); row < bottom; ++row)
    for (int column = DeviceEdge(x, FRatio); column < right; ++column) FImage->setPixel(column, row, ToQRgb(c));
}

void TBitmap::LoadFromFile(const std::string& path) {
  QImage loaded = ReadBmpFile(path);
  FCanvas->Release();
  *FImage = loaded.convertToFormat(QImage::Format_RGB32);
  FRatio = 1;
  FWidth = FImage->width();
  FHeight = FImage->height();
  FCanvas->SetDevice(FImage.get());
}

void TBitmap::SaveToFile(const std::string& path) const { WriteBmpFile(path, Image()); }

const QImage& TBitmap::Image() const {
  FCanvas->Release();
  return *FImage;
}

QImage& TBitmap::Image() {
  FCanvas->Release();
  return *FImage;
}
