#include "geometry/mesh/PolHoles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <numbers>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/math/PlanarPredicates.h"
#include "foundation/math/VectorArray.h"
#include "foundation/math/WindingEdge.h"
#include "foundation/threads/ScratchLease.h"
#include "geometry/mesh/BridgedTurn.h"
#include "geometry/mesh/CreateJumpers.h"
#include "geometry/mesh/HoleOutlineClear.h"
#include "geometry/mesh/HoleWalls.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/PolOutline.h"
#include "geometry/surfaces/CellGrid.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "geometry/surfaces/PolygonTriangulation.h"

namespace {

using IhWrap = Pol2DIHWrap<double, Points<double>>;
using Rec = HConnect<double>;

constexpr double kNone = std::numeric_limits<double>::max();
constexpr int kEdgeGridFrom = 48;
// With one hole each outline corner searches once and the hole's corners
// not at all, so the plain tests stay cheaper than building the grid and
// the corner trees up to about this many corners.
constexpr int kEdgeGridFromOneHole = 128;
// Below the grid, from about this many corners the plain tests pass over
// blocks of corners and edges by their boxes.
constexpr int kBlocksFrom = 64;


double DistPntSeg2D(const Vec2<double>& p, const Vec2<double>& a, const Vec2<double>& b) {
  const Vec2<double> d = b - a;
  const double l2 = d.LenSq();
  double t = l2 > 0 ? (p - a).Dot(d) / l2 : 0.0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const Vec2<double> w = p - (a + d * t);
  return w.Len();
}

// Whether the n corners at c are all finite: x - x is 0 for a finite x and
// NaN for any other, and a sum that takes in a NaN stays NaN, so one sum,
// with no test a corner, answers for all of them.
bool AllFinite(const Vec2<double>* c, int n) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += (c[i].x - c[i].x) + (c[i].y - c[i].y);
  return sum == 0;
}

// A hole form the walk can take in: a ring of at least two finite corners.
bool Usable(const Polygon2D<Points<double>, double>& h) {
  if (h.IsEmpty() || h.corners.count < 2) return false;
  return AllFinite(h.corners.items, h.corners.count);
}

// The corner of loop nearest to p, the first of equal distances; -1 for none.
// limit: only a corner nearer than limit is wanted; corners beyond it by
// far more than the rounding of a distance are passed over without a root,
// so when none lies nearer the answer may be -1.
// Corners [from, to) of the loop into the nearest yet (best, dist; best -1
// for none), passing over those farther than far2 squared.
inline void ScanCorners(const IhWrap& poly, int loop, const Vec2<double>& p, int from, int to, double far2, int& best,
                        double& dist) {
  for (int c = from; c < to; ++c) {
    const Vec2<double> v = poly.Pos(loop, c) - p;
    const double v2 = v.x * v.x + v.y * v.y;
    if (v2 > far2) continue;
    const double d = std::sqrt(v2);  // v.Len()
    if (best < 0 || d < dist) {
      best = c;
      dist = d;
    }
  }
}

int NearestCorner(const IhWrap& poly, int loop, const Vec2<double>& p, double& dist, double limit = kNone) {
  int best = -1;
  dist = kNone;
  const double far2 = limit * limit * (1 + 1e-8);  // infinite without a limit
  ScanCorners(poly, loop, p, 0, poly.CornerCount(loop), far2, best, dist);
  return best;
}

// The squared distance from p to the box from lo to hi (each an x followed
// by its y), no more than that of any of the box's corners as NearestCorner
// computes it.
inline double BoxGap2(const double* lo, const double* hi, const Vec2<double>& p) {
  const double dx = p.x < lo[0] ? lo[0] - p.x : (p.x > hi[0] ? p.x - hi[0] : 0);
  const double dy = p.y < lo[1] ? lo[1] - p.y : (p.y > hi[1] ? p.y - hi[1] : 0);
  return dx * dx + dy * dy;
}

// The corners of the usable loops in consecutive blocks, each with the box
// of its corners and of the corner after its last (so that it holds its
// edges too), for the plain tests of polygons too small for the grid and the
// trees: a block whose box lies beyond what a test asks of every corner or
// edge in it is passed over whole. Its box bounds each of its corners'
// coordinates exactly and each difference and square of them taken from a
// point (rounding is monotone), so what is passed over is what the test of
// each one would turn away.
class LoopBlocks {
 public:
  static constexpr int kBlock = 8;
  // The blocks of one polygon's finite loops; those of an earlier one are
  // dropped (the arrays are kept for reuse).
  void Build(const IhWrap& poly, const DynamicArray<Rec>& recs) {
    const int loops = 1 + poly.HoleCount();
    first_.assign(static_cast<std::size_t>(loops), -1);
    // The blocks in room made first, filled by index.
    std::size_t count = 0;
    for (int l = 0; l < loops; ++l) {
      if (l > 0 && (recs.items[l - 1].flags & Rec::Unusable)) continue;
      first_[static_cast<std::size_t>(l)] = static_cast<int>(count);
      count += static_cast<std::size_t>((poly.CornerCount(l) + kBlock - 1) / kBlock);
    }
    if (lo_.size() < count) {
      lo_.resize(count);
      hi_.resize(count);
    }
    std::size_t next = 0;
    for (int l = 0; l < loops; ++l) {
      if (l > 0 && (recs.items[l - 1].flags & Rec::Unusable)) continue;
      const int n = poly.CornerCount(l);
      for (int from = 0; from < n; from += kBlock) {
        Vec2<double> lo = poly.Pos(l, from), hi = lo;
        const int to = std::min(from + kBlock, n - 1);  // the corner after the block, or the last
        for (int c = from + 1; c <= to; ++c) {
          const Vec2<double>& q = poly.Pos(l, c);
          lo.x = CellGrid::Min(lo.x, q.x);
          lo.y = CellGrid::Min(lo.y, q.y);
          hi.x = CellGrid::Max(hi.x, q.x);
          hi.y = CellGrid::Max(hi.y, q.y);
        }
        if (from + kBlock >= n) {  // the last edge closes on corner 0
          const Vec2<double>& q = poly.Pos(l, 0);
          lo.x = CellGrid::Min(lo.x, q.x);
          lo.y = CellGrid::Min(lo.y, q.y);
          hi.x = CellGrid::Max(hi.x, q.x);
          hi.y = CellGrid::Max(hi.y, q.y);
        }
        lo_[next] = lo;
        hi_[next] = hi;
        ++next;
      }
    }
  }
  // The index of loop l's first block; -1 when the loop has none.
  int First(int l) const { return first_[static_cast<std::size_t>(l)]; }
  const Vec2<double>& Lo(int b) const { return lo_[static_cast<std::size_t>(b)]; }
  const Vec2<double>& Hi(int b) const { return hi_[static_cast<std::size_t>(b)]; }
  // The squared distance from p to block b's box, no more than that of any
  // of its corners as NearestCorner computes it.
  double Dist2(int b, const Vec2<double>& p) const { return BoxGap2(&Lo(b).x, &Hi(b).x, p); }

 private:
  std::vector<int> first_;
  std::vector<Vec2<double>> lo_, hi_;
};

// NearestCorner over the blocks (not null) of the loop: a block is passed over when
// even its box lies farther than the limit, or than the best corner yet, by
// the relative 1e-8 that NearestCorner's limit test allows, so that none of
// its corners could be taken or tie.
int NearestCorner(const IhWrap& poly, int loop, const Vec2<double>& p, double& dist, double limit,
                  const LoopBlocks* blocks) {
  if (blocks->First(loop) < 0) return NearestCorner(poly, loop, p, dist, limit);
  int best = -1;
  dist = kNone;
  const double far2 = limit * limit * (1 + 1e-8);
  const int n = poly.CornerCount(loop);
  // The bound squared changes only where a scan finds a corner.
  double bound2 = far2;
  for (int from = 0, b = blocks->First(loop); from < n; from += LoopBlocks::kBlock, ++b) {
    if (blocks->Dist2(b, p) > bound2) continue;
    // A corner beyond the bound cannot be taken or tie either.
    ScanCorners(poly, loop, p, from, std::min(from + LoopBlocks::kBlock, n), bound2, best, dist);
    if (best >= 0) {
      const double bound = CellGrid::Min(dist, limit);
      bound2 = bound * bound * (1 + 1e-8);
    }
  }
  return best;
}

// The least and greatest products x y over x in [x0, x1], y in [y0, y1].
void ProductRange(double x0, double x1, double y0, double y1, double& least, double& most) {
  const double a = x0 * y0, b = x0 * y1, c = x1 * y0, d = x1 * y1;
  least = CellGrid::Min(CellGrid::Min(a, b), CellGrid::Min(c, d));
  most = CellGrid::Max(CellGrid::Max(a, b), CellGrid::Max(c, d));
}

// How far corner q beats corner r throughout the box [lo, hi]: the least
// over the box of |b - r|^2 - |b - q|^2, formed as (q - r) . ((b - q) +
// (b - r)) at the box corner b against q - r, where that linear value is
// least.
[[gnu::always_inline]] inline double BeatMargin(const Vec2<double>& q, const Vec2<double>& r, const Vec2<double>& lo,
                                                const Vec2<double>& hi) {
  const Vec2<double> u = q - r;
  const Vec2<double> b(u.x > 0 ? lo.x : hi.x, u.y > 0 ? lo.y : hi.y);
  const Vec2<double> w = (b - q) + (b - r);
  return u.x * w.x + u.y * w.y;
}

// The corners of each hole in a small tree of boxes over runs of its ring
// (a run halved at its middle corner down to leaves of a few corners), so
// that the nearest corner is found among the boxes that can hold one as
// near as the best yet. A ring's neighbouring corners lie close together,
// so its runs have small boxes, and the tree costs one pass over the
// corners a level with no sorting. The answer is NearestCorner's:
// distances are computed alike, equal ones go to the lower corner, and a box
// is passed over only when its distance exceeds the best by far more than
// the rounding of a distance. Finite corners only (usable loops).
class CornerTrees {
 public:
  // The trees of one polygon; those of an earlier one are dropped (their
  // arrays are kept for reuse). A tree reads its loop's corners in place,
  // so it serves while the polygon it was built for is searched. Out of
  // line, so that its caller's code stays as it is.
  [[gnu::noinline]] void Build(const IhWrap& poly, const DynamicArray<Rec>& recs) {
    const std::size_t loops = static_cast<std::size_t>(1 + recs.count);
    if (trees_.size() < loops) trees_.resize(loops);
    for (std::size_t l = 0; l < loops; ++l) {
      trees_[l].pos = nullptr;
      trees_[l].nodes.clear();
    }
    // Connections end at hole corners only: the outline (loop 0) gets no
    // tree, and a search on it scans its corners.
    for (int l = 1; l <= recs.count; ++l) {
      if (recs.items[l - 1].flags & Rec::Unusable) continue;
      const int n = poly.CornerCount(l);
      if (n < kTreeFrom) continue;
      Tree& t = trees_[static_cast<std::size_t>(l)];
      t.pos = poly.Loop(l).corners.items;
      // A run of m corners halved down to leaves of at most kLeaf has
      // fewer than 4 m / kLeaf nodes.
      t.nodes.reserve(static_cast<std::size_t>(4 * n / kLeaf + 1));
      Build(t, 0, n);
    }
  }

  bool HasTree(int loop) const { return !trees_[static_cast<std::size_t>(loop)].nodes.empty(); }

  // hint: a corner of the loop to start from (the answer for a point near
  // p, say), or -1. It only lets the search pass over more boxes sooner:
  // the least distance and the lower corner among equal ones win as before.
  // limit: only a corner nearer than limit is wanted; when the nearest lies
  // that near, it is the answer as before, otherwise the answer is some
  // corner at limit or beyond, or -1.
  int Nearest(const IhWrap& poly, int loop, const Vec2<double>& p, double& dist, int hint = -1,
              double limit = kNone) const {
    const Tree& t = trees_[static_cast<std::size_t>(loop)];
    if (t.nodes.empty()) return NearestCorner(poly, loop, p, dist, limit);
    int best = -1;
    dist = kNone;
    if (hint >= 0 && hint < poly.CornerCount(loop)) {
      best = hint;
      dist = (poly.Pos(loop, hint) - p).Len();
    }
    const double b = best >= 0 ? CellGrid::Min(dist, limit) : limit;
    double bound2 = b * b * (1 + 1e-8);
    Visit(t, 0, p, best, dist, limit, bound2);
    return best;
  }

  // The corners that may lie nearest to a point of the box [p0, p1]: c,
  // first, and those that c does not beat throughout the box by far more
  // than the rounding of the distances Nearest compares, into set, cap at
  // most; the count, or 0 where more are needed. Every other corner lies
  // farther than c from each point of the box, so that Nearest's answer
  // there (the least distance, the lower corner among equal ones) is the
  // same among these alone, with any hint and with any limit.
  // Corner r beats c at b when
  //   |b - r|^2 - |b - c|^2 = |r'|^2 - 2 b' . r'   (b' = b - c, r' = r - c)
  // exceeds margin (1e-14 D^2 with D the extent: the squared distances
  // round by less than 2.2e-15 D^2 each, this value by less than 2e-15 D^2);
  // it is linear in b, least at the box corner against r - c. A tree node
  // is passed over whole where the least |r'|^2 over its box less the
  // greatest 2 b' . r' (interval products) exceeds the margin by more than
  // their rounding.
  int Candidates(const IhWrap& poly, int loop, int c, const Vec2<double>& p0, const Vec2<double>& p1,
                 double margin, int* set, int cap) const {
    const Vec2<double>& q = poly.Pos(loop, c);
    int count = 0;
    set[count++] = c;
    // c's own value is an exact zero (u is), so c is told apart only among
    // the corners not beaten; under a negative margin it passes as beaten,
    // which keeps it out of the set just as well.
    const auto beaten = [&](const Vec2<double>& r) { return BeatMargin(q, r, p0, p1) > margin; };
    const auto take = [&](int k, const Vec2<double>& r) {
      if (beaten(r)) return true;
      if (k == c) return true;
      if (count == cap) return false;
      set[count++] = k;
      return true;
    };
    const Tree& t = trees_[static_cast<std::size_t>(loop)];
    if (t.nodes.empty()) {
      const int n = poly.CornerCount(loop);
      for (int k = 0; k < n; ++k)
        if (!take(k, poly.Pos(loop, k))) return 0;
      return count;
    }
    const Vec2<double> b0 = p0 - q, b1 = p1 - q;
    return Throughout(t, 0, q, b0, b1, margin, take) ? count : 0;
  }

 private:
  static constexpr int kLeaf = 16;
  // Smaller loops are scanned whole: quicker than building their tree.
  static constexpr int kTreeFrom = 32;
  struct Node {
    double x0, y0, x1, y1;
    int from, to;         // corners from..to-1
    int left = -1, right = -1;
  };
  struct Tree {
    const Vec2<double>* pos = nullptr;  // the loop's corners, in ring order
    std::vector<Node> nodes;
  };

  // The node of corners [from, to) and those below it; its id. A node's
  // box is its children's (their smallest and largest coordinates are
  // those of its corners, finite ones). Out of line: unrolled into itself
  // it takes inlining room that the crossing tests of this file use
  // better.
  [[gnu::noinline]] static int Build(Tree& t, int from, int to) {
    const int id = static_cast<int>(t.nodes.size());
    t.nodes.push_back({kNone, kNone, -kNone, -kNone, from, to});
    if (to - from <= kLeaf) {
      Node& n = t.nodes[static_cast<std::size_t>(id)];
      for (int i = from; i < to; ++i) {
        const Vec2<double>& q = t.pos[i];
        n.x0 = CellGrid::Min(n.x0, q.x);
        n.y0 = CellGrid::Min(n.y0, q.y);
        n.x1 = CellGrid::Max(n.x1, q.x);
        n.y1 = CellGrid::Max(n.y1, q.y);
      }
      return id;
    }
    const int mid = from + (to - from) / 2;
    const int left = Build(t, from, mid);
    const int right = Build(t, mid, to);
    Node& n = t.nodes[static_cast<std::size_t>(id)];
    const Node& a = t.nodes[static_cast<std::size_t>(left)];
    const Node& b = t.nodes[static_cast<std::size_t>(right)];
    n.x0 = CellGrid::Min(a.x0, b.x0);
    n.y0 = CellGrid::Min(a.y0, b.y0);
    n.x1 = CellGrid::Max(a.x1, b.x1);
    n.y1 = CellGrid::Max(a.y1, b.y1);
    n.left = left;
    n.right = right;
    return id;
  }

  // The squared distance from p to the node's box.
  static double BoxDist2(const Node& n, const Vec2<double>& p) { return BoxGap2(&n.x0, &n.x1, p); }

  // A box is passed over when its squared distance exceeds the best's by a
  // relative 1e-8: every corner in it then lies farther than the best by
  // far more than the rounding of a distance, so it could neither win nor
  // tie.
  // With limit, boxes and corners beyond it by as much are passed over
  // too: no corner there is nearer than limit.
  // bound2: the squared bound with its allowance, kept in step with best
  // and dist (it changes only where a corner is taken).
  static void Visit(const Tree& t, int id, const Vec2<double>& p, int& best, double& dist, double limit,
                    double& bound2) {
    const Node& n = t.nodes[static_cast<std::size_t>(id)];
    if (n.left < 0) {
      // The end and the bound in locals: the stores of a corner taken
      // could otherwise be taken to change them.
      const int to = n.to;
      double b2 = bound2;
      for (int i = n.from; i < to; ++i) {
        const Vec2<double> v = t.pos[i] - p;
        if (v.x * v.x + v.y * v.y > b2) continue;
        const int c = i;
        const double d = v.Len();
        if (best < 0 || d < dist || (d == dist && c < best)) {
          best = c;
          dist = d;
          const double b = CellGrid::Min(dist, limit);
          bound2 = b2 = b * b * (1 + 1e-8);
        }
      }
      return;
    }
    const double dl = BoxDist2(t.nodes[static_cast<std::size_t>(n.left)], p);
    const double dr = BoxDist2(t.nodes[static_cast<std::size_t>(n.right)], p);
    const bool leftFirst = dl <= dr;
    if (!((leftFirst ? dl : dr) > bound2)) Visit(t, leftFirst ? n.left : n.right, p, best, dist, limit, bound2);
    if (!((leftFirst ? dr : dl) > bound2)) Visit(t, leftFirst ? n.right : n.left, p, best, dist, limit, bound2);
  }

  // Node id and those below it, the left before the right, by a stack of
  // the right ones still to come (a halved run is at most 32 levels deep).
  template <class F>
  static bool Throughout(const Tree& t, int id, const Vec2<double>& q, const Vec2<double>& b0,
                         const Vec2<double>& b1, double margin, F&& beats) {
    int later[64];
    int waiting = 0;
    for (;;) {
      const Node& n = t.nodes[static_cast<std::size_t>(id)];
      const double rx0 = n.x0 - q.x, rx1 = n.x1 - q.x, ry0 = n.y0 - q.y, ry1 = n.y1 - q.y;
      const double dx = rx0 > 0 ? rx0 : (rx1 < 0 ? -rx1 : 0), dy = ry0 > 0 ? ry0 : (ry1 < 0 ? -ry1 : 0);
      double xl = 0, xh = 0, yl = 0, yh = 0;
      ProductRange(b0.x, b1.x, rx0, rx1, xl, xh);
      ProductRange(b0.y, b1.y, ry0, ry1, yl, yh);
      const double near2 = dx * dx + dy * dy, dot = 2 * (xh + yh);
      if (!(near2 - dot > margin + 1e-12 * (near2 + std::fabs(dot)))) {
        if (n.left >= 0) {
          later[waiting++] = n.right;
          id = n.left;
          continue;
        }
        for (int i = n.from; i < n.to; ++i)
          if (!beats(i, t.pos[i])) return false;
      }
      if (waiting == 0) return true;
      id = later[--waiting];
    }
  }

  std::vector<Tree> trees_;
};

// The points at which connected records end, counted, so that "is this
// point an end of a connection" (IsConnectedPnt) costs a look-up instead of
// a pass over the records. Kept in step by HoleSearch::From, the only
// place that connects or moves a record. Without the counts (small
// polygons) the ends are kept in a short list, two a connection, which is
// scanned: the records would have to be followed to their loops' rings.
class ConnectedEnds {
 public:
  bool Has(int pnt) const {
    if (!used_) return Few(pnt);
    return Counted(pnt);
  }
  // Has, with the short list's scan out of line: for the search's inner
  // loop, which is hot on the polygons with the counts.
  bool HasOutOfLine(int pnt) const {
    if (!used_) return FewOutOfLine(pnt);
    return Counted(pnt);
  }
  // points: the size of the point container (every point index of the
  // loops lies below it); corners: the loops' corners. The counts go in an
  // array by point index unless the container is far larger than the loops.
  void Use(int points, int corners) {
    used_ = true;
    if (points <= 8 * corners + 1024) byPoint_.assign(static_cast<std::size_t>(points), 0);
  }
  // Unused and empty, as made (the arrays are kept for reuse).
  void Reset() {
    used_ = false;
    byPoint_.clear();
    count_.clear();
    few_.clear();
  }
  // A record that was before now connects points from and to.
  void Move(const Rec& before, int from, int to, const IhWrap& poly) {
    if (!used_) {
      MoveFew(before, from, to, poly);
      return;
    }
    if (before.IsConnected()) {
      Drop(poly.PointAt(before.fromLoop, before.fromCorner));
      Drop(poly.PointAt(before.toLoop, before.toCorner));
    }
    Add(from);
    Add(to);
  }

