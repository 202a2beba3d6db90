#include "store/ColorSpectrum.h"

#include "platform/Bitmap.h"
#include "platform/Files.h"

#include <algorithm>

TColor SpectrumColor(const std::vector<TColorLambda>& table, double dLambda) {
  // written so that NaN is white too
  if (!(dLambda >= kVisibleFirstLambda && dLambda <= kVisibleLastLambda) || table.empty()) return clWhite;
  // the entries rise, so the first one at or above is found by halving
  const auto it = std::lower_bound(table.begin(), table.end(), dLambda,
                                   [](const TColorLambda& e, double l) { return e.Lambda < l; });
  return it == table.end() ? clWhite : it->Color;
}

void TSignal::LoadColorSpectrum(const std::string& szPath) {
  SpectrumPath = szPath;
  if (!PathExists(szPath)) return;
  BitmapSpectrum->LoadFromFile(szPath);
  // a picture narrower than the table leaves the wavelengths it lacks uncoloured
  const TBitmap& b = *BitmapSpectrum;
  ColorSpectrum.resize(kSpectrumEntries);
  for (int i = 0; i < kSpectrumEntries; ++i) {
    TColorLambda& e = ColorSpectrum[static_cast<std::size_t>(i)];
    e.Color = i < b.Width() ? b.Pixel(i, 0) : clWhite;
    e.Lambda = SpectrumLambda(i);
  }
}
