// Pol: point, edge and cut tests, hole separation, edge export, equality,
// plane and line tests and drawing.

#include <cmath>
#include <numbers>

#include "foundation/math/CSys.h"
#include "foundation/math/PlanarPredicates.h"
#include "foundation/math/VectorArray.h"
#include "foundation/text/DynamicString.h"
#include "geometry/BaseViewport.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/mesh/DistPntEdg.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/PolTopo.h"

namespace {

// Answers tolerance-based questions about a polygon, splits a ring with bridged holes into plain
// loops, and exports or draws its edges. The code reads `corners` as a cyclic list of point
// indices, in which edge i runs from corner i to corner (i + 1) % n. Tests that need an inside or
// a turning sense also read Plane(), whose frame maps world points to 2D and whose own corner list
// must match `corners` position by position. ExportEdges builds on SeparateIh, so bridges are gone
// before segments are made.
constexpr double kZeroLen = 1e-10;
constexpr double kTwoPi = 2 * std::numbers::pi;

// A vector no longer than kZeroLen becomes zero instead of being divided by a vanishing length.
Vec2<double> UnitOrZero(const Vec2<double>& v) { return v.Len() <= kZeroLen ? Vec2<double>() : v.Unit(); }

// Compares per axis, not by distance: with tol 1 an offset of (0.9, 0.9) passes although its
// length is about 1.27.
bool Near2(const Vec2<double>& a, const Vec2<double>& b, double tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}

bool Near3(const Vec3<double>& a, const Vec3<double>& b, double tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

// One corner of the walk that separates loops.
struct Node {
  // `pos` is the place in the polygon's corner list and `pnt` the point index there. `prev` and
  // `next` are indices into the node array; removal only relinks neighbours, so these indices stay
  // valid during the walk.
  int pos, pnt, prev, next;
};

}  // namespace

// The test runs on the point's 2D image in the plane's frame, so height above the plane is not
// judged here; IsPntOnPolygonCS measures that.
bool Pol::IsPntInsidePolygon(const Vec3<double>& p, double tol) const {
  const PolPlane* f = Plane();
  if (!f || f->IsEmpty()) return false;
  Vec2<double> q;
  f->frame.CalcPntWorldToCs(q, p);
  return f->IsPntInsidePolygon2D(q, tol);
}

// Measures the distance to the unbounded plane, not to the outline. Dividing by the length of K
// gives a true distance even when K is not a unit vector, and a plane without a direction answers
// false.
bool Pol::IsPntOnPolygonCS(const Vec3<double>& p, double tol) const {
  const PolPlane* f = Plane();
  if (!f || f->IsEmpty()) return false;
  const Vec3<double>& z = f->frame.K;
  const double len = z.Len();
  if (!(len > 0)) return false;
  return std::fabs(z.Dot(p) - z.Dot(f->frame.origin)) / len < tol;
}

bool Pol::IsPntOnEdgePolygon(const Vec3<double>& p, double tol) const {
  const int n = corners.count;
  for (int i = 0; i < n; ++i)
    if (DistPntEdg(p, P(i), P((i + 1) % n)) < tol) return true;
  return false;
}

// Reports the first edge in list order within tol, not the nearest. Near corner 2 that is edge 1
// with t = 1, while near corner 0 it is edge 0 with t = 0. Without a hit both outputs stay -1.
bool Pol::IsPntOnEdgePolygon(const Vec3<double>& p, int& edge, double& t, double tol) const {
  edge = -1;
  t = -1;
  const int n = corners.count;
  for (int i = 0; i < n; ++i) {
    const Vec3<double>& a = P(i);
    const Vec3<double>& b = P((i + 1) % n);
    if (!(DistPntEdg(p, a, b) < tol)) continue;
    edge = i;
    const Vec3<double> d = b - a;
    const double l2 = d.LenSq();
    // The parameter of the foot point along the edge, 0 at a and 1 at b; a zero-length edge would
    // divide by zero, so it starts from 0.
    t = l2 > 0 ? (p - a).Dot(d) / l2 : 0.0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    // Snaps to exact end values so callers can recognise a corner hit; when both ends are within
    // tol the second line wins and t is 1.
    if (Near3(p, a, tol)) t = 0;
    if (Near3(p, b, tol)) t = 1;
    return true;
  }
  return false;
}

// An edge is a bridge when the two-edge overload accepts it with some other edge; k starts at 1 so
// that it is not paired with itself.
bool Pol::IsJumperEdg(int edge) const {
  const int n = corners.count;
  if (edge < 0 || edge >= n) return false;
  for (int k = 1; k < n; ++k)
    if (IsJumperEdg(edge, (edge + k) % n)) return true;
  return false;
}

// Judges the cut by its direction where it leaves the boundary: that direction must fall within
// the corner's inside angle. Crossings with edges farther along are not looked for. The plane's 2D
// corners are indexed by corner position, hence the demand for equal counts.
bool Pol::IsCutEdgInsidePolygon(const PNTEDGPARAMPARAM& a, const PNTEDGPARAMPARAM& b, double tol) const {
  const PolPlane* f = Plane();
  const int n = corners.count;
  if (!f || f->IsEmpty() || f->corners.count != n || n < 2) return false;
  auto inList = [&](int pnt) {
    for (int i = 0; i < n; ++i)
      if (corners.items[i] == pnt) return true;
    return false;
  };
  auto isFree = [&](const PNTEDGPARAMPARAM& r) { return r.corner == -1 && r.edge == -1 && !inList(r.pnt); };
  const bool freeA = isFree(a), freeB = isFree(b);
  // A free point reaching a bridge edge lies in the polygon: bridges run
  // through its inside.
  if ((freeA && IsJumperEdg(b.edge)) || (freeB && IsJumperEdg(a.edge))) return true;
  if (freeA && freeB) return false;

  // `bnd` is the end that sits on the outline and supplies the angle, `tgt` only gives the
  // direction. With neither end free, a is the boundary end.
  const PNTEDGPARAMPARAM& bnd = freeA ? b : a;
  const PNTEDGPARAMPARAM& tgt = freeA ? a : b;
  const Vec2<double>* c2 = f->corners.items;
  Vec2<double> prev, cur, next;
  if (bnd.corner < 0) {
    if (bnd.edge < 0 || bnd.edge >= n) return false;
    prev = c2[bnd.edge];
    f->frame.CalcPntWorldToCs(cur, bnd.pos);
    next = c2[(bnd.edge + 1) % n];
  } else {
    if (bnd.corner >= n) return false;
    const int ip = (bnd.corner - 1 + n) % n, in = (bnd.corner + 1) % n;
    // The tip of a bridge spike: both sides of the corner are inside.
    if (corners.items[ip] == corners.items[in]) return true;
    prev = c2[ip];
    cur = c2[bnd.corner];
    next = c2[in];
  }
  // A cut starting on an edge end would give a zero direction, so the whole edge's direction is
  // used instead. On an edge from (0,0) to (4,0) with cur at (0,0), dPrev becomes (-1,0) and dNext
  // (1,0), a straight angle.
  const Vec2<double> dPrev = UnitOrZero(Near2(prev, cur, tol) ? prev - next : prev - cur);
  const Vec2<double> dNext = UnitOrZero(Near2(next, cur, tol) ? next - prev : next - cur);
  Vec2<double> t2;
  if (tgt.corner >= 0 && tgt.corner < n)
    t2 = c2[tgt.corner];
  else
    f->frame.CalcPntWorldToCs(t2, tgt.pos);
  const Vec2<double> dTgt = UnitOrZero(t2 - cur);

  const bool acw = f->orientKnown ? f->orient : CalcAcwOrient2dFnc(f->corners, corners);
  // Angles from the previous direction, measured in the polygon's turning
  // sense so that the inside lies between 0 and the corner's angle.
  auto turned = [&](const Vec2<double>& d) {
    const double ang = dPrev.Angle(d);
    const double cr = dPrev.Cross2D(d);
    return (acw ? cr > 0 : cr < 0) ? kTwoPi - ang : ang;
  };
  // For an anticlockwise corner at (0,0) with prev (0,1) and next (1,0), v is pi/2. A target
  // towards (1,1) gives u = pi/4 and is inside; one towards (-1,1) gives 7pi/4 and is outside.
  double u = turned(dTgt);
  const double v = turned(dNext);
  // Rounding can put a direction along the previous edge just under a full turn; it counts as 0,
  // so a cut running along either adjoining edge is accepted.
  if (u > kTwoPi - kZeroLen) u = 0;
  return u > -kZeroLen && u < v + kZeroLen;
}

// Appends the outline first and then the holes, as corner positions or as point indices; `closed`
// repeats the first entry at the end. A ring without repeated points is passed on whole. Otherwise
// the walk peels off inner loops and drops bridges, e.g. 0 4 5 6 4 0 1 2 3 yields outline 0 1 2 3
// and hole 4 5 6.
void Pol::SeparateIh(Container<DynamicArray<int>>& loops, bool closed, bool positions) const {
  const int n = corners.count;
  auto emit = [&](const DynamicArray<int>& loop) {
    DynamicArray<int>* out = loops.AddEmptyM(4);
    out->ReAllocMem(loop.count + 1);
    for (int k = 0; k < loop.count; ++k) out->Add(positions ? loop.items[k] : corners.items[loop.items[k]], loop.count);
    if (closed && loop.count > 0) out->Add(out->items[0], 1);
  };
  // Counts per point, kept locally so that separations may run at once on
  // several threads.
  int maxPnt = -1;
  for (int i = 0; i < n; ++i) maxPnt = corners.items[i] > maxPnt ? corners.items[i] : maxPnt;
  DynamicArray<int> occurs(maxPnt + 1);
  for (int i = 0; i < occurs.count; ++i) occurs.items[i] = 0;
  bool repeats = false;
  // The counts are used as a table indexed by point, so corner entries must not be negative.
  for (int i = 0; i < n; ++i) repeats |= ++occurs.items[corners.items[i]] > 1;
  if (!repeats) {
    DynamicArray<int> all(n);
    for (int i = 0; i < n; ++i) all.items[i] = i;
    emit(all);
    return;
  }

  DynamicArray<Node> ring(n);
  for (int i = 0; i < n; ++i) ring.items[i] = Node{i, corners.items[i], (i - 1 + n) % n, (i + 1) % n};
  int alive = n;
  auto remove = [&](int k) {
    ring.items[ring.items[k].prev].next = ring.items[k].next;
    ring.items[ring.items[k].next].prev = ring.items[k].prev;
    --alive;
  };
  Container<DynamicArray<int>> found;
  int cur = 0, start = 0;
  // Lists whose repeats no rule can resolve (5 2 3 5 2 3) would walk for
  // ever: after two full rounds without a removal the walk stops and keeps
  // the loops it found.
  int idle = 0;
  while (alive > 0 && idle <= 2 * alive) {
    ++idle;
    const int succ = ring.items[cur].next;
    const int sp = ring.items[start].pnt;
    // The walk has come round to `start` without meeting another split, so what remains in the
    // ring is the last loop.
    if (succ == start) {
      DynamicArray<int>* loop = found.AddEmptyM(4);
      int k = start;
      do {
        loop->Add(ring.items[k].pos, alive);
        k = ring.items[k].next;
      } while (k != start && ring.items[k].pnt != sp);
      break;
    }
    if (ring.items[succ].pnt == ring.items[cur].pnt) {
      --occurs.items[ring.items[cur].pnt];
      remove(cur);
      // `start` must stay on a node that is still linked, or the walk could never close on it.
      if (cur == start) start = succ;
      cur = succ;
      idle = 0;
      continue;
    }
    const int pred = ring.items[cur].prev;
    // Equal neighbours on both sides make cur the tip of a spike. In the example, once hole 4 5 6
    // is cut off, 0 4 0 remains; the 4 and one 0 go, which removes the bridge.
    if (ring.items[pred].pnt == ring.items[succ].pnt) {
      --occurs.items[ring.items[cur].pnt];
      --occurs.items[ring.items[pred].pnt];
      remove(cur);
      // With two nodes left pred and succ are the same node, which has to survive as the new cur.
      if (pred != succ) remove(pred);
      cur = start = succ;
      idle = 0;
      continue;
    }
    // A point that still occurs elsewhere may open an inner loop, so `start` moves up to it; this
    // way the innermost loop closes first.
    if (occurs.items[ring.items[cur].pnt] > 1) {
      start = cur;
      cur = succ;
      continue;
    }
    // The point at `start` has come up again, so the nodes from start up to succ form a loop. They
    // are unlinked except `start`, which stands in for the dropped duplicate and joins the rest of
    // the ring.
    if (ring.items[succ].pnt == sp) {
      DynamicArray<int>* loop = found.AddEmptyM(4);
      int k = start;
      while (k != succ) {
        loop->Add(ring.items[k].pos, alive);
        const int nx = ring.items[k].next;
        if (k != start) remove(k);
        k = nx;
      }
      ring.items[start].next = ring.items[succ].next;
      ring.items[ring.items[succ].next].prev = start;
      --alive;
      --occurs.items[sp];
      cur = start;
      idle = 0;
      continue;
    }
    cur = succ;
  }

  // Outline loops turn like the polygon, holes against it.
  const PolPlane* f = Plane();
  // Stands in when the polygon has no usable plane; it is owned here and must reach the delete at
  // the end.
  PolPlane* own = nullptr;
  if (!f || f->IsEmpty()) {
    DynamicArray<int> copy(corners);
    own = new PolPlane(*points, copy, true, true, false, nullptr, false);
    f = own;
  }
  // Loop entries are corner positions looked up in the plane's 2D corners. If these are missing or
  // differ in number, or no loop turns like the polygon, nothing is appended to `loops`.
  if (!f->IsEmpty() && f->corners.count == n) {
    const bool acw = f->orientKnown ? f->orient : CalcAcwOrient2dFnc(f->corners, corners);
    int outline = -1;
    for (int l = 0; l < found.count && outline < 0; ++l)
      if (CalcAcwOrient2dFnc(f->corners, *found.items[l]) == acw) outline = l;
    if (outline >= 0) {
      emit(*found.items[outline]);
      for (int l = 0; l < found.count; ++l)
        if (CalcAcwOrient2dFnc(f->corners, *found.items[l]) != acw) emit(*found.items[l]);
    }
  }
  delete own;
}

// Asks for open loops of point indices and adds the closing edge by wrapping round. The
// nine-corner ring 0 4 5 6 4 0 1 2 3 gives 4 + 3 = 7 segments, without the two bridge sides.
// `free` chooses segments built from positions over ones built from the point set and two indices.
void Pol::ExportEdges(Container<BaseSegment<double>>& segs, bool free) const {
  Container<DynamicArray<int>> loops;
  SeparateIh(loops, false, false);
  for (int l = 0; l < loops.count; ++l) {
    const DynamicArray<int>& loop = *loops.items[l];
    if (loop.count < 2) continue;
    for (int k = 0; k < loop.count; ++k) {
      const int ia = loop.items[k], ib = loop.items[(k + 1) % loop.count];
      BaseSegment<double>* s = free ? new LineSegment<double>(points->pnt.items[ia].pos, points->pnt.items[ib].pos)
                                    : new LineSegment<double>(*points, ia, ib);
      segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, s, loop.count);
    }
  }
}

