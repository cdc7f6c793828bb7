#include "bridge/NurbCurveType.h"

#include <cstring>
#include <new>

#include "bridge/LWChunkString.h"
#include "bridge/LwPol.h"
#include "bridge/PackedNumbers.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/StoredScalar.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/TypeAccessLWPol.h"
#include "host/ModuleGlobals.h"
#include "options/OptLeg.h"

namespace {

constexpr int kDefaultDivisions = 16;
constexpr int kMaxDivisions = 256;

// Characters of a text not yet read.
int Left(const LWChunkString& t) { return t.str.count > 0 ? t.str.count - 1 - t.pos : 0; }

bool ReadCount(LWChunkString& t, std::uint32_t& v) { return ReadPackedCount(t, t.pos, v); }
bool ReadReal(LWChunkString& t, double& v) { return ReadPackedReal(t, t.pos, v); }

bool HasVertexAccess(const st_LWPolygonTypeAccess* access) {
  return access && access->vertexCount && access->vertexAt && access->vertexPos;
}

// The homogeneous control point of a vertex and a stored weight, in the
// single precision the checksum is defined in (the double reader widens
// the same values).
Vec4<float> WeightedVertex(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, int index,
                           double weight) {
  float pos[3] = {0, 0, 0};
  access->vertexPos(access->data, access->vertexAt(access->data, polygon, index), pos);
  const float w = NarrowStored<float>(weight);
  return {pos[0] * w, pos[1] * w, pos[2] * w, w};
}

template <class T>
void Append(NurbsCurve<T>& curve, NurbsSegment<T>* seg, int expected) {
  Container<BaseSegment<T>>& segs = curve.SegM();
  segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, seg, expected);
}

}  // namespace

int NurbCurveDivisions() {
  const OptLeg* o = options.Obj();
  if (!o) return kDefaultDivisions;
  const int n = o->NurbsDivisions;
  return n < 1 ? 1 : n > kMaxDivisions ? kMaxDivisions : n;
}

template <class T>
bool ScanPolygonNCUR2(NurbsCurve<T>& curve, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access) {
  if (!HasVertexAccess(access)) return false;
  const int vertices = access->vertexCount(access->data, polygon);
  if (vertices < 2) return false;

  TypeAccessLWPol reader(access);
  LWChunkString nurb, knot, weight;
  if (!LwPol::ReadPolTag(nurb, reader, polygon, 0, 0, kTagNURB, kChainNURB) ||
      !LwPol::ReadPolTag(knot, reader, polygon, 0, 0, kTagNKNT, kChainNKNT) ||
      !LwPol::ReadPolTag(weight, reader, polygon, 0, 0, kTagNWGT, kChainNWGT))
    return false;

  std::uint32_t segCount = 0;
  // Every segment takes two vertices at least (its degree is below its
  // control-point count), so a larger count cannot be met.
  if (!ReadCount(nurb, segCount) || segCount == 0 ||
      segCount > static_cast<std::uint32_t>(vertices / 2)) {
    curve.Reset();
    return false;
  }
  int vertex = 0;
  for (std::uint32_t s = 0; s < segCount; ++s) {
    std::uint32_t p = 0, d = 0;
    const int room = vertices - vertex;
    // Sizes are checked against the vertices and the characters left (one
    // at least per knot and per weight) before anything is allocated.
    if (!ReadCount(nurb, p) || !ReadCount(knot, d) || d < 1 || d > 3 || d >= p ||
        p > static_cast<std::uint32_t>(room) || static_cast<int>(p + d + 1) > Left(knot) ||
        static_cast<int>(p) > Left(weight)) {
      curve.Reset();
      return false;
    }
    const int points = static_cast<int>(p);
    const int knots = points + static_cast<int>(d) + 1;
    auto* seg = new NurbsSegment<T>();
    bool ok = true;
    seg->knot.ReAlloc(knots);
    seg->knot.degree = static_cast<std::int32_t>(d);
    for (int i = 0; ok && i < knots; ++i) {
      double v = 0;
      ok = ReadReal(knot, v);
      if (ok) seg->knot.items[i] = NarrowStored<T>(v);
    }
    // Knots that are not finite or that decrease would keep the span search
    // from ending; empty end spans give 0/0 basis values.
    ok = ok && seg->knot.IsSoundKnot();
    if (ok) seg->cp.Alloc(points);
    for (int i = 0; ok && i < points; ++i) {
      double w = 0;
      ok = ReadReal(weight, w);
      if (!ok) break;
      const Vec4<float> pw = WeightedVertex(access, polygon, vertex++, w);
      seg->cp.items[i].pw = Vec4<T>{static_cast<T>(pw.x), static_cast<T>(pw.y), static_cast<T>(pw.z),
                                    static_cast<T>(pw.w)};
      seg->RefreshClosed();
    }
    if (!ok) {
      delete seg;
      curve.Reset();
      return false;
    }
    Append(curve, seg, static_cast<int>(segCount));
  }
  return true;
}

