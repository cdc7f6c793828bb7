#include "foundation/math/CurveInterpolation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "foundation/containers/ArrayViews.h"

#include "foundation/math/Sse2.h"
// The wide forms of the update kernels are chosen when the processor runs
// them: AVX, or AVX-512F. Never a fused multiply-subtract: it rounds once
// where the plain elimination rounds twice, and the factors must not change
// with the machine they are computed on (the file is built with
// -ffp-contract=off, so the compiler fuses nothing either).
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define ZARVO_LU_AVX 1
#endif

namespace {

// Columns per panel. The panel's own columns are eliminated column by
// column, each row below by short calls; the multipliers of a panel are then
// applied to the rest of its block all at once, so each entry there is loaded
// and stored once per panel instead of once per column. Narrow, because the
// column-by-column part costs n^2 * kPanel / 2 in its slow form (measured:
// 16 beats 32 and 8 from 64 unknowns on).
constexpr int kPanel = 16;
// Columns per strip of a panel's update: 16 pivot rows of 512 bytes each,
// 8 KiB, a quarter of the first-level cache.
constexpr int kStrip = 64;
// Rows updated together by the tiled kernel: 4 rows of 8 columns are 8
// registers of partial results, fed by 2 pivot loads and 4 broadcasts per
// pivot row.
constexpr int kTile = 4;
// With AVX-512's 32 registers, 8 rows of 16 columns: 16 registers of partial
// results, 2 pivot loads and 8 broadcasts per pivot row.
constexpr int kTileWide = 8;
// Columns per block of panels, and the strip width of a block's update: 128
// pivot-row strips of 256 bytes, 32 KiB.
constexpr int kOuter = 128;
constexpr int kStripOuter = 32;
// Rows below a panel that run through all strips before the next ones start.
constexpr int kGroup = 64;
// From this order on the panels are factored in a column-major copy (with
// AVX-512; below, by rows in 256-bit registers. Measured: at 8 unknowns the
// copies cost a fifth of the solve, at 16 they pay for themselves).
constexpr int kColumnPanelFrom = 16;

// Work storage of the factoring (Tag tells the uses apart), kept per thread
// and only grown: fresh pages from the system cost a fault each on first
// touch, about as much as the work done in them, and a thread that factors one
// large system factors several. Released when the thread ends.
template <class T, int Tag>
struct Scratch {
  T* items = nullptr;
  std::size_t capacity = 0;
  ~Scratch() { std::free(items); }
  // At least count items on a 64-byte boundary, or null when there is no room.
  static T* Get(std::size_t count) {
    thread_local Scratch buffer;
    if (buffer.capacity < count) {
      std::free(buffer.items);
      buffer.capacity = 0;
      const std::size_t bytes = (sizeof(T) * count + 63) / 64 * 64;
      buffer.items = static_cast<T*>(std::aligned_alloc(64, bytes));
      if (buffer.items) buffer.capacity = count;
    }
    return buffer.items;
  }
};

#ifdef ZARVO_LU_AVX
// EliminateRow for doubles in 256-bit registers.
[[gnu::target("avx")]] void EliminateRowAvx(double* __restrict row, const double* __restrict pivot,
                                            double m, int c0, int c1) {
  const __m256d mv = _mm256_set1_pd(m);
  int c = c0;
  for (; c + 4 <= c1; c += 4)
    _mm256_storeu_pd(row + c, _mm256_sub_pd(_mm256_loadu_pd(row + c),
                                            _mm256_mul_pd(mv, _mm256_loadu_pd(pivot + c))));
  for (; c < c1; ++c) row[c] -= m * pivot[c];
}

// EliminateRowBy for doubles in 256-bit registers: chunks of 32 columns, then
// of 4, then single columns, each with the same operations in the same order.
[[gnu::target("avx")]] void EliminateRowByAvx(double* __restrict row,
                                              const double* const* __restrict pivots,
                                              const double* __restrict m, int count, int c1) {
  int c = 0;
  for (; c + 32 <= c1; c += 32) {
    __m256d acc[8];
    for (int e = 0; e < 8; ++e) acc[e] = _mm256_loadu_pd(row + c + 4 * e);
    for (int q = 0; q < count; ++q) {
      const __m256d mq = _mm256_broadcast_sd(m + q);
      const double* p = pivots[q] + c;
      for (int e = 0; e < 8; ++e)
        acc[e] = _mm256_sub_pd(acc[e], _mm256_mul_pd(mq, _mm256_loadu_pd(p + 4 * e)));
    }
    for (int e = 0; e < 8; ++e) _mm256_storeu_pd(row + c + 4 * e, acc[e]);
  }
  for (; c + 4 <= c1; c += 4) {
    __m256d acc = _mm256_loadu_pd(row + c);
    for (int q = 0; q < count; ++q)
      acc = _mm256_sub_pd(acc, _mm256_mul_pd(_mm256_broadcast_sd(m + q), _mm256_loadu_pd(pivots[q] + c)));
    _mm256_storeu_pd(row + c, acc);
  }
  for (; c < c1; ++c) {
    double v = row[c];
    for (int q = 0; q < count; ++q) v -= m[q] * pivots[q][c];
    row[c] = v;
  }
}

// EliminateRowBy for R rows at once that all take the same count pivot rows
// (strip rows q = 0 .. count-1, stride apart): row r gets
// rows[r][c] -= m[r][q] * strip[q * stride + c] for q in increasing order,
// the very operations of EliminateRowBy row by row, but each pivot vector
// loaded serves R rows, so the loads no longer bound the speed. The
// multipliers are read where they lie, one broadcast each.
template <int R>
[[gnu::target("avx")]] void EliminateTileAvx(double* const* __restrict rows,
                                             const double* __restrict strip, int stride,
                                             const double* const* __restrict m, int count, int w) {
  int c = 0;
  for (; c + 8 <= w; c += 8) {
    __m256d acc[R][2];
    for (int r = 0; r < R; ++r) {
      acc[r][0] = _mm256_loadu_pd(rows[r] + c);
      acc[r][1] = _mm256_loadu_pd(rows[r] + c + 4);
    }
    const double* p = strip + c;
    for (int q = 0; q < count; ++q, p += stride) {
      const __m256d p0 = _mm256_loadu_pd(p), p1 = _mm256_loadu_pd(p + 4);
      for (int r = 0; r < R; ++r) {
        const __m256d mr = _mm256_broadcast_sd(m[r] + q);
        acc[r][0] = _mm256_sub_pd(acc[r][0], _mm256_mul_pd(mr, p0));
        acc[r][1] = _mm256_sub_pd(acc[r][1], _mm256_mul_pd(mr, p1));
      }
    }
    for (int r = 0; r < R; ++r) {
      _mm256_storeu_pd(rows[r] + c, acc[r][0]);
      _mm256_storeu_pd(rows[r] + c + 4, acc[r][1]);
    }
  }
  for (; c < w; ++c) {
    for (int r = 0; r < R; ++r) {
      double v = rows[r][c];
      for (int q = 0; q < count; ++q) v -= m[r][q] * strip[q * stride + c];
      rows[r][c] = v;
    }
  }
}

// The same three kernels in 512-bit registers: twice the columns per
// instruction, the same operations on every entry (multiply, then subtract,
// each rounded). Column tails run masked, so no entry goes through a
// different path.
[[gnu::target("avx512f")]] void EliminateRow512(double* __restrict row, const double* __restrict pivot,
                                               double m, int c0, int c1) {
  const __m512d mv = _mm512_set1_pd(m);
  int c = c0;
  for (; c + 8 <= c1; c += 8)
    _mm512_storeu_pd(row + c, _mm512_sub_pd(_mm512_loadu_pd(row + c),
                                            _mm512_mul_pd(mv, _mm512_loadu_pd(pivot + c))));
  if (c < c1) {
    const __mmask8 k = static_cast<__mmask8>((1u << (c1 - c)) - 1);
    _mm512_mask_storeu_pd(row + c, k, _mm512_sub_pd(_mm512_maskz_loadu_pd(k, row + c),
                                                    _mm512_mul_pd(mv, _mm512_maskz_loadu_pd(k, pivot + c))));
  }
}

[[gnu::target("avx512f")]] void EliminateRowBy512(double* __restrict row,
                                                 const double* const* __restrict pivots,
                                                 const double* __restrict m, int count, int c1) {
  int c = 0;
  for (; c + 64 <= c1; c += 64) {
    __m512d acc[8];
    for (int e = 0; e < 8; ++e) acc[e] = _mm512_loadu_pd(row + c + 8 * e);
    for (int q = 0; q < count; ++q) {
      const __m512d mq = _mm512_set1_pd(m[q]);
      const double* p = pivots[q] + c;
      for (int e = 0; e < 8; ++e)
        acc[e] = _mm512_sub_pd(acc[e], _mm512_mul_pd(mq, _mm512_loadu_pd(p + 8 * e)));
    }
    for (int e = 0; e < 8; ++e) _mm512_storeu_pd(row + c + 8 * e, acc[e]);
  }
  for (; c < c1; c += 8) {
    const __mmask8 k = c1 - c >= 8 ? __mmask8(0xFF) : static_cast<__mmask8>((1u << (c1 - c)) - 1);
    __m512d acc = _mm512_maskz_loadu_pd(k, row + c);
    for (int q = 0; q < count; ++q)
      acc = _mm512_sub_pd(acc, _mm512_mul_pd(_mm512_set1_pd(m[q]), _mm512_maskz_loadu_pd(k, pivots[q] + c)));
    _mm512_mask_storeu_pd(row + c, k, acc);
  }
}

// EliminateTileAvx in 512-bit registers: R rows of 16 columns.
template <int R>
[[gnu::target("avx512f")]] void EliminateTile512(double* const* __restrict rows,
                                                const double* __restrict strip, int stride,
                                                const double* const* __restrict m, int count, int w) {
  for (int c = 0; c < w; c += 16) {
    const int left = w - c;
    const __mmask8 k0 = left >= 8 ? __mmask8(0xFF) : static_cast<__mmask8>((1u << left) - 1);
    const __mmask8 k1 = left >= 16 ? __mmask8(0xFF)
                        : left > 8 ? static_cast<__mmask8>((1u << (left - 8)) - 1)
                                   : __mmask8(0);
    __m512d acc[R][2];
    for (int r = 0; r < R; ++r) {
      acc[r][0] = _mm512_maskz_loadu_pd(k0, rows[r] + c);
      acc[r][1] = _mm512_maskz_loadu_pd(k1, rows[r] + c + 8);
    }
    const double* p = strip + c;
    for (int q = 0; q < count; ++q, p += stride) {
      const __m512d p0 = _mm512_maskz_loadu_pd(k0, p), p1 = _mm512_maskz_loadu_pd(k1, p + 8);
      for (int r = 0; r < R; ++r) {
        const __m512d mr = _mm512_set1_pd(m[r][q]);
        acc[r][0] = _mm512_sub_pd(acc[r][0], _mm512_mul_pd(mr, p0));
        acc[r][1] = _mm512_sub_pd(acc[r][1], _mm512_mul_pd(mr, p1));
      }
    }
    for (int r = 0; r < R; ++r) {
      _mm512_mask_storeu_pd(rows[r] + c, k0, acc[r][0]);
      _mm512_mask_storeu_pd(rows[r] + c + 8, k1, acc[r][1]);
    }
  }
}

// 0: neither, 1: AVX, 2: AVX-512F as well.
int VectorLevel() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return 2;
  return __builtin_cpu_supports("avx") ? 1 : 0;
}
const int kVectorLevel = VectorLevel();
// The level in force: the processor's, unless lowered by LimitLUVectorLevel.
std::atomic<int> gVectorLevel{kVectorLevel};
bool UseAvx() { return gVectorLevel.load(std::memory_order_relaxed) >= 1; }
bool Use512() { return gVectorLevel.load(std::memory_order_relaxed) >= 2; }

