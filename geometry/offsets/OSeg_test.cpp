#include "geometry/offsets/OSeg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/cuts/SegCut.h"

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using Rec = OSeg<double>;
using Iso = OIso<double>;

Seg* Curve(std::initializer_list<V3> pts, int degree, bool closed) {
  VectorArray<V3, double> p;
  for (const V3& v : pts) p.Add(v, 8);
  auto* s = new NurbsSegment<double>();
  s->AllocSeg(p, nullptr, degree, closed);
  return s;
}

// A closed cubic through six points of the unit circle's neighbourhood.
Seg* ClosedRing() {
  std::initializer_list<V3> pts = {{2, 0, 0}, {1, 1.7, 0}, {-1, 1.7, 0}, {-2, 0, 0}, {-1, -1.7, 0}, {1, -1.7, 0}};
  return Curve(pts, 3, true);
}

// One record over seg (world = local), ready for its iso range.
struct OneRec {
  Rec::Arr osegs;
  Rec::Segs segs;
  Rec::Isos isos;
  int r = -1;

  OneRec(Seg* seg, e_FwdRev dir) {
    r = Rec::AddFastEmpty(osegs);
    osegs[r].AllocBaseSeg(segs, seg, dir, CSys<double>());
  }
  Rec& R() { return osegs[r]; }
  const Seg& Base() { return *segs.items[R().base]; }
  const Seg* Off() { return R().offsetSeg >= 0 ? segs.items[R().offsetSeg] : nullptr; }
  void Values(std::initializer_list<double> v, e_OIso mode) {
    DynamicArray<double> vals;
    for (double x : v) vals.Add(x, 8);
    R().AllocOIsoEdg(isos, segs, IntrArr<double, DynamicArray<double>>(Interval(0, vals.count), vals), mode);
  }
};

V3 Cp(const Seg& s, int i) {
  V3 p;
  s.CalcCp(p, i);
  return p;
}

