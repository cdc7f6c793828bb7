// The pipe builder, written once for the legacy builder and the pipe object
// (PrimTwin says which one builds): a square or round section swept along a
// chain, as polygons through a rail (CRail) or as NURBS surfaces lofted
// through rail frames.
//
// Every input is checked before anything is made, so that a refused pipe
// leaves the geometry as it was. The path is checked where it is swept:
// the frozen poly-line of the polygon build, the segments of the NURBS
// build. Literally a chain of coincident or folded points, or a non-finite
// width or point, reaches the rail and puts degenerate rings, points at
// infinity or frames without direction into the host.

#include <cmath>
#include <cstdint>

#include "cells/values/EnumCells.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/UVMaps.h"
#include "geometry/surfaces/GridSurface.h"
#include "options/OptLeg.h"
#include "tools/legacy/CRail.h"
#include "tools/legacy/PrimObj.h"
#include "tools/legacy/SectionSweep.h"

namespace {

using V3 = Vec3<double>;
using V2 = Vec2<double>;
using Seg = BaseSegment<double>;
using Chain = Container<Seg>;
using Pts = VectorArray<V3, double>;

constexpr int kSquare = 0;
constexpr int kCircle = 1;
constexpr int kLine = 0;
constexpr int kCurve = 1;
constexpr int kRound = 2;
constexpr double kPi = 3.14159265358979323846;
// A width below this is none (the single-precision 1e-5 of the older tools).
constexpr double kMinWidth = 9.999999747378752e-06;
// CreateRail's own division of a segment when asked for 0: floor(largest
// control-polygon angle / 30 degrees) + 1, at most this.
constexpr std::int64_t kMaxAutoDivisions = 7;

// The checks every build makes first; Line reads no values.
e_PipeFault CheckInput(double width, int prim, const Pts& points, const DynamicArray<double>& values, bool closed,
                       double threshold) {
  if (!std::isfinite(width)) return PipeFault_NotFinite;
  if (width < kMinWidth) return PipeFault_Width;
  if (points.count < 2) return PipeFault_FewPoints;
  for (int i = 0; i < points.count; ++i)
    if (!points.items[i].IsFinite()) return PipeFault_NotFinite;
  if (!std::isfinite(threshold) || threshold < 0) return PipeFault_Tolerance;
  if (prim < kLine || prim > kRound) return PipeFault_Kind;
  if (prim != kLine) {
    if (values.count < points.count) return PipeFault_Values;
    for (int i = 0; i < points.count; ++i)
      if (!std::isfinite(values.items[i])) return PipeFault_NotFinite;
  }
  // Two points closed run there and back along one line.
  if (closed && points.count < 3) return PipeFault_Folded;
  return PipeFault_None;
}

// The corner radii, a radius not above 0 leaving its corner sharp (NaN is
// the rounding's "no corner" value; a negative radius would trim the legs
// beyond the corner).
DynamicArray<double> Radii(const DynamicArray<double>& values, int n, bool forCurs) {
  DynamicArray<double> r;
  r.ReAllocMem(n);
  for (int i = 0; i < n; ++i) {
    const double v = values.items[i];
    r.Add(v > 0 ? v : (forCurs ? std::nan("") : 0.0), n);
  }
  return r;
}

// The section of the polygon build, in the unit square about (0.5, 0.5),
// anticlockwise.
e_PipeFault Section(VectorArray<V2, double>& out, int shape, int sides) {
  if (shape == kSquare) {
    out.Add(V2(0, 0), 4);
    out.Add(V2(1, 0), 4);
    out.Add(V2(1, 1), 4);
    out.Add(V2(0, 1), 4);
    return PipeFault_None;
  }
  if (shape != kCircle || sides < 1) return PipeFault_Section;
  const std::int64_t m = std::int64_t{4} * sides;
  if (m > CRail::kMaxPoints) return PipeFault_Count;
  const int n = static_cast<int>(m);
  out.ReAllocMem(n);
  for (int k = 0; k < n; ++k) {
    const double a = k * kPi / (2.0 * sides);
    out.Add(V2(0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a)), n);
  }
  return PipeFault_None;
}

// The path as one curve of path (AddPolyLine, AddNCur2, or the rounded
// poly-line), not yet frozen.
void PolysPath(Curs& path, int prim, const Pts& points, const DynamicArray<double>& values, bool closed,
               double cornerTol) {
  if (prim == kLine) {
    path.AddPolyLine(points, closed, -1, 1);
  } else if (prim == kCurve) {
    DynamicArray<double> w;
    w.AddArray(values);
    w.ReAlloc(points.count);
    path.AddNCur2(points, &w, 3, closed, -1, 1);
  } else {
    Curs lines;
    lines.AddPolyLine(points, closed, -1, 1);
    // Corner k lies at the end of segment k, at point k + 1: an open chain
    // drops its first value (an end point's), a closed one takes its first
    // value last, for the corner at point 0.
    const int n = points.count;
    const DynamicArray<double> all = Radii(values, n, true);
    Container<DynamicArray<double>> radii;
    DynamicArray<double>& list = *radii.AddEmptyM(1);
    for (int i = 1; i < n; ++i) list.Add(all.items[i], n);
    if (closed) list.Add(all.items[0], n);
    ec_RoundMode fillet;
    *fillet.IntM() = 0;
    lines.RoundCorn(path, nullptr, radii, fillet, cornerTol);
  }
}

