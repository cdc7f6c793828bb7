/*
 * Builds a float mesh from a host polygon's tags and vertices, keeps it in a table under the
 * polygon's handle, and hands it to the host's wire drawing and render callbacks. Both ask
 * GetMesh, which returns the cached mesh or has AllocMesh parse the tags. The mesh test never
 * builds: it recomputes the checksum of the weighted control points and drops a mesh whose stored
 * sum differs, so that the next request rebuilds it. AllocMesh and IsValid must therefore fold the
 * same values in the same order, or unchanged polygons would be rebuilt after each test.
 */
#include "bridge/NurbSurfaceType.h"

#include <cstring>

#include "bridge/LWChunkString.h"
#include "bridge/LwPol.h"
#include "bridge/NurbCurveType.h"
#include "bridge/NurbsPolygonType.h"
#include "foundation/containers/GridStorage.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/StoredScalar.h"
#include "geometry/mesh/Points.h"
#include "geometry/nurbs/NurbsFreeze.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"

namespace {

// GenMesh reinterprets the point and normal arrays as plain floats; padding in Vec3 would shift
// every triple after the first.
static_assert(sizeof(Vec3<float>) == 3 * sizeof(float), "render meshes hand over float triples");

// Where a polygon's CHCK count stands against its vertices.
enum class Check { kMissing, kMatches, kDiffers };

// A CHCK that is present but unreadable counts as kDiffers, not kMissing. The callers treat the
// two apart: AllocMesh goes on without CHCK, while IsValid insists on kMatches.
Check ReadCheck(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, int vertices) {
  const char* text = access->polyTag ? access->polyTag(access->data, polygon, kTagCHCK) : nullptr;
  if (!text) return Check::kMissing;
  LWChunkString c;
  c.AddString(text);
  std::uint32_t n = 0;
  return c.ReadCount(n) && n == static_cast<std::uint32_t>(vertices) ? Check::kMatches : Check::kDiffers;
}

// n knots of degree d, narrowed to floats: finite, never decreasing, end
// spans not empty.
bool ReadKnots(LWChunkString& t, BKnot<float>& k, int n, int d) {
  // The text left bounds n before the array is sized, so a short tag cannot ask for a long knot
  // vector.
  if (n > t.Left()) return false;
  k.ReAlloc(n);
  k.degree = d;
  for (int i = 0; i < n; ++i) {
    double v = 0;
    if (!t.ReadReal(v)) return false;
    k.items[i] = NarrowStored<float>(v);
  }
  // Tested on the narrowed floats, since those are what the mesher works with.
  return k.IsSoundKnot();
}

// A direction of count control points and degree d has count + d + 1 knots: 3 points of degree 2
// need 6. Degree 3 over 3 points fails d < count.
bool ReadDegreeAndKnots(LWChunkString& t, BKnot<float>& k, std::uint32_t count) {
  std::uint32_t d = 0;
  return t.ReadCount(d) && d >= 1 && d <= 3 && d < count &&
         ReadKnots(t, k, static_cast<int>(count + d + 1), static_cast<int>(d));
}

// An unclamped knot vector: its first knot differs from the one at the
// degree.
bool IsClosedKnot(const BKnot<float>& k) { return !(k.items[0] == k.items[k.degree]); }

}  // namespace

NurbsSurfacePolygonDesc::NurbsSurfacePolygonDesc() { mesh = new NurbsFreeze<float>(); }

// Defined here because the header only forward-declares NurbsFreeze, and deleting the mesh needs
// the complete type.
NurbsSurfacePolygonDesc::~NurbsSurfacePolygonDesc() = default;

// ------------------------------------------------------------ type data

st_NurbSurfaceInstance::st_NurbSurfaceInstance() { table.ResizeAndRehash(1024); }

st_NurbSurfaceInstance::~st_NurbSurfaceInstance() = default;

