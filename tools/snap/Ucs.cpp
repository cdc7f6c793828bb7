/*
 * Builds, copies and re-anchors the work plane on which click-to-place tools draw. A click either
 * takes over the scene's stored plane, takes a bare view frame, or builds a new plane and stores
 * it for the next click. The frame and the polygon pick are separate state: corner and box queries
 * read polygon points through the pick, move them to world space, then flatten them into a frame.
 * A change of the corner field takes effect later, when RefreshCorn finds its tag marked and
 * shifts the origin.
 */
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

// The order must match kUcsPol and kCorner, since the fields are read and written by position.
constexpr FieldDesc kUcsFields[] = {
    IntField("UcsPol", 0),
    EnumField<ec_Corn4>("Corner", 0),
};

int IntAt(const HCell& c, int i) {
  const BTag* t = c.TagAt(i);
  return t && t->IsTag() ? static_cast<const Tag*>(t)->Int() : 0;
}

// An equal value leaves the tag unmarked, so only a real change of "Corner" makes RefreshCorn act.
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

Ucs::Ucs(const Ucs& other) : HCell() {
  AllocTagsOf(kFields);
  Copy(other);
  valid = true;
}

Ucs& Ucs::operator=(const Ucs& other) {
  Copy(other);
  return *this;
}

void Ucs::Copy(const Ucs& other) {
  if (&other == this) return;
  SetIntAt(*this, kUcsPol, IntAt(other, kUcsPol));
  SetIntAt(*this, kCorner, IntAt(other, kCorner));
  pick = other.pick.Obj() ? other.pick->Clone() : nullptr;
  pAxis = other.pAxis;
  csys = other.csys;
  valid = other.valid;
}

void Ucs::Copy(const Cell& other) {
  HCell::Copy(other);
  const auto* u = dynamic_cast<const Ucs*>(&other);
  if (!u || u == this) return;
  pick = u->pick.Obj() ? u->pick->Clone() : nullptr;
  pAxis = u->pAxis;
  csys = u->csys;
  valid = u->valid;
}

// other is a Cell here, so this call resolves to the Cell overload, not the Ucs one.
void Ucs::CopyValue(const Cell& other) {
  HCell::CopyValue(other);
  Copy(other);
}

int Ucs::Corner() const { return IntAt(*this, kCorner); }

int Ucs::UcsPol() const { return IntAt(*this, kUcsPol); }

namespace {

// Whether every corner of the picked polygon names a point of its set:
// the polygon's own readers index the points unchecked.
bool CornersInSet(const WrapPick& pick) {
  // Reads the pick unchecked, so callers test IsPickPol first.
  const Pol& pol = *pick.PolC();
  const int n = PointCount(pick.SnapObjP()->polys->pnts);
  for (int i = 0; i < pol.corners.count; ++i)
    if (pol.corners.items[i] < 0 || pol.corners.items[i] >= n) return false;
  return true;
}

}  // namespace

BBox2D<double> Ucs::CalcAreaBoxCS() const {
  BBox2D<double> box;
  if (!IsPickPol() || !CornersInSet(*pick)) return box;
  const Pol& pol = PickPolC();
  const Points<double>& pnts = pick->SnapObjP()->polys->pnts;
  const CSys<double>* frame = pick->cs.Obj();
  for (int i = 0; i < pol.corners.count; ++i) {
    Vec3<double> world = PointPosition(pnts, pol.corners.items[i]);
    if (frame) frame->CalcPntCsToWorld(world, Vec3<double>(world));
    Vec2<double> p;
    csys.CalcPntWorldToCs(p, world);
    // The first point opens a box of zero size and the rest widen it: (1, 2) then (4, 0) gives x 1
    // to 4, y 0 to 2.
    if (box.isSet) box.AddPnt(p);
    else box.Set2Pnt(p, p);
  }
  return box;
}

