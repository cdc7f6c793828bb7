#include "geometry/nurbs/DoradedIrozaNurbs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/threads/TrEvalClass.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Quad.h"
#include "options/sets/JoinOpt.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::N;
using V3 = Vec3<double>;
using Op = DoradedIrozaNurbs<double>;
using Foot = SurFoot<double, V3>;

constexpr double kTol = static_cast<double>(1e-5f);

struct Options {
  TerPatchOpt cell;
  Options(int mode, int cu, int cv) {
    *dynamic_cast<EnumICell*>(cell.TagAt(0)->GetM())->IntM() = mode;
    *static_cast<Tag*>(cell.TagAt(1))->IntM() = cu;
    *static_cast<Tag*>(cell.TagAt(2))->IntM() = cv;
  }
  void Show(int pnt, int iso) {
    *static_cast<Tag*>(cell.TagAt(3))->IntM() = pnt;
    *static_cast<Tag*>(cell.TagAt(4))->IntM() = iso;
  }
};

// n points of the saddle z = 0.2 x y over [0, 2] x [0, 2], spread by a
// fixed sequence.
N Saddle(int n) {
  N obj;
  for (int k = 0; k < n; ++k) {
    const double x = 2.0 * ((k * 7) % n) / (n - 1), y = 2.0 * ((k * 3 + 1) % n) / (n - 1);
    obj.points.AddNewPoint(V3(x, y, 0.2 * x * y), n);
  }
  return obj;
}

const BezierSurface<double>* Surf(const Op& op) {
  return op.elements.count == 1 ? dynamic_cast<const BezierSurface<double>*>(op.elements.items[0]) : nullptr;
}

TEST(DoradedIrozaNurbs, AFlatOrDegenerateInputGivesNoElement) {
  N flat;
  for (const V3& p : {V3(0, 0, 1), V3(1, 0, 1), V3(1, 1, 1), V3(0, 1, 1)}) flat.points.AddNewPoint(p, 4);
  AddElem(flat, new Quad<double>(flat.points, nullptr, Vec4<int>(0, 1, 2, 3)));
  flat.elements.items[0]->RefreshBox();
  N saddle = Saddle(9);
  struct Case {
    const N* in;
    int mode, axis, cu, cv;
  };
  const Case cases[] = {{&flat, 0, 2, 3, 3}, {&flat, 1, 2, 3, 3}, {&saddle, 0, 6, 3, 3},
                        {&saddle, 0, -1, 3, 3}, {&saddle, 0, 2, 1, 3}, {&saddle, 0, 2, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " axis " << c.axis << " " << c.cu << "x" << c.cv);
    Options o(c.mode, c.cu, c.cv);
    Op op(*c.in, c.axis, o.cell, kTol);
    EXPECT_EQ(op.elements.count, 0);
    EXPECT_EQ(op.points.pnt.count, 0);
    EXPECT_EQ(op.editElemI.count, 0);
  }
}

// Counts 2 x 2 give a bilinear patch, 3 x 3 a biquadratic one; each is a
// complete object on points of its own, its corners over the box's corners.
TEST(DoradedIrozaNurbs, TheCountsGiveTheDegrees) {
  const N in = Saddle(25);
  for (int n : {2, 3, 4}) {
    SCOPED_TRACE(n);
    Options o(0, n, n);
    Op op(in, 2, o.cell, kTol);
    const BezierSurface<double>* s = Surf(op);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->CountU(), n);
    EXPECT_EQ(s->CountV(), n);
    EXPECT_EQ(s->DegU(), std::min(n - 1, 3));
    EXPECT_EQ(s->DegV(), std::min(n - 1, 3));
    EXPECT_EQ(op.points.pnt.count, n * n);
    EXPECT_EQ(op.editElemI.count, 0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const int p = s->GridPC(i, j).pnt;
        ASSERT_GE(p, 0);
        ASSERT_LT(p, op.points.pnt.count);
        EXPECT_EQ(op.points.pnt[p].pos, s->GridPC(i, j).CalcCp());
      }
    // Seen from +Z, U runs to -x: the first corner lies over (2, 0).
    V3 p;
    s->CalcPnt(p, s->knotU.StartT(), s->knotV.StartT());
    EXPECT_NEAR(p.x, 2, 1e-9);
    EXPECT_NEAR(p.y, 0, 1e-9);
  }
}

