#pragma once
// Pol: one polygon of the mesh model, a ring of corners that index a shared
// Points<double>, with the host identity it carries back (element, sketch
// colour, material, freeze mark) and two caches for fast tests: the box of
// its corners with a bubble, and an optional planar form of its outline.
//
// Edge i runs from corner i to corner (i + 1) mod count. A valid polygon has
// at least two corners and no consecutive corners on one point (the first
// and the last may); a point may appear at several other corners, as
// polygons with bridged holes pass through each bridge point twice. Every
// edit that changes the corners drops the planar form.
//
// Corner indices are the caller's to keep inside the point container: the
// allocators refuse a list naming a point the container lacks, the queries
// trust the stored corners.

#include <cstddef>
#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ElementPool.h"
#include "foundation/containers/ItemObj.h"
#include "foundation/math/BBox.h"
#include "foundation/math/BBubble.h"
#include "foundation/math/Vec.h"
#include "foundation/ownership/SObject.h"
#include "geometry/mesh/PolOutline.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/PntEdgParam.h"
#include "geometry/mesh/Polygon2D.h"
#include "geometry/DrawStyle.h"
#include "options/sets/tools/snap/SnapMask.h"

template <class T>
class CSys;
template <class T>
class BRay;
template <class T>
class PolPick;
template <class V, class S>
class VectorArray;
template <class T>
class BaseSegment;
struct PPI;
template <class T>
class BaseViewport;
template <class T>
class Event;
template <class T>
class SSlave;
class Hnd;
class Wrap;

using PolPlane = Polygon2D<Points<double>, double>;

// s and t: where the lines a-b and p-q cross, along each; true when
// -u <= s <= 1 + u and -v <= t <= 1 + v. Parallel lines: false.
bool intersectLines2D_inside(double& s, double& t, Vec2<double>& a, Vec2<double>& b, Vec2<double>& p,
                             Vec2<double>& q, double u, double v);
// Records the cut (s along the cutting segment, t along edge `edge` of the
// ring `corners`) unless it lies beyond the bands relTolAB, relTolEdge; a
// cut within relTolEdge of a corner takes that corner and is dropped when
// that corner is recorded already. a is not read.
void intersectPolygonEdge_template_addCut(Points<double>& pts, const int* corners, int n,
                                          DynamicArray<PNTEDGPARAMPARAM>& cuts, int edge, const Vec3<double>& a,
                                          double s, double t, double relTolAB, double relTolEdge);

class Pol {
 public:
  Points<double>* points;           // not owned
  std::int32_t elemI = -1;          // host polygon it came from; -1 for a new one
  std::int32_t sketchColor = -1;    // 0..12, -1 none
  std::int32_t material = -1;       // -1: the host writer uses the active surface
  std::int32_t freezeMark = -1;     // 0 for polygons made by freezing a surface
  DynamicArray<int> corners;        // point indices
  SObject<PolPlane> plane;          // owned, may be empty
  BBox<double> box;
  BBubble<double> bubble;

  Pol(Points<double>& pts, const int* list, int n);
  Pol(Points<double>& pts, const VectorArray<Vec3<double>, double>& positions);
  // AllocPol(loops, tol).
  Pol(Points<double>& pts, Container<DynamicArray<int>>& loops, double tol);
  // A copy of src over pts (which holds the same indices): identity,
  // corners, planar form, box and bubble. A src without corners, or one
  // naming a point pts lacks, gives an empty polygon.
  Pol(Points<double>& pts, const Pol& src) : Pol(pts, src, 0, pts.pnt.count) {}
  // The same over pts holding src's points from index shift on: each corner
  // is src's raised by shift. A src without corners, or one with a corner
  // below 0 or at limit or beyond (before the shift), gives an empty polygon.
  Pol(Points<double>& pts, const Pol& src, int shift, int limit);
  Pol(const Pol&) = delete;
  Pol& operator=(const Pol&) = delete;
  ~Pol() = default;

