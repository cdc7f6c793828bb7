// Freezing NURBS surfaces into polygons against GLU's NURBS tessellator: a
// 10 x 10 patchwork of 100 bicubic surfaces (6 x 6 control points, three
// spans each way) sharing their edges' control points, at densities 4 and
// 16. Ours: a freeze object per surface, the shared curved edges found and
// welded, the points numbered and the quads built (the object's point
// topology is built once beforehand, as the operation has it). GLU:
// gluNurbsSurface per surface in tessellator mode, sampling by domain
// distance with as many steps per parameter unit as our grid has cells,
// triangles counted in the callbacks. Counters as in BenchRatio.h: ours_ns
// and peer_ns per run over all 100 surfaces, ratio = ours / peer (below 1
// ours is faster). Without GLU only our side runs and the label says so.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/BenchCurve.h"
#include "bench/BenchRatio.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/offsets/FrezeESur.h"
#include "geometry/surfaces/NurbsSurface.h"

#ifdef ZARVO_HAVE_GLU
#include <GL/glu.h>
#endif

namespace {

constexpr int kSide = 10;  // surfaces per side of the patchwork
constexpr int kNet = 6;    // control points per surface and direction

struct Patchwork {
  Nurbs<double> n;

  Patchwork() {
    BenchLcg rng(0x9E3779B97F4A7C15ULL);
    const int m = kSide * (kNet - 1) + 1;
    std::vector<int> lattice(static_cast<size_t>(m) * m);
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j < m; ++j) {
        const double z = 0.8 * std::sin(0.3 * i) * std::cos(0.25 * j) + 0.2 * rng.Next();
        lattice[static_cast<size_t>(i) * m + j] =
            n.points.AddNewPoint(Vec3<double>(i + 0.2 * rng.Next(), j + 0.2 * rng.Next(), z), m * m);
      }
    }
    DynamicGrid<int> idx;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, kNet, kNet);
    for (int a = 0; a < kSide; ++a) {
      for (int b = 0; b < kSide; ++b) {
        for (int i = 0; i < kNet; ++i)
          for (int j = 0; j < kNet; ++j)
            idx.rows[i][j] = lattice[static_cast<size_t>(a * (kNet - 1) + i) * m + b * (kNet - 1) + j];
        auto* s = new NurbsSurface<double>(n.points);
        s->AllocGrid(idx);
        s->elemI = n.elements.count;
        n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity,
                                          static_cast<Element<double>*>(s), kSide * kSide);
      }
    }
    n.AllocPntTopo();
  }
};

const Patchwork& Work() {
  static const Patchwork w;
  return w;
}

// One freeze of every surface; the number of polygons made.
long FreezeOurs(const Nurbs<double>& n, int density) {
  Container<FrezeESur<double>> surfs;
  surfs.ReAllocMem(n.elements.count);
  for (int i = 0; i < n.elements.count; ++i) {
    auto* f = new FrezeGridESur<double>(*static_cast<const GridSurface<double>*>(n.elements.items[i]), density);
    surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, static_cast<FrezeESur<double>*>(f), 1);
  }
  Container<FEdge<double>> edges;
  FrezeESur<double>::CreateFEdge(edges, surfs, n);
  NewPntCnt cnt;
  FrezeESur<double>::Merge(cnt, surfs, edges);
  int total = 0;
  for (int i = 0; i < surfs.count; ++i) total += surfs.items[i]->CalcFreezeOutMaxCnt();
  Container<Element<double>> out;
  for (int i = 0; i < surfs.count; ++i) surfs.items[i]->CalcFreezeSurfOut(out, n.points, total);
  return out.count;
}

#ifdef ZARVO_HAVE_GLU
struct GluTris {
  GLenum mode = 0;
  long verts = 0;
  long tris = 0;
  float sink = 0;
};

void GLAPIENTRY OnBegin(GLenum mode, void* d) {
  auto* c = static_cast<GluTris*>(d);
  c->mode = mode;
  c->verts = 0;
}
void GLAPIENTRY OnVertex(GLfloat* v, void* d) {
  auto* c = static_cast<GluTris*>(d);
  c->sink += v[0];
  ++c->verts;
}
void GLAPIENTRY OnEnd(void* d) {
  auto* c = static_cast<GluTris*>(d);
  switch (c->mode) {
    case GL_TRIANGLES: c->tris += c->verts / 3; break;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_QUAD_STRIP:
    case GL_POLYGON: c->tris += c->verts > 2 ? c->verts - 2 : 0; break;
    case GL_QUADS: c->tris += c->verts / 4 * 2; break;
    default: break;
  }
}

