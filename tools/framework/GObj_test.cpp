#include "tools/framework/GObj.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "cells/Tag.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/QuadElem.h"
#include "geometry/mesh/ShpInst.h"
#include "geometry/surfaces/FSurf.h"
#include "options/sets/objects/base/UVOpt.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/framework/Wrap.h"

namespace {

using V3 = Vec3<double>;

// An element model whose input elements are faces, NURBS surfaces (a flat
// loop over their corners), shape instances or curves, as the test says.
class KindElements : public QuadElem {
 public:
  enum Kind { kFace, kSurf, kShp, kCurve };
  std::vector<Kind> kinds;
  int buildBegins = 0, buildEnds = 0;

  int Pnt(double x, double y, double z) {
    inPnts.Add(V3{x, y, z}, 8);
    faces.emplace_back();
    SyncPntElems();
    return inPnts.count - 1;
  }
  void Elem(Kind k, std::initializer_list<int> corners) {
    inElems.AddList(corners.begin(), static_cast<int>(corners.size()));
    for (int c : corners) faces[c].push_back(inElems.count - 1);
    kinds.push_back(k);
    SyncPntElems();
  }
  // The point-to-element lists as a read leaves them, from the lists kept here.
  std::vector<std::vector<int>> faces;
  void SyncPntElems() {
    pntElems.Reset();
    for (const auto& f : faces) pntElems.AddList(f.data(), static_cast<int>(f.size()));
  }
  bool Is(int e, Kind k) const { return e >= 0 && e < int(kinds.size()) && kinds[e] == k; }
  bool IsFace(int e) const override { return Is(e, kFace); }
  bool IsNurbsSurface(int e) const override { return Is(e, kSurf); }
  bool IsShpInst(int e) const override { return Is(e, kShp); }
  bool IsNurbsCurve2(int e) const override { return Is(e, kCurve); }
  // A polyline through the element's corners.
  Cur* AcquireNCur2(Points<double>& pts, int e, DynamicArray<int>& table) const override {
    auto* c = new Cur(pts);
    c->srcElem = e;
    const IntListView corners = inElems[e];
    for (int k = 0; k + 1 < corners.count; ++k) {
      int ends[2];
      for (int m = 0; m < 2; ++m) {
        const int in = corners[k + m];
        if (table[in] < 0) table[in] = pts.AddElemPoint(inPnts[in], in, 4);
        ends[m] = table[in];
      }
      c->AddLineSeg(ends[0], ends[1], corners.count);
    }
    return c;
  }
  ShpInst* acquireShpInst(int) override { return new ShpInst; }
  Surf<double>* AcquireSurf(Points<double>& pts, int e, DynamicArray<int>& table) override {
    DynamicArray<int> idx;
    for (const int c : inElems[e]) {
      if (table[c] < 0) table[c] = pts.AddNewPoint(inPnts[c], 8);
      idx.Add(table[c], 8);
    }
    NurbsCurve<double> loop(pts, idx, true);
    return new FSurf<double>(pts, loop.segs);
  }
  void BuildBegin(Wrap& w) override {
    ++buildBegins;
    QuadElem::BuildBegin(w);
  }
  void BuildEnd() override {
    ++buildEnds;
    QuadElem::BuildEnd();
  }
};

// A 2 x 1 strip of unit squares: points 0 1 2 / 3 4 5.
void Strip(KindElements& e, KindElements::Kind k) {
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) e.Pnt(x, y, 0);
  e.Elem(k, {0, 1, 4, 3});
  e.Elem(k, {1, 2, 5, 4});
}

// A closed box of six quads.
void Cube(KindElements& e) {
  for (int i = 0; i < 8; ++i) e.Pnt(i & 1, (i >> 1) & 1, (i >> 2) & 1);
  const std::initializer_list<int> faces[] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                              {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces) e.Elem(KindElements::kFace, f);
}

