// Window openings drilled one after the other into a 20 x 3 x 0.3 wall:
// ours through the window object's cut (WriteModifier: the wall's volume
// read from its element model, the drill solid subtracted, the result
// written), the written wall read back as the next opening's input, beside
// CGAL's corefine_and_compute_difference applied to the same wall mesh with
// the same drill solids in the same order. Before timing both walls must
// enclose the same volume within 1e-9 relative. The counter rebuild_share
// is the part of our time spent reading the wall back between openings
// (building its element model); the rest is the cut itself.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "bench/BenchElements.h"
#include "bench/BenchMeshes.h"
#include "bench/BenchRatio.h"
#include "bench/WallsCgal.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/cuts/CVolumes.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "objects/walls/WallDepthEdge.h"
#include "objects/walls/WindowObj.h"
#include "options/sets/PopupWindowOpt.h"
#include "options/sets/objects/walls/WindowObjOpt.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Wrap.h"
#include "tools/sketch/RectTool.h"

namespace {

using V3 = Vec3<double>;
using Face = std::vector<V3>;

constexpr double kWallLo[3] = {0, 0, 0}, kWallHi[3] = {20, 3, 0.3};
constexpr double kDepth = 0.3, kTol = 1e-6;
constexpr double kBottom = 0.9, kHeight = 1.2;

// The wall as its host holds it between openings: faces over shared
// points, welded by position. What a cut removes and writes is kept.
class WallElements : public FaceElements {
 public:
  explicit WallElements(const std::vector<Face>& faces) : input(faces) {
    std::map<std::tuple<double, double, double>, int> at;
    std::vector<std::vector<int>> users;
    for (const Face& f : faces) {
      std::vector<int> idx;
      for (const V3& p : f) {
        const auto key = std::make_tuple(p.x, p.y, p.z);
        auto it = at.find(key);
        if (it == at.end()) {
          it = at.emplace(key, inPnts.count).first;
          inPnts.Add(p, 64);
          users.emplace_back();
        }
        idx.push_back(it->second);
      }
      inElems.AddList(idx.data(), static_cast<int>(idx.size()));
      for (int k : idx) users[static_cast<std::size_t>(k)].push_back(inElems.count - 1);
    }
    for (const auto& u : users) pntElems.AddList(u.data(), static_cast<int>(u.size()));
    removed.assign(faces.size(), 0);
  }
  void Remove(int elem) override {
    if (elem >= 0 && elem < static_cast<int>(removed.size())) removed[static_cast<std::size_t>(elem)] = 1;
  }
  void Remove(DynamicArray<int>& elems) override {
    for (const int i : elems) Remove(i);
  }
  void WritePolys(Container<Pol>& pols, const PolysUVMaps&, const DynamicArray<int>* list) override {
    const int n = list ? list->count : pols.count;
    for (int k = 0; k < n; ++k) {
      const int i = list ? (*list)[k] : k;
      const Pol* p = i >= 0 && i < pols.count ? pols.items[i] : nullptr;
      if (!p) continue;
      written.emplace_back();
      for (int c = 0; c < p->corners.count; ++c) written.back().push_back(p->points->pnt[p->corners[c]].pos);
    }
  }
  // The wall after the cut: its faces not removed, then those written.
  std::vector<Face> Faces() const {
    std::vector<Face> out;
    for (std::size_t i = 0; i < input.size(); ++i)
      if (!removed[i]) out.push_back(input[i]);
    out.insert(out.end(), written.begin(), written.end());
    return out;
  }

 private:
  std::vector<Face> input;
  std::vector<char> removed;
  std::vector<Face> written;
};

double Volume(const std::vector<Face>& faces) {
  double v = 0;
  for (const Face& f : faces)
    for (std::size_t c = 1; c + 1 < f.size(); ++c) v += f[0].Dot(CrossRight(f[c], f[c + 1])) / 6.0;
  return v;
}

// The object below the windows: its frame is the world's.
class WorldObj : public GObj {
 public:
  using GObj::GObj;
  bool CalcObjCSys(CSys<double>& cs) override {
    cs = CSys<double>();
    return true;
  }
};

void SetDbl(HCell& c, int i, double v) { static_cast<DblCell*>(c.TagAt(i)->GetM())->value = v; }

// n windows of half the pitch across, 1.2 high, along the wall; each with
// its drill solid built (in world coordinates) and its peer copy.
struct Openings {
  mesh_test::FakeElements scratch;
  std::vector<std::unique_ptr<WindowObj>> windows;
  std::vector<TriMesh> peer;

