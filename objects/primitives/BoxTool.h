#pragma once
// The box tool "MENU_ZARVO2020_BoxTool": a box, a pyramid, or a 2D or 3D
// library shape dragged over a rectangle, set in the tool's panel and
// written into the current layer as polygons with UVs or as NURBS
// surfaces, alone or combined with the layer's volumes by the boolean
// buttons. It follows the older primitive tools' protocol (PrimTool.h).

#include <memory>

#include "objects/primitives/PrimTool.h"
#include "sdk/Module.h"

class BShapeLibrary;
class RectTool;

struct st_BoxData : PrimToolData {
  st_BoxData();
  // The tool's pointer to the library is cleared before the library goes.
  ~st_BoxData() override;

  RectTool& Tool() const;

  std::unique_ptr<BShapeLibrary> library;
};

// The box panel's own control ids (the 0x8400 block is LegacyFrame.h's;
// those it shares with the rectangle server's panel are RectPanel.h's).
enum : unsigned long {
  kBoxCtlPrim = 0x8010,
  kBoxCtlMode = 0x8011,
  kBoxCtlCenter = 0x8012,
  kBoxCtlWidth = 0x8013,
  kBoxCtlHeight = 0x8014,
  kBoxCtlDepthType = 0x8015,
  kBoxCtlDepth = 0x8016,
  kBoxCtlShowDim = 0x8017,
  kBoxCtlFreezeErr = 0x8409,
  kBoxCtlThumbs = 0x8510,
  kBoxCtlShape = 0x8512,
  kBoxCtlLibrary = 0x8520,
  kBoxCtlRows = 0x8530,
  kBoxCtlPreset = 0x8900,
};

int Activate_q_BoxTool(int version, GlobalFunc* global, void* local, void* serverData);

// The tool's callbacks and panel functions (installed by the activation;
// public for the tests).
void DrawBox(void* instance, st_LWWireDrawAccess* access);
st_LWXPanel* PanelBox(void* instance);
const char* BuildBox(void* instance, st_MeshEditOp* op);
void EndBox(void* instance, int keep);
void* GetBox(void* instance, unsigned long cid);
int SetBox(void* instance, unsigned long cid, void* value);

// The size popup of the panel, over the size cell of the current tool.
int boxsize_popupcount(void* data);
const char* boxsize_popupname(void* data, int i);
