#include "geometry/mesh/Pol.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "foundation/containers/ArrayReorder.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/DistPntEdg.h"
#include "geometry/mesh/PolOutline.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/PolygonTriangulation.h"

#include "foundation/math/Sse2.h"

// The register form of SetBox loads a position's x and y at once.
static_assert(sizeof(Vec3<double>) == 3 * sizeof(double));

namespace {

// a x b by the right-hand formula (Vec3::Cross stores b x a).
Vec3<double> RightCross(const Vec3<double>& a, const Vec3<double>& b) {
  Vec3<double> c;
  c.Cross(b, a);
  return c;
}

bool CornerNormal(Vec3<double>& n, const Points<double>& pts, const DynamicArray<int>& list) {
  return CalcSurfNormFnc<double>(pts, list, n, 0.001);
}

// The frame Pol::NoteFrame kept. The frame is a function of the three
// corners' positions alone, so positions equal bit for bit give the frame
// the polygon would find.
struct FrameNote {
  Vec3<double> a, b, c;
  CSys<double> frame;
  bool set = false;
};

thread_local FrameNote frameNote;

// The turn Pol::NoteTurn kept. The turn is a function of the 2-D corners
// alone, so corners equal bit for bit have the turn the count would find.
struct TurnNote {
  DynamicArray<Vec2<double>> corners;
  int crossings = 0;
  bool acw = false;
  bool set = false;
};

thread_local TurnNote turnNote;

bool SameBits(const Vec3<double>& u, const Vec3<double>& v) {
  return std::memcmp(&u, &v, sizeof(Vec3<double>)) == 0;
}

}  // namespace

Pol::Pol(Points<double>& pts, const int* list, int n) : points(&pts) { AllocPol(list, n); }

Pol::Pol(Points<double>& pts, const VectorArray<Vec3<double>, double>& positions) : points(&pts) {
  AllocPol(positions);
}

Pol::Pol(Points<double>& pts, const Pol& src, int shift, int limit) : points(&pts) {
  const int n = src.corners.count;
  if (n == 0) return;
  const int* from = src.corners.items;
  for (int i = 0; i < n; ++i)
    if (from[i] < 0 || from[i] >= limit) return;
  SetElemSketchMat(src);
  // Exactly n slots, as an array copy takes; a few corners are copied
  // faster by hand than through a block copy.
  corners.ReAllocMem(n);
  for (int i = 0; i < n; ++i) corners.items[i] = from[i] + shift;
  corners.count = n;
  if (src.plane.Obj()) plane = src.plane->Clone();
  // The clone still names src's corner list; it describes ours now.
  if (plane.Obj() && !plane->IsEmpty()) plane->ring = &corners;
  box = src.box;
  bubble = src.bubble;
}

void Pol::DeleteMany(Pol* const* items, int n) {
  constexpr int kBatch = 256;
  void* lists[kBatch];
  void* slots[kBatch];
  int nl = 0, ns = 0;
  auto flush = [&] {
    ElementPool::ArrayFreeMany(lists, nl);
    ElementPool::DeleteMany(slots, ns, sizeof(Pol));
    nl = ns = 0;
  };
  for (int i = 0; i < n; ++i) {
    Pol* p = FetchAhead(items, i, n);
    if (!p) continue;
    // The list's buffer leaves with the batch: the array then holds none.
    DynamicArray<int>& c = p->corners;
    if (c.capacity > 0) lists[nl++] = c.items;
    c.items = nullptr;
    c.count = c.capacity = 0;
    p->~Pol();
    slots[ns++] = p;
    if (ns == kBatch) flush();
  }
  flush();
}

