#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "bridge/LwElements.h"
#include "foundation/containers/ElementPool.h"
#include "foundation/legacy/LegacyArrays.h"
#include "foundation/sorting/SortArray.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/UVMaps.h"
#include "host/ModuleGlobals.h"
#include "host/SketchColors.h"
#include "sdk/Globals.h"

namespace {

template <class T>
T* FetchGlobal(const char* name) {
  return globalm ? static_cast<T*>(globalm(name, GLOBAL_USE_TRANSIENT)) : nullptr;
}

bool KeepPoint(int selMode, int flags) {
  if (selMode == 1) return (flags & EDDF_SELECT) != 0;
  if (selMode == 3) return flags == 0;
  return true;
}

// The one-type scan tests only the selection bit in mode 3; the all-types
// scan wants the whole flags word clear.
bool KeepPolygon(int selMode, int flags, bool oneType) {
  if (selMode == 1) return (flags & EDDF_SELECT) != 0;
  if (selMode == 3) return oneType ? (flags & EDDF_SELECT) == 0 : flags == 0;
  return true;
}

// Layer mode 4: the layers of the "selected" list (1-based numbers
// separated by spaces). Entries that are not positive numbers are skipped;
// no list marks no layer.
void ReadLayerTable(DynamicArray<bool>& table) {
  table.Reset();
  const auto* q = FetchGlobal<st_LWStateQueryFuncs>(GLOBAL_STATE_QUERY);
  const char* list = q && q->layerList ? q->layerList(OPLYR_SELECT, nullptr) : nullptr;
  DynamicArray<int> listed;
  int largest = -1;
  for (const char* c = list; c && *c;) {
    while (*c == ' ') ++c;
    if (!*c) break;
    const long v = std::strtol(c, nullptr, 10);
    while (*c && *c != ' ') ++c;
    if (v <= 0 || v > 1000000) continue;
    const int index = static_cast<int>(v) - 1;
    listed.Add(index, 8);
    if (index > largest) largest = index;
  }
  table.ReAlloc(largest + 128);
  for (int i = 0; i < table.count; ++i) table.items[i] = false;
  for (int i = 0; i < listed.count; ++i) table.items[listed.items[i]] = true;
}

CMaterial* NewMaterial(const char* name, const Vec3<double>& rgb) {
  CMaterial* m = new CMaterial();
  m->value.SetString(name);
  m->color = rgb;
  return m;
}

// Identifier -> input index of the points met only through polygons: open
// addressing with linear probing over one flat array, so that a read of a
// million such points makes no heap block per point. The null identifier
// has a slot of its own (null marks an empty slot).
//
// Polygons of a mesh mostly use points met shortly before, and a host's
// identifiers of neighbouring points often lie close together. So runs of
// kPage consecutive identifiers share one page of kPage slots (4 KB; the page
// picked by a multiplicative hash of the run, the slot in it by the low
// bits turned by the run number): the lookups of a stretch of polygons then
// stay in few cache lines rather than one random line each, which is what
// keeps a read of a million points as fast per point as a small one.
// Identifiers further apart than that land on pages at random.
class IdIndex {
 public:
  explicit IdIndex(int expected) {
    std::size_t cap = 2 * kPage;
    while (cap < 2 * static_cast<std::size_t>(std::max(expected, 0))) cap <<= 1;
    Rehash(cap);
  }
  // The index stored for id, else -1.
  int Find(const st_GCoreVertex* id) const {
    if (!id) return nullIndex;
    for (std::size_t s = Slot(id);; s = (s + 1) & mask) {
      if (slots[s].key == id) return slots[s].value;
      if (!slots[s].key) return -1;
    }
  }
  // id must not be stored yet.
  void Insert(const st_GCoreVertex* id, int index) {
    if (!id) {
      nullIndex = index;
      return;
    }
    if (2 * (used + 1) > slots.size()) Rehash(2 * slots.size());
    Put(id, index);
    ++used;
  }

