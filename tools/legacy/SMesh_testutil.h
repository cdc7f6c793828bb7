#pragma once
// Small models for the edge mesh and offset engine tests: flat surfaces
// over closed polylines of points, NURBS patches over point grids, and the
// handles the tools hand the mesh (a pick of an edge with a distance).

#include <initializer_list>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "tools/legacy/HndParam.h"
#include "tools/legacy/SMesh.h"

namespace smesh_test {

using V3 = Vec3<double>;
constexpr double kNoT = GeomPick<double>::kUnsetT;

struct Model {
  mesh_test::FakeElements e;
  Polys m{e};

  int P(double x, double y, double z = 0) { return m.pnts.AddNewPoint(V3(x, y, z), 16); }
  const V3& At(int p) const { return m.pnts.pnt.items[p].pos; }

  // A flat surface bounded by the closed polyline through the points, with
  // a hole per further ring; its index.
  int Flat(const std::vector<int>& outer, const std::vector<std::vector<int>>& holes = {}) {
    NurbsCurve<double> loop(m.pnts, Idx(outer), true);
    auto* f = new FSurf<double>(m.pnts, loop.segs);
    for (const std::vector<int>& h : holes) {
      NurbsCurve<double> ring(m.pnts, Idx(h), true);
      f->AddHole(ring.segs, 2)->closed = true;
    }
    return AddSurf(f);
  }
  // A flat surface bounded by one segment (taken over).
  int FlatOf(BaseSegment<double>* seg) {
    Container<BaseSegment<double>> segs;
    segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, seg, 1);
    return AddSurf(new FSurf<double>(m.pnts, segs));
  }
  // A NURBS patch over rows[i][j] (i along u, j along v): edge 0 runs
  // rows[0][0] -> rows[last][0], edge 1 up the last row, edge 2 back along
  // the last column, edge 3 down the first row.
  int Patch(const std::vector<std::vector<int>>& rows) {
    DynamicGrid<int> g;
    const int nu = static_cast<int>(rows.size()), nv = static_cast<int>(rows[0].size());
    AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, nu, nv);
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) g.rows[i][j] = rows[i][j];
    auto* ns = new NurbsSurface<double>(m.pnts);
    ns->AllocGrid(g);
    ns->AllocEdg();
    return AddSurf(new NSurf<double>(m.pnts, ns));
  }
  // The bilinear patch a (start of edge 0), b, c, d.
  int Patch(int a, int b, int c, int d) { return Patch({{a, d}, {b, c}}); }

  int AddSurf(Surf<double>* s) {
    m.surfs.items = MoveItemToCont(m.surfs.items, m.surfs.count, m.surfs.capacity, s, 8);
    return m.surfs.count - 1;
  }
  const BaseSegment<double>& Edge(int s, int ih, int e) const { return *(*m.surfs.items[s])[ih].items[e]; }

  static DynamicArray<int> Idx(const std::vector<int>& v) {
    DynamicArray<int> a;
    for (int i : v) a.Add(i, 8);
    return a;
  }
};

// Handles: a pick (taken over) with a distance.
inline void AddHandle(Container<HndParam>& hs, GeomPick<double>* pick, double d) {
  hs.items = MoveItemToCont(hs.items, hs.count, hs.capacity, new HndParam(pick, d), 4);
}
inline void AddEdgeHandle(Container<HndParam>& hs, int surf, int ih, int edg, double d = 0) {
  AddHandle(hs, new ESurPick<double>(surf, ih, edg, -1, kNoT), d);
}

// The mesh built from the handles; the model surfaces that got records.
inline DynamicArray<int> Build(SMesh& mesh, Container<HndParam>& hs) {
  DynamicArray<int> removed;
  mesh.AllocFromEdges(removed, hs);
  return removed;
}

// The mesh edge whose segment runs between model points a and b (either
// way); null for none.
inline SEdg* EdgeBetween(const SMesh& mesh, int a, int b) {
  for (int i = 0; i < mesh.edgs.count; ++i) {
    SEdg* e = mesh.edgs.items[i];
    const BaseSegment<double>* s = e->seg.Obj();
    if (!s || s->Count() < 2) continue;
    const int p = s->Pnt(0), q = s->Pnt(s->Count() - 1);
    if ((p == a && q == b) || (p == b && q == a)) return e;
  }
  return nullptr;
}

// The record of model surface surf; null for none.
inline SPol* PolOf(const SMesh& mesh, const Model& model, int surf) {
  for (int i = 0; i < mesh.pols.count; ++i)
    if (mesh.pols.items[i]->surf == model.m.surfs.items[surf]) return mesh.pols.items[i];
  return nullptr;
}

// The corner of record pol at model point p; null for none.
inline SPnt* CornerAt(const SPol* pol, int p) {
  if (!pol) return nullptr;
  for (int i = 0; i < pol->pnts.count; ++i)
    for (int k = 0; k < pol->pnts.items[i]->count; ++k)
      if (pol->pnts.items[i]->items[k]->PntI() == p) return pol->pnts.items[i]->items[k];
  return nullptr;
}

// The mesh point of every corner of island ih, in corner order.
inline std::vector<int> CornerPoints(const SPol& pol, int ih) {
  std::vector<int> out;
  for (int k = 0; k < pol.pnts.items[ih]->count; ++k) out.push_back(pol.pnts.items[ih]->items[k]->PntI());
  return out;
}

}  // namespace smesh_test
