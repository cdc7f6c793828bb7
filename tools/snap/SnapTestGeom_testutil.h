#pragma once
// A snap engine with default legacy settings over an empty element
// container, a viewport of pixel size 0.01 (reach 0.1 at the default radius
// of 10 pixels), an event in it, a work plane, and builders of small
// geometry for the refinement and projection-ray tests.

#include <gtest/gtest.h>

#include <initializer_list>

#include "geometry/curves/LineSegment.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/QuadElem.h"
#include "geometry/surfaces/FSurf.h"
#include "options/OptLeg.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Ucs.h"

class SnapGeomTest : public ::testing::Test {
 protected:
  using V3 = Vec3<double>;

  SnapGeomTest() : snap(elements, opt), res(snap.snapRes) {
    vp.pixSize = 0.01;
    ev.vpt = &vp;
  }

  static SNAP_OPTIONS Defaults() {
    OptLeg leg;
    return leg.Snap;
  }
  // An orthographic view along axis with the cursor at `at`.
  void Ortho(e_PAxis axis, const V3& at) {
    vp.pAxis = axis;
    V3 d;
    d[axis % 3] = -1;
    ev.ray = BRay<double>(at, d);
  }
  // The world XY plane (origin o) linked and in use.
  void UsePlane(const V3& o = V3()) {
    plane.valid = true;
    plane.csys = CSys<double>();
    plane.csys.origin = o;
    SSlave<Ucs> link;
    link = &plane;
    res.InitializeWorkplane(ev, link, true, nullptr);
  }
  // A curve of line segments through pts; its index.
  int Chain(std::initializer_list<V3> pts) {
    const V3* p = pts.begin();
    const int c = snap.curs.AddLine(p[0], p[1], -1, 4);
    for (size_t k = 2; k < pts.size(); ++k) snap.curs.AddLineSeg(c, p[k - 1], p[k], 4);
    return c;
  }
  // A polygon over the given point indices, adding points for the
  // positions; its index.
  int Polygon(std::initializer_list<V3> pts) {
    DynamicArray<int> idx;
    for (const V3& p : pts) idx.Add(snap.polys->pnts.AddNewPoint(p, 8), 8);
    EXPECT_TRUE(snap.polys->AddPol(idx, 4));
    return snap.polys->pols.count - 1;
  }
  int PolygonOf(std::initializer_list<int> idx) {
    DynamicArray<int> list;
    for (int i : idx) list.Add(i, 8);
    EXPECT_TRUE(snap.polys->AddPol(list, 4));
    return snap.polys->pols.count - 1;
  }
  // A flat surface whose single loop runs through pts; its index.
  int Surface(std::initializer_list<V3> pts) {
    Points<double>& points = snap.polys->pnts;
    DynamicArray<int> idx;
    for (const V3& p : pts) idx.Add(points.AddNewPoint(p, 8), 8);
    Container<BaseSegment<double>> segs;
    for (int k = 0; k < idx.count; ++k)
      segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity,
                                  static_cast<BaseSegment<double>*>(
                                      new LineSegment<double>(points, idx[k], idx[(k + 1) % idx.count])),
                                  8);
    auto* f = new FSurf<double>(points, segs);
    Polys& ps = *snap.polys;
    ps.surfs.items = MoveItemToCont(ps.surfs.items, ps.surfs.count, ps.surfs.capacity, static_cast<Surf<double>*>(f), 4);
    return ps.surfs.count - 1;
  }
  // A snap point at p, stored whatever the reach; its index.
  Index Keep(const V3& p) {
    Index i(res.snapPnts.count);
    res.snapPnts.items =
        MoveItemToCont(res.snapPnts.items, res.snapPnts.count, res.snapPnts.capacity, new SnapPnt(p, 0.0), 4);
    res.best.value = i.value;
    return i;
  }
  static void ExpectNear(const V3& a, const V3& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
  }

  QuadElem elements;
  SNAP_OPTIONS opt = Defaults();
  CSnap snap;
  SnapRes& res;
  RecordingViewport vp;
  PlainEvent ev;
  Ucs plane;
};
