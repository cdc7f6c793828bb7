// CutEdgLeg: what follows the cut, the walk over the untouched remainder of
// a piece and the welding of the other set's pieces into this one's points.

#include "geometry/cuts/CutEdgLeg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "geometry/surfaces/SIEP.h"

void CutEdgLeg::ExportConnectedPolys_cumulative(DynamicArray<int>& out, const int* starts, int n) {
  if (n <= 0 || starts == nullptr) return;
  if (!IsPolTopoCurrent()) {
    polTopo.pntPol.Reset();
    polTopo.AllocPntPolI();
  }
  while (polTouched.count < pols.count) polTouched.Add(false, pols.count);
  const int first = out.count;
  // The polygons at a point in the topology's order; the flags drop the
  // repeats a polygon with several corners on the point would bring.
  auto visit = [&](int pnt) {
    if (pnt < 0 || pnt >= pnts.pnt.count || pnt >= polTopo.pntPol.count) return;
    const PPI* at = polTopo.pntPol.Items(pnt);
    const int m = polTopo.pntPol.Count(pnt);
    for (int a = 0; a < m; ++a) {
      const int q = at[a].pol;
      if (q < 0 || q >= pols.count || polTouched[q]) continue;
      polTouched[q] = true;
      out.Add(q, Doubling(out.count));
    }
  };
  for (int s = 0; s < n; ++s) visit(starts[s]);
  for (int i = first; i < out.count; ++i) {
    const Pol* p = pols.items[out[i]];
    if (p == nullptr) continue;
    for (int c = 0; c < p->corners.count; ++c) visit(p->corners[c]);
  }
}

void CutEdgLeg::UnifyPointsAobj_withBobj(const CutEdgLeg& B, Polys& p) {
  DynamicArray<int> map;
  const int n = p.pnts.pnt.count;
  for (int i = 0; i < n; ++i) map.Add(-1, n);
  const int edges = edgStart.count < B.edgStart.count ? edgStart.count : B.edgStart.count;
  for (int e = 0; e < edges; ++e) {
    if (B.edgStart[e] >= 0 && B.edgStart[e] < n) map[B.edgStart[e]] = edgStart[e];
    if (B.edgEnd[e] >= 0 && B.edgEnd[e] < n) map[B.edgEnd[e]] = edgEnd[e];
  }
  for (int i = 0; i < n; ++i) {
    if (map[i] != -1) continue;
    map[i] = pnts.pnt.count;
    pnts.pnt.Add(p.pnts.pnt[i], n);
  }
  for (int k = 0; k < p.pols.count; ++k) {
    Pol* q = p.pols.items[k];
    if (q == nullptr) continue;
    for (int c = 0; c < q->corners.count; ++c)
      if (q->corners[c] >= 0 && q->corners[c] < n) q->corners[c] = map[q->corners[c]];
  }
}

// ------------------------------------------------------------- splitting

namespace {

using UvList = VectorArray<Vec2<double>, double>;
constexpr double kPi = std::numbers::pi;

template <class A>
int RowLen(const A& a, int r) {
  return r >= 0 && r < a.rowCount ? a.itemCounts[r] : 0;
}

// The other end of the cut edge recorded at a point.
int OtherEnd(const CutEdgLeg& c, const EDGPNTI& r) {
  if (r.edge < 0 || r.edge >= c.edgStart.count || r.edge >= c.edgEnd.count) return -1;
  return r.end == 0 ? c.edgEnd[r.edge] : c.edgStart[r.edge];
}

// The cut edge joining a and b (either way), or -1.
int EdgeJoining(const CutEdgLeg& c, int a, int b) {
  const int n = RowLen(c.pntEdges, a);
  for (int k = 0; k < n; ++k) {
    const EDGPNTI& r = c.pntEdges.rows[a][k];
    if (OtherEnd(c, r) == b) return r.edge;
  }
  return -1;
}

// The half-edges of one polygon being split: starts, ends and, per point,
// the half-edges leaving it in the order added.
struct HalfEdges {
  DynamicArray<int> start, end;
  std::vector<std::vector<int>> out;