 private:
  bool Few(int pnt) const {
    for (const int e : few_)
      if (e == pnt) return true;
    return false;
  }
  [[gnu::noinline]] bool FewOutOfLine(int pnt) const { return Few(pnt); }
  bool Counted(int pnt) const {
    if (InArray(pnt)) return byPoint_[static_cast<std::size_t>(pnt)] > 0;
    return count_.find(pnt) != count_.end();
  }
  [[gnu::noinline]] void MoveFew(const Rec& before, int from, int to, const IhWrap& poly) {
    if (!before.IsConnected()) {
      few_.push_back(from);
      few_.push_back(to);
      return;
    }
    // Any pair of the same ends stands for it: only the points count.
    const int bf = poly.PointAt(before.fromLoop, before.fromCorner), bt = poly.PointAt(before.toLoop, before.toCorner);
    std::size_t i = 0;
    while (few_[i] != bf || few_[i + 1] != bt) i += 2;
    few_[i] = from;
    few_[i + 1] = to;
  }
  // Any index outside the array (none, with loops of the container) goes
  // to the map.
  bool InArray(int pnt) const { return pnt >= 0 && static_cast<std::size_t>(pnt) < byPoint_.size(); }
  void Add(int pnt) {
    if (InArray(pnt))
      ++byPoint_[static_cast<std::size_t>(pnt)];
    else
      ++count_[pnt];
  }
  void Drop(int pnt) {
    if (InArray(pnt)) {
      --byPoint_[static_cast<std::size_t>(pnt)];
      return;
    }
    const auto it = count_.find(pnt);
    if (it != count_.end() && --it->second == 0) count_.erase(it);
  }
  bool used_ = false;
  std::vector<int> byPoint_;
  std::unordered_map<int, int> count_;
  std::vector<int> few_;  // without the counts: each connection's from and to points
};

// A connection q1-q2 seen from p. Hides(box): for every point b of the box
// the crossing test of the segment p-b against the connection (MeetSigns'
// kProper) answers true, so a try from p to any
// corner of a hole inside the box fails.
// That test asks for four signs: of q1 and of q2 against the line p-b, and
// of p and of b against the connection's line. Exactly,
//   (b - p) x (q1 - p) = (p - q1) x (b - q1),
// so each of the four is linear in b, and its least and greatest values
// over the box lie at the two corners its gradient picks. Every value the
// test forms is a cross product of differences of points within the
// polygon's extent D, so its rounding stays below 6.7e-16 D^2 (three
// roundings on each of two products of at most D^2, and the sign survives
// the last); `margin` (4e-15 D^2 and a floor far above the subnormal
// range) exceeds that and the rounding of the values worked out here, so a
// value found beyond the margin has the sign the test will see at every
// point of the box.
class RecordShadow {
 public:
  RecordShadow() = default;  // to be built in place before use
  RecordShadow(const Vec2<double>& p, const Vec2<double>& q1, const Vec2<double>& q2, double margin)
      : q1_(q1), q2_(q2), m_(margin) {
    const auto mx = CellGrid::Max;
    const auto mn = CellGrid::Min;
    qx0_ = mn(q1.x, q2.x);
    qx1_ = mx(q1.x, q2.x);
    qy0_ = mn(q1.y, q2.y);
    qy1_ = mx(q1.y, q2.y);
    px_ = p.x;
    py_ = p.y;
    e_ = q2 - q1;
    w1_ = p - q1;
    w2_ = p - q2;
    // p against the connection's line; b must lie beyond the margin on the
    // other side.
    const double sa = e_.Cross2D(w1_);
    side_ = sa > margin ? 1 : (sa < -margin ? -1 : 0);
  }

  bool Hides(const Vec2<double>& lo, const Vec2<double>& hi) const {
    if (side_ == 0) return false;
    // A connection that hides the box crosses every segment from p to it,
    // so it meets the box around p and the box.
    if (qx1_ < CellGrid::Min(px_, lo.x) || qx0_ > CellGrid::Max(px_, hi.x) || qy1_ < CellGrid::Min(py_, lo.y) ||
        qy0_ > CellGrid::Max(py_, hi.y))
      return false;
    // The least and greatest of w x (b - q) over the box: gradient (-w.y, w.x).
    const auto range = [&](const Vec2<double>& w, const Vec2<double>& q, double& least, double& most) {
      const double bxLeast = -w.y > 0 ? lo.x : hi.x, byLeast = w.x > 0 ? lo.y : hi.y;
      const double bxMost = -w.y > 0 ? hi.x : lo.x, byMost = w.x > 0 ? hi.y : lo.y;
      least = w.Cross2D(Vec2<double>(bxLeast, byLeast) - q);
      most = w.Cross2D(Vec2<double>(bxMost, byMost) - q);
    };
    double least = 0, most = 0;
    // b on the other side of the connection's line.
    range(e_, q1_, least, most);
    if (side_ > 0 ? !(most < -m_) : !(least > m_)) return false;
    // q1 and q2 on either side of every line p-b.
    range(w1_, q1_, least, most);
    const int s1 = least > m_ ? 1 : (most < -m_ ? -1 : 0);
    if (s1 == 0) return false;
    range(w2_, q2_, least, most);
    return s1 > 0 ? most < -m_ : least > m_;
  }

 private:
  Vec2<double> q1_, q2_, e_, w1_, w2_;
  double qx0_, qx1_, qy0_, qy1_, px_, py_, m_;
  int side_ = 0;
};
// Built in place in a search's own room and left there (nothing to end).
static_assert(std::is_trivially_destructible_v<RecordShadow>);

// RecordShadow::Hides for every start a in the box [p0, p1] at once: each
// segment from a point of that box to a point of [lo, hi] crosses the
// connection q1-q2 as the proper-crossing test finds it. The sides of a and
// of b against the connection's line are linear over their boxes; the
// other two signs, (a - q) x (b - q) for q = q1, q2, are bounded by the
// interval products of the differences' ranges, whose rounding stays
// within the same margin. mEnds (at least m): the margin asked of the sides
// of a and b, larger where the crossing point must keep away from the ends.
// Each bound is formed only where a test reads it, with the operations
// that form it for both (a greatest value never lies below the least).
bool ShadowOverBoxes(const Vec2<double>& q1, const Vec2<double>& q2, const Vec2<double>& p0, const Vec2<double>& p1,
                     const Vec2<double>& lo, const Vec2<double>& hi, double m, double mEnds) {
  const Vec2<double> e = q2 - q1;
  // The least (or the greatest) of e x (b - q1) over the box [b0, b1].
  const auto bound = [&](const Vec2<double>& b0, const Vec2<double>& b1, bool most) {
    const bool lowX = (-e.y > 0) != most, lowY = (e.x > 0) != most;
    return e.Cross2D(Vec2<double>(lowX ? b0.x : b1.x, lowY ? b0.y : b1.y) - q1);
  };
  int side = 1;
  if (!(bound(p0, p1, false) > mEnds)) {
    if (!(bound(p0, p1, true) < -mEnds)) return false;
    side = -1;
  }
  if (side > 0 ? !(bound(lo, hi, true) < -mEnds) : !(bound(lo, hi, false) > mEnds)) return false;
  // The least (or the greatest) of (a - q) x (b - q): the interval products
  // of ProductRange, each range's four products formed alike.
  const auto cross = [&](const Vec2<double>& q, bool most) {
    const double x0 = p0.x - q.x, x1 = p1.x - q.x, y0 = lo.y - q.y, y1 = hi.y - q.y;
    const double u0 = p0.y - q.y, u1 = p1.y - q.y, v0 = lo.x - q.x, v1 = hi.x - q.x;
    const double a = x0 * y0, b = x0 * y1, c = x1 * y0, d = x1 * y1;
    const double f = u0 * v0, g = u0 * v1, h = u1 * v0, k = u1 * v1;
    const auto mn = CellGrid::Min;
    const auto mx = CellGrid::Max;
    if (most) return mx(mx(a, b), mx(c, d)) - mn(mn(f, g), mn(h, k));
    return mn(mn(a, b), mn(c, d)) - mx(mx(f, g), mx(h, k));
  };
  int s1 = 1;
  if (!(cross(q1, false) > m)) {
    if (!(cross(q1, true) < -m)) return false;
    s1 = -1;
  }
  return s1 > 0 ? cross(q2, true) < -m : cross(q2, false) > m;
}

// A connection (record index) and an edge (edge id of the grid) that
// stopped a crossing test; -1 for none.
struct Blocker {
  int record = -1;
  int edge = -1;
  bool byEdge = false;  // the edge, not the connection, stopped the last one
};

// out.Add(p, step) without the call while the walk's output has room: the
// walk sizes it for its usual runs, and past that room it grows as Add
// grows it.
inline void Emit(DynamicArray<int>& out, int p, int step) {
  if (out.count < out.capacity)
    out.AddFast(p);
  else
    out.Add(p, step);
}

// Appends the points of `loop` from corner `from` up to (not including)
// `to`; from == to runs once around the loop.
void EmitRun(DynamicArray<int>& out, const IhWrap& poly, int loop, int from, int to) {
  const int n = poly.CornerCount(loop);
  const int* pnt = poly.Loop(loop).ring->items;
  // Within the room, the run is copied in its one or two pieces.
  const int run = to > from ? to - from : to + n - from;
  if (run <= out.capacity - out.count) {
    int* at = out.items + out.count;
    if (to <= from) {
      at = std::copy(pnt + from, pnt + n, at);
      from = 0;
    }
    std::copy(pnt + from, pnt + to, at);
    out.count += run;
    return;
  }
  int c = from;
  do {
    Emit(out, pnt[c], n);
    c = c + 1 < n ? c + 1 : 0;
  } while (c != to);
}

// The boxes of the segments a-b and p-q come within pad of each other.
// Segments that IntEdges finds meeting within tol come within 2 tol of each
// other, so with pad a little above 2 tol this is a test they must pass.
bool BoxesNear(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& p, const Vec2<double>& q,
               double pad) {
  // Finite coordinates (the search runs on finite loops only).
  const auto mn = CellGrid::Min;
  const auto mx = CellGrid::Max;
  return !(mx(p.x, q.x) < mn(a.x, b.x) - pad || mn(p.x, q.x) > mx(a.x, b.x) + pad ||
           mx(p.y, q.y) < mn(a.y, b.y) - pad || mn(p.y, q.y) > mx(a.y, b.y) + pad);
}

// What the crossing tests of one search share. pad: boxes of two segments
// farther apart than this do not meet (negative: no box test). With
// `apart`, two segments whose ends lie far on one side of the other's line
// are turned away by their signs alone (MeetSigns); slack and rounding are
// the bounds that makes sound.
// With `apart` too, sure and sureEnds are the margins beyond which a
// proper crossing is certain and its point lies so far inside both
// segments that an edge's distance test passes (kSure).
struct MeetLimits {
  double pad = -1;
  bool apart = false;
  double slack = 0;     // 1e-14 (S + D + |tol|): S the largest coordinate, D the extent
  double rounding = 0;  // above the rounding of a cross product of differences, 1e-15 D^2
  double sure = 0;      // 4e-15 D^2, the margin of RecordShadow
  double sureEnds = 0;  // 1e-14 (S + D) D
};

enum MeetSign { kApart, kProper, kSure, kUndecided };

// The limits for loops whose corners span [x0, x1] x [y0, y1] (finite).
MeetLimits LimitsOver(double x0, double y0, double x1, double y1, double tol) {
  MeetLimits lim;
  // Finite bounds: the plain comparisons give fmax's answers without its calls.
  const double scale =
      CellGrid::Max(CellGrid::Max(std::fabs(x0), std::fabs(x1)), CellGrid::Max(std::fabs(y0), std::fabs(y1)));
  lim.pad = 2 * tol + 1e-9 * (scale + (x1 - x0) + (y1 - y0));
  lim.apart = true;
  const double extent = CellGrid::Max(x1 - x0, y1 - y0);
  lim.slack = 1e-14 * (scale + extent + std::fabs(tol));
  lim.rounding = 1e-15 * extent * extent + 1e-290;
  lim.sure = 4e-15 * extent * extent + 1e-290;
  lim.sureEnds = 1e-14 * (scale + extent) * extent + 1e-290;
  return lim;
}

// The segment a-b meets the polygon as IhToLwPol_IsEdgeABIntersectPolFnc
// finds it; without a grid every edge and connection is tested, with the
// limits `lim` when given (which turn most of them away by their boxes and
// signs) or without any. own and own2: see the definition.
bool SegmentBlocked(const IhWrap& poly, const DynamicArray<Rec>& records, int ia, int ib, const Vec2<double>& a,
                    const Vec2<double>& b, double len, double tol, IhEdgeGrid* grid, const MeetLimits* lim,
                    Blocker* own, Blocker* own2, const LoopBlocks* blocks = nullptr);
// SegmentBlocked without the grid, with the limits (see the definition).
bool PlainBlocked(const IhWrap& poly, const DynamicArray<Rec>& records, int ia, int ib, const Vec2<double>& a,
                  const Vec2<double>& b, double len, double tol, const MeetLimits& lim, const LoopBlocks* blocks);

// The segments a-b and p-q by the signs of each one's ends against the
// other's line.
// kProper: they cross at a point inside both, each having its ends strictly
// on opposite sides of the other's line. IntEdges decides by the lines'
// meeting point, which it refuses when the directions' cross product falls
// under a fixed bound (every pair of edges of a layout a millimetre across
// or smaller) and, with a tolerance of zero, misses by rounding; the signs
// have neither fault, so a bridge across an edge is never let through.
// kApart (with lim.apart only): IntEdges(a, b, p, q, tol) is surely false.
// Either p and q lie on one side of the line a-b, both farther than
// tol + slack from it, so that no point of p-q comes within tol of any
// point near that line, where IntEdges puts the meeting point it accepts
// (its rounding, with the point within tol of a-b, stays below the slack);
// or a and b lie farther than 2 tol + slack on one side of the line p-q, so
// that no point within tol of a-b comes within tol of p-q. The distances
// are read from the cross products, |d x (p - a)| / |d|, with the L1 length
// standing above |d| and the rounding bound above the products' error.
// kSure (with lim.apart only): kProper, and every sign lies beyond its
// margin: the exact signs are these, so the segments cross at a point x
// inside both, and since a and b lie beyond sureEnds / |p - q| from the
// line p-q, x keeps that far from each of them: both distances of a and b
// to p-q, each at most |a - x| or |b - x| and so below |a - b| by that
// much, stay below the computed length of a-b when rounded (DistPntSeg2D
// rounds by less than 2e-15 (S + D), a length by less than 5e-16 D).
// kUndecided: IntEdges decides.
// The distance from the line of d beyond which (with lim.apart) a point
// lies surely farther than reach from it, as a bound on the cross product
// of d with the point's offset: reach is tol for the segment's own line and
// 2 tol for an edge's.
inline double ApartBound(double reach, const Vec2<double>& d, const MeetLimits& lim) {
  return (reach + lim.slack) * ((std::fabs(d.x) + std::fabs(d.y)) * (1 + 1e-14)) + lim.rounding;
}

MeetSign MeetSigns(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& p, const Vec2<double>& q,
                   double tol, const MeetLimits& lim) {
  const Vec2<double> d = b - a;
  const double sp = d.Cross2D(p - a), sq = d.Cross2D(q - a);
  const bool straddle = (sp > 0 && sq < 0) || (sp < 0 && sq > 0);
  // Most edges near a segment lie to one side of it: decided before the
  // other two signs are needed.
  if (!straddle && lim.apart && ((sp > 0 && sq > 0) || (sp < 0 && sq < 0))) {
    const double bound = ApartBound(tol, d, lim);
    if (CellGrid::Min(std::fabs(sp), std::fabs(sq)) > bound) return kApart;
  }
  const Vec2<double> e = q - p;
  const double sa = e.Cross2D(a - p), sb = e.Cross2D(b - p);
  if (straddle && ((sa > 0 && sb < 0) || (sa < 0 && sb > 0))) {
    if (lim.apart && CellGrid::Min(std::fabs(sp), std::fabs(sq)) > lim.sure &&
        CellGrid::Min(std::fabs(sa), std::fabs(sb)) > lim.sureEnds)
      return kSure;
    return kProper;
  }
  if (!lim.apart) return kUndecided;
  if ((sa > 0 && sb > 0) || (sa < 0 && sb < 0)) {
    const double bound = ApartBound(2 * tol, e, lim);
    if (CellGrid::Min(std::fabs(sa), std::fabs(sb)) > bound) return kApart;
  }
  return kUndecided;
}

// The segment a-b meets the connection p-q as the crossing test finds it.
bool MeetsConnection(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& p, const Vec2<double>& q,
                     double tol, const MeetLimits& lim) {
  if (lim.pad >= 0 && !BoxesNear(a, b, p, q, lim.pad)) return false;
  const MeetSign s = MeetSigns(a, b, p, q, tol, lim);
  if (s != kUndecided) return s != kApart;
  return Vec2<double>::IntEdges(a, b, p, q, tol);
}

// The edge p-q between the points pj and pk against the segment a-b
// between the points ia and ib, of length len: it has neither point at an
// end, both a and b lie within len of it (a segment that meets the edge
// has both ends within its length of it), and the two meet within tol.
// Its caller has already turned away, as BoxesNear would, the edges whose
// boxes lie beyond the pad of the segment's (when there is a pad).
bool EdgeMeetsSegment(const Vec2<double>& p, const Vec2<double>& q, int pj, int pk, int ia, int ib,
                      const Vec2<double>& a, const Vec2<double>& b, double len, double tol, const MeetLimits& lim) {
  if (pj == ia || pj == ib || pk == ia || pk == ib) return false;
  if (!lim.apart) {
    // Small polygons: the distances turn most edges away first.
    if (DistPntSeg2D(a, p, q) > len || DistPntSeg2D(b, p, q) > len) return false;
    return MeetSigns(a, b, p, q, tol, lim) == kProper || Vec2<double>::IntEdges(a, b, p, q, tol);
  }
  const MeetSign s = MeetSigns(a, b, p, q, tol, lim);
  if (s == kApart) return false;
  // The distances are sure to pass for a length no shorter than a-b's.
  if (s == kSure && len * len >= (b - a).LenSq() * (1 - 2e-15)) return true;
  if (DistPntSeg2D(a, p, q) > len || DistPntSeg2D(b, p, q) > len) return false;
  return s == kProper || Vec2<double>::IntEdges(a, b, p, q, tol);
}

}  // namespace

// The edges of the outline and the usable holes, and the connections made,
// in a uniform grid, so that the crossing test of a candidate connection
// visits only the edges and connections near it. A segment that IntEdges
// finds meeting the candidate within tol comes within 2 tol of it; the
// cells visited cover the candidate widened by more than that, and every
// cell a segment passes through holds it. The answer is therefore the same
// as the test of every edge and connection.
struct IhEdgeGrid {
  // Per edge id its ends and their points, side by side for the crossing
  // tests. Only grows (the first edges of each polygon are written over),
  // so that a thread's later polygons clear nothing.
  using EdgeData = HoleEdge;
  std::vector<EdgeData> data;
  std::vector<int> loopFirst;  // per loop, the id of its edge from corner 0
  CellGrid grid;
  double pad = 0;
  MeetLimits limits;  // pad, and the bounds of the sign test (MeetSigns)
  // Each cell's edges in runs of consecutive edges of a loop (edge ids
  // from..to-1), each run with the box of its edges, so that a run lying
  // wholly on one side of a segment is passed over at once
  // (GridSegment::PassesOver). start: per cell its first run, and the end.
  struct Run {
    double x0, y0, x1, y1;
    int from, to;
  };
  std::vector<int> start;
  std::vector<Run> runs;
  static constexpr int kRunEdges = 8;
  // On short loops most runs near a segment hold one of its ends and are
  // not passed over: there each cell lists its edge ids instead (items).
  bool byRuns = false;
  std::vector<int> items;
  static constexpr int kRunsFrom = 32;  // corners a loop, on average
  std::vector<unsigned> seen;  // per edge id, the query that last met it
  unsigned query = 0;
  // The connections by cell, as the edges are, so that a crossing test
  // visits the connections near its segment instead of them all. A
  // connection moved to another corner leaves entries behind: an entry
  // counts only while its stamp is its record's.
  struct RecordEntry {
    int record, next;
    unsigned stamp;
  };
  std::vector<int> recordHead;  // per cell, its latest entry or -1
  std::vector<RecordEntry> recordEntries;
  std::vector<unsigned> recordStamp;  // per record
  std::vector<unsigned> recordSeen;   // per record, the query that last met it
  // Few connections are tested one by one instead: cheaper than filing
  // each one (a hole is connected anew many times) and walking stale
  // entries.
  bool recordsByCell = false;
  static constexpr int kRecordsByCellFrom = 17;

