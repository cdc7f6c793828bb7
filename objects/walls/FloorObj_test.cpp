// The floor object: the outline finder over a table of parents, the slab
// builder's levels, offsets, UVs and refusals, the fields, the stored
// legacy panel, the option links and the refresh in the build tree.

#include "objects/walls/FloorObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <cfloat>
#include <cstring>

#include "foundation/streams/MemBlock.h"
#include "options/DistCell.h"
#include "options/GlobalOpt.h"
#include "tools/framework/CsTool_testutil.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelMarkers.h"
#include "cells/Tag.h"
#include "foundation/math/CSys.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "objects/base/BuildTreeNodes_testutil.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/PortAxisOpt.h"
#include "options/sets/objects/walls/FloorObjOpt.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Wrap.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;

constexpr double kTol = 1e-6;

// The six outward quads of the box lo..hi over eight new input points.
void AddBox(FakeElements& e, const V3& lo, const V3& hi) {
  const int base = e.inPnts.count;
  for (int k = 0; k < 8; ++k)
    e.AddPnt(V3(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z));
  static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<std::vector<int>> users(8);
  for (const auto& f : kFaces) {
    const int el = e.AddElem({base + f[0], base + f[1], base + f[2], base + f[3]}, FakeElements::kFace);
    for (int c : f) users[c].push_back(el);
  }
  for (const auto& u : users) e.pntElems.AddList(u.data(), static_cast<int>(u.size()));
}

// A closed square curve in the plane y = h, x and z from lo to hi.
void AddSquareCurve(GObj& o, double lo0, double lo1, double hi0, double hi1, double h) {
  VectorArray<V3, double> pts;
  pts.Add(V3(lo0, h, lo1), 4);
  pts.Add(V3(hi0, h, lo1), 4);
  pts.Add(V3(hi0, h, hi1), 4);
  pts.Add(V3(lo0, h, hi1), 4);
  o.curs.AddPolyLine(pts, true, -1, 4);
}

// The Y-up frame of the top view.
CSys<double> TopFrame() {
  CSys<double> cs;
  cs.AllocPAxisLeft(PAXIS_PY);
  return cs;
}

// The signed area of a closed curve in cs's plane, through its segments'
// first points.
double CurveArea(const Cur& c, const CSys<double>& cs) {
  std::vector<Vec2<double>> p;
  for (int s = 0; s < c.segs.count; ++s) {
    const BaseSegment<double>* seg = c.segs.items[s];
    if (!seg) continue;
    Vec2<double> q;
    cs.CalcPntWorldToCs(q, seg->PC(0).CalcCp());
    p.push_back(q);
  }
  double a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Vec2<double>& u = p[i];
    const Vec2<double>& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2;
}

std::vector<double> Areas(const GObj& o, const CSys<double>& cs) {
  std::vector<double> out;
  for (int i = 0; i < o.curs.curs.count; ++i)
    if (const Cur* c = o.curs.curs.items[i]) out.push_back(CurveArea(*c, cs));
  std::sort(out.begin(), out.end());
  return out;
}

// The volume a polygon set encloses (its faces turned as they are).
double Volume(const Polys& p) {
  double v = 0;
  for (int i = 0; i < p.pols.count; ++i) {
    const Pol* pol = p.pols.items[i];
    if (!pol || pol->corners.count < 3) continue;
    const V3 a = p.pnts.pnt[pol->corners[0]].pos;
    for (int k = 1; k + 1 < pol->corners.count; ++k) {
      const V3 b = p.pnts.pnt[pol->corners[k]].pos, c = p.pnts.pnt[pol->corners[k + 1]].pos;
      v += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
    }
  }
  return v / 6;
}

// The lowest and highest y of the polygons' corners, per connected slab
// level: the distinct y values of the corners, sorted.
std::vector<double> CornerHeights(const Polys& p) {
  std::vector<double> ys;
  for (int i = 0; i < p.pols.count; ++i) {
    const Pol* pol = p.pols.items[i];
    if (!pol) continue;
    for (int k = 0; k < pol->corners.count; ++k) {
      const double y = p.pnts.pnt[pol->corners[k]].pos.y;
      if (std::none_of(ys.begin(), ys.end(), [y](double h) { return std::fabs(h - y) < 1e-9; })) ys.push_back(y);
    }
  }
  std::sort(ys.begin(), ys.end());
  return ys;
}

