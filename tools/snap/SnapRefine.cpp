// The refinements of a snap: the work-plane grid, the constraint ray and the
// ruler move the event position or the snapped points.

#include "tools/snap/SnapRefine.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "foundation/math/BBubble.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/IntersectStraightLinesAxis.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "options/OptLeg.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/GObj.h"
#include "tools/snap/SnapRes.h"
#include "tools/snap/Ucs.h"

bool RoundToSnapStep(double& v, double step) {
  if (!(step > 0.0) || !std::isfinite(step)) return false;
  const double h = step / 2;
  const double n = v > 0 ? std::floor((v + h) / step) : std::ceil((v - h) / step);
  // Outside the 32-bit range the count has no defined integer value.
  if (!(n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()))
    return false;
  const double m = static_cast<std::int32_t>(n) * step;
  const double r = v - m;
  const double w = r > h ? m + step : m;
  v = r < -h ? w - step : w;
  return true;
}

int DominantNormalAxis(const Vec3<double>& n) {
  const double x = std::fabs(n.x), y = std::fabs(n.y), z = std::fabs(n.z);
  if (x > y && x > z) return 0;
  if (y > z && y >= x) return 1;
  return 2;
}

namespace {

constexpr int kGridUcs = 2;  // GRID mode "UCS": the work-plane grid

// The view components of to taken from from: two in an orthographic view,
// all three in a free one.
void SetViewComponents(Vec3<double>& to, const Vec3<double>& from, int axis) {
  if (!IsPrincipalAxis(axis)) {
    to = from;
    return;
  }
  to[xpaxis[axis]] = from[xpaxis[axis]];
  to[ypaxis[axis]] = from[ypaxis[axis]];
}

// The plane in which crossings are found: the view's own in orthographic
// views, the work plane's dominant one otherwise.
e_PAxis CutAxis(const BEvent& ev, const CSys<double>& cs) {
  const e_PAxis a = ev.PAxis();
  return IsPrincipalAxis(a) ? a : static_cast<e_PAxis>(DominantNormalAxis(cs.K));
}

// One hundredth of a pixel (of the event's own pixel size without a
// viewport).
double CutTolerance(const BEvent& ev) { return 0.01 * ev.PixSize(); }

// A straight curve of set from a to b; false when the two ends coincide.
bool AddStraight(Curs& set, const Vec3<double>& a, const Vec3<double>& b) { return set.AddLine(a, b, -1, 4) >= 0; }

// Each segment as a curve of its own in set, over new points of set.
void AddSegmentsAsCurves(Curs& set, Container<BaseSegment<double>>& segs) {
  for (int k = 0; k < segs.count; ++k) {
    BaseSegment<double>* s = segs.items[k];
    if (!s) continue;
    segs.items[k] = nullptr;
    const Cur one(*set.pnts, s, -1);  // takes the segment
    set.AddCurEx(*set.pnts, one, 4);
  }
}

// Every crossing, in the axis plane, of the curves of lines with the curves
// of others, read back on the lines.
void CutAndCollect(VectorArray<Vec3<double>, double>& out, Curs& lines, Curs& others, e_PAxis axis, double tol) {
  for (int i = 0; i < lines.curs.count; ++i) {
    Cur* line = lines.curs.items[i];
    if (!line) continue;
    for (int j = 0; j < others.curs.count; ++j) {
      if (!others.curs.items[j]) continue;
      Container<Index> cuts;
      line->CutCurveBB(cuts, *others.curs.items[j], axis, tol);
    }
    line->ExportCutPoints(out, i, nullptr);
  }
}

}  // namespace

void SnapRes::CalculateGridEvent(Vec3<double>& p) const {
  const Ucs* u = ucs.Obj();
  if (!u) return;
  const double g = options.SnapGridValue;
  Vec3<double> l;
  u->csys.CalcPntWorldToCs(l, p);
  // The height above the plane rounds with the rest.
  bool rounded = false;
  for (int k = 0; k < 3; ++k) rounded = RoundToSnapStep(l[k], g) || rounded;
  if (rounded) u->csys.CalcPntCsToWorld(p, l);
}