  // While building: the runs in the order of their edges, per run the
  // cell it lies in, or -1 for an edge that spans more than one; those
  // edges with their span of columns and rows.
  std::vector<Run> made;
  std::vector<int> cellOf;
  struct Span {
    int e, c0, c1, r0, r1;
  };
  std::vector<Span> span;

  // The grid of one polygon; an earlier one's is dropped (its arrays are
  // kept for reuse).
  void Build(const IhWrap& poly, const DynamicArray<Rec>& recs, double tol) {
    const int loops = 1 + poly.HoleCount();
    span.clear();
    recordEntries.clear();
    std::size_t total = 0;
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    loopFirst.assign(static_cast<std::size_t>(loops), -1);
    for (int l = 0; l < loops; ++l) {
      if (l > 0 && (recs.items[l - 1].flags & Rec::Unusable)) continue;
      loopFirst[static_cast<std::size_t>(l)] = static_cast<int>(total);
      total += static_cast<std::size_t>(poly.CornerCount(l));
      // The box of the corners, grown in ring order loop after loop: the
      // loops' own boxes are grown so (the first of equal values kept), and
      // so are they joined here.
      const BBox2D<double>& b = poly.Loop(l).box;
      if (!any) {
        x0 = b.min.x;
        x1 = b.max.x;
        y0 = b.min.y;
        y1 = b.max.y;
        any = true;
      }
      x0 = CellGrid::Min(x0, b.min.x);  // finite corners
      x1 = CellGrid::Max(x1, b.max.x);
      y0 = CellGrid::Min(y0, b.min.y);
      y1 = CellGrid::Max(y1, b.max.y);
    }
    const int m = static_cast<int>(total);
    int filed = 0;
    for (int l = 0; l < loops; ++l) filed += loopFirst[static_cast<std::size_t>(l)] >= 0;
    byRuns = m >= kRunsFrom * filed;
    if (data.size() < total) data.resize(total);
    EdgeData* const edges = data.data();
    made.clear();
    cellOf.resize(total);  // by run, or by edge without the runs
    limits = LimitsOver(x0, y0, x1, y1, tol);
    // Under a negative tolerance a proper crossing still stops a try, and
    // two segments that cross share a point: the walk must cover the
    // segment itself, where a negative pad would narrow it to less.
    // (NaN, from a tolerance that is not a number, walks it too.)
    pad = limits.pad > 0 ? limits.pad : 0.0;
    // About three edges a cell: a try's walk crosses mostly empty cells
    // (the edges lie on the loops), and a cell visited costs more than the
    // box test that turns away an edge met in it.
    grid.Fit(x0, y0, x1, y1, (m + 2) / 3);
    // The cells of an edge: where its box spans a few cells, all of them
    // (the mapping is monotone, so every point of the edge falls in one),
    // else those its hull passes through. Counted as the edges are made,
    // into start (each cell's count, then the sums up to it), then filled.
    start.assign(grid.Cells() + 1, 0);
    const auto cellsOf = [&](const Span& sp, auto&& f) {
      if ((sp.c1 - sp.c0 + 1) * (sp.r1 - sp.r0 + 1) > 4) {
        const EdgeData& d = data[static_cast<std::size_t>(sp.e)];
        const Vec2<double> ends[2] = {d.p, d.q};
        grid.Hull(ends, 2, 0, [&](std::size_t c) {
          f(c);
          return false;
        });
        return;
      }
      for (int r = sp.r0; r <= sp.r1; ++r)
        for (int c = sp.c0; c <= sp.c1; ++c)
          f(static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.nx) + static_cast<std::size_t>(c));
    };
    // The column and row of each corner are found once, for both its
    // edges: the mapping is monotone, so the columns of an edge's box run
    // from the lesser of its ends' columns to the greater (and so for rows).
    // Every loop filed has corners (the outline some, a usable hole two).
    // The grid and the limits in locals: the stores of the edges could
    // otherwise be taken to change them.
    const CellGrid at = grid;
    const MeetLimits lim = limits;
    const bool runsHere = byRuns;
    for (int l = 0; l < loops; ++l) {
      const int first = loopFirst[static_cast<std::size_t>(l)];
      if (first < 0) continue;
      const Polygon2D<Points<double>, double>& f = poly.Loop(l);
      const Vec2<double>* pos = f.corners.items;
      const int* pnt = f.ring->items;
      const int n = f.corners.count;
      const int col0 = at.Col(pos[0].x), row0 = at.Row(pos[0].y);
      int cj = col0, rj = row0;
      int openCell = -1;  // the cell of the last run made, while it can grow
      int openRoom = 0;   // the edges it can still take
      // The closing edge (back to the first corner) apart, so that the
      // others are filed with no test of it.
      const auto edge = [&](int j, bool last) __attribute__((always_inline)) {
        const int e = first + j;
        const Vec2<double>& p = pos[j];
        const Vec2<double>& q = pos[last ? 0 : j + 1];
        EdgeData& d = edges[e];
        d.p = p;
        d.q = q;
        d.pj = pnt[j];
        d.pk = pnt[last ? 0 : j + 1];
        d.x0 = CellGrid::Min(p.x, q.x);
        d.x1 = CellGrid::Max(p.x, q.x);
        d.y0 = CellGrid::Min(p.y, q.y);
        d.y1 = CellGrid::Max(p.y, q.y);
        d.apart = ApartBound(2 * tol, q - p, lim);
        d.next = last ? first : e + 1;
        d.prev = e - 1;  // the first edge's is set once the loop is filed
        const int ck = last ? col0 : at.Col(q.x), rk = last ? row0 : at.Row(q.y);
        if (!runsHere) {
          // The edge's cell, by its id.
          if (cj == ck && rj == rk) {
            const int c = rj * at.nx + cj;
            cellOf[static_cast<std::size_t>(e)] = c;
            ++start[static_cast<std::size_t>(c)];
          } else {
            cellOf[static_cast<std::size_t>(e)] = -1;
            span.push_back({e, std::min(cj, ck), std::max(cj, ck), std::min(rj, rk), std::max(rj, rk)});
            cellsOf(span.back(), [&](std::size_t c) { ++start[c]; });
          }
        } else if (cj == ck && rj == rk) {
          const int c = rj * at.nx + cj;
          if (c == openCell && openRoom > 0) {
            Run& run = made.back();
            --openRoom;
            ++run.to;
            run.x0 = CellGrid::Min(run.x0, d.x0);
            run.y0 = CellGrid::Min(run.y0, d.y0);
            run.x1 = CellGrid::Max(run.x1, d.x1);
            run.y1 = CellGrid::Max(run.y1, d.y1);
          } else {
            cellOf[made.size()] = c;
            made.push_back({d.x0, d.y0, d.x1, d.y1, e, e + 1});
            ++start[static_cast<std::size_t>(c)];
            openCell = c;
            openRoom = kRunEdges - 1;
          }
        } else {
          cellOf[made.size()] = -1;
          made.push_back({d.x0, d.y0, d.x1, d.y1, e, e + 1});
          span.push_back({e, std::min(cj, ck), std::max(cj, ck), std::min(rj, rk), std::max(rj, rk)});
          cellsOf(span.back(), [&](std::size_t c) { ++start[c]; });
          openCell = -1;
        }
        cj = ck;
        rj = rk;
      };
      for (int j = 0; j + 1 < n; ++j) edge(j, false);
      edge(n - 1, true);
      edges[first].prev = first + n - 1;
    }
    // Each cell's end, then the runs from the last down, so that each cell
    // lists its runs in ascending order and its end moves to its start.
    const std::size_t cells = grid.Cells();
    for (std::size_t c = 1; c < cells; ++c) start[c] += start[c - 1];
    start[cells] = start[cells - 1];
    std::size_t spans = span.size();
    if (byRuns) {
      runs.resize(static_cast<std::size_t>(start[cells]));
      for (std::size_t k = made.size(); k-- > 0;) {
        const int c = cellOf[k];
        if (c >= 0) {
          runs[static_cast<std::size_t>(--start[static_cast<std::size_t>(c)])] = made[k];
          continue;
        }
        cellsOf(span[--spans], [&](std::size_t i) { runs[static_cast<std::size_t>(--start[i])] = made[k]; });
      }
    } else {
      items.resize(static_cast<std::size_t>(start[cells]));
      for (int e = m - 1; e >= 0; --e) {
        const int c = cellOf[static_cast<std::size_t>(e)];
        if (c >= 0) {
          items[static_cast<std::size_t>(--start[static_cast<std::size_t>(c)])] = e;
          continue;
        }
        cellsOf(span[--spans], [&](std::size_t i) { items[static_cast<std::size_t>(--start[i])] = e; });
      }
    }
    // The stamps run on from polygon to polygon (every one left in seen is
    // older than the next query), so seen only grows.
    if (seen.size() < total) seen.resize(total, 0);
    recordHead.assign(grid.Cells(), -1);
    recordStamp.assign(static_cast<std::size_t>(recs.count), 0);
    if (recordSeen.size() < static_cast<std::size_t>(recs.count)) recordSeen.resize(static_cast<std::size_t>(recs.count), 0);
    recordsByCell = recs.count >= kRecordsByCellFrom;
  }

  // Record i has just been connected (or moved): its stamp moves on, and
  // with many records its segment goes into every cell it passes through,
  // as an edge's does.
  void Connected(const IhWrap& poly, const Rec& r, int i) {
    const unsigned stamp = ++recordStamp[static_cast<std::size_t>(i)];
    if (!recordsByCell) return;
    const Vec2<double> ends[2] = {poly.Pos(r.fromLoop, r.fromCorner), poly.Pos(r.toLoop, r.toCorner)};
    const auto add = [&](std::size_t c) {
      recordEntries.push_back({i, recordHead[c], stamp});
      recordHead[c] = static_cast<int>(recordEntries.size()) - 1;
      return false;
    };
    // As an edge is filed: where its box spans a few cells, all of them
    // (the mapping is monotone), else those its hull passes through.
    const int c0 = grid.Col(CellGrid::Min(ends[0].x, ends[1].x)), c1 = grid.Col(CellGrid::Max(ends[0].x, ends[1].x));
    const int r0 = grid.Row(CellGrid::Min(ends[0].y, ends[1].y)), r1 = grid.Row(CellGrid::Max(ends[0].y, ends[1].y));
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > 4) {
      grid.Hull(ends, 2, 0, add);
      return;
    }
    for (int row = r0; row <= r1; ++row)
      for (int col = c0; col <= c1; ++col)
        add(static_cast<std::size_t>(row) * static_cast<std::size_t>(grid.nx) + static_cast<std::size_t>(col));
  }

  // Edge e or a neighbour of it on its loop passes test(edge id).
  template <class F>
  bool AroundEdge(int e, F&& test) const {
    const EdgeData& d = data[static_cast<std::size_t>(e)];
    return test(e) || test(d.next) || test(d.prev);
  }

  // A fresh stamp for seen and recordSeen.
  unsigned NewQuery() {
    if (++query == 0) {
      std::fill(seen.begin(), seen.end(), 0);
      std::fill(recordSeen.begin(), recordSeen.end(), 0);
      query = 1;
    }
    return query;
  }

  // The cells of the segment a-b widened by w, a superset of those
  // grid.Hull(ends, 2, w, f) visits, in its order: row by row from a's
  // side, each row from a's side. A row's span comes from the segment's x
  // at the row's two boundary heights, each worked out once for the two
  // rows that share it, instead of clipping the segment to each widened
  // row: within the row's heights widened by w the segment's x strays from
  // those two values by at most |ex / ey| w (and less where its ends cut it
  // short), so the span widened by that and by w holds every point within w
  // of the segment's part there. The rounding of the heights and of x
  // (amplified by the same slope) stays far below Hull's eps, which is
  // added alike. A level segment (or one on a grid of one row) takes its
  // whole width in every row of its heights.
  template <class F>
  bool SegmentCells(const Vec2<double>& a, const Vec2<double>& b, double w, F&& f) const {
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double inv = ey != 0 ? 1 / ey : 0;
    const bool level = !(grid.sy > 0) || ey == 0 || !std::isfinite(inv);
    const double ymin = CellGrid::Min(a.y, b.y), ymax = CellGrid::Max(a.y, b.y);
    const double xmin = CellGrid::Min(a.x, b.x), xmax = CellGrid::Max(a.x, b.x);
    const int r0 = grid.Row(ymin - w), r1 = grid.Row(ymax + w);
    const bool up = a.y <= 0.5 * (ymin + ymax);
    const bool right = a.x <= 0.5 * (xmin + xmax);
    const double eps =
        1e-9 * (std::fabs(xmin) + std::fabs(xmax) + std::fabs(ymin) + std::fabs(ymax) + (xmax - xmin) + (ymax - ymin));
    const double reach = w + eps;
    const double widen = level ? reach : std::fabs(ex * inv) * reach + reach;
    const double height = level ? 0 : 1 / grid.sy;
    // The segment's x at the bottom of row r, or at its end nearer to it.
    const auto xAt = [&](int r) {
      double t = (grid.y0 + r * height - a.y) * inv;
      t = t < 0 ? 0 : (t > 1 ? 1 : t);
      return a.x + ex * t;
    };
    double x = level ? xmin : xAt(up ? r0 : r1 + 1);
    const std::size_t nx = static_cast<std::size_t>(grid.nx);
    // grid.Col, with the grid's values read once.
    const double gx0 = grid.x0, gsx = grid.sx, lastCol = grid.nx - 1;
    const auto col = [&](double v) {
      const double c = (v - gx0) * gsx;
      return !(c > 0) ? 0 : (c >= lastCol ? grid.nx - 1 : static_cast<int>(c));
    };
    const int dr = up ? 1 : -1;
    const std::size_t dc = right ? 1 : ~std::size_t{0};  // one cell on, or back (modulo)
    // The row's far boundary is the next row's near one.
    const int ahead = up ? 1 : 0;
    int r = up ? r0 : r1;
    for (int k = r1 - r0; k >= 0; --k, r += dr) {
      const double next = level ? xmax : xAt(r + ahead);
      const double lo = CellGrid::Min(x, next) - widen, hi = CellGrid::Max(x, next) + widen;
      if (!level) x = next;
      const int c0 = col(lo), c1 = col(hi);
      std::size_t cell = static_cast<std::size_t>(r) * nx + static_cast<std::size_t>(right ? c0 : c1);
      for (int i = c1 - c0; i >= 0; --i, cell += dc)
        if (f(cell)) return true;
    }
    return false;
  }

  // Some connection near the segment a-b passes testRecord(record index)
  // or some edge near it passes test(edge id); the cells are visited
  // from a's end, the connections of a cell before its edges.
  // Runs that passOver(run) answers true for hold no edge that passes test.
  template <class R, class P, class F>
  bool Any(const Vec2<double>& a, const Vec2<double>& b, R&& testRecord, P&& passOver, F&& test, int* recordHit,
           int* hit) {
    const unsigned q = NewQuery();
    // The arrays in locals: the stamps stored as the walk goes could
    // otherwise be taken to move them. Without connections by cell every
    // cell's list of them is empty.
    const int* const cellStart = start.data();
    const Run* const cellRuns = runs.data();
    const int* const cellItems = items.data();
    unsigned* const edgeSeen = seen.data();
    const bool anyRecords = recordsByCell;
    const bool inRuns = byRuns;
    return SegmentCells(a, b, pad, [&](std::size_t c) {
      if (anyRecords) {
        for (int k = recordHead[c]; k >= 0;) {
          const RecordEntry& en = recordEntries[static_cast<std::size_t>(k)];
          k = en.next;
          const std::size_t r = static_cast<std::size_t>(en.record);
          if (en.stamp != recordStamp[r] || recordSeen[r] == q) continue;
          recordSeen[r] = q;
          if (testRecord(en.record)) {
            *recordHit = en.record;
            return true;
          }
        }
      }
      const int from = cellStart[c], to = cellStart[c + 1];
      if (!inRuns) {
        for (int i = from; i < to; ++i) {
          const int e = cellItems[i];
          if (edgeSeen[e] == q) continue;
          edgeSeen[e] = q;
          if (test(e)) {
            *hit = e;
            return true;
          }
        }
        return false;
      }
      // A run filed in more than one cell may have its edges tested again
      // there: the test reads only, so the first edge that passes is the
      // same, and those repeats (a few runs cross a cell's side) cost less
      // than stamping every edge tested.
      for (int k = from; k < to; ++k) {
        const Run& run = cellRuns[k];
        if (passOver(run)) continue;
        for (int e = run.from; e < run.to; ++e) {
          if (test(e)) {
            *hit = e;
            return true;
          }
        }
      }
      return false;
    });
  }
};

namespace {

// A crossing test's segment a-b (between the points ia and ib, of length
// len) against the grid's edges, with what every edge test of it shares
// worked out once: its box widened by the pad, and the bounds that depend
// on a-b alone. Meets(edge) is EdgeMeetsSegment's answer with the grid's
// limits (which have a pad and `apart`), by the same operations on the same
// values, so it is the same bit for bit; it only spares the repeated parts.
class GridSegment {
 public:
  GridSegment(const Vec2<double>& a, const Vec2<double>& b, int ia, int ib, double len, double tol,
              const MeetLimits& lim)
      : a_(a), b_(b), d_(b - a), ia_(ia), ib_(ib), len_(len), tol_(tol), lim_(lim) {
    // A negative pad (a negative tolerance) asks for no box test.
    const double inf = std::numeric_limits<double>::infinity();
    const bool boxed = lim.pad >= 0;
    x0_ = boxed ? CellGrid::Min(a.x, b.x) - lim.pad : -inf;
    x1_ = boxed ? CellGrid::Max(a.x, b.x) + lim.pad : inf;
    y0_ = boxed ? CellGrid::Min(a.y, b.y) - lim.pad : -inf;
    y1_ = boxed ? CellGrid::Max(a.y, b.y) + lim.pad : inf;
    apart_ = ApartBound(tol, d_, lim);
    sureLength_ = len * len >= (b - a).LenSq() * (1 - 2e-15);
  }

  // MeetsConnection(a, b, p, q, tol, lim).
  bool MeetsConnection(const Vec2<double>& p, const Vec2<double>& q) const {
    if (CellGrid::Max(p.x, q.x) < x0_ || CellGrid::Min(p.x, q.x) > x1_ || CellGrid::Max(p.y, q.y) < y0_ ||
        CellGrid::Min(p.y, q.y) > y1_)
      return false;
    const Vec2<double> e = q - p;
    const double apart = ApartBound(2 * tol_, e, lim_);
    const MeetSign s = Signs(p, q, apart);
    if (s != kUndecided) return s != kApart;
    return Vec2<double>::IntEdges(a_, b_, p, q, tol_);
  }

  // Meets answers false for every edge within the box [x0, x1] x [y0, y1]:
  // the box lies beyond the segment's widened box, or wholly on one side of
  // its line beyond the bound at which Signs turns an edge away. The cross
  // product d x (v - a) is formed as Signs forms it, at the box corner
  // that makes it least (or greatest): rounding is monotone, so no point
  // of the box, an edge's end among them, gives a value below (above) it.
  bool PassesOver(double x0, double y0, double x1, double y1) const {
    if (x1 < x0_ || x0 > x1_ || y1 < y0_ || y0 > y1_) return true;
    const double yl = d_.x > 0 ? y0 : y1, yh = d_.x > 0 ? y1 : y0;
    const double xl = d_.y > 0 ? x1 : x0, xh = d_.y > 0 ? x0 : x1;
    const double least = d_.x * (yl - a_.y) - d_.y * (xl - a_.x);
    if (least > 0 && least > apart_) return true;
    const double most = d_.x * (yh - a_.y) - d_.y * (xh - a_.x);
    return most < 0 && -most > apart_;
  }

