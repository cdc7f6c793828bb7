/*
 * Bends the Bezier and NURBS surfaces beside a list of shared edges so that their control points
 * next to those edges lie on common tangent planes. Alloc() drives it: normals are gathered per
 * input point, the elements touching the edges are cloned, two passes move control points of the
 * clones marked soft, and Remap runs last. Two index tables tie the steps together: normI leads
 * from an input point to its normal record, newElemI from an input element to its clone, with -1
 * for none. Both passes look normals up by input point index, so they have to run while the clones
 * still carry those indices. Draw() only reads what Alloc() left behind.
 */
#include "geometry/nurbs/SoftNurbs.h"

#include <cmath>
#include <limits>

#include "cells/Tag.h"
#include "foundation/math/BRay.h"
#include "geometry/BaseViewport.h"
#include "geometry/curves/PRef.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/Remap.h"
#include "options/sets/JoinOpt.h"

namespace {

// The fields of SoftOpt, by position.
enum { kResetWght, kShowNorm, kShowTan, kShowWght };

int OptInt(const SoftOpt& o, int field) {
  return TagIntOf(o.TagAt(field));
}

template <class T>
const Element<T>* ElemAt(const Container<Element<T>>& c, int i) {
  // An index of -1 or past the end gives null, and a slot may itself be null, so callers test the
  // result instead of the index.
  return i >= 0 && i < c.count ? c.items[i] : nullptr;
}

// Whether the edge record names an edge of element el.
template <class T>
bool HasEdge(const Element<T>& el, const EdgTopo& e) {
  // The order of the tests matters: ih is checked against IhCount() before EdgCount() is asked
  // about it. The element index in the record is not looked at; the caller has already resolved it
  // to el.
  return el.CalcPRefCount() > 0 && e.ih >= 0 && e.ih < el.IhCount() && e.edg >= 0 && e.edg < el.EdgCount(e.ih);
}

// Guards the casts to GridSurface: an element is marked soft only when this holds, and Draw()
// tests it again before drawing tangents.
template <class T>
bool IsGrid(const Element<T>& e) {
  return e.Type() == ElemType_BezierSurface || e.Type() == ElemType_NurbsSurface;
}

// The parameter of the point of line (o, d) nearest to p; 0 for a zero
// direction.
template <class T>
T NearestT(const Vec3<T>& p, const Vec3<T>& o, const Vec3<T>& d) {
  // Dividing by d.d makes the result a multiple of d, so d need not be a unit vector. With o =
  // (0,0,0), d = (2,0,0) and p = (3,5,0) it is 6 / 4 = 1.5, which is the point (3,0,0).
  const T dd = d.Dot(d);
  return dd == T(0) ? T(0) : (p - o).Dot(d) / dd;
}

// p projected along n onto the plane through q with normal n; p itself for
// a zero normal.
template <class T>
Vec3<T> ProjToPlane(const Vec3<T>& p, const Vec3<T>& q, const Vec3<T>& n) {
  const T nn = n.Dot(n);
  if (nn == T(0)) return p;
  // The division by n.n allows normals of any length, which the averaged ones need. For p =
  // (1,5,0), q = (0,2,0), n = (0,2,0) the factor is 6 / 4 = 1.5 and the result (1,2,0).
  return p - n * ((p - q).Dot(n) / nn);
}

// The point on a's line nearest to b's line; for parallel lines (no such
// point) the point on a's line nearest to p.
template <class T>
Vec3<T> NearestOnAToB(const BRay<T>& a, const BRay<T>& b, const Vec3<T>& p) {
  const T t = a.ProjectRayToRay(b);
  // The largest value of T stands for parallel lines; the comparison of t with itself fails only
  // for NaN, which takes the same way out.
  if (t == std::numeric_limits<T>::max() || !(t == t)) return a.origin + a.dir * NearestT(p, a.origin, a.dir);
  return a.origin + a.dir * t;
}

}  // namespace

