#include "tools/sketch/PolygonBuild.h"

#include "foundation/math/BBox.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Elements.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"

int BuildPolygonSet(Polys& set, DynamicArray<int>& overlapped, const Polys& targets,
                    const VectorArray<Vec3<double>, double>& chain, int sketchColor, bool join,
                    const Vec3<double>* viewAxis, double tol) {
  if (chain.count < 3) return -1;
  BBox<double> box;
  box.Set(chain.items, chain.count);
  targets.CalculateOverlapPolI(overlapped, box, tol);

  set.pnts.pnt.AddArray(targets.pnts.pnt);
  // The set holds no polygon yet: its maps start with no lists, so the
  // copied polygons' lists land at the copies' own indices. (Giving every
  // map one empty list per target polygon first would push each copy's UVs
  // onto another polygon's slot and lose them.)
  set.uvMaps.Unify(targets.uvMaps, set.pols.count);
  set.AddPolysEqualPntsUV(targets, overlapped);

  Pol fresh(set.pnts, chain);
  fresh.sketchColor = sketchColor;
  if (!set.AddPol(fresh, 1)) return -1;
  const Pol* added = set.pols.items[set.pols.count - 1];

  if (join) set.Join(tol);
  // The weld shrinks the set; polygons keep their addresses, so the new one
  // is found again by its address (or is gone).
  int index = -1;
  for (int i = 0; i < set.pols.count; ++i)
    if (set.pols.items[i] == added) index = i;
  if (index >= 0 && viewAxis) set.pols.items[index]->AlignPol(*viewAxis);
  return index;
}

void WritePolygonSet(Elements& out, Polys& set, const Polys& targets, const DynamicArray<int>& overlapped,
                     Wrap& wrap) {
  DynamicArray<int> elems;
  DynamicArray<bool> gone(out.inElems.count);
  for (int j = 0; j < gone.count; ++j) gone.items[j] = false;
  for (int k = 0; k < overlapped.count; ++k) {
    const int i = overlapped.items[k];
    const Pol* p = i >= 0 && i < targets.pols.count ? targets.pols.items[i] : nullptr;
    if (!p || p->elemI < 0) continue;
    elems.Add(p->elemI, overlapped.count);
    if (p->elemI < gone.count) gone.items[p->elemI] = true;
  }
  // An input point that no remaining element uses is deleted with the
  // removed polygons; the set's copy of it must then become a new point,
  // or its polygon would be written over a vertex that no longer exists.
  DynamicArray<bool> kept(out.inPnts.count);
  for (int p = 0; p < kept.count; ++p) kept.items[p] = false;
  for (int j = 0; j < gone.count; ++j) {
    if (gone.items[j]) continue;
    const IntListView c = out.inElems[j];
    for (int k = 0; k < c.count; ++k)
      if (c.items[k] >= 0 && c.items[k] < kept.count) kept.items[c.items[k]] = true;
  }
  for (int i = 0; i < set.pnts.pnt.count; ++i) {
    Pnt<double>& p = set.pnts.pnt.items[i];
    if (p.state != PntStateInput) continue;
    if (p.link >= 0 && p.link < kept.count && kept.items[p.link]) continue;
    p.state = PntStateNew;
    p.link = -1;
    p.host = nullptr;
  }
  out.BuildBegin(wrap);
  out.Remove(elems);
  out.WritePolys(set.pols, set.uvMaps, nullptr);
}
