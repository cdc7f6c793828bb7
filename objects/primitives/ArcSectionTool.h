#pragma once
// The arc-section tool "MENU_ZARVO2020_ArcSectionTool": a sector or ring
// sector over an arc placed in a viewport (three points, tangent or
// angle), flat or extruded by the depth, set in the tool's panel and
// written into the current layer as polygons with UVs or as NURBS
// surfaces, alone or combined with the layer's volumes by the boolean
// buttons. It follows the older primitive tools' protocol (PrimTool.h).

#include "objects/primitives/PrimTool.h"
#include "sdk/Module.h"

class ArcTool;

struct st_ArcSectionData : PrimToolData {
  ArcTool& Tool() const;
};

// The arc-section panel's own control ids (the 0x8400 block is
// LegacyFrame.h's).
enum : unsigned long {
  kArcSecCtlSides = 0x800f,
  kArcSecCtlInvert = 0x8010,
  kArcSecCtlInvRad = 0x8011,
  kArcSecCtlMode = 0x8012,
  kArcSecCtlCenter = 0x8015,
  kArcSecCtlRadius = 0x8016,
  kArcSecCtlAngle = 0x8017,
  kArcSecCtlDepthType = 0x8018,
  kArcSecCtlDepth = 0x8019,
  kArcSecCtlShowDim = 0x8020,
  kArcSecCtlShowAng = 0x8021,
};

int Activate_q_ArcSectionTool(int version, GlobalFunc* global, void* local, void* serverData);

// The tool's callbacks and panel functions (installed by the activation;
// public for the tests). A get answers null where the control has no value
// now; a set refuses a null or non-finite value and an unknown id (0,
// nothing changed), folds "Polygon Boolean", "Geometry Type", "Mode" and
// the 2D/3D choice by their item counts, raises "Sides per Seg" to 1 and
// "Inverted Radius" and the UV sizes to 0.
void DrawArcSection(void* instance, st_LWWireDrawAccess* access);
st_LWXPanel* PanelArcSection(void* instance);
const char* BuildArcSection(void* instance, st_MeshEditOp* op);
void EndArcSection(void* instance, int keep);
void* GetArcSection(void* instance, unsigned long cid);
int SetArcSection(void* instance, unsigned long cid, void* value);
