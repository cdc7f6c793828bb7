// The element record readers on arbitrary bytes over a small point
// container (five points, three UV entries). The first byte picks the record
// (bits 0-1 and 4: 0 element header, 1 UV point, 2 triangle, 3 quad, 4
// polygon island, 5 flat surface, 6 Bezier surface, 7 NURBS surface), the
// file version (bit 2: 2018.4947, else 2018.0, before the sketch colour and
// the island's orientation) and the scalar (bit 3: float, else double); the
// rest is the record.
//
// Beyond "no crash, no leak, no undefined behaviour": an accepted triangle
// or quad names only points and UV entries that exist, takes its corner
// positions from them, writes back the bytes it read (for the version that
// stores the sketch colour), and its walks, UV look-ups and edge segments
// stay inside it; a refused one keeps its header fields. An accepted island
// has loops that tile its corners, and its 2-D buffers, position readers,
// split and flips stay inside it. A flat surface keeps the loops it read
// (also when it fails), each naming only points that exist, and an accepted
// one writes back the bytes it read (but for loop-curve weights that
// were not positive and normal, which read back as 1). A grid surface, accepted or not, walks,
// evaluates and draws its edges inside its net; an accepted one names only
// points and UV entries that exist, takes its positions from them, writes
// back the bytes it read and clones into an equal surface. An accepted NURBS
// surface has knots that fit its net, names only points that exist with
// positive finite weights, writes back the bytes it read, and evaluates,
// walks, flips, re-seams and refines inside its net.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/streams/MemBlock.h"
#include "fuzz/RecordBytes.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/PntUv.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "geometry/surfaces/Quad.h"
#include "geometry/surfaces/Triangle.h"

