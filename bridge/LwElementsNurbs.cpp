// The mirror's stored geometry beyond faces: NURBS curves (CUR2, and the
// older QCUR), flat and grid surfaces (QSUR) and placed library shapes
// (SHP3) read into elements and written back with their tags.

#include "bridge/LwElements.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bridge/LWChunkString.h"
#include "bridge/LwNurbs.h"
#include "bridge/LwPol.h"
#include "bridge/MeshEditOpLwPol.h"
#include "foundation/containers/GridStorage.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/ShpInst.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

using lwcode::kPART;
using lwcode::kSCOR;
using lwcode::kSCOT;
using lwcode::kSDIR;
using lwcode::kSLIB;

// True when only white space follows position n of text.
bool RestIsBlank(const char* text, int n) {
  for (const char* c = text + n; *c; ++c)
    if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n') return false;
  return true;
}

// The non-negative remainder: a stored value below the range still names a
// kind inside it.
int NonNegRem(int v, int m) { return ((v % m) + m) % m; }

// printf into a string of whatever length the numbers need.
template <class... A>
std::string Format(const char* fmt, A... a) {
  const int n = std::snprintf(nullptr, 0, fmt, a...);
  if (n <= 0) return std::string();
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), fmt, a...);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

constexpr const char* kCurveSurface = "Nurbs Curve";
constexpr const char* kWeightMap = "NURBS Weight";
// A QCUR weight of 0 would put its control point at infinity.
constexpr double kLeastLegacyWeight = 0.0001;
// Room of a vertex-map value read into a buffer of the caller's.
constexpr int kMapValueRoom = 64;

using Segs = std::vector<std::unique_ptr<NurbsSegment<double>>>;

// The NURB, NKNT and NWGT texts of a polygon, each read from its start.
struct StoredTexts {
  LWChunkString nurb, knot, weight;

  // False when a tag is missing as plain tag and as chain.
  bool Read(st_MeshEditOp* op, st_GCorePolygon* pol) {
    MeshEditOpLwPol reader(op);
    return LwPol::ReadPolTag(nurb, reader, pol, 0, 0, kTagNURB, kChainNURB) &&
           LwPol::ReadPolTag(knot, reader, pol, 0, 0, kTagNKNT, kChainNKNT) &&
           LwPol::ReadPolTag(weight, reader, pol, 0, 0, kTagNWGT, kChainNWGT);
  }
};

bool UsableWeight(double w) { return std::isfinite(w) && w > 0.0; }

// n knots of degree d from the text: finite, never decreasing, the end
// spans not empty (a span search over them ends, no basis divides 0 by 0).
bool ReadKnots(LWChunkString& t, BKnot<double>& k, int n, int d) {
  if (n > t.Left()) return false;
  k.ReAlloc(n);
  k.degree = d;
  for (int i = 0; i < n; ++i)
    if (!t.ReadReal(k.items[i])) return false;
  return k.IsSoundKnot() && std::isfinite(k.items[n - 1] - k.items[0]);
}

// A degree d for count control points: 1 to 3 and below the count.
bool UsableDegree(std::uint32_t d, std::uint32_t count) { return d >= 1 && d <= 3 && d < count; }

// One stored segment: its control-point count from NURB, degree and knots
// from NKNT, weights from NWGT, corners from corners[cursor] on (cursor
// moves past them). Each control point names its input point for now;
// Adopt maps it into the caller's points. Null on any rule broken.
std::unique_ptr<NurbsSegment<double>> ReadSeg(StoredTexts& t, IntListView corners, int& cursor,
                                              const VectorArray<Vec3<double>, double>& in) {
  std::uint32_t p = 0, d = 0;
  const int room = corners.count - cursor;
  if (!t.nurb.ReadCount(p) || !t.knot.ReadCount(d) || !UsableDegree(d, p) ||
      p > static_cast<std::uint32_t>(room) || static_cast<int>(p) > t.weight.Left())
    return nullptr;
  const int n = static_cast<int>(p);
  auto seg = std::make_unique<NurbsSegment<double>>();
  if (!ReadKnots(t.knot, seg->knot, n + static_cast<int>(d) + 1, static_cast<int>(d))) return nullptr;
  seg->cp.Alloc(n);
  for (int j = 0; j < n; ++j) {
    double w = 0;
    const int c = corners.items[cursor + j];
    if (!t.weight.ReadReal(w) || !UsableWeight(w) || c < 0 || c >= in.count) return nullptr;
    seg->cp.items[j].AllocCpPnt(in.items[c], c);
    seg->cp.items[j].ChangeWeight(w);
  }
  cursor += n;
  return seg;
}

