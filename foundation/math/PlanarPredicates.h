#pragma once
// Planar predicates shared by the surface elements, snapping and the polygon
// triangulation: normals of three points, point-in-polygon and
// point-in-triangle tests with their tolerance bands, the ear test, 2-D
// orientation, 2-D ray crossings, triangle centre and barycentric weights,
// and the length of the arc through three points. Stateless; every template
// is compiled for double and float.

#include <cstdint>

#include "foundation/containers/ArrayViews.h"
#include "foundation/containers/BStack.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"

template <class V, class S>
class VectorArray;

// n = unit(unit(b - a) x unit(c - a)) by the right-hand formula, the normal of
// the plane through a, b, c. Refused (false, n not written) when the angle g
// between the two legs satisfies tol >= g or g >= pi - tol; a zero-length leg
// has g = -1 and is refused for any tol >= -1. Otherwise n is written and the
// result is whether |n| >= 1e-5 (the single-precision constant, compared in T).
template <class T>
bool CalcSurfNormFnc(Vec3<T>& n, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c, T tol);
// The same, with ab = unit(b - a), the first leg it measures (written
// whatever the answer), for a caller that needs that direction too.
template <class T>
bool CalcSurfNormFnc(Vec3<T>& n, Vec3<T>& ab, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c, T tol);

// Where a point lies against a polygon.
enum e_InOutEdge : std::int32_t {
  InOutEdge_In = 0,
  InOutEdge_Out = 1,
  InOutEdge_Edge = 2,
};

// Point in a closed polygon (the last vertex joins the first) by its winding
// number, with a band of width tol around the boundary: Edge as soon as some
// edge comes within tol of p (squared distance <= tol^2, so a vertex is on
// the edge for any tol >= 0), else In for a non-zero winding, else Out. An
// empty polygon is Out. The horizontal line through p counts an edge over
// the half-open height range [min y, max y), so a vertex on that line is
// counted once where the boundary passes through it and twice or not at all
// where it only touches the line.
template <class T>
e_InOutEdge IsPntInPolygonFnc(const Vec2<T>& p, const Vec4<Vec2<T>>& quad, T tol);
template <class T>
e_InOutEdge IsPntInPolygonFnc(const Vec2<T>& p, const DynamicArray<Vec2<T>>& poly, T tol);
template <class T>
e_InOutEdge IsPntInPolygonFnc(const Vec2<T>& p, const IntrArr<Vec2<T>, DynamicArray<Vec2<T>>>& poly,
                              T tol);

// Whether the origin lies in the quadrilateral, snapping to its boundary
// within the band tol2 (a squared distance). On a vertex or an edge: true
// with edge = the edge index (a vertex i is edge i, point 0) and pnt = 0,
// vertices tried before edges, vertex 0 first. Otherwise edge = pnt = -1 and
// the answer is the parity of the crossings of the positive x axis, where a
// vertex on the axis (x > 0, |y| < tol2: the band compared with tol2 itself)
// counts as lying above it, so a boundary that only touches the axis there
// adds no crossing.
template <class T>
bool IsZeroPntInPol2dFnc(int& edge, int& pnt, const Vec4<Vec2<T>>& quad, T tol2);

// p in the clockwise triangle a, b, c: for every edge p lies on the inner
// side or within 1e-10 of the edge segment (boundary included).
template <class T>
bool IsPntInTriangleFncCw(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c);
// The same for an anticlockwise triangle.
template <class T>
bool IsPntInTriangleFncAcw(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c);
// The anticlockwise test when acw, else the clockwise one.
template <class T>
bool IsPntInTriangleFnc(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c,
                        bool acw);
// p within tol of segment ab, bc or ca.
template <class T>
bool IsPntOnTriangleEdgFnc(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c,
                           T tol);