  bool Has(int w, int e) const {
    for (int h : out[w])
      if (end[h] == e) return true;
    return false;
  }
  void Add(int w, int e) {
    out[w].push_back(start.count);
    start.Add(w, 64);
    end.Add(e, 64);
  }
};

// The faces of a split set by point, for the points its faces use:
// (point, face, corner) in the order a point-polygon topology lists them
// (face, then corner), so FacesOnEdge answers as TwoPntIncidPolys(a, b,
// out, false) on a fresh topology. A split set holds all the engine's
// points but few faces: this costs a block per call instead of a list per
// point.
class FaceEdgeIndex {
 public:
  explicit FaceEdgeIndex(const Polys& set) : set_(set) {
    const int np = set.pnts.pnt.count;
    for (int i = 0; i < set.pols.count; ++i) {
      const Pol* p = set.pols.items[i];
      if (p == nullptr) continue;
      for (int c = 0; c < p->corners.count; ++c) {
        const int pnt = p->corners[c];
        if (pnt >= 0 && pnt < np) uses_.push_back(Use{pnt, i, c});
      }
    }
    // Faces and corners are already ascending per point.
    std::stable_sort(uses_.begin(), uses_.end(), [](const Use& a, const Use& b) { return a.pnt < b.pnt; });
  }

  void FacesOnEdge(int a, int b, DynamicArray<SIEP>& out) const {
    const auto [a0, a1] = At(a);
    const auto [b0, b1] = At(b);
    if (a0 == a1 || b0 == b1) return;
    for (auto ea = a0; ea != a1; ++ea) {
      const Pol* p = set_.pols.items[ea->face];
      const int n = p->corners.count;
      for (auto eb = b0; eb != b1; ++eb) {
        if (eb->face != ea->face) continue;
        if (eb->corner == (ea->corner + 1) % n)
          out.Add(SIEP{ea->face, 0, ea->corner, 0}, 4);
        else if (ea->corner == (eb->corner + 1) % n)
          out.Add(SIEP{ea->face, 0, eb->corner, 1}, 4);
      }
    }
  }

 private:
  struct Use {
    int pnt, face, corner;
  };
  using It = std::vector<Use>::const_iterator;
  std::pair<It, It> At(int pnt) const {
    return std::equal_range(uses_.begin(), uses_.end(), Use{pnt, 0, 0},
                            [](const Use& x, const Use& y) { return x.pnt < y.pnt; });
  }
  const Polys& set_;
  std::vector<Use> uses_;
};

// Every map of s given empty lists up to polygon slot fi, so the next list
// appended belongs to polygon fi.
void PadUvLists(Polys& s, int fi) {
  for (int m = 0; m < s.uvMaps.count; ++m) {
    auto* map = s.uvMaps.items[m];
    if (map == nullptr) continue;
    while (map->pols.count < fi) map->AddEmptyUVPol(0, 16);
  }
}

}  // namespace