void ExpectNear(const V3& a, const V3& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(OSeg, LineOffsets) {
  struct Case {
    const char* name;
    std::initializer_list<double> values;
    e_OIso mode;
    e_FwdRev dir;
    bool reusesBase;
    V3 start, end;
  } cases[] = {
      {"constant moves both ends left", {1, 1}, OIso_Keep, e_Fwd, false, {0, 1, 0}, {2, 1, 0}},
      {"varying", {0.5, 1.5}, OIso_Keep, e_Fwd, false, {0, 0.5, 0}, {2, 1.5, 0}},
      {"negated goes right", {1, 1}, OIso_Neg, e_Fwd, false, {0, -1, 0}, {2, -1, 0}},
      {"order reversed", {0.5, 1.5}, OIso_Rev, e_Fwd, false, {0, 1.5, 0}, {2, 0.5, 0}},
      {"min keeps negatives", {-1, 1}, OIso_Min, e_Fwd, false, {0, -1, 0}, {2, 0, 0}},
      {"reversed base, left is -y", {1, 1}, OIso_Keep, e_Rev, false, {2, -1, 0}, {0, -1, 0}},
      {"zero reuses base", {0, 0}, OIso_Keep, e_Fwd, true, {0, 0, 0}, {2, 0, 0}},
      {"wrong count offsets by 0", {1, 1, 1}, OIso_Keep, e_Fwd, true, {0, 0, 0}, {2, 0, 0}},
      {"max of negatives is 0", {-1, -2}, OIso_Max, e_Fwd, true, {0, 0, 0}, {2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneRec o(new LineSegment<double>(V3(0, 0, 0), V3(2, 0, 0)), c.dir);
    o.Values(c.values, c.mode);
    ASSERT_EQ(o.R().isoCount, 2);
    ASSERT_TRUE(o.R().AllocOffset(o.segs, o.isos, false, 1e-6));
    EXPECT_EQ(o.R().offsetSeg == o.R().base, c.reusesBase);
    EXPECT_EQ(o.R().type, c.reusesBase ? OSegType_Base : OSegType_Offset);
    ExpectNear(Cp(*o.Off(), 0), c.start, 1e-12);
    ExpectNear(Cp(*o.Off(), 1), c.end, 1e-12);
  }
}

// A straight NURBS base's offset line takes its ends from the iso records'
// points and tangents; they must be, bit for bit, the points d along the
// left normal of the base's own tangent rays at its ends (plain, rational,
// on an odd knot range, reversed, at awkward coordinates).
TEST(OSeg, StraightNurbsOffsetEndsAreItsTangentRaysBitForBit) {
  struct Case {
    const char* name;
    V3 a, b;
    double w0;        // the first control point's weight
    double k0, k1;    // the knot range
    e_FwdRev dir;
  } cases[] = {
      {"plain", {0, 0, 0}, {2, 0, 0}, 1, 0, 1, e_Fwd},
      {"slanted, awkward coordinates", {0.1, -7.3, 0.2}, {3.7e-3, 1.9, -0.4}, 1, 0, 1, e_Fwd},
      {"rational", {1, 2, 0}, {-3, 0.5, 0}, 2.5, 0, 1, e_Fwd},
      {"odd knot range", {-0.3, 0.7, 0}, {4.1, 5.9, 0}, 1, 0.1, 0.37, e_Fwd},
      {"reversed", {0.3, 9.1, 0}, {-6.2, 0.4, 0}, 1, 0, 1, e_Rev},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* seg = new NurbsSegment<double>(c.a, c.b);
    if (c.w0 != 1) seg->ChangeWeight(0, c.w0);
    if (c.k0 != 0 || c.k1 != 1) {
      BKnot<double>* k = seg->KnotM();
      ASSERT_EQ(k->count, 4);
      k->items[0] = k->items[1] = c.k0;
      k->items[2] = k->items[3] = c.k1;
    }
    OneRec o(seg, c.dir);
    o.Values({0.7, 1.3}, OIso_Keep);
    ASSERT_TRUE(o.R().AllocOffset(o.segs, o.isos, false, 1e-9));
    const Seg& b = o.Base();
    // The values as they lie along the (perhaps reversed) base.
    const double d0 = o.isos.items[o.R().isoFirst].offset, d1 = o.isos.items[o.R().isoFirst + 1].offset;
    EXPECT_EQ(d0, c.dir == e_Rev ? 1.3 : 0.7);
    auto expected = [&](double t, double d) {
      BRay<double> ray;
      b.CalcTan(ray, t);
      return ray.origin + V3(-ray.dir.y, ray.dir.x, 0).Unit() * d;
    };
    const V3 e0 = expected(b.StartT(), d0), e1 = expected(b.EndT(), d1);
    const V3 s0 = Cp(*o.Off(), 0), s1 = Cp(*o.Off(), 1);
    EXPECT_EQ(s0.x, e0.x);
    EXPECT_EQ(s0.y, e0.y);
    EXPECT_EQ(s0.z, e0.z);
    EXPECT_EQ(s1.x, e1.x);
    EXPECT_EQ(s1.y, e1.y);
    EXPECT_EQ(s1.z, e1.z);
  }
}

// A straight NURBS base's iso records are worked out in place of the
// segment's derivative evaluation (the second one often copied from the
// first): every field must be what AllocVn through the segment gives, to
// the bit, on awkward knots, weights, zeros' signs and values that are no
// numbers.
TEST(OSeg, StraightNurbsIsoRecordsAreTheSegmentsOwnBitForBit) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    V3 a, b;
    double w0, w1;
    double k0, k1;  // the knot range
  } cases[] = {
      {"plain", {0, 0, 0}, {2, 0, 0}, 1, 1, 0, 1},
      {"awkward coordinates", {0.1, -7.3, 0.2}, {3.7e-3, 1.9, -0.4}, 1, 1, 0, 1},
      {"zeros of both signs", {-0.0, 0, -0.0}, {0, -0.0, 0}, 1, 1, 0, 1},
      {"on an axis", {-0.0, -3, 0}, {-0.0, 5, -0.0}, 1, 1, 0, 1},
      {"rational", {1, 2, 0}, {-3, 0.5, 0}, 2.5, 0.3, 0, 1},
      {"one weight 1", {1, 2, 0}, {-3, 0.5, 0}, 1, 0.3, 0, 1},
      {"knots 0 and 1 from -0", {-0.0, 2, 0}, {3, -0.0, 0}, 1, 1, -0.0, 1},
      {"odd knot range", {-0.3, 0.7, 0}, {4.1, 5.9, 0}, 1, 1, 0.1, 0.37},
      {"negative knots from -0", {-0.3, 0.7, 0}, {4.1, 5.9, 0}, 1, 1, -0.0, 3.3},
      {"empty knot range", {1, 2, 0}, {3, 4, 0}, 1, 1, 0.5, 0.5},
      {"huge", {-3e300, 1e300, 0}, {2e300, 4e300, 0}, 1, 1, 0, 1},
      {"tiny", {1e-300, 0, 0}, {3e-300, 4e-300, 0}, 1, 1, 0, 1},
      {"infinite point", {inf, 0, 0}, {1, 1, 0}, 1, 1, 0, 1},
      {"not a number", {0, nan, 0}, {1, 1, 0}, 1, 1, 0, 1},
  };
  for (const Case& c : cases)
    for (double value : {0.5, -2.0, -0.0, inf, nan}) {
      SCOPED_TRACE(testing::Message() << c.name << ", offset " << value);
      auto* seg = new NurbsSegment<double>(c.a, c.b);
      seg->cp.items[0].pw = {c.a.x * c.w0, c.a.y * c.w0, c.a.z * c.w0, c.w0};
      seg->cp.items[1].pw = {c.b.x * c.w1, c.b.y * c.w1, c.b.z * c.w1, c.w1};
      BKnot<double>* k = seg->KnotM();
      ASSERT_EQ(k->count, 4);
      k->items[0] = k->items[1] = c.k0;
      k->items[2] = k->items[3] = c.k1;
      OneRec o(seg, e_Fwd);
      o.R().AllocOIsoVal(o.isos, o.segs, value);
      ASSERT_EQ(o.R().isoCount, 2);
      for (int i = 0; i < 2; ++i) {
        const Iso& got = o.isos.items[o.R().isoFirst + i];
        Iso want;
        want.offset = value;
        want.t = got.t;
        want.AllocVn(o.Base());
        EXPECT_EQ(std::memcmp(&got.offset, &want.offset, sizeof got.offset), 0) << i;
        EXPECT_EQ(std::memcmp(&got.point, &want.point, sizeof got.point), 0) << i;
        EXPECT_EQ(std::memcmp(&got.normal, &want.normal, sizeof got.normal), 0) << i;
        EXPECT_EQ(std::memcmp(&got.tangent, &want.tangent, sizeof got.tangent), 0) << i;
        EXPECT_EQ(got.valid, want.valid) << i;
      }
      const double t0 = o.isos.items[o.R().isoFirst].t, t1 = o.isos.items[o.R().isoFirst + 1].t;
      EXPECT_EQ(t0, c.k0);
      EXPECT_EQ(t1, c.k1);
    }
}

TEST(OSeg, NotFiniteValuesGiveNoOffset) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  OneRec line(new LineSegment<double>(V3(0, 0, 0), V3(2, 0, 0)), e_Fwd);
  line.Values({nan, 1}, OIso_Keep);
  EXPECT_FALSE(line.R().AllocOffset(line.segs, line.isos, false, 1e-6));
  EXPECT_EQ(line.R().offsetSeg, -1);
  EXPECT_EQ(line.segs.count, 1);

  OneRec cur(Curve({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}, 3, false), e_Fwd);
  cur.Values({1, std::numeric_limits<double>::infinity(), 1, 1}, OIso_Keep);
  EXPECT_FALSE(cur.R().AllocOffset(cur.segs, cur.isos, true, 1e-6));
  EXPECT_EQ(cur.R().offsetSeg, -1);
}

