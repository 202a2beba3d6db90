#pragma once

#include "platform/Colors.h"
#include "store/ColorSpectrum.h"

#include <string>

// The colour-spectrum picture the chart reads: kSpectrumEntries pixels wide, pixel i showing
// the wavelength SpectrumLambda(i), white outside 380 ... 780 nm (the pixel at 780.17 nm, which the
// chart shows for 780 nm, included).
constexpr int kSpectrumPictureHeight = 20;

// The colour of a wavelength in nanometres as a display shows it: the CIE 1931 standard
// observer (in the multi-lobe Gaussian fit published in JCGT 2(2), 2013) converted to
// sRGB, clipped into its gamut, fading towards the ends of the visible range.
TColor VisibleSpectrumColor(double lambda);

// Writes the picture as a 24-bit BMP file; raises EInOutError.
void WriteSpectrumPicture(const std::string& path);
