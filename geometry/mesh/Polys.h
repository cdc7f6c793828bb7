#pragma once
// Polys: the polygon geometry of one object: points, polygons, surfaces,
// shape instances and UV maps, read from an element model, built, edited,
// transformed and finally written back through that element model (which
// the set references and never owns).
//
// Conventions every member keeps:
// - Point indices of polygons and surfaces name points of pnts.
// - UV lists follow polygons by index in every map: removing polygon i
//   empties slot i of the polygons and of every map; shrinking removes
//   the empty slots of both.
// - Walks over all polygons pass over empty slots; an append from another
//   set keeps such a slot empty, so its UV lists stay aligned.
// - An operation that moves points or changes a corner list drops the
//   planar form of the polygons concerned.
//
// Members are grouped in companion sources: Polys.cpp (construction,
// copying, adding, clean-up, plain queries), PolysTransform.cpp (changes of
// frame, moves, rotations, scales, mirrors and orientation), PolysNormal.cpp
// (the object normals offsets and extrusions move along), PolysHoles.cpp,
// PolysConvert.cpp, PolysMeasure.cpp and PolysJoin.cpp (holes, surface
// conversions and splitting, measures, join, repair and explode) and
// PolysReduce.cpp (merging coplanar neighbours and straight outline points),
// PolysExtrude.cpp (offset copies and extrusions) and PolysPicks.cpp
// (picks turned into positions, segments and inserted points, and the
// set's snap candidates).

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/VectorArray.h"
#include "foundation/math/Interval.h"
#include "foundation/math/Vec.h"
#include "geometry/DrawStyle.h"
#include "geometry/mesh/Elements.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/PolTopo.h"
#include "geometry/mesh/ShpInst.h"
#include "geometry/mesh/Surf.h"
#include "geometry/mesh/SurfTopo.h"
#include "geometry/mesh/UVMaps.h"

class ec_ScaleType;
struct st_UV_OPTIONS;
template <class T>
class Remap;
template <class T>
class GeomPick;
template <class T>
class BaseViewport;
template <class T>
class BaseSegment;
template <class T>
class PolPick;
template <class T>
class NurbsCurve;
template <class T>
class BBox;
template <class T>
class QuadPolygon;
template <class T>
class Container2D;

// Whether an extrusion of surfaces gets its base copies (the "Thickness"
// choice): 0 "auto" when every extrusion succeeded, 1 "yes" always, 2 "no".
enum e_ThicknessMode : std::int32_t {
  ThicknessMode_Auto = 0,
  ThicknessMode_Yes = 1,
  ThicknessMode_No = 2,
};

// The counts of Polys::FixPolysUV.
struct st_FIXPOLYS {
  std::int32_t noPoint = 0;       // polygons left with no point
  std::int32_t onePoint = 0;      // left with one point
  std::int32_t twoPoints = 0;     // left with two points
  std::int32_t merged = 0;        // points merged
  std::int32_t cracks = 0;        // cracks removed
  std::int32_t degenerate = 0;    // first corner moved to a usable one
  std::int32_t beyondRepair = 0;  // no corner gives a normal
};

class Polys {
 public:
  Elements& elem;                  // not owned
  Container<Pol> pols;             // a slot may be empty until the set is shrunk
  Container<Surf<double>> surfs;
  Container<ShpInst> insts;
  PolysUVMaps uvMaps;
  Points<double> pnts;
  // Current while it holds one list per point; an edit of one polygon
  // updates a current topology or empties it, and whoever needs it rebuilds
  // an empty one (polTopo.AllocPntPolI, surfTopo.AllocPntSurfI and
  // AllocEdges).
  PolTopo<double, Pol> polTopo;
  SurfTopo<double, Surf<double>, BaseSegment<double>> surfTopo;

  // ------------------------------------------- construction and clean-up

  explicit Polys(Elements& e);
  // With any flag set, AddFromElem(false, pol, nurbs, shp).
  Polys(Elements& e, bool pol, bool nurbs, bool shp);
  // src's element model; Copy(src, asNew); then from cs into world when cs
  // is given. Surfaces and shape instances are not copied.
  Polys(const Polys& src, bool asNew, const CSys<double>* cs);
  Polys(const Polys&) = delete;
  Polys& operator=(const Polys&) = delete;
  virtual ~Polys();