template bool ScanPolygonNCUR2<float>(NurbsCurve<float>&, st_GCorePolygon*, st_LWPolygonTypeAccess*);
template bool ScanPolygonNCUR2<double>(NurbsCurve<double>&, st_GCorePolygon*, st_LWPolygonTypeAccess*);

// ------------------------------------------------------------ type data

st_NurbCurveInstance2::st_NurbCurveInstance2() { table.ResizeAndRehash(1024); }

st_NurbCurveInstance2::~st_NurbCurveInstance2() = default;

VectorArray<Vec3<float>, float>* st_NurbCurveInstance2::GetMesh(st_LWPolygonTypeAccess* access,
                                                                 st_GCorePolygon* polygon) {
  if (auto* found = table.FindP(Key(polygon))) {
    NurbsCurvePolygonDesc& d = found->value;
    if (d.mesh.count == 0) DrawMesh(d.mesh, d.checksum, access, polygon);
    return &d.mesh;
  }
  auto* entry = new Pair<Key, NurbsCurvePolygonDesc>();
  entry->key = Key(polygon);
  if (!table.Move(entry, 1)) {
    delete entry;
    return nullptr;
  }
  DrawMesh(entry->value.mesh, entry->value.checksum, access, polygon);
  return &entry->value.mesh;
}

void st_NurbCurveInstance2::DrawMesh(VectorArray<Vec3<float>, float>& mesh, std::uint32_t& checksum,
                                     st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon) {
  mesh.Reset();
  checksum = 0;
  Points<float> points;
  NurbsCurve<float> curve(points);
  ScanPolygonNCUR2<float>(curve, polygon, access);
  BaseSegment<float>::CalcIsoDivPoints(mesh, curve.Seg(), NurbCurveDivisions(), false, true);
  curve.WangSumF32_Pw(checksum);
}

bool st_NurbCurveInstance2::IsValid(const NurbsCurvePolygonDesc& desc, st_LWPolygonTypeAccess* access,
                                    st_GCorePolygon* polygon) {
  if (!HasVertexAccess(access)) return false;
  const int vertices = access->vertexCount(access->data, polygon);
  if (vertices < 2) return true;
  TypeAccessLWPol reader(access);
  LWChunkString nurb, weight;
  if (!LwPol::ReadPolTag(nurb, reader, polygon, 0, 0, kTagNURB, kChainNURB) ||
      !LwPol::ReadPolTag(weight, reader, polygon, 0, 0, kTagNWGT, kChainNWGT))
    return false;
  std::uint32_t segCount = 0;
  if (!ReadCount(nurb, segCount)) return false;
  if (segCount == 0) return true;
  // Each segment's count takes a character of NURB.
  if (segCount > static_cast<std::uint32_t>(Left(nurb))) return false;
  std::uint32_t sum = 0;
  int vertex = 0;
  for (std::uint32_t s = 0; s < segCount; ++s) {
    std::uint32_t p = 0;
    if (!ReadCount(nurb, p) || p > static_cast<std::uint32_t>(vertices - vertex)) return false;
    for (std::uint32_t i = 0; i < p; ++i) {
      double w = 0;
      if (!ReadReal(weight, w)) return false;
      WeightedVertex(access, polygon, vertex++, w).WangSumF32(sum);
    }
  }
  return sum == desc.checksum;
}

