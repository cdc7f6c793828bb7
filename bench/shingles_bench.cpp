// The shingle builder (ShingleRoof::BuildShingles) on gable, hip and L
// roofs sized to place about 10^3 and 10^4 pieces (10^5 with scripts/bench
// --big): the whole build, reported as pieces per second (ours alone: no
// peer builds shingles). Then the clipping of the pieces their face's slab
// cuts, the step that decides the build's time: ours (CVolumes::BooleanRT_UV
// in mode 3, the piece against the face's slab) beside CGAL's corefinement
// intersection of the same piece and slab (CgalBooleanVolume(..., 3)). Each
// call builds its inputs from the same arrays on both sides. Before timing,
// the summed volumes of the clipped pieces must agree within 1e-9 relative.
// The ratio counter is ours / CGAL (below 1: ours is faster); "setup" is
// the share of our time spent building the two volumes (the engine's copy
// and box tree of each) before the cut. Without CGAL (libcgal-dev) only our
// side runs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/VolumeBooleanCgal.h"
#include "bench/TriMeshPolys.h"
#include "bridge/LwElements.h"
#include "geometry/cuts/CVolumes.h"
#include "geometry/mesh/Polys.h"
#include "objects/roofs/ShingleBodies_testutil.h"
#include "objects/roofs/ShingleRoof.h"
#include "tools/library/Shape3D.h"

