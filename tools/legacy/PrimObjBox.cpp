// The box and pyramid builders, written once for the legacy builder and the
// box object (PrimTwin says which one builds).
//
// The points, with W = |w| / 2 and H = |h| / 2:
//   0 (-W, -H, 0)   1 (W, -H, 0)   2 (-W, H, 0)   3 (W, H, 0)
//   4 (-W, -H, d)   5 (W, -H, d)   6 (-W, H, d)   7 (W, H, d)   8 (0, 0, d)
// The polygons run round the inside of the solid (the object's twin reverses
// them), the NURBS patches face out.

#include <cmath>

#include "cells/values/EnumCells.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "options/OptLeg.h"
#include "tools/legacy/PrimObj.h"

namespace {

// A depth below this is none (the single-precision 1e-5 of the older tools).
constexpr double kFlat = 9.999999747378752e-6;

bool Finite(double w, double h, double d) { return std::isfinite(w) && std::isfinite(h) && std::isfinite(d); }

// Rows of point numbers, as they are listed.
using Faces = const int (*)[4];

constexpr int kFlatFace[1][4] = {{0, 2, 3, 1}};
constexpr int kBoxUp[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {1, 5, 7, 3}, {3, 7, 6, 2}, {2, 6, 4, 0}};
constexpr int kBoxDown[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
// A pyramid's sides are triangles: the fourth entry is unused.
constexpr int kPyramidUp[5][4] = {{0, 1, 3, 2}, {0, 8, 1, -1}, {1, 8, 3, -1}, {3, 8, 2, -1}, {2, 8, 0, -1}};
constexpr int kPyramidDown[5][4] = {{0, 2, 3, 1}, {0, 1, 8, -1}, {1, 3, 8, -1}, {3, 2, 8, -1}, {2, 0, 8, -1}};

// The planar frames of a pyramid's sides: two base points and the corner
// point above the first.
constexpr int kSideFrames[4][3] = {{0, 1, 4}, {1, 3, 5}, {3, 2, 7}, {2, 0, 6}};

constexpr int kBaseGrid[2][2] = {{0, 2}, {1, 3}};
constexpr int kTopGrid[2][2] = {{4, 6}, {5, 7}};
// Once round the box and back to its first row.
constexpr int kSideGrid[5][2] = {{0, 4}, {1, 5}, {3, 7}, {2, 6}, {0, 4}};

// A rows x 2 grid of point numbers offset by base; with flipRows the rows in
// reverse order, with flipCols each row reversed.
template <int R>
DynamicGrid<int> Grid(const int (&rows)[R][2], int base, bool flipRows, bool flipCols) {
  DynamicGrid<int> g;
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, R, 2);
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < 2; ++c) g(r, c) = base + rows[flipRows ? R - 1 - r : r][flipCols ? 1 - c : c];
  return g;
}

void MapGrid(Polys& geom, UVMap<Polys, Pol, double>& map, const DynamicGrid<int>& grid, const st_UV_OPTIONS& uv) {
  DynamicGrid<Vec2<double>> distances;
  CalculateDistancesFromPntGrid(distances, geom.pnts, grid);
  map.MapQuadGrid(grid, distances, nullptr, geom, uv);
}

// A bilinear patch over the 2 x 2 net (g00, g10 along u; g00, g01 along v).
Surf<double>* AddPatch(Polys& geom, int g00, int g10, int g01, int g11) {
  DynamicGrid<int> net;
  AllocGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, 2, 2);
  net(0, 0) = g00;
  net(1, 0) = g10;
  net(0, 1) = g01;
  net(1, 1) = g11;
  auto* ns = new NurbsSurface<double>(geom.pnts);
  ns->AllocGrid(net);
  auto* s = new NSurf<double>(geom.pnts, ns);
  s->ReAllocEdgSeg();
  s->RefreshBoxRecur();
  geom.surfs.items = MoveItemToCont(geom.surfs.items, geom.surfs.count, geom.surfs.capacity,
                                    static_cast<Surf<double>*>(s), 6);
  return s;
}

}  // namespace

void AllocBoxGeom(Polys& geom, const PrimTwin& twin, int type, int prim, double w, double h, double d, int colour,
                  const char* mapName, st_UV_OPTIONS& uv) {
  // Taken literally, NaN passes both size tests and its points would reach
  // the host; infinite sizes make points no host can hold.
  if (!Finite(w, h, d)) return;
  if (std::fabs(w) <= twin.minSize || std::fabs(h) <= twin.minSize) return;
  if (twin.flat) *twin.flat = std::fabs(d) < kFlat;
  if (type == 0)
    AllocBoxPolysGeom(geom, twin, prim, w, h, d, colour, mapName, uv);
  else if (type == 1)
    AllocBoxNurbsGeom(geom, twin, prim, w, h, d, colour);
  geom.SetSketchColor(colour);
}