  bool Meets(const IhEdgeGrid::EdgeData& e) const {
    if (e.x1 < x0_ || e.x0 > x1_ || e.y1 < y0_ || e.y0 > y1_) return false;
    if (e.pj == ia_ || e.pj == ib_ || e.pk == ia_ || e.pk == ib_) return false;
    const MeetSign s = Signs(e.p, e.q, e.apart);
    if (s == kApart) return false;
    if (s == kSure && sureLength_) return true;
    if (DistPntSeg2D(a_, e.p, e.q) > len_ || DistPntSeg2D(b_, e.p, e.q) > len_) return false;
    return s == kProper || Vec2<double>::IntEdges(a_, b_, e.p, e.q, tol_);
  }

 private:
  // MeetSigns(a, b, p, q, tol, lim) with lim.apart set; apart: its bound
  // for p-q's line.
  MeetSign Signs(const Vec2<double>& p, const Vec2<double>& q, double apart) const {
    const double sp = d_.Cross2D(p - a_), sq = d_.Cross2D(q - a_);
    const bool straddle = (sp > 0 && sq < 0) || (sp < 0 && sq > 0);
    if (!straddle && ((sp > 0 && sq > 0) || (sp < 0 && sq < 0))) {
      if (CellGrid::Min(std::fabs(sp), std::fabs(sq)) > apart_) return kApart;
    }
    const Vec2<double> e = q - p;
    const double sa = e.Cross2D(a_ - p), sb = e.Cross2D(b_ - p);
    if (straddle && ((sa > 0 && sb < 0) || (sa < 0 && sb > 0))) {
      if (CellGrid::Min(std::fabs(sp), std::fabs(sq)) > lim_.sure &&
          CellGrid::Min(std::fabs(sa), std::fabs(sb)) > lim_.sureEnds)
        return kSure;
      return kProper;
    }
    if ((sa > 0 && sb > 0) || (sa < 0 && sb < 0)) {
      if (CellGrid::Min(std::fabs(sa), std::fabs(sb)) > apart) return kApart;
    }
    return kUndecided;
  }

  Vec2<double> a_, b_, d_;
  int ia_, ib_;
  double len_, tol_;
  const MeetLimits& lim_;
  double x0_, x1_, y0_, y1_, apart_;
  bool sureLength_;
};

// The usable holes in small groups of neighbours (by their box centres on
// a coarse grid), each with the box around its holes and the connection
// that last hid one of them from a corner: a corner far behind that
// connection passes over the whole group with one test.
struct HoleGroups {
  struct Group {
    BBox2D<double> box;
    // members[from..to): the live ones first (HoleSearch::Expand), and among
    // those the ones not connected first (HoleSearch::From)
    int from = 0, to = 0;
    int blocker = -1;
    // What lets a corner pass over the whole group: its members not yet
    // expanded, those not connected, the longest reach (connection length
    // and radius) any connected one has had, and the box of their centres.
    int live = 0, open = 0;
    double reach = 0;
    Vec2<double> c0, c1;
    double radius = 0;  // the largest box circle of its members
  };
  std::vector<Group> groups;
  std::vector<int> members;

  // Empty (no group, no member) when there are few holes: then every usable
  // hole is visited in order. Groups of an earlier polygon are dropped (the
  // arrays are kept for reuse).
  void Build(const DynamicArray<Rec>& recs, const std::vector<BBox2D<double>>& holeBox, int usable) {
    groups.clear();
    members.clear();
    if (usable < kFrom) return;
    members.reserve(static_cast<std::size_t>(usable));
    for (int h = 0; h < recs.count; ++h)
      if (!(recs.items[h].flags & Rec::Unusable)) members.push_back(h);
    const int n = static_cast<int>(members.size());
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < n; ++i) {
      const Vec2<double>& c = recs.items[members[static_cast<std::size_t>(i)]].centre;
      x0 = i == 0 ? c.x : CellGrid::Min(x0, c.x);
      y0 = i == 0 ? c.y : CellGrid::Min(y0, c.y);
      x1 = i == 0 ? c.x : CellGrid::Max(x1, c.x);
      y1 = i == 0 ? c.y : CellGrid::Max(y1, c.y);
    }
    CellGrid cells;
    cells.Fit(x0, y0, x1, y1, (n + kPer - 1) / kPer);
    start.assign(cells.Cells() + 1, 0);
    for (const int h : members) ++start[cells.Cell(recs.items[h].centre.x, recs.items[h].centre.y) + 1];
    for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    sorted.resize(members.size());
    fill.assign(start.begin(), start.end() - 1);
    for (const int h : members)
      sorted[static_cast<std::size_t>(fill[cells.Cell(recs.items[h].centre.x, recs.items[h].centre.y)]++)] = h;
    members.swap(sorted);
    for (std::size_t c = 0; c + 1 < start.size(); ++c) {
      if (start[c] == start[c + 1]) continue;
      Group g;
      g.from = start[c];
      g.to = start[c + 1];
      g.live = g.open = g.to - g.from;
      for (int i = g.from; i < g.to; ++i) {
        const BBox2D<double>& b = holeBox[static_cast<std::size_t>(members[static_cast<std::size_t>(i)])];
        const Vec2<double>& m = recs.items[members[static_cast<std::size_t>(i)]].centre;
        g.radius = CellGrid::Max(g.radius, recs.items[members[static_cast<std::size_t>(i)]].radius);
        if (i == g.from) {
          g.box = b;
          g.c0 = g.c1 = m;
        } else {
          g.c0.x = CellGrid::Min(g.c0.x, m.x);
          g.c0.y = CellGrid::Min(g.c0.y, m.y);
          g.c1.x = CellGrid::Max(g.c1.x, m.x);
          g.c1.y = CellGrid::Max(g.c1.y, m.y);
          g.box.min.x = CellGrid::Min(g.box.min.x, b.min.x);
          g.box.min.y = CellGrid::Min(g.box.min.y, b.min.y);
          g.box.max.x = CellGrid::Max(g.box.max.x, b.max.x);
          g.box.max.y = CellGrid::Max(g.box.max.y, b.max.y);
        }
      }
      groups.push_back(g);
    }
  }

 private:
  std::vector<int> start, sorted, fill;  // while building
  static constexpr int kFrom = 16;  // fewer holes: one group
  static constexpr int kPer = 12;   // holes a group, about
};

// A run of corners of one loop, from..to, over which something about one
// hole is known, so that those corners need not find it again.
struct CornerRun {
  int loop = -1, from = 0, to = -1;
  bool Has(int l, int c) const { return l == loop && c >= from && c <= to; }
};

// The boxes of runs of a loop's corners in a few steps, made for a loop the
// first time it is asked about: the loop in aligned blocks of 16 corners,
// each with its box and the boxes from its first corner up to each corner
// and from each corner down to its last, so that a run is the union of the
// part of a block it starts in, the blocks it covers and the part of the
// block it ends in. The smallest and largest of the same coordinates, in
// any order, are the same values: the box is that of a walk over the run.
// It also keeps how far a loop's corners reach from a centre (Spread).
class LoopMeasure {
 public:
  // Measures the loops of poly; blocks of an earlier polygon are dropped
  // (the arrays are kept for reuse).
  void Reset(const IhWrap& poly) {
    poly_ = &poly;
    first_.clear();
    spread_.clear();
    used_ = 0;
  }

  // The farthest of the loop's corners from centre, a little over so that
  // the rounding of the distances stays inside; infinite where one is not
  // finite. Measured the first time it is asked for the loop, and kept:
  // the centre must be the same at every ask (its callers pass the hole's
  // box centre).
  double Spread(int loop, const Vec2<double>& centre) {
    if (spread_.empty()) spread_.assign(static_cast<std::size_t>(1 + poly_->HoleCount()), -1);
    double& s = spread_[static_cast<std::size_t>(loop)];
    if (s < 0) {
      const Vec2<double>* pos = poly_->Loop(loop).corners.items;
      const int n = poly_->CornerCount(loop);
      // A root is monotone, so the farthest length is the root of the
      // greatest square (a length is the root of its square): one root for
      // the loop. A square that is not finite has a length that is not.
      double far2 = 0;
      int c = 0;
      for (; c < n && far2 <= kNone; ++c) {
        const Vec2<double> v = pos[c] - centre;
        const double l2 = v.x * v.x + v.y * v.y;
        far2 = l2 <= kNone ? CellGrid::Max(far2, l2) : std::numeric_limits<double>::infinity();
      }
      s = far2 <= kNone ? std::sqrt(far2) * (1 + 1e-12) + 1e-300 : std::numeric_limits<double>::infinity();
    }
    return s;
  }

  // The box of corners from..to.
  // Out of line: its callers' code (and the crossing tests' inlining)
  // stays as it is.
  [[gnu::noinline]] void Box(int loop, int from, int to, Vec2<double>& lo, Vec2<double>& hi) {
    // (Corners count from 0.)
    const int fb = static_cast<int>(static_cast<unsigned>(from) / kBlock);
    const int tb = static_cast<int>(static_cast<unsigned>(to) / kBlock);
    // Within a block, or on a loop too small for its parts to pay, the run
    // is walked.
    if (fb == tb || poly_->CornerCount(loop) < kPartsFrom) {
      // In locals, read from the loop's corners once found: stores through
      // lo and hi could otherwise be taken to change them.
      const Vec2<double>* const pos = poly_->Loop(loop).corners.items;
      Vec2<double> l = pos[from], h = l;
      for (int c = from + 1; c <= to; ++c) {
        l.x = CellGrid::Min(l.x, pos[c].x);
        l.y = CellGrid::Min(l.y, pos[c].y);
        h.x = CellGrid::Max(h.x, pos[c].x);
        h.y = CellGrid::Max(h.y, pos[c].y);
      }
      lo = l;
      hi = h;
      return;
    }
    // A loop not yet made is made apart, so that the walks here call
    // nothing and keep their values in registers they need not save.
    const long made = first_.empty() ? -1 : first_[static_cast<std::size_t>(loop)];
    if (made < 0) return MakeAndBox(loop, from, to, lo, hi);
    const std::size_t first = static_cast<std::size_t>(made);
    const Part& head = part_[first * kBlock + static_cast<std::size_t>(from)];
    const Part& tail = part_[first * kBlock + static_cast<std::size_t>(to)];
    const auto add = [&](const Vec2<double>& a, const Vec2<double>& b) {
      lo.x = CellGrid::Min(lo.x, a.x);
      lo.y = CellGrid::Min(lo.y, a.y);
      hi.x = CellGrid::Max(hi.x, b.x);
      hi.y = CellGrid::Max(hi.y, b.y);
    };
    lo = head.downLo;
    hi = head.downHi;
    for (int b = fb + 1; b < tb; ++b) add(lo_[first + static_cast<std::size_t>(b)], hi_[first + static_cast<std::size_t>(b)]);
    add(tail.upLo, tail.upHi);
  }

 private:
  static constexpr int kBlock = 16;
  static constexpr int kPartsFrom = 4 * kBlock;
  // Per corner, the box from its block's first corner up to it and the box
  // from it down to its block's last corner.
  struct Part {
    Vec2<double> upLo, upHi, downLo, downHi;
  };
  // Box, the first time the loop is asked about.
  [[gnu::noinline]] void MakeAndBox(int loop, int from, int to, Vec2<double>& lo, Vec2<double>& hi) {
    Make(loop);
    Box(loop, from, to, lo, hi);
  }
  // Makes the loop's blocks; where they start in lo_ and hi_ (and its
  // corners, by blocks of kBlock, in part_).
  [[gnu::noinline]] std::size_t Make(int loop) {
    if (first_.empty()) first_.assign(static_cast<std::size_t>(1 + poly_->HoleCount()), -1);
    long& f = first_[static_cast<std::size_t>(loop)];
    f = static_cast<long>(used_);
    const int n = poly_->CornerCount(loop);
    const int blocks = (n + kBlock - 1) / kBlock;
    used_ += static_cast<std::size_t>(blocks);
    // The arrays only grow (every entry used is set below), so that a
    // thread's later polygons clear nothing.
    if (lo_.size() < used_) {
      lo_.resize(used_);
      hi_.resize(used_);
      part_.resize(used_ * kBlock);
    }
    Part* const at = part_.data() + static_cast<std::size_t>(f) * kBlock;  // by corner
    const Vec2<double>* const pos = poly_->Loop(loop).corners.items;
    for (int b = 0; b < blocks; ++b) {
      const int c0 = b * kBlock, c1 = std::min(c0 + kBlock, n) - 1;
      // The box l-h grown by corner c.
      const auto take = [&](Vec2<double>& l, Vec2<double>& h, int c) {
        const Vec2<double>& q = pos[c];
        l.x = CellGrid::Min(l.x, q.x);
        l.y = CellGrid::Min(l.y, q.y);
        h.x = CellGrid::Max(h.x, q.x);
        h.y = CellGrid::Max(h.y, q.y);
      };
      Vec2<double> l = pos[c0], h = l;
      for (int c = c0; c <= c1; ++c) {
        take(l, h, c);
        at[c].upLo = l;
        at[c].upHi = h;
      }
      lo_[static_cast<std::size_t>(f + b)] = l;
      hi_[static_cast<std::size_t>(f + b)] = h;
      l = h = pos[c1];
      for (int c = c1; c >= c0; --c) {
        take(l, h, c);
        at[c].downLo = l;
        at[c].downHi = h;
      }
    }
    return static_cast<std::size_t>(f);
  }
  const IhWrap* poly_ = nullptr;
  std::vector<long> first_;        // per loop, -1 until made
  std::vector<double> spread_;     // per loop, -1 until measured
  std::vector<Vec2<double>> lo_, hi_;  // the blocks of every loop made (used_ of them)
  std::vector<Part> part_;         // kBlock entries a block
  std::size_t used_ = 0;
};

// What is kept of one hole between corners: hints for its searches, and
// what is known about it over runs of corners.
struct HoleRuns {
  int hint = -1;    // the corner its last search found
  Blocker blocker;  // what stopped its last try
  int hideBy = -1;  // the connection that last stopped or hid it
  int group = -1;   // its group, or -1
  int slot = -1;    // its place among the group's members (without groups, in the list of open holes)
  CornerRun hidden;       // its box is hidden by connection hiddenBy...
  int hiddenBy = -1;
  unsigned hiddenAt = 0;  // ...while that connection's stamp is this
  int hideRun = 8;        // the run asked for next
  int missLoop = -1, missAt = -1, missBy = -1;  // where hideBy last failed to hide it
  CornerRun near;         // its nearest corner is one of nearCount in the search's nearSet_
  int nearCount = 0;
  int nearRun = 8;
  int nearSkip = 0;  // asks still to leave out
  int nearWait = 0;  // how many the last failure left out
  int failAsk = 64;       // corners the next fail run is sought over, at most
  bool seekFails = false;  // fail runs are sought (a hole with a tree, with the grid)
};
struct GroupRuns {
  CornerRun hidden;
  int hiddenBy = -1;
  unsigned hiddenAt = 0;
  int hideRun = 8;
  int missLoop = -1, missAt = -1, missBy = -1;  // where its blocker last failed to hide it
};

// The arrays a search works in, kept per thread between polygons.
struct SearchArrays {
  HoleGroups groups;
  LoopMeasure measure;
  std::vector<std::pair<double, int>> heap;
  std::vector<HoleRuns> hole;
  std::vector<GroupRuns> group;
  std::vector<int> open;  // without groups, the usable holes not yet expanded
  std::vector<int> nearSet;  // kNearCap a hole: the corners that can be its nearest over its near run
  // Per record, its shadow from the corner of the search that built it
  // last, numbered by `searches` (which runs on across polygons).
  std::vector<RecordShadow> shadow;
  std::vector<unsigned> shadowAt;
  unsigned searches = 0;
};

// Ties holes to the corners of the outline and of the holes, one corner at
// a time (From), in the order FindNearestUncheckedHoleBB gives and with the
// tests IhToLwPolFnc makes; the rest is how it avoids most of the work:
// - holes are visited group by group (HoleGroups), and a connection that
//   hid a hole or a group from a corner is tried on it first from the next;
// - where a connection hides a hole's box (RecordShadow), it is asked
//   whether it hides it from the next few corners of the loop as well
//   (ShadowOverBoxes over their box), and so for a whole run of corners;
//   such a run holds while the connection stays where it is;
// - the nearest corner of a hole is asked for a run of corners at once in
//   the same way (CornerTrees::Candidates): a run is given the few corners
//   that can be nearest from any of its corners, the nearest from one
//   corner of the loop mostly being one of the nearest for the next ones
//   too, and the geometry never changes;
// - the crossing test tries first what stopped the last try at the same
//   hole and the last try from the same corner (SegmentBlocked).
// Each of these only skips tries that would fail, so every choice is the
// one of the plain search.
// The box distance d = |p - centre| - radius of hole r from p, and whether
// the hole may take a connection from p by what its record says: a number,
// and nearer than its connection if it has one. A connected hole whose box
// circle lies farther from p than its connection is long, by far more than
// the rounding of the distances, is turned away without the root (the
// length test would turn it away too); an unconnected one has no such
// bound.
[[gnu::always_inline]] inline bool WithinReach(const Rec& r, const Vec2<double>& p, double& d) {
  const Vec2<double> v = p - r.centre;
  const double v2 = v.x * v.x + v.y * v.y;
  if (r.IsConnected()) {
    const double reach = r.length + r.radius;
    if (v2 > reach * reach * (1 + 1e-9)) return false;
  }
  d = std::sqrt(v2) - r.radius;  // v.Len()
  if (!(d == d)) return false;
  return !r.IsConnected() || r.length > d;
}

class HoleSearch {
 public:
  // margin: the rounding margin of the sign tests (RecordShadow).
  // limits: of the crossing tests without the grid.
  HoleSearch(SearchArrays& arrays, DynamicArray<Rec>& recs, const IhWrap& poly, double tol, double margin,
             const std::vector<BBox2D<double>>& holeBox, int usable, IhEdgeGrid* grid, const CornerTrees* trees,
             ConnectedEnds& ends, const MeetLimits* limits, const LoopBlocks* blocks)
      : recs_(recs),
        poly_(poly),
        tol_(tol),
        margin_(margin),
        holeBox_(holeBox),
        grid_(grid),
        trees_(trees),
        ends_(ends),
        groups_(arrays.groups),
        measure_(arrays.measure),
        heap_(arrays.heap),
        hole_(arrays.hole),
        group_(arrays.group),
        open_(arrays.open),
        nearSet_(arrays.nearSet),
        shadows_(arrays.shadow),
        shadowAt_(arrays.shadowAt),
        searches_(arrays.searches),
        live_(usable),
        limits_(limits),
        blocks_(blocks) {
    groups_.Build(recs, holeBox, usable);
    if (groups_.groups.empty()) shorten_ = 1;
    measure_.Reset(poly);
    const std::size_t n = static_cast<std::size_t>(recs.count);
    heap_.clear();
    heap_.reserve(n);
    hole_.assign(n, HoleRuns());
    if (groups_.groups.empty())
      group_.clear();
    else
      group_.assign(groups_.groups.size(), GroupRuns());
    for (std::size_t g = 0; g < groups_.groups.size(); ++g)
      for (int k = groups_.groups[g].from; k < groups_.groups[g].to; ++k) {
        HoleRuns& known = hole_[static_cast<std::size_t>(groups_.members[static_cast<std::size_t>(k)])];
        known.group = static_cast<int>(g);
        known.slot = k;
      }
    if (grid && shadowAt_.size() < n) NewShadows(n);
    // Among many holes a hole is mostly passed over with its group, and
    // the corners a run spares would seldom have tried it.
    if (grid && trees && groups_.groups.empty())
      for (int h = 0; h < recs.count; ++h) hole_[static_cast<std::size_t>(h)].seekFails = trees->HasTree(h + 1);
    open_.clear();
    if (groups_.groups.empty())
      for (int h = 0; h < recs.count; ++h)
        if (!(recs.items[h].flags & Rec::Unusable)) {
          hole_[static_cast<std::size_t>(h)].slot = static_cast<int>(open_.size());
          open_.push_back(h);
        }
  }

  // Marks connected hole h expanded: it is never tried again.
  void Expand(int h) {
    recs_.items[h].flags |= Rec::Expanded;
    --live_;
    // The search visits only the holes not yet expanded: a group's come
    // first among its members, and without groups they are listed apart.
    // The order they are visited in changes nothing (the holes come off in
    // the order of their distances and indices).
    const int g = hole_[static_cast<std::size_t>(h)].group;
    std::vector<int>& list = g >= 0 ? groups_.members : open_;
    const int k = hole_[static_cast<std::size_t>(h)].slot;
    int last = 0;
    if (g >= 0) {
      HoleGroups::Group& group = groups_.groups[static_cast<std::size_t>(g)];
      last = group.from + --group.live;
    } else {
      last = static_cast<int>(open_.size()) - 1;
    }
    const int moved = list[static_cast<std::size_t>(last)];
    list[static_cast<std::size_t>(k)] = moved;
    list[static_cast<std::size_t>(last)] = h;
    hole_[static_cast<std::size_t>(moved)].slot = k;
    hole_[static_cast<std::size_t>(h)].slot = last;
    if (g < 0) open_.pop_back();
  }

