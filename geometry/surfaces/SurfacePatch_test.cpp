#include "geometry/surfaces/SurfacePatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/SurfN.h"

namespace {

using V3 = Vec3<double>;
using V4 = Vec4<double>;
using Knot = BKnot<double>;
using WNet = ObjectGrid<PntPw<double>>;
using PNet = ObjectGrid<PntP<double>>;
using Segs = Container<BaseSegment<double>>;
using Seg = NurbsSegment<double>;

Knot K(int p, std::initializer_list<double> values) {
  Knot k;
  k.degree = p;
  for (double v : values) k.Add(v, 8);
  return k;
}

bool Closed(const Knot& k) { return k[0] != k[k.degree]; }

void Append(Segs& c, BaseSegment<double>* s) { c.items = MoveItemToCont(c.items, c.count, c.capacity, s, 4); }

// A random net of nU x nV control points; a closed U direction repeats its
// first p rows.
WNet RandomNet(const Knot& ku, int nV, unsigned seed, bool rational) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> h(-1.0, 1.0);
  std::uniform_real_distribution<double> w(0.6, 1.8);
  const int nU = ku.count - ku.degree - 1;
  const int distinct = nU - (Closed(ku) ? ku.degree : 0);
  WNet net;
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, nU, nV);
  for (int i = 0; i < distinct; ++i) {
    for (int j = 0; j < nV; ++j) {
      net(i, j).AllocCp(V3(3.0 * i + 0.5 * h(rng), 2.0 * j + 0.5 * h(rng), h(rng)));
      if (rational) net(i, j).ChangeWeight(w(rng));
    }
  }
  for (int i = distinct; i < nU; ++i) {
    for (int j = 0; j < nV; ++j) net(i, j) = net(i - distinct, j);
  }
  return net;
}

template <class Net>
V3 Eval(const Net& net, const Knot& ku, const Knot& kv, double u, double v) {
  SurfN<double> s;
  s.nu.Alloc(ku, u, Closed(ku));
  s.nv.Alloc(kv, v, Closed(kv));
  V3 out;
  return s.CalcPnt(out, net);
}

// The curve running in U at v (homogeneous control points summed across V).
Seg* IsoU(const WNet& net, const Knot& ku, const Knot& kv, double v) {
  SegN<double> n;
  n.Alloc(kv, v, Closed(kv));
  ObjectArray<PntPw<double>> cps;
  for (int i = 0; i < net.nU; ++i) {
    V4 s;
    for (int l = 0; l < n.n.count; ++l) s += net(i, n.span - n.degree + l).pw * n.n[l];
    cps.AddEmptyM(8)->pw = s;
  }
  return new Seg(cps, ku, -1, e_SegId{});
}

// The curve running in V at u.
Seg* IsoV(const WNet& net, const Knot& ku, const Knot& kv, double u) {
  SegN<double> n;
  n.Alloc(ku, u, Closed(ku));
  ObjectArray<PntPw<double>> cps;
  for (int j = 0; j < net.nV; ++j) {
    V4 s;
    for (int k = 0; k < n.n.count; ++k) s += net(n.span - n.degree + k, j).pw * n.n[k];
    cps.AddEmptyM(8)->pw = s;
  }
  return new Seg(cps, kv, -1, e_SegId{});
}

// A network cut from a surface: U curves at the V parameters, V curves at
// the U parameters, and their crossing points.
struct Network {
  Segs u, v;
  DynamicGrid<V3> cross;

  Network(const WNet& net, const Knot& ku, const Knot& kv, const DynamicArray<double>& pu,
          const DynamicArray<double>& pv) {
    for (int j = 0; j < pv.count; ++j) Append(u, IsoU(net, ku, kv, pv[j]));
    for (int i = 0; i < pu.count; ++i) Append(v, IsoV(net, ku, kv, pu[i]));
    AllocGridFnc(cross.rows, cross.nU, cross.nV, cross.capU, cross.capV, pu.count, pv.count);
    for (int i = 0; i < pu.count; ++i) {
      for (int j = 0; j < pv.count; ++j) cross(i, j) = Eval(net, ku, kv, pu[i], pv[j]);
    }
  }
};

