#include "geometry/nurbs/SliceQuadNurbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/RecordBytes_test.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "geometry/surfaces/Quad.h"
#include "geometry/surfaces/Triangle.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::N;
using Op = SliceQuadNurbs<double>;
using V2 = Vec2<double>;
using V3 = Vec3<double>;

constexpr double kTol = static_cast<double>(1e-5f);

// A polygon island over new points at the positions.
Element<double>* Island(N& n, const std::vector<V3>& ps) {
  Container<PRef<double>> refs;
  for (const V3& p : ps) {
    auto* r = new PntP<double>;
    r->AllocCpPnt(p, n.points.AddNewPoint(p, 8));
    refs.items = MoveItemToCont(refs.items, refs.count, refs.capacity, static_cast<PRef<double>*>(r), 8);
  }
  auto* e = new PolygonIsland<double>(n.points, nullptr, refs, CwAcw_Cw);
  AddElem(n, e);
  return e;
}

Element<double>* QuadAt(N& n, V3 a, V3 b, V3 c, V3 d) {
  const int i = n.points.AddNewPoint(a, 4), j = n.points.AddNewPoint(b, 4), k = n.points.AddNewPoint(c, 4),
            l = n.points.AddNewPoint(d, 4);
  auto* e = new Quad<double>(n.points, nullptr, Vec4<int>(i, j, k, l));
  AddElem(n, e);
  return e;
}

// The wall x 0..4, y 0..3 turned about the X axis by a.
Element<double>* Wall(N& n, double a) {
  auto at = [&](double x, double y) { return V3(x, y * std::cos(a), y * std::sin(a)); };
  return QuadAt(n, at(0, 0), at(4, 0), at(4, 3), at(0, 3));
}

// The operation as the registry makes and replays it.
std::unique_ptr<Op> Slice(const N& in, bool across = true) {
  auto op = std::make_unique<Op>();
  op->tol = kTol;
  op->cutAcross = across;
  op->Processing(in);
  op->Alloc();
  return op;
}

std::vector<int> EditIdx(const Op& op) { return std::vector<int>(op.editElemI.begin(), op.editElemI.end()); }

std::vector<std::string> Names(const N& n) {
  std::vector<std::string> out;
  for (int i = 0; i < n.surfNames.count; ++i) out.emplace_back(n.surfNames.items[i]->Text());
  return out;
}

std::vector<std::uint8_t> Record(const N& n) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(n.Export(w));
  return geom_test::Bytes(m);
}

// The positions of an element's corners, read from the object's points
// through their indices.
std::vector<V3> Corners(const N& n, const Element<double>& e, std::vector<int>* idx = nullptr) {
  std::vector<V3> out;
  PntTopo pt = e.FreshPT();
  do {
    const int p = e.PC(pt).pnt;
    EXPECT_TRUE(p >= 0 && p < n.points.pnt.count);
    if (p < 0 || p >= n.points.pnt.count) continue;
    out.push_back(n.points.pnt[p].pos);
    if (idx) idx->push_back(p);
  } while (e.IterElemP(pt));
  return out;
}

// Twice the vector area of a planar ring (Newell).
V3 Newell(const std::vector<V3>& ps) {
  V3 s;
  for (size_t k = 0; k < ps.size(); ++k) {
    const V3& a = ps[k];
    const V3& b = ps[(k + 1) % ps.size()];
    s += V3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  }
  return s;
}