// The input point behind index i of the caller's points, added on first
// use.
int Adopt(Points<double>& pts, DynamicArray<int>& table, const VectorArray<Vec3<double>, double>& in, int i) {
  if (table.items[i] == -1) table.items[i] = pts.AddElemPoint(in.items[i], i, 1);
  return table.items[i];
}

// The segment's control points moved from input point indices onto the
// caller's points; its closed flag and box refreshed.
void Adopt(NurbsSegment<double>& seg, Points<double>& pts, DynamicArray<int>& table,
           const VectorArray<Vec3<double>, double>& in) {
  for (int j = 0; j < seg.cp.count; ++j) seg.cp.items[j].pnt = Adopt(pts, table, in, seg.cp.items[j].pnt);
  seg.RefreshClosed();
  seg.RefreshBox(pts);
}

void GrowTable(DynamicArray<int>& table, int n) {
  if (table.count >= n) return;
  const int old = table.count;
  table.ReAlloc(n);
  for (int i = old; i < n; ++i) table.items[i] = -1;
}

// The flat-surface loops or curve segments read, before adoption.
bool ReadSegs(StoredTexts& t, Segs& out, std::uint32_t count, IntListView corners, int& cursor,
              const VectorArray<Vec3<double>, double>& in) {
  // Every segment takes two corners at least.
  if (count > static_cast<std::uint32_t>((corners.count - cursor) / 2)) return false;
  for (std::uint32_t s = 0; s < count; ++s) {
    std::unique_ptr<NurbsSegment<double>> seg = ReadSeg(t, corners, cursor, in);
    if (!seg) return false;
    out.push_back(std::move(seg));
  }
  return true;
}

}  // namespace

// ------------------------------------------------------------------ curves

Cur* LwElements::AcquireNCur2(Points<double>& pts, int elem, DynamicArray<int>& table) const {
  if (elem < 0 || elem >= inElems.count || elem >= inPolIds.count || !op || !op->polyTag) return nullptr;
  const IntListView corners = inElems[elem];
  if (corners.count < 2) return nullptr;
  StoredTexts t;
  if (!t.Read(op, inPolIds.items[elem])) return nullptr;
  std::uint32_t count = 0;
  if (!t.nurb.ReadCount(count) || count == 0) return nullptr;
  Segs segs;
  int cursor = 0;
  if (!ReadSegs(t, segs, count, corners, cursor, inPnts)) return nullptr;

  GrowTable(table, inPnts.count);
  auto* cur = new Cur(pts);
  cur->sketchColor = SketchColor(elem);
  cur->srcElem = elem;
  for (auto& seg : segs) {
    Adopt(*seg, pts, table, inPnts);
    cur->MoveSegBB(seg.release(), static_cast<int>(segs.size()));
  }
  cur->RefreshClosed();
  return cur;
}

Cur* LwElements::AcquireNCurlegacy(Points<double>& pts, int elem, DynamicArray<int>& table) const {
  if (elem < 0 || elem >= inElems.count) return nullptr;
  const IntListView corners = inElems[elem];
  GrowTable(table, inPnts.count);
  auto* cur = new Cur(pts);
  cur->sketchColor = SketchColor(elem);
  cur->srcElem = elem;

  const bool weights = HasState() && op->pointVSet && op->pointVPGet &&
                       op->pointVSet(op->state, nullptr, VMAP_WGHT, kWeightMap) != nullptr;
  DynamicArray<int> idx;
  DynamicArray<double> w;
  // Corners naming no input point are passed over.
  int last = corners.count - 1;
  while (last >= 0 && (corners.items[last] < 0 || corners.items[last] >= inPnts.count)) --last;
  for (int k = 0; k <= last; ++k) {
    const int c = corners.items[k];
    if (c < 0 || c >= inPnts.count) continue;
    double weight = 1.0;
    float value[kMapValueRoom] = {};
    if (weights && c < inPntIds.count && op->pointVPGet(op->state, inPntIds.items[c], nullptr, value))
      weight = value[0];
    const int p = Adopt(pts, table, inPnts, c);
    idx.Add(p, 8);
    w.Add(weight, 8);
    if (idx.count < 2 || !(weight < 0.0 || k == last)) continue;
    for (double& v : w) v = v == 0.0 ? kLeastLegacyWeight : std::fabs(v);
    cur->MoveSegBB(new NurbsSegment<double>(pts, idx, w, 3, false), 4);
    idx.Reset();
    w.Reset();
    // The corner that ended this segment starts the next one.
    if (k != last) {
      idx.Add(p, 8);
      w.Add(weight, 8);
    }
  }
  cur->RefreshClosed();
  return cur;
}

