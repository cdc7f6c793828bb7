// CurGroup: gathering a group of connected curves and walking its outline
// and region loops in a principal view.
//
// The network is cut into one-segment curves; every curve end records the
// other ends lying on it, sorted anticlockwise around the end from its own
// direction. The outline starts at the end with the largest view x and at
// every junction takes the nearest end anticlockwise from the way back; the
// region loops start from the outline's junction entries and take the
// nearest end clockwise instead.

#include "geometry/cuts/CurGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/math/Val.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// Ends whose directions lie within one degree of each other are told apart
// by where their curves bend, not by their end directions.
constexpr double kTieAngle = 0.017453292519943295;

// v seen in the view, made unit; a 2-D length of 1e-10 or less (or NaN)
// gives the zero vector.
V2 Dir2(const V3& v, int view) {
  const V2 d(v[xpaxis[view]], v[ypaxis[view]]);
  const double len = d.Len();
  return len > 1e-10 ? V2(d.x / len, d.y / len) : V2();
}

// The anticlockwise angle from a to b in [0, 2 pi); -1 when either is zero.
double AcwAngle(const V2& a, const V2& b) {
  double ang = a.Angle(b);
  if (a.Cross2D(b) < 0) ang = kTwoPi - ang;
  return ang;
}

bool Coincide(const V3& a, const V3& b, double tol) {
  return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
}

// A result set emptied: its curves and every array of its points.
void ClearCurs(Curs& set) {
  set.curs.Reset();
  set.pnts->pnt.Reset();
  set.pnts->topo.Reset();
  set.pnts->uv.Reset();
}

struct Entry {
  double val = 0;
  st_CURPNT cp;
};

}  // namespace

CurGroup::CurGroup(const CurGroup& src)
    : openCurs(src.openCurs),
      oloops(src.oloops),
      iloops(src.iloops),
      allocated(src.allocated),
      view(src.view),
      box(src.box) {}

CurGroup::~CurGroup() { Reset(); }

void CurGroup::Reset() {
  if (!allocated) return;
  ClearCurs(openCurs);
  ClearCurs(oloops);
  ClearCurs(iloops);
  if (work.curs.count > 0) {
    cgcur.Reset();
    start.queue.Reset();
    ClearCurs(work);
  }
  start.start = st_CURPNT();
  queuePos = 0;
  box = BBox<double>();
  allocated = false;
}

// ===================================================================== Alloc

void CurGroup::Alloc(DynamicArray<int>& list, Container<Cur>& curves, e_PAxis axis, double tol) {
  if (allocated) Reset();
  view = axis;
  if (list.count > 0 && curves.count > 0) {
    const int first = list[0];
    const Cur* c = first >= 0 && first < curves.count ? curves.items[first] : nullptr;
    if (c && axis >= 0 && axis <= 7 && c->IsValidCount()) {
      const int w = work.AddCurEx(*work.pnts, *c, list.count);
      list.DeleteFast(0);
      work.curs.items[w]->RefreshBoxRecur();
      box = work.curs.items[w]->box;
      int i = 0;
      while (i < list.count) {
        const int idx = list[i];
        const Cur* cand = idx >= 0 && idx < curves.count ? curves.items[idx] : nullptr;
        bool joins = false;
        if (cand && cand->box.isSet && box.IsBoxOverlap(cand->box, tol))
          for (int k = 0; k < work.curs.count && !joins; ++k)
            joins = cand->IsCurSegEndsConnectBB(*work.curs.items[k], tol);
        if (!joins) {
          ++i;
          continue;
        }
        const int m = work.AddCurEx(*work.pnts, *cand, list.count);
        work.curs.items[m]->RefreshBoxRecur();
        list.DeleteFast(i);
        box.AddBox(cand->box);
        i = 0;
      }
    } else {
      list.DeleteFast(0);
    }
  }

  work.Join(tol);
  const int n = work.curs.count;
  if (n == 0) {
    allocated = true;
    return;
  }
  const Cur& only = *work.curs.items[0];
  if (n == 1 && !only.closed) {
    openCurs.AddCurEx(*openCurs.pnts, only, 1);
    allocated = true;
    return;
  }
  if (n == 1 && only.segs.count == 1) {
    // A closed curve of one segment (a full circle) bounds one region: it
    // is its own outline and its own inner loop.
    oloops.AddCurEx(*oloops.pnts, only, 1);
    iloops.AddCurEx(*iloops.pnts, only, 1);
    allocated = true;
    return;
  }
  work.ExplodeCurs(false);
  if (work.curs.count > 0) {
    cgcurSEGInitialize(tol);
    sortSEGnormsACW();
    findStartSegPnt();
    findOutlineLoop(tol);
    findInlineLoops(tol);
  }
  allocated = true;
}

