#include "geometry/surfaces/BezierSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/containers/GridStorage.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/cuts/ReposSurfN.h"
#include "geometry/surfaces/Remap.h"

namespace {

using V3 = Vec3<double>;
using Surf = BezierSurface<double>;

template <class T>
struct SheetT {
  Points<T> pts;
  DynamicGrid<int> idx;

  // rows x cols points on a curved sheet; closeU / closeV repeat the first
  // row / column at the end of the index grid.
  SheetT(int rows, int cols, bool closeU = false, bool closeV = false) {
    const int r = rows + (closeU ? 1 : 0), c = cols + (closeV ? 1 : 0);
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, r, c);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < cols; ++j)
        idx(i, j) = pts.AddNewPoint(Vec3<T>(T(i), T(j), T(0.1 * i * j - 0.05 * j * j + 0.02 * i * i)), 16);
    if (closeU)
      for (int j = 0; j < cols; ++j) idx(rows, j) = idx(0, j);
    if (closeV)
      for (int i = 0; i < r; ++i) idx(i, cols) = idx(i, 0);
  }

  std::unique_ptr<BezierSurface<T>> Make() const {
    auto s = std::make_unique<BezierSurface<T>>(pts);
    if (!s->AllocGrid(idx)) return nullptr;
    s->RefreshOverlapP();
    s->AllocEdg();
    s->AllocIso(1);
    return s;
  }
};
using Sheet = SheetT<double>;

std::vector<std::uint8_t> Bytes(const MemBlock& m) {
  std::vector<std::uint8_t> out;
  for (const Block* b = m.Head(); b; b = b->next) out.insert(out.end(), b->data, b->data + m.BytesIn(b));
  return out;
}

// The largest distance between two surfaces over a grid of the parameter
// domain of a.
double MaxGap(const GridSurface<double>& a, const GridSurface<double>& b) {
  const Range<double> ru = a.CalcEdgRangeT(EdgTopo{0, 0, 0}), rv = a.CalcEdgRangeT(EdgTopo{0, 0, 1});
  double gap = 0;
  for (int i = 0; i <= 8; ++i) {
    for (int j = 0; j <= 8; ++j) {
      const double u = ru.lo + (ru.hi - ru.lo) * i / 8, v = rv.lo + (rv.hi - rv.lo) * j / 8;
      V3 p, q;
      a.CalcPnt(p, u, v);
      b.CalcPnt(q, u, v);
      gap = std::max(gap, (p - q).Len());
    }
  }
  return gap;
}

TEST(BezierSurface, RecordRoundTripsWithPositionsFromThePoints) {
  Sheet sh(4, 3);
  sh.pts.uv.Add(PntUv<double>{0, Vec2<double>(0.5, 0.5)}, 4);
  sh.pts.uv.Add(PntUv<double>{1, Vec2<double>(0.1, 0.2)}, 4);
  auto s = sh.Make();
  s->net(2, 1).uv = Interval(0, 2);
  s->attr = 3;
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(s->Export(w));
  const std::vector<std::uint8_t> bytes = Bytes(m);
  // Header, two counts, 12 bytes per control point, two knot records (two
  // int32 and the values): no weight and no position anywhere.
  const size_t knots = 8 + 8 * size_t(s->knotU.count) + 8 + 8 * size_t(s->knotV.count);
  EXPECT_EQ(bytes.size(), 8 + 8 + 12 * 12 + knots);

  // The points moved since: the reader takes today's positions.
  sh.pts.pnt[s->PntLegacy(1, 2)].pos = V3(7, 7, 7);
  Surf r(sh.pts);
  MemBlockR in(m);
  ASSERT_TRUE(r.Import(in, 2018.4947));
  EXPECT_EQ(in.Remaining(), 0u);
  ASSERT_EQ(r.CountU(), 4);
  ASSERT_EQ(r.CountV(), 3);
  EXPECT_EQ(r.attr, 3);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(r.PntLegacy(i, j), s->PntLegacy(i, j));
      EXPECT_EQ(r.net(i, j).uv.start, s->net(i, j).uv.start);
      EXPECT_EQ(r.net(i, j).uv.count, s->net(i, j).uv.count);
      EXPECT_EQ(r.net(i, j).cp, sh.pts.pnt[r.PntLegacy(i, j)].pos);
      EXPECT_EQ(r.net(i, j).state, -1);
    }
  }
  EXPECT_TRUE(r.knotU.IsEqualKnot(s->knotU));
  EXPECT_TRUE(r.knotV.IsEqualKnot(s->knotV));
  EXPECT_FALSE(r.closedU);
  EXPECT_FALSE(r.closedV);
  EXPECT_EQ(r.edgSegs.count, 4);
  EXPECT_EQ(r.isoU.count, 4);
  EXPECT_EQ(r.isoV.count, 3);
  EXPECT_TRUE(r.box.isSet);
  EXPECT_NE(r.bubble.axis, -1);

  MemBlock again;
  MemBlockW w2(again);
  ASSERT_TRUE(r.Export(w2));
  EXPECT_EQ(Bytes(again), bytes);
}

