#pragma once
// Polygon2D<P, T>: one ring of polygon corners laid into a frame of its
// plane, with the ring's turn, its 2-D box and a box per edge, so inside
// tests, crossings and hole bridging run on plain 2-D data. Beside it the
// free 2-D ring routines: point in ring with an on-edge band, crossings of
// an open segment, and the n-gon shape ratios that choose how an n-gon is
// split.
//
// The frame made from a ring is left-handed: origin P0, Z the corner normal
// unit((P1 - P0) x (Pn-1 - P0)), X = unit(P1 - P0), Y = X x Z. A ring that
// turns anticlockwise about its normal is therefore clockwise in 2-D.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/math/Interval.h"
#include "foundation/math/PlanarPredicates.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/BTopo.h"

template <class P, class T>
class Polygon2D {
 public:
  VectorArray<Vec2<T>, T> corners;   // ring order; fixed size: its block holds edgeBoxes too
  CSys<T> frame;
  bool orientKnown = false;
  bool orient = false;                // anticlockwise in 2-D; only while orientKnown
  BBox2D<T> box;
  // Where the turn was worked out by the count CalcAcwOrient2dCounting
  // takes over all the corners as they are laid (rings of 32 corners or
  // more, not one reversed after it): its crossings, so that a ring joined
  // from this one's runs is counted without walking them again.
  bool turnCounted = false;
  int turnCrossings = 0;
  DynamicArray<BBox2D<T>> edgeBoxes;  // edge j runs from corner j to corner j + 1 (cyclic)
  DynamicArray<int>* ring = nullptr;  // the indices the form was made from; not owned

  // Lays `ring` (point indices of `points`) into its plane. Flags:
  //  outline    the ring is an outline: with orientWork its turn is computed
  //             and marked known;
  //  orientWork without outline, a ring turning like `refOrient` in 2-D is
  //             reversed behind its first corner (ring and 2-D corners), so
  //             a hole runs against its outline; the turn stays unknown;
  //  align      with outline and a frame, the ring is first turned and
  //             flipped to agree with the frame's normal.
  // Without `frame` the frame comes from the first, second and last corner.
  // A ring of fewer than two corners, of two without a frame, or naming a
  // point `points` lacks gives an empty form (no corners, null ring).
  Polygon2D(const P& points, DynamicArray<int>& ring, bool outline, bool orientWork, bool align,
            const CSys<T>* frame, bool refOrient)
      : Polygon2D(points, ring, outline, orientWork, align, frame, refOrient, nullptr) {}
  Polygon2D(const Polygon2D&) = default;
  Polygon2D& operator=(const Polygon2D&) = delete;
  virtual ~Polygon2D() = default;

  // The same form on the heap with its 2-D corners and edge boxes in the
  // object's own block: one allocation instead of two. Owned by the caller.
  static Polygon2D* Make(const P& points, DynamicArray<int>& ring, bool outline, bool orientWork, bool align,
                         const CSys<T>* frame, bool refOrient);
  // A heap copy, owned by the caller, in one block like Make's.
  Polygon2D* Clone() const;
  // Make's form laid into memory the caller keeps (scratch reused from call
  // to call): mem holds BlockBytes(ring.count) bytes, aligned as
  // std::max_align_t. Nothing is allocated; the caller ends the form with
  // ~Polygon2D() (never delete) before it reuses or frees mem.
  static Polygon2D* MakeAt(void* mem, const P& points, DynamicArray<int>& ring, bool outline, bool orientWork,
                           bool align, const CSys<T>* frame, bool refOrient);
  // The bytes of MakeAt's block for a ring of n corners, a multiple of
  // alignof(std::max_align_t), so blocks can be laid one after another.
  static std::size_t BlockBytes(int n);

  // Forms on the heap come from malloc, so the one-block ones and the plain
  // ones are freed alike by delete.
  static void* operator new(std::size_t size);
  static void operator delete(void* p) noexcept;
  bool IsEmpty() const { return ring == nullptr; }

