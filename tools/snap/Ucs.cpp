#include "tools/snap/Ucs.h"

#include <cmath>
#include <limits>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Pol.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/mesh/Polys.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Viewport.h"
#include "tools/framework/Wrap.h"
#include "tools/framework/WrapPick.h"
#include "tools/snap/CSnap.h"

namespace {

constexpr FieldDesc kUcsFields[] = {
    IntField("UcsPol", 0),
    EnumField<ec_Corn4>("Corner", 0),
};

int IntAt(const HCell& c, int i) {
  const BTag* t = c.TagAt(i);
  return t && t->IsTag() ? static_cast<const Tag*>(t)->Int() : 0;
}

void SetIntAt(HCell& c, int i, int v) {
  BTag* t = c.TagAt(i);
  if (!t || !t->IsTag()) return;
  if (int* p = static_cast<Tag*>(t)->IntM(); p && *p != v) {
    *p = v;
    t->Dirty();
  }
}

}  // namespace

ZARVO_CELL_CREATE(Ucs)

constinit const FieldTable Ucs::kFields{nullptr, kUcsFields};

Ucs::Ucs() { AllocTagsOf(kFields); }

Ucs::Ucs(const Ucs& other)
    : HCell(), isSet(true), cs(other.cs), pAxis(other.pAxis), pickWrap(other.pickWrap),
      pickPol(other.pickPol) {
  AllocTagsOf(kFields);
  SetIntAt(*this, kUcsPol, IntAt(other, kUcsPol));
  SetIntAt(*this, kCorner, IntAt(other, kCorner));
}

Ucs& Ucs::operator=(const Ucs& other) {
  isSet = other.isSet;
  cs = other.cs;
  pAxis = other.pAxis;
  pickWrap = other.pickWrap;
  pickPol = other.pickPol;
  SetIntAt(*this, kUcsPol, IntAt(other, kUcsPol));
  SetIntAt(*this, kCorner, IntAt(other, kCorner));
  return *this;
}

void Ucs::Copy(const Cell& other) {
  HCell::Copy(other);
  const auto* u = dynamic_cast<const Ucs*>(&other);
  if (!u || u == this) return;
  isSet = u->isSet;
  cs = u->cs;
  pAxis = u->pAxis;
  pickWrap = u->pickWrap;
  pickPol = u->pickPol;
}

void Ucs::CopyValue(const Cell& other) {
  HCell::CopyValue(other);
  Copy(other);
}

int Ucs::Corner() const { return IntAt(*this, kCorner); }

int Ucs::UcsPol() const { return IntAt(*this, kUcsPol); }

BBox2D<double> Ucs::CalcAreaBoxCS() const {
  BBox2D<double> box;
  const Wrap* w = IsPickPol() ? pickWrap.Obj() : nullptr;
  const GObj* o = w ? w->GObjC() : nullptr;
  const Polys* ps = o ? o->polys.Obj() : nullptr;
  const Pol* pol = ps && pickPol < ps->pols.count ? ps->pols.items[pickPol] : nullptr;
  if (!pol) return box;
  const CSys<double> objCs = w->CalcWrapCSys();
  const int n = PointCount(ps->pnts);
  for (int i = 0; i < pol->corners.count; ++i) {
    const int k = pol->corners.items[i];
    if (k < 0 || k >= n) return BBox2D<double>();
    Vec3<double> world;
    objCs.CalcPntCsToWorld(world, PointPosition(ps->pnts, k));
    Vec2<double> p;
    cs.CalcPntWorldToCs(p, world);
    if (box.isSet) box.AddPnt(p);
    else box.Set2Pnt(p, p);
  }
  return box;
}

