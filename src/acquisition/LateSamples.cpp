/*
 * Classifies each reading against its due time as on time, late (more than half a step) or a gap
 * (more than GapSeconds). Late and missed samples go into FMarked, alongside a running count of
 * missed ones. Once a gap is kept, every later reading returns Gap and Missed marks nothing.
 * KeepFrom rebases the marks when older samples are dropped, and TimingText and GapText turn the
 * result into translated status text.
 */
#include "acquisition/LateSamples.h"

#include "acquisition/StepChoice.h"
#include "platform/Translate.h"

#include <QStringList>

#include <algorithm>

#include <time.h>

double RunClockSeconds() {
  timespec now{};
#ifdef CLOCK_BOOTTIME
  // CLOCK_BOOTTIME goes on counting through a suspend; the monotonic clock is used where it is not
  // defined.
  clock_gettime(CLOCK_BOOTTIME, &now);
#else
  clock_gettime(CLOCK_MONOTONIC, &now);
#endif
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A step of 0.1 s gives max(1, 5) = 5 s; a step of 2 s gives 20 s.
double TSampleTiming::GapSeconds(double step) { return std::max(10 * step, 5.0); }

void TSampleTiming::Mark(std::int64_t index, bool missed) {
  // a sample told twice (late, then given up) is marked once, as the worse
  if (!FMarked.empty() && FMarked.back().Index == index) {
    // The count rises only when a late mark turns missed, so that LateCount, size minus FMissed,
    // stays right.
    if (missed && !FMarked.back().Missed) ++FMissed;
    FMarked.back().Missed = FMarked.back().Missed || missed;
    return;
  }
  FMarked.push_back({index, missed});
  if (missed) ++FMissed;
}

TReadingTiming TSampleTiming::Reading(std::int64_t index, double due, double came) {
  if (FGap) return TReadingTiming::Gap;
  const double late = came - due;
  if (late > GapSeconds(FStep)) {
    FGap = TClockGap{index, late};
    return TReadingTiming::Gap;
  }
  // With a 1 s step, 0.4 s late is on time, 0.6 s is late, and over 10 s is a gap.
  if (late > FStep / 2) {
    Mark(index, false);
    return TReadingTiming::Late;
  }
  return TReadingTiming::OnTime;
}

void TSampleTiming::Missed(std::int64_t index) {
  if (!FGap) Mark(index, true);
}

void TSampleTiming::KeepFrom(std::int64_t first) {
  const auto kept =
      std::find_if(FMarked.begin(), FMarked.end(), [first](const TTimedSample& s) { return s.Index >= first; });
  FMarked.erase(FMarked.begin(), kept);
  FMissed = 0;
  for (TTimedSample& s : FMarked) {
    // With first = 100, a mark at 103 becomes 3; the missed count is rebuilt from the marks kept.
    s.Index -= first;
    if (s.Missed) ++FMissed;
  }
  if (FGap) FGap->Index -= first;
}

std::string TimingText(const TSampleTiming& timing) {
  QStringList parts;
  if (const std::size_t n = timing.LateCount())
    parts << (n == 1 ? TranslatedText("TSampleTiming", "1 late sample")
                     : TranslatedText("TSampleTiming", "%1 late samples").arg(n));
  if (const std::size_t n = timing.MissedCount())
    parts << (n == 1 ? TranslatedText("TSampleTiming", "1 missed sample")
                     : TranslatedText("TSampleTiming", "%1 missed samples").arg(n));
  return parts.join(", ").toStdString();
}

std::string GapText(const TClockGap& gap) {
  return TranslatedText("TSampleTiming",
                        "The computer was suspended for %1: the run ends with the %2 samples taken before.")
      .arg(QString::fromStdString(DurationText(gap.Seconds)))
      .arg(gap.Index)
      .toStdString();
}