  // Odd-even count of the crossings of the open segment from p to a point
  // beyond the box in a skewed direction (1000 : 1234 times tol), so the
  // segment rarely meets a corner. A corner itself is outside; a point on
  // an edge has no band of its own. An empty form holds nothing.
  bool IsPntInsidePolygon2D(const Vec2<T>& p, T tol) const;
  // The inner angle at corner i (0..2 pi) by the ring's known turn; the
  // turn is read, not computed: meant for outline forms.
  T CalculateInnerAngle(int i) const;
  void CalculateInnerAngles(DynamicArray<T>& out) const;

 private:
  // With arrays null the corners get a heap block of their own (holding the
  // edge boxes too); otherwise they are laid into arrays, which lives as
  // long as the object and is freed with it.
  Polygon2D(const P& points, DynamicArray<int>& ring, bool outline, bool orientWork, bool align,
            const CSys<T>* frame, bool refOrient, char* arrays);
  Polygon2D(const Polygon2D& src, char* arrays);
};

// The point-in-ring test with an on-edge band is IsPntInPolygonFnc of the
// planar predicates; it takes the 2-D corners as they are.

// The number of ring edges the open segment a-b crosses. The ends of a-b
// are excluded by the band g = tol / |a - b|; a crossing that meets a
// corner (within tol / |edge| of it) counts once, the wrap from the last
// edge to edge 0 included. Parallel edges (determinant below 1e-10) and a
// segment shorter than 1e-10 cross nothing.
template <class T>
int IntersectPolygonOpenEdge2D(const VectorArray<Vec2<T>, T>& ring,
                               const DynamicArray<BBox2D<T>>& edgeBoxes, const Vec2<T>& a,
                               const Vec2<T>& b, T tol);

// The count above with its bands given: a crossing counts when its
// parameter along a-b lies in [band, 1 - band], an edge is tested only when
// its box lies within boxTol of the segment's box, and the corner band along
// edge j is tol / edgeLens[j] (tol / the 2-D edge length when edgeLens is
// null). Both counts share this walk, so they agree on corners.
template <class T>
int CountOpenEdgeCrossings2D(const VectorArray<Vec2<T>, T>& ring, const DynamicArray<BBox2D<T>>& edgeBoxes,
                             const Vec2<T>& a, const Vec2<T>& b, T tol, T band, T boxTol,
                             const T* edgeLens);

// One edge u-v of that walk (box edgeBox) against the segment from a along
// d (box segBox): true when the walk counts a crossing there before its
// corner rule, s then the crossing's parameter along the edge. Shared by
// the count and by callers that only ask whether any edge is crossed, so
// both decide alike to the last bit.
template <class T>
inline bool OpenEdgeCrossingAt2D(const Vec2<T>& u, const Vec2<T>& v, const BBox2D<T>& edgeBox, const Vec2<T>& a,
                                 const Vec2<T>& d, const BBox2D<T>& segBox, T band, T boxTol, T& s) {
  // edgeBox.IsBoxOverlap(segBox, boxTol), written out to stay inline.
  if (segBox.min.x - boxTol > edgeBox.max.x || edgeBox.min.x - boxTol > segBox.max.x ||
      segBox.min.y - boxTol > edgeBox.max.y || edgeBox.min.y - boxTol > segBox.max.y)
    return false;
  const Vec2<T> w = v - u;
  const T D = d.y * w.x - w.y * d.x;
  if (std::abs(D) < T(1e-10)) return false;
  // a + t d = u + s w, solved by Cramer's rule.
  const Vec2<T> r = u - a;
  const T t = (w.x * r.y - w.y * r.x) / D;
  s = (d.x * r.y - d.y * r.x) / D;
  return !(t < band || t > T(1) - band || s < T(0) || s > T(1));
}

// The n-gon shape ratios (NGonRatioUniform, NGonRatioQUADTRI_90DEG) live
// with the polygon splitting that chooses pieces by them.

// A new malloc'd buffer of n entries, entry j = data[order[j]]; the old
// buffer is freed and count and capacity become n. An order entry outside
// 0 .. count - 1 changes nothing and answers data.
int* RepositionArrayFnc(int* data, int& count, int& capacity, const int* order, int n);

// Removes every record whose owner (a SIEP's item, a CSP's curve) is v,
// scanning from the last record to the first and moving the current last
// record into each freed place (order not kept). Instantiated for
// DynamicArray<SIEP> and DynamicArray<CSP> with an int owner.
template <class L, class V>
void DeleteItemOccurCont(L& list, const V& v);