// Every surface's knots and homogeneous control points (V fastest).
struct GluWork {
  std::vector<std::vector<GLfloat>> knotsU, knotsV, ctl;
  GLUnurbs* nurb = nullptr;

  GluWork(const Nurbs<double>& n, int density) {
    for (int k = 0; k < n.elements.count; ++k) {
      const auto* s = static_cast<const NurbsSurface<double>*>(n.elements.items[k]);
      std::vector<GLfloat> ku, kv, c;
      for (int i = 0; i < s->knotU.count; ++i) ku.push_back(static_cast<GLfloat>(s->knotU.items[i]));
      for (int i = 0; i < s->knotV.count; ++i) kv.push_back(static_cast<GLfloat>(s->knotV.items[i]));
      for (int i = 0; i < s->CountU(); ++i) {
        for (int j = 0; j < s->CountV(); ++j) {
          const Vec4<double>& p = s->net.rows[i][j].pw;
          c.insert(c.end(), {GLfloat(p.x), GLfloat(p.y), GLfloat(p.z), GLfloat(p.w)});
        }
      }
      knotsU.push_back(ku);
      knotsV.push_back(kv);
      ctl.push_back(c);
    }
    // Our grid has (kNet - 1) * density cells across the parameter range.
    const auto* s0 = static_cast<const NurbsSurface<double>*>(n.elements.items[0]);
    const double range = s0->knotU.EndT() - s0->knotU.StartT();
    const GLfloat steps = static_cast<GLfloat>((kNet - 1) * density / range);
    nurb = gluNewNurbsRenderer();
    gluNurbsProperty(nurb, GLU_NURBS_MODE, GLU_NURBS_TESSELLATOR);
    gluNurbsProperty(nurb, GLU_SAMPLING_METHOD, GLU_DOMAIN_DISTANCE);
    gluNurbsProperty(nurb, GLU_U_STEP, steps);
    gluNurbsProperty(nurb, GLU_V_STEP, steps);
    gluNurbsProperty(nurb, GLU_CULLING, GL_FALSE);
    gluNurbsCallback(nurb, GLU_NURBS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(OnBegin));
    gluNurbsCallback(nurb, GLU_NURBS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(OnVertex));
    gluNurbsCallback(nurb, GLU_NURBS_END_DATA, reinterpret_cast<_GLUfuncptr>(OnEnd));
  }
  ~GluWork() { gluDeleteNurbsRenderer(nurb); }

  long Tessellate(GluTris& c) {
    c.tris = 0;
    gluNurbsCallbackData(nurb, &c);
    for (size_t k = 0; k < ctl.size(); ++k) {
      gluBeginSurface(nurb);
      gluNurbsSurface(nurb, static_cast<GLint>(knotsU[k].size()), knotsU[k].data(),
                      static_cast<GLint>(knotsV[k].size()), knotsV[k].data(), 4 * kNet, 4, ctl[k].data(), 4, 4,
                      GL_MAP2_VERTEX_4);
      gluEndSurface(nurb);
    }
    return c.tris;
  }
};
#endif

void BM_FreezeSurfaces(benchmark::State& state) {
  const Patchwork& w = Work();
  const int density = static_cast<int>(state.range(0));
  using Clock = std::chrono::steady_clock;
  double tOurs = 0, tPeer = 0;
  long polys = 0;
#ifdef ZARVO_HAVE_GLU
  GluWork glu(w.n, density);
  GluTris count;
  long tris = 0;
#endif
  for (auto _ : state) {
    const auto t0 = Clock::now();
    polys += FreezeOurs(w.n, density);
    const auto t1 = Clock::now();
    tOurs += std::chrono::duration<double>(t1 - t0).count();
#ifdef ZARVO_HAVE_GLU
    tris += glu.Tessellate(count);
    benchmark::DoNotOptimize(count.sink);
    tPeer += std::chrono::duration<double>(Clock::now() - t1).count();
#endif
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["ours_polys"] = static_cast<double>(polys) / runs;
#ifdef ZARVO_HAVE_GLU
  state.counters["peer_tris"] = static_cast<double>(tris) / runs;
  ReportRatio(state, "GLU", tOurs, tPeer, runs);
#else
  (void)tPeer;
  ReportSkipped(state, "GLU", tOurs, runs);
#endif
}

}  // namespace

// Argument: the freeze density (divisions per iso span).
BENCHMARK(BM_FreezeSurfaces)->Arg(4)->Arg(16)->ArgName("density")->Unit(benchmark::kMillisecond);
