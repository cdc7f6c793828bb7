// Host mesh scenes from bytes, read through the mesh mirror and the legacy
// selection arrays in every mode. The input drives a small scene of up to
// three layers: each record byte picks an action (a point with a selection
// flag, a polygon of one of eight types over earlier points of any layer,
// repeats included, a COLR or other tag, a UV value plain or per polygon,
// a foreground or background layer). The mirror then reads it with every
// selection mode, type filter and layer mode, and asks for materials, UVs,
// every per-element query, curve sampling and the legacy arrays.
//
// Beyond "no crash, no leak, no undefined behaviour": every corner of every
// read element names a read point, every incidence list names read elements
// in ascending order, and a read of unchanged mesh is not stale.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bridge/LegacySelection.h"
#include "bridge/LwElements.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/UVMaps.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"


namespace {

const std::uint32_t kTypes[8] = {POLY_FACE, POLY_CURV, POLY_PTCH, SDK_ID4('C', 'U', 'R', '2'),
                                 SDK_ID4('Q', 'S', 'U', 'R'), SDK_ID4('S', 'H', 'P', '3'),
                                 SDK_ID4('Q', 'D', 'I', 'M'), SDK_ID4('Q', 'C', 'U', 'R')};
const char* kColours[4] = {"Red", "White", "Nope", ""};

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool More() const { return at < size; }
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
};