// Fixed sides win: if one gave a normal here, the average of the fixed normals counts and the
// adjusted sides follow it; otherwise the adjusted sides meet at their own average. Without a
// normal from an adjusted side the result stays zero, which both passes read as unusable. The
// average is not normalized: (1,0,0) and (0,1,0) give (0.5,0.5,0).
template <class T>
void ShPntNorm<T>::Eval() {
  norm = Vec3<T>();
  if (adjCount == 0) return;
  if (fixCount != 0)
    norm = fixSum / T(fixCount);
  else
    norm = adjSum / T(adjCount);
}

template <class T>
SoftNurbs<T>::SoftNurbs(const Nurbs<T>& in, const DynamicArray<ShEdg<T>>& edges, const SoftOpt& options)
    : EditNurbs<T>(in) {
  // Options and edges must be stored before Alloc(), which reads both from the members.
  opt = static_cast<const Cell*>(&options);
  shEdgs = edges;
  Alloc();
}

template <class T>
SoftNurbs<T>::~SoftNurbs() = default;

// The cast is unchecked, so opt may hold nothing but a SoftOpt. Alloc() and Draw() stop when the
// result is null.
template <class T>
const SoftOpt* SoftNurbs<T>::Opt() const {
  return static_cast<const SoftOpt*>(opt.Obj());
}

// Does nothing without an input or options. The normals come first because both passes read them,
// and phase 1 precedes phase 2 because the points it moves on the edges guide the inner ones.
template <class T>
void SoftNurbs<T>::Alloc() {
  const Nurbs<T>* in = this->In();
  if (!in || !Opt()) return;
  AllocNormals();
  AllocNewElem();
  SoftenPhase1();
  SoftenPhase2();
  if (this->elements.count > 0) {
    Remap<T> remap(this->points, in->points, 2);
    remap.AllocRemapFast(this->elements, 0, in->elements, in->uvNames.count);
  }
  this->uvNames.Reset();
  // An empty name is passed on as null instead of being skipped, so that an index means the same
  // name in the input and here.
  for (int i = 0; i < in->uvNames.count; ++i)
    this->uvNames.items = MoveItemToCont(this->uvNames.items, this->uvNames.count, this->uvNames.capacity,
                                         in->uvNames.items[i] ? in->uvNames.items[i]->Clone() : nullptr,
                                         in->uvNames.count);
}

// Sums up, for each point on an edge with an adjusted side, the surface normals of the adjusted
// and the fixed sides separately, then lets Eval() choose. A point where several listed edges meet
// has one record, so it collects normals from all of them.
template <class T>
void SoftNurbs<T>::AllocNormals() {
  const Nurbs<T>& in = *this->In();
  int room = 0;
  for (const ShEdg<T>& s : shEdgs) {
    const Element<T>* el = ElemAt(in.elements, s.edge0.elem);
    if (el && HasEdge(*el, s.edge0)) room += el->EdgPntTpCount(s.edge0);
  }
  norms.Reset();
  norms.ReAllocMem(room > 0 ? room : 1);
  normI.ReAlloc(in.points.pnt.count);
  for (int& i : normI) i = -1;
  for (const ShEdg<T>& s : shEdgs) {
    // With both sides fixed nothing bends here, so the edge contributes no normals; AllocNewElem()
    // still clones the elements around it.
    if (!s.adjust0 && !s.adjust1) continue;
    for (int k = 0; k < 2; ++k) {
      const EdgTopo& e = k == 0 ? s.edge0 : s.edge1;
      const bool adjust = k == 0 ? s.adjust0 : s.adjust1;
      const Element<T>* el = ElemAt(in.elements, e.elem);
      if (!el || !HasEdge(*el, e)) continue;
      PntTopo pt = el->FreshPT();
      el->CalcPT(pt, e.elem, e.ih, e.edg, 0);
      do {
        const int p = el->Pnt(pt);
        // In a do-while loop continue jumps to the condition, so a skipped point still advances
        // pt.
        if (p < 0 || p >= normI.count) continue;
        if (normI.items[p] < 0) {
          ShPntNorm<T> r;
          r.pnt = p;
          normI.items[p] = norms.count;
          norms.Add(r, room > 0 ? room : 1);
        }
        Vec3<T> n;
        // A point without a normal still gets its record: it then takes
        // the other side's normal.
        if (el->Type() < ElemType_Triangle || !static_cast<const Surface<T>*>(el)->CalcIsoNorm(n, pt)) continue;
        ShPntNorm<T>& r = norms.items[normI.items[p]];
        if (adjust) {
          r.adjSum += n;
          ++r.adjCount;
        } else {
          r.fixSum += n;
          ++r.fixCount;
        }
      } while (el->IterTpEdgPnt(pt));
    }
  }
  for (ShPntNorm<T>& r : norms) r.Eval();
}

