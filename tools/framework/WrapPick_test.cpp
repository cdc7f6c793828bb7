/*
 * Checks wrapped picks and snap points against a small object whose floor and wall share an edge.
 * The tests wrap face, edge, curve or point picks on it, then change, destroy or swap the object
 * to see which answers survive. Shared polygons and normals are compared with values that follow
 * from the right angle. Drawing and snapping go through a recording viewport whose axis and pixel
 * size are set so that pixel positions and distances can be worked out by hand. Snap points come
 * as raw pointers, which a test either hands to an owning SObject or deletes itself.
 */
#include "tools/framework/WrapPick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "cells/Crc64.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/QuadElem.h"
#include "options/Opt.h"
#include "tools/framework/GObj.h"
#include "tools/framework/PntCurPick.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/framework/WrapPick_testutil.h"
#include "tools/framework/Wrap.h"
#include "tools/snap/PntPick.h"

namespace {

constexpr double kUnset = GeomPick<double>::kUnsetT;

// Edge -1 makes it a pick of the whole face.
PolPick<double> Face(int pol) { return PolPick<double>(pol, 0, -1, -1, kUnset); }
// Without t the pick names an edge but carries no parameter: CalcEdgPnt works on it, while IsEdg
// is false and no perpendicular foot is drawn.
PolPick<double> Edge(int pol, int edg, double t = kUnset) { return PolPick<double>(pol, 0, edg, -1, t); }

// The object has three polygons, so index 2 is the last valid one and 3 the first beyond.
TEST(WrapPick, ValidityFollowsTheObject) {
  Fold f;
  struct Case {
    const char* name;
    WrapPick pick;
    bool valid;
  };
  ESurPick<double> surf;
  surf.item = 0;
  // Numbered 7, past the three polygons, so that a check against the wrong count would show.
  CurPick<double> cur(7, 0, -1, kUnset);
  Case cases[] = {
      {"last polygon", WrapPick(Face(2), f.obj), true},
      {"index equal to the count", WrapPick(Face(3), f.obj), false},
      {"no polygon index", WrapPick(Face(-1), f.obj), false},
      {"surface of an object without surfaces", WrapPick(surf, f.obj), false},
      // Only polygon and surface indices are checked against the object.
      {"curve pick", WrapPick(cur, f.obj), true},
      {"no snap object", WrapPick(Face(0), SSlave<Wrap>()), false},
  };
  for (const Case& c : cases) {
    // Adds the case's name to any failure message from this pass of the loop.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.pick.IsValidSnap(), c.valid);
  }
  WrapPick p(Face(1), f.obj);
  EXPECT_TRUE(p.IsPolPick());
  EXPECT_FALSE(p.IsSurfPick());
  EXPECT_EQ(p.PolP(), f.obj.polys->pols.items[1]);
  EXPECT_EQ(p.PolC(), f.obj.polys->pols.items[1]);
  {
    GObj gone;
    WrapPick dead(Face(0), gone);
    EXPECT_TRUE(dead.SnapObjP() == &gone);
    // p now observes gone, which is destroyed at the end of this block while p lives on.
    p.snapObj = dead.snapObj;
  }
  EXPECT_FALSE(p.IsValidSnap());
  // PolP tests validity and may be asked about a dead object; PolC dereferences the link and may
  // not.
  EXPECT_EQ(p.PolP(), nullptr);
  EXPECT_EQ(p.SnapObjP(), nullptr);
}

TEST(WrapPick, CheckValueCatchesChangedPolygons) {
  Fold f;
  WrapPick p(Face(1), f.obj);
  // CRC-64/WE of the polygon index and its point indices, 4 little-endian
  // bytes each.
  const unsigned char bytes[] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 4, 0, 0, 0};
  // The wall is polygon 1 with corners 1, 0, 5, 4, which makes five numbers and 20 bytes.
  EXPECT_EQ(p.CalcCrc(), Crc64(bytes, sizeof bytes));
  p.check = p.CalcCrc();
  EXPECT_TRUE(p.IsValidSnap());
  // The same polygon slot after a rebuild with other points.
  f.obj.polys->pols.items[1]->corners.items[2] = 3;
  // The corners are now 1, 0, 3, 4. All are in range and the polygon index is unchanged, so the
  // check value alone gives the change away.
  EXPECT_FALSE(p.IsValidSnap());
  // Only polygon picks have a check value.
  EXPECT_EQ(WrapPick(CurPick<double>(1, 0, -1, kUnset), f.obj).CalcCrc(), 0u);
}

