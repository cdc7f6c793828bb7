#include "geometry/nurbs/PatchNurbs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cells/Tag.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/surfaces/NurbsSurface.h"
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
