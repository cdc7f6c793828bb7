// The cylinder, cone and tube builders, written once for the legacy builder
// and the cylinder object (PrimTwin says which one builds).
//
// The base ring lies in the XY plane, k = 0 .. 4n - 1 at angle k pi / (2n),
// (rA cos, rB sin, 0); a tube's second ring has both semi-axes grown by the
// offset. The solid reaches to z = zt: -H for the object, +H for the legacy
// builder, which is the object's shape mirrored in the base plane; so every
// reversal below that depends on the side of the solid asks for zt's sign.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "cells/values/EnumCells.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/CGroups.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "options/OptLeg.h"
#include "tools/legacy/PrimObj.h"

namespace {

// A size below this is none (the single-precision 1e-5 of the older tools).
constexpr double kFlat = 9.999999747378752e-6;
constexpr double kNurbsTol = 1e-10;
constexpr std::int32_t kWallMark = 8, kCapMark = 1;

using Ring = std::vector<int>;

// The first entry stays first, the others run backwards; fewer than three
// entries stay as they are.
void Reverse(Ring& r) {
  if (r.size() >= 3) std::reverse(r.begin() + 1, r.end());
}

void AddFace(Polys& geom, Ring r, bool reverse, std::int32_t mark) {
  if (reverse) Reverse(r);
  if (r.size() < 2 || !geom.AddPol(r.data(), static_cast<int>(r.size()), 8)) return;
  geom.pols.items[geom.pols.count - 1]->freezeMark = mark;
}

int AddRing(Polys& geom, int count, double rx, double ry, double z, double step) {
  const int first = geom.pnts.pnt.count;
  for (int k = 0; k < count; ++k)
    geom.pnts.AddNewPoint(Vec3<double>(rx * std::cos(k * step), ry * std::sin(k * step), z), count);
  return first;
}

// A cap over ring a (and, bridged, ring b turned the other way).
Ring Cap(int a, int b, int count, bool bridged) {
  Ring r;
  for (int k = 0; k < count; ++k) r.push_back(a + k);
  if (!bridged) return r;
  r.push_back(a);
  r.push_back(b);
  for (int k = count - 1; k >= 0; --k) r.push_back(b + k);
  return r;
}

// The wall grid from ring point 1 once round and back to it: row j holds
// ring point (j + 1) mod count and the point above it.
DynamicGrid<int> WallGrid(int ring, int top, bool apex, int count) {
  DynamicGrid<int> g;
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, count + 1, 2);
  for (int j = 0; j <= count; ++j) {
    const int k = (j + 1) % count;
    g(j, 0) = ring + k;
    g(j, 1) = apex ? top : top + k;
  }
  return g;
}

void MapGrid(Polys& geom, UVMap<Polys, Pol, double>& map, const DynamicGrid<int>& grid, const st_UV_OPTIONS& uv) {
  DynamicGrid<Vec2<double>> distances;
  CalculateDistancesFromPntGrid(distances, geom.pnts, grid);
  map.MapQuadGrid(grid, distances, nullptr, geom, uv);
}

bool Legacy(const PrimTwin& twin) { return twin.flat != nullptr; }

}  // namespace

bool CylinderSizeOk(int sides, bool tube) {
  if (sides < 1) return false;
  // Four rings of 4n points at most (base, top, and a tube's two more).
  const std::int64_t points = std::int64_t{4} * sides * (tube ? 4 : 2) + 1;
  return points <= kPrimMaxPoints;
}