int PolCount(const Polys& p) {
  int n = 0;
  for (int i = 0; i < p.pols.count; ++i) n += p.pols.items[i] != nullptr;
  return n;
}

struct Parent {
  const char* name;
  std::vector<std::pair<V3, V3>> boxes;
  std::vector<std::vector<double>> squares;  // lo0, lo1, hi0, hi1, y
  CSys<double> cs;
  int mode;
  std::vector<double> areas;  // of the outlines, sorted
  V3 lo, hi;                  // the answered box; hi.x < lo.x: unset
};

TEST(FloorObjOutlines, OuterLoopsOfTheParentInTheCuttingPlane) {
  CSys<double> slanted;
  slanted.K = V3(0.6, 0.8, 0);
  const Parent cases[] = {
      {"a box, ceiling", {{V3(0, 0, 0), V3(4, 2.5, 3)}}, {}, TopFrame(), 1, {12}, V3(0, 0, 0), V3(4, 2.5, 3)},
      {"a box, floor", {{V3(0, 0, 0), V3(4, 2.5, 3)}}, {}, TopFrame(), 0, {12}, V3(0, 0, 0), V3(4, 2.5, 3)},
      // Four walls round a 8 x 8 courtyard: one outline, the courtyard
      // covered.
      {"a ring of four walls",
       {{V3(0, 0, 0), V3(10, 3, 1)},
        {V3(0, 0, 9), V3(10, 3, 10)},
        {V3(0, 0, 1), V3(1, 3, 9)},
        {V3(9, 0, 1), V3(10, 3, 9)}},
       {},
       TopFrame(),
       1,
       {100},
       V3(0, 0, 0),
       V3(10, 3, 10)},
      {"two boxes apart",
       {{V3(0, 0, 0), V3(2, 1, 2)}, {V3(5, 0, 0), V3(8, 1, 1)}},
       {},
       TopFrame(),
       1,
       {3, 4},
       V3(0, 0, 0),
       V3(8, 1, 2)},
      // Two squares crossing on the box's top: the outline of their union
      // together with the top face.
      {"crossing curves in the top plane",
       {{V3(0, 0, 0), V3(2, 1, 2)}},
       {{1, 1, 3, 3, 1}},
       TopFrame(),
       1,
       {7},
       V3(0, 0, 0),
       V3(3, 1, 3)},
      {"curves only", {}, {{0, 0, 2, 2, 0}, {1, 1, 3, 3, 0}}, TopFrame(), 0, {7}, V3(0, 0, 0), V3(3, 0, 3)},
      {"a frame without principal axis", {{V3(0, 0, 0), V3(4, 2.5, 3)}}, {}, slanted, 1, {}, V3(1, 0, 0), V3(0, 0, 0)},
  };
  for (const Parent& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    for (const auto& [lo, hi] : c.boxes) AddBox(e, lo, hi);
    GObj source(e);
    source.AllocObjectTopo(true);
    for (const auto& s : c.squares) AddSquareCurve(source, s[0], s[1], s[2], s[3], s[4]);
    GObj target(e);
    const BBox<double> box = FloorObj::CalcFloorCurs(target, source, c.mode, c.cs, kTol);
    EXPECT_EQ(PolCount(*target.polys), 0);
    if (c.hi.x < c.lo.x) {
      EXPECT_FALSE(box.isSet);
      EXPECT_EQ(target.curs.curs.count, 0);
      continue;
    }
    ASSERT_TRUE(box.isSet);
    EXPECT_EQ(box.min, c.lo);
    EXPECT_EQ(box.max, c.hi);
    const std::vector<double> got = Areas(target, c.cs);
    ASSERT_EQ(got.size(), c.areas.size());
    // Each outline is anticlockwise in the frame's plane.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.areas[i], 1e-9);
  }
}

TEST(FloorObjOutlines, NoGeometryGivesAnUnsetBox) {
  FakeElements e;
  GObj source(e), target(e);
  source.AllocObjectTopo(true);
  EXPECT_FALSE(FloorObj::CalcFloorCurs(target, source, 1, TopFrame(), kTol).isSet);
  EXPECT_EQ(target.curs.curs.count, 0);
}