TEST(BezierSurface, ClosedRecordReadsBackClosed) {
  Sheet sh(4, 4, true);
  auto s = sh.Make();
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(s->Export(w));
  Surf r(sh.pts);
  MemBlockR in(m);
  ASSERT_TRUE(r.Import(in, 2018.4947));
  EXPECT_TRUE(r.closedU);
  EXPECT_EQ(r.isoU.count, r.TpCountU());
  EXPECT_LT(MaxGap(*s, r), 1e-15);
}

// A record built field by field: counts, entries (point, UV start, UV
// count) and the two knot vectors.
struct Rec {
  std::int32_t nU = 2, nV = 2;
  std::vector<std::int32_t> entries{0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
  std::int32_t degU = 1, degV = 1;
  std::vector<double> ku{0, 0, 1, 1}, kv{0, 0, 1, 1};
  bool cutShort = false;

  std::vector<std::uint8_t> Build() const {
    MemBlock m;
    MemBlockW w(m);
    w.WriteNext(std::int32_t(-1));
    w.WriteNext(std::int32_t(-1));
    w.WriteNext(nU);
    w.WriteNext(nV);
    for (std::int32_t e : entries) w.WriteNext(e);
    for (auto [deg, k] : {std::pair{degU, &ku}, std::pair{degV, &kv}}) {
      w.WriteNext(deg);
      w.WriteNext(std::int32_t(k->size()));
      for (double t : *k) w.WriteNext(t);
    }
    std::vector<std::uint8_t> b = Bytes(m);
    if (cutShort) b.resize(b.size() - 3);
    return b;
  }
};

TEST(BezierSurface, ReaderRefusesCorruptRecords) {
  Points<double> pts;
  for (int k = 0; k < 4; ++k) pts.AddNewPoint(V3(k % 2, k / 2, 0), 4);
  pts.uv.Add(PntUv<double>{0, Vec2<double>(0, 0)}, 4);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::function<void(Rec&)> edit;
    bool ok;
  };
  const Case cases[] = {
      {"plain 2 x 2", [](Rec&) {}, true},
      {"negative count", [](Rec& r) { r.nU = -1; }, false},
      {"count beyond the bytes", [](Rec& r) { r.nU = 1 << 20; }, false},
      {"counts whose product overflows", [](Rec& r) { r.nU = r.nV = 0x7fffffff; }, false},
      // A net with one count 0 is the empty net, however large the other.
      {"rows without columns", [](Rec& r) { r.nU = 0x7fffffff, r.nV = 0, r.entries.clear(); }, true},
      {"columns without rows", [](Rec& r) { r.nU = 0, r.nV = 0x7FFFFFFF, r.entries.clear(); }, true},
      {"point index outside", [](Rec& r) { r.entries[3] = 4; }, false},
      {"negative point index", [](Rec& r) { r.entries[0] = -1; }, false},
      {"UV run outside", [](Rec& r) { r.entries[4] = 0, r.entries[5] = 2; }, false},
      {"UV run inside", [](Rec& r) { r.entries[4] = 0, r.entries[5] = 1; }, true},
      {"UV run whose end overflows", [](Rec& r) { r.entries[4] = 1, r.entries[5] = 0x7fffffff; }, false},
      {"end knot repeated past p + 1", [](Rec& r) { r.ku = {0, 0, 0, 1}; }, false},
      {"knot count off", [](Rec& r) { r.ku = {0, 0, 0.5, 1, 1}; }, false},
      {"degree 0", [](Rec& r) { r.degU = 0, r.ku = {0, 0, 1}; }, false},
      {"degree 4", [](Rec& r) { r.degV = 4, r.kv = {0, 0, 0, 0, 0, 0, 1}; }, false},
      {"NaN knot", [nan](Rec& r) { r.kv = {0, 0, nan, 1}; }, false},
      {"infinite knot", [inf](Rec& r) { r.ku = {-inf, 0, 1, 1}; }, false},
      {"short stream", [](Rec& r) { r.cutShort = true; }, false},
      {"empty net, any knots", [](Rec& r) { r.nU = r.nV = 0, r.entries.clear(), r.ku = {5}; }, true},
  };
  for (const Case& c : cases) {
    Rec rec;
    c.edit(rec);
    const std::vector<std::uint8_t> bytes = rec.Build();
    MemBlock m;
    m.SetData(bytes.data(), bytes.size());
    Surf s(pts);
    MemBlockR in(m);
    EXPECT_EQ(s.Import(in, 2018.4947), c.ok) << c.what;
    // Whatever was read, evaluation stays inside the net.
    V3 p;
    s.CalcPnt(p, 0.5, 0.5);
    BRay<double> du, dv;
    (void)s.CalcDer(du, dv, 0.5, 0.5);
    PntTopo t = s.FreshPT();
    int steps = 0;
    if (s.CountU() > 0 && s.CountV() > 0) do
        ASSERT_LT(++steps, 100) << c.what;
      while (s.IterElemP(t));
  }
}