  // Hole h of group g is connected for the first time: it leaves the
  // group's open members for the first place after them.
  [[gnu::noinline]] void Connected(HoleGroups::Group& g, int h) {
    const int k = hole_[static_cast<std::size_t>(h)].slot;
    const int last = g.from + --g.open;
    const int moved = groups_.members[static_cast<std::size_t>(last)];
    groups_.members[static_cast<std::size_t>(k)] = moved;
    groups_.members[static_cast<std::size_t>(last)] = h;
    hole_[static_cast<std::size_t>(moved)].slot = k;
    hole_[static_cast<std::size_t>(h)].slot = last;
  }

  // Ties the nearest reachable hole to corner `corner` of `fromLoop`: holes
  // are tried nearest box first, and the first that passes takes the
  // connection (replacing a longer one it had). The order is that of
  // FindNearestUncheckedHoleBB called until it finds none (nothing it reads
  // changes before the call returns), drawn from a sorted list or, with
  // many waiting, a heap of the box distances, so that a corner trying many
  // holes costs H log H rather than H^2; the order does not depend on the
  // groups.
  // The corners that the one hole's reach settles return here, without
  // the call; a search without the grid that has one hole left goes to
  // FromOne. A corner at point pnt that ends a connection already is passed
  // over too, told after the cheaper tests (each only passes corners over).
  void From(int fromLoop, int corner, int pnt) {
    if (blocks_ && AllBeyondCorners(poly_.Pos(fromLoop, corner))) return;
    if (ends_.Has(pnt)) return;
    if (!grid_ && open_.size() == 1)
      FromOne(fromLoop, corner);
    else
      FromCorner(fromLoop, corner);
  }
  [[gnu::noinline]] void FromCorner(int fromLoop, int corner);
  // From where a search without the grid has one hole left to try (there
  // are no groups then): its one try, without the list of holes.
  [[gnu::noinline]] void FromOne(int fromLoop, int corner);
  // Usable holes not yet expanded: a search from a hole's corner once its
  // hole is expanded finds none to try when this is 0.
  int Live() const { return live_; }

 private:
  unsigned Stamp(int record) const { return grid_->recordStamp[static_cast<std::size_t>(record)]; }

  // Record r of hole h takes the connection from corner `corner` of
  // fromLoop (point pa) to its corner c (point pb), of length d, and the
  // ends follow; answers the record as it was.
  Rec Take(Rec& r, int fromLoop, int corner, int h, int c, double d, int pa, int pb) {
    const Rec before = r;
    r.fromLoop = fromLoop;
    r.fromCorner = corner;
    r.toLoop = h + 1;
    r.toCorner = c;
    r.length = d;
    ends_.Move(before, pa, pb, poly_);
    return before;
  }

  // The number of a new search for the shadows' record.
  unsigned NewSearch() {
    if (++searches_ == 0) {
      NewShadows(shadowAt_.size());
      searches_ = 1;
    }
    return searches_;
  }
  // Room for n shadows, none of them taken for a search to come.
  [[gnu::noinline]] void NewShadows(std::size_t n) {
    shadows_.resize(n);
    shadowAt_.assign(n, 0);
    searches_ = 0;
  }

  // Connection rb hides box from corners corner.. of fromLoop (this one is
  // known hidden, the others are shown by their box): the longest
  // run asked for (shortened by shorten_ until one holds, down to two
  // corners) is kept.
  template <class R>
  void HiddenRun(R& runs, int rb, const BBox2D<double>& box, int fromLoop, int corner) {
    const int last = poly_.CornerCount(fromLoop) - 1;
    const Rec& b = recs_.items[rb];
    const Vec2<double>& q1 = poly_.Pos(b.fromLoop, b.fromCorner);
    const Vec2<double>& q2 = poly_.Pos(b.toLoop, b.toCorner);
    for (int ask = runs.hideRun; ask >= 2; ask >>= shorten_) {
      const int to = std::min(corner + ask, last);
      if (to <= corner) return;
      // The box of the corners after this one: this one is known hidden,
      // and a box without it holds more runs. (Measured afresh: the boxes
      // RunBox keeps start at this corner.)
      // Holes hidden by one connection are mostly asked about together,
      // for the same runs: the last box is kept.
      if (to != hideBoxTo_ || corner != hideBoxCorner_ || fromLoop != hideBoxLoop_) {
        measure_.Box(fromLoop, corner + 1, to, hideLo_.v, hideHi_.v);
        hideBoxLoop_ = fromLoop;
        hideBoxCorner_ = corner;
        hideBoxTo_ = to;
      }
      const Vec2<double>& lo = hideLo_.v;
      const Vec2<double>& hi = hideHi_.v;
      if (ShadowOverBoxes(q1, q2, lo, hi, box.min, box.max, margin_, margin_)) {
        runs.hidden = {fromLoop, corner, to};
        runs.hiddenBy = rb;
        runs.hiddenAt = Stamp(rb);
        runs.hideRun = std::min(2 * ask, kLongestRun);
        return;
      }
      runs.hideRun = std::max(ask / 2, 2);
    }
  }
  template <class R>
  bool KnownHidden(const R& runs, int fromLoop, int corner) const {
    return runs.hidden.Has(fromLoop, corner) && Stamp(runs.hiddenBy) == runs.hiddenAt;
  }

  // The nearest corner of hole h from corners corner.. of fromLoop is one
  // of a few (c, the nearest from this corner, among them): one run is
  // asked for (and a shorter one where it fails), longer after a success
  // that needed few and shorter after a failure. Where
  // the nearest corner changes fast from one corner of the loop to the next
  // (a loop close by, its corners as dense) the certificate mostly fails
  // and costs more than the searches it would spare, so after each failure
  // the next asks are left out, twice as many each time up to kLongestWait,
  // until one holds again. Out of line, so that From's code stays as it is
  // for the faces without trees.
  [[gnu::noinline]] void NearRun(HoleRuns& runs, int h, int c, int fromLoop, int corner) {
    if (runs.nearSkip > 0) {
      --runs.nearSkip;
      return;
    }
    if (nearSet_.size() < static_cast<std::size_t>(recs_.count) * kNearCap)
      GrowNearSets(static_cast<std::size_t>(recs_.count) * kNearCap);
    // Where fail runs are sought on a large hole, a longer near run (of
    // more corners) spares more tries than its longer tests cost.
    const int cap = runs.seekFails && poly_.CornerCount(h + 1) >= kWideNearFrom ? kNearCap : kSmallNearCap;
    // A run too long for a few corners to answer for is mostly a run a
    // quarter as long that is not (among few holes, half as long): that
    // one is asked at once.
    for (int ask = runs.nearRun, tries = 0; ask >= 2 && tries < 2; ask >>= shorten_, ++tries) {
      const int to = std::min(corner + ask, poly_.CornerCount(fromLoop) - 1);
      if (to <= corner) return;
      Vec2<double> lo, hi;
      RunBox(fromLoop, corner, to, lo, hi);
      const int count = trees_->Candidates(poly_, h + 1, c, lo, hi, nearMargin_, NearSet(h), cap);
      if (count > 0) {
        runs.near = {fromLoop, corner, to};
        runs.nearCount = count;
        // Longer next time only where this run took at most half the room:
        // a run twice as long mostly needs twice as many.
        runs.nearRun = 2 * count <= cap ? std::min(2 * ask, kLongestRun) : ask;
        runs.nearWait = 0;
        return;
      }
      runs.nearRun = std::max(ask / 2, 2);
    }
    runs.nearWait = runs.nearWait > 0 ? std::min(2 * runs.nearWait, kLongestWait) : 1;
    runs.nearSkip = runs.nearWait;
  }

  // NearestCorner over the blocks. The search asks it only where the
  // hole's reach has been tested (AllBeyondCorners: no corner lies nearer
  // to p than |p - centre| less the farthest corner's distance from the
  // centre) and has left some corner possibly nearer than limit; an answer
  // at or beyond limit is dropped by its caller.
  [[gnu::noinline]] int NearestInBlocks(int h, const Vec2<double>& p, double& dist, double limit) {
    return NearestCorner(poly_, h + 1, p, dist, limit, blocks_);
  }

  // Whether every hole left to try is connected and has all its corners
  // farther from p than its connection is long, by far more than the
  // rounding of the distances, so that no try from p could take a
  // connection: taken before the hole is measured, and so before its
  // nearest corner is sought (NearestInBlocks). The circle of the corners
  // about the box centre passes over more than the box circle, which
  // reaches up to 41 % past the corners of a round hole. (With the blocks
  // there is a single hole.)
  bool AllBeyondCorners(const Vec2<double>& p) {
    for (const int h : open_) {
      const Rec& r = recs_.items[h];
      if (!r.IsConnected()) return false;
      // The bound squared changes only with the connection: kept for the
      // hole and length it was worked out for.
      if (h != beyondHole_ || r.length != beyondLength_) {
        const double reach = r.length + measure_.Spread(h + 1, r.centre);
        beyond2_ = reach * reach * (1 + 1e-9);
        beyondHole_ = h;
        beyondLength_ = r.length;
      }
      const Vec2<double> v = p - r.centre;
      if (!(v.x * v.x + v.y * v.y > beyond2_)) return false;
    }
    return true;
  }

  // The squared distance from p to a run's box [lo, hi]: rounded, at most
  // that of each of the run's corners (rounding is monotone).
  static double RunBoxDist2(const Vec2<double>& lo, const Vec2<double>& hi, const Vec2<double>& p) {
    const double dx = CellGrid::Max(CellGrid::Max(lo.x - p.x, p.x - hi.x), 0.0);
    const double dy = CellGrid::Max(CellGrid::Max(lo.y - p.y, p.y - hi.y), 0.0);
    return dx * dx + dy * dy;
  }

  // Why a try failed, for FailRun.
  enum FailKind { kTooFar, kAtEnd, kBlocked };
  // Corners FailRun asks about at once: on a small hole the corners that
  // can be nearest change sooner.
  static constexpr int kFailBlock = 16, kFailBlockSmall = 8;
  // Edges either way of the last one that a fail run on a large hole asks
  // for a sure crossing: its corners mostly look through a few edges of the
  // same side of the hole, and a wider look keeps the run going (on a small
  // hole it costs more than it spares).
  static constexpr int kFailPlaces = 12;

  // The try at hole h from corner `corner` of fromLoop, to c (at point pb),
  // failed for `why`; the corners after it from which a try at h fails for
  // the same reason, each shown by a test of its own, are kept as h's fail
  // run, which consider passes over. Within h's near run the nearest corner
  // from a corner b of the loop is one of the near set, and not one that
  // another of the set beats at b (the test of CornerTrees::Candidates at a
  // single point): the tests ask only of the rest, mostly one corner.
  // - too far: each of them lies farther than the connection is long by
  //   far more than the rounding of the distances, or all of h's corners do
  //   (the circle that holds them); the length only shrinks, so this holds
  //   for good;
  // - at an end: c is the only one, and its point is an end of h's own
  //   connection: it holds while that connection stays;
  // - blocked by a connection: it hides each of them from b (RecordShadow),
  //   while it stays;
  // - blocked by an edge: an edge crosses each segment to them surely
  //   (SurelyCrossedAround); edges never move.
  // Out of line, so that From's code stays as it is.
  [[gnu::noinline]] void FailRun(int h, int c, int fromLoop, int corner, FailKind why) {
    HoleRuns& known = hole_[static_cast<std::size_t>(h)];
    const Blocker& hb = known.blocker;
    const int pb = c >= 0 ? poly_.PointAt(h + 1, c) : -1;
    const Rec& r = recs_.items[h];
    const bool near = known.near.Has(fromLoop, corner) && known.nearCount > 0;
    const Polygon2D<Points<double>, double>& loop = poly_.Loop(fromLoop);
    const Vec2<double>* const pos = loop.corners.items;
    // A run is sought twice as far as the last where the hole is tried
    // again right after it (the corners spared are tries), and half as far
    // where it is not (they would mostly not have been tried), though not
    // below half the longest: a run mostly ends where its reason does.
    const bool again = known.hidden.loop == fromLoop && corner > known.hidden.to && corner <= known.hidden.to + 2;
    known.failAsk = again ? std::min(2 * known.failAsk, kLongestRun) : std::max(known.failAsk / 2, kLongestRun / 2);
    const int to = std::min(near ? known.near.to : loop.corners.count - 1, corner + known.failAsk);
    if (to <= corner || (!near && why != kTooFar)) return;
    // Left unzeroed: only the first count are read, each after it is
    // written, and many runs end after a corner or two.
    BoxEnd atSlot[kNearCap];
    const auto at = [&](int k) -> Vec2<double>& { return atSlot[k].v; };
    const int* const set = NearSet(h);
    const int count = near ? known.nearCount : 0;
    const Vec2<double>* const holePos = poly_.Loop(h + 1).corners.items;
    for (int k = 0; k < count; ++k) at(k) = holePos[set[k]];
    int by = -1;
    if (why == kAtEnd) {
      if (!r.IsConnected() || r.toLoop != h + 1 || poly_.PointAt(h + 1, r.toCorner) != pb) return;
      by = h;
    } else if (why == kBlocked && !hb.byEdge) {
      if (hb.record < 0 || !recs_.items[hb.record].IsConnected()) return;
      by = hb.record;
    } else if (why == kBlocked && hb.edge < 0) {
      return;
    } else if (why == kTooFar && !r.IsConnected()) {
      return;
    }
    const double len2 = r.length * r.length * (1 + 1e-8) + 1e-300;
    const double reach = why == kTooFar ? r.length + measure_.Spread(h + 1, r.centre) : 0;
    const double reach2 = reach * reach * (1 + 1e-9);
    const Rec* const rb = by >= 0 ? &recs_.items[by] : nullptr;
    const Vec2<double> q1 = rb ? poly_.Pos(rb->fromLoop, rb->fromCorner) : Vec2<double>();
    const Vec2<double> q2 = rb ? poly_.Pos(rb->toLoop, rb->toCorner) : Vec2<double>();
    const SureMargins m{grid_->limits.sure, grid_->limits.sureEnds};
    int edge = hb.edge, step = 1;
    // Corner q beats corner o throughout the box [lo, hi] (the test of
    // CornerTrees::Candidates).
    const auto beats = [&](const Vec2<double>& q, const Vec2<double>& o, const Vec2<double>& lo, const Vec2<double>& hi) {
      return BeatMargin(q, o, lo, hi) > nearMargin_;
    };
    // The same at the single point b: BeatMargin's box corner is b either
    // way, so only its selection is left out (the operations that form the
    // value are the same).
    const auto beatsAt = [&](const Vec2<double>& q, const Vec2<double>& o, const Vec2<double>& b) {
      const Vec2<double> u = q - o;
      const Vec2<double> w = (b - q) + (b - o);
      return u.x * w.x + u.y * w.y > nearMargin_;
    };
    int last = corner;
    // By blocks of corners: the members of the set that can be the nearest
    // from some corner of the block (those the nearest from its first one
    // does not beat throughout its box) are found once, into t, and asked
    // of each corner; some reasons hold for the whole block at once.
    const int block = poly_.CornerCount(h + 1) >= kWideNearFrom ? kFailBlock : kFailBlockSmall;
    const int places = poly_.CornerCount(h + 1) >= kWideNearFrom ? kFailPlaces : 2;
    // The members of t by value, with their points, for the tests at each
    // corner of the block (left unzeroed as at).
    BoxEnd tqSlot[kNearCap];
    const auto tq = [&](int k) -> Vec2<double>& { return tqSlot[k].v; };
    int tp[kNearCap];
    const Vec2<double> cq = c >= 0 ? poly_.Pos(h + 1, c) : Vec2<double>();
    const HoleEdge* const edges = grid_->data.data();
    for (int i = corner + 1; i <= to;) {
      const int j = std::min(i + block - 1, to);
      int t[kNearCap];
      int nt = 0;
      Vec2<double> lo, hi;
      if (count > 0 || why == kTooFar) measure_.Box(fromLoop, i, j, lo, hi);
      // The block's box beyond the circle of h's corners: so is each
      // corner of it (the box's bound is at most a corner's).
      if (why == kTooFar && RunBoxDist2(lo, hi, r.centre) > reach2) {
        last = j;
        i = j + 1;
        continue;
      }
      if (count > 0) {
        int best = 0;
        double least = kNone;
        for (int k = 0; k < count; ++k) {
          const Vec2<double> v = at(k) - pos[i];
          const double d2 = v.x * v.x + v.y * v.y;
          if (d2 < least) {
            least = d2;
            best = k;
          }
        }
        for (int k = 0; k < count; ++k)
          if (k == best || !beats(at(best), at(k), lo, hi)) t[nt++] = k;
      }
      bool whole = false;
      bool withC = false;  // c is one of t (at an end)
      if (why == kAtEnd) {
        whole = nt == 1 && set[t[0]] == c;
        for (int k = 0; k < nt && !withC; ++k) withC = set[t[k]] == c;
      } else if (why == kBlocked && by >= 0 && nt > 0) {
        Vec2<double> tlo = at(t[0]), thi = tlo;
        for (int k = 1; k < nt; ++k) {
          tlo.x = CellGrid::Min(tlo.x, at(t[k]).x);
          tlo.y = CellGrid::Min(tlo.y, at(t[k]).y);
          thi.x = CellGrid::Max(thi.x, at(t[k]).x);
          thi.y = CellGrid::Max(thi.y, at(t[k]).y);
        }
        whole = ShadowOverBoxes(q1, q2, lo, hi, tlo, thi, margin_, margin_);
      }
      if (whole) {
        last = j;
        i = j + 1;
        continue;
      }
      // None can be the nearest: no corner of the block holds.
      if (nt == 0 && !(why == kTooFar)) break;
      for (int k = 0; k < nt; ++k) tq(k) = at(t[k]);
      if (why == kTooFar) {
        for (; i <= j; ++i) {
          const Vec2<double> v = pos[i] - r.centre;
          if (!(v.x * v.x + v.y * v.y > reach2)) {
            bool holds = nt > 0;
            for (int k = 0; k < nt && holds; ++k) {
              const Vec2<double> w = tq(k) - pos[i];
              holds = w.x * w.x + w.y * w.y > len2;
            }
            if (!holds) break;
          }
          last = i;
        }
      } else if (why == kAtEnd) {
        // c beats every other one at b.
        if (!withC) break;
        int no = 0;
        for (int k = 0; k < nt; ++k)
          if (set[t[k]] != c) tq(no++) = at(t[k]);
        for (; i <= j; ++i) {
          bool holds = true;
          for (int k = 0; k < no && holds; ++k) holds = beatsAt(cq, tq(k), pos[i]);
          if (!holds) break;
          last = i;
        }
      } else if (by >= 0) {
        for (; i <= j; ++i) {
          const RecordShadow shadow(pos[i], q1, q2, margin_);
          bool holds = true;
          for (int k = 0; k < nt && holds; ++k) holds = shadow.Hides(tq(k), tq(k));
          if (!holds) break;
          last = i;
        }
      } else {
        for (int k = 0; k < nt; ++k) tp[k] = poly_.PointAt(h + 1, set[t[k]]);
        const int* const ring = loop.ring->items;
        // One of them left: it is the nearest, and asked alone, in a walk
        // that keeps it in registers.
        if (nt == 1) {
          const Vec2<double> only = tq(0);
          const int onlyPnt = tp[0];
          for (; i <= j; ++i) {
            if (!SurelyCrossedAround(pos[i], ring[i], only, onlyPnt, edges, edge, step, m, places)) break;
            last = i;
          }
        } else {
          for (; i <= j; ++i) {
            const Vec2<double>& b = pos[i];
            // Of those, the ones the nearest from b does not beat at b.
            int best = 0;
            double least = kNone;
            // (One of them is the nearest.)
            for (int k = 0; k < nt; ++k) {
              const Vec2<double> v = tq(k) - b;
              const double d2 = v.x * v.x + v.y * v.y;
              if (d2 < least) {
                least = d2;
                best = k;
              }
            }
            bool holds = true;
            for (int k = 0; k < nt && holds; ++k)
              if (k == best || !beatsAt(tq(best), tq(k), b))
                holds = SurelyCrossedAround(b, ring[i], tq(k), tp[k], edges, edge, step, m, places);
            if (!holds) break;
            last = i;
          }
        }
      }
      if (i <= j) break;
    }
    if (last <= corner) return;
    // Kept as a hidden run (consider passes over those), one that holds
    // for good by h's own stamp, which merely ends it early.
    if (by < 0) by = h;
    known.hidden = {fromLoop, corner + 1, last};
    known.hiddenBy = by;
    known.hiddenAt = Stamp(by);
  }