// Whether the triangle runs anticlockwise: the signed turning angles at its
// corners (unit edges, an edge shorter than 1e-10 counting as zero) sum
// above 0. A degenerate triangle sums to 0 and is clockwise.
template <class T>
bool CalcAcwOrient2dFnc(const Vec3<Vec2<T>>& tri);
// The same rule over a whole closed polygon (an edge of length 1e-10 or less
// counts as zero; a turning sum of exactly 0 is clockwise). Fewer than three
// points answer true.
template <class T>
bool CalcAcwOrient2dFnc(const DynamicArray<Vec2<T>>& pts);
// The first count that rule takes on a ring, in parts, so that a ring
// joined from runs of rings already counted is counted from theirs. The
// count walks the corners, each adding its share of crossings, and is taken
// only where every corner and every edge passes; the sum of the shares then
// gives the turn where AcwTurnOfCrossings answers true.
// CalcAcwOrient2dFnc<double> itself; counted: the count was taken over all
// of pts (6 corners or more, with SSE2), crossings then its sum.
bool CalcAcwOrient2dCounting(const DynamicArray<Vec2<double>>& pts, bool& counted, int& crossings);
// Corner b's share (edge a-b in, b-c out), bit for bit as that walk takes
// it; false where the corner fails the count.
bool AcwTurnShare(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& c, int& share);
// The edge a-b passes the count.
bool AcwTurnEdgeCounted(const Vec2<double>& a, const Vec2<double>& b);
// The turn of a ring of n corners whose count passed with these crossings;
// false where the count leaves the turn to the turning sum.
bool AcwTurnOfCrossings(int crossings, int n, bool& acw);
// Over the corners pts[idx[k]]. No shortcut: an empty list answers false, and
// so does any list whose turns cancel (one or two corners).
template <class T>
bool CalcAcwOrient2dFnc(const DynamicArray<Vec2<T>>& pts, const DynamicArray<int>& idx);
template <class T>
bool CalcAcwOrient2dFnc(const DynamicArray<Vec2<T>>& pts, const IntrArr<int, DynamicArray<int>>& loop);

// Signed turning of the open polyline pts[0..n-1]: at each inner corner the
// angle between the incoming and outgoing legs, added for a left turn and
// subtracted otherwise (a straight reversal counts -pi). Fewer than three
// points give 0.
template <class T>
T CalculateArrayACWvalue(const VectorArray<Vec2<T>, T>& pts);

// The unsigned angle (0..pi) at b between a - b and c - b; -1 when a leg has
// zero length.
template <class T>
T Angle3pnt2D(const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c);

// The point of segment ab nearest to p as seen along a view axis: the
// parameter t in [0, 1] is measured in the two world components the view
// shows (the free views 6 and 7 use component 0 twice), out = a + t (b - a)
// in 3-D, and t is returned. A segment that the view shows as a point gives
// t = 0.
template <class T>
T ProjectionPntToEdgAxis(Vec3<T>& out, const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& b,
                         e_PAxis axis);

// The ear test of the polygon triangulation. node is the apex of the
// candidate ear (node->previous, node, node->next) on a ring whose nodes hold
// a position index into pos (BStack::index) and a point id
// (BStack::value; corners duplicated by hole bridging share an id). True when
// another corner of the ring spoils the ear: it lies inside the triangle
// (boundary within 1e-10 included), or it is a copy of the apex whose ring
// neighbour points strictly into the apex angle. Corners with the id of the
// previous or next corner never spoil it. With hits given, the ids of the
// corners inside are appended to it (each once) instead of stopping, and the
// answer is whether hits is then not empty; a copy of the apex still answers
// true at once.
template <class T>
bool TriangleIntersectWithRestPolygon(const BStack<int>* node, const DynamicArray<Vec2<T>>& pos,
                                      DynamicArray<int>* hits, bool acw);

// A 2-D ray (origin and direction, not necessarily unit).
template <class T>
struct BRay2 {
  Vec2<T> origin;
  Vec2<T> dir;

  // The crossing r1.origin + t1 r1.dir = r2.origin + t2 r2.dir; false, with
  // t1 and t2 untouched, when the directions' determinant lies within
  // 1e-10 of 0 (parallel rays).
  static bool IntersectRayRay(T& t1, T& t2, const BRay2& r1, const BRay2& r2);
};

// centre = the mean of the corners' cached positions (corners: a count and
// items answering CalcCp(), as the corner arrays of triangles and quads). No
// corner leaves centre unchanged.
template <class T, class A>
void CalcSurfCentFnc(Vec3<T>& centre, const A& corners) {
  if (corners.count <= 0) return;
  Vec3<T> sum;
  for (int i = 0; i < corners.count; ++i) sum += corners.items[i].CalcCp();
  centre = sum / static_cast<T>(corners.count);
}

// w = the barycentric weights of a and of b for the projection of p onto the
// plane of triangle a, b, c (the weight of c is 1 - w.x - w.y). A degenerate
// triangle (zero normal) gives (0, 0).
template <class T>
void CalcTriangleBarycentric_Pos3dToParam(Vec2<T>& w, const Vec3<T>& a, const Vec3<T>& b,
                                          const Vec3<T>& c, const Vec3<T>& p);

// Length of the circular arc from s through m to e (the circle through the
// three points, m anywhere on the arc); the chord |s - e| when the chord is
// shorter than 2e-10 or m lies within 1e-10 of the chord's line.
template <class T>
T Arc3PntLength(const Vec3<T>& s, const Vec3<T>& m, const Vec3<T>& e);
