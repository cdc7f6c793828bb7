/*
 * Computes the line or point that an angle-snapping constraint forces on the cursor. The
 * handle-based kinds check the Ctrl state, the plane and their handles, take the cursor point on
 * the plane and let CSys snap a direction. Results go to a function-local static after the finite
 * checks pass, so a refused call leaves an earlier result as it was. Handles are held as links and
 * their positions read at call time, so a moved handle takes effect on the next call.
 */
#include "tools/snap/Constr.h"

#include <cmath>

#include "cells/Tag.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/framework/Hnd.h"

ZARVO_CELL_CREATE(Constr)

Constr::Constr() : master(this) {}

Constr::~Constr() { master = nullptr; }

const BRay<double>* Constr::CalcRay(const BRay<double>&, bool, const CSys<double>*) const { return nullptr; }
const Vec3<double>* Constr::CalcPoint(const BRay<double>&, bool, const CSys<double>*) const { return nullptr; }
bool Constr::IsPivot() const { return false; }
bool Constr::IsChain() const { return false; }
const Vec3<double>* Constr::Pivot() const { return nullptr; }
SSlave<Hnd> Constr::PivotHnd() const { return {}; }
SSlave<Hnd> Constr::Prev() const { return {}; }
SSlave<Hnd> Constr::Next() const { return {}; }

// ------------------------------------------------------------ the kinds

namespace {

// Angle snapping applies while the option and the Ctrl state differ.
bool IsAngleActive(bool ctrl) { return SnapOpt::Current().AngleCtrl() != ctrl; }

// The cursor on the plane. A ray the plane crossing cannot take leaves the
// ray's own origin, which the plane then ignores as well as any point.
Vec3<double> CursorOnPlane(const CSys<double>& cs, const BRay<double>& eventRay) {
  Vec3<double> h = eventRay.origin;
  cs.IntersectEventCSys(h, eventRay);
  return h;
}

// A usable line direction: of unit length (so not zero) and finite.
bool IsDirection(const Vec3<double>& d) { return d.IsFinite() && d.LenSq() > 0.0; }

}  // namespace

ZARVO_CELL_CREATE(RayConstr)
ZARVO_CELL_CREATE(PivConstr)
ZARVO_CELL_CREATE(CornUcsConstr)
ZARVO_CELL_CREATE(ChainUcsConstr)

void RayConstr::Copy(const Cell& other) {
  // A cell of another kind leaves this one unchanged; the other Copy methods here do the same.
  if (const auto* o = dynamic_cast<const RayConstr*>(&other)) ray = o->ray;
}

const BRay<double>* RayConstr::CalcRay(const BRay<double>& eventRay, bool ctrl, const CSys<double>*) const {
  static BRay<double> out;
  if (!IsAngleActive(ctrl)) return nullptr;
  // Works on a copy, so the stored ray keeps its direction. With origin (1, 0, 0) and direction
  // +x, a cursor at x = -2 projects to a negative parameter and the answer points along -x.
  BRay<double> r = ray;
  if (ray.ProjectRayToRay(eventRay) < 0.0) r.dir = -r.dir;
  if (!r.origin.IsFinite() || !IsDirection(r.dir)) return nullptr;
  out = r;
  return &out;
}

PivConstr::PivConstr(SSlave<Hnd> pivot) : pivotHnd(pivot) {}

void PivConstr::Copy(const Cell& other) {
  if (const auto* o = dynamic_cast<const PivConstr*>(&other)) pivotHnd = o->pivotHnd;
}

const BRay<double>* PivConstr::CalcRay(const BRay<double>& eventRay, bool ctrl, const CSys<double>* csys) const {
  static BRay<double> out;
  const Hnd* pivot = pivotHnd.Obj();
  if (!IsAngleActive(ctrl) || !csys || !pivot) return nullptr;
  const Vec3<double> h = CursorOnPlane(*csys, eventRay);
  Vec3<double> dir;
  csys->AngleSnap(dir, h, pivot->pos, SnapOpt::Current().AngleVal());
  // With the cursor on the pivot there is no direction to snap, and a ray built from a zero dir
  // would point nowhere.
  if (!pivot->pos.IsFinite() || !IsDirection(dir)) return nullptr;
  out = BRay<double>(pivot->pos, dir);
  return &out;
}

bool PivConstr::IsPivot() const { return pivotHnd.Obj() != nullptr; }

const Vec3<double>* PivConstr::Pivot() const {
  const Hnd* h = pivotHnd.Obj();
  // Points into the live handle, unlike the rays handed out: the value follows the handle's moves
  // and must not be used after the handle is gone.
  return h ? &h->pos : nullptr;
}

