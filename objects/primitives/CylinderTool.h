#pragma once
// The cylinder tool "MENU_ZARVO2020_CylinderTool": a cylinder, cone or tube
// over a circle or ellipse dragged in a viewport, set in the tool's panel
// and written into the current layer as polygons with UVs or as NURBS
// surfaces, alone or combined with the layer's volumes by the boolean
// buttons. It follows the older primitive tools' protocol (PrimTool.h).

#include "objects/primitives/PrimTool.h"
#include "sdk/Module.h"

class CircTool;

struct st_CylinderData : PrimToolData {
  CircTool& Tool() const;
};

// The cylinder panel's own control ids (the 0x8400 block is LegacyFrame.h's).
enum : unsigned long {
  kCylCtlPrim = 0x8000,
  kCylCtlSides = 0x8001,
  kCylCtlOffset = 0x8002,
  kCylCtlMode = 0x8010,
  kCylCtlCenter = 0x8011,
  kCylCtlRadiusA = 0x8012,
  kCylCtlRadiusB = 0x8013,
  kCylCtlDepthType = 0x8014,
  kCylCtlDepth = 0x8015,
  kCylCtlShowDim = 0x8016,
};

int Activate_q_CylinderTool(int version, GlobalFunc* global, void* local, void* serverData);

// The tool's callbacks and panel functions (installed by the activation;
// public for the tests). A get answers null where the control has no value
// now (see the panel table of the tool); a set refuses a null or non-finite
// value and an unknown id (0, nothing changed), folds "Primitive",
// "Geometry Type", "Base Mode" and the 2D/3D choice by their item counts,
// raises "Sides per Seg" to 1 and the UV sizes to 0.
void DrawCylinder(void* instance, st_LWWireDrawAccess* access);
st_LWXPanel* PanelCylinder(void* instance);
const char* BuildCylinder(void* instance, st_MeshEditOp* op);
void EndCylinder(void* instance, int keep);
void* GetCylinder(void* instance, unsigned long cid);
int SetCylinder(void* instance, unsigned long cid, void* value);