void Pol::SetBox() {
  const int n = corners.count;
  if (n == 0) {
    box.SetEmpty();
    return;
  }
  const Pnt<double>* at = points->pnt.items;
  const int* c = corners.items;
  // Grown in a local box, which stays in registers: the points might
  // otherwise alias the member, which would be stored at every corner.
  BBox<double> b;
  b.min = b.max = at[c[0]].pos;
#ifdef ZARVO_SSE2
  // x and y side by side. min(v, lo) answers v where v < lo and lo
  // otherwise, max(v, hi) v where v > hi, as AddPnt's comparisons do (NaN
  // and signed zeros alike), so the box keeps its bits.
  __m128d lo = _mm_loadu_pd(&b.min.x), hi = lo;
  __m128d loZ = _mm_load_sd(&b.min.z), hiZ = loZ;
  const auto add = [&](const Vec3<double>& p) {
    const __m128d v = _mm_loadu_pd(&p.x), vz = _mm_load_sd(&p.z);
    lo = _mm_min_pd(v, lo);
    hi = _mm_max_pd(v, hi);
    loZ = _mm_min_sd(vz, loZ);
    hiZ = _mm_max_sd(vz, hiZ);
  };
  // Two corners a round, so that the bounds pass from one to the next
  // without register moves.
  int i = 1;
  for (; i + 1 < n; i += 2) {
    add(at[c[i]].pos);
    add(at[c[i + 1]].pos);
  }
  if (i < n) add(at[c[i]].pos);
  _mm_storeu_pd(&b.min.x, lo);
  _mm_storeu_pd(&b.max.x, hi);
  _mm_store_sd(&b.min.z, loZ);
  _mm_store_sd(&b.max.z, hiZ);
#else
  for (int i = 1; i < n; ++i) b.AddPnt(at[c[i]].pos);
#endif
  box.min = b.min;
  box.max = b.max;
  box.isSet = true;
  bubble.SetBoxPersp(box);
}

void Pol::RefreshBoxOfFinite() {
#ifdef ZARVO_SSE2
  const int n = corners.count;
  if (n > 0) {
    const Pnt<double>* at = points->pnt.items;
    const int* c = corners.items;
    // min(lo, v) answers lo where lo < v and v otherwise: with lo on the
    // left each step needs no copy. Among finite numbers SetBox's min(v, lo)
    // keeps the first corner of the least value (in ring order) and this
    // one the last it meets, so it meets the corners from the last to the
    // first: both keep the same corner, bits and all (+0 and -0 too), and
    // alike for the greatest value.
    const Vec3<double>& pn = at[c[n - 1]].pos;
    __m128d lo = _mm_loadu_pd(&pn.x), hi = lo;
    __m128d loZ = _mm_load_sd(&pn.z), hiZ = loZ;
    // Two corners a round: half the loop's own steps.
#pragma GCC unroll 2
    for (int i = n - 2; i >= 0; --i) {
      const Vec3<double>& p = at[c[i]].pos;
      const __m128d v = _mm_loadu_pd(&p.x), vz = _mm_load_sd(&p.z);
      lo = _mm_min_pd(lo, v);
      hi = _mm_max_pd(hi, v);
      loZ = _mm_min_sd(loZ, vz);
      hiZ = _mm_max_sd(hiZ, vz);
    }
    BBox<double> b;
    _mm_storeu_pd(&b.min.x, lo);
    _mm_storeu_pd(&b.max.x, hi);
    _mm_store_sd(&b.min.z, loZ);
    _mm_store_sd(&b.max.z, hiZ);
    box.min = b.min;
    box.max = b.max;
    box.isSet = true;
    bubble.SetBoxPersp(box);
    return;
  }
#endif
  SetBox();
}

bool Pol::AllocPol(const int* list, int n) {
  if (!TakeCorners(list, n)) return false;
  SetBox();
  return true;
}

bool Pol::TakeCorners(const int* list, int n) {
  if (n < 2 || !list) return false;
  // The bounds and the repeats told in one pass without a branch, so that
  // the comparisons run side by side: most lists name only points that are
  // there and repeat none, and are then copied as they are.
  const unsigned have = static_cast<unsigned>(points->pnt.count);
  unsigned outside = static_cast<unsigned>(list[0]) >= have ? 1u : 0u;
  unsigned repeats = 0;
  for (int i = 1; i < n; ++i) {
    outside |= static_cast<unsigned>(list[i]) >= have ? 1u : 0u;
    repeats |= list[i] == list[i - 1] ? 1u : 0u;
  }
  if (outside != 0) return false;
  if (corners.count > 0) {
    corners.Reset();
    plane.ResetObj();
    SetElemSketchMat(-1, -1, -1, -1);
  }
  corners.ReAllocMem(n);
  // In locals: the stores into the corners could otherwise reach their count.
  int* const out = corners.items;
  if (repeats == 0) {
    std::memcpy(out, list, sizeof(int) * static_cast<std::size_t>(n));
    corners.count = n;
    return true;
  }
  int w = 0;
  int i = 0;
  out[w++] = list[i++];
  // The last corner taken, in a register: the stores could otherwise reach it.
  for (int last = out[w - 1]; i < n; ++i)
    if (list[i] != last) out[w++] = last = list[i];
  corners.count = w;
  return true;
}