template <class NetA, class NetB>
double MaxGap(const NetA& a, const Knot& au, const Knot& av, const NetB& b, const Knot& bu, const Knot& bv) {
  double worst = 0;
  for (int i = 0; i <= 10; ++i) {
    for (int j = 0; j <= 10; ++j) {
      const double u = au.StartT() + (au.EndT() - au.StartT()) * i / 10.0;
      const double v = av.StartT() + (av.EndT() - av.StartT()) * j / 10.0;
      worst = std::max(worst, (Eval(a, au, av, u, v) - Eval(b, bu, bv, u, v)).Len());
    }
  }
  return worst;
}

struct RebuildCase {
  const char* name;
  Knot ku, kv;
  bool rational;
};

std::vector<RebuildCase> RebuildCases() {
  Knot closedU;
  closedU.AllocDefKnot(3, true, 8);
  return {
      {"open bicubic", K(3, {0, 0, 0, 0, 0.3, 1, 1, 1, 1}), K(3, {0, 0, 0, 0, 0.4, 0.7, 1, 1, 1, 1}), false},
      {"open, more spans", K(3, {0, 0, 0, 0, 0.2, 0.5, 0.8, 1, 1, 1, 1}), K(3, {0, 0, 0, 0, 0.25, 0.6, 1, 1, 1, 1}), false},
      {"quadratic by cubic", K(2, {0, 0, 0, 0.5, 1, 1, 1}), K(3, {0, 0, 0, 0, 0.6, 1, 1, 1, 1}), false},
      {"closed in U", closedU, K(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}), false},
  };
}

// The shared-knot patch of the iso curves and crossings of a surface is the
// surface itself.
TEST(Patch_SegU_SegV_isoQ, RebuildsRandomSurfacesFromTheirIsoCurves) {
  for (const RebuildCase& c : RebuildCases()) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(testing::Message() << c.name << " seed " << seed);
      const WNet surf = RandomNet(c.ku, c.kv.count - c.kv.degree - 1, seed, c.rational);
      DynamicArray<double> pu, pv;
      c.ku.CalcIsoT(pu, 1, Closed(c.ku), IsoRangeEndIfOpen);
      c.kv.CalcIsoT(pv, 1, Closed(c.kv), IsoRangeEndIfOpen);
      const Network nw(surf, c.ku, c.kv, pu, pv);
      WNet net;
      Knot ku, kv;
      ASSERT_TRUE(Patch_SegU_SegV_isoQ(net, ku, kv, nw.u, nw.v, nw.cross));
      EXPECT_TRUE(ku.IsEqualKnot(c.ku));
      EXPECT_TRUE(kv.IsEqualKnot(c.kv));
      ASSERT_EQ(net.nU, surf.nU);
      ASSERT_EQ(net.nV, surf.nV);
      EXPECT_LT(MaxGap(net, ku, kv, surf, c.ku, c.kv), 1e-9);
      if (Closed(ku)) {
        for (int i = 0; i < 3; ++i) {
          for (int j = 0; j < net.nV; ++j) EXPECT_EQ(net(net.nU - 3 + i, j).pw, net(i, j).pw);
        }
      }
    }
  }
}

// The general patch over the same kind of network, cut at the quantized
// iso parameters it uses itself, rebuilds the surface too.
TEST(Patch_SegU_SegV, RebuildsRandomSurfacesFromTheirIsoCurves) {
  for (const RebuildCase& c : RebuildCases()) {
    SCOPED_TRACE(c.name);
    const WNet surf = RandomNet(c.ku, c.kv.count - c.kv.degree - 1, 7, c.rational);
    KnotIso<double> pu, pv;
    pu.AllocQuantize(c.ku, Closed(c.ku), IsoRangeEndIfOpen);
    pv.AllocQuantize(c.kv, Closed(c.kv), IsoRangeEndIfOpen);
    const Network nw(surf, c.ku, c.kv, pu, pv);
    WNet net;
    Knot ku, kv;
    ASSERT_TRUE(Patch_SegU_SegV(net, ku, kv, nw.u, nw.v, nw.cross, 1e-10, false));
    EXPECT_TRUE(ku.IsEqualKnot(c.ku));
    EXPECT_TRUE(kv.IsEqualKnot(c.kv));
    EXPECT_LT(MaxGap(net, ku, kv, surf, c.ku, c.kv), 1e-9);
    EXPECT_EQ(net(0, 0).pnt, -1);
  }
}

