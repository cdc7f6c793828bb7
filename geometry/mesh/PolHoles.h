#pragma once
// Bridging hole rings into a polygon outline. The host mesh only knows
// simple polygons, so a face with holes is stored as one ring that walks
// into each hole along a bridge edge and comes back over the same edge.
//
// The connection search ties every hole to the outline or to a hole that is
// already tied, by the shortest straight connection (from corner to corner)
// that crosses no outline edge, hole edge or earlier connection. The walk
// then follows the outline and descends into each hole at its connection,
// visiting the holes hung below it before climbing back.
//
// The connection records are scratch of the caller; the routines below are
// not reentrant on one record array.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Polygon2D.h"

template <class T>
class PolygonIsland;

// The view of a polygon with holes the connection search reads: the outline
// form and the hole forms, all laid into the outline's frame, and the
// normal the finished ring is turned to agree with. Loop 0 is the outline,
// loop h + 1 is hole h.
template <class T, class P>
struct Pol2DIHWrap {
  const P* points = nullptr;
  const Polygon2D<P, T>* outline = nullptr;
  const Container<Polygon2D<P, T>>* holes = nullptr;
  Vec3<T> normal;
  // Every corner of the outline and hole forms is known to be finite, so
  // the search need not test them again.
  bool finite = false;

  int HoleCount() const { return holes ? holes->count : 0; }
  const Polygon2D<P, T>& Loop(int loop) const {
    return loop == 0 ? *outline : *holes->items[loop - 1];
  }
  int CornerCount(int loop) const { return Loop(loop).corners.count; }
  int PointAt(int loop, int corner) const { return Loop(loop).ring->items[corner]; }
  const Vec2<T>& Pos(int loop, int corner) const { return Loop(loop).corners.items[corner]; }
};

// A walk position: a loop (0 outline, h + 1 hole h) and a corner in it.
struct IhPntI {
  std::int32_t loop = 0;
  std::int32_t corner = 0;
};

// One connection per hole, in the order of the holes.
template <class T>
struct HConnect {
  enum : std::int32_t {
    Checked = 1,    // seen in the current search
    Expanded = 2,   // its hole's corners were searched for further connections
    WalkedOnce = 4,
    WalkedTwice = 8,
    Unusable = 16,  // a hole that cannot be bridged (too few corners, not finite)
  };

  std::int32_t flags = 0;
  std::int32_t fromLoop = -1;
  std::int32_t fromCorner = -1;
  std::int32_t toLoop = -1;
  std::int32_t toCorner = -1;
  Vec2<T> centre;
  T radius = 0;
  T radius2 = 0;
  T length = 0;  // the largest T while unconnected

  bool IsConnected() const;
  // Both ends hold the same point (a hole touching its parent in a point).
  bool IsSingular(const Pol2DIHWrap<T, Points<T>>& poly) const;

  // Some connected record ends at point pnt.
  static bool IsConnectedPnt(const DynamicArray<HConnect>& records, int pnt,
                             const Pol2DIHWrap<T, Points<T>>& poly);
  // The unchecked hole h (h + 1 != fromLoop, not both expanded and
  // connected) whose box circle lies nearest to p, measured as
  // |p - centre| - radius, when it is unconnected or its connection is
  // longer than that; the first of equal distances; -1 for none.
  static int FindNearestUncheckedHoleBB(const DynamicArray<HConnect>& records, int fromLoop,
                                        const Vec2<T>& p);
  // The connected record, not walked twice, whose current end (the from end
  // until it was walked once, then the to end) lies on pos's loop and comes
  // first going forward from pos's corner; a record ending at pos itself
  // comes last. -1 for none.
  static int FindNext(const DynamicArray<HConnect>& records, const IhPntI& pos,
                      const Pol2DIHWrap<T, Points<T>>& poly);
};

// A grid of a polygon's edges and connections that IhToLwPolFnc builds for
// its crossing tests (PolHoles.cpp).
struct IhEdgeGrid;

// The segment a-b between points ia and ib (its length len) meets an
// outline or hole edge that has neither point at an end, or the segment of
// a connected record. With the grid of the polygon's edges and connections
// that IhToLwPolFnc keeps, only those near the segment are tested, with the
// same answer.
bool IhToLwPol_IsEdgeABIntersectPolFnc(const Pol2DIHWrap<double, Points<double>>& poly,
                                       const DynamicArray<HConnect<double>>& records, int ia,
                                       int ib, const Vec2<double>& a, const Vec2<double>& b,
                                       double len, double tol, IhEdgeGrid* grid = nullptr);

// The single ring of point indices of the outline with every hole bridged
// in; with align it is turned to agree with poly.normal. False when a hole
// could not be connected: the ring then holds the outline and the holes
// that were reached, and leaves the others out.
bool IhToLwPolFnc(DynamicArray<int>& out, DynamicArray<HConnect<double>>& scratch,
                  const Pol2DIHWrap<double, Points<double>>& poly, bool align, double tol);

// The same joining over a polygon island's loops (loop 0 the outline,
// loop h + 1 hole h, each a run of its corner references): every loop is
// laid into the island's plane (origin and X from the first two outline
// corners, the island's normal, or the outline's first usable corner normal,
// as Z) and the ring is aligned to that normal. An island of one loop gives
// its outline unchanged. With holes but no plane the ring is the outline
// alone and the answer false; a loop whose run leaves the corner array, or
// that names a point the island's points lack, takes no part (a hole) or
// gives an empty ring (the outline).
bool IhToLwPolFnc(DynamicArray<int>& out, DynamicArray<HConnect<double>>& scratch,
                  const PolygonIsland<double>& island, bool align, double tol);

// Turns the ring one place at a time (the last entry to the front) until
// its first, second and last corners give a normal (tolerance 0.001), then
// reverses it behind its first corner when that normal lies 45 degrees or
// more from n. A ring that never gives a normal ends where it started.
template <class T, class P>
void AlignPolNormFnc(const P& pts, DynamicArray<int>& ring, const Vec3<T>& n);


// The older jumper walk: every hole that CreateJumpers can join gets one
// jumper, and the ring runs the outline from corner 0, crossing each jumper
// there and back. Holes no jumper reaches are left out. Without holes out
// receives the outline's ring.
void AddPolHolesTemplate(DynamicArray<int>& out, const Polygon2D<Points<double>, double>& outline,
                         const Container<Polygon2D<Points<double>, double>>& holes, double tol);
