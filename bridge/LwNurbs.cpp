#include "bridge/LwNurbs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "bridge/LwPolygon.h"
#include "bridge/MeshEditOpLwPol.h"
#include "bridge/PackedNumbers.h"
#include "foundation/containers/ElementPool.h"
#include "foundation/containers/GridStorage.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/PlanarPredicates.h"
#include "foundation/sorting/SortArray.h"
#include "foundation/threads/TrEvalClass.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Quad.h"
#include "geometry/surfaces/Triangle.h"
#include "host/SketchColors.h"
#include "sdk/Globals.h"

void CalcElemLwNurbs::EvalTR(Interval chunk) {
  // The elements' own arrays (control points, knots, nets, edges, iso
  // lines: over a dozen small buffers an element) come from the pools that
  // keep their memory mapped between reads; from the heap, each worker
  // would fault fresh pages in for them on every read, one at a time.
  ElementPool::ArrayScope pooled;
  for (int i = chunk.start; i < chunk.start + chunk.count; ++i) slots[i] = nurbs->CalcElem(i);
}

namespace {

constexpr std::uint32_t kFACE = POLY_FACE;

// Characters left from pos to the text's end (its last NUL); a polygon's
// own text ends earlier, at its separator, which no number reads past.
int Left(const DynamicString<char>& t, int pos) { return t.str.count > 0 ? t.str.count - 1 - pos : 0; }

bool Count(const DynamicString<char>& t, int& pos, std::uint32_t& v) { return ReadPackedCount(t, pos, v); }
bool Real(const DynamicString<char>& t, int& pos, double& v) { return ReadPackedReal(t, pos, v); }

// n knots into k (degree d), refused when the text cannot hold them or they
// are not a sound knot vector.
bool ReadKnots(const DynamicString<char>& t, int& pos, BKnot<double>& k, int n, int d) {
  if (n > Left(t, pos)) return false;
  k.ReAlloc(n);
  k.degree = d;
  for (int i = 0; i < n; ++i)
    if (!Real(t, pos, k.items[i])) return false;
  // The whole span must be finite too: knots are normalised by it.
  return k.IsSoundKnot() && std::isfinite(k.items[n - 1] - k.items[0]);
}

// Skips n reals (a line's unused knots).
bool SkipReals(const DynamicString<char>& t, int& pos, std::uint64_t n) {
  if (n > static_cast<std::uint64_t>(Left(t, pos))) return false;
  double v = 0;
  for (std::uint64_t i = 0; i < n; ++i)
    if (!Real(t, pos, v)) return false;
  return true;
}

// Scans n weights; rational when one is not exactly 1.
bool ScanWeights(const DynamicString<char>& t, int pos, std::uint64_t n, bool& rational) {
  if (n > static_cast<std::uint64_t>(Left(t, pos))) return false;
  rational = false;
  double w = 0;
  for (std::uint64_t i = 0; i < n; ++i) {
    if (!Real(t, pos, w)) return false;
    if (w != 1.0) rational = true;
  }
  return true;
}

// Appends the polygon's text of tag to text, ended by a NUL of its own, and
// answers where it starts.
int ReadText(LWChunkString& text, LwPolRead& reader, st_GCorePolygon* pol, int index, int count,
             std::uint32_t tag, std::uint32_t chainBase) {
  const int at = text.str.count > 0 ? text.str.count - 1 : 0;
  if (chainBase)
    LwPol::ReadPolTag(text, reader, pol, index, count, tag, chainBase);
  else if (const char* plain = reader.GetPolTag(pol, tag))
    text.AddString(plain);
  // The polygon's own NUL, in the room reserved with its text.
  DynamicArray<char>& s = text.str;
  if (s.count > 0 && s.count < s.capacity)
    s.items[s.count++] = '\0';
  else
    text.Add('\0', 4096);
  return at;
}

int ScanPoint(void* data, st_GCoreVertex* v) {
  auto* a = static_cast<DynamicArray<st_GCoreVertex*>*>(data);
  if (a->count < a->capacity) a->AddFast(v);
  return 0;
}

int ScanPolygon(void* data, st_GCorePolygon* p) {
  auto* a = static_cast<DynamicArray<st_GCorePolygon*>*>(data);
  if (a->count < a->capacity) a->AddFast(p);
  return 0;
}

// Room for need items, growing by half at least.
template <class A>
void Reserve(A& a, long long need) {
  if (need <= a.capacity || need >= (1LL << 31)) return;
  const long long grown = a.capacity + a.capacity / 2;
  a.ReAllocMem(static_cast<int>(grown > need ? grown : need));
}

}  // namespace

