/*
 * Turns a chain of positions into one curve appended to a Curs. LineMakeCurve turns away short or
 * non-finite input before it touches out, then has the Curs make the polyline or weighted curve
 * itself, or calls Spline, which works out the parameters and assembles the segment and its Cur by
 * hand. LineIsClosed stands apart: the caller asks it first and passes its answer in as closed.
 */
#include "tools/sketch/LineBuild.h"

#include <cmath>

#include "foundation/math/CurveInterpolation.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Curs.h"
#include "tools/sketch/AutoBool.h"

namespace {

bool AllFinite(const VectorArray<Vec3<double>, double>& pos) {
  for (int i = 0; i < pos.count; ++i)
    if (!std::isfinite(pos[i].x) || !std::isfinite(pos[i].y) || !std::isfinite(pos[i].z)) return false;
  return true;
}

int Spline(Curs& out, const VectorArray<Vec3<double>, double>& pos, bool closed, bool smoothEnds, int colour) {
  // A copy, since the end tangents add points to it and the caller's positions must stay as they
  // are.
  VectorArray<Vec3<double>, double> q(pos);
  DynamicArray<double> params;
  if (!closed && smoothEnds && q.count > 3) InterpolateEndTangents(q);
  if (!CalcParamUkEq95(params, q, closed)) return -1;
  for (const double u : params)
    if (!std::isfinite(u)) return -1;
  auto* seg = new NurbsSegment<double>(q, &params, 3, closed);
  if (seg->Count() < 2) {
    // No Cur holds the segment yet, so this way out has to free it.
    delete seg;
    return -1;
  }
  auto* cur = new Cur(*out.pnts, seg, colour);
  cur->sketchColor = colour;
  cur->closed = closed;
  BaseSegment<double>::RefreshNoPntCur(*out.pnts, cur->segs, closed);
  out.curs.items = MoveItemToCont(out.curs.items, out.curs.count, out.curs.capacity, cur, 1);
  return out.curs.count - 1;
}

}  // namespace

bool LineIsClosed(bool locked, int curPolBoolean, int curBoolean, int pointCount) {
  if (locked) return true;
  return CurBooleanNeedsArea(curPolBoolean, curBoolean) && pointCount >= 3;
}

int LineMakeCurve(Curs& out, const VectorArray<Vec3<double>, double>& pos, DynamicArray<double>& weights,
                  bool closed, int mode, int degree, bool smoothEnds, int colour,
                  VectorArray<Vec3<double>, double>& iso) {
  if (pos.count < 2 || !AllFinite(pos)) return -1;
  switch (mode) {
    case kLineModeLine:
      return out.AddPolyLine(pos, closed, colour, 1);
    case kLineModeCurve: {
      const int c = out.AddNCur2(pos, &weights, degree, closed, colour, 1);
      // Looks at the first curve in out, not at c: the two are the same only when out came in
      // empty.
      const Cur* first = out.curs.count > 0 ? out.curs.items[0] : nullptr;
      if (first && first->segs.count == 1 && first->segs.items[0]) {
        const BaseSegment<double>& s = *first->segs.items[0];
        for (int i = 0; i < s.TpCount(); ++i) {
          Vec3<double> p;
          s.CalcPnt(p, s.CalcIsoT(i));
          iso.Add(p, 16);
        }
      }
      return c;
    }
    case kLineModeSpline:
      return Spline(out, pos, closed, smoothEnds, colour);
    default:
      return -1;
  }
}
