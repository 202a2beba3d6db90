#pragma once

// A device choice as the dialog makes one: a driver, its options, and the two channels over
// their ranges.

#include "acquisition/BoardDevices.h"

#include <string>
#include <vector>

inline TBoardDeviceChoice DeviceChoice(const std::string& driver, std::vector<TBoardOption> options,
                                       const std::string& channel1, const std::string& channel2, double low1,
                                       double high1, double low2 = 0.0, double high2 = 5.0) {
  TBoardDeviceChoice c{driver, std::move(options)};
  c.Set(BoardKey::Channel1, channel1);
  c.Set(BoardKey::Channel2, channel2);
  c.Set(BoardKey::Low1, low1);
  c.Set(BoardKey::High1, high1);
  if (!channel2.empty()) {
    c.Set(BoardKey::Low2, low2);
    c.Set(BoardKey::High2, high2);
  }
  return c;
}

// The demo with two analog channels and no logic ones, A0 and A1 over -10…10 V.
inline TBoardDeviceChoice DemoChoice(std::vector<TBoardOption> more = {}) {
  std::vector<TBoardOption> options{{"analog_channels", "2"}, {"logic_channels", "0"}};
  options.insert(options.end(), more.begin(), more.end());
  return DeviceChoice("demo", std::move(options), "A0", "A1", -10.0, 10.0, -10.0, 10.0);
}
