#include "geometry/offsets/OffsetSources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "geometry/curves/BaseSegment.h"
#include "geometry/cuts/SegCut.h"

namespace {

// Pushes the children a walk must still visit, the nearer one on top so it
// is taken first.
template <class T>
void PushReached(int* stack, int& top, int left, bool inL, T dl, int right, bool inR, T dr) {
  if (inL && inR) {
    stack[top++] = dl <= dr ? right : left;
    stack[top++] = dl <= dr ? left : right;
  } else if (inL) {
    stack[top++] = left;
  } else if (inR) {
    stack[top++] = right;
  }
}

// At least n items in v: the grid's arrays are written in full before they
// are read, so the items kept from an earlier build are not cleared, and
// grown only when a build needs more.
template <class V>
void Room(V& v, std::size_t n) {
  if (v.size() < n) v.resize(n);
}

// The squared distance in XY from p to the box b.
template <class T>
T BoxDist2(const BBox<T>& b, const Vec3<T>& p) {
  const T dx = std::max({b.min.x - p.x, T(0), p.x - b.max.x});
  const T dy = std::max({b.min.y - p.y, T(0), p.y - b.max.y});
  return dx * dx + dy * dy;
}

// d2 < r * r for a squared distance d2: false for r <= 0 or NaN.
template <class T>
bool Within(T d2, T r) {
  return r > 0 && d2 < r * r;
}

}  // namespace

template <class T>
void SourceTree<T>::Add(const BaseSegment<T>* seg, const std::vector<std::pair<T, T>>& offsets) {
  Add(seg, offsets.data(), static_cast<int>(offsets.size()));
}

template <class T>
void SourceTree<T>::Add(const BaseSegment<T>* seg, const std::pair<T, T>* offsets, int count) {
  if (!seg || !offsets || count <= 0) return;
  const std::pair<T, T>* const end = offsets + count;
  // Whether the base is left out is told before it is filed. The least
  // offset too: the base is offset the same all along when it is the
  // largest.
  T maxOff = 0, minOff = std::numeric_limits<T>::infinity();
  for (const std::pair<T, T>* q = offsets; q != end; ++q) {
    const T o = std::abs(q->second);
    if (!std::isfinite(o) || !std::isfinite(q->first)) return;
    maxOff = std::max(maxOff, o);
    minOff = std::min(minOff, o);
  }
  if (!(maxOff > 0)) return;
  const BBox<T>& box = seg->box;
  if (!std::isfinite(box.min.x) || !std::isfinite(box.max.x) || !std::isfinite(box.min.y) ||
      !std::isfinite(box.max.y))
    return;
  const int first = static_cast<int>(offs_.size());
  for (const std::pair<T, T>* q = offsets; q != end; ++q) offs_.emplace_back(q->first, std::abs(q->second));
  // Given by parameter as a rule (iso records run along their base).
  const auto o0 = offs_.begin() + first;
  if (!std::is_sorted(o0, offs_.end())) std::sort(o0, offs_.end());
  Src& s = srcs_.emplace_back(seg, box, maxOff, first, count);
  const bool line = seg->Count() == 2;
  s.straight = line && minOff == maxOff;
  if (line) {
    seg->CalcPnt(s.p0, seg->StartT());
    seg->CalcPnt(s.p1, seg->EndT());
  }
  linesFiled_ = false;
}

template <class T>
void SourceTree<T>::Add(const BaseSegment<T>* seg, T offset) {
  if (!seg) return;
  const std::pair<T, T> one(seg->StartT(), offset);
  Add(seg, &one, 1);
}

template <class T>
void SourceTree<T>::Reserve(int n) {
  if (n <= 0) return;
  srcs_.reserve(srcs_.size() + static_cast<std::size_t>(n));
  offs_.reserve(offs_.size() + 2 * static_cast<std::size_t>(n));
}

template <class T>
void SourceTree<T>::Clear() {
  srcs_.clear();
  offs_.clear();
  order_.clear();
  keyX_.clear();
  keyY_.clear();
  flat_.clear();
  nodes_.clear();
  gridN_ = 0;
  cellHead_.clear();
  lines_.clear();
  linesFiled_ = false;
  lastLine_ = -1;
}

