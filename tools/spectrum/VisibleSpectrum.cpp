#include "VisibleSpectrum.h"

#include "platform/Bitmap.h"
#include "store/ColorSpectrum.h"

#include <algorithm>
#include <cmath>

namespace {

struct TXyz {
  double X, Y, Z;
};

// One lobe of the fit: a Gaussian with a different width on each side of its peak.
double Lobe(double lambda, double peak, double below, double above) {
  const double t = (lambda - peak) / (lambda < peak ? below : above);
  return std::exp(-0.5 * t * t);
}

TXyz Observer(double l) {
  return {1.056 * Lobe(l, 599.8, 37.9, 31.0) + 0.362 * Lobe(l, 442.0, 16.0, 26.7) - 0.065 * Lobe(l, 501.1, 20.4, 26.2),
          0.821 * Lobe(l, 568.8, 46.9, 40.5) + 0.286 * Lobe(l, 530.9, 16.3, 31.1),
          1.217 * Lobe(l, 437.0, 11.8, 36.0) + 0.681 * Lobe(l, 459.0, 26.0, 13.8)};
}

double Encoded(double linear) {
  const double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return std::clamp(v, 0.0, 1.0);
}

int Byte(double v) { return static_cast<int>(std::lround(v * 255)); }

} // namespace

TColor VisibleSpectrumColor(double lambda) {
  if (!(lambda >= kVisibleFirstLambda && lambda <= kVisibleLastLambda)) return clWhite;
  // The fit's tails lose the hue of the spectrum's ends, whose true hue hardly changes
  // below 400 nm and above 645 nm: the hue is taken from there, the brightness from lambda.
  const TXyz c = Observer(std::clamp(lambda, 400.0, 645.0));
  // XYZ to linear sRGB (D65); pure spectral colours lie outside sRGB and are clipped into it
  const double r = std::max(0.0, 3.2406 * c.X - 1.5372 * c.Y - 0.4986 * c.Z);
  const double g = std::max(0.0, -0.9689 * c.X + 1.8758 * c.Y + 0.0415 * c.Z);
  const double b = std::max(0.0, 0.0557 * c.X - 0.2040 * c.Y + 1.0570 * c.Z);
  const double highest = std::max({r, g, b});
  if (highest <= 0) return RGBColor(0, 0, 0);
  // each hue at full brightness, dimmed where the eye's response fades out
  const TXyz e = Observer(lambda);
  const double fade = std::sqrt(std::min(1.0, (e.X + e.Y + e.Z) / 0.5));
  const double k = fade / highest;
  return RGBColor(Byte(Encoded(r * k)), Byte(Encoded(g * k)), Byte(Encoded(b * k)));
}

void WriteSpectrumPicture(const std::string& path) {
  TBitmap picture;
  picture.SetSize(kSpectrumEntries, kSpectrumPictureHeight);
  for (int x = 0; x < kSpectrumEntries; ++x) {
    // The chart colours a wavelength with the first pixel at or above it, so the pixel just
    // above 780 nm (780.17 nm) is the one it shows for 780 nm: it gets that colour.
    const double lambda = SpectrumLambda(x);
    const TColor c = SpectrumLambda(x - 1) < kVisibleLastLambda
                         ? VisibleSpectrumColor(std::min(lambda, kVisibleLastLambda))
                         : clWhite;
    for (int y = 0; y < kSpectrumPictureHeight; ++y) picture.SetPixel(x, y, c);
  }
  picture.SaveToFile(path);
}