TEST(WrapPick, CopiesOwnTheirParts) {
  Fold f;
  LwScene scene;
  Wrap node(scene);
  SSlave<Wrap> w;
  w = &node;
  WrapPick p(Edge(0, 1, 0.5), w);
  p.snapObj = &f.obj;
  p.cs = new CSys<double>;
  p.cs->origin = Vec3<double>(0, 0, 10);
  // Not a real checksum: copying has to carry the value without judging it.
  p.check = 42;
  WrapPick* c = p.Clone();
  EXPECT_NE(c->gpick.Obj(), p.gpick.Obj());
  EXPECT_NE(c->cs.Obj(), p.cs.Obj());
  EXPECT_EQ(c->cs->origin, Vec3<double>(0, 0, 10));
  EXPECT_EQ(c->gpick->EdgI(), 1);
  EXPECT_EQ(c->check, 42u);
  EXPECT_TRUE(c->IsEqualWrap(w));
  EXPECT_FALSE(c->IsEqualWrap(SSlave<Wrap>()));
  // Clears the parameter in the clone; the original keeps 0.5 because each owns its geometry pick.
  c->SetEdgT(-1);
  EXPECT_EQ(p.gpick->EdgT(), 0.5);
  delete c;
  // Two empty links are one wrap.
  EXPECT_TRUE(WrapPick(Face(0), f.obj).IsEqualWrap(SSlave<Wrap>()));
}

TEST(WrapPick, EdgeEndsAndNormals) {
  Fold f;
  Vec3<double> a, b, n;
  // Edge 3 of the floor runs from its last corner, point 3 at (0,1,0), back to point 0.
  WrapPick last(Edge(0, 3), f.obj);
  ASSERT_TRUE(last.CalcEdgPnt(a, b));
  EXPECT_EQ(a, Vec3<double>(0, 1, 0));
  EXPECT_EQ(b, Vec3<double>(0, 0, 0));  // wraps to the first point
  // In a coordinate system the ends and the normal come out in world.
  last.cs = new CSys<double>;
  last.cs->I = Vec3<double>(0, 1, 0);
  last.cs->J = Vec3<double>(-1, 0, 0);
  // A quarter turn about z plus a shift: local (0,1,0) becomes origin + J = (10,0,0) + (-1,0,0) =
  // (9,0,0), and local (0,0,0) lands on the origin.
  last.cs->origin = Vec3<double>(10, 0, 0);
  ASSERT_TRUE(last.CalcEdgPnt(a, b));
  EXPECT_EQ(a, Vec3<double>(9, 0, 0));
  EXPECT_EQ(b, Vec3<double>(10, 0, 0));
  ASSERT_TRUE(last.CalcNorm(n));
  // Either direction along z is accepted; the turn about z leaves that axis alone.
  EXPECT_NEAR(std::fabs(n.z), 1.0, 1e-12);
  // Indices the object does not have.
  for (const PolPick<double>& g : {Edge(0, 4), Edge(3, 0), Edge(0, -1), Face(0)}) {
    SCOPED_TRACE(g.item * 10 + g.edg);
    EXPECT_FALSE(WrapPick(g, f.obj).CalcEdgPnt(a, b));
  }
  EXPECT_FALSE(WrapPick(Face(3), f.obj).CalcNorm(n));
  EXPECT_FALSE(WrapPick(CurPick<double>(0, 0, -1, kUnset), f.obj).CalcNorm(n));
}

