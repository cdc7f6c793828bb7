#include "objects/walls/WinDoor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "cells/Tag.h"
#include "geometry/cuts/BoxFixture_testutil.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/ShpInst.h"
#include "tools/framework/GObj.h"
#include "tools/library/ShapeBuild_testutil.h"
#include "tools/sketch/RectCorn.h"

namespace {

using V3 = Vec3<double>;
using mesh_test::FakeElements;

constexpr double kTol = 1e-6;
constexpr int kWallElem = 100;
// Faces of the tagged box: 0 at low z (back), 1 at high z (front).
constexpr int kBack = kWallElem + 0, kFront = kWallElem + 1;

void SetInt(HCell& c, int i, int v) {
  if (int* p = static_cast<Tag*>(c.TagAt(i))->IntM()) *p = v;
}

// Signed volume enclosed by the polygons (positive when they face out).
double Volume(const Polys& p) {
  double v = 0;
  for (int i = 0; i < p.pols.count; ++i) {
    const Pol* pol = p.pols.items[i];
    if (!pol) continue;
    const V3 a = p.pnts.pnt[pol->corners[0]].pos;
    for (int k = 1; k + 1 < pol->corners.count; ++k) {
      const V3 b = p.pnts.pnt[pol->corners[k]].pos, c = p.pnts.pnt[pol->corners[k + 1]].pos;
      v += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
    }
  }
  return v / 6;
}

int FilledPols(const Polys& p) {
  int n = 0;
  for (int i = 0; i < p.pols.count; ++i) n += p.pols.items[i] != nullptr;
  return n;
}

// A wall box from (x0, 0, 0) to (x1, 2.5, 0.3), its front face at z = 0.3
// looking along +Z, in the volumes of a scene object; a window-library unit
// box (front face at the shape's z = 0, 0.2 deep) with a closed square
// outline, its faces of the shape's material "glass".
struct Fixture {
  FakeElements el, shapeEl;
  GObj scene{el};
  RectCorn corn;
  Shape3D shape{shapeEl, e_LibType(3)};
  DynamicArray<Shape3D*> shapes;
  double offsets[3] = {0, 0, 0};
  int rotations[3] = {0, 0, 0};
  SObject<Polys> drill;

  explicit Fixture(double x0 = -2, double x1 = 2) {
    Polys box(el);
    cuts_test::AddTaggedBox(box, V3(x0, 0, 0), V3(x1, 2.5, 0.3), kWallElem);
    scene.volumes.AddObject(box, false, 4, nullptr);
    scene.volumes.CalculateVolumes_bool();
    shape_test::AddBox(shape.polys, V3(0, 0, -1), V3(1, 1, 0));
    for (int i = 0; i < shape.polys.pols.count; ++i) shape.polys.pols.items[i]->material = 1;
    for (const V3& q : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0, 0, 0)}) shape.outline.Add(q, 8);
    shape.size = V3(1, 1, 0.2);
    shape_test::Finish(shape);
    AddMaterial(shapeEl, "frame");
    AddMaterial(shapeEl, "glass");
    AddMaterial(el, "brick");
    for (int j = 0; j < 3; ++j) shapes.Add(j == 0 ? &shape : nullptr, 3);
    SetInt(corn, RectCorn::kEnabled, 0);
  }
  static void AddMaterial(Elements& e, const char* name) {
    auto* m = new CMaterial;
    m->value.SetString(name);
    e.materials.items = MoveItemToCont(e.materials.items, e.materials.count, e.materials.capacity, m, 4);
  }
  // An opening w x h with its bottom-left corner at (x, y) on the front face.
  static CSys<double> Opening(double x, double y, double w, double h, double z = 0.3) {
    CSys<double> cs;
    cs.origin = V3(x, y, z);
    cs.I = V3(w, 0, 0);
    cs.J = V3(0, h, 0);
    cs.K = V3(0, 0, 1);
    return cs;
  }
  // The 1 x 1.2 opening in the middle of the wall.
  static CSys<double> Middle() { return Opening(-0.5, 0.8, 1.0, 1.2); }
  bool Create(WinDoor& b, CSys<double> cs = Middle()) { return b.CreateWinDoor(drill, cs, kTol); }
  std::unique_ptr<WinDoor> Builder(int drillMode = 1, bool noScene = false) {
    auto b = std::make_unique<WinDoor>(el, noScene ? nullptr : &scene, corn, shapes, offsets, rotations);
    b->drillMode = drillMode;
    return b;
  }
};

