/*
 * Builds the per-point corner lists in pntPol and answers adjacency queries by crossing them with
 * the polygons' own corner arrays. A query about a polygon walks its corners and looks each point
 * up through List; a query about a point starts at its list and goes back to the polygons for
 * neighbouring corners. The lists hold indices, so they must be filled before the queries and kept
 * in step with the polygons. Edge queries all rest on TwoPntIncidPolys, first through
 * PolEdgIncidPolys and then PolEdgIncidPol.
 */
#include "geometry/mesh/PolTopo.h"

#include "foundation/sorting/SortArray.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Points.h"

namespace {

// Sorts and compacts only the stretch from "from" on; what the caller already had before it stays
// untouched. With from = 1, {9, 4, 2, 4} becomes {9, 2, 4}.
void SortUnique(DynamicArray<int>& out, int from) {
  // SortArray takes the index of the last element, not a count.
  if (out.count - from >= 2) SortArray(out.items, from, out.count - 1);
  int w = from;
  for (int i = from; i < out.count; ++i)
    if (w == from || out.items[w - 1] != out.items[i]) out.items[w++] = out.items[i];
  out.count = w;
}

}  // namespace

template <class T, class P>
int PolTopo<T, P>::PolPntCount(int pol) const {
  const P* p = PolAt(pol);
  return p ? p->corners.count : 0;
}

template <class T, class P>
const int* PolTopo<T, P>::PolPntArray(int pol) const {
  const P* p = PolAt(pol);
  return p ? p->corners.items : nullptr;
}

template <class T, class P>
void PolTopo<T, P>::AllocPntPolI() {
  const int n = points->pnt.count;
  if (n == 0) return;
  // Two passes: the uses per point give each list its exact stretch of the
  // pool, then the corners are entered in polygon order.
  pntPol.Build(nullptr, n);
  ForEachCorner([&](int, int, int pnt) {
    if (pnt >= 0 && pnt < n) pntPol.Reserve(pnt);
  });
  pntPol.LayOut();
  ForEachCorner([&](int pol, int c, int pnt) {
    // The range test has to match the counting pass, so that each list receives exactly the
    // entries it reserved room for.
    if (pnt >= 0 && pnt < n) pntPol.AddInRoom(pnt, PPI{pol, c});
  });
}

template <class T, class P>
void PolTopo<T, P>::AllocPntPolI(const DynamicArray<int>& polList) {
  const int n = points->pnt.count;
  if (n == 0) return;
  pntPol.Resize(n);
  for (int k = 0; k < polList.count; ++k) AddPolPntPolI(polList.items[k]);
}

// Appends without looking for earlier entries, so adding a polygon twice lists its corners twice.
// The bound is the number of lists, not of points: a point added after the lists were sized is
// skipped.
template <class T, class P>
void PolTopo<T, P>::AddPolPntPolI(int pol) {
  const P* p = PolAt(pol);
  if (!p) return;
  for (int c = 0; c < p->corners.count; ++c) {
    const int pnt = p->corners.items[c];
    if (pnt >= 0 && pnt < pntPol.count) pntPol.Add(pnt, PPI{pol, c});
  }
}

// Finds the entries through the polygon's present corners, so call it while the polygon is still
// in its slot and before its corners change.
template <class T, class P>
void PolTopo<T, P>::RemovePol(int pol) {
  const P* p = PolAt(pol);
  if (!p) return;
  for (int c = 0; c < p->corners.count; ++c) {
    const int pnt = p->corners.items[c];
    if (pnt < 0 || pnt >= pntPol.count) continue;
    const PPI* l = pntPol.Items(pnt);
    // Runs downward because a deletion may move the last entry into the gap, and that entry has
    // then been checked already. A point used at several corners loses all its entries on the
    // first visit.
    for (int i = pntPol.Count(pnt) - 1; i >= 0; --i)
      if (l[i].pol == pol) pntPol.DeleteFast(pnt, i);
  }
}

template <class T, class P>
bool PolTopo<T, P>::IsTopoPol(int pol) const {
  const P* p = PolAt(pol);
  if (!p) return false;
  for (int c = 0; c < p->corners.count; ++c) {
    const Uses l = List(p->corners.items[c]);
    for (int i = 0; i < l.count; ++i)
      if (l.items[i].pol != pol) return true;
  }
  return false;
}

template <class T, class P>
bool PolTopo<T, P>::IsPolConnectedPol(int a, int b) const {
  const P* p = PolAt(a);
  if (!p) return false;
  for (int c = 0; c < p->corners.count; ++c) {
    const Uses l = List(p->corners.items[c]);
    for (int i = 0; i < l.count; ++i)
      if (l.items[i].pol == b) return true;
  }
  return false;
}

template <class T, class P>
int PolTopo<T, P>::PntInPolIncid(DynamicArray<int>& out, int pnt, int pol) const {
  const Uses l = List(pnt);
  for (int i = 0; i < l.count; ++i)
    if (l.items[i].pol == pol) out.Add(l.items[i].corner, 2);
  return out.count;
}

template <class T, class P>
void PolTopo<T, P>::PntIncidPolys(int pnt, DynamicArray<int>& out) const {
  const Uses l = List(pnt);
  for (int i = 0; i < l.count; ++i) {
    const int pol = l.items[i].pol;
    bool held = false;
    // The search covers everything in out, so calls for several points gather their union.
    for (int k = 0; k < out.count && !held; ++k) held = out.items[k] == pol;
    if (!held) out.Add(pol, l.count);
  }
}

