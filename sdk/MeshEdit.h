#pragma once
/* The mesh-edit operation: the one way a plug-in reads and writes the host
   mesh, handed out by a command's edit-begin or to a tool's build. Plain C. */

#include "sdk/Module.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque host handles. Plug-ins compare them for equality or, for sorting,
   as unsigned addresses; never dereference them. */
typedef struct st_GCoreVertex st_GCoreVertex;
typedef struct st_GCorePolygon st_GCorePolygon;
typedef struct st_MeshEditState st_MeshEditState;

/* Polygon types of the host and of this plug-in's custom polygon handlers. */
#define POLY_FACE SDK_ID4('F', 'A', 'C', 'E')
#define POLY_CURV SDK_ID4('C', 'U', 'R', 'V')
#define POLY_PTCH SDK_ID4('P', 'T', 'C', 'H')
/* Vertex-map types. */
#define VMAP_TXUV SDK_ID4('T', 'X', 'U', 'V')
#define VMAP_WGHT SDK_ID4('W', 'G', 'H', 'T')
#define VMAP_MORF SDK_ID4('M', 'O', 'R', 'F')

/* Layer selectors of counts and scans (EltOpLayer). OPLYR_SELECT is the
   foreground and background layers together. */
enum EltOpLayer {
  OPLYR_PRIMARY = 0,
  OPLYR_FG = 1,
  OPLYR_BG = 2,
  OPLYR_SELECT = 3,
  OPLYR_ALL = 4
};

/* Selection modes of an edit-begin: which elements report EDDF_SELECT.
   Global: every element; user and direct: the elements the user selected.
   OPSEL_MODIFY may be or-ed in by edits that change the selection. */
enum { OPSEL_GLOBAL = 0, OPSEL_USER = 1, OPSEL_DIRECT = 2, OPSEL_MODIFY = 0x8000 };

/* Flags word of point and polygon records. */
#define EDDF_SELECT 1

/* Count modes. */
enum { EDCOUNT_ALL = 0, EDCOUNT_SELECT = 1 };

/* Result codes of the operation's calls; a scan callback that answers
   non-zero ends the scan and the scan answers that code. */
enum {
  EDERR_NONE = 0,
  EDERR_NOMEMORY = 1,
  EDERR_BADLAYER = 2,
  EDERR_BADSURF = 3,
  EDERR_USERABORT = 4,
  EDERR_BADARGS = 5
};

/* Selection requests of `done`. */
enum { EDSELM_CLEARCURRENT = 1, EDSELM_SELECTNEW = 2 };

/* A point as the host reports it. `layer` is the 0-based layer index. */
typedef struct st_EDPointInfo {
  st_GCoreVertex* pnt;
  int layer;
  int flags;
  double position[3];
} st_EDPointInfo;

/* A polygon as the host reports it. `points` holds `numPnts` handles in vertex
   order; `surface` is the host's one text for that surface name. */
typedef struct st_EDPolygonInfo {
  st_GCorePolygon* pol;
  int numPnts;
  st_GCoreVertex* const* points;
  int layer;
  int flags;
  unsigned int type;
  const char* surface;
} st_EDPolygonInfo;

typedef int PointScanFunc(void* data, const st_EDPointInfo* point);
typedef int PolyScanFunc(void* data, const st_EDPolygonInfo* polygon);
typedef int LWFastPointScanFunc(void* data, st_GCoreVertex* point);
typedef int LWFastPolyScanFunc(void* data, st_GCorePolygon* polygon);

/* The operation. Every call takes `state` first. Handles stay valid for the
   whole operation, also those of removed elements; records and texts the
   host answers stay valid until the operation ends. Records of elements that
   are gone answer null. */