struct AllocCase {
  const char* name;
  int flags;
  int curves, polys, surfs, topoLists, edges, volumes;
};

TEST(GObjAlloc, FlagsBuildOnlyWhatTheirCombinationAsksFor) {
  // Faces, surfaces and one curve, so every step has something to read.
  const AllocCase cases[] = {
      {"groups alone", GObj::kAllocGroups, 0, 0, 0, 0, 0, 0},
      {"uv alone", GObj::kAllocUv, 0, 0, 0, 0, 0, 0},
      {"topology alone", GObj::kAllocTopo, 0, 0, 0, 0, 0, 0},
      {"curves", GObj::kAllocCurs, 1, 0, 0, 0, 0, 0},
      {"polygons", GObj::kAllocPolys, 0, 2, 2, 0, 0, 0},
      {"polygons, topology without edges", GObj::kAllocPolys | GObj::kAllocTopo, 0, 2, 2, 12, 0, 0},
      {"volumes", GObj::kAllocVolumes, 0, 0, 0, 0, 0, 1},
  };
  for (const AllocCase& c : cases) {
    SCOPED_TRACE(c.name);
    KindElements e;
    Strip(e, KindElements::kFace);
    for (int i = 0; i < 6; ++i) e.Pnt(i % 3, i / 3, 5);
    e.Elem(KindElements::kSurf, {6, 7, 10, 9});
    e.Elem(KindElements::kSurf, {7, 8, 11, 10});
    e.Elem(KindElements::kCurve, {0, 2});
    GObj o(e);
    o.Alloc(c.flags);
    EXPECT_EQ(o.curs.curs.count, c.curves);
    EXPECT_EQ(o.polys->pols.count, c.polys);
    EXPECT_EQ(o.polys->surfs.count, c.surfs);
    EXPECT_EQ(o.polys->polTopo.pntPol.count, c.topoLists);
    EXPECT_EQ(o.polys->surfTopo.edges.count, c.edges);
    EXPECT_EQ(o.volumes.objects.count, c.volumes);
    EXPECT_EQ(o.IsEmpty(), c.curves + c.polys + c.volumes == 0);
  }
}

TEST(GObjAlloc, FullTopologyBuildsSurfaceEdgesAndRepeatsAdd) {
  KindElements e;
  Strip(e, KindElements::kSurf);
  {
    GObj o(e);
    o.Alloc(false, false, true, false, true, false);
    EXPECT_EQ(o.polys->surfs.count, 2);
    EXPECT_EQ(o.polys->surfTopo.edges.count, 7);  // the shared edge once
  }
  GObj o(e);
  ASSERT_TRUE(o.AllocObjectTopo(false));
  EXPECT_EQ(o.polys->surfTopo.edges.count, 7);
  EXPECT_EQ(o.polys->surfTopo.pntSurf.count, o.polys->pnts.pnt.count);
  // The polygon step adds: a second call without ResetGeom doubles the set,
  // and the topology follows the new points.
  ASSERT_TRUE(o.AllocObjectTopo(false));
  EXPECT_EQ(o.polys->surfs.count, 4);
  EXPECT_EQ(o.polys->surfTopo.pntSurf.count, o.polys->pnts.pnt.count);
  EXPECT_EQ(o.polys->surfTopo.edges.count, 14);
}

TEST(GObjAlloc, AllocObjectTopoTwiceDoublesFacesAndPointIncidence) {
  KindElements e;
  Strip(e, KindElements::kFace);
  GObj o(e);
  o.AllocObjectTopo(false);
  EXPECT_EQ(o.polys->pols.count, 2);
  ASSERT_EQ(o.polys->polTopo.pntPol.count, 6);
  EXPECT_EQ(o.polys->polTopo.pntPol.Count(1), 2);  // point 1 is on both squares
  o.AllocObjectTopo(false);
  EXPECT_EQ(o.polys->pols.count, 4);
  EXPECT_EQ(o.polys->polTopo.pntPol.count, o.polys->pnts.pnt.count);
}