struct Level {
  const char* name;
  int mode, count, mode3d;
  double height, offset;
  int reduce;
  V3 axis;                      // the frame's third axis
  std::vector<double> heights;  // distinct corner heights, sorted
  int polygons;
  double volume;
};

TEST(FloorObjAlloc, LevelsOfTheSlabs) {
  // A 4 x 3 plan; the parent's height varies per case.
  const Level cases[] = {
      {"ceiling, one level", 1, 1, 1, 9, 0, 1, V3(0, 1, 0), {9, 9.2}, 6, 2.4},
      {"floor, one level", 0, 1, 1, 9, 0, 1, V3(0, 1, 0), {-0.2, 0}, 6, 2.4},
      {"floor, three levels", 0, 3, 1, 9, 0, 1, V3(0, 1, 0), {-0.2, 0, 2.8, 3, 5.8, 6}, 18, 7.2},
      {"ceiling, three levels", 1, 3, 1, 9, 0, 1, V3(0, 1, 0), {3, 3.2, 6, 6.2, 9, 9.2}, 18, 7.2},
      // Looking up: the floor lies at the top and grows upwards, the levels
      // stack downwards.
      {"floor along -Y", 0, 1, 1, 9, 0, 1, V3(0, -1, 0), {9, 9.2}, 6, 2.4},
      {"a flat parent: levels coincide", 1, 3, 1, 0, 0, 1, V3(0, 1, 0), {0, 0.2}, 18, 7.2},
      {"2D: no thickness", 1, 2, 0, 9, 0, 1, V3(0, 1, 0), {4.5, 9}, 2, -1},
      {"an offset outline, reduced", 1, 1, 1, 9, 0.5, 1, V3(0, 1, 0), {9, 9.2}, 6, 5 * 4 * 0.2},
  };
  for (const Level& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    AddBox(e, V3(0, 0, 0), V3(4, c.height, 3));
    GObj source(e);
    source.AllocObjectTopo(true);
    GObj target(e);
    CSys<double> cs;
    cs.AllocPAxisLeft(c.axis.y > 0 ? PAXIS_PY : PAXIS_NY);
    st_UV_OPTIONS uv;
    ASSERT_TRUE(FloorObj::AllocFloorInto(target, source, 0, c.mode, c.reduce, c.count, c.offset, c.mode3d, 0.2,
                                         0.05, 1.0, kTol, cs, nullptr, uv));
    const Polys& got = *target.polys;
    EXPECT_EQ(PolCount(got), c.polygons);
    const std::vector<double> hs = CornerHeights(got);
    ASSERT_EQ(hs.size(), c.heights.size());
    for (std::size_t i = 0; i < hs.size(); ++i) EXPECT_NEAR(hs[i], c.heights[i], 1e-9);
    // Slabs are closed with their faces out: the volumes add up.
    if (c.volume >= 0) {
      EXPECT_NEAR(std::fabs(Volume(got)), c.volume, 1e-9);
    }
    if (c.mode3d == 0) {
      // Flat faces are all turned one way along the frame's third axis.
      std::vector<bool> up;
      for (int i = 0; i < got.pols.count; ++i)
        if (const Pol* p = got.pols.items[i]) {
          const V3 a = got.pnts.pnt[p->corners[0]].pos, b = got.pnts.pnt[p->corners[1]].pos,
                   d = got.pnts.pnt[p->corners[2]].pos;
          const V3 u = b - a, w = d - b;
          const V3 n(u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x);
          ASSERT_NE(n.Dot(cs.K), 0.0);
          up.push_back(n.Dot(cs.K) > 0);
        }
      EXPECT_TRUE(std::all_of(up.begin(), up.end(), [&](bool b) { return b == up.front(); }));
    }
  }
}