// An entry whose mesh was dropped is refilled in place. A mesh that came out empty still counts as
// cached, so an unreadable polygon is not parsed again until a mesh test drops its mesh.
NurbsFreeze<float>* st_NurbSurfaceInstance::GetMesh(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon) {
  // Has to come before AllocMesh, which takes the division count from the options.
  LoadOptionsForDisplay();
  if (auto* found = table.FindP(Key(polygon))) {
    NurbsSurfacePolygonDesc& d = found->value;
    if (!d.mesh.Obj()) {
      d.mesh = new NurbsFreeze<float>();
      AllocMesh(*d.mesh, d.checksum, access, polygon);
    }
    return d.mesh.Obj();
  }
  auto* entry = new Pair<Key, NurbsSurfacePolygonDesc>();
  entry->key = Key(polygon);
  // On success the table owns the pair, which is filled below through the same pointer; on failure
  // it is still ours to delete.
  if (!table.Move(entry, 1)) {
    delete entry;
    return nullptr;
  }
  AllocMesh(*entry->value.mesh, entry->value.checksum, access, polygon);
  return entry->value.mesh.Obj();
}

// The mesh is touched only by the final AllocFSurf or AllocNSurf, so each earlier return leaves it
// empty. The checksum is 0 on such a return, or the sum of the loops already folded.
void st_NurbSurfaceInstance::AllocMesh(NurbsFreeze<float>& mesh, std::uint32_t& checksum,
                                       st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon) {
  // IsValid sums from 0 too, so a rebuild must not continue from the previous sum.
  checksum = 0;
  if (!HasVertexAccess(access)) return;
  const int vertices = access->vertexCount(access->data, polygon);
  PolygonTypeTexts t;
  if (!t.Read(access, polygon)) return;
  // Without CHCK the surface is read as far as its vertices go.
  if (ReadCheck(access, polygon, vertices) == Check::kDiffers) return;
  std::uint32_t kind = 0;
  if (!t.nurb.ReadCount(kind)) return;
  const int divisions = NurbsDisplayDivisions();
  // The curves and the surface are constructed on a point set; this one stays empty and is
  // declared first so that it outlives them.
  Points<float> none;

  if (kind == 1) {
    std::uint32_t loops = 0;
    // Each loop's segment count takes a character of NURB.
    if (!t.nurb.ReadCount(loops) || loops > static_cast<std::uint32_t>(t.nurb.Left())) return;
    Container<NurbsCurve<float>> curves;
    int vertex = 0;
    for (std::uint32_t l = 0; l < loops; ++l) {
      // Handed to the container at once, so that the early returns below free it.
      auto* c = new NurbsCurve<float>(none);
      curves.items = MoveItemToCont(curves.items, curves.count, curves.capacity, c, static_cast<int>(loops));
      std::uint32_t segs = 0;
      // Every segment takes two vertices at least.
      if (!t.nurb.ReadCount(segs) || segs > static_cast<std::uint32_t>((vertices - vertex) / 2)) return;
      for (std::uint32_t s = 0; s < segs; ++s)
        if (!ScanPolygonSeg(*c, t, access, polygon, vertices, vertex, static_cast<int>(segs))) return;
      c->WangSumF32_Pw(checksum);
    }
    // With no loops the mesh stays empty and the checksum 0, which IsValid accepts, so it is not
    // rebuilt.
    if (curves.count > 0) mesh.AllocFSurf(curves, divisions, true, true);
    return;
  }

  std::uint32_t nu = 0, nv = 0;
  if (!t.nurb.ReadCount(nu) || !t.nurb.ReadCount(nv)) return;
  // Each count alone too: an empty grid bounds neither.
  const std::uint64_t grid = std::uint64_t{nu} * nv;
  // A negative vertex count becomes 0 here instead of a huge unsigned number.
  const std::uint64_t room = vertices > 0 ? static_cast<std::uint64_t>(vertices) : 0;
  if (nu > room || nv > room || grid > room || grid > static_cast<std::uint64_t>(t.weight.Left())) return;
  NurbsSurface<float> s(none);
  // U comes before V in the same text; the second call starts where the first stopped.
  if (!ReadDegreeAndKnots(t.knot, s.knotU, nu) || !ReadDegreeAndKnots(t.knot, s.knotV, nv)) return;
  ObjectGrid<PntPw<float>>& net = s.net;
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, static_cast<int>(nu), static_cast<int>(nv));
  for (int a = 0; a < static_cast<int>(nu); ++a)
    for (int b = 0; b < static_cast<int>(nv); ++b) {
      double w = 0;
      if (!t.weight.ReadReal(w)) return;
      // V runs fastest, in the vertices as in the weights: in a 3 x 3 grid net(1, 1) is vertex 1 *
      // 3 + 1 = 4.
      net(a, b).pw = WeightedVertex(access, polygon, a * static_cast<int>(nv) + b, w);
    }
  // Knots 0 0 0 1 1 1 of degree 2 compare knot 0 with knot 2, both 0: open. Knots 0 to 7 of degree
  // 3 compare 0 with 3: closed.
  s.closedU = IsClosedKnot(s.knotU);
  s.closedV = IsClosedKnot(s.knotV);
  s.WangSumF32(checksum);
  mesh.AllocNSurf(s, divisions, true, true);
}