bool Pol::AllocPol(const VectorArray<Vec3<double>, double>& positions) {
  // Refused before any point is added, so a failed call leaves no stray points.
  if (positions.count < 2) return false;
  const int first = points->pnt.count;
  points->AddPntPos(positions);
  DynamicArray<int> idx(positions.count);
  for (int i = 0; i < positions.count; ++i) idx.items[i] = first + i;
  return AllocPol(idx.items, idx.count);
}

void Pol::NoteFrame(const CSys<double>& frame, const Vec3<double>& a, const Vec3<double>& b,
                    const Vec3<double>& c) {
  FrameNote& note = frameNote;
  note.a = a;
  note.b = b;
  note.c = c;
  note.frame = frame;
  note.set = true;
}

void Pol::NoteTurn(DynamicArray<Vec2<double>>& c, int crossings, bool acw) {
  TurnNote& note = turnNote;
  note.corners.SwapBuffer(c);
  note.crossings = crossings;
  note.acw = acw;
  note.set = true;
}

namespace {

// Alloc2d's form of a ring with a turn noted for its n corners: Make's form
// for outlines, its turn taken from the note where its corners are the
// noted ones, else counted as Make counts it. Out of line: only large
// bridged rings come here.
[[gnu::noinline]] PolPlane* MakeWithNotedTurn(const Points<double>& points, DynamicArray<int>& corners,
                                              const CSys<double>& frame) {
  TurnNote& turn = turnNote;
  turn.set = false;
  PolPlane* f = PolPlane::Make(points, corners, true, false, false, &frame, false);
  if (!f->IsEmpty()) {
    const int n = corners.count;
    const std::size_t bytes = sizeof(Vec2<double>) * static_cast<std::size_t>(n);
    const bool same = f->corners.count == n && std::memcmp(f->corners.items, turn.corners.items, bytes) == 0;
    if (same) {
      f->orient = turn.acw;
      f->turnCounted = true;
      f->turnCrossings = turn.crossings;
    } else {
      f->orient = CalcAcwOrient2dCounting(f->corners, f->turnCounted, f->turnCrossings);
    }
    f->orientKnown = true;
  }
  // A large note's buffer is given back once it has served.
  if (turn.corners.capacity > 1 << 16) turn.corners.FreeBuffer();
  return f;
}

}  // namespace

void Pol::Alloc2d() {
  const int n = corners.count;
  const FrameNote& note = frameNote;
  // The form takes a frame given to it as it is, as it would take the one
  // it finds.
  const bool noted = note.set && n >= 3 && SameBits(P(0), note.a) && SameBits(P(1), note.b) &&
                     SameBits(P(n - 1), note.c);
  if (noted && n >= kTurnNoteFrom && turnNote.set && turnNote.corners.count == n) {
    plane = MakeWithNotedTurn(*points, corners, note.frame);
    return;
  }
  plane = PolPlane::Make(*points, corners, true, true, false, noted ? &note.frame : nullptr, false);
}

void Pol::Alloc2d(const CSys<double>& cs) {
  plane = PolPlane::Make(*points, corners, true, true, true, &cs, false);
}

int Pol::CalcNearestPntI(const Vec3<double>& p) const {
  int best = -1;
  double bestD = 0;
  for (int i = 0; i < corners.count; ++i) {
    const double d = (P(i) - p).LenSq();
    if (best < 0 || d < bestD) {
      best = i;
      bestD = d;
    }
  }
  return best;
}

int Pol::calculateNearestEdgIndex(const Vec3<double>& p) const {
  const int n = corners.count;
  int best = -1;
  double bestD = 0;
  for (int i = 0; i < n; ++i) {
    const double d = DistPntEdg(p, P(i), P((i + 1) % n));
    if (best < 0 || d < bestD) {
      best = i;
      bestD = d;
    }
  }
  return best;
}

void Pol::CalculatePolCenter(Vec3<double>& out) const {
  if (corners.count == 0) return;
  Vec3<double> sum;
  for (int i = 0; i < corners.count; ++i) sum += P(i);
  out = sum / static_cast<double>(corners.count);
}

bool Pol::CalculatePolCorner(Vec3<double>& out, const CSys<double>& cs) const {
  if (corners.count == 0) return false;
  const Vec3<double> d = cs.I + cs.J;
  const double l2 = d.Dot(d);
  int best = 0;
  double bestV = 0;
  for (int i = 0; i < corners.count; ++i) {
    const double v = l2 > 0 ? (P(i) - cs.origin).Dot(d) / l2 : 0;
    if (i == 0 || v < bestV) {
      best = i;
      bestV = v;
    }
  }
  out = P(best);
  return true;
}

