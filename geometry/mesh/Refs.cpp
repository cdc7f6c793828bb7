#include "geometry/mesh/Refs.h"

#include "geometry/mesh/Elements.h"

Refs::Refs(Elements& e, const VectorArray<Vec3<double>, double>& points, const IntLists& elements) : el(e) {
  pnts.AddArray(points);
  elems.ReAllocMem(elements.count);
  for (int j = 0; j < elements.count; ++j) {
    DynamicArray<int>* l = elems.AddEmptyM(elements.count);
    const IntListView corners = elements[j];
    l->ReAllocMem(corners.count);
    for (int c : corners) l->AddFast(c);
  }
}

void Refs::Move(const Vec3<double>& v) {
  for (int i = 0; i < pnts.count; ++i) pnts.items[i] += v;
}

void Refs::Write() {
  DynamicArray<st_GCoreVertex*> handles(RoomFor{pnts.count});
  for (int i = 0; i < pnts.count; ++i) handles.Add(el.WritePnt(pnts.items[i]), pnts.count);
  DynamicArray<st_GCorePolygon*> pols(RoomFor{elems.count});
  DynamicArray<st_GCoreVertex*> corners;
  for (int e = 0; e < elems.count; ++e) {
    const DynamicArray<int>* l = elems.items[e];
    if (!l) continue;
    corners.Reset();
    for (int c = 0; c < l->count; ++c) {
      const int p = l->items[c];
      corners.Add(p >= 0 && p < handles.count ? handles.items[p] : nullptr, l->count);
    }
    pols.Add(el.WriteElem(e, corners), elems.count);
  }
  if (elems.count > 0) el.WriteOldPntMaps(handles, pols);
}
