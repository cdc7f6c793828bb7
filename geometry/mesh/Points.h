#pragma once
// Points<T>: the one point store that curves, surfaces, polygons and their
// control-point references index. Besides positions it keeps per point a
// state for the host writer, an interval into the point-topology table
// (which element corners use the point) and an interval into the table of
// UV entries. Its record lives inside every stored NURBS object.
//
// Indices are not checked against the container: a reference's point index,
// a remap table slot and a topology or UV interval must name entries that
// exist. The record reader is the exception: it refuses a record whose UV
// intervals do not lie inside the UV entries it read.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/containers/ObjectGrid.h"
#include "foundation/math/Interval.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/PRef.h"
#include "foundation/math/PntTopo.h"
#include "geometry/surfaces/PntUv.h"

struct st_GCoreVertex;
struct SurfPntTopo;
template <class V, class S>
class VectorArray;

// Point states.
enum : std::int32_t {
  PntStateInput = 0,    // taken unchanged from the element model's input; link = its index
  PntStateHost = 1,     // read from the host mesh; host handle set
  PntStateMoved = 2,    // a host point given a new position; handle kept
  PntStateNew = 3,      // not in the host yet
  PntStateWritten = 4,  // written during the current build; link = output vertex index
};

template <class T>
struct Pnt {
  Vec3<T> pos;
  std::int32_t state = PntStateNew;
  st_GCoreVertex* host = nullptr;  // the host vertex this point came from
  Interval topo;                   // run in the topology array
  Interval uv;                     // run in the UV array
  std::int32_t link = -1;          // the same point in another table, see the states

  // Drags the point to target as seen along axis: in a principal view the
  // coordinate along the view stays, in a free view all three follow. Only a
  // point taken from the input (it becomes moved) or a new point follows;
  // host and written points stay where they are.
  void Drag(const Vec3<T>& target, e_PAxis axis);
  // The calling thread's list of element corners at a point, emptied.
  static ObjectArray<SurfPntTopo>& SurfPtM_Reset();
};

template <class T>
class Points {
 public:
  DynamicArray<Pnt<T>> pnt;     // a point's index is its position here
  DynamicArray<PntTopo> topo;   // grouped per point; built by the NURBS object, never stored
  DynamicArray<PntUv<T>> uv;    // UV entries; each point and reference owns one run

  Points() = default;
  Points(const Points&) = delete;
  Points& operator=(const Points&) = delete;
  virtual ~Points() = default;

  // ---------------------------------------------------------- adding points
  // Each returns the new point's index; a full array grows by step.

  // A point at pos with the defaults of a new point (state 3, no handle,
  // no topology, no UV, link -1).
  int AddNewPoint(const Vec3<T>& pos, int step);
  // A copy of the whole record p.
  int AddPoint(const Pnt<T>& p, int step);
  // A point taken unchanged from the element model's input point `input`:
  // state 0, no handle, no topology or UV, link = input.
  int AddElemPoint(const Vec3<T>& pos, int input, int step);
  // AddNewPoint for each position, with the list's count as step.
  void AddPntPos(const VectorArray<Vec3<T>, T>& list);
  // AddNewPoint at list[order[k]] for each entry of order in turn, with
  // order's count as step; an entry naming no position of list adds
  // nothing.
  void AddPntPos(const VectorArray<Vec3<T>, T>& list, const DynamicArray<int>& order);
  // Copies of all of src's points, each made new (state 3, link -1); the
  // handle and both intervals stay as in src.
  void AddPntsAsNew(const Points& src);
  // Raises the capacity of the points by nPnt and of the UV entries by nUv
  // (each only when above 0); counts do not change.
  void EnlargeMem(int nPnt, int nUv);

  // ------------------------------------- missing points of references

  // A reference with point index exactly -1 gets a new point at its cached
  // position.
  void RefreshNoPnt(PntP<T>& r, int step);
  void RefreshNoPnt(PntPw<T>& r, int step);
  // For n references whose last `wrap` repeat the first ones (a periodic
  // curve; wrap < n): each of the first n - wrap without a point (negative
  // index) gets a new point (step n); then each trailing one still without
  // takes the point index of reference j mod (n - wrap).
  void RefreshNoPnt(ObjectArray<PntP<T>>& refs, int wrap);
  void RefreshNoPnt(ObjectArray<PntPw<T>>& refs, int wrap);
  // The same for a net of R x C references whose last wrapRows rows and
  // wrapCols columns repeat the first ones: new points inside, then the
  // closing columns and rows become whole copies of the ones they repeat.
  void RefreshNoPnt(ObjectGrid<PntP<T>>& net, int wrapRows, int wrapCols);
  void RefreshNoPnt(ObjectGrid<PntPw<T>>& net, int wrapRows, int wrapCols);

  // --------------------------------------- remapping from another container

