#include "foundation/math/BoxPairs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

template <class T>
struct GridScratch {
  BoxPairGrid<T> grid;
  bool inUse = false;
};

template <class T>
GridScratch<T>& ThreadGrid() {
  thread_local GridScratch<T> s;
  return s;
}

// The boxes' cells are told apart no further out than this, so that cell
// numbers stay integers.
constexpr double kCellLimit = 1e9;
// A box over more cells than this is tried against every other box.
constexpr long long kMaxCells = 64;

// Up to this many boxes are sorted by a comparison sort.
constexpr std::size_t kSortDirect = 256;

// A key of a finite x that orders as x does, to about a millionth of it:
// the high half of its bits as a double, turned so that they sort as
// unsigned integers do (only -0 and 0 swap, which are equal anyway). The
// sort it serves puts the boxes in exact order afterwards, so the key only
// decides how much is left to do then.
template <class T>
unsigned OrderKey(T x) {
  const double v = static_cast<double>(x);
  std::uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  u = (u >> 63) ? ~u : (u | (std::uint64_t(1) << 63));
  return static_cast<unsigned>(u >> 32);
}

// Sorts v by x0, ties in any order, all x0 finite. Boxes in an outline's
// order rise and fall in x in long runs (two for a smooth ring): the runs
// are found, the falling ones turned, and neighbouring runs merged until
// one is left, a pass over the boxes per halving of the runs. Past a few
// runs (a star's arms, boxes in no order) the comparison sort takes over.
template <class X>
void SortByRuns(std::vector<X>& v, std::vector<X>& tmp, std::vector<int>& runs) {
  constexpr std::size_t kMaxRuns = 8;
  const int m = static_cast<int>(v.size());
  runs.assign(1, 0);
  for (int k = 0; k < m;) {
    if (runs.size() > kMaxRuns) {
      std::sort(v.begin(), v.end(), [](const X& p, const X& q) { return p.x0 < q.x0; });
      return;
    }
    int e = k + 1;
    if (e < m && v[static_cast<std::size_t>(e)].x0 < v[static_cast<std::size_t>(k)].x0) {
      // Strictly falling, so that turning it keeps no tie out of order.
      while (e + 1 < m && v[static_cast<std::size_t>(e) + 1].x0 < v[static_cast<std::size_t>(e)].x0) ++e;
      ++e;
      std::reverse(v.begin() + k, v.begin() + e);
    } else {
      while (e < m && !(v[static_cast<std::size_t>(e)].x0 < v[static_cast<std::size_t>(e) - 1].x0)) ++e;
    }
    runs.push_back(e);
    k = e;
  }
  if (runs.size() <= 2) return;
  tmp.resize(v.size());
  while (runs.size() > 2) {
    std::size_t kept = 0;
    std::size_t r = 0;
    for (; r + 2 < runs.size(); r += 2) {
      const X* a = v.data() + runs[r];
      const X* const aEnd = v.data() + runs[r + 1];
      const X* b = aEnd;
      const X* const bEnd = v.data() + runs[r + 2];
      X* out = tmp.data() + runs[r];
      while (a != aEnd && b != bEnd) *out++ = b->x0 < a->x0 ? *b++ : *a++;
      while (a != aEnd) *out++ = *a++;
      while (b != bEnd) *out++ = *b++;
      runs[kept++] = runs[r];
    }
    // An odd run left over moves on as it is.
    if (r + 1 < runs.size()) {
      std::copy(v.begin() + runs[r], v.begin() + runs[r + 1], tmp.begin() + runs[r]);
      runs[kept++] = runs[r];
    }
    runs[kept++] = m;
    runs.resize(kept);
    v.swap(tmp);
  }
}

}  // namespace

template <class T>
BoxPairGrid<T>::Hold::Hold() {
  GridScratch<T>& s = ThreadGrid<T>();
  own_ = s.inUse;
  grid_ = own_ ? new BoxPairGrid<T>() : &s.grid;
  s.inUse = true;
}

