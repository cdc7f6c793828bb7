// The skeleton's initial state: faces, corner slopes and corner nodes made
// from a footprint, and the geometric queries on slopes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/math/CSys.h"
#include "geometry/curves/LineSegment.h"
#include "objects/roofs/RoofFixture_test.h"
#include "objects/roofs/RoofSlope.h"

namespace {

using namespace roof_test;

// At 45 degrees the tangent is 1, so a roof plane gains one unit of height for each unit it runs
// inward.
constexpr double kPitch = std::numbers::pi / 4;

const std::vector<V2> kRect = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
// The corner at (1.5, 1.5) is reflex: the outline turns right there and left at the other five.
const std::vector<V2> kL = {{0, 0}, {4, 0}, {4, 1.5}, {1.5, 1.5}, {1.5, 4}, {0, 4}};

// Point k of the copy is point n - 1 - k of the original, a relation the clockwise test relies on
// for its indices.
std::vector<V2> Reversed(std::vector<V2> v) { return {v.rbegin(), v.rend()}; }

V2 Plan(const CSys<double>& cs, const V3& p) {
  V2 q;
  cs.CalcPntWorldToCs(q, p);
  return q;
}

// The orientation has to match the real winding of the plan. The RoofSurf constructor does not
// measure it; it reverses the edge on this flag alone, and a wrong flag would turn the inward
// normals outward.
struct BuildCase {
  const char* name;
  std::vector<V2> plan;
  e_CwAcw orientation;
};

TEST(RoofSkeletonBuild, FacesCornerSlopesAndNodesMeetTheirContracts) {
  const BuildCase cases[] = {
      {"rectangle", kRect, CwAcw_Acw},
      {"L", kL, CwAcw_Acw},
      {"clockwise L", Reversed(kL), CwAcw_Cw},
  };
  const CSys<double> cs = Ground();
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.name);
    Footprint fp(c.plan);
    RoofSkeleton k;
    k.Build(fp.loop, kPitch, c.orientation, cs);
    const int n = static_cast<int>(c.plan.size());
    // These counts are asserted, not just expected, because the loops below index all three lists
    // up to n.
    ASSERT_EQ(k.faces.count, n);
    ASSERT_EQ(k.slopes.count, n);
    ASSERT_EQ(k.nodes.count, n);
    // The faces' edges run anticlockwise in either case.
    std::vector<V2> faceStarts;
    for (int j = 0; j < n; ++j) faceStarts.push_back(Plan(cs, k.faces.items[j]->segment->PC(0).CalcCp()));
    EXPECT_GT(SignedArea(faceStarts), 0);
    for (int j = 0; j < n; ++j) {
      SCOPED_TRACE("face " + std::to_string(j));
      const RoofSurf& f = *k.faces.items[j];
      EXPECT_EQ(f.edgeIndex, j);
      // ExportSurface returns at once for a face already marked, so a freshly built face has to
      // start unmarked.
      EXPECT_FALSE(f.exported);
      const BaseSegment<double>& e = *f.segment;
      const V3 a = e.PC(0).CalcCp();
      const V3 b = e.PC(1).CalcCp();
      // The plane has a unit normal and contains both ends of the edge, which makes the edge the
      // line where the face's height is zero.
      EXPECT_NEAR(f.plane.dir.Len(), 1, 1e-12);
      EXPECT_NEAR(f.plane.dir.Dot(a - f.plane.origin), 0, 1e-12);
      EXPECT_NEAR(f.plane.dir.Dot(b - f.plane.origin), 0, 1e-12);
      // The normal is cot(pitch) K - n, normalized. At 45 degrees that is (K - n) / sqrt(2), whose
      // product with K is 0.7071, and the arc cosine gives the pitch back.
      EXPECT_NEAR(std::acos(f.plane.dir.Dot(cs.K)), kPitch, 1e-12);
      // Horizontal, unit, and into the outline.
      EXPECT_NEAR(f.inNormal.Dot(cs.K), 0, 1e-15);
      EXPECT_NEAR(f.inNormal.Len(), 1, 1e-15);
      // Probing a thousandth to either side of the edge's middle keeps clear of the corners, so
      // the check also holds for the edges that meet at the reflex corner.
      const V2 mid = (Plan(cs, a) + Plan(cs, b)) * 0.5;
      const V2 nn(f.inNormal.Dot(cs.I), f.inNormal.Dot(cs.J));
      EXPECT_TRUE(Inside(c.plan, mid + nn * 1e-3));
      EXPECT_FALSE(Inside(c.plan, mid - nn * 1e-3));
      // The plane rises inward at the pitch.
      const V3 in = (a + b) * 0.5 + f.inNormal;
      EXPECT_NEAR(f.plane.dir.Dot(in + cs.K * std::tan(kPitch) - f.plane.origin), 0, 1e-12);

      const RoofSlope& s = *k.slopes.items[j];
      // Slope j stands at the corner where face j ends and the next face begins. The modulo pairs
      // the last slope with face 0 and closes the ring.
      const RoofSurf& g = *k.faces.items[(j + 1) % n];
      EXPECT_EQ(s.id, j);
      EXPECT_EQ(s.kind, 0);
      EXPECT_EQ(s.acwSurf.Obj(), &f);
      EXPECT_EQ(s.cwSurf.Obj(), &g);
      EXPECT_TRUE(s.IsOpen());
      // Two unit normals add up to the bisector of the corner. At (4, 0) of the rectangle they are
      // (0, 1) and (-1, 0), giving (-1, 1) before scaling; at the reflex corner of the L they are
      // (0, -1) and (-1, 0), giving (-1, -1).
      const V3 sum = f.inNormal + g.inNormal;
      const V2 want = V2(sum.Dot(cs.I), sum.Dot(cs.J)).Unit();
      EXPECT_NEAR(s.ray.dir.x, want.x, 1e-15);
      EXPECT_NEAR(s.ray.dir.y, want.y, 1e-15);
      // The corner node sits at the end of face j's edge with its point.
      const RoofPnt* p = s.start.Obj();
      ASSERT_NE(p, nullptr);
      // The index is read from the face's own segment, which is already reversed for a clockwise
      // loop, so it names the right corner in both windings.
      EXPECT_EQ(p->pointIndex, e.Pnt(1));
      EXPECT_EQ(p->pos, fp.pts.pnt[e.Pnt(1)].pos);
      EXPECT_EQ(p->pos2, Plan(cs, b));
      EXPECT_EQ(s.ray.origin, p->pos2);
      EXPECT_EQ(k.nodes.items[j], p);
      EXPECT_EQ(ListOf(p->slopes), std::vector<const RoofSlope*>{&s});
      // The corner slopes come first in the faces' lists.
      ASSERT_EQ(f.rightSlopes.count, 1);
      ASSERT_EQ(g.leftSlopes.count, 1);
      EXPECT_EQ(f.rightSlopes.items[0]->Obj(), &s);
      EXPECT_EQ(g.leftSlopes.items[0]->Obj(), &s);
    }
    ExpectConsistent(k);
  }
}

