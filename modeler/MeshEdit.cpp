/*
 * Lets a plug-in read and change the host's current object through a table of plain function
 * pointers. The constructor fills the table; each entry goes through Guard, which finds the
 * MeshEdit behind the state and calls the method that does the work. Handles given to the plug-in
 * are element ids cast to pointers, and methods look them up in the scene again on each call.
 * Writing methods need an open edit and report a stale write otherwise. Records, corner lists and
 * replaced tag texts belong to the edit, and Done closes it, tells the host and then releases
 * them.
 */
#include "modeler/MeshEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "modeler/Host.h"

namespace modeler {

namespace {

// A handle carries the id in its pointer value and is not an address to read through: id 42
// becomes the pointer value 42. Id 0 and the null handle correspond, which is how a method
// returning 0 for failure reaches the plug-in as null.
Id IdOf(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }
st_GCoreVertex* VertexHandle(Id id) {
  return reinterpret_cast<st_GCoreVertex*>(static_cast<std::uintptr_t>(id));
}
st_GCorePolygon* PolygonHandle(Id id) {
  return reinterpret_cast<st_GCorePolygon*>(static_cast<std::uintptr_t>(id));
}

// Polygons with more points than this are refused.
constexpr int kMaxPolygonPoints = 1 << 20;

// The edit behind a state the plug-in passed, or null when it is not one of
// the current host's.
MeshEdit* EditOf(st_MeshEditState* state) {
  // An edit that has ended can still be known to the host, so passing this check does not mean the
  // edit is open. The writing methods test open themselves.
  Host* host = Host::Current();
  MeshEdit* edit = MeshEdit::From(state);
  return host && host->KnowsEdit(edit) ? edit : nullptr;
}

// Every entry catches what the host side may throw (allocation failure) and
// answers the given fallback instead.
template <class R, class F>
R Guard(st_MeshEditState* state, R fallback, F&& f) {
  MeshEdit* e = EditOf(state);
  if (!e) return fallback;
  try {
    return f(*e);
  } catch (...) {
    return fallback;
  }
}

void DoneEntry(st_MeshEditState* s, int error, int selm) {
  // Guard has to return a value, so the lambda answers a 0 that nobody reads.
  Guard<int>(s, 0, [&](MeshEdit& e) {
    e.Done(error, selm);
    return 0;
  });
}
int PointCountEntry(st_MeshEditState* s, int layer, int mode) {
  return Guard(s, 0, [&](MeshEdit& e) { return e.PointCount(layer, mode); });
}
int PolyCountEntry(st_MeshEditState* s, int layer, int mode) {
  return Guard(s, 0, [&](MeshEdit& e) { return e.PolyCount(layer, mode); });
}
int PointScanEntry(st_MeshEditState* s, PointScanFunc* f, void* d, int layer) {
  return Guard<int>(s, EDERR_BADARGS, [&](MeshEdit& e) { return e.PointScan(f, d, layer); });
}
int PolyScanEntry(st_MeshEditState* s, PolyScanFunc* f, void* d, int layer) {
  return Guard<int>(s, EDERR_BADARGS, [&](MeshEdit& e) { return e.PolyScan(f, d, layer); });
}
const st_EDPointInfo* PointInfoEntry(st_MeshEditState* s, st_GCoreVertex* v) {
  // R is spelled out because deduction from nullptr would give std::nullptr_t, not the record
  // pointer type. The entries with an error constant as fallback name int for the same kind of
  // reason: the return type should not hang on the constant's type.
  return Guard<const st_EDPointInfo*>(s, nullptr,
                                      [&](MeshEdit& e) { return e.PointInfo(IdOf(v)); });
}
const st_EDPolygonInfo* PolyInfoEntry(st_MeshEditState* s, st_GCorePolygon* p) {
  return Guard<const st_EDPolygonInfo*>(s, nullptr,
                                        [&](MeshEdit& e) { return e.PolyInfo(IdOf(p)); });
}
int PolyNormalEntry(st_MeshEditState* s, st_GCorePolygon* p, double n[3]) {
  return Guard(s, 0, [&](MeshEdit& e) { return e.PolyNormal(IdOf(p), n); });
}
st_GCoreVertex* AddPointEntry(st_MeshEditState* s, const double pos[3]) {
  return Guard<st_GCoreVertex*>(s, nullptr,
                                [&](MeshEdit& e) { return VertexHandle(e.AddPoint(pos)); });
}
st_GCorePolygon* AddFaceEntry(st_MeshEditState* s, const char* surface, int n,
                              st_GCoreVertex* const* pts) {
  return Guard<st_GCorePolygon*>(s, nullptr, [&](MeshEdit& e) {
    // Faces and curves are AddPoly with a fixed type and template id 0, so a null surface falls
    // through to the host's current surface.
    return PolygonHandle(e.AddPoly(POLY_FACE, 0, surface, n, pts));
  });
}
st_GCorePolygon* AddCurveEntry(st_MeshEditState* s, const char* surface, int n,
                               st_GCoreVertex* const* pts, int) {
  return Guard<st_GCorePolygon*>(s, nullptr, [&](MeshEdit& e) {
    return PolygonHandle(e.AddPoly(POLY_CURV, 0, surface, n, pts));
  });
}
st_GCorePolygon* AddPolyEntry(st_MeshEditState* s, unsigned int type, st_GCorePolygon* templ,
                              const char* surface, int n, st_GCoreVertex* const* pts) {
  return Guard<st_GCorePolygon*>(s, nullptr, [&](MeshEdit& e) {
    return PolygonHandle(e.AddPoly(type, IdOf(templ), surface, n, pts));
  });
}
int RemPointEntry(st_MeshEditState* s, st_GCoreVertex* v) {
  return Guard<int>(s, EDERR_BADARGS, [&](MeshEdit& e) { return e.RemPoint(IdOf(v)); });
}
int RemPolyEntry(st_MeshEditState* s, st_GCorePolygon* p) {
  return Guard<int>(s, EDERR_BADARGS, [&](MeshEdit& e) { return e.RemPoly(IdOf(p)); });
}
int PntMoveEntry(st_MeshEditState* s, st_GCoreVertex* v, const double pos[3]) {
  return Guard<int>(s, EDERR_BADARGS, [&](MeshEdit& e) { return e.PntMove(IdOf(v), pos); });
}
int PolSurfEntry(st_MeshEditState* s, st_GCorePolygon* p, const char* surface) {
  return Guard<int>(s, EDERR_BADARGS, [&](MeshEdit& e) { return e.PolSurf(IdOf(p), surface); });
}
int PolTagEntry(st_MeshEditState* s, st_GCorePolygon* p, unsigned int tag, const char* text) {
  return Guard<int>(s, EDERR_BADARGS,
                    [&](MeshEdit& e) { return e.PolTag(IdOf(p), tag, text); });
}
const char* PolyTagEntry(st_MeshEditState* s, st_GCorePolygon* p, unsigned int tag) {
  return Guard<const char*>(s, nullptr, [&](MeshEdit& e) { return e.PolyTag(IdOf(p), tag); });
}
int PntSelectEntry(st_MeshEditState* s, st_GCoreVertex* v, int select) {
  return Guard<int>(s, EDERR_BADARGS, [&](MeshEdit& e) { return e.PntSelect(IdOf(v), select); });
}
int PolSelectEntry(st_MeshEditState* s, st_GCorePolygon* p, int select) {
  return Guard<int>(s, EDERR_BADARGS, [&](MeshEdit& e) { return e.PolSelect(IdOf(p), select); });
}
int PolySelectedEntry(st_MeshEditState* s, st_GCorePolygon* p) {
  return Guard(s, 0, [&](MeshEdit& e) { return e.PolySelected(IdOf(p)); });
}
void* PointVSetEntry(st_MeshEditState* s, void* vmap, unsigned int type, const char* name) {
  return Guard<void*>(s, nullptr, [&](MeshEdit& e) { return e.PointVSet(vmap, type, name); });
}
int PointVGetEntry(st_MeshEditState* s, st_GCoreVertex* v, float* value) {
  // Polygon id 0 asks for the point's own value; PointVPGetEntry passes a real polygon for the
  // value at that corner. A null polygon handle there also becomes 0 and reads the point's own
  // value.
  return Guard(s, 0, [&](MeshEdit& e) { return e.PointVGet(IdOf(v), 0, value); });
}
int PointVPGetEntry(st_MeshEditState* s, st_GCoreVertex* v, st_GCorePolygon* p, float* value) {
  return Guard(s, 0, [&](MeshEdit& e) { return e.PointVGet(IdOf(v), IdOf(p), value); });
}
int PntVMapEntry(st_MeshEditState* s, st_GCoreVertex* v, unsigned int type, const char* name,
                 int dim, const float* value) {
  return Guard<int>(s, EDERR_BADARGS,
                    [&](MeshEdit& e) { return e.PntVMap(IdOf(v), 0, type, name, dim, value); });
}
int PntVPMapEntry(st_MeshEditState* s, st_GCoreVertex* v, st_GCorePolygon* p, unsigned int type,
                  const char* name, int dim, const float* value) {
  return Guard<int>(s, EDERR_BADARGS, [&](MeshEdit& e) {
    return e.PntVMap(IdOf(v), IdOf(p), type, name, dim, value);
  });
}
int FastPointScanEntry(st_MeshEditState* s, LWFastPointScanFunc* f, void* d, int layer,
                       int selectedOnly) {
  return Guard<int>(s, EDERR_BADARGS,
                    [&](MeshEdit& e) { return e.FastPointScan(f, d, layer, selectedOnly); });
}
int FastPolyScanEntry(st_MeshEditState* s, LWFastPolyScanFunc* f, void* d, int layer,
                      int selectedOnly) {
  return Guard<int>(s, EDERR_BADARGS,
                    [&](MeshEdit& e) { return e.FastPolyScan(f, d, layer, selectedOnly); });
}

}  // namespace

// Copies the whole scene into before, so the state ahead of the first change is at hand until
// Done. The copy makes opening an edit cost time and memory in proportion to the scene.
MeshEdit::MeshEdit(Host& host, int selectionMode, EditKind kind)
    : host(host), selectionMode(selectionMode), kind(kind), before(host.scene) {
  // The table carries this object's address as its state, so the edit must stay at the same
  // address for as long as the plug-in may call through it.
  op.state = reinterpret_cast<st_MeshEditState*>(this);
  // The scene numbers layers from 1 and the plug-in's interface from 0: primary layer 3 is given
  // out as 2. Record makes the same shift.
  op.layerNum = host.scene.CurrentObject().primary - 1;
  op.done = &DoneEntry;
  op.pointCount = &PointCountEntry;
  op.polyCount = &PolyCountEntry;
  op.pointScan = &PointScanEntry;
  op.polyScan = &PolyScanEntry;
  op.pointInfo = &PointInfoEntry;
  op.polyInfo = &PolyInfoEntry;
  op.polyNormal = &PolyNormalEntry;
  op.addPoint = &AddPointEntry;
  op.addFace = &AddFaceEntry;
  op.addCurve = &AddCurveEntry;
  op.addPoly = &AddPolyEntry;
  op.remPoint = &RemPointEntry;
  op.remPoly = &RemPolyEntry;
  op.pntMove = &PntMoveEntry;
  op.polSurf = &PolSurfEntry;
  op.polTag = &PolTagEntry;
  op.polyTag = &PolyTagEntry;
  op.pntSelect = &PntSelectEntry;
  op.polSelect = &PolSelectEntry;
  op.pointVSet = &PointVSetEntry;
  op.pointVGet = &PointVGetEntry;
  op.pointVPGet = &PointVPGetEntry;
  op.pntVMap = &PntVMapEntry;
  op.pntVPMap = &PntVPMapEntry;
  op.fastPointScan = &FastPointScanEntry;
  op.fastPolyScan = &FastPolyScanEntry;
  op.polySelected = &PolySelectedEntry;
}

void MeshEdit::Stale(const char* call) { host.StaleWrite(call); }

void MeshEdit::Done(int error, int selm) {
  // A second Done is ignored, so the host hears of the end of an edit once.
  if (!open) return;
  // Closed before the host is told, so a write that arrives while EditEnded runs is already
  // refused as stale.
  open = false;
  // This must come before the clean-up below: the host gets the edit itself and can still read
  // before, added and the rest from it.
  host.EditEnded(*this, error, selm);
  // No record or text answered during the edit may be used after it, the
  // scene before it is in the undo list now, and the host keeps every edit
  // for the session: what they took goes back now,
  // or a long session (or a fuzzer's thousands of edits) would hold every
  // edit's record blocks.
  before = Scene();
  // Swapping with an empty vector gives the memory back, whereas clear() would keep the capacity.
  std::vector<Id>().swap(added);
  surfaceTexts.clear();
  // The remembered key is compared by address, so it goes together with the map it was taken from.
  lastSurface = {nullptr, nullptr};
  keptTags.clear();
  pointRecords.Clear();
  // Records point into the corner blocks, and Record reuses a corner list it finds there. Both
  // must therefore go together, or a later record would write into freed memory.
  polyRecords.Clear();
  std::vector<std::unique_ptr<st_GCoreVertex*[]>>().swap(cornerBlocks);
  // These pointed into the last block. With no room left on the books, the next call to Corners
  // for one or more entries allocates a new block.
  cornerNext = nullptr;
  cornerFree = 0;
}

std::vector<int> MeshEdit::Layers(int selector) const { return host.LayersOf(selector); }

bool MeshEdit::Selected(bool flag) const {
  // Only the low byte holds the mode. In global mode the stored flag is ignored and each element
  // counts as selected, which affects counts, record flags and the selected-only scans alike.
  return (selectionMode & 0xFF) == OPSEL_GLOBAL ? true : flag;
}

int MeshEdit::PrimaryLayer() const { return host.scene.CurrentObject().primary; }

// Resolves an id for use as a point: it must exist, be a point rather than a polygon, lie in the
// current object and be alive. The result points into the layer's point storage, so don't hold it
// across a call that may add points.
Point* MeshEdit::LivePoint(Id point) {
  const std::optional<Location> at = host.scene.Find(point);
  if (!at || at->polygon || at->object != host.scene.current) return nullptr;
  Point* p = &host.scene.LayerOf(*at)->points[at->index];
  return PointAlive(*p) ? p : nullptr;
}

// The polygon counterpart of LivePoint, with the same limit on how long the pointer may be held.
// Removed polygons stay in storage and are filtered out here.
Polygon* MeshEdit::LivePolygon(Id polygon) {
  const std::optional<Location> at = host.scene.Find(polygon);
  if (!at || !at->polygon || at->object != host.scene.current) return nullptr;
  Polygon* p = &host.scene.LayerOf(*at)->polygons[at->index];
  return p->removed ? nullptr : p;
}

st_GCoreVertex** MeshEdit::Corners(std::size_t n) {
  // A request that doesn't fit leaves the rest of the current block unused and starts a new one.
  // Earlier blocks are not moved or resized, so corner lists already handed out stay valid until
  // Done.
  if (n > cornerFree) {
    // Blocks grow with the edit, so an edit of a few polygons takes little.
    constexpr std::size_t kFirstBlock = 1 << 8, kBlock = 1 << 14;
    // The sizes run 256, 512, 1024 and so on to 16384, reached with the seventh block; capping the
    // shift at 6 also keeps it from overflowing. A polygon with more corners than that gets a
    // block of exactly its own size.
    const std::size_t grown = std::min(kBlock, kFirstBlock << std::min<std::size_t>(cornerBlocks.size(), 6));
    const std::size_t size = std::max(n, grown);
    cornerBlocks.push_back(std::make_unique_for_overwrite<st_GCoreVertex*[]>(size));
    cornerNext = cornerBlocks.back().get();
    cornerFree = size;
  }
  st_GCoreVertex** room = cornerNext;
  cornerNext += n;
  cornerFree -= n;
  return room;
}

// The host's Intern is asked once per distinct name address in an edit; after that the map
// answers, or lastSurface without any lookup when the name repeats.
const char* MeshEdit::SurfaceText(const SurfaceName& name) {
  // Equal names share one text, so its address tells them apart; polygons
  // in a row mostly name the same surface.
  const std::string* key = &name.str();
  if (key == lastSurface.first) return lastSurface.second;
  auto it = surfaceTexts.find(key);
  if (it == surfaceTexts.end()) it = surfaceTexts.emplace(key, host.Intern(name)).first;
  lastSurface = *it;
  return it->second;
}

// Fills the record kept under the point's id and returns its address. It is a snapshot: moving or
// selecting the point later does not change the record until it is asked for again.
const st_EDPointInfo* MeshEdit::Record(const Point& p, int layerNumber) {
  st_EDPointInfo& r = pointRecords.At(p.id);
  r.pnt = VertexHandle(p.id);
  r.layer = layerNumber - 1;
  r.flags = Selected(p.selected) ? EDDF_SELECT : 0;
  for (int k = 0; k < 3; ++k) r.position[k] = p.pos[k];
  return &r;
}

const st_EDPolygonInfo* MeshEdit::Record(const Polygon& p, int layerNumber) {
  PolyRecord& r = polyRecords.At(p.id);
  const std::size_t n = p.points.size();
  // A polygon's corners do not change, so a record is carved its room once.
  // The list is the host's own (made by Corners), written through here only.
  st_GCoreVertex** corners = const_cast<st_GCoreVertex**>(r.points);
  // Fresh room is taken when the record has no list yet or its list is too short; otherwise the
  // old list is refilled, so asking about one polygon repeatedly doesn't use up blocks. The
  // comparison needs the old numPnts, which is why that field is written only afterwards.
  if (!corners || n > static_cast<std::size_t>(r.numPnts)) corners = Corners(n);
  for (std::size_t k = 0; k < n; ++k) corners[k] = VertexHandle(p.points[k]);
  r.pol = PolygonHandle(p.id);
  r.numPnts = static_cast<int>(n);
  r.points = corners;
  r.layer = layerNumber - 1;
  r.flags = Selected(p.selected) ? EDDF_SELECT : 0;
  r.type = p.type;
  r.surface = SurfaceText(p.surface);
  return &r;
}

// Counts live points over the layers the selector names; layer numbers without a layer in the
// current object add nothing. Any mode other than EDCOUNT_SELECT counts regardless of selection.
int MeshEdit::PointCount(int layer, int mode) {
  int n = 0;
  for (int number : Layers(layer))
    if (const Layer* l = host.scene.CurrentObject().FindLayer(number))
      for (const Point& p : l->points)
        if (PointAlive(p) && (mode != EDCOUNT_SELECT || Selected(p.selected))) ++n;
  return n;
}

int MeshEdit::PolyCount(int layer, int mode) {
  int n = 0;
  for (int number : Layers(layer))
    if (const Layer* l = host.scene.CurrentObject().FindLayer(number))
      for (const Polygon& p : l->polygons)
        if (!p.removed && (mode != EDCOUNT_SELECT || Selected(p.selected))) ++n;
  return n;
}

// Scans visit the elements that exist when each layer's turn comes, in
// order; elements the callback adds are not visited. The layer is looked up
// again for every element because a callback may add a layer.
int MeshEdit::PointScan(PointScanFunc* scan, void* data, int layer) {
  if (!scan) return EDERR_BADARGS;
  if (layer < OPLYR_PRIMARY || layer > OPLYR_ALL) return EDERR_BADLAYER;
  // The list of layers is made once, before the first callback, so layers added during the scan
  // are not visited.
  for (int number : Layers(layer)) {
    const Layer* l = host.scene.CurrentObject().FindLayer(number);
    // Fixes the end of the walk: if a layer has 8 points and the callback adds 3, the scan still
    // stops after 8.
    const std::size_t count = l ? l->points.size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
      l = host.scene.CurrentObject().FindLayer(number);
      // Guards against a layer that vanished or shrank during the callback; the scan then goes on
      // with the next layer.
      if (!l || i >= l->points.size()) break;
      const Point& p = l->points[i];
      if (!PointAlive(p)) continue;
      // The reference p is not used after the callback, which may add points and so move the
      // storage. A non-zero answer from the callback ends the scan across the remaining layers
      // too, and is returned as it is.
      if (int r = scan(data, Record(p, number))) return r;
    }
  }
  return EDERR_NONE;
}

