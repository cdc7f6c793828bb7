#pragma once
/* Custom polygon types: the instance functions a PolygonHandler fills at
   activation, the handler record they create, and what the host hands to its
   callbacks. Plain C. */

#include "sdk/MeshEdit.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Read access to the host's polygons for a handler's callbacks. */
typedef struct st_LWPolygonTypeAccess {
  void* data;
  int (*vertexCount)(void* data, st_GCorePolygon* polygon);
  st_GCoreVertex* (*vertexAt)(void* data, st_GCorePolygon* polygon, int index);
  void (*vertexPos)(void* data, st_GCoreVertex* vertex, float position[3]);
  /* The tag's text, null when the polygon has no such tag. */
  const char* (*polyTag)(void* data, st_GCorePolygon* polygon, unsigned int tag);
} st_LWPolygonTypeAccess;

/* Wire drawing of a polygon; the last argument of both calls is 0. */
typedef struct st_LWPtypeWireDrawAccess {
  void* data;
  void (*moveTo)(void* data, const float position[3], int lineStyle);
  void (*lineTo)(void* data, const float position[3], int coordSys);
} st_LWPtypeWireDrawAccess;

/* The render mesh a handler gives for one polygon. The arrays stay owned by
   the handler; counts of 0 with null arrays mean no mesh. */
typedef struct st_LWGPolMeshInfo {
  int vertsPerPoly;
  int polyCount;
  int pointCount;
  const float* points;      /* 3 per point */
  const int* polys;         /* vertsPerPoly per polygon, point numbers */
  const float* normals;     /* 3 per point */
  int weightsPerPoint;
  const int* weightIndices; /* weightsPerPoint per point */
  const float* weights;     /* weightsPerPoint per point */
} st_LWGPolMeshInfo;

/* The handler record made by the instance function `create`. */
typedef struct st_LWPolygonHandler {
  unsigned int type;
  unsigned int flags;
  void (*display)(void* data, st_GCorePolygon* polygon, st_LWPtypeWireDrawAccess* wire,
                  st_LWPolygonTypeAccess* access);
  int (*genMesh)(void* data, st_GCorePolygon* polygon, st_LWGPolMeshInfo* mesh,
                 st_LWPolygonTypeAccess* access);
  int (*tstMesh)(void* data, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access);
  void* reserved[4]; /* entries this host never calls */
  void* (*alloc)(st_LWPolygonTypeAccess* access);
  void (*free)(void* data);
  /* The host calls it with a = 0, b = 1 after each display pass. */
  int (*update)(void* data, int a, int b, st_LWPolygonTypeAccess* access);
} st_LWPolygonHandler;

typedef struct st_LWLoadState st_LWLoadState;
typedef struct st_LWSaveState st_LWSaveState;

/* The local record of a PolygonHandler activation. The host sets `priv`;
   the handler fills the rest. Error texts are null on success. */
typedef struct st_LWInstanceFuncs {
  void* priv;
  void* (*create)(void* priv, void* context, const char** error);
  void (*destroy)(void* instance);
  const char* (*copy)(void* to, void* from);
  const char* (*load)(void* instance, st_LWLoadState* state);
  const char* (*save)(void* instance, st_LWSaveState* state);
  const char* (*describe)(void* instance);
} st_LWInstanceFuncs;

#ifdef __cplusplus
}
#endif