// Five V curves over two Bezier U curves whose end knots are off by
// rounding (1 - 2e-13): the U knots across the V curves come from averaged
// parameters and end at 1 exactly. The patch snaps the knots to the
// crossing interpolant's before their union, so the result has the
// unperturbed knots (ending at 1 exactly) and shape.
TEST(Patch_SegU_SegV, KnotsOffByRoundingAreSnappedBeforeTheUnion) {
  const Knot bez = K(3, {0, 0, 0, 0, 1, 1, 1, 1});
  const WNet surf = RandomNet(bez, 4, 13, false);
  DynamicArray<double> pu, pv;
  for (double t : {0.0, 0.2, 0.5, 0.7, 1.0}) pu.Add(t, 8);
  pv.Add(0.0, 2);
  pv.Add(1.0, 2);
  const Network clean(surf, bez, bez, pu, pv);
  WNet want;
  Knot wu, wv;
  ASSERT_TRUE(Patch_SegU_SegV(want, wu, wv, clean.u, clean.v, clean.cross, 1e-10, false));

  Network nw(surf, bez, bez, pu, pv);
  for (int j = 0; j < nw.u.count; ++j)
    for (int k = 4; k < 8; ++k) nw.u.items[j]->KnotM()->items[k] = 1 - 2e-13;
  WNet net;
  Knot ku, kv;
  ASSERT_TRUE(Patch_SegU_SegV(net, ku, kv, nw.u, nw.v, nw.cross, 1e-10, false));
  ASSERT_EQ(ku.count, wu.count);
  ASSERT_EQ(kv.count, wv.count);
  for (int i = 0; i < ku.count; ++i) EXPECT_NEAR(ku[i], wu[i], 1e-12) << i;
  EXPECT_EQ(ku[ku.count - 1], 1.0);
  EXPECT_LT(MaxGap(net, ku, kv, want, wu, wv), 1e-9);
}

// The U curves carry an interior knot that the across-interpolation also
// makes, but off by rounding: snapped, the union holds it once, as for the
// exact network; unsnapped, the union keeps a near-duplicate knot. The
// across knots come from the V curves alone, so the U curves' interior knot
// can be set to them.
TEST(Patch_SegU_SegV, SnappingKeepsNearDuplicateInteriorKnotsOutOfTheUnion) {
  const Knot ku = K(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1});
  const Knot bez = K(3, {0, 0, 0, 0, 1, 1, 1, 1});
  const WNet surf = RandomNet(ku, 4, 13, false);
  DynamicArray<double> pu, pv;
  for (double t : {0.0, 0.15, 0.4, 0.6, 0.85, 1.0}) pu.Add(t, 8);
  pv.Add(0.0, 2);
  pv.Add(1.0, 2);
  Network nw(surf, ku, bez, pu, pv);
  WNet probe;
  Knot fu, fv;
  ASSERT_TRUE(Patch_SegU_SegV(probe, fu, fv, nw.u, nw.v, nw.cross, 1e-10, false));
  double x = -1;
  for (int i = fu.degree + 1; i < fu.count - fu.degree - 1; ++i)
    if (std::fabs(fu[i] - 0.5) > 0.05) x = fu[i];
  ASSERT_GT(x, 0) << "the across-interpolation makes an interior knot of its own";

  const auto setInterior = [&](double k) {
    for (int j = 0; j < nw.u.count; ++j) nw.u.items[j]->KnotM()->items[4] = k;
  };
  setInterior(x);
  WNet want;
  Knot wu, wv;
  ASSERT_TRUE(Patch_SegU_SegV(want, wu, wv, nw.u, nw.v, nw.cross, 1e-10, false));

  setInterior(x + 3e-13);
  WNet net;
  Knot su, sv;
  ASSERT_TRUE(Patch_SegU_SegV(net, su, sv, nw.u, nw.v, nw.cross, 1e-10, false));
  EXPECT_EQ(su.count, wu.count);
  EXPECT_LT(MaxGap(net, su, sv, want, wu, wv), 1e-9);

  WNet raw;
  Knot ru, rv;
  if (Patch_SegU_SegV(raw, ru, rv, nw.u, nw.v, nw.cross, 0.0, false)) {
    EXPECT_EQ(ru.count, wu.count + 1);
  }
}

