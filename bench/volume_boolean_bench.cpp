// The volume boolean (CVolumes::BooleanRT_UV) on closed triangle meshes
// beside CGAL's corefinement booleans (corefine_and_compute_union,
// _difference, _intersection on Surface_mesh with the exact-predicates,
// inexact-constructions kernel). Inputs: two overlapping spheres and two
// overlapping subdivided boxes of about 10^3 and 10^4 faces each (10^5 with
// scripts/bench --big), and box pairs that share part of a face plane with
// equal facing (coplanar) or touch with opposite facing (stacked). The first
// mesh is the volume, the second the new geometry; subtraction is the first
// minus the second on both sides. Each call builds its inputs from the same
// arrays on both sides (CGAL's corefinement changes its inputs). Before
// timing, both results must enclose the same volume (1e-9 relative); an
// input on which either side fails is reported as such in the row's error.
// The ratio counter is ours / CGAL (below 1: ours is faster). Without CGAL
// (libcgal-dev) only our side runs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>
#include <string>

#include "bench/BenchMeshes.h"
#include "bench/BenchRatio.h"
#include "bench/VolumeBooleanCgal.h"
#include "bench/TriMeshPolys.h"
#include "geometry/cuts/CVolumes.h"
#include "bridge/LwElements.h"

namespace {

// The host mirror's element model, empty: the polygon sets only name it.
LwElements& Elems() {
  static LwElements e;
  return e;
}

// Ours: the volumes and the new geometry built from the arrays, then the
// boolean; the result's volume.
double OursVolume(const TriMesh& a, const TriMesh& b, int mode) {
  Polys pa{Elems()}, pb{Elems()}, out{Elems()};
  ToPolys(pa, a);
  ToPolys(pb, b);
  CVolumes vol;
  vol.AddObject(pa, false, 1, nullptr);
  vol.BooleanRT_UV(out, nullptr, pb, nullptr, static_cast<e_RTBOOL>(mode), 1e-9);
  return Volume(out);
}

struct Input {
  TriMesh a, b;
};

Input Make(int kind, int size) {
  Input in;
  if (kind == 0) {
    const int slices = size == 0 ? 24 : size == 1 ? 72 : 224;
    const int stacks = size == 0 ? 21 : size == 1 ? 70 : 224;
    in.a = Sphere(0, 0, 0, 1, slices, stacks);
    in.b = Sphere(0.61, 0.33, 0.17, 0.93, slices, stacks);
  } else if (kind == 1) {
    const int k = size == 0 ? 9 : size == 1 ? 29 : 91;
    const double lo[3] = {0, 0, 0}, hi[3] = {2, 2, 2};
    const double lo2[3] = {1.03, 0.97, 1.011}, hi2[3] = {3.07, 2.93, 3.019};
    in.a = Box(lo, hi, k);
    in.b = Box(lo2, hi2, k);
  } else {
    const double lo[3] = {0, 0, 0}, hi[3] = {2, 2, 2};
    const double clo[3] = {1, 0, 0}, chi[3] = {3, 2, 2};    // coplanar: shares four face planes
    const double slo[3] = {1, 0, 2}, shi[3] = {3, 2, 4};    // stacked on a part of the top
    in.a = Box(lo, hi, 4);
    in.b = kind == 2 ? Box(clo, chi, 4) : Box(slo, shi, 4);
  }
  return in;
}

const char* const kKinds[] = {"spheres", "boxes", "coplanar", "touching"};

void BM_VolumeBoolean(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int size = static_cast<int>(state.range(1));
  const int mode = static_cast<int>(state.range(2));
  const Input in = Make(kind, size);
  state.counters["faces"] = static_cast<double>(in.a.tris.size());
  const double ours = OursVolume(in.a, in.b, mode);
#ifdef ZARVO_HAVE_CGAL
  const double peer = CgalBooleanVolume(in.a, in.b, mode);
  if (peer < 0) {
    // CGAL failed: ours is timed alone and the row says so.
    RunOurs(state, "CGAL failed on this input;", [&] { return OursVolume(in.a, in.b, mode); });
    state.SetLabel(std::string("CGAL failed on ") + kKinds[kind]);
    return;
  }
  if (std::fabs(ours - peer) > 1e-9 * std::fmax(1.0, std::fabs(peer))) {
    FailCheck(state, std::string(kKinds[kind]) + ": our volume " + Num(ours) + ", CGAL's " + Num(peer));
    return;
  }
  RunRatio(state, "CGAL", [&] { benchmark::DoNotOptimize(OursVolume(in.a, in.b, mode)); },
           [&] { benchmark::DoNotOptimize(CgalBooleanVolume(in.a, in.b, mode)); });
#else
  (void)ours;
  RunOurs(state, "CGAL (libcgal-dev)", [&] { return OursVolume(in.a, in.b, mode); });
#endif
}

void Args(benchmark::internal::Benchmark* b) {
  for (int mode = 1; mode <= 3; ++mode) {
    for (int kind = 0; kind < 2; ++kind)
      for (int size = 0; size < (BenchBig() ? 3 : 2); ++size) b->Args({kind, size, mode});
    b->Args({2, 0, mode});
    b->Args({3, 0, mode});
  }
}

}  // namespace

BENCHMARK(BM_VolumeBoolean)->Apply(Args)->ArgNames({"input", "size", "mode"})->Unit(benchmark::kMillisecond);
