#pragma once
// The rectangle sketch server "MENU_ZARVO2020_RectangleTool": the rectangle
// input draws a closed rectangle, or places a 1D or 2D library shape scaled
// into the rectangle's frame; the result is written into the target layer
// or combined with it by the automatic booleans. Its panel carries the
// rectangle's values, its size presets and the library browser.
//
// The server reaches the shape library only through BShapeLibrary: without
// an installed library "LIB1D" and "LIB2D" find no files and write nothing.

#include <memory>

#include "sdk/Module.h"
#include "tools/sketch/AutoBool.h"
#include "tools/sketch/SketchServer.h"

class BShapeLibrary;
class RectTool;

struct st_RectangleData : SketchBoolData {
  st_RectangleData();
  // The tool's pointer to the library is cleared before the library goes.
  ~st_RectangleData() override;

  RectTool& Tool() const;

  std::unique_ptr<BShapeLibrary> lib;

  // "max freeze error" shows only while the current library record names
  // a shape library.
  bool FreezeErrApplies() const override;
};

// Control ids of the rectangle panel's own controls.
enum : unsigned long {
  kRectCtlPrim = 0x8010,
  kRectCtlThumbs = 0x8510,
  kRectCtlShape = 0x8512,
  kRectCtlLibrary = 0x8520,
  kRectCtlRows = 0x8530,
  kRectCtlMode = 0x8011,
  kRectCtlCenter = 0x8012,
  kRectCtlPreset = 0x8900,
  kRectCtlWidth = 0x8013,
  kRectCtlHeight = 0x8014,
  kRectCtlShowDim = 0x8017,
};

int Activate_q_RectangleTool(int version, GlobalFunc* global, void* local, void* serverData);

// The server's callbacks and panel functions (installed by the activation;
// public for the tests).
void DrawRectangle(void* instance, st_LWWireDrawAccess* access);
st_LWXPanel* PanelRectangle(void* instance);
const char* BuildRectangle(void* instance, st_MeshEditOp* op);
void EndRectangle(void* instance, int keep);
void* GetRectangle(void* instance, unsigned long cid);
int SetRectangle(void* instance, unsigned long cid, void* value);