int MeshEdit::PolyScan(PolyScanFunc* scan, void* data, int layer) {
  if (!scan) return EDERR_BADARGS;
  if (layer < OPLYR_PRIMARY || layer > OPLYR_ALL) return EDERR_BADLAYER;
  for (int number : Layers(layer)) {
    const Layer* l = host.scene.CurrentObject().FindLayer(number);
    const std::size_t count = l ? l->polygons.size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
      l = host.scene.CurrentObject().FindLayer(number);
      if (!l || i >= l->polygons.size()) break;
      const Polygon& p = l->polygons[i];
      // Tested when the polygon's turn comes, so one that an earlier callback removed is skipped.
      if (p.removed) continue;
      if (int r = scan(data, Record(p, number))) return r;
    }
  }
  return EDERR_NONE;
}

int MeshEdit::FastPointScan(LWFastPointScanFunc* scan, void* data, int layer, int selectedOnly) {
  if (!scan) return EDERR_BADARGS;
  if (layer < OPLYR_PRIMARY || layer > OPLYR_ALL) return EDERR_BADLAYER;
  for (int number : Layers(layer)) {
    const Layer* l = host.scene.CurrentObject().FindLayer(number);
    const std::size_t count = l ? l->points.size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
      l = host.scene.CurrentObject().FindLayer(number);
      if (!l || i >= l->points.size()) break;
      const Point& p = l->points[i];
      // Selection is read as the scan reaches each point, so a callback that changes the flag of a
      // later point changes what is visited.
      if (!PointAlive(p) || (selectedOnly && !Selected(p.selected))) continue;
      // Hands over just the handle and builds no record, which spares the work that PointScan does
      // per point.
      if (int r = scan(data, VertexHandle(p.id))) return r;
    }
  }
  return EDERR_NONE;
}

