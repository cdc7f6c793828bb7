#pragma once
// The hip-roof skeleton of one closed outline: a roof face per footprint
// edge (RoofSurf), the lines where two faces meet (RoofSlope), the nodes
// where slopes start and end (RoofPnt) and the links that let coplanar faces
// count as one (RoofConnect).
//
// Ownership: the caller owns three containers per outline, the faces (in
// loop order), the slopes and the nodes; deleting a slope or node leaves its
// slot empty. Every other reference is an observer (SSlave), which reads
// null once its object is gone: a deleted node leaves the slopes that ended
// there open, a deleted slope leaves dead entries in the lists that held it
// until they are compacted. A node owns the links it made.
//
// Plane conventions: a world point q maps to ((q - O).X, (q - O).Y) in the
// caller's left-handed frame (Z = Y x X), heights are measured along Z, and
// an outline must run anticlockwise in those plane coordinates. A slope's
// parameter of a plane point q is ((q - o).d) / (d.d) for its ray (o, d), 0
// when d is zero; a slope grows only forward (t > 0).
//
// Invariants kept by every operation here: a live slope's start is set and
// the slope is in its start node's list, in rightSlopes of its acwSurf and
// in leftSlopes of its cwSurf, and, once closed, in its end node's list. A
// node's list is kept in anticlockwise cyclic order by the insertion rules
// alone (nothing sorts by angle).

#include <cstdint>
#include <vector>

#include "foundation/containers/Container.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/PlanarPredicates.h"
#include "foundation/math/Vec.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"

template <class T>
class BaseSegment;
template <class T>
class CSys;
template <class T>
class Points;
class Polys;

class RoofConnect;
class RoofPnt;
class RoofSlope;
class RoofSurf;

using RoofSlopeList = Container<SSlave<RoofSlope>>;

// Declares two faces coplanar. A face whose leftLink holds the link reaches
// the other face through leftSurf; one whose rightLink holds it, through
// rightSurf. Owned by the node that made it: deleting the node unmerges.
class RoofConnect {
 public:
  SMaster<RoofConnect> master;
  SSlave<RoofSurf> leftSurf;
  SSlave<RoofSurf> rightSurf;

  RoofConnect(const SSlave<RoofSurf>& left, const SSlave<RoofSurf>& right);
  RoofConnect(const RoofConnect&) = delete;
  RoofConnect& operator=(const RoofConnect&) = delete;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<RoofConnect>* ThisSMC() const { return &master; }
  virtual const SSlave<RoofConnect>* ThisSLC() const { return &master; }
  virtual SMaster<RoofConnect>* ThisSM() { return &master; }
  virtual SSlave<RoofConnect>* ThisSL() { return &master; }
  // Releases both faces and the master, which empties the faces' links.
  virtual ~RoofConnect();
};

// The roof face of one footprint edge: the plane through the edge that rises
// toward the inside of the outline at the pitch.
class RoofSurf {
 public:
  SMaster<RoofSurf> master;
  bool exported = false;
  std::int32_t edgeIndex = -1;
  // The footprint edge, reversed for a clockwise outline. Owned.
  SObject<BaseSegment<double>> segment;
  // Used as a plane: origin the edge's first control point, dir the unit
  // normal (cot(pitch) Z - inNormal, normalised; zero when it has no length).
  BRay<double> plane;
  // Unit horizontal normal of the edge, tangent x Z: into an anticlockwise
  // outline. Zero for an edge without a direction.
  Vec3<double> inNormal;
  // Slopes on the side of the edge's start (this face their cwSurf) and of
  // its end (this face their acwSurf), in the order added: the corner slope
  // first.
  RoofSlopeList leftSlopes;
  RoofSlopeList rightSlopes;
  SSlave<RoofConnect> leftLink;
  SSlave<RoofConnect> rightLink;

  // pitch in radians; up the frame's third axis Z; orientation 0
  // (clockwise) reverses the copy of the edge.
  RoofSurf(int edgeIndex, const BaseSegment<double>& edge, double pitch, e_CwAcw orientation,
           const Vec3<double>& up);
  RoofSurf(const RoofSurf&) = delete;
  RoofSurf& operator=(const RoofSurf&) = delete;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<RoofSurf>* ThisSMC() const { return &master; }
  virtual const SSlave<RoofSurf>* ThisSLC() const { return &master; }
  virtual SMaster<RoofSurf>* ThisSM() { return &master; }
  virtual SSlave<RoofSurf>* ThisSL() { return &master; }
  virtual ~RoofSurf();

  // Whether f and g lie in one plane: normals within 0.001 rad, the signed
  // distance of g's plane origin from f's plane below tol (BRay::IsParallel),
  // and each face's edge within tol of the other's plane.
  static bool IsCoplanar(const RoofSurf& f, const RoofSurf& g, double tol);

