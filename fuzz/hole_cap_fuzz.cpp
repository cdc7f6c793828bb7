// Hole capping on meshes from bytes: a small mesh on a 16 x 16 grid of
// points (heights, near-coincident copies, points that are not numbers)
// with quads and triangles in either winding, spurs, repeated points and
// polygons over any points (non-manifold edges), read into the legacy
// arrays as the Cap Hole tool reads them; then the hole finder, the merge
// with a weld distance from the input and the cap (options from the input,
// a time budget of 0.05 seconds).
//
// Beyond "no crash, no leak, no undefined behaviour, no hang": the hole is a
// loop of distinct open edges, after the merge no polygon names a removed
// point, and after a complete cap every hole edge is used by two polygons
// at least (the cap and the neighbour across) on a mesh without spurs or
// repeated points and with a weld shorter than its edges (otherwise the
// repair of a neighbour may drop a spur or a collapsed polygon that
// bordered the hole, leaving its edge to the hole beyond).

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "bridge/LegacySelection.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "options/OptLeg.h"
#include "tools/measure/CapHole.h"
#include "tools/measure/HoleCap.h"
#include "tools/measure/HoleFind.h"
#include "tools/measure/HoleMerge.h"

namespace {

constexpr int kGrid = 16;

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool More() const { return at < size; }
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
};

int CheckLive(void* data, const st_EDPolygonInfo* pol) {
  auto* op = static_cast<st_MeshEditOp*>(data);
  for (int k = 0; pol && k < pol->numPnts; ++k)
    if (!op->pointInfo(op->state, pol->points[k])) std::abort();
  return EDERR_NONE;
}

struct EdgeUses {
  std::map<std::pair<st_GCoreVertex*, st_GCoreVertex*>, int> uses;  // undirected, smaller first
};

int CountEdges(void* data, const st_EDPolygonInfo* pol) {
  auto* e = static_cast<EdgeUses*>(data);
  for (int k = 0; pol && k < pol->numPnts; ++k) {
    st_GCoreVertex* a = pol->points[k];
    st_GCoreVertex* b = pol->points[(k + 1) % pol->numPnts];
    if (b < a) std::swap(a, b);
    auto it = e->uses.find({a, b});
    if (it != e->uses.end()) ++it->second;
  }
  return EDERR_NONE;
}

