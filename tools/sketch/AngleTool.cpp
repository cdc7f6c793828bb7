/*
 * Keeps the values of an angle tool (radius, total angle, angle per segment, scale) in step with
 * the handles that show them. A change marks the tag of a value dirty; Refresh replaces dirty
 * values that are not finite, then runs the refresher of each dirty value, which places its handle
 * in the tool's coordinate system. Total angle and segment angle follow from each other through a
 * segment count linked from outside, so their refreshers call one another and the dirty marks end
 * the exchange. Step rounding works on the arc length halfway between the scaled and the full
 * radius.
 */
#include "tools/sketch/AngleTool.h"

#include <cmath>
#include <cstring>

#include "cells/FieldTable.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/containers/ShrinkContEmpty.h"
#include "options/DistCell.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/UcsBut.h"
#include "tools/snap/Constr.h"

namespace {

// The order has to match the field indices from kMode on, because Lookup finds an entry by
// subtracting kMode from the index.
constexpr FieldDesc kAngleToolFields[] = {
    EnumField<ec_TAngleMode>("Mode", 0),
    DblField<DistCell>("Radius", 0.0),
    DblField("Angle", 0.0),
    DblField("AngleSeg", 0.0),
    DblField("Scale", 0.0),
    ExField("SegCount"),
};

// Returns -2 when the name is not that of this field, and then leaves level alone for the next
// lookup in the chain to set.
int Lookup(const char* name, int index, int levelHere, int& level) {
  if (std::strcmp(name, kAngleToolFields[index - AngleTool::kMode].name) != 0) return -2;
  level = levelHere;
  return index;
}

}  // namespace

// constinit guarantees static initialisation, so the table does not depend on the order in which
// other files set up their globals.
constinit const FieldTable AngleTool::kFields{&CsTool::kFields, kAngleToolFields};

ZARVO_CELL_CREATE(AngleTool)

AngleTool::AngleTool() { AllocTagsOf(kFields); }

AngleTool::~AngleTool() {
  // The handles go before the list that observes them.
  ResetAngHnd();
}

// ------------------------------------------------------------ field lookups

int AngleTool::StatTagFind1082(const char* name, int& level) {
  // Each of these functions tests one field and hands the name to the next lower level, from the
  // last field down to "Mode" and then to CsTool.
  const int i = Lookup(name, kSegCount, 1082, level);
  return i != -2 ? i : StatTagFind1081(name, level);
}
int AngleTool::StatTagFind1081(const char* name, int& level) {
  const int i = Lookup(name, kScale, 1081, level);
  return i != -2 ? i : StatTagFind1080(name, level);
}
int AngleTool::StatTagFind1080(const char* name, int& level) {
  const int i = Lookup(name, kAngleSeg, 1080, level);
  return i != -2 ? i : StatTagFind1079(name, level);
}
int AngleTool::StatTagFind1079(const char* name, int& level) {
  const int i = Lookup(name, kAngle, 1079, level);
  return i != -2 ? i : StatTagFind1078(name, level);
}
int AngleTool::StatTagFind1078(const char* name, int& level) {
  const int i = Lookup(name, kRadius, 1078, level);
  return i != -2 ? i : StatTagFind1077(name, level);
}
int AngleTool::StatTagFind1077(const char* name, int& level) {
  // Set before the comparison, so a name that CsTool resolves also reports this level.
  level = 1077;
  if (std::strcmp(name, "Mode") == 0) return kMode;
  return CsTool::StatTagFind(name);
}

// ------------------------------------------------------------------ values