  // Polygons are made by the hundred thousand (a mesh read, an extrusion):
  // they come from blocks of many (ElementPool), not one heap allocation
  // each.
  static void* operator new(std::size_t size) { return ElementPool::New(size); }
  static void operator delete(void* p, std::size_t size) noexcept { ElementPool::Delete(p, size); }
  // For a walk in order over the n polygons of items: polygon i, with the
  // record of the polygon 32 ahead (with whole, its box and bubble too) and
  // the corners of the one 16 ahead fetched. The polygons of a large set
  // and their corner lists lie apart, so each would miss the cache on both.
  // (It answers the polygon so that the call is kept: a compiler may drop a
  // call that only fetches.)
  static Pol* FetchAhead(Pol* const* items, int i, int n, bool whole = false) {
    constexpr int kAhead = 16;
    if (i + 2 * kAhead < n && items[i + 2 * kAhead]) {
      const Pol* far = items[i + 2 * kAhead];
      __builtin_prefetch(&far->corners);
      if (whole) {
        __builtin_prefetch(&far->box.max);
        __builtin_prefetch(&far->bubble.radius);
      }
    }
    if (i + kAhead < n && items[i + kAhead]) __builtin_prefetch(items[i + kAhead]->corners.items);
    return items[i];
  }
  // delete of each of items[0..n) in order (empty slots passed over), the
  // polygons and their corner lists given back to the pools a batch at a
  // time rather than one lock each, which large sets otherwise spend much
  // of their freeing on.
  static void DeleteMany(Pol* const* items, int n);

  // Takes the corners, leaving out any corner equal to the one just stored
  // (the wrap from last to first is not checked), then sets box and bubble;
  // a polygon that had corners first loses them, its planar form and its
  // identity. False, the polygon unchanged, for fewer than two corners or a
  // corner naming no point of the container.
  bool AllocPol(const int* list, int n);
  // The positions become new points of the container, then AllocPol; fewer
  // than two positions are refused before any point is added.
  bool AllocPol(const VectorArray<Vec3<double>, double>& positions);
  // The first loop is the outline, the others are holes, bridged into one
  // ring (see AddPolHoles). A hole turning like the outline is reversed in
  // place in `loops`. Holes that bound no area (fewer than three distinct
  // points, zero area, points not finite) are left out, and so are holes
  // reaching outside the outline (a corner outside it, farther than tol
  // from its boundary). False when the outline is refused (nothing changes
  // then), or when a hole could not be bridged, was not finite or reached
  // outside: the polygon then holds the outline with the holes that were
  // bridged.
  bool AllocPol(Container<DynamicArray<int>>& loops, double tol);
  // Bridges the hole forms (laid into this outline's frame) into the corner
  // ring and drops the planar form; false when some hole could not be
  // reached, which is then left out.
  bool AddPolHoles(Container<PolPlane>& holes, double tol);
  // The same by the older jumper walk (AddPolHolesTemplate).
  void AddPolHolesLegacy(Container<PolPlane>& holes, double tol);
  // The outline form, in the frame of the first, second and last corner,
  // with its turn computed.
  void Alloc2d();
  // Bridged rings of this many corners or more have their turn counted from
  // their loops' counts, for Alloc2d to take.
  static constexpr int kTurnNoteFrom = 512;
  // The outline form in cs, after turning the corners to agree with cs's
  // normal (see AlignPolNorm).
  void Alloc2d(const CSys<double>& cs);
  PolPlane* Plane() const { return plane.Obj(); }

  void SetElemSketchMat(int elem, int sketch, int mat, int mark) {
    elemI = elem;
    sketchColor = sketch;
    material = mat;
    freezeMark = mark;
  }
  void SetElemSketchMat(const Pol& other) {
    SetElemSketchMat(other.elemI, other.sketchColor, other.material, other.freezeMark);
  }

  // ---------------------------------------------------------------- queries