TEST(GObjAlloc, GroupsFollowTheCurvesOnlyWhenCurvesAreRead) {
  KindElements e;
  for (int i = 0; i < 4; ++i) e.Pnt(i & 1, i >> 1, 0);
  e.Elem(KindElements::kCurve, {0, 1, 3, 2, 0});
  GObj o(e);
  o.Alloc(GObj::kAllocGroups);
  EXPECT_EQ(o.groups.groups.count, 0);
  o.Alloc(GObj::kAllocCurs | GObj::kAllocGroups);
  EXPECT_EQ(o.curs.curs.count, 1);
  EXPECT_GT(o.groups.groups.count, 0);
  // The curve step replaces rather than adds.
  o.Alloc(GObj::kAllocCurs);
  EXPECT_EQ(o.curs.curs.count, 1);
}

TEST(GObjEmpty, AnyContainerMakesItNonEmptyAndResetEmptiesAll) {
  {
    KindElements e;
    e.Pnt(0, 0, 0);
    e.Elem(KindElements::kShp, {0});
    GObj o(e);
    EXPECT_TRUE(o.IsEmpty());
    o.Alloc(GObj::kAllocPolys);
    ASSERT_EQ(o.polys->insts.count, 1);
    EXPECT_EQ(o.polys->pnts.pnt.count, 0);
    EXPECT_FALSE(o.IsEmpty());  // a shape instance alone
  }
  KindElements e;
  Cube(e);
  GObj o(e);
  o.AllocVolumesUV(false, false);
  ASSERT_EQ(o.volumes.objects.count, 1);
  EXPECT_EQ(o.polys->pols.count, 0);
  EXPECT_FALSE(o.IsEmpty());  // volumes alone

  e.Elem(KindElements::kCurve, {0, 1});
  o.Alloc(true, true, true, true, true, false);
  EXPECT_GT(o.curs.pnts->pnt.count, 0);
  o.ResetGeom();
  EXPECT_TRUE(o.IsEmpty());
  EXPECT_EQ(o.curs.pnts->pnt.count, 0);
  EXPECT_EQ(o.polys->pnts.pnt.count, 0);
  EXPECT_EQ(o.polys->polTopo.pntPol.count, 0);
  EXPECT_EQ(o.volumes.objects.count, 0);
  EXPECT_EQ(o.groups.groups.count, 0);
}

TEST(GObjEmpty, WithoutElementModelNothingIsRead) {
  GObj o;
  o.Alloc(0x3f);
  EXPECT_TRUE(o.AllocObjectTopo(true));
  EXPECT_TRUE(o.AllocVolumesUV(true, true));
  EXPECT_TRUE(o.IsEmpty());
  o.ResetGeom();
  BBox<double> b;
  EXPECT_FALSE(o.CalcOutBoxLocal(b));
}

TEST(GObjCopy, CopiesPolygonsAndHasTheUVField) {
  KindElements e;
  Strip(e, KindElements::kFace);
  GObj src(e);
  src.AllocObjectTopo(false);
  GObj copy(src, true);
  EXPECT_EQ(copy.elements, &e);
  EXPECT_EQ(copy.polys->pols.count, 2);
  EXPECT_EQ(copy.polys->pnts.pnt.count, 6);
  EXPECT_EQ(copy.curs.curs.count, 0);
  // The defaults step reads "UV": it must be there.
  ASSERT_NE(copy.UV(), nullptr);
  copy.DefaultTags();
  copy.UVDefault();
}