// The stations a freeze of c at div steps per span can make, counted in 64
// bits before it runs (the freeze's own count is an int).
std::int64_t FrozenStations(const Cur& c, int div) {
  if (c.IsPolyLine()) return c.segs.count + 1;
  std::int64_t n = 1;
  for (int j = 0; j < c.segs.count; ++j)
    if (c.segs.items[j]) n += std::int64_t{c.segs.items[j]->TpCount()} * div;
  return n;
}

// A swept chain whose segments all have a length and whose joints do not
// turn back.
e_PipeFault CheckPath(const Chain& segs, double tol) {
  for (int j = 0; j < segs.count; ++j) {
    const Seg* s = segs.items[j];
    if (!s || s->Count() < 2 || !IsFiniteSeg(*s)) return PipeFault_Sweep;
    if (CpExtent(*s) <= tol) return PipeFault_ZeroLength;
  }
  if (IsChainFolded(segs, V3(), tol)) return PipeFault_Folded;
  return PipeFault_None;
}

void MapSides(Polys& geom, UVMap<Polys, Pol, double>& map, const DynamicGrid<int>& grid, const st_UV_OPTIONS& uv) {
  DynamicGrid<Vec2<double>> distances;
  CalculateDistancesFromPntGrid(distances, geom.pnts, grid);
  map.MapQuadGrid(grid, distances, nullptr, geom, uv);
}

}  // namespace

const char* PipeFaultText(e_PipeFault fault) {
  switch (fault) {
    case PipeFault_Width:
      return "Pipe width is too small!";
    case PipeFault_FewPoints:
      return "Pipe chain needs at least two points!";
    case PipeFault_NotFinite:
      return "Pipe chain or width is not finite!";
    case PipeFault_Tolerance:
      return "Pipe tolerance is not valid!";
    case PipeFault_Kind:
      return "Pipe output or path kind is not valid!";
    case PipeFault_Values:
      return "Pipe chain has fewer values than points!";
    case PipeFault_Section:
      return "Pipe cross-section is empty!";
    case PipeFault_ZeroLength:
      return "Pipe path has a zero-length segment!";
    case PipeFault_Folded:
      return "Pipe path folds back on itself!";
    case PipeFault_Count:
      return "Too many pipe points!";
    case PipeFault_Sweep:
      return "Pipe cannot be swept!";
    default:
      return "";
  }
}

e_PipeFault AllocPipeGeom(Polys& geom, const PrimTwin& twin, int type, int shape, double width, int sides, int prim,
                          int railDiv, const Pts& points, const DynamicArray<double>& values, bool closed, int colour,
                          const char* mapName, st_UV_OPTIONS& uv, double threshold) {
  e_PipeFault f = CheckInput(width, prim, points, values, closed, threshold);
  if (f != PipeFault_None) return f;
  if (type != 0 && type != 1) return PipeFault_Kind;
  if (type == 0)
    f = AllocPipePolysGeom(geom, twin, shape, width, sides, prim, railDiv, points, values, closed, mapName, uv,
                           threshold);
  else
    f = AllocPipeNurbsGeom(geom, shape, width, prim, railDiv, points, values, closed, threshold);
  if (f != PipeFault_None) return f;
  // The pipe has depth; a refused one leaves the flag as the caller set it.
  if (twin.flat) *twin.flat = false;
  geom.SetSketchColor(colour);
  return f;
}