 private:
  static constexpr int kPageBits = 8;
  static constexpr std::size_t kPage = std::size_t{1} << kPageBits;
  struct Entry {
    const st_GCoreVertex* key = nullptr;
    int value = -1;
  };

  std::size_t Slot(const st_GCoreVertex* id) const {
    const std::uintptr_t k = reinterpret_cast<std::uintptr_t>(id);
    const std::uintptr_t run = k >> kPageBits;
    const auto page = static_cast<std::size_t>((run * 0x9E3779B97F4A7C15ull) >> pageShift);
    return (page << kPageBits) | static_cast<std::size_t>((k + run) & (kPage - 1));
  }
  void Put(const st_GCoreVertex* id, int index) {
    std::size_t s = Slot(id);
    while (slots[s].key) s = (s + 1) & mask;
    slots[s] = Entry{id, index};
  }
  // cap: a power of two of at least two pages.
  void Rehash(std::size_t cap) {
    std::vector<Entry> old(cap);
    old.swap(slots);
    mask = cap - 1;
    pageShift = 64;
    for (std::size_t pages = cap >> kPageBits; pages > 1; pages >>= 1) --pageShift;
    for (const Entry& e : old)
      if (e.key) Put(e.key, e.value);
  }

  std::vector<Entry> slots;
  std::size_t mask = 0;
  int pageShift = 64;
  std::size_t used = 0;
  int nullIndex = -1;
};

// Input index of a point of the point scan, by identifier. Hosts commonly
// scan their points in the order of their identifiers: the scanned ids are
// then searched where they stand (an identifier is found where its value
// says among evenly spread ones, before any search); otherwise through a
// sorted table.
class ScannedPoints {
 public:
  // The first n of ids; points appended behind them later (which may move
  // the array) are not searched.
  ScannedPoints(const DynamicArray<st_GCoreVertex*>& scannedIds, int n) : ids(scannedIds), count(n) {
    if (n <= 0) return;
    bool ascending = true;
    for (int i = 1; i < n && ascending; ++i) ascending = Key(ids.items[i - 1]) < Key(ids.items[i]);
    if (!ascending) {
      table = LwElements::createArray123PNTPNTID(ids.items, n, n);
      if (!table) {
        count = 0;
        return;
      }
      SortArray(table, 0, n - 1);
    }
    lowest = Key(IdAt(0));
    highest = Key(IdAt(n - 1));
    spread = highest > lowest ? static_cast<double>(n - 1) / static_cast<double>(highest - lowest) : 0;
  }
  ScannedPoints(const ScannedPoints&) = delete;
  ScannedPoints& operator=(const ScannedPoints&) = delete;
  ~ScannedPoints() { ElementPool::ArrayFree(table); }

  int Find(const st_GCoreVertex* id) const {
    const std::uintptr_t key = Key(id);
    if (count == 0 || key < lowest || key > highest) return -1;
    const double at = static_cast<double>(key - lowest) * spread;
    const int guess = at < count - 1 ? static_cast<int>(at) : count - 1;
    if (IdAt(guess) == id) return table ? table[guess].index : guess;
    if (table) return LwElements::binstrom(id, table, count);
    st_GCoreVertex* const* first = ids.items;
    const auto found = std::lower_bound(first, first + count, key,
                                        [](const st_GCoreVertex* v, std::uintptr_t k) { return Key(v) < k; });
    return found != first + count && *found == id ? static_cast<int>(found - first) : -1;
  }

 private:
  static std::uintptr_t Key(const st_GCoreVertex* id) { return reinterpret_cast<std::uintptr_t>(id); }
  const st_GCoreVertex* IdAt(int i) const { return table ? table[i].id : ids.items[i]; }

