#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Numeric entry: the program's own parser, which takes "," or "." as the decimal
// separator whatever the locale says, and answers bad text with a negative code.
inline constexpr int SaisieOk = 0;
inline constexpr int SaisieInvalidChar = -102;
inline constexpr int SaisieTooManySeparators = -103;
inline constexpr std::size_t SaisieBufferLength = 255;

// Value is 0.0 whenever the code is negative. A digit string beyond the 32-bit range
// raises EConvertError.
int TextToFloat(const std::string& Text, double& Value);
bool IsDigits(const std::string& s);
int CountSeparators(const std::string& s);
// For a text holding exactly one separator; an empty side becomes "0". TextToFloat
// keeps the first 8 digits of a valid fraction.
void SplitAtSeparator(const std::string& s, std::string& IntPart, std::string& FracPart);

// The range of a run's total time, in seconds.
inline constexpr double ShortestRunTime = 1.0, LongestRunTime = 2500.0;

// What the total-time box took of an entry: the time typed, or the nearest end of the range.
enum class TTotalTimeTaken { AsTyped, NotANumber, BelowRange, AboveRange };

// What the total-time box does after an accepted entry.
struct TTotalTimeEntryActions {
  std::function<void()> ShowTotalTime; // the box shows the total time now in effect
  std::function<void()> SelectAllText;
  // Told when the time taken is not the one typed, so that the user hears why.
  std::function<void(TTotalTimeTaken)> Adjusted = {};
};

inline constexpr char KeyEnter = '\r';

// The total-time box's key press: on Enter the text becomes the time asked for the next
// run (RequestedTotalTime), clamped to 1 to 2500 s (text that is no number gives 1 s), and the box shows that value,
// selected; TotalTime is left to the run in memory. False for any other key, which the box takes as usual.
// EConvertError leaves the time asked for as it was.
bool ApplyTotalTimeEntry(char Key, const std::string& Text, const TTotalTimeEntryActions& actions);
