#include "tools/framework/Hnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <utility>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/containers/Container.h"
#include "geometry/EventPick.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BoundValue_testutil.h"
#include "tools/framework/LwViewport.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/framework/ValType.h"
#include "tools/framework/WrapPick_testutil.h"
#include "tools/snap/Constr.h"
#include "tools/snap/Ucs.h"

namespace {

TEST(MinDistLineLine, NearestPoints) {
  struct Case {
    Vec3<double> p1, d1, p2, d2;
    double s, t;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, -1, -1},
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, 0, 0},      // x and y axes: perpendicular is fine
      {{0, 0, 0}, {2, 0, 0}, {3, 5, 1}, {0, 0, 4}, 1.5, -0.25},  // skew, perpendicular, scaled directions
  };
  for (const Case& k : cases) {
    double s = 99, t = 99;
    ASSERT_TRUE(MinDistLineLine(s, t, k.p1, k.d1, k.p2, k.d2));
    EXPECT_NEAR(s, k.s, 1e-12);
    EXPECT_NEAR(t, k.t, 1e-12);
    // The connecting segment is perpendicular to both lines.
    const Vec3<double> q = (k.p2 + k.d2 * t) - (k.p1 + k.d1 * s);
    EXPECT_NEAR(q.Dot(k.d1), 0.0, 1e-12);
    EXPECT_NEAR(q.Dot(k.d2), 0.0, 1e-12);
  }
  float s = 0, t = 0;
  EXPECT_TRUE(MinDistLineLine<float>(s, t, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}));
  EXPECT_FLOAT_EQ(s, -1.0f);
}

TEST(MinDistLineLine, RefusesAndLeavesOutputs) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Vec3<double> d1, d2;
  } cases[] = {
      {{1, 0, 0}, {2, 0, 0}},    // parallel
      {{1, 0, 0}, {-1, 0, 0}},   // antiparallel
      {{0, 0, 0}, {0, 1, 0}},    // zero first direction
      {{1, 0, 0}, {0, 0, 0}},    // zero second direction
      {{nan, 0, 0}, {0, 1, 0}},  // NaN
  };
  for (const Case& k : cases) {
    double s = 7, t = 8;
    EXPECT_FALSE(MinDistLineLine(s, t, {0, 0, 0}, k.d1, {0, 1, 0}, k.d2));
    EXPECT_EQ(s, 7);
    EXPECT_EQ(t, 8);
  }
}


// A handle that may be taken from afar, and one of a work plane.
class FarHnd : public Hnd {
 public:
  FarHnd(const Vec3<double>& p, int prio) : Hnd(p, prio) {}
  bool IsGripONLY(e_Alignment) const override { return false; }
};

class PlaneHnd : public FarHnd {
 public:
  PlaneHnd(const Vec3<double>& p, Ucs* u) : FarHnd(p, 0), ucs(u) {}
  bool IsCsHnd() const override { return true; }
  Ucs* WorkUcs() const override { return ucs; }
  Ucs* ucs;
};

// The handle list of a tool: observers of handles it owns.
struct HandleList {
  Container<SSlave<Hnd>> list;
  void Add(Hnd& h) {
    auto* s = new SSlave<Hnd>;
    *s = &h;
    list.items = MoveItemToCont(list.items, list.count, list.capacity, s, 4);
  }
};

// An event at ray origin o in a viewport of view type axis and pixel size
// 0.5 (grip 7.5).
struct At {
  RecordingViewport vp;
  PlainEvent ev;
  At(int axis, const Vec3<double>& o, const Vec3<double>& dir = Vec3<double>(0, 0, 1)) {
    vp.pAxis = static_cast<e_PAxis>(axis);
    vp.pixSize = 0.5;
    ev.vpt = &vp;
    ev.ray = BRay<double>(o, dir);
  }
};

