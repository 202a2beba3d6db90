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
  TColumnStroke(TCanvas& canvas, bool anyPen); // the picture's rows whatever the pen
  void DrawRows(int x, int top, int bottom);

  TCanvas& FCanvas;
  unsigned char* FBits = nullptr; // null: through the canvas
  std::ptrdiff_t FStride = 0;
  int FWidth = 0, FHeight = 0;
  TRect FClip; // the picture, or less
  std::uint32_t FPixel = 0;
};

// Eight neighbouring columns' strokes: the rows any of them covers.
struct TStrokeGroup {
  int X, From, To;
};

// One curve's strokes kept in one colour.
struct TStrokeLayer {
  std::vector<int> Top, Bottom;     // per picture column; equal when the column has no stroke
  std::vector<TStrokeGroup> Groups; // at a flush, the groups holding strokes
  int First = 0, Last = -1;         // the columns holding strokes
  int From = 0, To = 0;             // at a flush, the rows the groups span
  bool Dense = false;               // at a flush: strokes that cover much of their rows
  std::uint32_t Pixel = 0;
};

// Strokes in one colour, kept per pixel column and written row by row at the end: a dense curve
// strokes every column, and a picture is faster written across its rows than down its columns.
// What the other drawing of the same colour sets in between is the same whichever comes first.
// A stroke that overlaps or touches the one kept for its column joins it; any other is drawn
// at once.
// The curves of one redraw may share the strokes: each one's go over the earlier ones', and the
// rows of dense curves are read and written once for all of them: on a picture larger than the
// cache, a pass over the rows costs more than the strokes written in it.
class TColumnStrokes : public TColumnStroke {
public:
  explicit TColumnStrokes(TCanvas& canvas);
  ~TColumnStrokes();
  TColumnStrokes(const TColumnStrokes&) = delete;
  TColumnStrokes& operator=(const TColumnStrokes&) = delete;
  void Draw(int x, int top, int bottom); // top <= bottom
  bool Direct() const { return FBits != nullptr && FLayerDirect; }
  // The strokes from now on are those of the next curve, in the canvas's pen as it is now.
  void NextCurve();
  // Writes the earlier curves' strokes: this curve's drawing other than its strokes goes over them.
  void SettleEarlier();
  void Flush(); // writes every stroke kept

private:
  void WriteLayers(std::size_t count); // the first count layers, then empties them
  std::vector<TStrokeLayer> FLayers;
  std::size_t FCurrent = 0; // the layer of the curve drawn now
  bool FLayerDirect = true; // that curve's pen is a thin solid one
};