BBox<double> Box(const Polys& p) {
  BBox<double> b;
  b.SetEmpty();
  for (int i = 0; i < p.pnts.pnt.count; ++i) b.AddPnt(p.pnts.pnt[i].pos);
  return b;
}

// A drilling body through a plain wall: closed, facing out, as deep as the
// wall and as large as the opening, whatever the layer's offset and turns;
// its front cap carries the front face's identifier.
TEST(WinDoor, DrillBodyIsClosedAndFillsTheOpening) {
  struct Case {
    double offset;
    int rot;
  } cases[] = {{0, 0}, {0.1, 0}, {-0.05, 0}, {0, 1}, {0, 2}, {0, 3}, {-0.05, 3}, {0, -1}, {0, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " rot " << c.rot);
    Fixture f;
    f.offsets[0] = c.offset;
    f.rotations[0] = c.rot;
    auto owner = f.Builder();
    WinDoor& b = *owner;
    ASSERT_TRUE(f.Create(b));
    EXPECT_NEAR(b.wallDepth, 0.3, 1e-12);
    EXPECT_EQ(b.frontFace, kFront);
    EXPECT_EQ(b.backFace, kBack);
    ASSERT_NE(f.drill.Obj(), nullptr);
    const Polys& d = *f.drill;
    EXPECT_TRUE(d.IsPolVolumeObj());
    EXPECT_NEAR(Volume(d), 1.0 * 1.2 * 0.3, 1e-9);
    shape_test::ExpectBox(Box(d), V3(-0.5, 0.8, 0), V3(0.5, 2.0, 0.3));
    EXPECT_EQ(d.pols.items[0]->elemI, kFront);
    // A layer set into the wall leaves a ring at its depth, facing the back.
    int ring = 0;
    for (int i = 0; i < d.pnts.pnt.count; ++i) ring += std::fabs(d.pnts.pnt[i].pos.z - 0.25) < 1e-12;
    EXPECT_EQ(ring, c.offset < 0 ? 4 : 0);
    EXPECT_EQ(FilledPols(d), c.offset < 0 ? 10 : 6);
    // The back cap: a copy of the front one, or of the ring, which takes
    // the back face's identifier.
    int caps = 0;
    for (int i = 0; i < d.pols.count; ++i) {
      const Pol& p = *d.pols.items[i];
      bool back = true;
      for (int k = 0; k < p.corners.count; ++k) back = back && d.pnts.pnt[p.corners[k]].pos.z == 0;
      if (!back) continue;
      ++caps;
      EXPECT_EQ(p.elemI, c.offset < 0 ? kBack : kFront);
    }
    EXPECT_EQ(caps, 1);
  }
}