namespace {

using fuzzrec::Bytes;

template <class T>
void FillPoints(Points<T>& pts) {
  for (int i = 0; i < 5; ++i) pts.AddNewPoint(Vec3<T>(T(i), T(i * i % 3), T(1 - i)), 5);
  for (int i = 0; i < 3; ++i) pts.uv.Add(PntUv<T>{i % 2, Vec2<T>(T(i), T(0.5))}, 3);
  pts.pnt[1].uv = Interval(0, 2);
}

// The reader of a NURBS segment (a flat surface's loop curves hold them)
// takes a weight that is not positive and normal as 1. Written back, such a
// weight reads 1.0 where the record held something else: every byte that
// differs must lie in an 8-byte field that reads 1.0 now and held such a
// weight before.
bool OnlyWeightsMadeOne(const std::vector<std::uint8_t>& again, const std::uint8_t* bytes) {
  const double one = 1.0;
  std::size_t i = 0;
  while (i < again.size()) {
    if (again[i] == bytes[i]) {
      ++i;
      continue;
    }
    bool explained = false;
    for (std::size_t k = i >= 7 ? i - 7 : 0; k <= i && k + 8 <= again.size() && !explained; ++k) {
      double was = 0;
      std::memcpy(&was, bytes + k, 8);
      if (std::memcmp(again.data() + k, &one, 8) == 0 && !(was > 0 && std::isnormal(was))) {
        explained = true;
        i = k + 8;
      }
    }
    if (!explained) return false;
  }
  return true;
}

// With headerOnly, the element header alone is written back.
template <class T>
void CheckEcho(std::uint64_t readBytes, const Element<T>& e, const std::uint8_t* bytes, bool headerOnly = false) {
  MemBlock out;
  MemBlockW w(out);
  if (!(headerOnly ? e.Element<T>::Export(w) : e.Export(w))) std::abort();
  const std::vector<std::uint8_t> again = Bytes(out);
  if (again.size() != readBytes) std::abort();
  if (std::memcmp(again.data(), bytes, again.size()) != 0 && !OnlyWeightsMadeOne(again, bytes)) std::abort();
}

// A float element writes the record of its double twin: the double reader
// of the same kind, over the same points, takes it and writes back the very
// same bytes.
template <class E, class F>
void CheckTwin(const F& e) {
  MemBlock out;
  MemBlockW w(out);
  if (!e.Export(w)) std::abort();
  Points<double> pts;
  FillPoints(pts);
  E d(pts);
  MemBlockR r(out);
  if (!d.Import(r, 2020.0) || r.Remaining() != 0) std::abort();
  MemBlock again;
  MemBlockW w2(again);
  if (!d.Export(w2) || Bytes(again) != Bytes(out)) std::abort();
}

// Echo of the surface record in the version that stores the sketch colour:
// a double element writes back what it read, a float one its twin's record.
template <class T, class D>
void CheckEchoOrTwin(std::uint64_t readBytes, const Element<T>& e, const std::uint8_t* bytes, double version) {
  if (sizeof(T) == sizeof(double)) {
    if (version >= kElemSketchColorVersion) CheckEcho<T>(readBytes, e, bytes);
  } else {
    CheckTwin<D>(e);
  }
}

bool InsideRun(const Interval& run, int n) {
  return run.count == 0 || (run.count > 0 && run.start >= 0 && run.count <= n - run.start);
}

template <class T, class E>
void CheckSurface(const MemBlock& m, double version, const std::uint8_t* bytes) {
  Points<T> pts;
  FillPoints(pts);
  E e(pts);
  e.attr = 11;
  e.sketchColor = 12;
  MemBlockR r(m);
  if (!e.Import(r, version)) {
    if (e.attr != 11 || e.sketchColor != 12) std::abort();
    return;
  }
  for (const PntP<T>& c : e.corners) {
    if (c.pnt < 0 || c.pnt >= pts.pnt.count || !(c.cp == pts.pnt[c.pnt].pos) || c.state != -1) std::abort();
    if (!InsideRun(c.uv, pts.uv.count)) std::abort();
  }
  if (!e.box.isSet) std::abort();
  if (version >= kElemSketchColorVersion) CheckEcho<T>(r.GetPos(), e, bytes);
  if (e.corners.count == 0) return;
  PntTopo pt = e.FreshPT();
  int steps = 0;
  do {
    if (e.Pnt(pt) < 0 || e.Pnt(pt) >= pts.pnt.count) std::abort();
    if (++steps > 2 * e.corners.count + 2) std::abort();
  } while (e.IterElemEdgPnt(pt));
  for (int map = -1; map < 3; ++map) (void)e.CalcNewPntUv(e.corners.items[0].cp, map);
  EdgTopo edge{0, 0, 0};
  do {
    std::unique_ptr<BaseSegment<T>> s(e.CalcEdgSeg(edge));
    if (!s && e.EdgCount(edge.ih) > 0) std::abort();
  } while (e.IterElemEdgFwd(edge));
}

template <class T>
void CheckIsland(const MemBlock& m, double version, const std::uint8_t* bytes) {
  CheckSurface<T, PolygonIsland<T>>(m, version, bytes);
  Points<T> pts;
  FillPoints(pts);
  PolygonIsland<T> e(pts);
  MemBlockR r(m);
  if (!e.Import(r, version)) return;
  int next = 0;
  for (const Interval& l : e.loops) {
    if (l.start != next || l.count < 0) std::abort();
    next += l.count;
  }
  if (next != e.corners.count) std::abort();
  const DynamicArray<Vec2<T>>& buf = e.AllocPolPnt2dBuff();
  if (buf.count != 0 && buf.count != pts.pnt.count) std::abort();
  for (int h = -1; h <= e.IhCount(); ++h)
    for (int k = -1; k <= e.EdgCount(h < 0 ? 0 : h); ++k) (void)e.IhPos2d(h, k);
  DynamicArray<int> idx;
  e.ExportPnt(idx);
  Vec3<T> n(0, 0, 1);
  (void)e.CalcSurfNorm(n);
  (void)e.AllocPolPnt2dBuff(idx, n);
  Container<Element<T>> out;
  if (e.CalcQuad(pts, out, T(0)) && out.count == 0) std::abort();
  DynamicArray<Vec2<T>> flat(e.corners.count);
  for (int k = 0; k < e.corners.count; ++k) flat.items[k] = Vec2<T>(e.corners.items[k].cp.x, e.corners.items[k].cp.y);
  (void)e.IsPntInSurface(flat, Vec2<T>(T(1), T(0.5)), T(1e-6));
  e.FlipNorm();
  for (int h = 0; h < e.IhCount(); ++h) e.ShiftEdg(h);
  e.RefreshBox();
}

template <class T>
void CheckFlat(const MemBlock& m, double version, const std::uint8_t* bytes) {
  Points<T> pts;
  FillPoints(pts);
  FlatSurface<T> f(pts);
  MemBlockR r(m);
  const bool ok = f.Import(r, version);
  PntTopo pt = f.FreshPT();
  int steps = 0;
  if (f.IhCount() > 0) do {
      // A loop curve of no segments is a curve record the reader takes.
      const int p = f.Pnt(pt);
      if (f.EdgCount(pt.ih) > 0 && (p < 0 || p >= pts.pnt.count)) std::abort();
      if (++steps > 1 << 20) std::abort();
    } while (f.IterElemP(pt));
  if (!ok) return;
  // Float loop curves keep narrowed knots: they write their twin's record.
  CheckEchoOrTwin<T, FlatSurface<double>>(r.GetPos(), f, bytes, version);
  (void)f.IsQuad();
  f.AllocIslandCp2dBuff();
  std::unique_ptr<Element<T>> copy(f.Clone(pts));
  if (!copy->IsEqual(f)) std::abort();
  f.FlipNorm();
  f.ShiftEdg(0);
  f.RefreshBox();
}

template <class T>
void CheckNurbs(const MemBlock& m, double version, const std::uint8_t* bytes) {
  Points<T> pts;
  FillPoints(pts);
  NurbsSurface<T> s(pts);
  s.attr = 11;
  MemBlockR r(m);
  if (!s.Import(r, version)) {
    if (s.attr != 11 || s.CountU() != 0 || s.CountV() != 0) std::abort();
    return;
  }
  const int nu = s.CountU(), nv = s.CountV();
  // Weights and knots are stored in double precision: a float surface
  // rounds them and writes its twin's record. A double one writes back what
  // it read, with 1 for every weight that is not positive and normal or
  // that w P overflows; an
  // empty net is written back as 0 x 0, whatever its one count was.
  if (sizeof(T) != sizeof(double)) {
    CheckTwin<NurbsSurface<double>>(s);
  } else if (version >= kElemSketchColorVersion && nu > 0) {
    std::vector<std::uint8_t> want(bytes, bytes + r.GetPos());
    for (int k = 0; k < nu * nv; ++k) {
      // Header (8), counts (8), then 20 bytes per control point: int32
      // point, float64 weight, two int32.
      std::uint8_t* at = want.data() + 16 + 20 * static_cast<std::size_t>(k) + 4;
      std::int32_t index = 0;
      std::memcpy(&index, at - 4, sizeof index);
      double w = 0;
      std::memcpy(&w, at, sizeof w);
      const Vec3<T> p = pts.pnt[index].pos;
      const bool lost = !std::isfinite(p.x * w) || !std::isfinite(p.y * w) || !std::isfinite(p.z * w);
      if (!(w > 0) || !std::isnormal(w) || lost) {
        const double one = 1;
        std::memcpy(at, &one, sizeof one);
      }
    }
    CheckEcho<T>(r.GetPos(), s, want.data());
  }
  if (!s.box.isSet) std::abort();
  for (int i = 0; i < nu; ++i) {
    for (int j = 0; j < nv; ++j) {
      const PntPw<T>& c = s.net.rows[i][j];
      if (c.pnt < 0 || c.pnt >= pts.pnt.count || !(c.pw.w > T(0)) || !std::isnormal(c.pw.w) || c.state != -1)
        std::abort();
      if (!InsideRun(c.uv, pts.uv.count)) std::abort();
    }
  }
  Vec3<T> n;
  BRay<T> ray;
  (void)s.CalcSurfNorm(n);
  (void)s.CalcSurfRayI(ray);
  s.CalcMid(n);
  if (nu == 0 || nv == 0) return;
  if (s.knotU.count != nu + s.knotU.degree + 1 || s.knotV.count != nv + s.knotV.degree + 1) std::abort();
  const T ts[] = {s.knotU.StartT(), s.knotU.EndT(), T(-1), T(0.5), T(2)};
  for (T u : ts) {
    Vec3<T> p;
    BRay<T> a, b;
    s.CalcPnt(p, u, u);
    s.CalcDer(a, b, u, T(0.25));
    (void)s.CalcAcc(a, b, T(0.25), u);
    (void)s.CalcRayNorm(a, u, T(0.75));
  }
  std::uint32_t h = 0;
  s.WangSumF32(h);
  PntTopo pt = s.FreshPT();
  int steps = 0;
  do {
    if (s.Pnt(pt) < 0 || s.Pnt(pt) >= pts.pnt.count) std::abort();
    if (++steps > 4 * (nu + nv) + 8) std::abort();
  } while (s.IterElemEdgPnt(pt));
  std::unique_ptr<Element<T>> copy(s.Clone(pts));
  if (!copy->IsEqual(s)) std::abort();
  DynamicArray<T> us;
  us.Add(T(0.3), 1);
  std::unique_ptr<GridSurface<T>> ins(s.CloneInsertKnot(&us, &us));
  std::unique_ptr<GridSurface<T>> up(s.CloneDegElevateU(3));
  DynamicArray<int> rem;
  rem.Add(s.knotV.degree + 1, 1);
  std::unique_ptr<GridSurface<T>> less(s.CloneRemoveKnot(EdgTopo{0, 0, 1}, rem));
  s.ShiftClosedU(1);
  s.ShiftClosedV(-1);
  s.FlipNormal();
  if (s.CountU() != nv || s.CountV() != nu) std::abort();
  s.RefineU(s.knotU);
  s.RefreshBox();
}

template <class T>
void CheckGrid(const MemBlock& m, double version, const std::uint8_t* bytes) {
  Points<T> pts;
  FillPoints(pts);
  BezierSurface<T> s(pts);
  MemBlockR r(m);
  const bool ok = s.Import(r, version);
  // Whatever was read: walks end, evaluation stays inside the net.
  if (s.CountU() > 0 && s.CountV() > 0) {
    PntTopo pt = s.FreshPT();
    int steps = 0;
    do {
      if (++steps > s.CountU() * s.CountV() + 1) std::abort();
    } while (s.IterElemP(pt));
    pt = s.FreshPT();
    steps = 0;
    do {
      if (++steps > 2 * (s.CountU() + s.CountV()) + 2) std::abort();
    } while (s.IterElemEdgPnt(pt));
    pt = s.FreshPT();
    steps = 0;
    do {
      if (++steps > 2 * (s.CountU() + s.CountV()) + 2) std::abort();
    } while (s.IterElemLpEdgPnt(pt));
  }
  for (T u : {T(-1), T(0), T(0.5), T(1), T(2)}) {
    Vec3<T> p;
    s.CalcPnt(p, u, T(1) - u);
    BRay<T> a, b;
    (void)s.CalcDer(a, b, u, u);
    (void)s.CalcAcc(a, b, u, u);
    (void)s.CalcRayNorm(a, u, u);
  }
  std::uint32_t hash = 0;
  s.WangSumF32(hash);
  if (!ok) return;
  for (int i = 0; i < s.CountU(); ++i) {
    for (int j = 0; j < s.CountV(); ++j) {
      const PntP<T>& c = s.net(i, j);
      if (c.pnt < 0 || c.pnt >= pts.pnt.count || !(c.cp == pts.pnt[c.pnt].pos) || c.state != -1) std::abort();
      if (!InsideRun(c.uv, pts.uv.count)) std::abort();
    }
  }
  if (!s.box.isSet || s.edgSegs.count != 4) std::abort();
  // A net with one count 0 reads as the empty net and is written back as
  // 0 x 0.
  if (s.CountU() == 0 && s.CountV() == 0) {
    if (sizeof(T) != sizeof(double)) CheckTwin<BezierSurface<double>>(s);
  } else {
    CheckEchoOrTwin<T, BezierSurface<double>>(r.GetPos(), s, bytes, version);
  }
  std::unique_ptr<Element<T>> copy(s.Clone(pts));
  if (!copy->IsEqual(s)) std::abort();
  EdgTopo edge{0, 0, 0};
  do {
    std::unique_ptr<BaseSegment<T>> seg(s.CalcEdgSeg(edge));
    if (seg && seg->Count() != s.EdgPntCount(edge)) std::abort();
    (void)s.IsEdgNone(edge);
    (void)s.IsEdgClosedLocked(edge);
  } while (s.IterElemEdgFwd(edge));
}

template <class T>
void Check(int kind, double version, const MemBlock& m, const std::uint8_t* bytes) {
  if (kind == 0) {
    Points<T> pts;
    Triangle<T> t(pts);
    MemBlockR r(m);
    t.attr = 5;
    t.sketchColor = 6;
    if (t.Element<T>::Import(r, version) && version >= kElemSketchColorVersion)
      CheckEcho<T>(r.GetPos(), t, bytes, true);
    return;
  }
  if (kind == 1) {
    PntUv<T> u;
    MemBlockR r(m);
    if (!u.Import(r, version)) return;
    MemBlock out;
    MemBlockW w(out);
    if (!u.Export(w)) std::abort();
    const std::vector<std::uint8_t> again = Bytes(out);
    if (again.size() != r.GetPos() || std::memcmp(again.data(), bytes, again.size()) != 0) std::abort();
    return;
  }
  if (kind == 2)
    CheckSurface<T, Triangle<T>>(m, version, bytes);
  else if (kind == 3)
    CheckSurface<T, Quad<T>>(m, version, bytes);
  else if (kind == 4)
    CheckIsland<T>(m, version, bytes);
  else if (kind == 5)
    CheckFlat<T>(m, version, bytes);
  else if (kind == 6)
    CheckGrid<T>(m, version, bytes);
  else
    CheckNurbs<T>(m, version, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int kind = (data[0] & 3) | ((data[0] & 0x10) ? 4 : 0);
  if (kind > 7) return 0;
  const double version = (data[0] & 4) ? 2018.4947 : 2018.0;
  MemBlock m;
  m.SetData(data + 1, size - 1);
  if (data[0] & 8)
    Check<float>(kind, version, m, data + 1);
  else
    Check<double>(kind, version, m, data + 1);
  return 0;
}