template <int R>
void EliminateTile(double* const* rows, const double* strip, int stride, const double* const* m, int count,
                   int w) {
  if (Use512())
    EliminateTile512<R>(rows, strip, stride, m, count, w);
  else
    EliminateTileAvx<R>(rows, strip, stride, m, count, w);
}
#endif

// row[c] -= m * pivot[c] over [c0, c1). Rows are separate buffers and never
// the pivot row itself, so the two do not overlap.
template <class T>
void EliminateRow(T* __restrict row, const T* __restrict pivot, T m, int c0, int c1) {
#ifdef ZARVO_LU_AVX
  if constexpr (std::is_same_v<T, double>) {
    // Short updates stay here: the call costs more than the wide registers
    // save.
    if (UseAvx() && c1 - c0 >= 12) {
      if (Use512())
        EliminateRow512(row, pivot, m, c0, c1);
      else
        EliminateRowAvx(row, pivot, m, c0, c1);
      return;
    }
  }
#endif
  for (int c = c0; c < c1; ++c) row[c] -= m * pivot[c];
}

// row[c] -= m[q] * pivots[q][c] for q = 0, 1, ... in that order, over
// [0, c1): the same operations, in the same order, as one EliminateRow per
// q, but each entry of the row stays in a register across all q. A chunk of
// 128 bytes is 8 vector registers of partial results: enough independent
// subtractions in flight to hide their latency. (Written with intrinsics:
// left to itself the compiler keeps part of the chunk in memory.)
template <class T>
void EliminateRowBy(T* __restrict row, const T* const* __restrict pivots, const T* __restrict m,
                    int count, int c1) {
  int c = 0;
#ifdef ZARVO_LU_AVX
  if constexpr (std::is_same_v<T, double>) {
    if (UseAvx()) {
      if (Use512())
        EliminateRowBy512(row, pivots, m, count, c1);
      else
        EliminateRowByAvx(row, pivots, m, count, c1);
      return;
    }
  }
#endif
#ifdef ZARVO_SSE2
  if constexpr (std::is_same_v<T, double>) {
    for (; c + 16 <= c1; c += 16) {
      __m128d acc[8];
      for (int e = 0; e < 8; ++e) acc[e] = _mm_loadu_pd(row + c + 2 * e);
      for (int q = 0; q < count; ++q) {
        const __m128d mq = _mm_set1_pd(m[q]);
        const double* p = pivots[q] + c;
        for (int e = 0; e < 8; ++e) acc[e] = _mm_sub_pd(acc[e], _mm_mul_pd(mq, _mm_loadu_pd(p + 2 * e)));
      }
      for (int e = 0; e < 8; ++e) _mm_storeu_pd(row + c + 2 * e, acc[e]);
    }
  } else {
    for (; c + 32 <= c1; c += 32) {
      __m128 acc[8];
      for (int e = 0; e < 8; ++e) acc[e] = _mm_loadu_ps(row + c + 4 * e);
      for (int q = 0; q < count; ++q) {
        const __m128 mq = _mm_set1_ps(m[q]);
        const float* p = pivots[q] + c;
        for (int e = 0; e < 8; ++e) acc[e] = _mm_sub_ps(acc[e], _mm_mul_ps(mq, _mm_loadu_ps(p + 4 * e)));
      }
      for (int e = 0; e < 8; ++e) _mm_storeu_ps(row + c + 4 * e, acc[e]);
    }
  }
#endif
  for (; c < c1; ++c) {
    T v = row[c];
    for (int q = 0; q < count; ++q) v -= m[q] * pivots[q][c];
    row[c] = v;
  }
}