  // The corner position (not the point index) nearest to p, the first of
  // equal distances; -1 without corners.
  int CalcNearestPntI(const Vec3<double>& p) const;
  // The edge whose closed segment lies nearest to p, the lowest index of
  // equal distances; -1 without corners.
  int calculateNearestEdgIndex(const Vec3<double>& p) const;
  // The mean of the corner positions; out unchanged without corners.
  void CalculatePolCenter(Vec3<double>& out) const;
  // The corner lowest along cs's I + J, measured from cs's origin; the first
  // of equal values. False without corners.
  bool CalculatePolCorner(Vec3<double>& out, const CSys<double>& cs) const;
  // How far the corners leave the plane of the first, second and last
  // corner; 0 for three corners or fewer or without that normal.
  double CalcPlanarDist() const;
  // Signed distances of a and b from the plane through the first corner.
  // The normal is the corner normal of the first rotation of the corner list
  // that has one; a polygon with no corner normal at all (every corner on
  // one line) has no plane, and both distances are the largest double, so
  // no segment is taken as lying in it.
  void CalculatePnt2PolDist(double& da, double& db, const Vec3<double>& a,
                            const Vec3<double>& b) const;
  void CalcEdgCent(int i, Vec3<double>& out) const;
  // Unit direction of edge i (zero for a zero-length edge).
  void CalcEdgTan(Vec3<double>& out, int i) const;
  // The parameter of p's projection on edge i, clamped to [0, 1]; 0 for a
  // zero-length edge.
  double CalculateEdg_t(int i, const Vec3<double>& p) const;
  // A ray in the polygon's plane square to edge i from its point at t,
  // pointing out of the polygon by the planar form's turn. False, out
  // unchanged, without a planar form.
  bool CalcEdgPerpOut(BRay<double>& out, int i, double t) const;
  // Edges i and j join the same two points, in either direction; false when
  // either is -1.
  bool IsJumperEdg(int i, int j) const;
  // Appends every edge, i included, joining the same two points as edge i.
  void GetEdgMultiEdg(DynamicArray<int>& out, int i) const;
  // Corner i holds a and the next corner holds b.
  bool checkEdgeDirection(int a, int b, int i) const;
  // p within tol (each axis, strictly) of corner i's point, else of corner
  // i + 1's: pnt and corner name it and the answer is true. The position
  // pointer is not used.
  bool roundPntToEdgePoints(int& pnt, int& corner, Vec3<double>* unused, const Vec3<double>& p,
                            int i, double tol) const;
  // Triangles of the polygon as point-index and corner-position triples;
  // the planar form is made (and its turn cached) when missing.
  void CalcTriple(DynamicArray<Vec3<int>>* byPoint, DynamicArray<Vec3<int>>* byCorner);

  // The box from the corner points and the bubble from the box.
  void RefreshBox() { SetBox(); }
  // RefreshBox for corners whose points are all finite, which the caller
  // knows (not checked): the same box and bubble in fewer steps.
  void RefreshBoxOfFinite();

  // ------------------------------------------ point, edge and cut tests
  // (PolTests.cpp)

