// The construction-plane tool's work plane on a picked polygon (its box, its
// corner, its drawing) and the links the tool makes when it is built.

#include <gtest/gtest.h>

#include <memory>

#include "cells/Synapser.h"
#include "options/Opt.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Wrap.h"
#include "tools/framework/WrapPick_testutil.h"

namespace {

void ExpectNear(const Vec3<double>& a, const Vec3<double>& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A plane on the fold's floor (the unit square in z = 0), its axes turned a
// quarter: plane x along world y, plane y along world -x.
struct FloorPlane {
  FloorPlane() {
    SSlave<GObj> seen;
    seen = &fold.obj;
    wrap = scene.MoveWrap(new Wrap(scene, seen), 4);
    ucs.Alloc(CSys<double>());
    ucs.csys.I = Vec3<double>(0, 1, 0);
    ucs.csys.J = Vec3<double>(-1, 0, 0);
    ucs.SetObjPick(fold.obj, Face(0));
  }
  static PolPick<double> Face(int i) { return PolPick<double>(i, 0, -1, -1, GeomPick<double>::kUnsetT); }
  Fold fold;
  LwScene scene;
  SSlave<Wrap> wrap;
  Ucs ucs;
};

TEST(UcsArea, ThePickedPolygonsBoxAndItsCorners) {
  FloorPlane f;
  const BBox2D<double> box = f.ucs.CalcAreaBoxCS();
  ASSERT_TRUE(box.isSet);
  EXPECT_NEAR(box.min.x, 0, 1e-12);
  EXPECT_NEAR(box.min.y, -1, 1e-12);
  EXPECT_NEAR(box.max.x, 1, 1e-12);
  EXPECT_NEAR(box.max.y, 0, 1e-12);

  PlaneToolFixture t;
  // Left-down, right-down, right-up, left-up of the box in plane axes.
  const Vec3<double> corners[] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    Ucs u = f.ucs;
    EXPECT_EQ(u.CalcAreaBoxCS().isSet, true);  // the copy keeps the polygon
    SetIntAt(u, Ucs::kCorner, c);
    EXPECT_EQ(u.Corner(), c);
    u.RefreshCorn(t.tool);
    ExpectNear(u.csys.origin, corners[c]);
    ExpectNear(u.csys.I, Vec3<double>(0, 1, 0));  // the axes stay
  }
}

TEST(UcsArea, NoPolygonNoBoxAndTheOriginStays) {
  PlaneToolFixture t;
  struct Case {
    const char* what;
    void (*spoil)(FloorPlane&);
  } cases[] = {
      {"no pick", [](FloorPlane& f) { f.ucs.pick.ResetObj(); }},
      {"a polygon the object lacks", [](FloorPlane& f) { f.ucs.SetObjPick(f.fold.obj, FloorPlane::Face(7)); }},
      {"a corner naming no point", [](FloorPlane& f) { f.fold.obj.polys->pols.items[0]->corners.items[2] = 99; }},
      {"the object without polygons", [](FloorPlane& f) { f.fold.obj.polys.ResetObj(); }},
      {"the object gone", [](FloorPlane& f) { f.ucs.pick->snapObj = SSlave<GObj>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FloorPlane f;
    f.ucs.csys.origin = Vec3<double>(3, 4, 5);
    c.spoil(f);
    EXPECT_FALSE(f.ucs.CalcAreaBoxCS().isSet);
    f.ucs.RefreshCorn(t.tool);
    ExpectNear(f.ucs.csys.origin, Vec3<double>(3, 4, 5));
  }
}

// The tool under an options root, so that its links have option fields.
struct LinkedTool {
  LinkedTool() {
    g_opt = new Opt;
    opt = SnapOpt::CurrentM();
    tool = std::make_unique<CsTool>();
  }
  ~LinkedTool() {
    tool.reset();
    g_opt.ResetObj();
  }
  SnapOpt* opt = nullptr;
  std::unique_ptr<CsTool> tool;
};

TEST(CsToolLinks, RayToBufferModeToToolCornerBothWays) {
  LinkedTool f;
  ASSERT_NE(f.opt, nullptr);
  CsTool& tool = *f.tool;

  // The ray's change reaches the buffer.
  tool.TagAt(CsTool::kToolRayBuff)->Refresh();
  ASSERT_FALSE(tool.TagAt(CsTool::kToolRayBuff)->IsDirty());
  tool.TagAt(CsTool::kToolRayCs)->Dirty();
  EXPECT_TRUE(tool.TagAt(CsTool::kToolRayBuff)->IsDirty());

  // A change of the work-plane mode reaches the tool.
  tool.Dirty();
  tool.Refresh();
  ASSERT_FALSE(tool.IsDirty());
  f.opt->SetModeDirt(f.opt->Mode() == 2 ? 1 : 2);
  EXPECT_TRUE(tool.IsDirty());

  // The plane's corner starts at the option's and follows it both ways.
  SetIntAt(*f.opt, SnapOpt::kCorner, 2);
  CsTool second;
  Tag& corner = *static_cast<Tag*>(second.WorkUcs()->TagAt(Ucs::kCorner));
  EXPECT_EQ(second.WorkUcs()->Corner(), 2);
  ASSERT_NE(corner.SynapserP(), nullptr);
  SSlave<Cell> optSide;
  optSide = f.opt->TagAt(SnapOpt::kCorner);
  EXPECT_TRUE(corner.SynapserP()->Find(optSide));
  SSlave<Cell> toolSide;
  toolSide = &corner;
  ASSERT_NE(f.opt->TagAt(SnapOpt::kCorner)->SynapserP(), nullptr);
  EXPECT_TRUE(f.opt->TagAt(SnapOpt::kCorner)->SynapserP()->Find(toolSide));
}

TEST(CsToolLinks, WithoutOptionsOnlyTheRayIsLinked) {
  CsTool tool;
  tool.TagAt(CsTool::kToolRayBuff)->Refresh();
  tool.TagAt(CsTool::kToolRayCs)->Dirty();
  EXPECT_TRUE(tool.TagAt(CsTool::kToolRayBuff)->IsDirty());
  EXPECT_EQ(tool.WorkUcs()->TagAt(Ucs::kCorner)->SynapserP(), nullptr);
}

TEST(CsToolDraw, ThePlaneInTheColourOfTheMode) {
  LinkedTool f;
  lw_scene = new LwScene;
  CsTool& tool = *f.tool;
  tool.WorkUcs()->Alloc(CSys<double>());
  tool.SetTagInt(CsTool::kPhase, 1);
  struct Case {
    int mode;
    int lines;  // the plane's two axes, or none
    e_Col col;
  } cases[] = {{1, 2, 1}, {2, 2, 5}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    f.opt->SetModeDirt(c.mode);
    ViewOf vp(2);
    tool.Draw(vp, true, false);
    ASSERT_EQ(static_cast<int>(vp.lines.size()), c.lines);
    for (const auto& l : vp.lines) EXPECT_EQ(l.col, c.col);
  }
  // Unphased: no plane.
  tool.SetTagInt(CsTool::kPhase, 0);
  f.opt->SetModeDirt(1);
  ViewOf vp(2);
  tool.Draw(vp, true, false);
  EXPECT_TRUE(vp.lines.empty());
  lw_scene.ResetObj();
}

}  // namespace