void Check(const LwElements& e) {
  if (e.inPnts.count != e.inPntIds.count || e.inElems.count != e.inPolIds.count ||
      e.pntElems.count != e.inPnts.count || e.inPolTypes.count != e.inPolIds.count)
    std::abort();
  // Every corner names the point the host lists there.
  for (int j = 0; j < e.inElems.count; ++j) {
    const st_EDPolygonInfo* host = e.op->polyInfo(e.op->state, e.inPolIds.items[j]);
    const int n = host && host->points ? host->numPnts : 0;
    if (!host || e.inElems.Size(j) != n) std::abort();
    for (int k = 0; k < n; ++k) {
      const int p = e.inElems[j][k];
      if (p < 0 || p >= e.inPnts.count || e.inPntIds.items[p] != host->points[k]) std::abort();
    }
  }
  for (int i = 0; i < e.pntElems.count; ++i) {
    const IntListView l = e.pntElems[i];
    for (int a = 0; a < l.count; ++a)
      if (l.items[a] < 0 || l.items[a] >= e.inElems.count || (a > 0 && l.items[a] <= l.items[a - 1])) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The host keeps every edit of its session, so that a plug-in calling
  // through a stale edit stays safe; a session of millions of inputs would
  // outgrow the fuzzer's memory limit on that alone. A fresh host every few
  // thousand inputs keeps long sessions without that.
  static std::unique_ptr<modeler::Host> session;
  static unsigned inputs = 0;
  if (!session || ++inputs % 4096 == 0) {
    session.reset();
    session = std::make_unique<modeler::Host>();
  }
  modeler::Host& host = *session;
  globalm = &modeler::Host::Global;

  modeler::Scene scene;
  modeler::Object& o = scene.CurrentObject();
  o.background.clear();
  // Every layer exists before the first element, so that the handle index
  // never goes stale when a map is added to a layer.
  for (int l = 1; l <= 3; ++l) o.LayerNumber(l);
  scene.SurfaceNamed(0, "A");
  scene.SurfaceNamed(0, "B");
  std::vector<modeler::Id> points;
  std::vector<std::pair<modeler::Id, int>> polygons;  // id, layer
  Reader in{data, size};
  while (in.More() && points.size() + polygons.size() < 400) {
    const std::uint8_t action = in.Byte();
    const int layer = 1 + (action >> 6) % 3;
    switch (action & 7) {
      case 0:
      case 1: {
        const double pos[3] = {static_cast<double>(in.Byte()) / 7, static_cast<double>(in.Byte()) / 5,
                               static_cast<double>(in.Byte() % 4)};
        modeler::Point& p = scene.AddPoint(0, layer, pos);
        p.selected = (action & 8) != 0;
        points.push_back(p.id);
        break;
      }
      case 2:
      case 3: {
        if (points.empty()) break;
        modeler::Polygon pol;
        pol.type = kTypes[in.Byte() % 8];
        pol.surface = (action & 16) ? "A" : "B";
        pol.selected = (action & 8) != 0;
        const int n = in.Byte() % 6;
        for (int k = 0; k < n; ++k) pol.points.push_back(points[in.Byte() % points.size()]);
        polygons.emplace_back(scene.AddPolygon(0, layer, pol).id, layer);
        break;
      }
      case 4: {
        if (polygons.empty()) break;
        modeler::Polygon* pol = scene.FindPolygon(polygons[in.Byte() % polygons.size()].first);
        const std::uint8_t b = in.Byte();
        if (pol) pol->tags[(b & 1) ? SDK_ID4('C', 'O', 'L', 'R') : SDK_ID4('A', 'R', 'E', 'A')] = kColours[(b >> 1) % 4];
        break;
      }
      case 5: {
        if (points.empty()) break;
        modeler::Layer& l = scene.CurrentObject().LayerNumber(layer);
        modeler::VMap* m = l.FindVMap(VMAP_TXUV, (action & 8) ? "UV" : "Other");
        if (!m) {
          l.vmaps.push_back(modeler::VMap{VMAP_TXUV, (action & 8) ? "UV" : "Other", 2, {}, {}});
          m = &l.vmaps.back();
        }
        const modeler::Id p = points[in.Byte() % points.size()];
        const float u = static_cast<float>(in.Byte()) / 255, v = static_cast<float>(in.Byte()) / 255;
        if ((action & 16) && !polygons.empty()) {
          const modeler::Id q = polygons[in.Byte() % polygons.size()].first;
          const modeler::Polygon* pol = scene.FindPolygon(q);
          bool uses = false;
          for (modeler::Id c : pol ? pol->points : std::vector<modeler::Id>{}) uses = uses || c == p;
          if (uses) m->polyValues[{p, q}] = {u, v};
        } else {
          m->values[p] = {u, v};
        }
        break;
      }
      case 6:
        scene.CurrentObject().foreground = {1};
        if (layer != 1) scene.CurrentObject().foreground.push_back(layer);
        break;
      default:
        scene.CurrentObject().background = {layer};
        break;
    }
  }
  scene.Reindex();
  host.ReplaceScene(scene);
  st_MeshEditOp* op = host.BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
  if (!op) std::abort();

  LwElements e;
  const int types[4] = {0, static_cast<int>(POLY_FACE), static_cast<int>(kTypes[3]), static_cast<int>(kTypes[5])};
  for (int sel : {0, 1, 3})
    for (int type : types)
      for (int layer : {OPLYR_PRIMARY, OPLYR_FG, OPLYR_BG, OPLYR_ALL}) {
        e.AddLwMesh(sel, type, layer, op);
        Check(e);
        if (e.inPnts.count > 0 && e.CheckDirty()) std::abort();
      }
  e.AddLwMesh(0, 0, OPLYR_ALL, op);
  Check(e);
  DynamicArray<int> mat, other;
  e.ReadMat(mat, other);
  if (mat.count != e.inElems.count) std::abort();
  for (int j = -1; j <= e.inElems.count; ++j) {
    e.IsElemSel(j);
    e.SketchColor(j);
    e.IsFace(j);
    e.IsNurbsCurve2(j);
    VectorArray<Vec3<double>, double> curve;
    e.CalculateLWCurvePoints(curve, j, 1 + (j & 3));
    DynamicArray<int> one;
    one.Add(j, 1);
    e.isDimensionAssignedOnPolygons(one, op, SDK_ID4('A', 'R', 'E', 'A'));
  }
  e.CalculateTotalDistance();
  {
    Polys polys(e, true, false, false);
    e.ReadUv(polys);
    for (int m = 0; m < polys.uvMaps.count; ++m) {
      const auto& map = *polys.uvMaps.items[m];
      for (int j = 0; j < map.pols.count; ++j)
        for (int k = 0; k < map.pols.items[j]->count; ++k) {
          const int v = map.pols.items[j]->items[k];
          if (v < -1 || v >= map.values.count) std::abort();
        }
    }
  }

  editm = op;
  for (int topo : {0, 1}) {
    allocElements(OPLYR_FG, topo, 1 - topo, topo, topo ? 0 : POLY_FACE);
    if (elements.pntCount < 0 || elements.polCount < 0) std::abort();
    for (int j = 0; j < elements.polCount && topo; ++j)
      for (int k = 0; k < elements.polPntCount[j]; ++k)
        if (elements.polPntIdx[j][k] < -1 || elements.polPntIdx[j][k] >= elements.pntCount) std::abort();
    freeElements();
  }
  editm = nullptr;
  op->done(op->state, EDERR_USERABORT, 0);
  return 0;
}