template <class T>
void SourceTree<T>::Build() {
  nodes_.clear();
  linesFiled_ = false;
  if (BuildGrid()) return;
  order_.resize(srcs_.size());
  keyX_.resize(srcs_.size());
  keyY_.resize(srcs_.size());
  flat_.resize(srcs_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const Src& s = srcs_[i];
    order_[i] = static_cast<int>(i);
    keyX_[i] = s.raw.min.x + s.raw.max.x;
    keyY_[i] = s.raw.min.y + s.raw.max.y;
    const bool line = s.seg && s.seg->Count() == 2;
    flat_[i] = {s.raw.min.x, s.raw.min.y, s.raw.min.z, s.raw.max.x, s.raw.max.y, s.raw.max.z, s.maxOff,
                line ? s.p0.x : s.raw.min.x, line ? s.p0.y : s.raw.min.y, line ? s.p1.x : s.raw.max.x,
                line ? s.p1.y : s.raw.max.y, line};
  }
  // A tree of halves down to four bases a leaf: fewer than n / 2 nodes.
  nodes_.reserve(srcs_.size() / 2 + 1);
  if (!srcs_.empty()) BuildNode(0, static_cast<int>(order_.size()));
  keyX_ = {};
  keyY_ = {};
  flat_ = {};
  // The bases in leaf order: a query reads its leaves' bases side by side.
  // They are put there in place, cycle by cycle: a second array of them
  // would be fresh memory the size of the first on every build (beyond the
  // allocator's mapping threshold from about a thousand bases, each of its
  // pages a fault).
  for (std::size_t i = 0; i < order_.size(); ++i) {
    if (order_[i] == static_cast<int>(i)) continue;
    Src held = std::move(srcs_[i]);
    std::size_t j = i;
    for (;;) {
      const std::size_t k = static_cast<std::size_t>(order_[j]);
      order_[j] = static_cast<int>(j);
      if (k == i) {
        srcs_[j] = std::move(held);
        break;
      }
      srcs_[j] = std::move(srcs_[k]);
      j = k;
    }
  }
}


