#include "tools/snap/Ucs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/FSurf.h"
#include "options/Opt.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Wrap.h"
#include "tools/framework/WrapPick_testutil.h"
#include "tools/snap/CSnap.h"

namespace {

void SetGridUnit(double unit) {
  auto* snap = dynamic_cast<SnapOpt*>(g_opt->TagAt(g_opt->FindTag("SnapData"))->GetM());
  dynamic_cast<DblCell*>(snap->TagAt(SnapOpt::kGridUnit)->GetM())->value = unit;
}

TEST(Ucs, EventOnTheGrid) {
  g_opt = new Opt;
  // A plane at z = 1 whose axes are turned a quarter: plane x along world y.
  Ucs ucs;
  ucs.valid = true;
  ucs.csys.origin = Vec3<double>(0, 0, 1);
  ucs.csys.I = Vec3<double>(0, 1, 0);
  ucs.csys.J = Vec3<double>(-1, 0, 0);
  struct Case {
    const char* name;
    double unit;
    Vec3<double> at;  // the event ray comes straight down onto it
    Vec2<double> plane;
    int i, j;
  } cases[] = {
      {"rounded to the nearest multiple", 0.25, {-0.3, 0.62, 5}, {0.5, 0.25}, 2, 1},
      {"a half step rounds away from zero", 0.5, {0.25, -0.75, 5}, {-1.0, -0.5}, -2, -1},
      {"grid off: the plane point itself", 0.0, {-0.3, 0.62, 5}, {0.62, 0.3}, 0, 0},
      {"a negative step rounds alike, counting the other way", -1.0, {-0.3, 0.62, 5}, {1, 0}, -1, 0},
      {"a NaN step is no grid", NAN, {-0.3, 0.62, 5}, {0.62, 0.3}, 0, 0},
      {"indices beyond int: no grid", 1e-300, {0, 1, 5}, {1, 0}, 0, 0},
      {"an infinite step is no grid", INFINITY, {-0.3, 0.62, 5}, {0.62, 0.3}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetGridUnit(c.unit);
    const BRay<double> ray(c.at, Vec3<double>(0, 0, -1));
    Vec2<double> g;
    const Vec2<int> k = ucs.ProjectEventToGridCS(g, ray, PAXIS_FREE);
    EXPECT_NEAR(g.x, c.plane.x, 1e-12);
    EXPECT_NEAR(g.y, c.plane.y, 1e-12);
    EXPECT_EQ(k.x, c.i);
    EXPECT_EQ(k.y, c.j);
    Vec3<double> w;
    EXPECT_EQ(ucs.ProjectEventToGrid(w, ray, PAXIS_FREE).x, c.i);
    Vec3<double> expect;
    ucs.csys.CalcPntCsToWorld(expect, Vec3<double>(g.x, g.y, 0));
    EXPECT_NEAR((w - expect).Len(), 0.0, 1e-12);
    EXPECT_EQ(w.z, 1.0);
  }
  g_opt.ResetObj();
}



// ------------------------------------------------ building on a click

void SetMode(int mode) { SnapOpt::CurrentM()->SetModeDirt(mode); }

PolPick<double> Face(int i) { return PolPick<double>(i, 0, -1, -1, GeomPick<double>::kUnsetT); }

FSurPick<double> SurfFace(int i) {
  FSurPick<double> g;
  g.item = i;
  return g;
}

// A flat surface (surface 0) on the fold's floor triangle (0,0,0), (1,0,0),
// (1,1,0).
void AddSurface(Fold& f) {
  Polys& p = *f.obj.polys;
  DynamicArray<int> idx;
  for (int i : {0, 1, 2}) idx.Add(i, 4);
  NurbsCurve<double> loop(p.pnts, idx, true);
  p.surfs.items = MoveItemToCont(p.surfs.items, p.surfs.count, p.surfs.capacity,
                                 static_cast<Surf<double>*>(new FSurf<double>(p.pnts, loop.segs)), 1);
}

// A snap engine whose plane pick under the cursor gives a known plane (and
// a pick of polygon 0 of on, when set), or fails; either way it empties the
// plane's pick first.
class PlanePicker : public CSnap {
 public:
  bool PickUcs(Ucs& u, const BEvent&) override {
    ++asked;
    u.pick.ResetObj();
    if (!finds) return false;
    if (on) u.SetObjPick(*on, Face(0));
    u.csys = plane;
    return true;
  }
  bool finds = true;
  int asked = 0;
  GObj* on = nullptr;
  CSys<double> plane;
};

bool SameFrame(const CSys<double>& a, const CSys<double>& b) {
  return a.I == b.I && a.J == b.J && a.K == b.K && a.origin == b.origin;
}

// A click in a top view (whose frame sits at (7, 8, 9)) or a free view,
// with a scene that may already hold a stored plane.
struct Click {
  Click() {
    g_opt = new Opt;
    top.frame.origin = Vec3<double>(7, 8, 9);
    ev.vpt = &top;
    ev.ray = BRay<double>(Vec3<double>(3, 4, 5), Vec3<double>(0, 0, -1));
    picker.plane.I = Vec3<double>(0, 1, 0);
    picker.plane.J = Vec3<double>(0, 0, 1);
    picker.plane.K = Vec3<double>(1, 0, 0);
    picker.plane.origin = Vec3<double>(2, 0, 0);
  }
  ~Click() { g_opt.ResetObj(); }
  void Free() { ev.vpt = &free; }
  SSlave<GObj> SeenFold() {
    SSlave<GObj> seen;
    seen = &fold.obj;
    return seen;
  }
  // A stored plane built for view v, origin (1, 2, 3), resting on the fold's
  // first polygon.
  Ucs& Store(e_PAxis v) {
    Ucs s;
    s.valid = true;
    s.pAxis = v;
    s.csys.AllocPAxisLeft(v);
    s.csys.origin = Vec3<double>(1, 2, 3);
    s.SetObjPick(fold.obj, Face(0));
    scene.StoreUcs(s);
    return *scene.prevUcs;
  }
  Fold fold;
  LwScene scene;
  // The fold's node: picks on the fold carry it.
  SSlave<Wrap> node = scene.MoveWrap(new Wrap(scene, SeenFold()), 4);
  ViewOf top{2};
  ViewOf free{6};
  PlainEvent ev;
  PlanePicker picker;
};

TEST(UcsAlloc, TheFirstClickBuildsAndStoresThePlaneWhateverTheMode) {
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    Click c;
    SetMode(mode);
    Ucs u;
    u.Alloc(c.ev, c.scene, 2);
    EXPECT_TRUE(u.valid);
    EXPECT_EQ(u.pAxis, PAXIS_PZ);
    EXPECT_EQ(u.Corner(), 2);
    // The viewport's axes at the world origin.
    CSys<double> expect = c.top.frame;
    expect.origin = Vec3<double>();
    EXPECT_TRUE(SameFrame(u.csys, expect));
    ASSERT_NE(c.scene.prevUcs.Obj(), nullptr);
    EXPECT_TRUE(SameFrame(c.scene.prevUcs->csys, expect));
    EXPECT_EQ(c.scene.prevUcs->pAxis, PAXIS_PZ);
  }
}

TEST(UcsAlloc, AutoReusesTheStoredPlaneOfTheSameViewOnly) {
  Click c;
  SetMode(1);
  const Ucs& same = c.Store(PAXIS_PZ);
  Ucs u;
  u.SetObjPick(c.fold.obj, Face(0));
  u.Alloc(c.ev, c.scene, 0);
  EXPECT_EQ(u.csys.origin, Vec3<double>(1, 2, 3));
  EXPECT_EQ(u.pick.Obj(), nullptr);  // the pick is emptied
  EXPECT_FALSE(same.IsPickPol());    // the stored plane is now this one

  c.Store(PAXIS_PY);
  u.Alloc(c.ev, c.scene, 0);
  EXPECT_EQ(u.csys.origin, Vec3<double>());
  EXPECT_EQ(u.csys.K, c.top.frame.K);
  EXPECT_EQ(c.scene.prevUcs->pAxis, PAXIS_PZ);  // the new plane is stored
}

TEST(UcsAlloc, AutoInAFreeViewTakesTheEnginesPlaneOrTheGroundFrame) {
  const CSys<double> ground = Ucs::GroundFrame();
  EXPECT_EQ(ground.J, Vec3<double>(0, 0, 1));
  EXPECT_EQ(ground.K, Vec3<double>(0, 1, 0));
  struct Case {
    const char* name;
    bool engine, finds;
  } cases[] = {{"no engine", false, false}, {"nothing under the cursor", true, false}, {"a plane found", true, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Click c;
    SetMode(1);
    c.Free();
    if (k.engine) c.scene.snap = &c.picker;
    c.picker.finds = k.finds;
    c.picker.on = &c.fold.obj;
    Ucs u;
    u.SetObjPick(c.fold.obj, Face(2));  // an earlier plane's pick
    u.Alloc(c.ev, c.scene, 0);
    EXPECT_EQ(u.pAxis, PAXIS_FREE);
    EXPECT_EQ(c.picker.asked, k.engine ? 1 : 0);
    EXPECT_TRUE(SameFrame(u.csys, k.finds ? c.picker.plane : ground));
    const Ucs& stored = *c.scene.prevUcs;
    EXPECT_TRUE(SameFrame(stored.csys, u.csys));
    // Only the engine's new pick survives, and the stored plane holds its
    // own copy of it.
    EXPECT_EQ(u.IsPickPol(), k.finds);
    EXPECT_EQ(stored.IsPickPol(), k.finds);
    if (k.finds) {
      EXPECT_NE(stored.pick.Obj(), u.pick.Obj());
      EXPECT_EQ(&stored.PickPolC(), c.fold.obj.polys->pols.items[0]);
    }
  }
}

// An event of a front view that has lost its viewport.
class FrontWithoutViewport : public PlainEvent {
 public:
  e_PAxis PAxis() const override { return PAXIS_PY; }
};

TEST(UcsAlloc, APrincipalViewWithoutViewportTakesTheViewsOwnAxesAtTheOrigin) {
  CSys<double> front;
  front.AllocPAxisLeft(PAXIS_PY);
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Click c;
    c.Store(PAXIS_PZ);
    SetMode(mode);
    FrontWithoutViewport ev;
    Ucs u;
    u.Alloc(ev, c.scene, 0);
    EXPECT_TRUE(u.valid);
    EXPECT_EQ(u.pAxis, PAXIS_PY);
    EXPECT_TRUE(SameFrame(u.csys, front));
    EXPECT_EQ(u.csys.origin, Vec3<double>());
  }
}

TEST(UcsAlloc, OffTakesTheViewAndLeavesTheStoredPlane) {
  Click c;
  const Ucs& stored = c.Store(PAXIS_PZ);
  SetMode(0);
  Ucs u;
  u.SetObjPick(c.fold.obj, Face(2));
  u.Alloc(c.ev, c.scene, 3);
  EXPECT_TRUE(SameFrame(u.csys, c.top.frame));  // origin (7, 8, 9) included
  ASSERT_TRUE(u.IsPickPol());                    // the pick stays
  EXPECT_EQ(u.pick->gpick->ItemI(), 2);
  EXPECT_EQ(u.Corner(), 0);
  c.Free();
  u.Alloc(c.ev, c.scene, 3);
  EXPECT_TRUE(SameFrame(u.csys, Ucs::GroundFrame()));
  EXPECT_EQ(u.pAxis, PAXIS_FREE);
  EXPECT_EQ(stored.csys.origin, Vec3<double>(1, 2, 3));
  EXPECT_EQ(stored.pAxis, PAXIS_PZ);
}

TEST(UcsAlloc, FixCopiesTheStoredPlaneWithItsPick) {
  Click c;
  const Ucs& stored = c.Store(PAXIS_PY);
  SetMode(2);
  c.Free();
  Ucs u;
  u.Alloc(c.ev, c.scene, 1);
  EXPECT_TRUE(u.valid);
  EXPECT_TRUE(SameFrame(u.csys, stored.csys));
  EXPECT_EQ(u.pAxis, PAXIS_PY);
  ASSERT_TRUE(u.IsPickPol());
  EXPECT_NE(u.pick.Obj(), stored.pick.Obj());  // a copy of its own
  EXPECT_EQ(u.pick->gpick->ItemI(), 0);
  EXPECT_EQ(u.pick->wrap.Obj(), c.node.Obj());
}

// ---------------------------------------------------------- the corner

// A tool that records the origin shifts its work plane reports.
class ShiftTool : public CsTool {
 public:
  void WorkUcsOriginModif(const Vec2<double>& d) override { shifts.push_back(d); }
  std::vector<Vec2<double>> shifts;
};

TEST(UcsCorner, TheCornerPointOfThePickedPolygon) {
  Click c;
  Ucs& u = c.Store(PAXIS_PZ);  // on the unit square from (0, 0, 0)
  Vec3<double> p;
  CSys<double> world;
  struct Case {
    int corner;
    Vec3<double> at;
  } cases[] = {{0, {0, 0, 0}}, {1, {1, 0, 0}}, {2, {1, 1, 0}}, {3, {0, 1, 0}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.corner);
    ASSERT_TRUE(u.CalcPolPickCorner(p, k.corner, world));
    EXPECT_EQ(p, k.at);
  }
  // Corners as seen in another system: turned a half, right-up is the
  // world's left-down.
  CSys<double> turned;
  turned.I = Vec3<double>(-1, 0, 0);
  turned.J = Vec3<double>(0, -1, 0);
  ASSERT_TRUE(u.CalcPolPickCorner(p, 2, turned));
  EXPECT_EQ(p, Vec3<double>(0, 0, 0));

  // A pick in its object's frame (shifted by (10, 0, 0) and turned a
  // quarter about z): the corner is found and answered in world points.
  CSys<double> frame;
  frame.I = Vec3<double>(0, 1, 0);
  frame.J = Vec3<double>(-1, 0, 0);
  frame.origin = Vec3<double>(10, 0, 0);
  u.pick->cs = new CSys<double>(frame);
  ASSERT_TRUE(u.CalcPolPickCorner(p, 2, world));
  EXPECT_EQ(p, Vec3<double>(10, 1, 0));  // the local (1, 0, 0)
  ASSERT_TRUE(u.CalcPolPickCorner(p, 0, world));
  EXPECT_EQ(p, Vec3<double>(9, 0, 0));  // the local (0, 1, 0)
  // The area box measures the same world points: x = -(wx - 1) over
  // wx in [9, 10], y = wy - 2 over wy in [0, 1].
  const BBox2D<double> box = u.CalcAreaBoxCS();
  ASSERT_TRUE(box.isSet);
  EXPECT_EQ(box.min.x, -9);
  EXPECT_EQ(box.max.x, -8);
  EXPECT_EQ(box.min.y, -2);
  EXPECT_EQ(box.max.y, -1);
  u.pick->cs.ResetObj();
}

TEST(UcsCorner, NoCornerWithoutAPolygonWithPoints) {
  Click c;
  Vec3<double> p(7, 7, 7);
  const CSys<double> world;
  struct Case {
    const char* name;
    void (*spoil)(Click&, Ucs&);
  } cases[] = {
      {"no pick", [](Click&, Ucs& u) { u.pick.ResetObj(); }},
      {"a corner naming a point the set lacks",
       [](Click& c, Ucs&) { c.fold.obj.polys->pols.items[0]->corners.items[1] = 99; }},
      {"a polygon without points", [](Click& c, Ucs&) { c.fold.obj.polys->pols.items[0]->corners.count = 0; }},
      {"a polygon the object lacks", [](Click& c, Ucs& u) { u.SetObjPick(c.fold.obj, Face(3)); }},
      {"a surface pick", [](Click& c, Ucs& u) { u.SetObjPick(c.fold.obj, SurfFace(0)); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Click fresh;
    AddSurface(fresh.fold);
    Ucs& u = fresh.Store(PAXIS_PZ);
    k.spoil(fresh, u);
    EXPECT_FALSE(u.CalcPolPickCorner(p, 2, world));
    EXPECT_EQ(p, Vec3<double>(7, 7, 7));
    EXPECT_FALSE(u.CalcAreaBoxCS().isSet);
  }
}

TEST(UcsCorner, ChangingTheCornerMovesTheOriginOfAPolygonPlaneOnly) {
  Click c;
  Ucs& u = c.Store(PAXIS_PZ);
  u.csys = CSys<double>();
  u.csys.origin = Vec3<double>(0.25, 0.5, 0);
  ShiftTool tool;
  BTag* corner = u.TagAt(Ucs::kCorner);
  // Unchanged field: nothing happens.
  corner->Refresh();
  u.RefreshCorn(tool);
  EXPECT_EQ(u.csys.origin, Vec3<double>(0.25, 0.5, 0));
  // Right-up: the origin moves to (1, 1, 0), the axes stay, the tool hears
  // the shift in plane coordinates.
  SetIntAt(u, Ucs::kCorner, 2);
  corner->Dirty();
  u.RefreshCorn(tool);
  EXPECT_EQ(u.csys.origin, Vec3<double>(1, 1, 0));
  EXPECT_EQ(u.csys.I, Vec3<double>(1, 0, 0));
  ASSERT_EQ(tool.shifts.size(), 1u);
  EXPECT_EQ(tool.shifts[0].x, 0.75);
  EXPECT_EQ(tool.shifts[0].y, 0.5);
  EXPECT_FALSE(corner->IsDirty());

  // A plane on a surface, on nothing, or not valid: only the mark is
  // cleared.
  AddSurface(c.fold);
  for (int spoil : {0, 1, 2}) {
    SCOPED_TRACE(spoil);
    if (spoil == 0) {
      u.SetObjPick(c.fold.obj, SurfFace(0));
      ASSERT_TRUE(u.IsPickSurf());
    } else if (spoil == 1) {
      u.pick.ResetObj();
    } else {
      u.SetObjPick(c.fold.obj, Face(0));
      u.valid = false;
    }
    SetIntAt(u, Ucs::kCorner, 0);
    corner->Dirty();
    u.RefreshCorn(tool);
    EXPECT_FALSE(corner->IsDirty());
    EXPECT_EQ(u.csys.origin, Vec3<double>(1, 1, 0));
    EXPECT_EQ(tool.shifts.size(), 1u);
  }
}

}  // namespace

namespace {

TEST(UcsPick, EqualPickNeedsTheSameNodeAndItem) {
  Click c;
  Ucs& u = c.Store(PAXIS_PZ);  // polygon 0 of the fold's node
  Fold other;
  SSlave<GObj> seen;
  seen = &other.obj;
  const SSlave<Wrap> otherWrap = c.scene.MoveWrap(new Wrap(c.scene, seen), 4);
  auto pickOn = [](const SSlave<Wrap>& w, int item) {
    return WrapEventPick(0x4000, Vec3<double>(), Vec3<double>(), 0, 0,
                         new WrapPick(PolPick<double>(item, 0, -1, -1, GeomPick<double>::kUnsetT), w));
  };
  ASSERT_EQ(u.pick->wrap.Obj(), c.node.Obj());
  EXPECT_TRUE(u.IsEqualPick(pickOn(c.node, 0)));
  EXPECT_FALSE(u.IsEqualPick(pickOn(c.node, 1)));
  EXPECT_FALSE(u.IsEqualPick(pickOn(otherWrap, 0)));  // another object, same index
  EXPECT_FALSE(u.IsEqualPick(pickOn(SSlave<Wrap>(), 0)));
  EXPECT_FALSE(u.IsEqualPick(WrapEventPick(0x4000, Vec3<double>(), Vec3<double>(), 0, 0, nullptr)));
  // Neither pick on a node: one item is enough.
  Fold loose;
  u.SetObjPick(loose.obj, Face(0));
  EXPECT_TRUE(u.IsEqualPick(pickOn(SSlave<Wrap>(), 0)));
  EXPECT_FALSE(u.IsEqualPick(pickOn(c.node, 0)));
  u.pick.ResetObj();
  EXPECT_FALSE(u.IsEqualPick(pickOn(SSlave<Wrap>(), -1)));
}

TEST(UcsPick, APickOfAPolygonOrSurfaceOnAnObject) {
  Click c;  // the fold sits on c.node
  AddSurface(c.fold);
  Ucs u;
  EXPECT_FALSE(u.IsPickPol());
  EXPECT_FALSE(u.IsPickSurf());
  const PolPick<double> face = Face(1);
  u.SetObjPick(c.fold.obj, face);
  ASSERT_NE(u.pick.Obj(), nullptr);
  EXPECT_NE(u.pick->gpick.Obj(), &face);  // its own copy
  EXPECT_EQ(u.pick->SnapObjP(), &c.fold.obj);
  EXPECT_EQ(u.pick->wrap.Obj(), c.node.Obj());
  EXPECT_EQ(u.pick->cs.Obj(), nullptr);  // the node's frame is the world's
  EXPECT_TRUE(u.IsPickPol());
  EXPECT_FALSE(u.IsPickSurf());
  EXPECT_EQ(&u.PickPolC(), c.fold.obj.polys->pols.items[1]);

  // Another pick replaces it.
  u.SetObjPick(c.fold.obj, SurfFace(0));
  EXPECT_FALSE(u.IsPickPol());
  EXPECT_TRUE(u.IsPickSurf());
  EXPECT_EQ(&u.PickSurfC(), c.fold.obj.polys->surfs.items[0]);

  // Copies own their pick: the source's can go without touching them.
  const Ucs copy(u);
  Ucs assigned;
  assigned = u;
  u.pick.ResetObj();
  for (const Ucs* k : std::initializer_list<const Ucs*>{&copy, &assigned}) {
    ASSERT_TRUE(k->IsPickSurf());
    EXPECT_EQ(&k->PickSurfC(), c.fold.obj.polys->surfs.items[0]);
  }
  // An empty pick copies as none.
  assigned = u;
  EXPECT_EQ(assigned.pick.Obj(), nullptr);

  // A pick whose item the object no longer has, or whose object is gone,
  // is neither kind.
  u.SetObjPick(c.fold.obj, SurfFace(1));
  EXPECT_FALSE(u.IsPickSurf());
  {
    Fold gone;
    u.SetObjPick(gone.obj, Face(0));
    EXPECT_TRUE(u.IsPickPol());
  }
  EXPECT_FALSE(u.IsPickPol());
  EXPECT_FALSE(u.IsPickSurf());
}

TEST(UcsAlloc, AGivenFrameIsAFreeViewPlaneKeepingItsPolygon) {
  Click c;
  Ucs& u = c.Store(PAXIS_PZ);
  CSys<double> f;
  f.origin = Vec3<double>(4, 5, 6);
  u.Alloc(f);
  EXPECT_TRUE(u.valid);
  EXPECT_EQ(u.pAxis, PAXIS_FREE);  // even for a frame of a principal view
  EXPECT_EQ(u.csys.origin, Vec3<double>(4, 5, 6));
  EXPECT_TRUE(u.IsPickPol());
}

TEST(UcsCell, StoredFieldsRoundTripAndCopiesAreSet) {
  Ucs u;
  EXPECT_FALSE(u.valid);
  EXPECT_EQ(static_cast<int>(u.pAxis), -1);  // built for no view yet
  EXPECT_EQ(u.pick.Obj(), nullptr);
  *static_cast<Tag*>(u.TagAt(Ucs::kUcsPol))->IntM() = 1;
  *static_cast<Tag*>(u.TagAt(Ucs::kCorner))->IntM() = 3;
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(u.Export(w));
  Ucs back;
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 2020.01));
  EXPECT_EQ(back.UcsPol(), 1);
  EXPECT_EQ(back.Corner(), 3);
  // The defaults: both fields 0, marked changed.
  back.TagAt(Ucs::kCorner)->Refresh();
  back.DefaultTags();
  EXPECT_EQ(back.UcsPol(), 0);
  EXPECT_EQ(back.Corner(), 0);
  EXPECT_TRUE(back.TagAt(Ucs::kCorner)->IsDirty());
  // A copy is a set plane whatever the source.
  const Ucs copy(u);
  EXPECT_TRUE(copy.valid);
  EXPECT_EQ(copy.Corner(), 3);
}

}  // namespace