// Sixteen points are split over the workers, fifteen run on the caller's
// thread; the feet are those of a run with one worker.
TEST(DoradedIrozaNurbs, PointProjectionSplitsAboveFifteenPoints) {
  for (int n : {15, 16}) {
    SCOPED_TRACE(n);
    const N in = Saddle(n);
    Options o(0, 3, 3);
    Op op(in, 2, o.cell, kTol);
    ASSERT_NE(Surf(op), nullptr);
    EXPECT_EQ(g_tr_cnt, n > 15 ? TrWorkerCount(-1, true) : 1);
    ASSERT_EQ(op.feet.count, n);

    // The same projection on one worker, on a fresh flat grid.
    DynamicGrid<int> idx;
    Points<double> pts;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 3, 3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) idx(i, j) = pts.AddNewPoint(V3(i, j, 0), 9);
    BezierSurface<double> g(pts);
    ASSERT_TRUE(g.AllocGrid(idx));
    g.AllocIso(1);
    DynamicArray<Foot> one, many;
    TerrainProjPointsTR<double> a{g, in.points, V3(0, 0, -1), kTol, one};
    TrEvalClass(a, 1);
    TerrainProjPointsTR<double> b{g, in.points, V3(0, 0, -1), kTol, many};
    TrEvalClass(b, -1);
    ASSERT_EQ(one.count, n);
    ASSERT_EQ(many.count, n);
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(one[k].uv, many[k].uv);
      EXPECT_EQ(one[k].pos, in.points.pnt[k].pos);
      EXPECT_EQ(many[k].pos, in.points.pnt[k].pos);
    }
  }
}

TEST(DoradedIrozaNurbs, TheFitStopsAfterSixtyFourPasses) {
  Points<double> pts;
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 2, 2);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) idx(i, j) = pts.AddNewPoint(V3(i, j, 0), 4);
  BezierSurface<double> s(pts);
  ASSERT_TRUE(s.AllocGrid(idx));
  // Two targets at one parameter pull the surface two ways for ever.
  DynamicArray<Foot> feet;
  for (double z : {1.0, -1.0}) {
    Foot f;
    f.uv = Vec2<double>(0.5, 0.5);
    f.pos = V3(0.5, 0.5, z);
    feet.Add(f, 2);
  }
  EXPECT_EQ(Op::Fit(s, feet, kTol), 64);
  // Targets the surface can meet are met at once.
  feet.count = 1;
  EXPECT_LT(Op::Fit(s, feet, kTol), 64);
  V3 p;
  s.CalcPnt(p, 0.5, 0.5);
  EXPECT_NEAR((p - feet[0].pos).Len(), 0, 1e-9);
  DynamicArray<Foot> none;
  EXPECT_EQ(Op::Fit(s, none, kTol), 0);
}

// Seen from +Z, a quad at z = 1 covers x 0..1 of a box reaching x 2 (a
// curve from (0, 0, 2) to (2, 2, 0) sets the box; curves are not hit). The
// feet over the quad take z = 1, the others stay on the far side, z = 0.
TEST(DoradedIrozaNurbs, ObjectProjectionLeavesUncoveredFeetOnTheFarSide) {
  N in;
  for (const V3& p : {V3(0, 0, 2), V3(2, 2, 0), V3(0, 0, 1), V3(1, 0, 1), V3(1, 2, 1), V3(0, 2, 1)})
    in.points.AddNewPoint(p, 6);
  DynamicArray<int> c;
  c.Add(0, 2);
  c.Add(1, 2);
  AddElem(in, new NurbsCurve<double>(in.points, c, false));
  AddElem(in, new Quad<double>(in.points, nullptr, Vec4<int>(2, 3, 4, 5)));
  for (int i = 0; i < in.elements.count; ++i) in.elements.items[i]->RefreshBox();
  Options o(1, 4, 3);
  Op op(in, 2, o.cell, kTol);
  ASSERT_NE(Surf(op), nullptr);
  ASSERT_EQ(op.feet.count, 12);
  int over = 0, out = 0;
  for (const Foot& f : op.feet) {
    if (f.pos.x < 1) {
      ++over;
      EXPECT_NEAR(f.pos.z, 1, 1e-9);
      EXPECT_NEAR(f.dist, 1, 1e-9);
    } else {
      ++out;
      EXPECT_EQ(f.pos.z, 0);
      EXPECT_EQ(f.dist, std::numeric_limits<double>::max());
    }
  }
  EXPECT_EQ(over, 6);
  EXPECT_EQ(out, 6);

  geom_test::RecordingViewport<double> vp;
  op.Draw(vp);
  EXPECT_TRUE(vp.pnts.empty());
  o.Show(1, 1);
  op.Draw(vp);
  EXPECT_EQ(vp.pnts.size(), 12u);
  EXPECT_FALSE(vp.lines.empty());
}

}  // namespace