bool st_NurbSurfaceInstance::IsValid(const NurbsSurfacePolygonDesc& desc, st_LWPolygonTypeAccess* access,
                                     st_GCorePolygon* polygon) {
  if (!HasVertexAccess(access)) return false;
  const int vertices = access->vertexCount(access->data, polygon);
  PolygonTypeTexts t;
  // The false leaves out the knots, which the comparison does not use.
  if (!t.Read(access, polygon, false)) return false;
  if (ReadCheck(access, polygon, vertices) != Check::kMatches) return false;
  std::uint32_t kind = 0, sum = 0;
  int vertex = 0;
  // Folds the next n control points; false past the vertices or on a
  // malformed weight.
  auto fold = [&](std::uint64_t n) {
    // n is 64 bits wide so that a grid's nu * nv arrives here unclipped; this test also keeps
    // vertex from passing vertices.
    if (n > static_cast<std::uint64_t>(vertices - vertex)) return false;
    for (std::uint64_t i = 0; i < n; ++i) {
      double w = 0;
      if (!t.weight.ReadReal(w)) return false;
      WeightedVertex(access, polygon, vertex++, w).WangSumF32(sum);
    }
    return true;
  };
  if (!t.nurb.ReadCount(kind)) return false;
  if (kind == 1) {
    std::uint32_t loops = 0;
    if (!t.nurb.ReadCount(loops) || loops > static_cast<std::uint32_t>(t.nurb.Left())) return false;
    for (std::uint32_t l = 0; l < loops; ++l) {
      std::uint32_t segs = 0;
      // Each segment has its own point count in NURB, so the text left bounds the segments here;
      // fold then checks the vertices.
      if (!t.nurb.ReadCount(segs) || segs > static_cast<std::uint32_t>(t.nurb.Left())) return false;
      for (std::uint32_t s = 0; s < segs; ++s) {
        std::uint32_t p = 0;
        if (!t.nurb.ReadCount(p) || !fold(p)) return false;
      }
    }
  } else {
    std::uint32_t nu = 0, nv = 0;
    if (!t.nurb.ReadCount(nu) || !t.nurb.ReadCount(nv) || !fold(std::uint64_t{nu} * nv)) return false;
  }
  return sum == desc.checksum;
}

// Only the mesh is dropped; the entry keeps its old checksum until GetMesh refills it. If an edit
// is undone before that, the sum matches again and the answer is false although there is no mesh,
// which GetMesh then builds.
bool st_NurbSurfaceInstance::CheckAndMarkForRefresh(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon) {
  if (table.slots.count <= 0) return true;
  auto* found = table.FindP(Key(polygon));
  if (!found) return true;
  if (IsValid(found->value, access, polygon)) return false;
  found->value.mesh.ResetObj();
  return true;
}

// ------------------------------------------------------------- the server

int Activate_q_NurbSurfaceType(int version, GlobalFunc* global, void* local, void*) {
  st_LWInstanceFuncs funcs{};
  funcs.create = &NurbSurfaceCreate;
  funcs.destroy = &NurbSurfaceDestroy;
  funcs.copy = &NurbSurfaceCopy;
  funcs.load = &NurbSurfaceLoad;
  funcs.save = &NurbSurfaceSave;
  funcs.describe = &NurbSurfaceDescribe;
  return ActivatePolygonHandler(version, global, local, funcs);
}

void* NurbSurfaceCreate(void*, void*, const char**) {
  st_LWPolygonHandler values{};
  values.type = kPolyQSUR;
  values.flags = 1;
  values.display = &NurbSurface_Display;
  values.genMesh = &NurbSurface_GenMesh;
  values.tstMesh = &NurbSurface_TstMesh;
  values.alloc = &NurbSurface_Alloc;
  values.free = &NurbSurface_Free;
  values.update = &NurbSurface_Update;
  return NewPolygonHandler(values);
}