  // Points, polygons, surfaces, instances and UV maps all deleted.
  void Reset();
  void ResetTopo();
  // Surfaces deleted; polygons stay.
  void ResetNurbs();
  void Reset2D();
  void AllocMissing2D();
  // Every point made new and every polygon and surface given element -1.
  void ClearElem();
  void ClearElemPol();
  // Removes the empty polygon slots (and, when there were some, the empty
  // UV lists of every map); whether the count changed.
  bool ShrinkPolNull();
  // ShrinkPolNull, then the empty surface slots.
  void ShrinkNull();
  // Deletes the listed polygons and their UV lists, leaving empty slots.
  void SetPolNull(const DynamicArray<int>& sel);
  void RefreshBB();
  void SetSketchColor(int c);

  // ----------------------------------------------------------- filling

  // Faces (pol), NURBS surfaces (nurbs) and shape instances (shp) of the
  // element model, the first asked kind an element answers deciding; input
  // points shared by elements are shared here. uv: then the host UV maps.
  void AddFromElem(bool uv, bool pol, bool nurbs, bool shp);
  // This set becomes a copy of src's points, polygons (empty slots left
  // out, with their UV lists) and UV maps; asNew makes every point new and
  // every element index -1.
  void Copy(const Polys& src, bool asNew);
  // Appends all of src's points and the chosen kinds of its items, the
  // point indices shifted; the UV maps unified first. Nothing for an empty
  // src. In these appends src is another set: a set is never appended to
  // itself (it is left as it is).
  void AddPolysNurbsUV(const Polys& src, bool pols, bool surfs, bool insts);
  // Copies of src's polygons (all, or the listed ones) on this set's points
  // with their indices unchanged, then their UV lists.
  void AddPolysEqualPntsUV(const Polys& src);
  void AddPolysEqualPntsUV(const Polys& src, const DynamicArray<int>& sel);
  // Each false, changing nothing, for fewer than two corners.
  bool AddPol(const Pol& p, int step);
  bool AddPol(const Points<double>& from, const DynamicArray<int>& idx, int step);
  bool AddPol(const DynamicArray<int>& idx, int step);
  bool AddPol(const int* idx, int n, int step);

  // ----------------------------------------------------------- queries

  void ExportElemPolys(DynamicArray<int>& out, const DynamicArray<int>& sel) const;
  void ExportSelSurfI(DynamicArray<int>& out) const;
  // Polygons over other's points copied onto pnts, each point once.
  void RemapPnt(const Points<double>& other);
  // Registers mats with the element model and renumbers the materials of
  // the polygons in range.
  void RemapMat(Interval range, Container<CMaterial> mats);
  void Draw(BaseViewport<double>& vp, e_Col col, const CSys<double>* cs) const;
  void Log(const char* tag) const;
  bool Blend() { return false; }
  // Deletes every polygon of two or fewer corners and shrinks the set.
  void FixPOlygons();
  // Edge e of polygon i (corner e to corner e + 1) is open: exactly one
  // polygon runs its two points as consecutive corners and, with
  // withSurfaces, no surface edge joins them (a two-point surface edge
  // from the surface topology). Needs a current polygon topology (and a
  // built surface topology for withSurfaces); false for an edge the set
  // does not have.
  bool IsPolEdgOpen(int i, int e, bool withSurfaces) const;
  // No edge of any polygon is open: the polygons close a volume. True for a
  // set without polygons. Reads the corner rings only, answering as
  // IsPolEdgOpen would over a topology built from them.
  bool IsPolVolumeObj() const;

  // ------------------------------------- frames, moves and orientation
  // (PolysTransform.cpp)

  void TransfCStoWORLD(const CSys<double>& cs);
  void TransfWORLDtoCS(const CSys<double>& cs);
  void TransfPolysXY(const CSys<double>& cs) { TransfWORLDtoCS(cs); }
  // Points and instance placements from cs into world.
  void TransfAuto(const CSys<double>& cs);
  // As TransfAuto, flipping every polygon when cs's K lies more than 90
  // degrees from Vec3::Cross(I, J).
  void TransfRightCStoPlatfCS(const CSys<double>& cs);
  // Every point moved and made new; boxes shifted, not recomputed.
  void Move(const Vec3<double>& v);
  void MoveLast(const Vec3<double>& v, int nPol, int nPnt);
  void RotateAcwLast(const CSys<double>& cs, double angle, int nPol, int nPnt);
  // type 0 along cs's I, 1 in cs's XY, 2 in all three (z by |s|).
  void ScaleLast(const CSys<double>& cs, double s, const ec_ScaleType& type, int nPol, int nPnt);
  // Mirrored in the plane through a containing b - a and cs's K, then
  // flipped.
  void Mirror(const CSys<double>& cs, const Vec3<double>& a, const Vec3<double>& b);
  void FreezeToCS(CSys<double>& cs, double tol);
  void Flip();
  void FlipPolysUV();
  void FlipPolysUV(const DynamicArray<int>& sel);
  void FlipPolygonUV(int i);
  // Every polygon (AlignPolygonUV) and every surface (AlignSurf) turned to
  // face dir.
  void Align(const Vec3<double>& dir);
  // Turns polygon i (and its UV lists) so that its corner normal makes at
  // most 90 degrees with dir; a polygon without any corner normal is left
  // as it is.
  void AlignPolygonUV(int i, const Vec3<double>& dir);
  // From the listed polygons across shared edges, each reached polygon
  // turned like the one it was reached from (planar forms and UV lists
  // following); the polygon topology is built first when it is not current.
  void AlignPolysUV(DynamicArray<int>& start);

