#include "geometry/mesh/CreateJumpers.h"

#include <algorithm>
#include <cmath>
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
      : outline_(outline), holes_(holes), jumpers_(jumpers) {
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
        if (k.ring == kJumper && IntersectOpenEdges(a, b, jumpers_[static_cast<std::size_t>(k.edge)].a,
                                                    jumpers_[static_cast<std::size_t>(k.edge)].b)) {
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
        query_ = 1;
      }
      // The cells from a's side first: the ring in the way mostly lies
      // near the segment's start.
      const int c0 = grid_.Col(seg.min.x - g), c1 = grid_.Col(seg.max.x + g);
      const int r0 = grid_.Row(seg.min.y - g), r1 = grid_.Row(seg.max.y + g);
      const bool leftFirst = a.x <= b.x, lowFirst = a.y <= b.y;
      for (int ri = 0; ri <= r1 - r0; ++ri) {
        const int r = lowFirst ? r0 + ri : r1 - ri;
        for (int ci = 0; ci <= c1 - c0; ++ci) {
          const int c = leftFirst ? c0 + ci : c1 - ci;
          const std::size_t cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(grid_.nx) + static_cast<std::size_t>(c);
          for (int i = start_[cell]; i < start_[cell + 1]; ++i) {
            const int h = items_[static_cast<std::size_t>(i)];
            if (seen_[static_cast<std::size_t>(h)] == query_) continue;
            seen_[static_cast<std::size_t>(h)] = query_;
            if (!box_[static_cast<std::size_t>(h)].IsBoxOverlap(seg, g)) continue;
            if (RingCrossed(h, a, d, seg, g)) return false;
          }
        }
      }
    }
    for (std::size_t i = 0; i < jumpers_.size(); ++i)
      if (IntersectOpenEdges(a, b, jumpers_[i].a, jumpers_[i].b)) {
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
    for (const Seg& s : jumpers_)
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
  const std::vector<Seg>& jumpers_;
  std::vector<BBox2D<double>> box_;
  std::vector<int> always_;
  CellGrid grid_;
  std::vector<int> start_, items_;
  std::vector<unsigned> seen_;
  unsigned query_ = 0;
  Hit recent_[kRecent];
};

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
  std::vector<Vec2<double>> centre(nh);
  std::vector<bool> connected(nh, false);
  std::vector<Seg> jumpers;
  Blockers blockers(outline, holes, jumpers);
  auto usable = [&](int h) { return holes.items[h] && holes.items[h]->corners.count > 0 && h < holeJumper.rowCount; };
  for (int h = 0; h < nh; ++h)
    if (usable(h)) centre[h] = (holes.items[h]->box.min + holes.items[h]->box.max) * 0.5;

  auto take = [&](int joined, int from, int to, const Vec2<double>& a, const Vec2<double>& b) {
    connected[joined] = true;
    jumpers.push_back({a, b});
    jumperLoops.Add(Vec2<int>(from, to), 4);
  };

  // From the outline, hole by hole.
  for (int h = 0; h < nh; ++h) {
    if (!usable(h)) continue;
    const Form& hole = *holes.items[h];
    const int m = hole.corners.count;
    for (int o : SortNearest(outline.corners, centre[h])) {
      const int pnt = outline.ring->items[o];
      if (std::count(outline.ring->items, outline.ring->items + no, pnt) >= 2) continue;
      if (outlineJumper.items[o] >= 0) continue;
      const Vec2<double>& a = outline.corners.items[o];
      const int start = Nearest(hole.corners, a);
      for (int k = 0; k < m && !connected[h]; ++k) {
        const int c = (start + k) % m;
        if (holeJumper(h, c) >= 0) continue;
        const Vec2<double>& b = hole.corners.items[c];
        if (!blockers.Free(a, b, tol)) continue;
        outlineJumper.items[o] = static_cast<int>(jumpers.size());
        holeJumper(h, c) = static_cast<int>(jumpers.size());
        take(h, -1, h, a, b);
      }
      if (connected[h]) break;
    }
  }

  // Between holes, for the holes the outline could not reach.
  for (int round = 0; round < nh * nh && static_cast<int>(jumpers.size()) < nh; ++round) {
    bool progress = false;
    for (int m = 0; m < nh; ++m) {
      if (!usable(m) || connected[m]) continue;
      const Form& hm = *holes.items[m];
      for (int b = 0; b < nh && !connected[m]; ++b) {
        if (b == m || !usable(b) || !connected[b]) continue;
        const Form& hb = *holes.items[b];
        for (int c = 0; c < hm.corners.count && !connected[m]; ++c) {
          if (holeJumper(m, c) >= 0) continue;
          const Vec2<double>& pc = hm.corners.items[c];
          const int start = Nearest(hb.corners, pc);
          for (int k = 0; k < hb.corners.count && !connected[m]; ++k) {
            const int d = (start + k) % hb.corners.count;
            if (holeJumper(b, d) >= 0) continue;
            const Vec2<double>& pd = hb.corners.items[d];
            if (!blockers.Free(pc, pd, tol)) continue;
            holeJumper(m, c) = static_cast<int>(jumpers.size());
            holeJumper(b, d) = static_cast<int>(jumpers.size());
            take(m, m, b, pc, pd);
            progress = true;
          }
        }
      }
    }
    if (!progress) break;
  }
  return static_cast<int>(jumpers.size());
}