// A distance whose rounding exceeds the tolerance (and the base's own
// coordinates' rounding) cannot place the offset: it gets none, as a
// distance that is not finite does. Distances whose rounding stays within
// the tolerance, or within the base's size, are offset as asked.
TEST(OSeg, DistancesTooLargeToPlaceGiveNoOffset) {
  struct Case {
    const char* name;
    double value, tol, baseScale;
    bool placed;
  } cases[] = {
      {"far beyond the drawing", 1e30, 1e-4, 1, false},
      {"negated", -1e30, 1e-4, 1, false},
      {"rounding just over tol", 1e12, 1e-4, 1, false},
      {"rounding within tol", 1e9, 1e-4, 1, true},
      {"sane size, tight tol", 2, 1e-15, 1, true},
      {"zero tol, the base's size", 3, 0, 1, true},
      {"base far out, offset of its coordinates' size", 1e20, 1e-4, 1e20, true},
      {"base far out, offset beyond its size", 1e30, 1e-4, 1e20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double s = c.baseScale;
    OneRec line(new LineSegment<double>(V3(0, 0, 0), V3(2 * s, 0, 0)), e_Fwd);
    line.Values({c.value, c.value}, OIso_Keep);
    EXPECT_EQ(line.R().AllocOffset(line.segs, line.isos, false, c.tol), c.placed);
    EXPECT_EQ(line.R().offsetSeg >= 0, c.placed);

    OneRec cur(Curve({{0, 0, 0}, {s, s, 0}, {2 * s, s, 0}, {3 * s, 0, 0}}, 3, false), e_Fwd);
    cur.Values({c.value, c.value, c.value, c.value}, OIso_Keep);
    EXPECT_EQ(cur.R().AllocOffset(cur.segs, cur.isos, false, c.tol), c.placed);
    if (!c.placed) {
      EXPECT_EQ(cur.R().offsetSeg, -1);
    }
  }
}

// The offset's normal displacement at each iso parameter is the value asked
// there, for constant and varying values, on open and closed curves.
TEST(OSeg, CurveOffsetMeetsItsValuesAtTheIsoPoints) {
  struct Case {
    const char* name;
    Seg* (*make)();
    std::initializer_list<double> values;
  } cases[] = {
      {"open cubic constant", [] { return Curve({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, -1, 0}}, 3, false); },
       {0.2, 0.2, 0.2, 0.2, 0.2}},
      {"open cubic varying", [] { return Curve({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, -1, 0}}, 3, false); },
       {0.1, -0.2, 0.3, 0.0, 0.25}},
      {"closed ring outwards", ClosedRing, {-0.3, -0.3, -0.3, -0.3, -0.3, -0.3}},
      {"closed ring varying", ClosedRing, {-0.1, -0.2, -0.3, -0.2, -0.1, -0.05}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneRec o(c.make(), e_Fwd);
    o.Values(c.values, OIso_Keep);
    ASSERT_TRUE(o.R().AllocOffset(o.segs, o.isos, false, 1e-6));
    ASSERT_NE(o.R().offsetSeg, o.R().base);
    const Seg& off = *o.Off();
    EXPECT_EQ(off.closed, o.Base().closed);
    for (int j = 0; j < o.R().isoCount; ++j) {
      const Iso& r = o.isos[o.R().isoFirst + j];
      V3 p;
      off.CalcPnt(p, r.t);
      EXPECT_NEAR((p - r.point).Dot(r.normal), r.offset, 1e-9) << j;
    }
  }
}