TEST(SliceQuadNurbs, AFaceIsVerticalWithinTheAngle) {
  struct Case {
    double tilt;
    bool vertical;
  } cases[] = {{0, true}, {0.0005, true}, {-0.0005, true}, {0.002, false}, {-0.002, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tilt);
    N in;
    Wall(in, c.tilt);
    std::unique_ptr<Op> op = Slice(in);
    if (c.vertical) {
      // A rectangle whose planes cut nothing: copied whole under its name.
      EXPECT_EQ(EditIdx(*op), std::vector<int>{0});
      ASSERT_EQ(op->elements.count, 1);
      EXPECT_EQ(op->elements.items[0]->Type(), ElemType_Quad);
      EXPECT_EQ(Names(*op), std::vector<std::string>{"$vert_pol0"});
      EXPECT_EQ(op->elements.items[0]->attr, 0);
      EXPECT_EQ(op->points.pnt.count, 4);
      EXPECT_EQ(op->vertIdx[0], 0);
    } else {
      EXPECT_TRUE(EditIdx(*op).empty());
      EXPECT_EQ(op->elements.count, 0);
      EXPECT_EQ(op->points.pnt.count, 0);
      EXPECT_EQ(op->vertIdx[0], -1);
    }
    // A gable tilted as much is cut into its four pieces, or left alone.
    N gable;
    auto at = [&](double x, double y) { return V3(x, y * std::cos(c.tilt), y * std::sin(c.tilt)); };
    Island(gable, {at(0, 0), at(10, 0), at(10, 3), at(5, 6), at(0, 3)});
    EXPECT_EQ(Slice(gable)->elements.count, c.vertical ? 4 : 0);
  }
}

// Floors, curves and the curved or flat surface kinds, vertical or not.
void AddOthers(N& n) {
  QuadAt(n, V3(0, 0, 0), V3(0, 0, 4), V3(4, 0, 4), V3(4, 0, 0));  // floor
  QuadAt(n, V3(0, 3, 0), V3(4, 3, 0), V3(4, 3, 4), V3(0, 3, 4));  // ceiling
  DynamicArray<int> idx;
  for (int i = 0; i < 3; ++i) idx.Add(n.points.AddNewPoint(V3(i, i, 0), 3), 3);
  AddElem(n, new NurbsCurve<double>(n.points, idx, false));
  V3 c[4] = {V3(0, 0, 5), V3(4, 0, 5), V3(4, 3, 5), V3(0, 3, 5)};  // a vertical square
  auto* bez = new BezierSurface<double>(n.points);
  StaticArray<PntP<double>, 4, 4> q;
  for (int k = 0; k < 4; ++k) q[k].AllocCpPnt(c[k], n.points.AddNewPoint(c[k], 4));
  bez->AllocFromQuad(q);
  AddElem(n, bez);
  auto* nurbs = new NurbsSurface<double>(n.points);
  DynamicGrid<int> grid;
  AllocGridFnc(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV, 2, 2);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) grid.rows[i][j] = n.points.AddNewPoint(V3(4.0 * i, 3.0 * j, 6), 4);
  nurbs->AllocGrid(grid);
  AddElem(n, nurbs);
  Quad<double> square(n.points, nullptr, Vec4<int>(q[0].pnt, q[1].pnt, q[2].pnt, q[3].pnt));
  AddElem(n, new FlatSurface<double>(n.points, square));
}

TEST(SliceQuadNurbs, OnlyVerticalPlanarFacesAreTouched) {
  N in;
  AddOthers(in);
  const int wall = in.elements.count;
  Wall(in, 0);
  std::unique_ptr<Op> op = Slice(in);
  EXPECT_EQ(EditIdx(*op), std::vector<int>{wall});
  ASSERT_EQ(op->elements.count, 1);
  EXPECT_EQ(Names(*op), std::vector<std::string>{"$vert_pol" + std::to_string(wall)});
  for (int i = 0; i < wall; ++i) EXPECT_EQ(op->vertIdx[i], -1);

  N none;
  AddOthers(none);
  std::unique_ptr<Op> empty = Slice(none);
  EXPECT_EQ(empty->elements.count, 0);
  EXPECT_EQ(empty->editElemI.count, 0);
  EXPECT_EQ(empty->points.pnt.count, 0);
  EXPECT_EQ(empty->surfNames.count, 0);

  Op lone;  // no input
  lone.Alloc();
  EXPECT_EQ(lone.elements.count, 0);
}