namespace {

using V3 = Vec3<double>;

constexpr double kTol = 1.5873015873015873e-6;

LwElements& Elems() {
  static LwElements e;
  return e;
}

// The bodies, scaled by s: a gable 4s x 4s, a hip 6s x 4s, an L of a gable
// 8s x 4s and a lower wing running into its north face.
void Body(Polys& p, int kind, double s) {
  if (kind == 0)
    shingle_test::Gable(p);
  else if (kind == 1)
    shingle_test::Hip(p);
  else
    shingle_test::LRoof(p);
  shingle_test::ScaleBody(p, s);
}

// The roof area of a body at scale 1, for sizing: pieces ~ 8 per unit of
// area at the pitches below (0.5 across, 0.25 up).
double RoofArea(int kind) { return kind == 0 ? 20 : kind == 1 ? 26.6 : 24.4 + 5.7; }

// A shape set: the box shingle and the line pieces, each a unit box.
struct Shapes {
  Container<Shape3D> owned;
  RoofShapes shapes;
  Shapes() {
    const V3 sizes[] = {V3(0.75, 0.5, 0.02), V3(0.75, 0.5, 0.02), V3(0.75, 0.5, 0.02), V3(0.3, 1, 0.05),
                        V3(0.3, 0.4, 0.05),  V3(0.3, 0.4, 0.05),  V3(0.3, 1, 0.05),   V3(0.3, 0.4, 0.05),
                        V3(0.2, 1, 0.05),    V3(0.2, 1, 0.05)};
    for (int k = 0; k < RoofShapes::kSlots; ++k) {
      auto* s = new Shape3D(Elems(), e_LibType(7));
      s->subType = k;
      s->size = sizes[k];
      shingle_test::Box(s->polys, V3(0, 0, 0), V3(1, 1, 1));
      owned.items = MoveItemToCont(owned.items, owned.count, owned.capacity, s, 16);
      shapes.shapes[k] = s;
    }
  }
};

Shapes& TheShapes() {
  static Shapes s;
  return s;
}

void SetPreset(ShinglesPreset& p) {
  p.values[0] = 0.25;  // OverlayX
  p.values[3] = 0.25;  // OverlayY
  p.values[4] = 0.05;  // OverhangY
  p.values[5] = 0.1;   // OverlayTop
  p.values[8] = 0.1;   // OverlaySlope
  p.values[10] = 0.1;  // OverlayBarge
}

double Scale(int kind, int pieces) { return std::sqrt(pieces / (8.0 * RoofArea(kind))); }

const char* const kKinds[] = {"gable", "hip", "L"};
const int kPieces[] = {1000, 10000, 100000};

// The whole build; the pieces placed.
int Build(int kind, double scale) {
  Polys body(Elems());
  Body(body, kind, scale);
  ShingleRoof roof(Elems());
  roof.volumes.AddObject(body, false, 1, nullptr);
  ShinglesPreset preset;
  SetPreset(preset);
  Polys out(Elems());
  RoofStatistic stat;
  roof.BuildShingles(out, CSys<double>(), preset, TheShapes().shapes, kTol, &stat);
  int n = 0;
  for (int k = 0; k < RoofStatistic::kParts; ++k) n += stat.placed[k];
  return n;
}

void BM_ShinglesBuild(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const double scale = Scale(kind, kPieces[state.range(1)]);
  int pieces = 0;
  for (auto _ : state) pieces = Build(kind, scale);
  state.counters["pieces"] = pieces;
  state.counters["pieces_per_s"] = benchmark::Counter(pieces, benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(kKinds[kind]);
}

// ------------------------------------------------------------ clipping

// The pieces a face's slab cuts and the slab, as triangle arrays.
struct ClipInput {
  std::vector<TriMesh> pieces;
  TriMesh slab;
};

TriMesh Triangles(const Polys& p) {
  TriMesh m;
  for (int i = 0; i < p.pnts.pnt.count; ++i) {
    const V3& q = p.pnts.pnt[i].pos;
    m.points.push_back({q.x, q.y, q.z});
  }
  for (int i = 0; i < p.pols.count; ++i) {
    Pol* pol = p.pols.items[i];
    if (!pol) continue;
    DynamicArray<Vec3<int>> tris;
    pol->CalcTriple(&tris, nullptr);
    for (int k = 0; k < tris.count; ++k) m.tris.push_back({tris[k].x, tris[k].y, tris[k].z});
  }
  // Both booleans want the faces to look out of the solid, by the
  // right-hand rule.
  double v = 0;
  for (const auto& t : m.tris) {
    const V3 a(m.points[t[0]][0], m.points[t[0]][1], m.points[t[0]][2]);
    const V3 b(m.points[t[1]][0], m.points[t[1]][1], m.points[t[1]][2]);
    const V3 c(m.points[t[2]][0], m.points[t[2]][1], m.points[t[2]][2]);
    v += a.Dot(CrossRight(b, c));
  }
  if (v < 0)
    for (auto& t : m.tris) std::swap(t[1], t[2]);
  return m;
}


// The first roof face of the body (the one the L's valleys cut into is its
// second): its slab and the regular shingles its outline cuts, laid out as
// the build lays them.
ClipInput MakeClip(int kind, double scale) {
  ClipInput in;
  Polys body(Elems());
  Body(body, kind, scale);
  body.polTopo.AllocPntPolI();
  const CSys<double> sys;
  DynamicArray<int> roof;
  body.ExportOrientedPoly(roof, sys.K, 3.141592653589793 / 2 - 0.001, 0.001);
  const int which = kind == 2 ? 1 : 0;
  RoofPolygon face(body, roof, roof[which], sys, kTol);
  ShinglesPreset preset;
  SetPreset(preset);
  RoofShapes& shapes = TheShapes().shapes;
  if (!face.CreateRoofVolume(preset, shapes, kTol) || face.volume.objects.count == 0) return in;
  in.slab = Triangles(*face.volume.objects.items[0]);
  const ShingleLayout l = RoofPolygon::Layout(face.W, face.H, preset, 0.75, 0.5, 0, 0, false, false);
  const Shape3D& s = *shapes.Part(ShinglePart_Shingle);
  for (int c = 0; c < l.columns.count; ++c)
    for (int r = 0; r < l.rows.count; ++r) {
      CSys<double> f;
      f.origin = face.frame.origin + face.frame.I * l.columns[c] + face.frame.J * l.rows[r];
      f.I = face.frame.I * 0.75;
      f.J = face.frame.J * 0.5;
      f.K = face.frame.K * 0.02;
      Polys piece(Elems());
      MakeShinglePiece(piece, s, f, shapes);
      Polys out(Elems());
      DynamicArray<int> cut;
      face.volume.BooleanRT_UV(out, &cut, piece, nullptr, RTBOOL_Intersect, kTol);
      if (cut.count > 0) in.pieces.push_back(Triangles(piece));
    }
  return in;
}

// Ours over every cut piece: the volumes built from the arrays, then the
// boolean; the summed volume, and the time spent building the volumes.
double OursClip(const ClipInput& in, double* setupSeconds) {
  double v = 0;
  for (const TriMesh& p : in.pieces) {
    const auto t0 = std::chrono::steady_clock::now();
    Polys slab(Elems()), piece(Elems()), out(Elems());
    ToPolys(slab, in.slab);
    ToPolys(piece, p);
    CVolumes vol;
    vol.AddObject(slab, false, 1, nullptr);
    if (setupSeconds) *setupSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    vol.BooleanRT_UV(out, nullptr, piece, nullptr, RTBOOL_Intersect, 1e-9);
    v += Volume(out);
  }
  return v;
}

#ifdef ZARVO_HAVE_CGAL
double PeerClip(const ClipInput& in) {
  double v = 0;
  for (const TriMesh& p : in.pieces) {
    const double r = CgalBooleanVolume(in.slab, p, 3);
    if (r < 0) return -1;
    v += r;
  }
  return v;
}
#endif

void BM_ShingleClip(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const ClipInput in = MakeClip(kind, Scale(kind, kPieces[state.range(1)]));
  state.counters["cut_pieces"] = static_cast<double>(in.pieces.size());
  state.SetLabel(kKinds[kind]);
  if (in.pieces.empty()) {
    state.SkipWithError("no cut pieces");
    return;
  }
  double setup = 0;
  const auto t0 = std::chrono::steady_clock::now();
  const double ours = OursClip(in, &setup);
  const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  state.counters["setup"] = whole > 0 ? setup / whole : 0;
#ifdef ZARVO_HAVE_CGAL
  const double peer = PeerClip(in);
  if (peer < 0) {
    RunOurs(state, "CGAL failed on this input;", [&] { return OursClip(in, nullptr); });
    return;
  }
  if (std::fabs(ours - peer) > 1e-9 * std::fabs(peer)) {
    FailCheck(state, std::string(kKinds[kind]) + ": our clipped volume " + Num(ours) + ", CGAL's " + Num(peer));
    return;
  }
  RunRatio(state, "CGAL", [&] { benchmark::DoNotOptimize(OursClip(in, nullptr)); },
           [&] { benchmark::DoNotOptimize(PeerClip(in)); });
#else
  (void)ours;
  RunOurs(state, "CGAL (libcgal-dev)", [&] { return OursClip(in, nullptr); });
#endif
}

void Args(benchmark::internal::Benchmark* b) {
  for (int kind = 0; kind < 3; ++kind)
    for (int size = 0; size < (BenchBig() ? 3 : 2); ++size) b->Args({kind, size});
}

}  // namespace

BENCHMARK(BM_ShinglesBuild)->Apply(Args)->ArgNames({"roof", "size"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShingleClip)->Apply(Args)->ArgNames({"roof", "size"})->Unit(benchmark::kMillisecond);
