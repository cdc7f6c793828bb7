#include "geometry/mesh/BridgedTurn.h"

#include <algorithm>
#include <vector>

#include "foundation/math/PlanarPredicates.h"
#include "foundation/math/Sse2.h"
#include "geometry/mesh/Pol.h"

namespace {

// How many of a[0..most) equal b[0..most) before the first that does not.
int SameInts(const int* a, const int* b, int most) {
  int t = 0;
#ifdef ZARVO_SSE2
  for (; t + 4 <= most; t += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + t));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + t));
    const int same = _mm_movemask_epi8(_mm_cmpeq_epi32(x, y));
    if (same != 0xffff) return t + __builtin_ctz(static_cast<unsigned>(~same)) / 4;
  }
#endif
  while (t < most && a[t] == b[t]) ++t;
  return t;
}

// n corners copied, in a loop of its own (a library copy of a long block
// takes more steps).
void CopyCorners(Vec2<double>* to, const Vec2<double>* from, int n) {
#pragma GCC unroll 4
  for (int i = 0; i < n; ++i) {
#ifdef ZARVO_SSE2
    _mm_storeu_pd(&to[i].x, _mm_loadu_pd(&from[i].x));
#else
    to[i] = from[i];
#endif
  }
}

// A run of the bridged ring: `count` corners of `loop` from corner `from`
// on, at ring position `at`.
struct TurnRun {
  int loop, from, count, at;
};

// A connection's end: corner `corner` of `loop`, at `point`; `order` the
// place it was met in the records.
struct ConnectionEnd {
  int loop, corner, point, order;
};

// Adds corner j's share of the turn count of the ring c of n corners (its
// neighbours taken cyclically) to crossings, times sign; false where the
// corner fails the count.
bool AddShare(const Vec2<double>* c, int n, int j, int sign, int& crossings) {
  int s = 0;
  if (!AcwTurnShare(c[j > 0 ? j - 1 : n - 1], c[j], c[j + 1 < n ? j + 1 : 0], s)) return false;
  crossings += sign * s;
  return true;
}

}  // namespace