bool SnapRes::CalculateConstraintEvent(BEvent& ev) {
  const BRay<double>* cr = constrRay.Obj();
  if (!cr) return false;
  Vec3<double>& at = ev.ray.origin;
  // Looking along the constraint ray every point of it is as near as any
  // other: the cursor's foot on it stands for them.
  Vec3<double> on;
  if (cr->ProjectRayToRay(ev.ray) == std::numeric_limits<double>::max())
    cr->ProjPntToRayNorm(on, at);
  else
    cr->ProjectRayToRay(on, ev.ray, 1e-10);
  at = on;
  if (!IsUcsInUse() || options.SnapGridMode != kGridUcs) return true;

  const CSys<double>& cs = ucs->csys;
  const e_PAxis a = static_cast<e_PAxis>(DominantNormalAxis(cs.K));
  Vec3<double> l;
  cs.CalcPntWorldToCs(l, at);
  RoundToSnapStep(l.x, options.SnapGridValue);
  RoundToSnapStep(l.y, options.SnapGridValue);
  Vec3<double> g;
  cs.CalcPntCsToWorld(g, l);

  Vec3<double> xi, xj;
  const bool hasI = intersectStraightLinesNormAxis(xi, cr->origin, cr->dir, g, cs.I, a);
  const bool hasJ = intersectStraightLinesNormAxis(xj, cr->origin, cr->dir, g, cs.J, a);
  if (hasI && hasJ)
    at = (xi - at).LenSq() < (xj - at).LenSq() ? xi : xj;
  else if (hasI)
    at = xi;
  else if (hasJ)
    at = xj;
  return hasI || hasJ;
}

bool SnapRes::SetNearConstGridSnap(GObj& obj, BEvent& ev) {
  SnapPnt* b = BestPntM();
  const bool gridOn = options.SnapGridMode == kGridUcs;
  if (!b || !IsUcsInUse() || !(constrRay.Obj() || gridOn)) return false;
  const CSys<double>& cs = ucs->csys;
  const int axis = ev.PAxis();
  const GeomPick<double>* pick = b->pick.Obj();

  // A: the geometry the best point lies on, one curve per piece.
  Curs geom;
  if (pick && IsCurSnap()) {
    const int c = pick->ItemI();
    if (c >= 0 && c < obj.curs.curs.count && obj.curs.curs.items[c])
      geom.AddCurEx(*geom.pnts, *obj.curs.curs.items[c], 4);
  } else if (pick && IsPolSnap() && obj.polys.Obj()) {
    const int p = pick->ItemI();
    const Container<Pol>& pols = obj.polys->pols;
    if (p >= 0 && p < pols.count && pols.items[p]) {
      Container<BaseSegment<double>> edges;
      pols.items[p]->ExportEdges(edges, true);
      AddSegmentsAsCurves(geom, edges);
    }
  } else if (pick && IsSurfSnap() && obj.polys.Obj()) {
    const int s = pick->ItemI();
    const Container<Surf<double>>& surfs = obj.polys->surfs;
    if (s >= 0 && s < surfs.count && surfs.items[s]) {
      Container<BaseSegment<double>> edges;
      surfs.items[s]->ExportEdges(edges, true);
      AddSegmentsAsCurves(geom, edges);
    }
  }
  BBox<double> box;
  geom.CalcBox(box);
  BBubble<double> bubble;
  if (geom.curs.count > 0) bubble.SetBox(box, static_cast<e_PAxis>(axis));
  const Vec3<double>& c = bubble.centre;
  const double reach = bubble.radius;

  // B: the constraint line and C: the grid lines, each long enough to cross
  // all of A.
  const auto addSpan = [&](Curs& set, const Vec3<double>& o, const Vec3<double>& d) {
    const double dd = d.Dot(d);
    const double t0 = dd != 0.0 ? (c - o).Dot(d) / dd : 0.0;
    AddStraight(set, o + d * (t0 - reach), o + d * (t0 + reach));
  };
  Curs constrLine, gridLines;
  const BRay<double>* cr = constrRay.Obj();
  if (cr) addSpan(constrLine, cr->origin, cr->dir);
  Vec3<double> g = ev.ray.origin;
  if (gridOn) {
    CalculateGridEvent(g);
    addSpan(gridLines, g, cs.I);
    addSpan(gridLines, g, cs.J);
  }

  const e_PAxis cutAxis = CutAxis(ev, cs);
  const double tol = CutTolerance(ev);
  VectorArray<Vec3<double>, double> found;
  if (cr) {
    cr->ProjPntToRayNorm(b->pos, b->pos);
    CutAndCollect(found, constrLine, geom, cutAxis, tol);
    if (found.count > 0) {
      SetViewComponents(b->pos, found[found.FindNearestPnt(b->pos)], axis);
      return true;
    }
  }
  if (!gridOn) return false;
  if (cr) {
    CutAndCollect(found, gridLines, constrLine, cutAxis, tol);
  } else if (geom.curs.count == 0 || !(IsCurSegSnap() || IsPolEdgSnap() || IsSurfEdgSnap())) {
    found.Add(g, 1);
  } else {
    CutAndCollect(found, gridLines, geom, cutAxis, tol);
  }
  if (found.count == 0) return false;
  SetViewComponents(b->pos, found[found.FindNearestPnt(b->pos)], axis);
  return true;
}

