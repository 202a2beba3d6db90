#include "analysis/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr double Step = 0.01; // 100 Hz

std::vector<double> Sine(std::size_t n, double amplitude, double frequency, double offset = 0, double phase = 0.4) {
  std::vector<double> y(n);
  for (std::size_t i = 0; i < n; ++i)
    y[i] = offset + amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) * Step + phase);
  return y;
}

// Sines on a line and between two, for every window and lengths that are not powers of two
// (two of them prime), on a level 20 times their amplitude that hides none of them, not even
// three lines from it (six for the flat-top window, whose lobe is that wide: nearer, a sine
// meets its own image at −f). The peak within a tenth of the stretch's line, its amplitude
// within 1 %, and the flat-top window reading the amplitude at the highest line itself within 1 %.
TEST(Spectrum, KnownSines) {
  const TSpectrumWindow windows[] = {TSpectrumWindow::Rectangular, TSpectrumWindow::Hann, TSpectrumWindow::FlatTop};
  for (std::size_t n : {1000u, 997u, 1009u, 4096u})
    for (double lines : {3.0, 6.0, 50.0, 123.25, 200.5, 311.7})
      for (TSpectrumWindow w : windows) {
        if (w == TSpectrumWindow::FlatTop && lines < 6) continue;
        const double f = lines / (static_cast<double>(n) * Step), amplitude = 2.5;
        const TSpectrum s = AmplitudeSpectrum(Sine(n, amplitude, f, 50.0), Step, w);
        ASSERT_TRUE(s.Ok());
        // a prime number of points is followed by zeros up to a length quick to transform
        EXPECT_EQ(s.Points, n);
        EXPECT_EQ(s.Length, n == 997 ? 1000u : n == 1009 ? 1024u : n);
        ASSERT_EQ(s.Amplitude.size(), s.Length / 2 + 1);
        EXPECT_DOUBLE_EQ(s.FrequencyStep, 1 / (static_cast<double>(s.Length) * Step));
        EXPECT_NEAR(s.Frequency.back(), (s.Length % 2 ? 50.0 - s.FrequencyStep / 2 : 50.0), 1e-9);
        const TSpectrumPeak p = SpectrumPeak(s);
        ASSERT_TRUE(p.Ok());
        const auto where = ::testing::Message() << "n " << n << " line " << lines << " window " << static_cast<int>(w);
        EXPECT_NEAR(p.Frequency, f, 0.1 / (static_cast<double>(n) * Step)) << where;
        EXPECT_NEAR(p.Amplitude, amplitude, 0.01 * amplitude) << where;
        if (w == TSpectrumWindow::FlatTop) {
          EXPECT_NEAR(s.Amplitude[p.Line], amplitude, 0.01 * amplitude) << where;
        }
      }
}

// Line 0 is the mean; two sines are two peaks of their own amplitudes, the higher one found.
TEST(Spectrum, MeanAndTwoSines) {
  std::vector<double> y = Sine(2000, 1.0, 10, 3.0);
  const std::vector<double> second = Sine(2000, 0.25, 31.5);
  for (std::size_t i = 0; i < y.size(); ++i) y[i] += second[i];
  const TSpectrum s = AmplitudeSpectrum(y, Step, TSpectrumWindow::FlatTop);
  EXPECT_NEAR(s.Amplitude[0], 3.0, 0.01);
  EXPECT_NEAR(s.Amplitude[630], 0.25, 0.0025);
  const TSpectrumPeak p = SpectrumPeak(s);
  EXPECT_NEAR(p.Frequency, 10, 0.005);
  EXPECT_NEAR(p.Amplitude, 1.0, 0.01);
}

TEST(Spectrum, Decibels) {
  const std::vector<double> db = Decibels(std::vector<double>{1, 0.1, 10, 0});
  EXPECT_NEAR(db[0], 0, 1e-12);
  EXPECT_NEAR(db[1], -20, 1e-12);
  EXPECT_NEAR(db[2], 20, 1e-12);
  EXPECT_TRUE(std::isnan(db[3]));
  EXPECT_NEAR(Decibels(std::vector<double>{1}, 0.5)[0], 20 * std::log10(2.0), 1e-12);
}

TEST(Spectrum, Refusals) {
  EXPECT_STREQ(AmplitudeSpectrum(std::vector<double>{1}, Step, TSpectrumWindow::Hann).Reason,
               "too few points for a spectrum");
  EXPECT_STREQ(AmplitudeSpectrum(std::vector<double>{1, 2}, 0, TSpectrumWindow::Hann).Reason, "no sampling step");
  EXPECT_STREQ(AmplitudeSpectrum(std::vector<double>{1, std::numeric_limits<double>::quiet_NaN(), 2}, Step,
                                 TSpectrumWindow::Hann)
                   .Reason,
               "the stretch has a gap");
  const TSpectrum flat = AmplitudeSpectrum(std::vector<double>(100, 4.0), Step, TSpectrumWindow::Hann);
  ASSERT_TRUE(flat.Ok());
  EXPECT_STREQ(SpectrumPeak(flat).Reason, "the signal is flat");
}

} // namespace