// ========================================================= ends and incidences

void CurGroup::cgcurSEGInitialize(double tol) {
  cgcur.Reset();
  const int n = work.curs.count;
  for (int i = 0; i < n; ++i) {
    auto* r = new st_CGCUR();
    const Cur* c = work.curs.items[i];
    if (c && c->segs.count > 0 && c->segs.items[0] && c->segs.items[c->segs.count - 1]) {
      const BaseSegment<double>& f = *c->segs.items[0];
      const BaseSegment<double>& l = *c->segs.items[c->segs.count - 1];
      const int nf = f.Count();
      const int nl = l.Count();
      V3 a, b;
      if (nf > 0) f.CalcCp(a, 0);
      if (nf > 1) f.CalcCp(b, 1);
      r->sRay.origin = a;
      if (nf > 1) r->sRay.AllocLineNorm(a, b);
      if (nl > 0) l.CalcCp(a, nl - 1);
      if (nl > 1) l.CalcCp(b, nl - 2);
      r->eRay.origin = a;
      if (nl > 1) r->eRay.AllocLineNorm(a, b);
      // A straight end has no bend to tell it from another end leaving in
      // the same direction: its inner direction stays zero.
      if (nf >= 3) {
        V3 p;
        f.CalcPnt(p, f.FastIsoT(1));
        r->sInner = (p - r->sRay.origin).Unit();
      }
      if (nl >= 3) {
        V3 p;
        l.CalcPnt(p, l.FastIsoT(nl - 2));
        r->eInner = (p - r->eRay.origin).Unit();
      }
    }
    cgcur.items = MoveItemToCont(cgcur.items, cgcur.count, cgcur.capacity, r, n);
  }
  for (int i = 0; i < n; ++i) {
    setSEGinidenceItself(i, tol);
    const Cur* ci = work.curs.items[i];
    for (int k = i + 1; k < n; ++k) {
      const Cur* ck = work.curs.items[k];
      if (ci && ck && ci->box.IsBoxOverlap(ck->box, tol)) setSEGinidence(i, k, tol);
    }
  }
}

void CurGroup::setSEGinidenceItself(int i, double tol) {
  st_CGCUR& r = *cgcur.items[i];
  if (!Coincide(r.sRay.origin, r.eRay.origin, tol)) return;
  r.sInc.Add(st_CURPNT{i, 1}, 2);
  r.eInc.Add(st_CURPNT{i, 0}, 2);
}

void CurGroup::setSEGinidence(int i, int k, double tol) {
  st_CGCUR& a = *cgcur.items[i];
  st_CGCUR& b = *cgcur.items[k];
  const int step = cgcur.count;
  if (Coincide(a.sRay.origin, b.sRay.origin, tol)) {
    a.sInc.Add(st_CURPNT{k, 0}, step);
    b.sInc.Add(st_CURPNT{i, 0}, step);
  }
  if (Coincide(a.sRay.origin, b.eRay.origin, tol)) {
    a.sInc.Add(st_CURPNT{k, 1}, step);
    b.eInc.Add(st_CURPNT{i, 0}, step);
  }
  if (Coincide(a.eRay.origin, b.sRay.origin, tol)) {
    a.eInc.Add(st_CURPNT{k, 0}, step);
    b.sInc.Add(st_CURPNT{i, 1}, step);
  }
  if (Coincide(a.eRay.origin, b.eRay.origin, tol)) {
    a.eInc.Add(st_CURPNT{k, 1}, step);
    b.eInc.Add(st_CURPNT{i, 1}, step);
  }
}

// ============================================================ anticlockwise