// The fitted shape lies inside the opening frame: across the opening's
// rectangle, reaching into the wall by the shape's own depth from its
// offset (a front-back shape by the wall's depth), and turned shapes fill
// the same rectangle.
TEST(WinDoor, FittedShapeLiesInsideTheOpening) {
  struct Case {
    int subType, rot;
    double offset, zLo, zHi;
  } cases[] = {
      {0, 0, 0, 0.1, 0.3},       {-1, 0, -0.05, 0.05, 0.25}, {0, 1, 0, 0.1, 0.3},
      {0, 3, 0.02, 0.12, 0.32},  {1, 0, 0, 0.0, 0.3},        {1, 2, -0.1, 0.0, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sub type " << c.subType << " rot " << c.rot << " offset " << c.offset);
    Fixture f;
    f.shape.subType = c.subType;
    f.offsets[0] = c.offset;
    f.rotations[0] = c.rot;
    auto owner = f.Builder();
    WinDoor& b = *owner;
    ASSERT_TRUE(f.Create(b));
    ASSERT_EQ(b.polys->pols.count, 6);
    shape_test::ExpectBox(shape_test::PolBox(*b.polys), V3(-0.5, 0.8, c.zLo), V3(0.5, 2.0, c.zHi));
    EXPECT_TRUE(b.polys->IsPolVolumeObj());
    EXPECT_NEAR(std::fabs(Volume(*b.polys)), 1.2 * (c.zHi - c.zLo), 1e-9);
  }
}

TEST(WinDoor, MaterialsAreTakenIntoTheBuildersElements) {
  Fixture f;
  auto owner = f.Builder();
  WinDoor& b = *owner;
  ASSERT_TRUE(f.Create(b));
  ASSERT_GT(b.polys->pols.count, 0);
  for (int i = 0; i < b.polys->pols.count; ++i) {
    const int m = b.polys->pols.items[i]->material;
    ASSERT_GE(m, 0);
    ASSERT_LT(m, f.el.materials.count);
    EXPECT_STREQ(f.el.materials.items[m]->value.Text(), "glass");
  }
}

// Without a shape, and for an opening that cannot hold one, nothing is
// built: no fitted polygons, the drilling body untouched.
TEST(WinDoor, NothingToFitBuildsNothing) {
  struct Case {
    const char* what;
    bool shape;
    CSys<double> cs;
  } cases[] = {
      {"no shape on any layer", false, Fixture::Opening(-0.5, 0.8, 1, 1.2)},
      {"no width", true, Fixture::Opening(-0.5, 0.8, 0, 1.2)},
      {"no height", true, Fixture::Opening(-0.5, 0.8, 1, 0)},
      {"not a number", true, Fixture::Opening(NAN, 0.8, 1, 1.2)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    if (!c.shape) f.shapes.items[0] = nullptr;
    auto owner = f.Builder();
    WinDoor& b = *owner;
    EXPECT_FALSE(b.CreateWinDoor(f.drill, c.cs, kTol));
    EXPECT_EQ(f.drill.Obj(), nullptr);
    EXPECT_EQ(b.polys->pols.count, 0);
    EXPECT_EQ(b.polys->insts.count, 0);
    EXPECT_EQ(b.outline.count, 0);
  }
}

// The first layer with a shape is measured and drilled; every layer with a
// shape is fitted.
TEST(WinDoor, LaterLayersAreFittedAndTheFirstPresentOneDrills) {
  Fixture f;
  Shape3D second{f.shapeEl, e_LibType(3)};
  shape_test::AddBox(second.polys, V3(0, 0, -1), V3(1, 1, 0));
  for (const V3& q : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0.5, 0), V3(0, 0.5, 0), V3(0, 0, 0)}) second.outline.Add(q, 8);
  second.size = V3(1, 1, 0.1);
  shape_test::Finish(second);
  f.shapes.items[0] = nullptr;
  f.shapes.items[1] = &second;
  f.shapes.items[2] = &f.shape;
  f.offsets[1] = -0.1;
  auto owner = f.Builder();
  WinDoor& b = *owner;
  ASSERT_TRUE(f.Create(b));
  EXPECT_EQ(b.polys->pols.count, 12);
  // The lower half of the opening, from the second layer's outline, with
  // its ring at the second layer's offset.
  ASSERT_NE(f.drill.Obj(), nullptr);
  EXPECT_NEAR(Volume(*f.drill), 1.0 * 0.6 * 0.3, 1e-9);
  shape_test::ExpectBox(Box(*f.drill), V3(-0.5, 0.8, 0), V3(0.5, 1.4, 0.3));
}

// A layer whose opening is the lower half of its shape drills the half the
// shape turns to.
TEST(WinDoor, TurnedOutlineDrillsTheTurnedPart) {
  struct Case {
    int rot;
    V3 lo, hi;
  } cases[] = {
      {0, V3(-0.5, 0.8, 0), V3(0.5, 1.4, 0.3)},
      {1, V3(0, 0.8, 0), V3(0.5, 2.0, 0.3)},
      {2, V3(-0.5, 1.4, 0), V3(0.5, 2.0, 0.3)},
      {3, V3(-0.5, 0.8, 0), V3(0, 2.0, 0.3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rot);
    Fixture f;
    f.shape.outline.Reset();
    for (const V3& q : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0.5, 0), V3(0, 0.5, 0), V3(0, 0, 0)})
      f.shape.outline.Add(q, 8);
    f.rotations[0] = c.rot;
    auto owner = f.Builder();
    ASSERT_TRUE(f.Create(*owner));
    ASSERT_NE(f.drill.Obj(), nullptr);
    shape_test::ExpectBox(Box(*f.drill), c.lo, c.hi);
    EXPECT_NEAR(Volume(*f.drill), 0.5 * 1.2 * 0.3, 1e-9);
  }
}