TEST(GObjFields, UVFollowsSetSuggestAndDefaults) {
  GObj o;
  ASSERT_EQ(o.TagCount(), 2);
  EXPECT_STREQ(o.TagAt(GObj::kSetSuggest)->Name().Text(), "SetSuggest");
  EXPECT_STREQ(o.TagAt(GObj::kUV)->Name().Text(), "UV");
  // The declaration number 861 for every name, as the rectangle's and the
  // corner's lookups give theirs.
  struct {
    const char* name;
    int index;
  } names[] = {{"UV", 1}, {"SetSuggest", 0}, {"Nope", -1}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.name);
    int id = -7;
    EXPECT_EQ(GObj::StatTagFind861(n.name, id), n.index);
    EXPECT_EQ(id, 861);
  }
  o.MoveToDataItems861();
  EXPECT_EQ(o.TagCount(), 2);
  UVOpt* uv = o.UV();
  ASSERT_NE(uv, nullptr);
  auto* active = static_cast<Tag*>(uv->TagAt(0));
  *active->IntDirt() = 1;
  o.UVDefault();
  EXPECT_EQ(active->Int(), 0);
  EXPECT_EQ(GObj::Create(), nullptr);
}

// A node with a parent, placed at its own frame.
class ChildWrap : public Wrap {
 public:
  ChildWrap(Scene& s, Wrap* parent, const CSys<double>& cs) : Wrap(s, kKindGObjChild), up(), place(cs) {
    if (parent) up = parent;
  }
  SSlave<Wrap> ParentSL() const override { return up; }
  CSys<double> GetPlatfObjCSys() const override { return place; }
  SSlave<Wrap> up;
  CSys<double> place;
};

TEST(GObjCSys, ParentFrameComesFromTheTree) {
  GObj o;
  const CSys<double> free = o.ParentCSys();
  EXPECT_NE(free, CSys<double>());
  EXPECT_EQ(free.I, (V3{1, 0, 0}));
  EXPECT_EQ(free.J, (V3{0, 0, 1}));
  EXPECT_EQ(free.K, (V3{0, 1, 0}));
  EXPECT_EQ(free.origin, (V3{0, 0, 0}));

  LwScene scene;
  CSys<double> a, b;
  a.origin = V3{1, 2, 3};
  b.origin = V3{7, 8, 9};
  ChildWrap top(scene, nullptr, a);
  ChildWrap child(scene, &top, b);
  o.node = &top;
  EXPECT_EQ(o.ParentCSys(), a);  // no parent: the node's own placement
  o.node = &child;
  // The parent's node frame, which is the identity whatever its placement.
  EXPECT_EQ(o.ParentCSys(), CSys<double>());
  // On the host node (no parent): its placement, the same axis-exchanging
  // frame as without node.
  LwWrap host(scene, o);
  ASSERT_EQ(o.node.Obj(), &host);
  EXPECT_EQ(o.ParentCSys(), free);
}

TEST(GObjCSys, NoToolNoFrameAndNot2d) {
  GObj o;
  CSys<double> cs;
  cs.origin = V3{5, 5, 5};
  EXPECT_FALSE(o.CalcObjCSys(cs));
  EXPECT_FALSE(o.SyncPlatfCSys(cs, 0));
  EXPECT_EQ(cs.origin, (V3{5, 5, 5}));
  EXPECT_FALSE(o.Is2d());
}

// An object whose frame is its tool's, with or without a tool.
class ToolObj : public GObj {
 public:
  BTool* tool = nullptr;
  int owner = 0;
  bool IsTool() const override { return tool != nullptr; }
  const BTool* Tool() const override { return tool; }
  BTool* ToolM() override { return tool; }
  int CSysOwner() const override { return owner; }
};

