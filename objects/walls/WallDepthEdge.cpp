/*
 * Measures the wall behind a window rectangle and bends a cutting body to fit the wall's ends. The
 * constructor shoots a 3 by 3 grid of rays into the volumes, takes front and back faces and the
 * depth from the hits, then uses the outer ray columns to look for a wall end at each side.
 * BuildCorners later uses the direction found for one side to shift that side's points with their
 * depth, and does nothing where no end was found.
 */
#include "objects/walls/WallDepthEdge.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/cuts/CRay.h"
#include "geometry/cuts/CVolumes.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "foundation/math/BRay.h"
#include "options/sets/objects/walls/WindowObjOpt.h"
#include "options/sets/tools/sketch/RectToolSize.h"

namespace {

using V3 = Vec3<double>;

// Field indices of WindowObjOpt.
constexpr int kDrillMode = 1;
constexpr int kDrillDepth = 2;
// In radians, about 0.06 degrees: how far a face may tilt from the window plane and still count as
// front or back.
constexpr double kFaceAngle = 0.001;

double Dbl(const HCell& c, int i) {
  const BTag* t = c.TagAt(i);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

// A zero vector gives NaN, which fails the comparisons that follow, so such hits and edges drop
// out. The clamp keeps rounding just past 1 from making acos return NaN.
double Angle(const V3& a, const V3& b) {
  const double la = std::sqrt(a.Dot(a)), lb = std::sqrt(b.Dot(b));
  if (la == 0 || lb == 0) return std::numeric_limits<double>::quiet_NaN();
  return std::acos(std::clamp(a.Dot(b) / (la * lb), -1.0, 1.0));
}

// World direction m in the build system, whose z runs into the wall.
V3 ToBuild(const CSys<double>& cs, const V3& m) { return V3(m.Dot(cs.I), m.Dot(cs.J), -m.Dot(cs.K)); }

}  // namespace

WallDepthEdge::WallDepthEdge(CVolumes& volumes, const CSys<double>& cs, const WindowObjOpt& opt, const HCell& size,
                             double tol) {
  const double X = Dbl(size, RectToolSize::kX), Y = Dbl(size, RectToolSize::kY);
  const V3 down = V3(-cs.K.x, -cs.K.y, -cs.K.z);
  std::vector<CRay> rays;
  rays.reserve(9);
  int frontElem = -1, backElem = -1;
  double nearest = std::numeric_limits<double>::infinity();
  for (int row = -1; row <= 1; ++row)
    for (int col = -1; col <= 1; ++col) {
      V3 o;
      cs.CalcPntCsToWorld(o, col * X / 2, row * Y / 2, 0.0);
      rays.emplace_back(o, down);
      CRay& ray = rays.back();
      ray.CutRay(volumes, tol);
      std::sort(ray.cuts.items, ray.cuts.items + ray.cuts.count,
                [](const RayObjCut& a, const RayObjCut& b) { return a.dist < b.dist; });
      for (int i = 0; i < ray.cuts.count; ++i) {
        const RayObjCut& h = ray.cuts.items[i];
        const double ang = Angle(h.normal, cs.K);
        if (ang < kFaceAngle && h.dist < tol) frontElem = h.elem;
        // The back face looks away from the window, and the nearest one over all nine rays wins.
        // The distance runs from the window plane, so a plane 1e-7 in front of a 0.3 wall measures
        // 0.3000001.
        if (std::fabs(ang - std::numbers::pi) < kFaceAngle && h.dist > 0 && h.dist < nearest) {
          nearest = h.dist;
          backElem = h.elem;
        }
      }
    }
  const int mode = TagIntOf(opt.TagAt(kDrillMode));
  if (mode == kDrillWall) {
    depth = backElem >= 0 ? nearest : 0.0;
  } else if (mode == kDrillUser) {
    depth = Dbl(opt, kDrillDepth);
  }
  // A failed lookup sets both indices back to -1, so volume and polygon are valid together or not
  // at all.
  if (frontElem >= 0 && !volumes.LocateElemPol(frontVolume, frontPolygon, frontElem)) frontVolume = frontPolygon = -1;
  if (backElem >= 0 && !volumes.LocateElemPol(backVolume, backPolygon, backElem)) backVolume = backPolygon = -1;
  if (frontVolume < 0) return;
  V3 m;
  // Rays are stored row by row from the bottom left, so 0, 3, 6 are the left column and 2, 5, 8
  // the right one.
  if (CRay::CalcEdgeNorm(m, volumes, frontVolume, frontPolygon, backPolygon, rays[6], rays[3], rays[0])) {
    leftFound = true;
    leftDir = ToBuild(cs, m);
  }
  if (CRay::CalcEdgeNorm(m, volumes, frontVolume, frontPolygon, backPolygon, rays[2], rays[5], rays[8])) {
    rightFound = true;
    rightDir = ToBuild(cs, m);
  }
}

void WallDepthEdge::BuildCorners(Polys& polys, double width, int side) const {
  V3 J;
  double x0 = 0, s = 0;
  if (side == kLeft && leftFound) {
    J = leftDir;
    x0 = -width / 2;
    s = 1;
  } else if (side == kRight && rightFound) {
    J = rightDir;
    x0 = width / 2;
    s = -1;
  } else {
    return;
  }
  // Only the jamb's run in the XZ plane counts. The shift works out as -z * ex / ez: for a left
  // direction of (1, 0, -1), a point at z 0.3 moves from x -0.5 to -0.8.
  const double len = std::sqrt(J.x * J.x + J.z * J.z);
  const double ex = len > 1e-10 ? J.x / len : 0.0, ez = len > 1e-10 ? -J.z / len : 0.0;
  // A jamb without depth gives no shift at all: the positions would go to
  // infinity.
  if (!(std::fabs(ez) >= 1e-10)) return;
  for (int i = 0; i < polys.surfs.count; ++i)
    if (polys.surfs.items[i]) polys.surfs.items[i]->ReAllocEdgSeg();
  if (polys.surfTopo.pntSurf.count != polys.pnts.pnt.count) polys.surfTopo.AllocPntSurfI();

  const int n = polys.pnts.pnt.count;
  std::vector<char> moved(static_cast<std::size_t>(n), 0);
  std::vector<V3> to(static_cast<std::size_t>(n));
  double m = 0;
  bool any = false;
  // Starts over after each point taken, because a larger m can bring in points already passed
  // over. Each restart marks one more point, so the loop ends.
  for (bool again = true; again;) {
    again = false;
    for (int i = 0; i < n && !again; ++i) {
      if (moved[i]) continue;
      const V3& p = polys.pnts.pnt[i].pos;
      const double a = s * (p.x - x0);
      const double t = (ex * p.z + ez * (p.x - x0)) / (-s * ez);
      const double xj = p.x + s * t;
      const double b = s * (xj - x0), c = -t;
      // Here a is the distance inward from the window side, and c <= 0 means the point lies on or
      // beyond the jamb line. Taking such a point raises m, so the points nearer the side move
      // with it.
      if (!(c <= 0 || a < m + 9.999999747378752e-06)) continue;
      moved[i] = 1;
      to[i] = V3(p.x + s * b, p.y, p.z);
      if (a > m) m = a;
      any = again = true;
    }
  }
  if (!any) return;
  const V3 xAxis(1, 0, 0);
  for (int i = 0; i < n; ++i) {
    if (!moved[i]) continue;
    Container<BaseSegment<double>> segs;
    polys.surfTopo.PntIncidEdgSeg(i, segs);
    // Larger than any angle folded into 0 to pi/2, so 10 still means that no usable edge was
    // found.
    double best = 10;
    V3 dir;
    for (int k = 0; k < segs.count; ++k) {
      V3 a, b;
      segs.items[k]->CalcCp(a, 0);
      segs.items[k]->CalcCp(b, segs.items[k]->Count() - 1);
      const V3 d(b.x - a.x, b.y - a.y, b.z - a.z);
      double ang = Angle(d, xAxis);
      if (!std::isfinite(ang)) continue;
      if (ang > std::numbers::pi / 2) ang = std::numbers::pi - ang;
      if (ang < best) {
        best = ang;
        dir = d;
      }
    }
    // For an edge more than a degree off X, the point slides along it to the shifted x. With a
    // slope of 0.4, a shift of -0.3 lowers y from 0.6 to 0.48. If the line misses the plane, the
    // plain shift stays.
    if (best < 10 && best > 0.017453292519943295) {
      const BRay<double> line(polys.pnts.pnt[i].pos, dir);
      V3 hit;
      if (line.IntersectRayPlane(hit, to[i], xAxis)) to[i] = hit;
    }
  }
  // Written only now, because the edge directions above must come from points that have not moved
  // yet.
  for (int i = 0; i < n; ++i)
    if (moved[i]) polys.pnts.pnt[i].pos = to[i];
  for (int i = 0; i < polys.surfs.count; ++i)
    if (Surf<double>* f = polys.surfs.items[i]) {
      f->RefreshP();
      f->RefreshBoxRecur();
    }
}