  // The face reached through leftLink (its link's leftSurf) or rightLink
  // (rightSurf); null when the link or the face is missing.
  RoofSurf* LeftNext() const;
  RoofSurf* RightNext() const;

  // Whether a and b are one face: the same object, or joined through a
  // chain of links (walked from a leftwards, then rightwards; each walk ends
  // at a missing link or face or at a face it has already visited). False
  // when either is empty.
  static bool RoofSurfIsEqual(const SSlave<RoofSurf>& a, const SSlave<RoofSurf>& b);

  // The open slope that ends this face's start-side (end-side) list, looked
  // for on this face and then along leftLink (rightLink) faces, each walk
  // ending at a missing link or face or at a face already visited. Empty
  // when none is found, also when a face on the way has an empty list.
  SSlave<RoofSlope> CalcLeftOpenSlope() const;
  SSlave<RoofSlope> CalcRightOpenSlope() const;

  // Writes this face, or the chain of faces linked to it from its first
  // face on, as one flat surface of polys with one loop (down each face's
  // start-side slopes, along its edge, up its end-side slopes), turned to
  // face up. Nothing when the face was exported already, or when a slope of
  // the chain lacks a node or the loop does not close; the faces are marked
  // exported only once their surface is written. Every node needs its
  // pointIndex into polys' points.
  void ExportSurface(Polys& polys, const Vec3<double>& up);
};

// One skeleton line between two faces, growing from its start node along
// ray until it is closed at an end node.
class RoofSlope {
 public:
  SMaster<RoofSlope> master;
  // The slope container's count when the slope was made: its slot there.
  std::int32_t id = -1;
  // 0 rising, 1 falling, 2 level. Corner slopes rise.
  std::int32_t kind = 0;
  // Seen from the start node: the face anticlockwise of the slope and the
  // one clockwise of it (from the end node the two swap).
  SSlave<RoofSurf> acwSurf;
  SSlave<RoofSurf> cwSurf;
  // Origin: the start node's plane position; dir: unit plane direction of
  // growth, or zero.
  BRay2<double> ray;
  SSlave<RoofPnt> start;
  SSlave<RoofPnt> end;

  // The corner slope between face `first` (of the edge that ends at the
  // corner) and `second` (of the edge that starts there): makes its start
  // node at the end of first's edge, appends that node to nodes, and adds
  // the slope to first.rightSlopes and second.leftSlopes. Its direction is
  // the normalised sum of the faces' inner normals, (0, 0) when that sum is
  // not longer than 1e-10 (an edge that doubles back).
  RoofSlope(int id, Container<RoofPnt>& nodes, RoofSurf& first, RoofSurf& second, const CSys<double>& cs);
  // The slope that leaves node between its incoming slopes a and b (a the
  // entry after b: the open wedge CalcOpenEdges finds), between faces fA
  // (its acwSurf) and fB: along the line where their planes meet, on the
  // side the incoming slopes' directions choose. It is started at node and
  // added to fA.rightSlopes and fB.leftSlopes only when that line has a
  // finite point and the node's list has the wedge; otherwise it stays
  // without a start, and the caller deletes it.
  RoofSlope(int id, const SSlave<RoofPnt>& node, const RoofSlope& a, const RoofSlope& b, RoofSurf& fA,
            RoofSurf& fB, const CSys<double>& cs, double tol);
  // A bare slope between two faces with no node, for hand-built skeletons.
  RoofSlope(int id, RoofSurf* acw, RoofSurf* cw, const BRay2<double>& ray);
  RoofSlope(const RoofSlope&) = delete;
  RoofSlope& operator=(const RoofSlope&) = delete;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<RoofSlope>* ThisSMC() const { return &master; }
  virtual const SSlave<RoofSlope>* ThisSLC() const { return &master; }
  virtual SMaster<RoofSlope>* ThisSM() { return &master; }
  virtual SSlave<RoofSlope>* ThisSL() { return &master; }
  virtual ~RoofSlope();

  // One solver step: the first open slope (in container order) that closes
  // against a neighbour along one of its faces does so at a node, whatever
  // that node contradicts is taken down, and the node either closes the
  // last open slope of its region or opens the slope that leaves it. True
  // when an event was handled; points is not used. Positions closer than
  // tol count as one.
  static bool Eliminate(Container<RoofSlope>& slopes, Container<RoofPnt>& nodes, Points<double>& points,
                        const CSys<double>& cs, double tol);
  // Whether s1 and s2 (s1.cwSurf one face with s2.acwSurf) close at one
  // point above the ground, ahead of both, that crosses no standing
  // structure; if so both are
  // attached to a node there, returned in node (s2 directly anticlockwise of
  // s1), after whatever the event cut short was taken down.
  static bool EliminateLeftRight(SSlave<RoofPnt>& node, const SSlave<RoofSlope>& s1, const SSlave<RoofSlope>& s2,
                                 Container<RoofSlope>& slopes, Container<RoofPnt>& nodes, const CSys<double>& cs,
                                 double tol);
  // The meeting point of s1 and s2: the end node of either where it lies on
  // the other's two planes (within tol), else the common point of s1's two
  // planes and s2's other one. A slope's planes are its faces' planes; where
  // its faces are coplanar (a corner between collinear edges) they are that
  // plane and the upright plane through the slope's ray. False when the
  // normals are dependent or the point is not finite.
  static bool CalcIntersectPnt(Vec3<double>& x, Vec2<double>& x2, const SSlave<RoofSlope>& s1,
                               const SSlave<RoofSlope>& s2, const CSys<double>& cs, double tol);

