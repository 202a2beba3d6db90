#include "chart/ColumnStroke.h"

#include "platform/QtColors.h"

#include <QImage>
#include <QPaintDevice>

#include <algorithm>
#include <climits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUINDRAL_AVX2_STROKES 1
#include <immintrin.h>
#endif

TColumnStroke::TColumnStroke(TCanvas& canvas) : TColumnStroke(canvas, false) {}

TColumnStroke::TColumnStroke(TCanvas& canvas, bool anyPen) : FCanvas(canvas) {
  QPaintDevice* device = canvas.Device();
  // a picture that scales gets its strokes through the canvas, which knows its device pixels
  if ((!anyPen && (canvas.Pen.Width > 1 || canvas.Pen.Style != psSolid)) || canvas.PixelRatio() != 1 || !device ||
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

TColumnStrokes::TColumnStrokes(TCanvas& canvas) : TColumnStroke(canvas, true) { NextCurve(); }

TColumnStrokes::~TColumnStrokes() { Flush(); }

// The layers up to the current one hold the curves in the order drawn; those after it are spare.
void TColumnStrokes::NextCurve() {
  FLayerDirect = FCanvas.Pen.Width <= 1 && FCanvas.Pen.Style == psSolid;
  FPixel = ToQRgb(FCanvas.Pen.Color);
  if (!FBits) return;
  if (!FLayers.empty() && FLayers[FCurrent].Last >= FLayers[FCurrent].First) ++FCurrent;
  if (FCurrent == FLayers.size()) {
    // whole groups of eight columns, the last ones never stroked
    TStrokeLayer& l = FLayers.emplace_back();
    const std::size_t columns = (static_cast<std::size_t>(FWidth) + 7) / 8 * 8;
    l.Top.assign(columns, 0);
    l.Bottom.assign(columns, 0);
    l.Groups.reserve(columns / 8);
  }
  FLayers[FCurrent].Pixel = FPixel;
}

void TColumnStrokes::SettleEarlier() {
  if (FCurrent == 0) return;
  WriteLayers(FCurrent);
  std::swap(FLayers[0], FLayers[FCurrent]);
  FCurrent = 0;
}

void TColumnStrokes::Flush() {
  if (!FBits) return;
  WriteLayers(FCurrent + 1);
  FCurrent = 0;
  FLayers[0].Pixel = FPixel;
}

void TColumnStrokes::Draw(int x, int top, int bottom) {
  if (!Direct()) {
    // a wide or patterned pen draws through the canvas even on a picture
    SettleEarlier();
    FCanvas.MoveTo(x, top);
    FCanvas.LineTo(x, bottom);
    return;
  }
  if (x < FClip.Left || x >= FClip.Right) return;
  top = std::max(top, FClip.Top);
  bottom = std::min(bottom, FClip.Bottom);
  if (top >= bottom) return;
  TStrokeLayer& l = FLayers[FCurrent];
  const auto i = static_cast<std::size_t>(x);
  if (l.Top[i] != l.Bottom[i]) {
    if (top > l.Bottom[i] || bottom < l.Top[i]) {
      SettleEarlier();
      DrawRows(x, top, bottom);
      return;
    }
    l.Top[i] = std::min(l.Top[i], top);
    l.Bottom[i] = std::max(l.Bottom[i], bottom);
    return;
  }
  l.Top[i] = top;
  l.Bottom[i] = bottom;
  if (l.Last < l.First) l.First = l.Last = x;
  l.First = std::min(l.First, x);
  l.Last = std::max(l.Last, x);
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

// The lanes whose stroke holds row y: top <= y < bottom, as top < y + 1 and not bottom < y + 1.
__attribute__((target("avx2"))) inline __m256i InStroke(__m256i next, const int* top, const int* bottom) {
  const __m256i above = _mm256_cmpgt_epi32(next, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top)));
  const __m256i below = _mm256_cmpgt_epi32(next, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom)));
  return _mm256_andnot_si256(below, above);
}

