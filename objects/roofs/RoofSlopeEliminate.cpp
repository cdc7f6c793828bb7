// The solver step: the event search over the open slopes, the candidate
// test of two neighbouring slopes, the meeting point of their planes and
// the slope that leaves a new node.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "foundation/math/CSys.h"
#include "objects/roofs/RoofSlope.h"

namespace {

bool Near(const Vec2<double>& a, const Vec2<double>& b, double tol) { return (a - b).Len() < tol; }

// The two planes a slope runs in, as CalcIntersectPnt takes them: its
// faces' planes (acw first), or, where its faces are one plane, the
// upright plane through its ray and that plane, since two equal planes
// meet nowhere in particular. Not ok without faces, or for a slope between
// coplanar faces that has no direction.
struct SlopePlanes {
  BRay<double> first;
  BRay<double> second;
  bool upright = false;
  bool ok = false;

  SlopePlanes(const RoofSlope& s, const CSys<double>& cs, double tol) {
    const RoofSurf* f = s.acwSurf.Obj();
    const RoofSurf* g = s.cwSurf.Obj();
    if (!f || !g) return;
    second = g->plane;
    upright = f != g && RoofSurf::IsCoplanar(*f, *g, tol);
    if (!upright) {
      first = f->plane;
      ok = true;
      return;
    }
    const Vec3<double> d = cs.I * s.ray.dir.x + cs.J * s.ray.dir.y;
    first = BRay<double>(s.start.Obj() ? s.start->pos : g->plane.origin, CrossRight(d, cs.K).Unit());
    ok = first.dir.LenSq() > 0;
  }
};

// Whether p lies on the plane within tol: a plane that stands upright by its
// distance, any other where the vertical line through p meets it, within
// tol of p in every coordinate.
bool OnPlane(const Vec3<double>& p, const BRay<double>& plane, const Vec3<double>& up, double tol) {
  const BRay<double> vertical(p, up);
  Vec3<double> hit;
  if (!vertical.IntersectRayPlane(hit, plane.origin, plane.dir))
    return std::fabs(plane.dir.Unit().Dot(p - plane.origin)) <= tol;
  return std::fabs(hit.x - p.x) <= tol && std::fabs(hit.y - p.y) <= tol && std::fabs(hit.z - p.z) <= tol;
}

bool Live(const SSlave<RoofSlope>& s) { return s.Obj() != nullptr; }

// The common point of three planes. Two faces of parallel edges that face
// the same way have equal normals, and the determinant that is 0 for them
// comes out of the rounding as 1e-17 or so, which puts the point some 1e16
// away: below 1e-12 of the normals' lengths the normals count as dependent.
// A point that is not finite fails too.
bool MeetPlanes(Vec3<double>& x, const BRay<double>& p1, const BRay<double>& p2, const BRay<double>& p3) {
  const double det = p1.dir.Dot(CrossRight(p2.dir, p3.dir));
  const double scale = p1.dir.Len() * p2.dir.Len() * p3.dir.Len();
  if (!(std::fabs(det) > 1e-12 * scale)) return false;
  return BRay<double>::Intersect3Plane(x, p1, p2, p3) && x.IsFinite();
}

// Appends a new node at x to nodes and closes s1 and then s2, directly
// anticlockwise of it, there.
void NewNode(SSlave<RoofPnt>& node, const Vec3<double>& x, const Vec2<double>& x2, const SSlave<RoofSlope>& s1,
             const SSlave<RoofSlope>& s2, Container<RoofPnt>& nodes) {
  auto* p = new RoofPnt(x, x2, -1);
  RoofPnt::AddToNodes(nodes, p);
  node = p;
  p->ConnectEndPntSlope(s1);
  p->ConnectEndPntSlopeAcw(s1, s2);
}

// What one Eliminate call keeps between its candidate tests while the
// skeleton stays as it is: the last forward slope of each slope, and, once
// a call has tested a few candidates, a grid of the closed slopes' spans
// (from their ray's origin to their end). A candidate's validation then
// tests only the closed slopes whose cells its spans pass through, which
// are all those that could meet them; the tests are the same, so the call
// handles the same event. Anything that changes the skeleton makes both
// stale. The arrays are the thread's scratch, kept from call to call; so
// is, for each slope, the closed slope that last rejected it (its
// witness), which stays worth asking first whatever changed: a witness
// left by another solve on this thread names some closed slope of this
// one, as good as any.
class CallIndex {
 public:
  CallIndex(const Container<RoofSlope>& s, double t) : slopes(s), tol(t), w(Scratch()) {
    Invalidate();
  }