void CurGroup::sortSEGnormsACW() {
  const int n = cgcur.count;
  const auto inner = [&](const st_CURPNT& p) { return Dir2(cgcur.items[p.cur]->Inner(p.end), view); };
  std::vector<Entry> ent;
  std::vector<char> visited;
  std::vector<std::vector<int>> groups;
  std::vector<Entry> members;
  for (int j = 0; j < n; ++j) {
    for (int e = 0; e < 2; ++e) {
      DynamicArray<st_CURPNT>& inc = cgcur.items[j]->Inc(e);
      if (inc.count == 0) continue;
      const V2 own = Dir2(cgcur.items[j]->Ray(e).dir, view);

      // 1-2: every end by its anticlockwise angle from this end's direction.
      ent.clear();
      for (const st_CURPNT& p : inc)
        ent.push_back(Entry{AcwAngle(own, Dir2(cgcur.items[p.cur]->Ray(p.end).dir, view)), p});
      ent.push_back(Entry{0.0, st_CURPNT{j, e}});
      std::stable_sort(ent.begin(), ent.end(), [](const Entry& a, const Entry& b) { return a.val < b.val; });

      // 3: ends leaving within a degree of each other form a group whose
      // members are ranked by their inner directions, relative to the
      // group's first member.
      const int m = static_cast<int>(ent.size());
      visited.assign(static_cast<std::size_t>(m), 0);
      groups.clear();
      for (int l = 0; l < m; ++l) {
        visited[static_cast<std::size_t>(l)] = 1;
        for (int k = 0; k < m; ++k) {
          if (visited[static_cast<std::size_t>(k)]) continue;
          const Val<double> vl(ent[static_cast<std::size_t>(l)].val);
          const Val<double> vk(ent[static_cast<std::size_t>(k)].val);
          if (!vl.IsEqualThreshLoop(vk, kTwoPi, kTieAngle)) continue;
          if (groups.empty() || groups.back().front() != l) {
            ent[static_cast<std::size_t>(l)].val = 0;
            groups.push_back({l});
          }
          double a = AcwAngle(inner(ent[static_cast<std::size_t>(l)].cp), inner(ent[static_cast<std::size_t>(k)].cp));
          if (a > kPi) a -= kTwoPi;
          ent[static_cast<std::size_t>(k)].val = a;
          groups.back().push_back(k);
        }
      }

      // 4: each group's members written back over its positions, taken in
      // cyclic order, ascending by their values.
      for (std::vector<int>& g : groups) {
        const int gs = static_cast<int>(g.size());
        if (gs < 2) continue;
        for (int k = 0; k + 1 < gs; ++k)
          if (g[static_cast<std::size_t>(k + 1)] != g[static_cast<std::size_t>(k)] + 1) {
            std::rotate(g.begin(), g.begin() + k + 1, g.end());
            break;
          }
        members.clear();
        for (int p : g) members.push_back(ent[static_cast<std::size_t>(p)]);
        std::stable_sort(members.begin(), members.end(), [](const Entry& a, const Entry& b) { return a.val < b.val; });
        for (int k = 0; k < gs; ++k) ent[static_cast<std::size_t>(g[static_cast<std::size_t>(k)])] = members[static_cast<std::size_t>(k)];
      }

      // 5: the list read on from this end itself, which is left out.
      int self = 0;
      while (self < m && ent[static_cast<std::size_t>(self)].cp.cur != j) ++self;
      if (self == m) continue;
      inc.Reset();
      for (int k = 1; k < m; ++k) inc.Add(ent[static_cast<std::size_t>((self + k) % m)].cp, m);
    }
  }
}

void CurGroup::findStartSegPnt() {
  const int n = cgcur.count;
  if (n == 0) return;
  const int xa = xpaxis[view];
  st_CURPNT best{0, 0};
  double bx = cgcur.items[0]->sRay.origin[xa];
  for (int i = 0; i < n; ++i) {
    const st_CGCUR& r = *cgcur.items[i];
    if (r.sRay.origin[xa] > bx) {
      best = st_CURPNT{i, 0};
      bx = r.sRay.origin[xa];
    }
    if (r.eRay.origin[xa] > bx) {
      best = st_CURPNT{i, 1};
      bx = r.eRay.origin[xa];
    }
  }
  // Of the extreme end and the ends meeting it, the one whose curve leaves
  // nearest anticlockwise from the view's x axis: walking it first keeps the
  // network on the left, so the walk goes round the outside. A straight end
  // has no inner direction and is judged by its line; were it given the angle
  // of no direction, whichever straight end came first would start, and a
  // walk that sets off clockwise traces a region instead of the outline.
  start.start = best;
  double bestAngle = kTwoPi;
  const V2 xAxis(1, 0);
  const auto consider = [&](const st_CURPNT& p) {
    const st_CGCUR& c = *cgcur.items[p.cur];
    const V3& inner = c.Inner(p.end);
    const double a = AcwAngle(xAxis, Dir2(inner == V3() ? c.Ray(p.end).dir : inner, view));
    if (a < bestAngle) {
      bestAngle = a;
      start.start = p;
    }
  };
  consider(best);
  for (const st_CURPNT& p : cgcur.items[best.cur]->Inc(best.end)) consider(p);
}

// ===================================================================== walks