  bool IsOpen() const { return end.Obj() == nullptr; }
  bool IsClosed() const { return end.Obj() != nullptr; }

  // The parameter of plane point q on this slope.
  double CalcT(const Vec2<double>& q) const;

  // The face anticlockwise (clockwise) of this slope seen from node p:
  // acwSurf (cwSurf) from the start, cwSurf (acwSurf) from the end, empty
  // from any other node.
  SSlave<RoofSurf> CalcPntSurfAcw(const SSlave<RoofPnt>& p) const;
  SSlave<RoofSurf> CalcPntSurfCw(const SSlave<RoofPnt>& p) const;

  // From this slope, while the current slope is closed and its end node has
  // a forward slope, on to that slope; the last one reached. A forward
  // structure that runs in a circle ends the walk where it is noticed.
  SSlave<RoofSlope> FindLastSlopeFwd() const;

  // This slope is closed, p is neither of its nodes, p lies within tol of
  // its line and tol < t(p) < t(end) - tol.
  bool IsPntTouchingInside(const SSlave<RoofPnt>& p, double tol) const;
  // a is not this slope's start, a lies within tol of its line and
  // 0 < t(a) < t(q). The slope need not be closed.
  bool IsPntTouchingInside(const SSlave<RoofPnt>& a, const Vec2<double>& q, double tol) const;
  // c is closed and the two rays cross (not nearly parallel) at ts on this
  // slope and tc on c with tol < ts < tMax - tol, tol < tc < t_c(c's end) -
  // tol.
  bool IsRayIntersectingInside(double tMax, const SSlave<RoofSlope>& c, double tol) const;
};

// A skeleton node.
class RoofPnt {
 public:
  SMaster<RoofPnt> master;
  Vec3<double> pos;
  Vec2<double> pos2;
  // The point in the caller's Points: the footprint point for a corner
  // node, -1 for a node the solver made until the caller adds it.
  std::int32_t pointIndex = -1;
  // Every slope that starts or ends here, anticlockwise; may hold dead
  // entries until compacted.
  RoofSlopeList slopes;
  // The face links made here. Owned.
  Container<RoofConnect> connects;
  // Where the node was appended to its node container (-1: not known);
  // spares the deletions a search of the whole container.
  std::int32_t slot = -1;

  // Empty lists.
  RoofPnt(const Vec3<double>& pos, const Vec2<double>& pos2, int pointIndex);
  // Empty lists, then ConnectStartPntSlope(slope).
  RoofPnt(const Vec3<double>& pos, const Vec2<double>& pos2, int pointIndex, RoofSlope& slope);
  RoofPnt(const RoofPnt&) = delete;
  RoofPnt& operator=(const RoofPnt&) = delete;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<RoofPnt>* ThisSMC() const { return &master; }
  virtual const SSlave<RoofPnt>* ThisSLC() const { return &master; }
  virtual SMaster<RoofPnt>* ThisSM() { return &master; }
  virtual SSlave<RoofPnt>* ThisSL() { return &master; }
  virtual ~RoofPnt();

  // Appends node to nodes (growth 64) and records its slot.
  static void AddToNodes(Container<RoofPnt>& nodes, RoofPnt* node);

  // s starts (ends) here; appended to the list (growth 16).
  void ConnectStartPntSlope(const SSlave<RoofSlope>& s);
  void ConnectEndPntSlope(const SSlave<RoofSlope>& s);
  // s ends here, inserted directly anticlockwise (Acw: after) or clockwise
  // (Cw: at the place of) the first entry that holds ref. Nothing when ref is
  // not in the list.
  void ConnectEndPntSlopeAcw(const SSlave<RoofSlope>& ref, const SSlave<RoofSlope>& s);
  void ConnectEndPntSlopeCw(const SSlave<RoofSlope>& ref, const SSlave<RoofSlope>& s);
  // Inserts the forward slope s into the wedge between face a (anticlockwise
  // of the entry before it) and face b (clockwise of the entry after it):
  // ia = the last entry whose CalcPntSurfAcw(here) is a, ib = the last whose
  // CalcPntSurfCw(here) is b; only when (ia + 1) mod count == ib is s
  // inserted at ib (growth 4) and started here. Whether it was: a refused
  // slope has no start node, and the caller must not keep it.
  bool ConnectStartPntSlopefAcw(const RoofSurf& a, const RoofSurf& b, RoofSlope& s);