  bool IsPolTopoCurrent() const { return polTopo.pntPol.count == pnts.pnt.count; }

  // ------------------------------------- chords and spikes (PolysCrack.cpp)

  // Whether the straight chord p-q runs through polygon i. A p that names a
  // point is tried at every corner of i holding that point (a polygon with
  // bridged holes passes a point twice); needs a current polygon topology
  // then. False for an empty slot or an index outside the set.
  bool IsCutEdgInsidePolygon(int i, const PNTEDGPARAMPARAM& p, const PNTEDGPARAMPARAM& q, double tol) const;
  // Removes the spikes of polygon i (FixPolygonCrack_angle), with its UV
  // entries; the planar form is dropped and a current topology emptied when
  // corners go. The number of corners removed; 0 for an empty slot.
  int FixPolygonCracksUV_angle(int i, double tol);

  // ------------------------------------------------------ object normals
  // (PolysNormal.cpp) Directions that move every adjacent face by the same
  // distance: their component along each adjacent unit face normal is 1
  // where the geometry allows it. Face normals are corner normals (first,
  // second and last corner, 0.001 rad); polygons without one are passed
  // over.

  // The normal at a face, edge or corner pick; n is left as it was where no
  // normal exists, or for edge and corner picks while the polygon topology
  // is not current. False when the pick names no polygon.
  bool objectNormal(Vec3<double>& n, const PolPick<double>& pick) const;
  // (0, 0, 0), or objectNormal at the point's first corner; the topology is
  // built when it is not current.
  void pointNormal(Vec3<double>& n, int pnt);
  // pointNormal of every point, appended.
  void CalculatePointsNormals(VectorArray<Vec3<double>, double>& out);
  // out emptied, then the face normal of each listed polygon ((0, 0, 0)
  // without one); the count.
  int CalculatePolysNormals(VectorArray<Vec3<double>, double>& out, DynamicArray<int>& sel) const;
  // The combined normal of faces with normals a and b: a when they are
  // within 0.001 rad; with side, the n with a.n = |a|^2, b.n = |b|^2,
  // side.n = 0; else unit(a + b) / cos(angle(b, unit(a + b))). A side
  // system without a solution falls back to the rule without side; faces
  // facing each other exactly have no combined normal (n unchanged).
  void EdgeNormal(Vec3<double>& n, const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>* side) const;
  // Across edge `edge` of pol: the face normal of pol on an open edge; the
  // mitre of both face normals when the neighbour is not `other`; else the
  // direction in other's plane square to the edge, turned to pol's side.
  bool CalcEdgeScaleNormal(Vec3<double>& n, int pol, int edge, int other) const;
  // The corner normal of polygon i; false without one.
  bool FaceNormal(Vec3<double>& n, int i) const;

  // ------------------------------------------------ holes of the set
  // (PolysHoles.cpp) Outlines and hole rings that arrive apart are paired:
  // a hole goes to the first listed outline that holds it, unless it lies
  // in a hole that outline already took (an island); a hole whose box
  // equals the outline's is never taken by it. With nesting, an outline
  // lying inside an odd number of the holes is removed. Boxes are compared
  // within tol, inside tests run in the plane of cs (rings) or along axis
  // (curves).

  // pols: outline polygons of the set; holes: rings over the set's points
  // (reversed in place where they must run against their outline). Each
  // listed outline gets its holes bridged in and loses its planar form; a
  // removed outline leaves an empty slot (the container is not compacted).
  // Listed indices naming no polygon are passed over. An outline's UV lists
  // follow its points (hole corners get none).
  void AddPolysHoles(DynamicArray<int>& pols, Container<DynamicArray<int>>& holes, bool nesting,
                     const CSys<double>& cs, double tol);
  // surfs: flat surfaces of the set; holes: closed curves. A taken hole
  // moves out of holes (its slot left empty) into the surface's loops;
  // with nesting, removed surfaces' slots are compacted at the end.
  void AddFSurfsHoles(DynamicArray<int>& surfs, Container<NurbsCurve<double>>& holes, bool nesting,
                      e_PAxis axis, double tol);