TEST(RoofSkeletonBuild, TheClockwiseCopyMakesTheSameFaces) {
  const CSys<double> cs = Ground();
  Footprint acw(kL);
  Footprint cw(Reversed(kL));
  RoofSkeleton a;
  RoofSkeleton b;
  a.Build(acw.loop, kPitch, CwAcw_Acw, cs);
  b.Build(cw.loop, kPitch, CwAcw_Cw, cs);
  const int n = static_cast<int>(kL.size());
  ASSERT_EQ(b.faces.count, n);
  // Face j of the clockwise copy is reversed edge n - 1 - j of its loop,
  // which is edge j - 1 of the anticlockwise one: the same faces and
  // corners, one place later.
  for (int j = 0; j < n; ++j) {
    SCOPED_TRACE(j);
    // Adding n - 1 instead of subtracting 1 keeps the index from going negative. With n = 6, face
    // 0 of the copy matches face 5, and face 1 matches face 0.
    const int i = (j + n - 1) % n;
    const RoofSurf& fa = *a.faces.items[i];
    const RoofSurf& fb = *b.faces.items[j];
    EXPECT_EQ(fa.segment->PC(0).CalcCp(), fb.segment->PC(0).CalcCp());
    EXPECT_EQ(fa.segment->PC(1).CalcCp(), fb.segment->PC(1).CalcCp());
    EXPECT_NEAR((fa.plane.dir - fb.plane.dir).Len(), 0, 1e-15);
    EXPECT_EQ(a.nodes.items[i]->pos, b.nodes.items[j]->pos);
    // Both footprints number their points in their own order. The corner (0, 0) is point 0 of kL
    // and point 5 of the reversed loop, and 6 - 1 - 5 = 0.
    EXPECT_EQ(a.nodes.items[i]->pointIndex, n - 1 - b.nodes.items[j]->pointIndex);
  }
}