double AngleTool::Dbl(int index) const {
  // A missing tag or a cell of another class reads as 0.
  const BTag* t = TagAt(index);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

// For values derived during a refresh. It must not mark the tag dirty, or RefreshAngle and
// RefreshAngleSeg would keep calling each other.
void AngleTool::SetQuiet(int index, double v) {
  BTag* t = TagAt(index);
  if (auto* d = t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr) d->value = v;
}

void AngleTool::SetDirt(int index, double v) {
  BTag* t = TagAt(index);
  if (auto* d = t ? dynamic_cast<DblCell*>(t->GetDirt()) : nullptr) d->value = v;
}

void AngleTool::MarkDirty(int index) {
  if (BTag* t = TagAt(index)) t->Dirty();
}

void AngleTool::ClearMark(int index) {
  BTag* t = TagAt(index);
  if (t && t->IsTag()) static_cast<Tag*>(t)->flags &= ~Tag::kDirtyFlag;
}

bool AngleTool::IsTagDirty(int index) const {
  const BTag* t = TagAt(index);
  return t && t->IsDirty();
}

int AngleTool::Mode() const { return TagIntOf(TagAt(kMode)); }

int AngleTool::SegCount() const {
  // The count lives in a tag outside the tool. Unlinked or empty it reads as 0, which turns
  // segmenting off.
  const BTag* t = TagAt(kSegCount);
  const Tag* bound = t && t->IsExTag() ? static_cast<const ExTag*>(t)->Bound() : nullptr;
  return bound && bound->Get() ? TagIntOf(bound) : 0;
}

// The segment angle is the total divided by count - 1, so this test also keeps that divisor at 1
// or more.
bool AngleTool::IsAngleSeg() const { return SegCount() > 1; }

void AngleTool::SetSegCount(Tag& count) {
  count.SynapserM().ShrinkContEmpty();
  RelinkExTag(TagAt(kSegCount), count);
}

void AngleTool::ChangeRadius(double r) {
  SetDirt(kRadius, r);
  // The angle keeps its value, but its handle sits at the radius and has to be placed again.
  MarkDirty(kAngle);
}

bool AngleTool::StepOn(double& s) const {
  const BTag* step = TagAt(kStep);
  const Tag* on = step && step->IsExTag() ? static_cast<const ExTag*>(step)->Bound() : nullptr;
  if (!on || !on->Get()) return false;
  // The linked switch may hold a bool, a double or an integer; zero means off in each. s is
  // written only when the result is true.
  if (const auto* b = dynamic_cast<const BoolCell*>(on->Get())) {
    if (!b->value) return false;
  } else if (const auto* d = dynamic_cast<const DblCell*>(on->Get())) {
    if (d->value == 0.0) return false;
  } else if (TagIntOf(on) == 0) {
    return false;
  }
  const BTag* dist = TagAt(kStepDist);
  const Tag* len = dist && dist->IsExTag() ? static_cast<const ExTag*>(dist)->Bound() : nullptr;
  const auto* d = len ? dynamic_cast<const DblCell*>(len->Get()) : nullptr;
  // A switch that is on without a distance gives a step of 0, which StepCount then refuses.
  s = d ? d->value : 0.0;
  return true;
}

namespace {

// The whole steps k of length s along an arc of length L, rounded to the
// nearest; false when k is not a finite 32-bit count (a zero step, or an
// arc too long for it).
bool StepCount(double L, double s, double& k) {
  // Written as a negated comparison so that a NaN step is refused too.
  if (!(s > 0.0) || !std::isfinite(L) || !std::isfinite(s)) return false;
  const double h = s * 0.5;
  // Adding half a step before the floor rounds to the nearest, with ties away from zero: L = 7 and
  // s = 2 give floor(8 / 2) = 4, and L = -7 gives ceil(-8 / 2) = -4.
  k = L > 0.0 ? std::floor((L + h) / s) : std::ceil((L - h) / s);
  // The callers cast k to int, which is undefined for a value out of range.
  return std::isfinite(k) && k >= -2147483648.0 && k <= 2147483647.0;
}

}  // namespace

bool AngleTool::StepLabel(int& k) const {
  double s = 0.0;
  if (!StepOn(s)) return false;
  const double R = Radius(), S = Scale();
  // The radius halfway between R * S and R: R = 10 and S = 0.5 give 5 + 2.5 = 7.5.
  const double rm = R * S + (R - R * S) * 0.5;
  if (!(rm > 0.0)) return false;
  double kd = 0.0;
  if (!StepCount(rm * Angle(), s, kd)) return false;
  k = static_cast<int>(kd);
  return true;
}

void AngleTool::RoundAngleToStep(const CSys<double>& cs) {
  double s = 0.0;
  if (!StepOn(s)) return;
  const double R = Radius(), S = Scale();
  const double rm = (R - R * S) * 0.5 + R * S;
  // A radius back on the pivot or a zero step gives no arc to divide: the
  // angle stays as dragged.
  if (!(rm > 0.0)) return;
  // With a mean radius of 7.5, an angle of 1 and a step of 2 the arc is 7.5 long. That rounds to 4
  // steps or 8, and the angle becomes 8 / 7.5, about 1.067.
  const double L = Angle() * rm;
  double k = 0.0;
  if (!StepCount(L, s, k)) return;
  const double h = s * 0.5;
  double v = static_cast<double>(static_cast<int>(k)) * s;
  const double d = L - v;
  // k is already the nearest count, so these branches matter only where floating-point rounding
  // put it one step off.
  if (d > h) {
    v += s;
  } else if (d < -h) {
    v -= s;
  }
  const double a = v / rm;
  if (!std::isfinite(a)) return;
  SetDirt(kAngle, a);
  if (CsHnd* p2 = angleHnd.Obj(); p2 && pivotHnd.Obj()) {
    Vec3<double> x = cs.I;
    cs.RotateVectorACW(x, a);
    // The rotated axis is scaled to length rm; an axis of length zero puts the handle on the pivot
    // instead of dividing by zero.
    const double len = x.Len();
    p2->pos = pivotHnd->pos + (len > 0.0 ? x * (rm / len) : Vec3<double>());
  }
}

// ----------------------------------------------------------------- handles

Hnd* AngleTool::PivotHnd() const { return pivotHnd.Obj(); }

CsHnd* AngleTool::NewHnd(SObject<CsHnd>& slot, const Vec3<double>& p, int flags, int number) {
  // The old handle has to go first: that empties its entry in hnds, which the shrink then removes
  // before the new one is added.
  if (slot.Obj()) {
    slot.ResetObj();
    ShrinkContEmpty(hnds, hnds.items, hnds.count);
  }
  auto* h = new CsHnd(p, *this, flags, number);
  slot = h;
  *hnds.AddEmptyM(4) = h;
  return h;
}

void AngleTool::ResetAngHnd() {
  pivotHnd.ResetObj();
  radiusHnd.ResetObj();
  angleHnd.ResetObj();
  segHnd.ResetObj();
  scaleHnd.ResetObj();
  ShrinkContEmpty(hnds, hnds.items, hnds.count);
}

void AngleTool::Reset() {
  ResetAngHnd();
  CsTool::Reset();
}

// ----------------------------------------------------------------- refresh

void AngleTool::RefreshRadius(const CSys<double>* cs) {
  // Without a handle the dirty mark stays set, so the value is still pending once handles exist.
  CsHnd* p1 = radiusHnd.Obj();
  if (!p1) return;
  ClearMark(kRadius);
  if (cs) p1->pos = cs->origin + cs->I * Radius();
}

void AngleTool::RefreshAngle(const CSys<double>* cs) {
  CsHnd* p2 = angleHnd.Obj();
  if (!p2) return;
  const CsHnd* p1 = radiusHnd.Obj();
  if (p1) p2->pos = p1->pos;
  if (cs) cs->RotatePntACW(p2->pos, Angle());
  if (!IsAngleSeg()) return;
  // An angle of 1.5 with a count of 4 gives segments of 0.5.
  SetQuiet(kAngleSeg, Angle() / (SegCount() - 1));
  // The mark is cleared before the call. RefreshAngleSeg calls back only while its own mark is
  // set, so the exchange ends, and if both were dirty the total angle wins.
  if (IsTagDirty(kAngle)) {
    ClearMark(kAngle);
    RefreshAngleSeg(cs);
  }
}

void AngleTool::RefreshAngleSeg(const CSys<double>* cs) {
  if (!IsAngleSeg()) {
    // The handle is kept and only disabled, so turning segmenting on again reuses it.
    if (CsHnd* p3 = segHnd.Obj()) p3->Disable();
    return;
  }
  SetQuiet(kAngle, AngleSeg() * (SegCount() - 1));
  if (IsTagDirty(kAngleSeg)) {
    ClearMark(kAngleSeg);
    RefreshAngle(cs);
  }
  CsHnd* p2 = angleHnd.Obj();
  if (!p2) return;
  CsHnd* p3 = segHnd.Obj();
  if (!p3) {
    // Made on first need and constrained to turn about the pivot.
    p3 = NewHnd(segHnd, p2->pos, 0, 2);
    SSlave<Hnd> pivot;
    pivot = pivotHnd.Obj();
    p3->constraint = new PivConstr(pivot);
  }
  p3->Enable();
  if (const CsHnd* p1 = radiusHnd.Obj()) p3->pos = p1->pos;
  if (cs) cs->RotatePntACW(p3->pos, AngleSeg());
}

void AngleTool::RefreshScale(const CSys<double>* cs) {
  CsHnd* p4 = scaleHnd.Obj();
  if (!p4) return;
  ClearMark(kScale);
  double s = Scale();
  if (s > 1.0) s = 1.0;
  if (s < 0.0) s = 0.0;
  // A scale that is no number goes back to the pivot rather than carry NaN
  // into the handle.
  if (!(s >= 0.0)) s = 0.0;
  // The clamped value is written back, so a typed 1.3 becomes 1 and tag and handle agree.
  SetQuiet(kScale, s);
  if (cs) p4->pos = cs->origin + cs->I * (s * Radius());
}

void AngleTool::KeepFinite(const CSys<double>* cs) {
  // A value typed as no number would carry NaN into every handle; the
  // handles still hold the last good state, so the value is read back from
  // them (0 without them).
  const CsHnd* p0 = pivotHnd.Obj();
  if (IsTagDirty(kRadius) && !std::isfinite(Radius())) {
    const CsHnd* p1 = radiusHnd.Obj();
    SetQuiet(kRadius, p0 && p1 ? (p1->pos - p0->pos).Len() : 0.0);
  }
  auto angleOf = [&](const CsHnd* h) { return cs && h ? cs->AngleAcwPntWorld(h->pos, 0.0) : 0.0; };
  if (IsTagDirty(kAngle) && !std::isfinite(Angle())) SetQuiet(kAngle, angleOf(angleHnd.Obj()));
  if (IsTagDirty(kAngleSeg) && !std::isfinite(AngleSeg())) SetQuiet(kAngleSeg, angleOf(segHnd.Obj()));
}

void AngleTool::Refresh() {
  if (IsDirty() && IsPhased()) {
    CSys<double> c;
    // Without a coordinate system the values are still brought into step, but no handle is placed
    // by the refreshers.
    const CSys<double>* cs = CalcToolCSys(c) ? &c : nullptr;
    // A count linked from outside that turned segmenting on or off: the
    // angle is re-placed so that the segment handle follows.
    if (angleHnd.Obj()) {
      const CsHnd* p3 = segHnd.Obj();
      if (IsAngleSeg() != (p3 && p3->enabled)) MarkDirty(kAngle);
    }
    // Has to run before the refreshers, which would overwrite the handle positions it reads from.
    KeepFinite(cs);
    // The radius comes first because the angle and segment handles start from the position of its
    // handle.
    if (IsTagDirty(kRadius)) RefreshRadius(cs);
    if (IsTagDirty(kAngle)) RefreshAngle(cs);
    if (IsTagDirty(kAngleSeg)) RefreshAngleSeg(cs);
    if (IsTagDirty(kScale)) RefreshScale(cs);
    // RefreshAngle returns early when segmenting is off, so the segment handle is disabled here.
    if (CsHnd* p3 = segHnd.Obj(); p3 && !IsAngleSeg()) p3->Disable();
  }
  CsTool::Refresh();
}
