#pragma once
// The SHP3 custom polygon type: shows and renders placed library shapes.
// An SHP3 polygon holds only the placement frame (vertex 0 the origin,
// vertices 1 to 3 the ends of the three axes), the instance's extra points
// (the further vertices) and the tags SDIR (library folder), PART (shape
// file), SLIB (library kind) and SCOR (corner angles). The host activates
// the "InstanceType" polygon handler once, then calls its callbacks per
// polygon. Each polygon met gets an entry holding its triangulated mesh,
// drawn as wire edges and handed over as the render mesh; the mesh is
// rebuilt only when one of vertices 0 to 3 moves or PART changes.
//
// The shape itself is loaded and fitted above this layer: through the hook
// below, which start-up installs. Without it no polygon has a mesh.
//
// Bad input gives no mesh, never an error: a polygon of fewer than four
// vertices, one without SDIR or PART, one whose SDIR or PART has a ".."
// part (the hook is not called: a saved polygon must not reach outside the
// library root), a shape file that does not load or has no polygon, and a
// mesh whose counts would not fit the render mesh's int counts. A polygon
// without a mesh looks for its file again at every display and mesh.
//
// Everything runs on the host's thread, one call at a time; no lock.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/VectorArray.h"
#include "foundation/text/DynamicString.h"
#include "options/sets/library/OldLibFile.h"
#include "sdk/Module.h"
#include "sdk/PolygonType.h"

class Polys;
class ShpInst;

// Loads the shape file `file` of folder `folder` of library kind `kind`
// below the library root `root` over the element model of `out` (a
// temporary, empty one) and writes its polygons into out, placed and
// fitted by inst. False when the file does not load.
using InstanceShapeLoadFn = bool (*)(const char* root, const char* folder, const char* file, e_LibType kind,
                                     const ShpInst& inst, Polys& out);

// Null until start-up installs it.
extern InstanceShapeLoadFn instanceShapeLoad;

// The buffered mesh of one instance: triangles that each own their three
// points, with a normal per point, the wire edges of the shape's polygons,
// and what the mesh was built for.
struct LWMesh {
  int vertsPerPoly = 3;
  int triCount = 0;
  int pntCount = 0;
  DynamicArray<float> pnts;   // 3 per point
  DynamicArray<int> tris;     // 3 point numbers per triangle
  DynamicArray<float> norms;  // 3 per point
  // The positions of the polygon's first four vertices when it was built.
  float frame[12] = {};
  VectorArray<Vec3<float>, float> edgeStarts, edgeEnds;
  DynamicString<char> name;  // the PART text
};

// The type data the host keeps between Instance_Alloc and Instance_Free:
// per polygon met, a used flag, its handle and its mesh (or none), found
// by a linear search.
class InstancesContainer {
 public:
  DynamicArray<bool> used;
  DynamicArray<st_GCorePolygon*> handles;
  Container<LWMesh> meshes;

  InstancesContainer() = default;
  ~InstancesContainer() = default;
  InstancesContainer(const InstancesContainer&) = delete;
  InstancesContainer& operator=(const InstancesContainer&) = delete;

  // The polygon's mesh (or none), its entry marked used; made or rebuilt
  // when it is missing or no longer valid. None before start-up and after
  // shutdown (no legacy options block).
  LWMesh* GetBufferedInstMesh(st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access);
  // Whether mesh still describes the polygon: it exists, the polygon has
  // four vertices or more whose first four positions equal the stored ones
  // exactly (a NaN never does), and its PART text equals the stored name.
  bool CheckMeshValidity(st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access, const LWMesh* mesh) const;
  // A new mesh of the polygon's shape, owned by the caller; none for the
  // cases at the top of the file.
  LWMesh* LoadInstance(st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access) const;
  // The mesh of placed polygons: wire edges, then every polygon split into
  // triangles with normals (a triangle without one takes the previous
  // one's, the first the zero normal). None without polygons or when the
  // counts would not fit an int. The polygon set is used up.
  static LWMesh* LoadShape3D(Polys& placed);
  // Drops every entry not used since the last refresh (the last entry
  // taking its place), then clears the flags.
  void RefreshBuffer();
};

// ---- the server ----

// Version 5 only (otherwise 1, nothing installed): fills the instance
// functions of local (when given), keeps global in globalm, answers 0.
int Activate_q_InstanceType(int version, GlobalFunc* global, void* local, void* serverData);

// Instance functions.
void* InstanceCreate(void* priv, void* context, const char** error);
void InstanceDestroy(void* instance);
const char* InstanceCopy(void* to, void* from);
const char* InstanceLoad(void* instance, st_LWLoadState* state);
const char* InstanceSave(void* instance, st_LWSaveState* state);
// "Instance entity definition Plugin".
const char* InstanceDescribe(void* instance);

// Type callbacks.
void* Instance_Alloc(st_LWPolygonTypeAccess* access);
void Instance_Free(void* data);
void Instance_Display(void* data, st_GCorePolygon* polygon, st_LWPtypeWireDrawAccess* wire,
                      st_LWPolygonTypeAccess* access);
// Fills mesh with the polygon's render mesh: arrays that stay the buffered
// mesh's (valid until it is rebuilt or freed); every count 0 and every
// array null without a mesh.
int Instance_GenMesh(void* data, st_GCorePolygon* polygon, st_LWGPolMeshInfo* mesh,
                     st_LWPolygonTypeAccess* access);
// 1: validity is tested at every fetch.
int Instance_TstMesh(void* data, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access);
// b == 1: RefreshBuffer. 0.
int Instance_Update(void* data, int a, int b, st_LWPolygonTypeAccess* access);