  const DynamicArray<st_GCoreVertex*>& ids;
  int count;
  PNTPNTID* table = nullptr;
  std::uintptr_t lowest = 0;
  std::uintptr_t highest = 0;
  double spread = 0;
};

// What one read keeps and where it puts what it scans. Points come first;
// each polygon kept afterwards finds its corners among them at once, and a
// corner met for the first time is read through the polygon and appended.
struct ReadScan {
  LwElements& e;
  int selMode;
  unsigned int polType;
  bool byLayer;
  st_MeshEditOp* op;
  const ScannedPoints* scanned = nullptr;
  // Points met only through polygons: kept beside the scanned ones, so that
  // each costs one insertion into a flat hash rather than a sort of the
  // table; they get the same indices as appending them to the table would.
  IdIndex* throughPolygons = nullptr;
  DynamicArray<st_GCoreVertex*> cornerIds;  // the polygon being kept, copied
  DynamicArray<int> corners;                // its corners' input indices

  bool LayerKept(int layer) const {
    if (!byLayer) return true;
    return layer >= 0 && layer < e.layers.count && e.layers.items[layer];
  }

  int PointIndex(st_GCoreVertex* id) {
    int index = scanned->Find(id);
    if (index < 0) index = throughPolygons->Find(id);
    if (index >= 0) return index;
    const st_EDPointInfo* info = op->pointInfo ? op->pointInfo(op->state, id) : nullptr;
    Vec3<double> pos(0, 0, 0);
    if (info) pos = Vec3<double>(info->position[0], info->position[1], info->position[2]);
    index = e.inPnts.count;
    // Doubling: a filtered read may meet a million points this way.
    e.inPntIds.Add(id, std::max(16, e.inPntIds.count));
    e.inPnts.Add(pos, std::max(16, e.inPnts.count));
    throughPolygons->Insert(id, index);
    return index;
  }

  void Keep(const st_EDPolygonInfo* p) {
    const int n = p->numPnts > 0 && p->points ? p->numPnts : 0;
    // The host's corner list is copied before any point is asked for, which
    // could reuse the host's record.
    cornerIds.ReAlloc(n);
    if (n > 0) std::memcpy(cornerIds.items, p->points, sizeof(st_GCoreVertex*) * static_cast<std::size_t>(n));
    e.inPolIds.Add(p->pol, std::max(16, e.inPolIds.count));
    e.inPolTypes.Add(p->type, std::max(16, e.inPolTypes.count));
    corners.ReAlloc(n);
    for (int k = 0; k < n; ++k) corners.items[k] = PointIndex(cornerIds.items[k]);
    e.inElems.AddList(corners);
  }
};

// Faces and dimension polygons are listed at each of their points, in the
// order read, once however often they name the point.
void ListElementsAtPoints(LwElements& e) {
  const int np = e.inPnts.count;
  const int nq = e.inElems.count;
  auto incident = [&](int j) {
    const unsigned int type = e.inPolTypes.items[j];
    return type == POLY_FACE || type == lwcode::kQDIM;
  };
  // Elements are numbered in order, so an element already counted or put at
  // a point is the last one there. The same walk counts, then puts.
  DynamicArray<int> last(np);
  auto eachIncidence = [&](auto&& at) {
    for (int i = 0; i < np; ++i) last.items[i] = -1;
    for (int j = 0; j < nq; ++j) {
      if (!incident(j)) continue;
      const IntListView c = e.inElems[j];
      for (int k = 0; k < c.count; ++k) {
        const int p = c.items[k];
        if (last.items[p] == j) continue;
        last.items[p] = j;
        at(p, j);
      }
    }
  };
  e.pntElems.Begin(np);
  eachIncidence([&](int p, int) { e.pntElems.Count(p); });
  e.pntElems.Allocate();
  eachIncidence([&](int p, int j) { e.pntElems.Put(p, j); });
}

int ScanPoint(void* data, const st_EDPointInfo* p) {
  ReadScan& s = *static_cast<ReadScan*>(data);
  if (!p || !s.LayerKept(p->layer) || !KeepPoint(s.selMode, p->flags)) return EDERR_NONE;
  s.e.inPntIds.Add(p->pnt, std::max(16, s.e.inPntIds.count));
  s.e.inPnts.Add(Vec3<double>(p->position[0], p->position[1], p->position[2]), std::max(16, s.e.inPnts.count));
  return EDERR_NONE;
}

int ScanPolyAll(void* data, const st_EDPolygonInfo* p) {
  ReadScan& s = *static_cast<ReadScan*>(data);
  if (!p || !s.LayerKept(p->layer) || !KeepPolygon(s.selMode, p->flags, false)) return EDERR_NONE;
  s.Keep(p);
  return EDERR_NONE;
}

int ScanPolyOne(void* data, const st_EDPolygonInfo* p) {
  ReadScan& s = *static_cast<ReadScan*>(data);
  if (!p || !s.LayerKept(p->layer) || !KeepPolygon(s.selMode, p->flags, true) || p->type != s.polType)
    return EDERR_NONE;
  s.Keep(p);
  return EDERR_NONE;
}

}  // namespace

