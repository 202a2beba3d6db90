#include "shell/Saisie.h"

#include "global/Global.h"
#include "platform/Exceptions.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr std::size_t MaxFractionDigits = 8;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == ',' || c == '.'; }

// Only ever given digit strings; too many of them do not fit the 32-bit integer.
std::int32_t StrToInt(const std::string& digits) {
  std::int64_t v = 0;
  for (char c : digits) {
    v = v * 10 + (c - '0');
    if (v > std::numeric_limits<std::int32_t>::max())
      throw EConvertError("'" + digits + "' is not a valid integer value");
  }
  return static_cast<std::int32_t>(v);
}

} // namespace

bool IsDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!IsDigit(c)) return false;
  return true;
}

int CountSeparators(const std::string& s) {
  int n = 0;
  for (char c : s)
    if (IsSeparator(c)) ++n;
  return n;
}

void SplitAtSeparator(const std::string& s, std::string& IntPart, std::string& FracPart) {
  std::size_t at = 0;
  while (at < s.size() && !IsSeparator(s[at])) ++at;
  IntPart = s.substr(0, at);
  FracPart = at < s.size() ? s.substr(at + 1) : std::string();
  if (IntPart.empty()) IntPart = "0";
  if (FracPart.empty()) FracPart = "0";
}

int TextToFloat(const std::string& Text, double& Value) {
  // Beyond the working buffer nothing is read; such text counts as invalid.
  if (Text.size() > SaisieBufferLength) {
    Value = 0.0;
    return SaisieInvalidChar;
  }
  double sign = 1.0;
  int code = SaisieOk;
  Value = 0.0;
  if (Text.size() == 1) {
    const char c = Text[0];
    if (IsDigit(c))
      Value = c - '0';
    else if (c != '+' && c != '-' && !IsSeparator(c))
      code = SaisieInvalidChar;
  } else if (Text.size() >= 2) {
    std::string rest = Text;
    if (rest[0] == '-') {
      sign = -1.0;
      rest.erase(0, 1);
    } else if (rest[0] == '+') {
      rest.erase(0, 1);
    }
    const int separators = CountSeparators(rest);
    if (separators == 0) {
      if (IsDigits(rest))
        Value = StrToInt(rest);
      else
        code = SaisieInvalidChar;
    } else if (separators == 1) {
      std::string intPart, fracPart;
      SplitAtSeparator(rest, intPart, fracPart);
      // Every character of the fraction is checked before it is cut to fit the integer.
      if (IsDigits(intPart) && IsDigits(fracPart)) {
        if (fracPart.size() > MaxFractionDigits) fracPart.resize(MaxFractionDigits);
        Value = StrToInt(intPart) + StrToInt(fracPart) / std::pow(10.0, static_cast<double>(fracPart.size()));
      } else
        code = SaisieInvalidChar;
    } else {
      code = SaisieTooManySeparators;
    }
  }
  if (code < 0)
    Value = 0.0;
  else
    Value = sign * Value;
  return code;
}

bool ApplyTotalTimeEntry(char Key, const std::string& Text, const TTotalTimeEntryActions& actions) {
  if (Key != KeyEnter) return false;
  double v = 0.0;
  // malformed text gives 0.0, clamped below; an empty box is no number either
  const bool number = TextToFloat(Text, v) == SaisieOk && !Text.empty();
  TTotalTimeTaken taken = number ? TTotalTimeTaken::AsTyped : TTotalTimeTaken::NotANumber;
  if (v > LongestRunTime) {
    v = LongestRunTime;
    taken = TTotalTimeTaken::AboveRange;
  }
  if (v < ShortestRunTime) {
    v = ShortestRunTime;
    if (number) taken = TTotalTimeTaken::BelowRange;
  }
  // For the next run only: TotalTime stays the length of the run in memory, which a save
  // writes into the file.
  RequestedTotalTime = v;
  if (actions.ShowTotalTime) actions.ShowTotalTime();
  if (actions.SelectAllText) actions.SelectAllText();
  if (taken != TTotalTimeTaken::AsTyped && actions.Adjusted) actions.Adjusted(taken);
  return true;
}