template <class T>
bool SourceTree<T>::BuildGrid() {
  gridN_ = 0;
  cellHead_.clear();
  const std::size_t n = srcs_.size();
  if (n == 0) return false;
  // The widened boxes' box, and the bases' summed length and offset (in
  // one pass).
  T x0 = srcs_[0].box.min.x, y0 = srcs_[0].box.min.y, x1 = srcs_[0].box.max.x, y1 = srcs_[0].box.max.y;
  T len = 0, off = 0;
  for (const Src& s : srcs_) {
    x0 = std::min(x0, s.box.min.x);
    y0 = std::min(y0, s.box.min.y);
    x1 = std::max(x1, s.box.max.x);
    y1 = std::max(y1, s.box.max.y);
    len += std::max(s.raw.max.x - s.raw.min.x, s.raw.max.y - s.raw.min.y);
    off += s.maxOff;
  }
  const T w = x1 - x0, hgt = y1 - y0;
  if (!(w >= 0 && hgt >= 0 && std::isfinite(w) && std::isfinite(hgt))) return false;
  // Bases far shorter than their offset crowd every cell near the outline
  // with the many that lie within the offset of it (a coarser grid only
  // gathers more); there the tree, which prunes them by their distance,
  // answers sooner. Told first from the bases' mean length and offset,
  // then from the cells' mean list.
  if (!(2 * off <= 32 * len)) return false;
  // A base is filed in every cell its widened box meets, grown by a few
  // units of the coordinates' size: a line's ends, computed apart from its
  // box, may round just past it.
  const T mag = std::max({std::abs(x0), std::abs(x1), std::abs(y0), std::abs(y1)});
  const T slack = 8 * std::numeric_limits<T>::epsilon() * mag;
  // About two cells a base; a run along one axis gets cells along it.
  T h = std::sqrt(w * hgt / static_cast<T>(2 * n));
  if (!(h > 0)) h = std::max(w, hgt) / static_cast<T>(2 * n);
  if (!(h > 0)) h = std::max(T(1), slack);
  // Bases as long as the outline's size, or offsets far larger than the
  // bases, would fill cells by the thousand: up to three coarser grids are
  // tried, then the tree serves.
  const std::size_t limit = 24 * n + 64;
  constexpr T kMaxCells = T(1 << 14);
  constexpr std::size_t kMaxMeanList = 48;
  for (int attempt = 0; attempt < 4; ++attempt, h *= 2) {
    if (!(w / h < kMaxCells && hgt / h < kMaxCells)) continue;
    const int nx = static_cast<int>(w / h) + 1, ny = static_cast<int>(hgt / h) + 1;
    if (static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) > 4 * n + 64) continue;
    grid_.x0 = static_cast<double>(x0);
    grid_.y0 = static_cast<double>(y0);
    grid_.sx = grid_.sy = 1 / static_cast<double>(h);
    grid_.nx = nx;
    grid_.ny = ny;
    auto span = [&](const Src& s, int& ix0, int& ix1, int& iy0, int& iy1) {
      ix0 = grid_.Col(static_cast<double>(s.box.min.x - slack));
      ix1 = grid_.Col(static_cast<double>(s.box.max.x + slack));
      iy0 = grid_.Row(static_cast<double>(s.box.min.y - slack));
      iy1 = grid_.Row(static_cast<double>(s.box.max.y + slack));
    };
    std::size_t entries = 0;
    Room(spans_, n);
    for (std::size_t i = 0; i < n; ++i) {
      Span& sp = spans_[i];
      span(srcs_[i], sp.x0, sp.x1, sp.y0, sp.y1);
      entries += static_cast<std::size_t>(sp.x1 - sp.x0 + 1) * static_cast<std::size_t>(sp.y1 - sp.y0 + 1);
      if (entries > limit) break;
    }
    if (entries > limit) continue;
    // A cell's runs start where a base meets it and the one before did
    // not, and end where the next one does not. Where the bases meet many
    // cells each, only the cells where one base's span differs from the one
    // before are visited (few, along an outline whose bases come in order).
    // Where they meet few, a base extends the run its cell ended with when
    // that run ended at the base before. Either way each cell's runs are
    // chained in the order they start, in one pass: no count of them first.
    const int cells = nx * ny;
    const bool byChange = entries > 6 * n;
    cellHead_.assign(static_cast<std::size_t>(cells), -1);
    std::vector<int>& last = cellLast_;  // the run each cell ended with
    last.assign(static_cast<std::size_t>(cells), -1);
    // No more runs than entries.
    Room(cellRuns_, entries);
    int runs = 0, filled = 0;
    // A new run of cell c from base b on.
    auto open = [&](std::size_t c, int b, int to) {
      const int r = runs++;
      cellRuns_[static_cast<std::size_t>(r)] = {b, to, -1};
      int& l = last[c];
      if (l >= 0)
        cellRuns_[static_cast<std::size_t>(l)].next = r;
      else {
        cellHead_[c] = r;
        ++filled;
      }
      l = r;
    };
    const Span none = {0, -1, 0, -1};
    // f(cell) on the cells of span a that are not in span b.
    auto forEachOutside = [nx](const Span& a, const Span& b, auto&& f) {
      const auto rows = [&](int y0, int y1, int x0, int x1) {
        for (int iy = y0; iy <= y1; ++iy)
          for (int ix = x0; ix <= x1; ++ix) f(iy * nx + ix);
      };
      const int y0 = std::max(a.y0, b.y0), y1 = std::min(a.y1, b.y1);
      if (y0 > y1 || b.x1 < a.x0 || b.x0 > a.x1) {
        rows(a.y0, a.y1, a.x0, a.x1);
        return;
      }
      rows(a.y0, y0 - 1, a.x0, a.x1);
      rows(y1 + 1, a.y1, a.x0, a.x1);
      if (a.x0 < b.x0) rows(y0, y1, a.x0, b.x0 - 1);
      if (a.x1 > b.x1) rows(y0, y1, b.x1 + 1, a.x1);
    };
    auto same = [](const Span& a, const Span& b) {
      return a.x0 == b.x0 && a.x1 == b.x1 && a.y0 == b.y0 && a.y1 == b.y1;
    };
    for (std::size_t i = 0; i < n; ++i) {
      const Span& sp = spans_[i];
      const int b = static_cast<int>(i);
      if (!byChange) {
        for (int iy = sp.y0; iy <= sp.y1; ++iy)
          for (int ix = sp.x0; ix <= sp.x1; ++ix) {
            const std::size_t c = static_cast<std::size_t>(iy * nx + ix);
            const int l = last[c];
            if (l >= 0 && cellRuns_[static_cast<std::size_t>(l)].to == b)
              cellRuns_[static_cast<std::size_t>(l)].to = b + 1;
            else
              open(c, b, b + 1);
          }
        continue;
      }
      const Span& pr = i > 0 ? spans_[i - 1] : none;
      if (same(sp, pr)) continue;
      forEachOutside(pr, sp, [&](int c) { cellRuns_[static_cast<std::size_t>(last[static_cast<std::size_t>(c)])].to = b; });
      forEachOutside(sp, pr, [&](int c) { open(static_cast<std::size_t>(c), b, b); });
    }
    // The runs still open end with the last base.
    if (byChange)
      forEachOutside(spans_[n - 1], none, [&](int c) {
        cellRuns_[static_cast<std::size_t>(last[static_cast<std::size_t>(c)])].to = static_cast<int>(n);
      });
    if (entries > kMaxMeanList * static_cast<std::size_t>(filled)) break;
    Room(near_, n);
    for (std::size_t i = 0; i < n; ++i) {
      const Src& s = srcs_[i];
      T nx = 0, ny = 0, nc = 0;
      if (s.straight) {
        const T ex = s.p1.x - s.p0.x, ey = s.p1.y - s.p0.y;
        const T len = std::sqrt(ex * ex + ey * ey);
        if (len > 0 && std::isfinite(len)) {
          nx = -ey / len;
          ny = ex / len;
          nc = nx * s.p0.x + ny * s.p0.y;
        }
      }
      near_[i] = {s.box.min.x, s.box.min.y, s.box.max.x, s.box.max.y, s.p0.x, s.p0.y, s.p1.x, s.p1.y, s.maxOff,
                  nx, ny, nc, s.straight};
    }
    // A point of the grid lies within a few times mag of a base's ends, and
    // the normal is a unit within a few ulps: the distance to the line is
    // then off by under 12 ulps of mag, and LineDist2's by under 4 more.
    lineSlack_ = 4 * slack;
    gridSlack_ = slack;
    gridLoX_ = x0 - slack;
    gridLoY_ = y0 - slack;
    gridHiX_ = x1 + slack;
    gridHiY_ = y1 + slack;
    gridN_ = cells;
    return true;
  }
  cellHead_.clear();
  return false;
}

