#pragma once
// ForBoxPairs: every pair of boxes that come within tol of each other in the
// XY plane, found through a grid of cells instead of all pairs.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/math/BBox.h"

// Calls f(i, j) for every pair (i < j) of the boxes that come within tol
// of each other in the XY plane, in (i, j) order, which fixes the point
// numbers the crossings draw. Found through a grid whose cell is the boxes'
// mean size: box i looks in its cells for boxes after it and names a pair
// in the first cell the two share. A box that spans too many cells (or is
// not finite) is tried against every other box. Costs about the number of
// boxes times its log plus the pairs near each other; no list of the pairs
// is kept (a dense outline names millions).
template <class T, class F>
void ForBoxPairs(const std::vector<BBox<T>>& boxes, T tol, F&& f) {
  const int n = static_cast<int>(boxes.size());
  auto meet = [&](int i, int j) {
    const BBox<T>& a = boxes[i];
    const BBox<T>& b = boxes[j];
    return !(a.max.x + tol < b.min.x || b.max.x + tol < a.min.x || a.max.y + tol < b.min.y ||
             b.max.y + tol < a.min.y);
  };
  T sum = 0;
  int counted = 0;
  for (const BBox<T>& b : boxes) {
    const T w = std::max(b.max.x - b.min.x, b.max.y - b.min.y);
    if (std::isfinite(w) && w >= 0) {
      sum += w;
      ++counted;
    }
  }
  T cell = counted > 0 ? sum / T(counted) + 2 * tol : T(1);
  if (!(cell > 0) || !std::isfinite(cell)) cell = T(1);
  constexpr long kMaxCells = 64;
  struct Span {
    long x0, y0, x1, y1;
  };
  std::vector<Span> spans(n);
  std::vector<int> large;
  std::vector<char> isLarge(n, 0);
  // (cell, box) entries sorted by cell: a run of one cell holds its boxes.
  std::vector<std::pair<std::uint64_t, int>> grid;
  grid.reserve(static_cast<std::size_t>(n) * 2);
  auto key = [](long x, long y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
  };
  for (int i = 0; i < n; ++i) {
    const BBox<T>& b = boxes[i];
    const T lx = std::floor((b.min.x - tol) / cell), hx = std::floor((b.max.x + tol) / cell);
    const T ly = std::floor((b.min.y - tol) / cell), hy = std::floor((b.max.y + tol) / cell);
    const T lim = T(1e9);
    if (!(std::abs(lx) < lim && std::abs(hx) < lim && std::abs(ly) < lim && std::abs(hy) < lim) || !(lx <= hx) ||
        !(ly <= hy) || (static_cast<long>(hx - lx) + 1) * (static_cast<long>(hy - ly) + 1) > kMaxCells) {
      spans[i] = {1, 1, 0, 0};
      large.push_back(i);
      isLarge[i] = 1;
      continue;
    }
    spans[i] = {static_cast<long>(lx), static_cast<long>(ly), static_cast<long>(hx), static_cast<long>(hy)};
    for (long x = spans[i].x0; x <= spans[i].x1; ++x)
      for (long y = spans[i].y0; y <= spans[i].y1; ++y) grid.emplace_back(key(x, y), i);
  }
  std::sort(grid.begin(), grid.end());
  // The end of each entry's cell run, and each box's entries (by box): a
  // box finds the boxes after it in its cells without a search.
  const int g = static_cast<int>(grid.size());
  std::vector<int> runEnd(static_cast<std::size_t>(g));
  std::vector<int> posStart(static_cast<std::size_t>(n) + 1, 0);
  for (int r0 = 0; r0 < g;) {
    int r1 = r0 + 1;
    while (r1 < g && grid[r1].first == grid[r0].first) ++r1;
    for (int q = r0; q < r1; ++q) runEnd[q] = r1;
    r0 = r1;
  }
  for (const auto& e : grid) ++posStart[static_cast<std::size_t>(e.second) + 1];
  for (int i = 0; i < n; ++i) posStart[i + 1] += posStart[i];
  std::vector<int> pos(static_cast<std::size_t>(g));
  {
    std::vector<int> at(posStart.begin(), posStart.end() - 1);
    for (int q = 0; q < g; ++q) pos[static_cast<std::size_t>(at[grid[q].second]++)] = q;
  }
  std::vector<int> partners;
  for (int i = 0; i < n; ++i) {
    partners.clear();
    if (isLarge[i]) {
      for (int j = i + 1; j < n; ++j)
        if (meet(i, j)) partners.push_back(j);
    } else {
      const Span& a = spans[i];
      for (int e = posStart[i]; e < posStart[i + 1]; ++e) {
        const int q0 = pos[e];
        const std::uint64_t k = grid[q0].first;
        const long cx = static_cast<long>(static_cast<std::int32_t>(k >> 32));
        const long cy = static_cast<long>(static_cast<std::int32_t>(k & 0xffffffffu));
        // A run is sorted by box: the boxes after i follow its entry.
        for (int q = q0 + 1; q < runEnd[q0]; ++q) {
          const int j = grid[q].second;
          const Span& b = spans[j];
          if (std::max(a.x0, b.x0) != cx || std::max(a.y0, b.y0) != cy) continue;
          if (meet(i, j)) partners.push_back(j);
        }
      }
      for (int j : large)
        if (j > i && meet(i, j)) partners.push_back(j);
    }
    std::sort(partners.begin(), partners.end());
    for (int j : partners) f(i, j);
  }
}
