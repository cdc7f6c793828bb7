// The mirror's stored geometry beyond faces: placed library shapes (SHP3
// polygons) read into instances and written back with their tags.

#include "bridge/LwElements.h"

#include "geometry/mesh/ShpInst.h"

#include <cstdio>
#include <string>

namespace {

constexpr unsigned int kSDIR = SDK_ID4('S', 'D', 'I', 'R');
constexpr unsigned int kPART = SDK_ID4('P', 'A', 'R', 'T');
constexpr unsigned int kSLIB = SDK_ID4('S', 'L', 'I', 'B');
constexpr unsigned int kSCOR = SDK_ID4('S', 'C', 'O', 'R');
constexpr unsigned int kSCOT = SDK_ID4('S', 'C', 'O', 'T');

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

}  // namespace

const char* LwElements::ElemTag(int elem, unsigned int tag) const {
  if (elem < 0 || elem >= inPolIds.count || !op || !op->polyTag) return nullptr;
  return op->polyTag(op->state, inPolIds.items[elem], tag);
}

bool LwElements::acquireShpInstCornAngles(int elem, Vec4<double>& out) const {
  const char* text = ElemTag(elem, kSCOR);
  if (!text) return false;
  Vec4<double> v;
  int n = 0;
  if (std::sscanf(text, "%lf %lf %lf %lf%n", &v.x, &v.y, &v.z, &v.w, &n) != 4 || !RestIsBlank(text, n)) return false;
  out = v;
  return true;
}

e_LibType LwElements::acquireShpInstLibType(int elem) const {
  const char* text = ElemTag(elem, kSLIB);
  int v = 0, n = 0;
  if (!text || std::sscanf(text, "%d%n", &v, &n) != 1 || !RestIsBlank(text, n)) return e_LibType(0);
  return e_LibType(NonNegRem(v, kLibTypeCount));
}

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
  if (elem < 0 || elem >= inElems.count || elem >= inPolIds.count || !inElems.items[elem]) return nullptr;
  Vec4<double> corners;
  const bool hasCorners = acquireShpInstCornAngles(elem, corners);
  const e_LibType type = acquireShpInstLibType(elem);
  ShpInst* inst = new ShpInst(inPnts, *inElems.items[elem], elem, hasCorners ? &corners : nullptr, type,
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
