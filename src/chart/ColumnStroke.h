#pragma once

#include "platform/Canvas.h"

#include <cstddef>
#include <cstdint>

// Strokes down one pixel column in the canvas's current pen. A dense curve spans the whole
// height in every column, and walking each of those strokes as a line cost more than the rest
// of the redraw; on a picture with a thin solid pen the rows are written directly instead,
// the same pixels the pen sets: the start row included, the end row not.
class TColumnStroke {
public:
  explicit TColumnStroke(TCanvas& canvas);
  void Draw(int x, int top, int bottom);           // top <= bottom
  void SetColor(TColor color);                     // the pen's colour for the strokes that follow
  bool Direct() const { return FBits != nullptr; } // rows written straight into the picture

private:
  TCanvas& FCanvas;
  unsigned char* FBits = nullptr; // null: through the canvas
  std::ptrdiff_t FStride = 0;
  int FWidth = 0, FHeight = 0;
  std::uint32_t FPixel = 0;
};
