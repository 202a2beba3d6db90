/*
 * Reduces one curve's points to one table entry per pixel column, recording the extreme rows
 * reached and the index range of each run. A builder opens a column at the first point, gathers
 * each point's height into it, and closes it whenever the next point maps to another pixel. A
 * vector builder, picked once per run by a processor check, does the same reduction but gathers
 * four heights at a time while the four following points stay in the open column. Both share the
 * open-column state and its Close step; the scalar paths clear the vector registers' upper halves
 * before running.
 */
#include "chart/ColumnTable.h"

#include "chart/Chart2D.h"
#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUINDRAL_AVX2_COLUMNS 1
#include <immintrin.h>
#endif

namespace {

// Far-away points stay within an int; NaN goes to the low end, as the vector path's max does.
constexpr double kPixelLimit = 1e9;

// For NaN the first comparison fails, so it becomes the low limit.
inline double Limit(double d) {
  d = d > -kPixelLimit ? d : -kPixelLimit;
  return d < kPixelLimit ? d : kPixelLimit;
}

// Truncation goes toward zero: a scaled value of 2.7 gives column 2, and both 0.7 and -0.7 give
// column 0.
inline int PixelColumn(double x, const TColumnMapping& m) {
  return static_cast<int>(Limit((x - m.OffsetX) * m.RatioX));
}
inline double Height(double y, const TColumnMapping& m) { return Limit((y - m.OffsetY) * m.RatioY); }

// Heights start at plus and minus infinity, so the first Gather sets both extremes.
struct TOpenColumn {
  CHART2D_TColumn Col{};
  double HMin = INFINITY, HMax = -INFINITY; // extreme heights above the last row, in pixels
  int XA = 0;                               // pixel column of the points gathered so far
};

inline void Gather(TOpenColumn& o, double h) {
  o.HMin = std::min(o.HMin, h);
  o.HMax = std::max(o.HMax, h);
}

// Rows fall as heights rise and rounding keeps their order, so the extreme rows are those of the
// extreme heights; the running extremes start at the bottom line and the top row.
inline void Close(TOpenColumn& o, int last, const TColumnMapping& m, std::vector<CHART2D_TColumn>& table) {
  CHART2D_TColumn& c = o.Col;
  // Example: LastRow 400 with heights 3.6 and 10.4 gives Min 390 and Max 396, when Bottom and Top
  // leave them alone, and Average 393.
  c.Min = std::min(m.LastRow - Round(o.HMax), m.Bottom);
  c.Max = std::max(m.LastRow - Round(o.HMin), m.Top);
  c.Average = (c.Min + c.Max) / 2;
  c.IndiceMax = last;
  // The sum is taken in 64 bits so two indices near INT_MAX cannot overflow.
  c.IndiceAverage = static_cast<int>((std::int64_t{c.IndiceMin} + c.IndiceMax) / 2);
  c.Abscisse = m.OriginX + o.XA;
  table.push_back(c);
}

// Clears every field of the previous entry; XA is left for the caller to set.
inline void Open(TOpenColumn& o, int first) {
  o.Col = {};
  o.Col.IndiceMin = first;
  o.HMin = INFINITY;
  o.HMax = -INFINITY;
}

// Reads x and y from i0 through i1 inclusive. A column closes at point i when point i + 1 falls in
// another pixel, so each run ends at its own last point; the final point is gathered after the
// loop and closes the last column.
void BuildPlain(const double* x, const double* y, int i0, int i1, const TColumnMapping& m,
                std::vector<CHART2D_TColumn>& table) {
  TOpenColumn o;
  Open(o, i0);
  o.XA = PixelColumn(x[i0], m);
  for (int i = i0; i < i1; ++i) {
    Gather(o, Height(y[i], m));
    const int xb = PixelColumn(x[i + 1], m);
    if (xb != o.XA) {
      Close(o, i, m, table);
      Open(o, i + 1);
    }
    o.XA = xb;
  }
  Gather(o, Height(y[i1], m));
  o.XA = PixelColumn(x[i1], m);
  Close(o, i1, m, table);
}

#ifdef QUINDRAL_AVX2_COLUMNS

// Minimum of the four lanes: the two halves first, then the two lanes left.
__attribute__((target("avx2"))) inline double LowestOf(__m256d v) {
  __m128d h = _mm_min_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1));
  return _mm_cvtsd_f64(_mm_min_sd(h, _mm_unpackhi_pd(h, h)));
}

__attribute__((target("avx2"))) inline double HighestOf(__m256d v) {
  __m128d h = _mm_max_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1));
  return _mm_cvtsd_f64(_mm_max_sd(h, _mm_unpackhi_pd(h, h)));
}

