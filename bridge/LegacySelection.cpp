/*
 * Copies the points and polygons of the open mesh edit into the flat arrays of the global
 * `elements`. allocElements sizes the arrays from the host's counts, then runs the host's scans,
 * whose callbacks append at pntnum and polnum; with topology it afterwards links corners to point
 * indices and points to polygons. The arrays stay until freeElements, and no new read happens
 * before that. The callbacks ignore their data argument and work through module state, so two
 * reads cannot overlap. The last functions project polygon points onto two axes in the polygon's
 * plane.
 */
#include "bridge/LegacySelection.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/containers/ElementPool.h"
#include "host/ModuleGlobals.h"

int pntnum = 0;
int polnum = 0;

namespace {

// Counts answered by the host for the held arrays: callbacks never store
// past them.
int pntRoom = 0;
// Can exceed polCount, because the count request carries no type: three polygons of which two
// match the filter give room 3 and polCount 2.
int polRoom = 0;

// Null for zero or negative n. The zero fill matters: entries that were never stored must read as
// null when freeElements walks them.
template <class T>
T* Zeroed(int n) {
  return n > 0 ? static_cast<T*>(std::calloc(static_cast<std::size_t>(n), sizeof(T))) : nullptr;
}

int StorePnt(const st_EDPointInfo* p) {
  if (!p || pntnum >= pntRoom) return EDERR_NONE;
  elements.pntID[pntnum] = p->pnt;
  elements.pntPos[pntnum] = Vec3<double>(p->position[0], p->position[1], p->position[2]);
  elements.pntFlags[pntnum] = p->flags;
  ++pntnum;
  return EDERR_NONE;
}

int StorePol(const st_EDPolygonInfo* p) {
  if (!p || polnum >= polRoom) return EDERR_NONE;
  // A missing point list counts as no corners, which keeps the count in step with the null corner
  // array.
  const int n = p->numPnts > 0 && p->points ? p->numPnts : 0;
  elements.polID[polnum] = p->pol;
  elements.polPntCount[polnum] = n;
  elements.polPntID[polnum] = Zeroed<st_GCoreVertex*>(n);
  if (n > 0) std::memcpy(elements.polPntID[polnum], p->points, sizeof(st_GCoreVertex*) * static_cast<std::size_t>(n));
  elements.polFlags[polnum] = p->flags;
  elements.polType[polnum] = p->type;
  ++polnum;
  return EDERR_NONE;
}

bool Selected(int flags) { return (flags & EDDF_SELECT) != 0; }

// polnum must be 0 before the scan; each match advances it. A scan with fewer polygons than stored
// gives no error, only a polnum below polCount.
int CheckStored(const st_EDPolygonInfo* p) {
  if (polnum >= elements.polCount || !elements.polID || elements.polID[polnum] != p->pol) return EDERR_BADARGS;
  ++polnum;
  return EDERR_NONE;
}

}  // namespace

int readSelPnt(void*, const st_EDPointInfo* p) { return p && Selected(p->flags) ? StorePnt(p) : EDERR_NONE; }
int readAllSelPnt(void*, const st_EDPointInfo* p) { return StorePnt(p); }
int readSelPolAllType(void*, const st_EDPolygonInfo* p) {
  return p && Selected(p->flags) ? StorePol(p) : EDERR_NONE;
}
int readAllSelPolAllType(void*, const st_EDPolygonInfo* p) { return StorePol(p); }
int readSelPolOneType(void*, const st_EDPolygonInfo* p) {
  return p && Selected(p->flags) && p->type == elements.type ? StorePol(p) : EDERR_NONE;
}
int readAllSelPolOneType(void*, const st_EDPolygonInfo* p) {
  return p && p->type == elements.type ? StorePol(p) : EDERR_NONE;
}

int CheckSelPolOneType_legacy(void*, const st_EDPolygonInfo* p) {
  if (!p || !Selected(p->flags) || p->type != elements.type) return EDERR_NONE;
  return CheckStored(p);
}

