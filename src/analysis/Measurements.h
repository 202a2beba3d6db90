#pragma once

// What a scope measures on a periodic or stepped signal, over one stretch of a curve: frequency
// and period from the crossings of the mean, duty cycle, rise and fall times, overshoot. Each
// measurement has its unit or the reason it could not be made.

#include <span>

struct TMeasure {
  double Value = 0;
  const char* Unit = "";        // "Hz", "s" or "%"
  const char* Reason = nullptr; // English, marked under "TSignalMeasures"
  bool Ok() const { return Reason == nullptr; }
};

struct TMeasurements {
  double Base = 0, Top = 0; // the two levels the signal settles at (the curve's unit)
  TMeasure Frequency, Period;
  TMeasure DutyCycle;          // time above the middle of Base and Top over the period
  TMeasure RiseTime, FallTime; // between 10 % and 90 % of the way from Base to Top, mean of the edges
  TMeasure Overshoot;          // how far the maximum goes beyond Top, in % of Top − Base
};

// t in seconds, y in the curve's unit, gaps (NaN) left out. A crossing of the mean counts once
// the signal is more than hysteresis / 2 × its peak-to-peak beyond the mean on the other side,
// so noise about the mean makes none.
TMeasurements Measure(std::span<const double> t, std::span<const double> y, double hysteresis = 0.1);