namespace {

TEST(UcsCell, CloneAndCopyTakeThePlaneAndTheFields) {
  Click c;
  const Ucs& stored = c.Store(PAXIS_PY);
  SObject<Cell> clone;
  clone = stored.Clone();
  auto* u = dynamic_cast<Ucs*>(clone.Obj());
  ASSERT_NE(u, nullptr);
  EXPECT_TRUE(u->valid);
  EXPECT_EQ(u->pAxis, PAXIS_PY);
  EXPECT_EQ(u->csys.origin, Vec3<double>(1, 2, 3));
  EXPECT_TRUE(u->IsPickPol());
  *static_cast<Tag*>(u->TagAt(Ucs::kCorner))->IntM() = 2;
  Ucs target;
  target.CopyValue(*u);
  EXPECT_EQ(target.Corner(), 2);
  EXPECT_EQ(target.csys.origin, Vec3<double>(1, 2, 3));
  ASSERT_TRUE(target.IsPickPol());
  EXPECT_NE(target.pick.Obj(), u->pick.Obj());

  struct Case {
    const char* name;
    int index, id;
  } cases[] = {{"Corner", Ucs::kCorner, 881}, {"UcsPol", Ucs::kUcsPol, 880}, {"corner", -1, 880}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int id = 0;
    EXPECT_EQ(Ucs::StatTagFind881(k.name, id), k.index);
    EXPECT_EQ(id, k.id);
  }
}

}  // namespace
