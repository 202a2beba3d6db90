#pragma once

// The amplitude spectrum of a stretch of one curve sampled at a constant step: from 0 to half
// the sampling rate, in the curve's unit (a sine of amplitude A reads A at its frequency) or
// in decibels.

#include <cstddef>
#include <span>
#include <vector>

enum class TSpectrumWindow { Rectangular, Hann, FlatTop };

struct TSpectrum {
  const char* Reason = nullptr; // why there is none, English, marked under "TSignalMeasures"
  std::size_t Points = 0;       // in the stretch
  std::size_t Length = 0;       // of the transform: Points and zeros after them
  double FrequencyStep = 0;     // Hz between two lines: the sampling rate over Length
  TSpectrumWindow Window = TSpectrumWindow::Rectangular;
  std::vector<double> Frequency; // Hz, k · FrequencyStep
  std::vector<double> Amplitude; // the curve's unit; line 0 is the mean
  bool Ok() const { return Reason == nullptr; }
};

// step: seconds between two samples. Any number of points (two at least), not only powers of two,
// in about the same time.
TSpectrum AmplitudeSpectrum(std::span<const double> y, double step, TSpectrumWindow window);

// 20·log10(A / reference): decibels relative to one unit of the curve by default. A line of
// amplitude 0 has no level: NaN.
std::vector<double> Decibels(std::span<const double> amplitude, double reference = 1);

struct TSpectrumPeak {
  const char* Reason = nullptr;
  double Frequency = 0, Amplitude = 0; // between the lines, from the window's shape
  std::size_t Line = 0;                // the highest line
  bool Ok() const { return Reason == nullptr; }
};

// The highest line but the mean, its frequency and amplitude interpolated between the lines.
TSpectrumPeak SpectrumPeak(const TSpectrum& spectrum);
