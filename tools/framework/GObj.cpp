#include "tools/framework/GObj.h"

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Surf.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/CsTool.h"

ZARVO_CELL_CREATE(GObj)

GObj::~GObj() = default;

bool GObj::IsBuild() const { return true; }

bool GObj::IsModify() const { return false; }

CsTool* GObj::Tool() { return nullptr; }

void GObj::CalcNearSnap(BEvent&, const SSlave<Hnd>&, SSlave<Wrap>, f_SnapMask) const {}

bool GObj::CalcObjCSys(CSys<double>& cs) {
  CsTool* tool = Tool();
  return tool != nullptr && tool->CalcToolCSys(cs);
}

const BaseSegment<double>* GObj::PickSeg(const GeomPick<double>& p) const {
  const int item = p.ItemI(), edg = p.EdgI();
  if (p.IsCurPick() && p.IsCurSegI()) {
    const Container<Cur>& c = curs.curs;
    if (item < 0 || item >= c.count || !c.items[item]) return nullptr;
    const Container<BaseSegment<double>>& segs = c.items[item]->segs;
    return edg >= 0 && edg < segs.count ? segs.items[edg] : nullptr;
  }
  if (p.IsESurfPick() && p.IsSurfEdgI()) {
    const Polys* ps = polys.Obj();
    if (!ps || item < 0 || item >= ps->surfs.count || !ps->surfs.items[item]) return nullptr;
    const Surf<double>& surf = *ps->surfs.items[item];
    const int ih = p.Ih();
    if (ih < 0 || ih >= surf.IhCount()) return nullptr;
    const Container<BaseSegment<double>>& loop = surf[ih];
    return edg >= 0 && edg < loop.count ? loop.items[edg] : nullptr;
  }
  return nullptr;
}

namespace {
// The same control points in the same or in reverse order.
bool SameSegPnts(const BaseSegment<double>& a, const BaseSegment<double>& b) {
  const int n = a.Count();
  if (n != b.Count()) return false;
  bool fwd = true, rev = true;
  for (int i = 0; i < n && (fwd || rev); ++i) {
    fwd = fwd && a.Pnt(i) == b.Pnt(i);
    rev = rev && a.Pnt(i) == b.Pnt(n - 1 - i);
  }
  return fwd || rev;
}
}  // namespace

bool GObj::IsEqualPickEdg(const GeomPick<double>& a, const GeomPick<double>& b) const {
  if (a.IsCurPick()) return a.IsEqualItemEdg(b);
  if (a.IsESurfPick() && b.IsESurfPick() && a.IsSurfEdgI() && b.IsSurfEdgI()) {
    const BaseSegment<double>* sa = PickSeg(a);
    const BaseSegment<double>* sb = PickSeg(b);
    return sa && sb && SameSegPnts(*sa, *sb);
  }
  return false;
}

void GObj::FlipEndSegPntI(GeomPick<double>& p) const {
  if (p.IsCurPick()) {
    if (!p.IsCurSegPntI()) return;
    if (const BaseSegment<double>* s = PickSeg(p)) s->CalcPickFlipEnd(p);
    return;
  }
  if (const Polys* ps = polys.Obj()) ps->FlipEndSegPntI(p);
}

void GObj::AlignToEndSegPntI(GeomPick<double>& p) const {
  if (p.IsCurPick()) {
    if (const BaseSegment<double>* s = PickSeg(p)) s->CalcPickAlignToEnd(p);
    return;
  }
  if (p.IsESurfPick())
    if (const Polys* ps = polys.Obj()) ps->AlignToEndSegPntI(p);
}