// The Part's edge cases: the drill modes, the corner vector under a turn
// and the inset of a square corner.
TEST(WinDoor, DrillModes) {
  struct Case {
    int mode;
    double user, depth;
    bool body;
  } cases[] = {{0, 0.7, 0.3, false}, {1, 0.7, 0.3, true}, {2, 0.7, 0.7, true}, {2, -0.2, 0, false},
               {2, NAN, 0, false}, {5, 0.7, 0.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Fixture f;
    f.shape.subType = 1;  // a front-back shape takes the measured depth
    auto owner = f.Builder(c.mode);
    WinDoor& b = *owner;
    b.userDepth = c.user;
    ASSERT_TRUE(f.Create(b));
    EXPECT_NEAR(b.wallDepth, c.depth, 1e-12);
    EXPECT_EQ(f.drill.Obj() != nullptr, c.body);
    if (c.body) {
      EXPECT_NEAR(Volume(*f.drill), 1.2 * c.depth, 1e-9);
    }
    EXPECT_EQ(b.polys->pols.count, 6);
  }
}

TEST(WinDoor, RotationMovesTheCornerAnglesRoundTheFrame) {
  struct Case {
    bool left, right;
    int rot;
    int index;
  } cases[] = {
      {true, false, 0, 3}, {false, true, 0, 1}, {true, false, 1, 2},
      {false, true, 1, 0}, {true, false, 3, 0}, {false, true, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "left " << c.left << " rot " << c.rot);
    // The wall is exactly as wide as the opening: both sides are wall ends.
    Fixture f(-0.5, 0.5);
    SetInt(f.corn, RectCorn::kEnabled, 1);
    SetInt(f.corn, RectCorn::kLeftCorn, c.left);
    SetInt(f.corn, RectCorn::kRightCorn, c.right);
    f.rotations[0] = c.rot;
    auto owner = f.Builder();
    WinDoor& b = *owner;
    b.polInst = 1;
    ASSERT_TRUE(f.Create(b));
    EXPECT_TRUE(f.corn.leftCornAvailable);
    EXPECT_TRUE(f.corn.rightCornAvailable);
    EXPECT_NEAR(b.leftAngle, 1.5 * std::numbers::pi, 1e-9);
    EXPECT_NEAR(b.rightAngle, 1.5 * std::numbers::pi, 1e-9);
    ASSERT_EQ(b.polys->insts.count, 1);
    EXPECT_EQ(b.polys->pols.count, 0);
    const Vec4<double>& k = b.polys->insts.items[0]->corners;
    const double got[4] = {k.x, k.y, k.z, k.w};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i] != 0, i == c.index) << i;
  }
}

TEST(WinDoor, CornerInsets) {
  Fixture f;
  auto owner = f.Builder();
    WinDoor& b = *owner;
  const double pi = std::numbers::pi;
  struct Case {
    bool corner;
    double angle, offset, inset;
  } cases[] = {
      {true, pi / 2, 0.07, 0.07},     // an inner corner: tan(pi/4) = 1
      {true, 1.5 * pi, -0.05, 0.05},  // a wall end: the layer set in narrows
      {true, pi, 0.07, 0.0},          // flat: no corner to follow
      {true, 0, 0.07, 0.0},           // no face found
      {false, pi / 2, 0.07, 0.0},     // the side does not follow corners
  };
  for (const Case& c : cases) EXPECT_NEAR(b.CornerInset(c.corner, c.angle, c.offset), c.inset, 1e-12);
}