bool st_NurbCurveInstance2::CheckAndMarkForRefresh(st_LWPolygonTypeAccess* access,
                                                   st_GCorePolygon* polygon) {
  if (table.slots.count <= 0) return true;
  auto* found = table.FindP(Key(polygon));
  if (!found) return true;
  if (IsValid(found->value, access, polygon)) return false;
  found->value.mesh.Reset();
  return true;
}

// ------------------------------------------------------------- the server

namespace {

const char* const kDescription = "Nurbs curve definition Plugin";

}  // namespace

int Activate_q_NurbCurveType2(int version, GlobalFunc* global, void* local, void*) {
  if (version != POLYGON_HANDLER_VERSION) return ACTIVATE_BAD_VERSION;
  if (auto* funcs = static_cast<st_LWInstanceFuncs*>(local)) {
    funcs->create = &NurbCurveCreate;
    funcs->destroy = &NurbCurveDestroy;
    funcs->copy = &NurbCurveCopy;
    funcs->load = &NurbCurveLoad;
    funcs->save = &NurbCurveSave;
    funcs->describe = &NurbCurveDescribe;
  }
  globalm = global;
  return ACTIVATE_OK;
}

void* NurbCurveCreate(void*, void*, const char**) {
  auto* record = new (std::nothrow) st_LWPolygonHandler();
  if (!record) return nullptr;
  record->type = kPolyCUR2;
  record->flags = 4;
  record->display = &NurbCurve_Display;
  record->genMesh = &NurbCurve_GenMesh;
  record->tstMesh = &NurbCurve_TstMesh;
  record->alloc = &NurbCurve_Alloc;
  record->free = &NurbCurve_Free;
  record->update = &NurbCurve_Update;
  return record;
}

void NurbCurveDestroy(void* instance) { delete static_cast<st_LWPolygonHandler*>(instance); }

const char* NurbCurveCopy(void* to, void* from) {
  if (to && from) std::memcpy(to, from, sizeof(st_LWPolygonHandler));
  return nullptr;
}

const char* NurbCurveLoad(void*, st_LWLoadState*) { return nullptr; }

const char* NurbCurveSave(void*, st_LWSaveState*) { return nullptr; }

const char* NurbCurveDescribe(void*) { return kDescription; }

void* NurbCurve_Alloc(st_LWPolygonTypeAccess*) {
  try {
    return new st_NurbCurveInstance2();
  } catch (...) {
    return nullptr;
  }
}

void NurbCurve_Free(void* data) { delete static_cast<st_NurbCurveInstance2*>(data); }

void NurbCurve_Display(void* data, st_GCorePolygon* polygon, st_LWPtypeWireDrawAccess* wire,
                       st_LWPolygonTypeAccess* access) {
  if (!data || !wire || !wire->moveTo || !wire->lineTo) return;
  try {
    const VectorArray<Vec3<float>, float>* mesh =
        static_cast<st_NurbCurveInstance2*>(data)->GetMesh(access, polygon);
    if (!mesh || mesh->count <= 0) return;
    for (int i = 0; i < mesh->count; ++i) {
      const Vec3<float>& v = mesh->items[i];
      const float pos[3] = {v.x, v.y, v.z};
      if (i == 0)
        wire->moveTo(wire->data, pos, 0);
      else
        wire->lineTo(wire->data, pos, 0);
    }
  } catch (...) {
  }
}

int NurbCurve_GenMesh(void*, st_GCorePolygon*, st_LWGPolMeshInfo*, st_LWPolygonTypeAccess*) {
  return 0;
}

int NurbCurve_TstMesh(void* data, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access) {
  if (!data) return 1;
  try {
    static_cast<st_NurbCurveInstance2*>(data)->CheckAndMarkForRefresh(access, polygon);
  } catch (...) {
  }
  return 1;
}

int NurbCurve_Update(void*, int, int, st_LWPolygonTypeAccess*) { return 0; }