TEST(FloorObjAlloc, SlabFacesPointOutAndAreaCoversThePlan) {
  FakeElements e;
  AddBox(e, V3(0, 0, 0), V3(4, 2.5, 3));
  GObj source(e), target(e);
  source.AllocObjectTopo(true);
  st_UV_OPTIONS uv;
  ASSERT_TRUE(FloorObj::AllocFloorInto(target, source, 0, 1, 1, 1, 0, 1, 0.2, 0.05, 1.0, kTol, TopFrame(), nullptr, uv));
  // Same orientation as the parent box, whose own volume counts positive.
  GObj parentCopy(e);
  parentCopy.AllocObjectTopo(true);
  const double parentSign = Volume(*parentCopy.polys) > 0 ? 1 : -1;
  EXPECT_NEAR(Volume(*target.polys) * parentSign, 2.4, 1e-9);
  double area = 0;
  for (int i = 0; i < target.polys->pols.count; ++i) area += target.polys->CalculatePolygonArea(i);
  EXPECT_NEAR(area, 2 * 12 + 2 * (4 + 3) * 0.2, 1e-9);
}

TEST(FloorObjAlloc, UvMapNamedOneWhenNoNameIsGiven) {
  for (const char* name : {static_cast<const char*>(nullptr), "", "Wood"}) {
    SCOPED_TRACE(name ? name : "null");
    FakeElements e;
    AddBox(e, V3(0, 0, 0), V3(4, 2.5, 3));
    GObj source(e), target(e);
    source.AllocObjectTopo(true);
    st_UV_OPTIONS uv;
    uv.Active = 1;
    ASSERT_TRUE(
        FloorObj::AllocFloorInto(target, source, 0, 1, 1, 1, 0, 1, 0.2, 0.05, 1.0, kTol, TopFrame(), name, uv));
    ASSERT_GE(target.polys->uvMaps.count, 1);
    const std::string want = name && *name ? name : "1";
    EXPECT_EQ(std::string(target.polys->uvMaps.items[0]->name.Text()), want);
  }
}

// NURBS output: the outline becomes a flat surface; a flat floor keeps it
// (the copy of the flat faces takes the surfaces too), a slab extrudes it.
TEST(FloorObjAlloc, NurbsOutputKeepsItsSurfaces) {
  for (int mode3d : {0, 1}) {
    SCOPED_TRACE(mode3d);
    FakeElements e;
    AddBox(e, V3(0, 0, 0), V3(4, 2.5, 3));
    GObj source(e), target(e);
    source.AllocObjectTopo(true);
    st_UV_OPTIONS uv;
    ASSERT_TRUE(
        FloorObj::AllocFloorInto(target, source, 1, 1, 0, 1, 0, mode3d, 0.2, 0.05, 1.0, kTol, TopFrame(), nullptr, uv));
    int surfaces = 0;
    for (int i = 0; i < target.polys->surfs.count; ++i) surfaces += target.polys->surfs.items[i] != nullptr;
    EXPECT_GE(surfaces, mode3d == 0 ? 1 : 2);
  }
}