double Pol::CalcPlanarDist() const {
  const int n = corners.count;
  if (n <= 3) return 0;
  Vec3<double> nrm;
  if (!CornerNormal(nrm, *points, corners)) return 0;
  const double l2 = nrm.Dot(nrm);
  if (l2 <= 0) return 0;
  double worst = 0;
  for (int i = 2; i <= n - 2; ++i) {
    const double d = std::abs((P(i) - P(0)).Dot(nrm)) / l2;
    if (d > worst) worst = d;
  }
  return worst;
}

void Pol::CalculatePnt2PolDist(double& da, double& db, const Vec3<double>& a,
                               const Vec3<double>& b) const {
  da = db = std::numeric_limits<double>::max();
  const int n = corners.count;
  if (n < 3) return;
  DynamicArray<int> turned(corners);
  for (int r = 0; r < n; ++r) {
    Vec3<double> nrm;
    if (CornerNormal(nrm, *points, turned)) {
      da = (a - P(0)).Dot(nrm);
      db = (b - P(0)).Dot(nrm);
      return;
    }
    ArrayShiftFnc(turned.items, n);
  }
}

void Pol::CalcEdgCent(int i, Vec3<double>& out) const {
  const int n = corners.count;
  if (i < 0 || i >= n) return;
  out = (P(i) + P((i + 1) % n)) * 0.5;
}

void Pol::CalcEdgTan(Vec3<double>& out, int i) const {
  const int n = corners.count;
  if (i < 0 || i >= n) return;
  out = (P((i + 1) % n) - P(i)).Unit();
}

double Pol::CalculateEdg_t(int i, const Vec3<double>& p) const {
  const int n = corners.count;
  if (i < 0 || i >= n) return 0;
  const Vec3<double> d = P((i + 1) % n) - P(i);
  const double l2 = d.Dot(d);
  if (l2 <= 0) return 0;
  const double t = (p - P(i)).Dot(d) / l2;
  return t < 0 ? 0 : t > 1 ? 1 : t;
}

bool Pol::CalcEdgPerpOut(BRay<double>& out, int i, double t) const {
  const int n = corners.count;
  if (!plane.Obj() || plane->IsEmpty() || i < 0 || i >= n) return false;
  const Vec3<double> a = P(i);
  const Vec3<double> d = P((i + 1) % n) - a;
  const Vec3<double> tan = d.Unit();
  const Vec3<double>& nrm = plane->frame.K;
  out.origin = a + d * t;
  out.dir = plane->orient ? RightCross(nrm, tan) : RightCross(tan, nrm);
  return true;
}

bool Pol::IsJumperEdg(int i, int j) const {
  const int n = corners.count;
  if (i < 0 || j < 0 || i >= n || j >= n) return false;
  const int a = corners.items[i], b = corners.items[(i + 1) % n];
  const int c = corners.items[j], d = corners.items[(j + 1) % n];
  return (a == c && b == d) || (a == d && b == c);
}

void Pol::GetEdgMultiEdg(DynamicArray<int>& out, int i) const {
  for (int j = 0; j < corners.count; ++j)
    if (IsJumperEdg(i, j)) out.Add(j, 2);
}

bool Pol::checkEdgeDirection(int a, int b, int i) const {
  const int n = corners.count;
  if (i < 0 || i >= n) return false;
  return corners.items[i] == a && corners.items[(i + 1) % n] == b;
}

bool Pol::roundPntToEdgePoints(int& pnt, int& corner, Vec3<double>*, const Vec3<double>& p, int i,
                               double tol) const {
  const int n = corners.count;
  if (i < 0 || i >= n) return false;
  for (const int c : {i, (i + 1) % n}) {
    const Vec3<double> d = P(c) - p;
    if (std::abs(d.x) < tol && std::abs(d.y) < tol && std::abs(d.z) < tol) {
      pnt = corners.items[c];
      corner = c;
      return true;
    }
  }
  return false;
}

void Pol::CalcTriple(DynamicArray<Vec3<int>>* byPoint, DynamicArray<Vec3<int>>* byCorner) {
  if (!plane.Obj()) Alloc2d();
  PolPlane& f = *plane;
  if (f.IsEmpty()) return;
  if (!f.orientKnown) {
    f.orient = CalcAcwOrient2dFnc<double>(f.corners);
    f.orientKnown = true;
  }
  TriplePolygon<double>(byPoint, byCorner, f.corners, corners, f.orient);
}

void Pol::Flip() {
  FlipPolNorm<int>(corners);
  plane.ResetObj();
}

