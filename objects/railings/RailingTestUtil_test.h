#pragma once
// Helpers of the railing tests: chains of lines, a cubic, a stair side, a
// definition with every part off, the surfaces and curves the builder made,
// and the check that the swept surfaces close: every boundary row of
// control points of every surface is a boundary row of another one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cells/Tag.h"
#include "foundation/containers/Container.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "objects/railings/RailingObj.h"
#include "options/sets/objects/railings/RailingOpt.h"

namespace railing_test {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using Chain = Container<Seg>;
using Chains = Container<Chain>;

constexpr double kTol = 1e-9;

inline void Add(Chain& c, Seg* s) { c.items = MoveItemToCont(c.items, c.count, c.capacity, s, 4); }

// Lines through pts, and back to the first when closed.
inline Chain& Lines(Chains& chains, const std::vector<V3>& pts, bool closed = false) {
  Chain& c = *chains.AddEmptyM(4);
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) Add(c, new LineSegment<double>(pts[i], pts[i + 1]));
  if (closed) Add(c, new LineSegment<double>(pts.back(), pts.front()));
  return c;
}

// One cubic NURBS segment over the control points.
inline Seg* Cubic(const std::vector<V3>& pts) {
  VectorArray<V3, double> va;
  for (const V3& p : pts) va.Add(p, static_cast<int>(pts.size()));
  auto* s = new NurbsSegment<double>();
  s->AllocSeg(va, nullptr, 3, false);
  return s;
}

// Treads of length run along x and risers of height rise between them,
// starting and ending with a tread.
inline Chain& StairSide(Chains& chains, int treads, double run, double rise) {
  std::vector<V3> pts{V3(0, 0, 0)};
  for (int i = 0; i < treads; ++i) {
    pts.push_back(V3((i + 1) * run, 0, i * rise));
    if (i + 1 < treads) pts.push_back(V3((i + 1) * run, 0, (i + 1) * rise));
  }
  return Lines(chains, pts);
}

inline void SetD(RailingOpt& o, int i, double v) { static_cast<DblCell*>(o.TagAt(i)->GetM())->value = v; }
inline void SetI(RailingOpt& o, int i, int v) { *static_cast<Tag*>(o.TagAt(i))->IntM() = v; }

// A definition that builds nothing until the test switches a part on.
inline void AllOff(RailingOpt& o) {
  for (int i : {RailingOpt::kRailProfile, RailingOpt::kSubRailProfile, RailingOpt::kPost, RailingOpt::kSubPost,
                RailingOpt::kFill})
    SetI(o, i, 0);
}

inline V3 At(const Seg& s, double t) {
  V3 p;
  s.CalcPnt(p, t);
  return p;
}
// n + 1 points at evenly spaced parameters, both ends included.
inline std::vector<V3> Samples(const Seg& s, int n) {
  std::vector<V3> out;
  for (int i = 0; i <= n; ++i) out.push_back(At(s, s.StartT() + (s.EndT() - s.StartT()) * i / n));
  return out;
}
// Only the rail, kept as a curve and not extended.
inline void CurveRailOnly(RailingOpt& o) {
  AllOff(o);
  SetI(o, RailingOpt::kRailProfile, 1);
  SetD(o, RailingOpt::kRailExtend, 0.0);
}

inline V3 Start(const Seg& s) { return At(s, s.StartT()); }
inline V3 End(const Seg& s) { return At(s, s.EndT()); }

inline double Length(const Chain& c) {
  double l = 0;
  for (int j = 0; j < c.count; ++j) {
    c.items[j]->AllocLength(1e-10);
    l += c.items[j]->CalcLength();
  }
  return l;
}

// The distance from p to the nearest point of the chain: the best of 400
// samples per segment, then halved brackets around it.
inline double DistToChain(const Chain& c, const V3& p) {
  double best = 1e300;
  for (int j = 0; j < c.count; ++j) {
    const Seg& s = *c.items[j];
    const double t0 = s.StartT(), t1 = s.EndT();
    const int n = 400;
    int k = 0;
    double d = 1e300;
    for (int i = 0; i <= n; ++i) {
      const double e = (At(s, t0 + (t1 - t0) * i / n) - p).Len();
      if (e < d) d = e, k = i;
    }
    double lo = t0 + (t1 - t0) * std::max(0, k - 1) / n, hi = t0 + (t1 - t0) * std::min(n, k + 1) / n;
    for (int it = 0; it < 200; ++it) {
      const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
      if ((At(s, a) - p).Len() < (At(s, b) - p).Len())
        hi = b;
      else
        lo = a;
    }
    best = std::min({best, d, (At(s, (lo + hi) / 2) - p).Len()});
  }
  return best;
}