// Copies the corners as they stand, bridges included and the first not repeated; below three
// corners `chain` is left untouched.
bool Pol::ExportPolPntChain(VectorArray<Vec3<double>, double>& chain) const {
  if (corners.count < 3) return false;
  chain.ReAlloc(corners.count);
  for (int i = 0; i < corners.count; ++i) chain.items[i] = P(i);
  return true;
}

// Corner a here must match corner b of the other, and the rest must follow in either direction: 1
// 2 3 4 from 0 matches 4 3 2 1 from 3 backwards. Point indices are compared, not positions, and
// the normals must then lie within 45 degrees.
bool Pol::IsEqual(const Pol& other, int a, int b) const {
  const int n = corners.count;
  if (n == 0 || other.corners.count != n || a < 0 || a >= n || b < 0 || b >= n) return false;
  bool fwd = true, bwd = true;
  for (int k = 0; k < n && (fwd || bwd); ++k) {
    const int mine = corners.items[(a + k) % n];
    fwd = fwd && mine == other.corners.items[(b + k) % n];
    bwd = bwd && mine == other.corners.items[((b - k) % n + n) % n];
  }
  if (!fwd && !bwd) return false;
  Vec3<double> na, nb;
  const bool ha = CalcSurfNormFnc<double>(*points, corners, na, 0.001);
  const bool hb = CalcSurfNormFnc<double>(*other.points, other.corners, nb, 0.001);
  // Without a normal on either side the index match decides; with only one normal the polygons
  // count as different.
  if (!ha || !hb) return ha == hb;
  return na.Angle(nb) <= std::numbers::pi / 4;
}

