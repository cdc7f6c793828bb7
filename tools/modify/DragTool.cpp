/*
 * Turns a press on curves, polygons or surfaces into one draggable handle and then drives that
 * handle. A press gathers picks from the snapping object in the order curve, polygon, surface, and
 * a later position replaces an earlier one, so the last pick that gives a position places the
 * handle. Picks on NURBS control points also load a weight into the value field that the handle
 * edits. Moves go to the active handle and change either its position or, with Shift, its weight.
 * Release deletes the handle but leaves the picks, which pile up over presses until a reset.
 */
#include "tools/modify/DragTool.h"

#include <cmath>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/IhEdgT.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/ValType.h"
#include "tools/framework/Viewport.h"
#include "tools/sketch/SketchServer.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Constr.h"
#include "tools/snap/Snap.h"

namespace {

// "DragVal" keeps its value through a reset: the weight belongs to the
// last pick, not to a default.
constexpr FieldDesc kDragToolFields[] = {
    DblField("DragVal", 0.0).NoDefault(),
    SubField<ValType>("DragValType"),
};

// Each mask fills one of the three pick containers. The stub in DragTool_test.cpp compares with
// the first two as literals, so a change here has to be made there too.
constexpr f_SnapMask kCurMask = 0x48;
constexpr f_SnapMask kPolMask = 0xD000;
constexpr f_SnapMask kSurfMask = 0xC80;
constexpr int kPickGrowth = 8;
constexpr int kHndGrowth = 16;
constexpr double kNormTol = 0.001;

// Used before a handle is placed and before it is moved, so that NaN or infinity never becomes a
// handle position through this tool.
bool IsFinite(const Vec3<double>& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Picks name geometry by index, so each index is checked against the current containers. A
// negative or stale index, or an empty slot, gives null and the caller skips the pick.
const BaseSegment<double>* CurSeg(const Snap& s, const GeomPick<double>& p) {
  const int c = p.ItemI();
  const int e = p.EdgI();
  if (c < 0 || c >= s.curs.curs.count || !s.curs.curs.items[c]) return nullptr;
  const Cur& cur = *s.curs.curs.items[c];
  return e >= 0 && e < cur.segs.count ? cur.segs.items[e] : nullptr;
}

// Checks every corner's point index and refuses a polygon without corners. MouseDown depends on
// both: it reads the points unchecked and takes corner numbers modulo the corner count, which must
// not be zero.
const Pol* PolOf(const Snap& s, const GeomPick<double>& p) {
  const Polys* ps = s.polys.Obj();
  const int i = p.ItemI();
  if (!ps || i < 0 || i >= ps->pols.count || !ps->pols.items[i]) return nullptr;
  const Pol* pol = ps->pols.items[i];
  for (int k = 0; k < pol->corners.count; ++k)
    if (pol->corners.items[k] < 0 || pol->corners.items[k] >= ps->pnts.pnt.count) return nullptr;
  return pol->corners.count > 0 ? pol : nullptr;
}

const Surf<double>* SurfOf(const Snap& s, const GeomPick<double>& p) {
  const Polys* ps = s.polys.Obj();
  const int i = p.ItemI();
  return ps && i >= 0 && i < ps->surfs.count ? ps->surfs.items[i] : nullptr;
}

// The boundary segment a surface pick names (its island Ih, edge EdgI).
const BaseSegment<double>* SurfSeg(const Surf<double>& s, const GeomPick<double>& p) {
  const int h = p.Ih();
  const int e = p.EdgI();
  if (h < 0 || h >= s.IhCount() || e < 0 || e >= s.EdgCount(h)) return nullptr;
  const Container<BaseSegment<double>>& segs = s[h];
  return e < segs.count ? segs.items[e] : nullptr;
}

// Without a viewport +Z serves as the view direction, so a perpendicular can still be computed.
Vec3<double> ViewNormal(const BEvent& ev) {
  const Viewport* v = ev.Vpt();
  return v ? v->CSysC().K : Vec3<double>(0, 0, 1);
}

}  // namespace

constinit const FieldTable DragTool::kFields{&BTool::kFields, kDragToolFields};

// No default constructor: the registry enters the class with the plain
// cell factory.
Cell* DragTool::Create() { return nullptr; }

DragTool::DragTool(Snap& s) : snap(&s) {
  AllocTagsOf(kFields);
  Reset();
}

DragTool::~DragTool() = default;

// The only place that empties the picks. Presses without a reset between them therefore add to the
// same containers.
void DragTool::Reset() {
  curPicks.Reset();
  polPicks.Reset();
  surfPicks.Reset();
  hnd.ResetObj();
  BTool::Reset();
}

bool DragTool::CalcToolCSys(CSys<double>& cs) {
  cs.I = Vec3<double>(1, 0, 0);
  cs.J = Vec3<double>(0, 0, 1);
  cs.K = Vec3<double>(0, 1, 0);
  cs.origin = Vec3<double>(0, 0, 0);
  return false;
}

e_MouseResult DragTool::MouseHover(BEvent&) { return MOUSE_NOTHING; }

// A missing tag, an entry that is no tag and a cell of another type all read as 0, so 0 does not
// prove that a weight was loaded.
double DragTool::DragVal() const {
  const BTag* t = TagAt(kDragVal);
  const auto* c = t && t->IsTag() ? dynamic_cast<const DblCell*>(static_cast<const Tag*>(t)->Get()) : nullptr;
  return c ? c->value : 0.0;
}

ValType* DragTool::DragValType() const {
  BTag* t = TagAt(kDragValType);
  return t && t->IsTag() ? dynamic_cast<ValType*>(static_cast<Tag*>(t)->GetM()) : nullptr;
}

void DragTool::SetDragVal(double w) {
  BTag* t = TagAt(kDragVal);
  if (!t || !t->IsTag()) return;
  if (auto* c = dynamic_cast<DblCell*>(static_cast<Tag*>(t)->GetDirt())) c->value = w;
}

// Sets the kind as well as the number, because MouseMove edits the value under Shift only when the
// kind is a weight. With the number alone, Shift would move the handle.
void DragTool::LoadWeight(double w) {
  if (ValType* vt = DragValType()) {
    static ec_ValAdjust adjust;
    *adjust.IntM() = 1;
    vt->SetWeightDirt(adjust);
  }
  SetDragVal(w);
}

// A stored value outside 0 to 4 counts as perp, the same as having no options.
int DragTool::DragCtrlOpt() {
  const Tag* t = SketchSetField("Modify", "DragCtrl");
  const int c = t ? t->Int() : 0;
  return c >= kCtrlPerp && c <= kCtrlOrthoZ ? c : kCtrlPerp;
}

e_MouseResult DragTool::MouseDown(BEvent& ev, Scene& scene) {
  BTool::MouseDown(ev, scene);
  const int c = DragCtrlOpt();
  // The ray gathers the result of the press: its origin becomes the handle position, its direction
  // the constraint. It starts at the snapped cursor, with a direction only for an ortho option:
  // option 3 gives (0, 1, 0), while perp and tan start with (0, 0, 0) and rely on a pick to supply
  // one.
  BRay<double> r;
  r.origin = ev.CalcSnapOut();
  r.dir = Vec3<double>(c == kCtrlOrthoX ? 1 : 0, c == kCtrlOrthoY ? 1 : 0, c == kCtrlOrthoZ ? 1 : 0);
  // An ortho constraint keeps its axis whatever a pick says.
  const bool ortho = c >= kCtrlOrthoX;
  auto takeRay = [&](const BRay<double>& from) {
    r.origin = from.origin;
    if (!ortho) r.dir = from.dir;
  };
  if (ValType* vt = DragValType()) {
    // Wipes the value kind left by the previous press. Otherwise a pick without a weight, such as
    // a line end, would still let Shift edit the old weight.
    for (const int f : {ValType::kType, ValType::kAdjust, ValType::kRange}) {
      BTag* t = vt->TagAt(f);
      if (int* p = t && t->IsTag() ? static_cast<Tag*>(t)->IntDirt() : nullptr) *p = -1;
    }
  }
  // Leaves before any picking, so the containers keep what they had and no new handle is made.
  if (!IsFinite(r.origin)) return MOUSE_CS_FIRST;

  const Vec3<double> viewK = ViewNormal(ev);
  // Matters only for perp at a position along a curve: unless the view axis is principal, such a
  // pick places the handle but gives no direction. The ends of an open curve take their
  // perpendicular in any view.
  const bool principal = IsPrincipalAxis(ev.PAxis());
  if (snap) {
    // PickGeom appends, so the loop starts at the old count. Picks of earlier presses stay for the
    // build but do not affect this handle.
    const int curFrom = curPicks.count;
    snap->PickGeom(curPicks, kCurMask, ev);
    for (int k = curFrom; k < curPicks.count; ++k) {
      const GeomPick<double>* p = curPicks.items[k];
      const BaseSegment<double>* seg = p ? CurSeg(*snap, *p) : nullptr;
      if (!seg) continue;
      if (p->IsCurSegPntI()) {
        const int i = p->EdgPntI();
        if (i < 0 || i >= seg->Count()) continue;
        seg->CalcCp(r.origin, i);
        const bool first = i == 0;
        const bool last = i == seg->Count() - 1;
        // Only the two end control points of an open segment get a tangent or perpendicular. Inner
        // points and all points of a closed segment give just a position.
        if (!seg->closed && (first || last)) {
          const double t = first ? seg->StartT() : seg->EndT();
          BRay<double> d;
          if (c == kCtrlTan) {
            seg->CalcTan(d, t);
            takeRay(d);
          } else if (c == kCtrlPerp) {
            seg->CalcPerp(d, t, viewK, static_cast<e_CwAcw>(0));
            takeRay(d);
          }
        }
        if (seg->IsNSEG()) LoadWeight(seg->Weight(i));
      } else if (p->IsCurSegT()) {
        const double t = p->EdgT();
        seg->CalcPnt(r.origin, t);
        BRay<double> d;
        if (c == kCtrlTan) {
          seg->CalcTan(d, t);
          takeRay(d);
        } else if (c == kCtrlPerp && principal) {
          seg->CalcPerp(d, t, viewK, static_cast<e_CwAcw>(0));
          takeRay(d);
        }
      }
    }

    const int polFrom = polPicks.count;
    snap->PickGeom(polPicks, kPolMask, ev);
    const Polys* ps = snap->polys.Obj();
    for (int k = polFrom; k < polPicks.count; ++k) {
      const GeomPick<double>* p = polPicks.items[k];
      const Pol* pol = p ? PolOf(*snap, *p) : nullptr;
      if (!pol || !ps) continue;
      const int n = pol->corners.count;
      // Wraps corner numbers in both directions: with four corners, 4 becomes 0 and -1 becomes 3.
      // The last edge can thus ask for corner i + 1 and reach the first corner.
      auto corner = [&](int i) { return ps->pnts.pnt.items[pol->corners.items[((i % n) + n) % n]].pos; };
      if (p->IsPolEdgPntI()) {
        r.origin = corner(p->EdgI());
      } else if (p->IsPolEdgT()) {
        const int i = p->EdgI();
        const double t = p->EdgT();
        const Vec3<double> a = corner(i);
        const Vec3<double> b = corner(i + 1);
        // Linear along the edge: from (0, 0, 1) to (1, 0, 1), t = 0.25 gives (0.25, 0, 1).
        r.origin = a + (b - a) * t;
        if (c == kCtrlTan) {
          Vec3<double> tan;
          pol->CalcEdgTan(tan, ((i % n) + n) % n);
          if (!ortho) r.dir = tan;
        } else if (c == kCtrlPerp) {
          BRay<double> d;
          if (pol->CalcEdgPerpOut(d, ((i % n) + n) % n, t)) takeRay(d);
        }
      } else if (p->IsPolPick() && !p->IsPolEdgI()) {
        const auto* pp = dynamic_cast<const PolPick<double>*>(p);
        // A pick inside the polygon takes its position from the foot. While the foot is unset
        // there is no position to use, so the pick is passed over.
        if (!pp || pp->foot.x == GeomPick<double>::kUnsetT) continue;
        r.origin = pp->foot;
        if (c == kCtrlPerp) {
          Vec3<double> nrm;
          if (CalcSurfNormFnc(ps->pnts, pol->corners, nrm, kNormTol)) r.dir = nrm;
        }
      }
    }

    const int surfFrom = surfPicks.count;
    snap->PickGeom(surfPicks, kSurfMask, ev);
    for (int k = surfFrom; k < surfPicks.count; ++k) {
      const GeomPick<double>* p = surfPicks.items[k];
      const Surf<double>* s = p ? SurfOf(*snap, *p) : nullptr;
      if (!s) continue;
      if (p->IsSurfCP()) {
        if (const Pnt<double>* at = snap->PickPntPos(*p)) r.origin = at->pos;
        LoadWeight(s->PickPntWght(*p));
      }
      // Not an else: a pick may name a net point and a boundary point at once, and then the
      // boundary segment's position and weight, read second, win.
      if (p->IsSurfEdgPntI()) {
        const BaseSegment<double>* seg = SurfSeg(*s, *p);
        const int i = p->EdgPntI();
        if (!seg || i < 0 || i >= seg->Count()) continue;
        seg->CalcCp(r.origin, i);
        if (seg->IsNSEG()) LoadWeight(seg->Weight(i));
      } else if (p->IsSurfEdgT()) {
        const BaseSegment<double>* seg = SurfSeg(*s, *p);
        if (!seg) continue;
        seg->CalcPnt(r.origin, p->EdgT());
        const IhEdgT<double> at{p->Ih(), p->EdgI(), p->EdgT()};
        BRay<double> d;
        if (c == kCtrlTan) {
          if (s->CalcEdgTan(d, at)) takeRay(d);
        } else if (c == kCtrlPerp) {
          if (s->CalcEdgPerpOut(d, static_cast<e_CwAcw>(0), at)) takeRay(d);
        }
      } else if (p->IsSurfFoot()) {
        // Perp takes origin and normal together from the surface; the other options need only the
        // point on it.
        if (c == kCtrlPerp) {
          BRay<double> d;
          if (s->CalcPntNorm(d, *p)) takeRay(d);
        } else {
          s->CalcPnt(r.origin, *p);
        }
      }
    }
  }

  BTag* valTag = TagAt(kDragVal);
  BTag* typeTag = TagAt(kDragValType);
  // The handle receives both fields by reference as tags, so they are checked before the casts. If
  // either fails, the press ends without a handle.
  if (!valTag || !typeTag || !valTag->IsTag() || !typeTag->IsTag()) return MOUSE_CS_FIRST;
  hnd = new Hnd(r.origin, *static_cast<Tag*>(valTag), *static_cast<Tag*>(typeTag));
  *hnds.AddEmptyM(kHndGrowth) = hnd.Obj();
  activeHnd = hnd.Obj();
  // An exact comparison with zero is enough, because the direction is literally zero unless an
  // option or a pick set it. Without a constraint the handle is free.
  if (r.dir.x != 0.0 || r.dir.y != 0.0 || r.dir.z != 0.0) hnd->constraint = new RayConstr(r);
  hnd->DownHnd();
  return MOUSE_CS_FIRST;
}

e_MouseResult DragTool::MouseUp(BEvent&, Scene&) {
  // This alone ends the phase, as IsPhased looks at nothing but hnd.
  hnd.ResetObj();
  return MOUSE_NOTHING;
}

e_MouseResult DragTool::MouseMove(BEvent& ev, Scene& scene) {
  if (BTool::MouseMove(ev, scene) == MOUSE_BUT_MOVE) return MOUSE_BUT_MOVE;
  Hnd* a = activeHnd.Obj();
  if (!a) return MOUSE_NOTHING;
  // With no engine in the event, the cursor ray's origin stands as the snapped position.
  if (CSnap* s = ev.snap.Obj()) {
    s->SnapPoint(ev, activeHnd, nullptr);
  } else {
    ev.snapOut = ev.ray.origin;
  }
  const ValType* vt = DragValType();
  // Shift without a loaded weight falls through to an ordinary move. Only that branch needs a
  // finite position.
  if (ev.IsShift() && vt && vt->Type() == ValType::kWeight) {
    a->AdjustValue(ev);
  } else if (IsFinite(ev.CalcSnapOut())) {
    a->MoveHnd(ev);
  }
  return MOUSE_NOTHING;
}

void DragTool::DrawHelpers(Viewport& vp, bool modifier) {
  const Hnd* a = activeHnd.Obj();
  if (a && a->value.IsValAdjust(modifier ? 1 : 0)) a->DrawValue(vp);
}
