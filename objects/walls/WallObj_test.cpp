#include "objects/walls/WallObj.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/BRay.h"
#include "foundation/math/VectorArray.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/mesh/ClosedFaces_testutil.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/objects/base/UVOpt.h"
#include "options/sets/objects/walls/PopupDistSize1D.h"
#include "options/sets/objects/walls/WallObjOpt.h"
#include "options/sets/tools/uv/CMaterial.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Wrap.h"
#include "tools/framework/WorldObj_testutil.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelMarkers.h"

namespace {

using mesh_test::EdgesOnceEachWay;
using mesh_test::EnclosedVolume;
using mesh_test::Face;
using mesh_test::FacesOf;
using V3 = Vec3<double>;
using Vecs = VectorArray<V3, double>;

// The options roots for one test.
struct OptGuard {
  OptGuard() {
    g_opt = new Opt;
    options = new OptLeg;
  }
  ~OptGuard() {
    g_opt.ResetObj();
    options.ResetObj();
  }
};

Tag& TagIn(HCell& cell, int i) { return *static_cast<Tag*>(cell.TagAt(i)); }
HCell& Width(WallObj& o) { return *static_cast<HCell*>(TagIn(*o.Data(), WallObjOpt::kWidth).GetM()); }

SSlave<GObj> See(GObj& o) {
  SSlave<GObj> s;
  s = &o;
  return s;
}

// A wall set up as the object's set-up leaves it, on a chain of `pts` in
// the world's XY plane: the given side, width, height (NaN: 2D) and lock.
struct WallFx {
  WallFx(const std::vector<V3>& pts, int side, double w, double h, bool closed = false) {
    o.IniObj();
    NetTool& t = Net();
    t.WorkUcs()->Alloc(CSys<double>());
    t.SetTagInt(CsTool::kPhase, 1);
    for (const V3& p : pts) t.AddPnt(p);
    t.Refresh();
    for (int i = 0; i < t.PointCount(); ++i) t.PointAt(i)->PntHnd->pos = pts[static_cast<std::size_t>(i)];
    t.SetToolRay(BRay<double>(V3(0, 0, 0), V3(1, 0, 0)));
    *TagIn(*o.Data(), WallObjOpt::kSide).IntM() = side;
    SetDblAt(Width(o), 0, w);
    t.SetTagInt(CsTool::kDepthType, std::isnan(h) ? 0 : 1);
    SetDblAt(t, CsTool::kDepth, std::isnan(h) ? 0.0 : h);
    t.SetTagInt(NetTool::kLocked, closed ? 1 : 0);
    Build();
  }
  void Build() {
    o.ResetGeom();
    built = o.AllocWall();
  }
  NetTool& Net() { return *o.NetT(); }
  // The chain as the build sees it: in the chain tool's coordinates.
  Vecs Chain() {
    Vecs p;
    Net().ExportChainCS(p, nullptr, nullptr, nullptr);
    return p;
  }
  const V3& P(int i) const { return o.polys->pnts.pnt[i].pos; }
  int Points() const { return o.polys->pnts.pnt.count; }
  int Polygons() const { return o.polys->pols.count; }
  std::string MatOf(int pol) const {
    const int m = o.polys->pols.items[pol]->material;
    if (m < 0 || m >= o.elements->materials.count) return "-";
    return o.elements->materials.items[m]->NameP();
  }