// -------------------------------------------------------------- output

inline int CountFSurf(const Polys& p) {
  int n = 0;
  for (int i = 0; i < p.surfs.count; ++i) n += p.surfs.items[i] && p.surfs.items[i]->IsFSurf() ? 1 : 0;
  return n;
}
inline int CountNSurf(const Polys& p) {
  int n = 0;
  for (int i = 0; i < p.surfs.count; ++i) n += p.surfs.items[i] && p.surfs.items[i]->IsNSurf() ? 1 : 0;
  return n;
}

// A row of weighted control points: positions and weights.
struct Row {
  std::vector<V3> pos;
  std::vector<double> w;
  int surf = -1;
};

inline Row RowOf(const Seg& s, int surf) {
  Row r;
  r.surf = surf;
  for (int i = 0; i < s.Count(); ++i) {
    Vec4<double> pw;
    s.CalcPw4(pw, i);
    r.pos.push_back(V3(pw.x, pw.y, pw.z) / pw.w);
    r.w.push_back(pw.w);
  }
  return r;
}

// The four boundary rows of every NURBS surface and every loop segment of
// every flat one.
inline std::vector<Row> BoundaryRows(const Polys& p) {
  std::vector<Row> rows;
  for (int i = 0; i < p.surfs.count; ++i) {
    const Surf<double>* s = p.surfs.items[i];
    if (!s) continue;
    if (const auto* f = dynamic_cast<const FSurf<double>*>(s)) {
      for (int l = 0; l < f->loops.count; ++l) {
        const Chain& loop = f->loops.items[l]->segs;
        for (int e = 0; e < loop.count; ++e) rows.push_back(RowOf(*loop.items[e], i));
      }
      continue;
    }
    const auto* n = dynamic_cast<const NSurf<double>*>(s);
    if (!n || !n->surf.Obj()) continue;
    const ObjectGrid<PntPw<double>>& net = n->surf.Obj()->net;
    const auto add = [&](int u0, int v0, int du, int dv, int m) {
      Row r;
      r.surf = i;
      for (int k = 0; k < m; ++k) {
        const Vec4<double>& pw = net.rows[u0 + k * du][v0 + k * dv].pw;
        r.pos.push_back(V3(pw.x, pw.y, pw.z) / pw.w);
        r.w.push_back(pw.w);
      }
      rows.push_back(r);
    };
    add(0, 0, 0, 1, net.nV);
    add(net.nU - 1, 0, 0, 1, net.nV);
    add(0, 0, 1, 0, net.nU);
    add(0, net.nV - 1, 1, 0, net.nU);
  }
  return rows;
}

inline bool SameRow(const Row& a, const Row& b, double tol) {
  if (a.pos.size() != b.pos.size()) return false;
  const std::size_t n = a.pos.size();
  bool fwd = true, rev = true;
  for (std::size_t k = 0; k < n; ++k) {
    fwd = fwd && (a.pos[k] - b.pos[k]).Len() < tol && std::abs(a.w[k] - b.w[k]) < tol;
    rev = rev && (a.pos[k] - b.pos[n - 1 - k]).Len() < tol && std::abs(a.w[k] - b.w[n - 1 - k]) < tol;
  }
  return fwd || rev;
}

// The boundary rows no other row shares within tol: 0 for a sweep that
// closes (joints between pieces, the seams of the section, the caps; a
// closed one-piece sweep ends on its own first row).
inline int OpenRows(const Polys& p, double tol) {
  const std::vector<Row> rows = BoundaryRows(p);
  int open = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    bool shared = false;
    for (std::size_t j = 0; j < rows.size() && !shared; ++j) shared = j != i && SameRow(rows[i], rows[j], tol);
    open += shared ? 0 : 1;
  }
  return open;
}

// The start points of the segments of every cap (flat surface) loop.
inline std::vector<std::vector<V3>> CapCorners(const Polys& p) {
  std::vector<std::vector<V3>> out;
  for (int i = 0; i < p.surfs.count; ++i) {
    const auto* f = dynamic_cast<const FSurf<double>*>(p.surfs.items[i]);
    if (!f || f->loops.count == 0) continue;
    std::vector<V3> c;
    for (int e = 0; e < f->loops.items[0]->segs.count; ++e) c.push_back(Start(*f->loops.items[0]->segs.items[e]));
    out.push_back(c);
  }
  return out;
}

inline V3 Mean(const std::vector<V3>& pts) {
  V3 m;
  for (const V3& p : pts) m += p;
  return pts.empty() ? m : m / static_cast<double>(pts.size());
}

}  // namespace railing_test