// Clones every element that uses a point of a listed edge, not just the two sides, and each one
// once however many points lead to it. Only a Bezier or NURBS surface on an adjusted side is
// marked soft; the other clones are not visited by the passes.
template <class T>
void SoftNurbs<T>::AllocNewElem() {
  const Nurbs<T>& in = *this->In();
  const Points<T>& pts = in.points;
  newElemI.ReAlloc(in.elements.count);
  for (int& i : newElemI) i = -1;
  softElems.Reset();
  softElems.ReAllocMem(in.elements.count > 0 ? in.elements.count : 1);
  const int step = in.elements.count > 0 ? in.elements.count : 1;
  for (const ShEdg<T>& s : shEdgs) {
    for (int k = 0; k < 2; ++k) {
      const EdgTopo& e = k == 0 ? s.edge0 : s.edge1;
      const Element<T>* el = ElemAt(in.elements, e.elem);
      if (!el || !HasEdge(*el, e)) continue;
      PntTopo pt = el->FreshPT();
      el->CalcPT(pt, e.elem, e.ih, e.edg, 0);
      do {
        const int p = el->Pnt(pt);
        if (p < 0 || p >= pts.pnt.count) continue;
        const Interval run = pts.pnt.items[p].topo;
        // Written as a subtraction so that start + count cannot overflow. With 10 entries and a
        // run of 4, a start of 6 is the last one accepted.
        if (run.count <= 0 || run.start < 0 || run.start > pts.topo.count - run.count) continue;
        for (int t = run.start; t < run.start + run.count; ++t) {
          const int j = pts.topo.items[t].elem;
          const Element<T>* src = ElemAt(in.elements, j);
          if (!src || newElemI.items[j] >= 0) continue;
          Element<T>* c = src->CloneDirtyPnt(this->points);
          if (!c) continue;
          c->AllocIso(1);
          this->editElemI.Add(j, step);
          const int at = this->elements.count;
          this->elements.items =
              MoveItemToCont(this->elements.items, this->elements.count, this->elements.capacity, c, step);
          newElemI.items[j] = at;
          // Added in step with elements, so a clone has the same index in both arrays. The marking
          // below relies on this when it uses newElemI to index softElems.
          softElems.Add(SoftElem{false, j, at}, step);
        }
      } while (el->IterTpEdgPnt(pt));
      const bool adjust = k == 0 ? s.adjust0 : s.adjust1;
      const int c = newElemI.items[e.elem];
      if (adjust && c >= 0 && IsGrid(*el)) softElems.items[c].soft = true;
    }
  }
}