LwElements::~LwElements() = default;

int LwElements::binstrom(const st_GCoreVertex* id, const PNTPNTID* table, int n) {
  return ::binstrom(id, table, n);
}

PNTPNTID* LwElements::createArray123PNTPNTID(st_GCoreVertex* const* ids, int n, int size) {
  return ::createArray123PNTPNTID(ids, n, size);
}

void LwElements::ResetIn() {
  inPntIds.Reset();
  inPolIds.Reset();
  inPolTypes.Reset();
  pntUses.Reset();
  removedElems.Reset();
  Elements::ResetIn();
}

namespace {

unsigned int KindOf(const Elements& src, int elem) {
  if (src.IsFace(elem)) return POLY_FACE;
  if (src.IsPatch(elem)) return POLY_PTCH;
  if (src.IsLWCurve(elem)) return POLY_CURV;
  if (src.IsNurbsCurve(elem)) return lwcode::kQCUR;
  if (src.IsNurbsCurve2(elem)) return lwcode::kCUR2;
  if (src.IsNurbsSurface(elem)) return lwcode::kQSUR;
  if (src.IsShpInst(elem)) return lwcode::kSHP3;
  return 0u;
}

}  // namespace

void LwElements::CopyIn(const Elements& src, bool mat) {
  if (&src == this) return;
  // Without the kinds every copied element would answer "no face", and a
  // parent read through a copy would have no volumes.
  DynamicArray<unsigned int> kinds;
  if (const auto* lw = dynamic_cast<const LwElements*>(&src)) {
    kinds = lw->inPolTypes;
  } else {
    for (int e = 0; e < src.inElems.count; ++e) kinds.Add(KindOf(src, e), src.inElems.count);
  }
  ResetIn();
  Elements::CopyIn(src, mat);
  inPolTypes = kinds;
}

void LwElements::AddLwMesh(int sel, int type, int layerSel, st_MeshEditOp* o) {
  // A mirror holding anything is emptied, materials included, so that a
  // second read never appends to the first (polygons without points too).
  if (inPnts.count > 0 || inElems.count > 0 || inPolIds.count > 0) Reset(true);
  selMode = sel;
  polType = type;
  layerMode = layerSel;
  op = o;
  if (!op || !op->pointCount || !op->polyCount || !op->pointScan || !op->polyScan) return;

  const int countMode = sel == 1 ? EDCOUNT_SELECT : EDCOUNT_ALL;
  const int np = std::max(0, op->pointCount(op->state, layerSel, countMode));
  const int nq = std::max(0, op->polyCount(op->state, layerSel, countMode));
  inPntIds.ReAllocMem(np);
  inPnts.ReAllocMem(np);
  inPolIds.ReAllocMem(nq);
  inPolTypes.ReAllocMem(nq);
  inElems.Reserve(nq, 0);

  if (layerSel == OPLYR_ALL) ReadLayerTable(layers);
  ReadScan scan{*this, sel, static_cast<unsigned int>(type), layerSel == OPLYR_ALL, op, nullptr, nullptr, {}, {}};
  // The counts are of what the mode may keep: a scan the count says keeps
  // nothing is not made (a selected read over a large unselected mesh would
  // otherwise visit every point of it).
  if (np > 0) op->pointScan(op->state, &ScanPoint, &scan, layerSel);

  const int count = inPntIds.count;
  ScannedPoints scanned(inPntIds, count);
  // Filtered reads may meet most points through polygons; about one per
  // polygon in a closed or grid mesh.
  IdIndex throughPolygons(sel == 1 || sel == 3 || layerSel == OPLYR_ALL ? nq : 0);
  scan.scanned = &scanned;
  scan.throughPolygons = &throughPolygons;
  if (nq > 0) op->polyScan(op->state, type != 0 ? &ScanPolyOne : &ScanPolyAll, &scan, layerSel);
  ListElementsAtPoints(*this);
}

