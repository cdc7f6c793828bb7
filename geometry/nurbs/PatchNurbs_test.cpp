#include "geometry/nurbs/PatchNurbs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cells/Tag.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/SurFoot.h"
#include "options/sets/JoinOpt.h"

namespace {

using nurbs_test::N;
using V3 = Vec3<double>;
constexpr double kTol = 9.999999747378752e-6;

// Cubic sections over the input's points, one per height z (the k-th on a
// ring around the x axis when ring is set).
Container<BaseSegment<double>> Sections(N& in, int count, bool ring) {
  Container<BaseSegment<double>> secs;
  for (int k = 0; k < count; ++k) {
    DynamicArray<int> idx;
    DynamicArray<double> w;
    const double a = 2 * M_PI * k / count;
    for (int i = 0; i < 4; ++i) {
      const V3 p = ring ? V3(i, 2 * std::cos(a), 2 * std::sin(a)) : V3(i, 2.0 * k, 0.3 * k * (i % 2));
      idx.Add(in.points.AddNewPoint(p, 16), 4);
    }
    secs.items = MoveItemToCont(secs.items, secs.count, secs.capacity,
                                static_cast<BaseSegment<double>*>(new NurbsSegment<double>(in.points, idx, w, 3, false)),
                                count);
  }
  return secs;
}

TEST(PatchNurbs, LoftThroughSectionsGivesOneSurfaceReplacingNothing) {
  N in;
  Container<BaseSegment<double>> secs = Sections(in, 2, false);
  PatchOpt o;
  PatchNurbs<double> op(in, secs, o, kTol);
  ASSERT_EQ(op.elements.count, 1);
  EXPECT_EQ(op.elements.items[0]->Type(), ElemType_NurbsSurface);
  EXPECT_EQ(op.editElemI.count, 0);
  EXPECT_FALSE(static_cast<const NurbsSurface<double>&>(*op.elements.items[0]).closedV);
  // The surface's points are the operation's own.
  EXPECT_GT(op.points.pnt.count, 0);
  PntTopo pt = op.elements.items[0]->FreshPT();
  do {
    const int p = op.elements.items[0]->Pnt(pt);
    EXPECT_TRUE(p >= 0 && p < op.points.pnt.count);
  } while (op.elements.items[0]->IterElemP(pt));
  EXPECT_EQ(in.points.pnt.count, 8);
}

TEST(PatchNurbs, ClosedLoftClosesAcrossTheSections) {
  N in;
  Container<BaseSegment<double>> secs = Sections(in, 4, true);
  PatchOpt o;
  *static_cast<Tag*>(o.TagAt(0))->IntM() = 1;
  PatchNurbs<double> op(in, secs, o, kTol);
  ASSERT_EQ(op.elements.count, 1);
  EXPECT_TRUE(static_cast<const NurbsSurface<double>&>(*op.elements.items[0]).closedV);
}

// The paraboloid z = 0.1 (x^2 + y^2) over [0, 2]^2 cut along x = 0, 1, 2
// and y = 0, 1, 2: each cut is a parabola, an exact quadratic segment on
// three new points of the input.
struct Network {
  N in;
  Container<BaseSegment<double>> segU, segV;  // along x at each y; along y at each x
  DynamicGrid<V3> cross;                       // V curve i meets U curve j at (i, j)

  static double Z(double x, double y) { return 0.1 * (x * x + y * y); }

  Network() {
    DynamicArray<double> w;
    for (int k = 0; k < 3; ++k) {
      const double c = k;
      for (bool alongX : {true, false}) {
        DynamicArray<int> idx;
        // The parabola's quadratic control points: flat start, end at +0.4.
        for (int m = 0; m < 3; ++m) {
          const double t = m;
          const double z = Z(0, c) + (m == 2 ? 0.4 : 0.0);
          idx.Add(in.points.AddNewPoint(alongX ? V3(t, c, z) : V3(c, t, z), 18), 3);
        }
        Container<BaseSegment<double>>& to = alongX ? segU : segV;
        to.items = MoveItemToCont(to.items, to.count, to.capacity,
                                  static_cast<BaseSegment<double>*>(new NurbsSegment<double>(in.points, idx, w, 2, false)),
                                  3);
      }
    }
    AllocGridFnc(cross.rows, cross.nU, cross.nV, cross.capU, cross.capV, 3, 3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) cross(i, j) = V3(i, j, Z(i, j));
  }
};

TEST(PatchNurbs, NetworkPatchPassesThroughItsCurves) {
  Network net;
  PatchNurbs<double> op(net.in, net.segU, net.segV, net.cross, kTol);
  ASSERT_EQ(op.elements.count, 1);
  ASSERT_EQ(op.elements.items[0]->Type(), ElemType_NurbsSurface);
  EXPECT_EQ(op.editElemI.count, 0);
  const auto& s = static_cast<const NurbsSurface<double>&>(*op.elements.items[0]);
  EXPECT_EQ(s.points, &op.points);
  // Every reference names a point of the operation at its own position.
  PntTopo pt = s.FreshPT();
  do {
    const PRef<double>& r = s.PC(pt);
    ASSERT_TRUE(r.pnt >= 0 && r.pnt < op.points.pnt.count);
    EXPECT_EQ(op.points.pnt[r.pnt].pos, r.CalcCp());
  } while (s.IterElemP(pt));
  // Samples of every curve of the network lie on the patch, and so does
  // the paraboloid between them. (The foot search starts from the iso
  // points.)
  op.elements.items[0]->AllocIso(1);
  for (const Container<BaseSegment<double>>* fam : {&net.segU, &net.segV}) {
    for (int k = 0; k < fam->count; ++k) {
      for (int m = 0; m <= 8; ++m) {
        V3 p;
        fam->items[k]->CalcPnt(p, m / 8.0);
        ASSERT_NEAR(p.z, Network::Z(p.x, p.y), 1e-12);
        SurFoot<double, V3> foot;
        ASSERT_TRUE(s.IteratePnt(foot, p, Range<double>(0, std::numeric_limits<double>::max())));
        EXPECT_LT((foot.pos - p).Len(), 1e-6) << "curve " << k << " at " << m / 8.0;
      }
    }
  }
  for (double x : {0.5, 1.25, 1.75}) {
    for (double y : {0.25, 1.5}) {
      const V3 p(x, y, Network::Z(x, y));
      SurFoot<double, V3> foot;
      ASSERT_TRUE(s.IteratePnt(foot, p, Range<double>(0, std::numeric_limits<double>::max())));
      EXPECT_LT((foot.pos - p).Len(), 1e-6) << x << ", " << y;
    }
  }
  // The input is read, not changed.
  EXPECT_EQ(net.in.points.pnt.count, 18);
  EXPECT_EQ(net.in.elements.count, 0);
}

TEST(PatchNurbs, RefusedLoftOrNetworkGivesNothing) {
  N in;
  Container<BaseSegment<double>> one = Sections(in, 1, false);
  PatchOpt o;
  PatchNurbs<double> loft(in, one, o, kTol);
  EXPECT_EQ(loft.elements.count, 0);
  EXPECT_EQ(loft.editElemI.count, 0);
  Container<BaseSegment<double>> none;
  DynamicGrid<V3> cross;
  PatchNurbs<double> network(in, none, none, cross, kTol);
  EXPECT_EQ(network.elements.count, 0);
  EXPECT_EQ(network.editElemI.count, 0);
}

}  // namespace