// Works along the edges of the soft clones: the inner points next to an edge's ends move into the
// tangent planes at those ends, while the end points stay. An edge is left alone if it has no
// inner point, is closed, or lacks a normal at any of the four points looked at.
template <class T>
void SoftNurbs<T>::SoftenPhase1() {
  // The normal of point topology pt of clone c; null without a usable one.
  const auto normOf = [this](const Element<T>& c, const PntTopo& pt) -> const Vec3<T>* {
    const int p = c.Pnt(pt);
    if (p < 0 || p >= normI.count || normI.items[p] < 0) return nullptr;
    const Vec3<T>& n = norms.items[normI.items[p]].norm;
    return n == Vec3<T>() ? nullptr : &n;
  };
  for (const SoftElem& r : softElems) {
    if (!r.soft) continue;
    Element<T>& c = *this->elements.items[r.elem];
    if (c.CalcPRefCount() <= 0 || c.EdgCount(0) <= 0) continue;
    EdgTopo e{r.elem, 0, 0};
    do {
      const int n = c.EdgPntTpCount(e);
      if (n <= 2 || c.IsEdgClosed(e)) continue;
      PntTopo at[4];
      // For three points the two inner positions coincide (0, 1, 1, 2); for five they are 0, 1, 3,
      // 4 and the middle point is not moved.
      const int pos[4] = {0, 1, n - 2, n - 1};
      const Vec3<T>* nv[4];
      bool all = true;
      for (int k = 0; k < 4; ++k) {
        at[k] = c.FreshPT();
        c.CalcPT(at[k], e.elem, e.ih, e.edg, pos[k]);
        nv[k] = normOf(c, at[k]);
        all = all && nv[k];
      }
      if (!all) continue;
      const Vec3<T> p0 = c.PC(at[0]).CalcCp();
      const Vec3<T> pl = c.PC(at[3]).CalcCp();
      if (n == 3) {
        // The middle point onto the line where the end tangent planes meet;
        // parallel planes have no such line and leave it.
        BRay<T> line;
        if (!line.Intersect2Plane(BRay<T>(p0, *nv[0]), BRay<T>(pl, *nv[3]))) continue;
        const Vec3<T> p1 = c.PC(at[1]).CalcCp();
        // Of all points on the line the one nearest to the old position is taken. Ends (0,0,0)
        // with normal (0,1,0) and (2,-2,0) with normal (1,0,0) meet in the line x = 2, y = 0, so a
        // middle point (1,-1,0) goes to (2,0,0).
        c.PM(at[1]).ChangeCpOldModif(line.origin + line.dir * NearestT(p1, line.origin, line.dir));
      } else {
        c.PM(at[1]).ChangeCpOldModif(ProjToPlane(c.PC(at[1]).CalcCp(), p0, *nv[0]));
        c.PM(at[2]).ChangeCpOldModif(ProjToPlane(c.PC(at[2]).CalcCp(), pl, *nv[3]));
      }
    } while (c.IterElemEdgFwd(e));
  }
}

// A grid corner belongs to two edges. This renames it to the one running the same way as the
// preferred edge, so that the tangent taken there follows that edge. With 4 points on edge 0, its
// position 3 becomes position 0 of edge 1 when edge 1 is preferred, and the reverse when edge 0
// is. Points that are no corners keep their names.
template <class T>
void SoftNurbs<T>::AlignGridPntToPrefferedEdg(int& edge, int& pos, const GridSurface<T>& s, int preferred) {
  if ((edge & 1) == (preferred & 1)) return;
  const int count = s.EdgPntTpCount(EdgTopo{s.elemI, 0, edge});
  if (pos != 0 && pos == count - 1) {
    edge = (edge + 1) % 4;
    pos = 0;
  } else if (pos == 0) {
    edge = (edge + 3) % 4;
    pos = s.EdgPntTpCount(EdgTopo{s.elemI, 0, preferred}) - 1;
  }
}