TEST(GObjCSys, ToolOwnedFrameNeedsATool) {
  ToolObj o;
  CSys<double> cs;
  cs.origin = V3{5, 5, 5};
  EXPECT_FALSE(o.CalcObjCSys(cs));  // no tool: false, never a call through null
  EXPECT_FALSE(o.SyncPlatfCSys(cs, 0));
  EXPECT_EQ(cs.origin, (V3{5, 5, 5}));

  CsTool t;
  o.tool = &t;
  t.SetTagInt(CsTool::kDepthType, 0);
  EXPECT_TRUE(o.Is2d());
  t.SetTagInt(CsTool::kDepthType, 1);
  EXPECT_FALSE(o.Is2d());
  o.owner = 1;  // not the tool's frame: the tool is never asked
  EXPECT_FALSE(o.CalcObjCSys(cs));
  EXPECT_FALSE(o.SyncPlatfCSys(cs, 0));
  EXPECT_EQ(cs.origin, (V3{5, 5, 5}));
  // Mode 4 stores the tool's plane with the scene of the object's node; an
  // object outside the build tree has none.
  o.owner = 0;
  ASSERT_TRUE(o.SyncPlatfCSys(cs, 0));
  EXPECT_FALSE(o.SyncPlatfCSys(cs, 4));
  LwScene scene;
  Wrap node(scene);
  o.node = &node;
  EXPECT_TRUE(o.SyncPlatfCSys(cs, 4));
  ASSERT_NE(scene.prevUcs.Obj(), nullptr);
  EXPECT_EQ(scene.prevUcs->csys.origin, t.WorkUcs()->csys.origin);
}

// A construction-plane tool of a derived class that records what reaches it.
class CountingCsTool : public CsTool {
 public:
  e_MouseResult MouseDown(BEvent&, Scene&) override {
    ++downs;
    return static_cast<e_MouseResult>(7);
  }
  void Reset() override { ++resets; }
  void Draw(Viewport&, bool, bool) override { ++draws; }
  bool CalcToolCSys(CSys<double>& out) override {
    out.origin = V3{1, 2, 3};
    return true;
  }
  int downs = 0, resets = 0, draws = 0;
};

TEST(GObjTool, TheChoicesRequestsAndTheFrameReachTheOneTool) {
  LwScene scene;
  CountingCsTool tool;
  tool.SetTagInt(CsTool::kDepthType, 0);
  ToolObj o;
  o.tool = &tool;
  // Mouse, reset and draw go through Choice to the object's tool.
  scene.event.phase = 0;
  EXPECT_EQ(o.Mouse(scene), 7);
  o.Reset();
  o.Draw(scene.viewport, scene);
  Choice& c = o;
  c.Draw(scene.viewport, scene);
  EXPECT_EQ(tool.downs, 1);
  EXPECT_EQ(tool.resets, 1);
  EXPECT_EQ(tool.draws, 2);
  EXPECT_TRUE(o.IsToolCast<CsTool>());
  EXPECT_FALSE(o.IsToolCast<EditTool>());
  EXPECT_TRUE(o.Is2d());
  // The object's frame is that tool's frame.
  tool.SetTagInt(CsTool::kDepthType, 1);
  CSys<double> got;
  got.origin = V3{9, 9, 9};
  EXPECT_TRUE(o.CalcObjCSys(got));
  EXPECT_EQ(got.origin, (V3{1, 2, 3}));

  // An edit tool is a tool, but not a construction plane: no frame, not 2D.
  EditTool edit;
  o.tool = &edit;
  EXPECT_TRUE(o.IsToolCast<EditTool>());
  EXPECT_FALSE(o.IsToolCast<CsTool>());
  EXPECT_FALSE(o.Is2d());
  got.origin = V3{9, 9, 9};
  EXPECT_FALSE(o.CalcObjCSys(got));
  EXPECT_EQ(got.origin, (V3{9, 9, 9}));
}

TEST(GObjBox, OutputBoxOrOnePointAtTheOrigin) {
  KindElements e;
  GObj o(e);
  CSys<double> cs;
  cs.origin = V3{1, 2, 3};
  BBox<double> b;
  EXPECT_FALSE(o.CalcOutBoxWorld(b, cs));
  EXPECT_TRUE(b.isSet);
  EXPECT_EQ(b.min, cs.origin);
  EXPECT_EQ(b.max, cs.origin);
  EXPECT_FALSE(o.CalcOutBoxLocal(b));
  EXPECT_EQ(b.min, (V3{0, 0, 0}));
  EXPECT_EQ(b.max, (V3{0, 0, 0}));
}