  void Invalidate() {
    ++w.gen;
    built = false;
    tested = 0;
    const std::size_t n = static_cast<std::size_t>(slopes.count);
    if (w.lastGen.size() < n) {
      w.lastGen.resize(n, 0);
      w.last.resize(n, nullptr);
      w.walk.resize(n, 0);
      w.seen.resize(n, 0);
    }
    if (w.witness.size() < n) w.witness.resize(n, -1);
  }

  // The closed slope that last rejected a span of slope `side`, while it is
  // still a closed slope of the container. A slope that waits for its
  // event is tried in call after call, mostly against the same structure
  // in its way, which rejects it again. The event needs every closed slope
  // to leave it standing, so asking any one of them first gives the same
  // answer.
  const RoofSlope* Witness(const RoofSlope* side) const {
    const int slot = Slot(side);
    const int k = slot < 0 ? -1 : w.witness[slot];
    const RoofSlope* c = k >= 0 && k < slopes.count ? slopes.items[k] : nullptr;
    return c && c->IsClosed() ? c : nullptr;
  }
  void Remember(const RoofSlope* side, const RoofSlope* c) {
    const int slot = Slot(side);
    const int k = c ? Slot(c) : -1;
    if (slot >= 0 && k >= 0) w.witness[slot] = k;
  }

  // FindLastSlopeFwd, remembered for every slope of the walk.
  const RoofSlope* Last(const RoofSlope* c) {
    const int slot = Slot(c);
    if (slot < 0) return c->FindLastSlopeFwd().Obj();
    if (w.lastGen[slot] == w.gen) return w.last[slot];
    w.path.clear();
    const unsigned mark = ++w.walkMark;
    const RoofSlope* cur = c;
    for (;;) {
      const int k = Slot(cur);
      // Off the container, or in a circle: no shortcut for this walk.
      if (k < 0 || w.walk[k] == mark) return c->FindLastSlopeFwd().Obj();
      if (w.lastGen[k] == w.gen) {
        cur = w.last[k];
        break;
      }
      w.walk[k] = mark;
      w.path.push_back(k);
      const RoofPnt* e = cur->end.Obj();
      const RoofSlope* next = e ? e->FindSlopeFwd().Obj() : nullptr;
      if (!next) break;
      cur = next;
    }
    for (int k : w.path) {
      w.lastGen[k] = w.gen;
      w.last[k] = cur;
    }
    return cur;
  }

  // Calls visit(c) for every closed slope whose span may come within tol
  // of the span a-b (each once), until visit answers false; whether all
  // answered true.
  template <class F>
  bool Near(const Vec2<double>& a, const Vec2<double>& b, F&& visit) {
    // A scan of the container costs as much as a few visits of the grid's
    // cells, a grid as much as several scans; with the witnesses a call
    // seldom needs more than a few scans.
    if (!built && ++tested <= kScansBeforeGrid) {
      for (int i = 0; i < slopes.count; ++i) {
        const RoofSlope* s = slopes.items[i];
        if (s && s->IsClosed() && !visit(s)) return false;
      }
      return true;
    }
    Build();
    if (cellCount == 0) return true;
    const unsigned q = ++w.query;
    return Cells(a, b, [&](int cell) {
      for (int k = w.start[cell]; k < w.start[cell + 1]; ++k) {
        const int slot = w.items[k];
        if (w.seen[slot] == q) continue;
        w.seen[slot] = q;
        const RoofSlope* s = slopes.items[slot];
        if (s && s->IsClosed() && !visit(s)) return false;
      }
      return true;
    });
  }

 private:
  static constexpr int kScansBeforeGrid = 8;

  struct Arrays {
    unsigned gen = 0;
    unsigned walkMark = 0;
    unsigned query = 0;
    std::vector<unsigned> lastGen;
    std::vector<const RoofSlope*> last;
    std::vector<unsigned> walk;
    std::vector<int> path;
    std::vector<unsigned> seen;
    std::vector<int> closed;
    std::vector<int> start;
    std::vector<int> fill;
    std::vector<int> items;
    std::vector<int> witness;
  };
  static Arrays& Scratch() {
    thread_local Arrays a;
    return a;
  }