bool Pol::IsEqual(const Pol& other, const PPI& a, const PPI& b) const { return IsEqual(other, a.corner, b.corner); }

// A polygon without corners passes. The limit is inclusive, so tol 0 accepts exact hits, and the
// negated comparison makes a NaN distance fail.
bool Pol::IsPolOnCS(const CSys<double>& cs, double tol) const {
  const double len = cs.K.Len();
  if (!(len > 0)) return false;
  for (int i = 0; i < corners.count; ++i)
    if (!(std::fabs((P(i) - cs.origin).Dot(cs.K)) / len <= tol)) return false;
  return true;
}

bool Pol::IsPolEdgOnLine(int edge, const Vec3<double>& p0, const Vec3<double>& p1, double tol) const {
  const int n = corners.count;
  if (edge < 0 || edge >= n) return false;
  // Testing both ends covers the whole edge, since the distance to a straight line is nowhere
  // larger between them than at the farther end.
  return P(edge).DistLine(p0, p1) < tol && P((edge + 1) % n).DistLine(p0, p1) < tol;
}

void Pol::Draw(BaseViewport<double>& vp, e_Col col, const CSys<double>* cs) const {
  const int n = corners.count;
  if (n == 0) return;
  // Takes the point by value because the conversion writes over its argument; without `cs` the
  // coordinates are drawn unchanged.
  auto world = [&](Vec3<double> p) {
    if (cs) cs->CalcPntCsToWorld(p, p);
    return p;
  };
  Vec3<double> centre, normal;
  CalculatePolCenter(centre);
  if (CalcSurfNormFnc<double>(*points, corners, normal, 0.001)) {
    // The normal is a direction and goes through the vector conversion, while the centre is
    // converted as a point. A polygon without a normal loses only this ray.
    if (cs) cs->CalcVectorCsToWorld(normal, normal);
    vp.DRAW_RAY(world(centre), normal, 20, 1, col);
  }
  for (int i = 0; i < n; ++i) {
    const Vec3<double> a = world(P(i));
    vp.DRAW_PNT(a, 2, col);
    vp.DRAW_LINE(a, world(P((i + 1) % n)), col);
  }
}

