#include "tools/snap/Ucs.h"

#include <cmath>
#include <limits>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "geometry/mesh/Polys.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Viewport.h"
#include "tools/framework/Wrap.h"
#include "tools/framework/WrapPick.h"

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
    : HCell(), isSet(other.isSet), cs(other.cs), pAxis(other.pAxis), pickWrap(other.pickWrap),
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

void Ucs::RefreshCorn(CsTool&) {
  const BBox2D<double> box = CalcAreaBoxCS();
  if (!box.isSet) return;
  const int c = Corner();
  const double x = c == 1 || c == 2 ? box.max.x : box.min.x;
  const double y = c == 2 || c == 3 ? box.max.y : box.min.y;
  Vec3<double> o;
  cs.CalcPntCsToWorld(o, Vec3<double>(x, y, 0.0));
  cs.origin = o;
}

bool Ucs::IsEqualPick(const EventPick<double>& p) const {
  if (pickPol < 0) return false;
  const auto* w = dynamic_cast<const WrapEventPick*>(&p);
  const WrapPick* pick = w ? w->wpick.Obj() : nullptr;
  return pick && pick->IsPolPick() && pick->gpick->ItemI() == pickPol && pick->IsEqualWrap(pickWrap);
}

void Ucs::Alloc(const CSys<double>& c) {
  isSet = true;
  cs = c;
  pAxis = c.RecognizePAxis(1e-10);
  pickWrap = SSlave<Wrap>();
  pickPol = -1;
  Dirty();
}