// Writes one marker point into the target's elements.
class Marker : public GObj {
 public:
  using GObj::GObj;
  int writes = 0;
  bool IsModify() const override { return true; }
  void WriteModifier(Wrap&, double) override { ++writes; }
};

TEST(GObjBuild, ModifierWritesOnlyIntoALiveObjectNode) {
  KindElements targetElems;
  LwScene scene;
  auto targetObj = std::make_unique<GObj>(targetElems);
  SSlave<GObj> seen;
  seen = targetObj.get();
  Wrap target(scene, seen);

  KindElements own;
  Strip(own, KindElements::kFace);
  Marker m(own);
  // Empty: nothing written.
  EXPECT_FALSE(m.BuildModifier(target, 1e-6));
  EXPECT_EQ(m.writes, 0);
  EXPECT_EQ(targetElems.buildBegins, 0);

  m.AllocObjectTopo(false);
  EXPECT_TRUE(m.BuildModifier(target, 1e-6));
  EXPECT_EQ(m.writes, 1);
  EXPECT_EQ(targetElems.buildBegins, 1);
  EXPECT_EQ(targetElems.buildEnds, 1);

  // A node holding no object, and one whose object is gone.
  Wrap plain(scene);
  EXPECT_FALSE(m.BuildModifier(plain, 1e-6));
  targetObj.reset();
  EXPECT_FALSE(m.BuildModifier(target, 1e-6));
  EXPECT_EQ(m.writes, 1);
}

TEST(GObjBuild, BuildNeedsAnInitialisedObjectOnANode) {
  KindElements e;
  Strip(e, KindElements::kFace);
  LwScene scene;
  GObj o(e);
  o.AllocObjectTopo(false);
  EXPECT_FALSE(o.Build());  // neither initialised nor on a node
  o.IniObj();
  EXPECT_FALSE(o.Build());  // no node
  LwWrap host(scene, o);
  o.node = &host;
  EXPECT_TRUE(o.Build());
  EXPECT_EQ(e.buildBegins, 1);
  o.ResetGeom();
  EXPECT_TRUE(o.Build());  // empty: the elements are reset, nothing written
  EXPECT_EQ(e.buildBegins, 1);
}

// Counts the pixel dots drawn.
class DotViewport : public RecordingViewport {
 public:
  std::vector<std::pair<Vec2<int>, e_Col>> dots;
  void DRAW_PNT_PIX(const Vec2<int>& p, e_BrushSize, e_Col col) override { dots.push_back({p, col}); }
};

// A node whose world box is given.
class BoxNode : public ChildWrap {
 public:
  BoxNode(Scene& s, Wrap* parent, const V3& lo, const V3& hi) : ChildWrap(s, parent, CSys<double>()) {
    box.Set2Pnt(lo, hi);
  }
  BBox<double> BoxWorld(const CSys<double>*) const override { return box; }
  BBox<double> box;
};

TEST(GObjDraw, DottedLineToTheParentOnlyWithAParent) {
  LwScene scene;
  DotViewport vp;
  vp.pAxis = PAXIS_PZ;
  vp.pixSize = 1;
  GObj o;
  o.Draw(vp, scene);  // no node
  LwWrap host(scene, o);
  o.node = &host;
  o.Draw(vp, scene);  // the host node has no parent
  EXPECT_TRUE(vp.dots.empty());

  BoxNode top(scene, nullptr, V3{-1, -1, 0}, V3{1, 1, 0});
  BoxNode child(scene, &top, V3{99, -1, 0}, V3{101, 1, 0});
  o.node = &child;
  o.Draw(vp, scene);
  EXPECT_EQ(vp.dots.size(), 10u);  // centres 100 pixels apart, a dot every 10
  for (const auto& d : vp.dots) EXPECT_EQ(d.second, 2);
}