TEST(OSeg, FixTanKeepsEndTangentsParallel) {
  OneRec o(Curve({{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {3, 1, 0}, {4, 0, 0}}, 3, false), e_Fwd);
  o.Values({0.3, 0.1, 0.2, 0.4, 0.3}, OIso_Keep);
  ASSERT_TRUE(o.R().AllocOffset(o.segs, o.isos, true, 1e-6));
  const Seg& off = *o.Off();
  for (double t : {o.Base().StartT(), o.Base().EndT()}) {
    V3 a, b;
    o.Base().CalcTan(a, t);
    off.CalcTan(b, t);
    const V3 ua = a.Unit(), ub = b.Unit();
    EXPECT_NEAR(ua.x * ub.y - ua.y * ub.x, 0, 1e-9);
    EXPECT_GT(a.Dot(b), 0);
  }
}

TEST(OSeg, ReversedBaseKeepsValuesOnTheirControlPoints) {
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    Seg* fwd = closed ? ClosedRing() : Curve({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, -1, 0}}, 3, false);
    std::unique_ptr<Seg> ref(fwd->Clone());
    OneRec o(fwd, e_Rev);
    const int n = ref->TpCount();
    DynamicArray<double> vals;
    for (int i = 0; i < n; ++i) vals.Add(0.01 * (i + 1), 8);
    o.R().AllocOIsoEdg(o.isos, o.segs, IntrArr<double, DynamicArray<double>>(Interval(0, n), vals), OIso_Keep);
    ASSERT_EQ(o.R().isoCount, n);
    for (int j = 0; j < n; ++j) {
      const Iso& r = o.isos[o.R().isoFirst + j];
      const int i = static_cast<int>(std::lround(r.offset / 0.01)) - 1;
      ASSERT_GE(i, 0);
      V3 p;
      ref->CalcPnt(p, ref->CalcValidT(ref->FastIsoT(i)));
      ExpectNear(r.point, p, 1e-9);
    }
  }
}