LwNurbs::LwNurbs() = default;
LwNurbs::~LwNurbs() = default;

LwNurbs::LwNurbs(st_MeshEditOp* op, GlobalFunc* global, int layer, bool selected, int workers) {
  if (global) {
    const auto* q = static_cast<const st_LWStateQueryFuncs*>(global(GLOBAL_STATE_QUERY, 0));
    if (q && q->object)
      if (const char* name = q->object()) objName.SetString(name);
  }
  if (!op || !op->pointCount || !op->polyCount || !op->fastPointScan || !op->fastPolyScan || !op->pointInfo ||
      !op->polyInfo)
    return;

  // Counts, then the scans into arrays of exactly that room.
  int nPnt = op->pointCount(op->state, layer, EDCOUNT_ALL);
  int nPol = op->polyCount(op->state, layer, EDCOUNT_ALL);
  bool onlySelected = false;
  if (selected) {
    const int nSel = op->polyCount(op->state, layer, EDCOUNT_SELECT);
    if (nSel < nPol) {
      onlySelected = true;
      nPol = nSel;
    }
  }
  nPnt = std::max(nPnt, 0);
  nPol = std::max(nPol, 0);
  hostPnts.ReAllocMem(nPnt);
  hostPols.ReAllocMem(nPol);
  if (nPnt > 0) op->fastPointScan(op->state, &ScanPoint, &hostPnts, layer, 0);
  if (nPol > 0) op->fastPolyScan(op->state, &ScanPolygon, &hostPols, layer, onlySelected ? 1 : 0);
  if (hostPnts.count > 1) SortArray(hostPnts.items, 0, hostPnts.count - 1);

  // The point set.
  points.pnt.ReAlloc(hostPnts.count);
  for (int i = 0; i < hostPnts.count; ++i) {
    Pnt<double>& p = points.pnt.items[i];
    p = Pnt<double>();
    const st_EDPointInfo* info = op->pointInfo(op->state, hostPnts.items[i]);
    if (info) p.pos = Vec3<double>(info->position[0], info->position[1], info->position[2]);
    p.state = PntStateHost;
    p.host = hostPnts.items[i];
    p.topo = Interval(-1, 0);
    p.uv = Interval(-1, 0);
    p.link = -1;
  }

  // Polygon records and corners.
  const int n = hostPols.count;
  pols.ReAlloc(n);
  // The host's records stay valid for the edit: one pass sizes the corner
  // list, the second fills it.
  DynamicArray<const st_EDPolygonInfo*> infos(n);
  long long corners = 0;
  for (int i = 0; i < n; ++i) {
    LwPol& r = pols.items[i];
    r = LwPol();
    const st_EDPolygonInfo* info = op->polyInfo(op->state, hostPols.items[i]);
    const int k = info && info->points && info->numPnts > 0 ? info->numPnts : 0;
    infos.items[i] = k > 0 ? info : nullptr;
    r.type = info ? info->type : 0;
    r.pntCount = corners + k < (1LL << 31) ? k : 0;  // an int counts the corners
    r.pntStart = static_cast<int>(corners);
    corners += r.pntCount;
  }
  polPnts.ReAllocMem(static_cast<int>(corners));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < pols.items[i].pntCount; ++j) polPnts.AddFast(infos.items[i]->points[j]);

  // Tag texts of the polygons that are not faces.
  if (op->polyTag) {
    MeshEditOpLwPol reader(op);
    checkText.str.ReAllocMem(8 * n + 8);
    for (int i = 0; i < n; ++i) {
      LwPol& r = pols.items[i];
      if (r.type == kFACE) continue;
      st_GCorePolygon* p = hostPols.items[i];
      r.nurbPos = ReadText(nurbText, reader, p, i, n, kTagNURB, kChainNURB);
      r.knotPos = ReadText(knotText, reader, p, i, n, kTagNKNT, kChainNKNT);
      r.weightPos = ReadText(weightText, reader, p, i, n, kTagNWGT, kChainNWGT);
      r.checkPos = ReadText(checkText, reader, p, i, n, kTagCHCK, 0);
    }
  }

  if (n == 0) return;
  // Empty slots, one per polygon.
  elements.ReAllocMem(n);
  for (int i = 0; i < n; ++i) elements.items[i] = nullptr;
  elements.count = n;
  CalcElemLwNurbs job{this, elements.items, n};
  TrEvalClass(job, workers);
  int w = 0;
  for (int i = 0; i < n; ++i) {
    Element<double>* e = elements.items[i];
    if (!e) continue;
    e->elemI = w;
    elements.items[w++] = e;
  }
  elements.count = w;
}