e_PipeFault AllocPipePolysGeom(Polys& geom, const PrimTwin& twin, int shape, double width, int sides, int prim,
                               int railDiv, const Pts& points, const DynamicArray<double>& values, bool closed,
                               const char* mapName, st_UV_OPTIONS& uv, double threshold) {
  e_PipeFault f = CheckInput(width, prim, points, values, closed, threshold);
  if (f != PipeFault_None) return f;
  const double cornerTol = twin.cornerTol < 0 ? threshold : twin.cornerTol;
  if (!std::isfinite(cornerTol)) return PipeFault_Tolerance;
  VectorArray<V2, double> section;
  f = Section(section, shape, sides);
  if (f != PipeFault_None) return f;

  Curs path;
  PolysPath(path, prim, points, values, closed, cornerTol);
  // The rounding joins its pieces into one curve; anything else would
  // sweep a part of the chain.
  if (path.curs.count != 1 || !path.curs.items[0] || path.curs.items[0]->segs.count == 0) return PipeFault_Sweep;
  const int div = railDiv < 1 ? 1 : railDiv;
  if (FrozenStations(*path.curs.items[0], div) * section.count > CRail::kMaxPoints) return PipeFault_Count;
  path.FreezeCurs(div);
  const Cur& rail = *path.curs.items[0];
  if (rail.closed != closed) return PipeFault_Sweep;
  f = CheckPath(rail.segs, threshold);
  if (f != PipeFault_None) return f;

  CRail sweep;
  if (!sweep.AllocCoordSys(rail, PAXIS_PY, false)) return PipeFault_Sweep;
  if (std::int64_t{sweep.StationCount()} * section.count > CRail::kMaxPoints) return PipeFault_Count;
  V2 dim(width, width);
  sweep.SetDimAll(dim);
  DynamicGrid<int> grid;
  DynamicArray<PlanarUVCS<double>> capUV;
  sweep.ExtrudeShapePnts(geom, grid, capUV, section, true, V2(0.5, 0.5), true, shape != kSquare);
  geom.polTopo.AllocPntPolI();

  if (uv.Active) {
    const int m = geom.uvMaps.AddEmptyMap(mapName ? mapName : "1", 0);
    UVMap<Polys, Pol, double>& map = *geom.uvMaps.items[m];
    map.AddEmptyUVPolys(geom);
    // The caller's options keep this mode: the sides map by distance.
    uv.StretchMode = 2;
    if (grid.nU * grid.nV != 0) MapSides(geom, map, grid, uv);
    for (int e = 0; e < capUV.count; ++e) map.MapPlanar(capUV.items[e], geom, uv);
  }
  return PipeFault_None;
}

e_PipeFault AllocPipeNurbsGeom(Polys& geom, int shape, double width, int prim, int railDiv, const Pts& points,
                               const DynamicArray<double>& values, bool closed, double threshold) {
  e_PipeFault f = CheckInput(width, prim, points, values, closed, threshold);
  if (f != PipeFault_None) return f;
  Chain section;
  if (shape == kSquare)
    LineSegment<double>::RectCS(section, width);
  else if (shape == kCircle)
    NurbsSegment<double>::CircleCS(section, width * 0.5);
  else
    return PipeFault_Section;

  Chain path;
  if (prim == kLine) {
    LineSegment<double>::PolyLine(path, points, closed);
  } else if (prim == kCurve) {
    DynamicArray<double> w;
    w.AddArray(values);
    w.ReAlloc(points.count);
    NurbsSegment<double>::Curve(path, points, w, 3, closed);
  } else {
    NurbsSegment<double>::Pipe(path, points, Radii(values, points.count, false), closed, threshold);
  }
  if (path.count == 0) return PipeFault_Sweep;
  const int div = railDiv < 0 ? 1 : railDiv;
  // Every frame places the section's control points once.
  std::int64_t frames = 0, sectionCps = 0;
  for (int j = 0; j < path.count; ++j) {
    const Seg* s = path.items[j];
    if (!s) return PipeFault_Sweep;
    frames += (s->Count() < 3 ? 1 : div == 0 ? kMaxAutoDivisions : div) + 1;
  }
  for (int j = 0; j < section.count; ++j)
    if (section.items[j]) sectionCps += section.items[j]->Count();
  if (frames * sectionCps > CRail::kMaxPoints) return PipeFault_Count;
  f = CheckPath(path, threshold);
  if (f != PipeFault_None) return f;
  if (SweepSectionNurbs(geom, path, closed, div, V3(0, 1, 0), V3(1, 0, 0), section, false, threshold) !=
      SweepFault_None)
    return PipeFault_Sweep;
  return PipeFault_None;
}

// ------------------------------------------------------------ the twin

e_PipeFault PrimObj::AllocPipe(const ec_PolysType& type, const ec_PipeShape& shape, double width, int sides,
                               const ec_PipePrim& prim, int railDiv, const Pts& points,
                               const DynamicArray<double>& values, bool closed, int colour, const char* mapName,
                               st_UV_OPTIONS& uv, double threshold) {
  if (!polys.Obj()) return PipeFault_Sweep;
  return AllocPipeGeom(*polys, PrimTwin{0.0, &outline, false, -1}, type.Int(), shape.Int(), width, sides, prim.Int(),
                       railDiv, points, values, closed, colour, mapName, uv, threshold);
}

e_PipeFault PrimObj::AllocPipePolys(const ec_PipeShape& shape, double width, int sides, const ec_PipePrim& prim,
                                    int railDiv, const Pts& points, const DynamicArray<double>& values, bool closed,
                                    const char* mapName, st_UV_OPTIONS& uv, double threshold) {
  if (!polys.Obj()) return PipeFault_Sweep;
  return AllocPipePolysGeom(*polys, PrimTwin{}, shape.Int(), width, sides, prim.Int(), railDiv, points, values, closed,
                            mapName, uv, threshold);
}

e_PipeFault PrimObj::AllocPipeNurbs(const ec_PipeShape& shape, double width, const ec_PipePrim& prim, int railDiv,
                                    const Pts& points, const DynamicArray<double>& values, bool closed,
                                    double threshold) {
  if (!polys.Obj()) return PipeFault_Sweep;
  return AllocPipeNurbsGeom(*polys, shape.Int(), width, prim.Int(), railDiv, points, values, closed, threshold);
}