bool LwElements::CheckDirty(st_MeshEditOp* cur) const {
  if (inPnts.count == 0) return true;
  if (!cur || !cur->pointInfo || !cur->polyInfo) return true;
  for (int i = 0; i < inPntIds.count; ++i)
    if (!cur->pointInfo(cur->state, inPntIds.items[i])) return true;
  for (int j = 0; j < inPolIds.count; ++j)
    if (!cur->polyInfo(cur->state, inPolIds.items[j])) return true;
  return false;
}

bool LwElements::IsPntSel(int) const { return true; }

bool LwElements::IsElemSel(int elem) const {
  if (elem < 0 || elem >= inPolIds.count || !op || !op->polySelected) return false;
  return op->polySelected(op->state, inPolIds.items[elem]) != 0;
}

unsigned int LwElements::ElemType(int elem) const {
  return elem >= 0 && elem < inPolTypes.count ? inPolTypes.items[elem] : 0u;
}

int LwElements::SketchColor(int elem) const {
  if (elem < 0 || elem >= inPolIds.count || !op || !op->polyTag) return -1;
  const char* text = op->polyTag(op->state, inPolIds.items[elem], lwcode::kCOLR);
  if (!text) return -1;
  for (int c = 0; c < kSketchColorCount; ++c)
    if (std::strcmp(text, sketchCOLOR[c]) == 0) return c;
  return -1;
}

void LwElements::ReadMat(DynamicArray<int>& elemMat, DynamicArray<int>& other) {
  const auto* q = FetchGlobal<st_LWStateQueryFuncs>(GLOBAL_STATE_QUERY);
  const char* object = q && q->object ? q->object() : nullptr;
  const auto* sf = FetchGlobal<st_LWSurfaceFuncs>(GLOBAL_SURFACE_FUNCS);
  materials.Reset();
  elemMat.Reset();
  other.Reset();
  // The host hands out one text per surface name: its address names it.
  std::unordered_map<const char*, int> bySurface;
  for (int j = 0; j < inPolIds.count; ++j) {
    const st_EDPolygonInfo* info = op && op->polyInfo ? op->polyInfo(op->state, inPolIds.items[j]) : nullptr;
    int m = -1;
    if (info && info->surface) {
      auto found = bySurface.find(info->surface);
      if (found != bySurface.end()) {
        m = found->second;
      } else {
        Vec3<double> rgb(-1, -1, -1);
        st_LWSurface* surf = sf && sf->byName ? sf->byName(info->surface, object) : nullptr;
        const double* base = surf && sf->getFlt ? sf->getFlt(surf, "BaseColor") : nullptr;
        if (base) rgb = Vec3<double>(base[0], base[1], base[2]);
        materials.items = MoveItemToCont(materials.items, materials.count, materials.capacity,
                                         NewMaterial(info->surface, rgb), 16);
        m = materials.count - 1;
        bySurface.emplace(info->surface, m);
      }
    }
    elemMat.Add(m, 128);
    other.Add(-1, 128);
  }
}