// Moves the row of control points one step in from each edge. Every such point P1 looks at up to
// four neighbours that have a normal; each gives a ray in its tangent plane, and P1 goes to where
// these rays come closest to meeting.
template <class T>
void SoftNurbs<T>::SoftenPhase2() {
  const SoftOpt* o = Opt();
  const bool resetW = o && OptInt(*o, kResetWght) != 0;
  for (const SoftElem& r : softElems) {
    if (!r.soft) continue;
    auto& g = static_cast<GridSurface<T>&>(*this->elements.items[r.elem]);
    const int cu = g.TpCountU(), cv = g.TpCountV();
    if (cu < 2 || cv < 2) continue;
    // The point topology of grid position (u, v), taken on an edge when it
    // lies on one (else on edge e, for the tangent's direction).
    const auto topoAt = [&](int u, int v, int e) {
      PntTopo pt = g.FreshPT();
      pt.elem = r.elem;
      pt.u = u;
      pt.v = v;
      pt.edg = e;
      pt.pnt = 0;
      g.GridUvToEdgPnt(pt.edg, pt.pnt, u, v);
      return pt;
    };
    for (int e = 0; e < 4; ++e) {
      const EdgTopo et{r.elem, 0, e};
      const int n = (e & 1) == 0 ? cu : cv;
      const int across = (e & 1) == 0 ? cv : cu;
      // With fewer than three rows across, the row one step in would be the opposite edge itself.
      if (n < 2 || across < 3 || g.IsEdgClosed(et)) continue;
      // Turns position i along edge e and depth d inwards into grid indices, with the edges
      // running round the grid in one sense. For cu = 4, cv = 5, edge 2, i = 1, d = 1 this gives u
      // = 2, v = 3.
      const auto grid = [&](int i, int d, int& u, int& v) {
        switch (e) {
          case 0: u = i, v = d; break;
          case 1: u = cu - 1 - d, v = i; break;
          case 2: u = cu - 1 - i, v = cv - 1 - d; break;
          default: u = d, v = cv - 1 - i; break;
        }
      };
      for (int i = 0; i < n; ++i) {
        int u1, v1;
        grid(i, 1, u1, v1);
        const PntTopo p1 = topoAt(u1, v1, e);
        // Also decides points reached from two edges: grid point (1,1) comes up for edge 0 and
        // again for edge 3, and keeps the position the first one gave it.
        if (g.PC(p1).state == 2) continue;  // already moved
        BRay<T> rays[4];
        int nr = 0;
        const auto guide = [&](int i2, int d) {
          int u, v;
          grid(i2, d, u, v);
          PntTopo pt = topoAt(u, v, e);
          const int p = g.Pnt(pt);
          // Inner points normally have no record, so the neighbours that count are mostly those on
          // the surface's own border.
          if (p < 0 || p >= normI.count || normI.items[p] < 0) return;
          AlignGridPntToPrefferedEdg(pt.edg, pt.pnt, g, e);
          const Vec3<T>& nrm = norms.items[normI.items[p]].norm;
          // A point no bent side gave a normal has none: its ray would have
          // no direction and pull P1 onto the point itself.
          if (nrm == Vec3<T>()) return;
          BRay<T> tan;
          if (!g.CalcEdgIsoTan(tan, pt)) return;
          // N x T: the direction in the shared tangent plane that leaves
          // the edge.
          Vec3<T> dir = CrossRight(nrm, tan.dir);
          dir.Normalize();
          rays[nr++] = BRay<T>(g.PC(pt).CalcCp(), dir);
          if (resetW) g.PM(pt).ChangeWeight(T(1));
        };
        // The order matters, since with two rays the target lies on the line of the first.
        guide(i, 2);
        guide(i, 0);
        if (i > 0) guide(i - 1, 1);
        if (i < n - 1) guide(i + 1, 1);
        if (nr == 0) continue;
        const Vec3<T> p = g.PC(p1).CalcCp();
        Vec3<T> to;
        if (nr == 1) {
          to = rays[0].origin + rays[0].dir * NearestT(p, rays[0].origin, rays[0].dir);
        } else if (nr == 2) {
          // For a first ray along the x axis and a second through (2,3,1) along y, the target is
          // (2,0,0), not the midpoint between the lines.
          to = NearestOnAToB(rays[0], rays[1], p);
        } else {
          Vec3<T> sum;
          int pairs = 0;
          for (int a = 0; a < nr; ++a)
            for (int b = a + 1; b < nr; ++b, ++pairs) sum += NearestOnAToB(rays[a], rays[b], p);
          // Averages over all pairs, 3 for three rays and 6 for four; nr is at least 3 here, so
          // pairs is never zero.
          to = sum / T(pairs);
        }
        // A point already in place is not touched, so its weight is kept even when weights are to
        // be reset.
        if (to == p) continue;
        if (resetW) g.PM(p1).ChangeWeight(T(1));
        g.PM(p1).ChangeCpOldModif(to);
      }
    }
  }
}