void CutEdgLeg::splitPolysUV(DynamicArray<int>& split, Polys& out, bool fixCracks, double tol) {
  const int own = pnts.pnt.count;
  const int total = cutPnts.count > own ? cutPnts.count : own;
  const int base = out.pnts.pnt.count;
  out.pnts.pnt.AddArray(pnts.pnt);
  for (int i = own; i < total; ++i) out.pnts.AddNewPoint(cutPnts[i], total - own);
  out.uvMaps.Unify(uvMaps, out.pols.count);
  while (polTouched.count < pols.count) polTouched.Add(false, pols.count);

  auto pos3 = [&](int i) -> const Vec3<double>& { return i < cutPnts.count ? cutPnts[i] : pnts.pnt[i].pos; };
  std::vector<Vec2<double>> pos2(static_cast<std::size_t>(total));
  Container<UvList> uv;
  for (int m = 0; m < uvMaps.count; ++m) *uv.AddEmptyM(uvMaps.count) = UvList(total);
  std::vector<int> owner(static_cast<std::size_t>(total), -1);
  std::vector<std::vector<int>> occurs(static_cast<std::size_t>(total));
  HalfEdges he;
  he.out.resize(static_cast<std::size_t>(total));
  // Scratch kept from one split polygon to the next, emptied before use.
  std::vector<std::vector<std::pair<double, int>>> onEdge;
  std::vector<int> ring;
  std::vector<char> taken;
  DynamicArray<int> faces, loop, idx;

  for (int j = 0; j < pols.count; ++j) {
    const Pol* p = pols.items[j];
    if (p == nullptr || j >= polTouched.count || !polTouched[j] || p->corners.count <= 2) continue;
    split.Add(j, Doubling(split.count));
    // A listed polygon always leaves a face: one that cannot be traced (no
    // usable planar form, or no loop closing with a positive turn) comes out
    // whole, so a caller replacing the split polygons by their faces loses
    // nothing.
    auto keepWhole = [&]() {
      DynamicArray<int> idx;
      for (int k = 0; k < p->corners.count; ++k) idx.Add(p->corners[k] + base, p->corners.count);
      if (!out.AddPol(idx, 16)) return;
      const int fi = out.pols.count - 1;
      out.pols.items[fi]->SetElemSketchMat(-1, p->sketchColor, p->material, -1);
      PadUvLists(out, fi);
      out.uvMaps.AddUVPol_pntext(j, 16, uvMaps);
    };
    const PolPlane* f = EnsurePlane(j);
    const int n = p->corners.count;
    bool usable = f != nullptr && !f->IsEmpty() && f->corners.count == n;
    for (int k = 0; k < n && usable; ++k) usable = p->corners[k] >= 0 && p->corners[k] < total;
    if (!usable) {
      keepWhole();
      continue;
    }
    auto claim = [&](int v) {
      owner[v] = j;
      he.out[v].clear();
      occurs[v].clear();
    };
    he.start.count = 0;
    he.end.count = 0;
    if (onEdge.size() < static_cast<std::size_t>(n)) onEdge.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) onEdge[k].clear();

    for (int k = 0; k < n; ++k) {
      const int v = p->corners[k];
      claim(v);
      pos2[v] = f->corners[k];
      uvMaps.EvalPnt(uv, v, j, k);
    }
    const int ne = RowLen(polEdgPnts, j);
    for (int q = 0; q < ne; ++q) {
      const int u = polEdgPnts.rows[j][q];
      if (u < 0 || u >= total) continue;
      claim(u);
      f->frame.CalcPntWorldToCs(pos2[u], pos3(u));
      const int np = RowLen(pntPolEdgT, u);
      for (int r = 0; r < np; ++r) {
        const st_POLEDGPARAM& pl = pntPolEdgT.rows[u][r];
        if (pl.pol != j || pl.edge < 0 || pl.edge >= n) continue;
        onEdge[pl.edge].emplace_back(pl.t, u);
        uvMaps.EvalOnPolEdg(uv, u, j, pl.edge, pl.t);
      }
    }
    const int ni = RowLen(polInPnts, j);
    for (int q = 0; q < ni; ++q) {
      const int u = polInPnts.rows[j][q];
      if (u < 0 || u >= total) continue;
      f->frame.CalcPntWorldToCs(pos2[u], pos3(u));
      uvMaps.EvalInsidePol(uv, u, j, f->corners, pos2[u]);
      claim(u);
    }

    // The boundary: each corner, then the points on its edge by t.
    ring.clear();
    for (int k = 0; k < n; ++k) {
      ring.push_back(p->corners[k]);
      auto& l = onEdge[k];
      std::stable_sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& [t, u] : l) ring.push_back(u);
    }
    const int L = static_cast<int>(ring.size());
    for (int i = 0; i < L; ++i) occurs[ring[i]].push_back(i);
    auto besideInRing = [&](int w, int x) {
      for (int i : occurs[w])
        if (ring[(i + 1) % L] == x || ring[(i + L - 1) % L] == x) return true;
      return false;
    };
    auto cutsFrom = [&](int w, bool boundary) {
      const int m = RowLen(pntEdges, w);
      for (int r = 0; r < m; ++r) {
        const int x = OtherEnd(*this, pntEdges.rows[w][r]);
        if (x < 0 || x >= total || x == w || owner[x] != j) continue;
        if (boundary && besideInRing(w, x)) continue;
        if (he.Has(w, x)) continue;
        he.Add(w, x);
      }
    };
    for (int i = 0; i < L; ++i) {
      he.Add(ring[i], ring[(i + 1) % L]);
      cutsFrom(ring[i], true);
    }
    for (int q = 0; q < ni; ++q) {
      const int u = polInPnts.rows[j][q];
      if (u >= 0 && u < total) cutsFrom(u, false);
    }

    // Faces: from every free half-edge, always take the sharpest turn
    // towards the polygon's inside, until the first half-edge comes back.
    const bool acw = f->orient;
    const int H = he.start.count;
    taken.assign(static_cast<std::size_t>(H), 0);
    faces.count = 0;
    Container<DynamicArray<int>> holes;
    for (int h0 = 0; h0 < H; ++h0) {
      if (taken[h0]) continue;
      loop.count = 0;
      loop.Add(he.start[h0] + base, 8);
      taken[h0] = 1;
      double sum = 0.0;
      int cur = h0;
      for (;;) {
        const int s = he.start[cur], e = he.end[cur];
        const Vec2<double> back = pos2[s] - pos2[e];
        double best = -std::numeric_limits<double>::max();
        int pick = -1;
        for (int h : he.out[e]) {
          if (h != h0 && taken[h]) continue;
          const Vec2<double> fwd = pos2[he.end[h]] - pos2[e];
          double a = back.Angle(fwd);
          const double cross = back.x * fwd.y - back.y * fwd.x;
          if (acw ? cross < 0 : cross > 0) a = 2.0 * kPi - a;
          const double turn = a - kPi;
          if (turn > best) {
            best = turn;
            pick = h;
          }
        }
        if (pick == -1 || pick == h0) break;
        loop.Add(e + base, 8);
        sum += best;
        taken[pick] = 1;
        cur = pick;
      }
      if (sum > 0 && loop.count > 2) {
        if (!out.AddPol(loop, 16)) continue;
        out.pols.items[out.pols.count - 1]->SetElemSketchMat(-1, p->sketchColor, p->material, -1);
        faces.Add(out.pols.count - 1, 4);
      } else if (sum <= 0 && loop.count > 1) {
        holes.items = MoveItemToCont(holes.items, holes.count, holes.capacity, new DynamicArray<int>(loop), 4);
      }
    }
    if (faces.count == 0) {
      keepWhole();
      continue;
    }
    if (holes.count > 0) out.AddPolysHoles(faces, holes, false, f->frame, tol);

    for (int k = 0; k < faces.count; ++k) {
      const int fi = faces[k];
      const Pol* q = out.pols.items[fi];
      PadUvLists(out, fi);
      idx.count = 0;
      if (q != nullptr)
        for (int c = 0; c < q->corners.count; ++c) idx.Add(q->corners[c] - base, q->corners.count);
      out.uvMaps.AddUVPol_pntUVext(uv, idx, 16, j, uvMaps);
      if (fixCracks && q != nullptr) {
        out.FixPolygonCracksUV_angle(fi, tol);
        out.AlignPolygonUV(fi, f->frame.K);
      }
    }
  }
}