  // Room for the near sets, made as the first run of a polygon with trees
  // asks for it.
  [[gnu::noinline]] void GrowNearSets(std::size_t n) { nearSet_.resize(n); }
  // The corners that can be hole h's nearest over its near run.
  int* NearSet(int h) { return nearSet_.data() + static_cast<std::size_t>(h) * kNearCap; }
  static constexpr int kNearCap = 16;
  static constexpr int kSmallNearCap = 8;  // the cap of the near runs of the other holes
  static constexpr int kWideNearFrom = 100;  // corners of a hole whose near sets go up to kNearCap
  static constexpr int kLongestRun = 256;
  static constexpr int kLongestWait = 64;  // asks left out after a failure, at most
  // Up to this many holes and groups waiting, From keeps them sorted.
  static constexpr std::size_t kSortedUpTo = 32;

  // The box of corners corner..to of a loop; the holes ask for runs of a
  // few lengths from the same corner, so the boxes of one corner are kept.
  void RunBox(int loop, int corner, int to, Vec2<double>& lo, Vec2<double>& hi) {
    if (loop != boxLoop_ || corner != boxCorner_) {
      boxLoop_ = loop;
      boxCorner_ = corner;
      for (int& t : boxTo_) t = -1;
    }
    // The least slot s (at most the last) with 2 << s at least the run's
    // length.
    const unsigned span = static_cast<unsigned>(std::max(to - corner, 2));
    const int slot = std::min(kBoxSlots - 1, static_cast<int>(std::bit_width(span - 1)) - 1);
    if (boxTo_[slot] != to) {
      measure_.Box(loop, corner, to, boxLo_[slot].v, boxHi_[slot].v);
      boxTo_[slot] = to;
    }
    lo = boxLo_[slot].v;
    hi = boxHi_[slot].v;
  }
  static constexpr int kBoxSlots = 8;
  int boxLoop_ = -1, boxCorner_ = -1;
  int boxTo_[kBoxSlots] = {};
  // A slot is read only once its run has been measured into it: the search
  // is made for every call, and clearing the slots would cost more than
  // the few runs a small face measures.
  union BoxEnd {
    BoxEnd() {}
    Vec2<double> v;
  };
  BoxEnd boxLo_[kBoxSlots], boxHi_[kBoxSlots];
  // HiddenRun's last box: of corners hideBoxCorner_ + 1..hideBoxTo_ of
  // loop hideBoxLoop_. Only the end is set before: no run ends at -1, and
  // the rest is read only once measured.
  int hideBoxLoop_, hideBoxCorner_, hideBoxTo_ = -1;
  BoxEnd hideLo_, hideHi_;

  DynamicArray<Rec>& recs_;
  const IhWrap& poly_;
  const double tol_, margin_;
  const double nearMargin_ = 2.5 * margin_;  // 1e-14 D^2 (CornerTrees::Candidates)
  const std::vector<BBox2D<double>>& holeBox_;
  IhEdgeGrid* grid_;
  const CornerTrees* trees_;
  ConnectedEnds& ends_;
  HoleGroups& groups_;
  LoopMeasure& measure_;
  std::vector<std::pair<double, int>>& heap_;
  std::vector<HoleRuns>& hole_;
  std::vector<GroupRuns>& group_;
  std::vector<int>& open_;
  // Read only within a hole's near run, which sets them: never cleared. An
  // ask that fails may write over them, but only past the run's last corner
  // (a loop's corners are searched in order, each loop once).
  std::vector<int>& nearSet_;
  std::vector<RecordShadow>& shadows_;
  std::vector<unsigned>& shadowAt_;
  unsigned& searches_;
  int live_;
  int lastHider_ = -1;  // From's lastHider, kept for the next corner with groups
  // How HiddenRun and NearRun shorten a run that fails, as a shift: among
  // few holes (no groups) the run halved is mostly the one that holds;
  // among many, where most asks fail, an ask costs more than the corners
  // it would add, and the run is quartered.
  int shorten_ = 2;
  const MeetLimits* limits_;
  const LoopBlocks* blocks_;  // without the grid and the trees, or null
  // AllBeyondCorners' bound squared, for this hole and connection length.
  int beyondHole_ = -1;
  double beyondLength_ = 0, beyond2_ = 0;
};

void HoleSearch::FromCorner(int fromLoop, int corner) {
  const Vec2<double>& p = poly_.Pos(fromLoop, corner);
  const int pa = poly_.PointAt(fromLoop, corner);
  heap_.clear();
  // Runs are kept only with the grid, whose connections carry stamps.
  const bool runs = grid_ != nullptr && trees_ != nullptr;
  // With groups, the connection that hid a hole last from the corner
  // before mostly hides holes from this one too.
  if (groups_.groups.empty()) lastHider_ = -1;
  int& lastHider = lastHider_;
  Blocker fromHere;  // what stopped the last try from this corner
  // Each connection's shadow from p is built the first time it is asked
  // for (no record moves before this call returns). Only with the grid is
  // a shadow ever asked for: without it the crossing test names no
  // connection that stopped a try, so every hider stays -1.
  const unsigned search = grid_ ? NewSearch() : 0;
  // Connection rb hides the box from p (RecordShadow::Hides).
  const auto hides = [&](int rb, const BBox2D<double>& box) {
    if (rb < 0 || !recs_.items[rb].IsConnected()) return false;
    const std::size_t i = static_cast<std::size_t>(rb);
    RecordShadow* const s = shadows_.data() + i;
    if (shadowAt_[i] != search) {
      const Rec& b = recs_.items[rb];
      new (s) RecordShadow(p, poly_.Pos(b.fromLoop, b.fromCorner), poly_.Pos(b.toLoop, b.toCorner), margin_);
      shadowAt_[i] = search;
    }
    return s->Hides(box.min, box.max);
  };
  // The heap holds holes by their box distance and groups (as -1 - group)
  // by a bound below their members' distances, so that the tests that pass
  // a hole or a group over are made only for those nearer than the hole
  // that takes the connection: a group comes off before any hole at or
  // beyond its bound, and puts its members on.
  // Those tests only pass over holes whose tries would fail, so making
  // them late changes no choice.
  // A connection that stopped an earlier try at hole h, or the one that hid
  // it before, may hide the whole hole from p; then its try would fail as
  // well. With the grid, so may the one that stopped the last try from p.
  const auto hidden = [&](int h) {
    HoleRuns& known = hole_[static_cast<std::size_t>(h)];
    HoleGroups::Group* g = known.group >= 0 ? &groups_.groups[static_cast<std::size_t>(known.group)] : nullptr;
    const BBox2D<double>& box = holeBox_[static_cast<std::size_t>(h)];
    const int rb = known.hideBy;
    int by = -1;
    // A connection that failed to hide the hole from the previous corner
    // mostly fails from this one too.
    const bool again =
        known.missLoop == fromLoop && known.missAt == corner - 1 && known.missBy == rb && known.blocker.byEdge;
    if (hides(lastHider, box)) {
      by = lastHider;
    } else if (!again && rb != lastHider && hides(rb, box)) {
      by = lastHider = rb;
    } else if (runs && !fromHere.byEdge && fromHere.record >= 0 && fromHere.record != rb && fromHere.record != lastHider &&
               hides(fromHere.record, box)) {
      by = lastHider = fromHere.record;
    }
    if (by >= 0) {
      if (g) g->blocker = by;
      if (runs) HiddenRun(known, by, box, fromLoop, corner);
      return true;
    }
    known.missLoop = fromLoop;
    known.missAt = corner;
    known.missBy = rb;
    return false;
  };
  // Hole h goes on the heap with its box distance unless it can be passed
  // over by what its record says alone.
  const auto consider = [&](int h) {
    const Rec& r = recs_.items[h];
    // The lists hold usable holes not yet expanded only (an expanded hole
    // is connected for good, and is never tried again).
    if (h + 1 == fromLoop) return;
    // A hole known to be hidden from here is passed over before it is
    // measured.
    if (runs && KnownHidden(hole_[static_cast<std::size_t>(h)], fromLoop, corner)) {
      const HoleRuns& known = hole_[static_cast<std::size_t>(h)];
      if (known.group >= 0) groups_.groups[static_cast<std::size_t>(known.group)].blocker = known.hiddenBy;
      return;
    }
    double d = 0;
    if (!WithinReach(r, p, d)) return;
    heap_.push_back({d, h});
  };
  if (groups_.groups.empty()) {
    // Without groups: consider's tests (there is no group's blocker to
    // tell), with the arrays read in locals, so that the stores of the
    // list need not be taken to move them.
    const Rec* const recs = recs_.items;
    const HoleRuns* const known = hole_.data();
    const unsigned* const stamps = runs ? grid_->recordStamp.data() : nullptr;
    const int* const list = open_.data();
    const std::size_t open = open_.size();
    const int self = fromLoop - 1;  // the hole of these corners, or -1
    const auto measure = [&](int h) {
      double d = 0;
      if (WithinReach(recs[h], p, d)) heap_.push_back({d, h});
    };
    if (runs) {
      for (std::size_t k = 0; k < open; ++k) {
        const int h = list[k];
        if (h == self) continue;
        // KnownHidden.
        const HoleRuns& runsOf = known[h];
        if (runsOf.hidden.Has(fromLoop, corner) && stamps[static_cast<std::size_t>(runsOf.hiddenBy)] == runsOf.hiddenAt)
          continue;
        measure(h);
      }
    } else {
      for (std::size_t k = 0; k < open; ++k)
        if (list[k] != self) measure(list[k]);
    }
  } else {
    for (std::size_t i = 0; i < groups_.groups.size(); ++i) {
      HoleGroups::Group& g = groups_.groups[i];
      // Every member expanded, or every one connected and out of reach
      // (as each would find it below: its centre lies farther from p than
      // the box of the centres, its reach no longer than the group's).
      if (g.live == 0) continue;
      const double dx = CellGrid::Max(CellGrid::Max(g.c0.x - p.x, p.x - g.c1.x), 0.0);
      const double dy = CellGrid::Max(CellGrid::Max(g.c0.y - p.y, p.y - g.c1.y), 0.0);
      const double apart2 = dx * dx + dy * dy;
      if (g.open == 0 && apart2 > g.reach * g.reach * (1 + 1e-9) * (1 + 1e-12)) continue;
      if (runs && KnownHidden(group_[i], fromLoop, corner)) continue;
      // Each member's distance, |p - centre| - radius, is at least this
      // (with room for the rounding of both).
      const double apart = std::sqrt(apart2);
      double bound = apart - g.radius - 1e-12 * (apart + g.radius) - 1e-300;
      if (!(bound == bound)) bound = -kNone;
      heap_.push_back({bound, -1 - static_cast<int>(i)});
    }
  }
  // Nearest first, the lower index among equal distances.
  const auto later = [](const std::pair<double, int>& x, const std::pair<double, int>& y) {
    return x.first > y.first || (x.first == y.first && x.second > y.second);
  };
  // Few entries are kept sorted, the nearest last, which costs less than
  // the heap's sifting; more are kept as a heap. The order is total (no two
  // entries share an index), so both give the same sequence.
  // Entry i (the last of those sorted so far) into its place among
  // entries [0, i).
  const auto place = [&](std::size_t i) {
    const std::pair<double, int> e = heap_[i];
    for (; i > 0 && later(e, heap_[i - 1]); --i) heap_[i] = heap_[i - 1];
    heap_[i] = e;
  };
  bool sorted = heap_.size() <= kSortedUpTo;
  if (!sorted)
    std::make_heap(heap_.begin(), heap_.end(), later);
  else if (heap_.size() > 1)
    for (std::size_t i = 1; i < heap_.size(); ++i) place(i);
  // The entry just pushed at the back into its place.
  const auto pushed = [&] {
    if (sorted && heap_.size() > kSortedUpTo) {
      sorted = false;
      std::make_heap(heap_.begin(), heap_.end(), later);
    } else if (sorted) {
      place(heap_.size() - 1);
    } else {
      std::push_heap(heap_.begin(), heap_.end(), later);
    }
  };
  while (!heap_.empty()) {
    if (!sorted) std::pop_heap(heap_.begin(), heap_.end(), later);
    const int h = heap_.back().second;
    heap_.pop_back();
    if (h < 0) {
      const std::size_t i = static_cast<std::size_t>(-1 - h);
      HoleGroups::Group& g = groups_.groups[i];
      // The connection that last hid one of the group's holes may hide
      // them all at once, unless it failed to from the previous corner
      // (then it mostly fails again); so may the one that hid a hole last,
      // or stopped the last try, from this corner.
      GroupRuns& known = group_[i];
      if (known.missLoop != fromLoop || known.missAt != corner - 1 || known.missBy != g.blocker) {
        if (hides(g.blocker, g.box)) {
          if (runs) HiddenRun(known, g.blocker, g.box, fromLoop, corner);
          continue;
        }
        known.missLoop = fromLoop;
        known.missBy = g.blocker;
      }
      known.missAt = corner;
      int by = -1;
      if (lastHider != g.blocker && hides(lastHider, g.box))
        by = lastHider;
      else if (fromHere.record >= 0 && !fromHere.byEdge && fromHere.record != g.blocker && fromHere.record != lastHider &&
               hides(fromHere.record, g.box))
        by = fromHere.record;
      if (by >= 0) {
        g.blocker = by;
        if (runs) HiddenRun(known, by, g.box, fromLoop, corner);
        continue;
      }
      // Members connected and out of reach, as the group's bound tells of
      // them all (the test above for a group without open members), are
      // passed over; they come after the open ones.
      const double dx = CellGrid::Max(CellGrid::Max(g.c0.x - p.x, p.x - g.c1.x), 0.0);
      const double dy = CellGrid::Max(CellGrid::Max(g.c0.y - p.y, p.y - g.c1.y), 0.0);
      const bool farOff = dx * dx + dy * dy > g.reach * g.reach * (1 + 1e-9) * (1 + 1e-12);
      const int upto = g.from + (farOff ? g.open : g.live);
      for (int k = g.from; k < upto; ++k) {
        const std::size_t before = heap_.size();
        consider(groups_.members[static_cast<std::size_t>(k)]);
        if (heap_.size() != before) pushed();
      }
      continue;
    }
    // Without the grid no connection is ever named as a hider, so none hides.
    if (grid_ && hidden(h)) continue;
    Rec& r = recs_.items[h];
    HoleRuns& known = hole_[static_cast<std::size_t>(h)];
    int c = -1;
    double d = 0;
    const bool nearKnown = runs && known.near.Has(fromLoop, corner);
    if (nearKnown) {
      // The nearest of the few that can be, measured and compared as the
      // search measures and compares them.
      const int* set = NearSet(h);
      const Vec2<double>* const at = poly_.Loop(h + 1).corners.items;
      c = set[0];
      d = (at[c] - p).Len();
      for (int i = 1, count = known.nearCount; i < count; ++i) {
        const int k = set[i];
        const double e = (at[k] - p).Len();
        // e < d, or e == d and k < c, asked by the one test that turns
        // away most.
        if (e <= d && (e < d || k < c)) {
          c = k;
          d = e;
        }
      }
      known.hint = c;
    } else {
      // The search from the previous corner mostly found the same hole corner.
      int& hint = hole_[static_cast<std::size_t>(h)].hint;
      const double limit = r.IsConnected() ? r.length : kNone;
      c = trees_    ? trees_->Nearest(poly_, h + 1, p, d, hint, limit)
          : blocks_ ? NearestInBlocks(h, p, d, limit)
                    : NearestCorner(poly_, h + 1, p, d, limit);
      hint = c;
      // Small holes are searched as quickly as a run is certified.
      if (runs && c >= 0 && d < limit && trees_->HasTree(h + 1)) NearRun(known, h, c, fromLoop, corner);
    }
    if (c < 0 || !std::isfinite(d)) {
      if (known.seekFails && c < 0 && r.IsConnected()) FailRun(h, c, fromLoop, corner, kTooFar);
      continue;
    }
    if (r.IsConnected() && r.length <= d) {
      if (known.seekFails) FailRun(h, c, fromLoop, corner, kTooFar);
      continue;
    }
    const int pb = poly_.PointAt(h + 1, c);
    if (ends_.HasOutOfLine(pb)) {
      if (known.seekFails) FailRun(h, c, fromLoop, corner, kAtEnd);
      continue;
    }
    Blocker& hb = hole_[static_cast<std::size_t>(h)].blocker;
    if (SegmentBlocked(poly_, recs_, pa, pb, p, poly_.Pos(h + 1, c), d, tol_, grid_, limits_, &hb, &fromHere,
                       blocks_)) {
      fromHere = hb;
      if (known.seekFails) FailRun(h, c, fromLoop, corner, kBlocked);
      if (hb.record >= 0) hole_[static_cast<std::size_t>(h)].hideBy = hb.record;
      continue;
    }
    const Rec before = Take(r, fromLoop, corner, h, c, d, pa, pb);
    if (grid_) grid_->Connected(poly_, r, h);
    const int gi = hole_[static_cast<std::size_t>(h)].group;
    if (gi >= 0) {
      HoleGroups::Group& g = groups_.groups[static_cast<std::size_t>(gi)];
      if (!before.IsConnected()) Connected(g, h);
      g.reach = CellGrid::Max(g.reach, r.length + r.radius);
    }
    return;
  }
}

void HoleSearch::FromOne(int fromLoop, int corner) {
  const int h = open_[0];
  if (h + 1 == fromLoop) return;
  Rec& r = recs_.items[h];
  const Vec2<double>& p = poly_.Pos(fromLoop, corner);
  // What From's list asks of the hole before it is tried.
  double apart = 0;
  if (!WithinReach(r, p, apart)) return;
  // (The hint serves the trees alone, which come with the grid.)
  const double limit = r.IsConnected() ? r.length : kNone;
  double d = 0;
  const int c = blocks_ ? NearestInBlocks(h, p, d, limit) : NearestCorner(poly_, h + 1, p, d, limit);
  if (c < 0 || !std::isfinite(d)) return;
  if (r.IsConnected() && r.length <= d) return;
  const int pb = poly_.PointAt(h + 1, c);
  if (ends_.Has(pb)) return;
  const int pa = poly_.PointAt(fromLoop, corner);
  // Without the grid the crossing test names no blocker.
  if (PlainBlocked(poly_, recs_, pa, pb, p, poly_.Pos(h + 1, c), d, tol_, *limits_, blocks_)) return;
  Take(r, fromLoop, corner, h, c, d, pa, pb);
}

// The arrays of IhToLwPolFnc, kept per thread so that bridging a small
// polygon allocates nothing after the first; those of a large one are given
// back after it.
struct BridgeWork {
  bool inUse = false;
  std::vector<BBox2D<double>> holeBox;
  IhEdgeGrid grid;
  CornerTrees trees;
  ConnectedEnds ends;
  LoopBlocks blocks;
  SearchArrays search;

  static constexpr int kKeepUpTo = 1 << 14;  // corners
  void Trim(int corners) {
    if (corners <= kKeepUpTo) return;
    BridgeWork fresh;
    fresh.inUse = inUse;
    *this = std::move(fresh);
  }
};

}  // namespace

template <class T>
bool HConnect<T>::IsConnected() const {
  return length != std::numeric_limits<T>::max();
}

template <class T>
bool HConnect<T>::IsSingular(const Pol2DIHWrap<T, Points<T>>& poly) const {
  return IsConnected() && poly.PointAt(fromLoop, fromCorner) == poly.PointAt(toLoop, toCorner);
}

template <class T>
bool HConnect<T>::IsConnectedPnt(const DynamicArray<HConnect>& records, int pnt,
                                 const Pol2DIHWrap<T, Points<T>>& poly) {
  for (const HConnect& r : records) {
    if (!r.IsConnected()) continue;
    if (poly.PointAt(r.fromLoop, r.fromCorner) == pnt || poly.PointAt(r.toLoop, r.toCorner) == pnt)
      return true;
  }
  return false;
}

template <class T>
int HConnect<T>::FindNearestUncheckedHoleBB(const DynamicArray<HConnect>& records, int fromLoop,
                                            const Vec2<T>& p) {
  int best = -1;
  T bestD = 0;
  for (int h = 0; h < records.count; ++h) {
    const HConnect& r = records.items[h];
    if (h + 1 == fromLoop || (r.flags & (Checked | Unusable))) continue;
    if ((r.flags & Expanded) && r.IsConnected()) continue;
    const T d = (p - r.centre).Len() - r.radius;
    if (!(d == d)) continue;
    if (r.IsConnected() && !(r.length > d)) continue;
    if (best < 0 || d < bestD) {
      best = h;
      bestD = d;
    }
  }
  return best;
}