int MeshEdit::FastPolyScan(LWFastPolyScanFunc* scan, void* data, int layer, int selectedOnly) {
  if (!scan) return EDERR_BADARGS;
  if (layer < OPLYR_PRIMARY || layer > OPLYR_ALL) return EDERR_BADLAYER;
  for (int number : Layers(layer)) {
    const Layer* l = host.scene.CurrentObject().FindLayer(number);
    const std::size_t count = l ? l->polygons.size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
      l = host.scene.CurrentObject().FindLayer(number);
      if (!l || i >= l->polygons.size()) break;
      const Polygon& p = l->polygons[i];
      if (p.removed || (selectedOnly && !Selected(p.selected))) continue;
      if (int r = scan(data, PolygonHandle(p.id))) return r;
    }
  }
  return EDERR_NONE;
}

// Repeats the lookup of LivePoint because the record also needs the layer's number. Null answers
// an unknown id, a polygon's id, a point of another object or a dead point.
const st_EDPointInfo* MeshEdit::PointInfo(Id point) {
  const std::optional<Location> at = host.scene.Find(point);
  if (!at || at->polygon || at->object != host.scene.current) return nullptr;
  Layer* layer = host.scene.LayerOf(*at);
  const Point& p = layer->points[at->index];
  return PointAlive(p) ? Record(p, layer->number) : nullptr;
}

