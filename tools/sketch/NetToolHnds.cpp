// The chain's optional handles for its owners: the width handle, with which
// the user drags the width of the owner's band and picks its side, and the
// four tangent handles across the end points, which set the directions in
// which the chain leaves its first point and enters its last. Also the move
// of the work plane's origin, which must not move the chain in the world.

#include <cmath>
#include <numbers>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/CSys.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/UcsBut.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Constr.h"
#include "tools/snap/Ucs.h"

namespace {

// The tag an ExTag field of the tool is linked to, when it holds a value.
Tag* LinkedValue(const NetTool& tool, int index) {
  const BTag* t = tool.TagAt(index);
  Tag* b = t && t->IsExTag() ? static_cast<const ExTag*>(t)->Bound() : nullptr;
  return b && b->Get() ? b : nullptr;
}

double DblOf(const Tag& t) {
  const auto* d = dynamic_cast<const DblCell*>(t.Get());
  return d ? d->value : 0.0;
}

// The work plane's third axis, zero without a work plane.
Vec3<double> PlaneNormal(const NetTool& tool) {
  const Ucs* u = tool.WorkUcs();
  return u ? u->csys.K : Vec3<double>();
}

}  // namespace

bool NetTool::FirstSegFrame(CSys<double>& band) const {
  if (PointCount() < 2) return false;
  // J = X x N: the band's side 0 lies on the right of the first segment
  // seen from above the plane.
  band.Alloc2PntIKport(HndPos(0), HndPos(1), PlaneNormal(*this));
  return true;
}

void NetTool::RefreshWidthHnd() {
  const Tag* width = LinkedValue(*this, kWidth);
  const Tag* side = LinkedValue(*this, kSide);
  if (!width || !side) return;
  if (!WidthHnd.Obj()) {
    auto* h = new CsHnd(Vec3<double>(), *this, CsHnd::kGripOnly, 0);
    WidthHnd = h;
    *hnds.AddEmptyM(64) = h;
  }
  Hnd* h = WidthHnd.Obj();
  CSys<double> band;
  if (!FirstSegFrame(band)) {
    h->Disable();
    return;
  }
  h->Enable();
  const Vec3<double> mid = (HndPos(0) + HndPos(1)) * 0.5;
  const double w = DblOf(*width);
  switch (TagIntOf(side)) {
    case 0:
      h->pos = mid + band.J * w;
      break;
    case 1:
      h->pos = mid - band.J * w;
      break;
    case 2:
      h->pos = mid + band.J * (w / 2);
      break;
    default:
      break;
  }
}

bool NetTool::DragWidthHnd() {
  Hnd* h = WidthHnd.Obj();
  CSys<double> band;
  if (!h || activeHnd.Obj() != h || !FirstSegFrame(band)) return false;
  Tag* width = LinkedValue(*this, kWidth);
  Tag* side = LinkedValue(*this, kSide);
  const Vec3<double> p0 = HndPos(0);
  const double w = DistPntLineNorm(h->pos, p0, band.I);
  // A handle dragged to no place leaves the owner's width as it was.
  if (!width || !std::isfinite(w)) return true;
  auto* d = dynamic_cast<DblCell*>(width->GetDirt());
  if (!d) return true;
  d->value = w;
  if (!side) return true;
  if (TagIntOf(side) == 2) {
    // A centred band: the handle marks half of it.
    d->value = 2 * w;
  } else if (int* s = side->IntM()) {
    const bool zeroJ = band.J.x == 0 && band.J.y == 0 && band.J.z == 0;
    *s = zeroJ || (h->pos - p0).Dot(band.J) >= 0 ? 0 : 1;
  }
  return true;
}

void NetTool::SetPointHndsEnabled(bool on) {
  for (int i = 0; i < PointCount(); ++i)
    if (Hnd* h = HndOf(i)) h->SetEnabled(on);
}

void NetTool::RefreshTangentHnds() {
  if (BTag* t = TagAt(kTangent); t && t->IsDirty()) {
    t->Refresh();
    const int n = PointCount();
    if (TagInt(kTangent) == 0 || n < 2 || TagInt(kLocked) != 0) {
      SetIntAt(kTangent, 0);
      TanHnds.Reset();
      DropDeadHnds();
      SetPointHndsEnabled(true);
    } else {
      if (TanHnds.count == 0) {
        Vec3<double> v = (HndPos(0) - HndPos(1)) * 0.3;
        Vec3<double> w = (HndPos(n - 1) - HndPos(n - 2)) * 0.3;
        if (const Ucs* u = WorkUcs()) {
          u->csys.RotateVectorACW(v, std::numbers::pi / 2);
          u->csys.RotateVectorACW(w, std::numbers::pi / 2);
        }
        const Vec3<double> a = HndPos(0);
        const Vec3<double> b = HndPos(n - 1);
        const struct {
          Vec3<double> pos;
          int pivot;
        } made[] = {{a + v, 0}, {a - v, 0}, {b + w, n - 1}, {b - w, n - 1}};
        for (const auto& m : made) {
          auto* h = new CsHnd(m.pos, *this, 0);
          SetPivConstr(h, HndOf(m.pivot));
          TanHnds.items = MoveItemToCont(TanHnds.items, TanHnds.count, TanHnds.capacity, static_cast<Hnd*>(h), 4);
          *hnds.AddEmptyM(16) = h;
        }
      } else {
        for (int i = 0; i < TanHnds.count; ++i)
          if (Hnd* h = TanHnds.items[i]) h->Enable();
      }
      // Only the tangents can be dragged while they are shown.
      SetPointHndsEnabled(false);
    }
  }
  if (UcsBut* b = TanBut.Obj()) b->shown = !IsLockable() && TagInt(kLocked) == 0;
}

bool NetTool::MirrorTanHnd() {
  const Hnd* active = activeHnd.Obj();
  const int n = PointCount();
  if (!active || TanHnds.count != 4 || n < 1) return false;
  for (int i = 0; i < 4; ++i) {
    if (TanHnds.items[i] != active) continue;
    Hnd* partner = TanHnds.items[i ^ 1];
    if (!partner) return true;
    const Vec3<double> centre = HndPos(i < 2 ? 0 : n - 1);
    partner->pos = centre * 2.0 - active->pos;
    partner->downPos = partner->pos;
    return true;
  }
  return false;
}

void NetTool::WorkUcsOriginModif(const Vec2<double>& d) {
  // "Pos" is in plane coordinates: moving the plane's origin by d moves
  // every point by -d in the plane, so that it stays where it is in the
  // world and its handle with it.
  if (ContNetPnt* c = Points()) {
    for (int i = 0; i < c->Count(); ++i) {
      NetPnt* p = c->At(i);
      if (!p) continue;
      Vec3<double> q = p->Pos();
      q.x -= d.x;
      q.y -= d.y;
      p->SetPosDirt(q);
    }
  }
  CsTool::WorkUcsOriginModif(d);
}
