// Turning one input element into a polygon of a polygon set.

#include "geometry/mesh/Elements.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Points.h"

Pol* Elements::AcquirePolygon(Points<double>& pts, int elem, DynamicArray<int>& table) {
  if (elem < 0 || elem >= inElems.count) return nullptr;
  const IntListView corners = inElems[elem];
  // A corner naming no input point is left out; decide before anything is
  // copied so that a refused element leaves pts and table as they were.
  int valid = 0;
  for (int c = 0; c < corners.count; ++c)
    if (corners.items[c] >= 0 && corners.items[c] < inPnts.count) ++valid;
  if (valid < 2) return nullptr;
  if (table.count < inPnts.count) {
    const int old = table.count;
    table.ReAlloc(inPnts.count);
    for (int i = old; i < table.count; ++i) table.items[i] = -1;
  }
  Pol* p = new Pol(pts, nullptr, 0);
  p->corners.ReAllocMem(valid);
  // Every corner is kept, consecutive repeats included: the polygon is the
  // element as the host holds it.
  for (int c = 0; c < corners.count; ++c) {
    const int i = corners.items[c];
    if (i < 0 || i >= inPnts.count) continue;
    // A full point array grows by the input's size at once (never more points
    // than that come through one table): one-by-one growth reallocated the
    // array for every point read.
    if (table.items[i] == -1) table.items[i] = pts.AddElemPoint(inPnts.items[i], i, inPnts.count);
    p->corners.Add(table.items[i], valid);
  }
  p->RefreshBox();
  p->SetElemSketchMat(elem, SketchColor(elem), MatI(elem), -1);
  return p;
}
