// GObj's picks: the selection turned into edge picks, pick equality, picks
// resolved to points, and the object's snap candidates. Picks carry indices
// only, so every lookup checks them against the geometry as it stands now.

#include "foundation/math/CSys.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Elements.h"
#include "geometry/mesh/Surf.h"
#include "geometry/surfaces/GeomPick.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Wrap.h"

namespace {

// The object's pivot snap switch.
constexpr f_SnapMask kPivotSnap = 0x10000;

bool IsSel(const Elements* e, int elem) { return e && elem >= 0 && e->IsElemSel(elem); }

template <class T>
void Append(Container<GeomPick<double>>& out, T* pick, int step) {
  out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<GeomPick<double>*>(pick), step);
}

// Point i of pts, or null when there is no such point.
const Pnt<double>* PntAt(const Points<double>& pts, int i) {
  return i >= 0 && i < pts.pnt.count ? &pts.pnt.items[i] : nullptr;
}

}  // namespace

void GObj::CalcSelCurSegPics(Container<GeomPick<double>>& out) const {
  const Container<Cur>& c = curs.curs;
  DynamicArray<int> sel;
  int segs = 0;
  for (int i = 0; i < c.count; ++i) {
    const Cur* cur = c.items[i];
    if (!cur || !IsSel(elements, cur->srcElem)) continue;
    sel.Add(i, 8);
    segs += cur->SegCount();
  }
  // A selection of everything or nothing names no particular segments.
  if (sel.count == 0 || sel.count == c.count) return;
  for (const int i : sel)
    for (int k = 0; k < c.items[i]->SegCount(); ++k) Append(out, new CurPick<double>(i, k, -1, GeomPick<double>::kUnsetT), segs);
}

void GObj::CalcSelSurfEdgPics(Container<GeomPick<double>>& out) const {
  const Polys* ps = polys.Obj();
  if (!ps) return;
  const Container<Surf<double>>& s = ps->surfs;
  DynamicArray<int> sel;
  for (int i = 0; i < s.count; ++i)
    if (s.items[i] && IsSel(elements, s.items[i]->elemI)) sel.Add(i, 8);
  if (sel.count == 0 || sel.count == s.count) return;
  // One flag per topological edge, so an edge two selected surfaces share
  // yields one pick. An edge the topology does not know (not built, or
  // stale) cannot be told apart from its twin and yields none.
  DynamicArray<bool> done(ps->surfTopo.edges.count);
  for (bool& d : done) d = false;
  for (const int i : sel) {
    const Surf<double>& surf = *s.items[i];
    for (int ih = 0; ih < surf.IhCount(); ++ih) {
      const Container<BaseSegment<double>>& loop = surf[ih];
      for (int e = 0; e < loop.count; ++e) {
        if (!loop.items[e] || !surf.IsEdgOuterNotSing(ih, e)) continue;
        const int t = ps->surfTopo.FindEdg(*loop.items[e]).i;
        if (t < 0 || t >= done.count || done.items[t]) continue;
        done.items[t] = true;
        Append(out, new ESurPick<double>(i, ih, e, -1, GeomPick<double>::kUnsetT), 8);
      }
    }
  }
}

bool GObj::IsEqualPick(const GeomPick<double>& a, const GeomPick<double>& b) const {
  if (a.IsEqualItem(b)) {
    if (a.IsCurPick()) return a.EdgI() == b.EdgI() && a.EdgPntI() == b.EdgPntI();
    if (a.IsESurfPick()) return a.EdgPntI() == b.EdgPntI() && a.EdgI() == b.EdgI() && a.Ih() == b.Ih();
    if (a.IsPolPick()) return a.EdgI() == b.EdgI();
    return false;
  }
  // The two sides of an edge shared by two surfaces are one edge.
  return a.IsSurfEdgI() && b.IsSurfEdgI() && IsEqualPickEdg(a, b);
}

int GObj::PickPnt(const GeomPick<double>& p) const {
  if (p.IsCurPick() && p.IsCurSegPntI()) {
    const BaseSegment<double>* s = PickSeg(p);
    const int k = p.EdgPntI();
    return s && k >= 0 && k < s->Count() ? s->Pnt(k) : -1;
  }
  if (p.IsSurfCP()) {
    const Polys* ps = polys.Obj();
    const int item = p.ItemI();
    if (!ps || item < 0 || item >= ps->surfs.count || !ps->surfs.items[item]) return -1;
    return ps->surfs.items[item]->PickPnt(p);
  }
  return -1;
}

const Pnt<double>* GObj::PickPntPos(const GeomPick<double>& p) const {
  const Polys* ps = polys.Obj();
  if (p.IsCurPick() && p.IsCurSegPntI()) return PntAt(*curs.pnts, PickPnt(p));
  if (p.IsSurfCP()) return ps ? PntAt(ps->pnts, ps->PickPnt(p)) : nullptr;
  if (p.IsPntCurPick()) return PntAt(*curs.pnts, p.ItemI());
  if (p.IsPntSurfPick()) return ps ? PntAt(ps->pnts, p.ItemI()) : nullptr;
  return nullptr;
}

void GObj::CalcNearSnap(BEvent& ev, const SSlave<Hnd>& hnd, SSlave<Wrap> wrap, f_SnapMask mask) const {
  const Wrap* w = wrap.Obj();
  if (!w) return;
  const CSys<double> cs = w->CalcWrapCSys();
  if (mask & kPivotSnap) {
    const double r = SnapOpt::Current().SnapPix() * ev.PixSize();
    Vec2<double> o;
    ev.CalcPntVpt(o, cs.origin);
    ev.helpPnts.Add(cs.origin, 16);
    const Vec2<double> d = o - ev.eventVpt;
    if (d.x * d.x + d.y * d.y <= r * r)
      ev.AddSnapPnt(hnd, kPivotSnap, static_cast<WrapPick*>(nullptr), cs.origin, cs.K);
  }
  if (const Polys* ps = polys.Obj()) ps->CalcNearSnap(ev, hnd, wrap, cs, mask);
}