// No zero among v[0 .. count-1]; one pass without a branch per value.
template <class T>
bool AllNonzero(const T* v, int count) {
  int q = 0;
#ifdef ZARVO_SSE2
  if constexpr (std::is_same_v<T, double>) {
    // Four at a time: a dense row's multipliers of a block are 128 values,
    // looked at for every row below it.
    const __m128d zero = _mm_setzero_pd();
    __m128d any = zero;
    for (; q + 4 <= count; q += 4)
      any = _mm_or_pd(any, _mm_or_pd(_mm_cmpeq_pd(_mm_loadu_pd(v + q), zero),
                                     _mm_cmpeq_pd(_mm_loadu_pd(v + q + 2), zero)));
    if (_mm_movemask_pd(any) != 0) return false;
  }
#endif
  int zeros = 0;
  for (; q < count; ++q) zeros += v[q] == T(0);
  return zeros == 0;
}

// The panel of columns [j0, j1), column by column: the pivot search, the row
// exchange, and every row below losing its multiple of the pivot row inside
// the panel. False when a pivot was not usable (that column is left as it
// is). With Width 4 (doubles only) the rows' short updates take 256-bit
// registers; the operations are the same either way.
template <class T, int Width>
[[gnu::always_inline]] inline bool FactorPanel(T** ar, T** lr, int n, int j0, int j1, T tiny,
                                               DynamicGrid<T>* rhsGrid, DynamicArray<T>* rhs) {
  bool ok = true;
  for (int j = j0; j < j1; ++j) {
    int k = j;
    T best = std::fabs(ar[j][j]);
    for (int r = j + 1; r < n; ++r) {
      const T v = std::fabs(ar[r][j]);
      if (v > best) {
        best = v;
        k = r;
      }
    }
    if (k != j) {
      std::swap(ar[j], ar[k]);
      std::swap(lr[j], lr[k]);
      if (rhsGrid)
        std::swap(rhsGrid->rows[j], rhsGrid->rows[k]);
      else if (rhs)
        std::swap((*rhs)[j], (*rhs)[k]);
    }
    const T* pivotRow = ar[j];
    const T pivot = pivotRow[j];
    if (!(std::fabs(pivot) > tiny)) {
      ok = false;  // nothing usable in this column: leave it, divide by nothing
      continue;
    }
    for (int r = j + 1; r < n; ++r) {
      T* row = ar[r];
      if (row[j] == T(0)) continue;
      const T mr = row[j] / pivot;
      row[j] = T(0);
      if constexpr (Width > 0) {
        // Generic vectors: they become 256-bit registers where this is
        // inlined into a function built for AVX.
        using V [[gnu::vector_size(Width * sizeof(T))]] = T;
        const V mv = mr - V{};  // mr in every lane (x - +0 is x, -0 included)
        int c = j + 1;
        for (; c + Width <= j1; c += Width) {
          V x, y;
          std::memcpy(&x, row + c, sizeof x);
          std::memcpy(&y, pivotRow + c, sizeof y);
          x = x - mv * y;
          std::memcpy(row + c, &x, sizeof x);
        }
        for (; c < j1; ++c) row[c] -= mr * pivotRow[c];
      } else {
        EliminateRow(row, pivotRow, mr, j + 1, j1);
      }
      lr[r][j] = mr;
    }
  }
  return ok;
}