  // ------------------------------- conversions and polygon splitting
  // (PolysConvert.cpp) A polygon whose first corner gives no normal has
  // its pieces turned to the normal of its first usable corner; with none
  // at all they are left as they come out.

  // One flat surface per polygon of three or more corners (polygons stay);
  // made, when given, receives their indices. Rebuilds the surface topology.
  // A polygon with a corner that is not a number, or one that yields no
  // loop, makes no surface.
  void PolysToFSurf(DynamicArray<int>* made);
  // Every NURBS surface flat within tol and closed in neither direction
  // becomes a flat surface moved to the end of the list.
  void NSurfToFSurf(double tol);
  // Every flat surface of straight edges becomes one polygon with its holes
  // bridged in; the set is shrunk. A surface whose outline makes no polygon
  // (fewer than three points) stays a surface.
  void FSurfToPolys();
  // Appends every surface's tessellation; neighbours share the points of
  // common edges (the surface topology must be built).
  void SurfToPolys(int density);
  // Replaces polygon i (four or more corners) by triangles with its UVs and
  // identity; its slot is left empty. A polygon that gives no triangle, or
  // has a corner that is not a number, stays as it is. tol is not used.
  void TriplePolygonUV(int i, double tol);
  // Replaces polygon i (four or more corners) by convex pieces of at most
  // maxCorners corners (mode as ConvertPolygon2), with UVs and identity;
  // made receives the new indices and the slot of i is left empty. Corners
  // the split cannot use any more come out as one more polygon, so no area
  // is lost; a polygon that gives no piece at all, or has a corner that is
  // not a number, stays as it is. tol is not used.
  void ConvertPolygonUV(DynamicArray<int>& made, int i, int maxCorners, double tol, int mode);

  // --------------------------------------- measures and connectivity
  // (PolysMeasure.cpp) Queries that read the polygon topology need it
  // current; the surface queries need the surface topology built.

  // The empty box (marked valid) grown by every polygon, surface and
  // instance box.
  void CalcBox(BBox<double>& box) const;
  // The box of every point and instance; unchanged for an empty set.
  void CalcBoxPrecise(BBox<double>& box) const;
  // In cs's coordinates: every polygon corner and both corners of every
  // instance box; surfaces are left out. The empty box when nothing counts.
  void CalcBoxCS(BBox<double>& box, const CSys<double>& cs) const;
  // The area of polygon i from its triangles (bridged holes subtracted); 0
  // for an empty slot, fewer than three corners, a corner that is not a
  // number, or a polygon that gives no triangle.
  double CalculatePolygonArea(int i) const;
  // The angle in [0, 2 pi) between polygons a and b at their edges ea and
  // eb: pi for coplanar neighbours, below pi where they fold towards their
  // normals. 0 for a polygon or edge the set does not have, and for a
  // zero-length edge or polygons without any corner normal. Builds the
  // planar forms it lacks.
  double CalculateTwoPolygonsAngle(int a, int b, int ea, int eb);
  // Every polygon whose box meets box within tol.
  void CalculateOverlapPolI(DynamicArray<int>& out, const BBox<double>& box, double tol) const;
  // Every polygon of more than two corners whose normal lies strictly
  // between minAngle and maxAngle from dir.
  void ExportOrientedPoly(DynamicArray<int>& out, Vec3<double> dir, double maxAngle, double minAngle) const;
  // Copies into out this set's points, then the polygons and surfaces lying
  // in cs's XY plane within tol, indices unchanged: an out that already has
  // points is left as it is.
  void ExportSurfOnCS(Polys& out, const CSys<double>& cs, double tol) const;
  // Edge e of loop ih of surface s bounds the surface alone (and, with
  // withPolygons, no polygon runs a straight edge between its ends).
  bool IsSurfEdgOpen(int s, int ih, int e, bool withPolygons) const;
  // The corners of other polygons at the points of polygon i (a polygon
  // once per shared point; order not kept).
  void CalculateConnectedPol(DynamicArray<PPI>& out, int i) const;
  // The other surfaces at the points of surface s's boundary edges.
  void CalculateConnectedSurf(DynamicArray<SIEP>& out, int s) const;
  // start and every polygon reached from it over shared points, breadth
  // first; rest, when given, gets every other polygon. Nothing for a start
  // naming no polygon.
  void CalculateConnected_slow(DynamicArray<int>& connected, DynamicArray<int>* rest, int start) const;
  // The listed polygons in groups joined by shared points.
  void CalculateConnectedGroups(Container<DynamicArray<int>>& groups, const DynamicArray<int>& sel) const;
  // free[g]: no shared edge of group g is shared with a polygon outside it.
  void CalculateGroupsOpenLoops(DynamicArray<bool>& free, const Container<DynamicArray<int>>& groups) const;
  // The start and end of every open polygon edge.
  void ExportOpenEdges(VectorArray<Vec3<double>, double>& starts, VectorArray<Vec3<double>, double>& ends) const;

