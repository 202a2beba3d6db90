#pragma once

#include "platform/Canvas.h"
#include "platform/Colors.h"

#include <memory>
#include <string>

class QImage;

// A sizable picture of 32-bit pixels with its canvas; reads and writes Windows BMP files.
class TBitmap {
public:
  TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;
  ~TBitmap();

  int Width() const;
  int Height() const;
  void SetSize(int width, int height); // keeps nothing of the old picture
  void SetWidth(int width);
  void SetHeight(int height);

  TCanvas& Canvas();
  TColor Pixel(int x, int y) const;      // pixel access; outside the picture reads 0
  void SetPixel(int x, int y, TColor c); // outside the picture does nothing

  void LoadFromFile(const std::string& path);     // raises EInOutError or Exception when unreadable
  void SaveToFile(const std::string& path) const; // Windows BMP; raises EInOutError

  // The picture itself, for drawing it on a widget or saving it as PNG in tests.
  const QImage& Image() const;
  QImage& Image();

private:
  std::unique_ptr<QImage> FImage;
  std::unique_ptr<TCanvas> FCanvas;
};