  // A polygon over idx (AllocPol).
  Pol(Points<double>& pts, const DynamicArray<int>& idx) : Pol(pts, idx.items, idx.count) {}
  // p laid into the planar form and tested there within tol; false without
  // a planar form.
  bool IsPntInsidePolygon(const Vec3<double>& p, double tol) const;
  // p closer than tol (strictly) to the plane of the planar form; false
  // without one.
  bool IsPntOnPolygonCS(const Vec3<double>& p, double tol) const;
  // Some edge lies closer than tol to p.
  bool IsPntOnEdgePolygon(const Vec3<double>& p, double tol) const;
  // The first such edge and p's parameter on it (0 or 1 when p lies within
  // tol of its start or end on each axis, the end winning); -1 and -1 and
  // false when none.
  bool IsPntOnEdgePolygon(const Vec3<double>& p, int& edge, double& t, double tol) const;
  // Whether the straight cut between two boundary records runs through the
  // inside, decided in the planar form at the boundary record; false
  // without a planar form.
  bool IsCutEdgInsidePolygon(const PNTEDGPARAMPARAM& a, const PNTEDGPARAMPARAM& b, double tol) const;
  // Another edge joins the same two points (a bridge edge).
  bool IsJumperEdg(int edge) const;
  // The loops of a point list that visits holes over bridges: the first
  // outline loop, then every hole in the order found; as point indices or
  // corner positions, each closed (first entry repeated) when asked. Needs
  // the planar form to tell holes from outlines once a point repeats;
  // without it the result stays empty.
  void SeparateIh(Container<DynamicArray<int>>& loops, bool closed, bool positions) const;
  // One line segment per edge of the outline and of every hole (bridges
  // left out); with free the segments hold positions, else point indices.
  void ExportEdges(Container<BaseSegment<double>>& segs, bool free) const;
  // The corner positions in order; false (chain unchanged) below 3 corners.
  bool ExportPolPntChain(VectorArray<Vec3<double>, double>& chain) const;
  // The same corner cycle read from corner positions a and b (forward or
  // with other read backward), and normals at most 45 degrees apart. A
  // polygon without a corner normal equals only one without a normal.
  bool IsEqual(const Pol& other, int a, int b) const;
  // The same from the corners of two topology records.
  bool IsEqual(const Pol& other, const PPI& a, const PPI& b) const;
  // No corner farther than tol from cs's XY plane.
  bool IsPolOnCS(const CSys<double>& cs, double tol) const;
  // Both ends of edge within tol (strictly) of the line through p0 and p1.
  bool IsPolEdgOnLine(int edge, const Vec3<double>& p0, const Vec3<double>& p1, double tol) const;
  // The normal ray at the centre, then every corner and edge, in col; with
  // cs the polygon is taken from cs into world first. Without a corner
  // normal no ray is drawn.
  void Draw(BaseViewport<double>& vp, e_Col col, const CSys<double>* cs) const;
  // The text of the corner list (and the 2-D corners); written nowhere.
  void Log(const char* title, int value) const;
  // The edge both records lie on, or -1.
  int checkPointsEdge(const PNTEDGPARAMPARAM& a, const PNTEDGPARAMPARAM& b) const;
  // The point at corner position a + 1 is the point at corner position b.
  bool checkEdgeDirection(int a, int b) const;
  // For each pair of consecutive corner positions of list (the last pairs
  // with the first) walks the corners from the first position to the
  // second: when point is the second or the last point of a walk, next gets
  // that walk's second point and previous its last, and the answer is true.
  // Positions outside the ring are skipped; ignored is not read.
  bool GetEdgPnt0_PolPnt_next_previous(const DynamicArray<int>& list, int ignored, int point, int& next,
                                       int& previous) const;

  // ------------------------------------- snapping and cuts (PolCut.cpp)
  // The cuts need the planar form (the plane cut excepted); without it, or
  // with a non-finite segment end, they record nothing and answer false or 0.