  // Live entries that start here.
  int CalcFwdSlopeCount() const;
  // The first live entry that starts here; empty when none does.
  SSlave<RoofSlope> FindSlopeFwd() const;
  // The first pair of consecutive live incoming entries c, d (d after c,
  // wrapping) whose faces between them differ (d.acwSurf is not c.cwSurf,
  // nor linked to it): outA = d, outB = c.
  bool CalcOpenEdges(SSlave<RoofSlope>& outA, SSlave<RoofSlope>& outB) const;
  // Links the faces that meet between consecutive incoming entries and are
  // coplanar (RoofSurf::IsCoplanar): the link replaces earlier links of
  // those faces.
  void RefreshParallel(double tol);

  // Deletes everything built forward from node: each forward slope after
  // whatever was built forward from its end (whose end node is deleted),
  // then, when destroyNode, the node itself. Incoming slopes stay; slopes
  // that ended at a deleted node are open again. Iterative, depth first:
  // a descendant goes before the slope that leads to it, a node after its
  // forward slopes, a node's slopes in list order. Lists that lost entries
  // are compacted once the deletions are done.
  static void DestroyPathFwd(const SSlave<RoofPnt>& node, bool destroyNode, Container<RoofSlope>& slopes,
                             Container<RoofPnt>& nodes);
  // Moves every slope of p to q: their start or end becomes q, p's list is
  // rotated by a (the first entry whose CalcPntSurfCw(p) is face, -1 when
  // none) and inserted into q's list after the first entry whose
  // CalcPntSurfAcw(q) is face (at 0 when none, or when q's list is empty).
  // p stays in the node container with an empty list; the third argument
  // and nodes are not used.
  static void MergeTwoPntAcw(const SSlave<RoofPnt>& p, const SSlave<RoofPnt>& q, const SSlave<RoofSurf>& unused,
                             const SSlave<RoofSurf>& face, Container<RoofPnt>& nodes);
};

// What Solve made of an outline.
enum e_RoofSolve : std::int32_t {
  // Every face was exported.
  RoofSolve_Complete = 0,
  // The limit of calls was spent, or no event closed some slopes: the faces
  // they bound were left out.
  RoofSolve_Incomplete = 1,
  // The pitch is not inside (0, pi/2): nothing was made.
  RoofSolve_BadPitch = 2,
  // Fewer than three edges, a corner that is not finite, an edge not longer
  // than tol, edges that cross or touch, or an outline that does not run
  // anticlockwise as given: nothing was made.
  RoofSolve_BadFootprint = 3,
};

// The solver state of one closed outline: its faces (in loop order), slopes
// and nodes, with the calling order that builds them.
class RoofSkeleton {
 public:
  Container<RoofSurf> faces;
  Container<RoofSlope> slopes;
  Container<RoofPnt> nodes;

  // A face for every edge of loop, then the corner slope (with its node)
  // at the end of every face's edge, slope j between faces j and j + 1.
  // With orientation 0 (the outline runs clockwise) the edges are taken
  // from the last to the first, each reversed, so that the faces run
  // anticlockwise. Face j gets edge index j. Drops an earlier state.
  void Build(const Container<BaseSegment<double>>& loop, double pitch, e_CwAcw orientation,
             const CSys<double>& cs);

  // The whole calling order: checks the pitch and the outline, builds,
  // calls Eliminate while it handles an event, at most maxIter times (not
  // at all for maxIter <= 0), adds the nodes the solver made to polys'
  // points, and exports every face, merged with its linked neighbours, as
  // an upward flat surface of polys. The loop's edges name polys' points.
  // True when every face was exported; status says why not.
  bool Solve(Polys& polys, const Container<BaseSegment<double>>& loop, double pitch, e_CwAcw orientation,
             const CSys<double>& cs, double tol, int maxIter);

  e_RoofSolve status = RoofSolve_Incomplete;
  // Eliminate calls that handled an event in the last Solve.
  int calls = 0;
};

// The faces a walk along links has reached: every walk ends when it comes
// back to one of them, since links may run into a ring.
class RoofFaceSeen {
 public:
  // False when f was reached before.
  bool Add(const RoofSurf* f);

 private:
  const RoofSurf* first[8] = {};
  int n = 0;
  std::vector<const RoofSurf*> more;
};

// The observer of an object through its embedded master.
template <class T>
SSlave<T> RoofSl(const T& obj) {
  return SSlave<T>(*obj.ThisSLC());
}
