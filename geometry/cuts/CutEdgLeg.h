#pragma once
// CutEdgLeg: a polygon set that records where it is cut. Two engines, A and
// B, are cut against each other polygon by polygon; every piece of a line
// where a polygon of one meets a polygon of the other is recorded in both as
// a cut edge under one shared index, its end points twins of each other, so
// that the later split of both sets leaves no crack.
//
// Point indices below the set's point count name the set's own points;
// those above name cut points, known only by their position in cutPnts
// until the split copies them out. A cut point is placed on the polygons it
// lies on: on an edge (with every polygon sharing that edge) or inside one.
//
// Only polygons of three or more corners with a corner normal and finite
// corners are cut; empty polygon slots are passed over; a chord with a
// non-finite end is dropped. The polygon set itself never changes while
// cutting.
//
// Members: CutEdgLeg.cpp (the data, bookkeeping and the pairing of two
// sets), CutEdgLegChord.cpp (one polygon cut by one chord, and the reuse of
// points that exist already), CutEdgLegSplit.cpp (what follows the cut).

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicArray2D.h"
#include "foundation/math/VectorArray.h"
#include "geometry/cuts/BBtree.h"
#include "geometry/mesh/PntEdgParam.h"
#include "geometry/mesh/Polys.h"

// One placement of a point on a polygon: on edge `edge` at t (0 at its
// first corner), or inside it (edge -1, t -1).
struct st_POLEDGPARAM {
  std::int32_t pol = -1;
  std::int32_t edge = -1;
  double t = -1.0;
};

// One cut edge at a point: its index and which end the point is (0 first,
// 1 second).
struct EDGPNTI {
  std::int32_t edge = -1;
  std::int32_t end = 0;
};

class CutEdgLeg : public Polys {
 public:
  VectorArray<Vec3<double>, double> cutPnts;            // own points first, then cut points
  DynamicArray2D<st_POLEDGPARAM, 16, 4> pntPolEdgT;     // per point: its placements
  DynamicArray2D<EDGPNTI, 16, 4> pntEdges;              // per point: the cut edges ending there
  DynamicArray<int> edgStart;                           // per cut edge: first end point
  DynamicArray<int> edgEnd;                             // per cut edge: second end point
  DynamicArray2D<int, 16, 16> polEdgPnts;               // per polygon: points on its edges
  DynamicArray2D<int, 16, 16> polInPnts;                // per polygon: points inside it
  DynamicArray<bool> polTouched;                        // per polygon: something concerns it

  // A copy of polys (as Polys' copy with asNew and cs), its missing planar
  // forms and topologies built, the bookkeeping reset. With allPlanes false
  // the missing planar forms are built on demand instead (see EnsurePlane):
  // a large set of which a cut reaches few polygons then never pays for the
  // others.
  CutEdgLeg(const Polys& polys, bool asNew, CSys<double>* cs, bool allPlanes = true);
  // An empty set over e; the caller adds polygons, then ReAllocEdgesMem.
  explicit CutEdgLeg(Elements& e);
  ~CutEdgLeg() override;

  // Resets the bookkeeping for the current polygons and points. Builds the
  // planar forms (unless built on demand) and the polygon topology the cuts
  // need when missing.
  void ReAllocEdgesMem();
  // Planar forms built on demand: ReAllocEdgesMem leaves the missing ones
  // and the cuts, the split and the inside test build a polygon's form
  // (as AllocMissing2D would) when they first need it.
  bool planesOnDemand = false;
  // Polygon i's planar form; built first when missing and built on demand.
  // nullptr for no polygon.
  const PolPlane* EnsurePlane(int i) const;
  int CutEdgCount() const { return edgStart.count; }

  // Places point on edge `edge` of polygon (and on every polygon running
  // that edge, with 1 - t where it runs it the other way), or inside
  // polygon when edge is -1. Marks the polygons touched.
  void add_pntpoledgt(int polygon, int point, int edge, double t);
  void remove_pntpoledgt(int point);
  // A cut point merged into target (its cut edges then end at target), or
  // re-placed at *place when target is -1. The set's own points never move.
  void modifyExistingEdgPnt(int point, int target, const st_POLEDGPARAM* place);
  // This engine's twin of other's point, through the first cut edge at it
  // that this engine has too; -1 when none.
  int findEquivalentEdgePnt(const CutEdgLeg& other, int point) const;
  // A cut edge joins a and b, either way; false when either is -1.
  bool edgeAlreadyExist(int unused, int a, int b) const;
  // Records the cut edge a-b lying in polygon, giving a point to each
  // record that has none (placed by its edge and tEdge). tol is not read.
  void addEdge(int polygon, PNTEDGPARAMPARAM& a, PNTEDGPARAMPARAM& b, double tol);
  // The first point inside polygon (on its edges) whose position differs
  // from p by less than tol on every axis; -1 when none.
  int findPntInsidePol_threshold(int polygon, const Vec3<double>& p, double tol) const;
  int findConnectionPntOnPolygonEdges(int polygon, int edge, const Vec3<double>& p, double tol) const;