TEST(BezierSurface, EmptyNetRecordIsJudgedByItsOwnBytes) {
  // Rows without columns used to be refused when more rows were stored
  // than bytes followed the record, and accepted otherwise, so an element
  // could load in one file and not in another. Now it reads as the empty
  // net whatever follows, and what it writes reads back.
  Points<double> pts;
  pts.AddNewPoint(V3(0, 0, 0), 1);
  for (std::int32_t rows : {3, 40, 0x7fffffff}) {
    for (std::size_t tail : {0u, 16u, 100u}) {
      SCOPED_TRACE(testing::Message() << rows << " rows, " << tail << " bytes after");
      Rec rec;
      rec.nU = rows;
      rec.nV = 0;
      rec.entries.clear();
      std::vector<std::uint8_t> bytes = rec.Build();
      bytes.resize(bytes.size() + tail, 0x5a);
      MemBlock m;
      m.SetData(bytes.data(), bytes.size());
      Surf s(pts);
      MemBlockR in(m);
      ASSERT_TRUE(s.Import(in, 2018.4947));
      EXPECT_EQ(in.Remaining(), tail);
      EXPECT_EQ(s.CountU(), 0);
      EXPECT_EQ(s.CountV(), 0);
      MemBlock out;
      MemBlockW w(out);
      ASSERT_TRUE(s.Export(w));
      Surf back(pts);
      MemBlockR r2(out);
      ASSERT_TRUE(back.Import(r2, 2018.4947));
      EXPECT_EQ(back.CountU(), 0);
      EXPECT_TRUE(back.knotU.IsEqualKnot(s.knotU));
    }
  }
}

TEST(BezierSurface, FloatRecordIsTheDoubleRecord) {
  // A float net with knots float only approximates (thirds) writes the
  // double surface's record: 64-bit knots, read by the double reader and
  // written back byte for byte.
  SheetT<float> f(4, 3);
  SheetT<double> d(4, 3);
  auto sf = f.Make();
  ASSERT_NE(sf, nullptr);
  sf->knotU.AllocDefKnot(1, false, 4);
  ASSERT_EQ(sf->knotU[2], float(1.0 / 3));
  MemBlock mf;
  MemBlockW wf(mf);
  ASSERT_TRUE(sf->Export(wf));
  EXPECT_EQ(mf.GetSize(), 8u + 8 + 12 * 12 + (8 + 8 * 6) + (8 + 8 * std::size_t(sf->knotV.count)));
  // The double sheet's points are the float ones, widened.
  for (int k = 0; k < d.pts.pnt.count; ++k) {
    const Vec3<float> p = f.pts.pnt[k].pos;
    d.pts.pnt[k].pos = V3(p.x, p.y, p.z);
  }
  Surf sd(d.pts);
  MemBlockR rd(mf);
  ASSERT_TRUE(sd.Import(rd, 2018.4947));
  EXPECT_EQ(sd.knotU[2], double(sf->knotU[2]));
  MemBlock md;
  MemBlockW wd(md);
  ASSERT_TRUE(sd.Export(wd));
  EXPECT_EQ(Bytes(md), Bytes(mf));
  BezierSurface<float> back(f.pts);
  MemBlockR rf(md);
  ASSERT_TRUE(back.Import(rf, 2018.4947));
  EXPECT_TRUE(back.IsEqual(*sf));
}

TEST(BezierSurface, EvaluationHitsCornersAndExtrapolatesTheEndSpans) {
  // The bilinear patch of four corners.
  Points<double> pts;
  StaticArray<PntP<double>, 4, 4> c;
  const V3 q[4] = {{0, 0, 0}, {0, 2, 0}, {3, 2, 1}, {2, 0, 0}};
  for (int k = 0; k < 4; ++k) c.items[k].AllocCpPnt(q[k], pts.AddNewPoint(q[k], 4));
  Surf s(pts);
  s.AllocFromQuad(c);
  struct Case {
    double u, v;
    V3 want;
  };
  auto bilinear = [&](double u, double v) {
    // (u, v) = (0, 0) q0, (0, 1) q1, (1, 1) q2, (1, 0) q3.
    return q[0] * ((1 - u) * (1 - v)) + q[1] * ((1 - u) * v) + q[2] * (u * v) + q[3] * (u * (1 - v));
  };
  const Case cases[] = {{0, 0, q[0]},          {0, 1, q[1]},
                        {1, 1, q[2]},          {1, 0, q[3]},
                        {0.3, 0.6, bilinear(0.3, 0.6)},  {1.5, 0.5, bilinear(1.5, 0.5)},
                        {-0.5, 2, bilinear(-0.5, 2)}};
  for (const Case& k : cases) {
    V3 p;
    s.CalcPnt(p, k.u, k.v);
    EXPECT_NEAR((p - k.want).Len(), 0.0, 1e-12) << k.u << "," << k.v;
  }
  // A clamped bicubic patch starts exactly at its corner control point.
  Sheet sh(4, 4);
  auto b = sh.Make();
  V3 p;
  b->CalcPnt(p, 0, 0);
  EXPECT_EQ(p, b->net(0, 0).cp);
  b->CalcPnt(p, 1, 1);
  EXPECT_EQ(p, b->net(3, 3).cp);
}