template <class T>
BoxPairGrid<T>::Hold::~Hold() {
  if (own_)
    delete grid_;
  else
    ThreadGrid<T>().inUse = false;
}

template <class T>
void BoxPairGrid<T>::CopyBoxes(const std::vector<BBox<T>>& boxes) {
  boxes_.resize(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const BBox<T>& b = boxes[i];
    boxes_[i] = {b.min.x, b.min.y, b.max.x, b.max.y};
  }
}

template <class T>
bool BoxPairGrid<T>::Meet(int i, int j) const {
  const Box& a = boxes_[static_cast<std::size_t>(i)];
  const Box& b = boxes_[static_cast<std::size_t>(j)];
  return !(a.x1 + tol_ < b.x0 || b.x1 + tol_ < a.x0 || a.y1 + tol_ < b.y0 || b.y1 + tol_ < a.y0);
}

template <class T>
bool BoxPairGrid<T>::Sweep(const Box* in, T tol) {
  const int n = n_;
  // Few boxes go straight into the list the comparison sort takes.
  const bool few = n <= static_cast<int>(kSortDirect);
  large_.clear();
  // Sized once for every box (kept between runs), then cut to those taken:
  // written in place, not pushed one by one.
  if (few)
    sweepOrder_.resize(static_cast<std::size_t>(n));
  else
    sweepKeys_.resize(static_cast<std::size_t>(n));
  XOrder* const order = sweepOrder_.data();
  unsigned long long* const keyAt = sweepKeys_.data();
  std::size_t taken = 0;
  constexpr T inf = std::numeric_limits<T>::infinity();
  for (int i = 0; i < n; ++i) {
    const Box& b = in[i];
    // Not finite or turned inside out (NaN fails every test): tried
    // against every other box, as the grid does. With x0 <= x1 (neither a
    // NaN) both are finite once x0 > -inf and x1 < inf; so in y.
    if (b.x0 <= b.x1 && b.y0 <= b.y1 && b.x0 > -inf && b.y0 > -inf && b.x1 < inf && b.y1 < inf) {
      if (few) {
        order[taken++] = {b.x0, i};
        continue;
      }
      const unsigned long long key = OrderKey(b.x0);
      keyAt[taken++] = key << 32 | static_cast<unsigned>(i);
    } else {
      large_.push_back(i);
    }
  }
  if (few)
    sweepOrder_.resize(taken);
  else
    sweepKeys_.resize(taken);
  // Which boxes are large, asked only by the tries of the large ones
  // below (the grid marks its own).
  if (!large_.empty()) {
    isLarge_.assign(static_cast<std::size_t>(n), 0);
    for (const int l : large_) isLarge_[static_cast<std::size_t>(l)] = 1;
  }
  // Tries beyond this many pairs close in x cost more than the grid.
  const std::size_t budget = 16 * static_cast<std::size_t>(n) + 64;
  std::size_t tried = large_.size() * static_cast<std::size_t>(n);
  if (tried > budget) return false;
  // Sorted by least x. Few boxes are sorted directly; more are sorted by a
  // key that never decreases with x a byte at a time (a comparison sort of
  // a ring's thousands of boxes costs several times the sweep), and then
  // among equal keys, which only lie side by side.
  const std::size_t m = few ? sweepOrder_.size() : sweepKeys_.size();
  // Split at mid-height: a box whose reach in y ends below the line meets
  // none that starts above it, so the boxes below it and those across it
  // are swept apart from those above it and across it, each sweep trying
  // only its own boxes close in x (an outline's two sides lie apart in y
  // wherever they meet in x). The pairs of two boxes across the line are
  // named by the first sweep alone. The line runs between the first box
  // and the one half-way through, which lie on opposite sides of an
  // outline given in its order; a line not finite sweeps all boxes as one
  // (the split is at infinity).
  T ys = inf;
  if (n >= 2) {
    const T y = (in[0].y0 + in[n / 2].y1) / 2;
    if (std::isfinite(y)) ys = y;
  }
  sweepBoxes_.resize(m);
  sweepUpper_.resize(m);
  Swept* const lower = sweepBoxes_.data();
  Swept* const upper = sweepUpper_.data();
  // The boxes of each of the two sweeps below.
  std::size_t lowerCount = 0, upperCount = 0;
  // The boxes into the two sweeps, in the order idOf(k) names them.
  auto split = [&](auto idOf) {
    for (std::size_t k = 0; k < m; ++k) {
      const int i = idOf(k);
      const Box& b = in[i];
      const bool below = b.y1 + tol < ys, above = b.y0 > ys;
      // (The flag is read in the second sweep only.)
      const Swept w{b.x0, b.y0, b.x1, b.y1 + tol, i, !above};
      if (!above) lower[lowerCount++] = w;
      if (!below) upper[upperCount++] = w;
    }
  };
  if (m > kSortDirect) {
    sweepTmp_.resize(m);
    for (int shift = 32; shift < 64; shift += 8) {
      std::size_t count[257] = {};
      for (const unsigned long long k : sweepKeys_) ++count[((k >> shift) & 0xff) + 1];
      // A byte all the keys share moves nothing.
      if (count[((sweepKeys_[0] >> shift) & 0xff) + 1] == m) continue;
      for (int c = 0; c < 256; ++c) count[c + 1] += count[c];
      for (const unsigned long long k : sweepKeys_) sweepTmp_[count[(k >> shift) & 0xff]++] = k;
      sweepKeys_.swap(sweepTmp_);
    }
    const unsigned long long* const keys = sweepKeys_.data();
    split([keys](std::size_t k) { return static_cast<int>(keys[k] & 0xffffffffULL); });
    // Each sweep's boxes then in exact order by insertion. Each step counts
    // as a try: boxes crowded within a float's step of one another go to
    // the grid rather than cost a quadratic sort.
    for (Swept* const v : {lower, upper}) {
      const std::size_t count = v == lower ? lowerCount : upperCount;
      for (std::size_t k = 1; k < count; ++k)
        for (std::size_t j = k; j > 0 && v[j].x0 < v[j - 1].x0; --j) {
          if (++tried > budget) return false;
          std::swap(v[j], v[j - 1]);
        }
    }
  } else {
    // Their least x and number alone are sorted, less than half a box's
    // bytes to move. The order among equal x is left open, as it was: the
    // boxes tried, their count and so the pairs do not depend on it.
    if (!few) {
      sweepOrder_.resize(m);
      for (std::size_t k = 0; k < m; ++k) {
        const int i = static_cast<int>(sweepKeys_[k] & 0xffffffffULL);
        sweepOrder_[k] = {in[i].x0, i};
      }
    }
    SortByRuns(sweepOrder_, sweepMerge_, sweepRuns_);
    const XOrder* const sorted = sweepOrder_.data();
    split([sorted](std::size_t k) { return sorted[k].id; });
  }
  // Counted by their first box as they are found, box i's count at
  // pairStart_[i + 2]: the sums below then leave pairStart_[i + 1] at the
  // start of box i's list, which the filling moves on to its end.
  pairStart_.assign(static_cast<std::size_t>(n) + 2, 0);
  int* const perFirst = pairStart_.data() + 2;
  // The pairs, written in place; the array grows as needed and keeps its
  // size for the next run.
  std::size_t found = 0;
  std::pair<int, int>* out = pairs_.data();
  std::size_t room = pairs_.size();
  auto add = [&](int lo, int hi) {
    if (found == room) {
      pairs_.resize(2 * room + 64);
      out = pairs_.data();
      room = pairs_.size();
    }
    ++perFirst[lo];
    out[found++] = {lo, hi};
  };
  // The pairs among v[0, count) by least x; where second, the pairs of two
  // boxes across the split are left to the first sweep.
  auto sweep = [&](const Swept* v, std::size_t count, bool second) {
    for (std::size_t a = 0; a < count; ++a) {
      const Swept& A = v[a];
      const T reach = A.x1 + tol;
      // B starts no further left than A, so with tol >= 0 the box test's
      // other half in x (B.x1 + tol < A.x0) never holds: the loop's bound
      // and the test in y (each box's y1 holding y1 + tol) are the whole of
      // Meet. The tries are counted once the loop is done: they only grow,
      // so the budget runs out for the same boxes.
      std::size_t b = a + 1;
      for (; b < count && !(reach < v[b].x0); ++b) {
        const Swept& B = v[b];
        if (A.y1 < B.y0 || B.y1 < A.y0) continue;
        if (second && A.across && B.across) continue;
        add(std::min(A.id, B.id), std::max(A.id, B.id));
      }
      tried += b - a - 1;
      if (tried > budget) return false;
    }
    return true;
  };
  if (!sweep(lower, lowerCount, false) || !sweep(upper, upperCount, true)) return false;
  if (!large_.empty()) {
    if (in != boxes_.data()) boxes_.assign(in, in + n);
    for (int l : large_)
      for (int j = 0; j < n; ++j) {
        if (j == l || (isLarge_[static_cast<std::size_t>(j)] && j < l)) continue;
        if (Meet(std::min(l, j), std::max(l, j))) add(std::min(l, j), std::max(l, j));
      }
  }
  // Listed by their first box, each list ascending.
  // Only the boxes with two partners or more have a list to sort: noted
  // as the counts are summed (an outline's boxes have one or none, all but
  // a few).
  sweepMany_.resize(static_cast<std::size_t>(n));
  int* const many = sweepMany_.data();
  int manyCount = 0;
  int* const start = pairStart_.data();
  for (int i = 0; i < n; ++i) {
    const int c = start[i + 2];
    if (c >= 2) many[manyCount++] = i;
    start[i + 2] = c + start[i + 1];
  }
  if (pairJ_.size() < found) pairJ_.resize(found);
  int* const js = pairJ_.data();
  for (std::size_t k = 0; k < found; ++k) js[start[out[k].first + 1]++] = out[k].second;
  // Few partners as a rule: sorted by insertion.
  for (int t = 0; t < manyCount; ++t) {
    const int i = many[t];
    int* const lo = js + start[i];
    int* const hi = js + start[i + 1];
    if (hi - lo > 16) {
      std::sort(lo, hi);
      continue;
    }
    for (int* p = lo + 1; p < hi; ++p) {
      const int v = *p;
      int* q = p;
      for (; q > lo && q[-1] > v; --q) *q = q[-1];
      *q = v;
    }
  }
  return true;
}

