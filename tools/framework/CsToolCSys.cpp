// The tool coordinate system of the construction-plane tool: the ray
// "ToolRayCs" in the work plane's coordinates and the world system built
// from it on demand, the operations that move and turn it, and the event
// helpers the tool's clicks use.

#include <cmath>

#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/values/VectorCells.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/Scene.h"
#include "tools/framework/Viewport.h"
#include "tools/snap/Ucs.h"

namespace {

bool SetPlane(const Ucs* u) { return u && u->valid; }

}  // namespace

// The world system is a cache of the ray: while the ray is clean it is returned as it stands. A
// change of the plane alone therefore goes unnoticed until the ray is made dirty, which
// DirtyToolCsys does.
bool CsTool::RefreshToolCsys() {
  const Ucs* ucs = WorkUcs();
  if (!SetPlane(ucs)) return false;
  BTag* rayTag = TagAt(kToolRayCs);
  if (toolCs.Obj() && !(rayTag && rayTag->IsDirty())) return true;
  if (!toolCs.Obj()) toolCs = new CSys<double>();
  if (rayTag) rayTag->Refresh();
  BRay<double> r = ToolRay();
  // The negated comparison also catches a length that is not a number. The repaired direction goes
  // into the cell without Dirty, so the rebuild does not set off another one.
  if (!(r.dir.Len() >= 1e-10)) {
    r.dir = Vec3<double>(1, 0, 0);
    if (auto* c = rayTag ? dynamic_cast<RayDCell*>(rayTag->GetM()) : nullptr) c->value.dir = r.dir;
  }
  CSys<double>& t = *toolCs;
  const CSys<double>& w = ucs->csys;
  w.CalcPntCsToWorld(t.origin, r.origin);
  w.CalcVectorCsToWorld(t.I, r.dir);
  t.K = w.K;
  t.J.Cross(t.K, t.I);  // X x Z: the tool frame is left-handed
  return true;
}

bool CsTool::CalcToolCSys(CSys<double>& out) {
  if (RefreshToolCsys()) {
    out = *toolCs;
    return true;
  }
  out = CSys<double>();
  return false;
}

void CsTool::DirtyToolCsys() {
  if (BTag* r = TagAt(kToolRayCs)) r->Dirty();
  if (CsArea* a = Area()) a->Dirty();
  if (TagInt(kDepthType) != -1) DepthDirtSynap();
}

void CsTool::DepthDirtSynap() {
  auto* d = dynamic_cast<Tag*>(TagAt(kDepth));
  // Just the partners of "Depth" are told; its value has not changed and the field itself is not
  // marked here.
  if (d) d->SynapserM().DirtyPartners();
}

void CsTool::ToolCSysOriginModif(const Vec3<double>& p) {
  // Success guarantees a valid plane and an existing toolCs, which the lines below use without
  // further tests.
  if (!RefreshToolCsys()) return;
  toolCs->origin = p;
  BRay<double> r = ToolRay();
  // The height over the plane is kept: a point 2 along the normal from the plane's origin gives
  // the ray the origin (0, 0, 2).
  WorkUcs()->csys.CalcPntWorldToCs(r.origin, p);
  SetToolRay(r);
  DirtyToolCsys();
}

void CsTool::ToolCSysINormModif(const Vec3<double>& dir) {
  if (!RefreshToolCsys()) return;
  toolCs->I = dir;
  BRay<double> r = ToolRay();
  Vec3<double> v;
  WorkUcs()->csys.CalcVectorWorldToCs(v, dir);
  // Dropping z lays the direction into the plane: (3, 4, 5) in plane coordinates becomes (0.6,
  // 0.8, 0). A direction along the normal leaves nothing usable, and RefreshToolCsys then falls
  // back to x.
  v.z = 0.0;
  v.Normalize();
  r.dir = v;
  SetToolRay(r);
  DirtyToolCsys();
}

void CsTool::ToolCSysOriginIPntModif(const Vec3<double>& origin, const Vec3<double>& inner) {
  if (!RefreshToolCsys()) return;
  const CSys<double>& w = WorkUcs()->csys;
  BRay<double> r;
  w.CalcPntWorldToCs(r.origin, origin);
  Vec3<double> v;
  w.CalcVectorWorldToCs(v, inner - origin);
  v.z = 0.0;
  v.Normalize();
  r.dir = v;
  // Origin and direction go out in one write. Here toolCs is not touched directly; it follows from
  // the dirty ray at the next refresh.
  SetToolRay(r);
  DirtyToolCsys();
}

