// The roof solver on footprints built from bytes: star-shaped outlines,
// orthogonal walks and free points with repeats, collinear runs and NaN,
// each at a pitch inside (0, pi/2), solved by the whole calling order with
// the limit 4n (RoofSkeleton::Solve); and the automatic roof over closed
// curves that may cross and nest (AutoRoofObj::AllocAutoRoof).
//
// Input: byte 0 the mode (240 and above the automatic roof, else % 3), byte
// 1 the pitch ((b + 1) / 258 of a right angle), then up to 48 corners:
// - mode 0, star-shaped: two bytes per corner, an angle (b / 256 of a turn)
//   and a radius (1 + b / 32); the corners are taken sorted by angle, so
//   equal angles give corners on one ray;
// - mode 1, an orthogonal walk on a 64 x 64 grid from (0, 0): one byte per
//   step, bits 0-1 the direction (+x, +y, -x, -y), bits 2-5 the length - 1;
//   steps stop at the grid's border, one that goes nowhere is skipped, and
//   the walk is closed by going to x = 0 and then down to (0, 0); walks that
//   cross or touch themselves are dropped;
// - mode 2, free points: four bytes per corner, x and y as 16-bit values
//   (v / 2048 - 16), except an x of 0xFFFF (the previous corner again),
//   0xFFFE (on the line of the two previous corners, y / 1024 of their
//   distance on) and 0xFFFD (x is NaN).
// An outline that runs clockwise is passed as such.
// - the automatic roof: up to four closed curves in the plane y = 1, each
//   three bytes (centre x and z as b / 16 - 8, corner count 3 + b % 10)
//   and two bytes per corner as in mode 0 (radius 0.5 + b / 64); a curve
//   lying inside another one is its hole, curves that cross are cut. The
//   driver answers true with a body whose bases face down, whose faces
//   rise at the pitch, which closes except along holes and whose faces
//   cover the outer outlines exactly (to 1e-6), or it answers false.
//
// Beyond "no crash, no hang, no leak, no undefined behaviour": the solver
// answers true, with a roof whose faces lie on their edges' planes at the
// pitch, face up, close with the footprint (every edge twice, once each
// way) and cover its area (all to 1e-6), or it answers false with a
// status that says why.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "foundation/math/CSys.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Polys.h"
#include "cells/values/EnumCells.h"
#include "objects/roofs/AutoRoofObj.h"
#include "objects/roofs/RoofCheck_testutil.h"
#include "objects/roofs/RoofSlope.h"

