// The arc-section builders, written once for the legacy builder and the
// arc-section object: a sector through the centre, or a ring sector of
// width w, flat or extruded by d. The arcs start on +X at angle 0 and run
// to the angle (anticlockwise for a positive one); the twins differ only
// in where the depth comes from (their callers) and in the legacy flat flag.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "cells/values/EnumCells.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/CGroups.h"
#include "geometry/surfaces/GridSurface.h"
#include "options/OptLeg.h"
#include "tools/legacy/PrimObj.h"

namespace {

// A size below this is none (the single-precision 1e-5 of the older tools).
constexpr double kFlat = 9.999999747378752e-6;
constexpr double kNurbsTol = 1e-10;
constexpr double kQuarter = 1.5707963267948966;
constexpr std::int32_t kFaceMark = 1, kSideMark = 8, kStartMark = 16, kEndMark = 32;

using Ring = std::vector<int>;

// Keeps the first entry and reverses the others.
void AddFace(Polys& geom, Ring r, bool reverse, std::int32_t mark) {
  if (reverse && r.size() >= 3) std::reverse(r.begin() + 1, r.end());
  if (!geom.AddPol(r.data(), static_cast<int>(r.size()), 8)) return;
  geom.pols.items[geom.pols.count - 1]->freezeMark = mark;
}

DynamicGrid<int> Grid(int rows, int cols) {
  DynamicGrid<int> g;
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, rows, cols);
  return g;
}

void MapGrid(Polys& geom, UVMap<Polys, Pol, double>& map, const DynamicGrid<int>& grid, const st_UV_OPTIONS& uv) {
  DynamicGrid<Vec2<double>> distances;
  CalculateDistancesFromPntGrid(distances, geom.pnts, grid);
  map.MapQuadGrid(grid, distances, nullptr, geom, uv);
}

bool Finite(double r, double a, double w, double d) {
  return std::isfinite(r) && std::isfinite(a) && std::isfinite(w) && std::isfinite(d);
}

}  // namespace

std::int64_t ArcSectionSegments(double angle, int sides) {
  if (sides < 1 || !std::isfinite(angle)) return -1;
  // In floating point first: a stored angle of 1e12 or a side count near
  // 2^31 would overflow the integer count.
  const double m = static_cast<double>(sides) * std::ceil(std::fabs(angle) / kQuarter);
  // Four points per arc point at most (two arcs, each at the top too).
  if (!(m >= 1) || 4 * (m + 1) + 2 > static_cast<double>(kPrimMaxPoints)) return -1;
  return static_cast<std::int64_t>(m);
}

void AllocArcSectionGeom(GObj& obj, bool* flat, int type, double r, double a, double w, double d, int sides,
                         int colour, const char* mapName, st_UV_OPTIONS& uv) {
  Polys* geom = obj.polys.Obj();
  if (!geom || !(r >= kFlat) || !(std::fabs(a) >= kFlat) || !Finite(r, a, w, d)) return;
  if (flat) *flat = std::fabs(d) < kFlat;
  if (type == 0)
    AllocArcSectionPolysGeom(*geom, r, a, w, d, sides, mapName, uv);
  else if (type == 1)
    AllocArcSectionNurbsGeom(obj, r, a, w, d);
  else
    return;
  geom->SetSketchColor(colour);
}