int LwElements::AddMatRGBunique(const DynamicString<char>& name, const Vec3<double>& rgb, int step) {
  Vec3<double> colour = rgb;
  const auto* q = FetchGlobal<st_LWStateQueryFuncs>(GLOBAL_STATE_QUERY);
  const auto* sf = FetchGlobal<st_LWSurfaceFuncs>(GLOBAL_SURFACE_FUNCS);
  if (sf && sf->byName && sf->getFlt) {
    const char* object = q && q->object ? q->object() : nullptr;
    if (st_LWSurface* surf = sf->byName(name.Text(), object))
      if (const double* base = sf->getFlt(surf, "BaseColor")) colour = Vec3<double>(base[0], base[1], base[2]);
  }
  return AddMatRGB(name, colour, step);
}

void LwElements::ReadUv(Polys& polys) {
  const auto* objs = FetchGlobal<st_LWObjectFuncs>(GLOBAL_SCENE_OBJECTS);
  polys.uvMaps.Reset();
  if (polys.pols.count == 0 || !objs || !objs->numVMaps || !objs->vmapName || !objs->vmapType) return;
  if (!op || !op->pointVSet || !op->pointVGet || !op->pointVPGet) return;
  const int maps = objs->numVMaps(0);
  const int np = polys.pnts.pnt.count;
  DynamicArray<int> pointUv(np);
  for (int i = 0; i < maps; ++i) {
    const char* name = objs->vmapName(0, i);
    if (objs->vmapType(i) != VMAP_TXUV || !name) continue;
    // The value buffer below holds 64 floats, the most a map may carry.
    if (objs->vmapDim && (objs->vmapDim(0, i) < 2 || objs->vmapDim(0, i) > 64)) continue;
    op->pointVSet(op->state, nullptr, VMAP_TXUV, name);
    auto* map = new UVMap<Polys, Pol, double>(name);
    map->values.ReAllocMem(np);
    map->pols.ReAllocMem(polys.pols.count);
    int found = 0;
    float value[64] = {};
    for (int k = 0; k < np; ++k) {
      const Pnt<double>& p = polys.pnts.pnt.items[k];
      st_GCoreVertex* id = nullptr;
      if ((p.state == PntStateInput || p.state == PntStateMoved) && p.link >= 0 && p.link < inPntIds.count)
        id = inPntIds.items[p.link];
      pointUv.items[k] = -1;
      if (id && op->pointVGet(op->state, id, value)) {
        pointUv.items[k] = map->values.count;
        map->values.Add(Vec2<double>(value[0], value[1]), np);
        ++found;
      }
    }
    for (int j = 0; j < polys.pols.count; ++j) {
      const Pol* pol = polys.pols.items[j];
      DynamicArray<int>* list = map->pols.AddEmptyM(polys.pols.count);
      if (!pol) continue;
      const int elem = pol->elemI;
      st_GCorePolygon* hostPol = elem >= 0 && elem < inPolIds.count ? inPolIds.items[elem] : nullptr;
      list->ReAlloc(pol->corners.count);
      for (int k = 0; k < pol->corners.count; ++k) {
        const int pi = pol->corners.items[k];
        const bool valid = pi >= 0 && pi < np;
        int uv = valid ? pointUv.items[pi] : -1;
        if (valid && hostPol) {
          const Pnt<double>& p = polys.pnts.pnt.items[pi];
          st_GCoreVertex* id = (p.state == PntStateInput || p.state == PntStateMoved) && p.link >= 0 &&
                                       p.link < inPntIds.count
                                   ? inPntIds.items[p.link]
                                   : nullptr;
          if (id && op->pointVPGet(op->state, id, hostPol, value)) {
            uv = map->values.count;
            map->values.Add(Vec2<double>(value[0], value[1]), 16);
            ++found;
          }
        }
        list->items[k] = uv;
      }
    }
    if (found > 0 && map->pols.count > 0)
      polys.uvMaps.items = MoveItemToCont(polys.uvMaps.items, polys.uvMaps.count, polys.uvMaps.capacity, map, 4);
    else
      delete map;
  }
}