  // Offers the corners, edges and face under the cursor to ev.AddSnapPnt:
  // cs takes the polygon into world, item is its index in its set, obj the
  // object the picks belong to, r2 the squared snap radius in viewport
  // units. Corners win over their edges, and the face is offered only when
  // no corner or edge is. The normal offered is the corner normal in world,
  // reversed when it lies within 2/pi rad of the event ray.
  void CalcNearSnap(Event<double>& ev, const SSlave<Hnd>& hnd, SSlave<Wrap>& obj, const CSys<double>& cs,
                    int item, f_SnapMask mask, double r2) const;
  // cuts emptied, then every place where the segment a-b meets an edge,
  // with s along a-b; a cut on a corner carries that corner and is recorded
  // once. Collinear overlaps give their two ends. True when something was
  // recorded.
  bool intersectPolygonEdge(DynamicArray<PNTEDGPARAMPARAM>& cuts, const Vec3<double>& a, const Vec3<double>& b,
                            double tol) const;
  // cuts emptied, then the corners within tol of the plane (origin, normal
  // K of `plane`) and the edges crossing it; the cut parameter is measured
  // from the first cut along the line where the planes meet.
  bool intersectPolygonPlanePrecise(DynamicArray<PNTEDGPARAMPARAM>& cuts, const CSys<double>& plane,
                                    double tol) const;
  // The line p + s d met with the polygon's plane (out), and whether that
  // point lies inside within tol; false for a line within 0.001 rad of the
  // plane.
  bool IntersectPolygonAxis(Vec3<double>& out, const Vec3<double>& p, const Vec3<double>& d, double tol) const;
  // The same for the segment a-b, true only for 1e-10 < e <= 1 along it.
  bool intersectPolygonAbscissa(Vec3<double>& out, const Vec3<double>& a, const Vec3<double>& b,
                                double tol) const;
  // Edges crossed by the open segment a-b in the planar form, each crossing
  // parameter within [relTol, 1 - relTol], corners counted once.
  int intersectPolygonOpenEdge2D(const Vec2<double>& a, const Vec2<double>& b, double relTol, double tol) const;
  int intersectPolygonOpenEdge(const Vec3<double>& a, const Vec3<double>& b, double tol) const;

  // ------------------------------------------------------------------ edits

  // Turns the corner list to the rotation whose corner normal lies closest
  // to dir or its opposite (the first of equal angles), then flips it when
  // its normal is more than 90 degrees from dir. False for fewer than three
  // corners or when no rotation has a normal.
  bool AlignPol(const Vec3<double>& dir);
  // Flips this polygon when edge i of it and edge j of other run the same
  // way over the same points, exclusive-or the planar forms turn
  // differently; 1 when flipped. Both need planar forms (0 otherwise).
  int AlignPolToPol(const Pol& other, int i, int j);
  // Inserts picked points into the edges. picks, sorted by edge, hold
  // {edge, {point, pick}}; on each edge the picks whose parameter is none of
  // 0, 1, -1 and unset go in by increasing parameter.
  void IncludePicks(const Container<ItemObj<int, ItemObj<int, PolPick<double>>>>& picks);
  // Moves every corner point onto the planar form's plane (the shared
  // points change) and drops the form. Nothing without a planar form.
  void FlattenPolygon();
  // When the box overlaps `area` (within tol), corners within tol of a
  // reference point become that point (Points::Merge); whether a corner
  // changed.
  bool MergePolPointsBB(const BBox<double>& area, const DynamicArray<int>& refs, double tol);
  bool MergePolPointsBB(const BBox<double>& area, const DynamicGrid<int>& refs, double tol);

 private:
  const Vec3<double>& P(int corner) const { return points->pnt.items[corners.items[corner]].pos; }
  void SetBox();
  // AllocPol(list, n) but for the box and bubble, which the caller sets.
  bool TakeCorners(const int* list, int n);
  void Flip();
  // Keeps, for this thread, frame as the frame of a polygon whose first,
  // second and last corners lie at a, b and c: bridging makes the outline's
  // frame, and the bridged ring, which mostly starts and ends at the same
  // corners, takes it for its planar form without finding it again.
  static void NoteFrame(const CSys<double>& frame, const Vec3<double>& a, const Vec3<double>& b,
                        const Vec3<double>& c);
  // Keeps, for this thread, the count (its crossings, and acw the turn) of
  // a planar form whose 2-D corners are these to the bit (their buffer is
  // swapped into the note): bridging counts the bridged ring's turn from
  // its loops' counts, and Alloc2d's form takes it once, where its corners
  // come out the same.
  static void NoteTurn(DynamicArray<Vec2<double>>& corners, int crossings, bool acw);
};
