#pragma once
/* Interactive mesh-edit tools: the tool record filled at activation, the tool
   callback table, the tool event and the wire-draw access. Plain C. */

#include "sdk/MeshEdit.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct st_LWXPanel st_LWXPanel;

/* A mouse-down or drag in a viewport. Positions and vectors are world space. */
typedef struct st_LWToolEvent {
  double cursor[3];     /* where the cursor is */
  double snapped[3];    /* the cursor snapped to the host's grid */
  double viewDir[3];    /* view direction of the viewport */
  double pickDir[3];    /* direction of the eye ray through the cursor */
  double pixelRight[3]; /* one pixel to the right */
  double pixelDown[3];  /* one pixel downwards */
  double dx, dy;        /* drag from the mouse-down along the screen's right and up */
  int portAxis;         /* -1 perspective, else the world axis the view looks along */
  int flags;            /* TOOLEV_* */
} st_LWToolEvent;
typedef st_LWToolEvent LWToolEvent;

#define TOOLEV_CONSTRAIN 1
#define TOOLEV_CONSTRAIN_X 2
#define TOOLEV_CONSTRAIN_Y 4
#define TOOLEV_ALT_BUTTON 8

/* Drawing of a tool in one viewport. Line style 0 is solid, 1 dashed. */
typedef struct st_LWWireDrawAccess {
  void* data;
  void (*moveTo)(void* data, const float position[3], int lineStyle);
  void (*lineTo)(void* data, const float position[3], int coordSys);
  void (*circle)(void* data, double radius, int flags);
  void (*text)(void* data, const char* text, int justify);
  int axis;       /* -1 perspective, else the world axis the view looks along */
  double pxScale; /* world size of one pixel, 0 when unknown */
} st_LWWireDrawAccess;
typedef st_LWWireDrawAccess LWWireDrawAccess;

/* Callbacks the tool fills; the host zeroes the table before activation and
   never calls a null entry. `instance` is the record's instance. */
typedef struct st_LWToolFuncs {
  void (*done)(void* instance);
  void (*draw)(void* instance, st_LWWireDrawAccess* access);
  const char* (*help)(void* instance, st_LWToolEvent* event);
  int (*dirty)(void* instance);
  int (*count)(void* instance, st_LWToolEvent* event);
  int (*handle)(void* instance, st_LWToolEvent* event, int index, double position[3]);
  int (*start)(void* instance, st_LWToolEvent* event);
  int (*adjust)(void* instance, st_LWToolEvent* event, int index);
  int (*down)(void* instance, st_LWToolEvent* event);
  void (*move)(void* instance, st_LWToolEvent* event);
  void (*up)(void* instance, st_LWToolEvent* event);
  void (*event)(void* instance, int code);
  st_LWXPanel* (*panel)(void* instance);
} st_LWToolFuncs;

/* Answers of `dirty`: what must be redrawn. */
#define TOOLDIRTY_WIREFRAME 1
#define TOOLDIRTY_HELPTEXT 2
/* Answers of `test`. */
/* Accept keeps the current result and ends the edit; the host begins a
   new one without building. */
enum { TOOLTEST_NOTHING = 0, TOOLTEST_UPDATE = 1, TOOLTEST_ACCEPT = 2, TOOLTEST_CLONE = 4 };
/* Codes of `event`. */
enum { TOOLEVENT_DROP = 0, TOOLEVENT_RESET = 1, TOOLEVENT_ACTIVATE = 2 };

/* The local record of a MeshEditTool activation. `build` answers an error
   text or null; `end` is told whether the last build is kept. */
typedef struct LWMeshEditTool {
  void* instance;
  st_LWToolFuncs* tool;
  const char* (*build)(void* instance, st_MeshEditOp* op);
  int (*test)(void* instance);
  void (*end)(void* instance, int keep);
} LWMeshEditTool;

#ifdef __cplusplus
}
#endif