const st_EDPolygonInfo* MeshEdit::PolyInfo(Id polygon) {
  const std::optional<Location> at = host.scene.Find(polygon);
  if (!at || !at->polygon || at->object != host.scene.current) return nullptr;
  Layer* layer = host.scene.LayerOf(*at);
  const Polygon& p = layer->polygons[at->index];
  return p.removed ? nullptr : Record(p, layer->number);
}

// Newell's normal: n = sum over edges (v_i - v_{i+1}) x (v_i + v_{i+1}) / 2,
// normalised; robust for non-planar and non-convex outlines.
int MeshEdit::PolyNormal(Id polygon, double normal[3]) {
  Polygon* p = LivePolygon(polygon);
  if (!p || !normal || p->points.size() < 3) return 0;
  double n[3] = {0, 0, 0};
  const std::size_t k = p->points.size();
  // The factor of one half is left out, since the length is divided away. For the unit square
  // (0,0), (1,0), (1,1), (0,1) at z = 0 only the third edge adds to n[2], giving (0, 0, 2) and
  // then (0, 0, 1). The modulo closes the outline from the last point to the first.
  for (std::size_t i = 0; i < k; ++i) {
    const Point* a = host.scene.FindPoint(p->points[i]);
    const Point* b = host.scene.FindPoint(p->points[(i + 1) % k]);
    if (!a || !b) return 0;
    n[0] += (a->pos[1] - b->pos[1]) * (a->pos[2] + b->pos[2]);
    n[1] += (a->pos[2] - b->pos[2]) * (a->pos[0] + b->pos[0]);
    n[2] += (a->pos[0] - b->pos[0]) * (a->pos[1] + b->pos[1]);
  }
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // The negated test also catches NaN, and isfinite catches overflow. A degenerate outline answers
  // 0 and leaves the caller's array untouched.
  if (!(len > 1e-300) || !std::isfinite(len)) return 0;
  for (int i = 0; i < 3; ++i) normal[i] = n[i] / len;
  return 1;
}