TEST(FloorObjAlloc, RefusalsBuildNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    int type, count;
    double offset, thickness;
    V3 axis;
  };
  const Case cases[] = {
      {"an output kind other than polygons and NURBS", 2, 1, 0, 0.2, V3(0, 1, 0)},
      {"an offset that is not a number", 0, 1, nan, 0.2, V3(0, 1, 0)},
      {"a thickness that is not a number", 0, 1, 0, nan, V3(0, 1, 0)},
      {"a frame without principal axis", 0, 1, 0, 0.2, V3(0.6, 0.8, 0)},
      // FloorCountTooLarge: 2147483647 levels of eight points.
      {"levels of more than 1e8 points", 0, 2147483647, 0, 0.2, V3(0, 1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    AddBox(e, V3(0, 0, 0), V3(4, 2.5, 3));
    GObj source(e), target(e);
    source.AllocObjectTopo(true);
    CSys<double> cs = TopFrame();
    cs.K = c.axis;
    st_UV_OPTIONS uv;
    EXPECT_FALSE(FloorObj::AllocFloorInto(target, source, c.type, 1, 1, c.count, c.offset, 1, c.thickness, 0.05,
                                          1.0, kTol, cs, nullptr, uv));
    EXPECT_EQ(PolCount(*target.polys), 0);
  }
}

// FloorAxisUndefined: the ground axes 6 and 7 (and what folds onto them)
// have no frame.
TEST(FloorObjAlloc, FloorAxisUndefined) {
  for (int axis : {6, 7, -1, -2, 14, 15}) {
    SCOPED_TRACE(axis);
    CSys<double> cs;
    cs.origin = V3(1, 2, 3);
    EXPECT_FALSE(FloorObj::GroundFrame(cs, axis));
    EXPECT_EQ(cs.origin, V3(1, 2, 3));
  }
  CSys<double> cs;
  ASSERT_TRUE(FloorObj::GroundFrame(cs, -7));  // folds to 1, Top
  EXPECT_EQ(cs.K, V3(0, 1, 0));
}

// ------------------------------------------------------------ the object

class FloorObjFields : public ::testing::Test {
 protected:
  void SetUp() override {
    options = new OptLeg;
    g_opt = new Opt;
  }
  void TearDown() override {
    options.ResetObj();
    g_opt.ResetObj();
  }
};

TEST_F(FloorObjFields, SixFieldsInOrderWithTheirDefaults) {
  FloorObj o;
  const char* const names[] = {"SetSuggest", "UV", "ObjPortAxis", "Floor", "FreezeErr", "Pan"};
  ASSERT_EQ(o.TagCount(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_STREQ(o.TagAt(i)->Name().Text(), names[i]);
    EXPECT_EQ(FloorObj::StatTagFind(names[i]), i);
  }
  EXPECT_EQ(o.FreezeErr(), 0.05);
  ASSERT_NE(o.ObjPortAxis(), nullptr);
  EXPECT_EQ(static_cast<Tag*>(o.ObjPortAxis()->TagAt(0))->Int(), 1);
  FloorObjOpt* f = o.Floor();
  ASSERT_NE(f, nullptr);
  const char* const floorNames[] = {"Mode", "Reduce", "Offset", "Count", "Mode2D3D", "Thickness", "ShowDim"};
  ASSERT_EQ(f->TagCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(f->TagAt(i)->Name().Text(), floorNames[i]);
  EXPECT_EQ(static_cast<Tag*>(f->TagAt(FloorObj::kMode))->Int(), 1);
  EXPECT_EQ(static_cast<Tag*>(f->TagAt(FloorObj::kCount))->Int(), 1);
  // Changed values come back with the defaults.
  *static_cast<Tag*>(f->TagAt(FloorObj::kCount))->IntDirt() = 5;
  static_cast<DblCell*>(static_cast<Tag*>(o.TagAt(FloorObj::kFreezeErr))->GetDirt())->value = 1;
  o.DefaultTags();
  EXPECT_EQ(static_cast<Tag*>(f->TagAt(FloorObj::kCount))->Int(), 1);
  EXPECT_EQ(o.FreezeErr(), 0.05);
  EXPECT_STREQ(o.StartNote(), "Create Floor");
  EXPECT_EQ(o.CSysOwner(), 1);
  EXPECT_TRUE(o.IsBuild());
  EXPECT_FALSE(o.IsModify());
}

TEST_F(FloorObjFields, IniObjLinksTheOptions) {
  // The options' values reach the new object.
  int serial = 0;
  auto* optFloor = dynamic_cast<HCell*>(static_cast<Tag*>(g_opt->TagAt(Opt::StatTagFind980("Floor", serial)))->GetM());
  ASSERT_NE(optFloor, nullptr);
  *static_cast<Tag*>(optFloor->TagAt(FloorObj::kCount))->IntDirt() = 4;
  FloorObj next;
  next.IniObj();
  EXPECT_TRUE(next.initialised);
  EXPECT_EQ(static_cast<Tag*>(next.Floor()->TagAt(FloorObj::kCount))->Int(), 4);
  Tag* freeze = static_cast<Tag*>(g_opt->TagAt(Opt::StatTagFind980("FreezeErr", serial)));
  static_cast<DblCell*>(freeze->GetDirt())->value = 0.5;
  freeze->Dirty();
  FloorObj third;
  third.IniObj();
  EXPECT_EQ(third.FreezeErr(), 0.5);
  Tag* axis = static_cast<Tag*>(g_opt->Global().TagAt(GlobalOpt::kPickPortAxis));
  Tag* portAxis = static_cast<Tag*>(static_cast<HCell*>(axis->GetM())->TagAt(0));
  *portAxis->IntDirt() = 2;
  FloorObj fourth;
  fourth.IniObj();
  EXPECT_EQ(static_cast<Tag*>(fourth.ObjPortAxis()->TagAt(0))->Int(), 2);
  Tag* uv = static_cast<Tag*>(g_opt->TagAt(Opt::StatTagFind980("FloorUV", serial)));
  *static_cast<Tag*>(static_cast<HCell*>(uv->GetM())->TagAt(0))->IntDirt() = 1;
  FloorObj fifth;
  fifth.IniObj();
  st_UV_OPTIONS rec;
  fifth.FillUvOptions(rec);
  EXPECT_EQ(rec.Active, 1);
}

// A tree stored before 5.5103 with the retired panel between two current
// fields: the panel is read and dropped, the fields around it still read.
TEST_F(FloorObjFields, LegacyPanelOfOlderTreesIsReadAndDropped) {
  const char* v = "5.510300";
  const std::uint8_t none = 0;
  const std::vector<std::vector<std::uint8_t>> fields = {OneDblField("FreezeErr", DistCell::kCellSKey, 0.25, v),
                                                         OneField("Pan", ObjPanel::kCellSKey, &none, 0, v),
                                                         OneField("ParentName", StringCell::kCellSKey, &none, 0, v)};
  std::vector<std::uint8_t> tree(4);
  const std::int32_t n = static_cast<std::int32_t>(fields.size());
  std::memcpy(tree.data(), &n, 4);
  for (const auto& f : fields) tree.insert(tree.end(), f.begin() + 4, f.end());
  FloorObj o;
  MemBlock m;
  m.SetData(tree.data(), tree.size());
  MemBlockR r(m);
  ASSERT_TRUE(o.Import(r, 5.5103));
  EXPECT_EQ(o.FreezeErr(), 0.25);
  ASSERT_NE(o.PanelM(), nullptr);
  EXPECT_EQ(o.PanelM()->ChildCount(), 0);
  EXPECT_EQ(o.LegacyTagFindByVerNameKey(5.5, "Pan", ObjPanel::kCellSKey, DBL_MAX), 1);
  EXPECT_EQ(o.LegacyTagFindByVerNameKey(5.4, "ParentName", StringCell::kCellSKey, DBL_MAX), 0);
  EXPECT_EQ(o.LegacyTagFindByVerNameKey(5.6, "Pan", ObjPanel::kCellSKey, DBL_MAX), -1);
  EXPECT_EQ(o.LegacyTagFindByVerNameKey(5.5, "Pan", NumPanel::kCellSKey, DBL_MAX), -1);
}

// Inside the build tree under a parent box: one ceiling slab on its top;
// without node or parent, or with a ground axis without frame, nothing.
TEST_F(FloorObjFields, RefreshUnderTheParentInTheBuildTree) {
  struct Case {
    const char* name;
    bool node, parent;
    int portAxis;
    std::vector<double> heights;
  };
  const Case cases[] = {
      {"a parent box, Top", true, true, 1, {2.5, 2.7}},
      {"no node", false, true, 1, {}},
      {"a node without parent", true, false, 1, {}},
      {"a ground axis folding to 7", true, true, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LwScene scene;
    FakeElements e;
    node_test::MeshParent parent(
        scene, [](FakeElements& f) { AddBox(f, V3(0, 0, 0), V3(4, 2.5, 3)); },
        node_test::Box(V3(0, 0, 0), V3(4, 2.5, 3)));
    FloorObj o(e);
    std::unique_ptr<node_test::ChildNode> node;
    if (c.node) node = std::make_unique<node_test::ChildNode>(scene, o, c.parent ? &parent : nullptr);
    *static_cast<Tag*>(o.ObjPortAxis()->TagAt(0))->IntDirt() = c.portAxis;
    o.Refresh();
    EXPECT_FALSE(o.IsDirty());
    EXPECT_EQ(PolCount(*o.polys), c.heights.empty() ? 0 : 6);
    const std::vector<double> hs = CornerHeights(*o.polys);
    ASSERT_EQ(hs.size(), c.heights.size());
    for (std::size_t i = 0; i < hs.size(); ++i) EXPECT_NEAR(hs[i], c.heights[i], 1e-9);
  }
}

}  // namespace