  int Slot(const RoofSlope* c) const {
    return c->id >= 0 && c->id < slopes.count && slopes.items[c->id] == c ? c->id : -1;
  }
  int Row(double y) const { return std::clamp(static_cast<int>(std::floor((y - lo.y) / ch)), 0, rows - 1); }
  int Col(double x) const { return std::clamp(static_cast<int>(std::floor((x - lo.x) / cw)), 0, cols - 1); }

  // Calls cell(c) for every cell that the span a-b widened by tol passes
  // through, row by row, until it answers false.
  template <class F>
  bool Cells(const Vec2<double>& a, const Vec2<double>& b, F&& cell) const {
    const double ylo = std::min(a.y, b.y) - tol, yhi = std::max(a.y, b.y) + tol;
    const int r0 = Row(ylo), r1 = Row(yhi);
    const double dy = b.y - a.y;
    for (int r = r0; r <= r1; ++r) {
      // The part of a-b within the row's band.
      double xlo = std::min(a.x, b.x), xhi = std::max(a.x, b.x);
      if (r0 != r1 && dy != 0) {
        const double bandLo = std::max(ylo, lo.y + r * ch) - tol;
        const double bandHi = std::min(yhi, lo.y + (r + 1) * ch) + tol;
        const double ta = std::clamp((bandLo - a.y) / dy, 0.0, 1.0);
        const double tb = std::clamp((bandHi - a.y) / dy, 0.0, 1.0);
        const double xa = a.x + (b.x - a.x) * ta, xb = a.x + (b.x - a.x) * tb;
        xlo = std::min(xa, xb);
        xhi = std::max(xa, xb);
      }
      const int c1 = Col(xhi + tol);
      for (int c = Col(xlo - tol); c <= c1; ++c)
        if (!cell(r * cols + c)) return false;
    }
    return true;
  }

  void Build() {
    if (built) return;
    built = true;
    std::vector<int>& closed = w.closed;
    closed.clear();
    for (int i = 0; i < slopes.count; ++i) {
      const RoofSlope* s = slopes.items[i];
      if (!s || !s->IsClosed() || Slot(s) != i) continue;
      const Vec2<double> a = s->ray.origin, b = s->end->pos2;
      if (!a.IsFinite() || !b.IsFinite()) continue;
      if (closed.empty()) lo = hi = a;
      closed.push_back(i);
      lo = Vec2<double>(std::min({lo.x, a.x, b.x}), std::min({lo.y, a.y, b.y}));
      hi = Vec2<double>(std::max({hi.x, a.x, b.x}), std::max({hi.y, a.y, b.y}));
    }
    cellCount = 0;
    if (closed.empty()) return;
    // About one span per cell, the cells as near square as the box lets.
    const double wx = std::max(hi.x - lo.x, 1e-300), wy = std::max(hi.y - lo.y, 1e-300);
    const double cell = std::sqrt(wx * wy / static_cast<double>(closed.size()));
    cols = std::clamp(static_cast<int>(wx / std::max(cell, 1e-300)), 1, 4096);
    rows = std::clamp(static_cast<int>(wy / std::max(cell, 1e-300)), 1, 4096);
    while (static_cast<double>(cols) * rows > 4.0 * static_cast<double>(closed.size()) + 16) {
      cols = std::max(1, cols / 2);
      rows = std::max(1, rows / 2);
    }
    cw = wx / cols;
    ch = wy / rows;
    cellCount = rows * cols;
    // Two passes over the spans' cells: counts per cell, then the slots.
    w.start.assign(static_cast<std::size_t>(cellCount) + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) {
        for (int c = 0; c < cellCount; ++c) w.start[c + 1] += w.start[c];
        w.items.resize(static_cast<std::size_t>(w.start[cellCount]));
        w.fill.assign(w.start.begin(), w.start.end() - 1);
      }
      for (int i : closed) {
        const RoofSlope* s = slopes.items[i];
        Cells(s->ray.origin, s->end->pos2, [&](int c) {
          if (pass == 0)
            ++w.start[c + 1];
          else
            w.items[w.fill[c]++] = i;
          return true;
        });
      }
    }
  }

  const Container<RoofSlope>& slopes;
  double tol;
  Arrays& w;
  bool built = false;
  int tested = 0;
  Vec2<double> lo, hi;
  double cw = 1, ch = 1;
  int rows = 1, cols = 1, cellCount = 0;
};