// The grid evaluation answers exactly what CalcPnt answers per sample, on an
// open and a closed sheet, and the origin on a net that does not fit its
// knots.
TEST(BezierSurface, GridEvaluationIsTheSampleEvaluation) {
  std::unique_ptr<Surf> open = Sheet(4, 5).Make();
  std::unique_ptr<Surf> closed = Sheet(4, 4, true, false).Make();
  ASSERT_TRUE(open && closed);
  std::unique_ptr<Surf> broken = Sheet(4, 5).Make();
  broken->knotV.count -= 1;  // the net no longer fits its knots
  for (const Surf* s : {open.get(), closed.get(), broken.get()}) {
    DynamicArray<double> us, vs;
    s->knotU.CalcIsoT(us, 3, s->closedU, IsoRangeEndIfOpen);
    s->knotV.CalcIsoT(vs, 3, s->closedV, IsoRangeEndIfOpen);
    us.Add(-0.25, 8);
    vs.Add(7.5, 8);
    ObjectGrid<PntP<double>> g;
    AllocObjGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, us.count, vs.count);
    s->CalcPntGrid(g, us, vs);
    for (int a = 0; a < us.count; ++a) {
      for (int b = 0; b < vs.count; ++b) {
        V3 p(1, 1, 1);
        s->CalcPnt(p, us.items[a], vs.items[b]);
        EXPECT_EQ(0, std::memcmp(&g(a, b).cp, &p, sizeof(V3))) << a << ", " << b;
        if (s == broken.get()) {
          EXPECT_EQ(g(a, b).cp, V3());
        }
      }
    }
  }
}

TEST(BezierSurface, DerivativesMatchDifferencesAndTheNormalSide) {
  Sheet sh(5, 4);
  auto s = sh.Make();
  const double h = 1e-6;
  for (auto [u, v] : {std::pair{0.2, 0.3}, std::pair{0.7, 0.9}, std::pair{0.5, 0.01}}) {
    BRay<double> du, dv;
    ASSERT_TRUE(s->CalcDer(du, dv, u, v));
    V3 a, b, c, d, p;
    s->CalcPnt(p, u, v);
    s->CalcPnt(a, u + h, v);
    s->CalcPnt(b, u - h, v);
    s->CalcPnt(c, u, v + h);
    s->CalcPnt(d, u, v - h);
    EXPECT_NEAR((du.origin - p).Len(), 0.0, 1e-12);
    EXPECT_NEAR((du.dir - (a - b) / (2 * h)).Len(), 0.0, 1e-6);
    EXPECT_NEAR((dv.dir - (c - d) / (2 * h)).Len(), 0.0, 1e-6);
    BRay<double> duu, dvv;
    EXPECT_FALSE(s->CalcAcc(duu, dvv, u, v));  // filled, and still false
    EXPECT_NEAR((duu.dir - (a - p * 2 + b) / (h * h)).Len(), 0.0, 1e-2);
    EXPECT_NEAR((dvv.dir - (c - p * 2 + d) / (h * h)).Len(), 0.0, 1e-2);
  }
  // Degree 1 in U: no second U derivative.
  Sheet flat(2, 4);
  auto f = flat.Make();
  BRay<double> duu, dvv;
  f->CalcAcc(duu, dvv, 0.4, 0.4);
  EXPECT_EQ(duu.dir, V3());

  // The normal runs along Sv x Su: with U along +x and V along +y it points
  // down -z.
  Points<double> pts;
  StaticArray<PntP<double>, 4, 4> c;
  const V3 q[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  for (int k = 0; k < 4; ++k) c.items[k].AllocCpPnt(q[k], pts.AddNewPoint(q[k], 4));
  Surf plane(pts);
  plane.AllocFromQuad(c);
  BRay<double> n;
  ASSERT_TRUE(plane.CalcRayNorm(n, 0.5, 0.5));
  EXPECT_NEAR((n.dir - V3(0, 0, -1)).Len(), 0.0, 1e-15);
  EXPECT_NEAR((n.origin - V3(0.5, 0.5, 0)).Len(), 0.0, 1e-15);
  // Su parallel to Sv: every control point on one line.
  const V3 line[4] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {1, 1, 0}};
  for (int k = 0; k < 4; ++k) c.items[k].AllocCpPnt(line[k], -1);
  plane.AllocFromQuad(c);
  EXPECT_FALSE(plane.CalcRayNorm(n, 0.5, 0.5));
}

TEST(BezierSurface, ClosedVGridRefersBackToTheFirstColumns) {
  Sheet sh(4, 3, false, true);  // 4 x 4 indices, last column the first
  auto s = sh.Make();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->closedV);
  EXPECT_EQ(s->DegV(), 3);
  ASSERT_EQ(s->CountV(), 6);
  for (int i = 0; i < 4; ++i)
    for (int j = 3; j < 6; ++j) EXPECT_EQ(s->PntLegacy(i, j), s->PntLegacy(i, j - 3));
  // Periodic in V: the seam closes.
  V3 a, b;
  s->CalcPnt(a, 0.4, 0);
  s->CalcPnt(b, 0.4, 1);
  EXPECT_NEAR((a - b).Len(), 0.0, 1e-12);
}