template <class T>
inline int SourceTree<T>::CellOf(const Vec3<T>& p) const {
  if (!(p.x >= gridLoX_ && p.x <= gridHiX_ && p.y >= gridLoY_ && p.y <= gridHiY_)) return -1;
  return static_cast<int>(grid_.Cell(static_cast<double>(p.x), static_cast<double>(p.y)));
}

template <class T>
inline T SourceTree<T>::NodeDist2(const Node& nd, const Vec3<T>& p, T reach) {
  const T box = BoxDist2(nd.box, p);
  if (!nd.strip || !Within(box, reach)) return box;
  const T a = p.x * nd.ux + p.y * nd.uy, c = p.y * nd.ux - p.x * nd.uy;
  const T da = nd.a0 - a > 0 ? nd.a0 - a : (a - nd.a1 > 0 ? a - nd.a1 : T(0));
  const T dc = nd.c0 - c > 0 ? nd.c0 - c : (c - nd.c1 > 0 ? c - nd.c1 : T(0));
  const T strip = da * da + dc * dc;
  return strip > box ? strip : box;
}

template <class T>
inline bool SourceTree<T>::NearTooClose(int i, const Vec3<T>& p, T tol, T cap) const {
  const Near& q = near_[static_cast<std::size_t>(i)];
  if (p.x < q.minX || p.x > q.maxX || p.y < q.minY || p.y > q.maxY) return false;
  if (!q.straight) return SrcTooClose(srcs_[static_cast<std::size_t>(i)], p, tol, cap);
  // p lies in the widened box, so within the grid, as the line's bound needs.
  const T r = std::min(q.maxOff, cap) - tol;
  if (std::abs(q.nx * p.x + q.ny * p.y - q.nc) > r + lineSlack_) return false;
  return Within(LineDist2(q.x0, q.y0, q.x1, q.y1, p, nullptr), r);
}

