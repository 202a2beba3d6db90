#include "acquisition/QuindralUSB.h"

std::uint16_t RawValues[2] = {0, 0};
double PercentValues[2] = {0.0, 0.0};

void ConvertToPercent() {
  for (int k = 0; k < 2; ++k) PercentValues[k] = static_cast<double>(RawValues[k]) / 4095.0 * 100.0;
}
