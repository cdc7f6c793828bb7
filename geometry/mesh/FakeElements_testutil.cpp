/*
 * Holds a small input mesh for tests and records what is written back instead of passing it to a
 * host. A written point's handle is its position in writtenPnts plus one, so Number can turn the
 * corners given to WriteElem back into indices. Curve, polygon and surface writes each add one
 * Call to the list that removals also use, which keeps their relative order.
 */
#include "geometry/mesh/FakeElements_testutil.h"

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Surf.h"

namespace mesh_test {

int FakeElements::AddPnt(const Vec3<double>& p) {
  inPnts.Add(p, 8);
  return inPnts.count - 1;
}

int FakeElements::AddElem(std::initializer_list<int> corners, unsigned kind) {
  inElems.AddList(corners.begin(), static_cast<int>(corners.size()));
  // Elements put straight into inElems get kind 0 here, so kinds stays indexed by element.
  kinds.resize(inElems.count, 0u);
  kinds[inElems.count - 1] = kind;
  return inElems.count - 1;
}

st_GCoreVertex* FakeElements::WritePnt(const Vec3<double>& pos) {
  writtenPnts.push_back(pos);
  // The size after the push is the handle: the first point gives 1, so no written point has a null
  // handle.
  return reinterpret_cast<st_GCoreVertex*>(static_cast<std::uintptr_t>(writtenPnts.size()));
}

st_GCoreVertex* FakeElements::WritePnt(Points<double>& pts, int pnt) {
  if (pnt < 0 || pnt >= pts.pnt.count) return nullptr;
  Pnt<double>& p = pts.pnt.items[pnt];
  // link keeps the 0-based number, so a point with link 4 gives handle 5 again and nothing new is
  // recorded.
  if (p.state == PntStateWritten) return reinterpret_cast<st_GCoreVertex*>(static_cast<std::uintptr_t>(p.link + 1));
  st_GCoreVertex* h = WritePnt(p.pos);
  // Marking the point makes polygons that share it receive the same handle.
  p.state = PntStateWritten;
  p.link = Number(h);
  return h;
}

st_GCorePolygon* FakeElements::WriteElem(int elem, const DynamicArray<st_GCoreVertex*>& corners) {
  ElemWrite w{elem, {}};
  // A null handle is recorded as -1, which keeps the corner positions aligned.
  for (st_GCoreVertex* c : corners) w.corners.push_back(Number(c));
  writtenElems.push_back(w);
  return reinterpret_cast<st_GCorePolygon*>(static_cast<std::uintptr_t>(writtenElems.size()));
}

void FakeElements::WriteCurs(Container<Cur>& curs, Points<double>&, DynamicArray<int>* subset) {
  Call call{'C', -1, {}, {}};
  const int n = subset ? subset->count : curs.count;
  for (int k = 0; k < n; ++k) {
    // Subset entries are indices into curs. Bad indices and null curves are skipped, so the call
    // may hold fewer items than the subset, while items and elems stay parallel.
    const int i = subset ? subset->items[k] : k;
    if (i < 0 || i >= curs.count || !curs.items[i]) continue;
    const Cur& c = *curs.items[i];
    std::vector<Vec3<double>> cps;
    for (int s = 0; s < c.segs.count; ++s) {
      const BaseSegment<double>* seg = c.segs.items[s];
      if (!seg) continue;
      // Once positions exist, a segment's first control point is taken as the previous one's end
      // and dropped: two segments of 4 points give 7 positions.
      for (int j = cps.empty() ? 0 : 1; j < seg->Count(); ++j) {
        Vec3<double> p;
        seg->CalcCp(p, j);
        cps.push_back(p);
      }
    }
    call.items.push_back(cps);
    call.elems.push_back(c.srcElem);
  }
  calls.push_back(call);
}

void FakeElements::WritePolys(Container<Pol>& pols, const PolysUVMaps&, const DynamicArray<int>* subset) {
  Call call{'P', -1, {}, {}};
  const int n = subset ? subset->count : pols.count;
  for (int k = 0; k < n; ++k) {
    const int i = subset ? subset->items[k] : k;
    if (i < 0 || i >= pols.count || !pols.items[i]) continue;
    const Pol& p = *pols.items[i];
    std::vector<Vec3<double>> corners;
    for (int c = 0; c < p.corners.count; ++c) {
      const int v = p.corners.items[c];
      // A corner that names no point is stored as a default position, so the recorded corner count
      // still equals the polygon's.
      corners.push_back(p.points && v >= 0 && v < p.points->pnt.count ? p.points->pnt.items[v].pos
                                                                       : Vec3<double>());
    }
    call.items.push_back(corners);
    call.elems.push_back(p.elemI);
  }
  calls.push_back(call);
}

void FakeElements::WriteSurfaces(Container<Surf<double>>& surfs, Points<double>&) {
  Call call{'S', -1, {}, {}};
  for (int i = 0; i < surfs.count; ++i)
    if (surfs.items[i]) {
      // The empty entry keeps items as long as elems.
      call.items.emplace_back();
      call.elems.push_back(surfs.items[i]->elemI);
    }
  calls.push_back(call);
}

// Builds the lists in two passes, since Allocate needs the number of entries per point before Put
// can store them. For elements 0 1 2 and 0 2 3, point 0 gets elements 0 and 1, and point 1 only
// element 0. An element that repeats a point is entered once per corner.
void FakeElements::FillPntElems() {
  pntElems.Begin(inPnts.count);
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < inElems.count; ++k)
      for (int c = 0; c < inElems.Size(k); ++c) {
        const int p = inElems[k][c];
        if (pass == 0)
          pntElems.Count(p);
        else
          pntElems.Put(p, k);
      }
    if (pass == 0) pntElems.Allocate();
  }
}

}  // namespace mesh_test
