// The clone object: its source frame and record, one copy of the scene
// selection or of a library shape at a frame, the random variation and its
// draws, collisions of shape instances, the area clip, the write order and
// the clamps of its refresh.

#include "objects/clone/CloneObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/ClosedFaces_testutil.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/GeomPick.h"
#include "objects/clone/Clone_testutil.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/library/Shape.h"

namespace {

using namespace clone_test;
using mesh_test::FakeElements;

// The selection: the box [0, 2] x [0, 1] x [0, 3] as its six faces.
struct SceneFixture {
  SceneFixture() : clone(el) { AddBoxFaces(el, V3(0, 0, 0), V3(2, 1, 3)); }
  SrcCloneDat Dat() {
    SrcCloneDat d;
    EXPECT_TRUE(clone.CalcSrcCloneDat(d));
    return d;
  }
  OrderElements el;
  TestClone clone;
};

// The front view's frame, the source frame of "Axis" 2.
CSys<double> FrontFrame() {
  CSys<double> f;
  f.I = V3(-1, 0, 0);
  return f;
}

// A frame turned a quarter about Z, away from the origin.
CSys<double> QuarterFrame() {
  CSys<double> f;
  f.I = V3(0, 1, 0);
  f.J = V3(-1, 0, 0);
  f.origin = V3(10, 20, 30);
  return f;
}

// ------------------------------------------------------ the source frame

TEST(CloneSource, CloneSourceAxisNegative) {
  // The C remainder of -9 indexed outside the view table; its non-negative
  // remainder names view 7, which gets the world's axes like view 6.
  struct Case {
    int axis;
    int view;  // 6, 7: the world's axes
  } cases[] = {{-9, 7}, {-8, 0}, {-1, 7}, {-3, 5}, {0, 0}, {3, 3}, {6, 6}, {8, 0}, {9, 1}, {17, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    SceneFixture f;
    SetInt(f.clone.Src(), CloneObj::kSrcAxis, c.axis);
    CSys<double> cs;
    cs.origin = V3(5, 5, 5);
    f.clone.CalcSrcSceneCSys(cs);
    CSys<double> expected;
    if (c.view <= 5) expected.AllocPAxisLeft(static_cast<e_PAxis>(c.view));
    EXPECT_EQ(cs, expected);
  }
}

TEST(CloneSource, SceneRecordIsTheBoxInTheViewFrameTimesScale) {
  SceneFixture f;
  SetInt(f.clone.Src(), CloneObj::kSrcAxis, 2);
  SetDbl(f.clone.Src(), CloneObj::kSrcScale, 0.5);
  const SrcCloneDat d = f.Dat();
  EXPECT_EQ(d.cs, FrontFrame());
  ASSERT_TRUE(d.box.isSet);
  ExpectNear(d.box.min, V3(-2, 0, 0));
  ExpectNear(d.box.max, V3(0, 1, 3));
  ExpectNear(d.size, V3(1, 0.5, 1.5));
  // The pivot, in world: the centre of the box's face at minimum z.
  V3 pivot;
  ASSERT_TRUE(f.clone.CalcSrcPivot(pivot));
  ExpectNear(pivot, V3(1, 0.5, 0));
}

TEST(CloneSource, NoSourceGivesNoRecordAndNoCopy) {
  struct Case {
    const char* name;
    int type;
    bool points;
  } cases[] = {{"empty selection", 0, false}, {"unknown type", 2, true}, {"library without store", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderElements el;
    if (c.points) AddBoxFaces(el, V3(), V3(1, 1, 1));
    TestClone clone(el);
    SetInt(clone.Src(), CloneObj::kSrcType, c.type);
    SrcCloneDat d;
    EXPECT_FALSE(clone.CalcSrcCloneDat(d));
    V3 pivot;
    EXPECT_EQ(clone.CalcSrcPivot(pivot), c.points);
    clone.AddClone(nullptr, nullptr, d, nullptr, 1e-6, 1);
    EXPECT_EQ(clone.refs.pnts.count, 0);
    EXPECT_EQ(clone.polys->pols.count, 0);
    EXPECT_EQ(clone.polys->insts.count, 0);
    EXPECT_EQ(clone.curs.curs.count, 0);
  }
}

TEST(CloneSource, ViewportBoxOnlyInPrincipalViews) {
  SceneFixture f;
  SetInt(f.clone.Src(), CloneObj::kSrcAxis, 2);
  BBox2D<double> box;
  for (int view : {6, 7}) {
    SCOPED_TRACE(view);
    ViewOf vp(view);
    EXPECT_FALSE(f.clone.CalcVptBox(box, vp));
  }
  ViewOf top(1);
  ASSERT_TRUE(f.clone.CalcVptBox(box, top));
  // The top view sees world x across and z up: the box's x and z extents.
  EXPECT_NEAR(std::abs(box.max.x - box.min.x), 2.0, 1e-12);
  EXPECT_NEAR(std::abs(box.max.y - box.min.y), 3.0, 1e-12);
  SetInt(f.clone.Src(), CloneObj::kSrcType, 1);
  EXPECT_FALSE(f.clone.CalcVptBox(box, top));
}

// ------------------------------------------------------ scene copies

TEST(CloneScene, CopyIsTheSelectionMovedFromItsPivotToTheFrameAndScaled) {
  SceneFixture f;
  SetInt(f.clone.Src(), CloneObj::kSrcAxis, 2);
  SetDbl(f.clone.Src(), CloneObj::kSrcScale, 0.5);
  const SrcCloneDat d = f.Dat();
  const CSys<double> frame = QuarterFrame();
  const V3 scale(2, 1, 1);
  f.clone.AddClone(&frame, &scale, d, nullptr, 1e-6, 1);
  ASSERT_EQ(f.clone.refs.pnts.count, f.el.inPnts.count);
  // Source frame I = -x with its origin at the pivot (1, 0.5, 0); factors
  // (2, 1, 1) x 0.5; then into the quarter-turned frame.
  const CSys<double> src = [] {
    CSys<double> s = FrontFrame();
    s.origin = V3(1, 0.5, 0);
    return s;
  }();
  for (int i = 0; i < f.el.inPnts.count; ++i) {
    SCOPED_TRACE(i);
    V3 q;
    src.CalcPntWorldToCs(q, f.el.inPnts.items[i]);
    const V3 local(q.x * 1.0, q.y * 0.5, q.z * 0.5);
    V3 expected;
    frame.CalcPntCsToWorld(expected, local);
    ExpectNear(f.clone.refs.pnts.items[i], expected, 1e-12);
  }
  // The world origin corner lies 1 along -x and 0.5 along -y from the
  // pivot: (1, -0.25, 0) in the frame.
  ExpectNear(f.clone.refs.pnts.items[0], V3(10.25, 21, 30), 1e-12);
  // One reference per face, renumbered to the appended points.
  ASSERT_EQ(f.clone.refs.refs.count, 6);
  for (int e = 0; e < 6; ++e) {
    EXPECT_EQ(f.clone.refs.refs.items[e]->element, e);
    ASSERT_EQ(f.clone.refs.refs.items[e]->points.count, f.el.inElems.Size(e));
    for (int c = 0; c < f.el.inElems.Size(e); ++c)
      EXPECT_EQ(f.clone.refs.refs.items[e]->points.items[c], f.el.inElems[e][c]);
  }
  // A second copy appends behind the first, its indices moved past it.
  f.clone.AddClone(&frame, nullptr, d, nullptr, 1e-6, 1);
  ASSERT_EQ(f.clone.refs.refs.count, 12);
  EXPECT_EQ(f.clone.refs.refs.items[6]->points.items[0], f.clone.refs.refs.items[0]->points.items[0] + 8);
}

TEST(CloneScene, BoundXPutsTheMinimumSideOnTheFrame) {
  for (const bool bound : {false, true}) {
    SCOPED_TRACE(bound);
    SceneFixture f;
    f.clone.boundX = bound;
    const SrcCloneDat d = f.Dat();
    const CSys<double> frame = QuarterFrame();
    f.clone.AddClone(&frame, nullptr, d, nullptr, 1e-6, 1);
    BBox<double> local;
    frame.CalcBoxWorldToCs(local, f.clone.refs.pnts);
    // x from the minimum side (bound) or centred (pivot 0.5); y centred and
    // z from the bottom either way.
    EXPECT_NEAR(local.min.x, bound ? 0.0 : -0.5 * (local.max.x - local.min.x), 1e-12);
    EXPECT_NEAR(local.min.y, -0.5 * (local.max.y - local.min.y), 1e-12);
    EXPECT_NEAR(local.min.z, 0.0, 1e-12);
  }
}

TEST(CloneScene, FrameOrScaleThatIsNotFiniteLeavesTheCopyOut) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  SceneFixture f;
  const SrcCloneDat d = f.Dat();
  CSys<double> bad = QuarterFrame();
  bad.origin.y = nan;
  f.clone.AddClone(&bad, nullptr, d, nullptr, 1e-6, 1);
  const V3 huge(1, inf, 1);
  f.clone.AddClone(nullptr, &huge, d, nullptr, 1e-6, 1);
  EXPECT_EQ(f.clone.refs.pnts.count, 0);
  // The next good copy is placed as usual.
  f.clone.AddClone(nullptr, nullptr, d, nullptr, 1e-6, 1);
  EXPECT_EQ(f.clone.refs.pnts.count, 8);
}

TEST(CloneScene, BareCloneObjectPlacesNothing) {
  OrderElements el;
  AddBoxFaces(el, V3(), V3(1, 1, 1));
  CloneObj bare(el);
  EXPECT_EQ(bare.CSysOwner(), 2);
  SrcCloneDat d;
  ASSERT_TRUE(bare.CalcSrcCloneDat(d));
  bare.AddClone(nullptr, nullptr, d, nullptr, 1e-6, 1);
  EXPECT_EQ(bare.refs.pnts.count, 0);
  EXPECT_EQ(CloneObj::Create(), nullptr);
}

// ------------------------------------------------------- random variation

TEST(CloneRandom, DrawsPerCopyAndZeroRangesLeaveTheCopyAlone) {
  // Three offset draws, one turn draw only when "Rot" is set, one scale
  // draw: every copy, whatever the ranges.
  struct Case {
    double rot;
    int draws;
  } cases[] = {{0.0, 4}, {0.3, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rot);
    SceneFixture plain, varied;
    const CSys<double> frame = QuarterFrame();
    plain.clone.AddClone(&frame, nullptr, plain.Dat(), nullptr, 1e-6, 1);
    CloneRandOpt* rand = varied.clone.Rand();
    SetInt(rand, CloneObj::kRandEnabled, 1);
    SetDbl(rand, CloneObj::kRandRot, c.rot);
    const SrcCloneDat d = varied.Dat();
    SeedScope seed(41);
    varied.clone.AddClone(&frame, nullptr, d, rand, 1e-6, 1);
    varied.clone.AddClone(&frame, nullptr, d, rand, 1e-6, 1);
    EXPECT_EQ(RandInt::state, StateAfter(41, 2 * c.draws));
    if (c.rot == 0.0)
      for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(varied.clone.refs.pnts.items[i], plain.clone.refs.pnts.items[i]);
        EXPECT_EQ(varied.clone.refs.pnts.items[8 + i], plain.clone.refs.pnts.items[i]);
      }
  }
  // Disabled options draw nothing.
  SceneFixture f;
  SetDbl(f.clone.Rand(), CloneObj::kRandRot, 1.0);
  SeedScope seed(41);
  f.clone.AddClone(nullptr, nullptr, f.Dat(), f.clone.Rand(), 1e-6, 1);
  EXPECT_EQ(RandInt::state, StateAfter(41, 0));
}

TEST(CloneRandom, OffsetTurnAndScaleFollowTheDrawsExactly) {
  const std::uint64_t kSeed = 1234;
  // The draws the copy takes, in order.
  SeedScope seed(kSeed);
  double u[5];
  for (double& x : u) x = static_cast<double>(RandInt::Next()) / RandInt::kMax;
  RandInt::Seed(kSeed);

  SceneFixture f;
  CloneRandOpt* rand = f.clone.Rand();
  SetInt(rand, CloneObj::kRandEnabled, 1);
  SetVec(rand, CloneObj::kRandPos, V3(1, 2, 3));
  SetDbl(rand, CloneObj::kRandRot, 0.5);
  SetDbl(rand, CloneObj::kRandScale, 0.25);
  const SrcCloneDat d = f.Dat();
  const CSys<double> frame = QuarterFrame();
  f.clone.AddClone(&frame, nullptr, d, rand, 1e-6, 1);

  // The frame moved along its own axes, then turned about its K.
  CSys<double> moved = frame;
  moved.origin = frame.origin + frame.I * (2 * u[0] - 1) + frame.J * (4 * u[1] - 2) + frame.K * (6 * u[2] - 3);
  moved.RotateCSys(2 * 0.5 * u[3] - 0.5);
  const double factor = 2 * 0.25 * u[4] + 1 - 0.25;
  CSys<double> src;
  f.clone.CalcSrcSceneCSys(src);
  src.origin = V3(1, 0.5, 0);
  // The source frame of "Axis" 0 has its own axes: the pivot is still the
  // centre of the box's face at its minimum z.
  V3 pivot;
  ASSERT_TRUE(f.clone.CalcSrcPivot(pivot));
  src.origin = pivot;
  for (int i = 0; i < 8; ++i) {
    V3 q;
    src.CalcPntWorldToCs(q, f.el.inPnts.items[i]);
    V3 expected;
    moved.CalcPntCsToWorld(expected, q * factor);
    ExpectNear(f.clone.refs.pnts.items[i], expected, 1e-12);
  }
  // The same seed gives the same copy, bit for bit.
  SceneFixture again;
  SetInt(again.clone.Rand(), CloneObj::kRandEnabled, 1);
  SetVec(again.clone.Rand(), CloneObj::kRandPos, V3(1, 2, 3));
  SetDbl(again.clone.Rand(), CloneObj::kRandRot, 0.5);
  SetDbl(again.clone.Rand(), CloneObj::kRandScale, 0.25);
  RandInt::Seed(kSeed);
  again.clone.AddClone(&frame, nullptr, d, again.clone.Rand(), 1e-6, 1);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(std::memcmp(&again.clone.refs.pnts.items[i], &f.clone.refs.pnts.items[i], sizeof(V3)), 0);
}

TEST(CloneRandom, ScaleRangeBoundsTheFactor) {
  // A two-point source of length 1 along x: the copy's length is the
  // factor. A range above 1 mirrors some copies (kept as stored).
  struct Case {
    double range;
    double lo, hi;
  } cases[] = {{0.5, 0.5, 1.5}, {1.5, -0.5, 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    OrderElements el;
    el.AddPnt(V3(0, 0, 0));
    el.AddPnt(V3(0, 0, 1));
    el.AddElem({0, 1}, FakeElements::kLWCurve);
    TestClone clone(el);
    SetInt(clone.Src(), CloneObj::kSrcAxis, 6);  // world axes
    SetInt(clone.Rand(), CloneObj::kRandEnabled, 1);
    SetDbl(clone.Rand(), CloneObj::kRandScale, c.range);
    SrcCloneDat d;
    ASSERT_TRUE(clone.CalcSrcCloneDat(d));
    SeedScope seed(7);
    double lo = 1e9, hi = -1e9;
    for (int k = 0; k < 400; ++k) {
      clone.AddClone(nullptr, nullptr, d, clone.Rand(), 1e-6, 400);
      const double f = clone.refs.pnts.items[2 * k + 1].z - clone.refs.pnts.items[2 * k].z;
      lo = std::min(lo, f);
      hi = std::max(hi, f);
    }
    EXPECT_GE(lo, c.lo);
    EXPECT_LE(hi, c.hi);
    // Spread over the range, not stuck at one end.
    EXPECT_LT(lo, c.lo + 0.1 * (c.hi - c.lo));
    EXPECT_GT(hi, c.hi - 0.1 * (c.hi - c.lo));
  }
}

// ---------------------------------------------------------- refresh clamps

TEST(CloneRefresh, ClampsTheRangesItReads) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double srcScale;
    V3 pos;
    double rot, randScale;
    double srcScaleOut;
    V3 posOut;
    double rotOut, randScaleOut;
  } cases[] = {
      {"below", -1, V3(-1, 2, -3), -0.5, -0.2, 0, V3(0, 2, 0), 0, 0},
      {"above", 3, V3(1, 2, 3), 4, 5, 3, V3(1, 2, 3), std::numbers::pi, 5},
      {"inside", 0.5, V3(0, 0, 0), 1, 0.5, 0.5, V3(0, 0, 0), 1, 0.5},
      {"not a number", nan, V3(nan, 1, nan), nan, nan, 0, V3(0, 1, 0), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderElements el;
    TestClone clone(el);
    clone.Refresh();
    SetDbl(clone.Src(), CloneObj::kSrcScale, c.srcScale);
    SetVec(clone.Rand(), CloneObj::kRandPos, c.pos);
    SetDbl(clone.Rand(), CloneObj::kRandRot, c.rot);
    SetDbl(clone.Rand(), CloneObj::kRandScale, c.randScale);
    for (HCell* cell : {static_cast<HCell*>(clone.Src()), static_cast<HCell*>(clone.Rand())})
      for (int i = 0; i < cell->TagCount(); ++i) FieldOf(cell, i)->Dirty();
    clone.Dirty();
    clone.Refresh();
    EXPECT_EQ(GetDbl(clone.Src(), CloneObj::kSrcScale), c.srcScaleOut);
    EXPECT_EQ(GetVec(clone.Rand(), CloneObj::kRandPos), c.posOut);
    EXPECT_EQ(GetDbl(clone.Rand(), CloneObj::kRandRot), c.rotOut);
    EXPECT_EQ(GetDbl(clone.Rand(), CloneObj::kRandScale), c.randScaleOut);
    EXPECT_FALSE(clone.IsDirty());
  }
}

TEST(CloneRefresh, ToolAreaIsOfferedOnlyForPolygonCopies) {
  OrderElements el;
  TestClone clone(el);
  const auto enabled = [&] { return FieldOf(clone.tool.Area(), CsArea::kEnabled)->Int(); };
  clone.Refresh();
  EXPECT_EQ(enabled(), 1);
  SetInt(clone.Src(), CloneObj::kSrcType, 1);  // a library without a store
  clone.Dirty();
  clone.Refresh();
  EXPECT_EQ(enabled(), 0);
}

// ------------------------------------------------------------- writing

TEST(CloneWrite, CurvesPolygonsSurfacesInstancesThenReferences) {
  SceneFixture f;
  // One of each kind in the working geometry.
  VectorArray<V3, double> line;
  line.Add(V3(0, 0, 0), 2);
  line.Add(V3(1, 0, 0), 2);
  f.clone.curs.AddPolyLine(line, false, 0, 1);
  Polys& p = *f.clone.polys;
  shape_test::AddFace(p, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  {
    DynamicArray<int> idx;
    for (const V3& c : {V3(0, 0, 1), V3(1, 0, 1), V3(1, 1, 1), V3(0, 1, 1)}) idx.Add(p.pnts.AddNewPoint(c, 4), 4);
    NurbsCurve<double> loop(p.pnts, idx, true);
    auto* surf = new FSurf<double>(p.pnts, loop.segs);
    p.surfs.items = MoveItemToCont(p.surfs.items, p.surfs.count, p.surfs.capacity, static_cast<Surf<double>*>(surf), 1);
  }
  p.insts.items =
      MoveItemToCont(p.insts.items, p.insts.count, p.insts.capacity,
                     new ShpInst(CSys<double>(), V3(1, 1, 1), nullptr, nullptr, e_LibType(2), "F", "a.s3d"), 1);
  f.clone.AddClone(nullptr, nullptr, f.Dat(), nullptr, 1e-6, 1);

  // Not phased: nothing at all.
  f.clone.tool.SetTagInt(CsTool::kPhase, 0);
  f.clone.Write();
  EXPECT_EQ(f.el.order, "");
  f.clone.tool.SetTagInt(CsTool::kPhase, 2);
  f.clone.Write();
  EXPECT_EQ(f.el.order, "CPSIRRRRRR");
  EXPECT_EQ(f.el.surfaces, 1);
  ASSERT_EQ(f.el.insts.size(), 1u);
  EXPECT_EQ(std::string(f.el.insts[0].libPart.Text()), "a.s3d");
  EXPECT_EQ(f.el.writtenPnts.size() >= 8u, true);
}

TEST(CloneWrite, ResetKeepsAreaSceneAndLibrary) {
  SceneFixture f;
  f.clone.AddClone(nullptr, nullptr, f.Dat(), nullptr, 1e-6, 1);
  f.clone.tickRays.Add(BRay<double>(), 1);
  f.clone.extentPnts.Add(V3(), 2);
  GObj scene(f.el);
  f.clone.sceneObj = &scene;
  f.clone.areaObj = new GObj(f.el);
  f.clone.ResetGeom();
  EXPECT_EQ(f.clone.refs.pnts.count, 0);
  EXPECT_EQ(f.clone.refs.refs.count, 0);
  EXPECT_EQ(f.clone.tickRays.count, 0);
  EXPECT_EQ(f.clone.extentPnts.count, 0);
  EXPECT_EQ(f.clone.sceneObj.Obj(), &scene);
  EXPECT_NE(f.clone.areaObj.Obj(), nullptr);
}

// ------------------------------------------------------------- the area

// A scene object whose polygon 0 is the square [-2, 3]^2 at z = 0 facing
// up, picked by the clone's work plane.
struct AreaFixture : SceneFixture {
  AreaFixture() : scene(sceneEl) {
    shape_test::AddFace(*scene.polys, {V3(-2, -2, 0), V3(3, -2, 0), V3(3, 3, 0), V3(-2, 3, 0)});
    clone.tool.WorkUcs()->SetObjPick(scene, PolPick<double>(0, 0, -1, -1, GeomPick<double>::kUnsetT));
    SetInt(clone.Src(), CloneObj::kSrcAxis, 2);
  }
  FakeElements sceneEl;
  GObj scene;
};

TEST(CloneArea, CopyKeepsOnlyWhatLiesInsideTheSlab) {
  // The slab rises from the picked face by the selection's diagonal
  // (sqrt(14) ~ 3.74 for the 2 x 1 x 3 box).
  struct Case {
    const char* name;
    double z;  // the copy's bottom
    double volume;
  } cases[] = {
      {"straddling the face", -1, 2 * 1 * 2},
      {"inside", 0.25, 6},
      {"straddling the top", 2, 2 * 1 * std::sqrt(14.0) - 2 * 2},
      {"below", -4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AreaFixture f;
    ASSERT_TRUE(f.clone.IsAreaPick());
    f.clone.AllocClone(&f.scene, 1e-6);
    ASSERT_NE(f.clone.areaObj.Obj(), nullptr);
    ASSERT_EQ(f.clone.areaObj->volumes.objects.count, 1);
    CSys<double> at;
    at.origin = V3(0.5, 0.5, c.z);
    f.clone.AddClone(&at, nullptr, f.Dat(), nullptr, 1e-6, 1);
    EXPECT_EQ(f.clone.refs.pnts.count, 0);
    // Taken to world as the caller does, the kept part is a closed solid of
    // the volume inside the slab.
    Polys world(f.el);
    world.AddPolysNurbsUV(*f.clone.polys, true, false, false);
    CSys<double> objCs;
    ASSERT_TRUE(f.clone.CalcObjCSys(objCs));
    world.TransfRightCStoPlatfCS(objCs);
    const auto faces = mesh_test::FacesOf(world);
    EXPECT_NEAR(mesh_test::EnclosedVolume(faces), c.volume, 1e-6);
    if (c.volume > 0) {
      EXPECT_TRUE(mesh_test::EdgesOnceEachWay(faces));
    }
  }
}

TEST(CloneArea, BooleanOffOrNoSceneGivesPlainCopies) {
  {
    AreaFixture f;
    SetInt(&f.clone, CloneObj::kBoolean, 0);
    f.clone.AllocClone(&f.scene, 1e-6);
    f.clone.AddClone(nullptr, nullptr, f.Dat(), nullptr, 1e-6, 1);
    EXPECT_EQ(f.clone.refs.pnts.count, 8);
    EXPECT_EQ(f.clone.polys->pols.count, 0);
  }
  {
    // No scene object: no area is built, and a copy clipped to no area
    // keeps nothing.
    AreaFixture f;
    f.clone.areaObj = new GObj(f.el);
    f.clone.AllocClone(nullptr, 1e-6);
    EXPECT_EQ(f.clone.areaObj.Obj(), nullptr);
    f.clone.AddClone(nullptr, nullptr, f.Dat(), nullptr, 1e-6, 1);
    EXPECT_EQ(f.clone.polys->pols.count, 0);
    EXPECT_EQ(f.clone.refs.pnts.count, 0);
  }
  {
    // A selection without extent gives a slab of no depth: none is built.
    AreaFixture f;
    OrderElements flat;
    flat.AddPnt(V3(1, 1, 1));
    flat.AddElem({0, 0, 0});
    TestClone clone(flat);
    clone.tool.WorkUcs()->SetObjPick(f.scene, PolPick<double>(0, 0, -1, -1, GeomPick<double>::kUnsetT));
    clone.AllocClone(&f.scene, 1e-6);
    ASSERT_NE(clone.areaObj.Obj(), nullptr);
    EXPECT_EQ(clone.areaObj->volumes.objects.count, 0);
  }
}

// ---------------------------------------------------------- library copies

class CloneLibrary : public CloneLibFixture {};

TEST_F(CloneLibrary, QueriesOverSourceInstanceCollisionAndLibrary) {
  struct Case {
    const char* name;
    int libType;  // -2: scene source
    bool file;
    int srcType, instance, collType, scene;
    bool sceneObject, pick;
    bool lib3D, inst, coll, sceneColl, polys, areaPick;
  } cases[] = {
      {"scene", -2, false, 0, 0, 1, 1, true, false, false, false, false, false, true, false},
      {"scene picked", -2, false, 0, 1, 1, 1, true, true, false, false, false, false, true, true},
      {"3D geometry picked", 2, true, 1, 0, 1, 1, true, true, true, false, false, false, true, true},
      {"3D instances picked", 2, true, 1, 1, 1, 1, true, true, true, true, true, true, false, false},
      {"instances, collision off", 2, true, 1, 1, 0, 1, true, false, true, true, false, false, false, false},
      {"instances, no scene object", 2, true, 1, 1, 3, 1, false, false, true, true, true, false, false, false},
      {"instances, scene not tested", 2, true, 1, 1, 2, 0, true, false, true, true, true, false, false, false},
      {"window library", 3, true, 1, 1, 1, 1, true, false, true, true, true, true, false, false},
      {"2D library", 1, true, 1, 1, 1, 1, true, true, false, false, false, false, false, false},
      {"empty 3D folder", 2, false, 1, 0, 1, 1, true, true, false, false, false, false, false, false},
      {"unknown source", 2, true, 2, 0, 1, 1, true, true, false, false, false, false, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "s" + std::to_string(n++);
    if (c.file && c.libType == 1) store_test::PutSquare2D(lib, name + ".s2d");
    if (c.file && c.libType >= 2) store_test::PutBox3D(lib, name + ".s3d", c.libType);
    TestClone& k = MakeClone(c.libType >= 0 ? c.libType : 2);
    SetInt(k.Src(), CloneObj::kSrcType, c.srcType);
    SetInt(k.Src(), CloneObj::kSrcInstance, c.instance);
    SetInt(k.Coll(), CloneObj::kCollType, c.collType);
    SetInt(k.Coll(), CloneObj::kCollScene, c.scene);
    GObj sceneObj(elements);
    shape_test::AddFace(*sceneObj.polys, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
    if (c.sceneObject) k.sceneObj = &sceneObj;
    if (c.pick) k.tool.WorkUcs()->SetObjPick(sceneObj, PolPick<double>(0, 0, -1, -1, GeomPick<double>::kUnsetT));
    EXPECT_EQ(k.IsLib3D(), c.lib3D);
    EXPECT_EQ(k.IsInst(), c.inst);
    EXPECT_EQ(k.IsColl(), c.coll);
    EXPECT_EQ(k.IsSceneColl(), c.sceneColl);
    EXPECT_EQ(k.IsPolys(), c.polys);
    EXPECT_EQ(k.IsAreaPick(), c.areaPick);
    clone.reset();
    std::filesystem::remove_all(lib.Root() + libDesc[c.libType >= 0 ? c.libType : 2].dir + "/F");
  }
}

TEST_F(CloneLibrary, FileIndexIsFoldedIntoTheFolder) {
  store_test::PutBox3D(lib, "a.s3d");
  store_test::PutBox3D(lib, "b.s3d");
  TestClone& k = MakeClone(2);
  k.library->SetCurrentIndex(-3);
  EXPECT_TRUE(k.IsLib3D());
  EXPECT_EQ(k.library->CurrentIndex(), 1);
  SrcCloneDat d;
  k.library->SetCurrentIndex(7);
  ASSERT_TRUE(k.CalcSrcCloneDat(d));
  EXPECT_EQ(k.library->CurrentIndex(), 1);
}

TEST_F(CloneLibrary, GeometryCopyMapsTheUnitBoxOntoItsSizeAtThePivot) {
  store_test::PutBox3D(lib, "a.s3d");
  TestClone& k = MakeClone(2);
  SetDbl(k.Src(), CloneObj::kSrcScale, 2.0);
  SrcCloneDat d;
  ASSERT_TRUE(k.CalcSrcCloneDat(d));
  Shape* shape = k.CurrentShape();
  ASSERT_NE(shape, nullptr);
  ExpectNear(d.size, shape->size * 2.0);
  const CSys<double> frame = QuarterFrame();
  const V3 scale(1, 3, 1);
  k.AddClone(&frame, &scale, d, nullptr, 1e-6, 1);
  ASSERT_EQ(k.polys->pols.count, 6);
  EXPECT_EQ(k.polys->insts.count, 0);
  BBox<double> local;
  frame.CalcBoxWorldToCs(local, k.polys->pnts);
  const V3 size(d.size.x, d.size.y * 3, d.size.z);
  // Pivot (0.5, 0.5, 0): centred in x and y, standing on the frame.
  ExpectNear(local.min, V3(-size.x / 2, -size.y / 2, 0));
  ExpectNear(local.max, V3(size.x / 2, size.y / 2, size.z));
}

TEST_F(CloneLibrary, InstanceCopiesCarryTheShapeAndNeverMeetTheArea) {
  store_test::PutBox3D(lib, "a.s3d");
  TestClone& k = MakeClone(2);
  SetInt(k.Src(), CloneObj::kSrcInstance, 1);
  GObj sceneObj(elements);
  shape_test::AddFace(*sceneObj.polys, {V3(-5, -5, 0), V3(5, -5, 0), V3(5, 5, 0), V3(-5, 5, 0)});
  k.tool.WorkUcs()->SetObjPick(sceneObj, PolPick<double>(0, 0, -1, -1, GeomPick<double>::kUnsetT));
  EXPECT_FALSE(k.IsAreaPick());
  k.AllocClone(&sceneObj, 1e-6);
  EXPECT_EQ(k.areaObj.Obj(), nullptr);
  SrcCloneDat d;
  ASSERT_TRUE(k.CalcSrcCloneDat(d));
  const CSys<double> frame = QuarterFrame();
  k.AddClone(&frame, nullptr, d, nullptr, 1e-6, 4);
  ASSERT_EQ(k.polys->insts.count, 1);
  EXPECT_EQ(k.polys->pols.count, 0);
  const ShpInst& inst = *k.polys->insts.items[0];
  ExpectNear(inst.size, d.size);
  // The instance's corner sits at -pivot x size in the frame.
  V3 corner;
  frame.CalcPntCsToWorld(corner, V3(-d.size.x / 2, -d.size.y / 2, 0));
  ExpectNear(inst.placement.origin, corner);
  ExpectNear(inst.placement.I, frame.I);
  EXPECT_EQ(inst.libType, e_LibType(2));
  EXPECT_EQ(std::string(inst.libPart.Text()), "a.s3d");
  EXPECT_EQ(inst.colType, 0);
}

TEST_F(CloneLibrary, SelfCollisionDropsTouchingCopiesAndTriesTheRest) {
  store_test::PutBox3D(lib, "a.s3d");
  TestClone& k = MakeClone(2);
  SetInt(k.Src(), CloneObj::kSrcInstance, 1);
  SetInt(k.Coll(), CloneObj::kCollType, 1);
  SetDbl(k.Coll(), CloneObj::kCollRatio, 1.0);
  SetInt(k.Coll(), CloneObj::kCollSelf, 1);
  SrcCloneDat d;
  ASSERT_TRUE(k.CalcSrcCloneDat(d));
  const double r = 0.5 * d.size.Len();  // the sphere's radius
  // The second copy touches the first, the third does not, the fourth
  // touches the third.
  const double xs[] = {0, 1.5 * r, 3 * r, 4.5 * r};
  for (const double x : xs) {
    CSys<double> at;
    at.origin = V3(x, 0, 0);
    k.AddClone(&at, nullptr, d, nullptr, 1e-6, 4);
  }
  ASSERT_EQ(k.polys->insts.count, 2);
  EXPECT_NEAR(k.polys->insts.items[0]->placement.origin.x, -d.size.x / 2, 1e-12);
  EXPECT_NEAR(k.polys->insts.items[1]->placement.origin.x, 3 * r - d.size.x / 2, 1e-12);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(k.polys->insts.items[i]->colType, 1);
    EXPECT_EQ(k.polys->insts.items[i]->colScale, 1.0);
  }
  // With "Self" off every copy stays.
  SetInt(k.Coll(), CloneObj::kCollSelf, 0);
  k.AddClone(nullptr, nullptr, d, nullptr, 1e-6, 4);
  EXPECT_EQ(k.polys->insts.count, 3);
}

TEST_F(CloneLibrary, SceneCollisionSameAnswerBothWaysRound) {
  store_test::PutBox3D(lib, "a.s3d");
  struct Case {
    const char* name;
    int type;
    double apart;  // between the two copies' frames along x
    bool collide;
  } cases[] = {
      {"sphere touching", 1, 1.0, true}, {"sphere apart", 1, 4.0, false}, {"box touching", 2, 0.9, true},
      {"box apart", 2, 1.1, false},      {"cylinder touching", 3, 1.2, true}, {"cylinder apart", 3, 1.5, false},
      {"off touching", 0, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool swap : {false, true}) {
      SCOPED_TRACE(swap);
      TestClone& k = MakeClone(2);
      SetInt(k.Src(), CloneObj::kSrcInstance, 1);
      SetInt(k.Coll(), CloneObj::kCollType, c.type);
      SrcCloneDat d;
      ASSERT_TRUE(k.CalcSrcCloneDat(d));
      CSys<double> a, b;
      b.origin = V3(c.apart, 0, 0);
      if (swap) std::swap(a, b);
      // The scene's instance is a copy the object made at a, in world.
      k.AddClone(&a, nullptr, d, nullptr, 1e-6, 1);
      ASSERT_EQ(k.polys->insts.count, 1);
      GObj sceneObj(elements);
      CSys<double> objCs;
      ASSERT_TRUE(k.CalcObjCSys(objCs));
      ShpInst* theirs = k.polys->insts.items[0]->Clone();
      theirs->TransfCStoWorld(objCs);
      Container<ShpInst>& in = sceneObj.polys->insts;
      in.items = MoveItemToCont(in.items, in.count, in.capacity, theirs, 1);
      k.polys->insts.Reset();
      k.sceneObj = &sceneObj;
      SetInt(k.Coll(), CloneObj::kCollScene, 1);
      EXPECT_EQ(k.IsSceneColl(), c.type != 0);
      k.AddClone(&b, nullptr, d, nullptr, 1e-6, 1);
      EXPECT_EQ(k.polys->insts.count, c.collide ? 0 : 1);
      clone.reset();
    }
  }
}

TEST_F(CloneLibrary, DroppedInstanceHasConsumedItsDraws) {
  store_test::PutBox3D(lib, "a.s3d");
  TestClone& k = MakeClone(2);
  SetInt(k.Src(), CloneObj::kSrcInstance, 1);
  SetInt(k.Coll(), CloneObj::kCollType, 2);
  SetInt(k.Coll(), CloneObj::kCollSelf, 1);
  SetInt(k.Rand(), CloneObj::kRandEnabled, 1);
  SrcCloneDat d;
  ASSERT_TRUE(k.CalcSrcCloneDat(d));
  SeedScope seed(5);
  k.AddClone(nullptr, nullptr, d, k.Rand(), 1e-6, 2);
  k.AddClone(nullptr, nullptr, d, k.Rand(), 1e-6, 2);
  EXPECT_EQ(k.polys->insts.count, 1);
  EXPECT_EQ(RandInt::state, StateAfter(5, 8));
}

TEST_F(CloneLibrary, CloneWriteKeepsLibrarySurfaces) {
  // A 3D shape that holds a surface beside its polygons: the copy's
  // surface was dropped at the write, losing geometry the user placed.
  store_test::PutBox3D(lib, "a.s3d");
  TestClone& k = MakeClone(2);
  Shape* shape = k.CurrentShape();
  ASSERT_NE(shape, nullptr);
  Polys& sp = *shape->PolysMP();
  DynamicArray<int> idx;
  for (const V3& c : {V3(0, 0, 1), V3(1, 0, 1), V3(1, 1, 1), V3(0, 1, 1)}) idx.Add(sp.pnts.AddNewPoint(c, 4), 4);
  NurbsCurve<double> loop(sp.pnts, idx, true);
  auto* surf = new FSurf<double>(sp.pnts, loop.segs);
  sp.surfs.items = MoveItemToCont(sp.surfs.items, sp.surfs.count, sp.surfs.capacity, static_cast<Surf<double>*>(surf), 1);
  SrcCloneDat d;
  ASSERT_TRUE(k.CalcSrcCloneDat(d));
  k.AddClone(nullptr, nullptr, d, nullptr, 1e-6, 1);
  ASSERT_EQ(k.polys->surfs.count, 1);
  // The clone writes through its element model: the store's recording one.
  elements.calls.clear();
  k.Write();
  ASSERT_FALSE(elements.calls.empty());
  EXPECT_EQ(elements.calls.front().kind, 'C');
  int surfaces = 0;
  for (const auto& c : elements.calls) surfaces += c.kind == 'S' ? 1 : 0;
  EXPECT_EQ(surfaces, 1);
  EXPECT_EQ(elements.calls.back().kind, 'S');
}

TEST_F(CloneLibrary, CurveShapesBecomeCurvesAtTheirSize) {
  store_test::PutSquare2D(lib, "b.s2d", 1, V3(2, 1, 0));
  TestClone& k = MakeClone(1);
  SrcCloneDat d;
  ASSERT_TRUE(k.CalcSrcCloneDat(d));
  ExpectNear(d.size, V3(2, 1, 0));
  SetVec(k.Src(), CloneObj::kSrcPivot, V3(0, 0, 0));
  CSys<double> at;
  at.origin = V3(5, 0, 0);
  k.AddClone(&at, nullptr, d, nullptr, 1e-6, 1);
  ASSERT_EQ(k.curs.curs.count, 1);
  BBox<double> box;
  box.Set(*k.curs.pnts);
  ExpectNear(box.min, V3(5, 0, 0));
  ExpectNear(box.max, V3(7, 1, 0));
}

}  // namespace
