#include "objects/walls/WindowObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "cells/values/VectorCells.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/cuts/BoxFixture_testutil.h"
#include "geometry/cuts/CVolumes.h"
#include "geometry/mesh/ClosedFaces_testutil.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Polys.h"
#include "objects/walls/WallDepthEdge.h"
#include "options/sets/PopupWindowOpt.h"
#include "options/sets/objects/walls/WindowObjOpt.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Wrap.h"
#include "tools/framework/WorldObj_testutil.h"
#include "tools/sketch/RectTool.h"

namespace {

using V3 = Vec3<double>;
using mesh_test::FakeElements;

void SetDbl(HCell& c, int i, double v) {
  if (auto* d = dynamic_cast<DblCell*>(c.TagAt(i)->GetM())) d->value = v;
}
void SetInt(HCell& c, int i, int v) {
  if (int* p = static_cast<Tag*>(c.TagAt(i))->IntM()) *p = v;
}

struct ZRange {
  double lo = 1e9, hi = -1e9;
  int faces = 0;
};

// A 1 x 1.2 window on a 4 x 2.5 x 0.3 wall box whose front face is the
// window plane; the window's z runs into the wall.
struct Window {
  FakeElements el;
  WindowObj obj{el};
  PopupWindowOpt def;
  PopupRectToolSize size;
  WindowObjOpt data;
  Polys box{el};
  CVolumes volumes;
  Window() {
    SetDbl(size, RectToolSize::kX, 1);
    SetDbl(size, RectToolSize::kY, 1.2);
    cuts_test::AddTaggedBox(box, V3(-2, -1.2, 0), V3(2, 1.3, 0.3), 100);
    volumes.AddObject(box, false, 4, nullptr);
    volumes.CalculateVolumes_bool();
  }
  // The wall measured from the window plane, whose K looks out of the wall.
  WallDepthEdge Measure() {
    CSys<double> cs;
    cs.origin = V3(0, 0, 0.3);
    return WallDepthEdge(volumes, cs, data, size, 1e-6);
  }
  void Build(double offset = 0) {
    WallDepthEdge edge = Measure();
    obj.AllocWindow(def, size, offset, edge, 1e-6);
  }
  // The flat solids as polygons, by material name ("" for none).
  ZRange Faces(const char* material) {
    Polys& p = *obj.polys;
    p.FSurfToPolys();
    ZRange r;
    for (int i = 0; i < p.pols.count; ++i) {
      const Pol* pol = p.pols.items[i];
      if (!pol) continue;
      const int m = pol->material;
      const char* name = m >= 0 && m < el.materials.count ? el.materials.items[m]->value.Text() : "";
      if (std::strcmp(name, material) != 0) continue;
      ++r.faces;
      for (int k = 0; k < pol->corners.count; ++k) {
        const double z = p.pnts.pnt[pol->corners[k]].pos.z;
        r.lo = std::min(r.lo, z);
        r.hi = std::max(r.hi, z);
      }
    }
    return r;
  }
};

double SignedArea(const WindowObj::Chain& c) {
  double a = 0;
  for (int i = 0; i < c.count; ++i) {
    V3 p, q;
    c.items[i]->CalcCp(p, 0);
    c.items[i]->CalcCp(q, c.items[i]->Count() - 1);
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

double LowestY(const WindowObj::Chain& c) {
  double y = 1e9;
  for (int i = 0; i < c.count; ++i)
    for (int k = 0; k < c.items[i]->Count(); ++k) {
      V3 p;
      c.items[i]->CalcCp(p, k);
      y = std::min(y, p.y);
    }
  return y;
}

TEST(WindowObj, DefaultsCentreTheGlassInTheInnerFrame) {
  Window w;
  w.Build();
  const ZRange glass = w.Faces(WindowObj::kGlassMaterial);
  EXPECT_NEAR(glass.lo, 0.038, 1e-12);
  EXPECT_NEAR(glass.hi, 0.042, 1e-12);
  EXPECT_GT(glass.faces, 0);
  const ZRange frame = w.Faces(WindowObj::kFrameMaterial);
  EXPECT_NEAR(frame.lo, 0, 1e-12);
  EXPECT_NEAR(frame.hi, 0.08, 1e-12);
  // The drill outline is the whole window's outline, turned clockwise.
  EXPECT_NEAR(SignedArea(w.obj.drillOutline), -1.2, 1e-9);
  EXPECT_TRUE(WindowObj::Seg::IsConnectedCp(w.obj.drillOutline, false));
}

TEST(WindowObj, MaterialsExistOnceWithTheLastColours) {
  Window w;
  SetInt(w.def, WindowOpt::kMaterials, 0);
  w.Build();
  EXPECT_EQ(w.el.materials.count, 0);
  EXPECT_GT(w.Faces("").faces, 0);

  SetInt(w.def, WindowOpt::kMaterials, 1);
  WindowObj second(w.el);
  WallDepthEdge edge = w.Measure();
  second.AllocWindow(w.def, w.size, 0, edge, 1e-6);
  auto* glass = dynamic_cast<Vec3DCell*>(w.def.TagAt(WindowOpt::kGlassMat)->GetM());
  ASSERT_NE(glass, nullptr);
  glass->value = V3(0.1, 0.2, 0.3);
  WindowObj third(w.el);
  third.AllocWindow(w.def, w.size, 0, edge, 1e-6);
  int glassCount = 0, frameCount = 0;
  for (int i = 0; i < w.el.materials.count; ++i) {
    const CMaterial* m = w.el.materials.items[i];
    if (std::strcmp(m->value.Text(), WindowObj::kGlassMaterial) == 0) {
      ++glassCount;
      EXPECT_EQ(m->color, V3(0.1, 0.2, 0.3));
    }
    frameCount += std::strcmp(m->value.Text(), WindowObj::kFrameMaterial) == 0;
  }
  EXPECT_EQ(glassCount, 1);
  EXPECT_EQ(frameCount, 1);
}

// The outer frame and the sill measured from the wall or from the window.
TEST(WindowObj, OuterFrameAndSillDepths) {
  struct Case {
    const char* what;
    int outFrom, sill, sillFrom;
    double offset, lo, hi;
  } cases[] = {
      // From the wall: in front of both faces by the frame's depth.
      {"outer frame from the wall", 1, 0, 0, 0, -0.02, 0.32},
      // A sill from the window: t 0.08, depth 0.05, offset 0.1.
      {"sill from the window", 0, 1, 0, 0.1, 0.05, 0.23},
      {"sill from the wall", 0, 1, 1, 0, -0.05, 0.35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    SetInt(w.def, WindowOpt::kOutFrame, c.sill ? 0 : 1);
    SetInt(w.def, WindowOpt::kOutFrameDepthFrom, c.outFrom);
    SetInt(w.def, WindowOpt::kSill, c.sill);
    SetInt(w.def, WindowOpt::kSillDepthFrom, c.sillFrom);
    SetInt(w.def, WindowOpt::kGlass, 0);
    SetInt(w.def, WindowOpt::kInFrame, c.sill ? 1 : 0);
    w.Build(c.offset);
    const ZRange r = w.Faces(WindowObj::kFrameMaterial);
    EXPECT_NEAR(r.lo, c.lo, 1e-12);
    EXPECT_NEAR(r.hi, c.hi, 1e-12);
  }
}

// The outer frame's caps: all four sides framed give one face round the
// outline (a hole in it); only the left side one face of the left offset
// segments and the outline's left side.
TEST(WindowObj, OuterFrameFaces) {
  struct Case {
    const char* what;
    int left, right, down, up;
    double area;
  } cases[] = {
      // The outline shrinks to 0.8 x 1.0 inside the drawn 1 x 1.2.
      {"all sides", 1, 1, 1, 1, 1.0 * 1.2 - 0.8 * 1.0},
      {"left only", 1, 0, 0, 0, 0.1 * 1.2},
      {"left and bottom", 1, 0, 1, 0, 1.0 * 1.2 - 0.9 * 1.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    SetInt(w.def, WindowOpt::kOutFrame, 1);
    SetInt(w.def, WindowOpt::kOutFrameLeft, c.left);
    SetInt(w.def, WindowOpt::kOutFrameRight, c.right);
    SetInt(w.def, WindowOpt::kOutFrameDown, c.down);
    SetInt(w.def, WindowOpt::kOutFrameUp, c.up);
    SetInt(w.def, WindowOpt::kInFrame, 0);
    SetInt(w.def, WindowOpt::kGlass, 0);
    w.Build();
    Polys& p = *w.obj.polys;
    p.FSurfToPolys();
    int caps = 0;
    for (int i = 0; i < p.pols.count; ++i) {
      const Pol* pol = p.pols.items[i];
      bool front = true;
      for (int k = 0; k < pol->corners.count; ++k) front = front && std::fabs(p.pnts.pnt[pol->corners[k]].pos.z + 0.02) < 1e-12;
      if (!front) continue;
      ++caps;
      EXPECT_NEAR(p.CalculatePolygonArea(i), c.area, 1e-9);
    }
    EXPECT_EQ(caps, 1);
  }
}

// "Polygons" writes the polygons made from the solids and drops the
// surfaces; "Nurbs" keeps the surfaces alone; an unknown kind builds
// nothing and leaves the drill outline as it was.
TEST(WindowObj, OutputKinds) {
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    Window w;
    SetInt(w.def, WindowOpt::kGeomType, kind);
    w.Build();
    Polys& p = *w.obj.polys;
    const int surfaces = p.surfs.count;
    ASSERT_GT(surfaces, 0);
    EXPECT_EQ(p.pols.count, 0);
    w.obj.FinishSolids(kind, 8);
    EXPECT_EQ(p.surfs.count, kind == 1 ? 0 : surfaces);
    EXPECT_EQ(p.pols.count > 0, kind == 1);
  }
  Window w;
  w.Build();
  const int outline = w.obj.drillOutline.count;
  ASSERT_GT(outline, 0);
  WindowObj again(w.el);
  again.drillOutline.CopyRevRecur(w.obj.drillOutline);
  SetInt(w.def, WindowOpt::kGeomType, 7);
  WallDepthEdge edge = w.Measure();
  again.AllocWindow(w.def, w.size, 0, edge, 1e-6);
  EXPECT_EQ(again.polys->surfs.count, 0);
  EXPECT_EQ(again.curs.curs.count, 0);
  EXPECT_EQ(again.drillOutline.count, outline);
}

// A stored division far beyond the panel's 16 x 16 builds nothing; the
// largest the panel offers builds.
TEST(WindowObj, TooManyPanesBuildNothing) {
  for (int n : {16, 257}) {
    SCOPED_TRACE(n);
    Window w;
    auto* shape = dynamic_cast<HCell*>(w.def.TagAt(WindowOpt::kWindowShape)->GetM());
    ASSERT_NE(shape, nullptr);
    SetInt(*shape, 0, n);
    SetInt(*shape, 1, n);
    SetDbl(w.size, RectToolSize::kX, 40);
    SetDbl(w.size, RectToolSize::kY, 40);
    w.Build();
    EXPECT_EQ(w.obj.polys->surfs.count > 0, n == 16);
    EXPECT_EQ(w.obj.drillOutline.count > 0, n == 16);
  }
}

TEST(WindowObj, StoredWindowReadsBackEqual) {
  WindowObj o;
  SetInt(*o.Data(), 1, 2);
  SetDbl(*o.Data(), 2, 0.25);
  auto* def = dynamic_cast<HCell*>(o.Data()->TagAt(6)->GetM());
  ASSERT_NE(def, nullptr);
  SetInt(*def, WindowOpt::kSill, 1);
  MemBlock m;
  MemBlockW out(m);
  ASSERT_TRUE(o.Export(out));
  MemBlockR in(m);
  std::unique_ptr<Cell> back(ImportByKey(WindowObj::kCellSKey, in, 2020.01));
  ASSERT_NE(back, nullptr);
  auto& read = static_cast<WindowObj&>(*back);
  EXPECT_TRUE(read.Data()->IsEqual(*o.Data()));
  EXPECT_STREQ(read.CellName(), "WindowObj");
}

// The sill takes its height off the window's bottom; the drill outline
// reaches that much lower, down to the drawn opening.
TEST(WindowObj, SillLowersTheDrillOutline) {
  for (int sill : {0, 1}) {
    SCOPED_TRACE(sill);
    Window w;
    SetInt(w.def, WindowOpt::kSill, sill);
    SetInt(w.def, WindowOpt::kInFrame, 0);
    w.Build();
    // Without an inner frame the one glass pane is the window's outline.
    Polys& p = *w.obj.polys;
    p.FSurfToPolys();
    double bottom = 1e9;
    for (int i = 0; i < p.pols.count; ++i) {
      const Pol* pol = p.pols.items[i];
      const int m = pol ? pol->material : -1;
      if (m < 0 || std::strcmp(w.el.materials.items[m]->value.Text(), WindowObj::kGlassMaterial) != 0) continue;
      for (int k = 0; k < pol->corners.count; ++k) bottom = std::min(bottom, p.pnts.pnt[pol->corners[k]].pos.y);
    }
    EXPECT_NEAR(bottom, sill ? -0.58 : -0.6, 1e-12);
    EXPECT_NEAR(LowestY(w.obj.drillOutline), bottom - (sill ? 0.02 : 0), 1e-12);
  }
}

// "User" drilling: the drill spans 10 % of the depth beyond either face,
// whatever the wall's thickness, and is a closed solid.
TEST(WindowObj, DrillSpansTheDepthAndTenPercentBeyond) {
  Window w;
  SetInt(w.data, 1, WallDepthEdge::kDrillUser);
  SetDbl(w.data, 2, 0.25);
  WallDepthEdge edge = w.Measure();
  ASSERT_NEAR(edge.depth, 0.25, 1e-12);
  w.obj.AllocWindow(w.def, w.size, 0, edge, 1e-6);
  RectTool tool;
  ASSERT_TRUE(w.obj.AllocDrillPolys(edge, tool, 8, CSys<double>()));
  ASSERT_NE(w.obj.drill.Obj(), nullptr);
  const Polys& d = *w.obj.drill;
  BBox<double> b;
  b.SetEmpty();
  for (int i = 0; i < d.pnts.pnt.count; ++i) b.AddPnt(d.pnts.pnt[i].pos);
  EXPECT_NEAR(b.min.z, -0.025, 1e-12);
  EXPECT_NEAR(b.max.z, 0.275, 1e-12);
  EXPECT_NEAR(b.min.x, -0.5, 1e-12);
  EXPECT_NEAR(b.max.y, 0.6, 1e-12);
  EXPECT_GT(d.pols.count, 0);
  EXPECT_TRUE(d.IsPolVolumeObj());
  EXPECT_NEAR(mesh_test::EnclosedVolume(mesh_test::FacesOf(d)), 1.0 * 1.2 * 0.3, 1e-9);
  // Through a frame of the other hand it still faces out.
  CSys<double> left;
  left.K = V3(0, 0, -1);
  ASSERT_TRUE(w.obj.AllocDrillPolys(edge, tool, 8, left));
  EXPECT_NEAR(mesh_test::EnclosedVolume(mesh_test::FacesOf(*w.obj.drill)), 1.0 * 1.2 * 0.3, 1e-9);

  // No depth or no outline: no drill, and the old one is gone.
  edge.depth = 0;
  EXPECT_FALSE(w.obj.AllocDrillPolys(edge, tool, 8, CSys<double>()));
  EXPECT_EQ(w.obj.drill.Obj(), nullptr);
}

TEST(WindowObj, CurvesFollowTheFrames) {
  struct Case {
    int inFrame, outFrame;
    int curves, closed;
  } cases[] = {
      // One row and one column chain each side of the single pane: the grid.
      {0, 0, -1, 0},
      // The outline and the one inner loop, both closed.
      {1, 0, 2, 2},
      // The outline, the inner loop and the outer loop, all closed.
      {1, 1, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inFrame << c.outFrame);
    Window w;
    SetInt(w.def, WindowOpt::kGeomType, 0);
    SetInt(w.def, WindowOpt::kInFrame, c.inFrame);
    SetInt(w.def, WindowOpt::kOutFrame, c.outFrame);
    w.Build();
    const Curs& curs = w.obj.curs;
    int closed = 0;
    for (int i = 0; i < curs.curs.count; ++i) closed += curs.curs.items[i]->closed;
    if (c.curves >= 0) {
      EXPECT_EQ(curs.curs.count, c.curves);
    } else {
      EXPECT_GT(curs.curs.count, 0);
    }
    EXPECT_EQ(closed, c.closed);
    // Curves leave the drill outline as it was (empty for a new object).
    EXPECT_EQ(w.obj.drillOutline.count, 0);
    EXPECT_EQ(w.obj.polys->surfs.count, 0);
  }
}

TEST(WindowObj, SuggestedParentsMustBuild) {
  WindowObj w;
  SSlave<Wrap> none;
  EXPECT_TRUE(w.IsSuggestValid(none));
  LwScene scene;
  Wrap empty(scene);
  SSlave<Wrap> candidate;
  candidate = &empty;
  EXPECT_FALSE(w.IsSuggestValid(candidate));
  WindowObj parent;
  SSlave<GObj> seen;
  seen = &parent;
  Wrap builds(scene, seen);
  candidate = &builds;
  EXPECT_TRUE(w.IsSuggestValid(candidate));
  {
    auto gone = std::make_unique<Wrap>(scene, seen);
    candidate = gone.get();
  }
  EXPECT_TRUE(w.IsSuggestValid(candidate));
}

// A rectangle tool's frame lies in z = 0; the wall lies behind it, against
// its K (the direction the wall is measured from): z from -0.3 to 0 when K
// is +z, from 0 to 0.3 when it is -z.
double WallZ() {
  RectTool tool;
  CSys<double> cs;
  tool.CalcToolCSys(cs);
  return cs.K.z > 0 ? -0.3 : 0.3;
}
V3 WallLo() { return V3(-2, 0, std::min(0.0, WallZ())); }
V3 WallHi() { return V3(2, 2.5, std::max(0.0, WallZ())); }

// The wall box as host faces of the node below the window, its front face
// at z = 0.
struct WallNode {
  LwScene scene;
  FakeElements elems;
  std::vector<mesh_test::Face> box;
  WorldObj target{elems};
  SSlave<GObj> seen;
  std::unique_ptr<Wrap> node;
  WallNode() {
    const V3 lo = WallLo(), hi = WallHi();
    const auto corner = [&](int k) { return V3{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z}; };
    for (int k = 0; k < 8; ++k) elems.AddPnt(corner(k));
    std::vector<std::vector<int>> users(8);
    for (const auto& fc : cuts_test::kBoxFaces) {
      const int e = elems.AddElem({fc[0], fc[1], fc[2], fc[3]}, FakeElements::kFace);
      mesh_test::Face face;
      for (int c : fc) {
        users[static_cast<std::size_t>(c)].push_back(e);
        face.push_back(corner(c));
      }
      box.push_back(face);
    }
    for (const auto& u : users) elems.pntElems.AddList(u.data(), static_cast<int>(u.size()));
    seen = &target;
    node = std::make_unique<Wrap>(scene, seen);
  }
  // The faces after the write: the new ones and the box faces kept.
  std::vector<mesh_test::Face> After() const {
    std::vector<bool> gone(6, false);
    std::vector<mesh_test::Face> faces;
    for (const auto& call : elems.calls) {
      if (call.kind == 'R' && call.elem >= 0 && call.elem < 6) gone[static_cast<std::size_t>(call.elem)] = true;
      if (call.kind == 'P') faces.insert(faces.end(), call.items.begin(), call.items.end());
    }
    for (std::size_t i = 0; i < 6; ++i)
      if (!gone[i]) faces.push_back(box[i]);
    return faces;
  }
};

// A 1 x 1.2 window in the middle of the wall, measured and drilled there.
struct DrilledWindow {
  FakeElements el;
  WindowObj obj{el};
  PopupWindowOpt def;
  WindowObjOpt& data = *obj.Data();
  PopupRectToolSize& size = *dynamic_cast<PopupRectToolSize*>(data.TagAt(4)->GetM());
  Polys box{el};
  CVolumes volumes;
  explicit DrilledWindow(int drillMode = WallDepthEdge::kDrillWall) {
    SetDbl(size, RectToolSize::kX, 1);
    SetDbl(size, RectToolSize::kY, 1.2);
    obj.RecT()->SetSize(*static_cast<Tag*>(data.TagAt(4)));
    SetInt(data, 1, drillMode);
    cuts_test::AddTaggedBox(box, WallLo(), WallHi(), 100);
    volumes.AddObject(box, false, 4, nullptr);
    volumes.CalculateVolumes_bool();
  }
  // As the refresh does: measured from the front face along the tool's K
  // (out of the wall), drilled through the frame with K turned round.
  bool Drill(double x = 0) {
    CSys<double> out, into;
    obj.RecT()->CalcToolCSys(out);
    obj.RecT()->CalcToolCSysPlatf(into);
    out.origin = into.origin = V3(x, 1.2, 0);
    const WallDepthEdge edge(volumes, out, data, size, 1e-6);
    obj.AllocWindow(def, size, 0, edge, 1e-6);
    return obj.AllocDrillPolys(edge, *obj.RecT(), 8, into);
  }
};

// Drilled into the wall below it, the window leaves the wall closed, with
// every edge used once each way, and 1 x 1.2 x 0.3 less.
TEST(WindowObj, DrillingLeavesTheWallClosed) {
  DrilledWindow w;
  ASSERT_TRUE(w.Drill());
  WallNode wall;
  w.obj.WriteModifier(*wall.node, 1e-6);
  const std::vector<mesh_test::Face> faces = wall.After();
  EXPECT_TRUE(mesh_test::EdgesOnceEachWay(faces));
  EXPECT_NEAR(mesh_test::EnclosedVolume(faces), 3.0 - 1.0 * 1.2 * 0.3, 1e-9);
}

// An inner frame as deep as the wall: its faces lie in the wall's, the cut
// wall stays closed, and wall, frame and glass together fill no more than
// the wall did; the frame holds (outline - pane) x 0.3.
TEST(WindowObj, FrameAsDeepAsTheWallFillsTheOpening) {
  DrilledWindow w;
  SetDbl(w.def, WindowOpt::kInFrameDepth, 0.3);
  ASSERT_TRUE(w.Drill());
  w.obj.FinishSolids(1, 8);
  const Polys& geom = *w.obj.polys;
  double frame = 0, glass = 0;
  for (const char* name : {WindowObj::kFrameMaterial, WindowObj::kGlassMaterial}) {
    std::vector<mesh_test::Face> faces;
    for (int i = 0; i < geom.pols.count; ++i) {
      const Pol& p = *geom.pols.items[i];
      if (p.material < 0 || std::strcmp(w.el.materials.items[p.material]->value.Text(), name) != 0) continue;
      mesh_test::Face face;
      for (int k = 0; k < p.corners.count; ++k) face.push_back(geom.pnts.pnt[p.corners[k]].pos);
      faces.push_back(face);
    }
    EXPECT_TRUE(mesh_test::EdgesOnceEachWay(faces)) << name;
    (std::strcmp(name, WindowObj::kFrameMaterial) == 0 ? frame : glass) = std::fabs(mesh_test::EnclosedVolume(faces));
  }
  const double pane = (1 - 0.16) * (1.2 - 0.16);
  EXPECT_NEAR(frame, (1.2 - pane) * 0.3, 1e-9);
  EXPECT_NEAR(glass, pane * 0.004, 1e-9);
  WallNode wall;
  w.obj.WriteModifier(*wall.node, 1e-6);
  const std::vector<mesh_test::Face> cut = wall.After();
  EXPECT_TRUE(mesh_test::EdgesOnceEachWay(cut));
  const double rest = mesh_test::EnclosedVolume(cut);
  EXPECT_NEAR(rest, 3.0 - 0.36, 1e-9);
  EXPECT_LE(rest + frame + glass, 3.0 + 1e-9);
}

// Nothing is cut with drilling off, away from the wall, or for a rectangle
// no larger than the tolerance.
TEST(WindowObj, NothingToCutLeavesTheWall) {
  struct Case {
    const char* what;
    int mode;
    double x, tol;
  } cases[] = {{"drilling off", WallDepthEdge::kDrillOff, 0, 1e-6},
               {"no wall behind", WallDepthEdge::kDrillWall, 10, 1e-6},
               {"size at the tolerance", WallDepthEdge::kDrillWall, 0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrilledWindow w(c.mode);
    w.Drill(c.x);
    WallNode wall;
    w.obj.WriteModifier(*wall.node, c.tol);
    EXPECT_TRUE(wall.elems.calls.empty());
  }
}

}  // namespace