template <class T>
bool SourceTree<T>::TooClose(const Vec3<T>& p, T tol, T cap, int* hint) const {
  if (nodes_.empty() && gridN_ == 0) return false;
  // A base that answers true is never below a node the walk passes by
  // (its box and offset are within the node's), nor outside the cell of a
  // point inside its widened box, so trying it first changes no answer.
  const int n = static_cast<int>(srcs_.size());
  if (hint && *hint >= 0 && *hint < n &&
      (gridN_ > 0 ? NearTooClose(*hint, p, tol, cap) : SrcTooClose(srcs_[static_cast<std::size_t>(*hint)], p, tol, cap)))
    return true;
  if (gridN_ > 0) {
    // Only a base whose widened box holds p can be too close to it.
    const int c = CellOf(p);
    if (c < 0) return false;
    for (int k = cellHead_[static_cast<std::size_t>(c)]; k >= 0;) {
      const Run run = cellRuns_[static_cast<std::size_t>(k)];
      k = run.next;
      for (int i = run.from; i < run.to; ++i)
        if (NearTooClose(i, p, tol, cap)) {
          if (hint) *hint = i;
          return true;
        }
    }
    return false;
  }
  {
    const T reach = std::min(nodes_[0].maxOff, cap) - tol;
    if (!Within(NodeDist2(nodes_[0], p, reach), reach)) return false;
  }
  // Halving down to four bases a leaf keeps the depth below 32.
  int stack[96];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& nd = nodes_[stack[--top]];
    if (nd.left < 0) {
      for (int k = nd.from; k < nd.to; ++k)
        if (SrcTooClose(srcs_[order_[k]], p, tol, cap)) {
          if (hint) *hint = order_[k];
          return true;
        }
      continue;
    }
    // The nearer child first: where p is too close, the base that shows it
    // is found early.
    const Node& l = nodes_[nd.left];
    const Node& r = nodes_[nd.right];
    const T reachL = std::min(l.maxOff, cap) - tol, reachR = std::min(r.maxOff, cap) - tol;
    const T dl = NodeDist2(l, p, reachL), dr = NodeDist2(r, p, reachR);
    const bool inL = Within(dl, reachL), inR = Within(dr, reachR);
    PushReached(stack, top, nd.left, inL, dl, nd.right, inR, dr);
  }
  return false;
}