void Pol::Log(const char* title, int value) const {
  DynamicString<char> text;
  text.AddString(title ? title : "");
  text.AddString(" ");
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d:", value);
  text.AddString(buf);
  for (int i = 0; i < corners.count; ++i) {
    std::snprintf(buf, sizeof buf, " %d", corners.items[i]);
    text.AddString(buf);
  }
  if (const PolPlane* f = Plane()) {
    for (int i = 0; i < f->corners.count; ++i) {
      std::snprintf(buf, sizeof buf, " (%g, %g)", f->corners.items[i].x, f->corners.items[i].y);
      text.AddString(buf);
    }
  }
}

// Finds the edge both records lie on, or -1. A valid corner is looked at before the record's edge.
// With n = 4, corners 3 and 0 give the closing edge 3, and corner 0 with edge 3 gives 3 too, as
// that edge ends there.
int Pol::checkPointsEdge(const PNTEDGPARAMPARAM& a, const PNTEDGPARAMPARAM& b) const {
  const int n = corners.count;
  if (n < 2) return -1;
  auto valid = [n](int i) { return i >= 0 && i < n; };
  if (valid(a.corner) && valid(b.corner)) {
    if ((a.corner + 1) % n == b.corner) return a.corner;
    if ((b.corner + 1) % n == a.corner) return b.corner;
    return -1;
  }
  if (valid(a.corner) && valid(b.edge))
    return a.corner == b.edge || a.corner == (b.edge + 1) % n ? b.edge : -1;
  if (valid(b.corner) && valid(a.edge))
    return b.corner == a.edge || b.corner == (a.edge + 1) % n ? a.edge : -1;
  if (valid(a.edge) && a.edge == b.edge) return a.edge;
  return -1;
}

bool Pol::checkEdgeDirection(int a, int b) const {
  const int n = corners.count;
  if (a < 0 || a >= n || b < 0 || b >= n) return false;
  // Compares point indices, so b may be any position naming the same point: in 0 4 5 6 4 0 1 2 3,
  // a = 0 accepts b = 1 and b = 4.
  return corners.items[(a + 1) % n] == corners.items[b];
}

// `list` holds corner positions, taken in cyclic pairs; the first pair whose span starts or ends
// at `point` answers. With corners 10 11 12 13, list 0 2 and point 12, next is 11 and previous 12.
// Without a match the outputs are untouched.
bool Pol::GetEdgPnt0_PolPnt_next_previous(const DynamicArray<int>& list, int /*ignored*/, int point, int& next,
                                          int& previous) const {
  const int n = corners.count;
  const int m = list.count;
  if (n < 2 || m < 2) return false;
  for (int k = 0; k < m; ++k) {
    const int from = list.items[k];
    const int to = list.items[(k + 1) % m];
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) continue;
    const int second = corners.items[(from + 1) % n];
    const int last = corners.items[to];
    if (point == second || point == last) {
      next = second;
      previous = last;
      return true;
    }
  }
  return false;
}