TEST(SliceQuadNurbs, GableWallIsCutIntoNamedPiecesThatCoverIt) {
  N in;
  QuadAt(in, V3(0, 0, 0), V3(0, 0, 4), V3(4, 0, 4), V3(4, 0, 0));  // a floor first
  const std::vector<V3> gable = {V3(0, 0, 0), V3(10, 0, 0), V3(10, 3, 0), V3(5, 6, 0), V3(0, 3, 0)};
  Island(in, gable);
  std::unique_ptr<Op> op = Slice(in);
  EXPECT_EQ(EditIdx(*op), std::vector<int>{1});
  // Two strips, each a quad below the eaves and a triangle above.
  ASSERT_EQ(op->elements.count, 4);
  EXPECT_EQ(Names(*op), (std::vector<std::string>{"$vert_pol1_slc0", "$vert_pol1_slc1"}));
  const V3 face = Newell(gable);
  double area = 0;
  for (int i = 0; i < op->elements.count; ++i) {
    SCOPED_TRACE(i);
    const Element<double>& e = *op->elements.items[i];
    EXPECT_EQ(e.Type(), i % 2 == 0 ? ElemType_Quad : ElemType_Triangle);
    EXPECT_EQ(e.attr, i / 2);
    EXPECT_EQ(e.elemI, i);
    const V3 a = Newell(Corners(*op, e));
    EXPECT_GT(a.Dot(face), 0);  // the face's winding kept
    area += a.Len() / 2;
  }
  EXPECT_NEAR(area, 45, 1e-9);
  // The five corners, the cut below the apex and the grid point inside.
  EXPECT_EQ(op->points.pnt.count, 7);

  // Without cutting across, one piece per strip.
  std::unique_ptr<Op> strips = Slice(in, false);
  ASSERT_EQ(strips->elements.count, 2);
  EXPECT_EQ(Corners(*strips, *strips->elements.items[0]),
            (std::vector<V3>{V3(10, 0, 0), V3(10, 3, 0), V3(5, 6, 0), V3(5, 0, 0)}));
  EXPECT_EQ(Corners(*strips, *strips->elements.items[1]),
            (std::vector<V3>{V3(5, 0, 0), V3(5, 6, 0), V3(0, 3, 0), V3(0, 0, 0)}));
}

// The corner normal of a face that starts at an inner corner points away
// from the side its winding faces; the pieces came out turned over.
TEST(SliceQuadNurbs, FaceStartingAtAnInnerCornerKeepsItsWinding) {
  const std::vector<V3> ell = {V3(1, 1, 0), V3(1, 3, 0), V3(0, 3, 0), V3(0, 0, 0), V3(4, 0, 0), V3(4, 1, 0)};
  N in;
  Island(in, ell);
  std::unique_ptr<Op> op = Slice(in);
  ASSERT_EQ(op->elements.count, 3);
  for (int i = 0; i < op->elements.count; ++i)
    EXPECT_GT(Newell(Corners(*op, *op->elements.items[i])).Dot(Newell(ell)), 0) << "piece " << i;
}

TEST(SliceQuadNurbs, ReplayFromTheVaultEqualsTheOriginal) {
  CellTableStart();
  RegisterCellsOfCells();
  RegisterCellsOfGeometry();
  N in;
  Island(in, {V3(0, 0, 1), V3(0, 0, 7), V3(0, 2, 7), V3(0, 2, 3), V3(0, 5, 3), V3(0, 5, 1)});
  Wall(in, 0);
  std::unique_ptr<Op> direct = Slice(in);
  ASSERT_GT(direct->elements.count, 2);
  std::unique_ptr<VaultObj> vault(direct->Vault());
  ASSERT_NE(vault, nullptr);
  EXPECT_EQ(vault->opKey, Crc64Const("SLICEQUADD"));
  EXPECT_EQ(vault->optKey, 0u);
  EXPECT_EQ(vault->selKey, 0u);
  EXPECT_EQ(vault->tolerance, kTol);
  ASSERT_NE(vault->sceneIn.Obj(), nullptr);
  ASSERT_NE(vault->sceneOut.Obj(), nullptr);
  EXPECT_EQ(Record(*static_cast<N*>(vault->sceneOut.Obj())), Record(*direct));

  std::unique_ptr<Cell> cell(CreateByKey(vault->opKey));
  auto* replay = dynamic_cast<Op*>(cell.get());
  ASSERT_NE(replay, nullptr);
  EXPECT_EQ(replay->angle, 0.001);
  EXPECT_TRUE(replay->cutAcross);
  replay->tol = vault->tolerance;
  replay->Processing(*vault->sceneIn.Obj());
  EXPECT_EQ(replay->elements.count, 0);  // nothing until Alloc
  replay->Alloc();
  EXPECT_EQ(Record(*replay), Record(*direct));
  EXPECT_EQ(EditIdx(*replay), EditIdx(*direct));
  // Computing again gives the same again.
  replay->Alloc();
  EXPECT_EQ(Record(*replay), Record(*direct));

  for (const char* name : {"SLICEQUADD", "SLICEQUADF"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<Cell> c(CreateByKey(Crc64Const(name)));
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->CellName(), name);
    EXPECT_EQ(c->BaseCellSKey(), Crc64Const(name[9] == 'D' ? "EDITNURBD" : "EDITNURBF"));
  }
}

