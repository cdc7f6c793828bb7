// The Rectangle UV tool through the host's callbacks: a rectangle dragged in
// the top view maps the polygons of the chosen type, its corners at the
// corners of the UV tiles and everything between affine; the plane and
// projection choices, the target map, the refusals, the panel and the tiles
// drawn.

#include "tools/uv/RectangleUVTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cells/Tag.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/surfaces/GeomPick.h"
#include "modeler/Scene.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/framework/GObj.h"
#include "tools/modify/UtilFrame.h"
#include "tools/sketch/RectTool.h"
#include "tools/sketch/SketchServer_testutil.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Ucs.h"

namespace {

using V3 = Vec3<double>;

// Every point drawn with the smallest brush (a move followed by a circle
// of radius 0.05); the handles are drawn larger.
struct TilePen : SketchPen {
  std::vector<V3> points;
  static void Circle(void* d, double radius, int) {
    auto* p = static_cast<TilePen*>(d);
    if (!p->at.empty() && radius == 0.05) p->points.push_back(p->at.back());
  }
};

class RectangleUVTest : public SketchHostTest {
 protected:
  void Activate() {
    ASSERT_EQ(SketchHostTest::Activate(&Activate_q_RectangleUVTool), 0);
    ASSERT_NE(record.instance, nullptr);
    host.scene.currentTexture = "UV";
  }
  st_RectangleUVData& R() { return Rec<st_RectangleUVData>(); }
  int SetInt(unsigned long id, int v) { return SetRectangleUV(record.instance, id, &v); }
  int SetDbl(unsigned long id, double v) { return SetRectangleUV(record.instance, id, &v); }
  std::optional<int> GetInt(unsigned long id) {
    const int* v = static_cast<const int*>(GetRectangleUV(record.instance, id));
    return v ? std::optional<int>(*v) : std::nullopt;
  }
  std::optional<double> GetDbl(unsigned long id) {
    const double* v = static_cast<const double*>(GetRectangleUV(record.instance, id));
    return v ? std::optional<double>(*v) : std::nullopt;
  }
  void Drag(double x0, double y0, double x1, double y1) {
    Down(x0, y0);
    Adjust(x1, y1);
  }

