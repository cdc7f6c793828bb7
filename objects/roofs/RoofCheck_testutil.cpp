/*
 * Tests a finished roof against geometric rules and answers with a text naming the first broken
 * one, empty when all hold. CheckRoof takes the surfaces one by one, testing closure, plane,
 * facing and plan area, and gathers their directed edges in a map; once all are in, it adds the
 * footprint's edges, pairs each edge with its reverse and compares the areas. CheckRoofBody works
 * likewise on polygons, sorting them by height into bases and faces and tallying both in a
 * RoofBody. Limits are mostly written as !(x <= limit), so that a value that is not a number
 * fails.
 */
#include "objects/roofs/RoofCheck_testutil.h"

#include <cmath>
#include <map>
#include <utility>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/FSurf.h"

namespace roof_check {

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

std::string Fail(const std::string& what, int surf) { return what + " (surface " + std::to_string(surf) + ")"; }

}  // namespace

// The outline's indices are used unchecked, so it must be non-empty and name valid points; only
// the indices found in the surfaces are tested.
std::string CheckRoof(const Polys& polys, const std::vector<int>& outline, double pitch, const CSys<double>& cs,
                      double tol) {
  const int n = static_cast<int>(outline.size());
  const auto plan = [&](int point) {
    V2 q;
    cs.CalcPntWorldToCs(q, polys.pnts.pnt[point].pos);
    return q;
  };
  const auto height = [&](int point) { return (polys.pnts.pnt[point].pos - cs.origin).Dot(cs.K); };
  double area = 0;
  V2 lo = plan(outline[0]);
  V2 hi = lo;
  for (int i = 0; i < n; ++i) {
    const V2 a = plan(outline[i]);
    area += a.Cross2D(plan(outline[(i + 1) % n]));
    lo = V2(std::fmin(lo.x, a.x), std::fmin(lo.y, a.y));
    hi = V2(std::fmax(hi.x, a.x), std::fmax(hi.y, a.y));
  }
  area /= 2;
  // The diagonal of the plan's bounding box: a 30 by 40 footprint has size 50, so a tol of 1e-6
  // allows 5e-5 in height.
  const double size = std::fmax(1.0, (hi - lo).Len());
  const double dtol = tol * size;
  const double rise = std::tan(pitch);

  // Turned to face up, a face's loop runs either way round in plan,
  // depending on the frame's handedness: the first surface tells which, the
  // others must agree, and the footprint closes them running the other way.
  int way = 0;
  // Keyed by direction: (3, 4) and (4, 3) are separate entries, which is what lets the closing
  // test pair an edge with its reverse.
  std::map<std::pair<int, int>, int> edges;
  std::map<std::pair<int, int>, int> forward;
  std::map<std::pair<int, int>, int> backward;
  for (int i = 0; i < n; ++i) {
    forward[{outline[i], outline[(i + 1) % n]}] = i;
    backward[{outline[(i + 1) % n], outline[i]}] = i;
  }
  double sum = 0;
  int sign = 0;
  for (int s = 0; s < polys.surfs.count; ++s) {
    // A null surface fails here too, as the cast of a null pointer gives null.
    const auto* f = dynamic_cast<const FSurf<double>*>(polys.surfs.items[s]);
    if (!f || f->loops.count != 1 || !f->loops.items[0]) return Fail("not a flat surface with one loop", s);
    const Container<BaseSegment<double>>& segs = f->loops.items[0]->segs;
    if (segs.count < 3) return Fail("fewer than three sides", s);
    std::vector<int> corners;
    std::vector<int> own;
    for (int k = 0; k < segs.count; ++k) {
      const BaseSegment<double>& a = *segs.items[k];
      const BaseSegment<double>& b = *segs.items[(k + 1) % segs.count];
      const int p = a.Pnt(0);
      const int q = a.Pnt(a.Count() - 1);
      // Must come before the indices are kept: the plane and area steps below read the points
      // without a further test.
      if (p < 0 || q < 0 || p >= polys.pnts.pnt.count || q >= polys.pnts.pnt.count)
        return Fail("a side names no point", s);
      if (q != b.Pnt(0)) return Fail("the loop does not close", s);
      corners.push_back(p);
      ++edges[{p, q}];
      const auto fw = forward.find({p, q});
      const auto bw = backward.find({p, q});
      if (fw != forward.end()) {
        if (way < 0) return Fail("runs the other way round", s);
        way = 1;
        own.push_back(fw->second);
      } else if (bw != backward.end()) {
        if (way > 0) return Fail("runs the other way round", s);
        way = -1;
        own.push_back(bw->second);
      }
    }
    // Without a footprint edge the loop below would have no plane to test and would pass the
    // surface unseen.
    if (own.empty()) return Fail("holds no footprint edge", s);
    // Every corner lies on the plane of each footprint edge of the surface:
    // its height is the rise times its distance inward from the edge line.
    for (int e : own) {
      const V2 a = plan(outline[e]);
      const V2 d = (plan(outline[(e + 1) % n]) - a).Unit();
      for (int c : corners) {
        // The cross product is positive left of the edge, which is inward for an anticlockwise
        // outline. At 45 degrees, edge (0, 0)-(4, 0) and corner (2, 1) give d = (1, 0), distance 1
        // and height 1.
        const double want = rise * d.Cross2D(plan(c) - a);
        if (!(std::fabs(height(c) - want) <= dtol))
          return Fail("corner " + std::to_string(c) + " off the plane of edge " + std::to_string(e) + " by " +
                          std::to_string(height(c) - want),
                      s);
      }
    }
    double a = 0;
    for (size_t k = 0; k < corners.size(); ++k) a += plan(corners[k]).Cross2D(plan(corners[(k + 1) % corners.size()]));
    a /= 2;
    // The area-weighted normal: a corner's normal points the wrong way at a
    // reflex corner.
    V3 normal;
    for (size_t k = 0; k < corners.size(); ++k)
      normal += CrossRight(polys.pnts.pnt[corners[k]].pos, polys.pnts.pnt[corners[(k + 1) % corners.size()]].pos);
    if (!(normal.Dot(cs.K) > 0)) return Fail("does not face up", s);
    const int sg = a > 0 ? 1 : (a < 0 ? -1 : 0);
    if (sg == 0 || (sign != 0 && sg != sign)) return Fail("plan area of the wrong sign", s);
    sign = sg;
    sum += std::fabs(a);
  }
  // The footprint goes in against the faces' direction. A pyramid over a square has 12 directed
  // edges from its four triangles and 4 from here: 16, or 8 edges once each way.
  for (const auto& [edge, i] : way > 0 ? backward : forward) ++edges[edge];
  for (const auto& [edge, count] : edges) {
    const auto back = edges.find({edge.second, edge.first});
    if (count != 1 || back == edges.end() || back->second != 1)
      return "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " is used " +
             std::to_string(count) + " times, its reverse " +
             std::to_string(back == edges.end() ? 0 : back->second);
  }
  if (!(std::fabs(sum - area) <= tol * area))
    return "the faces cover " + std::to_string(sum) + " of " + std::to_string(area);
  return "";
}