// Rectilinear outlines in the plane, x to the side and y up.
std::vector<V2> Shape(std::mt19937& rng, int kind) {
  std::uniform_real_distribution<double> len(0.5, 3);
  const double a = len(rng), b = len(rng), c = len(rng), d = len(rng), e = len(rng);
  switch (kind) {
    case 0:  // L
      return {{0, 0}, {a + b, 0}, {a + b, c}, {a, c}, {a, c + d}, {0, c + d}};
    case 1:  // T
      return {{a, 0}, {a + b, 0}, {a + b, c}, {a + b + e, c}, {a + b + e, c + d}, {0, c + d}, {0, c}, {a, c}};
    case 2:  // U
      return {{0, 0}, {a + b + e, 0}, {a + b + e, c + d}, {a + b, c + d}, {a + b, c}, {a, c}, {a, c + d}, {0, c + d}};
    default: {  // a staircase of 2 to 5 steps
      const int n = 2 + static_cast<int>(rng() % 4);
      std::vector<double> X = {0}, Y = {0};
      for (int k = 0; k < n; ++k) {
        X.push_back(X.back() + len(rng));
        Y.push_back(Y.back() + len(rng));
      }
      std::vector<V2> out = {{0, 0}, {X[n], 0}};
      for (int k = 1; k <= n; ++k) {
        out.push_back({X[n - k + 1], Y[k]});
        out.push_back({X[n - k], Y[k]});
      }
      return out;
    }
  }
}

// Distance of p from the segment a-b.
double SegDist(const V3& p, const V3& a, const V3& b) {
  const V3 d = b - a;
  double t = (p - a).Dot(d) / d.Dot(d);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return (p - (a + d * t)).Len();
}

// The pieces of op cover a face of vector area face / 2 with its winding:
// their areas add up, every point is used and no two coincide, and a corner
// of one piece on the outline of another is a corner of that one too.
void ExpectTiles(const Op& op, const V3& face) {
  std::vector<std::vector<V3>> pos;
  std::vector<std::vector<int>> idx;
  double area = 0;
  std::vector<int> used(op.points.pnt.count, 0);
  for (int i = 0; i < op.elements.count; ++i) {
    idx.emplace_back();
    pos.push_back(Corners(op, *op.elements.items[i], &idx.back()));
    const V3 a = Newell(pos.back());
    EXPECT_GT(a.Dot(face), 0) << "piece " << i << " turned over";
    area += a.Len() / 2;
    for (int p : idx.back()) used[p] = 1;
  }
  EXPECT_NEAR(area, face.Len() / 2, 1e-9 * face.Len());
  // Every point is used, and no two coincide.
  for (int p = 0; p < op.points.pnt.count; ++p) {
    EXPECT_TRUE(used[p]) << "point " << p << " unused";
    for (int q = p + 1; q < op.points.pnt.count; ++q)
      EXPECT_GT((op.points.pnt[p].pos - op.points.pnt[q].pos).Len(), 1e-7) << p << " and " << q;
  }
  // A corner of one piece on the outline of another is a corner of it.
  for (size_t i = 0; i < pos.size(); ++i) {
    for (size_t j = 0; j < pos.size(); ++j) {
      if (i == j) continue;
      for (size_t k = 0; k < pos[i].size(); ++k) {
        bool onEdge = false;
        for (size_t m = 0; m < pos[j].size(); ++m)
          onEdge = onEdge || SegDist(pos[i][k], pos[j][m], pos[j][(m + 1) % pos[j].size()]) < 1e-7;
        if (!onEdge) continue;
        bool shared = false;
        for (int p : idx[j]) shared = shared || p == idx[i][k];
        EXPECT_TRUE(shared) << "corner " << k << " of piece " << i << " hangs on piece " << j;
      }
    }
  }
}