// ------------------------------------------------------------- exploding

void CutEdgLeg::explodeSplitPolys(Container<Polys>& pieces, DynamicArray2D<int, 1, 1>& piecePoints,
                                  Container<DynamicArray<int>>& pieceEdges, Polys& faces) {
  const FaceEdgeIndex byPoint(faces);
  const int nf = faces.pols.count;
  const int np = faces.pnts.pnt.count;
  std::vector<char> visited(static_cast<std::size_t>(nf), 0);
  std::vector<int> lastPiece(static_cast<std::size_t>(CutEdgCount()), -1);
  DynamicArray<SIEP> along;
  for (int s = 0; s < nf; ++s) {
    if (visited[s] || faces.pols.items[s] == nullptr) continue;
    const int id = pieces.count;
    auto* piece = new Polys(faces.elem);
    piece->pnts.pnt.AddArray(faces.pnts.pnt);
    piece->uvMaps.Unify(faces.uvMaps, 0);
    DynamicArray<int> free, edges;
    std::vector<int> stack{s};
    visited[s] = 1;
    while (!stack.empty()) {
      const int fi = stack.back();
      stack.pop_back();
      const Pol& f = *faces.pols.items[fi];
      const int n = f.corners.count;
      for (int k = 0; k < n; ++k) {
        const int a = f.corners[k], b = f.corners[(k + 1) % n];
        if (RowLen(pntEdges, a) == 0) {
          free.Add(a, 16);
        } else if (RowLen(pntEdges, b) > 0) {
          const int c = EdgeJoining(*this, a, b);
          if (c >= 0) {
            for (int v : {a, b}) {
              if (v < 0 || v >= np) continue;
              faces.pnts.pnt[v].state = PntStateNew;
              faces.pnts.pnt[v].link = -1;
            }
            if (c < static_cast<int>(lastPiece.size()) && lastPiece[c] != id) {
              lastPiece[c] = id;
              edges.Add(c, 8);
            }
            continue;
          }
        }
        along.count = 0;
        if (a != b) byPoint.FacesOnEdge(a, b, along);
        for (const SIEP& r : along) {
          if (r.item < 0 || r.item >= nf || visited[r.item] || faces.pols.items[r.item] == nullptr) continue;
          visited[r.item] = 1;
          stack.push_back(r.item);
        }
      }
      piece->AddPol(f, nf);
      piece->uvMaps.AddUVPol_pntext(fi, nf, faces.uvMaps);
    }
    if (piece->pols.count == 0) {
      delete piece;
      continue;
    }
    piecePoints.AddArray(id, free.items, free.count, 1, 1);
    pieceEdges.items =
        MoveItemToCont(pieceEdges.items, pieceEdges.count, pieceEdges.capacity, new DynamicArray<int>(edges), 4);
    pieces.items = MoveItemToCont(pieces.items, pieces.count, pieces.capacity, piece, 4);
  }
  piecePoints.ReAllocMem(pieces.count);
  piecePoints.rowCount = pieces.count;
}

