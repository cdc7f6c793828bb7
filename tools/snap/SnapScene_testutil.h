#pragma once
// Scenes for the snap engine's pick tests: an engine over an empty element
// container with the default settings (snap radius 10), an event in a
// viewport of pixel size 0.01 (a reach of 0.1 in orthographic views), and
// builders of curves, polygons, flat and NURBS surfaces and cube volumes.

#include <initializer_list>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/GridStorage.h"
#include "foundation/math/PAxis.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/QuadElem.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "options/OptLeg.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/snap/CSnap.h"

class SnapScene {
 public:
  using V3 = Vec3<double>;

  SnapScene() : opt(DefaultSnapSettings()), snap(elements, opt) {
    vp.pixSize = 0.01;
    ev.vpt = &vp;
  }

  static SNAP_OPTIONS DefaultSnapSettings() {
    OptLeg leg;
    return leg.Snap;
  }

  // A principal view with the cursor at `at` (the ray runs along -z; only
  // the view's two axes count).
  void Ortho(e_PAxis axis, const V3& at) {
    vp.pAxis = axis;
    ev.ray = BRay<double>(at, V3(0, 0, -1));
  }
  // Camera at (0, 0, 10) looking down -z, y up on the screen; the cursor
  // ray from the camera through `through`, starting one unit in front of
  // the camera.
  void Free(const V3& through = V3(0, 0, 0)) {
    vp.pAxis = PAXIS_FREE;
    const V3 cam(0, 0, 10);
    vp.camRay = BRay<double>(cam, V3(0, 0, -1));
    vp.frame.I = V3(1, 0, 0);
    vp.frame.J = V3(0, 1, 0);
    vp.frame.K = V3(0, 0, -1);
    const V3 d = (through - cam).Unit();
    ev.ray = BRay<double>(cam + d * (1.0 / -d.z), d);
  }

  // A curve of line segments through pts; its index.
  int Chain(std::initializer_list<V3> pts) {
    const V3* p = pts.begin();
    const int c = snap.curs.AddLine(p[0], p[1], -1, 4);
    for (size_t k = 2; k < pts.size(); ++k) snap.curs.AddLineSeg(c, p[k - 1], p[k], 4);
    snap.GeomChanged();  // the engine's geometry is edited in place
    return c;
  }
  int Pnt(const V3& p) { return snap.polys->pnts.AddNewPoint(p, 8); }
  // A polygon over new points; its index.
  int Polygon(std::initializer_list<V3> pts) {
    DynamicArray<int> idx;
    for (const V3& p : pts) idx.Add(Pnt(p), 8);
    snap.polys->AddPol(idx, 4);
    snap.GeomChanged();
    return snap.polys->pols.count - 1;
  }
  // A flat surface whose loop of line edges runs through the given points.
  int FlatSurf(const std::vector<int>& idx) {
    Points<double>& points = snap.polys->pnts;
    Container<BaseSegment<double>> segs;
    const int n = static_cast<int>(idx.size());
    for (int k = 0; k < n; ++k)
      segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity,
                                  static_cast<BaseSegment<double>*>(new LineSegment<double>(points, idx[k], idx[(k + 1) % n])),
                                  8);
    return AddSurf(new FSurf<double>(points, segs));
  }
  int FlatSurf(std::initializer_list<V3> pts) {
    std::vector<int> idx;
    for (const V3& p : pts) idx.push_back(Pnt(p));
    return FlatSurf(idx);
  }
  // A NURBS surface over a grid of point indices (rows along U).
  int Patch(const std::vector<std::vector<int>>& rows) {
    DynamicGrid<int> g;
    const int nu = static_cast<int>(rows.size()), nv = static_cast<int>(rows[0].size());
    AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, nu, nv);
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) g.rows[i][j] = rows[i][j];
    auto* ns = new NurbsSurface<double>(snap.polys->pnts);
    ns->AllocGrid(g);
    ns->AllocEdg();
    ns->RefreshBox();
    return AddSurf(new NSurf<double>(snap.polys->pnts, ns));
  }
  // An n x n lattice of points (i, j, 0) and the (n - 1)^2 bilinear patches
  // over it, patch (a, b) = [a, a + 1] x [b, b + 1] at index a * (n - 1) + b.
  void PatchGrid(int n) {
    std::vector<std::vector<int>> lat(n, std::vector<int>(n));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) lat[i][j] = Pnt(V3(i, j, 0));
    for (int a = 0; a + 1 < n; ++a)
      for (int b = 0; b + 1 < n; ++b)
        Patch({{lat[a][b], lat[a][b + 1]}, {lat[a + 1][b], lat[a + 1][b + 1]}});
  }
  // A closed box volume between lo and hi, its six faces facing out.
  void Cube(const V3& lo, const V3& hi) {
    Polys box(elements);
    int p[8];
    for (int k = 0; k < 8; ++k)
      p[k] = box.pnts.AddNewPoint(V3(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z), 8);
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
      DynamicArray<int> idx;
      for (int k : f) idx.Add(p[k], 4);
      box.AddPol(idx, 8);
    }
    snap.volumes.AddObject(box, false, 4, nullptr);
  }
  // The picks of the stored snap points, in order.
  std::vector<const GeomPick<double>*> Picks() const {
    std::vector<const GeomPick<double>*> out;
    for (int k = 0; k < snap.snapRes.snapPnts.count; ++k) out.push_back(snap.snapRes.snapPnts.items[k]->pick.Obj());
    return out;
  }

  QuadElem elements;
  SNAP_OPTIONS opt;
  CSnap snap;
  RecordingViewport vp;
  PlainEvent ev;

 private:
  int AddSurf(Surf<double>* f) {
    Container<Surf<double>>& s = snap.polys->surfs;
    s.items = MoveItemToCont(s.items, s.count, s.capacity, f, 4);
    snap.GeomChanged();
    return s.count - 1;
  }
};