template <class T>
bool SourceTree<T>::LineTooClose(const Vec3<T>& a, const Vec3<T>& b, T tol, T cap, int* hint) const {
  if (nodes_.empty() && gridN_ == 0) return false;
  const int n = static_cast<int>(srcs_.size());
  if (hint && *hint >= 0 && *hint < n && SrcLineTooClose(srcs_[static_cast<std::size_t>(*hint)], a, b, tol, cap))
    return true;
  if (gridN_ > 0) {
    // A base within its offset of a lies in a's cell; with a negative
    // tolerance its reach passes its widened box, and every base is read.
    const int c = tol >= 0 ? CellOf(a) : -2;
    if (c == -1) return false;
    // The reach of a and b less the slack, worked out once: a base whose
    // widened box lies beyond either of them by the slack is beyond it (the
    // slack is several times the rounding of either side of the test; a
    // point far outside the grid lies far beyond every base).
    const T abLoX = std::min(a.x, b.x) + gridSlack_, abHiX = std::max(a.x, b.x) - gridSlack_;
    const T abLoY = std::min(a.y, b.y) + gridSlack_, abHiY = std::max(a.y, b.y) - gridSlack_;
    // As SrcLineTooClose, from the record read side by side; bounded: a
    // lies in the cell, and b, once within the base's widened box, within
    // the grid (give or take the slack), as the line test's bound needs.
    auto holds = [&](int i, bool bounded) {
      const Near& q = near_[static_cast<std::size_t>(i)];
      // a or b beyond the widened box (and the rounding of the line's ends)
      // lies further than the offset from the base.
      if (bounded && (abLoX < q.minX || abHiX > q.maxX || abLoY < q.minY || abHiY > q.maxY)) return false;
      if (!q.straight) return false;
      const T r = std::min(q.maxOff, cap) - tol;
      if (bounded && std::abs(q.nx * a.x + q.ny * a.y - q.nc) > r + lineSlack_) return false;
      if (bounded && std::abs(q.nx * b.x + q.ny * b.y - q.nc) > r + lineSlack_) return false;
      return Within(LineDist2(q.x0, q.y0, q.x1, q.y1, a, nullptr), r) &&
             Within(LineDist2(q.x0, q.y0, q.x1, q.y1, b, nullptr), r);
    };
    if (c < 0) {
      for (int i = 0; i < n; ++i)
        if (holds(i, false)) {
          if (hint) *hint = i;
          return true;
        }
      return false;
    }
    for (int k = cellHead_[static_cast<std::size_t>(c)]; k >= 0;) {
      const Run run = cellRuns_[static_cast<std::size_t>(k)];
      k = run.next;
      for (int i = run.from; i < run.to; ++i)
        if (holds(i, true)) {
          if (hint) *hint = i;
          return true;
        }
    }
    return false;
  }
  // A node can hold the base only when its box lies within reach of both
  // ends; the answer is found sooner through the child nearer to them.
  auto reaches = [&](const Node& nd, T& dist2) {
    const T reach = std::min(nd.maxOff, cap) - tol;
    const T da = NodeDist2(nd, a, reach);
    if (!Within(da, reach)) return false;
    const T db = NodeDist2(nd, b, reach);
    if (!Within(db, reach)) return false;
    dist2 = da + db;
    return true;
  };
  T d0 = 0;
  if (!reaches(nodes_[0], d0)) return false;
  int stack[96];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& nd = nodes_[stack[--top]];
    if (nd.left < 0) {
      for (int k = nd.from; k < nd.to; ++k)
        if (SrcLineTooClose(srcs_[order_[k]], a, b, tol, cap)) {
          if (hint) *hint = order_[k];
          return true;
        }
      continue;
    }
    T dl = 0, dr = 0;
    const bool inL = reaches(nodes_[nd.left], dl), inR = reaches(nodes_[nd.right], dr);
    PushReached(stack, top, nd.left, inL, dl, nd.right, inR, dr);
  }
  return false;
}

