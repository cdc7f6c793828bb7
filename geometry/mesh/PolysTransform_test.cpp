/*
 * Checks the transforms and orientation changes of Polys on small hand-built sets whose results
 * can be worked out by eye. Most tests start from Build, apply one operation and then compare
 * points, corner rings, UV lists and boxes. UV lists are given entries that reveal their order, so
 * a ring turned without its list shows up at once. Other tests build their own sets for degenerate
 * polygons, for orientation spreading over neighbours and for points near a plane. Planar forms
 * are allocated beforehand where a test has to see whether an operation drops or keeps them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "cells/values/EnumCells.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"

using mesh_test::FakeElements;

namespace {

// The slot must hold a polygon; there is no null check, so this does not suit sets with removed
// polygons.
std::vector<int> Corners(const Polys& s, int i) {
  return std::vector<int>(s.pols.items[i]->corners.begin(), s.pols.items[i]->corners.end());
}

// Reads the first map only and needs a list for polygon i.
std::vector<int> Uv(const Polys& s, int i) {
  const DynamicArray<int>* l = s.uvMaps.items[0]->List(i);
  return std::vector<int>(l->begin(), l->end());
}

// A unit square (points 0..3) and a triangle (points 1, 4, 2), both with UV
// lists 10 + corner in map "uv", and one shape instance at the origin.
void Build(Polys& s) {
  for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(1, 1, 0),
                         Vec3<double>(0, 1, 0), Vec3<double>(2, 0.5, 0)})
    s.pnts.AddNewPoint(p, 5);
  const int sq[] = {0, 1, 2, 3};
  const int tri[] = {1, 4, 2};
  s.AddPol(sq, 4, 2);
  s.AddPol(tri, 3, 2);
  s.uvMaps.AddEmptyMap("uv", 0);
  UVMap<Polys, Pol, double>& m = *s.uvMaps.items[0];
  // The lists below use indices up to 13, so fourteen values are needed for each index to name
  // one.
  for (int v = 0; v < 14; ++v) m.values.Add(Vec2<double>(v, v), 14);
  *m.pols.AddEmptyM(2) = DynamicArray<int>();
  for (int c : {10, 11, 12, 13}) m.pols.items[0]->Add(c, 4);
  *m.pols.AddEmptyM(2) = DynamicArray<int>();
  // The entries follow the position in the ring, not the point: corners 1, 4, 2 carry 10, 11, 12.
  for (int c : {10, 11, 12}) m.pols.items[1]->Add(c, 3);
  ShpInst* inst = new ShpInst();
  inst->size = {1, 1, 1};
  // The box is made here for the placement at the origin, so a test can tell whether a later
  // transform rebuilt it.
  inst->AllocBox();
  s.insts.items = MoveItemToCont(s.insts.items, s.insts.count, s.insts.capacity, inst, 1);
}

// Builds the expected box afresh from the corners and compares one side per axis, which catches a
// box left at its old place.
void ExpectBoxFits(const Pol& p) {
  BBox<double> want;
  want.Set(*p.points, p.corners);
  EXPECT_NEAR(p.box.min.x, want.min.x, 1e-12);
  EXPECT_NEAR(p.box.max.y, want.max.y, 1e-12);
  EXPECT_NEAR(p.box.max.z, want.max.z, 1e-12);
}

// The values live in a static array because the caller receives a reference that must outlast the
// call. v has to be 0 to 3; ScaleLast has no branch for 3, which serves as the unknown type.
const ec_ScaleType& Scale(int v) {
  static ec_ScaleType types[4];
  for (int k = 0; k < 4; ++k) *types[k].IntM() = k;
  return types[v];
}

}  // namespace

TEST(PolysTransform, FrameChangesMoveInstancesOnlyWhenAsked) {
  CSys<double> cs;
  cs.origin = {0, 0, 3};
  FakeElements e;
  Polys a(e), b(e);
  Build(a);
  Build(b);
  a.TransfCStoWORLD(cs);
  EXPECT_EQ(a.pnts.pnt.items[4].pos.z, 3.0);
  // This call leaves the instance behind although the points have moved by 3; TransfAuto below
  // takes it along.
  EXPECT_EQ(a.insts.items[0]->placement.origin.z, 0.0);
  ExpectBoxFits(*a.pols.items[1]);
  EXPECT_EQ(a.pnts.pnt.items[4].state, PntStateNew);  // states are kept

  b.TransfAuto(cs);
  EXPECT_EQ(b.insts.items[0]->placement.origin.z, 3.0);
  // The box has to be rebuilt after the placement moves, otherwise its lower side would still be
  // at 0.
  EXPECT_EQ(b.insts.items[0]->box.min.z, 3.0);

  a.TransfWORLDtoCS(cs);
  EXPECT_EQ(a.pnts.pnt.items[4].pos.z, 0.0);
}

TEST(PolysTransform, RightHandedFramesFlipEveryPolygon) {
  struct Case {
    const char* what;
    Vec3<double> k;
    bool flipped;
  };
  const Case cases[] = {
      {"z = x cross y", {0, 0, 1}, true},
      {"z = y cross x", {0, 0, -1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeElements e;
    Polys s(e);
    Build(s);
    CSys<double> cs;
    cs.K = c.k;
    cs.origin = {5, 0, 0};
    s.TransfRightCStoPlatfCS(cs);
    // A flip keeps the first corner and reverses the rest, hence 0 3 2 1 and not 3 2 1 0. The UV
    // list has to turn in the same way.
    EXPECT_EQ(Corners(s, 0), c.flipped ? (std::vector<int>{0, 3, 2, 1}) : (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Uv(s, 0), c.flipped ? (std::vector<int>{10, 13, 12, 11}) : (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(s.insts.items[0]->placement.origin.x, 5.0);
    EXPECT_EQ(s.pnts.pnt.items[0].pos.x, 5.0);
  }
}

TEST(PolysTransform, MovesKeepBoxesByTranslation) {
  FakeElements e;
  Polys s(e);
  Build(s);
  // Values other than the defaults are set first, so that the checks after Move prove a reset.
  s.pnts.pnt.items[0].state = PntStateInput;
  s.pnts.pnt.items[0].link = 0;
  // Gives the polygon a planar form, without which the later check for null would prove nothing.
  s.pols.items[0]->Alloc2d();
  s.Move({1, 2, 3});
  EXPECT_EQ(s.pnts.pnt.items[0].state, PntStateNew);
  EXPECT_EQ(s.pnts.pnt.items[0].link, -1);
  ExpectBoxFits(*s.pols.items[0]);
  EXPECT_EQ(s.pols.items[0]->bubble.centre.z, 3.0);
  EXPECT_EQ(s.pols.items[0]->Plane(), nullptr);
  EXPECT_EQ(s.insts.items[0]->placement.origin.x, 0.0);

  // The last polygon and its one own point.
  s.pnts.pnt.items[4].state = PntStateHost;
  // Point 4 is the last of five and stood at z 3 after the first move, so it reaches 4 while point
  // 3 stays at 3.
  s.MoveLast({0, 0, 1}, 1, 1);
  EXPECT_EQ(s.pnts.pnt.items[4].pos.z, 4.0);
  EXPECT_EQ(s.pnts.pnt.items[4].state, PntStateHost);
  EXPECT_EQ(s.pnts.pnt.items[3].pos.z, 3.0);
  EXPECT_EQ(s.pols.items[1]->box.max.z, 4.0);
  EXPECT_EQ(s.pols.items[0]->box.max.z, 3.0);
  // Counts of zero select nothing rather than everything.
  s.MoveLast({0, 0, 1}, 0, 0);
  EXPECT_EQ(s.pnts.pnt.items[4].pos.z, 4.0);
}

TEST(PolysTransform, RotateAndScaleTheLastPart) {
  struct Case {
    const char* what;
    int type;
    double s;
    Vec3<double> axis;  // the frame's I
    Vec3<double> expect;  // point 4 after the scale
  };
  // Point 4 starts at (2, 0.5, 1). In the 3D case with s -2, x and y become -4 and -1, but z is
  // scaled by 2 and stays positive.
  const Case cases[] = {
      {"1D along x", 0, 2, {1, 0, 0}, {4, 0.5, 1}},
      {"1D with a zero axis", 0, 2, {0, 0, 0}, {2, 0.5, 1}},
      {"2D", 1, 2, {1, 0, 0}, {4, 1, 1}},
      {"3D, negative", 2, -2, {1, 0, 0}, {-4, -1, 2}},
      {"unknown type", 3, 2, {1, 0, 0}, {2, 0.5, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeElements e;
    Polys s(e);
    Build(s);
    // Lifted off the plane so that the cases differ in z as well: 1D and 2D must leave it at 1, 3D
    // must not.
    s.pnts.pnt.items[4].pos.z = 1;
    s.pols.items[1]->box.SetEmpty();  // stale on purpose: every type refreshes it
    CSys<double> cs;
    cs.I = c.axis;
    s.ScaleLast(cs, c.s, Scale(c.type), 1, 1);
    const Vec3<double>& p = s.pnts.pnt.items[4].pos;
    EXPECT_NEAR(p.x, c.expect.x, 1e-12);
    EXPECT_NEAR(p.y, c.expect.y, 1e-12);
    EXPECT_NEAR(p.z, c.expect.z, 1e-12);
    EXPECT_EQ(s.pnts.pnt.items[1].pos.x, 1.0);  // not among the last points
    ExpectBoxFits(*s.pols.items[1]);
  }

  FakeElements e;
  Polys s(e);
  Build(s);
  CSys<double> cs;
  s.RotateAcwLast(cs, std::numbers::pi / 2, 1, 1);
  // A quarter turn takes (x, y) to (-y, x), so (2, 0.5) becomes (-0.5, 2).
  EXPECT_NEAR(s.pnts.pnt.items[4].pos.x, -0.5, 1e-12);
  EXPECT_NEAR(s.pnts.pnt.items[4].pos.y, 2, 1e-12);
  ExpectBoxFits(*s.pols.items[1]);
}

TEST(PolysTransform, MirrorFlipsEvenWhenNoPointMoves) {
  FakeElements e;
  Polys s(e);
  Build(s);
  // Adds an empty surface slot, which Flip has to pass over.
  s.surfs.items = MoveItemToCont(s.surfs.items, s.surfs.count, s.surfs.capacity,
                                 static_cast<Surf<double>*>(nullptr), 1);
  // a and b on a line along cs's K: no mirror plane, every point stays.
  s.Mirror(CSys<double>(), {1, 1, 0}, {1, 1, 5});
  EXPECT_EQ(s.pnts.pnt.items[4].pos.x, 2.0);
  EXPECT_EQ(s.pnts.pnt.items[4].state, PntStateMoved);
  // The triangle was 1 4 2; its ring is reversed behind the first corner although no point changed
  // place.
  EXPECT_EQ(Corners(s, 1), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(Uv(s, 1), (std::vector<int>{10, 12, 11}));

  Polys m(e);
  Build(m);
  m.Mirror(CSys<double>(), {0, 0, 0}, {0, 1, 0});
  // The line from a to b runs along y and K along z, so the mirror plane is x = 0 and 2 becomes
  // -2.
  EXPECT_EQ(m.pnts.pnt.items[4].pos.x, -2.0);
  ExpectBoxFits(*m.pols.items[1]);
}

TEST(PolysTransform, FlippingAndAligningKeepUvListsWithTheirCorners) {
  FakeElements e;
  Polys s(e);
  Build(s);
  const int line[] = {0, 1};
  s.AddPol(line, 2, 1);
  // An empty list for the new polygon keeps the lists of the map in step with the polygons.
  s.uvMaps.items[0]->AddEmptyUVPol(2, 1);
  s.FlipPolysUV();
  EXPECT_EQ(Corners(s, 2), (std::vector<int>{0, 1}));  // two corners have no turn
  EXPECT_EQ(Corners(s, 0), (std::vector<int>{0, 3, 2, 1}));

  DynamicArray<int> sel;
  sel.Add(0, 2);
  // There is no polygon 7; the index must be ignored without affecting the flip of polygon 0.
  sel.Add(7, 2);
  s.FlipPolysUV(sel);
  // Polygon 0 has now been flipped twice and is back in its first order, while polygon 1, not
  // listed, is still reversed.
  EXPECT_EQ(Corners(s, 0), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Uv(s, 0), (std::vector<int>{10, 11, 12, 13}));
  EXPECT_EQ(Uv(s, 1), (std::vector<int>{10, 12, 11}));
  s.FlipPolygonUV(1);
  EXPECT_EQ(Uv(s, 1), (std::vector<int>{10, 11, 12}));

  // Up: nothing to do. Down: reversed behind the first corner.
  s.AlignPolygonUV(0, {0, 0, 1});
  EXPECT_EQ(Corners(s, 0), (std::vector<int>{0, 1, 2, 3}));
  // The direction need not be parallel to the normal; facing away from it is enough for a turn.
  s.AlignPolygonUV(0, {0, 0.1, -1});
  EXPECT_EQ(Corners(s, 0), (std::vector<int>{0, 3, 2, 1}));
  EXPECT_EQ(Uv(s, 0), (std::vector<int>{10, 13, 12, 11}));
}

TEST(PolysTransform, AligningDegeneratePolygons) {
  FakeElements e;
  Polys s(e);
  // Corner 0 lies on the line of its neighbours 1 and 3: no normal there.
  for (Vec3<double> p : {Vec3<double>(1, 0, 0), Vec3<double>(2, 0, 0), Vec3<double>(1, 1, 0),
                         Vec3<double>(0, 0, 0), Vec3<double>(3, 0, 0), Vec3<double>(NAN, 0, 0)})
    s.pnts.AddNewPoint(p, 6);
  const int bad[] = {0, 1, 2, 3};
  // All four points lie on the x axis, so no corner of this polygon can give a normal.
  const int line[] = {0, 1, 4, 3};
  const int nan[] = {0, 5, 2};
  s.AddPol(bad, 4, 3);
  s.AddPol(line, 4, 3);
  s.AddPol(nan, 3, 3);
  s.uvMaps.AddEmptyMap("uv", 0);
  for (int i = 0; i < 3; ++i) {
    DynamicArray<int>* l = s.uvMaps.items[0]->pols.AddEmptyM(3);
    // Each entry equals its position in the ring, so the list shows directly how far it was
    // turned.
    for (int c = 0; c < s.pols.items[i]->corners.count; ++c) l->Add(c, 4);
  }
  // Both planar forms exist before the calls: the first must be dropped because its ring changes,
  // the second must survive because nothing does.
  s.pols.items[0]->Alloc2d();
  s.pols.items[1]->Alloc2d();

  // The list turns until a usable corner leads, its UVs with it, even
  // though the polygon already faces the right way.
  s.AlignPolygonUV(0, {0, 0, 1});
  EXPECT_EQ(Corners(s, 0), (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(Uv(s, 0), (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(s.pols.items[0]->Plane(), nullptr);

  // Every corner on one line: left alone, planar form included.
  s.AlignPolygonUV(1, {0, 0, 1});
  EXPECT_EQ(Corners(s, 1), (std::vector<int>{0, 1, 4, 3}));
  EXPECT_EQ(Uv(s, 1), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_NE(s.pols.items[1]->Plane(), nullptr);

  // A NaN corner gives no normal anywhere: nothing changes, nothing hangs.
  s.Align({0, 0, 1});
  EXPECT_EQ(Corners(s, 2), (std::vector<int>{0, 5, 2}));
  // Indices below zero or past the end are ignored.
  s.AlignPolygonUV(-1, {0, 0, 1});
  s.AlignPolygonUV(9, {0, 0, 1});
}

TEST(PolysTransform, FreezeLaysNearPointsOntoThePlane) {
  FakeElements e;
  Polys s(e);
  s.pnts.AddNewPoint({0, 0, 0.01}, 2);
  s.pnts.AddNewPoint({0, 0, 0.5}, 2);
  CSys<double> cs;
  // Only heights under 0.1 are flattened: 0.01 becomes 0, while 0.5 is left alone.
  s.FreezeToCS(cs, 0.1);
  EXPECT_EQ(s.pnts.pnt.items[0].pos.z, 0.0);
  EXPECT_EQ(s.pnts.pnt.items[1].pos.z, 0.5);
}

TEST(PolysTransform, NeighboursAreTurnedLikeTheirStartAndTheTopologyFollows) {
  FakeElements e;
  Polys s(e);
  // A strip of three unit squares; the middle one runs the other way.
  for (int k = 0; k < 8; ++k) s.pnts.AddNewPoint({double(k % 4), double(k / 4), 0}, 8);
  const int a[] = {0, 1, 5, 4};
  const int b[] = {1, 5, 6, 2};  // 1, 2, 6, 5 the other way round
  const int c[] = {2, 3, 7, 6};
  s.AddPol(a, 4, 3);
  s.AddPol(b, 4, 3);
  s.AddPol(c, 4, 3);
  s.uvMaps.AddEmptyMap("uv", 0);
  for (int i = 0; i < 3; ++i) {
    DynamicArray<int>* l = s.uvMaps.items[0]->pols.AddEmptyM(3);
    for (int k = 0; k < 4; ++k) l->Add(k, 4);
  }
  // Turns the corners but not the UV list. Aligning brings the corners back to 2 3 7 6 and flips
  // the list, which is why list 2 ends as 0 3 2 1.
  s.pols.items[2]->corners.FlipNorm();  // the last one runs against the first, too
  DynamicArray<int> start;
  start.Add(0, 1);
  // Polygon 1 is turned because it runs the edge 1 to 5 the same way as polygon 0. Polygon 2 then
  // clashes with it on 2 to 6; against the unturned polygon 1 it would have seemed right, so the
  // order of spreading matters.
  s.AlignPolysUV(start);
  ASSERT_TRUE(s.IsPolTopoCurrent());
  Vec3<double> n;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(s.FaceNormal(n, i));
    EXPECT_NEAR(n.z, 1.0, 1e-12);
  }
  EXPECT_EQ(Uv(s, 1), (std::vector<int>{0, 3, 2, 1}));
  EXPECT_EQ(Uv(s, 2), (std::vector<int>{0, 3, 2, 1}));
  EXPECT_EQ(Uv(s, 0), (std::vector<int>{0, 1, 2, 3}));

  // A flip of listed polygons keeps the current topology current.
  DynamicArray<int> sel;
  sel.Add(1, 1);
  s.FlipPolysUV(sel);
  ASSERT_TRUE(s.IsPolTopoCurrent());
  // Edge 1 of polygon 0 runs from point 1 to point 5 and is shared with polygon 1, which must
  // still be found after its ring was reversed.
  EXPECT_EQ(s.polTopo.PolEdgIncidPol(PE{0, 1}), 1);
  // Flipping all of them empties it.
  s.FlipPolysUV();
  EXPECT_FALSE(s.IsPolTopoCurrent());
}

TEST(PolysTransform, SurfacesFlipAndFollowThePoints) {
  FakeElements e;
  Polys s(e);
  Build(s);
  DynamicArray<int> idx;
  for (int p : {0, 1, 2, 3}) idx.Add(p, 4);
  NurbsCurve<double> square(s.pnts, idx, true);
  s.surfs.items = MoveItemToCont(s.surfs.items, s.surfs.count, s.surfs.capacity,
                                 static_cast<Surf<double>*>(new FSurf<double>(s.pnts, square.segs)), 1);
  Vec3<double> before, after;
  // The normal before the mirror is the reference, so the test does not depend on which side the
  // surface faces at first.
  ASSERT_TRUE(s.surfs.items[0]->CalcNorm(before));

  // A mirror without a plane moves no point but still turns the surface.
  s.Mirror(CSys<double>(), {1, 1, 0}, {1, 1, 5});
  ASSERT_TRUE(s.surfs.items[0]->CalcNorm(after));
  EXPECT_NEAR(after.z, -before.z, 1e-12);

  // Appended to another set, the surface is re-pointed past its points.
  Polys t(e);
  // One point already in t makes the index shift visible: each point of the surface must be
  // numbered one higher than in s.
  t.pnts.AddNewPoint({9, 9, 9}, 1);
  t.AddPolysNurbsUV(s, false, true, false);
  ASSERT_EQ(t.surfs.count, 1);
  EXPECT_EQ((*t.surfs.items[0])[0].items[1]->Pnt(0), (*s.surfs.items[0])[0].items[1]->Pnt(0) + 1);
  EXPECT_EQ(t.surfs.items[0]->PointsOf(), &t.pnts);

  // A change of frame carries the surface with the points.
  CSys<double> cs;
  cs.origin = {0, 0, 4};
  t.TransfCStoWORLD(cs);
  Vec3<double> mid;
  // The points of the surface all have z 0, so the middle of an edge must lie at exactly 4 after
  // the move.
  ASSERT_TRUE(t.surfs.items[0]->CalcEdgPnt(mid, IhEdgT<double>{0, 0, 0.5}));
  EXPECT_EQ(mid.z, 4.0);
}