TEST(Hnd, StateDrawingAndObservers) {
  SSlave<Hnd> seen;
  {
    Hnd h(Vec3<double>(1, 2, 3), 4);
    seen = &h;
    EXPECT_EQ(seen.Obj(), &h);
    EXPECT_TRUE(h.enabled);
    EXPECT_FALSE(h.invisible);
    EXPECT_EQ(h.priority, 4);
    EXPECT_EQ(h.downPos, Vec3<double>(1, 2, 3));
    EXPECT_EQ(h.value.lowerLimit, std::numeric_limits<double>::lowest());
    EXPECT_TRUE(h.IsGripONLY(1));
    EXPECT_EQ(h.CalcNorm(), Vec3<double>());

    RecordingViewport vp;
    EXPECT_TRUE(h.Draw(vp));
    ASSERT_EQ(vp.pnts.size(), 1u);
    EXPECT_EQ(vp.pnts[0], Vec3<double>(1, 2, 3));
    EXPECT_EQ(vp.pntStyles[0], std::make_pair(2, 1));
    h.SetInvisible(true);
    EXPECT_FALSE(h.Draw(vp));
    h.SetInvisible(false);
    h.Disable();
    EXPECT_TRUE(h.IsDisabledViewport(2));
    EXPECT_FALSE(h.Draw(vp));
    EXPECT_EQ(vp.pnts.size(), 1u);

    h.pick = new GeomEventPick<double>;
    h.constraint = new Constr;
    h.SetInvisible(true);
    h.Reset();
    EXPECT_TRUE(h.enabled);
    EXPECT_FALSE(h.invisible);
    EXPECT_EQ(h.pick.Obj(), nullptr);
    EXPECT_EQ(h.constraint.Obj(), nullptr);
  }
  EXPECT_EQ(seen.Obj(), nullptr);
}

TEST(Hnd, CopyPosTakesItsOwnPick) {
  Hnd a(Vec3<double>(1, 0, 0)), b(Vec3<double>(2, 0, 0));
  a.downPos = Vec3<double>(5, 5, 5);
  auto* g = new GeomEventPick<double>;
  g->normal = Vec3<double>(0, 0, 1);
  a.pick = g;
  b.CopyPos(a);
  EXPECT_EQ(b.pos, Vec3<double>(1, 0, 0));
  EXPECT_EQ(b.downPos, Vec3<double>(5, 5, 5));
  ASSERT_NE(b.pick.Obj(), nullptr);
  EXPECT_NE(b.pick.Obj(), a.pick.Obj());
  a.pick.ResetObj();
  EXPECT_EQ(b.CalcNorm(), Vec3<double>(0, 0, 1));
  // A handle without a pick leaves none behind.
  b.CopyPos(a);
  EXPECT_EQ(b.pick.Obj(), nullptr);
  b.CopyPos(b);
  EXPECT_EQ(b.pos, Vec3<double>(1, 0, 0));
}

TEST(Hnd, HigherPriorityWinsUnderTheCursor) {
  struct Case {
    int first, second;
    int winner;
  } cases[] = {{0, 5, 1}, {5, 0, 0}, {3, 3, 0}, {-2, -1, 1}};
  for (int axis : {2, 6}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "view " << axis << ", priorities " << c.first << ", " << c.second);
      At at(axis, Vec3<double>(0, 0, 0));
      Hnd a(Vec3<double>(1, 0, 5), c.first), b(Vec3<double>(0, 1, 7), c.second);
      HandleList hl;
      hl.Add(a);
      hl.Add(b);
      SSlave<Hnd> active;
      Hnd::CalcSnapToHnd(active, hl.list, at.ev, 2);
      EXPECT_EQ(active.Obj(), c.winner == 0 ? &a : &b);
    }
  }
}

TEST(Hnd, UnderTheCursorBoundsAndDragStarts) {
  // Principal view +Z: x and y within the grip square, inclusive.
  {
    At at(2, Vec3<double>(0, 0, 0));
    Hnd edge(Vec3<double>(7.5, -7.5, 40)), beyond(Vec3<double>(7.5000001, 0, 0)), off(Vec3<double>(0, 9, 0));
    HandleList hl;
    hl.Add(beyond);
    hl.Add(off);
    hl.Add(edge);
    off.pos = Vec3<double>(0, 8, 0);  // moved since its last drag
    SSlave<Hnd> active;
    Hnd::CalcSnapToHnd(active, hl.list, at.ev, 2);
    EXPECT_EQ(active.Obj(), &edge);
    // Only a candidate starts a drag here.
    EXPECT_EQ(off.downPos, Vec3<double>(0, 9, 0));
  }
  // Free view: closer than the grip on the plane square to the view, and
  // every enabled handle starts a drag, under the cursor or not.
  {
    At at(6, Vec3<double>(0, 0, 0));
    Hnd exact(Vec3<double>(7.5, 0, 3)), near(Vec3<double>(0, 7.4, -3)), far(Vec3<double>(50, 0, 0)),
        disabled(Vec3<double>(0, 0, 1));
    disabled.Disable();
    HandleList hl;
    hl.Add(exact);
    hl.Add(far);
    hl.Add(disabled);
    hl.Add(near);
    for (Hnd* h : {&exact, &near, &far, &disabled}) h->pos += Vec3<double>(0, 0, 1);
    SSlave<Hnd> active;
    Hnd::CalcSnapToHnd(active, hl.list, at.ev, 2);
    EXPECT_EQ(active.Obj(), &near);
    EXPECT_EQ(far.downPos, far.pos);
    EXPECT_EQ(exact.downPos, exact.pos);
    EXPECT_NE(disabled.downPos, disabled.pos);
  }
  // Nothing under the cursor, a dead observer, an empty slot: active is
  // emptied.
  {
    At at(2, Vec3<double>(0, 0, 0));
    Hnd keep(Vec3<double>(100, 0, 0));
    HandleList hl;
    {
      Hnd gone(Vec3<double>(0, 0, 0));
      hl.Add(gone);
    }
    hl.list.items = MoveItemToCont(hl.list.items, hl.list.count, hl.list.capacity, nullptr, 4);
    SSlave<Hnd> active;
    active = &keep;
    Hnd::CalcSnapToHnd(active, hl.list, at.ev, 2);
    EXPECT_EQ(active.Obj(), nullptr);
  }
}