TEST(SliceQuadNurbs, WallWithAWindowIsCutAroundIt) {
  N in;
  auto* wall = static_cast<PolygonIsland<double>*>(
      Island(in, {V3(0, 0, 0), V3(10, 0, 0), V3(10, 6, 0), V3(0, 6, 0)}));
  // The window, a hole running against the outline.
  for (const V3& p : {V3(3, 2, 0), V3(3, 4, 0), V3(7, 4, 0), V3(7, 2, 0)}) {
    wall->corners.AddEmptyM(4)->AllocCpPnt(p, in.points.AddNewPoint(p, 4));
  }
  wall->loops.Add(Interval(4, 4), 2);
  wall->RefreshBox();
  const V3 face(0, 0, 2 * 52);
  ASSERT_GT(Newell({V3(0, 0, 0), V3(10, 0, 0), V3(10, 6, 0), V3(0, 6, 0)}).Dot(face), 0);
  std::unique_ptr<Op> op = Slice(in);
  EXPECT_EQ(op->elements.count, 8);  // the grid cells but the window
  ExpectTiles(*op, face);
  std::unique_ptr<Op> strips = Slice(in, false);
  EXPECT_EQ(strips->elements.count, 4);  // beside, below and above the window
  ExpectTiles(*strips, face);
}

TEST(SliceQuadNurbs, TriangleIsCutBelowItsApexInEitherWinding) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    std::vector<V3> c = {V3(0, 0, 2), V3(0, 0, 8), V3(0, 4, 4)};
    if (reversed) std::reverse(c.begin(), c.end());
    N in;
    const int i = in.points.AddNewPoint(c[0], 3), j = in.points.AddNewPoint(c[1], 3),
              k = in.points.AddNewPoint(c[2], 3);
    AddElem(in, new Triangle<double>(in.points, nullptr, Vec3<int>(i, j, k)));
    std::unique_ptr<Op> op = Slice(in);
    ASSERT_EQ(op->elements.count, 2);
    for (int e = 0; e < 2; ++e) EXPECT_EQ(op->elements.items[e]->Type(), ElemType_Triangle);
    ExpectTiles(*op, Newell(c));
  }
}

TEST(SliceQuadNurbs, PiecesOfRectilinearFacesTileThem) {
  std::mt19937 rng(48);
  std::uniform_real_distribution<double> angle(0, 6.283185307179586), shift(-20, 20);
  for (int round = 0; round < 40; ++round) {
    const int kind = round % 4;
    std::vector<V2> outline = Shape(rng, kind);
    if (rng() % 2) std::reverse(outline.begin(), outline.end());
    const double phi = angle(rng);
    const V3 o(shift(rng), shift(rng), shift(rng)), side(std::cos(phi), 0, std::sin(phi));
    std::vector<V3> ring;
    for (const V2& p : outline) ring.push_back(o + side * p.x + V3(0, p.y, 0));
    N in;
    Island(in, ring);
    const V3 face = Newell(ring);
    for (bool across : {true, false}) {
      SCOPED_TRACE(testing::Message() << "round " << round << " kind " << kind << (across ? "" : " strips"));
      std::unique_ptr<Op> op = Slice(in, across);
      ASSERT_EQ(EditIdx(*op), std::vector<int>{0});
      ASSERT_GT(op->elements.count, 1);
      ExpectTiles(*op, face);
    }
  }
}

}  // namespace