TEST(OIso, CalcOIsoInterpolatesAcrossTheSeam) {
  std::unique_ptr<Seg> s(ClosedRing());
  const BKnot<double>& k = *s->Knot();
  const double lo = k[k.degree], hi = k[k.count - k.degree - 1];
  Iso a, b, out;
  a.t = hi - 0.25 * (hi - lo);
  a.offset = 1;
  b.t = lo + 0.25 * (hi - lo);
  b.offset = 3;
  struct Case {
    double t;
    bool ok;
    double offset;
  } cases[] = {{a.t, true, 1}, {b.t, true, 3}, {hi, true, 2}, {lo, true, 2}, {(lo + hi) / 2, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(Iso::CalcOIso(out, c.t, *s, a, b, k), c.ok);
    if (c.ok) {
      EXPECT_NEAR(out.offset, c.offset, 1e-12);
    }
  }
  double mid = 0;
  EXPECT_TRUE(Iso::CalcMidT(mid, a, b, *s));
  V3 pm, p0;  // the middle of the pair is the seam
  s->CalcPnt(pm, s->CalcValidT(mid));
  s->CalcPnt(p0, lo);
  ExpectNear(pm, p0, 1e-12);
}

TEST(OIso, TrimPartsCount) {
  struct Case {
    std::initializer_list<bool> valid;
    bool closed;
    int parts;
  } cases[] = {
      {{true, true, true}, false, 1},   {{false, false}, false, 0},        {{true, false, true}, false, 2},
      {{false, true, false}, false, 1}, {{true, true, true}, true, 0},     {{true, false, true}, true, 2},
      {{false, true, false, true}, true, 4},
  };
  for (const Case& c : cases) {
    DynamicArray<Iso> isos;
    for (bool v : c.valid) {
      Iso r;
      r.valid = v;
      isos.Add(r, 8);
    }
    EXPECT_EQ(Iso::CalcTrimPartsCount(Iso::View(Interval(0, isos.count), isos), c.closed), c.parts);
  }
}

// Where an offset nearly reaches the centre of curvature, the offset
// point's velocity is left to the rounding and its angle to the curve's
// takes any value (on a curve a million across, offsets within a few parts
// in 10^14 of the radius of curvature give angles about the limit): the
// validity told without the angle must be the one the angle gives, near
// its limit of 0.001 as anywhere else.
TEST(OIso, ValidityWithoutTheAngleIsTheAnglesOwn) {
  const double size = 1e6;
  std::unique_ptr<Seg> s(Curve({{0, 0, 0}, {size, size, 0}, {2 * size, 0, 0}}, 2, false));
  int nearLimit = 0;
  for (int i = 0; i <= 400; ++i) {
    const double t = i / 400.0;
    const double r = size * std::pow(4 + (2 - 4 * t) * (2 - 4 * t), 1.5) / 8;  // radius of curvature at t
    for (int m = -60; m <= 60; ++m) {
      Iso a, b;
      a.t = b.t = t;
      a.offset = b.offset = -r * (1 + m * 1e-15);
      const double angle = a.AllocVnTan(*s);
      b.AllocVn(*s);
      ASSERT_EQ(a.valid, b.valid) << "t " << t << " angle " << angle;
      nearLimit += angle > 0.00099 && angle < 0.00101;
    }
  }
  EXPECT_GT(nearLimit, 10);
}

// Straight bases (lines, lines as curves of degree 1, weighted ones) of
// every scale, with offsets up to the largest double: what the validity
// without the angle reads off the missing second derivative is what the
// angle says.
TEST(OIso, ValidityOfStraightBasesIsTheAnglesOwn) {
  const double big = std::numeric_limits<double>::max();
  for (double scale : {1e-150, 1e-6, 1.0, 1e6, 1e150, 1e300}) {
    std::vector<std::unique_ptr<Seg>> bases;
    bases.emplace_back(new LineSegment<double>(V3(0.3, -0.2, 0) * scale, V3(-1.7, 2.9, 0.5) * scale));
    bases.emplace_back(Curve({V3(0.3, -0.2, 0) * scale, V3(-1.7, 2.9, 0.5) * scale}, 1, false));
    bases.emplace_back(Curve({V3(0, 0, 0), V3(0, 1, 0) * scale}, 1, false));
    {
      VectorArray<V3, double> p;
      p.Add(V3(1, 2, 0) * scale, 4);
      p.Add(V3(3, -1, 0) * scale, 4);
      DynamicArray<double> w;
      w.Add(1, 4);
      w.Add(3.5, 4);
      auto* s = new NurbsSegment<double>();
      s->AllocSeg(p, &w, 1, false);
      bases.emplace_back(s);
    }
    for (const auto& b : bases)
      for (double offset : {0.0, -0.0, 0.5, -2.0, 1e-300, 1e300, -big, big})
        for (double f : {0.0, 0.25, 1.0}) {
          SCOPED_TRACE(testing::Message() << "scale " << scale << " offset " << offset << " at " << f);
          Iso a, c;
          a.t = c.t = b->StartT() + (b->EndT() - b->StartT()) * f;
          a.offset = c.offset = offset;
          a.AllocVnTan(*b);
          c.AllocVn(*b);
          EXPECT_EQ(a.valid, c.valid);
          EXPECT_EQ(a.normal, c.normal);
          EXPECT_EQ(a.tangent, c.tangent);
          EXPECT_EQ(a.point, c.point);
        }
  }
}

// The quadratic (0,0) (1,1) (2,0) has radius of curvature 1 at its apex and
// (4 + (2 - 4t)^2)^1.5 / 8 elsewhere: 1.5 to the right folds the middle.
TEST(OSeg, FoldedOffsetIsDividedAtTheValidRuns) {
  OneRec o(Curve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 2, false), e_Fwd);
  o.R().AllocOIsoVal(o.isos, o.segs, -1.5);
  ASSERT_EQ(o.R().isoCount, 3);
  EXPECT_TRUE(o.isos[o.R().isoFirst].valid);
  EXPECT_FALSE(o.isos[o.R().isoFirst + 1].valid);
  EXPECT_FALSE(o.R().AllocOffset(o.segs, o.isos, false, 1e-6));
  EXPECT_EQ(o.R().type, OSegType_Failed);
  EXPECT_EQ(o.R().parts, 2);

  const Interval got = o.R().DivideInvalid(o.osegs, o.segs, o.isos);
  ASSERT_EQ(got.count, 2);
  const double tc = (2 - std::sqrt(std::pow(12.0, 2.0 / 3.0) - 4)) / 4;
  const Rec& a = o.osegs[got.start];
  const Rec& b = o.osegs[a.next];
  EXPECT_EQ(a.next, got.start + 1);
  EXPECT_EQ(b.prev, got.start);
  EXPECT_EQ(a.parent, o.r);
  EXPECT_EQ(b.parent, o.r);
  EXPECT_NEAR(o.segs.items[a.base]->EndT(), tc, 1e-8);
  EXPECT_NEAR(o.segs.items[b.base]->StartT(), 1 - tc, 1e-8);
  // Each piece now offsets on the valid side of the fold.
  for (int r : {got.start, got.start + 1}) {
    Rec& p = o.osegs[r];
    p.AllocOIso(o.isos, o.osegs, o.segs);
    ASSERT_GT(p.isoCount, 0);
    for (int j = 0; j < p.isoCount; ++j) EXPECT_NEAR(o.isos[p.isoFirst + j].offset, -1.5, 1e-12);
    EXPECT_TRUE(p.AllocOffset(o.segs, o.isos, false, 1e-6));
  }
}

