#pragma once
// Loops<T>: the closed and open loops that a set of element edges forms.
// Every edge becomes a branch; at every point where branches end, the
// branches are put in rotational order; a loop leaves each point along the
// branch just before the arriving one in that order, so that the walk keeps
// the region on one side. The loops are then sorted into islands, holes and
// open loops.
//
// Two ways to order the branches at a point share the data and the walk:
// on surfaces the corners of the elements meeting at the point give the
// order (and islands and holes are told apart by grouping the loops that
// share branches); in the plane of a coordinate system the angles of the
// branch tangents give it (and the 2-D winding of each loop decides).
//
// A build runs in one fixed sequence on one thread: the steps hand each
// other per-thread tables, so a thread builds one loop set at a time.
// Surfaces: set elements, AllocBranchBP, AllocLoops, AllocIh. Plane: the
// constructor, or AllocBranchBPFlat, AllocLoops, AllocIhFlat. A finished set
// is only read, and may be read from several threads.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridIndex.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/math/BBox.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/Interval.h"
#include "foundation/math/PntTopo.h"
#include "foundation/math/Vec.h"
#include "geometry/mesh/Points.h"

template <class T>
class Element;
template <class T>
class CSys;

// How AllocLoops treats a walk that goes out along a chain of branches and
// comes straight back.
enum e_LoopsMode : std::int32_t {
  LoopsMode_Keep = -1,    // kept as it is, a closed loop
  LoopsMode_Remove = 0,   // the out-and-back pieces are removed
  LoopsMode_Open = 1,     // an exact out-and-back walk becomes an open loop
};

// One edge taken into a loop set; a piece of a loop is a copy of a branch.
template <class T>
struct Branch {
  std::int32_t id = -1;        // index in the branches (in a selected list: its index there)
  EdgTopo edge;                // the element edge; the sense of a selected edge is not kept
  std::int32_t reversed = 0;   // pieces: 1 when the piece runs its edge backwards
  std::int32_t group = -1;     // loop group; -1 until grouped
  bool closed = false;         // the edge closes on itself
  std::int32_t pointCount = 0;
  std::int32_t startPoint = -1;  // point index of the first point; -1 for a closed branch
  std::int32_t endPoint = -1;    // point index of the last point; -1 for a closed branch
  T length = 0;

  // Fills this branch from edge e of elem. An open branch clears the table
  // entries of every incidence of its two points and their intervals, so a
  // later step can fill them afresh.
  void Alloc(DynamicArray<int>& table, DynamicArray<Interval>& intervals, const Element<T>& elem,
             const SurfEdgTopo& e, int branchId);
  // Writes this branch's id into the table entries of the two corners it
  // starts and ends at.
  void CalcPtBranchI(DynamicArray<int>& table, const Container<Element<T>>& elements) const;
  // Swaps the ends and toggles reversed.
  void Reverse();
};

// One departure of a branch from a point; the entries of one point are
// consecutive and in rotational order.
template <class T>
struct BranchP {
  bool used = false;
  std::int32_t branch = -1;   // index into the branches
  std::int32_t atEnd = 0;     // 0: the point is the branch's start, 1: its end
  T angle1 = 0;               // plane only: angle of the tangent into the branch
  T angle2 = 0;               // plane only: angle of the second-level tangent

  // By angle1; angles within 1e-10 of each other by angle2.
  bool operator<(const BranchP& o) const;
  bool operator<=(const BranchP& o) const { return !(o < *this); }

  // Appends the entries of point p in the anticlockwise order of the element
  // corners there; the interval of the entries added.
  static Interval AllocSurf(DynamicArray<BranchP>& out, const DynamicArray<int>& table,
                            const DynamicArray<Branch<T>>& branches, const Container<Element<T>>& elements,
                            const Points<T>& points, int p);
  // Appends the entries of point p ordered by the angles of the branch
  // tangents in the plane of cs; closed branches have none.
  static Interval AllocFlat(DynamicArray<BranchP>& out, const DynamicArray<int>& table,
                            const DynamicArray<Branch<T>>& branches, const Container<Element<T>>& elements,
                            const Points<T>& points, const CSys<T>& cs, int p);
};

template <class T>
struct Loop {
  std::int32_t id = -1;
  std::int32_t previous = -1;  // group chain; -1 none
  std::int32_t next = -1;
  std::int32_t firstPiece = -1;
  std::int32_t pieceCount = 0;
  bool open = false;  // runs an open chain out and back
  T length = 0;
  std::int32_t group = -1;
  // The plane only.
  std::int32_t firstPosition = -1;
  std::int32_t positionCount = 0;
  T lowestLevel = 0;
  T highestLevel = 0;
  BBox2D<T> box;
  std::int32_t orientation = CwAcw_None;  // e_CwAcw

