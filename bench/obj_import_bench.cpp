// Wavefront OBJ import into the headless host's scene, beside assimp's OBJ
// importer (Debian libassimp-dev) reading the same file into its scene with
// no post-processing (its fastest mode). Three kinds of file, each at three
// sizes: a grid of n triangles, one `l` line of n indices (read as n - 1
// segments by both), and n `usemtl` names with a triangle each (n materials
// besides the default one). Before timing, both sides must read the same
// counts (polygons and faces; named surfaces and materials), and every timed
// run checks them again. The ratio counter is ours / assimp (below 1: ours is
// faster). Without assimp only our side runs and the label says so.
// At 10^6 the repeated runs differ from a host's first run: the scene's large
// arrays are fresh memory mappings on every run, while assimp's many small
// blocks come back from the allocator, so a fresh process times both sides'
// first import differently (closer to each other).
#include <benchmark/benchmark.h>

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

// One folder for the run's files, removed at exit.
const std::string& Folder() {
  static const std::string folder = [] {
    char tmpl[] = "/tmp/zarvo-objbench-XXXXXX";
    const char* made = mkdtemp(tmpl);
    std::string f = made ? made : "/tmp";
    if (made) std::atexit([] { std::filesystem::remove_all(Folder()); });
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

void BM_ObjImport(benchmark::State& state, Kind kind) {
  const long n = static_cast<long>(state.range(0));
  const std::string path = File(kind, n);
#ifdef ZARVO_HAVE_ASSIMP
  Assimp::Importer importer;
  const std::int64_t ours = Ours(path), peer = Assimp(importer, path);
  if (ours < 0 || ours != peer) {
    FailCheck(state, ("ours and assimp read different counts: " + std::to_string(ours) + " and " +
                         std::to_string(peer)).c_str());
    return;
  }
  RunRatio(state, "assimp", [&] { return Ours(path); }, [&] { return Assimp(importer, path); });
#else
  RunOurs(state, "assimp", [&] { return Ours(path); });
#endif
}

// Sizes: 10^4 to 10^6 triangles and polyline indices, 10^3 to 10^5 names.
BENCHMARK_CAPTURE(BM_ObjImport, triangles, kTriangles)
    ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ObjImport, polyline, kPolyline)
    ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ObjImport, usemtl, kMaterials)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