// At a wall end followed by the drill, the body's side runs along the mitre
// from the front edge to the back, so the body stays inside the wall, and
// the fitted shape stays inside the body; without following, the side
// runs straight in.
TEST(WinDoor, WallEndBendsTheBodyAndNarrowsTheShape) {
  for (bool follow : {true, false}) {
    SCOPED_TRACE(follow);
    Fixture f;
    SetInt(f.corn, RectCorn::kEnabled, 1);
    SetInt(f.corn, RectCorn::kLeftCorn, follow);
    f.offsets[0] = -0.05;
    CSys<double> cs = Fixture::Opening(-2, 0.8, 1.0, 1.2);
    auto owner = f.Builder();
    WinDoor& b = *owner;
    ASSERT_TRUE(b.CreateWinDoor(f.drill, cs, kTol));
    EXPECT_TRUE(f.corn.leftCornAvailable);
    EXPECT_FALSE(f.corn.rightCornAvailable);
    ASSERT_NE(f.drill.Obj(), nullptr);
    const Polys& d = *f.drill;
    EXPECT_TRUE(d.IsPolVolumeObj());
    // Full rectangle less the triangle the mitre cuts off.
    const double full = 1.0 * 1.2 * 0.3;
    EXPECT_NEAR(Volume(d), follow ? full - 1.2 * 0.3 * 0.3 / 2 : full, 1e-9);
    for (int i = 0; i < d.pnts.pnt.count; ++i) {
      const V3& p = d.pnts.pnt[i].pos;
      EXPECT_GE(p.x, (follow ? -2 + (0.3 - p.z) : -2) - 1e-9) << i;
    }
    const Polys& s = *b.polys;
    ASSERT_GT(s.pnts.pnt.count, 0);
    for (int i = 0; i < s.pnts.pnt.count; ++i) {
      const V3& p = s.pnts.pnt[i].pos;
      EXPECT_GE(p.x, (follow ? -2 + (0.3 - p.z) : -2) - 1e-9) << i;
      EXPECT_LE(p.x, -1 + 1e-9) << i;
    }
  }
}

// An L of two walls, 2.5 high: wall A from x = 0 to 4 and z = 0 to 0.3,
// wall B from x = 0 to 0.3 and z = 0 up to 3, one closed solid facing out,
// its faces tagged 200 on. Its inner corner runs up at x = 0.3, z = 0.3.
void AddInnerCorner(Polys& s) {
  const double plan[6][2] = {{0, 0}, {4, 0}, {4, 0.3}, {0.3, 0.3}, {0.3, 3}, {0, 3}};
  int lo[6], hi[6];
  for (int i = 0; i < 6; ++i) {
    lo[i] = s.pnts.AddNewPoint(V3(plan[i][0], 0, plan[i][1]), 12);
    hi[i] = s.pnts.AddNewPoint(V3(plan[i][0], 2.5, plan[i][1]), 12);
  }
  const int bottom[6] = {lo[0], lo[1], lo[2], lo[3], lo[4], lo[5]};
  const int top[6] = {hi[5], hi[4], hi[3], hi[2], hi[1], hi[0]};
  s.AddPol(bottom, 6, 8);
  s.AddPol(top, 6, 8);
  for (int i = 0; i < 6; ++i) {
    const int n = (i + 1) % 6;
    const int side[4] = {lo[i], hi[i], hi[n], lo[n]};
    s.AddPol(side, 4, 8);
  }
  for (int i = 0; i < s.pols.count; ++i) s.pols.items[i]->elemI = 200 + i;
}