// Four cubic boundary curves of a random patch: skins of degree 1 across
// raised to 3 before the sum; the result runs along all four curves.
template <class Net>
void FourBoundaries(bool keepRefs) {
  const Knot bez = K(3, {0, 0, 0, 0, 1, 1, 1, 1});
  const WNet surf = RandomNet(bez, 4, 11, false);
  DynamicArray<double> ends;
  ends.Add(0.0, 2);
  ends.Add(1.0, 2);
  Network nw(surf, bez, bez, ends, ends);
  // Point indices: 100 + 10 * segment + control point, corners shared.
  for (int s = 0; s < 2; ++s) {
    for (int k = 0; k < 4; ++k) {
      nw.u.items[s]->PM(k).pnt = 100 + 10 * s + k;
      nw.v.items[s]->PM(k).pnt = 200 + 10 * s + k;
    }
  }
  Net net;
  Knot ku, kv;
  ASSERT_TRUE(Patch_SegU_SegV(net, ku, kv, nw.u, nw.v, nw.cross, 1e-10, keepRefs));
  EXPECT_TRUE(ku.IsEqualKnot(bez));
  EXPECT_TRUE(kv.IsEqualKnot(bez));
  ASSERT_EQ(net.nU, 4);
  ASSERT_EQ(net.nV, 4);
  for (int i = 0; i <= 10; ++i) {
    const double t = i / 10.0;
    V3 c;
    nw.u.items[0]->CalcPnt(c, t);
    EXPECT_LT((Eval(net, ku, kv, t, 0) - c).Len(), 1e-9);
    nw.u.items[1]->CalcPnt(c, t);
    EXPECT_LT((Eval(net, ku, kv, t, 1) - c).Len(), 1e-9);
    nw.v.items[0]->CalcPnt(c, t);
    EXPECT_LT((Eval(net, ku, kv, 0, t) - c).Len(), 1e-9);
    nw.v.items[1]->CalcPnt(c, t);
    EXPECT_LT((Eval(net, ku, kv, 1, t) - c).Len(), 1e-9);
  }
  // Columns 0 and last from the U curves; rows 0 and last from the V curves,
  // taken after the U curves, so the corners end with theirs.
  for (int k = 0; k < 4; ++k) {
    if (k > 0 && k < 3) {
      EXPECT_EQ(net(k, 0).pnt, keepRefs ? 100 + k : -1);
      EXPECT_EQ(net(k, 3).pnt, keepRefs ? 110 + k : -1);
    }
    EXPECT_EQ(net(0, k).pnt, keepRefs ? 200 + k : -1);
    EXPECT_EQ(net(3, k).pnt, keepRefs ? 210 + k : -1);
  }
  EXPECT_EQ(net(1, 1).pnt, -1);
  EXPECT_EQ(net(1, 2).state, -1);
}

TEST(Patch_SegU_SegV, FourCubicBoundaries) {
  {
    SCOPED_TRACE("homogeneous net, references kept");
    FourBoundaries<WNet>(true);
  }
  {
    SCOPED_TRACE("homogeneous net, no references");
    FourBoundaries<WNet>(false);
  }
}

TEST(Patch_SegU_SegV, PlainNetOfAPlainPatch) {
  const Knot bez = K(3, {0, 0, 0, 0, 1, 1, 1, 1});
  const WNet surf = RandomNet(bez, 4, 12, false);
  DynamicArray<double> ends;
  ends.Add(0.0, 2);
  ends.Add(1.0, 2);
  const Network nw(surf, bez, bez, ends, ends);
  PNet net;
  Knot ku, kv;
  ASSERT_TRUE(Patch_SegU_SegV(net, ku, kv, nw.u, nw.v, nw.cross, 1e-10, false));
  for (int i = 0; i <= 4; ++i) {
    V3 c;
    nw.v.items[1]->CalcPnt(c, i / 4.0);
    EXPECT_LT((Eval(net, ku, kv, 1, i / 4.0) - c).Len(), 1e-9);
  }
}