bool LwElements::WriteSegPnts(Points<double>& pts, const Container<BaseSegment<double>>& segs,
                              DynamicArray<st_GCoreVertex*>& ids, int step) {
  for (int s = 0; s < segs.count; ++s) {
    const BaseSegment<double>* seg = segs.items[s];
    if (!seg) return false;
    for (int j = 0; j < seg->Count(); ++j) {
      st_GCoreVertex* id = WritePnt(pts, seg->Pnt(j));
      if (!id) return false;
      ids.Add(id, step);
    }
  }
  return true;
}

st_GCorePolygon* LwElements::DrawNCur2(Points<double>& pts, Cur& cur) {
  if (!HasState() || !op->addPoly) return nullptr;
  const Container<BaseSegment<double>>& segs = cur.Seg();
  DynamicArray<st_GCoreVertex*> ids;
  if (!WriteSegPnts(pts, segs, ids, 16)) return nullptr;
  if (ids.count < 2) return nullptr;
  st_GCorePolygon* pol = op->addPoly(op->state, lwcode::kCUR2, nullptr, kCurveSurface, ids.count, ids.items);
  if (!pol) return nullptr;
  LWChunkString text;
  text.str.ReAllocMem(1024);
  LwNurbs::WriteCurveTags(op, pol, text, segs);
  if (cur.IsSketchColor()) drawSketchColor(pol, cur.SketchColor());
  return pol;
}

void LwElements::WriteCurs(Container<Cur>& curs, Points<double>& pts, DynamicArray<int>* list) {
  const int n = list ? list->count : curs.count;
  for (int k = 0; k < n; ++k) {
    const int i = list ? list->items[k] : k;
    if (i >= 0 && i < curs.count && curs.items[i]) DrawNCur2(pts, *curs.items[i]);
  }
}

// ---------------------------------------------------------------- surfaces

Surf<double>* LwElements::AcquireSurf(Points<double>& pts, int elem, DynamicArray<int>& table) {
  if (elem < 0 || elem >= inElems.count || elem >= inPolIds.count || !op || !op->polyTag) return nullptr;
  const IntListView corners = inElems[elem];
  StoredTexts t;
  if (!t.Read(op, inPolIds.items[elem])) return nullptr;
  // Points added or removed in the host since the surface was written.
  if (const char* check = op->polyTag(op->state, inPolIds.items[elem], kTagCHCK)) {
    LWChunkString c;
    c.AddString(check);
    std::uint32_t n = 0;
    if (!c.ReadCount(n) || n != static_cast<std::uint32_t>(corners.count)) return nullptr;
  }
  std::uint32_t kind = 0;
  if (!t.nurb.ReadCount(kind)) return nullptr;

  if (kind == 1) {
    std::uint32_t loops = 0;
    // Each loop's segment count takes a character of NURB.
    if (!t.nurb.ReadCount(loops) || loops > static_cast<std::uint32_t>(t.nurb.Left())) return nullptr;
    std::vector<Segs> read(loops);
    int cursor = 0;
    for (Segs& segs : read) {
      std::uint32_t count = 0;
      if (!t.nurb.ReadCount(count) || !ReadSegs(t, segs, count, corners, cursor, inPnts)) return nullptr;
    }
    GrowTable(table, inPnts.count);
    auto* s = new FSurf<double>(pts);
    s->SetElemSketchMat(elem, SketchColor(elem), -1);
    for (Segs& segs : read) {
      NurbsCurve<double>* loop = s->AddEmptyCurM(static_cast<int>(read.size()));
      for (auto& seg : segs) {
        Adopt(*seg, pts, table, inPnts);
        loop->MoveSegBB(seg.release(), static_cast<int>(segs.size()));
      }
      loop->RefreshClosed();
    }
    return s;
  }

  std::uint32_t nu = 0, nv = 0, du = 0, dv = 0;
  BKnot<double> ku, kv;
  if (!t.nurb.ReadCount(nu) || !t.nurb.ReadCount(nv)) return nullptr;
  // Each count alone too: an empty grid bounds neither.
  const std::uint64_t grid = std::uint64_t{nu} * nv;
  const std::uint32_t room = static_cast<std::uint32_t>(corners.count);
  if (nu > room || nv > room || grid > room || grid > static_cast<std::uint64_t>(t.weight.Left())) return nullptr;
  if (!t.knot.ReadCount(du) || !UsableDegree(du, nu) ||
      !ReadKnots(t.knot, ku, static_cast<int>(nu + du + 1), static_cast<int>(du)))
    return nullptr;
  if (!t.knot.ReadCount(dv) || !UsableDegree(dv, nv) ||
      !ReadKnots(t.knot, kv, static_cast<int>(nv + dv + 1), static_cast<int>(dv)))
    return nullptr;
  const int n = static_cast<int>(grid);
  DynamicArray<double> w(n);
  for (int k = 0; k < n; ++k) {
    const int c = corners.items[k];
    if (!t.weight.ReadReal(w.items[k]) || !UsableWeight(w.items[k]) || c < 0 || c >= inPnts.count) return nullptr;
  }

  GrowTable(table, inPnts.count);
  auto* ns = new NurbsSurface<double>(pts);
  ns->knotU = ku;
  ns->knotV = kv;
  ObjectGrid<PntPw<double>>& net = ns->net;
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, static_cast<int>(nu), static_cast<int>(nv));
  for (int a = 0; a < static_cast<int>(nu); ++a)
    for (int b = 0; b < static_cast<int>(nv); ++b) {
      const int k = a * static_cast<int>(nv) + b;
      const int c = corners.items[k];
      const int p = Adopt(pts, table, inPnts, c);
      net(a, b).AllocCpPnt(inPnts.items[c], p);
      net(a, b).ChangeWeight(w.items[k]);
    }
  ns->RefreshBox();
  ns->RefreshClosed();
  ns->AllocEdg();
  auto* s = new NSurf<double>(pts, ns);
  s->SetElemSketchMat(elem, SketchColor(elem), -1);
  return s;
}

