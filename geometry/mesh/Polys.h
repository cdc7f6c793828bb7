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
// (the object normals offsets and extrusions move along).

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/CSys.h"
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
template <class T>
class BaseViewport;
template <class T>
class BaseSegment;
template <class T>
class PolPick;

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
  // set without polygons. Works on a topology of its own when the set's is
  // not current.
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

 private:
  void RefreshSurfs();
  void RefreshPolBoxes();
  void ShiftBoxes(const Vec3<double>& v, int first);
};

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
