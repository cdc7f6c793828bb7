// The clone engine's random and rail placements (spray over a disc or over
// picked polygons, the clone surface cache, copies along a rail) and the
// library copies, which place the store's current shape.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "foundation/math/Rand.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/clone/Clone.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/library/LibraryStore_testutil.h"
#include "tools/library/ShapeBuild_testutil.h"
#include "tools/snap/Ucs.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;

void ExpectNear(const V3& a, const V3& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A source whose first point is where the spray's source system sits: the
// middle of its box in the work plane, at its lowest level.
struct SprayFixture {
  SprayFixture() : clone(el), surface(surfEl) {
    saved = RandInt::state;
    RandInt::Seed(77);
    ucs.Alloc(CSys<double>());
    for (const V3& p : {V3(0, 0, 0), V3(0.1, 0, 0), V3(-0.1, 0, 0), V3(0, 0.1, 0), V3(0, -0.1, 0)}) el.AddPnt(p);
    el.AddElem({1, 3, 2});
  }
  ~SprayFixture() { RandInt::state = saved; }
  int Copies() const { return static_cast<int>(el.writtenElems.size()); }
  // Where copy k's first point went: the copy's placement origin.
  V3 Origin(int k) const { return el.writtenPnts.at(k * 5); }
  // The work plane taken from face `face` of the surface object's unit box.
  void PickFace(int face) { ucs.SetObjPick(surface, PolPick<double>(face, 0, -1, -1, GeomPick<double>::kUnsetT)); }

  std::uint64_t saved = 0;
  FakeElements el;
  Clone clone;
  FakeElements surfEl;
  GObj surface;
  Ucs ucs;
};

TEST(CloneSpray, DensityOverTheDiscCountsTheArea) {
  SprayFixture f;
  f.clone.Spray(V3(), 1.0, 1, 10, 0, 0, 1, 1, CLONEAREA_DISC, nullptr, f.ucs);
  EXPECT_EQ(f.Copies(), 31);  // 10 x pi, truncated
  for (int k = 0; k < f.Copies(); ++k) {
    const V3 o = f.Origin(k);
    EXPECT_LE(std::hypot(o.x, o.y), 1.0 + 1e-12);
    EXPECT_EQ(o.z, 0.0);
    // Without a turn or scale the copy is the source moved.
    ExpectNear(f.el.writtenPnts[k * 5 + 1] - o, V3(0.1, 0, 0));
  }
}

TEST(CloneSpray, DiscCopiesSpreadEvenlyAroundTheCentre) {
  SprayFixture f;
  const V3 centre(5, -3, 0);
  const int n = 4000;
  f.clone.Spray(centre, 2.0, 0, n, 1, 1, 0.5, 2.0, CLONEAREA_DISC, nullptr, f.ucs);
  ASSERT_EQ(f.Copies(), n);
  V3 mean;
  int inner = 0;
  double minScale = 10, maxScale = 0;
  for (int k = 0; k < n; ++k) {
    const V3 o = f.Origin(k);
    mean += o;
    const double r = (o - centre).Len();
    ASSERT_LE(r, 2.0 + 1e-12);
    if (r <= 1.0) ++inner;
    const double s = (f.el.writtenPnts[k * 5 + 1] - o).Len() / 0.1;
    minScale = std::min(minScale, s);
    maxScale = std::max(maxScale, s);
  }
  mean *= 1.0 / n;
  EXPECT_NEAR((mean - centre).Len(), 0.0, 0.08);
  EXPECT_NEAR(inner / double(n), 0.25, 0.03);
  // Random scales stay within their range and use it.
  EXPECT_GE(minScale, 0.5 - 1e-9);
  EXPECT_LE(maxScale, 2.0 + 1e-9);
  EXPECT_LT(minScale, 0.6);
  EXPECT_GT(maxScale, 1.9);
}

TEST(CloneSpray, NothingForCountsThatDoNotFitOrAreasThatAreNoNumber) {
  struct Case {
    const char* name;
    double radius;
    int count, byDensity;
    int area;
  } cases[] = {
      {"density count past 32 bits", 1000.0, 2000000000, 1, CLONEAREA_DISC},
      {"radius not a number", std::nan(""), 10, 1, CLONEAREA_DISC},
      {"infinite radius", std::numeric_limits<double>::infinity(), 10, 1, CLONEAREA_DISC},
      {"count 0", 1.0, 0, 0, CLONEAREA_DISC},
      {"negative count", 1.0, -5, 0, CLONEAREA_DISC},
      {"area kind 3", 1.0, 10, 0, 3},
      {"picked area without a pick", 1.0, 10, 0, CLONEAREA_POL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SprayFixture f;
    f.clone.Spray(V3(), c.radius, c.byDensity, c.count, 0, 0, 1, 1, e_CloneArea(c.area), nullptr, f.ucs);
    EXPECT_TRUE(f.el.writtenPnts.empty());
  }
}

TEST(CloneSpray, OverThePickedFaceOnly) {
  SprayFixture f;
  shape_test::AddBox(*f.surface.polys, V3(0, 0, 0), V3(2, 1, 1));
  f.PickFace(0);  // the face at z = 0
  f.clone.Spray(V3(), 1.0, 1, 20, 0, 0, 1, 1, CLONEAREA_POL, &f.surface, f.ucs);
  EXPECT_EQ(f.Copies(), 40);  // 20 per unit area, area 2
  ASSERT_EQ(f.clone.triangles.count, 2);
  for (int k = 0; k < f.Copies(); ++k) {
    const V3 o = f.Origin(k);
    EXPECT_NEAR(o.z, 0.0, 1e-12);
    EXPECT_GE(o.x, -1e-12);
    EXPECT_LE(o.x, 2 + 1e-12);
    EXPECT_GE(o.y, -1e-12);
    EXPECT_LE(o.y, 1 + 1e-12);
    // Each copy lies on the face: its plane is the face's.
    EXPECT_NEAR(f.el.writtenPnts[k * 5 + 1].z, 0.0, 1e-12);
  }
  // The connected area covers the whole box.
  SprayFixture g;
  shape_test::AddBox(*g.surface.polys, V3(0, 0, 0), V3(2, 1, 1));
  g.PickFace(0);
  g.clone.Spray(V3(), 1.0, 1, 10, 0, 0, 1, 1, CLONEAREA_CONNECTED, &g.surface, g.ucs);
  EXPECT_EQ(g.Copies(), 100);  // area 2 (2 x 1 + 2 x 2 + 2 x 2) = 10
  bool top = false;
  for (int k = 0; k < g.Copies(); ++k) top = top || std::abs(g.Origin(k).z - 1.0) < 1e-9;
  EXPECT_TRUE(top);
}

TEST(CloneSpray, SurfaceIsRebuiltOnlyWhenPickOrAreaChange) {
  SprayFixture f;
  shape_test::AddBox(*f.surface.polys, V3(0, 0, 0), V3(1, 1, 1));
  // Without a polygon pick nothing is built.
  f.clone.UpdateCloneSurf(CLONEAREA_POL, &f.surface, f.ucs);
  EXPECT_EQ(f.clone.storedArea, -1);
  EXPECT_EQ(f.clone.triangles.count, 0);

  f.PickFace(0);
  f.clone.UpdateCloneSurf(CLONEAREA_POL, &f.surface, f.ucs);
  EXPECT_EQ(f.clone.storedArea, CLONEAREA_POL);
  ASSERT_EQ(f.clone.triangles.count, 2);
  ASSERT_EQ(f.clone.cumulativeAreas.count, 2);
  EXPECT_NEAR(f.clone.cumulativeAreas.items[0], 0.5, 1e-12);
  EXPECT_NEAR(f.clone.cumulativeAreas.items[1], 1.0, 1e-12);

  // The same pick and kind: the cache stays (a marker survives).
  f.clone.cumulativeAreas.Add(42.0, 4);
  f.clone.UpdateCloneSurf(CLONEAREA_POL, &f.surface, f.ucs);
  EXPECT_EQ(f.clone.cumulativeAreas.count, 3);

  // Another kind: rebuilt over the connected faces.
  f.clone.UpdateCloneSurf(CLONEAREA_CONNECTED, &f.surface, f.ucs);
  EXPECT_EQ(f.clone.triangles.count, 12);
  EXPECT_NEAR(f.clone.cumulativeAreas.items[11], 6.0, 1e-12);
  // Another face: rebuilt too.
  f.clone.cumulativeAreas.Add(42.0, 4);
  f.PickFace(3);
  f.clone.UpdateCloneSurf(CLONEAREA_CONNECTED, &f.surface, f.ucs);
  EXPECT_EQ(f.clone.cumulativeAreas.count, 12);
  // The disc kind keeps no triangles.
  f.clone.UpdateCloneSurf(CLONEAREA_DISC, &f.surface, f.ucs);
  EXPECT_EQ(f.clone.triangles.count, 0);

  f.clone.ResetGeom();
  EXPECT_EQ(f.clone.storedArea, -1);
  EXPECT_EQ(f.clone.storedPick.Obj(), nullptr);
  EXPECT_EQ(f.clone.cumulativeAreas.count, 0);
}

// -------------------------------------------------------------------- rail

struct RailFixture {
  RailFixture() : clone(el), view(6) {
    el.AddPnt(V3(0, 0, 0));
    el.AddPnt(V3(1, 0, 0));
    el.AddPnt(V3(0, 0.5, 0));
    el.AddElem({0, 1, 2});
  }
  Cur* Rail(std::initializer_list<V3> pts, bool closed) {
    VectorArray<V3, double> v;
    for (const V3& p : pts) v.Add(p, 8);
    const int i = rails.AddPolyLine(v, closed, -1, 4);
    return rails.curs.items[i];
  }
  int Copies() const { return static_cast<int>(el.writtenElems.size()); }
  V3 Copy(int k, int p) const { return el.writtenPnts.at(k * 3 + p); }
  FakeElements el;
  Clone clone;
  Curs rails;
  ViewOf view;
};

TEST(CloneRail, CopiesAtEqualArcLengthSteps) {
  struct Case {
    const char* name;
    std::vector<V3> rail;
    bool closed;
    int count;
    std::vector<V3> at;
  } cases[] = {
      {"open: end to end", {V3(0, 0, 0), V3(4, 0, 0), V3(4, 2, 0)}, false, 4,
       {V3(0, 0, 0), V3(2, 0, 0), V3(4, 0, 0), V3(4, 2, 0)}},
      {"open, one copy at the start", {V3(0, 0, 0), V3(4, 0, 0)}, false, 1, {V3(0, 0, 0)}},
      {"closed: divided in count", {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)}, true, 8,
       {V3(0, 0, 0), V3(2, 0, 0), V3(4, 0, 0), V3(4, 2, 0), V3(4, 4, 0), V3(2, 4, 0), V3(0, 4, 0), V3(0, 2, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RailFixture f;
    VectorArray<V3, double> v;
    for (const V3& p : c.rail) v.Add(p, 8);
    const int i = f.rails.AddPolyLine(v, c.closed, -1, 4);
    Cur* rail = f.rails.curs.items[i];
    ASSERT_EQ(rail->closed, c.closed);
    // Carried from the source's place to a point 1 above the rail's start.
    f.clone.Rail(rail, V3(0, 0, 0), Vec2<double>(), V3(0, 0, 1), false, c.count, &f.view);
    ASSERT_EQ(f.Copies(), static_cast<int>(c.at.size()));
    for (std::size_t k = 0; k < c.at.size(); ++k) {
      ExpectNear(f.Copy(int(k), 0), c.at[k] + V3(0, 0, 1));
      ExpectNear(f.Copy(int(k), 1) - f.Copy(int(k), 0), V3(1, 0, 0));
    }
  }
}

TEST(CloneRail, RailRemovesSourceOnce) {
  RailFixture f;
  Cur* rail = f.Rail({V3(0, 0, 0), V3(4, 0, 0), V3(4, 2, 0)}, false);
  f.clone.Rail(rail, V3(), Vec2<double>(), V3(), false, 5, &f.view);
  EXPECT_EQ(f.Copies(), 5);
  EXPECT_EQ(f.el.removeAllCalls, 1);
}

TEST(CloneRail, AlignTurnsCopiesAlongTheTangent) {
  RailFixture f;
  Cur* rail = f.Rail({V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0)}, false);
  f.clone.Rail(rail, V3(), Vec2<double>(), V3(), true, 3, &f.view);
  ASSERT_EQ(f.Copies(), 3);
  // On the second leg the rail runs along +Y: the source's x runs with it.
  ExpectNear(f.Copy(2, 0), V3(4, 4, 0));
  ExpectNear(f.Copy(2, 1) - f.Copy(2, 0), V3(0, 1, 0));
  ExpectNear(f.Copy(0, 1) - f.Copy(0, 0), V3(1, 0, 0));

  // The preview turns onto the start tangent only.
  VectorArray<V3, double> pts;
  Cur* up = f.Rail({V3(1, 1, 0), V3(1, 5, 0)}, false);
  f.clone.RailObjPnts(pts, V3(), V3(2, 2, 0), true, *up, CurPick<double>(), &f.view);
  ASSERT_EQ(pts.count, 3);
  ExpectNear(pts[0], V3(2, 2, 0));
  ExpectNear(pts[1], V3(2, 3, 0));
  pts.Reset();
  f.clone.RailObjPnts(pts, V3(1, 0, 0), V3(2, 2, 0), false, *up, CurPick<double>(), &f.view);
  ASSERT_EQ(pts.count, 3);
  ExpectNear(pts[0], V3(1, 2, 0));
}

TEST(CloneRail, NothingWithoutARail) {
  RailFixture f;
  f.clone.Rail(nullptr, V3(), Vec2<double>(), V3(), false, 3, &f.view);
  Curs empty;
  const int i = empty.AddEmptyCur(-1, -1, 4);
  Cur* none = empty.curs.items[i];
  f.clone.Rail(none, V3(), Vec2<double>(), V3(), false, 3, &f.view);
  EXPECT_TRUE(f.el.writtenPnts.empty());
  EXPECT_EQ(f.el.removeAllCalls, 0);
}

// ---------------------------------------------------------- library copies

class CloneLibrary : public store_test::StoreFixture {
 protected:
  void MakeStore(int type) {
    record = Record(type);
    store = std::make_unique<BShapeLibrary>();
    store->IniElemRootPathNotify(&elements, lib.Root().c_str(), SSlave<Cell>());
    store->records.Add(&record, 16);
    store->ChangeLibIndex_LOCK(0, true);
    clone = std::make_unique<Clone>(elements);
    clone->library = store.get();
    // Scene points that library copies must not copy.
    elements.AddPnt(V3(50, 50, 50));
    elements.AddElem({0});
  }
  st_LIB_OPTIONS record;
  std::unique_ptr<BShapeLibrary> store;
  std::unique_ptr<Clone> clone;
};

TEST_F(CloneLibrary, ArrayIncludesTheSourcePlaceAndScalesTheShape) {
  store_test::PutBox3D(lib, "a.s3d");
  MakeStore(2);
  const V3 size = clone->GetObjDimensions(CSys<double>());
  ASSERT_GT(size.x, 0.0);
  clone->Array(V3(10, 0, 0), Vec2<double>(), 2, 1, 1, Clone::kSegment, CSys<double>());
  ASSERT_EQ(elements.calls.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const auto& call = elements.calls[k];
    EXPECT_EQ(call.kind, 'P');
    ASSERT_FALSE(call.items.empty());
    BBox<double> box;
    for (const auto& pol : call.items)
      for (const V3& p : pol) box.isSet ? box.AddPnt(p) : box.Set2Pnt(p, p);
    // The unit box shape placed at its size, at 0 and 10 along X.
    ExpectNear(box.min, V3(10.0 * k, 0, 0));
    ExpectNear(box.max - box.min, size);
  }
  EXPECT_TRUE(elements.writtenElems.empty());
}

TEST_F(CloneLibrary, CurveShapesAndTheQuarterTurn) {
  store_test::PutSquare2D(lib, "b.s2d", 1, V3(2, 1, 0));
  MakeStore(1);
  CSys<double> at;
  at.origin = V3(5, 0, 0);
  clone->CloneLibObj(at, 1, Vec2<double>());
  ASSERT_EQ(elements.calls.size(), 1u);
  EXPECT_EQ(elements.calls[0].kind, 'C');
  ASSERT_EQ(elements.calls[0].items.size(), 1u);
  BBox<double> box;
  for (const V3& p : elements.calls[0].items[0]) box.isSet ? box.AddPnt(p) : box.Set2Pnt(p, p);
  // Turned a quarter: the shape's x size runs along Y, its y size along X.
  EXPECT_NEAR(box.max.y - box.min.y, 2.0, 1e-9);
  EXPECT_NEAR(box.max.x - box.min.x, 1.0, 1e-9);
}

TEST_F(CloneLibrary, EmptyFolderPlacesNothing) {
  MakeStore(2);
  clone->Array(V3(1, 1, 1), Vec2<double>(), 2, 2, 1, Clone::kSegment, CSys<double>());
  clone->CloneLibObj(CSys<double>(), 0, Vec2<double>());
  EXPECT_TRUE(elements.calls.empty());
  EXPECT_TRUE(elements.writtenPnts.empty());
}

}  // namespace
