// Triangulating faces with holes beside GLU's polygon tessellator on the
// same contours: 10 to 10^4 corners, 0 to 100 holes. Ours: the polygon made
// from its loops (the holes bridged into one ring by the connection search)
// and its ear clipping, Pol(points, loops, tol) then CalcTriple. GLU: one
// gluTessBeginPolygon with the outline and the holes as contours, in its
// fastest documented mode (the normal given, boundary-only off, an
// edge-flag callback so that it hands out plain triangles, a tessellator
// object kept between calls). Before timing, both triangulations must cover
// the same area within 1e-9 relative, and both sides answer their triangle
// count, which must agree at every call. The ratio counter is ours / GLU
// (below 1: ours is faster). Without GLU only our side runs and the label
// says so.
//
// The outline is a circle of radius 100 whose radius wobbles by up to a
// tenth of its corner spacing; the holes are such circles too, on a jittered
// grid inside it. With holes, the outline takes half of the corners and the
// holes share the other half.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Points.h"

#ifdef ZARVO_HAVE_GLU
#include <GL/glu.h>
#endif

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTol = 1e-10;

struct Lcg {
  std::uint64_t s;
  double Next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  }
};

// A wobbly circle of m corners, anticlockwise or clockwise.
void Circle(std::vector<Vec3<double>>& out, Lcg& rng, double cx, double cy, double r, int m, bool acw) {
  const double spacing = 2 * kPi * r / m;
  for (int i = 0; i < m; ++i) {
    const double a = (acw ? 1 : -1) * 2 * kPi * i / m;
    const double rr = r + (rng.Next() - 0.5) * 0.2 * spacing;
    out.push_back(Vec3<double>(cx + rr * std::cos(a), cy + rr * std::sin(a), 0));
  }
}

struct Face {
  Points<double> pts;
  std::vector<std::vector<int>> loops;  // the outline, then the holes
  std::vector<std::vector<double>> xyz;  // per loop, 3 doubles per corner (GLU's input)

  Face(int corners, int holes) {
    Lcg rng{0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(corners * 131 + holes)};
    const int outline = holes > 0 ? corners / 2 : corners;
    const int perHole = holes > 0 ? (corners - outline) / holes : 0;
    std::vector<std::vector<Vec3<double>>> rings(1);
    Circle(rings[0], rng, 0, 0, 100, outline, true);
    // Holes on a g x g grid of cells inside the square of half-width 60.
    int g = 1;
    while (g * g < holes) ++g;
    const double cell = 120.0 / g;
    for (int h = 0; h < holes; ++h) {
      const double cx = -60 + cell * (h % g + 0.5) + (rng.Next() - 0.5) * 0.1 * cell;
      const double cy = -60 + cell * (h / g + 0.5) + (rng.Next() - 0.5) * 0.1 * cell;
      rings.emplace_back();
      Circle(rings.back(), rng, cx, cy, cell * 0.3, perHole, false);
    }
    for (const auto& ring : rings) {
      loops.emplace_back();
      xyz.emplace_back();
      for (const Vec3<double>& p : ring) {
        loops.back().push_back(pts.AddNewPoint(p, corners));
        xyz.back().insert(xyz.back().end(), {p.x, p.y, p.z});
      }
    }
  }

  Container<DynamicArray<int>> Loops() const {
    Container<DynamicArray<int>> c;
    for (const auto& l : loops) {
      DynamicArray<int>* d = c.AddEmptyM(static_cast<int>(loops.size()));
      d->ReAllocMem(static_cast<int>(l.size()));
      for (int i : l) d->AddFast(i);
    }
    return c;
  }
};

double TriArea(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c) {
  return std::fabs((b - a).x * (c - a).y - (b - a).y * (c - a).x) * 0.5;
}

// Ours: bridge, then triangulate. Answers the triangle count; with `area`
// also the covered area.
int Ours(Face& f, Container<DynamicArray<int>>& loops, DynamicArray<Vec3<int>>& tris, double* area) {
  Points<double>& pts = f.pts;
  Pol pol(pts, loops, kTol);
  tris.Reset();
  pol.CalcTriple(&tris, nullptr);
  if (area) {
    *area = 0;
    for (const Vec3<int>& t : tris)
      *area += TriArea(pts.pnt.items[t.x].pos, pts.pnt.items[t.y].pos, pts.pnt.items[t.z].pos);
  }
  return tris.count;
}

#ifdef ZARVO_HAVE_GLU
struct GluTris {
  const double* verts[3] = {};
  int n = 0;
  long tris = 0;
  double area = 0;
  bool measure = false;
};

void GLAPIENTRY GluBegin(GLenum, void*) {}
void GLAPIENTRY GluEdgeFlag(GLboolean, void*) {}
void GLAPIENTRY GluVertex(void* v, void* d) {
  auto* t = static_cast<GluTris*>(d);
  t->verts[t->n++] = static_cast<const double*>(v);
  if (t->n < 3) return;
  t->n = 0;
  ++t->tris;
  if (t->measure) {
    const double* a = t->verts[0];
    const double* b = t->verts[1];
    const double* c = t->verts[2];
    t->area += std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) * 0.5;
  }
}
void GLAPIENTRY GluEnd(void*) {}

struct Glu {
  GLUtesselator* tess = gluNewTess();
  Glu() {
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(GluBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(GluEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(GluVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(GluEnd));
    gluTessProperty(tess, GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0, 0, 1);
  }
  ~Glu() { gluDeleteTess(tess); }
  Glu(const Glu&) = delete;
  Glu& operator=(const Glu&) = delete;

  int Run(const Face& f, double* area) {
    GluTris t;
    t.measure = area != nullptr;
    gluTessBeginPolygon(tess, &t);
    for (const auto& ring : f.xyz) {
      gluTessBeginContour(tess);
      for (std::size_t i = 0; i < ring.size(); i += 3) {
        double* p = const_cast<double*>(&ring[i]);
        gluTessVertex(tess, p, p);
      }
      gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    if (area) *area = t.area;
    return static_cast<int>(t.tris);
  }
};
#endif

void BM_HolesTriangulate(benchmark::State& state) {
  Face face(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  DynamicArray<Vec3<int>> tris;
  // Our side reverses nothing in the loops (the holes are given clockwise),
  // so one copy of them serves every call.
  Container<DynamicArray<int>> loops = face.Loops();
  double oursArea = 0;
  const int oursCount = Ours(face, loops, tris, &oursArea);
#ifdef ZARVO_HAVE_GLU
  Glu glu;
  double gluArea = 0;
  const int gluCount = glu.Run(face, &gluArea);
  if (!(std::fabs(oursArea - gluArea) <= 1e-9 * gluArea)) {
    FailCheck(state, ("areas differ: ours " + std::to_string(oursArea) + ", GLU " + std::to_string(gluArea)).c_str());
    return;
  }
  if (oursCount != gluCount) {
    FailCheck(state, ("triangle counts differ: ours " + std::to_string(oursCount) + ", GLU " +
                         std::to_string(gluCount)).c_str());
    return;
  }
  RunRatio(
      state, "GLU", [&] { return Ours(face, loops, tris, nullptr); }, [&] { return glu.Run(face, nullptr); });
#else
  (void)oursCount;
  RunOurs(state, "GLU", [&] { return Ours(face, loops, tris, nullptr); });
#endif
}

BENCHMARK(BM_HolesTriangulate)
    ->ArgNames({"corners", "holes"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({100, 10})
    ->Args({1000, 0})
    ->Args({1000, 10})
    ->Args({1000, 100})
    ->Args({10000, 0})
    ->Args({10000, 10})
    ->Args({10000, 100})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