void CsTool::WorkUcsOriginModif(const Vec2<double>& d) {
  BRay<double> r = ToolRay();
  // When the plane's origin moves by d, the ray moves back by d so that the tool stays put in the
  // world: x = 5 with a shift of 2 becomes 3.
  r.origin.x -= d.x;
  r.origin.y -= d.y;
  SetToolRay(r);
}

void CsTool::ReconstructUcs(const CSys<double>& c) {
  Ucs* ucs = WorkUcs();
  if (!ucs) return;
  const BRay<double> r = ToolRay();
  if (!(r.dir.x == 1.0)) {
    SetToolRay(BRay<double>(Vec3<double>(), Vec3<double>(1, 0, 0)));
    ucs->pAxis = PAXIS_FREE;
  } else {
    // With the tool at (2, 3) on the plane, the plane's origin goes to the point (-2, -3) of c,
    // which brings the tool origin onto c's origin.
    c.CalcPntCsToWorld(ucs->csys.origin, -r.origin.x, -r.origin.y, 0.0);
  }
  ucs->pAxis = ucs->csys.RecognizePAxis(1e-10);
  // A frame within 1e-10 of a principal one is set to it exactly, so small rounding errors do not
  // build up over repeated rebuilds.
  if (ucs->pAxis >= 0 && ucs->pAxis < 6) ucs->csys.AllocPAxisLeft(ucs->pAxis);
  DirtyToolCsys();
}

bool CsTool::SyncPlatfCSys(const CSys<double>& c, e_SyncNodeCSys mode, Scene* scene) {
  Ucs* ucs = WorkUcs();
  if (!ucs) return false;
  switch (mode) {
    case 0:
      ucs->Alloc(c);
      ReconstructUcs(c);
      return true;
    case 1:
      // A valid plane keeps its axes in this mode; only a missing one is taken from c.
      if (!ucs->valid) ucs->Alloc(c);
      ReconstructUcs(c);
      return true;
    case 2:
      if (ucs->valid) return false;
      ucs->Alloc(c);
      return true;
    case 3:
      if (!ucs->valid) return false;
      ucs->csys = c;
      ucs->pAxis = PAXIS_FREE;
      ReconstructUcs(c);
      return true;
    case 4:
      // The next tool of the object's scene starts from this plane.
      if (!ucs->valid || !scene) return false;
      scene->StoreUcs(*ucs);
      return true;
    default:
      return false;
  }
}

void CsTool::RefreshOrigin(bool on) {
  if (OriginHnd* h = originHnd.Obj(); h && h->enabled != on) h->SetEnabled(on);
}

const double* CsTool::ConvHndPosLWtoUCS(const double* p) {
  static double buf[3];
  if (!p) return nullptr;
  // The point is copied before the buffer is written, so a result of this same function may be
  // passed back in. Without a plane it comes out unchanged.
  Vec3<double> out(p[0], p[1], p[2]);
  if (const Ucs* u = WorkUcs()) u->csys.CalcPntWorldToCs(out, Vec3<double>(p[0], p[1], p[2]));
  buf[0] = out.x, buf[1] = out.y, buf[2] = out.z;
  return buf;
}

const double* CsTool::ConvHndPosUCStoLW(const double* p) {
  static double buf[3];
  if (!p) return nullptr;
  Vec3<double> out(p[0], p[1], p[2]);
  if (const Ucs* u = WorkUcs()) u->csys.CalcPntCsToWorld(out, Vec3<double>(p[0], p[1], p[2]));
  buf[0] = out.x, buf[1] = out.y, buf[2] = out.z;
  return buf;
}

// The handle under the cursor, else the nearest one that may be taken from
// afar, in the alignment of the tool's work plane.
void BEvent::SnapActiveHnd(CsTool& tool) {
  const Ucs* ucs = tool.WorkUcs();
  const Viewport* vp = Vpt();
  const e_Alignment a = vp && ucs ? vp->CalcAlignment(ucs->csys) : 2;
  Hnd::CalcSnapToHnd(tool.activeHnd, tool.hnds, *this, a);
  if (ucs) Hnd::CalcSnapToNearest(tool.activeHnd, tool.hnds, *this, *ucs);
}

bool BButGroup::MouseDownButton(BEvent& ev) {
  // The first button in list order that accepts the press wins, and its index is kept in pressed;
  // -1 stands for none.
  for (int i = 0; i < buttons.count; ++i) {
    UcsBut* b = buttons.items[i];
    if (b && b->MouseDown(ev)) {
      pressed.value = i;
      return true;
    }
  }
  pressed.value = -1;
  return false;
}
