/*
 * Keeps the handles of a vector (pivot, direction and, by mode, centre or scale point), the tool's
 * coordinate system and the Mode, Dist, Scale and ScaleDist values in step. Control runs two ways.
 * A moved handle goes through ChangeActiveHnd, which updates the coordinate system and the values
 * that depend on it; an edited value leaves its tag dirty until Refresh places the handles from
 * it. IniHnds creates handles as the phase advances, and a mode change drops them and creates the
 * new mode's set.
 */
#include "tools/sketch/VectorTool.h"

#include <cmath>

#include "cells/FieldTable.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/containers/ShrinkContEmpty.h"
#include "options/DistCell.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CsHnd.h"
#include "tools/snap/Constr.h"

namespace {

constexpr FieldDesc kVectorToolFields[] = {
    EnumField<ec_TVecMode>("Mode", 1),
    DblField<DistCell>("Dist", 0.0),
    DblField("Scale", 1.0),
    DblField<DistCell>("ScaleDist", 0.0),
};

SSlave<Hnd> Observe(Hnd* h) {
  SSlave<Hnd> s;
  s = h;
  return s;
}

Vec3<double> Unit(const Vec3<double>& v) {
  const double l = v.Len();
  return l > 0.0 ? v * (1.0 / l) : Vec3<double>();
}

}  // namespace

constinit const FieldTable VectorTool::kFields{&CsTool::kFields, kVectorToolFields};

ZARVO_CELL_CREATE(VectorTool)

VectorTool::VectorTool() { AllocTagsOf(kFields); }

VectorTool::~VectorTool() { DropHnds(); }

// ------------------------------------------------------------------ values