#ifdef ZARVO_LU_AVX
// The column-major copy of a panel of `rows` rows: kPanel columns of the
// entries, then kPanel of the multipliers, ColumnPanelLd(rows) apart. Room
// for a chunk of 8 that starts on the last row: that padding is zero, and a
// zero is never picked nor eliminated.
std::size_t ColumnPanelLd(int rows) { return (static_cast<std::size_t>(rows) + 15) / 8 * 8; }
// Null when there is no room. Kept per thread, so the buffer that holds the
// first panel of a matrix holds every later (shorter) one.
double* ColumnPanelBuffer(int rows) { return Scratch<double, 2>::Get(2 * kPanel * ColumnPanelLd(rows)); }

[[gnu::target("avx")]] bool FactorPanelAvx(double** ar, double** lr, int n, int j0, int j1, double tiny,
                                           DynamicGrid<double>* rhsGrid, DynamicArray<double>* rhs) {
  return FactorPanel<double, 4>(ar, lr, n, j0, j1, tiny, rhsGrid, rhs);
}

// Rows v[0..7] become columns: v[r][e] goes to v[e][r]. Moves only. (The
// zero-masked forms with every lane set are the plain instructions; the
// unmasked intrinsics of GCC 12 start from an undefined value, which its
// uninitialised-use warning trips over.)
[[gnu::target("avx512f"), gnu::always_inline]] inline void Transpose8x8(__m512d* v) {
  constexpr __mmask8 all = 0xFF;
  __m512d t[8], u[8];
  for (int k = 0; k < 4; ++k) {
    t[2 * k] = _mm512_maskz_unpacklo_pd(all, v[2 * k], v[2 * k + 1]);      // (0,2,4,6) of rows 2k, 2k+1
    t[2 * k + 1] = _mm512_maskz_unpackhi_pd(all, v[2 * k], v[2 * k + 1]);  // (1,3,5,7)
  }
  for (int h = 0; h < 2; ++h) {  // h: even or odd columns
    u[4 * h + 0] = _mm512_maskz_shuffle_f64x2(all, t[h], t[2 + h], 0x44);
    u[4 * h + 1] = _mm512_maskz_shuffle_f64x2(all, t[h], t[2 + h], 0xEE);
    u[4 * h + 2] = _mm512_maskz_shuffle_f64x2(all, t[4 + h], t[6 + h], 0x44);
    u[4 * h + 3] = _mm512_maskz_shuffle_f64x2(all, t[4 + h], t[6 + h], 0xEE);
    v[0 + h] = _mm512_maskz_shuffle_f64x2(all, u[4 * h + 0], u[4 * h + 2], 0x88);
    v[2 + h] = _mm512_maskz_shuffle_f64x2(all, u[4 * h + 0], u[4 * h + 2], 0xDD);
    v[4 + h] = _mm512_maskz_shuffle_f64x2(all, u[4 * h + 1], u[4 * h + 3], 0x88);
    v[6 + h] = _mm512_maskz_shuffle_f64x2(all, u[4 * h + 1], u[4 * h + 3], 0xDD);
  }
}

