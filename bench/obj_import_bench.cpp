// Wavefront OBJ import into the headless host's scene, beside assimp's OBJ
// importer (Debian libassimp-dev) reading the same file into its scene with
// no post-processing (its fastest mode). Three kinds of file, each at three
// sizes (the largest of the names with ZARVO_BENCH_BIG only): a grid of n
// triangles, one `l` line of n indices (read as n - 1 segments by both), and
// n `usemtl` names with a triangle each (n materials besides the default
// one). Before timing, both sides must read the same counts (polygons and
// faces; named surfaces and materials), and every timed run checks them
// again. The ratio counter is ours / assimp (below 1: ours is faster).
// Without assimp only our side runs and the label says so.
// A host imports a file once, in a process whose heap has not seen it yet:
// the first_run rows time each side's import alone in a fresh process (the
// steady rows repeat it in one process, where freed blocks come back from
// the allocator and the large arrays are fresh mappings every time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchRatio.h"
#include "modeler/ObjImport.h"

#ifdef ZARVO_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

namespace {

enum Kind { kTriangles, kPolyline, kMaterials };

constexpr const char* kFolderVar = "ZARVO_OBJBENCH_DIR";

// One folder for the run's files, removed at exit; a fresh process started
// to time one import finds its parent's folder in the environment.
const std::string& Folder() {
  static const std::string folder = [] {
    if (const char* given = std::getenv(kFolderVar)) return std::string(given);
    char tmpl[] = "/tmp/zarvo-objbench-XXXXXX";
    const char* made = mkdtemp(tmpl);
    std::string f = made ? made : "/tmp";
    if (made) {
      setenv(kFolderVar, made, 1);
      std::atexit([] { std::filesystem::remove_all(Folder()); });
    }
    return f;
  }();
  return folder;
}

// Writes the file of a kind and size once; its path.
std::string File(Kind kind, long n) {
  static const char* kNames[] = {"triangles", "polyline", "materials"};
  const std::string path = Folder() + "/" + kNames[kind] + "_" + std::to_string(n) + ".obj";
  if (std::filesystem::exists(path)) return path;
  std::string text;
  char line[128];
  auto add = [&](int len) { text.append(line, static_cast<std::size_t>(len)); };
  if (kind == kTriangles) {
    // A grid of w x h cells, two triangles each, h = n / (2 w).
    const long w = 1000 < n / 2 ? 1000 : n / 2, h = n / (2 * w);
    for (long y = 0; y <= h; ++y)
      for (long x = 0; x <= w; ++x)
        add(std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", x * 0.01, y * 0.01, (x * y % 7) * 0.001));
    for (long y = 0; y < h; ++y)
      for (long x = 0; x < w; ++x) {
        const long a = y * (w + 1) + x + 1, b = a + 1, c = a + w + 1, d = c + 1;
        add(std::snprintf(line, sizeof line, "f %ld %ld %ld\nf %ld %ld %ld\n", a, b, d, a, d, c));
      }
  } else if (kind == kPolyline) {
    for (long i = 0; i < n; ++i)
      add(std::snprintf(line, sizeof line, "v %.6f %.6f 0\n", i * 0.001, (i % 100) * 0.01));
    text += "l";
    for (long i = 1; i <= n; ++i) add(std::snprintf(line, sizeof line, " %ld", i));
    text += "\n";
  } else {
    text += "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    for (long i = 0; i < n; ++i) add(std::snprintf(line, sizeof line, "usemtl m%ld\nf 1 2 3\n", i));
  }
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// What both sides must agree on: elements read, and materials named.
std::int64_t Counts(std::int64_t polygons, std::int64_t named) { return polygons * 1000003 + named; }

std::int64_t Ours(const std::string& path) {
  modeler::Scene scene;
  std::vector<std::string> warnings;
  std::string error;
  if (!modeler::ImportObjFile(path, scene, warnings, error)) return -1;
  std::int64_t polygons = 0;
  for (const modeler::Layer& l : scene.CurrentObject().layers) polygons += static_cast<std::int64_t>(l.polygons.size());
  const auto& surfaces = scene.CurrentObject().surfaces;
  std::int64_t named = static_cast<std::int64_t>(surfaces.size());
  for (const modeler::Surface& s : surfaces) named -= s.name == "Default";  // for what had no usemtl
  return Counts(polygons, named);
}

#ifdef ZARVO_HAVE_ASSIMP
std::int64_t Assimp(Assimp::Importer& importer, const std::string& path) {
  const aiScene* scene = importer.ReadFile(path, 0);
  if (!scene) return -2;
  std::int64_t faces = 0;
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) faces += scene->mMeshes[i]->mNumFaces;
  const std::int64_t named = static_cast<std::int64_t>(scene->mNumMaterials) - 1;  // its default one
  importer.FreeScene();
  return Counts(faces, named);
}
#endif

// Both sides once, untimed: the same counts, else the row fails. True when
// the row may be timed.
bool CheckSame([[maybe_unused]] benchmark::State& state, [[maybe_unused]] const std::string& path) {
#ifdef ZARVO_HAVE_ASSIMP
  Assimp::Importer importer;
  const std::int64_t ours = Ours(path), peer = Assimp(importer, path);
  if (ours < 0 || ours != peer) {
    FailCheck(state, "ours and assimp read different counts: " + std::to_string(ours) + " and " +
                         std::to_string(peer));
    return false;
  }
#endif
  return true;
}

// The fresh process's side: one import of a file the parent wrote, timed;
// the nanoseconds it took, negative when it failed.
double TimeOne(bool ours, Kind kind, long n) {
  const std::string path = File(kind, n);
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  std::int64_t counts = -1;
  if (ours) {
    counts = Ours(path);
  } else {
#ifdef ZARVO_HAVE_ASSIMP
    Assimp::Importer importer;
    counts = Assimp(importer, path);
#endif
  }
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  return counts < 0 ? -1 : ns;
}

const char* const kKindNames[] = {"triangles", "polyline", "usemtl"};

std::string JobName(bool ours, Kind kind, long n) {
  return std::string("obj_") + (ours ? "ours_" : "assimp_") + kKindNames[kind] + "_" + std::to_string(n);
}

// One fresh-process job per side, kind and size of the first_run rows.
const bool kJobs = [] {
  const long sizes[3][3] = {{10000, 100000, 1000000}, {10000, 100000, 1000000}, {1000, 10000, 100000}};
  for (int kind = 0; kind < 3; ++kind)
    for (long n : sizes[kind])
      for (bool ours : {true, false})
        FreshJob(JobName(ours, static_cast<Kind>(kind), n),
                 [ours, kind, n] { return TimeOne(ours, static_cast<Kind>(kind), n); });
  return true;
}();

void BM_ObjImport(benchmark::State& state, Kind kind) {
  const long n = static_cast<long>(state.range(0));
  const std::string path = File(kind, n);
  if (!CheckSame(state, path)) return;
#ifdef ZARVO_HAVE_ASSIMP
  Assimp::Importer importer;
  RunRatio(state, "assimp", [&] { return Ours(path); }, [&] { return Assimp(importer, path); });
#else
  RunOurs(state, "assimp", [&] { return Ours(path); });
#endif
}

// Each side once per iteration, alone in a fresh process, as a host's
// import command runs.
void BM_ObjImport_first_run(benchmark::State& state, Kind kind) {
  const long n = static_cast<long>(state.range(0));
  if (!CheckSame(state, File(kind, n))) return;
#ifdef ZARVO_HAVE_ASSIMP
  const std::string peerJob = JobName(false, kind, n);
#else
  const std::string peerJob;
#endif
  RunFreshRatio(state, "assimp", JobName(true, kind, n), peerJob);
}

// 10^3 and 10^4 names; 10^5 with ZARVO_BENCH_BIG only: assimp's time grows
// with the square of the names (45 s a file at 10^5, where ours takes 0.4 s),
// and its rows alone took ten minutes of the table.
void MaterialSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000);
  if (BenchBig()) b->Arg(100000);
}

// Sizes: 10^4 to 10^6 triangles and polyline indices; the names above.
BENCHMARK_CAPTURE(BM_ObjImport, triangles, kTriangles)
    ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ObjImport, polyline, kPolyline)
    ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ObjImport, usemtl, kMaterials)
    ->Apply(MaterialSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ObjImport_first_run, triangles, kTriangles)
    ->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ObjImport_first_run, polyline, kPolyline)
    ->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ObjImport_first_run, usemtl, kMaterials)
    ->Apply(MaterialSizes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