bool Ucs::CalcPolPickCorner(Vec3<double>& out, int c, const CSys<double>& system) const {
  if (!IsPickPol() || !CornersInSet(*pick)) return false;
  VectorArray<Vec3<double>, double> world;
  if (!PickPolC().ExportPolPntChain(world)) return false;
  if (const CSys<double>* frame = pick->cs.Obj())
    for (int i = 0; i < world.count; ++i) frame->CalcPntCsToWorld(world.items[i], Vec3<double>(world.items[i]));
  VectorArray<Vec2<double>, double> flat;
  // flat keeps the order of world, so the index found in 2D also names the 3D point.
  system.CalcPntsWorldToCs(flat, world);
  const int k = flat.FindCornerPoint2D(static_cast<e_Corn4>(c));
  if (k < 0) return false;
  out = world.items[k];
  return true;
}

void Ucs::RefreshCorn(CsTool& tool) {
  BTag* t = TagAt(kCorner);
  if (!t || !t->IsDirty()) return;
  // Cleared before the checks below, so a change made while there is no valid plane or polygon is
  // used up, not applied later.
  t->Refresh();
  Vec3<double> c;
  if (!valid || !CalcPolPickCorner(c, Corner(), csys)) return;
  const Vec3<double> d = c - csys.origin;
  const Vec2<double> shift(csys.I.Dot(d), csys.J.Dot(d));
  csys.origin = c;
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
  // Modes 2 and 0 return early and so never reach StoreUcs; any other mode goes on to build.
  if (stored) {
    const int mode = BEvent::SnapOptC().Mode();
    if (mode == 2) {
      Copy(*stored);
      valid = true;
      return;
    }
    if (mode == 0) {
      pAxis = axis;
      csys = IsPrincipalAxis(axis) ? viewFrame() : GroundFrame();
      valid = true;
      return;
    }
  }
  pAxis = axis;
  // Unmarked, so that RefreshCorn does not move the new origin again.
  if (BTag* t = TagAt(kCorner); t && t->IsTag()) {
    if (int* p = static_cast<Tag*>(t)->IntM()) *p = corner;
  }
  if (!IsPrincipalAxis(axis)) {
    // The engine sets a new pick when it finds a polygon or surface under
    // the cursor; the old one never outlives this click.
    pick.ResetObj();
    const auto* lw = dynamic_cast<const LwScene*>(&scene);
    CSnap* engine = lw ? lw->snap.Obj() : nullptr;
    // The ground frame also serves when the scene is no LwScene or has no engine.
    if (!engine || !engine->PickUcs(*this, ev)) csys = GroundFrame();
  } else {
    if (stored && stored->pAxis == axis) {
      // The stored origin comes along, so successive clicks in one view share it.
      csys = stored->csys;
    } else {
      csys = viewFrame();
      csys.origin = Vec3<double>(0, 0, 0);
    }
    pick.ResetObj();
  }
  valid = true;
  // Comes last, once frame, axis, pick and valid flag are final.
  scene.StoreUcs(*this);
}

// Item indices count per node, so item 5 on two different nodes is not a match.
bool Ucs::IsEqualPick(const EventPick<double>& p) const {
  const WrapPick* mine = pick.Obj();
  if (!mine || !mine->gpick.Obj()) return false;
  const auto* w = dynamic_cast<const WrapEventPick*>(&p);
  const WrapPick* other = w ? w->wpick.Obj() : nullptr;
  // Two picks without a node lie on the same one.
  return other && other->gpick.Obj() && other->IsEqualWrap(mine->wrap) &&
         other->gpick->ItemI() == mine->gpick->ItemI();
}

void Ucs::SetObjPick(GObj& o, const GeomPick<double>& g) {
  auto* p = new WrapPick(g, o);
  p->wrap = o.node;
  if (const Wrap* node = o.node.Obj()) {
    const CSys<double> place = node->CalcWrapCSys();
    // An identity placement leaves cs empty, which the point readers take as world coordinates.
    if (!(place == CSys<double>())) p->cs = new CSys<double>(place);
  }
  pick = p;
}

void Ucs::Alloc(const CSys<double>& c) {
  valid = true;
  csys = c;
  // Should this plane be the stored one, a click in a principal view will not match its axis and
  // starts from the view's frame.
  pAxis = PAXIS_FREE;
  Dirty();
}