void AllocCylinderGeom(GObj& obj, const PrimTwin& twin, int type, int prim, int mode, double rA, const double* rB,
                       double H, double offset, int sides, int colour, const char* mapName, st_UV_OPTIONS& uv) {
  Polys* geom = obj.polys.Obj();
  if (!geom || !(rA >= kFlat)) return;
  // Taken literally NaN passes the tolerance tests; infinite sizes make
  // points no host can hold.
  if (!std::isfinite(rA) || !std::isfinite(H) || !std::isfinite(offset)) return;
  if (twin.flat) *twin.flat = std::fabs(H) < kFlat;
  if (type == 0)
    AllocCylinderPolysGeom(*geom, twin, prim, mode, rA, rB, H, offset, sides, mapName, uv);
  else if (type == 1)
    AllocCylinderNurbsGeom(obj, twin, prim, mode, rA, rB, H, offset);
  else
    return;
  geom->SetSketchColor(colour);
}

void AllocCylinderPolysGeom(Polys& geom, const PrimTwin& twin, int prim, int mode, double rA, const double* rB,
                            double H, double offset, int sides, const char* mapName, st_UV_OPTIONS& uv) {
  if (!CylinderSizeOk(sides, prim == 2)) return;
  if (static_cast<unsigned>(mode) > 2 && (mode != 3 || !rB)) return;
  const double rb = mode == 3 ? *rB : rA;
  if (!std::isfinite(rA) || !std::isfinite(rb) || !std::isfinite(H) || !std::isfinite(offset)) return;
  const int n = 4 * sides;
  const double step = 3.14159265358979323846 / (2 * sides);
  const double zt = Legacy(twin) ? H : -H;

  const int ring = AddRing(geom, n, rA, rb, 0, step);
  const bool second = prim == 2 && std::fabs(offset) > kFlat && std::min(rA, rb) + offset > kFlat;
  const int inner = second ? AddRing(geom, n, rA + offset, rb + offset, 0, step) : -1;
  // The second ring of a positive offset lies outside the base ring: then
  // the base ring's faces are the inside ones and turn the other way.
  const bool outside = second && offset > 0;
  int baseCap = -1, topCap = -1;
  DynamicGrid<int> walls, innerWalls;

  if (std::fabs(H) > kFlat) {
    const bool cone = prim == 1;
    const int top = cone ? geom.pnts.AddNewPoint(Vec3<double>(0, 0, zt), 1) : AddRing(geom, n, rA, rb, zt, step);
    const int innerTop = second ? AddRing(geom, n, rA + offset, rb + offset, zt, step) : -1;
    for (int j = 1; j <= n; ++j) {
      const int a = (j - 1) % n, b = j % n;
      const Ring wall = cone ? Ring{ring + a, top, ring + b} : Ring{ring + a, top + a, top + b, ring + b};
      AddFace(geom, wall, (zt < 0) != outside, kWallMark);
    }
    if (second)
      for (int j = 0; j < n; ++j) {
        const int b = (j + 1) % n;
        AddFace(geom, Ring{inner + j, innerTop + j, innerTop + b, inner + b}, (zt > 0) != (offset > 0), kWallMark);
      }
    baseCap = geom.pols.count;
    AddFace(geom, Cap(ring, inner, n, second), (second ? offset < 0 : true) != (zt > 0), kCapMark);
    if (baseCap == geom.pols.count) baseCap = -1;
    topCap = geom.pols.count;
    const Ring topRing = cone ? Ring{top} : Cap(top, innerTop, n, second);
    AddFace(geom, topRing, (second ? offset < 0 : true) != (zt < 0), kCapMark);
    if (topCap == geom.pols.count) topCap = -1;
    walls = WallGrid(ring, top, cone, n);
    if (second) innerWalls = WallGrid(inner, innerTop, false, n);
  } else {
    baseCap = geom.pols.count;
    AddFace(geom, Cap(ring, inner, n, second), second ? offset < 0 : true, kCapMark);
  }
  geom.polTopo.AllocPntPolI();

  if (uv.Active) {
    const int m = geom.uvMaps.AddEmptyMap(mapName ? mapName : "1", 0);
    UVMap<Polys, Pol, double>& map = *geom.uvMaps.items[m];
    map.AddEmptyUVPolys(geom);
    uv.StretchMode = 2;
    for (const int cap : {baseCap, topCap}) {
      if (cap < 0) continue;
      PlanarUVCS<double> frame;
      frame.origin = Vec3<double>(-rA, -rb, 0);
      frame.pu = Vec3<double>(rA, -rb, 0);
      frame.pv = Vec3<double>(-rA, rb, 0);
      frame.pol = cap;
      map.MapPlanar(frame, geom, uv);
    }
    if (walls.nU > 0) MapGrid(geom, map, walls, uv);
    if (innerWalls.nU > 0) MapGrid(geom, map, innerWalls, uv);
  }
  geom.FlipPolysUV();
}