TEST(OSeg, WholeFoldGivesNoPiece) {
  // Every iso point folds: nothing valid to keep, nothing to divide.
  OneRec o(Curve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 2, false), e_Fwd);
  o.R().AllocOIsoVal(o.isos, o.segs, -50);
  EXPECT_FALSE(o.R().AllocOffset(o.segs, o.isos, false, 1e-6));
  EXPECT_EQ(o.R().type, OSegType_Base);
  EXPECT_EQ(o.R().parts, 0);
  EXPECT_EQ(o.R().DivideInvalid(o.osegs, o.segs, o.isos).count, 0);
}

TEST(OSeg, ArcOffset) {
  // Anticlockwise quarter of the unit circle: left is towards the centre.
  struct Case {
    double v;
    bool made;
    double radius;
  } cases[] = {{-0.5, true, 1.5}, {0.5, true, 0.5}, {0, true, 1}, {1.0, false, 0}, {1.5, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    auto* arc = new NurbsSegment<double>();
    arc->AllocArc(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), -1, -1, -1);
    OneRec o(arc, e_Fwd);
    Iso iso;
    iso.offset = c.v;
    o.R().OffsetArc(o.segs, iso);
    ASSERT_EQ(o.R().offsetSeg >= 0, c.made);
    if (!c.made) continue;
    for (double t : {0.0, 0.3, 0.5, 1.0}) {
      V3 p;
      o.Off()->CalcPnt(p, t);
      EXPECT_NEAR(p.Len(), c.radius, 1e-9);
    }
  }
}