// Five V curves over two cubic U curves: the U knots gain an interior knot,
// so the net's boundary columns no longer match the U curves one to one and
// only the corners take over references.
TEST(Patch_SegU_SegV, MoreRowsThanTheBoundaryCurveKeepsOnlyCorners) {
  const Knot bez = K(3, {0, 0, 0, 0, 1, 1, 1, 1});
  const WNet surf = RandomNet(bez, 4, 13, false);
  DynamicArray<double> pu, pv;
  for (double t : {0.0, 0.2, 0.5, 0.7, 1.0}) pu.Add(t, 8);
  pv.Add(0.0, 2);
  pv.Add(1.0, 2);
  Network nw(surf, bez, bez, pu, pv);
  for (int k = 0; k < 4; ++k) nw.u.items[0]->PM(k).pnt = 10 + k;
  WNet net;
  Knot ku, kv;
  ASSERT_TRUE(Patch_SegU_SegV(net, ku, kv, nw.u, nw.v, nw.cross, 1e-10, true));
  ASSERT_GT(net.nU, 4);
  EXPECT_EQ(net(0, 0).pnt, 10);
  EXPECT_EQ(net(net.nU - 1, 0).pnt, 13);
  for (int i = 1; i < net.nU - 1; ++i) EXPECT_EQ(net(i, 0).pnt, -1);
  // It still runs along the first U curve.
  for (int i = 0; i <= 10; ++i) {
    V3 c;
    nw.u.items[0]->CalcPnt(c, i / 10.0);
    EXPECT_LT((Eval(net, ku, kv, i / 10.0, 0) - c).Len(), 1e-9);
  }
}

// Closed U curves crossed by fewer V curves than they have distinct control
// points: chord-length U parameters with the closing chord, a periodic
// interpolant, and the union of the two closed knot vectors inserted knot
// by knot. The result stays closed and runs along every U curve; the first
// and last V curves give no references (there is no boundary row in U).
TEST(Patch_SegU_SegV, ClosedUCurvesWithChordLengthParameters) {
  Knot closedU;
  closedU.AllocDefKnot(3, true, 8);
  const Knot kv = K(3, {0, 0, 0, 0, 1, 1, 1, 1});
  const WNet surf = RandomNet(closedU, 4, 15, false);
  KnotIso<double> pv;
  pv.AllocQuantize(kv, false, IsoRangeEndIfOpen);
  DynamicArray<double> pu;
  for (double t : {0.1, 0.3, 0.55, 0.8}) pu.Add(t, 4);
  Network nw(surf, closedU, kv, pu, pv);
  for (int s = 0; s < 4; ++s) {
    for (int k = 0; k < 4; ++k) nw.v.items[s]->PM(k).pnt = 50 + 10 * s + k;
  }
  WNet net;
  Knot ku, kvOut;
  ASSERT_TRUE(Patch_SegU_SegV(net, ku, kvOut, nw.u, nw.v, nw.cross, 1e-10, true));
  ASSERT_TRUE(Closed(ku));
  EXPECT_GT(ku.count, closedU.count);  // knots of both closed vectors
  EXPECT_FALSE(Closed(kvOut));
  const int p = ku.degree;
  ASSERT_EQ(net.nU, ku.count - p - 1);
  for (int i = 0; i < p; ++i) {
    for (int j = 0; j < net.nV; ++j) EXPECT_EQ(net(net.nU - p + i, j).pw, net(i, j).pw);
  }
  const double period = ku.EndT() - ku.StartT();
  const int n = ku.count - 2 * p - 1;
  for (int i = 0; i < p; ++i) EXPECT_NEAR(ku[i], ku[i + n] - period, 1e-12);
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i <= 10; ++i) {
      const double t = i / 10.0;
      V3 c;
      nw.u.items[j]->CalcPnt(c, t);
      EXPECT_LT((Eval(net, ku, kvOut, t, pv[j]) - c).Len(), 1e-9) << "U curve " << j << " at " << t;
    }
  }
  for (int i = 0; i < net.nU; ++i) {
    for (int j = 0; j < net.nV; ++j) EXPECT_EQ(net(i, j).pnt, -1);
  }
}