int LwNurbs::PntIndex(st_GCoreVertex* v) const {
  // Lower bound whose steps only choose the next base (a conditional move,
  // not a branch): every corner of every element is looked up here, and a
  // branch per step would mispredict about every other step.
  const int count = hostPnts.count;
  if (count <= 0) return -1;
  const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(v);
  st_GCoreVertex* const* base = hostPnts.items;
  for (int n = count; n > 1;) {
    const int half = n / 2;
    base = reinterpret_cast<std::uintptr_t>(base[half]) < key ? base + half : base;
    n -= half;
  }
  base += reinterpret_cast<std::uintptr_t>(*base) < key ? 1 : 0;
  const int at = static_cast<int>(base - hostPnts.items);
  return at < count && *base == v ? at : -1;
}

Element<double>* LwNurbs::CalcElem(int i) const {
  if (i < 0 || i >= pols.count) return nullptr;
  const std::uint32_t t = pols.items[i].type;
  if (t == kPolyCUR2) return CalcNCur2(i);
  if (t == kFACE) return CalcFace(i);
  if (t == kPolyQSUR) return CalcSurf(i);
  return nullptr;
}

BaseSegment<double>* LwNurbs::ReadSeg(const LwPol& rec, int& nurbPos, int& knotPos, int& weightPos,
                                      int& pointCursor) const {
  std::uint32_t n = 0, d = 0;
  if (!Count(nurbText, nurbPos, n) || !Count(knotText, knotPos, d)) return nullptr;
  const int room = rec.pntCount - pointCursor;
  if (n < 2 || room < 0 || n > static_cast<std::uint32_t>(room)) return nullptr;
  const int np = static_cast<int>(n);
  const std::uint64_t knots = std::uint64_t{n} + d + 1;

  int idx[2] = {-1, -1};
  auto pointAt = [&](int k) { return PntIndex(polPnts.items[rec.pntStart + pointCursor + k]); };

  if (np == 2) {
    // A line whatever its degree: knots and weights are passed over.
    if (!SkipReals(knotText, knotPos, knots) || !SkipReals(weightText, weightPos, 2)) return nullptr;
    idx[0] = pointAt(0);
    idx[1] = pointAt(1);
    if (idx[0] < 0 || idx[1] < 0) return nullptr;
    pointCursor += 2;
    auto* line = new LineSegment<double>(points, idx[0], idx[1]);
    line->RefreshClosed();
    return line;
  }
  if (d < 1 || d > 3 || d >= n) return nullptr;
  bool rational = false;
  if (!ScanWeights(weightText, weightPos, n, rational)) return nullptr;
  // Points before anything is made: a corner outside the layer fails.
  thread_local DynamicArray<int> at;
  at.ReAlloc(np);
  for (int j = 0; j < np; ++j)
    if ((at.items[j] = pointAt(j)) < 0) return nullptr;

  BaseSegment<double>* seg = nullptr;
  if (!rational) {
    auto* b = new BezierSegment<double>();
    if (!ReadKnots(knotText, knotPos, b->knot, static_cast<int>(knots), static_cast<int>(d))) {
      delete b;
      return nullptr;
    }
    b->cp.Alloc(np);
    for (int j = 0; j < np; ++j) b->cp.items[j].AllocCpPnt(points.pnt.items[at.items[j]].pos, at.items[j]);
    seg = b;
  } else {
    auto* r = new NurbsSegment<double>();
    if (!ReadKnots(knotText, knotPos, r->knot, static_cast<int>(knots), static_cast<int>(d))) {
      delete r;
      return nullptr;
    }
    r->cp.Alloc(np);
    int wp = weightPos;
    for (int j = 0; j < np; ++j) {
      double w = 1;
      Real(weightText, wp, w);  // scanned above
      r->cp.items[j].AllocCpPnt(points.pnt.items[at.items[j]].pos, at.items[j]);
      r->cp.items[j].ChangeWeight(w);
    }
    seg = r;
  }
  // Every weight is consumed whichever kind was built.
  double w = 0;
  for (int j = 0; j < np; ++j) Real(weightText, weightPos, w);
  pointCursor += np;
  seg->RefreshClosed();
  seg->RefreshBox(points);
  return seg;
}

