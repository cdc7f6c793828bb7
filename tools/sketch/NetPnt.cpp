/*
 * Keeps each chain point's plane coordinates, its world-space handle and the owning tool's radius
 * in step. Positions are stored in the work plane's coordinates and converted to world coordinates
 * for the handle, so both conversions depend on the owner being set first. A refresh starts in the
 * container, which asks once whether the owner changed and then picks the points that need work. A
 * picked point gets its handle, takes changes from the tool, and then pushes its own dirty
 * position and radius outward. Without an owner a point keeps its values but has no handle to
 * update.
 */
#include "tools/sketch/NetPnt.h"

#include <cmath>

#include "cells/CellRegistry.h"
#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "cells/values/VectorCells.h"
#include "foundation/streams/ContStream.h"
#include "options/DistCell.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/ValType.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Ucs.h"

namespace {

// The order must match the enum kPos, kNorm, kWeight, kRadius, whose values serve as TagAt
// indices. There is no base table, so "Pos" is index 0 and "Radius" index 3.
constexpr FieldDesc kNetPntFields[] = {
    ValueField<Vec3DCell>("Pos"),
    ValueField<Vec3DCell>("Norm"),
    DblField("Weight", 1.0),
    DblField<DistCell>("Radius", 0.0),
};

// The owner's placed work plane, or null.
const Ucs* PlacedUcs(const NetTool* tool) {
  // A plane counts as placed only when its valid flag is set; the two conversions below accept any
  // non-null plane.
  const Ucs* u = tool ? tool->WorkUcs() : nullptr;
  return u && u->valid ? u : nullptr;
}

// The IsTag check guards the static_cast, so an entry of another tag kind comes back as null.
Tag* TagOf(const HCell& c, int index) {
  BTag* t = c.TagAt(index);
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

}  // namespace

constinit const FieldTable NetPnt::kFields{nullptr, kNetPntFields};

ZARVO_CELL_CREATE(NetPnt)
ZARVO_CELL_CREATE(ContNetPnt)

// ------------------------------------------------------------------ NetPnt

NetPnt::NetPnt() { AllocTagsOf(kFields); }

NetPnt::NetPnt(NetTool& tool, const Vec3<double>& world) {
  AllocTagsOf(kFields);
  // The owner must be set before CalcPosCs, which would otherwise find no plane and store the
  // world point unchanged.
  OwnerTool = &tool;
  Vec3<double> local;
  CalcPosCs(local, world);
  // "Pos" has to be written before RefreshHnd, which reads it back to place the new handle. GetM
  // leaves the field clean, and the handle starts at this position anyway.
  if (BTag* t = TagAt(kPos))
    if (auto* v = dynamic_cast<Vec3DCell*>(t->GetM())) v->value = local;
  RefreshHnd();
  const double r = tool.Radius();
  // Zero is already the field's default, so there is nothing to copy in that case.
  if (r != 0.0 || std::isnan(r)) {
    if (BTag* t = TagAt(kRadius))
      if (auto* d = dynamic_cast<DblCell*>(t->GetDirt())) d->value = r;
  }
}

NetPnt::~NetPnt() = default;

void NetPnt::SetOwner(NetTool* tool) { OwnerTool = tool; }

double NetPnt::DblAt(int index) const {
  const BTag* t = TagAt(index);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  // A missing tag or a cell of another type reads as 0, for "Weight" too, although that field's
  // default is 1.
  return d ? d->value : 0.0;
}

double NetPnt::Radius() const { return DblAt(kRadius); }
double NetPnt::Weight() const { return DblAt(kWeight); }

Vec3<double> NetPnt::Pos() const {
  const BTag* t = TagAt(kPos);
  const auto* v = t ? dynamic_cast<const Vec3DCell*>(t->Get()) : nullptr;
  return v ? v->value : Vec3<double>();
}

void NetPnt::SetPosDirt(const Vec3<double>& p) {
  BTag* t = TagAt(kPos);
  if (auto* v = t ? dynamic_cast<Vec3DCell*>(t->GetDirt()) : nullptr) v->value = p;
}

void NetPnt::CalcPosWorld(Vec3<double>& out) const {
  const Vec3<double> p = Pos();
  const NetTool* tool = OwnerTool.Obj();
  const Ucs* u = tool ? tool->WorkUcs() : nullptr;
  if (u)
    u->csys.CalcPntCsToWorld(out, p);
  else
    out = p;
}

void NetPnt::CalcPosCs(Vec3<double>& out, const Vec3<double>& world) const {
  const NetTool* tool = OwnerTool.Obj();
  const Ucs* u = tool ? tool->WorkUcs() : nullptr;
  if (u)
    u->csys.CalcPntWorldToCs(out, world);
  else
    out = world;
}

void NetPnt::RefreshHnd() {
  NetTool* tool = OwnerTool.Obj();
  // An existing handle ends the call here, so repeated calls neither replace it nor add a second
  // entry to the tool's list.
  if (!tool || PntHnd.Obj()) return;
  Vec3<double> p;
  CalcPosWorld(p);
  // The handle's kind is fixed here: later changes of the global work-plane
  // mode leave existing handles as they are.
  const bool onPlane = tool->Mode() == 1 || BEvent::SnapOptC().IsUcs();
  Hnd* h = onPlane ? static_cast<Hnd*>(new CsHnd(p, *tool, 0x10000, 1)) : new Hnd(p, 0);
  // The same pointer goes to PntHnd, which owns the handle, and to the tool's hnds list.
  PntHnd = h;
  *tool->hnds.AddEmptyM(16) = h;
  if (Tag* vt = TagOf(*tool, NetTool::kToolValType)) {
    h->value.LinkValueType(*vt);
    // The new handle takes its own value now; marking the value type
    // instead would have every point of the chain link its value again, at
    // every click.
    LinkHndValue(*vt);
  }
}

void NetPnt::LinkHndValue(const Tag& valType) {
  Hnd* h = PntHnd.Obj();
  const auto* vt = h ? dynamic_cast<const ValType*>(valType.Get()) : nullptr;
  // The type stays -1 without a handle or a ValType cell, and then nothing is linked. Type 0 links
  // "Weight", type 1 links "Radius".
  const int type = vt ? vt->Type() : -1;
  if (type == 0 || type == 1)
    if (Tag* v = TagOf(*this, type == 0 ? kWeight : kRadius)) h->value.LinkValue(*v);
}

void NetPnt::Refresh() {
  NetTool* tool = OwnerTool.Obj();
  if (!tool) return;
  if (!PntHnd.Obj()) RefreshHnd();
  Hnd* h = PntHnd.Obj();
  if (h && tool->IsValTypeChanged())
    if (const Tag* vt = TagOf(*tool, NetTool::kToolValType)) LinkHndValue(*vt);
  // The tool's radius is taken before the point's own is pushed, so the tool wins when both
  // changed. Writing through GetM leaves the point's field clean: if the tool goes from 2 to 5, a
  // clean point takes 5 and does not send it back below.
  if (tool->IsTagDirty(NetTool::kRadius)) {
    if (BTag* t = TagAt(kRadius))
      if (auto* d = dynamic_cast<DblCell*>(t->GetM())) d->value = tool->Radius();
  }
  if (!IsDirty()) return;
  if (BTag* t = TagAt(kPos); t && t->IsDirty()) {
    t->Refresh();
    if (h) CalcPosWorld(h->pos);
  }
  if (BTag* t = TagAt(kRadius); t && t->IsDirty()) {
    t->Refresh();
    // RadiusDirtSynap marks the tool's linked partners but not its own "Radius" field, so this
    // push does not make the other points copy this radius.
    if (auto* d = dynamic_cast<DblCell*>(tool->RadiusDirtSynap())) d->value = Radius();
  }
  HCell::Refresh();
}

SSlave<Cell> NetPnt::Processing(const Cell& message) {
  const auto* src = dynamic_cast<const NetPnt*>(&message);
  if (!src || src == this) return {};
  // A transfer takes two calls. A source on a placed plane leaves its world position in the
  // receiver's value; a later message from that unplaced receiver is converted into the target's
  // plane. With world-aligned axes, "Pos" (1,2,0) on a plane at (10,0,0) becomes (11,2,0), and
  // then (6,2,0) on a plane at (5,0,0). When both points are placed, the first branch wins and
  // "Pos" stays unchanged.
  if (PlacedUcs(src->OwnerTool.Obj())) {
    src->CalcPosWorld(value);
  } else if (PlacedUcs(OwnerTool.Obj())) {
    Vec3<double> local;
    CalcPosCs(local, src->value);
    SetPosDirt(local);
  }
  return {};
}

bool NetPnt::IsValDirty(const ec_ValType& t) const {
  const int v = t.Int();
  // Uses the same mapping as GetVal: 0 is "Weight", 1 is "Radius", and other types are never
  // dirty.
  const BTag* tag = v == 0 ? TagAt(kWeight) : v == 1 ? TagAt(kRadius) : nullptr;
  return tag && tag->IsDirty();
}

double NetPnt::GetVal(const ec_ValType& t) const {
  const int v = t.Int();
  return v == 0 ? Weight() : v == 1 ? Radius() : 0.0;
}

// -------------------------------------------------------------- ContNetPnt

ContNetPnt::~ContNetPnt() { pnts.Reset(); }

int ContNetPnt::MoveDirt(NetPnt* p, int step) {
  // The returned array must be stored, since growing may move it. p must not be null, because it
  // is used right after.
  pnts.items = MoveItemToCont(pnts.items, pnts.count, pnts.capacity, p, step);
  p->SetParentCell(this);
  p->Dirty();
  Dirty();
  return pnts.count - 1;
}

void ContNetPnt::DeleteLastDirt() {
  if (pnts.count <= 0) return;
  pnts.DeleteLast();
  Dirty();
}

void ContNetPnt::Copy(const Cell& other) {
  const auto* o = dynamic_cast<const ContNetPnt*>(&other);
  // Copying onto itself must stop here, because the Reset below would delete the points about to
  // be cloned.
  if (!o || o == this) return;
  pnts.Reset();
  for (int i = 0; i < o->pnts.count; ++i) {
    const NetPnt* s = o->pnts.items[i];
    if (!s) continue;
    // Cloning by the source's key keeps its class. Empty slots and failed creations are skipped,
    // so the copy can hold fewer points than the source.
    auto* c = dynamic_cast<NetPnt*>(CreateByKey(s->CellSKey()));
    if (!c) continue;
    c->Copy(*s);
    pnts.items = MoveItemToCont(pnts.items, pnts.count, pnts.capacity, c, 16);
    c->SetParentCell(this);
  }
  DirtyRecur();
}

bool ContNetPnt::IsEqual(const Cell& other) const {
  const auto* o = dynamic_cast<const ContNetPnt*>(&other);
  if (!o || o->pnts.count != pnts.count) return false;
  for (int i = 0; i < pnts.count; ++i) {
    const NetPnt* a = pnts.items[i];
    const NetPnt* b = o->pnts.items[i];
    // Two empty slots are equal, an empty and a filled one are not, and two points are compared by
    // value.
    if (!a || !b ? a != b : !a->IsEqual(*b)) return false;
  }
  return true;
}

void ContNetPnt::DirtyRecur() {
  Dirty();
  for (int i = 0; i < pnts.count; ++i)
    if (NetPnt* p = pnts.items[i]) p->DirtyRecur();
}

void ContNetPnt::Refresh() {
  if (IsDirty()) HCell::Refresh();
  // A clean point with its handle has nothing to refresh unless its owner's
  // value type or radius changed: that is asked once for the chain, so a
  // click refreshes the points it changed, not every point again.
  const NetTool* owner = pnts.count > 0 && pnts.items[0] ? pnts.items[0]->OwnerTool.Obj() : nullptr;
  // With no owner on the first point, every point is refreshed and checks its own owner. Otherwise
  // a chain of 100 points with one dirty refreshes just that one, plus points lacking a handle or
  // having another owner.
  const bool ownerChanged = !owner || owner->IsValTypeChanged() || owner->IsTagDirty(NetTool::kRadius);
  for (int i = 0; i < pnts.count; ++i) {
    NetPnt* p = pnts.items[i];
    if (!p) continue;
    if (ownerChanged || p->IsDirty() || !p->PntHnd.Obj() || p->OwnerTool.Obj() != owner) p->Refresh();
  }
}

bool ContNetPnt::Import(MemBlockR& r, double version) {
  const bool ok = ContImport(pnts, r, version);
  // Drop slots stored as absent (and a point whose read failed stays only
  // on success): the chain's operations index every slot as a point.
  int k = 0;
  // Compacts in place, even after a failed read: slots A, empty, B become A, B with count 2. k
  // never passes i, so no unread slot is overwritten.
  for (int i = 0; i < pnts.count; ++i) {
    if (NetPnt* p = pnts.items[i]) {
      p->SetParentCell(this);
      pnts.items[k++] = p;
    }
  }
  pnts.count = k;
  Dirty();
  return ok;
}

bool ContNetPnt::Export(MemBlockW& w) const { return ContExport(pnts, w); }