  // ------------------------------------- join, repair and explode
  // (PolysJoin.cpp) Points coincide within tol when every coordinate
  // differs by less than tol. An edit of a polygon's corners drops its
  // planar form, replays the change on its UV lists and empties a current
  // polygon topology.

  // Welds coincident points of polygons and surfaces, repairs cracks and
  // bad first corners, deletes polygons beyond repair and duplicates, and
  // shrinks the set; the number of polygons and surfaces changed or
  // removed. The topologies are left empty after a removal.
  int Join(double tol);
  // Repeated corners of polygon i removed and its touching corners welded;
  // the number of corners removed.
  int MergePolyPointsUV(int i, double tol);
  // Cracks of polygon i removed (FixPolygonCrack); the corners removed. A
  // polygon of fewer than three corners is left as it is.
  int FixPolygonCracksUV(int i);
  // Makes polygon i start at a corner with a normal; true when it turned.
  // beyondRepair: no corner gives one (the polygon is left as it was).
  bool FixDegeneratePolyUV(int i, bool& beyondRepair);
  // The three repairs on every polygon, counted into report; bad gets the
  // polygons left with two points or fewer or beyond repair, fixed the
  // other repaired ones. Nothing is deleted; empty slots are passed over.
  void FixPolysUV(DynamicArray<int>& bad, DynamicArray<int>& fixed, st_FIXPOLYS& report, double tol);
  // The polygons equal to polygon i (same corner cycle) found through the
  // polygon topology.
  void CalculateRedundantPol(DynamicArray<int>& out, int i) const;
  // The surfaces equal to surface i found through the surface topology.
  void CalculateRedundantSurf(DynamicArray<int>& out, int i) const;
  // Copies every polygon and surface that shares a point with another one
  // into out, each on points of its own; the copied indices in polOut and
  // surfOut, and their number. This set is not changed (stale topologies
  // are read through tables of its own).
  int Explode(Polys& out, DynamicArray<int>& polOut, DynamicArray<int>& surfOut);
  // This set's points, then a copy of each listed polygon with its UV
  // lists, indices unchanged: an out that already has points is left as it
  // is.
  void ExportPolysUVslow(Polys& out, DynamicArray<int>& sel) const;

  // ------------------------------------------- reduce (PolysReduce.cpp)
  // Angles are in radians. A polygon's normal is that of its first usable
  // corner; only polygons without any normal count as zero.

  // Merges neighbouring coplanar polygons (merge) and drops outline points
  // where the outline runs straight on (removePnts) in place: the replaced
  // polygons are deleted, the set shrunk and the new ones appended.
  void ReducePolysUV(bool removePnts, bool merge, double angle);
  // Appends to out (which starts without polygons) this set's points and
  // the merged and simplified polygons; reduced lists the polygons of this
  // set they replace. With merge, polygons without any normal are deleted
  // from this set (their slots left empty). A group whose union makes no
  // polygon is not listed, so its polygons stay. Polygons with a corner
  // that is not a number are left as they are.
  void ReducePolysUV(Polys& out, DynamicArray<int>& reduced, bool removePnts, bool merge, double angle);
  // Appends to out one polygon: the outline of the union of the listed
  // polygons (groupOf, when given, keeps the union within the first one's
  // group), with UVs through uvBuf when given, the first listed polygon's
  // identity and orientation (normals holds one per polygon of this set).
  // Indices of out's points are those of this set shifted by the points out
  // held before this set's were appended (outBase). False when the outline
  // makes no polygon.
  bool UnifyPolys(Polys& out, DynamicArray<int>& members, DynamicArray<int>* groupOf,
                  Container<VectorArray<Vec2<double>, double>>* uvBuf, VectorArray<Vec3<double>, double>& normals,
                  int outBase = 0);