void LwElements::WriteSurfaces(Container<Surf<double>>& surfs, Points<double>& pts) {
  for (int i = 0; i < surfs.count; ++i) {
    Surf<double>* s = surfs.items[i];
    if (!s) continue;
    if (s->IsFSurf()) {
      if (auto* f = dynamic_cast<FSurf<double>*>(s)) WriteFSurf(pts, *f);
    } else if (auto* g = dynamic_cast<NSurf<double>*>(s)) {
      WriteNSurf(pts, *g);
    }
  }
}

st_GCorePolygon* LwElements::WriteFSurf(Points<double>& pts, FSurf<double>& surf) {
  if (!HasState() || !op->addPoly) return nullptr;
  DynamicArray<st_GCoreVertex*> ids;
  DynamicArray<const Container<BaseSegment<double>>*> loops;
  for (int l = 0; l < surf.loops.count; ++l) {
    const NurbsCurve<double>* loop = surf.loops.items[l];
    if (!loop) continue;
    const Container<BaseSegment<double>>& segs = loop->Seg();
    if (!WriteSegPnts(pts, segs, ids, 32)) return nullptr;
    loops.Add(&segs, surf.loops.count);
  }
  if (ids.count < 3) return nullptr;
  st_GCorePolygon* pol = op->addPoly(op->state, lwcode::kQSUR, nullptr, nullptr, ids.count, ids.items);
  if (!pol) return nullptr;
  LWChunkString text;
  LwNurbs::WriteFlatTags(op, pol, text, loops, ids.count);
  if (surf.sketchColor != -1) drawSketchColor(pol, surf.sketchColor);
  DrawElemSurface(pol, surf.elemI, surf.material);
  return pol;
}

st_GCorePolygon* LwElements::WriteNSurf(Points<double>& pts, NSurf<double>& surf) {
  if (!surf.IsValid() || !HasState() || !op->addPoly) return nullptr;
  const NurbsSurface<double>& s = *surf.surf.Obj();
  const int nu = s.CountU(), nv = s.CountV();
  DynamicArray<st_GCoreVertex*> ids;
  for (int u = 0; u < nu; ++u)
    for (int v = 0; v < nv; ++v) {
      st_GCoreVertex* id = WritePnt(pts, s.GridPC(u, v).pnt);
      if (!id) return nullptr;
      ids.Add(id, nu * nv);
    }
  if (ids.count <= 2) return nullptr;
  st_GCorePolygon* pol = op->addPoly(op->state, lwcode::kQSUR, nullptr, nullptr, ids.count, ids.items);
  if (!pol) return nullptr;
  LWChunkString text;
  LwNurbs::WriteGridTags(op, pol, text, s);
  if (surf.sketchColor != -1) drawSketchColor(pol, surf.sketchColor);
  DrawElemSurface(pol, surf.elemI, surf.material);
  return pol;
}

