/*
 * Exercises a control-point curve piece from construction to reset: its byte record, knot vectors,
 * the cubic quarter arc with its length, copies from other segment kinds, and the singular test.
 * At returns a curve point by value so it can stand inside an expectation, and Cubic hands out a
 * fresh arc that a test may alter. Each test builds its own segments, so the tests share no state
 * and can run in any order.
 */
#include "geometry/curves/BezierSegment.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/streams/MemBlock.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/RecordBytes_test.h"
#include "geometry/mesh/Points.h"

namespace {

using V3 = Vec3<double>;
using BSeg = BezierSegment<double>;
using Seg = BaseSegment<double>;

V3 At(const Seg& s, double t) {
  V3 p;
  s.CalcPnt(p, t);
  return p;
}

// Quarter of the unit circle about the origin, from (1,0,0) to (0,1,0); the middle argument is the
// corner where the end tangents meet.
std::unique_ptr<BSeg> Cubic() {
  auto s = std::make_unique<BSeg>();
  s->AllocArcBezier(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0));
  return s;
}

TEST(BezierSegment, RecordRoundTripAndRefusals) {
  Points<double> pts;
  for (V3 p : {V3(0, 0, 0), V3(1, 2, 0), V3(3, 2, 0), V3(4, 0, 1)}) pts.AddNewPoint(p, 4);
  BSeg s;
  s.AllocP(4);
  for (int i = 0; i < 4; ++i) s.PM(i).AllocCpPnt(PointPosition(pts, i), i);
  for (int k = 0; k < 7; ++k) pts.uv.Add(PntUv<double>{0, Vec2<double>(k, 0)}, 8);
  // Covers UV entries 5 and 6, the last two of the seven added above.
  s.cp[2].uv = Interval(5, 2);
  s.AllocDefKnot(false);
  MemBlock m;
  MemBlockW out(m);
  ASSERT_TRUE(Seg::ExportSeg(out, s));
  // 128 bytes: ExportSeg puts 4 bytes ahead of the segment's own record, then come the count, four
  // 12-byte control points, two knot integers and 4 + 3 + 1 = 8 knots.
  EXPECT_EQ(m.GetSize(), 4u + 4 + 4 * 12 + 8 + 8 * 8);
  MemBlockR in(m);
  std::unique_ptr<Seg> r(Seg::ImportSeg(in, 0, pts));
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->IsBSEG());
  EXPECT_EQ(r->UvC(2).start, 5);
  EXPECT_EQ(r->UvC(2).count, 2);
  // Steps of 0.125 are exact in binary, so the loop does reach t = 1.
  for (double t = 0; t <= 1; t += 0.125) EXPECT_EQ(At(*r, t), At(s, t));

  using geom_test::Rec;
  // These records start at the control-point count, because Import is called directly and not
  // through ImportSeg. The knot part is degree, knot count, values; two points of degree 1 need 2
  // + 1 + 1 = 4 knots, so three are refused.
  struct Case {
    const char* what;
    Rec rec;
    bool ok;
  } cases[] = {
      {"no control points, then the knots", Rec().I(0).I(0).I(0), true},
      {"negative count", Rec().I(-3).I(0).I(0), false},
      {"count beyond the bytes", Rec().I(100).I(0).I(-1).I(0), false},
      {"degree 5", Rec().I(1).I(0).I(-1).I(0).I(5).I(0), false},
      {"knots do not fit", Rec().I(2).I(0).I(-1).I(0).I(1).I(-1).I(0).I(1).I(3).D(0).D(0).D(1), false},
      {"cut in a control point", Rec().I(2).I(0).I(-1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemBlock mm;
    c.rec.Fill(mm);
    MemBlockR rr(mm);
    BSeg b;
    EXPECT_EQ(b.Import(rr, 0), c.ok);
    if (c.ok) {
      EXPECT_EQ(b.Count(), 0);
    }
  }
}

TEST(BezierSegment, KnotsDegreesAndRanges) {
  for (int n : {2, 3, 4, 7}) {
    SCOPED_TRACE(n);
    BSeg s;
    s.AllocP(n);
    s.AllocDefKnot(false);
    EXPECT_EQ(s.Degree(), n == 2 ? 1 : (n == 3 ? 2 : 3));
  }
  BSeg line;
  // The two parameters become the doubled end knots {2, 2, 5, 5}.
  line.AllocLine(PntP<double>(), PntP<double>(), 2, 5);
  EXPECT_EQ(line.knot[0], 2);
  EXPECT_EQ(line.knot[3], 5);
  EXPECT_EQ(line.StartT(), 2);
  EXPECT_EQ(line.EndT(), 5);
  EXPECT_EQ(line.MidT(), 3.5);

  BKnot<double> k2;
  k2.AllocDefKnot(2, false, 4);  // 7 values
  auto a = Cubic();
  // The degree may change as long as the knot count fits: 4 points + 2 + 1 = 7. Eight knots would
  // need five points, so the second call is refused and the cubic stays as it was.
  EXPECT_TRUE(a->SetKnot(k2));
  EXPECT_EQ(a->Degree(), 2);
  auto b = Cubic();
  BKnot<double> k8;
  k8.AllocDefKnot(2, false, 5);  // 8 values
  EXPECT_FALSE(b->SetKnot(k8));
  EXPECT_EQ(b->Degree(), 3);
}

TEST(BezierSegment, ArcBezierSegmentAndItsLength) {
  auto owned = Cubic();
  BSeg& s = *owned;
  ASSERT_EQ(s.Count(), 4);
  EXPECT_EQ(s.Degree(), 3);
  // 4/3 * (sqrt(2) - 1), the usual handle length for a cubic quarter circle.
  EXPECT_NEAR(s.cp[1].cp.y, 0.5522847498, 1e-10);
  EXPECT_NEAR(At(s, 0.5).Len(), 1, 1e-12);
  s.AllocLength(1e-10);
  // The tolerance is loose because the cubic only approximates the circle, however finely the
  // table is built.
  EXPECT_NEAR(s.CalcLength(), 3.141592653589793 / 2, 1e-3);
  EXPECT_NEAR(s.CalcLengthT(s.CalcLength(0.3)), 0.3, 1e-9);
  V3 tan;
  s.CalcTan(tan, 0);
  EXPECT_NEAR((tan - V3(0, 1, 0)).Len(), 0, 1e-12);
}

TEST(BezierSegment, TransformsDoNothingAndCopiesByKind) {
  auto owned = Cubic();
  BSeg& s = *owned;
  const V3 before = s.cp[2].cp;
  s.Move(V3(1, 1, 1));
  s.Move2D(Vec2<double>(1, 1));
  s.Scale2D(Vec2<double>(2, 2));
  s.RotateAcw2D(1);
  EXPECT_EQ(s.cp[2].cp, before);

  // From a NURBS segment only id, closed and the box.
  std::unique_ptr<NurbsSegment<double>> n(NurbsSegment<double>::CreateArc(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)));
  n->id = 12;
  auto cubic = Cubic();
  BSeg& c = *cubic;
  c.Copy(*n, false);
  EXPECT_EQ(c.id, 12);
  EXPECT_EQ(c.Count(), 4);
  EXPECT_EQ(c.box.max, n->box.max);

  // From a line its two ends over {0, 0, 1, 1}.
  LineSegment<double> l(V3(0, 0, 0), V3(2, 0, 0), 3, 4, -1);
  // The same segment is reused, so this also shows four control points being replaced by two.
  c.Copy(l, false);
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(c.Pnt(1), 4);
  EXPECT_EQ(At(c, 0.5), V3(1, 0, 0));

  std::unique_ptr<Seg> e(Seg::CreateEmptySeg(SegType_Bezier));
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->IsBSEG());
}

TEST(BezierSegment, SingularAndLocked) {
  BSeg s;
  s.AllocP(3);
  for (int i = 0; i < 3; ++i) s.PM(i).AllocCpPnt(V3(1, 1, 1), 2);
  s.AllocDefKnot(false);
  EXPECT_TRUE(s.IsSingularP(0));
  EXPECT_TRUE(s.IsLocked());
  s.PM(1).ChangeCp(V3(1, 1, 1.5));
  EXPECT_FALSE(s.IsSingularP(0));
  EXPECT_TRUE(s.IsSingularP(0.5));  // a distance equal to tol counts as within
  // The table is built first so that the check after Reset proves it was dropped.
  s.AllocLength(1e-10);
  ASSERT_TRUE(s.IsLength());
  s.Reset();
  EXPECT_FALSE(s.IsLength());
  EXPECT_EQ(s.Count(), 0);
  EXPECT_TRUE(s.IsPnt());
  EXPECT_TRUE(s.IsNoPnt());
}

}  // namespace