template <class T>
int HConnect<T>::FindNext(const DynamicArray<HConnect>& records, const IhPntI& pos,
                          const Pol2DIHWrap<T, Points<T>>& poly) {
  const int n = poly.CornerCount(pos.loop);
  if (n <= 0) return -1;
  int best = -1;
  int bestRank = 0;
  for (int i = 0; i < records.count; ++i) {
    const HConnect& r = records.items[i];
    if (!r.IsConnected() || (r.flags & WalkedTwice)) continue;
    const bool once = (r.flags & WalkedOnce) != 0;
    const int loop = once ? r.toLoop : r.fromLoop;
    if (loop != pos.loop) continue;
    const int e = once ? r.toCorner : r.fromCorner;
    // (e - pos.corner - 1) mod n, without a division for corners of the loop.
    const int d = e - pos.corner - 1;
    const int rank = d >= -n && d < n ? (d < 0 ? d + n : d) : ((d % n) + n) % n;
    if (best < 0 || rank < bestRank) {
      best = i;
      bestRank = rank;
    }
  }
  return best;
}

namespace {

// SegmentBlocked without the grid: every edge of the usable loops and
// every connection is tested, with the limits `lim` (which turn most of
// them away by their boxes and signs) or without any (a negative pad).
[[gnu::noinline]] bool PlainBlocked(const IhWrap& poly, const DynamicArray<Rec>& records, int ia, int ib,
                                    const Vec2<double>& a, const Vec2<double>& b, double len, double tol,
                                    const MeetLimits& lim, const LoopBlocks* blocks) {
  const auto meetsRecord = [&](const Rec& r) {
    if (!r.IsConnected()) return false;
    return MeetsConnection(a, b, poly.Pos(r.fromLoop, r.fromCorner), poly.Pos(r.toLoop, r.toCorner), tol, lim);
  };
  const int loops = 1 + poly.HoleCount();
  // With a pad, an edge or a block of them whose box lies beyond the pad
  // of the segment's box is one that the box test of EdgeMeetsSegment
  // turns away (the same bounds, computed alike), passed over here
  // without the call.
  // Without a pad the box holds everything, and no test turns an edge away.
  const bool byBox = lim.pad >= 0;
  const bool byBlock = blocks && byBox;
  const double inf = std::numeric_limits<double>::infinity();
  double x0 = -inf, x1 = inf, y0 = -inf, y1 = inf;
  if (byBox) {
    x0 = CellGrid::Min(a.x, b.x) - lim.pad;
    x1 = CellGrid::Max(a.x, b.x) + lim.pad;
    y0 = CellGrid::Min(a.y, b.y) - lim.pad;
    y1 = CellGrid::Max(a.y, b.y) + lim.pad;
  }
  for (int l = 0; l < loops; ++l) {
    if (l > 0 && (records.items[l - 1].flags & Rec::Unusable)) continue;
    const Polygon2D<Points<double>, double>& f = poly.Loop(l);
    const Vec2<double>* pos = f.corners.items;
    const int* pnt = f.ring->items;
    const int n = f.corners.count;
    // Edges from..to of the loop, by the form's edge boxes: each is the box
    // of its edge's two corners, the smaller and the greater of each
    // coordinate, so that each comparison is the one the ends give. A form
    // without them has no edge turned away here, which only costs time: an
    // edge beyond the pad never meets the segment.
    const BBox2D<double>* const eb = f.edgeBoxes.count == n ? f.edgeBoxes.items : nullptr;
    const auto edges = [&](int from, int to) {
      for (int j = from; j < to; ++j) {
        if (eb && (eb[j].max.x < x0 || eb[j].min.x > x1 || eb[j].max.y < y0 || eb[j].min.y > y1)) continue;
        const int e = j + 1 < n ? j + 1 : 0;
        if (EdgeMeetsSegment(pos[j], pos[e], pnt[j], pnt[e], ia, ib, a, b, len, tol, lim)) return true;
      }
      return false;
    };
    // The loop's blocks, or the loop as one run.
    const int first = byBlock ? blocks->First(l) : -1;
    if (first < 0) {
      if (edges(0, n)) return true;
      continue;
    }
    const Vec2<double>* lo = &blocks->Lo(first);
    const Vec2<double>* hi = &blocks->Hi(first);
    for (int from = 0, k = 0; from < n; from += LoopBlocks::kBlock, ++k) {
      if (hi[k].x < x0 || lo[k].x > x1 || hi[k].y < y0 || lo[k].y > y1) continue;
      if (edges(from, std::min(from + LoopBlocks::kBlock, n))) return true;
    }
  }
  for (int i = 0; i < records.count; ++i)
    if (meetsRecord(records.items[i])) return true;
  return false;
}

// The first connected record that the segment meets, or -1. Out of line,
// so that the crossing test's own calls stay inlined.
[[gnu::noinline]] int FirstMeeting(const GridSegment& segment, const IhWrap& poly, const DynamicArray<Rec>& records) {
  // poly.Pos, with the loops' forms found once.
  const Polygon2D<Points<double>, double>* const outline = poly.outline;
  Polygon2D<Points<double>, double>* const* const holes = poly.holes ? poly.holes->items : nullptr;
  const auto pos = [&](int loop, int corner) -> const Vec2<double>& {
    return (loop == 0 ? outline : holes[loop - 1])->corners.items[corner];
  };
  for (int i = 0; i < records.count; ++i) {
    const Rec& r = records.items[i];
    if (r.IsConnected() && segment.MeetsConnection(pos(r.fromLoop, r.fromCorner), pos(r.toLoop, r.toCorner)))
      return i;
  }
  return -1;
}

// The segment a-b meets the polygon as IhToLwPol_IsEdgeABIntersectPolFnc
// finds it. With the grid, `own` (null, or two of them) hold a connection
// and an edge that stopped earlier segments like this one: they are tried
// first, and whatever stops this one is kept in the first. The answer is an
// "any", so the order of the tests does not change it.
bool SegmentBlocked(const IhWrap& poly, const DynamicArray<Rec>& records, int ia, int ib, const Vec2<double>& a,
                    const Vec2<double>& b, double len, double tol, IhEdgeGrid* grid, const MeetLimits* plainLimits,
                    Blocker* own, Blocker* own2, const LoopBlocks* blocks) {
  // With the grid or the limits, boxes farther apart than their pad are
  // passed over, and segments far apart are turned away by their signs.
  const MeetLimits plain;
  const MeetLimits& lim = grid ? grid->limits : (plainLimits ? *plainLimits : plain);
  if (!grid) return PlainBlocked(poly, records, ia, ib, a, b, len, tol, lim, blocks);
  const GridSegment segment(a, b, ia, ib, len, tol, lim);
  const IhEdgeGrid::EdgeData* const edges = grid->data.data();
  const auto meetsEdge = [&](int e) { return segment.Meets(edges[e]); };
  const auto meetsConnection = [&](int i) {
    const Rec& r = records.items[i];
    if (!r.IsConnected()) return false;
    return segment.MeetsConnection(poly.Pos(r.fromLoop, r.fromCorner), poly.Pos(r.toLoop, r.toCorner));
  };
  // Tries a hint set; the edge and its neighbours on its loop.
  int found = -1;  // the edge that stopped the segment
  const auto aroundEdge = [&](int e) {
    return grid->AroundEdge(e, [&](int k) {
      if (!meetsEdge(k)) return false;
      found = k;
      return true;
    });
  };
  const auto keep = [&](int record, int edge, bool byEdge) {
    if (own) *own = {record, edge, byEdge};
    return true;
  };
  // The kind that stopped the last one first.
  const auto byRecord = [&](const Blocker* h) {
    return h->record >= 0 && h->record < records.count && meetsConnection(h->record);
  };
  for (Blocker* h : {own, own2}) {
    if (!h) continue;
    if (h->byEdge) {
      if (h->edge >= 0 && aroundEdge(h->edge)) return keep(own ? own->record : -1, found, true);
      if (byRecord(h)) return keep(h->record, own ? own->edge : -1, false);
    } else {
      if (byRecord(h)) return keep(h->record, own ? own->edge : -1, false);
      if (h->edge >= 0 && aroundEdge(h->edge)) return keep(own ? own->record : -1, found, true);
    }
  }
  if (!grid->recordsByCell) {
    const int i = FirstMeeting(segment, poly, records);
    if (i >= 0) return keep(i, own ? own->edge : -1, false);
  }
  int recordHit = -1, edgeHit = -1;
  const auto passOver = [&](const IhEdgeGrid::Run& r) { return segment.PassesOver(r.x0, r.y0, r.x1, r.y1); };
  if (!grid->Any(a, b, meetsConnection, passOver, meetsEdge, &recordHit, &edgeHit))
    return false;
  if (recordHit >= 0) return keep(recordHit, own ? own->edge : -1, false);
  return keep(own ? own->record : -1, edgeHit, true);
}

}  // namespace

bool IhToLwPol_IsEdgeABIntersectPolFnc(const IhWrap& poly, const DynamicArray<Rec>& records, int ia,
                                       int ib, const Vec2<double>& a, const Vec2<double>& b,
                                       double len, double tol, IhEdgeGrid* grid) {
  return SegmentBlocked(poly, records, ia, ib, a, b, len, tol, grid, nullptr, nullptr, nullptr);
}

bool IhToLwPolFnc(DynamicArray<int>& out, DynamicArray<Rec>& scratch, const IhWrap& poly, bool align,
                  double tol) {
  out.Reset();
  const int no = poly.outline ? poly.CornerCount(0) : 0;
  if (no == 0) return false;
  const int holes = poly.HoleCount();
  if (holes == 0) {
    for (int c = 0; c < no; ++c) out.Add(poly.PointAt(0, c), no);
    return true;
  }

  thread_local BridgeWork threadWork;
  const ScratchLease<BridgeWork> lease(threadWork, threadWork.inUse);
  BridgeWork& work = *lease;
  scratch.ReAlloc(holes);
  std::vector<BBox2D<double>>& holeBox = work.holeBox;
  holeBox.assign(static_cast<std::size_t>(holes), BBox2D<double>());
  int usable = 0;
  int holeCorners = 0;
  for (int h = 0; h < holes; ++h) {
    Rec& r = scratch.items[h];
    r = Rec();
    r.length = kNone;
    const Polygon2D<Points<double>, double>& f = poly.Loop(h + 1);
    if (poly.finite ? f.IsEmpty() || f.corners.count < 2 : !Usable(f)) {
      r.flags = Rec::Unusable;
      continue;
    }
    ++usable;
    holeCorners += f.corners.count;
    // The form's box is its corners' box, grown in ring order as
    // SetPntArray grows it.
    BBox2D<double>& box = holeBox[static_cast<std::size_t>(h)];
    box = f.box;
    r.centre = (box.min + box.max) * 0.5;
    r.radius = (r.centre - box.min).Len();
    r.radius2 = r.radius * r.radius;
  }
  // An outline that is not finite cannot be measured against; no hole is
  // reached and the outline stays as it is.
  const bool outlineFinite = poly.finite || AllFinite(poly.Loop(0).corners.items, no);

  if (outlineFinite) {
    // The extent of the loops searched, for the bounds of the crossing and
    // shadow tests (MeetLimits).
    // The outline's part is its form's box (grown from its first corner by
    // the same comparisons).
    const BBox2D<double>& ob = poly.Loop(0).box;
    double x0 = ob.min.x, x1 = ob.max.x, y0 = ob.min.y, y1 = ob.max.y;
    for (int h = 0; h < holes; ++h) {
      if (scratch.items[h].flags & Rec::Unusable) continue;
      const BBox2D<double>& b = holeBox[static_cast<std::size_t>(h)];
      x0 = CellGrid::Min(x0, b.min.x);
      x1 = CellGrid::Max(x1, b.max.x);
      y0 = CellGrid::Min(y0, b.min.y);
      y1 = CellGrid::Max(y1, b.max.y);
    }
    const MeetLimits limits = LimitsOver(x0, y0, x1, y1, tol);
    // Small polygons test every edge; the grid would cost more than it saves.
    IhEdgeGrid* grid = nullptr;
    CornerTrees* byX = nullptr;
    ConnectedEnds& ends = work.ends;
    ends.Reset();
    const LoopBlocks* blocks = nullptr;
    if (no + holeCorners >= (usable == 1 ? kEdgeGridFromOneHole : kEdgeGridFrom)) {
      work.grid.Build(poly, scratch, tol);
      grid = &work.grid;
      work.trees.Build(poly, scratch);
      byX = &work.trees;
      ends.Use(poly.points->pnt.count, no + holeCorners);
    } else if (no + holeCorners >= kBlocksFrom) {
      work.blocks.Build(poly, scratch);
      blocks = &work.blocks;
    }
    HoleSearch search(work.search, scratch, poly, tol, limits.sure, holeBox, usable, grid, byX, ends, &limits,
                      blocks);
    // A loop's points and count, read once: the search changes neither.
    const int* const outlinePnt = poly.Loop(0).ring->items;
    for (int j = 0; j < no; ++j)
      search.From(0, j, outlinePnt[j]);
    for (;;) {
      int k = 0;
      while (k < holes && !(scratch.items[k].IsConnected() && !(scratch.items[k].flags & Rec::Expanded))) ++k;
      if (k == holes) break;
      search.Expand(k);
      // With every usable hole expanded a search finds nothing to try.
      if (search.Live() == 0) continue;
      const int* const pnt = poly.Loop(k + 1).ring->items;
      const int n = poly.CornerCount(k + 1);
      for (int l = 0; l < n; ++l)
        search.From(k + 1, l, pnt[l]);
    }
  }
  work.Trim(no + holeCorners);

  out.ReAllocMem(2 * holes + no + holeCorners);
  bool ok = true;
  IhPntI pos;
  int selfSteps = 0;
  for (int step = 0; step < 2 * usable; ++step) {
    const int f = Rec::FindNext(scratch, pos, poly);
    if (f < 0) {
      // Only the outline can run out of connections: the holes not reached
      // are left out and the outline is closed below.
      ok = false;
      break;
    }
    Rec& r = scratch.items[f];
    int target = 0;
    IhPntI next;
    if (!(r.flags & Rec::WalkedOnce)) {
      target = r.fromCorner;
      next = {r.toLoop, r.toCorner};
      r.flags |= Rec::WalkedOnce;
    } else {
      target = r.toCorner;
      next = {r.fromLoop, r.fromCorner};
      r.flags |= Rec::WalkedTwice;
    }
    const bool self = pos.loop == 0 && target == pos.corner;
    if (!self || selfSteps++ == 0) {
      EmitRun(out, poly, pos.loop, pos.corner, target);
      if (!r.IsSingular(poly)) Emit(out, poly.PointAt(pos.loop, target), 1);
    }
    pos = next;
  }
  if (out.count == 0) {
    for (int c = 0; c < no; ++c) out.Add(poly.PointAt(0, c), no);
  } else {
    const int first = out.items[0];
    for (int c = pos.loop == 0 ? pos.corner : no; c < no; ++c) {
      const int p = poly.PointAt(0, c);
      if (p == first) break;
      Emit(out, p, no);
    }
  }
  if (align && out.count >= 3) AlignPolNormFnc<double, Points<double>>(*poly.points, out, poly.normal);
  return ok;
}

bool IhToLwPolFnc(DynamicArray<int>& out, DynamicArray<Rec>& scratch, const PolygonIsland<double>& island,
                  bool align, double tol) {
  out.Reset();
  const int loops = island.loops.count;
  if (loops == 0 || !island.points) return false;
  const Points<double>& pts = *island.points;
  // The point indices of each loop; a run outside the corner array is empty.
  std::vector<std::unique_ptr<DynamicArray<int>>> rings;
  rings.reserve(static_cast<std::size_t>(loops));
  for (int l = 0; l < loops; ++l) {
    auto ring = std::make_unique<DynamicArray<int>>();
    const Interval& run = island.loops.items[l];
    if (run.start >= 0 && run.count > 0 && run.count <= island.corners.count - run.start) {
      ring->ReAlloc(run.count);
      for (int k = 0; k < run.count; ++k) ring->items[k] = island.corners.items[run.start + k].pnt;
    }
    rings.push_back(std::move(ring));
  }
  DynamicArray<int>& outline = *rings[0];
  for (int k = 0; k < outline.count; ++k)
    if (outline.items[k] < 0 || outline.items[k] >= pts.pnt.count) return false;
  if (outline.count == 0) return false;
  auto keepOutline = [&](bool ok) {
    out.Reset();
    out.AddArray(outline);
    return ok;
  };
  if (loops == 1) return keepOutline(true);

  // The plane: the island's normal, else the outline's first corner that has
  // one; X from the first outline point towards the next one apart from it.
  Vec3<double> n;
  if (!island.CalcSurfNorm(n) && !CalcPolNormShiftFnc<double>(pts, outline, n)) return keepOutline(false);
  const Vec3<double>& o = pts.pnt.items[outline.items[0]].pos;
  CSys<double> frame;
  bool framed = false;
  for (int k = 1; k < outline.count && !framed; ++k)
    framed = frame.AllocOrigin_IPntNorm_Kup(o, pts.pnt.items[outline.items[k]].pos, n);
  if (!framed) return keepOutline(false);

  Polygon2D<Points<double>, double> outlineForm(pts, outline, true, false, false, &frame, false);
  if (outlineForm.IsEmpty()) return keepOutline(false);
  Container<Polygon2D<Points<double>, double>> holes;
  for (int l = 1; l < loops; ++l) {
    auto* f = new Polygon2D<Points<double>, double>(pts, *rings[static_cast<std::size_t>(l)], false, false, false,
                                                    &frame, false);
    holes.items = MoveItemToCont(holes.items, holes.count, holes.capacity, f, loops - 1);
  }
  Pol2DIHWrap<double, Points<double>> wrap;
  wrap.points = &pts;
  wrap.outline = &outlineForm;
  wrap.holes = &holes;
  wrap.normal = n;
  return IhToLwPolFnc(out, scratch, wrap, align, tol);
}

template <class T, class P>
void AlignPolNormFnc(const P& pts, DynamicArray<int>& ring, const Vec3<T>& n) {
  for (int r = 0; r < ring.count; ++r) {
    Vec3<T> got;
    if (CalcSurfNormFnc<T>(pts, ring, got, T(0.001))) {
      if (got.Angle(n) >= std::numbers::pi_v<T> / 4) FlipPolNorm<T>(ring);
      return;
    }
    // The last entry to the front.
    const int last = ring.items[ring.count - 1];
    for (int i = ring.count - 1; i > 0; --i) ring.items[i] = ring.items[i - 1];
    ring.items[0] = last;
  }
}

template struct HConnect<double>;
template void AlignPolNormFnc<double, Points<double>>(const Points<double>&, DynamicArray<int>&,
                                                      const Vec3<double>&);

// ------------------------------------------------------ polygons with holes

namespace {

// Removes repeated neighbours, the wrap from last to first included.
void DropRepeats(DynamicArray<int>& ring) {
  // In locals: the stores into the ring could otherwise reach its count.
  int* const r = ring.items;
  const int n = ring.count;
  if (n <= 0) return;
  // Told first in a pass without a branch, whose comparisons run side by
  // side: a bridged ring seldom repeats a point.
  unsigned repeats = 0;
  for (int i = 1; i < n; ++i) repeats |= r[i] == r[i - 1] ? 1u : 0u;
  if (repeats == 0 && (n == 1 || r[n - 1] != r[0])) return;
  int w = 1;
  int last = r[0];
  for (int i = 1; i < n; ++i) {
    const int v = r[i];
    if (v != last) {
      r[w++] = v;
      last = v;
    }
  }
  while (w > 1 && r[w - 1] == r[0]) --w;
  ring.count = w;
}

// The outline's edges by height: per band of heights, the edges within tol
// of it, so that the in-outline test of a hole corner walks only the edges
// that can count for it (WindingEdgeStep: every other edge lies wholly above
// or below the point by more than tol). Each edge also goes to the band on
// either side of its range, far more than the rounding of the band mapping.
// Outlines too small, too flat against tol, or whose edges would fill too
// many bands, are walked whole.
class OutlineBands {
 public:
  // The arrays the bands live in, kept by the caller for reuse.
  struct Arrays {
    std::vector<int> start, edges, fill;
  };
  // Not built yet: Where walks every edge until Build.
  OutlineBands(const PolPlane& outline, double tol, Arrays& arrays)
      : outline_(outline), poly_(outline.corners), tol_(tol), arrays_(arrays), start_(arrays.start),
        edges_(arrays.edges) {
    start_.clear();
  }