TEST(BezierSurface, RemappedGridTakesPointsAndUvsIntoTheTarget) {
  Sheet sh(3, 3, true);
  sh.pts.uv.Add(PntUv<double>{0, Vec2<double>(0.25, 0.75)}, 4);
  DynamicGrid<Interval> uvs;
  AllocGridFnc(uvs.rows, uvs.nU, uvs.nV, uvs.capU, uvs.capV, sh.idx.nU, sh.idx.nV);
  uvs.Set(Interval(-1, 0));
  uvs(1, 1) = Interval(0, 1);
  Points<double> dst;
  Remap<double> remap(dst, sh.pts, 0);
  Surf s(dst);
  ASSERT_TRUE(s.AllocGrid(remap, sh.idx, &uvs));
  ASSERT_TRUE(s.closedU);
  EXPECT_EQ(dst.pnt.count, 9);  // the repeat row is not copied again
  for (int i = 0; i < s.CountU(); ++i) {
    for (int j = 0; j < s.CountV(); ++j) {
      const int p = s.PntLegacy(i, j);
      ASSERT_GE(p, 0);
      ASSERT_LT(p, dst.pnt.count);
      EXPECT_EQ(s.net(i, j).cp, dst.pnt[p].pos);
      EXPECT_EQ(dst.pnt[p].pos, sh.pts.pnt[sh.idx(i % 3, j)].pos);
    }
  }
  ASSERT_EQ(s.net(1, 1).uv.count, 1);
  EXPECT_EQ(dst.uv[s.net(1, 1).uv.start].uv, Vec2<double>(0.25, 0.75));
}

TEST(BezierSurface, KnotEditsLeaveTheSurfaceWhereItWas) {
  for (bool closeU : {false, true}) {
    Sheet sh(5, 4, closeU);
    auto s = sh.Make();
    DynamicArray<double> us, vs;
    us.Add(0.3, 4);
    us.Add(0.3, 4);
    us.Add(7.0, 4);  // outside: skipped
    vs.Add(0.55, 4);
    std::unique_ptr<GridSurface<double>> ins(s->CloneInsertKnot(&us, &vs));
    ASSERT_TRUE(ins);
    EXPECT_EQ(ins->CountU(), s->CountU() + 2) << closeU;
    EXPECT_EQ(ins->CountV(), s->CountV() + 1);
    EXPECT_LT(MaxGap(*s, *ins), 1e-12) << closeU;

    std::unique_ptr<GridSurface<double>> none(s->CloneInsertKnot(nullptr, nullptr));
    EXPECT_TRUE(none->IsEqual(*s));

    if (!closeU) {
      // Removing the inserted V knot gives the net back.
      DynamicArray<int> ks;
      for (int k = 0; k < ins->knotV.count; ++k)
        if (ins->knotV[k] == 0.55) ks.Add(k, 4);
      ks.Add(0, 4);  // not removable: skipped
      std::unique_ptr<GridSurface<double>> rem(ins->CloneRemoveKnot(EdgTopo{0, 0, 1}, ks));
      EXPECT_EQ(rem->CountV(), s->CountV());
      EXPECT_LT(MaxGap(*s, *rem), 1e-12);
    }
  }
  Sheet sh(3, 2);
  auto s = sh.Make();  // degrees 2 and 1
  for (int p : {2, 3}) {
    std::unique_ptr<GridSurface<double>> u(s->CloneDegElevateU(p)), v(s->CloneDegElevateV(p));
    ASSERT_TRUE(u && v);
    EXPECT_EQ(u->DegU(), p);
    EXPECT_EQ(v->DegV(), p);
    EXPECT_LT(MaxGap(*s, *u), 1e-12);
    EXPECT_LT(MaxGap(*s, *v), 1e-12);
  }
  EXPECT_EQ(s->CloneDegElevateU(1), nullptr);  // lowering is no elevation
  EXPECT_EQ(s->CloneDegElevateV(4), nullptr);
}