bool LeftRight(SSlave<RoofPnt>& node, const SSlave<RoofSlope>& sl1, const SSlave<RoofSlope>& sl2,
               Container<RoofSlope>& slopes, Container<RoofPnt>& nodes, const CSys<double>& cs, double tol,
               CallIndex* index);

}  // namespace

bool RoofSlope::CalcIntersectPnt(Vec3<double>& x, Vec2<double>& x2, const SSlave<RoofSlope>& s1,
                                 const SSlave<RoofSlope>& s2, const CSys<double>& cs, double tol) {
  const RoofSlope* a = s1.Obj();
  const RoofSlope* b = s2.Obj();
  if (!a || !b) return false;
  const SlopePlanes pa(*a, cs, tol);
  const SlopePlanes pb(*b, cs, tol);
  if (!pa.ok || !pb.ok) return false;
  // The end node of either where it lies on the other's planes.
  for (const RoofSlope* closed : {a, b}) {
    const RoofPnt* e = closed->end.Obj();
    const SlopePlanes& other = closed == a ? pb : pa;
    if (e && OnPlane(e->pos, other.first, cs.K, tol) && OnPlane(e->pos, other.second, cs.K, tol)) {
      x = e->pos;
      x2 = e->pos2;
      return true;
    }
  }
  // s2's acw face is s1's cw face: s1's planes and s2's other one.
  if (!MeetPlanes(x, pa.first, pa.second, pb.upright ? pb.first : pb.second)) return false;
  cs.CalcPntWorldToCs(x2, x);
  return x2.IsFinite();
}

bool RoofSlope::EliminateLeftRight(SSlave<RoofPnt>& node, const SSlave<RoofSlope>& sl1,
                                   const SSlave<RoofSlope>& sl2, Container<RoofSlope>& slopes,
                                   Container<RoofPnt>& nodes, const CSys<double>& cs, double tol) {
  return LeftRight(node, sl1, sl2, slopes, nodes, cs, tol, nullptr);
}

