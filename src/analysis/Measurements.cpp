#include "analysis/Measurements.h"

#include "global/Global.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const char* const TooFewCrossings = QUINDRAL_TEXT("TSignalMeasures", "fewer than two crossings of the mean");

struct TCrossing {
  double Time;
  std::size_t Index; // the first sample past the level
};

// The time at which the line from sample a to sample b reaches level.
double TimeAt(std::span<const double> t, std::span<const double> y, std::size_t a, std::size_t b, double level) {
  const double dy = y[b] - y[a];
  return dy == 0 ? t[b] : t[a] + (level - y[a]) / dy * (t[b] - t[a]);
}

// A level the signal sits at in one half of its range: the most frequent value there, in a
// histogram of the stretch (the flats of a square, the extremes of a sine), where it stands out
// of the histogram; otherwise, as for a triangle whose values are spread evenly, the extreme.
double SettledLevel(const std::vector<double>& values, double lo, double hi, double extreme) {
  constexpr int Bins = 100;
  std::vector<int> count(Bins);
  std::vector<double> sum(Bins);
  for (double v : values) {
    const int b = std::clamp(static_cast<int>((v - lo) / (hi - lo) * Bins), 0, Bins - 1);
    ++count[static_cast<std::size_t>(b)];
    sum[static_cast<std::size_t>(b)] += v;
  }
  const auto top = static_cast<std::size_t>(std::max_element(count.begin(), count.end()) - count.begin());
  const bool standsOut = count[top] > 3 * static_cast<double>(values.size()) / Bins;
  return standsOut ? sum[top] / count[top] : extreme;
}

TMeasure Made(double value, const char* unit) { return {value, unit, nullptr}; }
TMeasure Refused(const char* unit, const char* reason) { return {0, unit, reason}; }

struct TCrossings {
  std::vector<TCrossing> Rising, Falling;
};

// Crossings of level: the signal was beyond the band about it on one side and now is on the
// other; the crossing is where it passed the level last on the way.
TCrossings Crossings(std::span<const double> t, std::span<const double> y, double level, double band) {
  TCrossings c;
  const std::size_t n = y.size();
  int state = 0;            // −1 below the band, +1 above it, 0 not known yet
  std::size_t previous = n; // the last sample that is not a gap
  std::size_t lastSide = n; // the last sample on the level's other side, before the one past it
  for (std::size_t i = 0; i < n; ++i) {
    if (std::isnan(y[i])) continue;
    if (previous < n && (y[previous] < level) != (y[i] < level)) lastSide = previous;
    previous = i;
    const int now = y[i] > level + band ? 1 : y[i] < level - band ? -1 : 0;
    if (now == 0 || now == state) continue;
    if (state != 0 && lastSide < n) {
      std::size_t next = lastSide + 1;
      while (std::isnan(y[next])) ++next;
      (now > 0 ? c.Rising : c.Falling).push_back({TimeAt(t, y, lastSide, next, level), next});
    }
    state = now;
  }
  return c;
}

// Rise (or fall) times: from each crossing of the mean back to the last sample on the far
// side of the 10 % level, forward to the first past the 90 % level, never beyond the
// crossings either side.
TMeasure EdgeTime(std::span<const double> t, std::span<const double> y, const std::vector<TCrossing>& edges,
                  const std::vector<TCrossing>& others, double from, double to, const char* none) {
  const double sign = to > from ? 1 : -1;
  const auto past = [&](double v, double level) { return sign * (v - level) >= 0; };
  const double low = from + 0.1 * (to - from), high = from + 0.9 * (to - from);
  double total = 0;
  int count = 0;
  for (const TCrossing& e : edges) {
    std::size_t before = 0, after = y.size();
    for (const TCrossing& o : others) {
      if (o.Index < e.Index) before = std::max(before, o.Index);
      if (o.Index > e.Index) after = std::min(after, o.Index);
    }
    std::size_t a = e.Index;
    while (a > before && (std::isnan(y[a]) || past(y[a], low))) --a;
    std::size_t b = e.Index;
    while (b < after && (std::isnan(y[b]) || !past(y[b], high))) ++b;
    // the edge began before the stretch (or after a gap at its start), or ends after it
    if (std::isnan(y[a]) || past(y[a], low) || b >= after) continue;
    // the neighbours on the other side of each level, gaps skipped
    std::size_t a1 = a + 1;
    while (std::isnan(y[a1])) ++a1;
    std::size_t b0 = b - 1;
    while (std::isnan(y[b0])) --b0;
    total += TimeAt(t, y, b0, b, high) - TimeAt(t, y, a, a1, low);
    ++count;
  }
  if (count == 0) return Refused(Res::UnitSeconds, none);
  return Made(total / count, Res::UnitSeconds);
}

} // namespace