Element<double>* LwNurbs::CalcNCur2(int i) const {
  const LwPol& r = pols.items[i];
  if (r.pntCount < 2) return nullptr;
  int np = r.nurbPos, kp = r.knotPos, wp = r.weightPos, cursor = 0;
  std::uint32_t segs = 0;
  // Every segment takes two corners at least.
  if (!Count(nurbText, np, segs) || segs == 0 || segs > static_cast<std::uint32_t>(r.pntCount / 2)) return nullptr;
  auto* curve = new NurbsCurve<double>(points, hostPols.items[i]);
  for (std::uint32_t s = 0; s < segs; ++s) {
    BaseSegment<double>* seg = ReadSeg(r, np, kp, wp, cursor);
    if (!seg) {
      delete curve;
      return nullptr;
    }
    curve->MoveSegBB(seg, static_cast<int>(segs));
  }
  curve->RefreshClosed();
  curve->RefreshBubble(PAXIS_FREE);
  curve->NormalizeKnot();
  return curve;
}

Element<double>* LwNurbs::CalcFace(int i) const {
  const LwPol& r = pols.items[i];
  const int n = r.pntCount;
  if (n < 3) return nullptr;
  thread_local DynamicArray<int> idx;
  idx.ReAlloc(n);
  for (int k = 0; k < n; ++k) {
    idx.items[k] = PntIndex(polPnts.items[r.pntStart + k]);
    if (idx.items[k] < 0) return nullptr;
  }
  st_GCorePolygon* pol = hostPols.items[i];
  if (n == 3) return new Triangle<double>(points, pol, Vec3<int>(idx.items[0], idx.items[1], idx.items[2]));
  if (n == 4)
    return new Quad<double>(points, pol, Vec4<int>(idx.items[0], idx.items[1], idx.items[2], idx.items[3]));
  auto* island = new LwPolygon<double>(points, pol);
  if (!island->AllocLwFace(idx)) {
    delete island;
    return nullptr;
  }
  return island;
}