void AllocArcSectionPolysGeom(Polys& geom, double r, double a, double w, double d, int sides, const char* mapName,
                              st_UV_OPTIONS& uv) {
  if (!Finite(r, a, w, d)) return;
  const std::int64_t segments = ArcSectionSegments(a, sides);
  if (segments < 1) return;
  const int n = static_cast<int>(segments) + 1;
  const int L = n - 1;
  const bool ring = w != 0;
  const bool solid = std::fabs(d) > kFlat;
  const double ro = r + w;

  // The point numbers: A(k), B(k) the arcs at z = 0, A'(k), B'(k) at d;
  // the sector's centres C and C'.
  std::vector<int> A(n), B(n), At(n), Bt(n);
  int C = -1, Ct = -1;
  if (!ring) {
    C = geom.pnts.AddNewPoint(Vec3<double>(0, 0, 0), 2 * n + 2);
    Ct = geom.pnts.AddNewPoint(Vec3<double>(0, 0, d), 2 * n + 2);
  }
  for (int k = 0; k < n; ++k) {
    const double t = a / L * k;
    const double c = std::cos(t), s = std::sin(t);
    A[k] = geom.pnts.AddNewPoint(Vec3<double>(r * c, r * s, 0), 4 * n);
    if (ring) B[k] = geom.pnts.AddNewPoint(Vec3<double>(ro * c, ro * s, 0), 4 * n);
    if (solid) {
      At[k] = geom.pnts.AddNewPoint(Vec3<double>(r * c, r * s, d), 4 * n);
      if (ring) Bt[k] = geom.pnts.AddNewPoint(Vec3<double>(ro * c, ro * s, d), 4 * n);
    }
  }

  // S: the winding that faces out for this sign of the angle and depth.
  const bool S = (a > 0) != (d < 0);
  const auto arcFace = [&](const std::vector<int>& inner, const std::vector<int>* outer, int centre) {
    Ring f(inner.begin(), inner.end());
    if (outer)
      f.insert(f.end(), outer->rbegin(), outer->rend());
    else
      f.push_back(centre);
    return f;
  };
  int bottom = -1, top = -1;
  if (!solid) {
    bottom = geom.pols.count;
    AddFace(geom, ring ? arcFace(A, &B, -1) : arcFace(A, nullptr, C), ring ? a < 0 : a > 0, kFaceMark);
  } else if (ring) {
    bottom = geom.pols.count;
    AddFace(geom, arcFace(A, &B, -1), S, kFaceMark);
    top = geom.pols.count;
    AddFace(geom, arcFace(At, &Bt, -1), !S, kFaceMark);
    for (int j = 0; j < L; ++j) {
      AddFace(geom, Ring{A[j], At[j], At[j + 1], A[j + 1]}, S, kSideMark);
      AddFace(geom, Ring{B[j], Bt[j], Bt[j + 1], B[j + 1]}, !S, kSideMark);
    }
    AddFace(geom, Ring{A[0], At[0], Bt[0], B[0]}, !S, kStartMark);
    AddFace(geom, Ring{B[L], Bt[L], At[L], A[L]}, !S, kEndMark);
  } else {
    bottom = geom.pols.count;
    AddFace(geom, arcFace(A, nullptr, C), !S, kFaceMark);
    top = geom.pols.count;
    AddFace(geom, arcFace(At, nullptr, Ct), S, kFaceMark);
    for (int j = 0; j < L; ++j) AddFace(geom, Ring{A[j], At[j], At[j + 1], A[j + 1]}, !S, kSideMark);
    AddFace(geom, Ring{C, Ct, At[0], A[0]}, !S, kStartMark);
    AddFace(geom, Ring{C, Ct, At[L], A[L]}, S, kEndMark);
  }
  geom.polTopo.AllocPntPolI();

  if (uv.Active) {
    const int m = geom.uvMaps.AddEmptyMap(mapName ? mapName : "1", 0);
    UVMap<Polys, Pol, double>& map = *geom.uvMaps.items[m];
    map.AddEmptyUVPolys(geom);
    uv.StretchMode = 2;
    if (solid) {
      // The curved sides, then the start and end faces, as quad grids.
      const auto sideGrid = [&](const std::vector<int>& lo, const std::vector<int>& hi) {
        DynamicGrid<int> g = Grid(n, 2);
        for (int k = 0; k < n; ++k) g(k, 0) = lo[k], g(k, 1) = hi[k];
        return g;
      };
      MapGrid(geom, map, sideGrid(A, At), uv);
      if (ring) MapGrid(geom, map, sideGrid(B, Bt), uv);
      DynamicGrid<int> start = Grid(2, 2), end = Grid(2, 2);
      start(0, 0) = ring ? A[0] : C, start(0, 1) = ring ? At[0] : Ct;
      start(1, 0) = ring ? B[0] : A[0], start(1, 1) = ring ? Bt[0] : At[0];
      end(0, 0) = ring ? B[L] : C, end(0, 1) = ring ? Bt[L] : Ct;
      end(1, 0) = A[L], end(1, 1) = At[L];
      MapGrid(geom, map, start, uv);
      MapGrid(geom, map, end, uv);
    }
    for (const int face : {bottom, top}) {
      if (face < 0) continue;
      PlanarUVCS<double> frame;
      frame.origin = Vec3<double>(0, 0, 0);
      frame.pu = Vec3<double>(r, 0, 0);
      frame.pv = Vec3<double>(0, r, 0);
      frame.pol = face;
      map.MapPlanar(frame, geom, uv);
    }
  }
  geom.FlipPolysUV();
}

void AllocArcSectionNurbsGeom(GObj& obj, double r, double a, double w, double d) {
  Polys* geom = obj.polys.Obj();
  if (!geom || !Finite(r, a, w, d)) return;
  Curs& curs = obj.curs;
  const int arc = curs.AddArc(r, a, -1, 1);
  if (arc < 0 || !curs.curs.items[arc]) return;
  if (std::fabs(w) > kNurbsTol) {
    curs.OffsetCurs(curs, w, 0, OffsetMode_Signed, false, PAXIS_PZ, kNurbsTol);
    if (curs.curs.count > 1) curs.Connect2Curs(0, 1, curs.curs.items[0]->sketchColor, PAXIS_PZ);
  } else if (Cur* c = curs.curs.items[arc]; !c->closed && c->segs.count > 0) {
    // A sector: the arc closed through the centre.
    const BaseSegment<double>* first = c->segs.items[0];
    const BaseSegment<double>* last = c->segs.items[c->segs.count - 1];
    const int centre = curs.pnts->AddNewPoint(Vec3<double>(0, 0, 0), 16);
    const int from = last->Pnt(last->Count() - 1), to = first->Pnt(0);
    c->AddLineSeg(from, centre, 2);
    c->AddLineSeg(centre, to, 2);
  }
  CGroups groups(curs, PAXIS_PZ, kNurbsTol);
  GObj::CONVERT_Groups_Nurbs(*geom, groups, true, Vec3<double>(0, 0, 1), kNurbsTol);
  obj.ExtrudeUV(nullptr, Vec3<double>(0, 0, d), 0, kNurbsTol, nullptr);
}

// ------------------------------------------------------------ the twin

void PrimObj::AllocArcSection(const ec_PolysType& type, double r, double a, double w, double d, int sides,
                              int colour, const char* mapName, st_UV_OPTIONS& uv) {
  AllocArcSectionGeom(*this, &outline, type.Int(), r, a, w, d, sides, colour, mapName, uv);
}