// Normals are drawn at the input's points, the outlines, tangents and weights from the clones.
// Sizes are multiples of PixSize(), so the arrows are measured in pixels and not in model units.
template <class T>
void SoftNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const SoftOpt* o = Opt();
  const Nurbs<T>* in = this->In();
  if (!o) return;
  if (in && OptInt(*o, kShowNorm) != 0) {
    const T len = T(100) * vp.PixSize();
    for (const ShPntNorm<T>& r : norms) {
      if (r.pnt < 0 || r.pnt >= in->points.pnt.count) continue;
      const Vec3<T>& a = in->points.pnt.items[r.pnt].pos;
      const Vec3<T> b = a + r.norm * len;
      vp.DRAW_LINE(a, b, 1);
      // The head: two strokes 10 pixels back from the tip, 8 apart.
      Vec3<T> d = r.norm;
      // A zero normal has no direction to build a head from.
      if (!d.Normalize()) continue;
      // Any direction across the shaft: against the axis d leans on least.
      const T ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
      const Vec3<T> least = ax <= ay && ax <= az ? Vec3<T>(1, 0, 0) : ay <= az ? Vec3<T>(0, 1, 0) : Vec3<T>(0, 0, 1);
      Vec3<T> side = CrossRight(d, least);
      if (!side.Normalize()) continue;
      const Vec3<T> back = b - d * (T(10) * vp.PixSize());
      vp.DRAW_LINE(b, back + side * (T(4) * vp.PixSize()), 1);
      vp.DRAW_LINE(b, back - side * (T(4) * vp.PixSize()), 1);
    }
  }
  for (const SoftElem& r : softElems) {
    if (!r.soft) continue;
    const Element<T>* c = ElemAt(this->elements, r.elem);
    if (!c || c->CalcPRefCount() <= 0 || c->EdgCount(0) <= 0) continue;
    EdgTopo e{r.elem, 0, 0};
    do c->DrawEdg(vp, e, 0, nullptr);
    while (c->IterElemEdgFwd(e));
    Vec3<T> mid;
    c->CalcMid(mid);
    vp.DRAW_PNT(mid, 3, 1);
  }
  if (OptInt(*o, kShowTan) != 0) {
    for (const ShEdg<T>& s : shEdgs) {
      for (int k = 0; k < 2; ++k) {
        if (!(k == 0 ? s.adjust0 : s.adjust1)) continue;
        const EdgTopo& e = k == 0 ? s.edge0 : s.edge1;
        // The edge record names an input element. Its clone is found through newElemI and keeps
        // the same ih and edg, so only the element index is exchanged for drawing.
        if (e.elem < 0 || e.elem >= newElemI.count || newElemI.items[e.elem] < 0) continue;
        const Element<T>* c = ElemAt(this->elements, newElemI.items[e.elem]);
        if (!c || !IsGrid(*c) || !HasEdge(*c, e)) continue;
        static_cast<const GridSurface<T>*>(c)->DrawEdgTan(vp, EdgTopo{newElemI.items[e.elem], e.ih, e.edg}, true,
                                                          0);
      }
    }
  }
  if (OptInt(*o, kShowWght) != 0)
    for (int i = 0; i < this->elements.count; ++i)
      if (this->elements.items[i]) this->elements.items[i]->DrawWght(vp, 1);
}

// The member templates are defined in this source file, so other sources can link only against the
// types instantiated here.
template struct ShPntNorm<double>;
template struct ShPntNorm<float>;
template class SoftNurbs<double>;
template class SoftNurbs<float>;
