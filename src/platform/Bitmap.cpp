#include "platform/Bitmap.h"

#include "platform/BmpFile.h"
#include "platform/Exceptions.h"
#include "platform/QtColors.h"

#include <QImage>

#include <algorithm>

TBitmap::TBitmap() : FImage(std::make_unique<QImage>()), FCanvas(std::make_unique<TCanvas>(FImage.get())) {}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return FImage->width(); }
int TBitmap::Height() const { return FImage->height(); }

void TBitmap::SetSize(int width, int height) {
  FCanvas->Release();
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == 0 || height == 0) {
    *FImage = QImage();
    return;
  }
  // a new picture starts white
  *FImage = QImage(width, height, QImage::Format_RGB32);
  FImage->fill(ToQRgb(clWhite));
}

void TBitmap::SetWidth(int width) { SetSize(width, Height()); }
void TBitmap::SetHeight(int height) { SetSize(Width(), height); }

TCanvas& TBitmap::Canvas() { return *FCanvas; }

TColor TBitmap::Pixel(int x, int y) const {
  FCanvas->Release();
  if (x < 0 || y < 0 || x >= FImage->width() || y >= FImage->height()) return 0;
  return FromQRgb(FImage->pixel(x, y));
}

void TBitmap::SetPixel(int x, int y, TColor c) {
  FCanvas->Release();
  if (x < 0 || y < 0 || x >= FImage->width() || y >= FImage->height()) return;
  FImage->setPixel(x, y, ToQRgb(c));
}

void TBitmap::LoadFromFile(const std::string& path) {
  QImage loaded = ReadBmpFile(path);
  FCanvas->Release();
  *FImage = loaded.convertToFormat(QImage::Format_RGB32);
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