TEST(Hnd, NearestTakesOnlyHandlesThatAllowIt) {
  Ucs ucs;  // the XY plane: faces view +Z
  At at(2, Vec3<double>(0, 0, 0));
  Hnd plain(Vec3<double>(0.1, 0, 0), 9);
  FarHnd low(Vec3<double>(3, 0, 0), 0), high(Vec3<double>(0, -3, 0), 1), nearer(Vec3<double>(2, 0, 0), 0);
  HandleList hl;
  hl.Add(plain);
  hl.Add(low);
  hl.Add(high);
  SSlave<Hnd> active;
  Hnd::CalcSnapToNearest(active, hl.list, at.ev, ucs);
  // The plain handle is nearest and of the highest priority, yet grip-only.
  EXPECT_EQ(active.Obj(), &high);

  // Only plain handles: nothing changes.
  HandleList plainOnly;
  plainOnly.Add(plain);
  SSlave<Hnd> none;
  Hnd::CalcSnapToNearest(none, plainOnly.list, at.ev, ucs);
  EXPECT_EQ(none.Obj(), nullptr);

  // An active handle of another kind stays even when one is nearer.
  hl.Add(nearer);
  active = &low;
  Hnd::CalcSnapToNearest(active, hl.list, at.ev, ucs);
  EXPECT_EQ(active.Obj(), &low);
  // An active work-plane handle gives way.
  PlaneHnd plane(Vec3<double>(40, 0, 0), &ucs);
  active = &plane;
  Hnd::CalcSnapToNearest(active, hl.list, at.ev, ucs);
  EXPECT_EQ(active.Obj(), &nearer);
}

TEST(Hnd, NearestTiesKeepTheOrderOfTheFilter) {
  // Entries that are not the nearest take the last entry's place, so of two
  // equally near handles of equal priority the one moved forward wins.
  Ucs ucs;
  At at(2, Vec3<double>(0, 0, 0));
  FarHnd farther(Vec3<double>(5, 0, 0), 0), first(Vec3<double>(1, 0, 0), 0), last(Vec3<double>(0, 1, 0), 0);
  HandleList hl;
  hl.Add(farther);
  hl.Add(first);
  hl.Add(last);
  SSlave<Hnd> active;
  Hnd::CalcSnapToNearest(active, hl.list, at.ev, ucs);
  EXPECT_EQ(active.Obj(), &last);
  // Without the farther one the list order stands.
  HandleList two;
  two.Add(first);
  two.Add(last);
  SSlave<Hnd> other;
  Hnd::CalcSnapToNearest(other, two.list, at.ev, ucs);
  EXPECT_EQ(other.Obj(), &first);
  // A higher priority among the nearest wins wherever it stands.
  last.priority = -1;
  active = SSlave<Hnd>();
  Hnd::CalcSnapToNearest(active, hl.list, at.ev, ucs);
  EXPECT_EQ(active.Obj(), &first);
}

