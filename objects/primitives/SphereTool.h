#pragma once
// The sphere tool "MENU_ZARVO2020_SphereTool": a sphere or ellipsoid about
// a circle or ellipse dragged in a viewport, set in the tool's panel and
// written into the current layer as polygons with UVs or as NURBS surfaces,
// alone or combined with the layer's volumes by the boolean buttons. It
// follows the older primitive tools' protocol (PrimTool.h).

#include "objects/primitives/PrimTool.h"
#include "sdk/Module.h"

class CircTool;

struct st_SphereData : PrimToolData {
  CircTool& Tool() const;
};

// The sphere panel's own control ids (the 0x8400 block is LegacyFrame.h's).
enum : unsigned long {
  kSphCtlSides = 0x8001,
  kSphCtlMode = 0x8010,
  kSphCtlCenter = 0x8011,
  kSphCtlRadiusA = 0x8012,
  kSphCtlRadiusB = 0x8013,
  kSphCtlDepth = 0x8014,
  kSphCtlShowRad = 0x8015,
};

int Activate_q_SphereTool(int version, GlobalFunc* global, void* local, void* serverData);

// The tool's callbacks and panel functions (installed by the activation;
// public for the tests). A get answers null where the control has no value
// now; a set refuses a null or non-finite value and an unknown id (0,
// nothing changed), folds "Geometry Type" and "Base Mode" by their item
// counts, raises "Sides per Seg" to 1 and the UV sizes to 0.
void DrawSphere(void* instance, st_LWWireDrawAccess* access);
st_LWXPanel* PanelSphere(void* instance);
const char* BuildSphere(void* instance, st_MeshEditOp* op);
void EndSphere(void* instance, int keep);
void* GetSphere(void* instance, unsigned long cid);
int SetSphere(void* instance, unsigned long cid, void* value);