bool LwElements::isDimensionAssignedOnPolygons(DynamicArray<int>& pols, st_MeshEditOp* o, unsigned int tag) {
  if (pols.count == 0) return false;
  const int first = pols.items[0];
  if (first < 0 || first >= inElems.count || inElems.Size(first) == 0) return false;
  const int p0 = inElems[first][0];
  if (p0 < 0 || p0 >= pntElems.count) return false;
  const IntListView around = pntElems[p0];
  for (int c = 0; c < around.count; ++c) {
    const int cand = around.items[c];
    if (ElemType(cand) != lwcode::kQDIM) continue;
    if (!o || !o->polyTag || !o->polyTag(o->state, inPolIds.items[cand], tag)) continue;
    bool stays = true;
    const IntListView corners = inElems[cand];
    for (int k = 0; k < corners.count && stays; ++k) {
      const int p = corners.items[k];
      bool touches = false;
      const IntListView at = pntElems[p];
      for (int a = 0; a < at.count && !touches; ++a)
        for (int l = 0; l < pols.count && !touches; ++l) touches = at.items[a] == pols.items[l];
      stays = touches;
    }
    if (stays) return true;
  }
  return false;
}

double LwElements::CalculateTotalDistance() {
  double sum = 0;
  for (int j = 0; j < inElems.count; ++j) {
    const IntListView c = inElems[j];
    if (ElemType(j) != lwcode::kQDIM || c.count != 2 || !IsElemSel(j)) continue;
    sum += (inPnts.items[c.items[1]] - inPnts.items[c.items[0]]).Len();
  }
  return sum;
}

void LwElements::CalculateLWCurvePnt(Vec3<double>& out, const Vec3<double>* p, double t) {
  const Vec3<double>& A = p[0];
  const Vec3<double>& B = p[1];
  const Vec3<double>& C = p[2];
  const Vec3<double>& D = p[3];
  // Chord-weighted tangents: T_B = (|B-A| (C-B) + |C-B| (B-A)) / (|B-A| + |C-B|),
  // likewise T_C; a tangent between two zero chords is zero (not 0/0).
  auto tangent = [](const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c) {
    const double l0 = (b - a).Len();
    const double l1 = (c - b).Len();
    if (l0 + l1 == 0) return Vec3<double>(0, 0, 0);
    return ((c - b) * l0 + (b - a) * l1) / (l0 + l1);
  };
  const Vec3<double> TB = tangent(A, B, C);
  const Vec3<double> TC = tangent(B, C, D);
  const double t2 = t * t, t3 = t2 * t;
  const double h01 = 3 * t2 - 2 * t3;
  const double h00 = 1 - h01;
  const double h10 = t3 - 2 * t2 + t;
  const double h11 = t3 - t2;
  out = B * h00 + C * h01 + TB * h10 + TC * h11;
}

void LwElements::CalculateLWCurvePoints(VectorArray<Vec3<double>, double>& out, int elem, int n) {
  if (elem < 0 || elem >= inElems.count || n < 1) return;
  const IntListView c = inElems[elem];
  const int m = c.count;
  for (int k = 0; k < m; ++k)
    if (c.items[k] < 0 || c.items[k] >= inPnts.count) return;
  auto P = [&](int k) { return inPnts.items[c.items[k]]; };
  if (m < 2) return;
  if (m == 2) {
    out.Add(P(0), 2);
    out.Add(P(1), 2);
    return;
  }
  DynamicArray<Vec3<double>> E(m + 2);
  E.items[0] = (P(0) - P(1)) * 3.0 + P(2);
  for (int k = 0; k < m; ++k) E.items[k + 1] = P(k);
  E.items[m + 1] = (P(m - 1) - P(m - 2)) * 3.0 + P(m - 3);
  const int step = (m - 1) * n + 1;
  for (int j = 1; j <= m - 1; ++j) {
    out.Add(E.items[j], step);
    for (int k = 1; k < n; ++k) {
      Vec3<double> q;
      CalculateLWCurvePnt(q, &E.items[j - 1], static_cast<double>(k) / n);
      out.Add(q, step);
    }
  }
  out.Add(P(m - 1), step);
}
