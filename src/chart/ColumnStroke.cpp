#include "chart/ColumnStroke.h"

#include "platform/QtColors.h"

#include <QImage>
#include <QPaintDevice>

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUINDRAL_AVX2_STROKES 1
#include <immintrin.h>
#endif

TColumnStroke::TColumnStroke(TCanvas& canvas) : FCanvas(canvas) {
  QPaintDevice* device = canvas.Device();
  // a picture that scales gets its strokes through the canvas, which knows its device pixels
  if (canvas.Pen.Width > 1 || canvas.Pen.Style != psSolid || canvas.PixelRatio() != 1 || !device ||
      device->devType() != QInternal::Image)
    return;
  auto* image = static_cast<QImage*>(device);
  if (image->depth() != 32 || image->isNull()) return;
  // the rows are written while no painter holds the picture
  canvas.Release();
  FBits = image->bits();
  FStride = image->bytesPerLine();
  FWidth = image->width();
  FHeight = image->height();
  FClip = {0, 0, FWidth, FHeight};
  FPixel = ToQRgb(canvas.Pen.Color);
}

void TColumnStroke::SetClip(const TRect& r) {
  FClip = {std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, FWidth), std::min(r.Bottom, FHeight)};
}

void TColumnStroke::Draw(int x, int top, int bottom) {
  if (!FBits) {
    FCanvas.MoveTo(x, top);
    FCanvas.LineTo(x, bottom);
    return;
  }
  DrawRows(x, top, bottom);
}

void TColumnStroke::DrawRows(int x, int top, int bottom) {
  if (x < FClip.Left || x >= FClip.Right) return;
  top = std::max(top, FClip.Top);
  bottom = std::min(bottom, FClip.Bottom);
  unsigned char* p = FBits + top * FStride + x * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t));
  for (int y = top; y < bottom; ++y, p += FStride) *reinterpret_cast<std::uint32_t*>(p) = FPixel;
}

void TColumnStroke::SetColor(TColor color) {
  FCanvas.Pen.Color = color;
  FPixel = ToQRgb(color);
}

TColumnStrokes::TColumnStrokes(TCanvas& canvas) : TColumnStroke(canvas) {
  if (!FBits) return;
  // whole groups of eight columns, the last ones never stroked
  const std::size_t columns = (static_cast<std::size_t>(FWidth) + 7) / 8 * 8;
  FTop.assign(columns, 0);
  FBottom.assign(columns, 0);
  FGroups.reserve(columns / 8);
}

TColumnStrokes::~TColumnStrokes() { Flush(); }

void TColumnStrokes::Draw(int x, int top, int bottom) {
  if (!FBits) {
    TColumnStroke::Draw(x, top, bottom);
    return;
  }
  if (x < FClip.Left || x >= FClip.Right) return;
  top = std::max(top, FClip.Top);
  bottom = std::min(bottom, FClip.Bottom);
  if (top >= bottom) return;
  const auto i = static_cast<std::size_t>(x);
  if (FTop[i] != FBottom[i]) {
    if (top > FBottom[i] || bottom < FTop[i]) {
      DrawRows(x, top, bottom);
      return;
    }
    FTop[i] = std::min(FTop[i], top);
    FBottom[i] = std::max(FBottom[i], bottom);
    return;
  }
  FTop[i] = top;
  FBottom[i] = bottom;
  if (FLast < FFirst) FFirst = FLast = x;
  FFirst = std::min(FFirst, x);
  FLast = std::max(FLast, x);
}

namespace {

#ifdef QUINDRAL_AVX2_STROKES
// The lanes of eight pixels that lie in a stroke set to its colour. This processor's masked store
// is microcoded and cost a dense redraw two thirds of its time; the eight pixels read, blended
// and written back cost an ordinary store, but only where all eight lie inside the row.
__attribute__((target("avx2"))) inline void StoreLanes(unsigned char* p, __m256i in, __m256i colour, bool whole) {
  if (whole) {
    auto* q = reinterpret_cast<__m256i*>(p);
    _mm256_storeu_si256(q, _mm256_blendv_epi8(_mm256_loadu_si256(q), colour, in));
  } else {
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), in, colour);
  }
}