template <class T>
void BoxPairGrid<T>::Build(const std::vector<BBox<T>>& boxes, T tol) {
  n_ = static_cast<int>(boxes.size());
  CopyBoxes(boxes);
  BuildFrom(boxes_.data(), tol);
}

template <class T>
void BoxPairGrid<T>::Build(const XYBox<T>* boxes, int n, T tol) {
  n_ = n > 0 && boxes ? n : 0;
  BuildFrom(boxes, tol);
}

template <class T>
void BoxPairGrid<T>::BuildFrom(const Box* in, T tol) {
  const int n = n_;
  tol_ = tol;
  // The sweep and the grid name the same pairs (those that Meet) when tol
  // is not negative; a negative tol narrows the grid's cells below the
  // boxes' reach, and the grid keeps its own answer there.
  swept_ = tol >= 0 && Sweep(in, tol);
  if (swept_) return;
  if (in != boxes_.data()) boxes_.assign(in, in + n);
  T sum = 0;
  int counted = 0;
  for (int i = 0; i < n; ++i) {
    const Box& b = boxes_[static_cast<std::size_t>(i)];
    const T w = std::max(b.x1 - b.x0, b.y1 - b.y0);
    if (std::isfinite(w) && w >= 0) {
      sum += w;
      ++counted;
    }
  }
  // Twice the mean size: a box spans two cells or so a side, and a cell
  // holds few boxes.
  T cell = counted > 0 ? 2 * sum / T(counted) + 2 * tol : T(1);
  if (!(cell > 0) || !std::isfinite(cell)) cell = T(1);
  // Any cell numbering that grows with the coordinate names a pair in
  // exactly one shared cell: the scaled floor serves.
  const T inv = T(1) / cell;
  spans_.resize(static_cast<std::size_t>(n));
  isLarge_.assign(static_cast<std::size_t>(n), 0);
  large_.clear();
  posStart_.assign(static_cast<std::size_t>(n) + 1, 0);
  long long gx0 = 0, gy0 = 0, gx1 = -1, gy1 = -1;
  bool any = false;
  // The floor of a value within the limit, by the truncation and a step
  // down for a negative value with a fraction.
  auto floorOf = [](T v) {
    const long long t = static_cast<long long>(v);
    return t - (static_cast<T>(t) > v ? 1 : 0);
  };
  const T lim = T(kCellLimit);
  auto inRange = [&](T v) { return v > -lim && v < lim; };
  for (int i = 0; i < n; ++i) {
    const Box& b = boxes_[static_cast<std::size_t>(i)];
    const T vx0 = (b.x0 - tol) * inv, vx1 = (b.x1 + tol) * inv;
    const T vy0 = (b.y0 - tol) * inv, vy1 = (b.y1 + tol) * inv;
    // Out of range, not numbers, or over too many cells: tried against all.
    bool large = !(inRange(vx0) && inRange(vx1) && inRange(vy0) && inRange(vy1)) || !(vx0 <= vx1) || !(vy0 <= vy1);
    long long x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!large) {
      x0 = floorOf(vx0);
      x1 = floorOf(vx1);
      y0 = floorOf(vy0);
      y1 = floorOf(vy1);
      large = (x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCells;
    }
    if (large) {
      isLarge_[static_cast<std::size_t>(i)] = 1;
      large_.push_back(i);
      spans_[static_cast<std::size_t>(i)] = {1, 1, 0, 0};
      continue;
    }
    gx0 = any ? std::min(gx0, x0) : x0;
    gy0 = any ? std::min(gy0, y0) : y0;
    gx1 = any ? std::max(gx1, x1) : x1;
    gy1 = any ? std::max(gy1, y1) : y1;
    any = true;
    posStart_[static_cast<std::size_t>(i) + 1] = static_cast<int>((x1 - x0 + 1) * (y1 - y0 + 1));
    // Kept absolute until the grid's corner is known.
    spans_[static_cast<std::size_t>(i)] = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                                           static_cast<int>(y1)};
  }
  for (int i = 0; i < n; ++i) posStart_[static_cast<std::size_t>(i) + 1] += posStart_[static_cast<std::size_t>(i)];
  const int g = posStart_[static_cast<std::size_t>(n)];
  entries_.resize(static_cast<std::size_t>(g));
  entryOf_.resize(static_cast<std::size_t>(g));
  // Spans from the grid's corner (the absolute cells lie within the limit,
  // so their differences fit).
  for (int i = 0; i < n; ++i) {
    if (isLarge_[static_cast<std::size_t>(i)]) continue;
    Span& s = spans_[static_cast<std::size_t>(i)];
    s = {static_cast<int>(s.x0 - gx0), static_cast<int>(s.y0 - gy0), static_cast<int>(s.x1 - gx0),
         static_cast<int>(s.y1 - gy0)};
  }
  const long long w = any ? gx1 - gx0 + 1 : 0, h = any ? gy1 - gy0 + 1 : 0;
  // Each entry's cell: its place in the table of all cells where that is
  // small, else (an outline's cells fill a thin band of its box) a number
  // handed out by a hash of the cells in use.
  entryCell_.resize(static_cast<std::size_t>(g));
  int cells = 0;
  if (w * h <= 4 * static_cast<long long>(g) + 1024) {
    cells = static_cast<int>(w * h);
    int e = 0;
    for (int i = 0; i < n; ++i) {
      if (isLarge_[static_cast<std::size_t>(i)]) continue;
      const Span& s = spans_[static_cast<std::size_t>(i)];
      for (int y = s.y0; y <= s.y1; ++y)
        for (int x = s.x0; x <= s.x1; ++x) entryCell_[static_cast<std::size_t>(e++)] = static_cast<int>(y * w + x);
    }
  } else {
    int bits = 4;
    while ((std::size_t(1) << bits) < 2 * static_cast<std::size_t>(g)) ++bits;
    const std::size_t mask = (std::size_t(1) << bits) - 1;
    hashKeys_.assign(mask + 1, -1);
    hashIds_.resize(mask + 1);
    int e = 0;
    for (int i = 0; i < n; ++i) {
      if (isLarge_[static_cast<std::size_t>(i)]) continue;
      const Span& s = spans_[static_cast<std::size_t>(i)];
      for (int y = s.y0; y <= s.y1; ++y)
        for (int x = s.x0; x <= s.x1; ++x) {
          const long long key = static_cast<long long>(y) * w + x;
          const std::uint64_t mixed = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ULL;
          std::size_t at = static_cast<std::size_t>(mixed >> (64 - bits));
          while (hashKeys_[at] != -1 && hashKeys_[at] != key) at = (at + 1) & mask;
          if (hashKeys_[at] == -1) {
            hashKeys_[at] = key;
            hashIds_[at] = cells++;
          }
          entryCell_[static_cast<std::size_t>(e++)] = hashIds_[at];
        }
    }
  }
  // The cells' lists: counted, then filled box by box, so that each cell
  // lists its boxes in order.
  cellStart_.assign(static_cast<std::size_t>(cells) + 1, 0);
  for (int e = 0; e < g; ++e) ++cellStart_[static_cast<std::size_t>(entryCell_[static_cast<std::size_t>(e)]) + 1];
  for (std::size_t c = 0; c < static_cast<std::size_t>(cells); ++c) cellStart_[c + 1] += cellStart_[c];
  next_.assign(cellStart_.begin(), cellStart_.end() - 1);
  for (int i = 0; i < n; ++i)
    for (int e = posStart_[static_cast<std::size_t>(i)]; e < posStart_[static_cast<std::size_t>(i) + 1]; ++e) {
      const int slot = next_[static_cast<std::size_t>(entryCell_[static_cast<std::size_t>(e)])]++;
      entries_[static_cast<std::size_t>(slot)] = i;
      entryOf_[static_cast<std::size_t>(e)] = slot;
    }
}

