#include "geometry/mesh/CreateJumpers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "geometry/surfaces/CellGrid.h"

namespace {

using Form = Polygon2D<Points<double>, double>;

struct Seg {
  Vec2<double> a, b;
};

// Corner positions of `pts` by distance to p, nearest first, equal
// distances in corner order.
std::vector<int> SortNearest(const VectorArray<Vec2<double>, double>& pts, const Vec2<double>& p) {
  std::vector<std::pair<double, int>> d;
  for (int i = 0; i < pts.count; ++i) d.push_back({(pts.items[i] - p).Len(), i});
  std::stable_sort(d.begin(), d.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<int> out;
  for (const auto& e : d) out.push_back(e.second);
  return out;
}

int Nearest(const VectorArray<Vec2<double>, double>& pts, const Vec2<double>& p) {
  int best = -1;
  double bestD = 0;
  for (int i = 0; i < pts.count; ++i) {
    const double d = (pts.items[i] - p).Len();
    if (best < 0 || d < bestD) {
      best = i;
      bestD = d;
    }
  }
  return best;
}

// Whether a segment a-b stays clear of the outline, the holes and the
// jumpers made so far: IntersectPolygonOpenEdge2D finds no crossing on any
// ring and IntersectOpenEdges none on any jumper. The answer is that of
// testing them all; the work is not. A ring is crossed exactly when one of
// its edges passes OpenEdgeCrossingAt2D (the count's corner rule only
// drops a crossing already counted on the edge before), so
// - the edges and jumpers that stopped the latest segments are tried
//   first: the tries from one hole to another run side by side and are
//   mostly stopped by the same edge;
// - a hole is tried only when the box of its edge boxes comes within the
//   count's box tolerance of the segment's box, found through a grid of
//   those boxes (holes with a box that is not finite are always tried).
class Blockers {
 public:
  Blockers(const Form& outline, const Container<Form>& holes, const std::vector<Seg>& jumpers)
      : outline_(outline), holes_(holes), jumpers_(&jumpers) {
    const int nh = holes.count;
    box_.resize(static_cast<std::size_t>(nh));
    seen_.assign(static_cast<std::size_t>(nh), 0);
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<int> gridded;
    for (int h = 0; h < nh; ++h) {
      const Form* f = holes.items[h];
      const int n = f ? f->corners.count : 0;
      if (n < 2 || f->edgeBoxes.count < n) continue;  // crosses nothing
      BBox2D<double> b = f->edgeBoxes.items[0];
      for (int j = 1; j < n; ++j) {
        const BBox2D<double>& e = f->edgeBoxes.items[j];
        for (int k = 0; k < 2; ++k) {
          b.min[k] = std::fmin(b.min[k], e.min[k]);
          b.max[k] = std::fmax(b.max[k], e.max[k]);
        }
      }
      bool finite = true;
      for (int j = 0; j < n && finite; ++j) {
        const BBox2D<double>& e = f->edgeBoxes.items[j];
        finite = std::isfinite(e.min.x) && std::isfinite(e.min.y) && std::isfinite(e.max.x) && std::isfinite(e.max.y);
      }
      if (!finite) {
        always_.push_back(h);
        continue;
      }
      box_[static_cast<std::size_t>(h)] = b;
      gridded.push_back(h);
      if (!any) {
        x0 = b.min.x, y0 = b.min.y, x1 = b.max.x, y1 = b.max.y;
        any = true;
      }
      x0 = std::fmin(x0, b.min.x);
      y0 = std::fmin(y0, b.min.y);
      x1 = std::fmax(x1, b.max.x);
      y1 = std::fmax(y1, b.max.y);
    }
    grid_.Fit(x0, y0, x1, y1, static_cast<int>(gridded.size()));
    if (any) gx0_ = x0, gy0_ = y0, gx1_ = x1, gy1_ = y1;
    start_.assign(grid_.Cells() + 1, 0);
    const auto cells = [&](int h, auto&& f) {
      const BBox2D<double>& b = box_[static_cast<std::size_t>(h)];
      for (int r = grid_.Row(b.min.y); r <= grid_.Row(b.max.y); ++r)
        for (int c = grid_.Col(b.min.x); c <= grid_.Col(b.max.x); ++c)
          f(static_cast<std::size_t>(r) * static_cast<std::size_t>(grid_.nx) + static_cast<std::size_t>(c));
    };
    for (const int h : gridded) cells(h, [&](std::size_t c) { ++start_[c + 1]; });
    for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    items_.resize(static_cast<std::size_t>(start_.back()));
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (const int h : gridded) cells(h, [&](std::size_t c) { items_[static_cast<std::size_t>(fill[c]++)] = h; });
  }

  // Tests against another table of jumpers from now on.
  void Use(const std::vector<Seg>& jumpers) {
    jumpers_ = &jumpers;
    for (Hit& h : recent_) h = Hit{};
    for (auto& cell : jumperCells_) cell.clear();
    jumpersBeyond_.clear();
    filed_ = 0;
  }

  bool Free(const Vec2<double>& a, const Vec2<double>& b, double tol) {
    const Vec2<double> d = b - a;
    const double len = d.Len();
    // A segment this short crosses no ring. A segment or tolerance that is
    // not finite has no cells to look in: then every ring is walked.
    if (len >= 1e-10) {
      const double g = tol / len;
      if (!std::isfinite(g) || !std::isfinite(len)) return SlowFree(a, b, tol);
      BBox2D<double> seg;
      seg.Set2Pnt(a, b);
      for (int i = 0; i < kRecent; ++i) {
        const Hit k = recent_[i];
        if (k.ring == kJumper && IntersectOpenEdges(a, b, (*jumpers_)[static_cast<std::size_t>(k.edge)].a,
                                                    (*jumpers_)[static_cast<std::size_t>(k.edge)].b)) {
          Remember(k);
          return false;
        }
        if (k.ring >= -1 && Crosses(k.ring, k.edge, a, d, seg, g)) {
          Remember(k);
          return false;
        }
      }
      if (RingCrossed(-1, a, d, seg, g)) return false;
      for (const int h : always_)
        if (RingCrossed(h, a, d, seg, g)) return false;
      if (++query_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        std::fill(jumperSeen_.begin(), jumperSeen_.end(), 0);
        query_ = 1;
      }
      FileJumpers();
      // The cells the segment passes, from a's side first: the ring in the
      // way mostly lies near the segment's start. A crossing lies in the
      // box of the hole's edge and of the jumper, both inside the grid's
      // box, and on the segment: in a cell the segment passes, widened by
      // the box tolerance and by far more than the rounding of a crossing
      // found with a cross product down to 1e-10.
      const Vec2<double> ends[2] = {a, b};
      const bool crossed = grid_.Hull(ends, 2, g + 1e-5 * len, [&](std::size_t cell) {
        for (int i = start_[cell]; i < start_[cell + 1]; ++i) {
          const int h = items_[static_cast<std::size_t>(i)];
          if (seen_[static_cast<std::size_t>(h)] == query_) continue;
          seen_[static_cast<std::size_t>(h)] = query_;
          if (!box_[static_cast<std::size_t>(h)].IsBoxOverlap(seg, g)) continue;
          if (RingCrossed(h, a, d, seg, g)) return true;
        }
        for (const int j : jumperCells_[cell]) {
          if (jumperSeen_[static_cast<std::size_t>(j)] == query_) continue;
          jumperSeen_[static_cast<std::size_t>(j)] = query_;
          if (JumperCrossed(j, a, b)) return true;
        }
        return false;
      });
      if (crossed) return false;
      for (const int j : jumpersBeyond_)
        if (JumperCrossed(j, a, b)) return false;
      return true;
    }
    for (std::size_t i = 0; i < jumpers_->size(); ++i)
      if (IntersectOpenEdges(a, b, (*jumpers_)[i].a, (*jumpers_)[i].b)) {
        Remember(Hit{kJumper, static_cast<int>(i)});
        return false;
      }
    return true;
  }

 private:
  static constexpr int kJumper = -3;
  struct Hit {
    int ring = -2, edge = 0;  // ring -1: the outline; kJumper: jumper `edge`; -2: none
  };

  const Form* Ring(int ring) const { return ring < 0 ? &outline_ : holes_.items[ring]; }

  bool JumperCrossed(int j, const Vec2<double>& a, const Vec2<double>& b) {
    const Seg& s = (*jumpers_)[static_cast<std::size_t>(j)];
    if (!IntersectOpenEdges(a, b, s.a, s.b)) return false;
    Remember(Hit{kJumper, j});
    return true;
  }

  // Files the jumpers made since the last call: by the cells of their box
  // (grown by far more than rounding) when it lies inside the grid's box,
  // else beside the grid, tried by every query.
  void FileJumpers() {
    if (jumperCells_.size() != grid_.Cells()) jumperCells_.resize(grid_.Cells());
    jumperSeen_.resize(jumpers_->size(), 0);
    for (; filed_ < jumpers_->size(); ++filed_) {
      const Seg& s = (*jumpers_)[filed_];
      BBox2D<double> b;
      b.Set2Pnt(s.a, s.b);
      const double eps = 1e-9 * (std::fabs(b.min.x) + std::fabs(b.max.x) + std::fabs(b.min.y) + std::fabs(b.max.y));
      const bool inside = std::isfinite(eps) && b.min.x - eps >= gx0_ && b.max.x + eps <= gx1_ &&
                          b.min.y - eps >= gy0_ && b.max.y + eps <= gy1_;
      if (!inside) {
        jumpersBeyond_.push_back(static_cast<int>(filed_));
        continue;
      }
      for (int r = grid_.Row(b.min.y - eps); r <= grid_.Row(b.max.y + eps); ++r)
        for (int c = grid_.Col(b.min.x - eps); c <= grid_.Col(b.max.x + eps); ++c)
          jumperCells_[static_cast<std::size_t>(r) * static_cast<std::size_t>(grid_.nx) + static_cast<std::size_t>(c)]
              .push_back(static_cast<int>(filed_));
    }
  }

  bool Crosses(int ring, int j, const Vec2<double>& a, const Vec2<double>& d, const BBox2D<double>& seg,
               double g) const {
    const Form& f = *Ring(ring);
    const int n = f.corners.count;
    double s = 0;
    return OpenEdgeCrossingAt2D<double>(f.corners.items[j], f.corners.items[(j + 1) % n], f.edgeBoxes.items[j], a,
                                        d, seg, g, g, s);
  }

  bool RingCrossed(int ring, const Vec2<double>& a, const Vec2<double>& d, const BBox2D<double>& seg, double g) {
    const Form* f = Ring(ring);
    const int n = f ? f->corners.count : 0;
    if (n < 2 || f->edgeBoxes.count < n) return false;
    for (int j = 0; j < n; ++j)
      if (Crosses(ring, j, a, d, seg, g)) {
        Remember(Hit{ring, j});
        return true;
      }
    return false;
  }

  void Remember(const Hit& k) {
    int i = 0;
    while (i + 1 < kRecent && !(recent_[i].ring == k.ring && recent_[i].edge == k.edge)) ++i;
    for (; i > 0; --i) recent_[i] = recent_[i - 1];
    recent_[0] = k;
  }

  // Every ring walked whole, as the count does.
  bool SlowFree(const Vec2<double>& a, const Vec2<double>& b, double tol) const {
    if (IntersectPolygonOpenEdge2D<double>(outline_.corners, outline_.edgeBoxes, a, b, tol) > 0) return false;
    for (const Seg& s : *jumpers_)
      if (IntersectOpenEdges(a, b, s.a, s.b)) return false;
    for (int h = 0; h < holes_.count; ++h)
      if (holes_.items[h] &&
          IntersectPolygonOpenEdge2D<double>(holes_.items[h]->corners, holes_.items[h]->edgeBoxes, a, b, tol) > 0)
        return false;
    return true;
  }

  static constexpr int kRecent = 8;
  const Form& outline_;
  const Container<Form>& holes_;
  const std::vector<Seg>* jumpers_;
  std::vector<BBox2D<double>> box_;
  std::vector<int> always_;
  CellGrid grid_;
  std::vector<int> start_, items_;
  std::vector<unsigned> seen_, jumperSeen_;
  unsigned query_ = 0;
  double gx0_ = 0, gy0_ = 0, gx1_ = -1, gy1_ = -1;  // the grid's box; empty without gridded holes
  std::vector<std::vector<int>> jumperCells_;
  std::vector<int> jumpersBeyond_;
  std::size_t filed_ = 0;
  Hit recent_[kRecent];
};


// The connected holes a hole m may tie to, in the order it tries them:
// nearest box centre first, equal distances by the lower index, distances
// that are not finite last (by index). A hole joins when it gets connected
// and keeps its place in the order of connection, so a caller can ask for
// the holes connected from a given place on. Found through a grid of the
// finite centres, ring by ring around m's cell: a hole is handed out once
// no hole in an unvisited ring can be nearer (the bound keeps one whole
// cell in hand for the rounding of the cell mapping). A centre that is not
// finite, or centres too far apart to grid, are kept beside the grid and
// weighed by their own distance.
class ConnectedHoles {
 public:
  ConnectedHoles(const std::vector<Vec2<double>>& centre, const std::vector<char>& usable)
      : centre_(centre), seq_(centre.size(), -1) {
    const int nh = static_cast<int>(centre.size());
    std::vector<int> gridded;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int h = 0; h < nh; ++h) {
      if (!usable[static_cast<std::size_t>(h)]) continue;
      const Vec2<double>& c = centre[static_cast<std::size_t>(h)];
      if (!std::isfinite(c.x) || !std::isfinite(c.y)) {
        loose_.push_back(h);
        continue;
      }
      if (gridded.empty()) x0 = x1 = c.x, y0 = y1 = c.y;
      x0 = std::fmin(x0, c.x);
      y0 = std::fmin(y0, c.y);
      x1 = std::fmax(x1, c.x);
      y1 = std::fmax(y1, c.y);
      gridded.push_back(h);
    }
    if (!std::isfinite(x1 - x0) || !std::isfinite(y1 - y0)) {
      loose_.insert(loose_.end(), gridded.begin(), gridded.end());
      std::sort(loose_.begin(), loose_.end());
      gridded.clear();
    }
    grid_.Fit(x0, y0, x1, y1, static_cast<int>(gridded.size()));
    start_.assign(grid_.Cells() + 1, 0);
    for (const int h : gridded) ++start_[CellOf(h) + 1];
    for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    items_.resize(static_cast<std::size_t>(start_.back()));
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (const int h : gridded) items_[static_cast<std::size_t>(fill[CellOf(h)]++)] = h;
    const double cw = grid_.sx > 0 ? 1 / grid_.sx : HUGE_VAL, ch = grid_.sy > 0 ? 1 / grid_.sy : HUGE_VAL;
    cell_ = std::fmin(cw, ch);
  }

  void Add(int h) {
    seq_[static_cast<std::size_t>(h)] = static_cast<int>(order_.size());
    order_.push_back(h);
  }
  int Count() const { return static_cast<int>(order_.size()); }

  // Calls f(b) for the holes connected as number `from` on, in the order
  // above as seen from hole m (byIndex: in index order), until f answers
  // true; answers whether it did.
  template <class F>
  bool Visit(int m, int from, bool byIndex, F&& f) {
    const int fresh = Count() - from;
    if (fresh <= 0) return false;
    const Vec2<double>& q = centre_[static_cast<std::size_t>(m)];
    heap_.clear();
    // Few new holes, or no place in the grid: weigh them all.
    if (byIndex || fresh * 4 < Count() || !std::isfinite(q.x) || !std::isfinite(q.y) || items_.empty()) {
      for (int i = from; i < Count(); ++i) {
        Push(q, order_[static_cast<std::size_t>(i)]);
        if (byIndex) heap_.back().first = 0;
      }
      std::sort(heap_.begin(), heap_.end());
      for (const auto& e : heap_)
        if (f(e.second)) return true;
      return false;
    }
    for (const int h : loose_)
      if (seq_[static_cast<std::size_t>(h)] >= from) Push(q, h);
    std::make_heap(heap_.begin(), heap_.end(), Later);
    const int qc = grid_.Col(q.x), qr = grid_.Row(q.y);
    const int last = std::max(std::max(qc, grid_.nx - 1 - qc), std::max(qr, grid_.ny - 1 - qr));
    for (int r = 0;; ++r) {
      if (r <= last) {
        const auto cell = [&](int row, int col) {
          if (row < 0 || row >= grid_.ny || col < 0 || col >= grid_.nx) return;
          const std::size_t k = static_cast<std::size_t>(row) * static_cast<std::size_t>(grid_.nx) +
                                static_cast<std::size_t>(col);
          for (int i = start_[k]; i < start_[k + 1]; ++i) {
            const int h = items_[static_cast<std::size_t>(i)];
            if (seq_[static_cast<std::size_t>(h)] < from) continue;
            Push(q, h);
            std::push_heap(heap_.begin(), heap_.end(), Later);
          }
        };
        if (r == 0) {
          cell(qr, qc);
        } else {
          for (int c = qc - r; c <= qc + r; ++c) {
            cell(qr - r, c);
            cell(qr + r, c);
          }
          for (int w = qr - r + 1; w <= qr + r - 1; ++w) {
            cell(w, qc - r);
            cell(w, qc + r);
          }
        }
      }
      const bool all = r >= last;
      const double bound = (r - 1) * cell_;
      while (!heap_.empty() && (all || heap_.front().first < bound)) {
        std::pop_heap(heap_.begin(), heap_.end(), Later);
        const int b = heap_.back().second;
        heap_.pop_back();
        if (f(b)) return true;
      }
      if (all) return false;
    }
  }

 private:
  static bool Later(const std::pair<double, int>& x, const std::pair<double, int>& y) { return y < x; }

  void Push(const Vec2<double>& q, int h) {
    const double d = (centre_[static_cast<std::size_t>(h)] - q).Len();
    heap_.push_back({std::isfinite(d) ? d : HUGE_VAL, h});
  }

  std::size_t CellOf(int h) const {
    const Vec2<double>& c = centre_[static_cast<std::size_t>(h)];
    return grid_.Cell(c.x, c.y);
  }

  const std::vector<Vec2<double>>& centre_;
  std::vector<int> seq_, order_, loose_;
  CellGrid grid_;
  double cell_ = HUGE_VAL;
  std::vector<int> start_, items_;
  std::vector<std::pair<double, int>> heap_;
};


// The marks, jumpers and connected holes of one search, so that two ways
// of tying holes can start from the same jumpers from the outline.
struct Search {
  std::vector<int> outlineMark, holeMark, rowStart;  // hole h's marks from rowStart[h]
  std::vector<Seg> jumpers;
  std::vector<Vec2<int>> loops;
  std::vector<char> connected;