  // Surfaces (PolysReduceNurbs.cpp). out's points become a copy of this
  // set's (indices unchanged). Each listed surface not merged yet that is
  // a flat surface, or a NURBS surface flat within tol, with a normal and a
  // frame, starts a group; with reduceSurfaces the group takes in, across
  // edges that exactly one other surface shares, every such surface of a
  // selected element whose normal lies within angle of the first one's.
  // Every group becomes one flat surface in out bounded by its outline
  // (the loop holding the others first), with the first member's identity
  // and normal; reduced lists the members of every group that became a
  // surface (a group whose outline gives no loop stays as it is, unlisted).
  // The surface topology is rebuilt first. Then outline points where just
  // two outline edges meet may go: with reducePoints straight runs of lines
  // in out's flat surfaces merge there, and every other flat surface of
  // this set whose loops would merge so is listed and copied into out
  // merged. edges is not read. Nothing for an empty sel.
  void ReduceNurbs(Polys& out, DynamicArray<int>& reduced, const DynamicArray<int>& sel, DynamicArray<bool> edges,
                   bool reduceSurfaces, bool reducePoints, double angle, double tol);
  // Appends to out the subdivision of every surface (level for a surface
  // of a selected element, 1 for others); done lists the surfaces that
  // were subdivided. Rebuilds the surface topology.
  void SubDivideNurbs(Polys& out, DynamicArray<int>& done, int level, double tol);

  // ------------------------------------------ quad grids (PolysQuadGrid.cpp)
  // A quad is a polygon of exactly four corners; side k of a quad runs from
  // its corner k to corner k + 1. The polygon topology is built when it is
  // not current.

  // Lists every quad in quads and appends one cell grid (polygon indices,
  // l x count2) and one point grid ((l + 1) x (count2 + 1)) per rectangular
  // patch found. Neighbours are linked only where they run their shared
  // edge in opposite directions; a patch ends at its first line shorter
  // than its first one, and the rest starts further patches.
  void CalculateQuadGrids(DynamicArray<int>& quads, Container<DynamicGrid<int>>& cellGrids,
                          Container<DynamicGrid<int>>& pointGrids);
  // Reads polygon pol as a quad: four corners on its outer outline (a
  // triangle repeats the corner facing its shortest edge; a longer outline
  // takes its sharpest corners in mode 1, otherwise the outline points
  // nearest to the corners of its box in cs). With a known edge (two point
  // indices) the corners turn so that it becomes side (side + 2) mod 4,
  // else the corner nearest the box's low corner becomes corner 0; cs is
  // then remade at corner 0 with its x axis towards corner 1, z kept. False,
  // quad and cs unchanged, for a polygon without an outline of three or more
  // points, an outline point that is not a number, or a known edge point
  // off the outline where the corner choice needs it.
  bool CalcQPol(QuadPolygon<double>& quad, CSys<double>& cs, int pol, int mode, const int* edge, int side);
  // The quad across side (0..3) of from: the one polygon on that side's
  // first edge that is neither from's nor already in grid, read by CalcQPol
  // in a frame along the shared edge, its known edge facing from. False
  // when there is no such polygon or more than one, or it has no normal.
  bool CalculateAdjacentQPol(QuadPolygon<double>& quad, const QuadPolygon<double>& from,
                             const Container2D<QuadPolygon<double>>& grid, int side, int mode);

  // ------------------------------------------- offsets (PolysExtrude.cpp)

  // Appends a copy of every point moved by dist along its direction (the
  // copy of point j is j + the point count), then a copy of each listed
  // polygon (all when sel is null) over the moved points with its identity
  // and UV lists; made receives the new polygon indices, parallel to the
  // list. Nothing happens when dirs has fewer entries than the set has
  // points; listed indices naming no polygon get -1 in made.
  void OffsetPolysUV(DynamicArray<int>& made, const DynamicArray<int>* sel, double dist,
                     const VectorArray<Vec3<double>, double>& dirs);
  // A shell from the listed polygons (all when sel is null): their offset
  // copies by dist along dirs (the point normals when dirs is null; one
  // direction per point), and a side quad along every edge of a listed
  // polygon of three or more corners that no other polygon shares. tops and
  // sides, when given, receive the copies (parallel to the list, -1 for a
  // listed index naming no polygon) and the side quads. Side quads take
  // their polygon's identity and UV lists of 4 entries (empty unless uv
  // maps them, below). Faces end turned one way
  // round the shell: with removeBase the listed polygons are deleted (slots
  // left empty) and the sides reversed; otherwise for dist > 0 the listed
  // polygons and the sides are reversed, and for dist <= 0 the copies.
  // Every side quad runs its base edge against its polygon, so the shell
  // stays consistent whatever corner a polygon starts at. Nothing happens
  // when there are fewer directions than points. With uv given, its make-map
  // flag set and UV maps in the set, every map gives the side quads UVs that
  // step by one per node of the band of nodes round each polygon (uv's
  // stretch mode is set to 1 for it): with rowsAlong, u across the band
  // (0 at the base, 1 at the copy) and v along it, else the other way.
  void ExtrudePolysUV(DynamicArray<int>* tops, DynamicArray<int>* sides, double dist, const DynamicArray<int>* sel,
                      const VectorArray<Vec3<double>, double>* dirs, bool removeBase, st_UV_OPTIONS* uv,
                      int rowsAlong);
  // Appends to out the thickness copies of the listed surfaces (all when
  // sel is empty, which then receives every surface index), with side walls
  // along the selection's boundary, each point moved by thickness along the
  // direction that keeps every surface at it the same distance away. Then,
  // by mode, the base: copies of the listed surfaces, so that every face of
  // the solid looks out of it (the appended surfaces are reversed for a
  // negative thickness, the base copies for a positive one). remap takes
  // this set's points into out's (remap.src this set's points, remap.dst
  // out's). Nothing happens for |thickness| < 1e-10 or a thickness that is
  // not a number, for out being this set, or for a remap between other
  // point containers. Builds a surface topology of its own.
  void ExtrudeNurbs(Polys& out, Remap<double>& remap, DynamicArray<int>& sel, e_ThicknessMode mode,
                    double thickness) const;