void AllocCylinderNurbsGeom(GObj& obj, const PrimTwin& twin, int prim, int mode, double rA, const double* rB,
                            double H, double offset) {
  Polys* geom = obj.polys.Obj();
  if (!geom) return;
  // The polygon builder refuses an elliptic base without its second radius;
  // so does this one (it has nothing to read it from).
  if (mode == 3 && !rB) return;
  const double rb = mode == 3 ? *rB : rA;
  if (!std::isfinite(rA) || !std::isfinite(rb) || !std::isfinite(H) || !std::isfinite(offset)) return;
  const bool legacy = Legacy(twin);
  const double zt = legacy ? H : -H;

  Curs& curs = obj.curs;
  if (mode == 3)
    curs.AddEllipse(rA, rb, -1, 1);
  else
    curs.AddCircle(rA, -1, 1);
  if (prim == 2) curs.OffsetCurs(curs, offset, 0, OffsetMode_Signed, false, PAXIS_PZ, kNurbsTol);
  CGroups groups(curs, PAXIS_PZ, kNurbsTol);
  const int first = geom->surfs.count;
  GObj::CONVERT_Groups_Nurbs(*geom, groups, true, Vec3<double>(0, 0, 1), kNurbsTol);

  if (legacy ? *twin.flat : H == 0) {
    if (legacy)
      geom->Align(Vec3<double>(0, 0, 1));
    else
      geom->Flip();
    return;
  }
  if (prim == 1) {
    if (legacy || H < 0) geom->Flip();
    if (first >= geom->surfs.count || !geom->surfs.items[first]) return;
    const Vec3<double> apex(0, 0, zt);
    const int apexPnt = geom->pnts.AddNewPoint(apex, 1);
    // The count is read at every turn: the ruled sides join the same
    // container as the patch whose loop they follow.
    for (int e = 0; e < geom->surfs.items[first]->EdgCount(0); ++e) {
      const BaseSegment<double>* seg = (*geom->surfs.items[first])[0].items[e];
      if (!seg) continue;
      BaseSegment<double>* tip = seg->CloneSingular(apex, apexPnt);
      auto* ns = new NurbsSurface<double>(geom->pnts);
      ns->Alloc2SegU(*seg, *tip);
      auto* side = new NSurf<double>(geom->pnts, ns);
      side->ReAllocEdgSeg();
      side->RefreshBoxRecur();
      geom->surfs.items = MoveItemToCont(geom->surfs.items, geom->surfs.count, geom->surfs.capacity,
                                         static_cast<Surf<double>*>(side), 4);
      delete tip;
    }
    return;
  }
  obj.ExtrudeUV(nullptr, Vec3<double>(0, 0, zt), 0, kNurbsTol, nullptr);
}

// ------------------------------------------------------------ the twin

void PrimObj::AllocCylinder(const ec_PolysType& type, const ec_CylPrim& prim, const ec_TCirMode& mode, double rA,
                            const double* rB, double H, double offset, int sides, int colour, const char* mapName,
                            st_UV_OPTIONS& uv) {
  AllocCylinderGeom(*this, PrimTwin{0.0, &outline, false}, type.Int(), prim.Int(), mode.Int(), rA, rB, H, offset,
                    sides, colour, mapName, uv);
}
