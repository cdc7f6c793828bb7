#include "tools/nurbs/CornZone.h"

#include <algorithm>
#include <cmath>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/BRay.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/Viewport.h"

namespace {

constexpr FieldDesc kCornZoneFields[] = {
    DblField("CornVal", 0.0),
};

constexpr e_Col kMarkCol = 1;
constexpr double kMarkPixels = 10.0;

const Element<double>* ElemOf(const Nurbs<double>& n, int elem) {
  if (elem < 0 || elem >= n.elements.count) return nullptr;
  return n.elements.items[elem];
}

bool HasEdg(const Element<double>& el, const EdgTopo& e) {
  return e.ih >= 0 && e.ih < el.IhCount() && e.edg >= 0 && e.edg < el.EdgCount(e.ih);
}

// The edge a pick lies on and its element; null when the NURBS lacks it.
const Element<double>* PickEdg(EdgTopo& e, const Nurbs<double>& n, const GeomPick<double>& p) {
  e = EdgTopo{p.ItemI(), p.IsCurSegI() ? 0 : p.Ih(), p.EdgI()};
  const Element<double>* el = ElemOf(n, e.elem);
  return el && HasEdg(*el, e) ? el : nullptr;
}

double Mid(const Range<double>& r) { return (r.lo + r.hi) / 2; }

}  // namespace

constinit const FieldTable CornZone::kFields{nullptr, kCornZoneFields};
ZARVO_CELL_NO_FACTORY(CornZone)

CornZone::CornZone(EditTool& t, const GeomPick<double>& p, Tag& valueKind) : Zone(t) {
  AllocTagsOf(kFields);
  const Nurbs<double>* n = NurbsC();
  Vec3<double> at;
  if (n && CalcEtpRangeT(*n, edgeA, edgeB, rangeA, rangeB, p)) {
    const Element<double>& el = *n->elements.items[edgeB.elem];
    PntTopo pt;
    el.CalcPT(pt, edgeB.elem, edgeB.ih, edgeB.edg, 0);
    at = el.PC(pt).CalcCp();
  }
  hnd = new Hnd(at, *static_cast<Tag*>(TagAt(kCornVal)), valueKind);
  AddHnd(*hnd);
}

CornZone::~CornZone() = default;

bool CornZone::CalcEtpRangeT(const Nurbs<double>& n, EdgTopo& a, EdgTopo& b, Range<double>& ra, Range<double>& rb,
                             const GeomPick<double>& p) {
  EdgTopo e;
  const Element<double>* el = PickEdg(e, n, p);
  if (!el) return false;
  const auto* cur = dynamic_cast<const BaseCurve<double>*>(el);
  const bool onCurve = p.IsCurSegI() && cur && cur->SegCount() > 1;
  if (!onCurve) {
    const int type = el->Type();
    if (!p.IsEdgI() || type < ElemType_Triangle || type > ElemType_FlatSurface) return false;
  }
  const Range<double> r = el->CalcEdgRangeT(e);
  const int count = el->EdgCount(e.ih);
  const double tp = p.IsEdgT() ? p.EdgT() : r.lo;

  if (onCurve && !cur->closed) {
    if (e.edg == count - 1) {
      a = EdgTopo{e.elem, e.ih, count - 2};
      b = e;
      ra = el->CalcEdgRangeT(a);
      if (count >= 3) ra.lo = Mid(ra);
      rb = r;
      return true;
    }
    if (e.edg == 0) {
      a = e;
      b = EdgTopo{e.elem, e.ih, 1};
      ra = r;
      rb = el->CalcEdgRangeT(b);
      if (count >= 3) rb.hi = Mid(rb);
      return true;
    }
  }

  const double mid = Mid(r);
  if (r.lo <= tp && tp <= mid) {
    b = e;
    a = EdgTopo{e.elem, e.ih, (count + e.edg - 1) % count};
  } else if (mid <= tp && tp <= r.hi) {
    a = e;
    b = EdgTopo{e.elem, e.ih, (e.edg + 1) % count};
  } else {
    return false;
  }
  const Range<double> fa = el->CalcEdgRangeT(a), fb = el->CalcEdgRangeT(b);
  ra = Range<double>(Mid(fa), fa.hi);
  rb = Range<double>(fb.lo, Mid(fb));
  return true;
}

double CornZone::CalcTurnAngle(const Nurbs<double>& n, const EdgTopo& a, const EdgTopo& b) {
  const Element<double>* ea = ElemOf(n, a.elem);
  const Element<double>* eb = ElemOf(n, b.elem);
  if (!ea || !eb || !HasEdg(*ea, a) || !HasEdg(*eb, b)) return 0.0;
  BRay<double> in, out;
  ea->CalcEdgTan(in, a, TANPOS_END);
  eb->CalcEdgTan(out, b, TANPOS_START);
  const double c = Vec3<double>::AngleCos(in.dir, out.dir);
  // A tangent without direction gives no cosine: no turn to round.
  if (!std::isfinite(c)) return 0.0;
  return std::acos(std::clamp(c, -1.0, 1.0));
}

double CornZone::TurnAngle() const {
  const Nurbs<double>* n = NurbsC();
  return n ? CalcTurnAngle(*n, edgeA, edgeB) : 0.0;
}

bool CornZone::IsUsedPick(const GeomPick<double>& p) const {
  const Nurbs<double>* n = NurbsC();
  EdgTopo e;
  const Element<double>* el = n ? PickEdg(e, *n, p) : nullptr;
  if (!el) return false;
  const double t = p.IsEdgT() ? p.EdgT() : el->CalcEdgRangeT(e).lo;
  return (e == edgeA && rangeA.lo <= t && t <= rangeA.hi) || (e == edgeB && rangeB.lo <= t && t <= rangeB.hi);
}

int CornZone::RemPick(const GeomPick<double>& p) { return IsUsedPick(p) ? 0 : -1; }

e_PickUsability CornZone::CalcPickUsability(const GeomPick<double>& p, e_Bool&) {
  if (IsUsedPick(p)) return PickUsability_InZone;
  const Nurbs<double>* n = NurbsC();
  EdgTopo a = kNoEdg, b = kNoEdg;
  Range<double> ra = kEmpty, rb = kEmpty;
  if (!n || !CalcEtpRangeT(*n, a, b, ra, rb, p)) return PickUsability_Unusable;
  return CalcTurnAngle(*n, a, b) > tool.AngleThresh() ? PickUsability_Free : PickUsability_Unusable;
}

bool CornZone::ExportCP(VectorArray<Vec3<double>, double>&) const { return false; }

void CornZone::Draw(Viewport& vp, f_DrawZoneFlag, int) {
  const Nurbs<double>* n = NurbsC();
  const Element<double>* ea = n ? ElemOf(*n, edgeA.elem) : nullptr;
  const Element<double>* eb = n ? ElemOf(*n, edgeB.elem) : nullptr;
  if (!ea || !eb || !HasEdg(*ea, edgeA) || !HasEdg(*eb, edgeB)) return;
  const double len = kMarkPixels * vp.PixSize();
  BRay<double> out, in;
  eb->CalcEdgTan(out, edgeB, TANPOS_START);
  ea->CalcEdgTan(in, edgeA, TANPOS_END);
  vp.DRAW_LINE(out.origin, out.origin + out.dir * len, kMarkCol);
  vp.DRAW_LINE(in.origin, in.origin - in.dir * len, kMarkCol);
}

double CornZone::CornVal() const {
  const Hnd* h = hnd.Obj();
  return h ? h->value.Value() : 0.0;
}