  // Cuts every polygon of this engine (A) with the polygons of other whose
  // boxes overlap its box within tol; otherTree is a tree over other's
  // polygons.
  void CUT_A_B(CutEdgLeg& other, BBtree<Pol>& otherTree, double tol);
  // Called on B: cuts A's polygon j with the listed polygons of B that do not
  // lie in its plane.
  void cutPolysWithPolygon(const DynamicArray<int>& candidates, CutEdgLeg& A, int j, double tol);
  // B's polygon k met with A's plane of polygon j; each chord inside k cuts
  // j.
  void cutBwithAPolygon3D(int k, int j, CutEdgLeg& B, CutEdgLeg& A, double tol);

  // Cuts polygon i of this engine with the chord P-Q. j is the partner
  // polygon of B, whose records P and Q are (they come back with the points
  // used); -1 for a bare chord (B is then this engine and P, Q only give
  // positions).
  void cutPolygonWithEdge(int i, CutEdgLeg& B, int j, PNTEDGPARAMPARAM& P, PNTEDGPARAMPARAM& Q, double tol);
  // In a list sorted by tCut, swaps coincident crossings of non-neighbouring
  // edges when neither piece beside them runs inside the polygon.
  void fixEdgeCuts(const Pol* polygon, DynamicArray<PNTEDGPARAMPARAM>& cuts, double tol) const;
  // Gives rec (on this engine's polygon i) an existing point matching bRec
  // (on B's polygon j), then rewrites bRec to that point's twin in B.
  void solveCutEdgBasePol_FindExisting(int i, CutEdgLeg& B, int j, PNTEDGPARAMPARAM& rec,
                                       PNTEDGPARAMPARAM& bRec);

  // (CutEdgLegSplit.cpp) Appends to out the faces into which the cut edges
  // divide every touched polygon of three or more corners, traced in the
  // polygon's planar form, with the polygon's sketch colour and material
  // (element -1) and UVs interpolated from it; closed cut loops inside a
  // face become its holes. split receives the source polygons. out gets a
  // copy of every engine point first (then the cut points as new points),
  // so on an out without points the face indices are the engine's; an out
  // that holds points already has the faces shifted by its count. With
  // fixCracks each face loses its spikes (within tol) and is turned to the
  // source polygon's normal. A listed polygon that cannot be traced (no
  // usable planar form, or no face closes) comes out whole as its only
  // face. Untouched polygons are not copied.
  void splitPolysUV(DynamicArray<int>& split, Polys& out, bool fixCracks, double tol);
  // Groups faces (a splitPolysUV output of this engine, on the engine's
  // point indices) into pieces connected across edges that are no cut
  // edge. Per piece, at the same index: the piece (a copy of all the face
  // set's points, its faces with their UVs), its row of points that end no
  // cut edge (as met, possibly repeated) and the cut edges bounding it.
  // Points at the ends of bounding cut edges are marked new in faces; the
  // faces' polygon topology is neither needed nor built.
  void explodeSplitPolys(Container<Polys>& pieces, DynamicArray2D<int, 1, 1>& piecePoints,
                         Container<DynamicArray<int>>& pieceEdges, Polys& faces);
  // The class of piece (an explodeSplitPolys piece of pieceEngine) against
  // otherFaces (the other engine's split faces; neither needs a polygon
  // topology), read at the first bounding cut edge that has
  // faces of the other set: 2 inside, 3 on the other surface facing the
  // same way, 4 outside, 5 on it facing the other way. 4 when no cut edge
  // decides (an open other set with one face along the edge has no
  // outside). Reads no member of the engine it is called on.
  int booleanAB(Polys& piece, Polys& otherFaces, const DynamicArray<int>& pieceCutEdges, const CutEdgLeg& pieceEngine,
                const CutEdgLeg& otherEngine) const;

  // Appends the polygons not yet flagged in polTouched
  // that are reached from the n start points through shared corners,
  // flagging them; the touched polygons stop the walk, so repeated calls
  // add up. Needs a current polygon topology.
  void ExportConnectedPolys_cumulative(DynamicArray<int>& out, const int* starts, int n);
  // Renumbers p (over B's points) into this engine's points: the ends of
  // the shared cut edges become this engine's twins, every other point used
  // is appended here.
  void UnifyPointsAobj_withBobj(const CutEdgLeg& B, Polys& p);

  // Whether polygon i is cut at all (see the file comment). Remembered per
  // polygon until the next ReAllocEdgesMem.
  bool IsCuttablePol(int i) const;
  // The first placement of point on polygon, or null.
  const st_POLEDGPARAM* FindPlacement(int point, int polygon) const;
  int PlacementCount(int point) const;
  int EdgeCountAt(int point) const;

 private:
  void ResetBookkeeping();
  bool CuttableNow(int i) const;
  // The growth step for appending to a list of count items: the list
  // doubles (16 at least), so the cut points, cut edges and per-point rows
  // of a large set are not copied whole every few appends.
  static int Doubling(int count) { return count > 16 ? count : 16; }
  // Per polygon, IsCuttablePol's answer once asked (0 not yet, 1 yes, 2
  // no): a polygon is asked once per partner it meets, and the answer (a
  // normal at three corners, a planar form) does not change while the
  // polygons and points stay as ReAllocEdgesMem found them.
  mutable DynamicArray<std::int8_t> cuttable_;
};