Element<double>* LwNurbs::CalcSurf(int i) const {
  const LwPol& r = pols.items[i];
  if (r.pntCount < 2) return nullptr;
  int cp = r.checkPos;
  std::uint32_t check = 0;
  if (!Count(checkText, cp, check) || check != static_cast<std::uint32_t>(r.pntCount)) return nullptr;
  int np = r.nurbPos, kp = r.knotPos, wp = r.weightPos;
  std::uint32_t kind = 0;
  if (!Count(nurbText, np, kind)) return nullptr;
  st_GCorePolygon* pol = hostPols.items[i];

  if (kind != 1) {
    // Structure, knots and weights are checked, and the kind decided by the
    // weights, before the surface is made.
    thread_local BKnot<double> ku, kv;
    std::uint32_t u = 0, v = 0, du = 0, dv = 0;
    if (!Count(nurbText, np, u) || !Count(nurbText, np, v)) return nullptr;
    const std::uint64_t grid = std::uint64_t{u} * v;
    if (u < 2 || v < 2 || grid > static_cast<std::uint64_t>(r.pntCount)) return nullptr;
    if (!Count(knotText, kp, du) || du < 1 || du > 3 || du >= u) return nullptr;
    if (!ReadKnots(knotText, kp, ku, static_cast<int>(u + du + 1), static_cast<int>(du))) return nullptr;
    if (!Count(knotText, kp, dv) || dv < 1 || dv > 3 || dv >= v) return nullptr;
    if (!ReadKnots(knotText, kp, kv, static_cast<int>(v + dv + 1), static_cast<int>(dv))) return nullptr;
    bool rational = false;
    if (!ScanWeights(weightText, wp, grid, rational)) return nullptr;
    GridSurface<double>* s = nullptr;
    if (rational) {
      auto* ns = new NurbsSurface<double>(points);
      ns->pol = pol;
      s = ns;
    } else {
      s = new BezierSurface<double>(points, pol);
    }
    s->knotU = ku;
    s->knotV = kv;
    if (!ReadGrid(*s, r, static_cast<int>(u), static_cast<int>(v), wp)) {
      delete s;
      return nullptr;
    }
    return s;
  }

  // A flat surface: loops of segments over one set of cursors.
  std::uint32_t loops = 0;
  if (!Count(nurbText, np, loops) || loops == 0 || loops > static_cast<std::uint32_t>(r.pntCount / 2)) return nullptr;
  auto* s = new FlatSurface<double>(points, pol);
  int cursor = 0;
  for (std::uint32_t l = 0; l < loops; ++l) {
    std::uint32_t segs = 0;
    const int room = r.pntCount - cursor;
    if (!Count(nurbText, np, segs) || segs == 0 || segs > static_cast<std::uint32_t>(room / 2)) {
      delete s;
      return nullptr;
    }
    auto* c = new NurbsCurve<double>(points);
    s->loops.items = MoveItemToCont(s->loops.items, s->loops.count, s->loops.capacity,
                                    static_cast<BaseCurve<double>*>(c), static_cast<int>(loops));
    for (std::uint32_t k = 0; k < segs; ++k) {
      BaseSegment<double>* seg = ReadSeg(r, np, kp, wp, cursor);
      if (!seg) {
        delete s;
        return nullptr;
      }
      c->MoveSegBB(seg, static_cast<int>(segs));
    }
    c->RefreshClosed();
  }
  DynamicArray<Vec2<double>>& flat = Element<double>::Pnt2dBuffM_Reset();
  s->AllocIslandCp2dBuff();
  s->orientation = flat.count >= 3 && CalcAcwOrient2dFnc<double>(flat) ? CwAcw_Acw : CwAcw_Cw;
  s->NormalizeKnot();
  s->RefreshBox();
  s->RefreshBubble(PAXIS_FREE);
  return s;
}

bool LwNurbs::ReadGrid(GridSurface<double>& s, const LwPol& rec, int nu, int nv, int wp) const {
  auto* ns = dynamic_cast<NurbsSurface<double>*>(&s);
  auto* bs = ns ? nullptr : dynamic_cast<BezierSurface<double>*>(&s);
  if (ns)
    AllocObjGridFnc(ns->net.rows, ns->net.nU, ns->net.nV, ns->net.capU, ns->net.capV, nu, nv);
  else if (bs)
    AllocObjGridFnc(bs->net.rows, bs->net.nU, bs->net.nV, bs->net.capU, bs->net.capV, nu, nv);
  else
    return false;
  for (int a = 0; a < nu; ++a)
    for (int b = 0; b < nv; ++b) {
      const int corner = a * nv + b;
      const int p = PntIndex(polPnts.items[rec.pntStart + corner]);
      if (p < 0) return false;
      const Vec3<double>& pos = points.pnt.items[p].pos;
      if (ns) {
        double w = 1;
        if (!Real(weightText, wp, w)) return false;
        ns->net(a, b).AllocCpPnt(pos, p);
        ns->net(a, b).ChangeWeight(w);
      } else {
        bs->net(a, b).AllocCpPnt(pos, p);
      }
    }
  s.RefreshClosed();
  s.RefreshBox();
  s.RefreshBubble(PAXIS_FREE);
  s.NormalizeKnot();
  s.AllocEdg();
  s.AllocIso(1);
  return true;
}

// ------------------------------------------------------------ extra data

