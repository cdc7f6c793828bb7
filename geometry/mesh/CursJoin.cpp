// Curs: topological edits of a curve set: joining (merging coincident
// points, splitting at branches and gaps, dropping duplicates, joining
// curves that meet end to end), exploding, connecting free ends, reducing
// runs of collinear lines, copying the segments not picked.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/math/BBox.h"
#include "foundation/math/BRay.h"
#include "foundation/math/Interval.h"
#include "foundation/math/PairObj.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/CurTopo.h"
#include "geometry/mesh/Curs.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/Remap.h"

namespace {

using V3 = Vec3<double>;
using BSeg = BaseSegment<double>;

// One merge of the between-curves pass: segment segK of the later curve k
// adopts the points of segment segI of the earlier curve i.
struct MergePair {
  std::int32_t k;
  std::int32_t i;
  std::int32_t segI;
  std::int32_t segK;
  bool operator<(const MergePair& o) const {
    if (k != o.k) return k < o.k;
    if (i != o.i) return i < o.i;
    if (segI != o.segI) return segI < o.segI;
    return segK < o.segK;
  }
};


// The segment pairs of different curves whose boxes overlap within tol, as
// BBox::IsBoxOverlap decides. The boxes are binned into a uniform grid over
// the two axes of the widest spread, cells about the mean box size, and
// only boxes sharing a cell are tested; a pair is tested in the first cell
// both cover, so once. A box that would cover more than kMaxCells cells is
// tested against every box. A box with a NaN overlaps everything under that
// test (every comparison fails), and so does everything under a NaN or
// infinite tol, and a box with an infinite side has no cells: such boxes
// are also tested against every box.
std::vector<MergePair> OverlappingSegPairs(const Container<Cur>& curs, double tol) {
  constexpr std::int64_t kMaxCells = 64;
  constexpr double kMaxCellsPerAxis = 1 << 20;
  struct Item {
    std::int32_t cur, seg;
  };
  std::vector<Item> items;
  std::vector<char> wild;
  BBox<double> all;
  all.SetEmpty();
  double extentSum = 0;
  int finite = 0;
  for (int c = 0; c < curs.count; ++c) {
    const Cur* cur = curs.items[c];
    if (!cur) continue;
    for (int s = 0; s < cur->segs.count; ++s) {
      const BSeg* seg = cur->segs.items[s];
      if (!seg) continue;
      const BBox<double>& b = seg->box;
      bool isFinite = std::isfinite(tol);
      for (int a = 0; a < 3 && isFinite; ++a) isFinite = std::isfinite(b.min[a]) && std::isfinite(b.max[a]);
      items.push_back({c, s});
      wild.push_back(isFinite ? 0 : 1);
      if (!isFinite) continue;
      all.AddBox(b);
      extentSum += std::max({b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z});
      ++finite;
    }
  }
  auto boxOf = [&](std::size_t i) -> const BBox<double>& { return curs.items[items[i].cur]->segs.items[items[i].seg]->box; };
  std::vector<MergePair> pairs;
  auto emit = [&](std::size_t x, std::size_t y) {
    const Item& a = items[x];
    const Item& b = items[y];
    if (a.cur == b.cur || !boxOf(x).IsBoxOverlap(boxOf(y), tol)) return;
    if (a.cur < b.cur)
      pairs.push_back({b.cur, a.cur, a.seg, b.seg});
    else
      pairs.push_back({a.cur, b.cur, b.seg, a.seg});
  };

  // The grid: the two axes of the widest spread.
  int ax[3] = {0, 1, 2};
  if (finite > 0)
    std::sort(ax, ax + 3, [&](int p, int q) { return all.max[p] - all.min[p] > all.max[q] - all.min[q]; });
  const int gx = ax[0], gy = ax[1];
  const double pad = std::fabs(finite > 0 ? tol : 0.0);
  double cell = finite > 0 ? extentSum / finite + pad : 1.0;
  if (finite > 0) {
    cell = std::max({cell, (all.max[gx] - all.min[gx] + 2 * pad) / kMaxCellsPerAxis,
                     (all.max[gy] - all.min[gy] + 2 * pad) / kMaxCellsPerAxis});
  }
  if (!(cell > 0) || !std::isfinite(cell)) cell = 1.0;
  // A spread near the largest double overflows to infinity here. Clamping
  // keeps the cell order, so boxes that overlap still share a cell; the
  // clamped edge cells only hold more candidates, which the box test sorts.
  auto cellOf = [&](double v, int axis) -> std::int64_t {
    constexpr double kLimit = 1 << 21;
    const double q = std::floor((v - all.min[axis] + pad) / cell);
    if (!(q > -kLimit)) return -static_cast<std::int64_t>(kLimit);
    if (!(q < kLimit)) return static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(q);
  };
  struct Binned {
    std::uint64_t key;
    std::uint32_t item;
    bool operator<(const Binned& o) const { return key != o.key ? key < o.key : item < o.item; }
  };
  std::vector<Binned> bins;
  std::vector<std::int64_t> first(2 * items.size(), 0);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (wild[i]) continue;
    const BBox<double>& b = boxOf(i);
    const std::int64_t x0 = cellOf(b.min[gx] - pad, gx), x1 = cellOf(b.max[gx] + pad, gx);
    const std::int64_t y0 = cellOf(b.min[gy] - pad, gy), y1 = cellOf(b.max[gy] + pad, gy);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCells) {
      wild[i] = 1;
      continue;
    }
    first[2 * i] = x0;
    first[2 * i + 1] = y0;
    for (std::int64_t x = x0; x <= x1; ++x)
      for (std::int64_t y = y0; y <= y1; ++y)
        // Cell coordinates stay within +-2^21, so each fits 32 bits.
        bins.push_back({(static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y),
                        static_cast<std::uint32_t>(i)});
  }
  std::sort(bins.begin(), bins.end());
  for (std::size_t a = 0; a < bins.size();) {
    std::size_t b = a + 1;
    while (b < bins.size() && bins[b].key == bins[a].key) ++b;
    const std::int64_t cx = static_cast<std::int32_t>(static_cast<std::uint32_t>(bins[a].key >> 32));
    const std::int64_t cy = static_cast<std::int64_t>(static_cast<std::int32_t>(bins[a].key & 0xffffffffu));
    for (std::size_t p = a; p < b; ++p) {
      const std::size_t x = bins[p].item;
      for (std::size_t q = p + 1; q < b; ++q) {
        const std::size_t y = bins[q].item;
        // Tested in the first cell both boxes cover.
        if (std::max(first[2 * x], first[2 * y]) != cx || std::max(first[2 * x + 1], first[2 * y + 1]) != cy)
          continue;
        emit(x, y);
      }
    }
    a = b;
  }
  for (std::size_t w = 0; w < items.size(); ++w) {
    if (!wild[w]) continue;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (i != w && (!wild[i] || i > w)) emit(w, i);
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

V3 CpPos(const BSeg& s, int k) {
  V3 p;
  s.CalcCp(p, k);
  return p;
}

bool NearAll(const V3& a, const V3& b, double tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

// Appends the point indices of a segment in the order that reads the same
// for the segment and its reverse (the smaller of the two).
void AppendCanonicalPnts(std::vector<int>& out, const BSeg& s) {
  const int n = s.Count();
  bool reverse = false;
  for (int k = 0; k < n; ++k) {
    const int f = s.Pnt(k), r = s.Pnt(n - 1 - k);
    if (f != r) {
      reverse = r < f;
      break;
    }
  }
  for (int k = 0; k < n; ++k) out.push_back(s.Pnt(reverse ? n - 1 - k : k));
}

}  // namespace

// ================================================================== join

int Curs::Join(double tol) {
  if (curs.count == 0) return 0;
  const int n0 = curs.count;
  std::vector<char> changed(static_cast<std::size_t>(n0), 0);
  bool any = false;
  auto mark = [&](int c) {
    if (c >= 0 && c < n0) changed[static_cast<std::size_t>(c)] = 1;
    any = true;
  };
  auto drop = [&](int c) {
    delete curs.items[c];
    curs.items[c] = nullptr;
  };

  // Points merged inside each curve.
  for (int i = 0; i < n0; ++i)
    if (curs.items[i] && curs.items[i]->MergeCurPnts(tol)) mark(i);

  // Points merged between curves: every later curve k adopts the points of
  // each earlier curve i in turn. This is NurbsCurve::MergeCurPnts(other,
  // tol) over all pairs i < k, visiting only the segment pairs whose boxes
  // overlap (the others merge nothing) in the order the pair loops would.
  // The merges leave the segment boxes as they are, so the pairs found
  // up front are the ones the loops would test.
  {
    const std::vector<MergePair> pairs = OverlappingSegPairs(curs, tol);
    const Points<double>& pts = *pnts;
    std::size_t p = 0;
    while (p < pairs.size()) {
      const int k = pairs[p].k;
      const int i = pairs[p].i;
      Cur& ck = *curs.items[k];
      const Cur& ci = *curs.items[i];
      bool merged = false;
      for (; p < pairs.size() && pairs[p].k == k && pairs[p].i == i; ++p)
        merged = BSeg::Merge(pts, *ck.segs.items[pairs[p].segK], *ci.segs.items[pairs[p].segI], tol) > 0 || merged;
      if (merged) {
        if (ck.box.isSet) ck.RefreshBox();
        mark(k);
      }
    }
  }

  // Singular segments.
  for (int i = 0; i < n0; ++i) {
    Cur* c = curs.items[i];
    if (!c || !c->DeleteSingularSeg()) continue;
    mark(i);
    if (c->segs.count == 0)
      drop(i);
    else
      c->RefreshBox();
  }

  CurTopo<Cur, BSeg> topo(curs, pnts->pnt.count);

  // Splitting at branches and gaps; the pieces are not split again.
  DynamicArray<Interval> paths;
  DynamicArray<int> made;
  for (int i = 0; i < n0; ++i) {
    Cur* c = curs.items[i];
    paths.Reset();
    if (!c || !topo.CalculatePaths(paths, i)) continue;
    topo.RemoveCur(i, true);
    made.Reset();
    c->ExcludeSegments(*pnts, curs, made, paths);
    for (const int m : made) {
      topo.AddCur(m);
      topo.RefreshCurPntsFlag(m);
    }
    drop(i);
    mark(i);
  }

  // Duplicates: each single-segment curve removes the first later one over
  // the same points (either way round). Curves over different points never
  // affect each other here, so each group of equal point lists is walked
  // on its own: the first removes the second, the third the fourth, ...
  {
    // Each single segment's canonical point list lives in one flat buffer.
    struct Single {
      std::int32_t off, len, cur;
    };
    std::vector<int> flat;
    std::vector<Single> singles;
    for (int j = 0; j < curs.count; ++j) {
      const Cur* c = curs.items[j];
      if (!c || c->segs.count != 1 || !c->segs.items[0]) continue;
      const int off = static_cast<int>(flat.size());
      AppendCanonicalPnts(flat, *c->segs.items[0]);
      singles.push_back({off, static_cast<std::int32_t>(flat.size()) - off, j});
    }
    auto less = [&](const Single& a, const Single& b) {
      const int* pa = flat.data() + a.off;
      const int* pb = flat.data() + b.off;
      if (std::lexicographical_compare(pa, pa + a.len, pb, pb + b.len)) return true;
      if (std::lexicographical_compare(pb, pb + b.len, pa, pa + a.len)) return false;
      return a.cur < b.cur;
    };
    auto same = [&](const Single& a, const Single& b) {
      return a.len == b.len && std::equal(flat.data() + a.off, flat.data() + a.off + a.len, flat.data() + b.off);
    };
    std::sort(singles.begin(), singles.end(), less);
    for (std::size_t a = 0; a < singles.size();) {
      std::size_t b = a + 1;
      while (b < singles.size() && same(singles[b], singles[a])) ++b;
      for (std::size_t x = a + 1; x < b; x += 2) {
        const int k = singles[x].cur;
        topo.RemoveCur(k, true);
        drop(k);
        mark(k);
      }
      a = b;
    }
  }

  // Joining at every point where exactly two curves end.
  const int step = curs.count;
  for (int p = 0; p < topo.flags.count; ++p) {
    if (topo.flags.items[p] != PntCurTopo_TwoCurs || !topo.ends.items[p] || topo.ends.items[p]->count != 2) continue;
    const CSP a = topo.ends.items[p]->items[0];
    const CSP b = topo.ends.items[p]->items[1];
    Cur* ca = curs.items[a.cur];
    Cur* cb = curs.items[b.cur];
    if (!ca || !cb || ca == cb) continue;
    topo.RemoveCur(a.cur, false);
    topo.RemoveCur(b.cur, false);
    const int joined = ca->JoinCurveExclude(*pnts, curs, *cb, a, b, step);
    if (joined < 0) {
      topo.AddCur(a.cur);
      topo.AddCur(b.cur);
      topo.RefreshCurPntsFlag(a.cur);
      topo.RefreshCurPntsFlag(b.cur);
      continue;
    }
    drop(a.cur);
    drop(b.cur);
    mark(a.cur);
    mark(b.cur);
    topo.AddCur(joined);
    topo.RefreshCurPntsFlag(joined);
  }

  if (!any) return 0;
  int kept = 0;
  for (int i = 0; i < curs.count; ++i)
    if (curs.items[i]) curs.items[kept++] = curs.items[i];
  curs.count = kept;
  for (int i = 0; i < curs.count; ++i) curs.items[i]->RefreshClosed();
  int sum = 0;
  for (const char f : changed) sum += f;
  return sum;
}

// ============================================================== exploding

int Curs::ExplodeCurs(bool ownPoints) {
  const int n0 = curs.count;
  int total = 0;
  for (int i = 0; i < n0; ++i)
    if (curs.items[i]) total += curs.items[i]->segs.count;
  int exploded = 0;
  for (int i = 0; i < n0; ++i) {
    Cur* c = curs.items[i];
    if (!c) continue;
    const int n = c->segs.count;
    if (n > 1) {
      for (int s = 1; s < n; ++s) {
        const int m = AddEmptyCur(c->sketchColor, c->srcElem, total);
        AddCurSeg(m, *this, i, s, false, 1);
        curs.items[m]->RefreshBoxRecur();
      }
      c = curs.items[i];
      for (int s = n - 1; s >= 1; --s) DeleteItemInCont(c->segs.items, c->segs.count, s);
      c->closed = false;
      c->RefreshBox();
      ++exploded;
    } else if (ownPoints) {
      c->ClearPnt();
      BSeg::RefreshNoPntCur(*pnts, c->segs, c->closed);
    }
  }
  return exploded;
}

int Curs::ExplodeCurve(Curs& out, int curve) const {
  const Cur* c = CurAt(curve);
  if (!c) return 0;
  int copied = 0;
  for (int s = 0; s < c->segs.count; ++s) {
    const int m = out.AddEmptyCur(c->sketchColor, c->srcElem, c->segs.count);
    if (out.AddCurSeg(m, *this, curve, s, false, 1) < 0) {
      DeleteItemInCont(out.curs.items, out.curs.count, m);
      continue;
    }
    out.curs.items[m]->RefreshBoxRecur();
    ++copied;
  }
  return copied;
}

// ============================================================= connecting

void Curs::Connect2Curs(int a, int b, int colour, e_PAxis axis) {
  Cur* ca = CurAt(a);
  Cur* cb = CurAt(b);
  if (!ca || !cb || ca->segs.count == 0 || cb->segs.count == 0) return;
  if (!ca->segs.items[0] || !cb->segs.items[0] || !ca->IsCurveLastPntValid() || !cb->IsCurveLastPntValid()) return;
  if (!ca->closed && !cb->closed) {
    const V3 ea = CpPos(*ca->segs.items[ca->segs.count - 1], ca->segs.items[ca->segs.count - 1]->Count() - 1);
    const V3 eb = CpPos(*cb->segs.items[cb->segs.count - 1], cb->segs.items[cb->segs.count - 1]->Count() - 1);
    const V3 sa = CpPos(*ca->segs.items[0], 0);
    const V3 sb = CpPos(*cb->segs.items[0], 0);
    AddLine(ea, eb, colour, 2);
    AddLine(sa, sb, colour, 2);
    return;
  }
  if (axis < 0 || axis > 7) return;
  for (Cur* c : {ca, cb}) {
    if (c->closed || (c == cb && ca == cb)) continue;
    const BSeg& first = *c->segs.items[0];
    BRay<double> start, end;
    first.CalcTan(start, first.StartT());
    c->CalcEndTan(end);
    end.dir = -end.dir;
    V3 meet;
    if (!start.IntersectRayRayAxis(meet, end, axis)) continue;
    const int p = pnts->AddNewPoint(meet, 16);
    c->ExtendCurve(p, true, true);
    // Both ends now name one point: the curve reads as closed.
    c->RefreshClosed();
  }
}

void Curs::ConnectCurs(DynamicArray<int>& lines, int colour, double tol) {
  if (curs.count == 0) return;
  // An end is free unless it coincides with another curve's segment end
  // (the set's coincidence tolerance): measured with tol, the very ends
  // this is to connect would already count as connected.
  Container<PairObj<BRay<double>, CurPick<double>>> ends;
  CalculateUnconnectedEnds(ends, 1e-10);
  const int n = ends.count;
  std::vector<char> used(static_cast<std::size_t>(n), 0);
  auto origin = [&](int e) -> const V3& { return ends.items[e]->first->origin; };
  auto pick = [&](int e) -> const CurPick<double>& { return *ends.items[e]->second; };
  // The nearest end to e that is not used, not e and not on e's segment;
  // ties keep the first. -1 when there is none.
  auto nearest = [&](int e, double& dist) {
    int best = -1;
    for (int m = 0; m < n; ++m) {
      if (m == e || used[static_cast<std::size_t>(m)]) continue;
      if (pick(m).item == pick(e).item && pick(m).edg == pick(e).edg) continue;
      const double d = (origin(m) - origin(e)).Len();
      if (best < 0 || d < dist) {
        best = m;
        dist = d;
      }
    }
    return best;
  };
  for (int j = 0; j < n; ++j) {
    if (used[static_cast<std::size_t>(j)]) continue;
    double dj = 0;
    const int k = nearest(j, dj);
    if (k < 0) continue;
    if (dj < tol) {
      const CurPick<double>& pj = pick(j);
      const CurPick<double>& pk = pick(k);
      Cur* cj = curs.items[pj.item];
      BSeg* sj = cj->segs.items[pj.edg];
      const BSeg* sk = curs.items[pk.item]->segs.items[pk.edg];
      const int target = sk->Pnt(pk.edgPnt);
      if (target >= 0 && target < pnts->pnt.count) {
        sj->PM(pj.edgPnt).ChangeCpPnt(pnts->pnt[target].pos, target);
        sj->RefreshBox();
        cj->RefreshBox();
      }
      used[static_cast<std::size_t>(j)] = used[static_cast<std::size_t>(k)] = 1;
      continue;
    }
    double dk = 0;
    const int d = nearest(k, dk);
    const int from = d >= 0 ? d : j;
    const int line = AddLine(origin(from), origin(k), colour, n);
    used[static_cast<std::size_t>(from)] = used[static_cast<std::size_t>(k)] = 1;
    if (line >= 0) lines.Add(line, n);
  }
}

// =============================================================== reducing

void Curs::ReduceLines(Curs& out, DynamicArray<int>& reduced, double angle) {
  // Only the curves present at the start: out may be this set, whose new
  // copies must not be visited again.
  const int n0 = curs.count;
  for (int i = 0; i < n0; ++i) {
    const Cur* c = curs.items[i];
    if (!c || c->segs.count <= 1) continue;
    const int n = c->segs.count;
    bool valid = true;
    for (int s = 0; s < n && valid; ++s) valid = c->segs.items[s] && c->segs.items[s]->Count() > 0;
    if (!valid) continue;
    // removable[s]: the joint between segment s and the next one goes.
    std::vector<char> removable(static_cast<std::size_t>(n), 0);
    bool anyRemovable = false;
    for (int s = 0; s < n; ++s) {
      if (!c->closed && s == n - 1) continue;
      const BSeg& a = *c->segs.items[s];
      const BSeg& b = *c->segs.items[(s + 1) % n];
      if (a.Count() != 2 || b.Count() != 2) continue;
      const V3 u = (CpPos(b, 0) - CpPos(a, 0)).Unit();
      const V3 v = (CpPos(b, 1) - CpPos(b, 0)).Unit();
      if (u.Angle(v) < angle) {
        removable[static_cast<std::size_t>(s)] = 1;
        anyRemovable = true;
      }
    }
    if (!anyRemovable) continue;

    const int m = out.AddEmptyCur(c->sketchColor, -1, curs.count);
    reduced.Add(i, curs.count);
    int start = 0;
    if (c->closed) {
      for (int s = 0; s < n; ++s)
        if (!removable[static_cast<std::size_t>((s + n - 1) % n)]) {
          start = s;
          break;
        }
    }
    int done = 0;
    while (done < n) {
      const int first = (start + done) % n;
      int last = first;
      int len = 1;
      while (removable[static_cast<std::size_t>(last)] && done + len < n) {
        last = (last + 1) % n;
        ++len;
      }
      if (len == 1) {
        out.AddCurSeg(m, *this, i, first, false, n);
      } else {
        const BSeg& a = *c->segs.items[first];
        const BSeg& b = *c->segs.items[last];
        out.AddLineSeg(m, CpPos(a, 0), CpPos(b, b.Count() - 1), n);
      }
      done += len;
    }
    if (c->closed) out.curs.items[m]->LockCurve();
  }
}

void Curs::RemoveUsedPicks(Curs& out, DynamicArray<int>& touched, Container<GeomPick<double>>& picks) {
  std::vector<std::vector<char>> marked(static_cast<std::size_t>(curs.count));
  for (int p = 0; p < picks.count; ++p) {
    const GeomPick<double>* g = picks.items[p];
    if (!g || !g->IsCurPick() || !g->IsCurSegI()) continue;
    const Cur* c = CurAt(g->ItemI());
    const int s = g->EdgI();
    if (!c || s < 0 || s >= c->segs.count) continue;
    std::vector<char>& m = marked[static_cast<std::size_t>(g->ItemI())];
    if (m.empty()) m.assign(static_cast<std::size_t>(c->segs.count), 0);
    m[static_cast<std::size_t>(s)] = 1;
  }
  Remap<double> remap(*out.pnts, *pnts, 0);
  for (int i = 0; i < curs.count; ++i) {
    const std::vector<char>& m = marked[static_cast<std::size_t>(i)];
    if (m.empty()) continue;
    touched.Add(i, curs.count);
    const Cur& c = *curs.items[i];
    for (int s = 0; s < c.segs.count; ++s) {
      if (m[static_cast<std::size_t>(s)] || !c.segs.items[s]) continue;
      Cur piece(*pnts);
      piece.sketchColor = c.sketchColor;
      if (piece.AddExCurSeg(c, s, 1) < 0) continue;
      const int at = out.AddCurEx(remap, piece, c.segs.count);
      if (at >= 0) out.curs.items[at]->srcElem = c.srcElem;
    }
  }
}

void Curs::DeleteShortCurs(double tol) {
  int i = 0;
  while (i < curs.count) {
    const Cur* c = curs.items[i];
    bool degenerate = false;
    if (c && c->segs.count == 1 && c->segs.items[0]) {
      const BSeg& s = *c->segs.items[0];
      const int n = s.Count();
      if (n < 2)
        degenerate = true;
      else if (n == 2)
        degenerate = NearAll(CpPos(s, 0), CpPos(s, 1), tol);
      else
        degenerate = NearAll(CpPos(s, 0), CpPos(s, 1), tol) || NearAll(CpPos(s, n - 2), CpPos(s, n - 1), tol);
    }
    if (degenerate)
      DeleteItemInContFast(curs.items, curs.count, i);
    else
      ++i;
  }
}