// A family of straight lines (degree 1) crossed by three V polylines: the
// interpolation across the lines is quadratic, and every net is raised to
// it, so the sum is defined and still passes through every curve.
TEST(Patch_SegU_SegV, DegreeOneFamiliesAreRaisedToTheHighestDegree) {
  const double vs[3] = {0, 0.5, 1};
  const double z0[3] = {0, 1, 0.5}, z1[3] = {2, -1, 1};
  Segs u, v;
  DynamicGrid<V3> cross;
  AllocGridFnc(cross.rows, cross.nU, cross.nV, cross.capU, cross.capV, 3, 3);
  for (int j = 0; j < 3; ++j) {
    const V3 a(0, 2 * vs[j], z0[j]), b(2, 2 * vs[j], z1[j]);
    Append(u, new LineSegment<double>(a, b));
    for (int i = 0; i < 3; ++i) cross(i, j) = a + (b - a) * (0.5 * i);
  }
  const Knot k1 = K(1, {0, 0, 0.5, 1, 1});
  for (int i = 0; i < 3; ++i) {
    ObjectArray<PntPw<double>> cps;
    for (int j = 0; j < 3; ++j) cps.AddEmptyM(4)->AllocCp(cross(i, j));
    Append(v, new Seg(cps, k1, -1, e_SegId{}));
  }
  WNet net;
  Knot ku, kv;
  ASSERT_TRUE(Patch_SegU_SegV(net, ku, kv, u, v, cross, 1e-10, false));
  EXPECT_EQ(ku.degree, 2);
  EXPECT_EQ(kv.degree, 1);
  for (int s = 0; s < 3; ++s) {
    for (int i = 0; i <= 8; ++i) {
      const double t = i / 8.0;
      V3 c;
      u.items[s]->CalcPnt(c, t);
      EXPECT_LT((Eval(net, ku, kv, t, vs[s]) - c).Len(), 1e-12) << "U line " << s << " at " << t;
      v.items[s]->CalcPnt(c, t);
      EXPECT_LT((Eval(net, ku, kv, 0.5 * s, t) - c).Len(), 1e-12) << "V curve " << s << " at " << t;
    }
  }
}

TEST(Patch_SegU_SegV, RefusedNetworksLeaveTheOutputs) {
  const Knot bez = K(3, {0, 0, 0, 0, 1, 1, 1, 1});
  const WNet surf = RandomNet(bez, 4, 14, false);
  DynamicArray<double> ends;
  ends.Add(0.0, 2);
  ends.Add(1.0, 2);
  const Network good(surf, bez, bez, ends, ends);
  // Families that break one rule each.
  Segs one;
  Append(one, IsoU(surf, bez, bez, 0.0));
  Segs withNull;
  Append(withNull, IsoU(surf, bez, bez, 0.0));
  Append(withNull, nullptr);
  Segs mixedCount;
  Append(mixedCount, IsoU(surf, bez, bez, 0.0));
  Append(mixedCount, new LineSegment<double>(V3(0, 0, 0), V3(1, 0, 0)));
  Segs twin;  // two coincident U curves: no chord across them
  Append(twin, IsoU(surf, bez, bez, 0.0));
  Append(twin, IsoU(surf, bez, bez, 0.0));
  DynamicGrid<V3> wrongCross;
  AllocGridFnc(wrongCross.rows, wrongCross.nU, wrongCross.nV, wrongCross.capU, wrongCross.capV, 3, 2);
  wrongCross.Set(V3());
  struct {
    const char* name;
    const Segs& u;
    const Segs& v;
    const DynamicGrid<V3>& cross;
  } const cases[] = {
      {"one U segment", one, good.v, good.cross},
      {"a null segment", withNull, good.v, good.cross},
      {"control-point counts differ", mixedCount, good.v, good.cross},
      {"coincident U segments", twin, good.v, good.cross},
      {"crossing grid of other dimensions", good.u, good.v, wrongCross},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WNet net;
    AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, 1, 1);
    net(0, 0).pnt = 5;
    Knot ku = K(1, {0, 0, 1, 1}), kv = ku;
    EXPECT_FALSE(Patch_SegU_SegV(net, ku, kv, c.u, c.v, c.cross, 1e-10, true));
    EXPECT_FALSE(Patch_SegU_SegV_isoQ(net, ku, kv, c.u, c.v, c.cross));
    ASSERT_EQ(net.nU, 1);
    EXPECT_EQ(net(0, 0).pnt, 5);
    EXPECT_TRUE(ku.IsEqualKnot(K(1, {0, 0, 1, 1})));
    EXPECT_TRUE(kv.IsEqualKnot(K(1, {0, 0, 1, 1})));
  }
  // The shared-knot patch wants one U curve per distinct V control point.
  WNet net;
  Knot ku, kv;
  EXPECT_FALSE(Patch_SegU_SegV_isoQ(net, ku, kv, good.u, good.v, good.cross));
  EXPECT_EQ(ku.count, 0);
}