TEST(BezierSurface, RefineRaisesTheDegreeBeforeInsertingMissingKnots) {
  Sheet sh(2, 3);
  auto s = sh.Make();  // degree 1 in U, knots 0 0 1 1
  const std::unique_ptr<Surf> before(static_cast<Surf*>(s->Clone(sh.pts)));
  BKnot<double> target;
  target.degree = 3;
  for (double t : {0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0}) target.Add(t, 16);
  s->RefineU(target);
  EXPECT_EQ(s->DegU(), 3);
  EXPECT_TRUE(s->knotU.IsEqualKnot(target));
  EXPECT_EQ(s->CountU(), 5);
  EXPECT_LT(MaxGap(*before, *s), 1e-12);

  // A target within 1e-10 of existing knots snaps instead of adding a knot.
  BKnot<double> near = target;
  near[4] = 0.5 + 1e-12;
  s->RefineU(near);
  EXPECT_EQ(s->CountU(), 5);

  // A degree-1 net with an interior knot: the elevation already gives that
  // knot its new multiplicity, so only the missing knot is added.
  Sheet kinked(3, 2);
  auto k1 = kinked.Make();  // degree 2 in U: knots 0 0 0 1 1 1
  BKnot<double> lin;
  lin.degree = 1;
  for (double t : {0.0, 0.0, 0.5, 1.0, 1.0}) lin.Add(t, 8);
  Surf lo(kinked.pts);
  lo.CopyGSur(*k1);
  lo.knotU = lin;
  lo.net = k1->net;  // three rows for the degree-1 vector of five knots
  const std::unique_ptr<Surf> loBefore(static_cast<Surf*>(lo.Clone(kinked.pts)));
  BKnot<double> cubic;
  cubic.degree = 3;
  for (double t : {0.0, 0.0, 0.0, 0.0, 0.25, 0.5, 0.5, 0.5, 1.0, 1.0, 1.0, 1.0}) cubic.Add(t, 16);
  lo.RefineU(cubic);
  EXPECT_TRUE(lo.knotU.IsEqualKnot(cubic));
  EXPECT_LT(MaxGap(*loBefore, lo), 1e-12);

  // A target over another range is no refinement of this one.
  BKnot<double> wide = target;
  wide.ScaleParamRange(0, 2, false);
  const std::unique_ptr<Surf> keep(static_cast<Surf*>(s->Clone(sh.pts)));
  s->RefineU(wide);
  EXPECT_TRUE(s->knotU.IsEqualKnot(keep->knotU));
  EXPECT_EQ(s->CountU(), keep->CountU());

  // A closed direction stays periodic: its repeat rows still repeat.
  Sheet ring(5, 3, true);
  auto c = ring.Make();
  const std::unique_ptr<Surf> cBefore(static_cast<Surf*>(c->Clone(ring.pts)));
  DynamicArray<double> at;
  at.Add(0.1, 2);
  std::unique_ptr<GridSurface<double>> ct(c->CloneInsertKnot(&at, nullptr));
  c->RefineU(ct->knotU);
  EXPECT_TRUE(c->knotU.IsEqualKnot(ct->knotU));
  EXPECT_LT(MaxGap(*cBefore, *c), 1e-12);
  const int tu = c->CountU() - c->DegU();
  for (int k = 0; k < c->DegU(); ++k)
    for (int j = 0; j < c->CountV(); ++j) EXPECT_EQ(c->net(tu + k, j).cp, c->net(k, j).cp);

  BKnot<double> tv;
  tv.degree = 2;
  for (double t : {0.0, 0.0, 0.0, 0.25, 0.5, 1.0, 1.0, 1.0}) tv.Add(t, 16);
  s->RefineV(tv);
  EXPECT_EQ(s->CountV(), 5);
  EXPECT_LT(MaxGap(*before, *s), 1e-12);
}

TEST(BezierSurface, ReSeamingRotatesTheClosedDirection) {
  Sheet sh(4, 4, false, true);  // closed in V, 4 distinct columns, degree 3
  auto s = sh.Make();
  const std::unique_ptr<Surf> old(static_cast<Surf*>(s->Clone(sh.pts)));
  const int tv = s->TpCountV();
  s->ShiftClosedV(1);
  for (int i = 0; i < s->CountU(); ++i) {
    for (int j = 0; j < tv; ++j) EXPECT_EQ(s->PntLegacy(i, j), old->PntLegacy(i, (j + 1) % tv));
    for (int k = 0; k < s->DegV(); ++k) EXPECT_EQ(s->PntLegacy(i, tv + k), s->PntLegacy(i, k));
  }
  // The same surface with its seam one span further on: the range moves
  // by a span and the points stay.
  const Range<double> r = s->CalcEdgRangeT(EdgTopo{0, 0, 1});
  EXPECT_NEAR(r.lo, 1.0 / tv, 1e-15);
  for (double u : {0.1, 0.6}) {
    for (double f : {0.0, 0.3, 0.7, 1.0}) {
      const double v = r.lo + f * (r.hi - r.lo);
      V3 a, b;
      s->CalcPnt(a, u, v);
      old->CalcPnt(b, u, v > 1 ? v - 1 : v);
      EXPECT_NEAR((a - b).Len(), 0.0, 1e-12) << u << "," << v;
    }
  }
  // The same along U, by two spans.
  Sheet su(5, 3, true);
  auto u = su.Make();
  const std::unique_ptr<Surf> oldU(static_cast<Surf*>(u->Clone(su.pts)));
  const int tu = u->TpCountU();
  u->ShiftClosedU(2);
  for (int j = 0; j < u->CountV(); ++j) {
    for (int i = 0; i < tu; ++i) EXPECT_EQ(u->PntLegacy(i, j), oldU->PntLegacy((i + 2) % tu, j));
    for (int k = 0; k < u->DegU(); ++k) EXPECT_EQ(u->PntLegacy(tu + k, j), u->PntLegacy(k, j));
  }
  const Range<double> ru = u->CalcEdgRangeT(EdgTopo{0, 0, 0});
  for (double f : {0.1, 0.5, 0.9}) {
    const double t = ru.lo + f * (ru.hi - ru.lo);
    V3 a, b;
    u->CalcPnt(a, t, 0.4);
    oldU->CalcPnt(b, t > 1 ? t - 1 : t, 0.4);
    EXPECT_NEAR((a - b).Len(), 0.0, 1e-12) << t;
  }

  // An open direction is not re-seamed.
  const std::unique_ptr<Surf> same(static_cast<Surf*>(s->Clone(sh.pts)));
  s->ShiftClosedU(1);
  EXPECT_TRUE(s->IsEqual(*same));
}