  Loop();
  // The box carries a virtual table, so the arrays must construct loops in
  // place rather than assign over raw slots; a virtual destructor tells them.
  virtual ~Loop() = default;
  Loop(const Loop&) = default;
  Loop& operator=(const Loop&) = default;

  // Walks from branch-point entry start; false when the walk produced no
  // piece.
  bool AllocFromOpenBranches(DynamicArray<Branch<T>>& pieces, const DynamicArray<Branch<T>>& branches,
                             const DynamicArray<Interval>& intervals, DynamicArray<BranchP<T>>& branchPoints,
                             int start);
  void AllocFromClosedBranch(DynamicArray<Branch<T>>& pieces, const Branch<T>& b, e_FwdRev dir);
  // Removes the pairs of pieces that run one branch out and straight back.
  void RemScratches(DynamicArray<Branch<T>>& pieces);
  // An exact out-and-back walk becomes an open loop listing its chain going
  // and then coming back.
  void ConvertToOpenLoop(DynamicArray<Branch<T>>& pieces);
  // The 2-D points, levels and box of the loop in the plane of cs.
  void AllocPosBB(DynamicArray<Vec2<T>>& positions, const DynamicArray<Branch<T>>& pieces,
                  const Container<Element<T>>& elements, const CSys<T>& cs);
  void AllocOrientFlat(const DynamicArray<Vec2<T>>& positions);
  // The boxes, widened by tol, and the level ranges overlap.
  bool IsLoopOverlapBox(const Loop& other, T tol) const;
  // Every point of other lies inside this loop (on its boundary only with
  // edgeInside); true when other has no points.
  bool IsLoopInsideBB(const DynamicArray<Vec2<T>>& positions, const Loop& other, bool edgeInside, T tol) const;

  // Links the loops in array order by id, previous and next.
  static void AllocArrayOpen(DynamicArray<Loop>& loops);
  // Groups the loops that share branches and chains them group by group.
  static void AllocGroups(DynamicArray<Loop>& loops, DynamicArray<Branch<T>>& branches,
                          const DynamicArray<Branch<T>>& pieces);
  // In each group the longest closed loop is the hole (0), the others are
  // islands (1).
  static void AllocOrient(DynamicArray<Loop>& loops);

  // The calling thread's 2-D buffer, emptied, with room for n points.
  static DynamicArray<Vec2<T>>& Pos2dBuffM_ReAllocMemReset(int n);
};

// One element corner at a point, linked to its anticlockwise neighbours.
struct SurfPntTopo {
  PntTopo pt;
  std::int32_t index = -1;        // own index in the list
  std::int32_t predecessor = -1;  // the corner before it anticlockwise; -1 none
  std::int32_t successor = -1;    // the corner after it; -1 none
  std::int32_t incidence = -1;    // index of the corner's record in the points' topology

  // The corners at point p as chains and rings in anticlockwise order.
  template <class T>
  static void CalcPntPtConnectedAcw(ObjectArray<SurfPntTopo>& out, const Points<T>& points,
                                    const Container<Element<T>>& elements, int p);
};

template <class T>
class Loops {
 public:
  const Container<Element<T>>* elements = nullptr;  // not owned; all share one Points<T>
  DynamicArray<Branch<T>> branches;
  DynamicArray<BranchP<T>> branchPoints;
  DynamicArray<Loop<T>> loops;
  DynamicArray<Branch<T>> pieces;  // each loop's pieces consecutive
  DynamicArray<Vec2<T>> positions;  // plane only: each loop's points consecutive
  DynamicArray<int> openList;
  DynamicArray<int> islandList;   // closed loops of orientation 1
  DynamicArray<int> holeList;     // closed loops of orientation 0

  Loops() = default;
  // The plane build over every edge of every element.
  Loops(const Container<Element<T>>& elems, e_LoopsMode mode, const CSys<T>& cs);
  Loops(const Loops&) = delete;
  Loops& operator=(const Loops&) = delete;
  ~Loops() = default;

  void AllocBranchBP(const DynamicArray<SurfEdgTopo>& edges);
  // A null list takes every edge of every element.
  void AllocBranchBPFlat(const CSys<T>& cs, const DynamicArray<SurfEdgTopo>* edges);
  void AllocLoops(e_LoopsMode mode);
  void AllocIh();
  void AllocIhFlat(const CSys<T>& cs);

 private:
  const Points<T>* Pts() const;
  void AllocLists();
};