  // Called on the destination. table has one slot per point of src, -1
  // while that point has not been copied. A reference with point index
  // i >= 0 takes table[i], after src's point i has been copied (AddPoint,
  // step) when the slot was -1; its remap state becomes -1. A reference
  // without a point is left alone.
  void RemapP(PntP<T>& r, DynamicArray<int>& table, const Points& src, int step);
  void RemapP(PntPw<T>& r, DynamicArray<int>& table, const Points& src, int step);
  // Every reference, with the reference count (R x C for a net) as step.
  void RemapP(ObjectArray<PntP<T>>& refs, DynamicArray<int>& table, const Points& src);
  void RemapP(ObjectArray<PntPw<T>>& refs, DynamicArray<int>& table, const Points& src);
  void RemapP(ObjectGrid<PntP<T>>& net, DynamicArray<int>& table, const Points& src);
  void RemapP(ObjectGrid<PntPw<T>>& net, DynamicArray<int>& table, const Points& src);
  // The same on a plain index, skipped when it is exactly -1.
  void RemapPntLegacy(int& index, DynamicArray<int>& table, const Points& src, int step);

  // ------------------------------------------------------------ UV entries

  // The first entry of UV set `set` in the reference's own run, else in its
  // point's run (a reference with a point), else {-1, (0, 0)}.
  PntUv<T> FindP_Pnt_Uv(const PRef<T>& r, int set) const;
  // Sets the uv of set `set` in run: in place when the run holds the set;
  // otherwise the run is copied to the end of the UV array with the new
  // entry after it and run names the copy (the old entries stay, unused).
  void AddUvToUvIntr(Interval& run, const Vec2<T>& uvValue, int set, int step);
  // Removes the entry of set `set` from run by moving the run's last entry
  // into its place; nothing when the run does not hold the set.
  void RemoveUvFromUvIntr(Interval& run, int set);

  // --------------------------------------------------------- topology

  // Index in the topology array of point p's first entry whose element,
  // loop, edge and position equal t's; -1 when none.
  int FindPntPtI(int p, const PntTopo& t) const;
  bool IsPntElemIncid(int p, int elem) const;
  bool IsPntElemIhEdgIncid(int p, int elem, int ih, int edge) const;

  // ---------------------------------------------------------- positions

  // Points a and b coincide: each coordinate differs by strictly less than
  // tol (a box test, not a distance; tol 0 never holds). Both indices must
  // name points of the container.
  bool Within(int a, int b, T tol) const;

  // The first point within tol of pos on each axis (strictly); -1 when none.
  int FindPntPos(const Vec3<T>& pos, T tol) const;
  // For each index a of refs (outer) and each entry of list (inner): an
  // entry naming another point within tol of a on each axis becomes a.
  // True when an entry changed; false at once for empty refs.
  bool Merge(const DynamicArray<int>& refs, DynamicArray<int>& list, T tol) const;
  bool Merge(const DynamicGrid<int>& refs, DynamicArray<int>& list, T tol) const;
  // For each pair j < k of list, in order: entry k, naming another point
  // within tol of entry j's, becomes entry j. True when an entry changed.
  // Costs a sort of the list and the pairs among the entries that have a
  // point within tol, not every pair; a tol of 0 or below changes nothing.
  bool MergeArr(DynamicArray<int>& list, T tol) const;
  // Positions multiplied component by component by f, or reduced by d; all
  // points, or those of run (cut to the points there are).
  void AritmeticMul(const Vec3<T>& f);
  void AritmeticMul(const Vec3<T>& f, const Interval& run);
  void AritmeticSub(const Vec3<T>& d);
  void AritmeticSub(const Vec3<T>& d, const Interval& run);

  // ---------------------------------------------------------- the record
  //
  // int32 N; N points of x, y, z (T each) and the UV interval (int32 first,
  // int32 count): 32 bytes for double, 20 for float; int32 M; M UV entries
  // of u, v (T each) and the set (int32): 20 and 12 bytes. State, handle,
  // topology and link are not stored. The version is not used.

  bool Export(MemBlockW& out) const;
  // Called on an empty container. Appends each point as new (state 3, no
  // handle, no topology, link -1) with its stored UV interval, then replaces
  // the UV entries by exactly the M stored ones. False at the first field
  // the stream cannot supply, for a count that is negative or needs more
  // bytes than are left, and when a point's UV interval that is not empty
  // ({-1, 0} and any count 0 are) does not lie inside the M entries; what
  // was read until then stays.
  bool Import(MemBlockR& in, double version);

 private:
  template <class R>
  void RefreshOne(R& r, int step);
  template <class R>
  void RefreshArray(ObjectArray<R>& refs, int wrap);
  template <class R>
  void RefreshGrid(ObjectGrid<R>& net, int wrapRows, int wrapCols);
  template <class R>
  void RemapOne(R& r, DynamicArray<int>& table, const Points& src, int step);
};

// The point-set hooks of the foundation's box, frame and list code.
template <class T>
int PointCount(const Points<T>& points) {
  return points.pnt.count;
}
template <class T>
const Vec3<T>& PointPosition(const Points<T>& points, int i) {
  return points.pnt.items[i].pos;
}
template <class T>
Vec3<T>& PointPosition(Points<T>& points, int i) {
  return points.pnt.items[i].pos;
}
// Sizes the points to n; new records get the defaults of a new point (their
// positions are the caller's to write).
template <class T>
void PointsReAlloc(Points<T>& points, int n) {
  const int old = points.pnt.count;
  points.pnt.ReAlloc(n);
  for (int i = old; i < n; ++i) points.pnt.items[i] = Pnt<T>();
}
template <class T>
void SetPointState(Points<T>& points, int i, int state) {
  points.pnt.items[i].state = state;
}