// ---------------------------------------------------------- shape instances

const char* LwElements::ElemTag(int elem, unsigned int tag) const {
  if (elem < 0 || elem >= inPolIds.count || !op || !op->polyTag) return nullptr;
  return op->polyTag(op->state, inPolIds.items[elem], tag);
}

bool lwcode::ReadShpInstCorners(const char* text, Vec4<double>& out) {
  if (!text) return false;
  Vec4<double> v;
  int n = 0;
  if (std::sscanf(text, "%lf %lf %lf %lf%n", &v.x, &v.y, &v.z, &v.w, &n) != 4 || !RestIsBlank(text, n)) return false;
  out = v;
  return true;
}

e_LibType lwcode::ReadShpInstLibType(const char* text) {
  int v = 0, n = 0;
  if (!text || std::sscanf(text, "%d%n", &v, &n) != 1 || !RestIsBlank(text, n)) return e_LibType(0);
  return e_LibType(NonNegRem(v, kLibTypeCount));
}

bool LwElements::acquireShpInstCornAngles(int elem, Vec4<double>& out) const {
  return lwcode::ReadShpInstCorners(ElemTag(elem, kSCOR), out);
}

e_LibType LwElements::acquireShpInstLibType(int elem) const { return lwcode::ReadShpInstLibType(ElemTag(elem, kSLIB)); }

void LwElements::acquireShpCollType(ShpInst& inst, int elem) const {
  const char* text = ElemTag(elem, kSCOT);
  if (!text) return;
  int type = 0, n = 0;
  double factor = 1.0;
  if (std::sscanf(text, "%d %lf%n", &type, &factor, &n) != 2 || !RestIsBlank(text, n)) {
    inst.colType = 0;
    inst.colScale = 1.0;
    return;
  }
  inst.colType = NonNegRem(type, 4);
  inst.colScale = factor;
}

ShpInst* LwElements::acquireShpInst(int elem) {
  if (elem < 0 || elem >= inElems.count || elem >= inPolIds.count) return nullptr;
  Vec4<double> corners;
  const bool hasCorners = acquireShpInstCornAngles(elem, corners);
  const e_LibType type = acquireShpInstLibType(elem);
  DynamicArray<int> points;
  for (int p : inElems[elem]) points.Add(p, inElems.Size(elem));
  ShpInst* inst = new ShpInst(inPnts, points, elem, hasCorners ? &corners : nullptr, type,
                              ElemTag(elem, kSDIR), ElemTag(elem, kPART));
  acquireShpCollType(*inst, elem);
  return inst;
}

st_GCorePolygon* LwElements::WriteShpInst(ShpInst& inst) {
  if (!HasState() || !op->addPoly) return nullptr;
  CSys<double> cs = inst.placement;
  cs.Scale2(inst.size);
  DynamicArray<st_GCoreVertex*> ids;
  const Vec3<double> corners[4] = {cs.origin, cs.origin + cs.I, cs.origin + cs.J, cs.origin + cs.K};
  for (const Vec3<double>& p : corners) {
    st_GCoreVertex* id = WritePnt(p);
    if (!id) return nullptr;
    ids.Add(id, 4 + inst.pnts.count);
  }
  for (int k = 0; k < inst.pnts.count; ++k) {
    st_GCoreVertex* id = WritePnt(inst.pnts.items[k]);
    if (!id) return nullptr;
    ids.Add(id, 4 + inst.pnts.count);
  }
  st_GCorePolygon* pol = op->addPoly(op->state, lwcode::kSHP3, nullptr, nullptr, ids.count, ids.items);
  if (!pol || !op->polTag) return pol;
  op->polTag(op->state, pol, kSDIR, inst.libDir.Text());
  op->polTag(op->state, pol, kPART, inst.libPart.Text());
  op->polTag(op->state, pol, kSLIB, Format("%d", static_cast<int>(inst.libType)).c_str());
  if (ShpInst::UsesCorners(inst.libType))
    op->polTag(op->state, pol, kSCOR,
               Format("%lf %lf %lf %lf", inst.corners.x, inst.corners.y, inst.corners.z, inst.corners.w).c_str());
  if (inst.colType != 0) op->polTag(op->state, pol, kSCOT, Format("%d %lf", static_cast<int>(inst.colType), inst.colScale).c_str());
  return pol;
}