TEST(OIso, TransferSegIso) {
  std::unique_ptr<Seg> s(Curve({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}, 3, false));
  const int n = s->TpCount();
  VectorArray<V3, double> same, lifted;
  for (int j = 0; j < n; ++j) {
    V3 p;
    s->CalcPnt(p, s->CalcValidT(s->CalcIsoT(j)));
    same.Add(p, n);
    lifted.Add(p + V3(0.5, -0.25, 1), n);
  }
  std::unique_ptr<Seg> a(Iso::TransferSegIso(*s, same, nullptr));
  std::unique_ptr<Seg> b(Iso::TransferSegIso(*s, lifted, nullptr));
  ASSERT_TRUE(a && b);
  for (int i = 0; i < s->Count(); ++i) {
    ExpectNear(Cp(*a, i), Cp(*s, i), 1e-12);
    ExpectNear(Cp(*b, i), Cp(*s, i) + V3(0.5, -0.25, 1), 1e-9);
  }
  same.count = n - 1;
  EXPECT_EQ(Iso::TransferSegIso(*s, same, nullptr), nullptr);
  DynamicArray<double> params;
  params.Add(0.5, 2);
  EXPECT_EQ(Iso::TransferSegIso(*s, lifted, &params), nullptr);
}

TEST(OSeg, RecordLinks) {
  Rec::Arr arr;  // no room reserved: the appends grow
  const int a = Rec::AddFastEmpty(arr);
  const int b = Rec::AddRightFastEmpty(arr, a);
  const int c = Rec::InsertRightFastEmpty(arr, a);  // a c b
  const int d = Rec::InsertLeftFastEmpty(arr, a);   // d a c b
  const int e = Rec::AddRightFastEmpty(arr, a);     // a has a next: unlinked
  for (int i = 0; i < 40; ++i) Rec::AddFastEmpty(arr);
  auto walk = [&](int from) {
    std::vector<int> out;
    for (int i = from; i >= 0; i = arr[i].next) out.push_back(i);
    return out;
  };
  EXPECT_EQ(walk(d), (std::vector<int>{d, a, c, b}));
  EXPECT_EQ(arr[b].prev, c);
  EXPECT_EQ(arr[e].prev, -1);
  EXPECT_EQ(arr[e].next, -1);
  for (int i = 0; i < arr.count; ++i) EXPECT_EQ(arr[i].index, i);
  const Rec fresh = arr[e];
  EXPECT_EQ(fresh.type, -1);
  EXPECT_EQ(fresh.isoCount, 0);
  EXPECT_EQ(fresh.trimCount, 0);
  EXPECT_EQ(fresh.offsetSeg, -1);

  // A ring of one stays a ring when a record is spliced in.
  Rec::Arr ring;
  const int r = Rec::AddFastEmpty(ring);
  ring[r].prev = ring[r].next = r;
  const int s = Rec::InsertRightFastEmpty(ring, r);
  EXPECT_EQ(ring[r].next, s);
  EXPECT_EQ(ring[s].next, r);
  EXPECT_EQ(ring[r].prev, s);
  EXPECT_EQ(ring[s].prev, r);
}

