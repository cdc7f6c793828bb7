// The sphere and ellipsoid builders, written once for the legacy builder and
// the sphere object (PrimTwin says which one builds).
//
// The legacy builder's polygons face into the solid: its tool moves them
// into the host frame, whose handedness turns them out again; the object's
// are reversed here, as it writes them as they are.

#include <cmath>
#include <cstdint>
#include <limits>

#include "cells/values/EnumCells.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "options/OptLeg.h"
#include "tools/legacy/PrimObj.h"

namespace {

// A radius below this is none (the single-precision 1e-5 of the older tools).
constexpr double kSmallest = 9.999999747378752e-6;
constexpr std::int32_t kSphereMark = 1;
constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfRoot2 = 0.7071067811865476;

struct Axes {
  double x = 0, y = 0, z = 0;
};

// The semi-axes, or false for a mode 3 without its second radius or a
// semi-axis that is not finite (a NaN depth counts as not zero, and so is
// taken and refused).
bool SemiAxes(Axes& out, int mode, double rA, const double* rB, double depth) {
  if (mode == 3 && !rB) return false;
  out.x = rA;
  out.y = mode == 3 ? std::fabs(*rB) : rA;
  out.z = depth != 0 ? std::fabs(depth) : std::fabs(out.y);
  return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z);
}

bool Legacy(const PrimTwin& twin) { return twin.flat != nullptr; }

DynamicGrid<int> Grid(int nU, int nV) {
  DynamicGrid<int> g;
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, nU, nV);
  return g;
}

// A lattice point of the unit cube, by its coordinates in {-1, 0, 1}.
int Lattice(int first, int x, int y, int z) { return first + 9 * (x + 1) + 3 * (y + 1) + (z + 1); }

// The octants' control grids, rows top to bottom, as lattice coordinates.
struct L {
  int x, y, z;
};
constexpr L kS{0, 0, -1}, kN{0, 0, 1};
constexpr L kOctants[8][3][3] = {
    {{kS, {-1, 0, -1}, {-1, 0, 0}}, {kS, {-1, -1, -1}, {-1, -1, 0}}, {kS, {0, -1, -1}, {0, -1, 0}}},
    {{kS, {0, -1, -1}, {0, -1, 0}}, {kS, {1, -1, -1}, {1, -1, 0}}, {kS, {1, 0, -1}, {1, 0, 0}}},
    {{kS, {1, 0, -1}, {1, 0, 0}}, {kS, {1, 1, -1}, {1, 1, 0}}, {kS, {0, 1, -1}, {0, 1, 0}}},
    {{kS, {0, 1, -1}, {0, 1, 0}}, {kS, {-1, 1, -1}, {-1, 1, 0}}, {kS, {-1, 0, -1}, {-1, 0, 0}}},
    {{{-1, 0, 0}, {-1, 0, 1}, kN}, {{-1, -1, 0}, {-1, -1, 1}, kN}, {{0, -1, 0}, {0, -1, 1}, kN}},
    {{{0, -1, 0}, {0, -1, 1}, kN}, {{1, -1, 0}, {1, -1, 1}, kN}, {{1, 0, 0}, {1, 0, 1}, kN}},
    {{{1, 0, 0}, {1, 0, 1}, kN}, {{1, 1, 0}, {1, 1, 1}, kN}, {{0, 1, 0}, {0, 1, 1}, kN}},
    {{{0, 1, 0}, {0, 1, 1}, kN}, {{-1, 1, 0}, {-1, 1, 1}, kN}, {{-1, 0, 0}, {-1, 0, 1}, kN}},
};
constexpr double kWeights[3][3] = {
    {1, kHalfRoot2, 1}, {kHalfRoot2, 0.5, kHalfRoot2}, {1, kHalfRoot2, 1}};

}  // namespace

std::int64_t SpherePointCount(int sides) {
  if (sides < 1) return 0;
  // Far past any limit, and past what 64 bits hold near int's end.
  if (sides > (1 << 20)) return std::numeric_limits<std::int64_t>::max();
  const std::int64_t n = sides;
  return 2 + 4 * n * (2 * n - 1);
}

void AllocSphereGeom(Polys& geom, const PrimTwin& twin, int type, int mode, double rA, const double* rB, double depth,
                     int sides, int colour, const char* mapName, st_UV_OPTIONS& uv) {
  if (!(rA >= kSmallest)) return;
  Axes axes;
  if (!SemiAxes(axes, mode, rA, rB, depth)) return;
  if (twin.flat) *twin.flat = false;
  if (type == 0)
    AllocSpherePolysGeom(geom, twin, mode, rA, rB, depth, sides, mapName, uv);
  else if (type == 1)
    AllocSphereNurbsGeom(geom, twin, mode, rA, rB, depth);
  else
    return;
  geom.SetSketchColor(colour);
}