__attribute__((target("avx2"))) inline void Fold(TOpenColumn& o, __m256d vmin, __m256d vmax) {
  o.HMin = std::min(o.HMin, LowestOf(vmin));
  o.HMax = std::max(o.HMax, HighestOf(vmax));
}

// The same reduction, four points at a time while they and the point after them share the open
// column's pixel, which is nearly always the case when a curve has many points per column.
__attribute__((target("avx2"))) void BuildWide(const double* x, const double* y, int i0, int i1,
                                               const TColumnMapping& m, std::vector<CHART2D_TColumn>& table) {
  const __m256d offX = _mm256_set1_pd(m.OffsetX), ratioX = _mm256_set1_pd(m.RatioX);
  const __m256d offY = _mm256_set1_pd(m.OffsetY), ratioY = _mm256_set1_pd(m.RatioY);
  const __m256d low = _mm256_set1_pd(-kPixelLimit), high = _mm256_set1_pd(kPixelLimit);
  const __m256d none = _mm256_set1_pd(INFINITY), noneNeg = _mm256_set1_pd(-INFINITY);
  __m256d vmin = none, vmax = noneNeg;
  TOpenColumn o;
  Open(o, i0);
  o.XA = PixelColumn(x[i0], m);
  int i = i0;
  while (i < i1) {
    // The block needs y[i] to y[i + 3] and x[i + 1] to x[i + 4], all within i1.
    if (i + 4 <= i1) {
      __m256d xs = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(x + i + 1), offX), ratioX);
      xs = _mm256_min_pd(_mm256_max_pd(xs, low), high);
      const __m128i columns = _mm256_cvttpd_epi32(xs);
      // All 16 mask bits are set only when all four columns equal the open one.
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(columns, _mm_set1_epi32(o.XA))) == 0xFFFF) {
        __m256d hs = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(y + i), offY), ratioY);
        hs = _mm256_min_pd(_mm256_max_pd(hs, low), high);
        vmin = _mm256_min_pd(vmin, hs);
        vmax = _mm256_max_pd(vmax, hs);
        i += 4;
        continue;
      }
    }
    Gather(o, Height(y[i], m));
    const int xb = PixelColumn(x[i + 1], m);
    if (xb != o.XA) {
      // The vector extremes join the column before it closes and are reset for the next one.
      Fold(o, vmin, vmax);
      vmin = none;
      vmax = noneNeg;
      Close(o, i, m, table);
      Open(o, i + 1);
    }
    o.XA = xb;
    ++i;
  }
  // Points gathered four at a time since the last close still belong to the last column.
  Fold(o, vmin, vmax);
  Gather(o, Height(y[i1], m));
  o.XA = PixelColumn(x[i1], m);
  Close(o, i1, m, table);
}

// vzeroupper needs only AVX, so this is compiled for AVX alone.
__attribute__((target("avx"))) void ClearUpperHalves() { _mm256_zeroupper(); }

#endif

} // namespace

void ClearUpperVectorState() {
#ifdef QUINDRAL_AVX2_COLUMNS
  // The processor check runs once; without AVX there is nothing to clear.
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) ClearUpperHalves();
#endif
}

void BuildColumnTableScalar(const double* x, const double* y, int i0, int i1, const TColumnMapping& m,
                            std::vector<CHART2D_TColumn>& table) {
  table.clear();
  // Negative indices leave the table empty; AppendColumnTable leaves it unchanged in that case.
  if (i0 < 0 || i1 < 0) return;
  ClearUpperVectorState();
  BuildPlain(x, y, i0, i1, m, table);
}

void AppendColumnTable(const double* x, const double* y, int i0, int i1, const TColumnMapping& m,
                       std::vector<CHART2D_TColumn>& table) {
  if (i0 < 0 || i1 < 0) return;
#ifdef QUINDRAL_AVX2_COLUMNS
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    BuildWide(x, y, i0, i1, m, table);
    return;
  }
#endif
  ClearUpperVectorState();
  BuildPlain(x, y, i0, i1, m, table);
}

void BuildColumnTable(const double* x, const double* y, int i0, int i1, const TColumnMapping& m,
                      std::vector<CHART2D_TColumn>& table) {
  table.clear();
  AppendColumnTable(x, y, i0, i1, m, table);
}

// The negated test also steps past NaN values.
int FirstAtOrAbove(const double* x, int from, int last, double v) {
  int j = from;
  while (j < last && !(x[j] >= v)) ++j;
  return j;
}