// FactorPanel on a column-major copy of the panel (doubles, 8 lanes): the
// pivot search runs down a contiguous column, W multipliers are divided at
// once, and each column of the panel loses its multiples W rows at a time.
// Every entry gets the same operations as in FactorPanel: a zero below the
// pivot is skipped (its lanes keep their value, -0 included), a multiplier is
// v / pivot, an entry loses m * p rounded, then subtracted. The search takes
// the first largest magnitude, as the scalar one does: each lane keeps the
// first index of its own largest, and among the lanes the largest wins, the
// smallest index on a tie. The panel's rows of l are written whole left of
// the panel's end, and its pivot rows, final now, get their zeros right of
// it: with this form for every panel, l needs no clearing beforehand. p is
// ColumnPanelBuffer's room for the matrix's first panel. False when a pivot
// was not usable, as FactorPanel.
[[gnu::target("avx512f")]] bool FactorPanelColumns512(double** ar, double** lr, int n, int j0, int j1,
                                                     double tiny, DynamicGrid<double>* rhsGrid,
                                                     DynamicArray<double>* rhs, double* const p) {
  constexpr int W = 8;
  typedef double V __attribute__((vector_size(W * sizeof(double))));
  typedef long long I __attribute__((vector_size(W * sizeof(double))));
  const int rows = n - j0, width = j1 - j0;
  const std::size_t ld = ColumnPanelLd(rows);
  double* const mult = p + kPanel * ld;
  bool ok = true;
  // A column of multipliers is written below its diagonal when its pivot is
  // used, cleared when not; the zeros above it are set here.
  for (int c = 0; c < width; ++c) {
    std::fill(p + c * ld + rows, p + c * ld + rows + 8, 0.0);
    std::fill(mult + c * ld, mult + c * ld + width, 0.0);
  }
  // In and out by 8 x 8 blocks turned in registers, the rest one by one.
  const int blockRows = rows / 8 * 8, blockCols = width / 8 * 8;
  for (int i = 0; i < blockRows; i += 8)
    for (int c = 0; c < blockCols; c += 8) {
      __m512d v[8];
      for (int r = 0; r < 8; ++r) v[r] = _mm512_loadu_pd(ar[j0 + i + r] + j0 + c);
      Transpose8x8(v);
      for (int e = 0; e < 8; ++e) _mm512_storeu_pd(p + (c + e) * ld + i, v[e]);
    }
  for (int i = 0; i < rows; ++i) {
    const double* src = ar[j0 + i] + j0;
    for (int c = i < blockRows ? blockCols : 0; c < width; ++c) p[c * ld + i] = src[c];
  }
  I lane;
  for (int e = 0; e < W; ++e) lane[e] = e;
  const I magnitude = ~(I{} + (1LL << 63));
  for (int jc = 0; jc < width; ++jc) {
    double* const col = p + jc * ld;
    const double start = std::fabs(col[jc]);
    V best = V{} + start;
    I at = I{} + jc;
    for (int i = jc + 1; i < rows; i += W) {
      V v;
      std::memcpy(&v, col + i, sizeof v);
      v = (V)((I)v & magnitude);
      const I better = v > best;
      best = better ? v : best;
      at = better ? lane + i : at;
    }
    int k = jc;
    double top = start;
    for (int e = 0; e < W; ++e) {
      if (best[e] > top || (best[e] == top && at[e] < k)) {
        top = best[e];
        k = static_cast<int>(at[e]);
      }
    }
    if (k != jc) {
      const int j = j0 + jc, kr = j0 + k;
      std::swap(ar[j], ar[kr]);
      std::swap(lr[j], lr[kr]);
      if (rhsGrid)
        std::swap(rhsGrid->rows[j], rhsGrid->rows[kr]);
      else if (rhs)
        std::swap((*rhs)[j], (*rhs)[kr]);
      for (int c = 0; c < width; ++c) std::swap(p[c * ld + jc], p[c * ld + k]);
      // Columns from jc on hold no multipliers yet in these rows.
      for (int c = 0; c < jc; ++c) std::swap(mult[c * ld + jc], mult[c * ld + k]);
    }
    const double pivot = col[jc];
    double* const mcol = mult + jc * ld;
    if (!(std::fabs(pivot) > tiny)) {
      ok = false;  // nothing usable in this column: leave it, divide by nothing
      std::fill(mcol + jc + 1, mcol + rows, 0.0);
      continue;
    }
    for (int i = jc + 1; i < rows; i += W) {
      V v;
      std::memcpy(&v, col + i, sizeof v);
      const I made = v != 0.0;
      const V m = made ? v / pivot : V{};
      const V cleared = made ? V{} : v;
      std::memcpy(col + i, &cleared, sizeof v);
      std::memcpy(mcol + i, &m, sizeof m);
      for (int c = jc + 1; c < width; ++c) {
        double* const x = p + c * ld + i;
        V old;
        std::memcpy(&old, x, sizeof old);
        const V updated = made ? old - m * p[c * ld + jc] : old;
        std::memcpy(x, &updated, sizeof updated);
      }
    }
  }
  for (int i = 0; i < blockRows; i += 8)
    for (int c = 0; c < blockCols; c += 8) {
      __m512d v[8], w[8];
      for (int e = 0; e < 8; ++e) {
        v[e] = _mm512_loadu_pd(p + (c + e) * ld + i);
        w[e] = _mm512_loadu_pd(mult + (c + e) * ld + i);
      }
      Transpose8x8(v);
      Transpose8x8(w);
      for (int r = 0; r < 8; ++r) {
        _mm512_storeu_pd(ar[j0 + i + r] + j0 + c, v[r]);
        _mm512_storeu_pd(lr[j0 + i + r] + j0 + c, w[r]);
      }
    }
  for (int i = 0; i < rows; ++i) {
    double* dst = ar[j0 + i] + j0;
    double* dl = lr[j0 + i] + j0;
    for (int c = i < blockRows ? blockCols : 0; c < width; ++c) {
      dst[c] = p[c * ld + i];
      dl[c] = mult[c * ld + i];
    }
    if (i < width) std::fill(dl + width, dl + rows, 0.0);
  }
  return ok;
}

#endif

