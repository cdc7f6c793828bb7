// The pipe sweep against OpenCASCADE in one run: a square pipe along a
// planar zigzag poly-line of 10^2, 10^3 and 10^4 segments, beside
// BRepOffsetAPI_MakePipeShell sweeping the same square along the same wire
// with a fixed binormal (0, 0, 1), right-corner transitions and a solid
// made of the result (the 10^4 row in a --big run only).
//
// Ours builds the polygons of the pipe (AllocPipeGeom: the rail's frames,
// the rings, the side quads and the two caps with the point-to-polygon
// incidence, no UVs); the peer builds its shell and makes it a solid. Before
// timing both must give four faces a segment and two caps, and enclose
// width^2 x the centre line's length within 1e-9 relative; each timed call
// answers its face count, which must agree.
//
// Beside it, ours alone: a round pipe of 4 sides a quarter along a Curve
// path of 10^5 control points, frozen one step a span (no Debian library
// sweeps into the same mitred quads).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "bench/BenchRatio.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/ClosedFaces_testutil.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/QuadElem.h"
#include "options/OptLeg.h"
#include "tools/legacy/PrimObj.h"

#ifdef ZARVO_HAVE_OCCT_PIPE
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_TransitionMode.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#endif

namespace {

using V3 = Vec3<double>;
using Pts = VectorArray<V3, double>;

constexpr double kWidth = 0.25;
constexpr double kThreshold = 1e-9;

// A zigzag in the XY plane: legs of (1.5, +-1), turning by 67 degrees.
Pts Zigzag(int segments) {
  Pts p;
  p.ReAllocMem(segments + 1);
  for (int i = 0; i <= segments; ++i) p.Add(V3(1.5 * i, (i & 1) ? 1.0 : 0.0, 0), segments + 1);
  return p;
}

double LengthOf(const Pts& p) {
  double l = 0;
  for (int i = 0; i + 1 < p.count; ++i) l += (p[i + 1] - p[i]).Len();
  return l;
}

// Our pipe into a fresh polygon set at every call.
struct Ours {
  QuadElem elems;
  Polys geom{elems};
  const Pts& points;
  DynamicArray<double> values;
  int shape, sides, prim;
  st_UV_OPTIONS uv;

  Ours(const Pts& p, int shapeKind, int sideCount, int primKind)
      : points(p), shape(shapeKind), sides(sideCount), prim(primKind) {
    if (prim != 0)
      for (int i = 0; i < p.count; ++i) values.Add(1.0, p.count);
  }
  int Run() {
    geom.Reset();
    const e_PipeFault f = AllocPipeGeom(geom, PrimTwin{}, 0, shape, kWidth, sides, prim, 1, points, values, false, -1,
                                        nullptr, uv, kThreshold);
    return f == PipeFault_None ? geom.pols.count : -1;
  }
};

#ifdef ZARVO_HAVE_OCCT_PIPE

// The same square swept by OpenCASCADE: the profile at the first point,
// square to the first leg, its sides along the binormal and across it.
struct Peer {
  TopoDS_Wire spine;
  TopoDS_Wire profile;
  TopoDS_Shape solid;

  explicit Peer(const Pts& p) {
    BRepBuilderAPI_MakePolygon path;
    for (int i = 0; i < p.count; ++i) path.Add(gp_Pnt(p[i].x, p[i].y, p[i].z));
    spine = path.Wire();
    const V3 t = (p[1] - p[0]).Unit(), b(0, 0, 1);
    const V3 n = CrossRight(b, t).Unit();
    const double h = kWidth / 2;
    BRepBuilderAPI_MakePolygon sq;
    for (const V3& c : {p[0] - n * h - b * h, p[0] + n * h - b * h, p[0] + n * h + b * h, p[0] - n * h + b * h})
      sq.Add(gp_Pnt(c.x, c.y, c.z));
    sq.Close();
    profile = sq.Wire();
  }
  int Run() {
    try {
      BRepOffsetAPI_MakePipeShell shell(spine);
      shell.SetMode(gp_Dir(0, 0, 1));
      shell.SetTransitionMode(BRepBuilderAPI_RightCorner);
      shell.Add(profile);
      shell.Build();
      if (!shell.IsDone() || !shell.MakeSolid()) return -1;
      solid = shell.Shape();
    } catch (const Standard_Failure&) {
      return -1;
    }
    int faces = 0;
    for (TopExp_Explorer e(solid, TopAbs_FACE); e.More(); e.Next()) ++faces;
    return faces;
  }
  double Volume() const {
    GProp_GProps g;
    BRepGProp::VolumeProperties(solid, g);
    return g.Mass();
  }
};

#endif

// Arg: the zigzag's segment count.
void BM_PipeSquareZigzag(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Pts points = Zigzag(n);
  const double want = kWidth * kWidth * LengthOf(points);
  Ours ours(points, 0, 4, 0);
  const int faces = ours.Run();
  const double volume = mesh_test::EnclosedVolume(mesh_test::FacesOf(ours.geom));
  if (faces != 4 * n + 2 || std::fabs(volume - want) > 1e-9 * want) {
    FailCheck(state, "ours: " + std::to_string(faces) + " faces enclosing " + Num(volume) + ", wanted " +
                         std::to_string(4 * n + 2) + " enclosing " + Num(want));
    return;
  }
#ifdef ZARVO_HAVE_OCCT_PIPE
  Peer peer(points);
  const int peerFaces = peer.Run();
  const double peerVolume = peerFaces < 0 ? 0 : peer.Volume();
  state.counters["peer_vol_diff"] = RelDiff(std::fabs(peerVolume - want), want);
  if (peerFaces != faces || std::fabs(peerVolume - want) > 1e-9 * want) {
    FailCheck(state, "OpenCASCADE: " + std::to_string(peerFaces) + " faces enclosing " + Num(peerVolume) +
                         ", ours " + std::to_string(faces) + " enclosing " + Num(want));
    return;
  }
  RunRatio(
      state, "OpenCASCADE", [&] { return ours.Run(); }, [&] { return peer.Run(); });
#else
  RunOurs(state, "OpenCASCADE (libocct-modeling-algorithms-dev)", [&] { return ours.Run(); });
#endif
}
// The peer's corners take it about 10^5 times our time: at 10^4 segments
// close to two minutes a call, so that row waits for a --big run.
void ZigzagSizes(benchmark::internal::Benchmark* b) {
  b->Arg(100)->Arg(1000);
  if (BenchBig()) b->Arg(10000);
}
BENCHMARK(BM_PipeSquareZigzag)->Apply(ZigzagSizes)->ArgName("segments")->Unit(benchmark::kMillisecond);

// A round pipe along a long curve, ours alone.
void BM_PipeRoundCurve(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Pts points;
  points.ReAllocMem(n);
  for (int i = 0; i < n; ++i)
    points.Add(V3(0.5 * i, 2 * std::sin(0.3 * i), 1.5 * std::cos(0.2 * i)), n);
  Ours ours(points, 1, 4, 1);
  if (ours.Run() < 0) {
    state.SkipWithError("the round pipe built nothing");
    return;
  }
  state.counters["polygons"] = ours.geom.pols.count;
  RunOurs(state, "a peer", [&] { return ours.Run(); });
  state.SetLabel("no peer: no Debian library sweeps into the same mitred quads");
}
BENCHMARK(BM_PipeRoundCurve)->Arg(100000)->ArgName("points")->Unit(benchmark::kMillisecond);

}  // namespace