double VectorTool::Dbl(int index) const {
  const BTag* t = TagAt(index);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

void VectorTool::SetQuiet(int index, double v) {
  BTag* t = TagAt(index);
  if (auto* d = t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr) d->value = v;
}

void VectorTool::SetDirt(int index, double v) {
  BTag* t = TagAt(index);
  if (auto* d = t ? dynamic_cast<DblCell*>(t->GetDirt()) : nullptr) d->value = v;
}

// Unlike SetQuiet, this also dirties the partners of the tag, so whatever is linked to the value
// learns of a handle's move.
void VectorTool::SetLinked(int index, double v) {
  BTag* t = TagAt(index);
  if (!t) return;
  SetQuiet(index, v);
  t->SynapserM().DirtyPartners();
}

bool VectorTool::IsTagDirty(int index) const {
  const BTag* t = TagAt(index);
  return t && t->IsDirty();
}

void VectorTool::Accept(int index) {
  if (BTag* t = TagAt(index)) t->Refresh();
}

int VectorTool::Mode() const { return TagIntOf(TagAt(kMode)); }

void VectorTool::ChangeDist(double d) { SetDirt(kDist, d); }

bool VectorTool::ChangeMode(int mode) {
  if (mode == Mode()) return false;
  // The non-negative remainder, so that any step below 0 still names a mode.
  const int m = ((mode % 5) + 5) % 5;
  BTag* t = TagAt(kMode);
  if (int* p = t && t->IsTag() ? static_cast<Tag*>(t)->IntM() : nullptr) {
    *p = m;
    t->Dirty();
  }
  BTag* phase = TagAt(kPhase);
  if (int* p = phase && phase->IsTag() ? static_cast<Tag*>(phase)->IntM() : nullptr) *p = 2;
  RefreshMode();
  return true;
}

// ----------------------------------------------------------------- handles

Hnd* VectorTool::NewHnd(SObject<Hnd>& slot, const Vec3<double>& p, bool onPlane, int flags, int number) {
  Hnd* h = onPlane ? static_cast<Hnd*>(new CsHnd(p, *this, flags, number)) : new Hnd(p, number);
  slot = h;
  *hnds.AddEmptyM(4) = h;
  return h;
}

void VectorTool::DropHnds() {
  pivotHnd.ResetObj();
  dirHnd.ResetObj();
  centHnd.ResetObj();
  scaleHnd.ResetObj();
  ShrinkContEmpty(hnds, hnds.items, hnds.count);
}

void VectorTool::Reset() {
  DropHnds();
  CsTool::Reset();
}

// Phase 1 gives the pivot alone; phase 2 adds the handles of the mode. Slots already filled are
// kept, so a later call only adds what is missing. All new handles start at p and are spread out
// afterwards by the refreshes or by dragging.
void VectorTool::IniHnds(const Vec3<double>& p) {
  const bool onPlane = BEvent::SnapOptC().IsUcs();
  const int phase = TagInt(kPhase);
  const int mode = Mode();
  if (phase > 0) {
    if (!pivotHnd.Obj()) NewHnd(pivotHnd, p, onPlane, 0, 1);
    activeHnd = pivotHnd.Obj();
  }
  if (phase < 2 || !pivotHnd.Obj()) return;
  if (!dirHnd.Obj() && mode != 0) {
    Hnd* d = NewHnd(dirHnd, p, onPlane, 0, 2);
    d->constraint = new PivConstr(Observe(pivotHnd.Obj()));
    // From mode 2 on the constraint is mutual: either end can be moved against the other. In mode
    // 1 only the direction handle is tied to the pivot.
    if (mode != 1) pivotHnd->constraint = new PivConstr(Observe(d));
    activeHnd = d;
  }
  if (!centHnd.Obj() && mode == 4) NewHnd(centHnd, p, onPlane, kCentFlags, 3);
  if (!scaleHnd.Obj() && mode == 3) {
    NewHnd(scaleHnd, p, onPlane, kScaleFlags, 3);
    for (Hnd* h : {pivotHnd.Obj(), dirHnd.Obj()}) {
      if (auto* c = dynamic_cast<CsHnd*>(h)) c->flags |= CsHnd::kGripOnly;
    }
  }
}

bool VectorTool::PlacementLine(const Hnd& h, Vec3<double>& base, Vec3<double>& dir) {
  CSys<double> cs;
  if (h.IsCsHnd() && CalcToolCSys(cs)) {
    base = cs.origin;
    dir = cs.I;
    return true;
  }
  const Hnd* p = pivotHnd.Obj();
  if (!p) return false;
  base = p->pos;
  const Hnd* d = dirHnd.Obj();
  dir = d ? Unit(d->pos - p->pos) : Vec3<double>();
  return true;
}

void VectorTool::RefreshDirHnd() {
  Hnd* d = dirHnd.Obj();
  Vec3<double> base, dir;
  if (!d || !pivotHnd.Obj() || !PlacementLine(*d, base, dir)) return;
  // No check for a positive distance here, unlike the centre and scale points: 0 puts the handle
  // on the base and a negative distance puts it on the other side.
  d->pos = base + dir * Dist();
}

void VectorTool::RefreshCenterHnd() {
  Hnd* c = centHnd.Obj();
  Vec3<double> base, dir;
  if (!c || !pivotHnd.Obj() || !dirHnd.Obj() || !(Dist() > 0.0) || !PlacementLine(*c, base, dir)) return;
  c->pos = base + dir * (Dist() / 2);
}

void VectorTool::RefreshScaleHnd() {
  Hnd* s = scaleHnd.Obj();
  Vec3<double> base, dir;
  if (!s || !pivotHnd.Obj() || !dirHnd.Obj() || !(Dist() > 0.0) || !PlacementLine(*s, base, dir)) return;
  // With Dist 4 and Scale 0.5 the point lies 2 from the base.
  s->pos = base + dir * (Dist() * Scale());
}

void VectorTool::RefreshPivotHnd() {
  Hnd* p = pivotHnd.Obj();
  CSys<double> cs;
  if (p && CalcToolCSys(cs)) p->pos = cs.origin;
}

// -------------------------------------------------------------- moving them

void VectorTool::ChangePivotHnd(const Vec3<double>& p) {
  Hnd* pv = pivotHnd.Obj();
  if (!pv) return;
  pv->pos = p;
  pv->downPos = p;
  const int mode = Mode();
  // In modes 2 to 4 the far end stays put, so the coordinate system must turn towards it as well
  // as move. In the other modes it only takes the new origin.
  if (const Hnd* d = dirHnd.Obj(); d && mode != 0 && mode != 1) {
    ToolCSysOriginIPntModif(p, d->pos);
  } else {
    ToolCSysOriginModif(p);
  }
  const Hnd* d = dirHnd.Obj();
  switch (mode) {
    case 1:
      RefreshDirHnd();
      break;
    case 2:
    case 3:
    case 4:
      // The pivot moving from x = 0 to x = 1 with the direction handle at x = 4 makes Dist 3. In
      // mode 1 Dist is kept and the direction handle is moved instead.
      if (d) SetQuiet(kDist, (p - d->pos).Len());
      if (mode == 3) RefreshScaleHnd();
      if (mode == 4) RefreshCenterHnd();
      break;
    default:
      break;
  }
}

void VectorTool::ChangeDirHnd(const Vec3<double>& p) {
  Hnd* d = dirHnd.Obj();
  if (!d) return;
  d->pos = p;
  const Hnd* pv = pivotHnd.Obj();
  if (pv) ToolCSysOriginIPntModif(pv->pos, p);
  // The distance first: the centre and scale points are placed from it.
  if (pv) SetLinked(kDist, (pv->pos - p).Len());
  const int mode = Mode();
  if (mode == 4) RefreshCenterHnd();
  if (mode == 3) RefreshScaleHnd();
}

void VectorTool::ChangeCentHnd(const Vec3<double>& c) {
  Hnd* pv = pivotHnd.Obj();
  const Hnd* d = dirHnd.Obj();
  if (!centHnd.Obj() || !pv || !d) return;
  // The pivot goes half the vector behind the new centre: with the ends at x = 0 and x = 2, a
  // centre dragged to 3 puts it at 2. The origin must follow before the two refreshes, since
  // PlacementLine may read it.
  pv->pos = c - (d->pos - pv->pos) * 0.5;
  ToolCSysOriginModif(pv->pos);
  RefreshDirHnd();
  RefreshCenterHnd();
}

void VectorTool::FlipOrientation() {
  const Hnd* pv = pivotHnd.Obj();
  const Hnd* d = dirHnd.Obj();
  if (!pv || !d) return;
  // Both positions are copied first, because ChangePivotHnd overwrites the pivot and in mode 1
  // moves the direction handle too. ChangeDirHnd then sets the distance from the swapped ends.
  const Vec3<double> a = pv->pos, b = d->pos;
  ChangePivotHnd(b);
  ChangeDirHnd(a);
}

void VectorTool::ChangeActiveHnd() {
  const Hnd* a = activeHnd.Obj();
  if (!a) return;
  if (a == pivotHnd.Obj()) {
    ChangePivotHnd(a->pos);
  } else if (a == dirHnd.Obj()) {
    ChangeDirHnd(a->pos);
  } else if (a == centHnd.Obj()) {
    ChangeCentHnd(a->pos);
  } else if (a == scaleHnd.Obj()) {
    const double s = CalcScale();
    SetLinked(kScale, s);
    SetLinked(kScaleDist, s * Dist());
  }
}

// The result lives in one static shared by all tools, so the next call overwrites it; copy it to
// keep it. Without both handles it is the zero vector.
const Vec3<double>& VectorTool::CalcOffsetVec() {
  static Vec3<double> v;
  const Hnd* pv = pivotHnd.Obj();
  const Hnd* d = dirHnd.Obj();
  v = pv && d ? d->pos - pv->pos : Vec3<double>();
  return v;
}

const Vec3<double>* VectorTool::CalcOffsetVecMP() {
  static Vec3<double> v;
  const Hnd* pv = pivotHnd.Obj();
  const Hnd* d = dirHnd.Obj();
  if (!pv || !d || !(Dist() > 0.0)) return nullptr;
  v = d->pos - pv->pos;
  return &v;
}

const double* VectorTool::CalcScaleDistMP() {
  static double d;
  if (!scaleHnd.Obj()) return nullptr;
  d = Dist() * Scale();
  return &d;
}

double VectorTool::CalcScale() const {
  const Hnd* pv = pivotHnd.Obj();
  const Hnd* d = dirHnd.Obj();
  const Hnd* s = scaleHnd.Obj();
  if (!pv || !d || !s) return 0.0;
  const Vec3<double> r = d->pos - pv->pos, q = s->pos - pv->pos;
  const double rr = r.x * r.x + r.y * r.y + r.z * r.z;
  // Projects the scale point onto the vector, as a fraction of its length: r = (2, 0, 0) and q =
  // (1, 3, 0) give 2 / 4 = 0.5. A point behind the pivot gives a negative scale, and a vector of
  // no length gives 0.
  return rr > 0.0 ? (q.x * r.x + q.y * r.y + q.z * r.z) / rr : 0.0;
}

// ----------------------------------------------------------------- refresh

void VectorTool::RefreshMode() {
  if (!IsTagDirty(kMode)) return;
  Accept(kMode);
  DropHnds();
  CSys<double> cs;
  // The new handles all start at the tool's origin, or at zero if there is no coordinate system.
  IniHnds(CalcToolCSys(cs) ? cs.origin : Vec3<double>());
}

void VectorTool::RefreshDist() {
  if (!IsTagDirty(kDist)) return;
  Accept(kDist);
  // A distance typed as no number is read back from the handles.
  if (!std::isfinite(Dist())) {
    const Hnd* p = pivotHnd.Obj();
    const Hnd* d = dirHnd.Obj();
    SetQuiet(kDist, p && d ? (d->pos - p->pos).Len() : 0.0);
  }
  const int mode = Mode();
  if (mode == 4) RefreshCenterHnd();
  if (mode == 3) RefreshScaleHnd();
  RefreshDirHnd();
}

void VectorTool::RefreshScale() {
  // Scale comes first, so if both values were edited it wins and ScaleDist is overwritten. The
  // derived value is accepted at once so that the block below does not take it for a new edit.
  if (IsTagDirty(kScale)) {
    Accept(kScale);
    // Below 0 (or no number) the scale point would leave the vector.
    if (!(Scale() >= 0.0)) SetQuiet(kScale, 0.0);
    SetLinked(kScaleDist, Scale() * Dist());
    Accept(kScaleDist);
    RefreshScaleHnd();
  }
  if (IsTagDirty(kScaleDist)) {
    Accept(kScaleDist);
    if (!(ScaleDist() >= 0.0)) SetQuiet(kScaleDist, 0.0);
    const double d = Dist();
    // A ScaleDist of 3 on a Dist of 4 gives Scale 0.75; the test avoids dividing by a zero
    // distance.
    SetLinked(kScale, d != 0.0 ? ScaleDist() / d : 0.0);
    Accept(kScale);
    RefreshScaleHnd();
  }
}

void VectorTool::Refresh() {
  if (IsDirty() && IsPhased()) {
    const bool rayChanged = IsTagDirty(kToolRayCs);
    // The order matters: the mode replaces the handles that the next two steps place, and the
    // scale is worked out from the distance just accepted.
    RefreshMode();
    RefreshDist();
    RefreshScale();
    if (rayChanged && centHnd.Obj()) {
      RefreshPivotHnd();
      RefreshDirHnd();
      RefreshCenterHnd();
      RefreshScaleHnd();
    }
  }
  CsTool::Refresh();
}