bool TurnFromLoops(const Pol2DIHWrap<double, Points<double>>& wrap, const DynamicArray<int>& ring,
                   const DynamicArray<HConnect<double>>& recs, BridgedTurn& turn) {
  using Rec = HConnect<double>;
  turn.found = false;
  const int n = ring.count;
  const int* const r = ring.items;
  const int loops = 1 + wrap.HoleCount();
  DynamicArray<Vec2<double>>& out = turn.corners;
  if (out.capacity < n) {
    out.Reset();
    out.ReAllocMem(n);
  }
  out.count = n;
  Vec2<double>* const at = out.items;
  thread_local std::vector<TurnRun> runs;
  runs.clear();
  // The connections' ends by their points, for the runs' starts.
  thread_local std::vector<ConnectionEnd> ends;
  ends.clear();
  for (int i = 0; i < recs.count; ++i) {
    const Rec& c = recs.items[i];
    if (!c.IsConnected()) continue;
    for (int e = 0; e < 2; ++e) {
      const int l = e == 0 ? c.fromLoop : c.toLoop, j = e == 0 ? c.fromCorner : c.toCorner;
      if (l < 0 || l >= loops) continue;
      const PolPlane& g = wrap.Loop(l);
      if (g.IsEmpty() || j < 0 || j >= g.corners.count) continue;
      ends.push_back({l, j, g.ring->items[j], static_cast<int>(ends.size())});
    }
  }
  std::sort(ends.begin(), ends.end(), [](const ConnectionEnd& a, const ConnectionEnd& b) {
    return a.point < b.point || (a.point == b.point && a.order < b.order);
  });
  int loop = 0, from = 0;
  for (int k = 0; k < n;) {
    const PolPlane& f = wrap.Loop(loop);
    if (!f.turnCounted) return false;
    const int m = f.corners.count;
    const int* const pnt = f.ring->items;
    // At most once round and back to the first corner, as a hole's run goes:
    // up to the loop's last corner, then on from its first.
    int count = 1 + SameInts(pnt + from + 1, r + k + 1, std::min(m - 1 - from, n - 1 - k));
    if (count == m - from && k + count < n) count += SameInts(pnt, r + k + count, std::min(from + 1, n - k - count));
    const int first = std::min(count, m - from);
    CopyCorners(at + k, f.corners.items + from, first);
    CopyCorners(at + k + first, f.corners.items, count - first);
    runs.push_back({loop, from, count, k});
    k += count;
    if (k == n) break;
    // The first connection end at the next point whose loop goes on as the
    // ring does, else the first at that point.
    auto e = std::lower_bound(ends.begin(), ends.end(), r[k],
                              [](const ConnectionEnd& a, int point) { return a.point < point; });
    if (e == ends.end() || e->point != r[k]) return false;
    loop = e->loop;
    from = e->corner;
    for (; e != ends.end() && e->point == r[k]; ++e) {
      const PolPlane& g = wrap.Loop(e->loop);
      const int next = e->corner + 1 < g.corners.count ? e->corner + 1 : 0;
      if (k + 1 < n && g.ring->items[next] == r[k + 1]) {
        loop = e->loop;
        from = e->corner;
        break;
      }
    }
  }

  // The shares of the corners at the runs' ends and the edges between runs,
  // in the ring.
  int crossings = 0;
  for (const TurnRun& u : runs) {
    const int last = u.at + u.count - 1;
    if (!AddShare(at, n, u.at, 1, crossings) || (last != u.at && !AddShare(at, n, last, 1, crossings))) return false;
    if (!AcwTurnEdgeCounted(at[last], at[last + 1 < n ? last + 1 : 0])) return false;
  }
  // Per loop, the inner corners of its runs (from + 1 on, count - 2 of
  // them), which must not overlap, and its count less the shares of the
  // corners outside them.
  std::sort(runs.begin(), runs.end(), [](const TurnRun& a, const TurnRun& b) {
    return a.loop < b.loop || (a.loop == b.loop && a.from < b.from);
  });
  long long outside = 0;
  for (std::size_t i = 0; i < runs.size();) {
    const int l = runs[i].loop;
    std::size_t end = i;
    while (end < runs.size() && runs[end].loop == l) ++end;
    const PolPlane& f = wrap.Loop(l);
    crossings += f.turnCrossings;
    const int m = f.corners.count;
    const Vec2<double>* const c = f.corners.items;
    // The inner corners of run t start at its from + 1, cyclically; the
    // runs are in the order of their from, so of those starts but for the
    // last, which may pass the end: each must end before the next begins,
    // the last before the first's start one round on.
    const auto innerFrom = [&](std::size_t t) { return runs[t].from + 1; };
    const auto inner = [&](std::size_t t) { return std::max(runs[t].count - 2, 0); };
    int covered = 0;
    int firstFrom = -1, lastEnd = -1;
    for (std::size_t t = i; t < end; ++t) {
      if (inner(t) == 0) continue;
      if (firstFrom < 0) firstFrom = innerFrom(t);
      else if (innerFrom(t) < lastEnd) return false;
      lastEnd = innerFrom(t) + inner(t);
      covered += inner(t);
    }
    if (firstFrom >= 0 && lastEnd > firstFrom + m) return false;
    outside += m - covered;
    if (outside > 64 + 4 * static_cast<long long>(runs.size())) return false;
    // The corners outside: from each inner end to the next inner start.
    const auto subtract = [&](int j) { return AddShare(c, m, j % m, -1, crossings); };
    if (firstFrom < 0) {
      for (int j = 0; j < m; ++j)
        if (!subtract(j)) return false;
    } else {
      int gap = -1;
      for (std::size_t t = i; t <= end; ++t) {
        // t == end closes the round at the first start, one round on.
        const bool closing = t == end;
        if (!closing && inner(t) == 0) continue;
        const int to = closing ? firstFrom + m : innerFrom(t);
        if (gap >= 0)
          for (int j = gap; j < to; ++j)
            if (!subtract(j)) return false;
        if (closing) break;
        gap = innerFrom(t) + inner(t);
      }
    }
    i = end;
  }
  if (!AcwTurnOfCrossings(crossings, n, turn.acw)) return false;
  turn.crossings = crossings;
  turn.found = true;
  return true;
}