  // The bands, once (a finite outline).
  void Build() {
    if (built_) return;
    built_ = true;
    const PolPlane& outline = outline_;
    const double tol = tol_;
    const int n = poly_.count;
    if (n < kFrom) return;
    y0_ = outline.box.min.y;
    const double height = outline.box.max.y - y0_;
    const double scale = std::fabs(outline.box.min.y) + std::fabs(outline.box.max.y) + height;
    bands_ = n;
    h_ = height / bands_;
    if (!(h_ > 4 * (tol + 1e-12 * scale))) return;
    start_.assign(static_cast<std::size_t>(bands_) + 1, 0);
    const auto range = [&](int i, int& b0, int& b1) {
      const double ya = poly_.items[i].y, yb = poly_.items[i + 1 < n ? i + 1 : 0].y;
      b0 = std::max(Band(CellGrid::Min(ya, yb) - tol) - 1, 0);
      b1 = std::min(Band(CellGrid::Max(ya, yb) + tol) + 1, bands_ - 1);
    };
    std::size_t total = 0;
    for (int i = 0; i < n; ++i) {
      int b0 = 0, b1 = 0;
      range(i, b0, b1);
      // A negative tol can leave an edge no band (the walk never counts it).
      if (b1 < b0) continue;
      total += static_cast<std::size_t>(b1 - b0 + 1);
      for (int b = b0; b <= b1; ++b) ++start_[static_cast<std::size_t>(b) + 1];
    }
    if (total > static_cast<std::size_t>(16) * static_cast<std::size_t>(n)) {
      start_.clear();
      return;
    }
    for (std::size_t b = 1; b < start_.size(); ++b) start_[b] += start_[b - 1];
    edges_.resize(total);
    std::vector<int>& fill = arrays_.fill;
    fill.assign(start_.begin(), start_.end() - 1);
    for (int i = 0; i < n; ++i) {
      int b0 = 0, b1 = 0;
      range(i, b0, b1);
      for (int b = b0; b <= b1; ++b) edges_[static_cast<std::size_t>(fill[static_cast<std::size_t>(b)]++)] = i;
    }
  }

  // IsPntInPolygonFnc(p, outline corners, tol); p finite.
  e_InOutEdge Where(const Vec2<double>& p, double tol) const {
    if (start_.empty()) return IsPntInPolygonFnc<double>(p, poly_, tol);
    const int n = poly_.count;
    const int b = Band(p.y);
    int winding = 0;
    for (int k = start_[static_cast<std::size_t>(b)]; k < start_[static_cast<std::size_t>(b) + 1]; ++k) {
      const int i = edges_[static_cast<std::size_t>(k)];
      const int s = WindingEdgeStep(p, poly_.items[i], poly_.items[i + 1 < n ? i + 1 : 0], tol);
      if (s == kWindingOnEdge) return InOutEdge_Edge;
      winding += s;
    }
    return winding != 0 ? InOutEdge_In : InOutEdge_Out;
  }

 private:
  static constexpr int kFrom = 16;  // below, a walk over every edge is as quick
  int Band(double y) const {
    const double f = (y - y0_) / h_;
    return f <= 0 ? 0 : (f >= bands_ - 1 ? bands_ - 1 : static_cast<int>(f));
  }

  const PolPlane& outline_;
  const DynamicArray<Vec2<double>>& poly_;
  double tol_;
  Arrays& arrays_;
  bool built_ = false;
  double y0_ = 0, h_ = 0;
  int bands_ = 0;
  std::vector<int>& start_;
  std::vector<int>& edges_;
};

// No outline edge comes within tol of the box b (which lies within tol of
// the outline's box), by a margin far above the rounding of the
// in-outline walk (IsPntInPolygonFnc). Then that walk gives every point
// of b the same answer, and never Edge: no foot it projects lies within
// tol, and each edge it counts is one that the ray from the point to +x
// crosses, its crossing computed far from the point on the right side;
// so it counts the winding number, which is the same over a box that no
// edge meets. An edge is clear of b when their boxes lie apart by the
// margin m, or when all four corners of b widened by m lie on one side of
// its line beyond the rounding of their cross products (the line taken
// through the edge's first end and its rounded direction stays within
// 2e-16 S of the edge, far inside the margin). A tol that is negative or
// not a number, and coordinates whose products might overflow, are not
// judged.
bool ClearOfOutline(const PolPlane& outline, const BBox2D<double>& b, double tol) {
  if (!(tol >= 0 && tol <= 1e150)) return false;
  const BBox2D<double>& o = outline.box;
  const double s = CellGrid::Max(CellGrid::Max(std::fabs(o.min.x), std::fabs(o.max.x)),
                                 CellGrid::Max(std::fabs(o.min.y), std::fabs(o.max.y)));
  if (!(s <= 1e150)) return false;
  const double m = tol + 1e-9 * (s + tol) + 1e-290;
  const double x0 = b.min.x - m, x1 = b.max.x + m, y0 = b.min.y - m, y1 = b.max.y + m;
  // Every coordinate difference below stays under 2 (s + 2 m) in size.
  const double reach = 2 * (s + 2 * m);
  const BBox2D<double>* e = outline.edgeBoxes.items;
  const Vec2<double>* c = outline.corners.items;
  const int n = outline.corners.count;
  for (int j = 0; j < n; ++j) {
    if (e[j].max.x < x0 || e[j].min.x > x1 || e[j].max.y < y0 || e[j].min.y > y1) continue;
    const Vec2<double>& a = c[j];
    const Vec2<double> d = c[j + 1 < n ? j + 1 : 0] - a;
    const double bound = 1e-15 * (std::fabs(d.x) + std::fabs(d.y)) * reach + 1e-290;
    const double f00 = d.x * (y0 - a.y) - d.y * (x0 - a.x), f10 = d.x * (y0 - a.y) - d.y * (x1 - a.x);
    const double f01 = d.x * (y1 - a.y) - d.y * (x0 - a.x), f11 = d.x * (y1 - a.y) - d.y * (x1 - a.x);
    const bool above = f00 > bound && f10 > bound && f01 > bound && f11 > bound;
    const bool below = f00 < -bound && f10 < -bound && f01 < -bound && f11 < -bound;
    if (!above && !below) return false;
  }
  return true;
}

// IsPntInPolygonFnc(p, outline corners, tol) == Out for a finite p and a
// finite outline. An edge whose ends lie both above p.y + tol, both below
// p.y - tol or both left of p.x - tol adds nothing to that walk (its first
// tests turn it away): told here from the edge's box, whose bounds are its
// ends' coordinates, so the walk reads one box per edge (a small outline's
// too: a box costs less than those first tests).
bool OutsideOutline(const PolPlane& outline, const Vec2<double>& p, double tol) {
  const int n = outline.corners.count;
  const double above = p.y + tol, below = p.y - tol, left = p.x - tol;
  const BBox2D<double>* box = outline.edgeBoxes.items;
  const Vec2<double>* c = outline.corners.items;
  int winding = 0;
  for (int i = 0; i < n; ++i) {
    const BBox2D<double>& e = box[i];
    if (e.min.y > above || e.max.y < below || e.max.x < left) continue;
    const int s = WindingEdgeStep(p, c[i], c[i + 1 < n ? i + 1 : 0], tol);
    if (s == kWindingOnEdge) return false;
    winding += s;
  }
  return winding == 0;
}

// With tryClear of LeavesOutline: -1 when the hole's box b is not clear of
// the outline (ClearOfOutline), else whether its corner p lies outside it.
[[gnu::noinline]] int LeavesWhenClear(const PolPlane& outline, const BBox2D<double>& b, const Vec2<double>& p,
                                      double tol) {
  if (!ClearOfOutline(outline, b, tol)) return -1;
  return OutsideOutline(outline, p, tol) ? 1 : 0;
}

constexpr int kClearHolesUpTo = kMostHoles;

// A hole reaching outside its outline: some corner lies outside it,
// farther than tol from its boundary. Bridged in, it would make the ring
// cross itself. A corner on the outline (a hole touching it from inside)
// does not count. With tryClear, a hole whose box no outline edge comes
// near is judged by its first corner (ClearOfOutline).
bool LeavesOutline(const PolPlane& outline, OutlineBands& bands, const PolPlane& h, double tol, bool tryClear) {
  const BBox2D<double>& o = outline.box;
  const BBox2D<double>& b = h.box;
  if (b.min.x < o.min.x - tol || b.min.y < o.min.y - tol || b.max.x > o.max.x + tol || b.max.y > o.max.y + tol)
    return true;
  if (tryClear && h.corners.count > 0) {
    const int leaves = LeavesWhenClear(outline, b, h.corners.items[0], tol);
    if (leaves >= 0) return leaves > 0;
  }
  bands.Build();
  for (int i = 0; i < h.corners.count; ++i)
    if (bands.Where(h.corners.items[i], tol) == InOutEdge_Out) return true;
  return false;
}

// The forms of one AllocPol(loops) call: the outline's and the holes', laid
// one after another in a block kept per thread, so that a polygon with holes
// allocates no form of its own until it keeps one. The hole list points into
// the block and owns nothing (its count goes back to 0 before it is freed).
struct LoopForms {
  bool inUse = false;
  std::vector<std::max_align_t> block;
  Container<PolPlane> holes;
  OutlineBands::Arrays bands;

  ~LoopForms() { holes.count = 0; }
  // Room for forms of the given corner counts; earlier forms are gone.
  void Prepare(std::size_t bytes) {
    const std::size_t units = (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    if (block.size() < units) block.resize(units);
    holes.count = 0;
  }
  // Blocks past this size are given back after the call.
  static constexpr std::size_t kKeepUpTo = std::size_t{1} << 20;
  void Trim() {
    if (block.size() * sizeof(std::max_align_t) > kKeepUpTo) std::vector<std::max_align_t>().swap(block);
    if (holes.capacity > 4096) holes.ResetMem();
    if (bands.edges.size() > kKeepUpTo / sizeof(int)) bands = OutlineBands::Arrays();
  }
};

// Ends the forms made in a LoopForms block when the call leaves.
struct EndForms {
  PolPlane* outline = nullptr;
  LoopForms& forms;
  ~EndForms() {
    for (int h = 0; h < forms.holes.count; ++h) forms.holes.items[h]->~PolPlane();
    forms.holes.count = 0;
    if (outline) outline->~PolPlane();
    forms.Trim();
  }
};

// The connection records and the bridged ring of one call, kept per thread
// (so polygons may still be bridged on several threads at once).
struct BridgeArrays {
  bool inUse = false;
  DynamicArray<HConnect<double>> records;
  DynamicArray<int> ring;
};

// Bridges the hole forms (laid in `outline`'s frame) into pol's corners, as
// AddPolHoles describes, leaving pol's planar form as it is. cornerNormal:
// null, or the corner normal of pol's corners already found. finite: the
// forms were found finite, and so are the points of their corners (a point
// not finite lays a corner that is not).
bool BridgeHoles(Pol& pol, const PolPlane& outline, Container<PolPlane>& holes, double tol,
                 const Vec3<double>* cornerNormal, bool finite, BridgedTurn* turn = nullptr) {
  Pol2DIHWrap<double, Points<double>> wrap;
  wrap.points = pol.points;
  wrap.outline = &outline;
  wrap.holes = &holes;
  wrap.finite = finite;
  // The corner normal of the outline; where its first, second and last
  // corners lie on a line, the first corner that has one, else the plane's.
  if (cornerNormal) {
    wrap.normal = *cornerNormal;
  } else if (!CalcSurfNormFnc<double>(*pol.points, pol.corners, wrap.normal, 0.001) &&
             !CalcPolNormShiftFnc<double>(*pol.points, pol.corners, wrap.normal)) {
    wrap.normal = outline.frame.K;
  }
  thread_local BridgeArrays threadArrays;
  const ScratchLease<BridgeArrays> lease(threadArrays, threadArrays.inUse);
  BridgeArrays& a = *lease;
  const bool ok = IhToLwPolFnc(a.ring, a.records, wrap, false, tol);
  // The alignment IhToLwPolFnc would make. A ring that starts with the
  // outline's first two corners and ends with its last has the corner
  // normal found already: the same one, so it keeps its turn.
  const DynamicArray<int>& r = a.ring;
  const DynamicArray<int>& o = pol.corners;
  const bool known = cornerNormal && r.count >= 3 && o.count >= 3 && r.items[0] == o.items[0] &&
                     r.items[1] == o.items[1] && r.items[r.count - 1] == o.items[o.count - 1];
  if (r.count >= 3 && !known) AlignPolNormFnc<double, Points<double>>(*pol.points, a.ring, wrap.normal);
  const int made = a.ring.count;
  DropRepeats(a.ring);
  // The ring's planar form will be laid in the outline's frame (noted), so
  // its corners are those of its loops' forms where the ring is theirs as
  // it came (not turned, nothing dropped).
  if (turn && finite && known && a.ring.count == made && made >= Pol::kTurnNoteFrom)
    TurnFromLoops(wrap, a.ring, a.records, *turn);
  if (a.ring.count >= 2) {
    pol.corners.Reset();
    pol.corners.AddArray(a.ring);
  }
  if (a.ring.capacity > 1 << 16) a.ring.FreeBuffer();
  if (a.records.capacity > 1 << 12) a.records.FreeBuffer();
  if (finite)
    pol.RefreshBoxOfFinite();
  else
    pol.RefreshBox();
  return ok;
}

}  // namespace

Pol::Pol(Points<double>& pts, Container<DynamicArray<int>>& loops, double tol) : points(&pts) {
  AllocPol(loops, tol);
}

bool Pol::AllocPol(Container<DynamicArray<int>>& loops, double tol) {
  if (loops.count == 0 || !loops.items[0]) return false;
  if (loops.count > 1) {
    // Room for the bridged ring (every corner of every loop, and each hole's
    // bridge there and back), so that taking it needs no second buffer.
    long long room = 0;
    for (int l = 0; l < loops.count; ++l)
      if (loops.items[l]) room += loops.items[l]->count + 2;
    if (room <= std::numeric_limits<int>::max()) corners.ReAllocMem(static_cast<int>(room));
  }
  // The box is set once the ring is known: bridging sets it over the
  // bridged ring.
  if (!TakeCorners(loops.items[0]->items, loops.items[0]->count)) return false;
  if (loops.count == 1) {
    SetBox();
    // Alloc2d's form, without asking for a bridging's frame.
    plane = PolPlane::Make(*points, corners, true, true, false, nullptr, false);
    return true;
  }
  // The outline's form and the holes' live in the thread's block; the
  // polygon keeps a copy of the outline's only where it keeps the outline
  // as it is (as Alloc2d would have made it).
  thread_local LoopForms threadForms;
  const ScratchLease<LoopForms> lease(threadForms, threadForms.inUse);
  LoopForms& forms = *lease;
  std::size_t bytes = PolPlane::BlockBytes(corners.count);
  for (int l = 1; l < loops.count; ++l)
    if (loops.items[l]) bytes += PolPlane::BlockBytes(loops.items[l]->count);
  forms.Prepare(bytes);
  char* next = reinterpret_cast<char*>(forms.block.data());
  EndForms end{nullptr, forms};
  // The outline's frame made here as the form would make it, so that its
  // normal, where the frame found one, serves the bridging as the corner
  // normal of the same three corners (a ring of two takes no frame).
  CSys<double> frame;
  const int n = corners.count;
  const bool framed = n >= 3 && frame.AllocPol(P(0), P(1), P(n - 1));
  PolPlane* const outline =
      PolPlane::MakeAt(next, *points, corners, true, true, false, n >= 3 ? &frame : nullptr, false);
  end.outline = outline;
  next += PolPlane::BlockBytes(corners.count);
  // Without a plane of its own the outline cannot take holes.
  if (outline->IsEmpty() || !FiniteForm(*outline)) {
    SetBox();
    plane = outline->Clone();
    return false;
  }

  bool ok = true;
  Container<PolPlane>& holes = forms.holes;
  OutlineBands bands(*outline, tol, forms.bands);
  // The box test of every outline edge per hole costs less than the bands
  // and a walk per corner while the holes are few.
  const bool tryClear = loops.count - 1 <= kClearHolesUpTo;
  const int together = tryClear && loops.count > 2 && outline->corners.count >= kTogetherFrom
                           ? TakeHolesTogether(*points, loops, *outline, holes, next, tol)
                           : -1;
  if (together >= 0) {
    ok = together > 0;
  } else {
    for (int l = 1; l < loops.count; ++l) {
      if (!loops.items[l]) continue;
      PolPlane* f = PolPlane::MakeAt(next, *points, *loops.items[l], false, true, false, &outline->frame, outline->orient);
      const bool keep = [&] {
        if (!UsableHoleForm(*f, tol, ok)) return false;
        if (LeavesOutline(*outline, bands, *f, tol, tryClear)) {
          ok = false;
          return false;
        }
        return true;
      }();
      if (!keep) {
        f->~PolPlane();
        continue;
      }
      next += PolPlane::BlockBytes(loops.items[l]->count);
      holes.items = MoveItemToCont(holes.items, holes.count, holes.capacity, f, 4);
    }
  }
  if (holes.count == 0) {
    SetBox();
    plane = outline->Clone();
    return ok;
  }
  plane.ResetObj();
  if (framed) NoteFrame(frame, P(0), P(1), P(n - 1));
  // The bridged ring has at most the room's corners.
  BridgedTurn* turn = nullptr;
  if (framed && corners.capacity >= kTurnNoteFrom) {
    thread_local BridgedTurn threadTurn;
    turn = &threadTurn;
  }
  const bool bridged = BridgeHoles(*this, *outline, holes, tol, framed ? &frame.K : nullptr, true, turn);
  if (turn && turn->found) {
    NoteTurn(turn->corners, turn->crossings, turn->acw);
    turn->found = false;
    if (turn->corners.capacity > 1 << 16) turn->corners.FreeBuffer();
  }
  return bridged && ok;
}

bool Pol::AddPolHoles(Container<PolPlane>& holes, double tol) {
  if (!plane.Obj()) Alloc2d();
  if (plane->IsEmpty()) return holes.count == 0;
  const bool ok = BridgeHoles(*this, *plane, holes, tol, nullptr, false);
  plane.ResetObj();
  return ok;
}

void Pol::AddPolHolesLegacy(Container<PolPlane>& holes, double tol) {
  if (!plane.Obj()) Alloc2d();
  DynamicArray<int> ring;
  AddPolHolesTemplate(ring, *plane, holes, tol);
  plane.ResetObj();
  DropRepeats(ring);
  if (ring.count >= 2) {
    corners.Reset();
    corners.AddArray(ring);
  }
  SetBox();
}

void AddPolHolesTemplate(DynamicArray<int>& out, const PolPlane& outline, const Container<PolPlane>& holes,
                         double tol) {
  out.Reset();
  const int no = outline.corners.count;
  if (no == 0 || !outline.ring) return;
  if (holes.count == 0) {
    out.AddArray(*outline.ring);
    return;
  }
  DynamicArray<int> outlineJumper(no);
  for (int i = 0; i < no; ++i) outlineJumper.items[i] = -1;
  DynamicArray2D<int, 1, 1> holeJumper;
  holeJumper.ReAllocMem(holes.count);
  for (int h = 0; h < holes.count; ++h) {
    const PolPlane* f = holes.items[h];
    const int m = f && f->ring ? f->corners.count : 0;
    holeJumper.Add(h, -1, 1, 1);  // brings the row into use, even an empty one
    holeJumper.itemCounts[h] = 0;
    for (int c = 0; c < m; ++c) holeJumper.Add(h, -1, m, 1);
  }
  DynamicArray<Vec2<int>> loops;
  const int k = CreateJumpers(outline, holes, outlineJumper, holeJumper, loops, tol);

  // Only holes a jumper reaches take part; counting the others would send
  // the walk around the outline a second time.
  int total = no + 2 * k;
  for (int h = 0; h < holes.count; ++h)
    for (int c = 0; c < holeJumper.Count(h); ++c)
      if (holeJumper(h, c) >= 0) {
        total += holeJumper.Count(h);
        break;
      }

  auto count = [&](int loop) { return loop < 0 ? no : holes.items[loop]->corners.count; };
  auto mark = [&](int loop, int c) { return loop < 0 ? outlineJumper.items[c] : holeJumper(loop, c); };
  auto point = [&](int loop, int c) { return loop < 0 ? outline.ring->items[c] : holes.items[loop]->ring->items[c]; };
  out.ReAllocMem(total);
  int loop = -1, corner = 0;
  bool crossed = false;
  for (int i = 0; i < total; ++i) {
    out.Add(point(loop, corner), total);
    const int j = mark(loop, corner);
    if (j < 0 || crossed) {
      corner = (corner + 1) % count(loop);
      crossed = false;
      continue;
    }
    const Vec2<int>& ends = loops.items[j];
    const int other = ends.x == loop ? ends.y : ends.x;
    int target = -1;
    for (int c = 0; c < count(other) && target < 0; ++c)
      if (mark(other, c) == j) target = c;
    if (target < 0) break;  // cannot happen: a jumper marks both its corners
    loop = other;
    corner = target;
    crossed = true;
  }
}