// ---------------------------------------------------------- classifying

namespace {

// Of the face running the cut edge a-b (record r of TwoPntIncidPolys): the
// unit direction of that edge as the face runs it, the unit normal the face
// turns anticlockwise about, and the unit direction in its plane, square to
// the edge, into the face. The normal is the sum of the face's edge cross
// products rather than the normal at one corner: a first corner that is
// reflex or lies on a straight stretch (split faces often start at a point
// placed on an edge) would turn it over or leave it undefined.
bool FaceAtEdge(Vec3<double>& d, Vec3<double>& nrm, Vec3<double>& t, const Polys& set, const SIEP& r) {
  const Pol* f = r.item >= 0 && r.item < set.pols.count ? set.pols.items[r.item] : nullptr;
  if (f == nullptr || f->corners.count < 3) return false;
  const int n = f->corners.count;
  if (r.edg < 0 || r.edg >= n) return false;
  auto at = [&](int k) -> const Vec3<double>& { return set.pnts.pnt[f->corners[k]].pos; };
  Vec3<double> area(0, 0, 0);
  for (int k = 0; k < n; ++k) {
    const Vec3<double>& a = at(k);
    const Vec3<double>& b = at((k + 1) % n);
    area.x += (a.y - b.y) * (a.z + b.z);
    area.y += (a.z - b.z) * (a.x + b.x);
    area.z += (a.x - b.x) * (a.y + b.y);
  }
  nrm = area.Unit();
  d = (at((r.edg + 1) % n) - at(r.edg)).Unit();
  t = CrossRight(nrm, d).Unit();
  return nrm.LenSq() > 0 && d.LenSq() > 0 && t.LenSq() > 0;
}

// The first face of set running the edge between points x and y, in the
// order a point-polygon topology lists them (face index, then the corner of
// x, then the corner of y): its index and the edge, as TwoPntIncidPolys's
// first record. A piece holds few faces but all the points of its split, so
// a scan is far cheaper than building the piece's topology for one edge.
bool FirstFaceOnEdge(SIEP& out, const Polys& set, int x, int y) {
  const int np = set.pnts.pnt.count;
  if (x == y || x < 0 || y < 0 || x >= np || y >= np) return false;
  for (int i = 0; i < set.pols.count; ++i) {
    const Pol* p = set.pols.items[i];
    if (p == nullptr) continue;
    const int n = p->corners.count;
    for (int ca = 0; ca < n; ++ca) {
      if (p->corners[ca] != x) continue;
      for (int cb = 0; cb < n; ++cb) {
        if (p->corners[cb] != y) continue;
        if (cb == (ca + 1) % n) {
          out = SIEP{i, 0, ca, 0};
          return true;
        }
        if (ca == (cb + 1) % n) {
          out = SIEP{i, 0, cb, 1};
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace

int CutEdgLeg::booleanAB(Polys& piece, Polys& otherFaces, const DynamicArray<int>& cutEdges,
                         const CutEdgLeg& pieceEngine, const CutEdgLeg& otherEngine) const {
  const FaceEdgeIndex otherByPoint(otherFaces);
  DynamicArray<SIEP> other;
  SIEP mine;
  for (int c : cutEdges) {
    if (c < 0 || c >= pieceEngine.edgStart.count || c >= otherEngine.edgStart.count) continue;
    const int x = pieceEngine.edgStart[c], y = pieceEngine.edgEnd[c];
    const int z = otherEngine.edgStart[c], w = otherEngine.edgEnd[c];
    other.count = 0;
    if (z != w) otherByPoint.FacesOnEdge(z, w, other);
    if (other.count == 0) continue;
    if (!FirstFaceOnEdge(mine, piece, x, y)) continue;
    Vec3<double> d[3], nrm[3], t[3];
    const bool ok = FaceAtEdge(d[0], nrm[0], t[0], otherFaces, other[0]) &&
                    FaceAtEdge(d[1], nrm[1], t[1], otherFaces, other[other.count > 1 ? 1 : 0]) &&
                    FaceAtEdge(d[2], nrm[2], t[2], piece, mine);
    if (!ok) continue;
    // The section square to the cut edge: u along F1's inward direction.
    const Vec3<double> u = t[0];
    const Vec3<double> v = CrossRight(t[0], d[0]).Unit();
    auto flat = [&](const Vec3<double>& a) { return Vec2<double>(a.Dot(u), a.Dot(v)); };
    const Vec2<double> t1 = flat(t[0]), t2 = flat(t[1]), t3 = flat(t[2]);
    const Vec2<double> n1 = flat(nrm[0]), n2 = flat(nrm[1]), n3 = flat(nrm[2]);
    const double halfPi = 1.5707963267948966;
    const double a31 = t3.Angle(t1);
    if (a31 >= 0 && a31 < 0.001) return n3.Angle(n1) < halfPi ? 3 : 5;
    const double a32 = t3.Angle(t2);
    if (a32 >= 0 && a32 < 0.001) return n3.Angle(n2) < halfPi ? 3 : 5;
    // Angles from t1 turning away from F1's normal: the other set's inside
    // runs from t2 on round to t1.
    const double side = t1.Cross2D(n1);
    auto sweep = [&](const Vec2<double>& to) {
      double a = t1.Angle(to);
      const double cr = t1.Cross2D(to);
      if ((side <= 0 && cr > 0) || (side > 0 && cr < 0)) a = 2.0 * kPi - a;
      return a;
    };
    return sweep(t3) <= sweep(t2) ? 4 : 2;
  }
  return 4;
}
