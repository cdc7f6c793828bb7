#pragma once
// "Knife Tool" on the older tool frame: a straight knife line drawn with
// the two handles of a vector input cuts the selected geometry of the
// primary layer. Curves are split where the line crosses them; polygon
// volumes are cut by a blade, the line swept along the work plane's normal
// through the whole volume, their crossed polygons split into pieces that
// keep their UVs. "Side Blades" repeat the cut on "Count" parallel lines
// "Distance" apart on each side of the drawn one.

#include <memory>

#include "tools/legacy/LegacyFrame.h"

class GObj;
class VectorTool;

// Panel ids.
enum : unsigned long {
  kKnifeCtlBlades = 0x8000,
  kKnifeCtlCount = 0x8001,
  kKnifeCtlDist = 0x8002,
};

// The record: the edit mirror is SketchData::outElems (the selected
// geometry of the primary layer) with the object over it, the snap mirror
// SketchData::inElems with the snapping engine, the input tool a
// VectorTool in its mode 4. obj goes before the mirrors.
struct st_KnifeData : SketchData {
  st_KnifeData();
  ~st_KnifeData() override;
  VectorTool& Tool() const;

  std::unique_ptr<GObj> obj;  // the curves and volumes (with UVs) the knife cuts
};

// What the Knife and the Extrude Tool share: the two mirrors, the snapping
// engine over the snap mirror made the scene's, the object over the edit
// mirror and a VectorTool in mode as the record's tool. False without
// options or scene.
bool LegacyVectorSetup(SketchData& r, std::unique_ptr<GObj>& obj, int mode);
// Their host table: the sketch frame's done, help, count, handle, adjust,
// dirty, event, down and test, and the tool's draw, panel, build and end.
SketchTable LegacyVectorTable(void (*draw)(void*, st_LWWireDrawAccess*), st_LWXPanel* (*panel)(void*),
                              const char* (*build)(void*, st_MeshEditOp*), void (*end)(void*, int));

int Activate_q_KnifeTool(int version, GlobalFunc* global, void* local, void* serverData);

// Callbacks of the host's table that differ from the frame's (public for
// the tests).
// Passes every drag to the tool, the clone flag or not; test 1, redraw.
int AdjustKnife(void* instance, st_LWToolEvent* event, int index);
// Always reaches the tool; test 4 for a press with the clone flag, else 1.
int DownKnife(void* instance, st_LWToolEvent* event);
// The tool, its guides and, with "Side Blades" on, the side blades in
// colour 6 (all "Count" of them, even closer than the tolerance).
void DrawKnife(void* instance, st_LWWireDrawAccess* access);
st_LWXPanel* PanelKnife(void* instance);
// "Count" and "Distance" have a value only while "Side Blades" is on.
void* GetKnife(void* instance, unsigned long cid);
// A negative "Count" or "Distance" becomes 0 (also in the panel's value),
// a count above the knife's largest that largest; the options are saved
// only at the end.
int SetKnife(void* instance, unsigned long cid, void* value);
const char* BuildKnife(void* instance, st_MeshEditOp* op);
void EndKnife(void* instance, int keep);