BaseSegment<double>* CurveSegOf(GObj& obj, const GeomPick<double>& pick) {
  const int c = pick.ItemI(), s = pick.EdgI();
  if (c < 0 || c >= obj.curs.curs.count || !obj.curs.curs.items[c]) return nullptr;
  const Container<BaseSegment<double>>& segs = obj.curs.curs.items[c]->segs;
  return s >= 0 && s < segs.count ? segs.items[s] : nullptr;
}

BaseSegment<double>* SurfEdgOf(GObj& obj, const GeomPick<double>& pick) {
  if (!obj.polys.Obj()) return nullptr;
  const int s = pick.ItemI(), ih = pick.Ih(), e = pick.EdgI();
  const Container<Surf<double>>& surfs = obj.polys->surfs;
  if (s < 0 || s >= surfs.count || !surfs.items[s]) return nullptr;
  const Surf<double>& surf = *surfs.items[s];
  if (ih < 0 || ih >= surf.IhCount()) return nullptr;
  const Container<BaseSegment<double>>& edges = surf[ih];
  return e >= 0 && e < edges.count ? edges.items[e] : nullptr;
}

// The two ends of polygon edge e (corner e to corner e + 1, wrapping).
bool PolEdgOf(GObj& obj, const GeomPick<double>& pick, Vec3<double>& a, Vec3<double>& b) {
  if (!obj.polys.Obj()) return false;
  const int p = pick.ItemI(), e = pick.EdgI();
  const Container<Pol>& pols = obj.polys->pols;
  if (p < 0 || p >= pols.count || !pols.items[p]) return false;
  const Pol& pol = *pols.items[p];
  const int n = pol.corners.count;
  if (n < 2 || e < 0 || e >= n) return false;
  const Points<double>& pts = *pol.points;
  const int ia = pol.corners[e], ib = pol.corners[(e + 1) % n];
  if (ia < 0 || ia >= pts.pnt.count || ib < 0 || ib >= pts.pnt.count) return false;
  a = pts.pnt[ia].pos;
  b = pts.pnt[ib].pos;
  return true;
}

namespace {

// The parameter of len along seg, len kept on the piece.
double LengthParam(const BaseSegment<double>& seg, double len, double total) {
  return seg.CalcLengthT(std::fmin(std::fmax(len, 0.0), total));
}

}  // namespace