// The record is the same host record as the curve type's.
void NurbSurfaceDestroy(void* instance) { NurbCurveDestroy(instance); }

const char* NurbSurfaceCopy(void* to, void* from) { return NurbCurveCopy(to, from); }

const char* NurbSurfaceLoad(void*, st_LWLoadState*) { return nullptr; }

// Null reports no error. The handler has nothing of its own to store, since the surface lives in
// the polygon's tags.
const char* NurbSurfaceSave(void*, st_LWSaveState*) { return nullptr; }

const char* NurbSurfaceDescribe(void*) { return "Nurbs surface definition Plugin"; }

// No exception may reach the host, so a failed allocation answers null, which the display, mesh
// and test callbacks check for.
void* NurbSurface_Alloc(st_LWPolygonTypeAccess*) {
  try {
    return new st_NurbSurfaceInstance();
  } catch (...) {
    return nullptr;
  }
}

void NurbSurface_Free(void* data) { delete static_cast<st_NurbSurfaceInstance*>(data); }

void NurbSurface_Display(void* data, st_GCorePolygon* polygon, st_LWPtypeWireDrawAccess* wire,
                         st_LWPolygonTypeAccess* access) {
  if (!data || !wire || !wire->moveTo || !wire->lineTo) return;
  try {
    const NurbsFreeze<float>* mesh = static_cast<st_NurbSurfaceInstance*>(data)->GetMesh(access, polygon);
    if (!mesh) return;
    for (int l = 0; l < mesh->outlines.count; ++l) {
      const DynamicArray<int>* line = mesh->outlines.items[l];
      if (!line) continue;
      // A flag rather than k == 0: when leading indices are skipped, the polyline must still open
      // with moveTo.
      bool first = true;
      for (int k = 0; k < line->count; ++k) {
        const int i = line->items[k];
        if (i < 0 || i >= mesh->pnts.count) continue;
        const Vec3<float>& v = mesh->pnts.items[i];
        const float pos[3] = {v.x, v.y, v.z};
        if (first)
          wire->moveTo(wire->data, pos, 0);
        else
          wire->lineTo(wire->data, pos, 0);
        first = false;
      }
    }
  } catch (...) {
  }
}

int NurbSurface_GenMesh(void* data, st_GCorePolygon* polygon, st_LWGPolMeshInfo* info,
                        st_LWPolygonTypeAccess* access) {
  if (!info) return 0;
  *info = st_LWGPolMeshInfo{};
  if (!data) return 0;
  try {
    const NurbsFreeze<float>* m = static_cast<st_NurbSurfaceInstance*>(data)->GetMesh(access, polygon);
    // polSize is tested first because it divides; the quotient counts whole polygons only.
    if (!m || m->polSize <= 0 || m->pols.count / m->polSize == 0) return 0;
    info->vertsPerPoly = m->polSize;
    info->polyCount = m->pols.count / m->polSize;
    info->pointCount = m->pnts.count;
    info->points = reinterpret_cast<const float*>(m->pnts.items);
    info->polys = m->pols.items;
    info->normals = m->norms.count == m->pnts.count ? reinterpret_cast<const float*>(m->norms.items) : nullptr;
    // Weights go out only when both arrays hold weightCnt entries for each point: 33 x 33 points
    // with 4 weights need 4356 in each.
    const bool weights = m->weightCnt > 0 && m->srcI.count == m->weightCnt * m->pnts.count &&
                         m->srcW.count == m->srcI.count;
    info->weightsPerPoint = weights ? m->weightCnt : 0;
    info->weightIndices = weights ? m->srcI.items : nullptr;
    info->weights = weights ? m->srcW.items : nullptr;
  } catch (...) {
    *info = st_LWGPolMeshInfo{};
  }
  return 0;
}

// Answers 1 whatever the check finds; its effect is the dropped mesh, which the next display or
// render request rebuilds.
int NurbSurface_TstMesh(void* data, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access) {
  if (!data) return 1;
  try {
    static_cast<st_NurbSurfaceInstance*>(data)->CheckAndMarkForRefresh(access, polygon);
  } catch (...) {
  }
  return 1;
}

int NurbSurface_Update(void*, int, int, st_LWPolygonTypeAccess*) { return 0; }
