#pragma once

#include "platform/Canvas.h"
#include "platform/Colors.h"

#include <memory>
#include <string>

class QImage;

// A sizable picture of 32-bit pixels with its canvas; reads and writes Windows BMP files.
// Sizes and coordinates are logical pixels; the picture itself holds PixelRatio() device
// pixels for each of them, so that it shows crisp on a screen that scales.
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
  double PixelRatio() const { return FRatio; }
  void SetPixelRatio(double ratio); // keeps nothing of the old picture when it changes

  TCanvas& Canvas();
  // This picture becomes from's, size and pixels, without a copy: the two share the pixels
  // until either is drawn on, and the one drawn on then takes a copy of its own.
  void Share(const TBitmap& from);
  // Every pixel is about to be drawn again: pixels shared with another picture are left to it,
  // and this one takes new ones, as they come, rather than a copy.
  void Renew();
  TColor Pixel(int x, int y) const;      // the top-left device pixel of a logical one; outside reads 0
  void SetPixel(int x, int y, TColor c); // all its device pixels; outside the picture does nothing

  void LoadFromFile(const std::string& path);     // at ratio 1; raises EInOutError or Exception when unreadable
  void SaveToFile(const std::string& path) const; // Windows BMP of the device pixels; raises EInOutError

  // The picture itself, in device pixels, for drawing it on a widget or saving it as PNG in tests.
  const QImage& Image() const;
  QImage& Image();

private:
  std::unique_ptr<QImage> FImage;
  std::unique_ptr<TCanvas> FCanvas;
  int FWidth = 0, FHeight = 0;
  double FRatio = 1;
};
