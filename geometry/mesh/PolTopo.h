#pragma once
// PolTopo<T, P>: for every point of a polygon set the polygon corners that
// use it, and the adjacency questions answered from that: which polygons
// share a point or an edge, the points joined to a point, the polygon on
// the other side of an edge. It owns none of the polygons or points.
//
// The lists follow the polygons only through AllocPntPolI, AddPolPntPolI and
// RemovePol; a corner naming a point beyond the lists is not entered, and
// queries about such a point or polygon answer nothing.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/mesh/BTopo.h"
#include "geometry/mesh/PntLists.h"

template <class T>
class Points;

// A corner: polygon index and its position in the polygon's corner list.
struct PPI {
  std::int32_t pol = -1;
  std::int32_t corner = -1;
};

// An edge: polygon index and edge index.
struct PE {
  std::int32_t pol = -1;
  std::int32_t edg = -1;
};

// Per point, the corners using it.
using PntPolLists = PntLists<PPI>;

template <class T, class P>
class PolTopo : public BTopo<int> {
 public:
  Container<P>* pols;                 // not owned
  Points<T>* points;                  // not owned
  PntPolLists pntPol;                 // per point, the corners using it

  PolTopo(Container<P>& polygons, Points<T>& pts) : pols(&polygons), points(&pts) {}
  ~PolTopo() override = default;

  int PolCount() const override { return pols->count; }
  // 0 and null for an empty slot or an index outside the set.
  int PolPntCount(int pol) const override;
  const int* PolPntArray(int pol) const override;
  // For each corner pair of one polygon with a at corner ca and b at corner
  // cb: {pol, 0, ca, 0} when b follows a, {pol, 0, cb, 1} when a follows b.
  // With pairs, a second record of a polygon already listed removes the
  // first (the last record moving into its place) and is dropped: a polygon
  // that runs the edge twice, across a bridge, is not listed.
  void TwoPntIncidPolys(int a, int b, DynamicArray<SIEP>& out, bool pairs) const override;

  // One empty list per point, then every filled polygon slot entered.
  // Nothing on an empty point container.
  void AllocPntPolI();
  // Only the listed polygons entered: the lists sized to the point count
  // (lists of existing points keep their entries, lists past the count
  // go, missing ones come empty), then each listed polygon that exists
  // added. Indices naming no polygon are skipped; nothing on an empty
  // point container. Meant for a topology still empty.
  void AllocPntPolI(const DynamicArray<int>& polList);
  void AddPolPntPolI(int pol);
  void RemovePol(int pol);

  // Some point of the polygon is used by another polygon.
  bool IsTopoPol(int pol) const;
  // Some point of polygon a lists polygon b (a with itself when one of its
  // points is entered); false for a polygon without points.
  bool IsPolConnectedPol(int a, int b) const;
  // Appends each corner position at which pol uses pnt; the new count.
  int PntInPolIncid(DynamicArray<int>& out, int pnt, int pol) const;
  // Appends each polygon using pnt that out does not hold yet, in list
  // order (the PPI form keeps the first corner per polygon).
  void PntIncidPolys(int pnt, DynamicArray<int>& out) const;
  void PntIncidPolys(int pnt, DynamicArray<PPI>& out) const;
  // The points joined to pnt by a polygon edge, ascending, without repeats;
  // out must be empty.
  void PntIncidPnts(int pnt, DynamicArray<int>& out) const;
  // A polygon using every listed point; -1 for none or an empty list.
  int FindNPntSharedPol(const DynamicArray<int>& pnts) const;
  // The polygons of TwoPntIncidPolys(edge's points, pairs) in out.
  void PolEdgIncidPolys(const PE& e, DynamicArray<int>& out) const;
  // The polygon on the other side of the edge; -1 unless exactly two
  // polygons run it.
  int PolEdgIncidPol(const PE& e) const;
  // The other polygons sharing a point with pol, ascending, without repeats.
  void PolIncidPolys(int pol, DynamicArray<int>& out) const;

 private:
  const P* PolAt(int pol) const {
    return pol >= 0 && pol < pols->count ? pols->items[pol] : nullptr;
  }
  // f(pol, corner, pnt) for every corner of every filled slot, in order.
  // Each polygon is a separate heap object with its corners in a block of
  // their own; a set larger than the cache misses on both for every
  // polygon, so they are fetched a few polygons ahead.
  template <class F>
  void ForEachCorner(F f) const {
    constexpr int kAhead = 8;
    P* const* items = pols->items;
    const int m = pols->count;
    for (int i = 0; i < m; ++i) {
      if (i + 2 * kAhead < m && items[i + 2 * kAhead]) __builtin_prefetch(&items[i + 2 * kAhead]->corners);
      if (i + kAhead < m && items[i + kAhead]) __builtin_prefetch(items[i + kAhead]->corners.items);
      const P* p = items[i];
      if (!p) continue;
      const int* c = p->corners.items;
      for (int k = 0, nc = p->corners.count; k < nc; ++k) f(i, k, c[k]);
    }
  }
  // The corners at pnt, as [first, first + n); none for a point the
  // lists do not cover.
  struct Uses {
    const PPI* items = nullptr;
    int count = 0;
  };
  Uses List(int pnt) const {
    if (pnt < 0 || pnt >= pntPol.count) return {};
    return {pntPol.Items(pnt), pntPol.Count(pnt)};
  }
};
