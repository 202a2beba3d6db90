#pragma once

#include "platform/Canvas.h"

#include <cstddef>
#include <cstdint>
#include <vector>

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
  void SetClip(const TRect& r);                    // rows written only inside r from now on

protected:
  void DrawRows(int x, int top, int bottom);

  TCanvas& FCanvas;
  unsigned char* FBits = nullptr; // null: through the canvas
  std::ptrdiff_t FStride = 0;
  int FWidth = 0, FHeight = 0;
  TRect FClip; // the picture, or less
  std::uint32_t FPixel = 0;
};

// Eight neighbouring columns' strokes: the rows any of them covers, and those all of them cover.
struct TStrokeGroup {
  int X, From, To, FullFrom, FullTo;
};

// Strokes in one colour, kept per pixel column and written row by row at the end: a dense curve
// strokes every column, and a picture is faster written across its rows than down its columns.
// What the other drawing of the same colour sets in between is the same whichever comes first.
// A stroke that overlaps or touches the one kept for its column joins it; any other is drawn
// at once.
class TColumnStrokes : public TColumnStroke {
public:
  explicit TColumnStrokes(TCanvas& canvas);
  ~TColumnStrokes();
  TColumnStrokes(const TColumnStrokes&) = delete;
  TColumnStrokes& operator=(const TColumnStrokes&) = delete;
  void Draw(int x, int top, int bottom); // top <= bottom

private:
  void Flush();
  std::vector<int> FTop, FBottom;    // per picture column; equal when the column has no stroke
  std::vector<TStrokeGroup> FGroups; // at a flush, the groups holding strokes
  int FFirst = 0, FLast = -1;        // the columns holding strokes
};
