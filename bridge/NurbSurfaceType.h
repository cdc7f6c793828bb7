#pragma once
// The QSUR custom polygon type: shows and renders the surfaces stored in
// host polygons (flat surfaces bounded by curve loops, kind 1, and NURBS
// control grids, any other kind; control points as vertices, the rest in
// the NURB, NKNT, NWGT and CHCK tags). The host activates the
// "NurbSurfaceType" polygon handler once, then calls its callbacks per
// polygon. Each polygon gets one single-precision mesh (NurbsFreeze<float>)
// whose wire polylines are drawn and whose polygons, normals and vertex
// weights are handed over as the render mesh; it is cached per polygon
// handle until a mesh test finds the control points or weights changed.
//
// Stored tags are outside input: a polygon whose tags are missing or
// malformed, whose CHCK count differs from its vertices, whose degrees lie
// outside 1 to 3 or reach their control-point count, whose knots are not
// finite or decrease, or whose control points run past its vertices gets
// an empty mesh, which draws nothing and renders as no mesh. Every count is
// checked before anything is sized. Nothing is reported.
//
// The first mesh asked for while the options tree has not been read loads
// the options (so that the NURBS division count is the user's); a tree
// file that cannot be read leaves the live root in place and is not tried
// again before another load of the options (a tool's activation).
//
// Everything runs on the host's thread, one call at a time; no lock.

#include <cstdint>

#include "foundation/containers/HashContainer.h"
#include "foundation/ownership/SObject.h"
#include "sdk/Module.h"
#include "sdk/PolygonType.h"

template <class T>
class NurbsFreeze;

// The cached description of one polygon.
struct NurbsSurfacePolygonDesc {
  // Sole owner of the polygon's mesh; a new description owns a new, empty
  // one; none after a mesh test found the polygon changed.
  SObject<NurbsFreeze<float>> mesh;
  // The hash of the weighted control points the mesh was built from.
  std::uint32_t checksum = 0;

  NurbsSurfacePolygonDesc();
  ~NurbsSurfacePolygonDesc();
};

// The type data the host keeps between NurbSurface_Alloc and
// NurbSurface_Free.
class st_NurbSurfaceInstance {
 public:
  using Key = HashKeySimple<st_GCorePolygon*, unsigned long long>;
  using Table = HashContainer<Key, NurbsSurfacePolygonDesc, 75>;

  // Every polygon shown keeps its entry until the data is freed.
  Table table;

  // A table of 1,024 empty slots.
  st_NurbSurfaceInstance();
  ~st_NurbSurfaceInstance();
  st_NurbSurfaceInstance(const st_NurbSurfaceInstance&) = delete;
  st_NurbSurfaceInstance& operator=(const st_NurbSurfaceInstance&) = delete;

  // The polygon's mesh, built when missing; it lives in the table and stays
  // valid until the next insertion or invalidation. Null only when the
  // table cannot take the polygon.
  NurbsFreeze<float>* GetMesh(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon);
  // Fills the empty mesh and its checksum from the polygon (see the top of
  // the file for what leaves it empty); the division count is the legacy
  // options' NURBS division count.
  void AllocMesh(NurbsFreeze<float>& mesh, std::uint32_t& checksum, st_LWPolygonTypeAccess* access,
                 st_GCorePolygon* polygon);
  // False when the polygon has an entry that still describes it; true
  // otherwise, after deleting the mesh of an entry that no longer does.
  bool CheckAndMarkForRefresh(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon);
  // Whether desc's checksum equals that of the polygon's weighted control
  // points. Reads NURB, NWGT and CHCK (knots and degrees are not compared):
  // missing tags, a CHCK other than the vertex count, malformed numbers and
  // control points past the vertices are not valid; a surface without
  // loops or grid rows is valid when the stored checksum is 0.
  bool IsValid(const NurbsSurfacePolygonDesc& desc, st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon);
};

// ---- the server ----

// Version 5 only (otherwise 1, nothing installed): fills the instance
// functions of local (when given), keeps global in globalm, answers 0.
int Activate_q_NurbSurfaceType(int version, GlobalFunc* global, void* local, void* serverData);

// Instance functions.
void* NurbSurfaceCreate(void* priv, void* context, const char** error);
void NurbSurfaceDestroy(void* instance);
const char* NurbSurfaceCopy(void* to, void* from);
const char* NurbSurfaceLoad(void* instance, st_LWLoadState* state);
const char* NurbSurfaceSave(void* instance, st_LWSaveState* state);
// "Nurbs surface definition Plugin".
const char* NurbSurfaceDescribe(void* instance);

// Type callbacks.
void* NurbSurface_Alloc(st_LWPolygonTypeAccess* access);
void NurbSurface_Free(void* data);
void NurbSurface_Display(void* data, st_GCorePolygon* polygon, st_LWPtypeWireDrawAccess* wire,
                         st_LWPolygonTypeAccess* access);
// Fills mesh with the polygon's render mesh: arrays that stay the cached
// mesh's (valid until it is rebuilt or freed); every count 0 and every array
// null when the mesh has no polygons.
int NurbSurface_GenMesh(void* data, st_GCorePolygon* polygon, st_LWGPolMeshInfo* mesh,
                        st_LWPolygonTypeAccess* access);
int NurbSurface_TstMesh(void* data, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access);
int NurbSurface_Update(void* data, int a, int b, st_LWPolygonTypeAccess* access);