Id MeshEdit::AddPoint(const double pos[3]) {
  // The comma reports the stale write and then yields 0, which the entry turns into a null handle.
  if (!open) return Stale("addPoint"), 0;
  if (!pos) return 0;
  const Point& p = host.scene.AddPoint(host.scene.current, PrimaryLayer(), pos);
  added.push_back(p.id);
  Changed();
  return p.id;
}

Id MeshEdit::AddPoly(std::uint32_t type, Id templ, const char* surface, int n,
                     st_GCoreVertex* const* points) {
  if (!open) return Stale("addPoly"), 0;
  if (type == 0 || n < 1 || n > kMaxPolygonPoints || !points) return 0;
  Polygon pol;
  pol.type = type;
  pol.points.reserve(static_cast<std::size_t>(n));
  const int primary = PrimaryLayer();
  for (int i = 0; i < n; ++i) {
    const Id v = IdOf(points[i]);
    const std::optional<Location> at = host.scene.Find(v);
    // Points of one polygon live in the layer the polygon goes to.
    if (!LivePoint(v) || host.scene.LayerOf(*at)->number != primary) return 0;
    pol.points.push_back(v);
  }
  if (templ) {
    // A removed polygon still serves as a template, since only its tags and surface are copied. An
    // id that is not a polygon of the current object refuses the call.
    const std::optional<Location> at = host.scene.Find(templ);
    if (!at || !at->polygon || at->object != host.scene.current) return 0;
    const Polygon& t = host.scene.LayerOf(*at)->polygons[at->index];
    pol.tags = t.tags;
    pol.surface = t.surface;
  }
  // A given surface name wins over the template's, and the host's current surface is used only
  // when there is neither.
  if (surface)
    pol.surface = surface;
  else if (!templ)
    pol.surface = host.CurrentSurface();
  // Must precede the call that adds the polygon, because pol is moved from there.
  host.scene.SurfaceNamed(host.scene.current, pol.surface);
  const Polygon& made = host.scene.AddPolygon(host.scene.current, primary, std::move(pol));
  added.push_back(made.id);
  Changed();
  return made.id;
}

