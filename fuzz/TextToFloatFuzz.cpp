/*
 * Feeds any bytes to TextToFloat as text. An EConvertError passes, while an unexpected code, or a
 * negative code that leaves a nonzero value, aborts.
 */
#include "platform/Exceptions.h"
#include "shell/Saisie.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The start value is nonzero, so a failing call that leaves the value untouched trips the check
  // below.
  double value = 1.0;
  int code = 0;
  try {
    code = TextToFloat(text, value);
  } catch (const EConvertError&) {
    return 0;
  }
  if (code != SaisieOk && code != SaisieInvalidChar && code != SaisieTooManySeparators) std::abort();
  if (code < 0 && value != 0.0) std::abort();
  // Integer part below 2^31 and at most 8 decimals: never beyond that, never NaN.
  if (!(std::fabs(value) < 2147483648.0)) std::abort();
  return 0;
}