TEST(Hnd, NearestDistanceFollowsTheWorkPlane) {
  // View +Z sees the XZ plane edge-on: the offset along its normal counts,
  // not the distance from the ray.
  Ucs side;
  side.csys.J = Vec3<double>(0, 0, 1);
  side.csys.K = Vec3<double>(0, -1, 0);
  At at(2, Vec3<double>(5, 0.5, 0));
  FarHnd offset(Vec3<double>(9, 0.6, 0), 0), ray(Vec3<double>(5, 2, 0), 0);
  HandleList hl;
  hl.Add(offset);
  hl.Add(ray);
  SSlave<Hnd> active;
  Hnd::CalcSnapToNearest(active, hl.list, at.ev, side);
  EXPECT_EQ(active.Obj(), &offset);
  Ucs flat;
  SSlave<Hnd> facing;
  Hnd::CalcSnapToNearest(facing, hl.list, at.ev, flat);
  EXPECT_EQ(facing.Obj(), &ray);

  // A work-plane handle is measured from the event on the plane, others
  // from the ray.
  Ucs raised;
  raised.csys.origin = Vec3<double>(0, 0, 4);
  raised.pAxis = PAXIS_PZ;
  At top(2, Vec3<double>(0, 0, 0));
  PlaneHnd plane(Vec3<double>(0.5, 0, 10), &raised);  // 0.5 from the ray, 6 from (0, 0, 4)
  FarHnd other(Vec3<double>(1, 0, 4), 0);
  HandleList mixed;
  mixed.Add(plane);
  mixed.Add(other);
  SSlave<Hnd> chosen;
  Hnd::CalcSnapToNearest(chosen, mixed.list, top.ev, raised);
  EXPECT_EQ(chosen.Obj(), &other);
}

TEST(Hnd, MoveKeepsTheDepthOfAPrincipalView) {
  struct Case {
    int axis;
    Vec3<double> want;
  } cases[] = {
      {1, {4, 2, 6}},   // +Y: x and z change
      {4, {4, 2, 6}},   // -Y alike
      {0, {1, 5, 6}},   // +X: y and z
      {5, {4, 5, 3}},   // -Z: x and y
      {6, {4, 5, 6}},   // free: all three
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    At at(c.axis, Vec3<double>());
    at.ev.snapOut = Vec3<double>(4, 5, 6);
    Hnd h(Vec3<double>(1, 2, 3));
    h.Disable();
    h.MoveHnd(at.ev);
    EXPECT_EQ(h.pos, c.want);
    EXPECT_TRUE(h.enabled);
    EXPECT_EQ(h.downPos, Vec3<double>(1, 2, 3));
  }
}

using tools_test::Bound;

Tag& SnapField(int index) { return *static_cast<Tag*>(const_cast<SnapOpt&>(BEvent::SnapOptC()).TagAt(index)); }

TEST(Hnd, DownStartsTheValueDrag) {
  Bound b(2.5);
  b.SetType(ValType::kDistance);
  Hnd h(Vec3<double>(1, 1, 1), *b.value, *b.type);
  h.pos = Vec3<double>(3, 3, 3);
  static_cast<DblCell*>(b.value->GetM())->value = 4.0;
  h.DownHnd();
  EXPECT_EQ(h.downPos, Vec3<double>(3, 3, 3));
  EXPECT_EQ(h.value.startValue, 4.0);
  // A value that has gone keeps the start value.
  Hnd unbound(Vec3<double>(), 0, *b.value);
  unbound.value.startValue = 7.0;
  b.value.reset();
  unbound.DownHnd();
  EXPECT_EQ(unbound.value.startValue, 7.0);
  At at(0, Vec3<double>());
  EXPECT_FALSE(unbound.AdjustValue(at.ev));
}