typedef struct st_MeshEditOp {
  st_MeshEditState* state;
  /* The 0-based index of the primary layer, where new elements go. */
  int layerNum;

  /* Ends the edit: error EDERR_NONE keeps its changes, any other code drops
     them; selm is a mask of EDSELM_*. */
  void (*done)(st_MeshEditState* state, int error, int selm);

  int (*pointCount)(st_MeshEditState* state, int layer, int mode);
  int (*polyCount)(st_MeshEditState* state, int layer, int mode);
  int (*pointScan)(st_MeshEditState* state, PointScanFunc* scan, void* data, int layer);
  int (*polyScan)(st_MeshEditState* state, PolyScanFunc* scan, void* data, int layer);
  const st_EDPointInfo* (*pointInfo)(st_MeshEditState* state, st_GCoreVertex* point);
  const st_EDPolygonInfo* (*polyInfo)(st_MeshEditState* state, st_GCorePolygon* polygon);
  /* Unit normal of the polygon; answers 0 when it has none. */
  int (*polyNormal)(st_MeshEditState* state, st_GCorePolygon* polygon, double normal[3]);

  st_GCoreVertex* (*addPoint)(st_MeshEditState* state, const double position[3]);
  /* A null surface name gives the host's current surface. */
  st_GCorePolygon* (*addFace)(st_MeshEditState* state, const char* surface, int numPnts,
                              st_GCoreVertex* const* points);
  st_GCorePolygon* (*addCurve)(st_MeshEditState* state, const char* surface, int numPnts,
                               st_GCoreVertex* const* points, int flags);
  /* A polygon of any type; a template polygon gives its surface (when no
     name is given) and its tags. */
  st_GCorePolygon* (*addPoly)(st_MeshEditState* state, unsigned int type,
                              st_GCorePolygon* templ, const char* surface, int numPnts,
                              st_GCoreVertex* const* points);
  int (*remPoint)(st_MeshEditState* state, st_GCoreVertex* point);
  int (*remPoly)(st_MeshEditState* state, st_GCorePolygon* polygon);
  int (*pntMove)(st_MeshEditState* state, st_GCoreVertex* point, const double position[3]);
  int (*polSurf)(st_MeshEditState* state, st_GCorePolygon* polygon, const char* surface);
  /* A null text removes the tag. */
  int (*polTag)(st_MeshEditState* state, st_GCorePolygon* polygon, unsigned int tag,
                const char* text);
  const char* (*polyTag)(st_MeshEditState* state, st_GCorePolygon* polygon, unsigned int tag);
  int (*pntSelect)(st_MeshEditState* state, st_GCoreVertex* point, int select);
  int (*polSelect)(st_MeshEditState* state, st_GCorePolygon* polygon, int select);

  /* Selects the vertex map that pointVGet and pointVPGet read: by its handle,
     or with a null handle by type and name. Answers the map's handle, null
     when the object has no such map. */
  void* (*pointVSet)(st_MeshEditState* state, void* vmap, unsigned int type, const char* name);
  /* Non-zero when the point has a value in the selected map; the value is
     written to `value` (as many floats as the map's dimension). */
  int (*pointVGet)(st_MeshEditState* state, st_GCoreVertex* point, float* value);
  /* With a polygon: the value the point has on that polygon only; with a
     null polygon the same as pointVGet. */
  int (*pointVPGet)(st_MeshEditState* state, st_GCoreVertex* point, st_GCorePolygon* polygon,
                    float* value);
  /* Store (or with a null value remove) a point's value, plain or on one
     polygon, in the map of that type and name, made with `dim` when new. */
  int (*pntVMap)(st_MeshEditState* state, st_GCoreVertex* point, unsigned int type,
                 const char* name, int dim, const float* value);
  int (*pntVPMap)(st_MeshEditState* state, st_GCoreVertex* point, st_GCorePolygon* polygon,
                  unsigned int type, const char* name, int dim, const float* value);

  int (*fastPointScan)(st_MeshEditState* state, LWFastPointScanFunc* scan, void* data,
                       int layer, int selectedOnly);
  int (*fastPolyScan)(st_MeshEditState* state, LWFastPolyScanFunc* scan, void* data, int layer,
                      int selectedOnly);

  /* Entries this host does not offer; always null. */
  void* reserved[21];

  /* Non-zero when the polygon is selected. Sits at position 50 of the record,
     counting `state` as 0 and `layerNum` as 1. */
  int (*polySelected)(st_MeshEditState* state, st_GCorePolygon* polygon);
} st_MeshEditOp;

typedef st_MeshEditOp MeshEditOp;

#ifdef __cplusplus
}
static_assert(sizeof(int) <= sizeof(void*) && alignof(void*) >= sizeof(int),
              "positions in st_MeshEditOp are pointer-sized");
static_assert(__builtin_offsetof(st_MeshEditOp, polySelected) == 50 * sizeof(void*),
              "the selection query sits at position 50");
#endif