bool Ucs::CalcPolPickCorner(Vec3<double>& out, int c, const CSys<double>& system) const {
  const Wrap* w = IsPickPol() ? pickWrap.Obj() : nullptr;
  const GObj* o = w ? w->GObjC() : nullptr;
  const Polys* ps = o ? o->polys.Obj() : nullptr;
  const Pol* pol = ps && pickPol < ps->pols.count ? ps->pols.items[pickPol] : nullptr;
  if (!pol) return false;
  // The chain reads the points unchecked: a polygon naming a point its set
  // lacks has no corner.
  const int n = PointCount(ps->pnts);
  for (int i = 0; i < pol->corners.count; ++i)
    if (pol->corners.items[i] < 0 || pol->corners.items[i] >= n) return false;
  VectorArray<Vec3<double>, double> world;
  if (!pol->ExportPolPntChain(world)) return false;
  const CSys<double> objCs = w->CalcWrapCSys();
  for (int i = 0; i < world.count; ++i) objCs.CalcPntCsToWorld(world.items[i], Vec3<double>(world.items[i]));
  VectorArray<Vec2<double>, double> flat;
  system.CalcPntsWorldToCs(flat, world);
  const int k = flat.FindCornerPoint2D(static_cast<e_Corn4>(c));
  if (k < 0) return false;
  out = world.items[k];
  return true;
}

void Ucs::RefreshCorn(CsTool& tool) {
  BTag* t = TagAt(kCorner);
  if (!t || !t->IsDirty()) return;
  t->Refresh();
  Vec3<double> c;
  if (!isSet || !CalcPolPickCorner(c, Corner(), cs)) return;
  const Vec3<double> d = c - cs.origin;
  const Vec2<double> shift(cs.I.Dot(d), cs.J.Dot(d));
  cs.origin = c;
  tool.WorkUcsOriginModif(shift);
}

CSys<double> Ucs::GroundFrame() {
  CSys<double> g;
  g.I = Vec3<double>(1, 0, 0);
  g.J = Vec3<double>(0, 0, 1);
  g.K = Vec3<double>(0, 1, 0);
  g.origin = Vec3<double>(0, 0, 0);
  return g;
}

void Ucs::Alloc(BEvent& ev, Scene& scene, int corner) {
  const e_PAxis axis = ev.PAxis();
  const Viewport* vp = ev.Vpt();
  // The frame of a principal view: the viewport's axes, or the view's own
  // without a viewport.
  auto viewFrame = [&] {
    CSys<double> f;
    if (vp) {
      f = vp->CSysC();
    } else {
      f.AllocPAxisLeft(axis);
    }
    return f;
  };
  const Ucs* stored = scene.prevUcs.Obj();
  if (stored) {
    const int mode = BEvent::SnapOptC().Mode();
    if (mode == 2) {
      *this = *stored;
      isSet = true;
      return;
    }
    if (mode == 0) {
      pAxis = axis;
      cs = IsPrincipalAxis(axis) ? viewFrame() : GroundFrame();
      isSet = true;
      return;
    }
  }
  pAxis = axis;
  if (BTag* t = TagAt(kCorner); t && t->IsTag()) {
    if (int* p = static_cast<Tag*>(t)->IntM()) *p = corner;
  }
  if (!IsPrincipalAxis(axis)) {
    // The engine's pick replaces the polygon; without one it stays none.
    pickWrap = SSlave<Wrap>();
    pickPol = -1;
    const auto* lw = dynamic_cast<const LwScene*>(&scene);
    CSnap* engine = lw ? lw->snap.Obj() : nullptr;
    if (!engine || !engine->PickUcs(*this, ev)) cs = GroundFrame();
  } else {
    if (stored && stored->pAxis == axis) {
      cs = stored->cs;
    } else {
      cs = viewFrame();
      cs.origin = Vec3<double>(0, 0, 0);
    }
    pickWrap = SSlave<Wrap>();
    pickPol = -1;
  }
  isSet = true;
  scene.StoreUcs(*this);
}

bool Ucs::IsEqualPick(const EventPick<double>& p) const {
  if (pickPol < 0) return false;
  const auto* w = dynamic_cast<const WrapEventPick*>(&p);
  const WrapPick* pick = w ? w->wpick.Obj() : nullptr;
  // Two picks without a node lie on the same one.
  return pick && pick->gpick.Obj() && pick->IsEqualWrap(pickWrap) && pick->gpick->ItemI() == pickPol;
}

void Ucs::Alloc(const CSys<double>& c) {
  isSet = true;
  cs = c;
  pAxis = PAXIS_FREE;
  Dirty();
}

void Ucs::SetObjPick(GObj& obj, const GeomPick<double>& pick) {
  pickWrap = obj.node;
  pickPol = pick.IsPolPick() ? pick.ItemI() : -1;
}