void AllocSpherePolysGeom(Polys& geom, const PrimTwin& twin, int mode, double rA, const double* rB, double depth,
                          int sides, const char* mapName, st_UV_OPTIONS& uv) {
  const std::int64_t count = SpherePointCount(sides);
  if (count == 0 || count > kPrimMaxPoints) return;
  Axes r;
  if (!SemiAxes(r, mode, rA, rB, depth)) return;
  const int n = sides, cols = 4 * n, rows = 2 * n;
  const int firstPol = geom.pols.count;

  // Column j is the meridian at angle 2 pi j / 4n, row k the parallel at
  // latitude pi k / 2n - pi / 2; the last column repeats the first.
  DynamicGrid<int> g = Grid(cols + 1, rows + 1);
  const int south = geom.pnts.AddNewPoint(Vec3<double>(0, 0, -r.z), static_cast<int>(count));
  const int north = geom.pnts.AddNewPoint(Vec3<double>(0, 0, r.z), static_cast<int>(count));
  for (int j = 0; j < cols; ++j) {
    const double phi = 2 * kPi * j / cols;
    g.rows[j][0] = south;
    g.rows[j][rows] = north;
    for (int k = 1; k < rows; ++k) {
      const double psi = kPi * k / rows - kPi / 2;
      g.rows[j][k] = geom.pnts.AddNewPoint(
          Vec3<double>(r.x * std::cos(psi) * std::cos(phi), r.y * std::cos(psi) * std::sin(phi), r.z * std::sin(psi)),
          static_cast<int>(count));
    }
  }
  for (int k = 0; k <= rows; ++k) g.rows[cols][k] = g.rows[0][k];

  const auto add = [&geom](std::initializer_list<int> corners) {
    if (geom.AddPol(corners.begin(), static_cast<int>(corners.size()), 8))
      geom.pols.items[geom.pols.count - 1]->freezeMark = kSphereMark;
  };
  for (int j = 0; j < cols; ++j)
    for (int k = 0; k < rows; ++k) {
      if (k == 0)
        add({g.rows[j][0], g.rows[j][1], g.rows[j + 1][1]});
      else if (k == rows - 1)
        add({g.rows[j][k], g.rows[j][k + 1], g.rows[j + 1][k]});
      else
        add({g.rows[j][k], g.rows[j][k + 1], g.rows[j + 1][k + 1], g.rows[j + 1][k]});
    }
  geom.polTopo.AllocPntPolI();

  if (uv.Active) {
    const int m = geom.uvMaps.AddEmptyMap(mapName ? mapName : "1", 0);
    UVMap<Polys, Pol, double>& map = *geom.uvMaps.items[m];
    map.AddEmptyUVPolys(geom);
    uv.StretchMode = 2;
    DynamicGrid<Vec2<double>> distances;
    CalculateDistancesFromPntGrid(distances, geom.pnts, g);
    map.MapQuadGrid(g, distances, nullptr, geom, uv);
  }
  if (!Legacy(twin))
    for (int i = firstPol; i < geom.pols.count; ++i) geom.FlipPolygonUV(i);
}

void AllocSphereNurbsGeom(Polys& geom, const PrimTwin& twin, int mode, double rA, const double* rB, double depth) {
  Axes r;
  if (!SemiAxes(r, mode, rA, rB, depth)) return;
  // The lattice is added already scaled: the same points as scaling the
  // unit lattice afterwards, with the patches' nets read once.
  const int first = geom.pnts.pnt.count;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      for (int z = -1; z <= 1; ++z) geom.pnts.AddNewPoint(Vec3<double>(x * r.x, y * r.y, z * r.z), 27);

  DynamicGrid<double> weights;
  AllocGridFnc(weights.rows, weights.nU, weights.nV, weights.capU, weights.capV, 3, 3);
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) weights.rows[a][b] = kWeights[a][b];
  for (const auto& octant : kOctants) {
    DynamicGrid<int> g = Grid(3, 3);
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) g.rows[a][b] = Lattice(first, octant[a][b].x, octant[a][b].y, octant[a][b].z);
    auto* ns = new NurbsSurface<double>(geom.pnts);
    ns->AllocGrid(g, &weights);
    auto* patch = new NSurf<double>(geom.pnts, ns);
    patch->ReAllocEdgSeg();
    if (!Legacy(twin)) patch->FlipSurf();
    patch->RefreshBoxRecur();
    geom.surfs.items = MoveItemToCont(geom.surfs.items, geom.surfs.count, geom.surfs.capacity,
                                      static_cast<Surf<double>*>(patch), 8);
  }
}

// ------------------------------------------------------------ the twin

void PrimObj::AllocSphere(const ec_PolysType& type, const ec_TCirMode& mode, double rA, const double* rB,
                          double depth, int sides, int colour, const char* mapName, st_UV_OPTIONS& uv) {
  if (Polys* geom = polys.Obj())
    AllocSphereGeom(*geom, PrimTwin{0.0, &outline, false}, type.Int(), mode.Int(), rA, rB, depth, sides, colour,
                    mapName, uv);
}

void PrimObj::AllocSpherePolys(const ec_TCirMode& mode, double rA, const double* rB, double depth, int sides,
                               const char* mapName, st_UV_OPTIONS& uv) {
  if (Polys* geom = polys.Obj())
    AllocSpherePolysGeom(*geom, PrimTwin{0.0, &outline, false}, mode.Int(), rA, rB, depth, sides, mapName, uv);
}

void PrimObj::AllocSphereNurbs(const ec_TCirMode& mode, double rA, const double* rB, double depth) {
  if (Polys* geom = polys.Obj()) AllocSphereNurbsGeom(*geom, PrimTwin{0.0, &outline, false}, mode.Int(), rA, rB, depth);
}