TEST(WrapEventPick, SharedPolygon) {
  Fold f;
  // Same polygons, same indices, another object: picks on it must not match those on f.
  Fold other;
  struct Case {
    const char* name;
    WrapEventPick* a;
    WrapEventPick* b;
    // When several polygons are common, the answer is the first in a's list, so swapping a and b
    // on the common edge changes it from 0 to 1. Point 1 lies on floor and wall, and the face pick
    // of the wall narrows that to 1.
    int shared;  // -1: none
  } cases[] = {
      {"edges of the floor and the wall on their common edge", f.Point(Edge(0, 0)), f.Point(Edge(1, 0)), 0},
      {"the wall's edge first", f.Point(Edge(1, 0)), f.Point(Edge(0, 0)), 1},
      {"a point of both and the wall", f.Point(PntPick<double>(1)), f.Point(Face(1)), 1},
      // Point 2 lies only on the floor: the point index is no polygon index.
      {"a point and a polygon of its index", f.Point(PntPick<double>(2)), f.Point(Face(2)), -1},
      {"the apart square and the floor", f.Point(Face(2)), f.Point(Edge(0, 0)), -1},
      {"two objects", f.Point(Edge(0, 0)), other.Point(Edge(0, 0)), -1},
      {"an invalid pick", f.Point(Face(3)), f.Point(Face(0)), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WrapPick* s = c.a->CalcSharedPol(*c.b);
    if (c.shared < 0) {
      EXPECT_EQ(s, nullptr);
    } else {
      // The fatal form ends the test here, before s is dereferenced.
      ASSERT_NE(s, nullptr);
      EXPECT_TRUE(s->IsPolPick());
      EXPECT_EQ(s->gpick->ItemI(), c.shared);
      // A shared polygon found through the topology comes back as a face, without the edge it was
      // found by.
      EXPECT_FALSE(s->gpick->IsEdgI());
      EXPECT_EQ(s->gpick->EdgT(), kUnset);
      EXPECT_EQ(s->SnapObjP(), &f.obj);
    }
    delete s;
    delete c.a;
    delete c.b;
  }
  // Two picks of one polygon share it as the first one names it, with no
  // topology at all.
  f.obj.polys->polTopo.pntPol.Reset();
  // Both picks name polygon 0, so the result is a clone of the first, edge 2 included, returned
  // before the topology would be built. That is why the list count below is still 0.
  WrapEventPick* edge = f.Point(Edge(0, 2, 0.25));
  WrapEventPick* face = f.Point(Face(0));
  WrapPick* s = edge->CalcSharedPol(*face);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->gpick->EdgI(), 2);
  EXPECT_EQ(f.obj.polys->polTopo.pntPol.count, 0);
  delete s;
  delete edge;
  delete face;
}