TEST(RoofSkeletonBuild, ADoubledBackEdgeGivesACornerSlopeWithoutDirection) {
  Hand h;
  RoofSurf* out = h.Face({0, 0}, {4, 0});
  RoofSurf* back = h.Face({4, 0}, {2, 0});
  RoofSlope s(0, h.nodes, *out, *back, Ground());
  // The inward normals (0, 1) and (0, -1) cancel, so there is no bisector and the direction stays
  // the zero vector.
  EXPECT_EQ(s.ray.dir, V2());
  EXPECT_EQ(s.ray.origin, V2(4, 0));
  // Every parameter on it is 0, so it never grows.
  EXPECT_EQ(s.CalcT({1, 7}), 0);
  ASSERT_EQ(h.nodes.count, 1);
  EXPECT_EQ(s.start.Obj(), h.nodes.items[0]);
}

TEST(RoofSurfPlanes, CollinearEdgesOfOnePitchAreParallelBothWays) {
  Hand h;
  const RoofSurf* a = h.Face({0, 0}, {2, 0});
  const RoofSurf* b = h.Face({2, 0}, {4, 0});
  // The far end rises 1e-7 over a run of 2, about 5e-8 radians, which is far below the angle
  // tolerance of 0.001.
  const RoofSurf* kinked = h.Face({2, 0}, {4, 1e-7});
  const RoofSurf* corner = h.Face({4, 0}, {4, 2});
  EXPECT_TRUE(BRay<double>::IsParallel(a->plane, b->plane, 1e-9, 0.001));
  EXPECT_TRUE(BRay<double>::IsParallel(b->plane, a->plane, 1e-9, 0.001));
  EXPECT_TRUE(BRay<double>::IsParallel(a->plane, kinked->plane, 1e-6, 0.001));
  EXPECT_FALSE(BRay<double>::IsParallel(a->plane, corner->plane, 1e-9, 0.001));
  // The same plane once more: a face of an opposite edge faces the other way.
  const RoofSurf* opposite = h.Face({4, 0}, {0, 0});
  // Both planes contain the line y = 0, so distance cannot tell them apart; only the directions of
  // their normals do.
  EXPECT_FALSE(BRay<double>::IsParallel(a->plane, opposite->plane, 1e-9, 0.001));
}