  // A selected face over new points; with a map, each point starts at UV
  // (9, 9) there.
  void Face(std::vector<V3> corners, const char* map = "UV") {
    modeler::Layer& l = host.scene.CurrentObject().LayerNumber(1);
    host.scene.SurfaceNamed(host.scene.current, "Default");
    modeler::Polygon p;
    p.type = POLY_FACE;
    p.surface = "Default";
    p.selected = true;
    for (const V3& c : corners) {
      const double pos[3] = {c.x, c.y, c.z};
      modeler::Point& q = host.scene.AddPoint(host.scene.current, 1, pos);
      q.selected = true;
      p.points.push_back(q.id);
      if (map) Map(map).values[q.id] = {9.0f, 9.0f};
    }
    host.scene.AddPolygon(host.scene.current, 1, p);
    (void)l;
  }
  modeler::VMap& Map(const char* name) {
    modeler::Layer& l = host.scene.CurrentObject().LayerNumber(1);
    for (modeler::VMap& m : l.vmaps)
      if (m.type == VMAP_TXUV && m.name == name) return m;
    modeler::VMap m;
    m.type = VMAP_TXUV;
    m.name = name;
    m.dim = 2;
    l.vmaps.push_back(m);
    return l.vmaps.back();
  }
  // The UV of each corner of each live polygon in map name: the value on
  // the polygon, else the point's own; NaN for none.
  std::vector<std::pair<V3, std::vector<double>>> Uvs(const char* name = "UV") {
    std::vector<std::pair<V3, std::vector<double>>> out;
    const modeler::Layer& l = Layer1();
    const modeler::VMap* m = l.FindVMap(VMAP_TXUV, name);
    for (const modeler::Polygon& p : l.polygons) {
      if (p.removed) continue;
      for (modeler::Id id : p.points) {
        V3 at;
        for (const modeler::Point& q : l.points)
          if (q.id == id) at = V3(q.pos[0], q.pos[1], q.pos[2]);
        std::vector<double> uv{NAN, NAN};
        if (m) {
          if (const auto on = m->polyValues.find({id, p.id}); on != m->polyValues.end()) {
            uv = {on->second[0], on->second[1]};
          } else if (const auto own = m->values.find(id); own != m->values.end()) {
            uv = {own->second[0], own->second[1]};
          }
        }
        out.emplace_back(at, uv);
      }
    }
    return out;
  }
  int LivePolygons() {
    int n = 0;
    for (const modeler::Polygon& p : Layer1().polygons) n += p.removed ? 0 : 1;
    return n;
  }
  // The heights of the outlines the last build mapped (their first point).
  static std::vector<double> MappedHeights() {
    std::vector<double> z;
    for (int i = 0; i < m_draw_pol.count; ++i)
      if (m_draw_pol.items[i] && m_draw_pol.items[i]->count > 0) z.push_back(m_draw_pol.items[i]->items[0].z);
    return z;
  }
  static double UvSide(int side) {
    Tag* t = UtilOptMemberTag("RectUV", "Size");
    auto* s = t ? dynamic_cast<RectToolSize*>(t->GetM()) : nullptr;
    return s ? s->TagAt(side)->Get() ? static_cast<const DblCell*>(s->TagAt(side)->Get())->value : NAN : NAN;
  }
};

// Dragged from any corner (or about the centre), the rectangle's sides are
// U and V, one "Size" step is one UV unit from where the drag started, and
// a point inside or outside the rectangle gets the affine value.
TEST_F(RectangleUVTest, CornersLandOnTileCornersAndPointsBetweenAreAffine) {
  struct Case {
    double x0, y0, x1, y1;
    double su, sv;  // "Size U", "Size V"
  } cases[] = {
      {0, 0, 2, 1, 2, 1},     // the quad itself, one tile
      {0, 0, 4, 3, 1, 0.5},   // larger rectangle, smaller tiles
      {2, 1, -1, -2, 2, 1},   // dragged back from the upper right corner
      {0, 1, 3, -1, 0.5, 2},  // from the upper left corner down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
    host.ReplaceScene(modeler::Scene());
    Face({V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)});
    Face({V3(1, 0.5, 0), V3(3, 0.5, 0), V3(1, 2, 0)});  // partly outside the rectangle
    Activate();
    ASSERT_EQ(SetInt(kRectUvCtlMapMode, 1), XPSET_REDRAW);
    ASSERT_EQ(SetDbl(kRectUvCtlSizeU, c.su), XPSET_REDRAW);
    ASSERT_EQ(SetDbl(kRectUvCtlSizeV, c.sv), XPSET_REDRAW);
    Drag(c.x0, c.y0, c.x1, c.y1);
    Build();
    EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
    const double du = c.x1 > c.x0 ? 1 : -1, dv = c.y1 > c.y0 ? 1 : -1;
    const auto uvs = Uvs();
    ASSERT_EQ(uvs.size(), 7u);
    EXPECT_EQ(LivePolygons(), 2);
    for (const auto& [p, uv] : uvs) {
      EXPECT_NEAR(uv[0], (p.x - c.x0) * du / c.su, 1e-5) << p.x << "," << p.y;
      EXPECT_NEAR(uv[1], (p.y - c.y0) * dv / c.sv, 1e-5) << p.x << "," << p.y;
    }
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

// A threshold of 0.01 of a picked polygon with a diagonal of 10 takes every
// polygon within 0.1 of the work plane, and only those; without the pick
// the plane is exact. (Each case in an activation of its own: the test
// host keeps every build.)
TEST_F(RectangleUVTest, PlaneTakesPolygonsWithinTheThresholdOfThePickedPolygon) {
  for (bool pick : {false, true}) {
    SCOPED_TRACE(pick);
    host.ReplaceScene(modeler::Scene());
    const double s = 10 / std::numbers::sqrt2;
    Face({V3(0, 0, 0), V3(s, 0, 0), V3(s, s, 0), V3(0, s, 0)});
    for (double z : {0.05, -0.09, 0.2})
      Face({V3(1, 1, z), V3(2, 1, z), V3(2, 2, z), V3(1, 2, z)});
    Activate();
    SetInt(kRectUvCtlMapMode, 1);
    SetDbl(kRectUvCtlPlaneTol, 0.01);
    Build();  // reads the mesh: nothing to map yet
    Drag(0, 0, 3, 3);
    if (pick) R().Tool().WorkUcs()->SetObjPick(*R().snap, PolPick<double>(0, 0, -1, -1, GeomPick<double>::kUnsetT));
    Build();
    std::vector<double> z = MappedHeights();
    std::sort(z.begin(), z.end());
    const std::vector<double> want = pick ? std::vector<double>{-0.09, 0.0, 0.05} : std::vector<double>{0.0};
    EXPECT_EQ(z, want);
    EXPECT_EQ(LivePolygons(), 4);
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

// "Proj" with 0.5 takes a polygon turned by 0.3; with "Back" also one turned
// by 3.0 (beyond pi - 0.5), never one turned by 1.0.
TEST_F(RectangleUVTest, ProjectionTakesFacingPolygonsAndWithBackTheOnesFacingAway) {
  // A unit square centred at x, turned about the y axis so that its normal
  // makes the angle a with the work plane's normal.
  const auto turned = [this](double x, double a) {
    std::vector<V3> q;
    for (const auto& [u, v] : {std::pair{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}})
      q.push_back(V3(x + u * std::cos(a), v, 2 - u * std::sin(a)));
    // The winding whose normal (the mesh's first, second and last corner)
    // points the way asked for.
    Vec3<double> n;
    CalcSurfNormFnc<double>(n, q[0], q[1], q[3], 0.001);
    if (n.z * std::cos(a) + n.x * std::sin(a) < 0) std::swap(q[1], q[3]);
    Face(q);
  };
  for (bool back : {false, true}) {
    SCOPED_TRACE(back);
    host.ReplaceScene(modeler::Scene());
    turned(0, 3.0);
    turned(3, 1.0);
    turned(6, 0.3);
    Activate();
    SetInt(kRectUvCtlMapMode, 2);
    SetDbl(kRectUvCtlAngle, 0.5);
    SetInt(kRectUvCtlBack, back ? 1 : 0);
    Drag(0, 0, 1, 1);
    Build();
    std::vector<double> centres;
    for (int i = 0; i < m_draw_pol.count; ++i) centres.push_back(std::round(m_draw_pol.items[i]->items[0].x));
    std::sort(centres.begin(), centres.end());
    const std::vector<double> want = back ? std::vector<double>{0.0, 6.0} : std::vector<double>{6.0};
    EXPECT_EQ(centres, want);
    EXPECT_EQ(LivePolygons(), 3);
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

// Without the active map on the mesh the map "1" is written, and a second
// build writes the same "1" again instead of adding another.
TEST_F(RectangleUVTest, RectUvMapOneNotTwice) {
  Face({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}, nullptr);
  Activate();
  SetInt(kRectUvCtlMapMode, 1);
  Drag(0, 0, 1, 1);
  Build();
  Adjust(2, 2);
  Build();
  int ones = 0;
  for (const modeler::VMap& m : Layer1().vmaps) ones += m.type == VMAP_TXUV && m.name == "1" ? 1 : 0;
  EXPECT_EQ(ones, 1);
  EXPECT_EQ(Layer1().FindVMap(VMAP_TXUV, "UV"), nullptr);
  for (const auto& [p, uv] : Uvs("1")) EXPECT_NEAR(uv[0], p.x, 1e-6);
}

// No rectangle yet, a click without a drag (a zero-size rectangle), a size
// at 0 or not a number, the "Polygon" type without a pick, and a selection
// without polygons map nothing and lose nothing; the refused values change
// nothing.
TEST_F(RectangleUVTest, BadInputMapsNothingAndLosesNothing) {
  Face({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  Activate();
  const auto unchanged = [this](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(m_draw_pol.count, 0);
    EXPECT_EQ(LivePolygons(), 1);
    for (const auto& [p, uv] : Uvs()) EXPECT_EQ(uv[0], 9.0);
    EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  };
  Build();
  unchanged("no rectangle");
  SetInt(kRectUvCtlMapMode, 1);
  Down(0.5, 0.5);
  Build();
  unchanged("a click without a drag");
  funcs.event(record.instance, TOOLEVENT_RESET);
  SetInt(kRectUvCtlMapMode, 0);
  Drag(0, 0, 1, 1);
  Build();
  unchanged("polygon type without a pick");
  SetInt(kRectUvCtlMapMode, 1);
  for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(SetDbl(kRectUvCtlSizeU, bad), XPSET_NOTHING);
    EXPECT_EQ(SetDbl(kRectUvCtlPlaneTol, bad), XPSET_NOTHING);
    EXPECT_EQ(SetDbl(kRectUvCtlAngle, bad), XPSET_NOTHING);
  }
  EXPECT_EQ(UvSide(RectToolSize::kX), 1.0);
  EXPECT_EQ(SetRectangleUV(record.instance, kRectUvCtlSizeU, nullptr), XPSET_NOTHING);
  EXPECT_EQ(SetInt(0x8020, 1), XPSET_NOTHING);
  ASSERT_EQ(SetDbl(kRectUvCtlSizeU, 0.0), XPSET_REDRAW);
  Drag(0, 0, 1, 1);
  Build();
  unchanged("size 0");
  // A fresh start on a mesh with nothing selected.
  funcs.done(record.instance);
  record.instance = nullptr;
  ASSERT_EQ(SetDbl(kRectUvCtlSizeU, 1.0), XPSET_NOTHING);  // no tool: refused
  for (modeler::Polygon& p : host.scene.CurrentObject().LayerNumber(1).polygons) p.selected = false;
  for (modeler::Point& p : host.scene.CurrentObject().LayerNumber(1).points) p.selected = false;
  buildSelection = OPSEL_USER;
  Activate();
  ASSERT_EQ(SetDbl(kRectUvCtlSizeU, 1.0), XPSET_REDRAW);
  SetInt(kRectUvCtlMapMode, 1);
  Drag(0, 0, 1, 1);
  Build();
  unchanged("an empty selection");
}

TEST_F(RectangleUVTest, PanelChoicesFoldAndRowsShowOnlyForTheirType) {
  Activate();
  struct Case {
    unsigned long id;
    int set, stored;
  } folds[] = {{kRectUvCtlMapMode, 4, 1}, {kRectUvCtlMapMode, -1, 2}, {kRectUvCtlRectMode, 5, 2},
               {kRectUvCtlRectMode, -3, 0}};
  for (const Case& c : folds) {
    EXPECT_EQ(SetInt(c.id, c.set), XPSET_REDRAW);
    EXPECT_EQ(GetInt(c.id), c.stored) << c.set;
  }
  SetInt(kRectUvCtlMapMode, 0);
  EXPECT_EQ(GetDbl(kRectUvCtlPlaneTol), std::nullopt);
  EXPECT_EQ(GetDbl(kRectUvCtlAngle), std::nullopt);
  EXPECT_EQ(GetInt(kRectUvCtlBack), std::nullopt);
  SetInt(kRectUvCtlMapMode, 1);
  EXPECT_EQ(GetDbl(kRectUvCtlPlaneTol), 0.01);
  EXPECT_EQ(GetDbl(kRectUvCtlAngle), std::nullopt);
  SetInt(kRectUvCtlMapMode, 2);
  EXPECT_NE(GetDbl(kRectUvCtlAngle), std::nullopt);
  EXPECT_EQ(GetInt(kRectUvCtlBack), 0);
  EXPECT_EQ(GetInt(kRectUvCtlSurface), std::nullopt);  // "Apply Surface" off
  EXPECT_EQ(GetInt(kRectUvCtlPreset), -1);
  EXPECT_EQ(R().testCode, TOOLTEST_UPDATE);
}

// "Rect UV Linked" gives the rectangle the UV size at once, and back the
// sketch rectangle's size; the sizes typed while linked move the rectangle.
TEST_F(RectangleUVTest, LinkedSwitchesTheRectangleSize) {
  Activate();
  RectTool& tool = R().Tool();
  ASSERT_EQ(SetDbl(kRectUvCtlSizeU, 3.0), XPSET_REDRAW);
  ASSERT_EQ(SetDbl(kRectUvCtlSizeV, 0.25), XPSET_REDRAW);
  const double sketchX = tool.X();
  EXPECT_NE(sketchX, 3.0);
  ASSERT_EQ(SetInt(kRectUvCtlLinked, 1), XPSET_REDRAW);
  EXPECT_EQ(tool.X(), 3.0);
  EXPECT_EQ(tool.Y(), 0.25);
  ASSERT_EQ(SetDbl(kRectUvCtlSizeU, 1.5), XPSET_REDRAW);
  EXPECT_EQ(tool.X(), 1.5);
  EXPECT_EQ(UvSide(RectToolSize::kX), 1.5);
  ASSERT_EQ(SetInt(kRectUvCtlLinked, 0), XPSET_REDRAW);
  EXPECT_EQ(tool.X(), sketchX);
  EXPECT_EQ(GetInt(kRectUvCtlLinked), 0);
}

// The tile corners: 30 x 30 points from the rectangle's starting corner,
// one UV step apart, once there is a rectangle, polygons and a usable size.
TEST_F(RectangleUVTest, TheTileCornersAreDrawnAroundTheRectangle) {
  Face({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  Activate();
  SetDbl(kRectUvCtlSizeU, 0.5);
  SetDbl(kRectUvCtlSizeV, 2);
  const auto draw = [this]() { return Draw<TilePen>().points; };
  Build();
  EXPECT_TRUE(draw().empty());  // no rectangle
  Drag(1, 1, 3, 2);
  Build();
  const std::vector<V3> pts = draw();
  ASSERT_EQ(pts.size(), 900u);
  std::map<std::pair<long, long>, int> seen;
  for (const V3& p : pts) {
    const double i = (p.x - 1) / 0.5, k = (p.y - 1) / 2;
    EXPECT_NEAR(i, std::round(i), 1e-4);
    EXPECT_NEAR(k, std::round(k), 1e-4);
    ++seen[{std::lround(i), std::lround(k)}];
  }
  EXPECT_EQ(seen.size(), 900u);
  EXPECT_EQ(seen.begin()->first, std::make_pair(-15L, -15L));
  EXPECT_EQ(seen.rbegin()->first, std::make_pair(14L, 14L));
  SetDbl(kRectUvCtlSizeV, 0);
  EXPECT_TRUE(draw().empty());
}

}  // namespace

namespace {

// "Apply Surface" gives the mapped polygons the host's current surface; the
// polygon left unmapped keeps its own.
TEST_F(RectangleUVTest, ApplySurfaceGivesTheMappedPolygonsTheCurrentSurface) {
  Face({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  Face({V3(0, 0, 1), V3(1, 0, 1), V3(1, 1, 1), V3(0, 1, 1)});
  host.scene.SurfaceNamed(host.scene.current, "Brick");
  host.SetCurrentSurface("Brick");
  Activate();
  SetInt(kRectUvCtlMapMode, 1);
  ASSERT_EQ(SetInt(kRectUvCtlApply, 1), XPSET_REDRAW);
  EXPECT_NE(GetInt(kRectUvCtlSurface), std::nullopt);
  Drag(0, 0, 1, 1);
  Build();
  std::vector<std::pair<double, std::string>> surfaces;
  const modeler::Layer& l = Layer1();
  for (const modeler::Polygon& p : l.polygons) {
    if (p.removed) continue;
    for (const modeler::Point& q : l.points)
      if (q.id == p.points[0]) surfaces.emplace_back(q.pos[2], p.surface);
  }
  std::sort(surfaces.begin(), surfaces.end());
  const std::vector<std::pair<double, std::string>> want{{0.0, "Brick"}, {1.0, "Default"}};
  EXPECT_EQ(surfaces, want);
}

}  // namespace