void SnapRes::SetNearRulerSnap(GObj& obj, BEvent& ev) {
  if (snapPnts.count == 0 || !BestPnt()) return;
  const int axis = ev.PAxis();
  const int mode = options.SnapRulerMode;
  for (int i = 0; i < snapPnts.count; ++i) {
    SnapPnt& sp = *snapPnts.items[i];
    GeomPick<double>* pick = sp.pick.Obj();
    if (!pick) continue;
    const Index at(i);
    const bool onCur = IsCurSegSnap(at), onPol = IsPolEdgSnap(at), onSurf = IsSurfEdgSnap(at);
    const double t = pick->EdgT();
    // A corner pick carries no parameter: it stays on its corner.
    if (t == GeomPick<double>::kUnsetT || !std::isfinite(t)) continue;
    Vec3<double> p;

    if (mode == 0) {
      std::unique_ptr<BaseSegment<double>> s;
      if (onCur) {
        if (BaseSegment<double>* src = CurveSegOf(obj, *pick)) s.reset(src->Clone());
      } else if (onPol) {
        Vec3<double> a, b;
        if (PolEdgOf(obj, *pick, a, b)) s = std::make_unique<LineSegment<double>>(a, b);
      } else if (onSurf) {
        if (BaseSegment<double>* src = SurfEdgOf(obj, *pick)) s.reset(src->Clone());
      }
      if (!s) continue;
      const double t0 = s->StartT(), t1 = s->EndT();
      Vec3<double> a, b;
      s->CalcPnt(a, t0);
      s->CalcPnt(b, t1);
      bool fromEnd = false;
      double tp = t;
      if (a.IsEqualAxis(rulerBase, static_cast<e_PAxis>(axis))) {
        rulerBase = a;
      } else if (b.IsEqualAxis(rulerBase, static_cast<e_PAxis>(axis))) {
        rulerBase = b;
        tp = t1 - (t - t0);
        s->Reverse();
        fromEnd = true;
      } else {
        rulerBase = (a - sp.pos).LenSq() < (b - sp.pos).LenSq() ? a : b;
      }
      if (!s->IsLength()) s->AllocLength(1e-10);
      const double total = s->CalcLength();
      if (!(total > 0.0)) continue;  // a piece without length has no steps
      double len = s->CalcLength(tp);
      RoundToSnapStep(len, options.SnapRulerAbs);
      const double tr = LengthParam(*s, len, total);
      pick->SetEdgT(fromEnd ? t1 - (tr - t0) : tr);
      s->CalcPnt(p, tr);
    } else if (mode == 1) {
      const int n = options.SnapRulerRel;
      if (n < 1) continue;  // no pieces to divide into
      if (onCur || onSurf) {
        BaseSegment<double>* s = onCur ? CurveSegOf(obj, *pick) : SurfEdgOf(obj, *pick);
        if (!s) continue;
        if (!s->IsLength()) s->AllocLength(1e-10);
        const double total = s->CalcLength();
        if (!(total > 0.0)) continue;
        double len = s->CalcLength(t);
        RoundToSnapStep(len, total / n);
        const double tr = LengthParam(*s, len, total);
        pick->SetEdgT(tr);
        s->CalcPnt(p, tr);
      } else if (onPol) {
        Vec3<double> a, b;
        if (!PolEdgOf(obj, *pick, a, b)) continue;
        const double step = 1.0 / n;
        const double k = std::trunc(t / step) + (std::fmod(t, step) >= step / 2 ? 1 : 0);
        const double tr = std::fmin(std::fmax(k * step, 0.0), 1.0);
        pick->SetEdgT(tr);
        p = a + (b - a) * tr;
      } else {
        continue;
      }
    } else {
      return;
    }
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    SetViewComponents(sp.pos, p, axis);
    sp.flags |= SnapPnt::kRuler;
  }
}