TMeasurements Measure(std::span<const double> t, std::span<const double> y, double hysteresis) {
  TMeasurements m;
  const char* const hz = "Hz";
  const char* const percent = Res::UnitPercent;
  const auto refuseAll = [&](const char* reason) {
    m.Frequency = Refused(hz, reason);
    m.Period = m.RiseTime = m.FallTime = Refused(Res::UnitSeconds, reason);
    m.DutyCycle = m.Overshoot = Refused(percent, reason);
    return m;
  };
  const std::size_t n = std::min(t.size(), y.size());
  y = y.first(n);
  std::vector<double> values;
  values.reserve(n);
  for (double v : y)
    if (!std::isnan(v)) values.push_back(v);
  if (values.size() < 3) return refuseAll(QUINDRAL_TEXT("TSignalMeasures", "too few points"));
  const auto [minIt, maxIt] = std::minmax_element(values.begin(), values.end());
  const double lo = *minIt, hi = *maxIt;
  if (!(hi > lo)) return refuseAll(QUINDRAL_TEXT("TSignalMeasures", "the signal is flat"));
  double mean = 0;
  for (double v : values) mean += v;
  mean /= static_cast<double>(values.size());

  // The levels from either half of the range, not of the mean: a discharge spends most of its
  // time low, and its values above the mean crowd just above it.
  const double middle = (lo + hi) / 2;
  std::vector<double> below, above;
  for (double v : values) (v < middle ? below : above).push_back(v);
  m.Base = SettledLevel(below, lo, middle, lo);
  m.Top = SettledLevel(above, middle, hi, hi);

  const double band = hysteresis * (hi - lo) / 2;
  const TCrossings c = Crossings(t, y, mean, band);

  // The period from the first and last crossings each way, weighted by the periods between.
  double spans = 0;
  std::size_t periods = 0;
  for (const auto* edges : {&c.Rising, &c.Falling})
    if (edges->size() >= 2) {
      spans += edges->back().Time - edges->front().Time;
      periods += edges->size() - 1;
    }
  if (periods == 0) {
    m.Frequency = Refused(hz, TooFewCrossings);
    m.Period = Refused(Res::UnitSeconds, TooFewCrossings);
  } else {
    const double period = spans / static_cast<double>(periods);
    m.Period = Made(period, Res::UnitSeconds);
    m.Frequency = Made(1 / period, hz);
  }

  // Duty cycle over whole periods, rising crossing to rising crossing, of the level midway
  // between Base and Top: a square's own, however far its mean is from the middle.
  const TCrossings mid = Crossings(t, y, (m.Base + m.Top) / 2, band);
  double high = 0, whole = 0;
  for (std::size_t k = 0; k + 1 < mid.Rising.size(); ++k)
    for (const TCrossing& f : mid.Falling)
      if (f.Time > mid.Rising[k].Time && f.Time < mid.Rising[k + 1].Time) {
        high += f.Time - mid.Rising[k].Time;
        whole += mid.Rising[k + 1].Time - mid.Rising[k].Time;
        break;
      }
  m.DutyCycle = whole > 0 ? Made(100 * high / whole, percent)
                          : Refused(percent, QUINDRAL_TEXT("TSignalMeasures", "not one whole period"));

  m.RiseTime =
      EdgeTime(t, y, c.Rising, c.Falling, m.Base, m.Top, QUINDRAL_TEXT("TSignalMeasures", "no whole rising edge"));
  m.FallTime =
      EdgeTime(t, y, c.Falling, c.Rising, m.Top, m.Base, QUINDRAL_TEXT("TSignalMeasures", "no whole falling edge"));
  m.Overshoot = c.Rising.empty() ? Refused(percent, QUINDRAL_TEXT("TSignalMeasures", "no rising edge"))
                                 : Made(100 * (hi - m.Top) / (m.Top - m.Base), percent);
  return m;
}
