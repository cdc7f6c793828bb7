#include "geometry/mesh/Polygon2D.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>
#include <numbers>
#include <type_traits>

#include "foundation/containers/ElementPool.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/PolOutline.h"
#include "geometry/mesh/Points.h"

#include "foundation/math/Sse2.h"

// The register forms load and store a corner's two coordinates at once.
static_assert(sizeof(Vec2<double>) == 2 * sizeof(double));

namespace {

// From this many corners a form keeps its turn count (turnCrossings).
constexpr int kKeepTurnFrom = 32;

// Bytes of n 2-D corners rounded up so the edge boxes behind them are
// aligned, and of n edge boxes.
template <class T>
std::size_t CornerBytes(int n) {
  const std::size_t boxAlign = alignof(BBox2D<T>);
  return (sizeof(Vec2<T>) * static_cast<std::size_t>(n) + boxAlign - 1) / boxAlign * boxAlign;
}

template <class T>
std::size_t BoxBytes(int n) {
  return sizeof(BBox2D<T>) * static_cast<std::size_t>(n);
}

// Where the arrays start behind a form object in its one block.
template <class F, class T>
constexpr std::size_t HeadBytes() {
  constexpr std::size_t a = alignof(Vec2<T>) > alignof(BBox2D<T>) ? alignof(Vec2<T>) : alignof(BBox2D<T>);
  return (sizeof(F) + a - 1) / a * a;
}

void* MallocOrThrow(std::size_t bytes) {
  void* p = std::malloc(bytes > 0 ? bytes : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

#ifdef ZARVO_SSE2
// CalcPntWorldToCs with the two axes side by side: each lane takes the same
// products and sums in the same order, so the corners keep their bits.
struct FramePd {
  __m128d ox, oy, oz, ax, ay, az;
  explicit FramePd(const CSys<double>& f)
      : ox(_mm_set1_pd(f.origin.x)),
        oy(_mm_set1_pd(f.origin.y)),
        oz(_mm_set1_pd(f.origin.z)),
        ax(_mm_set_pd(f.J.x, f.I.x)),
        ay(_mm_set_pd(f.J.y, f.I.y)),
        az(_mm_set_pd(f.J.z, f.I.z)) {}
  __m128d operator()(const Vec3<double>& p) const {
    // x and y taken off the origin in one step, then each spread over both
    // lanes: the same differences.
    const __m128d dxy = _mm_sub_pd(_mm_loadu_pd(&p.x), _mm_unpacklo_pd(ox, oy));
    const __m128d dx = _mm_unpacklo_pd(dxy, dxy);
    const __m128d dy = _mm_unpackhi_pd(dxy, dxy);
    const __m128d dz = _mm_sub_pd(_mm_set1_pd(p.z), oz);
    return _mm_add_pd(_mm_add_pd(_mm_mul_pd(ax, dx), _mm_mul_pd(ay, dy)), _mm_mul_pd(az, dz));
  }
};

// Edge j's box from its ends u and v, both coordinates in one register.
// min(v, u) and max(v, u) answer v where v < u (v > u) and u otherwise, as
// AddPnt's comparisons do, NaN and signed zeros alike, so the boxes keep
// their bits.
inline void EdgeBoxPd(BBox2D<double>* eb, int j, __m128d u, __m128d v) {
  BBox2D<double> e;
  e.isSet = true;
  _mm_storeu_pd(&e.min.x, _mm_min_pd(v, u));
  _mm_storeu_pd(&e.max.x, _mm_max_pd(v, u));
  new (&eb[j]) BBox2D<double>(e);
}

// The box (all) and edge boxes (eb) of a ring of n corners, the first
// first and corner j at(j): the box grown corner by corner in ring order
// (SetPntArray), edge j from corner j to corner j + 1, the closing edge,
// which adds no corner to the box, last.
template <class At>
[[gnu::always_inline]] inline void RingBoxesPd(__m128d first, int n, const At& at, BBox2D<double>* eb,
                                               BBox2D<double>& all) {
  __m128d lo = first, hi = first, u = first;
  int j = 1;
  // Two corners a round, so that one corner's values pass to the next
  // without register moves; two such rounds a loop step.
#pragma GCC unroll 2
  for (; j + 1 < n; j += 2) {
    const __m128d v = at(j);
    EdgeBoxPd(eb, j - 1, u, v);
    lo = _mm_min_pd(v, lo);
    hi = _mm_max_pd(v, hi);
    const __m128d w = at(j + 1);
    EdgeBoxPd(eb, j, v, w);
    lo = _mm_min_pd(w, lo);
    hi = _mm_max_pd(w, hi);
    u = w;
  }
  for (; j < n; ++j) {
    const __m128d v = at(j);
    EdgeBoxPd(eb, j - 1, u, v);
    lo = _mm_min_pd(v, lo);
    hi = _mm_max_pd(v, hi);
    u = v;
  }
  EdgeBoxPd(eb, n - 1, u, first);
  _mm_storeu_pd(&all.min.x, lo);
  _mm_storeu_pd(&all.max.x, hi);
}

// The 2-D corners of the n points at[idx[i]] laid into out, with their edge
// boxes (eb) and the box (all), each grown as its corner is made (as
// RingBoxesPd grows them). Out of line, where the loop keeps its values in
// registers.
[[gnu::noinline]] void LayCornersAndBoxesPd(const CSys<double>& frame, const Pnt<double>* at, const int* idx,
                                            int n, Vec2<double>* out, BBox2D<double>* eb, BBox2D<double>& all) {
  const FramePd toCs(frame);
  const auto lay = [&](int j) {
    const __m128d v = toCs(at[idx[j]].pos);
    _mm_storeu_pd(&out[j].x, v);
    return v;
  };
  RingBoxesPd(lay(0), n, lay, eb, all);
}
#endif

}  // namespace

template <class P, class T>
void* Polygon2D<P, T>::operator new(std::size_t size) {
  return MallocOrThrow(size);
}

template <class P, class T>
void Polygon2D<P, T>::operator delete(void* p) noexcept {
  std::free(p);
}

template <class P, class T>
Polygon2D<P, T>* Polygon2D<P, T>::Make(const P& points, DynamicArray<int>& r, bool outline, bool orientWork,
                                       bool align, const CSys<T>* cs, bool refOrient) {
  const std::size_t head = HeadBytes<Polygon2D, T>();
  char* mem = static_cast<char*>(MallocOrThrow(head + CornerBytes<T>(r.count) + BoxBytes<T>(r.count)));
  return ::new (mem) Polygon2D(points, r, outline, orientWork, align, cs, refOrient, mem + head);
}

template <class P, class T>
std::size_t Polygon2D<P, T>::BlockBytes(int n) {
  constexpr std::size_t a = alignof(std::max_align_t);
  const std::size_t bytes = HeadBytes<Polygon2D, T>() + CornerBytes<T>(n) + BoxBytes<T>(n);
  return (bytes + a - 1) / a * a;
}

template <class P, class T>
Polygon2D<P, T>* Polygon2D<P, T>::MakeAt(void* mem, const P& points, DynamicArray<int>& r, bool outline,
                                         bool orientWork, bool align, const CSys<T>* cs, bool refOrient) {
  char* block = static_cast<char*>(mem);
  return ::new (block) Polygon2D(points, r, outline, orientWork, align, cs, refOrient, block + HeadBytes<Polygon2D, T>());
}

template <class P, class T>
Polygon2D<P, T>* Polygon2D<P, T>::Clone() const {
  const std::size_t head = HeadBytes<Polygon2D, T>();
  char* mem = static_cast<char*>(
      MallocOrThrow(head + CornerBytes<T>(corners.count) + BoxBytes<T>(edgeBoxes.count)));
  return ::new (mem) Polygon2D(*this, mem + head);
}

template <class P, class T>
Polygon2D<P, T>::Polygon2D(const Polygon2D& src, char* arrays)
    : frame(src.frame),
      orientKnown(src.orientKnown),
      orient(src.orient),
      box(src.box),
      turnCounted(src.turnCounted),
      turnCrossings(src.turnCrossings),
      ring(src.ring) {
  // Laid out as the constructor lays its own block; neither array owns it
  // (no capacity), the object's block does.
  const int nc = src.corners.count, ne = src.edgeBoxes.count;
  if (nc > 0) {
    corners.items = reinterpret_cast<Vec2<T>*>(arrays);
    for (int i = 0; i < nc; ++i) new (&corners.items[i]) Vec2<T>(src.corners.items[i]);
    corners.count = nc;
  }
  if (ne > 0) {
    edgeBoxes.items = reinterpret_cast<BBox2D<T>*>(arrays + CornerBytes<T>(nc));
    for (int j = 0; j < ne; ++j) new (&edgeBoxes.items[j]) BBox2D<T>(src.edgeBoxes.items[j]);
    edgeBoxes.count = ne;
  }
}

// Inlined into Make and MakeAt: small rings feel the call.
template <class P, class T>
[[gnu::always_inline]] inline Polygon2D<P, T>::Polygon2D(const P& points, DynamicArray<int>& r, bool outline,
                                                         bool orientWork, bool align, const CSys<T>* cs,
                                                         bool refOrient, char* arrays) {
  const int n = r.count;
  if (n <= 1 || (n == 2 && !cs)) return;
  // One unsigned comparison per corner tells both bounds. From a few
  // corners on they are taken over every corner without a branch, so that
  // they run side by side; a small ring's setting up of that costs more.
  const unsigned have = static_cast<unsigned>(PointCount(points));
  if (n < 16) {
    for (int i = 0; i < n; ++i)
      if (static_cast<unsigned>(r.items[i]) >= have) return;
  } else {
    unsigned outside = 0;
    for (int i = 0; i < n; ++i) outside |= static_cast<unsigned>(r.items[i]) >= have ? 1u : 0u;
    if (outside != 0) return;
  }

  if (cs)
    frame = *cs;
  else
    frame.AllocPol(PointPosition(points, r.items[0]), PointPosition(points, r.items[1]),
                   PointPosition(points, r.items[n - 1]));
  if (outline && align && cs) {
    int rotations = 0;
    AlignPolNorm<T>(rotations, points, r, frame.K);
  }

  // The 2-D corners and the edge boxes share one block: their own, owned
  // (and freed) by corners, or the object's (then neither array has a
  // capacity). edgeBoxes never has a capacity of its own. Neither array is
  // resized after this constructor (a default copy gets blocks of its own).
  const std::size_t cornerBytes = CornerBytes<T>(n);
  char* block = arrays;
  corners.capacity = 0;
  if (block == nullptr) {
    block = static_cast<char*>(MallocOrThrow(cornerBytes + BoxBytes<T>(n)));
    corners.capacity = n;
  }
  corners.items = reinterpret_cast<Vec2<T>*>(block);
  corners.count = n;
  edgeBoxes.items = reinterpret_cast<BBox2D<T>*>(block + cornerBytes);
  BBox2D<T> all;
  all.isSet = true;
  // The boxes are grown as the corners are made. A hole's corners may
  // still be reversed once its turn is known, and its edges with them: its
  // boxes are then grown again over the reversed ring (most holes come in
  // the turn they keep, and pay nothing more).
  bool boxed = false;
#ifdef ZARVO_SSE2
  if constexpr (std::is_same_v<T, double>) {
    // In locals: the stores could otherwise reach the lists' pointers (the
    // boxes' table pointers among them).
    LayCornersAndBoxesPd(frame, points.pnt.items, r.items, n, corners.items, edgeBoxes.items, all);
    boxed = true;
  } else
#endif
  {
    for (int i = 0; i < n; ++i) frame.CalcPntWorldToCs(corners.items[i], PointPosition(points, r.items[i]));
  }

  if (orientWork) {
    // Only rings of some size keep their count: a ring joined from small
    // ones is counted again at as little cost.
    bool acw = false;
    if constexpr (std::is_same_v<T, double>) {
      if (n >= kKeepTurnFrom)
        acw = CalcAcwOrient2dCounting(corners, turnCounted, turnCrossings);
      else
        acw = CalcAcwOrient2dFnc<T>(corners);
    } else {
      acw = CalcAcwOrient2dFnc<T>(corners);
    }
    if (outline) {
      orient = acw;
      orientKnown = true;
    } else if (acw == refOrient) {
      turnCounted = false;
      boxed = false;
      FlipPolNorm<T>(r);
      for (int a = 1, b = n - 1; a < b; ++a, --b) {
        const Vec2<T> t = corners.items[a];
        corners.items[a] = corners.items[b];
        corners.items[b] = t;
      }
    }
  }

  if (!boxed) {
    // The box (SetPntArray: grown corner by corner in ring order) and each
    // edge's box (its first end widened to its second, as AddPnt does) in
    // one pass, in locals: the edge boxes share the corners' block, so
    // stores through them would otherwise reload every corner.
    // The closing edge, which adds no corner to the box, comes last.
    const Vec2<T>* c = corners.items;
    BBox2D<T>* const eb = edgeBoxes.items;
#ifdef ZARVO_SSE2
    if constexpr (std::is_same_v<T, double>) {
      const auto load = [c](int j) { return _mm_loadu_pd(&c[j].x); };
      RingBoxesPd(load(0), n, load, eb, all);
    } else
#endif
    {
      const auto edgeBox = [eb](int j, const Vec2<T>& u, const Vec2<T>& v) {
        BBox2D<T> e;
        e.isSet = true;
        e.min = e.max = u;
        e.AddPnt(v);
        new (&eb[j]) BBox2D<T>(e);
      };
      all.min = all.max = c[0];
      Vec2<T> u = c[0];
      for (int j = 0; j + 1 < n; ++j) {
        const Vec2<T> v = c[j + 1];
        edgeBox(j, u, v);
        all.AddPnt(v);
        u = v;
      }
      edgeBox(n - 1, u, c[0]);
    }
  }
  box = all;
  edgeBoxes.count = n;
  ring = &r;
}

template <class P, class T>
bool Polygon2D<P, T>::IsPntInsidePolygon2D(const Vec2<T>& p, T tol) const {
  if (corners.count < 2) return false;
  const Vec2<T> far(box.max.x + T(1000) * tol, box.max.y + T(1234) * tol);
  const int crossings = IntersectPolygonOpenEdge2D<T>(corners, edgeBoxes, p, far, tol);
  if (crossings % 2 == 0) return false;
  for (int i = 0; i < corners.count; ++i)
    if (corners.items[i] == p) return false;
  return true;
}

template <class P, class T>
T Polygon2D<P, T>::CalculateInnerAngle(int i) const {
  const int n = corners.count;
  if (n < 3 || i < 0 || i >= n) return T(0);
  const Vec2<T>& a = corners.items[(i + n - 1) % n];
  const Vec2<T>& b = corners.items[i];
  const Vec2<T>& c = corners.items[(i + 1) % n];
  const T angle = Angle3pnt2D(a, b, c);
  const Vec2<T> in = b - a;
  const Vec2<T> out = c - b;
  const T turn = in.x * out.y - in.y * out.x;
  const bool convex = orient ? turn >= T(0) : turn <= T(0);
  return convex ? angle : T(2) * std::numbers::pi_v<T> - angle;
}

template <class P, class T>
void Polygon2D<P, T>::CalculateInnerAngles(DynamicArray<T>& out) const {
  for (int i = 0; i < corners.count; ++i) out.Add(CalculateInnerAngle(i), corners.count);
}

template <class T>
int CountOpenEdgeCrossings2D(const VectorArray<Vec2<T>, T>& ring, const DynamicArray<BBox2D<T>>& edgeBoxes,
                             const Vec2<T>& a, const Vec2<T>& b, T tol, T band, T boxTol,
                             const T* edgeLens) {
  const int n = ring.count;
  const Vec2<T> d = b - a;
  const T len = d.Len();
  if (n < 2 || edgeBoxes.count < n || !(len >= T(1e-10))) return 0;
  BBox2D<T> segBox;
  segBox.Set2Pnt(a, b);

  int count = 0;
  int endOfEdge = -1;       // the last counted crossing lay at the end of this edge
  bool startOfFirst = false;  // a crossing at corner 0 was counted on edge 0
  for (int j = 0; j < n; ++j) {
    const Vec2<T>& u = ring.items[j];
    const Vec2<T>& v = ring.items[(j + 1) % n];
    T s = 0;
    if (!OpenEdgeCrossingAt2D<T>(u, v, edgeBoxes.items[j], a, d, segBox, band, boxTol, s)) continue;
    const T h = tol / (edgeLens ? edgeLens[j] : (v - u).Len());
    if (s < h) {
      if (endOfEdge == j - 1 && j > 0) continue;
      if (j == 0) startOfFirst = true;
    } else if (s > T(1) - h && j == n - 1 && startOfFirst) {
      // The same corner 0 crossing, met again from its other edge.
      continue;
    }
    ++count;
    endOfEdge = s > T(1) - h ? j : -1;
  }
  return count;
}

template <class T>
int IntersectPolygonOpenEdge2D(const VectorArray<Vec2<T>, T>& ring,
                               const DynamicArray<BBox2D<T>>& edgeBoxes, const Vec2<T>& a,
                               const Vec2<T>& b, T tol) {
  const T len = (b - a).Len();
  if (!(len >= T(1e-10))) return 0;
  const T g = tol / len;
  return CountOpenEdgeCrossings2D<T>(ring, edgeBoxes, a, b, tol, g, g, nullptr);
}

int* RepositionArrayFnc(int* data, int& count, int& capacity, const int* order, int n) {
  if (n < 0) return data;
  for (int j = 0; j < n; ++j)
    if (order[j] < 0 || order[j] >= count) return data;
  int* out = n > 0 ? static_cast<int*>(ElementPool::ArrayAlloc(sizeof(int) * static_cast<size_t>(n))) : nullptr;
  for (int j = 0; j < n; ++j) out[j] = data[order[j]];
  if (capacity > 0) ElementPool::ArrayFree(data);
  count = n;
  capacity = n;
  return out;
}

namespace {

int OccurOwner(const SIEP& r) { return r.item; }
int OccurOwner(const CSP& r) { return r.cur; }

}  // namespace

template <class L, class V>
void DeleteItemOccurCont(L& list, const V& v) {
  for (int i = list.count - 1; i >= 0; --i)
    if (OccurOwner(list.items[i]) == v) list.DeleteFast(i);
}

template void DeleteItemOccurCont<DynamicArray<SIEP>, int>(DynamicArray<SIEP>&, const int&);
template void DeleteItemOccurCont<DynamicArray<CSP>, int>(DynamicArray<CSP>&, const int&);

#define ZARVO_POLYGON2D(T)                                                                      \
  template class Polygon2D<Points<T>, T>;                                                       \
  template int IntersectPolygonOpenEdge2D<T>(const VectorArray<Vec2<T>, T>&,                    \
                                             const DynamicArray<BBox2D<T>>&, const Vec2<T>&,    \
                                             const Vec2<T>&, T);                         \
  template int CountOpenEdgeCrossings2D<T>(const VectorArray<Vec2<T>, T>&,                      \
                                           const DynamicArray<BBox2D<T>>&, const Vec2<T>&,      \
                                           const Vec2<T>&, T, T, T, const T*);

ZARVO_POLYGON2D(double)
ZARVO_POLYGON2D(float)