template <class T>
std::span<const int> BoxPairGrid<T>::GridPartners(int i) {
  std::vector<int>& out = partners_;
  out.clear();
  if (i < 0 || i >= n_) return out;
  if (isLarge_[static_cast<std::size_t>(i)]) {
    for (int j = i + 1; j < n_; ++j)
      if (Meet(i, j)) out.push_back(j);
    return out;
  }
  const Span& a = spans_[static_cast<std::size_t>(i)];
  int e = posStart_[static_cast<std::size_t>(i)];
  for (int y = a.y0; y <= a.y1; ++y)
    for (int x = a.x0; x <= a.x1; ++x, ++e) {
      const int slot = entryOf_[static_cast<std::size_t>(e)];
      const int end = cellStart_[static_cast<std::size_t>(entryCell_[static_cast<std::size_t>(e)]) + 1];
      // A cell lists its boxes in order: the boxes after i follow its entry.
      for (int q = slot + 1; q < end; ++q) {
        const int j = entries_[static_cast<std::size_t>(q)];
        const Span& b = spans_[static_cast<std::size_t>(j)];
        if (std::max(a.x0, b.x0) != x || std::max(a.y0, b.y0) != y) continue;
        if (Meet(i, j)) out.push_back(j);
      }
    }
  for (int j : large_)
    if (j > i && Meet(i, j)) out.push_back(j);
  std::sort(out.begin(), out.end());
  return out;
}

template class BoxPairGrid<double>;
template class BoxPairGrid<float>;