void AllocBoxPolysGeom(Polys& geom, const PrimTwin& twin, int prim, double w, double h, double d, int colour,
                       const char* mapName, st_UV_OPTIONS& uv) {
  if (!Finite(w, h, d)) return;
  const double W = std::fabs(w) / 2, H = std::fabs(h) / 2;
  const bool flat = std::fabs(d) < kFlat;
  const bool pyramid = prim != 0;
  const Vec3<double> at[9] = {{-W, -H, 0}, {W, -H, 0}, {-W, H, 0}, {W, H, 0}, {-W, -H, d},
                              {W, -H, d},  {-W, H, d}, {W, H, d},  {0, 0, d}};
  const int nPnt = flat ? 4 : pyramid ? 9 : 8;
  const int base = geom.pnts.pnt.count;
  for (int i = 0; i < nPnt; ++i) geom.pnts.AddNewPoint(at[i], nPnt);

  Faces faces = kFlatFace;
  int nFace = 1;
  if (!flat) {
    faces = pyramid ? (d > 0 ? kPyramidUp : kPyramidDown) : (d > 0 ? kBoxUp : kBoxDown);
    nFace = pyramid ? 5 : 6;
  }
  const int first = geom.pols.count;
  for (int f = 0; f < nFace; ++f) {
    const int n = faces[f][3] < 0 ? 3 : 4;
    const int idx[4] = {base + faces[f][0], base + faces[f][1], base + faces[f][2], base + faces[f][3]};
    geom.AddPol(idx, n, 6);
  }
  geom.polTopo.AllocPntPolI();

  if (uv.Active) {
    const int m = geom.uvMaps.AddEmptyMap(mapName ? mapName : "1", 0);
    UVMap<Polys, Pol, double>& map = *geom.uvMaps.items[m];
    uv.StretchMode = 1;
    map.AddEmptyUVPolys(geom);
    // A negative width mirrors the rows of the grids across the shape, a
    // negative height each row; the sides run round unchanged.
    const bool flipRows = w < 0, flipCols = h < 0;
    if (!flat && !pyramid) MapGrid(geom, map, Grid(kTopGrid, base, flipRows, flipCols), uv);
    MapGrid(geom, map, Grid(kBaseGrid, base, flipRows, flipCols), uv);
    if (!flat && !pyramid) MapGrid(geom, map, Grid(kSideGrid, base, false, false), uv);
    if (!flat && pyramid) {
      for (int k = 0; k < 4; ++k) {
        PlanarUVCS<double> frame;
        frame.origin = at[kSideFrames[k][0]];
        frame.pu = at[kSideFrames[k][1]];
        frame.pv = at[kSideFrames[k][2]];
        frame.pol = first + 1 + k;
        map.MapPlanar(frame, geom, uv);
      }
    }
  }

  if (twin.objectEnd)
    geom.FlipPolysUV();
  else
    geom.SetSketchColor(colour);
}

void AllocBoxNurbsGeom(Polys& geom, const PrimTwin& twin, int prim, double w, double h, double d, int colour) {
  if (!Finite(w, h, d)) return;
  const double W = std::fabs(w) / 2, H = std::fabs(h) / 2;
  const int g00 = geom.pnts.AddNewPoint({-W, -H, 0}, 4);
  const int g10 = geom.pnts.AddNewPoint({W, -H, 0}, 4);
  const int g01 = geom.pnts.AddNewPoint({-W, H, 0}, 4);
  const int g11 = geom.pnts.AddNewPoint({W, H, 0}, 4);
  const int first = geom.surfs.count;
  Surf<double>* bottom = AddPatch(geom, g00, g10, g01, g11);
  if (std::fabs(d) > kFlat) {
    bottom->FlipSurf();
    int t00, t10, t01, t11;
    if (prim == 0) {
      t00 = geom.pnts.AddNewPoint({-W, -H, d}, 4);
      t10 = geom.pnts.AddNewPoint({W, -H, d}, 4);
      t01 = geom.pnts.AddNewPoint({-W, H, d}, 4);
      t11 = geom.pnts.AddNewPoint({W, H, d}, 4);
      AddPatch(geom, t00, t10, t01, t11);
    } else {
      t00 = t10 = t01 = t11 = geom.pnts.AddNewPoint({0, 0, d}, 1);
    }
    // Each side: a bottom edge along u, the top edge above it across.
    AddPatch(geom, g00, g10, t00, t10);
    AddPatch(geom, g11, g01, t11, t01);
    AddPatch(geom, g10, g11, t10, t11);
    AddPatch(geom, g01, g00, t01, t00);
  }
  if (d < 0) {
    for (int i = first; i < geom.surfs.count; ++i)
      if (geom.surfs.items[i]) geom.surfs.items[i]->FlipSurf();
  }
  if (!twin.objectEnd) geom.SetSketchColor(colour);
}

// ------------------------------------------------------------ the twin

void PrimObj::AllocBox(const ec_PolysType& type, const ec_BoxPrim& prim, double w, double h, double d, int colour,
                       const char* mapName, st_UV_OPTIONS& uv) {
  if (!polys.Obj()) return;
  AllocBoxGeom(*polys, PrimTwin{0.0, &outline, false}, type.Int(), prim.Int(), w, h, d, colour, mapName, uv);
}

void PrimObj::AllocBoxPolys(const ec_BoxPrim& prim, double w, double h, double d, int colour, const char* mapName,
                            st_UV_OPTIONS& uv) {
  if (!polys.Obj()) return;
  AllocBoxPolysGeom(*polys, PrimTwin{0.0, &outline, false}, prim.Int(), w, h, d, colour, mapName, uv);
}

void PrimObj::AllocBoxNurbs(const ec_BoxPrim& prim, double w, double h, double d, int colour) {
  if (!polys.Obj()) return;
  AllocBoxNurbsGeom(*polys, PrimTwin{0.0, &outline, false}, prim.Int(), w, h, d, colour);
}