void CurGroup::findOutlineLoop(double /*unused*/) {
  const int n = cgcur.count;
  if (n == 0) return;
  const long long maxSegs = 2LL * n;
  const long long maxQueue = static_cast<long long>(n) * n;
  queuePos = 0;
  start.queue.Reset();
  start.queue.Add(start.start, n);
  cgcur.items[start.start.cur]->flags |= st_CGCUR::kQueued;
  st_CURPNT p = start.start;
  long long steps = 0;
  for (;;) {
    const Cur& c = *work.curs.items[p.cur];
    if (oloops.curs.count == 0) oloops.AddEmptyCur(c.sketchColor, -1, 1);
    oloops.AddCurSeg(0, work, p.cur, 0, p.end == 1, n);
    ++steps;
    std::int32_t& flags = cgcur.items[p.cur]->flags;
    flags |= (flags & st_CGCUR::kOutlineOnce) ? st_CGCUR::kOutlineTwice : st_CGCUR::kOutlineOnce;

    const int other = 1 - p.end;
    const DynamicArray<st_CURPNT>& inc = cgcur.items[p.cur]->Inc(other);
    if (inc.count > 0) {
      if (inc.count >= 2) {
        cgcur.items[inc[0].cur]->flags |= st_CGCUR::kQueued;
        start.queue.Add(inc[0], n);
      }
      p = inc[0];
    } else {
      // A dead end: the next step walks the same curve back.
      p = st_CURPNT{p.cur, other};
    }
    // The step count stands for the outline's segment count, so that a
    // segment that could not be copied still counts towards the bound.
    if (p == start.start || steps >= maxSegs || start.queue.count >= maxQueue) break;
  }
  for (int i = 0; i < oloops.curs.count; ++i) oloops.curs.items[i]->LockCurve();
}

void CurGroup::findInlineLoops(double /*unused*/) {
  const int n = cgcur.count;
  if (n == 0) return;
  const long long maxLoops = 2LL * n;
  const long long maxSegs = 2LL * n;
  int loop = -1;       // the current inner loop, -1 for none
  int loopPnts = 0;    // the point count of iloops before it
  DynamicArray<st_CURPNT> walked;
  for (int qi = queuePos; qi < start.queue.count; ++qi) {
    const st_CURPNT q = start.queue[qi];
    if (cgcur.items[q.cur]->flags & st_CGCUR::kOutlineTwice) continue;
    st_CURPNT p = q;
    bool closedLoop = false;
    long long steps = 0;
    const auto dirBit = [](int end) { return end == 0 ? st_CGCUR::kInnerFwd : st_CGCUR::kInnerRev; };
    while (!(cgcur.items[p.cur]->flags & dirBit(p.end))) {
      if (iloops.curs.count >= maxLoops) break;
      if (loop < 0) {
        walked.Reset();
        loopPnts = iloops.pnts->pnt.count;
        const Cur& c = *work.curs.items[p.cur];
        loop = iloops.AddEmptyCur(c.sketchColor, c.srcElem, n);
      }
      iloops.AddCurSeg(loop, work, p.cur, 0, p.end == 1, n);
      walked.Add(p, n);
      ++steps;

      const int other = 1 - p.end;
      const DynamicArray<st_CURPNT>& inc = cgcur.items[p.cur]->Inc(other);
      if (inc.count > 0) {
        // The ends passed over on the way start loops of their own later.
        for (int k = 0; k + 1 < inc.count; ++k) {
          std::int32_t& f = cgcur.items[inc[k].cur]->flags;
          if (f & (st_CGCUR::kOutlineOnce | st_CGCUR::kInner | st_CGCUR::kQueued)) continue;
          f |= st_CGCUR::kQueued;
          start.queue.Add(inc[k], n);
        }
        p = inc[inc.count - 1];
      } else {
        // A dead end inside a region: the loop walks the curve back.
        p = st_CURPNT{p.cur, other};
      }
      if (p == q) {
        for (const st_CURPNT& w : walked)
          cgcur.items[w.cur]->flags |= st_CGCUR::kInner | dirBit(w.end);
        loop = -1;
        closedLoop = true;
        break;
      }
      if (steps > maxSegs || (cgcur.items[p.cur]->flags & st_CGCUR::kOutlineTwice)) break;
    }
    if (!closedLoop && loop >= 0) {
      // The points the dropped loop added are its own: the last ones.
      iloops.curs.DeleteLast();
      iloops.pnts->pnt.ReAlloc(loopPnts);
      loop = -1;
    }
  }
  queuePos = start.queue.count;
  for (int i = 0; i < iloops.curs.count; ++i) iloops.curs.items[i]->LockCurve();
}