namespace {

bool LeftRight(SSlave<RoofPnt>& node, const SSlave<RoofSlope>& sl1, const SSlave<RoofSlope>& sl2,
               Container<RoofSlope>& slopes, Container<RoofPnt>& nodes, const CSys<double>& cs, double tol,
               CallIndex* index) {
  // Copies: a deletion below may empty the lists the callers' observers
  // sit in.
  const SSlave<RoofSlope> s1 = sl1;
  const SSlave<RoofSlope> s2 = sl2;
  RoofSlope* a = s1.Obj();
  RoofSlope* b = s2.Obj();
  if (!a || !b || a == b || !a->start.Obj() || !b->start.Obj()) return false;
  Vec3<double> x;
  Vec2<double> x2;
  if (!RoofSlope::CalcIntersectPnt(x, x2, s1, s2, cs, tol)) return false;
  // A point on the planes of its faces lies as high as it lies inside their
  // edges: one at or below the ground is outside the footprint, where a
  // falling slope that nothing stopped may run.
  const double zz = cs.K.Dot(cs.K);
  if (!(zz > 0 && (x - cs.origin).Dot(cs.K) / zz >= tol)) return false;
  const double t1 = a->CalcT(x2);
  const double t2 = b->CalcT(x2);
  if (!(t1 > 0 && t2 > 0)) return false;
  if (Near(x2, a->start->pos2, tol) || Near(x2, b->start->pos2, tol)) return false;

  // The event must not lie behind, or its slopes cross, standing structure
  // other than what was built forward from the two slopes themselves.
  const RoofSlope* last1 = index ? index->Last(a) : a->FindLastSlopeFwd().Obj();
  const RoofSlope* last2 = index ? index->Last(b) : b->FindLastSlopeFwd().Obj();
  const RoofPnt* lastEnd1 = last1->end.Obj();
  const RoofPnt* lastEnd2 = last2->end.Obj();
  // A closed partner that already ends at or before the point, away from
  // it, rejects the pair whatever the rest of the skeleton holds: asked
  // first, it spares the scan below.
  if (const RoofPnt* e1 = a->end.Obj()) {
    if (!Near(e1->pos2, x2, tol) && a->CalcT(e1->pos2) <= t1) return false;
  } else if (const RoofPnt* e2 = b->end.Obj()) {
    if (!Near(e2->pos2, x2, tol) && b->CalcT(e2->pos2) <= t2) return false;
  }
  // Whether closed slope c leaves the event standing: none of its
  // structure lies on the span of `side` (a or b) up to the event, nor
  // crosses it. Spans whose boxes lie apart meet in neither way.
  const Vec2<double> endA = a->ray.origin + a->ray.dir * t1;
  const Vec2<double> endB = b->ray.origin + b->ray.dir * t2;
  const auto clearOf = [&](const RoofSlope* side, const Vec2<double>& to, double t, const RoofSlope* c) {
    const Vec2<double>& p = side->ray.origin;
    const Vec2<double>& q = c->ray.origin;
    const Vec2<double>& r = c->end->pos2;
    if (std::max(q.x, r.x) < std::min(p.x, to.x) - tol || std::min(q.x, r.x) > std::max(p.x, to.x) + tol ||
        std::max(q.y, r.y) < std::min(p.y, to.y) - tol || std::min(q.y, r.y) > std::max(p.y, to.y) + tol)
      return true;
    const RoofSlope* lc = index ? index->Last(c) : c->FindLastSlopeFwd().Obj();
    if (lc == last1 || lc == last2) return true;
    const RoofPnt* lce = lc->end.Obj();
    if (lce && (lce == lastEnd1 || lce == lastEnd2)) return true;
    const RoofPnt* ce = c->end.Obj();
    if (ce == a->end.Obj() || ce == b->end.Obj()) return true;
    return !side->IsPntTouchingInside(c->end, x2, tol) && !side->IsRayIntersectingInside(t, RoofSl(*c), tol);
  };
  const auto clearA = [&](const RoofSlope* c) { return clearOf(a, endA, t1, c); };
  const auto clearB = [&](const RoofSlope* c) { return clearOf(b, endB, t2, c); };
  if (index) {
    for (const RoofSlope* side : {a, b}) {
      const RoofSlope* c = index->Witness(side);
      if (c && !(side == a ? clearA(c) : clearB(c))) return false;
    }
    // A slope that meets a's span lies in the cells a's span passes, and
    // likewise for b.
    const RoofSlope* failed = nullptr;
    const auto noteA = [&](const RoofSlope* c) { return clearA(c) || (failed = c, false); };
    const auto noteB = [&](const RoofSlope* c) { return clearB(c) || (failed = c, false); };
    if (!index->Near(a->ray.origin, endA, noteA)) {
      index->Remember(a, failed);
      return false;
    }
    if (!index->Near(b->ray.origin, endB, noteB)) {
      index->Remember(b, failed);
      return false;
    }
  } else {
    for (int i = 0; i < slopes.count; ++i) {
      const RoofSlope* c = slopes.items[i];
      if (c && c->IsClosed() && (!clearA(c) || !clearB(c))) return false;
    }
  }

  // Whatever changes the skeleton makes the call's index stale.
  const auto changing = [index] {
    if (index) index->Invalidate();
  };
  // Taking down what an event contradicts may take one of its own slopes
  // with it: then there is no event.
  const auto bothLive = [&] { return Live(s1) && Live(s2) && a->start.Obj() && b->start.Obj(); };
  // One slope closed already (s1 first): the event takes its end node when
  // it lies there, the other slope going in beside the closed one (after
  // it for s1, before it for s2); else the event cuts the closed slope short
  // at a new node, or lies beyond its end and is no event.
  const auto atEnd = [&](RoofSlope* c, RoofSlope* o, double t, bool first) {
    const SSlave<RoofPnt> end = c->end;
    const SSlave<RoofSlope> cl = RoofSl(*c);
    const SSlave<RoofSlope> other = RoofSl(*o);
    if (Near(end->pos2, x2, tol)) {
      changing();
      RoofPnt::DestroyPathFwd(end, false, slopes, nodes);
      if (!bothLive() || !end.Obj()) return false;
      if (first) {
        end->ConnectEndPntSlopeAcw(cl, other);
      } else {
        end->ConnectEndPntSlopeCw(cl, other);
      }
      node = end;
      return true;
    }
    if (c->CalcT(end->pos2) <= t) return false;
    changing();
    RoofPnt::DestroyPathFwd(end, true, slopes, nodes);
    if (!bothLive() || o->IsClosed()) return false;
    NewNode(node, x, x2, s1, s2, nodes);
    return true;
  };
  if (a->IsClosed()) return atEnd(a, b, t1, true);
  if (b->IsClosed()) return atEnd(b, a, t2, false);
  // Both open: a node already standing at the point takes both.
  for (int side = 0; side < 2; ++side) {
    const RoofSurf* f = side == 0 ? b->cwSurf.Obj() : a->acwSurf.Obj();
    if (!f) continue;
    const RoofSlopeList& list = side == 0 ? f->rightSlopes : f->leftSlopes;
    for (int i = 0; i < list.count; ++i) {
      const SSlave<RoofSlope>* e = list.items[i];
      const RoofSlope* r = e ? e->Obj() : nullptr;
      const RoofPnt* en = r ? r->end.Obj() : nullptr;
      if (!en || !Near(en->pos2, x2, tol)) continue;
      const SSlave<RoofSlope> ref = *e;
      const SSlave<RoofPnt> at = RoofSl(*en);
      changing();
      RoofPnt::DestroyPathFwd(at, false, slopes, nodes);
      if (!bothLive() || !at.Obj() || !Live(ref) || a->IsClosed() || b->IsClosed()) return false;
      if (side == 0) {
        at->ConnectEndPntSlopeCw(ref, s2);
        at->ConnectEndPntSlopeCw(s2, s1);
      } else {
        at->ConnectEndPntSlopeAcw(ref, s1);
        at->ConnectEndPntSlopeAcw(s1, s2);
      }
      node = at;
      return true;
    }
  }
  if (node.Obj()) return false;
  changing();
  NewNode(node, x, x2, s1, s2, nodes);
  return true;
}

}  // namespace