  // ---------------------------------------------- picks (PolysPicks.cpp)
  // A polygon pick names polygon ItemI, edge EdgI (corner EdgI to the next)
  // and either an end (its stored edge point: 0 the start, 1 the end) or a
  // parameter EdgT; a surface-edge pick names surface ItemI, loop Ih, edge
  // EdgI of that loop and a control point of the edge segment or a
  // parameter. Picks naming anything the set does not have fit nothing.
  // The queries over shared edges need the polygon and surface topologies
  // current.

  // The position a polygon edge pick's parameter or a surface-edge pick
  // names; false for other picks, picks naming nothing here, a polygon pick
  // without parameter, or a position that is not finite.
  bool CalculatePickPos(Vec3<double>& out, const GeomPick<double>& pick) const;
  // The point index a polygon pick's end or a surface pick's control point
  // names; -1 otherwise.
  int PickPnt(const GeomPick<double>& pick) const;
  // A new segment along the picked edge (the caller owns it), turned to
  // start at the picked end: over this set's points for a polygon, a clone
  // of the edge segment for a surface. Null for other picks and picks
  // naming no edge here.
  BaseSegment<double>* ClonePickEdgSeg(const GeomPick<double>& pick) const;
  // A pick at one end of its edge goes to the other end; any other pick is
  // left as it is.
  void FlipEndSegPntI(GeomPick<double>& pick) const;
  // A surface-edge pick becomes a pick of the end of its edge segment
  // nearer its parameter (the start without one, the end from the middle
  // parameter on); any other pick is left as it is.
  void AlignToEndSegPntI(GeomPick<double>& pick) const;
  // Appends one pick per polygon (unless surfacesOnly) or surface edge that
  // runs the picked edge, the picked item included, each with the picked
  // place as its own parameter (1 - t along an edge run the other way).
  // Picks of other kinds, or naming no edge here, add nothing.
  void CalculateEdgIncidPicks(Container<GeomPick<double>>& out, const GeomPick<double>& pick,
                              bool surfacesOnly) const;
  // Surface b.ItemI uses a point of an outer edge of surface a.ItemI (the
  // edges' first points left out).
  bool IsSurfPicksConnected(const GeomPick<double>& a, const GeomPick<double>& b) const;
  // Appends to out copies of the picked polygons and surfaces with the
  // picked edge points inserted; polOut and surfOut receive the indices
  // (of this set) copied. Picks at one position (within tol on each axis)
  // share one point of out, and a polygon edge takes a point once; a split
  // of a NURBS surface carries on across its opposite edge to the
  // neighbours there. Picks without a parameter and picks of other kinds
  // are dropped. This set is not changed, but its topologies are built when
  // they are not current.
  void IncludePicks(Polys& out, DynamicArray<int>& polOut, DynamicArray<int>& surfOut,
                    const Container<GeomPick<double>>& picks, double tol);
  // Offers the polygons near the cursor (within the snapping options'
  // SnapPix pixels) as snap candidates: each polygon whose bubble (cs taking
  // it into world) passes the event's quick test offers its corners, edges
  // and face. Nothing unless mask holds a polygon snap (0x1000, 0x4000,
  // 0x8000).
  void CalcNearSnap(Event<double>& ev, const SSlave<Hnd>& hnd, SSlave<Wrap>& wrap, CSys<double> cs,
                    f_SnapMask mask) const;

 private:
  void RefreshSurfs();
  void RefreshPolBoxes();
  void ShiftBoxes(const Vec3<double>& v, int first);
};

