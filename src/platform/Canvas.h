#pragma once

#include "platform/Colors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QImage;
class QPaintDevice;
class QPainter;
class TBitmap;

// Pen and brush styles in the order the chart's settings store them.
// Pens of width 0 or 1 repeat their style every 24 pixels along the line (dot: every 6):
// dash 18 on 6 off, dot 3 on 3 off, dash-dot 9-6-3-6, dash-dot-dot 9-3-3-3-3-3; the pattern
// restarts at MoveTo and at the start of each Polyline, Polygon and Rectangle. Wider pens
// are always solid. Inside frame draws as solid.
enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle : std::uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Left and top included, right and bottom excluded.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TPen {
  TColor Color = clBlack;
  TPenStyle Style = psSolid;
  int Width = 1;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

struct TFont {
  std::string Name = "DejaVu Sans";
  int Size = 8; // points
  bool Bold = false;
  TColor Color = clBlack;
  int PixelsPerInch = 96;
};

// A picture's device pixels for its logical ones at a pixel ratio: logical pixel k covers
// device pixels DeviceEdge(k) ... DeviceEdge(k + 1) - 1, so edges excluded stay excluded.
constexpr double kRatioSlack = 1e-9; // 1.1 x 30 must give 33, not 32
inline int DeviceEdge(int v, double ratio) {
  return ratio == 1 ? v : static_cast<int>(std::floor(v * ratio + kRatioSlack));
}

struct TDashPattern;

// Drawing on a paint device with the classic pixel geometry: (0, 0) is the top-left
// pixel, filled rectangles include their left and top edges and exclude their right
// and bottom edges, and a line drawn to a point does not set that end point.
class TCanvas {
public:
  explicit TCanvas(QPaintDevice* device = nullptr);
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  ~TCanvas();

  TPen Pen;
  TBrush Brush;
  TFont Font;
  // On a drawing (an SVG page) a thin line along a row or a column goes to the device as one
  // line with the pen's dashes, on the same pixels, rather than as a rectangle for each dash:
  // a dotted grid stays a few lines a drawing program can edit. Pictures ignore it.
  bool KeepsLines = false;

  void FillRect(int left, int top, int right, int bottom); // with the brush
  // The union of the rectangles, as if each were filled in turn; on a picture with a solid
  // brush every pixel is written once, however the rectangles overlap.
  void FillRects(std::span<const TRect> rects);
  void MoveTo(int x, int y);
  void LineTo(int x, int y); // with the pen; the end point becomes the pen position
  void Polyline(const std::vector<TPoint>& points);
  void Polygon(const std::vector<TPoint>& points); // outline with the pen, filled with the brush
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  void SetPixel(int x, int y, TColor color);
  TColor GetPixel(int x, int y);
  void TextOut(int x, int y, const std::string& utf8); // top-left of the text at (x, y), font colour, no background
  int TextWidth(const std::string& utf8);
  int TextHeight(const std::string& utf8);
  void Draw(int x, int y, const TBitmap& bitmap);
  TPoint PenPos() const { return FPenPos; }
  // Device pixels per logical pixel of the picture drawn on; 1 on every other device.
  double PixelRatio() const { return FRatio; }

  // While one lives, coordinates are the picture's device pixels, and a thin pen and a pixel
  // keep the size of one logical pixel: a curve reduced to device columns is drawn at the
  // screen's full resolution. For lines, pixels and thick pens only.
  class TDevicePixels {
  public:
    explicit TDevicePixels(TCanvas& canvas) : FCanvas(canvas) { FCanvas.FDevicePixels = canvas.FRatio != 1; }
    ~TDevicePixels() { FCanvas.FDevicePixels = false; }
    TDevicePixels(const TDevicePixels&) = delete;
    TDevicePixels& operator=(const TDevicePixels&) = delete;

  private:
    TCanvas& FCanvas;
  };

  // Starts painting on the device now rather than at the first drawing; false when the
  // device refuses, as a printer that cannot start its job does.
  bool BeginPaint();
  // Ends any painting in progress, so the device can be resized, read or shown.
  void Release();
  // Binds the canvas to another device (or none).
  void SetDevice(QPaintDevice* device);
  QPaintDevice* Device() const { return FDevice; }

private:
  struct TFontCache;

  QPainter& Painter();
  bool Ready() const; // a device with pixels to draw on
  QImage* ImageDevice() const;
  void Segment(TPoint from, TPoint to); // one thin line, end point excluded, pattern carried on
  void ScaledSegment(QImage& image, TPoint from, TPoint to, int phase0);
  void KeptLine(TPoint from, TPoint to, const TDashPattern& dash, int phase0);
  int Edge(int v) const { return FDevicePixels ? v : DeviceEdge(v, FRatio); }
  // A thin pen's width, and a pixel's side, in device pixels.
  int DotSize() const { return FRatio == 1 ? 1 : std::max(1, static_cast<int>(std::lround(FRatio))); }
  TRect DeviceRect(const TRect& r) const { return {Edge(r.Left), Edge(r.Top), Edge(r.Right), Edge(r.Bottom)}; }
  void ThickPath(const std::vector<TPoint>& points, bool closed);
  void Outline(const std::vector<TPoint>& points, bool closed);
  void FillWithBrush(int left, int top, int right, int bottom);
  TFontCache& FontFor();

  QPaintDevice* FDevice = nullptr;
  QImage* FImage = nullptr; // the device when it is a picture
  std::unique_ptr<QPainter> FPainter;
  std::unique_ptr<TFontCache> FFontCache;
  TPoint FPenPos;
  int FDashPhase = 0;
  double FRatio = 1;
  bool FDevicePixels = false;
};
