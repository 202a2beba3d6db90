#pragma once

// Curves computed from another curve of the same run: its derivative, its integral and its
// moving average. Each brings out up to the input's length from an earlier result for a
// shorter input of the same run (empty the first time; a longer one counts as another run),
// computing again only the samples the new ones change, so that a refresh during a run costs
// what the new samples cost. A gap (NaN) in the input stays a gap. Each returns the first
// sample it computed: those before it are as they were, and final.

#include <cstddef>
#include <span>
#include <vector>

// d/dt by the central difference over `smoothing` samples either side:
// (y[i+k] − y[i−k]) / (t[i+k] − t[i−k]), narrowed to what there is at the run's ends. k = 1 is
// the plain central difference; a wider one averages the noise away as a moving average of
// the slopes would. The last k values wait for the samples after them.
std::size_t UpdateDerivative(std::span<const double> t, std::span<const double> y, int smoothing,
                             std::vector<double>& out);

// ∫dt by cumulative trapezoids, 0 at sample `from` (the run's start, or the sample at a
// marker), negative before it for a positive curve. A gap is bridged by a straight line
// between the samples on either side.
std::size_t UpdateIntegral(std::span<const double> t, std::span<const double> y, std::size_t from,
                           std::vector<double>& out);

// The mean of the samples within `halfWidth` either side (2·halfWidth + 1 of them), fewer at
// the run's ends, gaps left out of the mean.
std::size_t UpdateMovingAverage(std::span<const double> y, int halfWidth, std::vector<double>& out);