// At an inner corner followed by the drill the body widens into the other
// wall along the mitre, and a layer set into the wall widens with it by its
// offset (the inset of a square inner corner is the offset).
TEST(WinDoor, InnerCornerWidensTheBodyAndTheShape) {
  Fixture f;
  Polys l(f.el);
  AddInnerCorner(l);
  ASSERT_NEAR(Volume(l), (4 * 0.3 + 0.3 * 2.7) * 2.5, 1e-9);
  GObj scene(f.el);
  scene.volumes.AddObject(l, false, 4, nullptr);
  scene.volumes.CalculateVolumes_bool();
  SetInt(f.corn, RectCorn::kEnabled, 1);
  SetInt(f.corn, RectCorn::kLeftCorn, 1);
  f.offsets[0] = -0.05;
  CSys<double> cs = Fixture::Opening(0.3, 0.8, 1.0, 1.2);
  WinDoor b(f.el, &scene, f.corn, f.shapes, f.offsets, f.rotations);
  b.drillMode = 1;
  ASSERT_TRUE(b.CreateWinDoor(f.drill, cs, kTol));
  EXPECT_TRUE(f.corn.leftCornAvailable);
  EXPECT_NEAR(b.leftAngle, std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(b.wallDepth, 0.3, 1e-12);
  ASSERT_NE(f.drill.Obj(), nullptr);
  const Polys& d = *f.drill;
  EXPECT_TRUE(d.IsPolVolumeObj());
  EXPECT_NEAR(Volume(d), 1.0 * 1.2 * 0.3 + 1.2 * 0.3 * 0.3 / 2, 1e-9);
  for (int i = 0; i < d.pnts.pnt.count; ++i) {
    const V3& p = d.pnts.pnt[i].pos;
    if (p.x < 1) {
      EXPECT_NEAR(p.x, 0.3 - (0.3 - p.z), 1e-9) << i;
    }
  }
  // The shape's front face starts 0.05 left of the opening, on the body's
  // side at that depth; every point stays inside the body.
  const Polys& s = *b.polys;
  double front = 1e9;
  for (int i = 0; i < s.pnts.pnt.count; ++i) {
    const V3& p = s.pnts.pnt[i].pos;
    if (std::fabs(p.z - 0.25) < 1e-12) front = std::min(front, p.x);
    EXPECT_GE(p.x, 0.3 - (0.3 - p.z) - 1e-9) << i;
  }
  EXPECT_NEAR(front, 0.25, 1e-9);
}

// Insets that would leave no width are dropped for that layer: the shape is
// fitted to the whole opening, not mirrored; insets that fit narrow it.
TEST(WinDoor, WinDoorInsetsTooWide) {
  struct Case {
    double offset;
    bool dropped;
    double lo, hi;
  } cases[] = {{-0.15, true, -0.1, 0.1}, {-0.05, false, -0.05, 0.05}, {-0.1, true, -0.1, 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    Fixture f(-0.1, 0.1);
    SetInt(f.corn, RectCorn::kEnabled, 1);
    SetInt(f.corn, RectCorn::kLeftCorn, 1);
    SetInt(f.corn, RectCorn::kRightCorn, 1);
    f.offsets[0] = c.offset;
    f.shape.size.z = 0.05;
    CSys<double> cs = Fixture::Opening(-0.1, 0.8, 0.2, 1.2);
    auto owner = f.Builder();
    WinDoor& b = *owner;
    ASSERT_TRUE(b.CreateWinDoor(f.drill, cs, kTol));
    EXPECT_EQ(b.insetsDropped[0], c.dropped);
    // The shape's front face, where the slant of its sides starts.
    const Polys& s = *b.polys;
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < s.pnts.pnt.count; ++i) {
      const V3& p = s.pnts.pnt[i].pos;
      if (std::fabs(p.z - (0.3 + c.offset)) > 1e-12) continue;
      lo = std::min(lo, p.x);
      hi = std::max(hi, p.x);
    }
    EXPECT_NEAR(lo, c.lo, 1e-9);
    EXPECT_NEAR(hi, c.hi, 1e-9);
  }
}

// Away from any wall, or without a scene, nothing is measured or drilled,
// the corner flags are cleared, and the shapes are still fitted.
TEST(WinDoor, NoWallStillFitsTheShapes) {
  for (bool noScene : {false, true}) {
    SCOPED_TRACE(noScene);
    Fixture f;
    SetInt(f.corn, RectCorn::kEnabled, 1);
    f.corn.leftCornAvailable = f.corn.rightCornAvailable = true;
    CSys<double> cs = Fixture::Opening(10, 0.8, 1.0, 1.2);
    auto owner = f.Builder(1, noScene);
    WinDoor& b = *owner;
    ASSERT_TRUE(b.CreateWinDoor(f.drill, cs, kTol));
    EXPECT_EQ(b.wallDepth, 0);
    EXPECT_EQ(b.frontFace, -1);
    EXPECT_EQ(b.frontVolume, -1);
    EXPECT_EQ(f.drill.Obj(), nullptr);
    EXPECT_EQ(b.outline.count, noScene ? 0 : 4);
    EXPECT_FALSE(f.corn.leftCornAvailable);
    EXPECT_FALSE(f.corn.rightCornAvailable);
    ASSERT_EQ(b.polys->pols.count, 6);
    shape_test::ExpectBox(shape_test::PolBox(*b.polys), V3(10, 0.8, 0.1), V3(11, 2.0, 0.3));
  }
}

}  // namespace
