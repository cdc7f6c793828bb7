#pragma once
// The edge mesh of the legacy polygon offset and round: around the edges
// the user picked, one polygon record (SPol) per model surface they touch,
// one corner record (SPnt) per corner of those surfaces and one edge record
// (SEdg) per boundary edge. Every corner knows the edge leaving it, the
// corners of the neighbouring polygons at its mesh point (a ring) and its
// polygon's angle there; the mesh builds the loops of picked edges and
// tells their sides.
//
// Ownership: the mesh owns its polygon records and edges, a polygon record
// its corners and its boundary copies, an edge its segment, its handle and
// its shared-edge cuts. Every reference between records is an observer
// (SSlave) and reads null once the record is gone. The mesh lives for one
// build on the model it was made on, which must not change meanwhile.
//
// Point identity: segments match when they name the same point indices of
// the model (the same or the reversed order); positions are not compared.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridIndex.h"
#include "foundation/ownership/Index.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"
#include "foundation/ownership/SPointer.h"
#include "geometry/mesh/PolHoles.h"
#include "geometry/nurbs/InOut.h"

class Curs;
class Polys;
struct HndParam;
struct SIEO;
template <class T>
class BaseSegment;
template <class T>
class BRay;
template <class T>
class Surf;
template <class T>
struct NOffsetParam;
class OPol;
class ShaEdg;
class ec_RoundMode;
class SPol;
class SEdg;
enum OffsetMode : int;

// One corner of one polygon record.
class SPnt {
 public:
  SMaster<SPnt> master;  // observers read null once the corner is gone
  SSlave<SPol> pol;      // the polygon it belongs to
  IhPntI pos;            // island, and corner index in the island
  SSlave<SEdg> edg;      // the mesh edge leaving the corner along its polygon
  // 0: the polygon runs along the edge's segment; 1: against it; -1 before
  // the edge is attached.
  std::int32_t side = -1;
  // The corner of the neighbouring polygon across the edge that arrives
  // here (the next corner of the ring around the mesh point), and the
  // corner whose next one this is.
  SSlave<SPnt> next;
  SSlave<SPnt> prev;
  // The polygon's angle at the corner, 0 to 2 pi (AllocAcwAngles).
  double angle = 0;
  // The loop of picked edges the corner was put in; -1 for none.
  Index loopI;
  // The offset of the polygon side leaving this corner; empty until set.
  SPointer<NOffsetParam<double>> param;

  SPnt(SPol& polygon, int island, int corner);
  SPnt(const SPnt&) = delete;
  SPnt& operator=(const SPnt&) = delete;
  virtual ~SPnt();

  bool IsThisSM() const { return true; }
  SMaster<SPnt>* ThisSM() { return &master; }
  SSlave<SPnt>* ThisSL() { return &master; }
  const SMaster<SPnt>* ThisSMC() const { return &master; }
  const SSlave<SPnt>* ThisSLC() const { return &master; }

  // The copy of the boundary segment leaving the corner; null where the
  // surface has none.
  const BaseSegment<double>* Seg() const;
  // The mesh point of the corner (the first point of its boundary segment);
  // -1 without one.
  int PntI() const;

  // Builds the ring around this corner's mesh point: forward, each corner
  // without a next one is linked to the corner of the neighbouring polygon
  // across the edge arriving at it; backward, each one without a previous
  // one to the corner across the edge leaving it. A walk stops where a
  // corner, an edge or a link is missing or a link is taken already.
  void AllocSEdgACW();
  // Links a -> b; false, nothing changed, when a has a next corner or b a
  // previous one already.
  static bool Connect(SPnt& a, SPnt& b);
  // The next corner along a loop of picked edges: the polygon's next corner
  // (degenerate sides skipped), or, when its edge is not picked, the first
  // corner with a picked edge turning back around that mesh point; this
  // corner itself on an island of one corner. Null where a corner, an edge
  // or a link is missing, or when the turn comes round without a picked
  // edge.
  SPnt* NextLoopSPntMP() const;
  // The previous one: the polygon's previous corner when its edge is
  // picked (or it is this corner), otherwise the same asked of the next
  // corner around this mesh point, and so on. Null where anything is
  // missing, or when the turn comes back to this corner.
  SPnt* PrevLoopSPntMP() const;
  // Turns from this corner to the next ones around its mesh point until one
  // whose edge is other's edge: that corner, with pi minus the sum of the
  // angles passed (the loop's turn there). Back at this corner: this corner
  // and 0. Where the ring ends: null and pi minus the sum so far.
  SPnt* AngleAcwLoop(double& turn, const SPnt& other) const;
  // The previous corners lead back to this one: the mesh point is
  // surrounded by polygons.
  bool IsSPntInner() const;
  // For an inner corner, the edges of the corners of its ring, from this
  // one on following the next corners; nothing for any other.
  void ExportInnerEdgsAcw(DynamicArray<SEdg*>& edges) const;
  // Makes the corner's offset parameter: on a flat polygon {distance,
  // tolerance, kind 1, parameter 0}; on a NURBS patch {distance, 0, kind
  // -1, the iso parameter}, the parameter given, or else the one at arc
  // length distance along the iso line through the middle of the corner's
  // side (measured from the side at the corner, and a distance at or beyond
  // the line's length gives its far end), the arc-length table built within
  // tolerance. False, nothing set, for a distance that is not finite or a
  // patch that gives no iso line there.
  bool InitializeOffsetParam(double distance, const double* parameter, double tolerance);
  // The offset parameter, an empty one {0, 0, -1, 0} made first when there
  // is none.
  NOffsetParam<double>* GetParamDEFER();
};