int CheckSelPolAllType_legacy(void*, const st_EDPolygonInfo* p) {
  if (!p || !Selected(p->flags)) return EDERR_NONE;
  return CheckStored(p);
}

// The order comes from comparisons because an address difference may not fit an int.
int comparePNTPNTID_LEGACY(const void* a, const void* b) {
  const auto x = reinterpret_cast<std::uintptr_t>(static_cast<const PNTPNTID*>(a)->id);
  const auto y = reinterpret_cast<std::uintptr_t>(static_cast<const PNTPNTID*>(b)->id);
  return x < y ? -1 : (x > y ? 1 : 0);
}

int allocElements(int layer, int polMode, int pntMode, int withTopology, unsigned long type) {
  // Set before the early return, so both change even while arrays are held, and before the scan,
  // whose one-type callbacks read elements.type.
  elements.elements = withTopology;
  elements.type = static_cast<unsigned int>(type);
  if (elements.allocated) return 1;
  st_MeshEditOp* op = editm;
  // `allocated` stays 0 here, so a later call with an edit open still reads.
  if (!op || !op->pointCount || !op->polyCount || !op->pointScan || !op->polyScan) return 1;

  const int np = op->pointCount(op->state, layer, pntMode == 1 ? EDCOUNT_SELECT : EDCOUNT_ALL);
  const int nq = op->polyCount(op->state, layer, polMode == 1 ? EDCOUNT_SELECT : EDCOUNT_ALL);
  pntRoom = np > 0 ? np : 0;
  polRoom = nq > 0 ? nq : 0;
  elements.pntID = Zeroed<st_GCoreVertex*>(pntRoom);
  elements.pntPos = Zeroed<Vec3<double>>(pntRoom);
  elements.pntFlags = Zeroed<int>(pntRoom);
  elements.polID = Zeroed<st_GCorePolygon*>(polRoom);
  elements.polPntCount = Zeroed<int>(polRoom);
  elements.polPntID = Zeroed<st_GCoreVertex**>(polRoom);
  elements.polFlags = Zeroed<int>(polRoom);
  elements.polType = Zeroed<unsigned int>(polRoom);

  pntnum = 0;
  op->pointScan(op->state, pntMode == 1 ? &readSelPnt : &readAllSelPnt, nullptr, layer);
  elements.pntCount = pntnum;
  polnum = 0;
  PolyScanFunc* scan = elements.type != 0 ? (polMode == 1 ? &readSelPolOneType : &readAllSelPolOneType)
                                          : (polMode == 1 ? &readSelPolAllType : &readAllSelPolAllType);
  op->polyScan(op->state, scan, nullptr, layer);
  elements.polCount = polnum;

  if (withTopology) {
    elements.pntPolCount = Zeroed<int>(pntRoom);
    elements.pntPol = Zeroed<int*>(pntRoom);
    elements.polPntIdx = Zeroed<int*>(polRoom);
    PNTPNTID* table = createArray123PNTPNTID(elements.pntID, elements.pntCount, elements.pntCount);
    // Sorted by identifier for the binstrom lookups below, whose answer serves as an index into
    // the point arrays.
    if (table) std::qsort(table, static_cast<std::size_t>(elements.pntCount), sizeof(PNTPNTID), &comparePNTPNTID_LEGACY);
    for (int j = 0; j < elements.polCount; ++j) {
      const int n = elements.polPntCount[j];
      elements.polPntIdx[j] = Zeroed<int>(n);
      for (int k = 0; k < n; ++k) {
        const int i = table ? binstrom(elements.polPntID[j][k], table, elements.pntCount) : -1;
        elements.polPntIdx[j][k] = i;
        // The returned array replaces the held one. With polygons 0 and 2 on point 0, pntPol[0]
        // becomes {0, 2} and its count 2.
        if (i >= 0) elements.pntPol[i] = additempint16(elements.pntPol[i], &elements.pntPolCount[i], j);
      }
    }
    ElementPool::ArrayFree(table);
  }
  elements.allocated = 1;
  return 1;
}