// N layers' strokes row after row, for strokes that cover much of their rows: going down a column,
// every row is another cache line of a picture larger than the cache. Each run of eight pixels is
// read once, takes each layer's colour where its strokes lie, in the layers' order, and is written
// once.
template <std::size_t N>
__attribute__((target("avx2"))) void FillRows(unsigned char* bits, std::ptrdiff_t stride, int width,
                                              const TStrokeLayer* const* layers) {
  int from = INT_MAX, to = INT_MIN, left = INT_MAX, right = INT_MIN;
  __m256i colours[N];
  const int* tops[N];
  const int* bottoms[N];
  for (std::size_t k = 0; k < N; ++k) {
    const TStrokeLayer& l = *layers[k];
    from = std::min(from, l.From);
    to = std::max(to, l.To);
    left = std::min(left, l.Groups.front().X);
    right = std::max(right, l.Groups.back().X + 8);
    colours[k] = _mm256_set1_epi32(static_cast<int>(l.Pixel));
    tops[k] = l.Top.data();
    bottoms[k] = l.Bottom.data();
  }
  // only the last run may reach past the row's end
  const int whole = right > width ? right - 8 : right;
  for (int y = from; y < to; ++y) {
    unsigned char* line = bits + y * stride;
    const __m256i next = _mm256_set1_epi32(y + 1);
    for (int x = left; x < whole; x += 8) {
      auto* p = reinterpret_cast<__m256i*>(line + x * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t)));
      __m256i v = _mm256_loadu_si256(p);
      for (std::size_t k = 0; k < N; ++k)
        v = _mm256_blendv_epi8(v, colours[k], InStroke(next, tops[k] + x, bottoms[k] + x));
      _mm256_storeu_si256(p, v);
    }
    if (whole < right) {
      __m256i v = _mm256_setzero_si256(), any = _mm256_setzero_si256();
      for (std::size_t k = 0; k < N; ++k) {
        const __m256i in = InStroke(next, tops[k] + whole, bottoms[k] + whole);
        v = _mm256_blendv_epi8(v, colours[k], in);
        any = _mm256_or_si256(any, in);
      }
      _mm256_maskstore_epi32(reinterpret_cast<int*>(line + whole * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t))),
                             any, v);
    }
  }
}

// Dense layers in order, two to a pass: a pass costs about what its reads and writes of the rows cost.
__attribute__((target("avx2"))) void FillDenseRows(unsigned char* bits, std::ptrdiff_t stride, int width,
                                                   const TStrokeLayer* layers, std::size_t count) {
  const TStrokeLayer* pair[2];
  std::size_t n = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (layers[k].Groups.empty()) continue;
    pair[n++] = &layers[k];
    if (n == 2) {
      FillRows<2>(bits, stride, width, pair);
      n = 0;
    }
  }
  if (n == 1) FillRows<1>(bits, stride, width, pair);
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

// The layer's groups, the rows they span and whether they are dense.
void GroupStrokes(TStrokeLayer& l, int height) {
  l.Groups.clear();
  l.From = height;
  l.To = 0;
  long long area = 0;
  for (int x = l.First / 8 * 8; x <= l.Last; x += 8) {
    const auto i = static_cast<std::size_t>(x);
    TStrokeGroup g{x, height, 0};
    for (std::size_t k = i; k < i + 8; ++k) {
      if (l.Top[k] != l.Bottom[k]) {
        g.From = std::min(g.From, l.Top[k]);
        g.To = std::max(g.To, l.Bottom[k]);
      }
    }
    if (g.From >= g.To) continue;
    // columns past the picture's right edge are never stroked, so their lanes are never written
    l.Groups.push_back(g);
    area += g.To - g.From;
    l.From = std::min(l.From, g.From);
    l.To = std::max(l.To, g.To);
  }
  // a dense curve's strokes fill most of their rows; a thin one's are short
  // over the span of their columns: the rows are written across all of it
  const long long span = l.Groups.empty() ? 0 : (l.Groups.back().X - l.Groups.front().X) / 8 + 1;
  l.Dense = 4 * area >= static_cast<long long>(l.To - l.From) * span;
}

} // namespace

void TColumnStrokes::WriteLayers(std::size_t count) {
  count = std::min(count, FLayers.size());
  // the other drawing in between may have taken up the painter again
  FCanvas.Release();
  for (std::size_t k = 0; k < count; ++k) {
    TStrokeLayer& l = FLayers[k];
    if (l.Last < l.First)
      l.Groups.clear();
    else
      GroupStrokes(l, FHeight);
  }
#ifdef QUINDRAL_AVX2_STROKES
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    for (std::size_t k = 0; k < count;) {
      const TStrokeLayer& l = FLayers[k];
      if (l.Groups.empty()) {
        ++k;
      } else if (l.Dense) {
        // dense curves that follow one another share one pass over the rows
        std::size_t end = k + 1;
        while (end < count && (FLayers[end].Groups.empty() || FLayers[end].Dense)) ++end;
        FillDenseRows(FBits, FStride, FWidth, FLayers.data() + k, end - k);
        k = end;
      } else {
        for (const TStrokeGroup& g : l.Groups)
          FillGroup(FBits, FStride, FWidth, l.Top.data(), l.Bottom.data(), g, l.Pixel);
        ++k;
      }
    }
  } else
#endif
  {
    for (std::size_t k = 0; k < count; ++k)
      for (const TStrokeGroup& g : FLayers[k].Groups)
        FillGroupPlain(FBits, FStride, FLayers[k].Top.data(), FLayers[k].Bottom.data(), g, FLayers[k].Pixel);
  }
  for (std::size_t k = 0; k < count; ++k) {
    // a refresh strokes a few columns: only theirs are cleared
    TStrokeLayer& l = FLayers[k];
    if (l.Last < l.First) continue;
    const auto first = static_cast<std::ptrdiff_t>(l.First / 8 * 8), last = static_cast<std::ptrdiff_t>(l.Last) + 1;
    std::fill(l.Top.begin() + first, l.Top.begin() + last, 0);
    std::fill(l.Bottom.begin() + first, l.Bottom.begin() + last, 0);
    l.Last = l.First - 1;
  }
}
