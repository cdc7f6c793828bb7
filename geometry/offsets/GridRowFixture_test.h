#pragma once
// A row of grid offset surfaces and the edges between them, for the tests
// of the walks along such rows.

#include <functional>
#include <memory>
#include <vector>

#include "geometry/offsets/GOSur.h"
#include "geometry/offsets/OSur.h"

// Grid offset surfaces side by side along u: edge k runs between surface
// k-1 (its edge 1, seeing it reversed) and surface k (its edge 3). With
// ring set the last surface closes onto the first. No surface geometry is
// needed: the walks read only the edge maps.
struct GridRowFixture {
  std::vector<std::unique_ptr<GOSur<double>>> surfs;
  Container<Edge<double>> edges;

  GridRowFixture(int nSurf, bool ring, const std::function<Edge<double>*()>& make = [] { return new Edge<double>(); }) {
    for (int k = 0; k < nSurf; ++k) {
      surfs.push_back(std::make_unique<GOSur<double>>(nullptr));
      surfs.back()->AllocESur(4);
    }
    const int nEdge = ring ? nSurf : nSurf + 1;
    for (int k = 0; k < nEdge; ++k) {
      Edge<double>* e = make();
      e->index = k;
      if (k < nSurf) Link(e->left, e->leftSur, k, 3);
      if (k > 0 || ring) Link(e->right, e->rightSur, (k + nSurf - 1) % nSurf, 1);
      edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, e, nEdge);
    }
    for (int k = 0; k < nSurf; ++k) {
      surfs[k]->edgMap.items[3] = FwdEdgI{k, 0};
      surfs[k]->edgMap.items[1] = FwdEdgI{(k + 1) % nEdge, 1};
    }
  }
  void Link(SurfEdgTopo& side, ESur<double>*& sur, int s, int edg) {
    side.elem = s;
    side.ih = 0;
    side.edg = edg;
    sur = surfs[s].get();
  }
  std::vector<int> Row(int start, bool& closed) const {
    DynamicArray<FwdEdgI> row;
    closed = Edge<double>::CalcEdgGridRow(row, edges, FwdEdgI{start, 0});
    std::vector<int> v;
    for (int i = 0; i < row.count; ++i) v.push_back(row.items[i].edge);
    return v;
  }
};