// ---------------------------------------------------------------- lofts

// Cubic sections (open, or closed when closedSection) at heights 0, 1, 2, ...,
// wavy, with point indices 10 * section + control point.
Segs Sections(int n, bool closedSection, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> h(-0.3, 0.3);
  Knot k;
  k.AllocDefKnot(3, closedSection, closedSection ? 8 : 5);
  const int count = k.count - 4;
  const int distinct = count - (closedSection ? 3 : 0);
  Segs s;
  for (int j = 0; j < n; ++j) {
    ObjectArray<PntPw<double>> cps;
    const double z = j;
    for (int i = 0; i < count; ++i) {
      PntPw<double>* c = cps.AddEmptyM(8);
      if (i < distinct) {
        const double a = 2 * 3.14159265358979 * i / distinct;
        c->AllocCpPnt(V3(std::cos(a) * 2 + h(rng), std::sin(a) * 2 + h(rng), z), 10 * j + i);
        c->ChangeWeight(1.0 + 0.2 * (i % 2));
      } else {
        *c = cps[i - distinct];
      }
    }
    Append(s, new Seg(cps, k, -1, e_SegId{}));
  }
  return s;
}

// The loft's V parameters, as it computes them.
DynamicArray<double> LoftParams(const Segs& s, bool closed) {
  const int rows = s.items[0]->TpCount();
  DynamicGrid<V4> g;
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, rows, s.count);
  for (int j = 0; j < s.count; ++j) {
    for (int i = 0; i < rows; ++i) g(i, j) = s.items[j]->PC(i).CalcPw4();
  }
  DynamicArray<double> p;
  CalcParamAverageVkEq95(p, g, closed);
  return p;
}

TEST(Loft_NSegU, DegreeFollowsTheSectionCount) {
  const struct {
    int n;
    bool closed;
    int degree;
  } cases[] = {{2, false, 1}, {2, true, 1}, {3, false, 2}, {4, false, 3}, {5, false, 3}, {4, true, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " sections, closed " << c.closed);
    const Segs s = Sections(c.n, false, 20 + c.n);
    WNet net;
    Knot ku, kv;
    ASSERT_TRUE(Loft_NSegU(net, ku, kv, s, c.closed, nullptr, nullptr));
    EXPECT_EQ(kv.degree, c.degree);
    const bool closedV = c.closed && c.n > 2;
    EXPECT_EQ(Closed(kv), closedV);
    EXPECT_TRUE(ku.IsEqualKnot(*s.items[0]->Knot()));
    ASSERT_EQ(net.nU, s.items[0]->Count());
    ASSERT_EQ(net.nV, c.n + (closedV ? c.degree : 0));
    // Through every section at its parameter.
    const DynamicArray<double> pv = LoftParams(s, closedV);
    for (int j = 0; j < c.n; ++j) {
      for (int i = 0; i <= 6; ++i) {
        V3 p;
        s.items[j]->CalcPnt(p, i / 6.0);
        EXPECT_LT((Eval(net, ku, kv, i / 6.0, pv[j]) - p).Len(), 1e-10) << "section " << j;
      }
    }
    for (int i = 0; i < net.nU; ++i) {
      EXPECT_EQ(net(i, 0).pnt, closedV ? -1 : s.items[0]->Pnt(i));
      EXPECT_EQ(net(i, net.nV - 1).pnt, closedV ? -1 : s.items[c.n - 1]->Pnt(i));
      EXPECT_EQ(net(i, 0).uv, Interval());
    }
    for (int j = 0; closedV && j < c.degree; ++j) {
      for (int i = 0; i < net.nU; ++i) EXPECT_EQ(net(i, c.n + j).pw, net(i, j).pw);
    }
  }
}