// A node holding an object, with children given by the test.
class TreeNode : public Wrap {
 public:
  TreeNode(Scene& s, GObj& obj) : Wrap(s, Observe(obj)) {}
  static SSlave<GObj> Observe(GObj& o) {
    SSlave<GObj> sl;
    sl = &o;
    return sl;
  }
  Container<SSlave<Wrap>> ChildrenSL() const override {
    Container<SSlave<Wrap>> out;
    for (Wrap* k : kids) {
      auto* sl = new SSlave<Wrap>;
      *sl = k;
      out.items = MoveItemToCont(out.items, out.count, out.capacity, sl, 2);
    }
    return out;
  }
  void DirtyPlatfObj() override { ++dirtied; }
  SSlave<Wrap> ParentSL() const override {
    SSlave<Wrap> sl;
    if (up) sl = up;
    return sl;
  }
  std::vector<Wrap*> kids;
  Wrap* up = nullptr;
  int dirtied = 0;
};

TEST(GObjBuild, ModifierChildRunsOnceAndBecomesTheModifier) {
  KindElements parentElems, childElems, builderElems;
  Strip(parentElems, KindElements::kFace);
  Strip(childElems, KindElements::kFace);
  Strip(builderElems, KindElements::kFace);
  LwScene scene;
  GObj parent(parentElems);
  Marker child(childElems);
  GObj builder(builderElems);  // a child that builds: marked dirty, not run
  for (GObj* o : {&parent, static_cast<GObj*>(&child), &builder}) o->AllocObjectTopo(false);
  TreeNode node(scene, parent), childNode(scene, child), builderNode(scene, builder);
  node.kids = {&childNode, &builderNode};
  parent.node = &node;
  parent.IniObj();
  ASSERT_TRUE(parent.Build());
  EXPECT_EQ(child.writes, 1);
  EXPECT_EQ(parent.modifier.Obj(), &child);
  EXPECT_EQ(parentElems.buildBegins, 2);  // the object's own write, then the modifier's
  EXPECT_EQ(builderNode.dirtied, 1);
  EXPECT_TRUE(builder.IsDirty());
  EXPECT_EQ(childNode.dirtied, 1);  // it also builds (the base IsBuild): both steps
}

TEST(GObjBuild, OnlyTheLastModifierChildWritesIntoTheParent) {
  KindElements parentElems, aElems, bElems;
  Strip(parentElems, KindElements::kFace);
  Strip(aElems, KindElements::kFace);
  Strip(bElems, KindElements::kFace);
  LwScene scene;
  GObj parent(parentElems);
  Marker a(aElems), b(bElems);
  TreeNode parentNode(scene, parent), aNode(scene, a), bNode(scene, b);
  parentNode.kids = {&aNode, &bNode};
  aNode.up = bNode.up = &parentNode;
  for (Marker* m : {&a, &b}) {
    m->AllocObjectTopo(false);
    m->IniObj();
  }

  // b is the last modifier under the parent: it writes into the parent's
  // elements once and becomes the parent's modifier.
  ASSERT_TRUE(b.Build());
  EXPECT_EQ(b.writes, 1);
  EXPECT_EQ(parent.modifier.Obj(), &b);
  EXPECT_EQ(parentElems.buildBegins, 1);
  EXPECT_EQ(parentNode.dirtied, 1);

  // a is not the last: the parent is only marked for a rebuild.
  parent.Refresh();
  ASSERT_FALSE(parent.IsDirty());
  ASSERT_TRUE(a.Build());
  EXPECT_EQ(a.writes, 0);
  EXPECT_TRUE(parent.IsDirty());
  EXPECT_EQ(parent.modifier.Obj(), &b);
  EXPECT_EQ(parentElems.buildBegins, 1);
  EXPECT_EQ(parentNode.dirtied, 2);
}

}  // namespace