TEST(Hnd, ValueLabels) {
  *SnapField(SnapOpt::kDeltaAnglePrec).IntM() = 0;
  *SnapField(SnapOpt::kDeltaWeightPrec).IntM() = 2;
  struct Case {
    const char* name;
    int type;  // -2: no value type
    double v;
    const char* text;  // null: nothing drawn
    bool up;
    int pixels;
  } cases[] = {
      {"distance without a type", -2, 1.5, "1.50[m]", true, 10},
      {"distance", ValType::kDistance, 1.5, "1.50[m]", true, 10},
      {"angle", ValType::kAngle, std::numbers::pi / 2, "90 deg", true, 10},
      {"weight", ValType::kWeight, -0.25, "0.25", false, 30},
      {"unset type", -1, 1.0, nullptr, false, 0},
      {"unknown type", 3, 1.0, nullptr, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bound b(c.v);
    if (c.type != -2) b.SetType(c.type);
    std::unique_ptr<Hnd> h(c.type == -2 ? new Hnd(Vec3<double>(1, 2, 3), 0, *b.value)
                                        : new Hnd(Vec3<double>(1, 2, 3), *b.value, *b.type));
    RecordingViewport vp;
    h->DrawValue(vp);
    if (!c.text) {
      EXPECT_TRUE(vp.worldTexts.empty());
      continue;
    }
    ASSERT_EQ(vp.worldTexts.size(), 1u);
    EXPECT_EQ(vp.worldTexts[0].text, c.text);
    EXPECT_EQ(vp.worldTexts[0].up, c.up);
    EXPECT_EQ(vp.worldTexts[0].pixels, c.pixels);
    EXPECT_EQ(vp.worldTexts[0].p, Vec3<double>(1, 2, 3));
    EXPECT_EQ(vp.worldTexts[0].col, 1);
    // Nothing for a hidden or disabled handle.
    h->SetInvisible(true);
    h->DrawValue(vp);
    h->SetInvisible(false);
    h->Disable();
    h->DrawValue(vp);
    EXPECT_EQ(vp.worldTexts.size(), 1u);
  }
}

TEST(Hnd, ValueLabelsAreBounded) {
  *SnapField(SnapOpt::kDeltaAnglePrec).IntM() = 200;
  Bound b(1e300);
  b.SetType(ValType::kAngle);
  Hnd h(Vec3<double>(), *b.value, *b.type);
  RecordingViewport vp;
  h.DrawValue(vp);
  *SnapField(SnapOpt::kDeltaAnglePrec).IntM() = 0;
  ASSERT_EQ(vp.worldTexts.size(), 1u);
  EXPECT_EQ(vp.worldTexts[0].text.size(), 63u);
  EXPECT_EQ(vp.worldTexts[0].text.compare(0, 3, "572"), 0);
  // A dead value draws nothing.
  b.value.reset();
  h.DrawValue(vp);
  EXPECT_EQ(vp.worldTexts.size(), 1u);
}

// A chain of handles along picked edges, or handles about a pivot.
class Link : public Constr {
 public:
  bool chain = false, pivot = false;
  SSlave<Hnd> prev, next, pivotHnd;
  bool IsChain() const override { return chain; }
  bool IsPivot() const override { return pivot; }
  SSlave<Hnd> Prev() const override { return prev; }
  SSlave<Hnd> Next() const override { return next; }
  SSlave<Hnd> PivotHnd() const override { return pivotHnd; }
};

TEST(Hnd, NormalsFromPicksAndConstraints) {
  constexpr double kUnset = GeomPick<double>::kUnsetT;
  const PolPick<double> floorFace(0, 0, -1, -1, kUnset), wallFace(1, 0, -1, -1, kUnset);
  const PolPick<double> corner(0, 0, 0, -1, kUnset);
  Fold f;
  Hnd prev, next, h;
  prev.pick = f.Point(floorFace);
  next.pick = f.Point(wallFace);
  WrapEventPick* at = f.Point(corner);
  at->normal = Vec3<double>(0, 0, 5);
  h.pick = at;
  // Without a constraint: the stored normal.
  EXPECT_EQ(h.CalcNorm(), Vec3<double>(0, 0, 5));
  // A chain over the corner: the corner's normal.
  auto* chain = new Link;
  chain->chain = true;
  chain->prev = &prev;
  chain->next = &next;
  h.constraint = chain;
  Vec3<double> floor, wall;
  ASSERT_TRUE(WrapPick(floorFace, f.obj).CalcNorm(floor));
  ASSERT_TRUE(WrapPick(wallFace, f.obj).CalcNorm(wall));
  const Vec3<double> n = h.CalcNorm();
  EXPECT_NEAR(n.Len(), std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(n.Dot(floor), 1.0, 1e-12);
  EXPECT_NEAR(n.Dot(wall), 1.0, 1e-12);
  // A neighbour without a pick: the stored normal again.
  next.pick.ResetObj();
  EXPECT_EQ(h.CalcNorm(), Vec3<double>(0, 0, 5));
  // About a pivot on the wall: the wall's normal.
  auto* about = new Link;
  about->pivot = true;
  about->pivotHnd = &prev;
  prev.pick = f.Point(wallFace);
  h.constraint = about;
  EXPECT_EQ(h.CalcNorm(), wall);
  // The pick is no longer valid once its polygon has gone.
  f.obj.polys->pols.DeleteLast();
  f.obj.polys->pols.DeleteLast();
  f.obj.polys->pols.DeleteLast();
  EXPECT_EQ(h.CalcNorm(), Vec3<double>(0, 0, 5));
  // A work-plane handle answers its plane's normal whatever its pick.
  Ucs ucs;
  ucs.csys.K = Vec3<double>(1, 0, 0);
  PlaneHnd plane(Vec3<double>(), &ucs);
  plane.pick = new GeomEventPick<double>;
  EXPECT_EQ(plane.CalcNorm(), Vec3<double>(1, 0, 0));
  PlaneHnd lost(Vec3<double>(), nullptr);
  EXPECT_EQ(lost.CalcNorm(), Vec3<double>());
}

TEST(Ucs, ProjectEventToCSys) {
  Ucs u;
  u.csys.origin = Vec3<double>(0, 0, 2);
  u.pAxis = PAXIS_PZ;
  // Tilted since it was taken from its view: that view no longer faces it,
  // and every view meets it where the ray does (a plane fixed by three
  // points keeps the view of the one it replaced).
  u.csys.K = Vec3<double>(0, 0.6, 0.8);
  u.csys.J = Vec3<double>(0, 0.8, -0.6);
  // Still facing its own view, only moved along it: the screen position at
  // the plane's depth, whatever slant the ray has.
  Ucs facing = u;
  facing.csys.AllocPAxisLeft(PAXIS_PZ);
  facing.csys.origin = Vec3<double>(0, 0, 2);
  struct Case {
    const char* name;
    const Ucs& plane;
    BRay<double> ray;
    e_PAxis axis;
    Vec3<double> want;
  } cases[] = {
      {"its own view, tilted", u, BRay<double>({1, 2, -9}, {0, 0, 1}), PAXIS_PZ, {1, 2, 0.5}},
      {"another view", u, BRay<double>({1, 0, -9}, {0, 0, 1}), PAXIS_NZ, {1, 0, 2}},
      {"a free view", u, BRay<double>({1, 0, -9}, {0, 0, 1}), PAXIS_FREE, {1, 0, 2}},
      {"a free view, other depth", u, BRay<double>({1, 4, -9}, {0, 0, 1}), PAXIS_FREE, {1, 4, -1}},
      {"its own view, facing it", facing, BRay<double>({1, 2, -9}, {0.6, 0, 0.8}), PAXIS_PZ, {1, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3<double> out;
    c.plane.ProjectEventToCSys(out, c.ray, c.axis);
    EXPECT_NEAR(out.x, c.want.x, 1e-12);
    EXPECT_NEAR(out.y, c.want.y, 1e-12);
    EXPECT_NEAR(out.z, c.want.z, 1e-12);
  }
  // A ray along the plane drops its origin onto it.
  Ucs flat;
  Vec3<double> out;
  flat.ProjectEventToCSys(out, BRay<double>({1, 2, 3}, {1, 0, 0}), PAXIS_FREE);
  EXPECT_EQ(out, Vec3<double>(1, 2, 0));
}

TEST(LwViewport, FirstHandlePointUnderTheEvent) {
  LwViewport vp;
  vp.pixSize = 0.5;  // grip 7.5
  const Vec3<double> pts[] = {{20, 0, 0}, {7.5, -7.5, 90}, {0, 0, 0}};
  struct Case {
    const char* name;
    int axis;
    Vec3<double> origin, dir;
    int hit;
  } cases[] = {
      // View +Z shows x and y; the grip square is inclusive.
      {"axis view, first in order", 2, {0, 0, 5}, {0, 0, 1}, 1},
      {"axis view, none", 2, {0, 30, 0}, {0, 0, 1}, -1},
      // View -X shows y and z: the first point lies 7.5 off in z only.
      {"axis view -X", 3, {0, 0, 7.5}, {-1, 0, 0}, 0},
      // Free view: the crossing with the plane facing the view, inclusive.
      {"free view at the grip", 6, {12.5, 0, -3}, {0, 0, 1}, 0},
      {"free view beyond", 6, {12.4, 0, -3}, {0, 0, 1}, -1},
      {"free view along the plane", 6, {0, 100, 0}, {1, 0, 0}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    At at(c.axis, c.origin, c.dir);
    EXPECT_EQ(vp.viewportSnapHandle(pts, 3, &at.ev), c.hit);
  }
  At at(2, Vec3<double>());
  EXPECT_EQ(vp.viewportSnapHandle(pts, 0, &at.ev), -1);
  EXPECT_EQ(vp.viewportSnapHandle(nullptr, 3, &at.ev), -1);
  EXPECT_EQ(vp.viewportSnapHandle(pts, 3, nullptr), -1);
}

}  // namespace
