/*
 * Closes hole polygons by cutting ears, one polygon at a time from capHole. Planar polygons go
 * straight to addFace; for the others allocT builds a ring of ears, Search starts from one
 * interval after another on copies of that ring, and CapI cuts the ears and lists the faces. The
 * steps share st_CAPCTX, filled by allocT, and st_CHAINS, which holds the intervals and face
 * lists. Intervals point into one particular ring, so SetIfromChainT must run on a new copy before
 * CapI does. For an ear, refreshT comes before intersectT and setpodm2, which read its normal.
 */
#include "tools/measure/HoleCap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "foundation/legacy/LegacyPoly2D.h"
#include "geometry/mesh/PolygonRepair.h"
#include "options/OptLeg.h"

st_CAPSTATS capStats;

// Both values become double before the division, so 1500 ticks at 1000 per second give 1.5 and not
// 1. A rate of zero or less answers 0.
double capSecondsFromTicks(std::clock_t ticks, long ticksPerSecond) {
  return ticksPerSecond > 0 ? static_cast<double>(ticks) / static_cast<double>(ticksPerSecond) : 0.0;
}

namespace {

using V3 = Vec3<double>;
using V2 = Vec2<double>;

constexpr double kQuarterPi = 0.78539816339744830962;
// The options' defaults, for a stage run without the options block.
constexpr double kDefaultMaxAngle = 2.5307274153917776;

double ProcessSeconds() { return capSecondsFromTicks(std::clock(), CLOCKS_PER_SEC); }

bool Finite(const V3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool InRange(const st_CAPCTX& ctx, int i) { return i >= 0 && i < ctx.pntCount; }

// The plane of an ear at its corner: a frame (U, V) in it and its normal.
struct EarPlane {
  V3 origin, normal, U, V;
  double tol;
  V2 At(const V3& p) const { return {(p - origin).Dot(U), (p - origin).Dot(V)}; }
  double Dist(const V3& p) const { return std::fabs((p - origin).Dot(normal)); }
};

// U follows the diagonal from prev to next, flattened into the plane, and V completes the frame.
// The tolerance grows with the ear: a diagonal of length 20 lets points up to 2 off the plane
// count as near it. The ear must be valid, since a zero normal defines no plane.
EarPlane PlaneOf(const st_CAPCTX& ctx, const st_TRIANGLE* ear) {
  EarPlane e;
  e.origin = ctx.pos[ear->pnt];
  e.normal = ear->normal;
  const V3 d = ctx.pos[ear->next] - ctx.pos[ear->prev];
  e.tol = 0.1 * d.Len();
  V3 u = d - e.normal * d.Dot(e.normal);
  // The flattened diagonal vanishes when prev and next coincide or differ only along the normal.
  // An axis well away from the normal then takes its place: for the normal (1, 0, 0) the test
  // picks (0, 1, 0), which keeps its length when flattened.
  if (!u.Normalize()) {
    u = std::fabs(e.normal.x) < 0.9 ? V3(1, 0, 0) : V3(0, 1, 0);
    u = u - e.normal * u.Dot(e.normal);
    u.Normalize();
  }
  e.U = u;
  e.V = CrossRight(e.normal, u);
  return e;
}

// Whether an edge normal lets its edge count: no more than 45 degrees from
// the ear's normal (a zero normal, angle -1, counts).
bool NearNormal(const V3& edgeNormal, const V3& earNormal) { return edgeNormal.Angle(earNormal) <= kQuarterPi; }

// The memory is zeroed, so links, flags and interval start at 0. Ears come from calloc and must go
// back through std::free, as freeT and CapI do. Running out of memory aborts, so callers do not
// test for null.
st_TRIANGLE* NewEar() {
  auto* t = static_cast<st_TRIANGLE*>(std::calloc(1, sizeof(st_TRIANGLE)));
  if (!t) std::abort();
  return t;
}

// A null list is allowed and is simply allocated, which is how capHole creates its three lists. At
// least one entry is requested, because a zero-sized realloc may answer null and would look like a
// failure.
void Grow(st_faceT*& list, int room) {
  list = static_cast<st_faceT*>(std::realloc(list, sizeof(st_faceT) * static_cast<std::size_t>(room > 0 ? room : 1)));
  if (!list) std::abort();
}

// Only the arrays are released. The first and last pointers inside the intervals belong to a ring
// and are freed with it.
void FreeChains(st_CHAINS& ch) {
  std::free(ch.intervals);
  std::free(ch.best);
  std::free(ch.cur);
  std::free(ch.scratch);
  ch = st_CHAINS{};
}

// Walks around the circle of intervals in direction dir (+1 or -1) and never answers i itself; -1
// means that all others are empty. The double modulo handles negative steps: with n = 4, i = 0 and
// dir = -1 it visits 3, 2, 1.
int NearestNonEmpty(const st_CHAINS& ch, int i, int dir) {
  const int n = ch.intervalCount;
  if (n <= 0 || i < 0 || i >= n) return -1;
  for (int k = 1; k < n; ++k) {
    const int at = ((i + dir * k) % n + n) % n;
    if (ch.intervals[at].count > 0) return at;
  }
  return -1;
}

// Room is not tested here. It suffices because a list holds N faces, while a ring of N ears gives
// at most N - 3 cuts and one closing triangle.
void Record(st_faceT* faces, int& count, const st_TRIANGLE* e) {
  faces[count++] = {e->prev, e->pnt, e->next, e->score};
}

// The three flags are stored in the ear, but checkpodm3 is worked out at each query because its
// answer depends on the neighbours the ear has at that moment.
bool Cuttable(const st_CAPCTX& ctx, const st_TRIANGLE* e) {
  return e->valid && e->acceptable && e->noCross && checkpodm3(ctx, e);
}

}  // namespace

double (*capClock)() = &ProcessSeconds;

// ------------------------------------------------------------- the ears

void refreshT(const st_CAPCTX& ctx, st_TRIANGLE* ear) {
  // The indices are tested before any position is read through them. One coordinate that is
  // infinite or not a number is enough to make the ear invalid.
  const bool finite = InRange(ctx, ear->prev) && InRange(ctx, ear->pnt) && InRange(ctx, ear->next) &&
                      Finite(ctx.pos[ear->prev]) && Finite(ctx.pos[ear->pnt]) && Finite(ctx.pos[ear->next]);
  V3 n{0, 0, 0};
  ear->valid = finite && checkPolygonNormal(ctx.pos[ear->next], ctx.pos[ear->prev], ctx.pos[ear->pnt], n);
  if (!ear->valid) {
    // The score of 0 would look attractive to the search, but Cuttable refuses an invalid ear
    // before its score is compared.
    ear->normal = V3{0, 0, 0};
    ear->angBefore = ear->angAfter = ear->score = 0.0;
    ear->acceptable = 0;
    return;
  }
  ear->normal = n;
  double before = n.Angle(ear->nrmBefore);
  double after = n.Angle(ear->nrmAfter);
  // An edge with a zero normal gives the angle -1, which passes this test, so a missing neighbour
  // does not block the ear. The test uses the plain angles and must stay ahead of the adjustment
  // below.
  ear->acceptable = before < ctx.maxAngle && after < ctx.maxAngle;
  if (ctx.preferMax) {
    // Only an edge of the hole polygon itself: a diagonal has no neighbour.
    const int N = ctx.N > 0 ? ctx.N : 1;
    const bool holeBefore = !ear->prevT || ear->prevT->corner == (ear->corner + N - 1) % N;
    const bool holeAfter = !ear->nextT || ear->nextT->corner == (ear->corner + 1) % N;
    // With a maximum of 2.5, angles of 0.5 and 2.2 become 2.0 and 0.3, so the score is 0.3. The
    // search takes low scores first and so favours angles close to the maximum.
    if (holeBefore) before = std::fabs(before - ctx.maxAngle);
    if (holeAfter) after = std::fabs(after - ctx.maxAngle);
  }
  ear->angBefore = before;
  ear->angAfter = after;
  ear->score = std::min(before, after);
}

// Answers null with *N = 0 when j is out of range or the polygon has fewer than three points. The
// caller owns the ring and releases it with freeT. ctx keeps pointers into mh, so mh's arrays must
// outlive its use.
st_TRIANGLE* allocT(st_CAPCTX& ctx, const st_MH& mh, int* N, int j) {
  if (N) *N = 0;
  if (j < 0 || j >= mh.holePolCount || !mh.holePolPnts || mh.holePolSize[j] < 3) return nullptr;
  const int n = mh.holePolSize[j];
  const int* list = mh.holePolPnts[j];
  ctx.pos = mh.mergedPos;
  ctx.pntCount = mh.mergedCount;
  ctx.outline = list;
  ctx.outlineNrm = mh.holePolEdgeNrm[j];
  ctx.N = n;
  ctx.maxAngle = options.Obj() ? options->CapMaxAngle : kDefaultMaxAngle;
  ctx.preferMax = options.Obj() ? options->CapPreferredAngle == 1 : 0;
  std::vector<st_TRIANGLE*> ears(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    st_TRIANGLE* t = NewEar();
    t->corner = i;
    t->prev = list[(i + n - 1) % n];
    t->pnt = list[i];
    t->next = list[(i + 1) % n];
    // Entry i of the edge normals belongs to the edge from corner i to corner i + 1, so the edge
    // before corner 0 takes the last entry.
    t->nrmBefore = ctx.outlineNrm[(i + n - 1) % n];
    t->nrmAfter = ctx.outlineNrm[i];
    t->chainBefore = t->chainAfter = -1;
    ears[static_cast<std::size_t>(i)] = t;
  }
  for (int i = 0; i < n; ++i) {
    ears[static_cast<std::size_t>(i)]->nextT = ears[static_cast<std::size_t>((i + 1) % n)];
    ears[static_cast<std::size_t>(i)]->prevT = ears[static_cast<std::size_t>((i + n - 1) % n)];
  }
  // Three separate passes are needed: setpodm2 reads the normals of both neighbours, so every ear
  // must have been refreshed before the first chain flag is set.
  for (st_TRIANGLE* t : ears) refreshT(ctx, t);
  for (st_TRIANGLE* t : ears) t->noCross = intersectT(ctx, t, n);
  for (st_TRIANGLE* t : ears) setpodm2(ctx, t);
  if (N) *N = n;
  return ears[0];
}

// The assignment copies the old ring's links as well, so the second loop must replace them all.
// Corner, interval number and flags carry over, which lets Search continue on the copy without
// numbering the intervals again.
st_TRIANGLE* copyT(const st_TRIANGLE* ring, int n) {
  if (!ring || n <= 0) return nullptr;
  std::vector<st_TRIANGLE*> ears(static_cast<std::size_t>(n));
  const st_TRIANGLE* e = ring;
  for (int i = 0; i < n; ++i, e = e->nextT) {
    ears[static_cast<std::size_t>(i)] = NewEar();
    *ears[static_cast<std::size_t>(i)] = *e;
  }
  for (int i = 0; i < n; ++i) {
    ears[static_cast<std::size_t>(i)]->nextT = ears[static_cast<std::size_t>((i + 1) % n)];
    ears[static_cast<std::size_t>(i)]->prevT = ears[static_cast<std::size_t>((i + n - 1) % n)];
  }
  return ears[0];
}

// The ring is circular, so n and not a null link ends the walk; it must be the exact number of
// ears left. The link is read before its ear is freed.
void freeT(st_TRIANGLE* ring, int n) {
  for (int i = 0; i < n && ring; ++i) {
    st_TRIANGLE* next = ring->nextT;
    std::free(ring);
    ring = next;
  }
}

int intersectT(const st_CAPCTX& ctx, const st_TRIANGLE* ear, int n) {
  if (n <= 3) return 1;
  if (!ear->valid) return 0;
  const EarPlane pl = PlaneOf(ctx, ear);
  std::vector<const st_TRIANGLE*> node(static_cast<std::size_t>(n));
  node[0] = ear;
  for (int k = 1; k < n; ++k) node[static_cast<std::size_t>(k)] = node[static_cast<std::size_t>(k - 1)]->nextT;
  auto pos = [&](int k) { return ctx.pos[node[static_cast<std::size_t>(k)]->pnt]; };
  // Node 0 is the ear, so nodes 1 and n - 1 are its next and prev points, the ends of the
  // diagonal. The loop then covers the edges from next round to prev and leaves out the two that
  // meet at the ear's own corner.
  const V2 a = pl.At(pos(1)), b = pl.At(pos(n - 1));
  for (int k = 1; k <= n - 2; ++k) {
    // Written as a negated <= so that a distance that is not a number also skips the edge.
    if (!(pl.Dist(pos(k)) <= pl.tol) || !(pl.Dist(pos(k + 1)) <= pl.tol)) continue;
    if (!NearNormal(node[static_cast<std::size_t>(k + 1)]->nrmAfter, ear->normal)) continue;
    if (intersectOpenEdges(a, b, pl.At(pos(k)), pl.At(pos(k + 1)))) return 0;
  }
  return 1;
}

int intersectTtoFirst(const st_CAPCTX& ctx, const st_TRIANGLE* ear) {
  if (!ear->valid || !ctx.outline) return 0;
  const EarPlane pl = PlaneOf(ctx, ear);
  const V2 a = pl.At(ctx.pos[ear->next]), b = pl.At(ctx.pos[ear->prev]);
  const int N = ctx.N;
  for (int k = 0; k < N; ++k) {
    const int u = ctx.outline[k], v = ctx.outline[(k + 1) % N];
    // The closed test counts touching as crossing, so an edge that shares an end with the diagonal
    // would always refuse the ear.
    if (u == ear->prev || u == ear->next || v == ear->prev || v == ear->next) continue;
    if (!InRange(ctx, u) || !InRange(ctx, v)) continue;
    if (!(pl.Dist(ctx.pos[u]) <= pl.tol) || !(pl.Dist(ctx.pos[v]) <= pl.tol)) continue;
    if (!NearNormal(ctx.outlineNrm[(k + 1) % N], ear->normal)) continue;
    if (intersectClosedEdges(a, b, pl.At(ctx.pos[u]), pl.At(ctx.pos[v]))) return 0;
  }
  return 1;
}

int checkpodm3(const st_CAPCTX& ctx, const st_TRIANGLE* ear) {
  // With three ears left the cut closes the ring and leaves no neighbour corner to check.
  if (ear->nextT->nextT->nextT == ear) return 1;
  const st_TRIANGLE* n = ear->nextT;
  // After the cut the next corner lies between ear->prev and n->next. If both are seen in exactly
  // the same direction, the outline would fold back onto itself there. The previous corner is
  // checked the same way below.
  if ((ctx.pos[n->next] - ctx.pos[n->pnt]).Angle(ctx.pos[ear->prev] - ctx.pos[n->pnt]) == 0.0) return 0;
  const st_TRIANGLE* p = ear->prevT;
  if ((ctx.pos[p->prev] - ctx.pos[p->pnt]).Angle(ctx.pos[ear->next] - ctx.pos[p->pnt]) == 0.0) return 0;
  return 1;
}

// Tries out the cut: the neighbour's ear is formed as it would be afterwards, with this ear's
// normal across the new edge, and the flag tells whether its two angles stay below the maximum.
// The result goes stale when a neighbour changes, so CapI calls this again around each cut.
void setpodm2(const st_CAPCTX& ctx, st_TRIANGLE* ear) {
  if (!ear->valid) {
    ear->chainBefore = ear->chainAfter = -1;
    return;
  }
  const st_TRIANGLE* n = ear->nextT;
  V3 m;
  if (n->valid && InRange(ctx, n->next) &&
      checkPolygonNormal(ctx.pos[n->next], ctx.pos[ear->prev], ctx.pos[ear->next], m))
    ear->chainAfter = ctx.maxAngle > std::max(m.Angle(ear->normal), m.Angle(n->nrmAfter)) ? 1 : 0;
  else
    ear->chainAfter = -1;
  const st_TRIANGLE* p = ear->prevT;
  if (p->valid && InRange(ctx, p->prev) &&
      checkPolygonNormal(ctx.pos[ear->next], ctx.pos[p->prev], ctx.pos[ear->prev], m))
    ear->chainBefore = ctx.maxAngle > std::max(m.Angle(ear->normal), m.Angle(p->nrmBefore)) ? 1 : 0;
  else
    ear->chainBefore = -1;
}

// ------------------------------------------------------------ intervals

int setIntervalsInChainT(st_TRIANGLE* ring, int N) {
  if (!ring || N <= 0) return 0;
  // Numbers are handed out walking forward. An ear keeps its predecessor's number unless the flag
  // on either side of their link is 0; an undetermined -1 still links them.
  ring->interval = 0;
  int top = 0;
  st_TRIANGLE* e = ring->nextT;
  for (int k = 1; k < N; ++k, e = e->nextT)
    e->interval = e->prevT->chainAfter != 0 && e->chainBefore != 0 ? e->prevT->interval : ++top;
  // The head may chain onto the tail, and then the last run belongs to interval 0. Numbers 0 0 1 1
  // 2 2 become 0 0 1 1 0 0 and the count drops from 3 to 2. Only the highest number disappears, so
  // the rest stay without gaps.
  if (ring->chainBefore != 0) {
    for (st_TRIANGLE* t = ring->prevT; t != ring && t->interval != 0 && t->chainAfter != 0 && t->nextT->chainBefore != 0;
         t = t->prevT)
      t->interval = 0;
  }
  int count = 0;
  e = ring;
  for (int k = 0; k < N; ++k, e = e->nextT) count = std::max(count, e->interval + 1);
  return count;
}

void clearI(st_INTERVAL_cap* intervals, int n) {
  for (int i = 0; intervals && i < n; ++i) intervals[i] = {0, -1.0, nullptr, nullptr};
}

void SetIfromChainT(st_CHAINS& ch, st_TRIANGLE* ring, int n) {
  // ch.intervalCount must be set already, since ears with a number outside it are skipped.
  clearI(ch.intervals, ch.intervalCount);
  st_TRIANGLE* e = ring;
  for (int k = 0; k < n && e; ++k, e = e->nextT) {
    const int i = e->interval;
    if (i < 0 || i >= ch.intervalCount) continue;
    st_INTERVAL_cap& in = ch.intervals[i];
    ++in.count;
    // An interval starts where the ear before has another number and ends where the ear after has.
    // A single ear is its own neighbour, hence the extra test for n == 1.
    if (!in.first && (e->prevT->interval != i || n == 1)) in.first = e;
    if (!in.last && (e->nextT->interval != i || n == 1)) in.last = e;
  }
  // An interval that is the whole ring starts at the head.
  for (int i = 0; i < ch.intervalCount; ++i)
    if (ch.intervals[i].count > 0 && !ch.intervals[i].first) {
      ch.intervals[i].first = ring;
      ch.intervals[i].last = ring->prevT;
    }
}

// Counts the runs of equal numbers around the ring. A return to the head's interval is not
// counted, because that run joins the head's across the seam: 0 0 1 2 0 gives 3.
int checkIcount(const st_TRIANGLE* ring, int n) {
  if (!ring || n <= 0) return 0;
  const int first = ring->interval;
  int latest = first, count = 1;
  const st_TRIANGLE* e = ring->nextT;
  for (int k = 1; k < n; ++k, e = e->nextT) {
    if (e->interval == latest) continue;
    if (e->interval != first) ++count;
    latest = e->interval;
  }
  return count;
}

// --------------------------------------------------------------- search

int CapI(const st_CAPCTX& ctx, st_CHAINS& ch, st_TRIANGLE*& ring, int& n, int I, st_faceT* faces,
         int& faceCount) {
  if (!ring || I < 0 || I >= ch.intervalCount) return 0;
  int report = 0;
  st_INTERVAL_cap& in = ch.intervals[I];
  // An ear leaves its interval J for I: J loses it at the end it stood.
  auto moveInto = [&](st_TRIANGLE* e, bool backward) {
    // The ear must stand at the end of J that faces the cut, since only that end of J is moved. J
    // may become empty; its end pointers then mean nothing and its count of 0 is what tells.
    const int J = e->interval;
    st_INTERVAL_cap& from = ch.intervals[J];
    --from.count;
    if (backward)
      from.last = e->prevT;
    else
      from.first = e->nextT;
    if (from.count == 0) {
      if (J == ch.rangeLast) report |= 1;
      if (J == ch.rangeFirst) report |= 2;
    }
    e->interval = I;
    ++in.count;
  };
  while (n > 3) {
    st_TRIANGLE* best = nullptr;
    st_TRIANGLE* e = in.first;
    // The lowest score wins, and on a tie the ear met first is kept.
    for (int k = 0; k < in.count && e && e->interval == I; ++k, e = e->nextT)
      if (Cuttable(ctx, e) && (!best || e->score < best->score)) best = e;
    if (!best) return report;
    Record(faces, faceCount, best);
    st_TRIANGLE* P = best->prevT;
    st_TRIANGLE* Nx = best->nextT;
    P->nextT = Nx;
    Nx->prevT = P;
    P->next = Nx->pnt;
    Nx->prev = P->pnt;
    // The new edge between P and Nx borders the triangle just cut, so its normal becomes the edge
    // normal on both sides.
    P->nrmAfter = best->normal;
    Nx->nrmBefore = best->normal;
    --n;
    // The order matters: relinking and the lower n come first because intersectT walks n ears, and
    // both normals must be current before the crossing tests and chain flags. Four ears get new
    // chain flags because those of the outer two depend on P and Nx.
    refreshT(ctx, P);
    refreshT(ctx, Nx);
    P->noCross = intersectT(ctx, P, n) && intersectTtoFirst(ctx, P);
    Nx->noCross = intersectT(ctx, Nx, n) && intersectTtoFirst(ctx, Nx);
    for (st_TRIANGLE* t : {P->prevT, P, Nx, Nx->nextT}) setpodm2(ctx, t);

    const bool wasFirst = in.first == best, wasLast = in.last == best;
    --in.count;
    // The ears beside the cut that chain onto it move into this interval,
    // one after the other away from the cut (backward from P, forward from
    // Nx); answers the last one moved.
    auto moveRun = [&](st_TRIANGLE* start, bool backward, const st_TRIANGLE* stop) -> st_TRIANGLE* {
      auto toward = [&](st_TRIANGLE* e) { return backward ? e->prevT : e->nextT; };
      auto inner = [&](const st_TRIANGLE* e) { return backward ? e->chainAfter : e->chainBefore; };
      auto outer = [&](const st_TRIANGLE* e) { return backward ? e->chainBefore : e->chainAfter; };
      // A start already in this interval is refused, which also covers an interval that fills the
      // whole ring.
      if (inner(start) == 0 || !start->acceptable || start->interval == I) return nullptr;
      moveInto(start, backward);
      st_TRIANGLE* moved = start;
      while (outer(moved) != 0 && inner(toward(moved)) != 0 && toward(moved)->interval != I && toward(moved) != stop) {
        moved = toward(moved);
        moveInto(moved, backward);
      }
      return moved;
    };
    if (wasFirst) {
      const bool wasEmpty = in.count == 0;
      st_TRIANGLE* moved = moveRun(P, true, Nx);
      in.first = moved ? moved : Nx;
      if (wasEmpty && moved) in.last = P;
    }
    if (wasLast) {
      // Tested afresh, since a run moved in from P's side may have filled the interval again. In
      // that case first stays as set above and only last changes.
      const bool wasEmpty = in.count == 0;
      st_TRIANGLE* moved = moveRun(Nx, false, P);
      in.last = moved ? moved : P;
      if (wasEmpty && moved) in.first = Nx;
    }
    // The neighbours and the interval's ends have already let go of best; the head is the last
    // pointer to move before the free.
    if (ring == best) ring = Nx;
    std::free(best);
  }
  // The three remaining ears describe the same triangle, so one record closes the hole. Otherwise
  // the ring stays alive with n = 3, and the caller must still free it.
  if (n == 3 && in.count > 0 && in.first && in.first->acceptable) {
    Record(faces, faceCount, in.first);
    freeT(ring, 3);
    ring = nullptr;
    n = 0;
  }
  return 1;
}

// With 6 faces the first 3 scores are added; with 3 or fewer the sum is 0.
double sumFACETaray(const st_faceT* faces, int n) {
  double s = 0.0;
  for (int i = 0; i < n - 3; ++i) s += faces[i].score;
  return s;
}

void copyFACET(st_faceT* to, const st_faceT* from, int n) {
  if (to && from && n > 0) std::memcpy(to, from, sizeof(st_faceT) * static_cast<std::size_t>(n));
}

void solvebestFACET(st_CHAINS& ch) {
  ch.curSum = sumFACETaray(ch.cur, ch.curCount);
  // The number of faces decides first: 6 faces with a sum of 9.0 beat 5 with 2.0. Between equal
  // counts the smaller sum wins, and a full tie keeps the earlier result.
  if (ch.curCount > ch.bestCount || (ch.curCount == ch.bestCount && ch.curSum < ch.bestSum)) {
    copyFACET(ch.best, ch.cur, ch.curCount);
    ch.bestCount = ch.curCount;
    ch.bestSum = ch.curSum;
  }
}

namespace {

// The search of one hole polygon: the best faces end in ch.
void Search(const st_CAPCTX& ctx, st_TRIANGLE* ring0, int N, st_CHAINS& ch, double start, double budget) {
  ch.intervalCount = setIntervalsInChainT(ring0, N);
  capStats.intervals = ch.intervalCount;
  for (int i = 0; i < ch.intervalCount; ++i) {
    ++capStats.starts;
    // ring0 stays untouched, so each start begins from the full polygon.
    st_TRIANGLE* A = copyT(ring0, N);
    int nA = N;
    SetIfromChainT(ch, A, nA);
    ch.rangeFirst = NearestNonEmpty(ch, i, -1);
    ch.rangeLast = NearestNonEmpty(ch, i, +1);
    ch.curCount = 0;
    CapI(ctx, ch, A, nA, i, ch.cur, ch.curCount);
    // CapI has already freed the ring and set A to null, so there is nothing to release on this
    // path.
    if (nA == 0) {
      solvebestFACET(ch);
      continue;
    }
    if (ch.curCount == 0) {
      freeT(A, nA);
      continue;
    }
    ++capStats.startsNotAtOnce;
    // A and ch.cur keep the state right after the start interval, while B and ch.scratch carry the
    // attempts to extend it. The intervals must be set again because they still point into A.
    st_TRIANGLE* B = copyT(A, nA);
    int nB = nA;
    SetIfromChainT(ch, B, nB);
    const int remaining = checkIcount(B, nB);
    if (remaining >= 2) {
      copyFACET(ch.scratch, ch.cur, ch.curCount);
      ch.scratchCount = ch.curCount;
      int capped = i, rFirst = ch.rangeFirst, rLast = ch.rangeLast, lastFailed = -1;
      bool after = true;
      for (int step = 0; step < remaining; ++step, after = !after) {
        const int cand = after ? rLast : rFirst;
        // The sides met: nothing is left beside the capped interval, or the
        // one left was just tried from the other side.
        if (cand < 0 || cand == capped || cand == lastFailed) break;
        ch.rangeFirst = NearestNonEmpty(ch, cand, -1);
        ch.rangeLast = NearestNonEmpty(ch, cand, +1);
        const int r = CapI(ctx, ch, B, nB, cand, ch.scratch, ch.scratchCount);
        if (nB == 0) {
          copyFACET(ch.cur, ch.scratch, ch.scratchCount);
          ch.curCount = ch.scratchCount;
          break;
        }
        if (r != 0) {
          capped = cand;
          rFirst = NearestNonEmpty(ch, cand, -1);
          rLast = NearestNonEmpty(ch, cand, +1);
          lastFailed = -1;
        } else {
          // Nothing was reported for this side, so B and the scratch faces go back to the state
          // kept in A and ch.cur. lastFailed stops the loop if the other side leads to the same
          // interval.
          freeT(B, nB);
          B = copyT(A, nA);
          nB = nA;
          SetIfromChainT(ch, B, nB);
          copyFACET(ch.scratch, ch.cur, ch.curCount);
          ch.scratchCount = ch.curCount;
          lastFailed = cand;
        }
      }
    }
    // If the last attempt used up its ring, B is null and nB is 0, and freeT does nothing.
    freeT(B, nB);
    freeT(A, nA);
    solvebestFACET(ch);
    // start was taken once in capHole, so time spent on earlier polygons counts here too. The test
    // follows an attempt, so even with the budget spent a polygon gets at least one.
    if (capClock() - start > budget) break;
  }
}

// A planar hole polygon as one polygon, turned (never reversed) to a first
// corner that is not degenerate and, where it has one, convex: the host
// takes a polygon's normal from its first corner, and a reversal would run
// the cap with its neighbours.
bool AddPlanar(const st_MH& mh, const int* list, int n) {
  std::vector<int> copy(list, list + n);
  std::vector<int> pick;
  for (int r = 0; r < n; ++r) {
    V3 nrm;
    if (checkPolygonNormal(mh.mergedPos[copy[static_cast<std::size_t>(n - 1)]], mh.mergedPos[copy[0]],
                           mh.mergedPos[copy[1]], nrm)) {
      if (check_ORIENTAION_POLY_in3D(mh.mergedPos, copy.data(), n)) {
        pick = copy;
        break;
      }
      // The first turn with a normal is kept as a fallback in case no turn passes the orientation
      // check. If no corner has a normal, pick stays empty and the hole counts as open.
      if (pick.empty()) pick = copy;
    }
    // One step turns 4 7 9 2 into 7 9 2 4: another first corner, the same running direction.
    std::rotate(copy.begin(), copy.begin() + 1, copy.end());
  }
  return !pick.empty() && addFace(mh.mergedIds, pick.data(), mh.surface, n) != nullptr;
}

}  // namespace

int capHole(st_CapHoleTool* tool) {
  if (!tool || !tool->mh) return -1;
  st_MH& mh = *tool->mh;
  capStats = st_CAPSTATS{};
  const double start = capClock();
  const OptLeg* o = options.Obj();
  if (!o) return -1;
  // Done before the Cap Hole test, so the surface is set even when capping is switched off.
  if (o->CapAutoSurface && mh.majoritySurface[0]) setMHSurface(mh.surface, mh.majoritySurface);
  if (!o->CapHole) return 0;
  int open = 0;
  for (int j = 0; j < mh.holePolCount; ++j) {
    const int n = mh.holePolSize[j];
    const int* list = mh.holePolPnts[j];
    if (n <= 0) continue;
    bool inside = n >= 3 && list && mh.mergedPos && mh.mergedIds;
    // Later steps index mergedPos with these numbers, so one index out of range leaves the whole
    // polygon open.
    for (int k = 0; inside && k < n; ++k) inside = list[k] >= 0 && list[k] < mh.mergedCount;
    if (!inside) {
      ++open;
      continue;
    }
    if (isplanar(mh.mergedPos, list, n, o->CapMaxNonPlanar)) {
      if (!AddPlanar(mh, list, n)) ++open;
      continue;
    }
    ++capStats.polygons;
    st_CAPCTX ctx{};
    int N = 0;
    // The checks above rule out the cases in which allocT answers null, so N is at least 3 here.
    st_TRIANGLE* ring = allocT(ctx, mh, &N, j);
    st_CHAINS ch{};
    ch.room = N;
    ch.intervals = static_cast<st_INTERVAL_cap*>(std::calloc(static_cast<std::size_t>(N), sizeof(st_INTERVAL_cap)));
    if (!ch.intervals) std::abort();
    Grow(ch.best, N);
    Grow(ch.cur, N);
    Grow(ch.scratch, N);
    ch.bestSum = DBL_MAX;
    Search(ctx, ring, N, ch, start, o->CapTimeLimit);
    freeT(ring, N);
    // A polygon with 7 corners needs 5 faces. With fewer nothing is added, so no half-closed hole
    // is left behind.
    if (ch.bestCount >= N - 2) {
      if (o->CapPolyType == 1) {
        faceToPlanarPoly(mh, ch.best, ch.bestCount, o->CapMaxNonPlanar);
      } else {
        for (int f = 0; f < ch.bestCount; ++f) {
          const int tri[3] = {ch.best[f].prev, ch.best[f].pnt, ch.best[f].next};
          addFace(mh.mergedIds, tri, mh.surface, 3);
        }
      }
    } else {
      ++open;
    }
    FreeChains(ch);
  }
  return open;
}

// ---------------------------------------------------------- planar merge

int joinFaceNpol(int* polygon, int* n, int a, int b, int c, int p) {
  if (!polygon || !n) return 0;
  const int m = *n;
  if (m < 3 || p < 0 || p >= m || polygon[p] != a) return 0;
  auto at = [&](int k) { return polygon[((k % m) + m) % m]; };
  // The face runs the polygon's edges the other way: forward the polygon
  // meets c, b, a; backward b, c, a.
  const int fw[3] = {c, b, a}, bw[3] = {b, c, a};
  int f = 0, g = 0;
  while (f < 3 && at(p + f + 1) == fw[f]) ++f;
  while (g < 3 - f && at(p - g - 1) == bw[g]) ++g;
  // f counts shared edges going forward from p and g going backward. The limit 3 - f keeps an edge
  // from being counted twice when the polygon is itself a triangle.
  const int shared = f + g;
  if (shared == 0) return 0;
  if (shared == 1) {
    // Going forward the shared edge is a to c, so b goes between them; going backward it is b to
    // a, so c goes in front of a. Polygon 1 2 3 with a = 1, b = 9, c = 2 and p = 0 becomes 1 9 2
    // 3.
    const int insertAt = f == 1 ? p + 1 : p;
    const int value = f == 1 ? b : c;
    for (int k = m; k > insertAt; --k) polygon[k] = polygon[k - 1];
    polygon[insertAt] = value;
    *n = m + 1;
    return 1;
  }
  // The covered run from p - g to p + f: its inner points go, and with three
  // shared edges the run's repeated end too.
  const int lo = p - g + 1, hi = p + f - 1 + (shared == 3 ? 1 : 0);
  // Polygon 1 2 3 4 with a = 1, b = 3, c = 2 and p = 0 shares two edges; only point 2 goes and 1 3
  // 4 remains. A join that would leave fewer than three points is refused before the polygon is
  // changed.
  const int gone = hi - lo + 1;
  if (m - gone < 3) return 0;
  std::vector<char> drop(static_cast<std::size_t>(m), 0);
  // The run may pass the end of the array, so each position is wrapped into 0..m-1.
  for (int k = lo; k <= hi; ++k) drop[static_cast<std::size_t>(((k % m) + m) % m)] = 1;
  int w = 0;
  for (int k = 0; k < m; ++k)
    if (!drop[static_cast<std::size_t>(k)]) polygon[w++] = polygon[k];
  *n = w;
  return 1;
}

int faceToPlanarPoly(const st_MH& mh, const st_faceT* faces, int count, double tolerance) {
  if (!faces || count <= 0) return 0;
  std::vector<V3> nrm(static_cast<std::size_t>(count), V3{0, 0, 0});
  for (int k = 0; k < count; ++k)
    checkPolygonNormal(mh.mergedPos[faces[k].next], mh.mergedPos[faces[k].prev], mh.mergedPos[faces[k].pnt],
                       nrm[static_cast<std::size_t>(k)]);
  std::vector<char> used(static_cast<std::size_t>(count), 0);
  // Starts with 3 points, and each of at most count - 1 joins adds no more than one, so count + 3
  // entries also leave the spare one joinFaceNpol needs.
  std::vector<int> polygon(static_cast<std::size_t>(count + 3));
  int added = 0;
  for (int k = 0; k < count; ++k) {
    if (used[static_cast<std::size_t>(k)]) continue;
    used[static_cast<std::size_t>(k)] = 1;
    const V3& nk = nrm[static_cast<std::size_t>(k)];
    std::vector<int> cand;
    // Faces before k are already used. Normals are compared with the first face and not with a
    // neighbour, so small bends cannot add up across a polygon. The angle -1 of a zero normal is
    // refused by ang >= 0.
    for (int q = k + 1; q < count; ++q) {
      const double ang = nrm[static_cast<std::size_t>(q)].Angle(nk);
      if (!used[static_cast<std::size_t>(q)] && ang >= 0.0 && ang <= tolerance) cand.push_back(q);
    }
    int n = 3;
    polygon[0] = faces[k].prev;
    polygon[1] = faces[k].pnt;
    polygon[2] = faces[k].next;
    for (int p = 0; p < n;) {
      bool joined = false;
      for (int q : cand) {
        if (used[static_cast<std::size_t>(q)]) continue;
        const int x = faces[q].prev, y = faces[q].pnt, z = faces[q].next, v = polygon[p];
        int ok = 0;
        // The face is turned so that the point standing at p comes first; its running direction
        // stays the same, as joinFaceNpol expects.
        if (v == x)
          ok = joinFaceNpol(polygon.data(), &n, x, y, z, p);
        else if (v == y)
          ok = joinFaceNpol(polygon.data(), &n, y, z, x, p);
        else if (v == z)
          ok = joinFaceNpol(polygon.data(), &n, z, x, y, p);
        if (ok) {
          used[static_cast<std::size_t>(q)] = 1;
          joined = true;
          break;
        }
      }
      // A join moves points and can open new edges at earlier positions, so the scan starts over.
      // It ends because each join uses up a candidate.
      p = joined ? 0 : p + 1;
    }
    fixPolygonCracks(mh.mergedIds, polygon.data(), &n);
    if (n < 3) continue;
    if (!fixDegeneratePoly(polygon.data(), mh.mergedPos, n)) continue;
    alignPolyToNormal(mh.mergedPos, polygon.data(), n, nk);
    if (addFace(mh.mergedIds, polygon.data(), mh.surface, n)) ++added;
  }
  return added;
}