void LwNurbs::AllocUV(st_MeshEditOp* op, GlobalFunc* global) {
  if (!op || !global || !op->pointVSet || !op->pointVGet || !op->pointVPGet) return;
  const auto* objs = static_cast<const st_LWObjectFuncs*>(global(GLOBAL_SCENE_OBJECTS, 0));
  if (!objs || !objs->numVMaps || !objs->vmapName || !objs->vmapType) return;
  DynamicArray<void*> maps;
  const int all = objs->numVMaps(0);
  for (int i = 0; i < all; ++i) {
    if (objs->vmapType(i) != VMAP_TXUV) continue;
    const char* name = objs->vmapName(0, i);
    if (!name || !*name) continue;
    void* handle = op->pointVSet(op->state, nullptr, VMAP_TXUV, name);
    if (!handle) continue;
    maps.Add(handle, 4);
    uvNames.AddEmptyM(4)->SetString(name);
  }
  if (maps.count == 0) return;

  auto addUv = [&](Interval& run, int map, const float* value) {
    PntUv<double> e;
    e.map = map;
    e.uv = Vec2<double>(value[0], value[1]);
    if (run.count <= 0) run = Interval(points.uv.count, 0);
    // A run grows only at the end of the entries: the runs are filled one
    // after another.
    points.uv.Add(e, 64);
    ++run.count;
  };
  float value[2] = {0, 0};
  for (int e = 0; e < elements.count; ++e) {
    Element<double>* el = elements.items[e];
    if (!el) continue;
    Reserve(points.uv, points.uv.count + static_cast<long long>(el->CalcPRefCount()) * maps.count);
    PntTopo pt = el->FreshPT();
    do {
      PRef<double>& ref = el->PM(pt);
      if (ref.pnt < 0 || ref.pnt >= points.pnt.count) continue;
      ref.uv = Interval(-1, 0);
      for (int m = 0; m < maps.count; ++m) {
        op->pointVSet(op->state, maps.items[m], VMAP_TXUV, nullptr);
        if (op->pointVPGet(op->state, points.pnt.items[ref.pnt].host, el->pol, value)) addUv(ref.uv, m, value);
      }
    } while (el->IterElemP(pt));
  }
  for (int i = 0; i < points.pnt.count; ++i) {
    Pnt<double>& p = points.pnt.items[i];
    Reserve(points.uv, points.uv.count + static_cast<long long>(maps.count));
    for (int m = 0; m < maps.count; ++m) {
      op->pointVSet(op->state, maps.items[m], VMAP_TXUV, nullptr);
      if (op->pointVGet(op->state, p.host, value)) addUv(p.uv, m, value);
    }
  }
}

void LwNurbs::AllocMat(st_MeshEditOp* op, GlobalFunc*) {
  if (!op || !op->polyInfo || elements.count == 0) return;
  DynamicArray<const char*> names;
  names.ReAllocMem(elements.count);
  DynamicArray<const char*> byElem(elements.count);
  for (int e = 0; e < elements.count; ++e) {
    const Element<double>* el = elements.items[e];
    const st_EDPolygonInfo* info = el && el->pol ? op->polyInfo(op->state, el->pol) : nullptr;
    byElem.items[e] = info ? info->surface : nullptr;
    if (byElem.items[e]) names.Add(byElem.items[e], 16);
  }
  auto less = [](const char* a, const char* b) {
    return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
  };
  std::sort(names.items, names.items + names.count, less);
  names.count = static_cast<int>(std::unique(names.items, names.items + names.count) - names.items);
  for (int e = 0; e < elements.count; ++e) {
    Element<double>* el = elements.items[e];
    if (!el) continue;
    const char* s = byElem.items[e];
    el->attr = -1;
    if (!s) continue;
    el->attr = static_cast<int>(std::lower_bound(names.items, names.items + names.count, s, less) - names.items);
  }
  surfNames.Reset();
  for (int i = 0; i < names.count; ++i) surfNames.AddEmptyM(names.count)->SetString(names.items[i]);
}

void LwNurbs::AllocSketchCol(st_MeshEditOp* op, GlobalFunc*) {
  if (!op || !op->polyTag) return;
  for (int e = 0; e < elements.count; ++e) {
    Element<double>* el = elements.items[e];
    if (!el || !el->pol) continue;
    const char* t = op->polyTag(op->state, el->pol, kTagCOLR);
    if (!t) continue;
    for (int c = 0; c < kSketchColorCount; ++c)
      if (std::strcmp(t, sketchCOLOR[c]) == 0) {
        el->sketchColor = c;
        break;
      }
  }
}

bool LwNurbs::IsValidObjName(GlobalFunc* global) const {
  const char* now = nullptr;
  if (global) {
    const auto* q = static_cast<const st_LWStateQueryFuncs*>(global(GLOBAL_STATE_QUERY, 0));
    if (q && q->object) now = q->object();
  }
  const bool had = !objName.IsEmpty();
  if (!now || !*now) return !had;
  return had && std::strcmp(now, objName.Text()) == 0;
}