template <class T, class P>
void PolTopo<T, P>::PntIncidPolys(int pnt, DynamicArray<PPI>& out) const {
  const Uses l = List(pnt);
  for (int i = 0; i < l.count; ++i) {
    bool held = false;
    for (int k = 0; k < out.count && !held; ++k) held = out.items[k].pol == l.items[i].pol;
    if (!held) out.Add(l.items[i], l.count);
  }
}

template <class T, class P>
void PolTopo<T, P>::PntIncidPnts(int pnt, DynamicArray<int>& out) const {
  const Uses l = List(pnt);
  out.ReAllocMem(out.count + 2 * l.count);
  for (int i = 0; i < l.count; ++i) {
    const P* p = PolAt(l.items[i].pol);
    if (!p || p->corners.count == 0) continue;
    const int n = p->corners.count;
    const int c = l.items[i].corner;
    // An entry may date from when the polygon had more corners.
    if (c < 0 || c >= n) continue;
    out.Add(p->corners.items[(c + 1) % n], 2);
    // Adding n keeps the index from going negative: in a square, corner 0 gives neighbours 1 and
    // 3.
    out.Add(p->corners.items[(c + n - 1) % n], 2);
  }
  SortUnique(out, 0);
}

// Starts with the polygons at the first point and strikes out those missing at each further point.
// Deletion reorders the candidates, so the result need not be the lowest index: {3, 5, 7} against
// {5, 7} leaves {7, 5} and returns 7.
template <class T, class P>
int PolTopo<T, P>::FindNPntSharedPol(const DynamicArray<int>& pnts) const {
  if (pnts.count == 0) return -1;
  DynamicArray<int> cand;
  const Uses first = List(pnts.items[0]);
  for (int i = 0; i < first.count; ++i) cand.Add(first.items[i].pol, first.count);
  for (int k = 1; k < pnts.count && cand.count > 0; ++k) {
    const Uses l = List(pnts.items[k]);
    for (int c = cand.count - 1; c >= 0; --c) {
      bool held = false;
      for (int i = 0; i < l.count && !held; ++i) held = l.items[i].pol == cand.items[c];
      if (!held) cand.DeleteFast(c);
    }
  }
  return cand.count > 0 ? cand.items[0] : -1;
}

template <class T, class P>
void PolTopo<T, P>::TwoPntIncidPolys(int a, int b, DynamicArray<SIEP>& out, bool pairs) const {
  const Uses la = List(a);
  const Uses lb = List(b);
  if (la.count == 0 || lb.count == 0) return;
  const int step = la.count > lb.count ? la.count : lb.count;
  for (int i = 0; i < la.count; ++i) {
    const PPI& ea = la.items[i];
    const P* p = PolAt(ea.pol);
    if (!p || p->corners.count == 0) continue;
    const int n = p->corners.count;
    for (int k = 0; k < lb.count; ++k) {
      const PPI& eb = lb.items[k];
      if (eb.pol != ea.pol) continue;
      SIEP rec;
      // The modulo covers the closing edge: in a square, a at corner 3 and b at corner 0 give edge
      // 3. In a polygon of two corners both tests hold and this one wins.
      if (eb.corner == (ea.corner + 1) % n)
        rec = SIEP{ea.pol, 0, ea.corner, 0};
      else if (ea.corner == (eb.corner + 1) % n)
        rec = SIEP{ea.pol, 0, eb.corner, 1};
      else
        continue;
      // For the corners 0 1 2 4 5 6 7 4 2 3, points 2 and 4 meet at edge 2 and again at edge 7;
      // the second record cancels the first. The search includes records already in out, so start
      // with an empty one when pairs is set.
      if (pairs) {
        int held = -1;
        for (int r = 0; r < out.count && held < 0; ++r)
          if (out.items[r].item == rec.item) held = r;
        if (held >= 0) {
          out.DeleteFast(held);
          continue;
        }
      }
      out.Add(rec, step);
    }
  }
}

template <class T, class P>
void PolTopo<T, P>::PolEdgIncidPolys(const PE& e, DynamicArray<int>& out) const {
  // Cleared before the checks, so an invalid edge leaves an empty result rather than an old one.
  out.Reset();
  const P* p = PolAt(e.pol);
  if (!p || e.edg < 0 || e.edg >= p->corners.count) return;
  const int n = p->corners.count;
  DynamicArray<SIEP> recs;
  TwoPntIncidPolys(p->corners.items[e.edg], p->corners.items[(e.edg + 1) % n], recs, true);
  for (int i = 0; i < recs.count; ++i) out.Add(recs.items[i].item, recs.count);
}

template <class T, class P>
int PolTopo<T, P>::PolEdgIncidPol(const PE& e) const {
  DynamicArray<int> polys;
  PolEdgIncidPolys(e, polys);
  if (polys.count != 2) return -1;
  if (polys.items[0] != e.pol) return polys.items[0];
  return polys.items[1] != e.pol ? polys.items[1] : -1;
}

template <class T, class P>
void PolTopo<T, P>::PolIncidPolys(int pol, DynamicArray<int>& out) const {
  const P* p = PolAt(pol);
  if (!p) return;
  // Only the part added here is sorted and freed of repeats; a polygon the caller already had in
  // out can appear again.
  const int from = out.count;
  for (int c = 0; c < p->corners.count; ++c) {
    const Uses l = List(p->corners.items[c]);
    for (int i = 0; i < l.count; ++i)
      if (l.items[i].pol != pol) out.Add(l.items[i].pol, 8);
  }
  SortUnique(out, from);
}

// The member templates are defined in this source file, so each further combination of T and P
// needs its own instantiation here to link.
template class PolTopo<double, Pol>;