TEST(Loft_NSegU, TwoSectionsWithTangentsAreCubicWithThoseLegs) {
  const Segs s = Sections(2, false, 30);
  VectorArray<V3, double> start, end;
  for (int i = 0; i < 5; ++i) {
    start.Add(V3(0.1 * i, 0, 0.5), 8);
    end.Add(V3(0, -0.1 * i, 0.4), 8);
  }
  WNet net;
  Knot ku, kv;
  ASSERT_TRUE(Loft_NSegU(net, ku, kv, s, true, &start, &end));
  EXPECT_EQ(kv.degree, 3);
  ASSERT_EQ(net.nV, 4);
  for (int i = 0; i < 5; ++i) {
    const V4 a = net(i, 1).pw - net(i, 0).pw, b = net(i, 3).pw - net(i, 2).pw;
    EXPECT_NEAR(a.x, start[i].x, 1e-12);
    EXPECT_NEAR(a.z, start[i].z, 1e-12);
    EXPECT_NEAR(a.w, 0.0, 1e-12);
    EXPECT_NEAR(b.y, end[i].y, 1e-12);
    EXPECT_NEAR(b.z, end[i].z, 1e-12);
    EXPECT_EQ(net(i, 0).pw, s.items[0]->PC(i).CalcPw4());
  }
}

TEST(Loft_NSegU, AClosedSectionGetsItsWrappedRowsBack) {
  const Segs s = Sections(3, true, 40);
  WNet net;
  Knot ku, kv;
  ASSERT_TRUE(Loft_NSegU(net, ku, kv, s, false, nullptr, nullptr));
  EXPECT_TRUE(Closed(ku));
  ASSERT_EQ(net.nU, 8);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < net.nV; ++j) EXPECT_EQ(net(5 + i, j).pw, net(i, j).pw);
  }
  const DynamicArray<double> pv = LoftParams(s, false);
  V3 p;
  s.items[1]->CalcPnt(p, 0.3);
  EXPECT_LT((Eval(net, ku, kv, 0.3, pv[1]) - p).Len(), 1e-10);
}

TEST(Loft_NSegU, RefusedInputLeavesTheOutputs) {
  Segs coincident = Sections(3, false, 50);
  coincident.Replace(coincident.items[0]->Clone(), 1);
  const Segs one = Sections(1, false, 51);
  Segs mixed = Sections(2, false, 52);
  Append(mixed, new LineSegment<double>(V3(0, 0, 5), V3(1, 0, 5)));
  VectorArray<V3, double> shortLegs;
  shortLegs.Add(V3(0, 0, 1), 1);
  const Segs two = Sections(2, false, 53);
  struct {
    const char* name;
    const Segs& s;
    const VectorArray<V3, double>* start;
  } const cases[] = {
      {"coincident sections", coincident, nullptr},
      {"one section", one, nullptr},
      {"sections of different kinds", mixed, nullptr},
      {"fewer tangents than rows", two, &shortLegs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WNet net;
    AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, 1, 1);
    net(0, 0).pnt = 3;
    Knot ku = K(1, {0, 0, 1, 1}), kv = ku;
    EXPECT_FALSE(Loft_NSegU(net, ku, kv, c.s, false, c.start, nullptr));
    ASSERT_EQ(net.nU, 1);
    EXPECT_EQ(net(0, 0).pnt, 3);
    EXPECT_TRUE(ku.IsEqualKnot(K(1, {0, 0, 1, 1})));
    EXPECT_TRUE(kv.IsEqualKnot(K(1, {0, 0, 1, 1})));
  }
}

}  // namespace