// Each group's rows, down its eight columns: lanes outside their stroke are left as they were.
__attribute__((target("avx2"))) void FillGroup(unsigned char* bits, std::ptrdiff_t stride, int width, const int* top,
                                               const int* bottom, const TStrokeGroup& g, std::uint32_t pixel) {
  const __m256i tops = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + g.X));
  const __m256i bottoms = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + g.X));
  const __m256i colour = _mm256_set1_epi32(static_cast<int>(pixel));
  const bool whole = g.X + 8 <= width;
  unsigned char* p = bits + g.From * stride + g.X * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t));
  for (int y = g.From; y < g.To; ++y, p += stride) {
    const __m256i row = _mm256_set1_epi32(y);
    // top <= y < bottom
    const __m256i in = _mm256_andnot_si256(_mm256_cmpgt_epi32(tops, row), _mm256_cmpgt_epi32(bottoms, row));
    StoreLanes(p, in, colour, whole);
  }
}

// The same stores row after row across the groups, for strokes that cover much of their rows:
// going down a column, every row is another cache line of a picture larger than the cache.
__attribute__((target("avx2"))) void FillRows(unsigned char* bits, std::ptrdiff_t stride, int width, const int* top,
                                              const int* bottom, const std::vector<TStrokeGroup>& groups, int from,
                                              int to, std::uint32_t pixel) {
  const __m256i colour = _mm256_set1_epi32(static_cast<int>(pixel));
  for (int y = from; y < to; ++y) {
    unsigned char* line = bits + y * stride;
    const __m256i row = _mm256_set1_epi32(y);
    for (const TStrokeGroup& g : groups) {
      if (y < g.From || y >= g.To) continue;
      unsigned char* p = line + g.X * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t));
      if (y >= g.FullFrom && y < g.FullTo) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), colour);
        continue;
      }
      const __m256i tops = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + g.X));
      const __m256i bottoms = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + g.X));
      const __m256i in = _mm256_andnot_si256(_mm256_cmpgt_epi32(tops, row), _mm256_cmpgt_epi32(bottoms, row));
      StoreLanes(p, in, colour, g.X + 8 <= width);
    }
  }
}
#endif

void FillGroupPlain(unsigned char* bits, std::ptrdiff_t stride, const int* top, const int* bottom,
                    const TStrokeGroup& g, std::uint32_t pixel) {
  unsigned char* p = bits + g.From * stride + g.X * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t));
  top += g.X;
  bottom += g.X;
  for (int y = g.From; y < g.To; ++y, p += stride) {
    auto* row = reinterpret_cast<std::uint32_t*>(p);
    for (int k = 0; k < 8; ++k)
      if (top[k] <= y && y < bottom[k]) row[k] = pixel;
  }
}

} // namespace

void TColumnStrokes::Flush() {
  if (!FBits || FLast < FFirst) return;
  // the other drawing in between may have taken up the painter again
  FCanvas.Release();
  FGroups.clear();
  long long area = 0;
  int from = FHeight, to = 0;
  for (int x = FFirst / 8 * 8; x <= FLast; x += 8) {
    const auto i = static_cast<std::size_t>(x);
    TStrokeGroup g{x, FHeight, 0, 0, FHeight};
    for (std::size_t k = i; k < i + 8; ++k) {
      if (FTop[k] != FBottom[k]) {
        g.From = std::min(g.From, FTop[k]);
        g.To = std::max(g.To, FBottom[k]);
      }
      // a lane without a stroke has an empty range, and so has the group's full rows
      g.FullFrom = std::max(g.FullFrom, FTop[k]);
      g.FullTo = std::min(g.FullTo, FBottom[k]);
    }
    if (g.From >= g.To) continue;
    // columns past the picture's right edge are never stroked, so their lanes are never written
    FGroups.push_back(g);
    area += g.To - g.From;
    from = std::min(from, g.From);
    to = std::max(to, g.To);
  }
#ifdef QUINDRAL_AVX2_STROKES
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    // a dense curve's strokes fill most of their rows; a thin one's are short
    if (4 * area >= static_cast<long long>(to - from) * static_cast<long long>(FGroups.size())) {
      FillRows(FBits, FStride, FWidth, FTop.data(), FBottom.data(), FGroups, from, to, FPixel);
    } else {
      for (const TStrokeGroup& g : FGroups) FillGroup(FBits, FStride, FWidth, FTop.data(), FBottom.data(), g, FPixel);
    }
  } else
#endif
  {
    for (const TStrokeGroup& g : FGroups) FillGroupPlain(FBits, FStride, FTop.data(), FBottom.data(), g, FPixel);
  }
  // a refresh strokes a few columns: only theirs are cleared
  const auto first = static_cast<std::ptrdiff_t>(FFirst / 8 * 8), last = static_cast<std::ptrdiff_t>(FLast) + 1;
  std::fill(FTop.begin() + first, FTop.begin() + last, 0);
  std::fill(FBottom.begin() + first, FBottom.begin() + last, 0);
  FLast = FFirst - 1;
}