// Blocked by panels of columns, with exactly the arithmetic of the plain
// column-by-column elimination. Entry (r, c) of the plain elimination receives
// a[r][c] -= m[r][k] * a[k][c] for every pivot column k < min(r, c) whose
// multiplier was made, in increasing k, with a[k][c] the final entry of pivot
// row k. Here, for the panel of columns [j0, j1):
// 1. the panel's own columns are eliminated column by column (the pivot search
//    needs them final), which fixes its pivots, row exchanges and multipliers;
// 2. the pivot rows j0..j1-1 are finished right of the panel, row after row,
//    each by the rows above it in the panel;
// 3. every row below takes all of the panel's multipliers right of the panel,
//    in increasing k.
// Every entry thus sees the same subtractions in the same order, so U, L and
// the pivots equal the plain elimination's bit for bit. A multiplier that was
// not made (the entry was already 0) is 0 in l and skipped: a banded matrix,
// as curve fitting gives, costs only its nonzero entries. Works on the row
// tables of a and l; n >= 1.
template <class T>
bool Decompose(T** ar, T** lr, int n, DynamicGrid<T>* rhsGrid, DynamicArray<T>* rhs) {
  // l starts all zero, unless every panel goes through the column-major form,
  // which writes all of l. That form is taken when the processor has AVX-512,
  // from kColumnPanelFrom unknowns on (below, its copies cost more than they
  // save), and when the copy of the first, largest panel has room.
  [[maybe_unused]] double* columnPanel = nullptr;
#ifdef ZARVO_LU_AVX
  if constexpr (std::is_same_v<T, double>) {
    if (Use512() && n >= kColumnPanelFrom) columnPanel = ColumnPanelBuffer(n);
  }
#endif
  if (!columnPanel)
    for (int r = 0; r < n; ++r) std::fill(lr[r], lr[r] + n, T(0));

  T scale = T(0);
#ifdef ZARVO_SSE2
  // Four running maxima instead of one chain of dependent steps. The maximum
  // does not depend on the order it is taken in, and max(|x|, s) keeps s on
  // a NaN just as std::max(s, |x|) does.
  [[maybe_unused]] const __m128d magnitude =
      _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
  [[maybe_unused]] __m128d s0 = _mm_setzero_pd(), s1 = s0;
#endif
  for (int r = 0; r < n; ++r) {
    const T* row = ar[r];
    int c = 0;
#ifdef ZARVO_SSE2
    if constexpr (std::is_same_v<T, double>) {
      for (; c + 4 <= n; c += 4) {
        s0 = _mm_max_pd(_mm_and_pd(_mm_loadu_pd(row + c), magnitude), s0);
        s1 = _mm_max_pd(_mm_and_pd(_mm_loadu_pd(row + c + 2), magnitude), s1);
      }
    }
#endif
    for (; c < n; ++c) scale = std::max(scale, std::fabs(row[c]));
  }
#ifdef ZARVO_SSE2
  if constexpr (std::is_same_v<T, double>) {
    alignas(16) double lanes[4];
    _mm_store_pd(lanes, s0);
    _mm_store_pd(lanes + 2, s1);
    for (double v : lanes) scale = std::max(scale, v);
  }
#endif
  const T tiny = T(n) * std::numeric_limits<T>::epsilon() * scale;

  // The update right of the pivot rows j0 .. j1-1, over columns [cBegin,
  // cEnd). The pivot rows are first finished there, a strip of columns at a
  // time (each row takes the multipliers left of its own column), and copied
  // strip by strip into one packed buffer. The rows below then pass in groups:
  // a group's multipliers are gathered once and stay in cache while the group
  // runs through every strip, each strip's pivot rows side by side in cache
  // too; wherever the row buffers lie in memory, they then neither evict each
  // other nor miss the address cache.
  const T* pivots[kOuter];
  T m[kOuter];
  const auto updateRight = [&](int j0, int j1, int cBegin, int cEnd) {
    const int rowsInPanel = j1 - j0;
    const int sw = rowsInPanel <= kPanel ? kStrip : kStripOuter;
    const int strips = (cEnd - cBegin + sw - 1) / sw;
    const std::size_t stripSize = static_cast<std::size_t>(rowsInPanel) * sw;
    // Null when there is no room: each row then goes alone, pivot rows read
    // where they are.
    T* packed = Scratch<T, 1>::Get(stripSize * strips);
    // Whether pivot row j0 + q made all its multipliers left of itself.
    bool leftDense[kOuter];
    for (int q = 0; q < rowsInPanel; ++q) leftDense[q] = AllNonzero(lr[j0 + q] + j0, q);
    for (int s = 0; s < strips; ++s) {
      const int c0 = cBegin + s * sw;
      const int w = std::min(cEnd, c0 + sw) - c0;
      T* strip = packed ? packed + s * stripSize : nullptr;
      // Pivot row i takes the multipliers k = from .. i-1 (those made),
      // pivot rows read from the strip once packed.
      const auto finishRow = [&](int i, int from) {
        int count = 0;
        const T* li = lr[i];
        for (int k = from; k < i; ++k) {
          if (li[k] != T(0)) {
            pivots[count] = strip ? strip + (k - j0) * sw : ar[k] + c0;
            m[count++] = li[k];
          }
        }
        if (count) EliminateRowBy(ar[i] + c0, pivots, m, count, w);
        if (strip) std::copy(ar[i] + c0, ar[i] + c0 + w, strip + (i - j0) * sw);
      };
      int i = j0;
#ifdef ZARVO_LU_AVX
      if constexpr (std::is_same_v<T, double>) {
        // kTile pivot rows that take every multiplier left of the first of
        // them go through the tiled kernel for those, then each takes the
        // ones among the kTile in order: every entry still sees its pivot
        // rows in increasing order.
        if (UseAvx() && strip) {
          finishRow(i++, j0);
          while (i + kTile <= j1) {
            bool dense = true;
            for (int r = 0; r < kTile; ++r) dense = dense && leftDense[i + r - j0];
            if (!dense) {
              finishRow(i++, j0);
              continue;
            }
            T* tileRows[kTile];
            const T* tileM[kTile];
            for (int r = 0; r < kTile; ++r) {
              tileRows[r] = ar[i + r] + c0;
              tileM[r] = lr[i + r] + j0;
            }
            EliminateTile<kTile>(tileRows, strip, sw, tileM, i - j0, w);
            for (int r = 0; r < kTile; ++r) finishRow(i + r, i);
            i += kTile;
          }
        }
      }
#endif
      for (; i < j1; ++i) finishRow(i, j0);
    }
    // One row by the multipliers it has, over strip s: a multiplier not made
    // is skipped, exactly as the plain elimination skips it.
    const auto oneRow = [&](int i, int s) {
      const int c0 = cBegin + s * sw;
      const int w = std::min(cEnd, c0 + sw) - c0;
      int count = 0;
      const T* li = lr[i];
      for (int k = j0; k < j1; ++k) {
        if (li[k] != T(0)) {
          pivots[count] = packed ? packed + s * stripSize + (k - j0) * sw : ar[k] + c0;
          m[count++] = li[k];
        }
      }
      if (count) EliminateRowBy(ar[i] + c0, pivots, m, count, w);
    };
    // A group's units: tile rows (kTile, or kTileWide with AVX-512) that all
    // take every multiplier of the panel (a dense matrix) go together through
    // the tiled kernel; any other row goes alone. A unit is its first row,
    // negative for a tile.
    int units[kGroup];
#ifdef ZARVO_LU_AVX
    const int tile = Use512() ? kTileWide : kTile;
#else
    const int tile = kTile;
#endif
    for (int g0 = j1; g0 < n; g0 += kGroup) {
      const int g1 = std::min(n, g0 + kGroup);
      int unitCount = 0;
      int i = g0;
#ifdef ZARVO_LU_AVX
      if constexpr (std::is_same_v<T, double>) {
        if (UseAvx() && packed) {
          while (i + tile <= g1) {
            int sparse = -1;
            for (int r = 0; r < tile && sparse < 0; ++r)
              if (!AllNonzero(lr[i + r] + j0, rowsInPanel)) sparse = r;
            if (sparse < 0) {
              units[unitCount++] = -1 - i;
              i += tile;
            } else {
              for (int r = 0; r <= sparse; ++r) units[unitCount++] = i + r;
              i += sparse + 1;
            }
          }
        }
      }
#endif
      for (; i < g1; ++i) units[unitCount++] = i;
      for (int s = 0; s < strips; ++s) {
        for (int u = 0; u < unitCount; ++u) {
          // The next unit's rows are asked for while this one runs: the
          // processor's own prefetcher does not follow the jumps from one row
          // buffer to the next, and each unit would otherwise start by
          // waiting for its rows. (Written out here: in a function of its
          // own the compiler finds no effect and drops the call.)
          const int nu = u + 1 < unitCount ? u + 1 : 0, ns = u + 1 < unitCount ? s : s + 1;
          if (ns < strips) {
            const int first = units[nu] < 0 ? -1 - units[nu] : units[nu];
            const int rowCount = units[nu] < 0 ? tile : 1;
            const int c0 = cBegin + ns * sw;
            const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(std::min(cEnd, c0 + sw) - c0);
            for (int r = 0; r < rowCount; ++r) {
              const char* at = reinterpret_cast<const char*>(ar[first + r] + c0);
              for (std::size_t off = 0; off < bytes; off += 64) __builtin_prefetch(at + off);
              __builtin_prefetch(at + bytes - 1);
            }
          }
#ifdef ZARVO_LU_AVX
          if constexpr (std::is_same_v<T, double>) {
            if (units[u] < 0) {
              const int first = -1 - units[u];
              const int c0 = cBegin + s * sw;
              T* tileRows[kTileWide];
              const T* tileM[kTileWide];
              for (int r = 0; r < tile; ++r) {
                tileRows[r] = ar[first + r] + c0;
                tileM[r] = lr[first + r] + j0;
              }
              const T* strip = packed + s * stripSize;
              const int w = std::min(cEnd, c0 + sw) - c0;
              if (tile == kTileWide)
                EliminateTile512<kTileWide>(tileRows, strip, sw, tileM, rowsInPanel, w);
              else
                EliminateTile<kTile>(tileRows, strip, sw, tileM, rowsInPanel, w);
              continue;
            }
          }
#endif
          oneRow(units[u], s);
        }
      }
    }
  };

  // Two levels: panels of kPanel columns inside blocks of kOuter columns.
  // A panel updates only the rest of its block; the block then updates the
  // rest of the matrix with all its multipliers at once, so the rows right of
  // it pass through the cache once per block instead of once per panel.
  bool ok = true;
  for (int b0 = 0; b0 < n; b0 += kOuter) {
    const int b1 = std::min(n, b0 + kOuter);
    for (int j0 = b0; j0 < b1; j0 += kPanel) {
      const int j1 = std::min(b1, j0 + kPanel);
#ifdef ZARVO_LU_AVX
      if constexpr (std::is_same_v<T, double>) {
        if (columnPanel)
          ok = FactorPanelColumns512(ar, lr, n, j0, j1, tiny, rhsGrid, rhs, columnPanel) && ok;
        else if (UseAvx())
          ok = FactorPanelAvx(ar, lr, n, j0, j1, tiny, rhsGrid, rhs) && ok;
        else
          ok = FactorPanel<T, 0>(ar, lr, n, j0, j1, tiny, rhsGrid, rhs) && ok;
      } else
#endif
      {
        ok = FactorPanel<T, 0>(ar, lr, n, j0, j1, tiny, rhsGrid, rhs) && ok;
      }
      if (j1 < b1) updateRight(j0, j1, j1, b1);
    }
    if (b1 < n) updateRight(b0, b1, b1, n);
  }
  // Above the diagonal l still holds the zeros it started with: a multiplier
  // is written left of its row's place, and a row only ever moves down.
  for (int r = 0; r < n; ++r) lr[r][r] = T(1);
  return ok;
}