RoofSlope::RoofSlope(int slopeId, const SSlave<RoofPnt>& node, const RoofSlope& a, const RoofSlope& b,
                     RoofSurf& fA, RoofSurf& fB, const CSys<double>& cs, double tol)
    : master(this), id(slopeId) {
  acwSurf = &fA;
  cwSurf = &fB;
  RoofPnt* p = node.Obj();
  if (!p) return;
  // A rough direction that picks the half of the faces' meeting line to
  // follow: between the incoming slopes, reversed where they rise.
  Vec2<double> d;
  Vec2<double> u;
  Vec2<double> w;
  bool halve = true;
  if (a.kind == 0 && b.kind == 0) {
    u = -b.ray.dir;
    w = -a.ray.dir;
  } else if (a.kind == 0 && b.kind == 1) {
    u = b.ray.dir;
    w = -a.ray.dir;
  } else if (a.kind == 1 && b.kind == 0) {
    u = -b.ray.dir;
    w = a.ray.dir;
  } else {
    d = a.ray.dir + b.ray.dir;
    halve = false;
  }
  if (halve) {
    double phi = w.AngleAcw() - u.AngleAcw();
    if (phi <= 0) phi += 2 * std::numbers::pi;
    const double c = std::cos(phi / 2);
    const double s = std::sin(phi / 2);
    d = Vec2<double>(u.x * c - u.y * s, u.x * s + u.y * c);
  }
  Vec3<double> dir = cs.I * d.x + cs.J * d.y;
  dir.Normalize();
  Vec3<double> x;
  const BRay<double> across(p->pos + dir, dir);
  if (!MeetPlanes(x, fA.plane, fB.plane, across)) return;
  const Vec3<double> v = (x - p->pos).Unit();
  const Vec2<double> v2(v.Dot(cs.I), v.Dot(cs.J));
  const double len = v2.Len();
  ray.dir = len > 1e-10 ? v2 / len : Vec2<double>();
  ray.origin = p->pos2;
  const double zz = cs.K.Dot(cs.K);
  const double hP = zz == 0 ? 0.0 : (p->pos - cs.origin).Dot(cs.K) / zz;
  const double hx = zz == 0 ? 0.0 : (x - cs.origin).Dot(cs.K) / zz;
  kind = hP > hx + tol ? 1 : (hP >= hx - tol ? 2 : 0);
  if (!p->ConnectStartPntSlopefAcw(fB, fA, *this)) return;
  const SSlave<RoofSlope> self = RoofSl(*this);
  fA.rightSlopes.items =
      MoveItemToCont(fA.rightSlopes.items, fA.rightSlopes.count, fA.rightSlopes.capacity, new SSlave<RoofSlope>(self), 2);
  fB.leftSlopes.items =
      MoveItemToCont(fB.leftSlopes.items, fB.leftSlopes.count, fB.leftSlopes.capacity, new SSlave<RoofSlope>(self), 2);
}