// Once the handle is gone this is a fresh empty link, so callers get no remains of the old one.
SSlave<Hnd> PivConstr::PivotHnd() const { return pivotHnd.Obj() ? pivotHnd : SSlave<Hnd>(); }

CornUcsConstr::CornUcsConstr(SSlave<Hnd> corner, SSlave<Tag> swap, BShapeLibrary* lib)
    : library(lib), swapTag(swap), cornerHnd(corner) {}

void CornUcsConstr::Copy(const Cell& other) {
  const auto* o = dynamic_cast<const CornUcsConstr*>(&other);
  if (!o) return;
  library = o->library;
  swapTag = o->swapTag;
  cornerHnd = o->cornerHnd;
}

const BRay<double>* CornUcsConstr::CalcRay(const BRay<double>& eventRay, bool ctrl,
                                           const CSys<double>* csys) const {
  static BRay<double> out;
  const Hnd* corner = cornerHnd.Obj();
  if (!IsAngleActive(ctrl) || !csys || !corner) return nullptr;
  const Vec3<double> h = CursorOnPlane(*csys, eventRay);
  Vec3<double> dir;
  bool shaped = false;
  // ShapeMP comes before ShapeSize because it also brings the preset index into range. The early
  // return above precedes both, so an inactive constraint leaves the library's index alone.
  if (library && library->ShapeMP()) {
    const Tag* swap = swapTag.Obj();
    // A swap field that is gone counts as 0, which leaves width and height unexchanged.
    csys->CrossSnapShape(dir, h, corner->pos, library->ShapeSize(), swap ? swap->Int() : 0);
    // A shape without width and height has no diagonal of its own.
    shaped = IsDirection(dir);
  }
  if (!shaped) csys->CrossSnap(dir, h, corner->pos);
  if (!corner->pos.IsFinite() || !IsDirection(dir)) return nullptr;
  out = BRay<double>(corner->pos, dir);
  return &out;
}

bool CornUcsConstr::IsPivot() const { return cornerHnd.Obj() != nullptr; }

const Vec3<double>* CornUcsConstr::Pivot() const {
  const Hnd* h = cornerHnd.Obj();
  return h ? &h->pos : nullptr;
}

SSlave<Hnd> CornUcsConstr::PivotHnd() const { return cornerHnd.Obj() ? cornerHnd : SSlave<Hnd>(); }

ChainUcsConstr::ChainUcsConstr(SSlave<Hnd> prev, SSlave<Hnd> next) : prevHnd(prev), nextHnd(next) {}

void ChainUcsConstr::Copy(const Cell& other) {
  const auto* o = dynamic_cast<const ChainUcsConstr*>(&other);
  if (!o) return;
  prevHnd = o->prevHnd;
  nextHnd = o->nextHnd;
}

const Vec3<double>* ChainUcsConstr::CalcPoint(const BRay<double>& eventRay, bool ctrl,
                                              const CSys<double>* csys) const {
  static Vec3<double> out;
  const Hnd* prev = prevHnd.Obj();
  const Hnd* next = nextHnd.Obj();
  if (!IsAngleActive(ctrl) || !csys || !prev || !next) return nullptr;
  const Vec3<double> h = CursorOnPlane(*csys, eventRay);
  const double step = SnapOpt::Current().AngleVal();
  const Vec3<double>& p1 = prev->pos;
  const Vec3<double>& p2 = next->pos;
  Vec3<double> d1, d2;
  csys->AngleSnap(d1, h, p1, step);
  csys->AngleSnap(d2, h, p2, step);
  // Vec3::Angle answers -1 for a zero direction: that counts as parallel.
  const double a = d1.Angle(d2);
  Vec3<double> p = h;
  // The upper bound is pi - 0.001. Lines closer to parallel would cross far away or nowhere, so p
  // stays at the cursor.
  if (a > 0.001 && a < 3.1405926535897932) {
    // n lies in the plane across d1: t makes P2 + d2 t meet the line P1 + d1 s.
    const Vec3<double> n = CrossRight(csys->K, d1);
    // n is square to d1, so the dot product drops s and leaves t = (p1 - p2).n / d2.n; the sign of
    // n cancels. With p1 (0, 0, 0), p2 (2, 0, 0) and directions at 45 and 135 degrees, t is
    // sqrt(2) and p is (1, 1, 0).
    const double dn = d2.Dot(n);
    if (dn != 0.0) p = p2 + d2 * ((p1 - p2).Dot(n) / dn);
  }
  if (!p.IsFinite()) return nullptr;
  out = p;
  return &out;
}