int MeshEdit::RemPoint(Id point) {
  if (!open) return Stale("remPoint"), EDERR_BADARGS;
  const std::optional<Location> at = host.scene.Find(point);
  if (!at || at->polygon || at->object != host.scene.current) return EDERR_BADARGS;
  Point& p = host.scene.LayerOf(*at)->points[at->index];
  // The point is only marked and stays in storage, so the positions of other points don't shift.
  // Removing it again succeeds without counting as a change.
  if (!p.removed) {
    p.removed = true;
    Changed();
  }
  return EDERR_NONE;
}

int MeshEdit::RemPoly(Id polygon) {
  if (!open) return Stale("remPoly"), EDERR_BADARGS;
  const std::optional<Location> at = host.scene.Find(polygon);
  if (!at || !at->polygon || at->object != host.scene.current) return EDERR_BADARGS;
  Polygon& p = host.scene.LayerOf(*at)->polygons[at->index];
  // Returning early here keeps a second removal from lowering the use counts of the corner points
  // twice.
  if (p.removed) return EDERR_NONE;
  p.removed = true;
  // One use is given back per corner, so a point listed twice in the polygon is lowered by two.
  for (Id v : p.points)
    if (Point* q = host.scene.FindPoint(v)) --q->uses;
  Changed();
  return EDERR_NONE;
}