template <class T>
bool SourceTree<T>::LineEnds(const BaseSegment<T>* seg, Vec3<T>& p0, Vec3<T>& p1) const {
  // Callers walk a loop, whose bases were added in its order: the base
  // after the last one found is tried first.
  const std::size_t next = static_cast<std::size_t>(lastLine_ + 1);
  if (next < srcs_.size() && srcs_[next].seg == seg && seg->Count() == 2) {
    lastLine_ = static_cast<int>(next);
    p0 = srcs_[next].p0;
    p1 = srcs_[next].p1;
    return true;
  }
  if (!seg) return false;
  // The slot an address starts its probe from: the bits above the
  // allocation's alignment, mixed.
  const auto slotOf = [](const BaseSegment<T>* p, std::size_t mask) {
    return static_cast<std::size_t>(((reinterpret_cast<std::uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ULL) >> 20) &
           mask;
  };
  if (!linesFiled_) {
    std::size_t slots = 16;
    while (slots < 2 * srcs_.size()) slots *= 2;
    lines_.assign(slots, {nullptr, -1});
    // In the order of the bases, the first entry of a base kept.
    for (std::size_t i = 0; i < srcs_.size(); ++i) {
      const BaseSegment<T>* p = srcs_[i].seg;
      if (!p || p->Count() != 2) continue;
      std::size_t k = slotOf(p, slots - 1);
      while (lines_[k].first && lines_[k].first != p) k = (k + 1) & (slots - 1);
      if (!lines_[k].first) lines_[k] = {p, static_cast<int>(i)};
    }
    linesFiled_ = true;
  }
  const std::size_t mask = lines_.size() - 1;
  std::size_t k = slotOf(seg, mask);
  while (lines_[k].first && lines_[k].first != seg) k = (k + 1) & mask;
  if (!lines_[k].first) return false;
  const Src& s = srcs_[static_cast<std::size_t>(lines_[k].second)];
  lastLine_ = lines_[k].second;
  p0 = s.p0;
  p1 = s.p1;
  return true;
}

template <class T>
bool SourceTree<T>::SrcLineTooClose(const Src& s, const Vec3<T>& a, const Vec3<T>& b, T tol, T cap) const {
  if (!s.straight) return false;
  const T r = std::min(s.maxOff, cap) - tol;
  return Within(LineDist2(s, a), r) && Within(LineDist2(s, b), r);
}

template <class T>
T SourceTree<T>::LineDist2(const Src& s, const Vec3<T>& p, T* at) {
  return LineDist2(s.p0.x, s.p0.y, s.p1.x, s.p1.y, p, at);
}

template <class T>
T SourceTree<T>::LineDist2(T ax, T ay, T bx, T by, const Vec3<T>& p, T* at) {
  const T ex = bx - ax, ey = by - ay;
  const T l2 = ex * ex + ey * ey;
  T f = l2 > 0 ? ((p.x - ax) * ex + (p.y - ay) * ey) / l2 : T(0);
  f = std::clamp(f, T(0), T(1));
  if (at) *at = f;
  const T dx = p.x - (ax + f * ex), dy = p.y - (ay + f * ey);
  return dx * dx + dy * dy;
}

template <class T>
int SourceTree<T>::BuildNode(int from, int to) {
  const int id = static_cast<int>(nodes_.size());
  nodes_.emplace_back();
  // The boxes come from the flat copy: the bases' records are large, and
  // every level reads all of them.
  const Flat& f0 = flat_[static_cast<std::size_t>(order_[from])];
  BBox<T> box;
  box.min = Vec3<T>(f0.minX, f0.minY, f0.minZ);
  box.max = Vec3<T>(f0.maxX, f0.maxY, f0.maxZ);
  T maxOff = 0;
  for (int k = from; k < to; ++k) {
    const Flat& f = flat_[static_cast<std::size_t>(order_[k])];
    box.min.x = std::min(box.min.x, f.minX);
    box.min.y = std::min(box.min.y, f.minY);
    box.max.x = std::max(box.max.x, f.maxX);
    box.max.y = std::max(box.max.y, f.maxY);
    maxOff = std::max(maxOff, f.maxOff);
  }
  nodes_[id].box = box;
  nodes_[id].maxOff = maxOff;
  // The strip: the mean direction of the lines (their directions doubled
  // in angle, so that opposite ones add up), then the range of every
  // base's ends (a curve's box corners) along and across it. Small nodes
  // keep their box alone: it is about as tight, and cheaper to test.
  if (to - from > 4) {
    T sc = 0, ss = 0;
    for (int k = from; k < to; ++k) {
      const Flat& f = flat_[static_cast<std::size_t>(order_[k])];
      if (!f.line) continue;
      const T dx = f.x1 - f.x0, dy = f.y1 - f.y0;
      sc += dx * dx - dy * dy;
      ss += 2 * dx * dy;
    }
    T ux = 1, uy = 0;
    const T len = std::hypot(sc, ss);
    if (len > 0 && std::isfinite(len)) {
      const T c = sc / len;
      ux = std::sqrt(std::max(T(0), (1 + c) / 2));
      uy = std::sqrt(std::max(T(0), (1 - c) / 2));
      if (ss < 0) uy = -uy;
      const T n = std::hypot(ux, uy);
      ux /= n;
      uy /= n;
    }
    T a0 = std::numeric_limits<T>::infinity(), a1 = -a0, c0 = a0, c1 = -a0;
    auto take = [&](T x, T y) {
      const T a = x * ux + y * uy, c = y * ux - x * uy;
      a0 = std::min(a0, a);
      a1 = std::max(a1, a);
      c0 = std::min(c0, c);
      c1 = std::max(c1, c);
    };
    for (int k = from; k < to; ++k) {
      const Flat& f = flat_[static_cast<std::size_t>(order_[k])];
      take(f.x0, f.y0);
      take(f.x1, f.y1);
      if (!f.line) {
        take(f.x0, f.y1);
        take(f.x1, f.y0);
      }
    }
    // Rounding of the projections: the strip is widened by a few units of
    // the coordinates' size so that it still holds its bases.
    const T mag = std::max({std::abs(box.min.x), std::abs(box.max.x), std::abs(box.min.y), std::abs(box.max.y)});
    const T slack = 8 * std::numeric_limits<T>::epsilon() * mag;
    Node& nd = nodes_[id];
    nd.strip = true;
    nd.ux = ux;
    nd.uy = uy;
    nd.a0 = a0 - slack;
    nd.a1 = a1 + slack;
    nd.c0 = c0 - slack;
    nd.c1 = c1 + slack;
  }
  nodes_[id].from = from;
  nodes_[id].to = to;
  if (to - from <= 4) return id;
  const bool alongX = (box.max.x - box.min.x) >= (box.max.y - box.min.y);
  const int mid = (from + to) / 2;
  const std::vector<T>& key = alongX ? keyX_ : keyY_;
  std::nth_element(order_.begin() + from, order_.begin() + mid, order_.begin() + to,
                   [&](int a, int b) { return key[a] < key[b]; });
  const int l = BuildNode(from, mid);
  const int r = BuildNode(mid, to);
  nodes_[id].left = l;
  nodes_[id].right = r;
  return id;
}

template <class T>
T SourceTree<T>::OffsetAt(const Src& s, T t) const {
  const std::pair<T, T>* o = offs_.data() + s.offFirst;
  const int n = s.offCount;
  if (n == 1 || t <= o[0].first) return o[0].second;
  if (t >= o[n - 1].first) return o[n - 1].second;
  for (int k = 1; k < n; ++k)
    if (t <= o[k].first) {
      const T span = o[k].first - o[k - 1].first;
      const T f = span > 0 ? (t - o[k - 1].first) / span : T(0);
      return o[k - 1].second + (o[k].second - o[k - 1].second) * f;
    }
  return o[n - 1].second;
}

template <class T>
bool SourceTree<T>::SrcTooClose(const Src& s, const Vec3<T>& p, T tol, T cap) const {
  if (p.x < s.box.min.x || p.x > s.box.max.x || p.y < s.box.min.y || p.y > s.box.max.y) return false;
  // A straight base offset the same all along: its ends and offset are
  // here, the segment itself need not be read.
  if (s.straight) return Within(LineDist2(s, p), std::min(s.maxOff, cap) - tol);
  const BaseSegment<T>& g = *s.seg;
  T t, dist;
  if (g.Count() == 2) {
    T f;
    const T d2 = LineDist2(s, p, &f);
    const T off =
        s.offCount == 1 ? offs_[static_cast<std::size_t>(s.offFirst)].second
                        : OffsetAt(s, g.StartT() + (g.EndT() - g.StartT()) * f);
    return Within(d2, std::min(off, cap) - tol);
  } else {
    const Vec3<T> q(p.x, p.y, T(0));
    SegCut<T, Vec3<T>> c;
    if (!g.IteratePnt(c, q, s.maxOff, T(0)) || !std::isfinite(c.t)) return false;
    t = c.t;
    dist = std::hypot(p.x - c.pos.x, p.y - c.pos.y);
    tol = std::max(tol, T(1e-3) * OffsetAt(s, t));
  }
  return dist < std::min(OffsetAt(s, t), cap) - tol;
}

template class SourceTree<double>;
template class SourceTree<float>;