  int Corners(int h) const { return rowStart[static_cast<std::size_t>(h) + 1] - rowStart[static_cast<std::size_t>(h)]; }
  int& Mark(int h, int c) { return holeMark[static_cast<std::size_t>(rowStart[static_cast<std::size_t>(h)] + c)]; }
  int Mark(int h, int c) const { return holeMark[static_cast<std::size_t>(rowStart[static_cast<std::size_t>(h)] + c)]; }
  int Next() const { return static_cast<int>(jumpers.size()); }
  void Take(int joined, int from, int to, const Vec2<double>& a, const Vec2<double>& b) {
    connected[static_cast<std::size_t>(joined)] = 1;
    jumpers.push_back({a, b});
    loops.push_back(Vec2<int>(from, to));
  }
};

// The scans between holes: every hole m not yet connected tries the
// connected holes (nearest first, or byIndex in index order), and from
// each of its corners without a jumper the corners of that hole, from the
// one nearest to it forward around the hole. tried[m] holes (in the order
// they were connected) failed m before; a failed pair fails again, since
// jumpers and marks only grow, so a later scan tries only the holes
// connected since, and passes m by when there are none.
void TieHoles(Search& r, const Container<Form>& holes, const std::vector<char>& usable, Blockers& blockers,
              ConnectedHoles& near, bool byIndex, double tol) {
  const int nh = holes.count;
  std::vector<int> tried(static_cast<std::size_t>(nh), 0);
  const long long rounds = static_cast<long long>(nh) * nh;
  for (long long round = 0; round < rounds && r.Next() < nh; ++round) {
    bool progress = false;
    for (int m = 0; m < nh; ++m) {
      if (!usable[static_cast<std::size_t>(m)] || r.connected[static_cast<std::size_t>(m)]) continue;
      const int upto = near.Count();
      if (tried[static_cast<std::size_t>(m)] >= upto) continue;
      const Form& hm = *holes.items[m];
      const bool tied = near.Visit(m, tried[static_cast<std::size_t>(m)], byIndex, [&](int b) {
        const Form& hb = *holes.items[b];
        for (int c = 0; c < hm.corners.count; ++c) {
          if (r.Mark(m, c) >= 0) continue;
          const Vec2<double>& pc = hm.corners.items[c];
          const int start = Nearest(hb.corners, pc);
          for (int k = 0; k < hb.corners.count; ++k) {
            const int d = (start + k) % hb.corners.count;
            if (r.Mark(b, d) >= 0) continue;
            const Vec2<double>& pd = hb.corners.items[d];
            if (!blockers.Free(pc, pd, tol)) continue;
            r.Mark(m, c) = r.Next();
            r.Mark(b, d) = r.Next();
            r.Take(m, m, b, pc, pd);
            return true;
          }
        }
        return false;
      });
      tried[static_cast<std::size_t>(m)] = upto;
      if (tied) {
        near.Add(m);
        progress = true;
      }
    }
    if (!progress) break;
  }
}
}  // namespace