// From this order on, a is factored in one contiguous copy. Its rows are
// separate buffers wherever the allocator put them, and the update passes over
// every row below a panel once per strip: scattered rows cost the processor's
// guess of what comes next, and measured up to a third slower depending on
// what the heap held before. The copy costs two passes over the matrix.
constexpr int kContiguousFrom = 256;


}  // namespace

template <class T>
bool CalculateLUDecomposition(DynamicGrid<T>& a, DynamicGrid<T>& l,
                              std::type_identity_t<DynamicGrid<T>>* rhsGrid,
                              std::type_identity_t<DynamicArray<T>>* rhs) {
  const int n = l.nU;
  if (n < 1) return true;
  if (n < kContiguousFrom) return Decompose(a.rows, l.rows, n, rhsGrid, rhs);
  // Rows a whole number of cache lines apart, plus one line, so that rows do
  // not fall on the same cache sets.
  const std::size_t perLine = 64 / sizeof(T);
  const std::size_t ld = (static_cast<std::size_t>(n) + perLine - 1) / perLine * perLine + perLine;
  T* work = Scratch<T, 0>::Get(ld * static_cast<std::size_t>(n) + (sizeof(T*) * 2 * n + sizeof(T) - 1) / sizeof(T));
  if (!work) return Decompose(a.rows, l.rows, n, rhsGrid, rhs);  // no room for the copy: factor in place
  T** rows = reinterpret_cast<T**>(work + ld * static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) {
    rows[r] = work + ld * static_cast<std::size_t>(r);
    std::copy(a.rows[r], a.rows[r] + n, rows[r]);
  }
  const bool ok = Decompose(rows, l.rows, n, rhsGrid, rhs);
  // Row r of the result came from the copy of input row k; a's own buffers
  // end in the order the exchanges gave them, as when factored in place.
  T** own = rows + n;
  for (int r = 0; r < n; ++r) own[r] = a.rows[r];
  for (int r = 0; r < n; ++r) {
    const std::size_t k = static_cast<std::size_t>(rows[r] - work) / ld;
    a.rows[r] = own[k];
    std::copy(rows[r], rows[r] + n, a.rows[r]);
  }
  return ok;
}

