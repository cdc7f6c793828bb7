/*
 * Turns a polygon's first four vertices and its texts into a buffered triangle mesh and answers
 * the host's polygon callbacks from it. Display and mesh requests both go through
 * GetBufferedInstMesh, which finds the polygon by its handle, tests the stored mesh and calls
 * LoadInstance when it no longer fits. LoadInstance works out the placement and lets the installed
 * hook fill a temporary polygon set, which LoadShape3D flattens into float and int arrays. The
 * container's three arrays run in parallel, so adding or dropping an entry must touch all of them.
 * A fetch sets the used flag that the next RefreshBuffer reads and clears.
 */
#include "bridge/InstanceType.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "bridge/LwElements.h"
#include "bridge/NurbCurveType.h"
#include "bridge/NurbsPolygonType.h"
#include "foundation/math/PlanarPredicates.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/ShpInst.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"

InstanceShapeLoadFn instanceShapeLoad = nullptr;

namespace {

constexpr std::uint32_t kPolySHP3 = lwcode::kSHP3;

// The position of vertex index of the polygon, as the host keeps it.
void VertexPos(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, int index, float out[3]) {
  // Zeroed first, so the caller reads a defined position even if the host call leaves out
  // unwritten.
  out[0] = out[1] = out[2] = 0;
  access->vertexPos(access->data, access->vertexAt(access->data, polygon, index), out);
}

const char* PolyText(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, unsigned int tag) {
  // The host's tag function is optional; without it each text counts as absent, and LoadInstance
  // then gives no mesh.
  return access->polyTag ? access->polyTag(access->data, polygon, tag) : nullptr;
}

Vec3<float> ToFloat(const Vec3<double>& v) {
  return Vec3<float>(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

void AddTriple(DynamicArray<float>& out, const Vec3<double>& v, int step) {
  out.Add(static_cast<float>(v.x), step);
  out.Add(static_cast<float>(v.y), step);
  out.Add(static_cast<float>(v.z), step);
}

}  // namespace

// ------------------------------------------------------------ type data

LWMesh* InstancesContainer::GetBufferedInstMesh(st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access) {
  if (!options.Obj()) return nullptr;
  LoadOptionsForDisplay();
  for (int i = 0; i < handles.count; ++i) {
    if (handles.items[i] != polygon) continue;
    // Set before the validity test, so a polygon whose shape fails to load also keeps its entry
    // through the next refresh.
    used.items[i] = true;
    if (!CheckMeshValidity(polygon, access, meshes.items[i])) {
      // Loaded before the old mesh is deleted: if loading throws, the entry still owns a live
      // mesh. A null result is stored too; it fails the validity test at the next fetch, which
      // tries the load again.
      LWMesh* fresh = LoadInstance(polygon, access);
      delete meshes.items[i];
      meshes.items[i] = fresh;
    }
    return meshes.items[i];
  }
  LWMesh* mesh = LoadInstance(polygon, access);
  handles.Add(polygon, 64);
  used.Add(true, 64);
  meshes.items = MoveItemToCont(meshes.items, meshes.count, meshes.capacity, mesh, 64);
  return mesh;
}

bool InstancesContainer::CheckMeshValidity(st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access,
                                           const LWMesh* mesh) const {
  if (!mesh || !HasVertexAccess(access) || access->vertexCount(access->data, polygon) < 4) return false;
  for (int v = 0; v < 4; ++v) {
    // Floats on both sides, read through the same call as when the mesh was built, so an unmoved
    // vertex compares equal without a tolerance.
    float p[3];
    VertexPos(access, polygon, v, p);
    for (int c = 0; c < 3; ++c)
      if (!(p[c] == mesh->frame[3 * v + c])) return false;
  }
  const char* part = PolyText(access, polygon, lwcode::kPART);
  return part && std::strcmp(part, mesh->name.Text()) == 0;
}

LWMesh* InstancesContainer::LoadInstance(st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access) const {
  if (!HasVertexAccess(access)) return nullptr;
  const int n = access->vertexCount(access->data, polygon);
  if (n < 4) return nullptr;
  // Three floats per vertex, so vertex 2 starts at frame + 6. The mesh keeps the same layout for
  // the later comparison.
  float frame[12];
  for (int v = 0; v < 4; ++v) VertexPos(access, polygon, v, frame + 3 * v);
  // The frame: the axes from vertex 0 to vertices 1 to 3, unit, their
  // lengths the size; an axis without length stays the zero vector, so the
  // shape comes out flat along it.
  CSys<double> cs;
  Vec3<double> size;
  cs.origin = Vec3<double>(frame[0], frame[1], frame[2]);
  Vec3<double>* axes[3] = {&cs.I, &cs.J, &cs.K};
  for (int a = 0; a < 3; ++a) {
    const float* f = frame + 3 * (a + 1);
    // For example, vertex 0 at (1, 1, 1) and vertex 2 at (1, 4, 1) give d = (0, 3, 0) for a = 1:
    // size 3 and the unit axis (0, 1, 0).
    Vec3<double> d = Vec3<double>(f[0], f[1], f[2]) - cs.origin;
    size[a] = d.Len();
    *axes[a] = size[a] > 0 ? d / size[a] : Vec3<double>();
  }
  VectorArray<Vec3<double>, double> extra;
  // Starts behind the frame: five vertices give one extra point, while four give none and ShpInst
  // gets a null pointer.
  for (int v = 4; v < n; ++v) {
    float p[3];
    VertexPos(access, polygon, v, p);
    extra.Add(Vec3<double>(p[0], p[1], p[2]), n - 4);
  }
  const char* dir = PolyText(access, polygon, lwcode::kSDIR);
  const char* part = PolyText(access, polygon, lwcode::kPART);
  if (!dir || !part) return nullptr;
  // Checked here whatever the hook checks: a polygon's texts are outside
  // input and must not name a file outside the library.
  if (!OldLibFile::IsSafeLibName(dir, part)) return nullptr;
  const e_LibType kind = lwcode::ReadShpInstLibType(PolyText(access, polygon, lwcode::kSLIB));
  Vec4<double> corners;
  const bool hasCorners = lwcode::ReadShpInstCorners(PolyText(access, polygon, lwcode::kSCOR), corners);
  const ShpInst inst(cs, size, extra.count ? &extra : nullptr, hasCorners ? &corners : nullptr, kind, dir, part);
  if (!instanceShapeLoad) return nullptr;
  const char* root = g_opt.Obj() ? g_opt->Global().PresetPathText() : "";
  // Both live for this call only. The polygon set works on scratch, so scratch is declared first
  // and destroyed last; LoadShape3D copies out what the mesh keeps.
  LwElements scratch;
  Polys placed(scratch);
  if (!instanceShapeLoad(root, dir, part, kind, inst, placed)) return nullptr;
  LWMesh* mesh = LoadShape3D(placed);
  if (!mesh) return nullptr;
  // The frame and the name are what CheckMeshValidity compares. If they were not stored, an
  // ordinary polygon would fail that test and load its shape at every fetch.
  std::memcpy(mesh->frame, frame, sizeof frame);
  mesh->name.SetString(part);
  return mesh;
}

LWMesh* InstancesContainer::LoadShape3D(Polys& placed) {
  placed.polTopo.AllocPntPolI();
  placed.surfTopo.AllocPntSurfI();
  placed.uvMaps.Reset();
  const Points<double>& pts = placed.pnts;
  // A corner number outside the point array reads as the origin instead of memory past its end.
  auto at = [&](int p) { return p >= 0 && p < pts.pnt.count ? pts.pnt.items[p].pos : Vec3<double>(); };
  // Counted first: every count of the mesh is an int, and one that would
  // wrap gives no mesh rather than a short or negative one.
  std::int64_t edges = 0;
  int polygons = 0;
  for (int i = 0; i < placed.pols.count; ++i) {
    const Pol* p = placed.pols.items[i];
    if (!p) continue;
    ++polygons;
    edges += p->corners.count;
  }
  if (polygons == 0 || edges > INT_MAX) return nullptr;
  auto* mesh = new LWMesh;
  const int e = static_cast<int>(edges);
  mesh->edgeStarts.ReAllocMem(e);
  mesh->edgeEnds.ReAllocMem(e);
  for (int i = 0; i < placed.pols.count; ++i) {
    const Pol* p = placed.pols.items[i];
    if (!p) continue;
    const int n = p->corners.count;
    for (int k = 0; k < n; ++k) {
      mesh->edgeStarts.Add(ToFloat(at(p->corners.items[k])), e);
      // The remainder closes the outline: four corners give the edges 0-1, 1-2, 2-3 and 3-0. An
      // edge shared by two polygons is stored once for each, so a cube of six quads has 24.
      mesh->edgeEnds.Add(ToFloat(at(p->corners.items[(k + 1) % n])), e);
    }
  }
  // The triangles the shape's own polygons split into are appended behind
  // them; those need no split.
  const int own = placed.pols.count;
  // Must run after the edges are collected, or the diagonals of the splits would be drawn as wire
  // edges.
  for (int i = 0; i < own; ++i) placed.TriplePolygonUV(i, 1e-10);
  std::int64_t tris = 0;
  for (int i = 0; i < placed.pols.count; ++i)
    if (placed.pols.items[i] && placed.pols.items[i]->corners.count == 3) ++tris;
  // Nine floats a triangle: its points' positions, and its normals.
  if (tris * 9 > INT_MAX) {
    delete mesh;
    return nullptr;
  }
  // The cast and the products below fit an int because nine times the count was just tested. The
  // 12 triangles of a cube need 108 floats each for points and normals, and 36 point numbers.
  const int t = static_cast<int>(tris);
  mesh->pnts.ReAllocMem(9 * t);
  mesh->norms.ReAllocMem(9 * t);
  mesh->tris.ReAllocMem(3 * t);
  Vec3<double> normal;  // the first triangle without a normal keeps zero
  for (int i = 0; i < placed.pols.count; ++i) {
    const Pol* p = placed.pols.items[i];
    if (!p || p->corners.count != 3) continue;
    const Vec3<double> a = at(p->corners.items[0]), b = at(p->corners.items[1]), c = at(p->corners.items[2]);
    for (const Vec3<double>& v : {a, b, c}) {
      // Points are numbered as they are added, so the second triangle gets 3, 4 and 5. With no
      // point shared, each triangle can carry its own flat normal.
      mesh->tris.Add(mesh->pntCount++, 3 * t);
      AddTriple(mesh->pnts, v, 9 * t);
    }
    Vec3<double> n;
    // The result goes into a local first, so a failed calculation cannot spoil the normal carried
    // over from an earlier triangle.
    if (CalcSurfNormFnc(n, a, b, c, 0.001)) normal = n;
    for (int k = 0; k < 3; ++k) AddTriple(mesh->norms, normal, 9 * t);
    ++mesh->triCount;
  }
  return mesh;
}

// The index advances only past a kept entry, because the one moved in from the end has not been
// examined yet.
void InstancesContainer::RefreshBuffer() {
  for (int i = 0; i < handles.count;) {
    if (used.items[i]) {
      ++i;
      continue;
    }
    const int last = handles.count - 1;
    delete meshes.items[i];
    meshes.items[i] = meshes.items[last];
    // Leaves slot i as the only owner of the moved mesh. When i is itself the last slot, this
    // clears the pointer that was just deleted.
    meshes.items[last] = nullptr;
    handles.items[i] = handles.items[last];
    used.items[i] = used.items[last];
    --meshes.count;
    --handles.count;
    --used.count;
  }
  for (int i = 0; i < used.count; ++i) used.items[i] = false;
}

// ------------------------------------------------------------- the server

int Activate_q_InstanceType(int version, GlobalFunc* global, void* local, void*) {
  st_LWInstanceFuncs funcs{};
  funcs.create = &InstanceCreate;
  funcs.destroy = &InstanceDestroy;
  funcs.copy = &InstanceCopy;
  funcs.load = &InstanceLoad;
  funcs.save = &InstanceSave;
  funcs.describe = &InstanceDescribe;
  return ActivatePolygonHandler(version, global, local, funcs);
}

void* InstanceCreate(void*, void*, const char**) {
  // Value-initialised, so a callback that is not set below stays null in the record.
  st_LWPolygonHandler values{};
  values.type = kPolySHP3;
  values.flags = 1;
  values.display = &Instance_Display;
  values.genMesh = &Instance_GenMesh;
  values.tstMesh = &Instance_TstMesh;
  values.alloc = &Instance_Alloc;
  values.free = &Instance_Free;
  values.update = &Instance_Update;
  return NewPolygonHandler(values);
}

// The record is the same host record as the curve type's.
void InstanceDestroy(void* instance) { NurbCurveDestroy(instance); }

const char* InstanceCopy(void* to, void* from) { return NurbCurveCopy(to, from); }

// The handler has no settings of its own: a shape's placement and file come from the polygon's
// vertices and tags. Loading and saving therefore do nothing and report no error.
const char* InstanceLoad(void*, st_LWLoadState*) { return nullptr; }

const char* InstanceSave(void*, st_LWSaveState*) { return nullptr; }

const char* InstanceDescribe(void*) { return "Instance entity definition Plugin"; }

void* Instance_Alloc(st_LWPolygonTypeAccess*) {
  // The host calls through plain function pointers, so no exception may leave a callback. Null
  // data is a case the other callbacks accept.
  try {
    return new InstancesContainer();
  } catch (...) {
    return nullptr;
  }
}

void Instance_Free(void* data) { delete static_cast<InstancesContainer*>(data); }

void Instance_Display(void* data, st_GCorePolygon* polygon, st_LWPtypeWireDrawAccess* wire,
                      st_LWPolygonTypeAccess* access) {
  if (!data || !wire || !wire->moveTo || !wire->lineTo) return;
  try {
    const LWMesh* mesh = static_cast<InstancesContainer*>(data)->GetBufferedInstMesh(polygon, access);
    if (!mesh) return;
    for (int k = 0; k < mesh->edgeStarts.count && k < mesh->edgeEnds.count; ++k) {
      const Vec3<float>& a = mesh->edgeStarts.items[k];
      const Vec3<float>& b = mesh->edgeEnds.items[k];
      const float from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
      // Every edge is a move and a line of its own, so no stray line joins one polygon's outline
      // to the next.
      wire->moveTo(wire->data, from, 0);
      wire->lineTo(wire->data, to, 0);
    }
  } catch (...) {
  }
}

int Instance_GenMesh(void* data, st_GCorePolygon* polygon, st_LWGPolMeshInfo* info,
                     st_LWPolygonTypeAccess* access) {
  if (!info) return 0;
  *info = st_LWGPolMeshInfo{};
  // The record is already cleared, so this return and the one for a missing mesh hand over zero
  // counts and null arrays. The answer is 0 with or without a mesh.
  if (!data) return 0;
  try {
    const LWMesh* m = static_cast<InstancesContainer*>(data)->GetBufferedInstMesh(polygon, access);
    if (!m || m->triCount == 0) return 0;
    info->vertsPerPoly = m->vertsPerPoly;
    info->polyCount = m->triCount;
    info->pointCount = m->pntCount;
    info->points = m->pnts.items;
    info->polys = m->tris.items;
    info->normals = m->norms.items;
  } catch (...) {
    *info = st_LWGPolMeshInfo{};
  }
  return 0;
}

int Instance_TstMesh(void*, st_GCorePolygon*, st_LWPolygonTypeAccess*) { return 1; }

int Instance_Update(void* data, int, int b, st_LWPolygonTypeAccess*) {
  if (data && b == 1) static_cast<InstancesContainer*>(data)->RefreshBuffer();
  return 0;
}
