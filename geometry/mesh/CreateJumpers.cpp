#include "geometry/mesh/CreateJumpers.h"

#include <algorithm>
#include <vector>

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

bool Free(const Form& outline, const Container<Form>& holes, const std::vector<Seg>& jumpers,
          const Vec2<double>& a, const Vec2<double>& b, double tol) {
  if (IntersectPolygonOpenEdge2D<double>(outline.corners, outline.edgeBoxes, a, b, tol) > 0) return false;
  for (const Seg& s : jumpers)
    if (IntersectOpenEdges(a, b, s.a, s.b)) return false;
  for (int h = 0; h < holes.count; ++h)
    if (holes.items[h] && IntersectPolygonOpenEdge2D<double>(holes.items[h]->corners, holes.items[h]->edgeBoxes, a, b, tol) > 0)
      return false;
  return true;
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
  std::vector<Vec2<double>> centre(nh);
  std::vector<bool> connected(nh, false);
  std::vector<Seg> jumpers;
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
        if (!Free(outline, holes, jumpers, a, b, tol)) continue;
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
            if (!Free(outline, holes, jumpers, pc, pd, tol)) continue;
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