  explicit Openings(int n) {
    const double pitch = (kWallHi[0] - kWallLo[0]) / n, w = pitch / 2;
    CVolumes none;
    for (int i = 0; i < n; ++i) {
      auto obj = std::make_unique<WindowObj>(scratch);
      HCell& data = *obj->Data();
      auto& size = *static_cast<PopupRectToolSize*>(data.TagAt(4)->GetM());
      SetDbl(size, RectToolSize::kX, w);
      SetDbl(size, RectToolSize::kY, kHeight);
      obj->RecT()->SetSize(*static_cast<Tag*>(data.TagAt(4)));
      CSys<double> cs;
      cs.origin = V3(kWallLo[0] + pitch * (i + 0.5), kBottom + kHeight / 2, 0);
      WallDepthEdge edge(none, cs, *obj->Data(), size, kTol);
      edge.depth = kDepth;
      const auto& def = *static_cast<PopupWindowOpt*>(data.TagAt(6)->GetM());
      obj->AllocWindow(def, size, 0, edge, kTol);
      obj->AllocDrillPolys(edge, *obj->RecT(), 8, cs);
      windows.push_back(std::move(obj));
      const double lo[3] = {cs.origin.x - w / 2, kBottom, -0.1 * kDepth};
      const double hi[3] = {cs.origin.x + w / 2, kBottom + kHeight, 1.1 * kDepth};
      peer.push_back(Box(lo, hi, 1));
    }
  }
};

std::vector<Face> WallFaces() {
  const TriMesh box = Box(kWallLo, kWallHi, 1);
  std::vector<Face> faces;
  for (const auto& t : box.tris) {
    Face f;
    for (int k : t) f.push_back(V3(box.points[k][0], box.points[k][1], box.points[k][2]));
    faces.push_back(f);
  }
  return faces;
}

// Every opening cut in turn; rebuild collects the time spent reading the
// wall back. The final wall's volume.
double OursDrill(Openings& o, double* rebuild) {
  using Clock = std::chrono::steady_clock;
  std::vector<Face> faces = WallFaces();
  LwScene scene;
  for (auto& window : o.windows) {
    const auto t0 = Clock::now();
    WallElements e(faces);
    WorldObj target(e);
    SSlave<GObj> seen;
    seen = &target;
    Wrap node(scene, seen);
    if (rebuild) *rebuild += std::chrono::duration<double>(Clock::now() - t0).count();
    window->WriteModifier(node, kTol);
    faces = e.Faces();
  }
  return Volume(faces);
}

void BM_WindowOpeningsInTurn(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Openings o(n);
  const double ours = OursDrill(o, nullptr);
  const double pitch = (kWallHi[0] - kWallLo[0]) / n;
  const double expected = 20 * 3 * 0.3 - n * (pitch / 2) * kHeight * kDepth;
  if (!(std::fabs(ours - expected) <= 1e-9 * expected)) {
    FailCheck(state, "our wall encloses " + Num(ours) + " instead of " + Num(expected));
    return;
  }
#ifdef ZARVO_HAVE_CGAL
  const TriMesh wall = Box(kWallLo, kWallHi, 1);
  const double peer = CgalDrillInTurn(wall, o.peer);
  if (!(std::fabs(ours - peer) <= 1e-9 * std::fabs(peer))) {
    FailCheck(state, "our volume " + Num(ours) + ", CGAL's " + Num(peer));
    return;
  }
  double rebuild = 0, total = 0;
  RunRatio(
      state, "CGAL",
      [&] {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(OursDrill(o, &rebuild));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      },
      [&] { benchmark::DoNotOptimize(CgalDrillInTurn(wall, o.peer)); });
  state.counters["rebuild_share"] = total > 0 ? rebuild / total : 0;
#else
  RunOurs(state, "CGAL (libcgal-dev)", [&] { return OursDrill(o, nullptr) > 0; });
#endif
}

BENCHMARK(BM_WindowOpeningsInTurn)->ArgName("openings")->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