int MeshEdit::PntMove(Id point, const double pos[3]) {
  if (!open) return Stale("pntMove"), EDERR_BADARGS;
  Point* p = open && pos ? LivePoint(point) : nullptr;
  if (!p) return EDERR_BADARGS;
  for (int k = 0; k < 3; ++k) p->pos[k] = pos[k];
  Changed();
  return EDERR_NONE;
}

int MeshEdit::PolSurf(Id polygon, const char* surface) {
  if (!open) return Stale("polSurf"), EDERR_BADARGS;
  Polygon* p = open && surface ? LivePolygon(polygon) : nullptr;
  if (!p) return EDERR_BADARGS;
  p->surface = surface;
  // Like AddPoly, this passes the name on to the scene for the current object, so a polygon isn't
  // given a surface name the object was never told of.
  host.scene.SurfaceNamed(host.scene.current, surface);
  Changed();
  return EDERR_NONE;
}

int MeshEdit::PolTag(Id polygon, std::uint32_t tag, const char* text) {
  if (!open) return Stale("polTag"), EDERR_BADARGS;
  Polygon* p = open && tag ? LivePolygon(polygon) : nullptr;
  if (!p) return EDERR_BADARGS;
  // A text answered before stays valid until the edit ends: the node that
  // holds the old value is kept rather than overwritten or freed.
  if (auto it = p->tags.find(tag); it != p->tags.end()) keptTags.push_back(p->tags.extract(it));
  if (text) p->tags.emplace(tag, text);
  Changed();
  return EDERR_NONE;
}

// The stored text itself: a map node never moves, and PolTag keeps the
// node of a value it replaces, so the pointer lives until the edit ends
// without a copy per call.
const char* MeshEdit::PolyTag(Id polygon, std::uint32_t tag) {
  Polygon* p = LivePolygon(polygon);
  if (!p) return nullptr;
  auto it = p->tags.find(tag);
  return it == p->tags.end() ? nullptr : it->second.c_str();
}

int MeshEdit::PntSelect(Id point, int select) {
  if (!open) return Stale("pntSelect"), EDERR_BADARGS;
  Point* p = open ? LivePoint(point) : nullptr;
  if (!p) return EDERR_BADARGS;
  p->selected = select != 0;
  Changed();
  return EDERR_NONE;
}