TEST(OSeg, ScratchIsPerThread) {
  auto work = [](double v, double* out) {
    for (int k = 0; k < 200; ++k) {
      OneRec o(ClosedRing(), e_Fwd);
      o.R().AllocOIsoVal(o.isos, o.segs, v);
      if (!o.R().AllocOffset(o.segs, o.isos, false, 1e-6)) return;
      V3 p;
      o.Off()->CalcPnt(p, o.isos[o.R().isoFirst].t);
      *out = (p - o.isos[o.R().isoFirst].point).Dot(o.isos[o.R().isoFirst].normal);
    }
  };
  double x = 0, y = 0;
  std::thread t1(work, -0.1, &x), t2(work, -0.4, &y);
  t1.join();
  t2.join();
  EXPECT_NEAR(x, -0.1, 1e-9);
  EXPECT_NEAR(y, -0.4, 1e-9);
}

// An iso record's tangent and normal are the first derivative's Unit() and
// its left normal over its length in the plane, bit for bit: the record
// shares the divisions between them only where the derivative's z squares
// to zero. The rows with a z of their own (and one whose square underflows)
// fail if it shares them anywhere else.
TEST(OIso, FrameIsTheDerivativesUnitAndPlaneNormalBitForBit) {
  const double tiny = 1e-170;  // squares to zero
  struct Case {
    const char* name;
    V3 a, b;
  } cases[] = {
      {"in the plane", {0.1, -2, 0}, {3.7, 1.3, 0}},
      {"signed zero z", {0.1, -2, -0.0}, {3.7, 1.3, 0}},
      {"z squaring to zero", {0.1, -2, 0}, {3.7, 1.3, tiny}},
      {"small z", {0.1, -2, 0}, {3.7, 1.3, 1e-100}},
      {"rising", {0.1, -2, 0}, {3.7, 1.3, 2.5}},
      {"steep", {1, 1, 0}, {1 + 1e-9, 1 - 3e-9, 7}},
      {"huge", {-3e150, 1e150, 0}, {2e150, 4e150, 0}},
      {"short", {1e-5, 0, 0}, {1e-5 + 3e-11, 4e-11, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<Seg> nurbs(new NurbsSegment<double>(c.a, c.b));
    const std::unique_ptr<Seg> line(new LineSegment<double>(c.a, c.b));
    for (const Seg* seg : {nurbs.get(), line.get()})
      for (double t : {0.0, 0.37, 1.0}) {
        StaticArray<V3, 3, 3> d;
        seg->CalcDer(d, t);
        const V3& d1 = d.items[1];
        const double e = std::sqrt(d1.x * d1.x + d1.y * d1.y);
        const V3 tangent = d1.Unit();
        const V3 normal = e > 1e-10 ? V3(-d1.y / e, d1.x / e, 0) : V3();
        Iso iso;
        iso.t = t;
        iso.offset = 0.5;
        iso.AllocVn(*seg);
        EXPECT_EQ(std::memcmp(&iso.tangent, &tangent, sizeof tangent), 0)
            << iso.tangent.x << " " << iso.tangent.y << " " << iso.tangent.z;
        EXPECT_EQ(std::memcmp(&iso.normal, &normal, sizeof normal), 0)
            << iso.normal.x << " " << iso.normal.y << " " << iso.normal.z;
      }
  }
}

}  // namespace