TEST(BezierSurface, RepositioningBringsThePointToItsTarget) {
  Sheet sh(4, 4);
  auto s = sh.Make();
  GridSurface<double>::Foot f;
  f.uv = Vec2<double>(0.4, 0.6);
  V3 p;
  s->CalcPnt(p, 0.4, 0.6);
  f.pos = p + V3(0, 0, 0.5);
  EXPECT_NEAR(s->ReposFP(f), 0.5, 1e-12);
  s->CalcPnt(p, 0.4, 0.6);
  EXPECT_NEAR((p - f.pos).Len(), 0.0, 1e-12);
  const std::unique_ptr<Surf> still(static_cast<Surf*>(s->Clone(sh.pts)));
  EXPECT_EQ(s->ReposFP(f), 0.0);  // already there: nothing moves
  EXPECT_TRUE(s->IsEqual(*still));

  // One control point moved so that its iso point reaches a target.
  ReposSurfN<double> rec;
  PntTopo t;
  t.u = 2;
  t.v = 1;
  V3 iso;
  s->CalcIsoPnt(iso, t);
  rec.Alloc(iso + V3(0.1, 0, 0.2), *s, GP{2, 1});
  EXPECT_NEAR(s->ReposIsoPnt(rec), std::sqrt(0.05), 1e-12);
  s->CalcIsoPnt(iso, t);
  EXPECT_NEAR((iso - rec.target).Len(), 0.0, 1e-12);

  // Not-a-number feet and targets move nothing.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  GridSurface<double>::Foot bad = f;
  bad.uv.x = nan;
  EXPECT_EQ(s->ReposFP(bad), 0.0);
  bad = f;
  bad.pos.z = nan;
  EXPECT_EQ(s->ReposFP(bad), 0.0);
  ReposSurfN<double> nanRec = rec;
  nanRec.target.y = nan;
  EXPECT_EQ(s->ReposIsoPnt(nanRec), 0.0);
  for (int i = 0; i < s->CountU(); ++i)
    for (int j = 0; j < s->CountV(); ++j) EXPECT_FALSE(std::isnan(s->net(i, j).cp.x + s->net(i, j).cp.y + s->net(i, j).cp.z));

  // A record made for another net moves nothing here.
  Sheet big(6, 6);
  auto other = big.Make();
  ReposSurfN<double> foreign;
  foreign.Alloc(V3(9, 9, 9), *other, GP{5, 5});
  const std::unique_ptr<Surf> keep(static_cast<Surf*>(s->Clone(sh.pts)));
  EXPECT_EQ(s->ReposIsoPnt(foreign), 0.0);
  EXPECT_TRUE(s->IsEqual(*keep));
}

TEST(BezierSurface, ChecksumAgreesInFloatAndDoubleAndSeesRowOrder) {
  SheetT<double> d(4, 3);
  SheetT<float> f(4, 3);
  auto sd = d.Make();
  auto sf = f.Make();
  std::uint32_t hd = 17, hf = 17;
  sd->WangSumF32(hd);
  sf->WangSumF32(hf);
  EXPECT_EQ(hd, hf);
  std::swap(sd->net(0, 1), sd->net(1, 1));
  std::swap(sd->net(0, 0), sd->net(1, 0));
  std::swap(sd->net(0, 2), sd->net(1, 2));
  std::uint32_t hs = 17;
  sd->WangSumF32(hs);
  EXPECT_NE(hs, hd);
}

TEST(BezierSurface, CloneCopyAndEquality) {
  Sheet sh(3, 4);
  auto s = sh.Make();
  s->attr = 2;
  std::unique_ptr<Element<double>> c(s->Clone(sh.pts));
  EXPECT_TRUE(c->IsEqual(*s));
  EXPECT_EQ(c->attr, 2);
  static_cast<Surf&>(*c).net(1, 1).cp.z += 1e-9;
  EXPECT_FALSE(c->IsEqual(*s));
  Surf copy(sh.pts);
  copy.Copy(*s);
  EXPECT_TRUE(copy.IsEqual(*s));
  Sheet other(3, 4, true);
  EXPECT_FALSE(other.Make()->IsEqual(*s));
}

TEST(BezierSurface, RuledSurfacesAndSubNets) {
  Points<double> pts;
  auto ref = [&](V3 p) {
    PntP<double> r;
    r.AllocCpPnt(p, pts.AddNewPoint(p, 8));
    return r;
  };
  BezierSegment<double> a, b, shortSeg;
  a.AllocBezier(ref({0, 0, 0}), ref({1, 0, 1}), ref({2, 0, 0}));
  b.AllocBezier(ref({0, 3, 0}), ref({1, 3, -1}), ref({2, 3, 0}));
  shortSeg.AllocLine(ref({0, 5, 0}), ref({2, 5, 0}));
  Surf s(pts);
  s.Alloc2SegU(a, b);
  ASSERT_EQ(s.CountU(), 3);
  ASSERT_EQ(s.CountV(), 2);
  for (double t : {0.0, 0.4, 1.0}) {
    V3 p, q;
    s.CalcPnt(p, t, 0);
    a.CalcPnt(q, t);
    EXPECT_NEAR((p - q).Len(), 0.0, 1e-12);
    s.CalcPnt(p, t, 1);
    b.CalcPnt(q, t);
    EXPECT_NEAR((p - q).Len(), 0.0, 1e-12);
  }
  Surf t(pts);
  t.Alloc2SegV(a, b);
  EXPECT_EQ(t.CountU(), 2);
  EXPECT_EQ(t.CountV(), 3);
  EXPECT_EQ(t.PntLegacy(1, 2), b.cp[2].pnt);
  // A second curve with fewer control points builds nothing.
  Surf none(pts);
  none.Alloc2SegU(a, shortSeg);
  EXPECT_EQ(none.CountU(), 0);

  Sheet sh(4, 4);
  auto big = sh.Make();
  Surf sub(sh.pts);
  sub.AllocPIntr(*big, Interval(1, 2), Interval(2, 2));
  ASSERT_EQ(sub.CountU(), 2);
  ASSERT_EQ(sub.CountV(), 2);
  EXPECT_EQ(sub.PntLegacy(1, 0), big->PntLegacy(2, 2));
  sub.AllocPIntr(*big, Interval(3, 2), Interval(0, 1));  // outside: nothing
  EXPECT_EQ(sub.CountU(), 2);
}

