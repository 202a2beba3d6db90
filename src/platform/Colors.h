/*
 * Packs and unpacks colour values one byte per channel, and names the fixed colours that pens,
 * brushes and fonts start with.
 */
#pragma once

#include <cstdint>

// Colours are 0x00BBGGRR: red in the lowest byte.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clSilver = 0xC0C0C0; // light grey, 12632256
constexpr TColor clWhite = 0xFFFFFF;

// Each channel is masked to its low eight bits, so 256 gives 0 rather than spilling into the next
// channel; RGBColor(1, 2, 3) is 0x030201.
constexpr TColor RGBColor(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(TColor c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }
