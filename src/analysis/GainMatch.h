#pragma once

// The merged input: one curve with the best of both gains. Channel 2 reads the same input
// twenty times larger, so where it is not saturated it resolves about 4.3 bits more than
// channel 1. Its gain and offset against channel 1 are estimated from the run itself.

#include <cstddef>
#include <span>
#include <vector>

// Channel 2 = Gain · channel 1 + Offset, both in percent of full scale.
struct TGainMatch {
  double Gain = 20.0;
  double Offset = 0.0;
  double GainError = 0.0; // standard errors; 0 when not estimated
  double OffsetError = 0.0;
  std::size_t Samples = 0; // the samples the estimate used
  bool Estimated = false;  // false: too few samples where channel 2 is valid, the nominal gain stands
};

// Where channel 2 is read, in percent of its full scale: the estimate keeps away from both
// ends (a level clipped at either end says nothing of the gain); the merge uses channel 2
// below its saturation only.
struct TGainBand {
  double Low = 2.0;
  double High = 98.0;
};

// Least squares over the samples where channel 2 lies strictly inside the band. Channel 1
// is fitted against channel 2, not the other way: channel 1's quantisation is twenty times
// coarser, and the noisier variable belongs on the fitted side.
TGainMatch EstimateGainMatch(std::span<const double> channel1, std::span<const double> channel2, TGainBand band = {});

// Whether a sample of the merged input comes from channel 2 (and so resolves 1/Gain of a level).
inline bool InputFromChannel2(double channel2, TGainBand band = {}) { return channel2 < band.High; }

// One sample of the merged input, on channel 1's scale.
inline double InputValue(double channel1, double channel2, const TGainMatch& match, TGainBand band = {}) {
  return InputFromChannel2(channel2, band) ? (channel2 - match.Offset) / match.Gain : channel1;
}

// The merged input of a whole run (the shorter channel's length).
std::vector<double> MergedInput(std::span<const double> channel1, std::span<const double> channel2,
                                const TGainMatch& match, TGainBand band = {});