namespace {

constexpr int kMaxCorners = 48;

using V2 = Vec2<double>;

void Check(bool ok) {
  if (!ok) std::abort();
}

std::vector<V2> Star(const std::uint8_t* d, std::size_t n) {
  std::vector<std::pair<int, double>> polar;
  for (std::size_t i = 0; i + 1 < n && polar.size() < kMaxCorners; i += 2) polar.push_back({d[i], 1 + d[i + 1] / 32.0});
  std::stable_sort(polar.begin(), polar.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<V2> out;
  for (const auto& [a, r] : polar) {
    const double t = 2 * std::numbers::pi * a / 256;
    out.push_back({r * std::cos(t), r * std::sin(t)});
  }
  return out;
}

bool Crosses(const V2& a, const V2& b, const V2& c, const V2& d) {
  // Axis-parallel segments on a grid: they meet when their boxes overlap.
  return std::max(std::min(a.x, b.x), std::min(c.x, d.x)) <= std::min(std::max(a.x, b.x), std::max(c.x, d.x)) &&
         std::max(std::min(a.y, b.y), std::min(c.y, d.y)) <= std::min(std::max(a.y, b.y), std::max(c.y, d.y));
}

std::vector<V2> Walk(const std::uint8_t* d, std::size_t n) {
  std::vector<V2> out = {{0, 0}};
  int x = 0, y = 0;
  for (std::size_t i = 0; i < n && out.size() < kMaxCorners; ++i) {
    static const int kDx[4] = {1, 0, -1, 0};
    static const int kDy[4] = {0, 1, 0, -1};
    const int len = 1 + ((d[i] >> 2) & 15);
    const int nx = std::clamp(x + kDx[d[i] & 3] * len, 0, 63);
    const int ny = std::clamp(y + kDy[d[i] & 3] * len, 0, 63);
    if (nx == x && ny == y) continue;
    x = nx;
    y = ny;
    out.push_back({static_cast<double>(x), static_cast<double>(y)});
  }
  if (x != 0) out.push_back({0, static_cast<double>(y)});
  // Drop the closing corner where the walk ends on (0, 0) or on x = 0.
  while (out.size() > 1 && out.back() == out.front()) out.pop_back();
  // Consecutive corners of one line are kept: collinear corners are input
  // the solver takes. Corners on one spot, and sides that meet elsewhere
  // than at their common corner, are not a walk.
  const std::size_t m = out.size();
  if (m < 4) return {};
  for (std::size_t i = 0; i < m; ++i) {
    const V2 a = out[i], b = out[(i + 1) % m];
    if (a == b) return {};
    for (std::size_t j = i + 1; j < m; ++j) {
      const V2 c = out[j], e = out[(j + 1) % m];
      const bool next = j == i + 1 || (j + 1) % m == i;
      if (next) {
        // Neighbours share their corner only: no side doubles back.
        const V2 shared = j == i + 1 ? b : a;
        const V2 u = (j == i + 1 ? a : b) - shared, v = (j == i + 1 ? e : c) - shared;
        if (u.Cross2D(v) == 0 && u.Dot(v) > 0) return {};
      } else if (Crosses(a, b, c, e)) {
        return {};
      }
    }
  }
  return out;
}

std::vector<V2> Free(const std::uint8_t* d, std::size_t n) {
  std::vector<V2> out;
  for (std::size_t i = 0; i + 3 < n && out.size() < kMaxCorners; i += 4) {
    const int x = d[i] | d[i + 1] << 8;
    const int y = d[i + 2] | d[i + 3] << 8;
    if (x == 0xFFFF && !out.empty()) {
      out.push_back(out.back());
    } else if (x == 0xFFFE && out.size() >= 2) {
      const V2 a = out[out.size() - 2], b = out.back();
      out.push_back(b + (b - a) * (y / 1024.0));
    } else if (x == 0xFFFD) {
      out.push_back({std::numeric_limits<double>::quiet_NaN(), y / 2048.0 - 16});
    } else {
      out.push_back({x / 2048.0 - 16, y / 2048.0 - 16});
    }
  }
  return out;
}

// The automatic roof over the curves of d (see the file comment).
void AutoRoof(const std::uint8_t* d, std::size_t n, double pitch) {
  mesh_test::FakeElements elems;
  GObj parent(elems);
  parent.AllocObjectTopo(true);
  std::size_t at = 0;
  for (int loop = 0; loop < 4 && at + 3 <= n; ++loop) {
    const double cx = d[at] / 16.0 - 8, cz = d[at + 1] / 16.0 - 8;
    const int corners = 3 + d[at + 2] % 10;
    at += 3;
    std::vector<std::pair<int, double>> polar;
    for (int k = 0; k < corners && at + 2 <= n; ++k, at += 2) polar.push_back({d[at], 0.5 + d[at + 1] / 64.0});
    std::stable_sort(polar.begin(), polar.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    VectorArray<Vec3<double>, double> pts;
    for (const auto& [a, r] : polar) {
      const double t = 2 * std::numbers::pi * a / 256;
      pts.Add(Vec3<double>(cx + r * std::cos(t), 1, cz + r * std::sin(t)), corners);
    }
    if (pts.count >= 3) parent.curs.AddPolyLine(pts, true, -1, corners);
  }
  CSys<double> cs;
  cs.AllocPAxisLeft(PAXIS_PY);
  AutoRoofObj roof(elems);
  ec_PolysType type;
  if (!roof.AllocAutoRoof(parent, type, pitch, 10000, 0.05, 1e-9, cs)) return;
  roof_check::RoofBody body;
  Check(roof_check::CheckRoofBody(*roof.polys, cs, 1, pitch, 1e-6, body).empty());
  const double filled = std::fabs(body.baseArea) + std::fabs(body.holeArea);
  Check(body.bases > 0 && std::fabs(std::fabs(body.faceArea) - filled) <= 1e-6 * std::fmax(1.0, filled));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  if (data[0] >= 240) {
    AutoRoof(data + 2, size - 2, (data[1] + 1) / 258.0 * std::numbers::pi / 2);
    return 0;
  }
  const int mode = data[0] % 3;
  const double pitch = (data[1] + 1) / 258.0 * std::numbers::pi / 2;
  const std::vector<V2> plan = mode == 0 ? Star(data + 2, size - 2) : mode == 1 ? Walk(data + 2, size - 2)
                                                                               : Free(data + 2, size - 2);
  const int n = static_cast<int>(plan.size());
  if (n == 0) return 0;

  CSys<double> cs;
  cs.AllocPAxisLeft(PAXIS_PY);
  mesh_test::FakeElements elems;
  Polys polys(elems);
  Container<BaseSegment<double>> loop;
  V2 lo = plan[0], hi = plan[0];
  double area = 0;
  for (int i = 0; i < n; ++i) {
    polys.pnts.AddNewPoint(Vec3<double>(plan[i].x, 0, plan[i].y), n);
    lo = V2(std::fmin(lo.x, plan[i].x), std::fmin(lo.y, plan[i].y));
    hi = V2(std::fmax(hi.x, plan[i].x), std::fmax(hi.y, plan[i].y));
    area += plan[i].Cross2D(plan[(i + 1) % n]);
  }
  for (int i = 0; i < n; ++i)
    loop.items = MoveItemToCont(loop.items, loop.count, loop.capacity,
                                static_cast<BaseSegment<double>*>(new LineSegment<double>(polys.pnts, i, (i + 1) % n)), n);
  const e_CwAcw way = area < 0 ? CwAcw_Cw : CwAcw_Acw;
  const double tol = 1e-9 * std::fmax(1.0, (hi - lo).Len());
  RoofSkeleton skel;
  const bool ok = skel.Solve(polys, loop, pitch, way, cs, std::isfinite(tol) ? tol : 1e-9, 4 * n);
  if (!ok) {
    Check(skel.status == RoofSolve_Incomplete || skel.status == RoofSolve_BadFootprint);
    // The walks that reach the solver are simple: it must take them.
    Check(mode != 1 || skel.status != RoofSolve_BadFootprint);
    return 0;
  }
  Check(skel.status == RoofSolve_Complete);
  std::vector<int> outline(n);
  for (int i = 0; i < n; ++i) outline[i] = way == CwAcw_Cw ? n - 1 - i : i;
  Check(roof_check::CheckRoof(polys, outline, pitch, cs, 1e-6).empty());
  return 0;
}