// The geometric tests on one slope from (0, 0) along +x, closed at (4, 0).
TEST(RoofSlopeTests, TouchingAndCrossingKeepTheirMargins) {
  // The probes sit at half and at twice this value, so rounding cannot decide a case.
  const double tol = 1e-3;
  Hand h;
  RoofSurf* f = h.Face({0, 0}, {4, -1});
  RoofSurf* g = h.Face({4, 1}, {0, 1});
  RoofPnt* a = h.Node({0, 0});
  RoofPnt* b = h.Node({4, 0});
  RoofSlope* s = h.Slope(a, f, g, b);
  const SSlave<RoofSlope> open = RoofSl(*h.Slope(h.Node({2, -2}), g, f));
  // The direction is set by hand to make the ray run straight up through s.
  open->ray.dir = V2(0, 1);
  struct Probe {
    const char* name;
    V2 at;
    bool touching;
  };
  const Probe probes[] = {
      {"inside", {2, 0}, true},
      {"off the line by half the tolerance", {2, tol / 2}, true},
      {"off the line by twice the tolerance", {2, 2 * tol}, false},
      {"within the start margin", {tol / 2, 0}, false},
      {"within the end margin", {4 - tol / 2, 0}, false},
      {"behind the start", {-1, 0}, false},
      {"beyond the end", {5, 0}, false},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(s->IsPntTouchingInside(RoofSl(*h.Node(p.at)), tol), p.touching);
  }
  // A slope's own end nodes lie on its line but within the margins, so they do not count as
  // touching it.
  EXPECT_FALSE(s->IsPntTouchingInside(s->end, tol));
  EXPECT_FALSE(s->IsPntTouchingInside(s->start, tol));
  // The node lies on the ray, 2 from its origin, so it is refused for the missing end and not for
  // its position.
  EXPECT_FALSE(open->IsPntTouchingInside(RoofSl(*h.Node({2, 0})), tol)) << "an open slope touches nothing";

  // The form with a limit: up to q, from just past the start, open or not.
  EXPECT_TRUE(s->IsPntTouchingInside(RoofSl(*h.Node({2, 0})), V2(3, 0), tol));
  // At 3.5 the node is still short of the end of s at 4, so only the limit at 3 excludes it.
  EXPECT_FALSE(s->IsPntTouchingInside(RoofSl(*h.Node({3.5, 0})), V2(3, 0), tol));
  EXPECT_FALSE(s->IsPntTouchingInside(s->start, V2(3, 0), tol));
  // The node is 3 along the open ray and the limit 7 along, so with a limit given no end node is
  // needed.
  EXPECT_TRUE(open->IsPntTouchingInside(RoofSl(*h.Node({2, 1})), V2(2, 5), tol));

  // open crosses s at (2, 0): 2 along each.
  const SSlave<RoofSlope> closed = RoofSl(*s);
  EXPECT_TRUE(open->IsRayIntersectingInside(3, closed, tol));
  EXPECT_FALSE(open->IsRayIntersectingInside(2, closed, tol)) << "the crossing at the limit";
  EXPECT_FALSE(s->IsRayIntersectingInside(4, open, tol)) << "an open partner is never crossed";
  // This changes the shared open slope, so the checks that need the crossing at (2, 0) must come
  // before it. The crossing is now 0.0005 short of the end of s and still 2 along the ray, within
  // the limit of 3.
  open->ray.origin = V2(4 - tol / 2, -2);
  EXPECT_FALSE(open->IsRayIntersectingInside(3, closed, tol)) << "the crossing within the end margin of s";
  open->ray.dir = V2(1, 1e-12);
  EXPECT_FALSE(open->IsRayIntersectingInside(3, closed, tol)) << "nearly parallel rays do not cross";
}

TEST(RoofSlopeTests, TheFaceOnEachSideDependsOnTheNodeItIsSeenFrom) {
  Hand h;
  RoofSurf* f = h.Face({0, 0}, {4, 0});
  RoofSurf* g = h.Face({4, 0}, {4, 2});
  RoofPnt* a = h.Node({4, 0});
  RoofPnt* b = h.Node({3, 1});
  RoofSlope* s = h.Slope(a, f, g, b);
  EXPECT_EQ(s->CalcPntSurfAcw(s->start).Obj(), f);
  EXPECT_EQ(s->CalcPntSurfCw(s->start).Obj(), g);
  // Seen from the far end the slope runs the other way, so the two faces swap sides.
  EXPECT_EQ(s->CalcPntSurfAcw(s->end).Obj(), g);
  EXPECT_EQ(s->CalcPntSurfCw(s->end).Obj(), f);
  // A node that is neither end of the slope has no side to report, and an empty handle gets the
  // same null answer.
  const SSlave<RoofPnt> other = RoofSl(*h.Node({0, 0}));
  EXPECT_EQ(s->CalcPntSurfAcw(other).Obj(), nullptr);
  EXPECT_EQ(s->CalcPntSurfCw(SSlave<RoofPnt>()).Obj(), nullptr);
}

}  // namespace
