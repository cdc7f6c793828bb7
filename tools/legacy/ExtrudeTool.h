#pragma once
// "Extrude Tool" on the older tool frame: the selected geometry of the
// primary layer extruded along a vector drawn with the two handles of a
// vector input. Open curves become side walls, closed curve loops capped
// solids, and selected polygons and surfaces are extruded with their UV
// mapping, as polygons or NURBS surfaces as "Geometry Type" says. The
// Knife tool's record pattern: an edit mirror with the object, a snap
// mirror with the snapping engine.

#include <memory>

#include "tools/legacy/LegacyFrame.h"

class GObj;
class VectorTool;

// Panel ids of the tool's own controls (the others are the 0x8400 block's).
enum : unsigned long {
  kExtrudeCtlExtendMode = 0x8002,
  kExtrudeCtlOffset = 0x8004,
  kExtrudeCtlShowDim = 0x8005,
};

// The record: the edit mirror is SketchData::outElems (the selected
// geometry of the primary layer) with the object over it, the snap mirror
// SketchData::inElems with the snapping engine, the input tool a
// VectorTool in its mode 2.
struct st_ExtrudeToolData : SketchData {
  st_ExtrudeToolData();
  ~st_ExtrudeToolData() override;
  VectorTool& Tool() const;

  std::unique_ptr<GObj> obj;  // curves, groups, polygons and topology of the edit mirror
};

int Activate_q_ExtrudeTool(int version, GlobalFunc* global, void* local, void* serverData);

// Callbacks of the host's table that differ from the frame's (public for
// the tests).
// The tool and its guides, with their distances while "Show Dimension" is
// on.
void DrawExtrudeTool(void* instance, st_LWWireDrawAccess* access);
st_LWXPanel* PanelExtrudeTool(void* instance);
// "max freeze error" has a value only for polygon output, "Real-World
// Size" only while "Make UV Map" is on, the sizes only while both are.
void* GetExtrudeTool(void* instance, unsigned long cid);
// "Geometry Type" folds by 2; "Offset" changes the vector's length; a
// negative size becomes 0. Every accepted value is saved at once.
int SetExtrudeTool(void* instance, unsigned long cid, void* value);
const char* BuildExtrudeTool(void* instance, st_MeshEditOp* op);
void EndExtrudeTool(void* instance, int keep);