int LimitLUVectorLevel(int level) {
#ifdef ZARVO_LU_AVX
  return gVectorLevel.exchange(std::clamp(level, 0, kVectorLevel));
#else
  (void)level;
  return 0;
#endif
}

template bool CalculateLUDecomposition<double>(DynamicGrid<double>&, DynamicGrid<double>&,
                                               DynamicGrid<double>*, DynamicArray<double>*);
template bool CalculateLUDecomposition<float>(DynamicGrid<float>&, DynamicGrid<float>&,
                                              DynamicGrid<float>*, DynamicArray<float>*);

namespace {

template <class T>
T Chord(const Vec3<T>& a, const Vec3<T>& b) {
  return (a - b).Len();
}
template <class T>
T Chord(const Vec4<T>& a, const Vec4<T>& b) {
  const Vec4<T> d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w);
}

template <class A>
int LineCount(const A& q) {
  if constexpr (requires { q.Count(); })
    return q.Count();
  else
    return q.count;
}

}  // namespace

template <class T, class A>
bool CalcParamUkEq95(DynamicArray<T>& uk, const A& q, bool closed) {
  const int n = LineCount(q);
  uk.ReAlloc(0);
  const int m = closed ? n + 1 : n;
  if (m < 2 || n < 1) return false;
  T sum = T(0);
  for (int k = 1; k < m; ++k) sum += Chord(q[k % n], q[(k - 1) % n]);
  if (!(sum != T(0))) return false;
  uk.ReAlloc(m);
  uk[0] = T(0);
  for (int k = 1; k < m; ++k) uk[k] = uk[k - 1] + Chord(q[k % n], q[(k - 1) % n]) / sum;
  uk[m - 1] = T(1);
  return true;
}

template <class T>
void CalcParamUkEq95(DynamicArray<T>& uk, DynamicArray<T>& chords, const VectorArray<Vec3<T>, T>& q,
                     int extra, bool closed) {
  const int n = q.count;
  uk.ReAlloc(0);
  chords.ReAlloc(0);
  if (n < 1) return;
  const int count = closed ? n + (extra > 0 ? extra : 0) : n;
  chords.ReAlloc(count);
  chords[0] = T(0);
  for (int k = 1; k < count; ++k) chords[k] = (q[k % n] - q[(k - 1) % n]).Len();
  const int m = closed ? n + 1 : n;
  uk.ReAlloc(m);
  uk[0] = T(0);
  T sum = T(0);
  for (int k = 1; k < m && k < count; ++k) sum += chords[k];
  if (sum != T(0) && m <= count) {
    for (int k = 1; k < m; ++k) uk[k] = uk[k - 1] + chords[k] / sum;
  } else {
    // Coincident points (or a closed list with no padding to span): even
    // steps over the parameters themselves, so the last still lands on 1.
    for (int k = 1; k < m; ++k) uk[k] = uk[k - 1] + T(1) / T(m - 1);
  }
}

namespace {

// E + 0.1 L unit(G - E) with G = A + 0.3 L unit(A - B), L = |A - E|.
template <class T>
Vec3<T> GuidePoint(const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& e) {
  const T len = (a - e).Len();
  const Vec3<T> g = a + (a - b).Unit() * (T(0.3) * len);
  return e + (g - e).Unit() * (T(0.1) * len);
}

}  // namespace

template <class T>
void InterpolateEndTangents(VectorArray<Vec3<T>, T>& q) {
  if (q.count < 3) return;
  int n = q.count;
  const Vec3<T> end = GuidePoint(q[n - 2], q[n - 3], q[n - 1]);
  q.items = InsertItemToArray(q.items, q.count, q.capacity, n - 1, end, 2);
  const Vec3<T> start = GuidePoint(q[1], q[2], q[0]);
  q.items = InsertItemToArray(q.items, q.count, q.capacity, 1, start, 1);
}

#define ZARVO_CHORD_PARAMS(T)                                                                      \
  template bool CalcParamUkEq95<T>(DynamicArray<T>&, const VectorArray<Vec3<T>, T>&, bool);        \
  template bool CalcParamUkEq95<T>(DynamicArray<T>&, const GridArrayU<Vec3<T>, DynamicGrid<Vec3<T>>>&, \
                                   bool);                                                          \
  template bool CalcParamUkEq95<T>(DynamicArray<T>&, const GridArrayV<Vec3<T>, DynamicGrid<Vec3<T>>>&, \
                                   bool);                                                          \
  template bool CalcParamUkEq95<T>(DynamicArray<T>&, const GridArrayU<Vec4<T>, DynamicGrid<Vec4<T>>>&, \
                                   bool);                                                          \
  template bool CalcParamUkEq95<T>(DynamicArray<T>&, const GridArrayV<Vec4<T>, DynamicGrid<Vec4<T>>>&, \
                                   bool);
ZARVO_CHORD_PARAMS(double)
ZARVO_CHORD_PARAMS(float)
template void CalcParamUkEq95<double>(DynamicArray<double>&, DynamicArray<double>&,
                                      const VectorArray<Vec3<double>, double>&, int, bool);
template void CalcParamUkEq95<float>(DynamicArray<float>&, DynamicArray<float>&,
                                     const VectorArray<Vec3<float>, float>&, int, bool);
template void InterpolateEndTangents<double>(VectorArray<Vec3<double>, double>&);
template void InterpolateEndTangents<float>(VectorArray<Vec3<float>, float>&);