bool RoofSlope::Eliminate(Container<RoofSlope>& slopes, Container<RoofPnt>& nodes, Points<double>&,
                          const CSys<double>& cs, double tol) {
  CallIndex index(slopes, tol);
  for (int i = 0; i < slopes.count; ++i) {
    RoofSlope* cur = slopes.items[i];
    if (!cur || cur->IsClosed()) continue;
    const SSlave<RoofSlope> s = RoofSl(*cur);
    SSlave<RoofPnt> p;
    SSlave<RoofSlope> e1;
    SSlave<RoofSlope> e2;
    // Across the face on each side, along its links: first the end-side
    // slopes of the cw face (the slope is the first of the pair), then the
    // start-side slopes of the acw face (the slope is the second).
    for (int side = 0; side < 2 && !p.Obj() && Live(s); ++side) {
      RoofFaceSeen seen;
      for (RoofSurf* f = side == 0 ? cur->cwSurf.Obj() : cur->acwSurf.Obj(); f && seen.Add(f) && !p.Obj();
           f = side == 0 ? f->RightNext() : f->LeftNext()) {
        const RoofSlopeList& list = side == 0 ? f->rightSlopes : f->leftSlopes;
        for (int k = 0; k < list.count && Live(s); ++k) {
          if (!list.items[k]) continue;
          const SSlave<RoofSlope> other = *list.items[k];
          const bool hit = side == 0 ? LeftRight(p, s, other, slopes, nodes, cs, tol, &index)
                                     : LeftRight(p, other, s, slopes, nodes, cs, tol, &index);
          if (hit) {
            e1 = side == 0 ? s : other;
            e2 = side == 0 ? other : s;
            break;
          }
        }
        if (!Live(s)) break;
      }
    }
    if (!p.Obj()) continue;

    // Structure that the new node lies on, inside its span, was built too
    // far: it goes, from that slope's end on.
    for (int k = 0; k < slopes.count && p.Obj(); ++k) {
      const RoofSlope* c = slopes.items[k];
      if (c && c->IsClosed() && c->IsPntTouchingInside(p, tol)) {
        const SSlave<RoofPnt> ce = c->end;
        RoofPnt::DestroyPathFwd(ce, true, slopes, nodes);
      }
    }
    RoofPnt* node = p.Obj();
    if (!node || !Live(e1) || !Live(e2)) continue;

    const SSlave<RoofSurf> f1 = e1->CalcPntSurfCw(p);
    const SSlave<RoofSurf> f2 = e2->CalcPntSurfAcw(p);
    node->RefreshParallel(tol);
    const SSlave<RoofSlope> l = f1.Obj() ? f1->CalcLeftOpenSlope() : SSlave<RoofSlope>();
    const SSlave<RoofSlope> r = f2.Obj() ? f2->CalcRightOpenSlope() : SSlave<RoofSlope>();
    if (RoofSlope* last = l.Obj(); last && last == r.Obj()) {
      // One open slope bounds both outer faces: the region closes here.
      const double tL = last->CalcT(node->pos2);
      if (tL >= tol || tL <= -tol) {
        node->ConnectEndPntSlopeAcw(e2, l);
        const double tE = last->CalcT(node->pos2);
        for (int k = 0; k < slopes.count && Live(l); ++k) {
          const RoofSlope* c = slopes.items[k];
          if (!c || c == last || c->IsOpen() || c->end.Obj() == last->end.Obj()) continue;
          if (last->IsPntTouchingInside(c->end, tol) || last->IsRayIntersectingInside(tE, RoofSl(*c), tol)) {
            const SSlave<RoofPnt> ce = c->end;
            RoofPnt::DestroyPathFwd(ce, true, slopes, nodes);
          }
        }
      } else {
        const SSlave<RoofPnt> start = last->start;
        RoofPnt::MergeTwoPntAcw(p, start, SSlave<RoofSurf>(), f1, nodes);
        RoofPnt::DestroyPathFwd(start, false, slopes, nodes);
      }
      return true;
    }
    if (node->CalcFwdSlopeCount() > 0) continue;
    SSlave<RoofSlope> a;
    SSlave<RoofSlope> b;
    if (node->CalcOpenEdges(a, b)) {
      auto* made = new RoofSlope(slopes.count, p, *a, *b, *a->acwSurf, *b->cwSurf, cs, tol);
      if (made->start.Obj()) {
        slopes.items = MoveItemToCont(slopes.items, slopes.count, slopes.capacity, made, 64);
      } else {
        delete made;
      }
    }
    return true;
  }
  return false;
}
