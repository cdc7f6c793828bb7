#pragma once
// The CUR2 custom polygon type: shows the NURBS curves stored in host
// polygons (control points as vertices, structure, knots and weights in the
// NURB, NKNT and NWGT tags) in the host's viewports. The host activates the
// "NurbCurveType2" polygon handler once, then calls its callbacks per
// polygon it draws. Each polygon's curve is evaluated into a polyline, in
// single precision, and cached per polygon handle; a mesh test drops the
// cached polyline when the polygon's control points or weights changed.
//
// Stored tags are outside input: a polygon whose tags are missing or
// malformed, whose degrees or knots are unusable or whose vertices are too
// few draws nothing. Every count read from a tag is checked against the
// vertices and the text still left before anything is sized or looped, so
// the work and memory of a polygon stay proportional to its vertices and
// the NURBS division count. Nothing is reported to the host or the user.
//
// Everything runs on the host's thread, one call at a time; no lock.

#include <cstdint>

#include "foundation/containers/HashContainer.h"
#include "foundation/math/VectorArray.h"
#include "sdk/Module.h"
#include "sdk/PolygonType.h"

template <class T>
class NurbsCurve;

// The cached description of one polygon.
struct NurbsCurvePolygonDesc {
  // The polyline that represents the curve; empty until built, and after a
  // mesh test found the polygon changed.
  VectorArray<Vec3<float>, float> mesh;
  // WangSumF32_Pw of the curve the mesh was built from.
  std::uint32_t checksum = 0;
};

// The type data the host keeps between NurbCurve_Alloc and NurbCurve_Free.
class st_NurbCurveInstance2 {
 public:
  using Key = HashKeySimple<st_GCorePolygon*, unsigned long long>;
  using Table = HashContainer<Key, NurbsCurvePolygonDesc, 75>;

  // Every polygon displayed keeps its entry until the data is freed.
  Table table;

  // A table of 1,024 empty slots.
  st_NurbCurveInstance2();
  ~st_NurbCurveInstance2();
  st_NurbCurveInstance2(const st_NurbCurveInstance2&) = delete;
  st_NurbCurveInstance2& operator=(const st_NurbCurveInstance2&) = delete;

  // The polygon's polyline, built when missing or emptied; it lives in the
  // table and stays valid until the next insertion. Null only when the
  // table cannot take the polygon.
  VectorArray<Vec3<float>, float>* GetMesh(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon);
  // Rebuilds mesh and checksum from the polygon: empty and 0 when the curve
  // cannot be read. The division count is the legacy options' NURBS
  // division count (1 to 256, 16 without options).
  void DrawMesh(VectorArray<Vec3<float>, float>& mesh, std::uint32_t& checksum,
                st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon);
  // False when the polygon has an entry that still describes it; true
  // otherwise, after emptying the mesh of an entry that no longer does.
  bool CheckAndMarkForRefresh(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon);
  // Whether desc's checksum still equals that of the polygon's weighted
  // control points. Reads NURB and NWGT only (knots and degrees are not
  // compared); a polygon of fewer than 2 vertices, or whose segment count
  // is 0, is valid; missing or malformed tags are not.
  bool IsValid(const NurbsCurvePolygonDesc& desc, st_LWPolygonTypeAccess* access,
               st_GCorePolygon* polygon);
};

// The NURBS division count the display meshes use.
int NurbCurveDivisions();

// Reads the CUR2 polygon into curve (whose segments it appends; the curve's
// points are not used): per stored segment one NurbsSegment<T> of the
// stored degree (1 to 3, below its control-point count), knots (finite,
// non-decreasing, end spans not empty) and homogeneous control points from
// the vertices and weights. False for fewer than 2 vertices (curve
// untouched), a missing tag, a segment count of 0, and any rule broken;
// then the curve is Reset.
template <class T>
bool ScanPolygonNCUR2(NurbsCurve<T>& curve, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access);

// ---- the server ----

// Version 5 only (otherwise 1, nothing installed): fills the instance
// functions of local (when given), keeps global in globalm, answers 0.
int Activate_q_NurbCurveType2(int version, GlobalFunc* global, void* local, void* serverData);

// Instance functions.
void* NurbCurveCreate(void* priv, void* context, const char** error);
void NurbCurveDestroy(void* instance);
const char* NurbCurveCopy(void* to, void* from);
const char* NurbCurveLoad(void* instance, st_LWLoadState* state);
const char* NurbCurveSave(void* instance, st_LWSaveState* state);
// "Nurbs curve definition Plugin".
const char* NurbCurveDescribe(void* instance);

// Type callbacks.
void* NurbCurve_Alloc(st_LWPolygonTypeAccess* access);
void NurbCurve_Free(void* data);
void NurbCurve_Display(void* data, st_GCorePolygon* polygon, st_LWPtypeWireDrawAccess* wire,
                       st_LWPolygonTypeAccess* access);
int NurbCurve_GenMesh(void* data, st_GCorePolygon* polygon, st_LWGPolMeshInfo* mesh,
                      st_LWPolygonTypeAccess* access);
int NurbCurve_TstMesh(void* data, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access);
int NurbCurve_Update(void* data, int a, int b, st_LWPolygonTypeAccess* access);