// The hole: distinct points, each pair in a row an open edge.
void CheckHole(const int* pts, int n) {
  if (n == 0) return;
  if (!pts || n < 0) std::abort();
  std::set<std::pair<int, int>> open;
  for (int e = 0; e < openEdges.count; ++e) {
    open.insert({openEdges.start[e], openEdges.end[e]});
    open.insert({openEdges.end[e], openEdges.start[e]});
  }
  std::set<int> seen;
  for (int k = 0; k < n; ++k) {
    if (!seen.insert(pts[k]).second) std::abort();
    if (!open.count({pts[k], pts[(k + 1) % n]})) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fresh host every few thousand inputs: it keeps every edit's scene.
  static std::unique_ptr<modeler::Host> session;
  static unsigned inputs = 0;
  if (!session || ++inputs % 4096 == 0) {
    session.reset();
    session = std::make_unique<modeler::Host>();
  }
  if (!options.Obj()) options = new OptLeg;
  modeler::Host& host = *session;
  globalm = &modeler::Host::Global;

  Reader in{data, size};
  const std::uint8_t setup = in.Byte();
  options->CapMergeHole = setup & 1;
  options->CapPreferredAngle = (setup >> 3) & 1;
  options->CapPolyType = (setup >> 4) & 1;
  options->CapHole = (setup >> 5) & 1 ? 0 : 1;
  static const double kMaxAngle[4] = {2.5307274153917776, 0.5, 1.6, 3.1};
  options->CapMaxAngle = kMaxAngle[(setup >> 6) & 3];
  options->CapTimeLimit = 0.05;
  static const double kWeld[4] = {0.0, 0.01, 0.3, 1.5};

  modeler::Scene scene;
  scene.SurfaceNamed(0, "Default");
  scene.SurfaceNamed(0, "Wood");
  std::vector<modeler::Id> points;
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i) {
      const double at[3] = {static_cast<double>(i), static_cast<double>(j), 0.0};
      points.push_back(scene.AddPoint(0, 1, at).id);
    }
  auto grid = [&](int i, int j) { return points[static_cast<std::size_t>(j * kGrid + i)]; };
  auto face = [&](std::vector<modeler::Id> ids, bool wood) {
    modeler::Polygon pol;
    pol.type = POLY_FACE;
    pol.surface = wood ? "Wood" : "Default";
    for (modeler::Id v : ids) pol.points.push_back(v);
    scene.AddPolygon(0, 1, pol);
  };
  // The cells the input leaves out of the full sheet (a bit per cell, for
  // as many cells as the bytes after the set-up byte give).
  const int cellBytes = in.Byte() % 29;
  std::vector<char> missing(static_cast<std::size_t>((kGrid - 1) * (kGrid - 1)), 0);
  for (int b = 0; b < cellBytes; ++b) {
    const std::uint8_t bits = in.Byte();
    for (int k = 0; k < 8; ++k)
      if (bits & (1u << k) && b * 8 + k < static_cast<int>(missing.size())) missing[static_cast<std::size_t>(b * 8 + k)] = 1;
  }
  for (int j = 0; j + 1 < kGrid; ++j)
    for (int i = 0; i + 1 < kGrid; ++i)
      if (!missing[static_cast<std::size_t>(j * (kGrid - 1) + i)])
        face({grid(i, j), grid(i + 1, j), grid(i + 1, j + 1), grid(i, j + 1)}, (i + j) % 3 == 0);
  bool spurs = false;
  while (in.More() && scene.CurrentObject().layers[0].polygons.size() < 400) {
    const std::uint8_t action = in.Byte();
    const std::uint8_t where = in.Byte();
    const int i = (where & 15) % (kGrid - 1), j = (where >> 4) % (kGrid - 1);
    switch (action & 7) {
      case 0:  // a quad, either way round
        if (action & 8)
          face({grid(i, j), grid(i, j + 1), grid(i + 1, j + 1), grid(i + 1, j)}, action & 16);
        else
          face({grid(i, j), grid(i + 1, j), grid(i + 1, j + 1), grid(i, j + 1)}, action & 16);
        break;
      case 1:  // half a cell
        face({grid(i, j), grid(i + 1, j), grid(i + 1, j + 1)}, action & 16);
        break;
      case 2:  // a spur out of a cell
        spurs = true;
        face({grid(i, j), grid(i + 1, j), grid(i + 1, j + 1), grid(i + 1, j), grid(i, j + 1)}, false);
        break;
      case 3: {  // a polygon over any points, repeats and all
        const int n = in.Byte() % 7;
        spurs = true;
        std::vector<modeler::Id> ids;
        for (int k = 0; k < n; ++k) ids.push_back(points[in.Byte() % points.size()]);
        face(ids, action & 16);
        break;
      }
      case 4: {  // a point lifted or made not a number
        modeler::Point* p = scene.FindPoint(grid(i, j));
        const std::uint8_t h = in.Byte();
        if (p) p->pos[2] = h == 255 ? std::numeric_limits<double>::quiet_NaN() : (h - 128) / 32.0;
        break;
      }
      case 5: {  // a copy of a grid point, near or exactly on it, in a quad
        const modeler::Point* p = scene.FindPoint(grid(i, j));
        if (!p) break;
        const double d = (action >> 3) / 256.0;
        const double at[3] = {p->pos[0] + d, p->pos[1], p->pos[2]};
        points.push_back(scene.AddPoint(0, 1, at).id);
        face({points.back(), grid(i + 1, j), grid(i + 1, j + 1), grid(i, j + 1)}, false);
        break;
      }
      default: {  // a fin on a cell's edge
        const double at[3] = {i + 0.5, static_cast<double>(j), 1.0};
        points.push_back(scene.AddPoint(0, 1, at).id);
        face({grid(i, j), grid(i + 1, j), points.back()}, action & 16);
        break;
      }
    }
  }
  scene.Reindex();
  host.ReplaceScene(scene);
  editm = host.BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
  if (!editm) std::abort();
  allocElements(OPLYR_PRIMARY, 0, 0, 1, POLY_FACE);
  checkPolygonsOKforFindHole();

  st_MH mh{};
  resetMH(mh);
  mh.absDist = kWeld[(setup >> 1) & 3];
  int n = 0;
  mh.holePnts = findHole(&n);
  mh.holePntCount = n;
  CheckHole(mh.holePnts, n);
  if (n > 0) {
    mergehole(&mh);
    for (int j = 0; j < mh.holePolCount; ++j)
      for (int k = 0; k < mh.holePolSize[j]; ++k)
        if (mh.holePolPnts[j][k] < 0 || mh.holePolPnts[j][k] >= mh.mergedCount) std::abort();
    editm->polyScan(editm->state, &CheckLive, editm, OPLYR_PRIMARY);
    st_CapHoleTool tool{};
    tool.mh = &mh;
    const int open = capHole(&tool);
    if (open < 0) std::abort();
    // A weld reaching past the grid's unit edges collapses the neighbours
    // across the rim, and their repair drops them: the edge then borders
    // the mesh beyond, as with spurs.
    if (open == 0 && options->CapHole && !spurs && mh.absDist < 1.0) {
      EdgeUses e;
      for (int j = 0; j < mh.holePolCount; ++j)
        for (int k = 0; k < mh.holePolSize[j]; ++k) {
          st_GCoreVertex* a = mh.mergedIds[mh.holePolPnts[j][k]];
          st_GCoreVertex* b = mh.mergedIds[mh.holePolPnts[j][(k + 1) % mh.holePolSize[j]]];
          if (b < a) std::swap(a, b);
          e.uses[{a, b}] = 0;
        }
      editm->polyScan(editm->state, &CountEdges, &e, OPLYR_PRIMARY);
      for (const auto& [edge, n] : e.uses)
        if (n < 2) std::abort();
    }
  }
  freeMH(&mh);
  freeHolePoints(mh);
  freeEdges();
  freeElements();
  editm->done(editm->state, EDERR_NONE, 0);
  editm = nullptr;
  return 0;
}
