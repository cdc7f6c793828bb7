#pragma once
// Helpers of the roof skeleton tests: footprints in the ground frame, the
// skeleton's list invariants, and small hand-built faces, slopes and nodes.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/math/CSys.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/mesh/Points.h"
#include "objects/roofs/RoofSlope.h"

namespace roof_test {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

// The host's ground frame: X = (1, 0, 0), Y = (0, 0, 1), Z = (0, 1, 0), so a
// plan point (x, y) lies at (x, 0, y) and heights go along world y.
inline CSys<double> Ground() {
  CSys<double> cs;
  cs.AllocPAxisLeft(PAXIS_PY);
  return cs;
}

inline V3 World(const V2& p, double h = 0) { return V3(p.x, h, p.y); }

// The points of a plan outline and its closed loop of edges over them.
struct Footprint {
  Points<double> pts;
  Container<BaseSegment<double>> loop;

  explicit Footprint(const std::vector<V2>& plan) {
    const int n = static_cast<int>(plan.size());
    for (const V2& p : plan) pts.AddNewPoint(World(p), n);
    for (int i = 0; i < n; ++i)
      loop.items = MoveItemToCont(loop.items, loop.count, loop.capacity,
                                  static_cast<BaseSegment<double>*>(new LineSegment<double>(pts, i, (i + 1) % n)), n);
  }
};

inline double SignedArea(const std::vector<V2>& plan) {
  double a = 0;
  for (size_t i = 0; i < plan.size(); ++i) a += plan[i].Cross2D(plan[(i + 1) % plan.size()]);
  return a / 2;
}

inline bool Inside(const std::vector<V2>& plan, const V2& q) {
  bool in = false;
  for (size_t i = 0, j = plan.size() - 1; i < plan.size(); j = i++) {
    const V2& a = plan[i];
    const V2& b = plan[j];
    if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

inline bool Holds(const RoofSlopeList& list, const RoofSlope* s) {
  for (int i = 0; i < list.count; ++i)
    if (list.items[i] && list.items[i]->Obj() == s) return true;
  return false;
}

inline int DeadEntries(const RoofSlopeList& list) {
  int n = 0;
  for (int i = 0; i < list.count; ++i)
    if (!list.items[i] || !list.items[i]->Obj()) ++n;
  return n;
}

// Every live slope has its start and sits in the lists the skeleton's
// invariants name; with compacted, no list holds a dead entry.
inline void ExpectConsistent(const Container<RoofSurf>& faces, const Container<RoofSlope>& slopes,
                             const Container<RoofPnt>& nodes, bool compacted = true) {
  for (int i = 0; i < slopes.count; ++i) {
    const RoofSlope* s = slopes.items[i];
    if (!s) continue;
    SCOPED_TRACE("slope " + std::to_string(i));
    ASSERT_NE(s->start.Obj(), nullptr);
    EXPECT_TRUE(Holds(s->start->slopes, s));
    if (s->end.Obj()) {
      EXPECT_TRUE(Holds(s->end->slopes, s));
    }
    ASSERT_NE(s->acwSurf.Obj(), nullptr);
    ASSERT_NE(s->cwSurf.Obj(), nullptr);
    EXPECT_TRUE(Holds(s->acwSurf->rightSlopes, s));
    EXPECT_TRUE(Holds(s->cwSurf->leftSlopes, s));
  }
  if (!compacted) return;
  for (int i = 0; i < faces.count; ++i) {
    if (!faces.items[i]) continue;
    EXPECT_EQ(DeadEntries(faces.items[i]->leftSlopes), 0) << "face " << i;
    EXPECT_EQ(DeadEntries(faces.items[i]->rightSlopes), 0) << "face " << i;
  }
  for (int i = 0; i < nodes.count; ++i)
    if (nodes.items[i]) {
      EXPECT_EQ(DeadEntries(nodes.items[i]->slopes), 0) << "node " << i;
    }
}

inline void ExpectConsistent(const RoofSkeleton& k, bool compacted = true) {
  ExpectConsistent(k.faces, k.slopes, k.nodes, compacted);
}

// Hand-built skeletons: faces on loose edges, bare slopes, nodes, all owned
// by the containers here.
struct Hand {
  Container<RoofSurf> faces;
  Container<RoofSlope> slopes;
  Container<RoofPnt> nodes;

  // The face of the plan edge a-b in the ground frame, at 45 degrees
  // unless told.
  RoofSurf* Face(const V2& a, const V2& b, double pitch = std::numbers::pi / 4) {
    const LineSegment<double> edge(World(a), World(b));
    auto* f = new RoofSurf(faces.count, edge, pitch, CwAcw_Acw, Ground().K);
    faces.items = MoveItemToCont(faces.items, faces.count, faces.capacity, f, Grow(faces.count));
    return f;
  }
  RoofPnt* Node(const V2& p) {
    auto* n = new RoofPnt(World(p), p, -1);
    RoofPnt::AddToNodes(nodes, n);
    return n;
  }
  // A slope from node `from` between faces acw and cw, added to their lists
  // and to from's list; closed at `to` (appended to its list) when given.
  RoofSlope* Slope(RoofPnt* from, RoofSurf* acw, RoofSurf* cw, RoofPnt* to = nullptr) {
    BRay2<double> ray;
    ray.origin = from->pos2;
    if (to) ray.dir = (to->pos2 - from->pos2).Unit();
    auto* s = new RoofSlope(slopes.count, acw, cw, ray);
    slopes.items = MoveItemToCont(slopes.items, slopes.count, slopes.capacity, s, Grow(slopes.count));
    const SSlave<RoofSlope> sl = RoofSl(*s);
    from->ConnectStartPntSlope(sl);
    if (to) to->ConnectEndPntSlope(sl);
    if (acw) Add(acw->rightSlopes, sl);
    if (cw) Add(cw->leftSlopes, sl);
    return s;
  }
  // Doubling growth: the long chains of the deletion tests stay cheap.
  static int Grow(int count) { return count < 8 ? 8 : count; }
  static void Add(RoofSlopeList& list, const SSlave<RoofSlope>& s) {
    list.items = MoveItemToCont(list.items, list.count, list.capacity, new SSlave<RoofSlope>(s), Grow(list.count));
  }
  // Links face l to face r as a node's RefreshParallel would: l.rightLink
  // and r.leftLink hold a link owned by node.
  static void Link(RoofPnt* node, RoofSurf* l, RoofSurf* r) {
    auto* c = new RoofConnect(RoofSl(*l), RoofSl(*r));
    node->connects.items = MoveItemToCont(node->connects.items, node->connects.count, node->connects.capacity, c, 4);
    r->leftLink = c;
    l->rightLink = c;
  }
};

inline std::vector<const RoofSlope*> ListOf(const RoofSlopeList& list) {
  std::vector<const RoofSlope*> out;
  for (int i = 0; i < list.count; ++i) out.push_back(list.items[i] ? list.items[i]->Obj() : nullptr);
  return out;
}

}  // namespace roof_test