// One model surface touched by the picked edges.
class SPol {
 public:
  SMaster<SPol> master;  // observers read null once the record is gone
  Surf<double>* surf;    // an FSurf or an NSurf of the model; not owned
  // Per island: for each edge index of the surface's island, the index of
  // the corner that starts it here; -1 for none.
  Container<DynamicArray<int>> edgMap;
  // Per island: the corners, ordered so that the outer island reads
  // orientation 1 and every hole 0 (CalcOrient).
  Container<Container<SPnt>> pnts;
  // Per island, one slot per corner: a copy of the boundary segment leaving
  // it (reversed where the island was turned), its id the corner index;
  // empty where the surface has no segment for that edge.
  Container<Container<BaseSegment<double>>> segs;
  // The polygon's offset, made by the offset engine.
  SObject<OPol> opol;
  // The surfaces its offset appended to the output (the offset's last
  // step); 0 before.
  std::int32_t drawn = 0;

  explicit SPol(Surf<double>& surface);
  SPol(const SPol&) = delete;
  SPol& operator=(const SPol&) = delete;
  virtual ~SPol();

  bool IsThisSM() const { return true; }
  SMaster<SPol>* ThisSM() { return &master; }
  SSlave<SPol>* ThisSL() { return &master; }
  const SMaster<SPol>* ThisSMC() const { return &master; }
  const SSlave<SPol>* ThisSLC() const { return &master; }

  // The corner and the boundary copy at a position; null outside.
  SPnt* Pnt(const IhPntI& at) const;
  const BaseSegment<double>* Seg(const IhPntI& at) const;

  // The corners and boundary copies of every island, then the angles.
  void AllocSPolSPnt();
  // Each corner whose side, previous side and next side all have segments
  // gets the polygon's angle there: the angle between the legs to the
  // previous and the next corner, or 2 pi minus it where the corner opens
  // the other way about the surface normal (so a square's corners read
  // pi/2, a square hole's 3 pi/2); others keep 0. A leg of zero length
  // makes the corner straight (pi).
  void AllocAcwAngles();
  // Attaches edge to the corner starting island edge where.edg of island
  // where.ih: as the edge's polygon [0] when the corner's boundary copy has
  // segment's points in the same order, [1] when reversed, each only while
  // that end of the edge is free and the corner has no edge. Whether it
  // attached.
  bool AllocSpolSEdg(SEdg& edge, const SIEO& where, const BaseSegment<double>& segment);
  // The next (previous) corner of the island, cyclically. With skip,
  // corners with a degenerate side are passed over, once round at most: null
  // when a corner passed has no side, or when every other corner is
  // degenerate; an island of one corner answers that corner. Null for an
  // empty island or a position outside.
  SPnt* NextSPnt(const IhPntI& at, bool skip) const;
  SPnt* PrevSPnt(const IhPntI& at, bool skip) const;
  // The plane of the polygon: the surface normal through the first control
  // point of island 0's first side. False without either.
  bool CalculatePlane(BRay<double>& ray) const;

 private:
  SPnt* StepSPnt(const IhPntI& at, bool skip, int dir) const;
};

// One boundary edge of the mesh.
class SEdg {
 public:
  SMaster<SEdg> master;  // observers read null once the edge is gone
  // 1 for an edge the user picked, 0 for the other boundary edges.
  std::int32_t picked = 0;
  SObject<BaseSegment<double>> seg;  // the edge's geometry, a copy
  // [0] the polygon whose boundary runs along the segment, [1] the one that
  // runs against it; either may be empty (an open edge).
  SSlave<SPol> pols[2];
  // [0] the corner of polygon [0] at the segment's start, [1] the corner of
  // polygon [1] at its end.
  SSlave<SPnt> pnts[2];
  // The user's offset handle of a picked edge.
  SObject<HndParam> hnd;
  // The splits of the edge, made by the offset engine.
  SObject<ShaEdg> shaEdg;