bool IntersectOpenEdges(const Vec2<double>& p0, const Vec2<double>& p1, const Vec2<double>& q0,
                        const Vec2<double>& q1) {
  const Vec2<double> dp = p1 - p0;
  const Vec2<double> dq = q1 - q0;
  const double det = dq.Cross2D(dp);
  if (!(det <= -1e-10 || det >= 1e-10)) return false;
  const Vec2<double> w = q0 - p0;
  const double s = dq.Cross2D(w) / det;  // along p
  const double t = dp.Cross2D(w) / det;  // along q
  auto nearEnd = [](double u) { return (u > -1e-4 && u < 1e-4) || (u > 0.9999 && u < 1.0001); };
  if (nearEnd(s) || nearEnd(t)) return false;
  return s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

int CreateJumpers(const Form& outline, const Container<Form>& holes, DynamicArray<int>& outlineJumper,
                  DynamicArray2D<int, 1, 1>& holeJumper, DynamicArray<Vec2<int>>& jumperLoops,
                  double tol) {
  const int nh = holes.count;
  const int no = outline.corners.count;
  if (nh == 0 || no == 0 || !outline.ring) return 0;
  std::vector<Vec2<double>> centre(static_cast<std::size_t>(nh));
  std::vector<char> usable(static_cast<std::size_t>(nh), 0);
  Search base;
  base.outlineMark.assign(outlineJumper.items, outlineJumper.items + no);
  base.rowStart.assign(static_cast<std::size_t>(nh) + 1, 0);
  base.connected.assign(static_cast<std::size_t>(nh), 0);
  for (int h = 0; h < nh; ++h) {
    const Form* f = holes.items[h];
    const int m = f && h < holeJumper.rowCount ? f->corners.count : 0;
    if (m > 0) {
      usable[static_cast<std::size_t>(h)] = 1;
      centre[static_cast<std::size_t>(h)] = (f->box.min + f->box.max) * 0.5;
    }
    base.rowStart[static_cast<std::size_t>(h) + 1] = base.rowStart[static_cast<std::size_t>(h)] + m;
  }
  base.holeMark.resize(static_cast<std::size_t>(base.rowStart.back()));
  for (int h = 0; h < nh; ++h)
    for (int c = 0; c < base.Corners(h); ++c) base.Mark(h, c) = holeJumper(h, c);
  Blockers blockers(outline, holes, base.jumpers);
  ConnectedHoles near(centre, usable);

  // From the outline, hole by hole.
  for (int h = 0; h < nh; ++h) {
    if (!usable[static_cast<std::size_t>(h)]) continue;
    const Form& hole = *holes.items[h];
    const int m = hole.corners.count;
    for (int o : SortNearest(outline.corners, centre[static_cast<std::size_t>(h)])) {
      const int pnt = outline.ring->items[o];
      if (std::count(outline.ring->items, outline.ring->items + no, pnt) >= 2) continue;
      if (base.outlineMark[static_cast<std::size_t>(o)] >= 0) continue;
      const Vec2<double>& a = outline.corners.items[o];
      const int start = Nearest(hole.corners, a);
      for (int k = 0; k < m && !base.connected[static_cast<std::size_t>(h)]; ++k) {
        const int c = (start + k) % m;
        if (base.Mark(h, c) >= 0) continue;
        const Vec2<double>& b = hole.corners.items[c];
        if (!blockers.Free(a, b, tol)) continue;
        base.outlineMark[static_cast<std::size_t>(o)] = base.Next();
        base.Mark(h, c) = base.Next();
        base.Take(h, -1, h, a, b);
        near.Add(h);
      }
      if (base.connected[static_cast<std::size_t>(h)]) break;
    }
  }

  // Between holes, for the holes the outline could not reach: each tries
  // the connected holes nearest first. Where that leaves a hole out that
  // trying them in index order ties, the index order's jumpers are kept:
  // the nearest holes win on speed but must lose no hole.
  const auto reached = [&](const Search& r) {
    for (int h = 0; h < nh; ++h)
      if (usable[static_cast<std::size_t>(h)] && !r.connected[static_cast<std::size_t>(h)]) return false;
    return true;
  };
  const Search* out = &base;
  Search nearest, indexed;
  if (!reached(base)) {
    nearest = base;
    ConnectedHoles seen = near;
    blockers.Use(nearest.jumpers);
    TieHoles(nearest, holes, usable, blockers, near, false, tol);
    out = &nearest;
    if (!reached(nearest)) {
      indexed = base;
      blockers.Use(indexed.jumpers);
      TieHoles(indexed, holes, usable, blockers, seen, true, tol);
      for (int h = 0; h < nh; ++h)
        if (indexed.connected[static_cast<std::size_t>(h)] && !nearest.connected[static_cast<std::size_t>(h)])
          out = &indexed;
    }
  }

  for (int o = 0; o < no; ++o) outlineJumper.items[o] = out->outlineMark[static_cast<std::size_t>(o)];
  for (int h = 0; h < nh; ++h)
    for (int c = 0; c < out->Corners(h); ++c) holeJumper(h, c) = out->Mark(h, c);
  for (const Vec2<int>& l : out->loops) jumperLoops.Add(l, static_cast<int>(out->loops.size()));
  return static_cast<int>(out->jumpers.size());
}