bool Pol::AlignPol(const Vec3<double>& dir) {
  const int n = corners.count;
  if (n < 3) return false;
  // Rotation r puts corner (n - r) mod n first; its corner normal is that of
  // the first, second and last corners of the turned list. Read in place,
  // one pass finds the best rotation (turning a copy once per rotation cost
  // n per rotation).
  const int* c = corners.items;
  int best = -1;
  double bestA = 0;
  Vec3<double> bestN;
  for (int r = 0; r < n; ++r) {
    const int k = (n - r) % n;
    Vec3<double> nrm;
    if (CalcSurfNormFnc<double>(nrm, PointPosition(*points, c[k]), PointPosition(*points, c[(k + 1) % n]),
                                PointPosition(*points, c[(k + n - 1) % n]), 0.001)) {
      const double d = nrm.Angle(dir);
      const double folded = std::min(d, std::abs(d - std::numbers::pi));
      if (best < 0 || folded < bestA) {
        best = r;
        bestA = folded;
        bestN = nrm;
      }
    }
  }
  if (best < 0) return false;
  if (best > 0) {
    ArrayShiftFnc(corners.items, n, best);
    plane.ResetObj();
  }
  if (bestN.Angle(dir) > std::numbers::pi / 2) Flip();
  return true;
}

int Pol::AlignPolToPol(const Pol& other, int i, int j) {
  const int n = corners.count, m = other.corners.count;
  if (!plane.Obj() || !other.plane.Obj() || i < 0 || i >= n || j < 0 || j >= m) return 0;
  const bool same = corners.items[i] == other.corners.items[j] &&
                    corners.items[(i + 1) % n] == other.corners.items[(j + 1) % m];
  const bool turns = plane->orient != other.plane->orient;
  if (same == turns) return 0;
  Flip();
  return 1;
}

void Pol::IncludePicks(const Container<ItemObj<int, ItemObj<int, PolPick<double>>>>& picks) {
  const int n = corners.count;
  if (n == 0) return;
  DynamicArray<int> out(RoomFor{n + picks.count});
  DynamicArray<int> onEdge;
  for (int j = 0; j < n; ++j) {
    out.Add(corners.items[j], n);
    onEdge.Reset();
    for (int k = 0; k < picks.count; ++k) {
      const ItemObj<int, ItemObj<int, PolPick<double>>>* e = picks.items[k];
      if (!e || e->key != j) continue;
      const double t = e->obj.obj.EdgT();
      if (t == 0 || t == 1 || t == -1 || t == std::numeric_limits<double>::max() || !(t == t))
        continue;
      if (e->obj.key < 0 || e->obj.key >= points->pnt.count) continue;
      onEdge.Add(k, 4);
    }
    // Few picks per edge: an insertion sort by parameter keeps equal ones
    // in list order.
    for (int a = 1; a < onEdge.count; ++a) {
      const int v = onEdge.items[a];
      const double tv = picks.items[v]->obj.obj.EdgT();
      int b = a;
      for (; b > 0 && picks.items[onEdge.items[b - 1]]->obj.obj.EdgT() > tv; --b)
        onEdge.items[b] = onEdge.items[b - 1];
      onEdge.items[b] = v;
    }
    for (int a = 0; a < onEdge.count; ++a) out.Add(picks.items[onEdge.items[a]]->obj.key, n);
  }
  if (out.count == n) return;
  corners = out;
  plane.ResetObj();
  SetBox();
}

void Pol::FlattenPolygon() {
  if (!plane.Obj() || plane->IsEmpty()) return;
  const Vec3<double> o = plane->frame.origin;
  const Vec3<double> nrm = plane->frame.K;
  for (int i = 0; i < corners.count; ++i) {
    Vec3<double>& p = points->pnt.items[corners.items[i]].pos;
    p -= nrm * (p - o).Dot(nrm);
  }
  plane.ResetObj();
  SetBox();
}

bool Pol::MergePolPointsBB(const BBox<double>& area, const DynamicArray<int>& refs, double tol) {
  if (!box.IsBoxOverlap(area, tol)) return false;
  if (!points->Merge(refs, corners, tol)) return false;
  plane.ResetObj();
  SetBox();
  return true;
}

bool Pol::MergePolPointsBB(const BBox<double>& area, const DynamicGrid<int>& refs, double tol) {
  if (!box.IsBoxOverlap(area, tol)) return false;
  if (!points->Merge(refs, corners, tol)) return false;
  plane.ResetObj();
  SetBox();
  return true;
}