// The edges of a polygon set counted once from its corner rings: per edge
// {a, b} the polygons that run it an odd number of times (a polygon
// crossing its own bridge runs the bridge twice, which cancels), as a
// point-polygon topology built from the same rings counts them: each pair
// of adjacent corners once for its polygon, a pair on one point twice
// (each corner finds the other) except in a polygon of one corner, the one
// pair of a two-corner polygon once; corners naming no point are passed
// over. The rings are copied once into one flat list (or handed over as
// one), which the counting, the fill and a sort per point then read instead
// of the polygons; each edge of every ring is judged open or not while its
// point's runs are at hand, so IsOpen reads one flag. Answers for the rings
// as they were when built.
class PolEdgeRuns {
 public:
  explicit PolEdgeRuns(const Polys& set);
  // The same for rings given as one flat list, which the table takes over
  // (both arrays are left empty): ring i is rings[ringAt[i]] ..
  // rings[ringAt[i + 1]] (ringAt holds one entry more than there are
  // rings, the first 0, none decreasing, the last the count of rings),
  // over points 0 .. np - 1.
  PolEdgeRuns(DynamicArray<int>& ringAt, DynamicArray<int>& rings, int np);
  // Room for n more corners at the end of such a flat list (grown by
  // doubling): where they go; the count is the caller's to move on.
  static int* RoomAtEnd(DynamicArray<int>& rings, int n);
  // What IsPolEdgOpen(i, e, false) answers over a topology built from the
  // rings: exactly one polygon runs the edge an odd number of times; false
  // for an edge the set does not have.
  bool IsOpen(int i, int e) const {
    return e >= 0 && e < RingCount(i) && open_.items[ringAt_.items[i] + e] != 0;
  }
  // Some edge is open.
  bool AnyOpen() const { return openAt_.count > 0; }
  // The open edges of all rings, each counted once per ring that has it.
  int OpenCount() const { return openAt_.count; }
  // The k-th of them in ring order (0 <= k < OpenCount()): edge `edge` of
  // polygon `pol`.
  void OpenEdge(int k, int& pol, int& edge) const {
    const int at = openAt_.items[k];
    pol = PolOf(at);
    edge = at - ringAt_.items[pol];
  }
  // Polygon i's ring as it was when built: its corner count (0 for an empty
  // slot or an index outside the set) and its corners.
  int RingCount(int i) const {
    return i >= 0 && i + 1 < ringAt_.count ? ringAt_.items[i + 1] - ringAt_.items[i] : 0;
  }
  const int* Ring(int i) const { return rings_.items + ringAt_.items[i]; }
  // Polygon i's edges as flags, one per corner of Ring(i): flag e is
  // IsOpen(i, e).
  const unsigned char* OpenFlags(int i) const { return open_.items + ringAt_.items[i]; }

 private:
  struct Run {
    int hi;
    int at;  // the corner in rings_ the edge starts at, which tells its polygon
  };
  // Everything but the rings, from the rings over points 0 .. np - 1.
  void Index(int np);
  // The polygon whose ring holds corner at of rings_.
  int PolOf(int at) const;
  // The polygons running the edge whose runs are [g, e) (one higher point,
  // each polygon's runs together, polygons in order) an odd number of times.
  int OddOf(const Run* g, const Run* e) const;
  DynamicArray<int> ringAt_;  // polygon i's corners: rings_[ringAt_[i]] .. rings_[ringAt_[i + 1]]
  DynamicArray<int> rings_;
  DynamicArray<unsigned char> open_;  // per corner of rings_: the edge from it is open
  DynamicArray<int> openAt_;          // the corners of rings_ whose edge is open, in order
};

// The shortest edge of the outline idx (edge k from corner k to k + 1, and
// with closed the edge from the last corner back to the first): the first
// of equally short ones; -1 when pnts holds fewer than 2 points, 0 for
// fewer than 2 edges.
template <class P, class L, class V, class T>
int FindShortestEdgFnc(P& pnts, const L& idx, bool closed);

// Removes the spikes of the outline idx over pnts: a corner whose previous
// point lies within tol of the line to the next one, with both neighbours on
// the same side (less than pi/2 apart seen from it), goes together with that
// previous corner. Positions are appended to removed (when given) at the
// moment of removal; answers how many corners were removed. Stops at two
// corners.
template <class I, class P>
int FixPolygonCrack_angle(DynamicArray<I>* removed, P& pnts, DynamicArray<I>& idx, double tol);

// The hooks the UV maps use.
int UvPolCount(const Polys& p);
int UvPolCorners(const Polys& p, int i);
Vec3<double> UvPolCorner(const Polys& p, int i, int k);

extern template class UVMap<Polys, Pol, double>;
extern template class UVMaps<UVMap<Polys, Pol, double>, Polys, Pol>;