void freeElements() {
  if (!elements.allocated) return;
  // Inner arrays go first, as they are reachable only through the outer ones. The loops run to the
  // room, not the stored count; unstored entries are still null.
  for (int j = 0; j < polRoom; ++j) {
    if (elements.polPntID) ElementPool::ArrayFree(elements.polPntID[j]);
    if (elements.polPntIdx) ElementPool::ArrayFree(elements.polPntIdx[j]);
  }
  for (int i = 0; i < pntRoom; ++i)
    if (elements.pntPol) ElementPool::ArrayFree(elements.pntPol[i]);
  ElementPool::ArrayFree(elements.pntID);
  ElementPool::ArrayFree(elements.pntPos);
  ElementPool::ArrayFree(elements.pntFlags);
  ElementPool::ArrayFree(elements.polID);
  ElementPool::ArrayFree(elements.polPntCount);
  ElementPool::ArrayFree(elements.polPntID);
  ElementPool::ArrayFree(elements.polFlags);
  ElementPool::ArrayFree(elements.polType);
  ElementPool::ArrayFree(elements.pntPolCount);
  ElementPool::ArrayFree(elements.pntPol);
  ElementPool::ArrayFree(elements.polPntIdx);
  const int topology = elements.elements;
  const unsigned int type = elements.type;
  // Clears the pointers and `allocated`, so a second call returns at once; the topology flag and
  // type filter survive.
  elements = st_ELEMENTS{};
  elements.elements = topology;
  elements.type = type;
  pntRoom = polRoom = 0;
}

Vec3<double>* createArrayPolPntPos3D(st_GCoreVertex** ids, int n) {
  Vec3<double>* out = Zeroed<Vec3<double>>(n);
  if (!out || !ids) return out;
  st_MeshEditOp* op = editm;
  for (int i = 0; i < n && op && op->pointInfo; ++i)
    if (const st_EDPointInfo* p = op->pointInfo(op->state, ids[i]))
      out[i] = Vec3<double>(p->position[0], p->position[1], p->position[2]);
  return out;
}

namespace {

Vec3<double> UnitOrZero(const Vec3<double>& v) {
  const double len = v.Len();
  return len > 0 ? v / len : Vec3<double>(0, 0, 0);
}

// The plane frame of a polygon from its first, second and last points.
void PlaneAxes(const Vec3<double>* pts, int n, Vec3<double>& w, Vec3<double>& b) {
  w = b = Vec3<double>(0, 0, 0);
  if (n < 2) return;
  const Vec3<double> u = UnitOrZero(pts[1] - pts[0]);
  w = UnitOrZero(pts[n - 1] - pts[0]);
  // u and w need not be at right angles, so b is built through their normal to be perpendicular to
  // w within the plane. For u = (1,0,0) and w = (0,1,0), nrm is (0,0,1) and b is (1,0,0). With two
  // points u equals w, so nrm and b are zero.
  const Vec3<double> nrm = UnitOrZero(CrossRight(u, w));
  b = UnitOrZero(CrossRight(w, nrm));
}

}  // namespace

Vec3<double>* createArrayPos2D(const Vec3<double>* pts, int n) {
  Vec3<double>* out = Zeroed<Vec3<double>>(n);
  if (!out || !pts || n < 2) return out;
  Vec3<double> w, b;
  PlaneAxes(pts, n, w, b);
  // The products are taken from the coordinate origin, not from P0, so the first point need not
  // land on (0, 0).
  for (int i = 0; i < n; ++i) out[i] = Vec3<double>(pts[i].Dot(w), pts[i].Dot(b), 0);
  return out;
}

Vec3<double>* createArrayPolPntPos2D(st_GCoreVertex** ids, int n) {
  Vec3<double>* out = createArrayPolPntPos3D(ids, n);
  if (!out || n < 2) return out;
  Vec3<double> w, b;
  PlaneAxes(out, n, w, b);
  for (int i = 0; i < n; ++i) {
    // Copied because writing x would change the point before its second product.
    const Vec3<double> p = out[i];
    out[i].x = p.Dot(w);
    out[i].y = p.Dot(b);
  }
  return out;
}