  OptGuard opts;
  WallObj o;
  bool built = false;
};

void ExpectNear(const V3& a, const V3& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(WallObj, FieldsAndAnswers) {
  WallObj o;
  EXPECT_STREQ(o.CellName(), "WallObj");
  EXPECT_EQ(o.BaseCellSKey(), BoolObj::kCellSKey);
  const char* names[] = {"SetSuggest", "UV", "BoolOpt", "NetT", "Data", "Pan"};
  ASSERT_EQ(o.TagCount(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_STREQ(o.TagAt(i)->Name().Text(), names[i]);
    EXPECT_EQ(WallObj::StatTagFind(names[i]), i);
  }
  int id = 0;
  EXPECT_EQ(WallObj::StatTagFind1223("Data", id), WallObj::kData);
  EXPECT_EQ(id, 1222);
  EXPECT_EQ(WallObj::StatTagFind1223("BoolOpt", id), WallObj::kBoolOpt);
  EXPECT_EQ(id, 1045);
  EXPECT_EQ(o.TagAt(WallObj::kNetT)->Get()->CellSKey(), NetTool::kCellSKey);
  EXPECT_EQ(o.TagAt(WallObj::kData)->Get()->CellSKey(), WallObjOpt::kCellSKey);
  EXPECT_TRUE(o.IsTool());
  EXPECT_STREQ(o.StartNote(), "Create Wall");
  EXPECT_EQ(o.Tool(), o.NetT());
  EXPECT_EQ(o.PanelM(), o.TagAt(WallObj::kPan)->Get());
  EXPECT_EQ(o.CSysOwner(), 0);
  std::unique_ptr<Cell> made(CreateByKey(WallObj::kCellSKey));
  EXPECT_NE(dynamic_cast<WallObj*>(made.get()), nullptr);
}

TEST(WallObj, IniObjLinksTheChainToTheWallOptions) {
  OptGuard opts;
  WallObj o;
  o.IniObj();
  NetTool& t = *o.NetT();
  EXPECT_EQ(t.Mode(), 1);
  // Side and width are the options' values.
  *TagIn(*o.Data(), WallObjOpt::kSide).IntM() = 1;
  SetDblAt(Width(o), 0, 0.35);
  EXPECT_EQ(TagIntOf(t.TagAt(NetTool::kSide)), 1);
  EXPECT_EQ(DblAt(t, NetTool::kWidth), 0.35);
  EXPECT_NE(t.TanBut.Obj(), nullptr);
  EXPECT_NE(t.LockBut.Obj(), nullptr);
  // The object, the chain, its work plane and the options are the panel's
  // roots (after the boolean base's own).
  NumPanel& panel = *o.PanelM();
  std::vector<const Cell*> roots;
  for (int i = 0; i < panel.roots.count; ++i) roots.push_back(panel.roots.items[i]->root.Obj());
  const Cell* autoParent = static_cast<Tag*>(g_opt->TagAt(g_opt->FindTag("BoolAutoParent")))->Get();
  EXPECT_EQ(roots, (std::vector<const Cell*>{autoParent, &o, &t, t.WorkUcs(), g_opt.Obj()}));
}

// A straight open chain along x with width 0.2 centred: four points at
// +-0.1 along the segment's left normal, one quad; with a height, a closed
// box of width x height x length facing out.
TEST(WallObj, StraightChainGivesABandOrAClosedBlock) {
  for (double h : {double(NAN), 2.5, -1.0}) {
    SCOPED_TRACE(h);
    WallFx f({{0, 0, 0}, {3, 0, 0}}, 2, 0.2, h);
    ASSERT_TRUE(f.built);
    const Vecs c = f.Chain();
    ASSERT_EQ(c.count, 2);
    const V3 dir = (c.items[1] - c.items[0]).Unit();
    const V3 left(-dir.y, dir.x, 0);
    ExpectNear(f.P(0), c.items[0] - left * 0.1);
    ExpectNear(f.P(1), c.items[0] + left * 0.1);
    ExpectNear(f.P(2), c.items[1] - left * 0.1);
    ExpectNear(f.P(3), c.items[1] + left * 0.1);
    if (std::isnan(h)) {
      EXPECT_EQ(f.Points(), 4);
      EXPECT_EQ(f.Polygons(), 1);
      continue;
    }
    EXPECT_EQ(f.Points(), 8);
    EXPECT_EQ(f.Polygons(), 6);
    const std::vector<Face> faces = FacesOf(*f.o.polys);
    EXPECT_TRUE(EdgesOnceEachWay(faces));
    EXPECT_NEAR(EnclosedVolume(faces), 0.2 * std::fabs(h) * 3, 1e-12);
  }
}

// Every side keeps the width across the band, at every point of a bent
// chain, and the right points of a left wall (the left ones of a right
// wall) are the chain itself.
TEST(WallObj, EverySideKeepsItsWidthAlongABentChain) {
  const std::vector<V3> pts = {{0, 0, 0}, {2, 0, 0}, {3, 2, 0}, {1, 4, 0}};
  for (int side : {0, 1, 2}) {
    SCOPED_TRACE(side);
    WallFx f(pts, side, 0.3, NAN);
    ASSERT_TRUE(f.built);
    const Vecs c = f.Chain();
    ASSERT_EQ(f.Points(), 8);
    EXPECT_EQ(f.Polygons(), 3);
    for (int i = 0; i < 4; ++i) {
      if (side == 0) {
        EXPECT_EQ(f.P(2 * i), c.items[i]);
      }
      if (side == 1) {
        EXPECT_EQ(f.P(2 * i + 1), c.items[i]);
      }
    }
    // Each band edge lies at the width from its partner edge, on the left.
    for (int k = 0; k + 1 < 4; ++k) {
      const V3 d = (c.items[k + 1] - c.items[k]).Unit();
      const V3 left(-d.y, d.x, 0);
      for (int e : {k, k + 1}) {
        const double across = (f.P(2 * e + 1) - f.P(2 * e)).Dot(left);
        EXPECT_NEAR(across, 0.3, 1e-12) << "segment " << k << " point " << e;
      }
    }
  }
}

// A closed square with side 0: four quads, the offset corners on the
// bisectors at w * sqrt 2, no end faces; the extruded ring encloses the
// band's area times the height.
TEST(WallObj, ClosedSquareMitresItsCorners) {
  const std::vector<V3> pts = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  WallFx f(pts, 0, 0.25, NAN, true);
  ASSERT_TRUE(f.built);
  EXPECT_EQ(f.Polygons(), 4);
  const Vecs c = f.Chain();
  V3 centre;
  for (int i = 0; i < 4; ++i) centre += c.items[i] * 0.25;
  for (int i = 0; i < 4; ++i) {
    const V3 off = f.P(2 * i + 1) - c.items[i];
    EXPECT_NEAR(off.Len(), 0.25 * std::sqrt(2.0), 1e-12) << i;
    // Along the bisector: towards or away from the centre of the square.
    const V3 toCentre = (centre - c.items[i]).Unit();
    EXPECT_NEAR(std::fabs(off.Unit().Dot(toCentre)), 1.0, 1e-12) << i;
  }
  // The last quad closes the ring on the first points.
  const Pol& last = *f.o.polys->pols.items[3];
  EXPECT_EQ(last.corners.items[2], 1);
  EXPECT_EQ(last.corners.items[3], 0);

  f.Net().SetTagInt(CsTool::kDepthType, 1);
  SetDblAt(f.Net(), CsTool::kDepth, 2);
  f.Build();
  const std::vector<Face> faces = FacesOf(*f.o.polys);
  EXPECT_TRUE(EdgesOnceEachWay(faces));
  // 4 x 4 outer square less the 3.5 x 3.5 inner one (or the reverse side).
  const double area = std::fabs(4.0 * 4.0 - (4 - 0.5) * (4 - 0.5));
  const double areaOut = std::fabs((4 + 0.5) * (4 + 0.5) - 4.0 * 4.0);
  const double v = std::fabs(EnclosedVolume(faces));
  EXPECT_TRUE(std::fabs(v - area * 2) < 1e-9 || std::fabs(v - areaOut * 2) < 1e-9) << v;
}

TEST(WallObj, UnusableInputBuildsNothingAndKeepsTheFields) {
  struct Case {
    const char* name;
    std::vector<V3> pts;
    double w, h;
    bool closed;
  } cases[] = {
      {"closed two points", {{0, 0, 0}, {1, 0, 0}}, 0.2, 2.5, true},
      {"width 0", {{0, 0, 0}, {1, 0, 0}}, 0.0, 2.5, false},
      {"one point", {{0, 0, 0}}, 0.2, 2.5, false},
      {"coincident points", {{1, 1, 0}, {1, 1, 0}}, 0.2, 2.5, false},
      {"width NaN", {{0, 0, 0}, {1, 0, 0}}, NAN, 2.5, false},
      {"width infinite", {{0, 0, 0}, {1, 0, 0}}, INFINITY, 2.5, false},
      {"height infinite", {{0, 0, 0}, {1, 0, 0}}, 0.2, INFINITY, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WallFx f(c.pts, 2, c.w, c.h, c.closed);
    EXPECT_FALSE(f.built);
    EXPECT_TRUE(f.o.IsEmpty());
    const double w = DblAt(Width(f.o), 0);
    EXPECT_TRUE(w == c.w || (std::isnan(w) && std::isnan(c.w)));
  }
  // A negative width lays the band on the other side, and still builds.
  WallFx f({{0, 0, 0}, {1, 0, 0}}, 0, -0.2, NAN);
  EXPECT_TRUE(f.built);
  EXPECT_EQ(f.Polygons(), 1);
}

TEST(WallObj, FlatWallIgnoresTheHeight) {
  WallFx f({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 2, 0.2, 3.0);
  ASSERT_EQ(f.Polygons(), 2 + 2 + 4 + 2);  // bases, tops, sides, ends
  f.Net().SetTagInt(CsTool::kDepthType, 0);
  f.Build();
  EXPECT_EQ(f.Points(), 6);
  EXPECT_EQ(f.Polygons(), 2);
  for (int i = 0; i < f.Points(); ++i) EXPECT_EQ(f.P(i).z, 0);
}

// "CustSurf": the extruded left and right faces get their materials, the
// base, top and end faces the middle one; flat, every face is the middle.
TEST(WallObj, SideSurfacesGoOnTheLeftAndRightFaces) {
  WallFx f({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 2, 0.2, 3.0);
  *TagIn(*f.o.Data(), WallObjOpt::kCustSurf).IntM() = 1;
  f.Build();
  const auto& mats = f.o.elements->materials;
  const struct {
    const char* name;
    V3 rgb;
  } expected[] = {{"Wall Left", {1, 0, 0}}, {"Wall Right", {0, 1, 0}}, {"Wall Mid", {0.4, 0.4, 0.4}}};
  for (const auto& e : expected) {
    int found = 0;
    for (int i = 0; i < mats.count; ++i)
      if (std::strcmp(mats.items[i]->NameP(), e.name) == 0) {
        ++found;
        EXPECT_EQ(mats.items[i]->color, e.rgb) << e.name;
      }
    EXPECT_EQ(found, 1) << e.name;
  }
  // Faces by where their centre lies: left of the chain, right of it, or
  // neither (bases, tops, ends).
  const Vecs c = f.Chain();
  int left = 0, right = 0, mid = 0;
  for (int k = 0; k < f.Polygons(); ++k) {
    const std::string m = f.MatOf(k);
    const Pol& p = *f.o.polys->pols.items[k];
    V3 centre;
    const auto at = [&](int j) { return f.P(p.corners.items[j]); };
    for (int j = 0; j < p.corners.count; ++j) centre += at(j) / p.corners.count;
    const bool vertical = std::fabs(at(0).z - at(1).z) > 1e-9 || std::fabs(at(1).z - at(2).z) > 1e-9;
    if (m == "Wall Left") ++left;
    if (m == "Wall Right") ++right;
    if (m == "Wall Mid") ++mid;
    if (m != "Wall Mid") {
      EXPECT_TRUE(vertical) << k;
      // Beside the leg whose line is nearer.
      double side = 0, best = 1e300;
      for (int leg : {0, 1}) {
        const V3 d = (c.items[leg + 1] - c.items[leg]).Unit();
        const double s = (centre - c.items[leg]).Dot(V3(-d.y, d.x, 0));
        if (std::fabs(s) < best) {
          best = std::fabs(s);
          side = s;
        }
      }
      EXPECT_EQ(side > 0, m == "Wall Left") << k;
    }
  }
  EXPECT_EQ(left, 2);
  EXPECT_EQ(right, 2);
  EXPECT_EQ(mid, 6);

  f.Net().SetTagInt(CsTool::kDepthType, 0);
  f.Build();
  for (int k = 0; k < f.Polygons(); ++k) EXPECT_EQ(f.MatOf(k), "Wall Mid");
}

TEST(WallObj, UvMapNamedOneWhenTheUvOptionsAskForIt) {
  WallFx f({{0, 0, 0}, {2, 0, 0}}, 2, 0.2, 1.0);
  EXPECT_EQ(f.o.polys->uvMaps.count, 0);
  *static_cast<Tag*>(f.o.UV()->TagAt(0))->IntM() = 1;
  f.Build();
  ASSERT_EQ(f.o.polys->uvMaps.count, 1);
  EXPECT_STREQ(f.o.polys->uvMaps.items[0]->name.Text(), "1");
}

TEST(WallObj, OffsetDirectionsAtEndsFollowTheTangents) {
  const Vecs pts = [] {
    Vecs p;
    for (const V3& v : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0)}) p.Add(v, 3);
    return p;
  }();
  // Without tangents: the left normals of the end segments.
  Vecs dirs;
  WallObj::CalcOffsetDirs(dirs, pts, false, nullptr);
  ASSERT_EQ(dirs.count, 3);
  ExpectNear(dirs.items[0], V3(0, 1, 0));
  ExpectNear(dirs.items[2], V3(-1, 0, 0));
  // The inner corner reaches distance 1 from both legs.
  ExpectNear(dirs.items[1], V3(-1, 1, 0));
  // A tangent at 45 degrees to the first segment is stretched by sqrt 2 to
  // keep the width; one along the end segment stays unit (reversed).
  Vecs tan;
  tan.Add(V3(1, 1, 0), 2);
  tan.Add(V3(0, 5, 0), 2);
  WallObj::CalcOffsetDirs(dirs, pts, false, &tan);
  ExpectNear(dirs.items[0], V3(1, 1, 0));
  ExpectNear(dirs.items[2], V3(0, -1, 0));
  EXPECT_NEAR(dirs.items[2].Len(), 1, 1e-15);
}

// The chain doubles back on itself: the corner's sine is about 1e-16, and
// dividing by it would put the wall's points 1e15 away.
TEST(WallObj, WallChainTurnsBack) {
  WallFx f({{0, 0, 0}, {2, 0, 0}, {0.5, 0, 0}}, 2, 0.2, 1.0);
  ASSERT_TRUE(f.built);
  for (int i = 0; i < f.Points(); ++i) {
    EXPECT_TRUE(f.P(i).IsFinite()) << i;
    EXPECT_LT(f.P(i).Len(), 10) << i;
  }
}

// A stored tree of fields, each as OneField wrote it (a count of 1, then
// the field).
std::vector<std::uint8_t> Tree(std::initializer_list<std::vector<std::uint8_t>> fields) {
  std::vector<std::uint8_t> b(4);
  const std::int32_t n = static_cast<std::int32_t>(fields.size());
  std::memcpy(b.data(), &n, 4);
  for (const auto& f : fields) b.insert(b.end(), f.begin() + 4, f.end());
  return b;
}

std::vector<std::uint8_t> StringField(const char* name, const char* text, const char* ver) {
  std::vector<std::uint8_t> v(4);
  const std::int32_t n = static_cast<std::int32_t>(std::strlen(text));
  std::memcpy(v.data(), &n, 4);
  for (const char* p = text; *p; ++p) {
    v.push_back(static_cast<std::uint8_t>(*p));
    v.push_back(0);
  }
  return OneField(name, StringCell::kCellSKey, v.data(), v.size(), ver);
}

TEST(WallObj, OlderWallsMoveTheirValuesIntoData) {
  WallObj o;
  const char* v = "5.510000";
  const std::int32_t on = 1;
  const std::uint8_t none = 0;
  const auto tree = Tree({OneField("Pan", ObjPanel::kCellSKey, &none, 0, v),
                          OneField("CustSurf", IntCell::kCellSKey, &on, sizeof on, v),
                          StringField("RightSurf", "Plaster", v), StringField("LeftSurf", "Brick", v),
                          OneDblField("Height", DistCell::kCellSKey, 3.25, v)});
  MemBlock m;
  m.SetData(tree.data(), tree.size());
  MemBlockR r(m);
  ASSERT_TRUE(o.Import(r, 5.51));
  HCell& data = *o.Data();
  EXPECT_EQ(TagIn(data, WallObjOpt::kCustSurf).Int(), 1);
  DynamicString<char> name;
  o.Data()->CalcRightSurf(name);
  EXPECT_STREQ(name.Text(), "Plaster");
  o.Data()->CalcLeftSurf(name);
  EXPECT_STREQ(name.Text(), "Brick");
  EXPECT_EQ(DblAt(data, WallObjOpt::kHeight), 3.25);
  EXPECT_EQ(o.PanelM()->ChildCount(), 0);
  // Later versions no longer match the retired fields.
  EXPECT_EQ(o.LegacyTagFindByVerName(5.6, "Height", DBL_MAX), -1);
  EXPECT_GE(o.LegacyTagFindByVerName(5.5103, "Height", DBL_MAX), 0);
}

TEST(WallObj, StoredWallReadsBackEqual) {
  WallFx f({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}, 1, 0.4, 2.0);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(f.o.Export(w));
  MemBlockR r(m);
  std::unique_ptr<Cell> back(ImportByKey(WallObj::kCellSKey, r, 2020.01));
  ASSERT_NE(back, nullptr);
  auto& dst = static_cast<WallObj&>(*back);
  EXPECT_TRUE(dst.Data()->IsEqual(*f.o.Data()));
  EXPECT_EQ(dst.NetT()->PointCount(), 3);
  EXPECT_EQ(TagIn(*dst.Data(), WallObjOpt::kSide).Int(), 1);
}

// The six outward faces of a box over its corners 0..7 (bit 0: x, bit 1:
// y, bit 2: z of the high side).
constexpr int kBoxFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

V3 Corner(const V3& lo, const V3& hi, int k) {
  return V3{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
}

// A wall in "sub" mode cuts a slot through the target's cube: the cube's
// cut faces go, the pieces come, and the whole stays closed and encloses
// the cube less the wall's part inside it.
TEST(WallObj, SubModifierCutsTheWallOutOfTheBlockBelow) {
  WallFx f({{-1, 0, 0}, {1, 0, 0}}, 2, 0.2, 2.0);
  ASSERT_TRUE(f.built);
  f.o.SetBoolModeDirt(2);

  LwScene scene;
  mesh_test::FakeElements elems;
  const V3 lo{-0.5, -0.5, -0.5}, hi{0.5, 0.5, 0.5};
  std::vector<Face> cube;
  for (int k = 0; k < 8; ++k) elems.AddPnt(Corner(lo, hi, k));
  std::vector<std::vector<int>> users(8);
  for (const auto& fc : kBoxFaces) {
    const int e = elems.AddElem({fc[0], fc[1], fc[2], fc[3]}, mesh_test::FakeElements::kFace);
    Face face;
    for (int c : fc) {
      users[static_cast<std::size_t>(c)].push_back(e);
      face.push_back(Corner(lo, hi, c));
    }
    cube.push_back(face);
  }
  for (const auto& u : users) elems.pntElems.AddList(u.data(), static_cast<int>(u.size()));
  WorldObj target(elems);
  Wrap node(scene, See(target));

  CSys<double> cs;
  ASSERT_TRUE(f.Net().CalcToolCSys(cs));
  f.o.WriteModifier(node, 1e-6);
  std::vector<bool> gone(6, false);
  std::vector<Face> faces;
  for (const auto& call : elems.calls) {
    if (call.kind == 'R' && call.elem >= 0 && call.elem < 6) gone[static_cast<std::size_t>(call.elem)] = true;
    if (call.kind == 'P') faces.insert(faces.end(), call.items.begin(), call.items.end());
  }
  ASSERT_FALSE(faces.empty());
  for (std::size_t i = 0; i < 6; ++i)
    if (!gone[i]) faces.push_back(cube[i]);
  EXPECT_TRUE(EdgesOnceEachWay(faces));
  // The wall spans the cube's x and its upper half in z: 1 x 0.2 x 0.5 of
  // it goes, once.
  EXPECT_NEAR(EnclosedVolume(faces), 1.0 - 1.0 * 0.2 * 0.5, 1e-9);
  // The wall's own geometry stays.
  EXPECT_EQ(f.Polygons(), 6);
}

}  // namespace
