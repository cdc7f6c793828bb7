// 3D library shape files: a .s3d of a grid of n quads (10^5 in the table)
// read by Shape3D::LoadFile and written by Shape3D::SaveFile, beside assimp
// (Debian libassimp-dev) importing the same mesh from OBJ (no
// post-processing, its fastest mode) and exporting it as OBJ. Before timing
// both sides must agree on the mesh they read or wrote: the point count
// (assimp's distinct corner positions, since its OBJ meshes repeat a
// corner per face), the polygon count and the summed polygon area. The
// ratio counter is ours / assimp (below 1: ours is faster). Without assimp
// only our side runs and the label says so.
//
// One more row splits our read: the whole load against the scan alone
// (every line read with the reader's own scans, nothing checked or built).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <unistd.h>

#include "bench/BenchRatio.h"
#include "bridge/LwElements.h"
#include "foundation/text/QFormat.h"
#include "tools/library/Shape3D.h"

#ifdef ZARVO_HAVE_ASSIMP
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

namespace {

const std::string& Root() {
  static const std::string root = [] {
    char tmpl[] = "/tmp/zarvo-libbench-XXXXXX";
    const char* made = mkdtemp(tmpl);
    std::string r = made ? made : "/tmp";
    if (made) {
      std::filesystem::create_directories(r + libDesc[2].dir + "/F");
      std::atexit([] { std::filesystem::remove_all(Root()); });
    }
    return r;
  }();
  return root;
}

std::string ShapePath(const std::string& name) { return Root() + libDesc[2].dir + "/F/" + name; }

// The grid: w x h quads over (w + 1)(h + 1) points, gently curved in z.
void GridSize(long n, long& w, long& h) {
  w = 400 < n ? 400 : n;
  h = n / w;
}

Vec3<double> GridPoint(long x, long y) { return Vec3<double>(x * 0.01, y * 0.01, std::sin(x * 0.05) * std::cos(y * 0.05) * 0.1); }

double QuadArea(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c, const Vec3<double>& d) {
  // Two triangles a-b-c and a-c-d.
  return 0.5 * (CrossRight(b - a, c - a).Len() + CrossRight(c - a, d - a).Len());
}

// Writes the .s3d (through Shape3D::SaveFile) and the OBJ of the grid once.
void Files(long n, std::string& s3d, std::string& obj) {
  s3d = ShapePath("grid_" + std::to_string(n) + ".s3d");
  obj = Root() + "/grid_" + std::to_string(n) + ".obj";
  if (std::filesystem::exists(s3d) && std::filesystem::exists(obj)) return;
  long w, h;
  GridSize(n, w, h);
  LwElements el;
  Shape3D s(el, e_LibType(2));
  std::string text;
  char line[160];
  for (long y = 0; y <= h; ++y)
    for (long x = 0; x <= w; ++x) {
      const Vec3<double> p = GridPoint(x, y);
      s.polys.pnts.AddNewPoint(p, static_cast<int>((w + 1) * (h + 1)));
      text.append(line, static_cast<std::size_t>(std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", p.x, p.y, p.z)));
    }
  for (long y = 0; y < h; ++y)
    for (long x = 0; x < w; ++x) {
      const int a = static_cast<int>(y * (w + 1) + x), b = a + 1, c = a + static_cast<int>(w) + 2, d = c - 1;
      const int corners[4] = {a, b, c, d};
      auto* p = new Pol(s.polys.pnts, corners, 4);
      s.polys.pols.items = MoveItemToCont(s.polys.pols.items, s.polys.pols.count, s.polys.pols.capacity, p,
                                          static_cast<int>(n));
      text.append(line, static_cast<std::size_t>(
                            std::snprintf(line, sizeof line, "f %d %d %d %d\n", a + 1, b + 1, c + 1, d + 1)));
    }
  s.SaveFile(s3d.c_str());
  std::ofstream(obj, std::ios::binary) << text;
}

struct Mesh {
  long points = 0;
  long polygons = 0;
  double area = 0;
};

Mesh OfShape(const Shape3D& s) {
  Mesh m;
  m.points = s.polys.pnts.pnt.count;
  m.polygons = s.polys.pols.count;
  const auto& pts = s.polys.pnts.pnt.items;
  for (int j = 0; j < s.polys.pols.count; ++j) {
    const int* c = s.polys.pols.items[j]->corners.items;
    if (s.polys.pols.items[j]->corners.count == 4) m.area += QuadArea(pts[c[0]].pos, pts[c[1]].pos, pts[c[2]].pos, pts[c[3]].pos);
  }
  return m;
}

// assimp keeps single precision: the areas agree to float's precision.
bool Agree(benchmark::State& state, const Mesh& a, const Mesh& b, const char* what) {
  if (a.points == b.points && a.polygons == b.polygons && RelDiff(std::fabs(a.area - b.area), std::fabs(a.area)) <= 1e-6)
    return true;
  FailCheck(state, std::string(what) + ": points " + std::to_string(a.points) + "/" + std::to_string(b.points) +
                       ", polygons " + std::to_string(a.polygons) + "/" + std::to_string(b.polygons) + ", area " +
                       Num(a.area) + "/" + Num(b.area));
  return false;
}

long LoadOurs(const std::string& name, Mesh* mesh) {
  LwElements el;
  Shape3D s(el, e_LibType(2));
  if (!s.LoadFile(Root().c_str(), "F", name.c_str())) return -1;
  if (mesh) *mesh = OfShape(s);
  return s.polys.pols.count;
}

// Every line of the file read with the reader's own formats, nothing kept.
long ScanOnly(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  int v = 0, pols = 0, pnts = 0;
  double a, b, c;
  QFScanf(f, "shape library 3D version %d\n", &v);
  QFScanf(f, "%d\n", &v);
  QFScanf(f, "%d\n", &v);
  QFScanf(f, "%lf %lf %lf\n", &a, &b, &c);
  QFScanf(f, "%lf %lf\n", &a, &b);
  QFScanf(f, "%d\n", &v);
  QFScanf(f, "%d\n", &pols);
  QFScanf(f, "%d\n", &pnts);
  for (int k = 0; k < pnts; ++k) QFScanf(f, "%lf %lf %lf\n", &a, &b, &c);
  // The reader's scans of a polygon: its colour and corner count, its
  // corners four to a scan; later its material number and value.
  for (int j = 0; j < pols; ++j) {
    int n = 0, c[4];
    QFScanf(f, "%d %d\n", &v, &n);
    for (int k = 0; k < n; k += 4)
      if (n - k >= 4) QFScanf(f, "%d %d %d %d\n", c, c + 1, c + 2, c + 3);
      else for (int r = k; r < n; ++r) QFScanf(f, "%d\n", c);
  }
  QFScanf(f, "%d\n", &v);
  QFScanf(f, "%d\n", &v);
  for (int j = 0; j < pols; ++j) QFScanf(f, "%d %d\n", &v, &v);
  std::fclose(f);
  return pols;
}

#ifdef ZARVO_HAVE_ASSIMP
Mesh OfScene(const aiScene& scene) {
  Mesh m;
  std::set<std::tuple<float, float, float>> distinct;
  for (unsigned i = 0; i < scene.mNumMeshes; ++i) {
    const aiMesh& mesh = *scene.mMeshes[i];
    for (unsigned k = 0; k < mesh.mNumVertices; ++k)
      distinct.emplace(mesh.mVertices[k].x, mesh.mVertices[k].y, mesh.mVertices[k].z);
    m.polygons += mesh.mNumFaces;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
      const aiFace& face = mesh.mFaces[f];
      if (face.mNumIndices != 4) continue;
      Vec3<double> q[4];
      for (int c = 0; c < 4; ++c) {
        const aiVector3D& p = mesh.mVertices[face.mIndices[c]];
        q[c] = Vec3<double>(p.x, p.y, p.z);
      }
      m.area += QuadArea(q[0], q[1], q[2], q[3]);
    }
  }
  m.points = static_cast<long>(distinct.size());
  return m;
}

long LoadAssimp(Assimp::Importer& importer, const std::string& path, Mesh* mesh) {
  const aiScene* scene = importer.ReadFile(path, 0);
  if (!scene) return -2;
  long faces = 0;
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) faces += scene->mMeshes[i]->mNumFaces;
  if (mesh) *mesh = OfScene(*scene);
  importer.FreeScene();
  return faces;
}
#endif

void BM_S3dRead(benchmark::State& state) {
  const long n = state.range(0);
  std::string s3d, obj;
  Files(n, s3d, obj);
  const std::string name = std::filesystem::path(s3d).filename().string();
  Mesh ours;
  if (LoadOurs(name, &ours) != n) {
    FailCheck(state, "our load failed");
    return;
  }
#ifdef ZARVO_HAVE_ASSIMP
  Assimp::Importer importer;
  Mesh peer;
  LoadAssimp(importer, obj, &peer);
  if (!Agree(state, ours, peer, "ours and assimp read different meshes")) return;
  RunRatio(state, "assimp", [&] { return LoadOurs(name, nullptr); }, [&] { return LoadAssimp(importer, obj, nullptr); });
#else
  RunOurs(state, "assimp", [&] { return LoadOurs(name, nullptr); });
#endif
}

void BM_S3dWrite(benchmark::State& state) {
  const long n = state.range(0);
  std::string s3d, obj;
  Files(n, s3d, obj);
  LwElements el;
  Shape3D shape(el, e_LibType(2));
  if (!shape.LoadFile(Root().c_str(), "F", std::filesystem::path(s3d).filename().string().c_str())) {
    FailCheck(state, "our load failed");
    return;
  }
  const std::string outName = "written_" + std::to_string(n) + ".s3d";
  const std::string out = ShapePath(outName);
  if (!shape.SaveFile(out.c_str())) {
    FailCheck(state, "our save failed");
    return;
  }
  Mesh ours;
  LoadOurs(outName, &ours);
#ifdef ZARVO_HAVE_ASSIMP
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(obj, 0);
  if (!scene) {
    FailCheck(state, "assimp read nothing");
    return;
  }
  Assimp::Exporter exporter;
  const std::string peerOut = Root() + "/written_" + std::to_string(n) + ".obj";
  if (exporter.Export(scene, "obj", peerOut) != AI_SUCCESS) {
    FailCheck(state, "assimp wrote nothing");
    return;
  }
  Assimp::Importer again;
  Mesh peer;
  LoadAssimp(again, peerOut, &peer);
  if (!Agree(state, ours, peer, "ours and assimp wrote different meshes")) return;
  RunRatio(
      state, "assimp", [&] { return shape.SaveFile(out.c_str()) ? n : -1L; },
      [&] { return exporter.Export(scene, "obj", peerOut) == AI_SUCCESS ? n : -1L; });
#else
  RunOurs(state, "assimp", [&] { return shape.SaveFile(out.c_str()) ? n : -1L; });
#endif
}

// Our read split: the scanner alone against the whole load.
void BM_S3dRead_split(benchmark::State& state) {
  const long n = state.range(0);
  std::string s3d, obj;
  Files(n, s3d, obj);
  const std::string name = std::filesystem::path(s3d).filename().string();
  if (ScanOnly(s3d) != n) {
    FailCheck(state, "the scan found another polygon count");
    return;
  }
  RunRatio(state, "scan only", [&] { return LoadOurs(name, nullptr); }, [&] { return ScanOnly(s3d); });
}

BENCHMARK(BM_S3dRead)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_S3dWrite)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_S3dRead_split)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