std::string CheckRoofBody(const Polys& polys, const CSys<double>& cs, double level, double pitch, double tol,
                          RoofBody& body) {
  body = RoofBody();
  std::string fault;
  // Keeps the first fault while the loops run on, so body is still fully counted; only an invalid
  // point index returns early, with the counts so far.
  const auto fail = [&fault](const std::string& what) {
    if (fault.empty()) fault = what;
  };
  const auto height = [&](const V3& q) { return (q - cs.origin).Dot(cs.K) - level; };
  // Plan areas are measured along K: a loop's area-weighted normal . K / 2.
  const auto along = [&](const V3& a, const V3& b) { return CrossRight(a, b).Dot(cs.K) / 2; };
  std::map<std::pair<int, int>, int> edges;
  std::map<std::pair<int, int>, bool> ofBase;
  for (int i = 0; i < polys.pols.count; ++i) {
    const Pol* pol = polys.pols.items[i];
    if (!pol) continue;
    const int m = pol->corners.count;
    bool flat = true;
    V3 n;
    double area = 0;
    for (int k = 0; k < m; ++k) {
      const int pi = pol->corners[k];
      const int qi = pol->corners[(k + 1) % m];
      if (pi < 0 || qi < 0 || pi >= polys.pnts.pnt.count || qi >= polys.pnts.pnt.count) {
        fail("polygon " + std::to_string(i) + " names no point");
        return fault;
      }
      const V3& a = polys.pnts.pnt[pi].pos;
      const V3& b = polys.pnts.pnt[qi].pos;
      if (!(height(a) >= -tol)) fail("polygon " + std::to_string(i) + " reaches below its base");
      // One corner above the level is enough to make the polygon a face instead of a base.
      flat = flat && std::fabs(height(a)) <= tol;
      n += CrossRight(a, b);
      area += along(a, b);
    }
    // The cosine of the angle between normal and K: -1 facing down, 0.5 for a face pitched at 60
    // degrees. A polygon without area divides 0 by 0, and the result fails either test below.
    const double up = n.Dot(cs.K) / n.Len();
    if (flat) {
      ++body.bases;
      body.baseArea += area;
      if (!(up < -1 + tol)) fail("base " + std::to_string(i) + " does not face down");
    } else {
      ++body.faces;
      body.faceArea += area;
      if (!(std::fabs(up - std::cos(pitch)) <= tol))
        fail("face " + std::to_string(i) + " is not at the pitch: cos " + std::to_string(up));
    }
    for (int k = 0; k < m; ++k) {
      const std::pair<int, int> e{pol->corners[k], pol->corners[(k + 1) % m]};
      ++edges[e];
      if (flat) ofBase[e] = true;
    }
  }
  // Waits until all polygons are in, since an edge's reverse may belong to a later one.
  for (const auto& [e, count] : edges) {
    const auto back = edges.find({e.second, e.first});
    const int reverse = back == edges.end() ? 0 : back->second;
    // A single edge without a reverse is accepted only if a base polygon runs it; the same gap
    // along a face is a fault. Single terms of holeArea depend on the world origin, so only the
    // sum over closed loops is an area.
    if (count == 1 && reverse == 0 && ofBase.count(e)) {
      ++body.holeEdges;
      body.holeArea += along(polys.pnts.pnt[e.first].pos, polys.pnts.pnt[e.second].pos);
    } else if (count != 1 || reverse != 1) {
      fail("edge " + std::to_string(e.first) + "-" + std::to_string(e.second) + " used " + std::to_string(count) +
           " times, its reverse " + std::to_string(reverse));
    }
  }
  return fault;
}

}  // namespace roof_check