int MeshEdit::PolSelect(Id polygon, int select) {
  if (!open) return Stale("polSelect"), EDERR_BADARGS;
  Polygon* p = open ? LivePolygon(polygon) : nullptr;
  if (!p) return EDERR_BADARGS;
  p->selected = select != 0;
  Changed();
  return EDERR_NONE;
}

int MeshEdit::PolySelected(Id polygon) {
  Polygon* p = LivePolygon(polygon);
  return p && Selected(p->selected) ? 1 : 0;
}

void* MeshEdit::PointVSet(void* vmap, std::uint32_t type, const char* name) {
  // Cleared first, so a failed call leaves no map chosen and PointVGet then answers 0 rather than
  // reading the previous one.
  vmapSelected = nullptr;
  if (vmap) {
    std::uint32_t t;
    std::string n;
    // A handle is taken only if the host can name its type and map name; both are discarded here,
    // as PointVGet asks for them again.
    if (!host.VMapKey(vmap, t, n)) return nullptr;
    vmapSelected = vmap;
    return vmap;
  }
  const std::string mapName = name ? name : "";
  // A map chosen by name must exist in some layer of the current object, but the choice is by type
  // and name, not by layer. A null name is looked up as the empty one.
  for (const Layer& l : host.scene.CurrentObject().layers)
    if (l.FindVMap(type, mapName)) {
      vmapSelected = host.VMapHandle(type, mapName);
      return const_cast<void*>(vmapSelected);
    }
  return nullptr;
}

int MeshEdit::PointVGet(Id point, Id polygon, float* value) {
  std::uint32_t type;
  std::string name;
  if (!vmapSelected || !host.VMapKey(vmapSelected, type, name)) return 0;
  if (!LivePoint(point)) return 0;
  // Looks in the point's own layer, so a map that exists only in another layer gives no value. The
  // lookup can be dereferenced because LivePoint has just found the id.
  const VMap* m = host.scene.LayerOf(*host.scene.Find(point))->FindVMap(type, name);
  if (!m) return 0;
  const std::vector<float>* v = nullptr;
  // There is no fallback between the two tables: a corner without a value of its own answers 0
  // even if the point has one.
  if (polygon == 0) {
    auto it = m->values.find(point);
    if (it != m->values.end()) v = &it->second;
  } else {
    auto it = m->polyValues.find({point, polygon});
    if (it != m->polyValues.end()) v = &it->second;
  }
  if (!v) return 0;
  // Copies as many floats as are stored, so the caller's array must have room for the map's
  // dimension. With a null array the call only tells whether a value exists.
  if (value) std::copy(v->begin(), v->end(), value);
  return 1;
}

int MeshEdit::PntVMap(Id point, Id polygon, std::uint32_t type, const char* name, int dim,
                      const float* value) {
  if (!open) return Stale("pntVMap"), EDERR_BADARGS;
  if (type == 0 || dim < 1 || dim > kMaxVMapDim || !LivePoint(point))
    return EDERR_BADARGS;
  if (polygon) {
    const Polygon* p = LivePolygon(polygon);
    // A per-polygon value is accepted only for a point that is a corner of that polygon.
    if (!p || std::find(p->points.begin(), p->points.end(), point) == p->points.end())
      return EDERR_BADARGS;
  }
  Layer& layer = *host.scene.LayerOf(*host.scene.Find(point));
  const std::string mapName = name ? name : "";
  VMap* m = layer.FindVMap(type, mapName);
  // A map's dimension is fixed when it is made; giving 2 floats to a map of 3 is refused even when
  // the call would only erase.
  if (m && m->dim != dim) return EDERR_BADARGS;
  if (!m) {
    // Erasing from a map that doesn't exist succeeds without creating an empty map or noting a
    // change.
    if (!value) return EDERR_NONE;
    VMap fresh;
    fresh.type = type;
    fresh.name = mapName;
    fresh.dim = dim;
    layer.vmaps.push_back(std::move(fresh));
    // The pointer is taken after the push, which may have moved the layer's other maps.
    m = &layer.vmaps.back();
  }
  if (polygon == 0) {
    if (value)
      m->values[point].assign(value, value + dim);
    else
      m->values.erase(point);
  } else {
    // The key pairs point and polygon, so a point shared by two polygons can hold a different
    // value in each. A null value erases just this corner's entry and leaves the map in place.
    if (value)
      m->polyValues[{point, polygon}].assign(value, value + dim);
    else
      m->polyValues.erase({point, polygon});
  }
  Changed();
  return EDERR_NONE;
}

}  // namespace modeler