TEST(WrapEventPick, SharedNormals) {
  Fold f;
  SObject<WrapEventPick> corner, floor, wall, flat;
  // Picks the edge that floor and wall share. With floor it resolves to polygon 0 directly; with
  // wall the lists {0, 1} and {1} meet in 1.
  corner = f.Point(Edge(0, 0));
  floor = f.Point(Face(0));
  wall = f.Point(Face(1));
  Vec3<double> nf, nw, n;
  ASSERT_TRUE(WrapPick(Face(0), f.obj).CalcNorm(nf));
  ASSERT_TRUE(WrapPick(Face(1), f.obj).CalcNorm(nw));
  ASSERT_TRUE(floor->CalcSharedPolNorm(n, *corner));
  // Exact equality is fair: both values come from the same computation on polygon 0.
  EXPECT_EQ(n, nf);
  // Two faces at 90 degrees: along the bisector, long enough that each
  // face normal sees 1.
  ASSERT_TRUE(corner->CalcSharedEdgNorm(n, *floor, *wall));
  // Unit normals at a right angle sum to length 1.414, and the scale 2 / |na + nb|^2 is 2 / 2 = 1,
  // so that length stays.
  EXPECT_NEAR(n.Len(), std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(n.Dot(nf), 1.0, 1e-12);
  EXPECT_NEAR(n.Dot(nw), 1.0, 1e-12);
  // A face pick is no edge.
  EXPECT_FALSE(floor->CalcSharedEdgNorm(n, *corner, *wall));
  // Opposite faces have no bisector: a face glued back onto the floor.
  f.Add({3, 2, 1, 0});
  SObject<WrapEventPick> under;
  under = f.Point(Face(3));
  EXPECT_FALSE(corner->CalcSharedEdgNorm(n, *floor, *under));
  // Only wrapped snap points have polygons.
  GeomEventPick<double> plain;
  // A snap point of another class fails the cast and has no polygon to offer.
  EXPECT_FALSE(corner->CalcSharedPolNorm(n, plain));
}

TEST(WrapEventPick, DrawsLabelsLinesAndCrosses) {
  Fold f;
  RecordingViewport vp;
  vp.pAxis = PAXIS_PZ;
  vp.pixSize = 0.5;
  struct Case {
    f_SnapMask kind;
    const char* label;
    int lines, crosses;
  } cases[] = {
      {0x80000 | 0x4000, "perp", 1, 0},
      {0x8000 | 0x4000, "pnt", 0, 1},
      // The label of the most specific kind; a foot still draws its edge.
      {0x100000 | 0x80000, "int", 1, 0},
      {0x20000 | 0x10000, "pivot", 0, 1},
      {0x1000, "pol", 0, 1},
      {0x2 | 0x4 | 0x200000, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    vp.texts.clear();
    vp.lines.clear();
    vp.crosses.clear();
    SObject<WrapEventPick> p;
    // The parameter 0.5 is what lets a perpendicular foot find its edge.
    p = f.Point(Edge(0, 0, 0.5), c.kind);
    // The expected y of 12 is 3 / 0.5 = 6 plus the 6 pixels added on a viewport whose box is not
    // set.
    p->point = Vec3<double>(-2, 3, 0);
    p->Draw(vp);
    if (c.label) {
      ASSERT_EQ(vp.texts.size(), 1u);
      EXPECT_EQ(vp.texts[0].text, c.label);
      EXPECT_EQ(vp.texts[0].col, 5);
      EXPECT_EQ(vp.texts[0].anchor, 4);
      // View +Z: x = 2 / 0.5 = 4 pixels, y = 3 / 0.5 + 6.
      EXPECT_EQ(vp.texts[0].p, Vec2<int>(4, 12));
    } else {
      EXPECT_TRUE(vp.texts.empty());
    }
    // A kind without a label ends Draw at once, so neither line nor cross may appear.
    EXPECT_EQ(static_cast<int>(vp.lines.size()), c.lines);
    EXPECT_EQ(static_cast<int>(vp.crosses.size()), c.crosses);
  }
  // The perpendicular foot's edge: floor edge 0.
  SObject<WrapEventPick> p;
  p = f.Point(Edge(0, 0, 0.5), 0x80000);
  vp.lines.clear();
  p->Draw(vp);
  ASSERT_EQ(vp.lines.size(), 1u);
  EXPECT_EQ(vp.lines[0].a, Vec3<double>(0, 0, 0));
  EXPECT_EQ(vp.lines[0].b, Vec3<double>(1, 0, 0));
  // Without an edge parameter there is no foot edge to draw.
  p = f.Point(Edge(0, 0), 0x80000);
  vp.lines.clear();
  p->Draw(vp);
  EXPECT_TRUE(vp.lines.empty());
}

TEST(WrapEventPick, ClonesAndAnswers) {
  Fold f;
  SObject<WrapEventPick> p;
  p = f.Point(Face(0), 0x1000);
  p->point = Vec3<double>(1, 2, 3);
  p->vptDist = 0.5;
  SObject<EventPick<double>> c;
  c = p->Clone();
  // Clone returns the base type; the cast proves that the whole snap point was copied.
  auto* w = dynamic_cast<WrapEventPick*>(c.Obj());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->mask, 0x1000);
  EXPECT_EQ(w->point, Vec3<double>(1, 2, 3));
  EXPECT_EQ(w->vptDist, 0.5);
  EXPECT_NE(w->wpick.Obj(), p->wpick.Obj());
  EXPECT_TRUE(w->IsPick());
  EXPECT_TRUE(w->IsPickValid());
  EXPECT_EQ(w->GPick()->ItemI(), 0);
  WrapEventPick none;
  EXPECT_FALSE(none.IsPick());
  EXPECT_FALSE(none.IsPickValid());
  EXPECT_EQ(none.GPick(), nullptr);
}

TEST(PntPicks, TypesAndItems) {
  // Three of the picks carry the number 3, so between them the type alone can make a difference.
  PntCurPick<double> c3(3), c4(4);
  PntSurPick<double> s3(3);
  PntPick<double> p3(3);
  struct Case {
    const char* name;
    // References, so that the calls reach the derived picks instead of sliced copies.
    const GeomPick<double>& a;
    const GeomPick<double>& b;
    bool type, item;
  } cases[] = {
      {"curve points", c3, c4, true, false},
      {"one curve point", c3, c3, true, true},
      {"curve and surface point", c3, s3, false, false},
      {"surface and curve point", s3, c3, false, false},
      {"plain point and curve point", p3, c3, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Asked from a's side only: a plain point accepts a curve point as its type, and the table
    // does not say what the reverse gives.
    EXPECT_EQ(c.a.IsEqualType(c.b), c.type);
    EXPECT_EQ(c.a.IsEqualItem(c.b), c.item);
  }
  EXPECT_TRUE(c3.IsPntPick());
  EXPECT_TRUE(c3.IsPntCurPick());
  EXPECT_FALSE(c3.IsPntSurfPick());
  EXPECT_TRUE(s3.IsPntSurfPick());
  SObject<GeomPick<double>> clone;
  clone = s3.Clone();
  EXPECT_TRUE(clone->IsPntSurfPick());
  EXPECT_EQ(clone->ItemI(), 3);
}

TEST(BEventSnap, CandidatesWithinTheSnapRadius) {
  Fold f;
  LwScene scene;
  SSlave<GObj> seen;
  seen = &f.obj;
  Wrap node(scene, seen);
  SSlave<Wrap> w;
  w = &node;
  RecordingViewport vp;
  vp.pAxis = PAXIS_PZ;
  // At 0.01 per pixel the 10 pixel radius is 0.1: a point at 0.1 is taken, one at 0.1001 refused.
  vp.pixSize = 0.01;
  PlainEvent ev;
  ev.vpt = &vp;
  ev.eventVpt = Vec2<double>(0, 0);
  // 10 pixels of the default SnapPix is 0.1: the edge of the radius is in.
  EXPECT_TRUE(ev.AddSnapPnt(SSlave<Hnd>(), 0x8000, new WrapPick(Face(0), f.obj), Vec3<double>(-0.1, 0, 0),
                            Vec3<double>(0, 0, 1)));
  EXPECT_FALSE(ev.AddSnapPnt(SSlave<Hnd>(), 0x8000, new WrapPick(Face(0), f.obj), Vec3<double>(-0.1001, 0, 0),
                             Vec3<double>(0, 0, 1)));
  // A position that is not a number has no distance and must not become a candidate.
  EXPECT_FALSE(ev.AddSnapPnt(SSlave<Hnd>(), 0x8000, nullptr, Vec3<double>(NAN, 0, 0), Vec3<double>()));
  ASSERT_EQ(ev.snapPnts.count, 1);
  auto* first = dynamic_cast<WrapEventPick*>(ev.snapPnts.items[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->vptDist, 0.1, 1e-15);
  EXPECT_EQ(first->camDist, 0.0);  // principal view

  // The kernel's polygon snapping binds its picks to the node's object.
  const Pol& floor = *f.obj.polys->pols.items[0];
  // The view along +Z mirrors x, hence -1 for the corner at x = 1.
  ev.eventVpt = Vec2<double>(-1, 1);  // over the corner (1, 1, 0)
  floor.CalcNearSnap(ev, SSlave<Hnd>(), w, CSys<double>(), 0, 0x8000 | 0x4000, 0.05 * 0.05);
  // One candidate is added although the mask asks for points and edges: the corner.
  ASSERT_EQ(ev.snapPnts.count, 2);
  auto* corner = dynamic_cast<WrapEventPick*>(ev.snapPnts.items[1]);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->mask, 0x8000);
  EXPECT_EQ(corner->point, Vec3<double>(1, 1, 0));
  ASSERT_TRUE(corner->IsPickValid());
  EXPECT_EQ(corner->wpick->SnapObjP(), &f.obj);
  EXPECT_TRUE(corner->wpick->IsEqualWrap(w));
  EXPECT_EQ(corner->GPick()->ItemI(), 0);

  // In a free view the distance from the camera ranks the candidates.
  vp.pAxis = PAXIS_FREE;
  vp.camRay = BRay<double>(Vec3<double>(0, 0, -10), Vec3<double>(0, 0, 1));
  ev.eventVpt = Vec2<double>(0, 0);
  ASSERT_TRUE(ev.AddSnapPnt(SSlave<Hnd>(), 0x1000, static_cast<WrapPick*>(nullptr), Vec3<double>(0, 0, 5),
                            Vec3<double>()));
  // The camera sits at z = -10 and the point at z = 5, so it lies 15 along the ray.
  EXPECT_DOUBLE_EQ(static_cast<WrapEventPick*>(ev.snapPnts.items[2])->camDist, 15.0);
}

}  // namespace