TEST(BezierSurface, BoxOfTheNetAndOfNoNet) {
  Points<double> pts;
  Surf e(pts);
  e.RefreshBox();
  EXPECT_TRUE(e.box.isSet);
  EXPECT_EQ(e.box.min.x, std::numeric_limits<double>::max());
  EXPECT_EQ(e.box.max.y, -std::numeric_limits<double>::max());
  Sheet sh(3, 3);
  auto s = sh.Make();
  EXPECT_EQ(s->box.min, V3(0, 0, -0.2));
  EXPECT_EQ(s->box.max.x, 2);
  V3 o;
  e.CalcPnt(o, 0.5, 0.5);  // no net: the origin
  EXPECT_EQ(o, V3());
}

TEST(BezierSurface, PointsForTheNetAndRemappingIt) {
  Sheet sh(3, 3, true);
  auto s = sh.Make();
  s->ClearPnt();
  const int before = sh.pts.pnt.count;
  s->RefreshNoPnt(sh.pts);
  // One new point per distinct position; the repeat row shares them.
  EXPECT_EQ(sh.pts.pnt.count, before + s->TpCountU() * s->TpCountV());
  for (int i = 0; i < s->CountU(); ++i) {
    for (int j = 0; j < s->CountV(); ++j) {
      ASSERT_GE(s->PntLegacy(i, j), before);
      EXPECT_EQ(sh.pts.pnt[s->PntLegacy(i, j)].pos, s->net(i, j).cp);
    }
  }
  EXPECT_EQ(s->PntLegacy(s->TpCountU(), 2), s->PntLegacy(0, 2));

  Points<double> dst;
  Remap<double> remap(dst, sh.pts, 0);
  s->RemapPntLegacy(remap);
  EXPECT_EQ(dst.pnt.count, s->TpCountU() * s->TpCountV());
  for (int i = 0; i < s->CountU(); ++i)
    for (int j = 0; j < s->CountV(); ++j) EXPECT_EQ(dst.pnt[s->PntLegacy(i, j)].pos, s->net(i, j).cp);
}

TEST(BezierSurface, PatchThroughACurveNetwork) {
  // The four sides of a bilinear patch as two U and two V lines.
  Points<double> pts;
  const V3 c[2][2] = {{{0, 0, 0}, {0, 2, 1}}, {{3, 0, 0}, {3, 2, -1}}};  // c[i][j]: i along U
  auto line = [&](V3 a, V3 b) {
    auto* l = new BezierSegment<double>();
    PntP<double> ra, rb;
    ra.AllocCp(a);
    rb.AllocCp(b);
    l->AllocLine(ra, rb);
    return l;
  };
  Container<BaseSegment<double>> segU, segV;
  for (int j = 0; j < 2; ++j)
    segU.items = MoveItemToCont(segU.items, segU.count, segU.capacity, line(c[0][j], c[1][j]), 2);
  for (int i = 0; i < 2; ++i)
    segV.items = MoveItemToCont(segV.items, segV.count, segV.capacity, line(c[i][0], c[i][1]), 2);
  DynamicGrid<V3> cross;
  AllocGridFnc(cross.rows, cross.nU, cross.nV, cross.capU, cross.capV, 2, 2);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) cross(i, j) = c[i][j];
  for (bool refine : {false, true}) {
    Surf s(pts);
    ASSERT_TRUE(refine ? s.AllocPatchRefine(segU, segV, cross, 1e-10, true) : s.AllocPatchIso(segU, segV, cross))
        << refine;
    for (double u : {0.0, 0.25, 1.0}) {
      for (double v : {0.0, 0.5, 1.0}) {
        V3 p;
        s.CalcPnt(p, u, v);
        const V3 want = c[0][0] * ((1 - u) * (1 - v)) + c[1][0] * (u * (1 - v)) + c[0][1] * ((1 - u) * v) +
                        c[1][1] * (u * v);
        EXPECT_NEAR((p - want).Len(), 0.0, 1e-12) << refine << " " << u << "," << v;
      }
    }
  }
  // A network that does not fit leaves the surface as it was.
  Surf s(pts);
  DynamicGrid<V3> wrong;
  AllocGridFnc(wrong.rows, wrong.nU, wrong.nV, wrong.capU, wrong.capV, 3, 2);
  EXPECT_FALSE(s.AllocPatchIso(segU, segV, wrong));
  EXPECT_EQ(s.CountU(), 0);
}

}  // namespace
