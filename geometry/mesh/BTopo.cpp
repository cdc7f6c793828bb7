/*
 * Grows an outline from a seed, the first listed polygon within range, by walking its edges and
 * asking the topology which polygons share each one. A listed polygon of the seed's group replaces
 * the shared edge with the rest of its corners. Each such join restarts the walk, and the growth
 * ends when a full walk joins nothing.
 */
#include "geometry/mesh/BTopo.h"

#include "foundation/containers/ArrayReorder.h"
#include "geometry/mesh/PolOutline.h"

template <class I>
void BTopo<I>::UnifyPolys(DynamicArray<I>& outline, const DynamicArray<I>& polys,
                          const DynamicArray<I>* groups) const {
  const I nPol = PolCount();
  int seed = -1;
  for (int i = 0; i < polys.count && seed < 0; ++i)
    if (polys.items[i] >= 0 && polys.items[i] < nPol) seed = polys.items[i];
  if (seed < 0) return;
  // A polygon the group list does not reach belongs to no group.
  auto groupOf = [&](I pol) -> long long {
    return pol < groups->count ? static_cast<long long>(groups->items[pol]) : -1 - static_cast<long long>(pol);
  };

  // Unlisted polygons start as joined, so a single test below passes over them and those already
  // taken.
  DynamicArray<bool> joined(nPol);
  for (int i = 0; i < nPol; ++i) joined.items[i] = true;
  for (int i = 0; i < polys.count; ++i)
    if (polys.items[i] >= 0 && polys.items[i] < nPol) joined.items[polys.items[i]] = false;

  const I* seedPnts = PolPntArray(seed);
  for (int i = 0; i < PolPntCount(seed); ++i) outline.Add(seedPnts[i], PolPntCount(seed));
  joined.items[seed] = true;
  const long long group = groups ? groupOf(seed) : 0;

  DynamicArray<SIEP> incid;
  DynamicArray<I> part;
  bool restart = true;
  while (restart) {
    restart = false;
    for (int k = 0; k < outline.count && !restart; ++k) {
      const int n = outline.count;
      const I p = outline.items[k];
      const I q = outline.items[(k + 1) % n];
      incid.Reset();
      TwoPntIncidPolys(p, q, incid, false);
      for (int r = 0; r < incid.count; ++r) {
        const SIEP& e = incid.items[r];
        if (e.item < 0 || e.item >= nPol || joined.items[e.item]) continue;
        if (groups && groupOf(e.item) != group) continue;
        const int m = PolPntCount(e.item);
        if (m < 2) continue;

        // The outline from q round to the corner before p.
        ArrayShiftFnc(outline.items, n, n - (k + 1));
        // Drops p, now last, because the polygon's run brings it back.
        --outline.count;

        // The polygon from just after the edge's first corner round to it,
        // made to run p .. q.
        joined.items[e.item] = true;
        const I* pts = PolPntArray(e.item);
        part.Reset();
        // With p = 1, q = 2, outline 1 2 3 and polygon 2 1 5 at edg 0, part is 1 5 2; without its
        // closing q it extends 2 3 to 2 3 1 5.
        for (int j = 1; j <= m; ++j) part.Add(pts[(e.edg + j) % m], m);
        if (part.items[0] != p) part.Reverse();
        --part.count;
        for (int j = 0; j < part.count; ++j) outline.Add(part.items[j], part.count);

        FixPolygonCrack<I>(nullptr, outline);
        // The corners have changed, so k, n and incid no longer fit the outline.
        restart = true;
        break;
      }
    }
  }
}

template class BTopo<int>;
