/*
 * Pools the positions of all batches in one array and lets each entry index into that pool, so a
 * move or transformation reaches every polygon at once. Write reads the positions as they stand,
 * so transformations have to come before it.
 */
#include "geometry/mesh/Refs.h"

#include "foundation/math/CSys.h"
#include "geometry/mesh/Elements.h"

Refs::Refs(Elements& e, const VectorArray<Vec3<double>, double>& points, const Container<DynamicArray<int>>& elements)
    : el(e) {
  AddRefs(points, elements);
}

Refs::Refs(Elements& e, const VectorArray<Vec3<double>, double>& points, const IntLists& elements) : el(e) {
  AddRefs(points, elements);
}

Refs::~Refs() = default;

// Shifts batch-local corners into the pool: with 3 positions already held, {2, 0, 1} becomes {5,
// 3, 4}.
Ref* Refs::NewRef(int element, int shift, const int* corners, int n, int growth) {
  Ref* r = refs.AddEmptyM(growth);
  r->positions = &pnts;
  r->element = element;
  r->points.ReAllocMem(n);
  for (int c = 0; c < n; ++c) r->points.AddFast(corners[c] + shift);
  return r;
}

RefsBatch Refs::AddRefs(const VectorArray<Vec3<double>, double>& points,
                        const Container<DynamicArray<int>>& elements) {
  // Taken before anything is appended. The count includes empty slots, so a batch of one empty
  // slot and one triangle reports 2 but adds one entry.
  const RefsBatch batch{refs.count, elements.count};
  // Must be read before AddArray, which changes pnts.count.
  const int shift = pnts.count;
  pnts.AddArray(points);
  refs.ReAllocMem(refs.count + elements.count);
  for (int j = 0; j < elements.count; ++j) {
    const DynamicArray<int>* l = elements.items[j];
    if (l) NewRef(j, shift, l->items, l->count, elements.count);
  }
  return batch;
}

// These lists have no empty slots, so a list without corners still adds an entry.
RefsBatch Refs::AddRefs(const VectorArray<Vec3<double>, double>& points, const IntLists& elements) {
  const RefsBatch batch{refs.count, elements.count};
  const int shift = pnts.count;
  pnts.AddArray(points);
  refs.ReAllocMem(refs.count + elements.count);
  for (int j = 0; j < elements.count; ++j) {
    const IntListView corners = elements[j];
    NewRef(j, shift, corners.items, corners.count, elements.count);
  }
  return batch;
}

void Refs::Move(const Vec3<double>& v) {
  for (int i = 0; i < pnts.count; ++i) pnts.items[i] += v;
}

void Refs::TransfCStoWORLD(const CSys<double>& cs) {
  for (int i = 0; i < pnts.count; ++i) {
    // The source is copied first because the result goes into the same element.
    const Vec3<double> l = pnts.items[i];
    cs.CalcPntCsToWorld(pnts.items[i], l);
  }
}

void Refs::Write() {
  // One handle per position in the same order, so a position index also serves as a handle index.
  DynamicArray<st_GCoreVertex*> handles(RoomFor{pnts.count});
  for (int i = 0; i < pnts.count; ++i) handles.Add(el.WritePnt(pnts.items[i]), pnts.count);
  DynamicArray<st_GCorePolygon*> pols(RoomFor{refs.count});
  DynamicArray<st_GCoreVertex*> corners;
  for (int e = 0; e < refs.count; ++e) {
    const Ref* r = refs.items[e];
    if (!r) continue;
    corners.Reset();
    for (int c = 0; c < r->points.count; ++c) {
      const int p = r->points.items[c];
      // A bad index keeps its place in the polygon: with two positions, {0, 1, 7} becomes first,
      // second, null.
      corners.Add(p >= 0 && p < handles.count ? handles.items[p] : nullptr, r->points.count);
    }
    pols.Add(el.WriteElem(r->element, corners), refs.count);
  }
  // New point i takes the maps of input point i modulo the input point
  // count: with no input points there is nothing to take them from.
  if (refs.count > 0 && el.inPnts.count > 0) el.WriteOldPntMaps(handles, pols);
}