  // Takes over segment and handle (both made with new; either may be null).
  SEdg(BaseSegment<double>* segment, HndParam* handle, int picked);
  explicit SEdg(BaseSegment<double>* segment);
  SEdg(const SEdg&) = delete;
  SEdg& operator=(const SEdg&) = delete;
  virtual ~SEdg();

  bool IsThisSM() const { return true; }
  SMaster<SEdg>* ThisSM() { return &master; }
  SSlave<SEdg>* ThisSL() { return &master; }
  const SMaster<SEdg>* ThisSMC() const { return &master; }
  const SSlave<SEdg>* ThisSLC() const { return &master; }

  // The edge's segment names segment's points in the same or the reversed
  // order.
  bool IsEdgPnt(const BaseSegment<double>& segment) const;
  // Gives a polygon record to every model surface touching segment and to
  // every surface touching their boundaries, spreading on through NURBS
  // surfaces only; map (one entry per model surface) receives the index of
  // each new record. Nothing for a segment of fewer than two control
  // points.
  static void CreateIncidSPolys(Container<SPol>& pols, DynamicArray<int>& map, const Polys& model,
                                const BaseSegment<double>& segment);
  // The offsets a round of radius R (the handle's distance) needs on the
  // edge's two faces, set on corners [0] and [1]: a distance on a flat
  // face, the cut parameter on a NURBS face (the round surface solvers give
  // it). Nothing without both corners or a handle, or when precision
  // exceeds R; a mixed flat and NURBS solve that fails gives both corners
  // 0, a NURBS pair's failed solve leaves them as they were. (RoundEdg.cpp)
  void InitializeOffsetParams(const ec_RoundMode& mode, double precision);
  // Attaches this edge to every record whose surface runs segment.
  void IniSPol(Container<SPol>& pols, const DynamicArray<int>& map, const Polys& model,
               const BaseSegment<double>& segment);

  // Whether the segment starts (ends, either) at mesh point point.
  bool IsStartSPnt(int point) const;
  bool IsEndSPnt(int point) const;
  bool IsSPnt(int point) const;
  // Whether corner [end] is there.
  bool IsSPnt(e_FwdRev end) const;
  // Whether corner is corner [0] or [1].
  bool IsSpnt(const SPnt& corner) const;
  // The corner at mesh point point: [0] at the segment's start, [1] at its
  // end; null elsewhere.
  const SPnt* SPntC(int point) const;
  SPnt* SPntM(int point) const;
  // Corner [end].
  const SPnt* SPntP(e_FwdRev end) const;
  SPnt* SPntMP(e_FwdRev end) const;
  // The corner on the other side from corner ([1] for [0] and [0] for [1]);
  // null for a corner of neither side.
  const SPnt* SPntP(const SPnt& corner) const;
  SPnt* SPntMP(const SPnt& corner) const;
};

// The edge mesh.
class SMesh {
 public:
  Curs* curs;     // the tool's curves, carried for the round; not owned
  Polys* model;   // points, surfaces and surface topology; not owned
  Container<SPol> pols;
  Container<SEdg> edgs;  // picked edges first, in pick order, then the others

  SMesh(Curs* curves, Polys& model);
  SMesh(const SMesh&) = delete;
  SMesh& operator=(const SMesh&) = delete;
  virtual ~SMesh();

  // Builds the mesh from the handles: one picked edge per surface-edge or
  // polygon-edge pick (curve picks, empty slots and degenerate edges are
  // passed over, an edge picked again is taken once), its polygon records,
  // every other boundary edge of those records and the rings. The handles
  // of the edges taken move out of their slots (left empty) into the edges.
  // removed receives, in increasing order, the index of every model surface
  // that got a record. The model's surface topology is rebuilt first when
  // it is not current.
  void AllocFromEdges(DynamicArray<int>& removed, Container<HndParam>& handles);
  // The loops of picked edges (each a list of corners, not owned) and one
  // side per loop: 0 or 1, -1 where none could be told.
  void CalculateLoops(Container<DynamicArray<SPnt*>>& loops, DynamicArray<e_InOut>& sides);

  // The polygon offset: every picked side moves into its polygon by its
  // handle's distance (mode 0 only the sides of one side of each loop,
  // chosen by the distance's sign; mode 1 all), every polygon record gets
  // its offset polygon, and the surfaces they make go to out, whose points
  // are the output points. approximation: the tolerance of curved offsets
  // (0: off); tolerance: the model tolerance. (OPol.cpp)
  void Offset(Polys& out, OffsetMode mode, double approximation, double tolerance);
  // The model surfaces, by index in increasing order, whose records' offsets
  // made at least one surface: those the output replaces. A record whose
  // offset made none leaves its surface to stand as it was.
  void ExportReplacedSurfI(DynamicArray<int>& out) const;
  // The same with the offset polygons made by create.
  void Offset(Polys& out, OffsetMode mode, double approximation, double tolerance,
              OPol* (*create)(SPol& polygon, int flag, double tolerance));
};
