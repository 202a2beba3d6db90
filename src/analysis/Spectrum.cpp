#include "analysis/Spectrum.h"

#include "global/Global.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Cosine sums w[n] = a0 − a1·cos(2πn/N) + a2·cos(4πn/N) − ..., periodic: the window a
// spectrum of N points wants.
struct TWindowShape {
  std::vector<double> A;
};

TWindowShape Shape(TSpectrumWindow window) {
  switch (window) {
  case TSpectrumWindow::Hann:
    return {{0.5, 0.5}};
  case TSpectrumWindow::FlatTop:
    return {{0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368}};
  case TSpectrumWindow::Rectangular:
    break;
  }
  return {{1.0}};
}

// The window's response to a sine d lines off a line, relative to one on it (N large).
double Response(const TWindowShape& shape, double d) {
  if (d == 0) return 1;
  double sum = 1;
  for (std::size_t m = 1; m < shape.A.size(); ++m) {
    const double sign = m % 2 ? -1 : 1, mm = static_cast<double>(m * m);
    if (d * d == mm) return shape.A[m] / 2 / shape.A[0]; // on a zero of the sinc, the limit
    sum += sign * shape.A[m] * d * d / (shape.A[0] * (d * d - mm));
  }
  return std::abs(std::sin(std::numbers::pi * d) / (std::numbers::pi * d) * sum);
}

// The transform's length: the first at or above n with no prime factor beyond 7, which FFTW
// takes in a few passes. A prime length runs through Rader's algorithm, several times slower.
std::size_t SmoothLength(std::size_t n) {
  for (std::size_t m = n;; ++m) {
    std::size_t r = m;
    for (std::size_t p : {2, 3, 5, 7})
      while (r % p == 0) r /= p;
    if (r == 1) return m;
  }
}

struct TFftwFree {
  void operator()(void* p) const { fftw_free(p); }
};

} // namespace

TSpectrum AmplitudeSpectrum(std::span<const double> y, double step, TSpectrumWindow window) {
  TSpectrum s;
  s.Window = window;
  const std::size_t n = y.size();
  if (n < 2) return s.Reason = QUINDRAL_TEXT("TSignalMeasures", "too few points for a spectrum"), s;
  if (!(step > 0) || !std::isfinite(step)) return s.Reason = QUINDRAL_TEXT("TSignalMeasures", "no sampling step"), s;
  if (!std::all_of(y.begin(), y.end(), [](double v) { return std::isfinite(v); }))
    return s.Reason = QUINDRAL_TEXT("TSignalMeasures", "the stretch has a gap"), s;

  const TWindowShape shape = Shape(window);
  // The windowed points are followed by zeros up to a length the transform is quick on: the
  // lines come closer together than n's would, each still the sine's amplitude.
  const std::size_t length = SmoothLength(n), lines = length / 2 + 1;
  s.Points = n;
  s.Length = length;
  std::unique_ptr<double[], TFftwFree> in(fftw_alloc_real(length));
  std::unique_ptr<fftw_complex[], TFftwFree> out(fftw_alloc_complex(lines));
  const double w0 = 2 * std::numbers::pi / static_cast<double>(n);
  double windowSum = 0, weighted = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // cos(mθ) from cos θ by Chebyshev's recurrence: one cosine per sample
    const double c = shape.A.size() > 1 ? std::cos(w0 * static_cast<double>(i)) : 1;
    double w = shape.A[0], before = 1, now = c;
    for (std::size_t m = 1; m < shape.A.size(); ++m) {
      w += (m % 2 ? -1 : 1) * shape.A[m] * now;
      const double next = 2 * c * now - before;
      before = now;
      now = next;
    }
    in[i] = w;
    windowSum += w;
    weighted += y[i] * w;
  }
  // The mean is taken out before the transform, so that its lobe (five lines wide with the
  // flat-top window) hides no slow sine; line 0 gives it back.
  const double mean = weighted / windowSum;
  for (std::size_t i = 0; i < n; ++i) in[i] *= y[i] - mean;
  std::fill(in.get() + n, in.get() + length, 0.0);
  // Planned by estimate: measuring would cost more than the one transform it serves.
  fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(length), in.get(), out.get(), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);

  s.FrequencyStep = 1 / (step * static_cast<double>(length));
  s.Frequency.resize(lines);
  s.Amplitude.resize(lines);
  for (std::size_t k = 0; k < lines; ++k) {
    // a sine's energy is split between +f and −f, except at 0 and at half the rate
    const bool single = k == 0 || 2 * k == length;
    s.Frequency[k] = static_cast<double>(k) * s.FrequencyStep;
    s.Amplitude[k] = std::hypot(out[k][0], out[k][1]) * (single ? 1 : 2) / windowSum;
  }
  s.Amplitude[0] = std::abs(mean);
  return s;
}

std::vector<double> Decibels(std::span<const double> amplitude, double reference) {
  std::vector<double> db(amplitude.size());
  std::transform(amplitude.begin(), amplitude.end(), db.begin(),
                 [&](double a) { return a > 0 ? 20 * std::log10(a / reference) : std::nan(""); });
  return db;
}

TSpectrumPeak SpectrumPeak(const TSpectrum& spectrum) {
  TSpectrumPeak p;
  if (!spectrum.Ok()) return p.Reason = spectrum.Reason, p;
  const TWindowShape shape = Shape(spectrum.Window);
  const std::vector<double>& a = spectrum.Amplitude;
  if (a.size() < 2) return p.Reason = QUINDRAL_TEXT("TSignalMeasures", "too few points for a spectrum"), p;
  const auto top = std::max_element(a.begin() + 1, a.end());
  // nothing beyond the mean but the transform's rounding
  if (!(*top > 1e-10 * *std::max_element(a.begin(), a.end())))
    return p.Reason = QUINDRAL_TEXT("TSignalMeasures", "the signal is flat"), p;
  const std::size_t k = static_cast<std::size_t>(top - a.begin());
  // Where the sine lies between line k and its higher neighbour, in lines of the stretch's own
  // spacing (the transform's lines are w = Points / Length of those apart): the offset d at
  // which the window's response gives the neighbour's ratio to line k, R(w − d) / R(d), which
  // grows with d on [0, w/2].
  const double w = static_cast<double>(spectrum.Points) / static_cast<double>(spectrum.Length);
  const double left = k > 1 ? a[k - 1] : 0, right = k + 1 < a.size() ? a[k + 1] : 0;
  const int side = right > left ? 1 : -1;
  const double r = std::max(left, right) / a[k];
  double lo = 0, hi = w / 2;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    (Response(shape, w - mid) / Response(shape, mid) < r ? lo : hi) = mid;
  }
  const double d = (lo + hi) / 2;
  p.Line = k;
  p.Frequency = (static_cast<double>(k) + side * d / w) * spectrum.FrequencyStep;
  p.Amplitude = a[k] / Response(shape, d);
  return p;
}
