#pragma once
// "Drag & Weight" (server "MENU_ZARVO2020_Drag"): the modeller clicks on a
// curve, polygon or surface of the primary layer's selection and drags; the
// picked corner, edge, element, curve point or control point follows the
// handle, or with Shift the weight of the picked NURBS control point
// changes. The record is the sketch servers' frame (SketchServer.h): edit
// mirror (outElems: the selected points and polygons of the primary layer,
// picked and written), snap mirror (inElems) with the scene's engine (snap),
// and a second engine over the edit mirror that the DragTool picks in.
//
// Each build turns the tool's picks into the global drag sets and writes
// them in place of the picked elements; mouse-up keeps the result (test
// code 4) and drops the sets, end and done drop them too, always before
// the geometry their items borrow goes.

#include <memory>

#include "foundation/ownership/SObject.h"
#include "tools/sketch/SketchServer.h"

class DragCurs;
class DragPolys;
class DragTool;
template <class T>
class Points;

// The server's process-wide state: the point container of the curve copies
// and the two drag sets of the last build (empty outside a gesture), and
// the last panel with the host's panel functions.
extern SObject<Points<double>> drag_points;
extern SObject<DragCurs> drag_curs;
extern SObject<DragPolys> drag_polys;
extern st_LWXPanel* panelDrag;
extern const st_LWXPanelFuncs* xpanfDrag;

// Panel controls; 0x8000 ("DragMode") and 0x8003 ("DragShowDim") have no
// control but answer get and set.
enum : unsigned long {
  kDragCtlMode = 0x8000,
  kDragCtlRefine = 0x8001,
  kDragCtlCtrl = 0x8002,
  kDragCtlShowDim = 0x8003,
};

struct st_DragData : SketchData {
  st_DragData();
  // The tool goes before the engine it picks in.
  ~st_DragData() override;

  std::unique_ptr<CSnap> pickSnap;  // over outElems; the tool's picks name its geometry

  DragTool& Tool() const;
};

// A version other than 4 answers 1 and installs nothing; without options
// or scene 2; otherwise 0 with the callbacks filled (count and move unset).
int Activate_Drag(int version, GlobalFunc* global, void* local, void* serverData);

void DoneDrag(void* instance);
int AdjustDrag(void* instance, st_LWToolEvent* event, int index);
int DownDrag(void* instance, st_LWToolEvent* event);
void UpDrag(void* instance, st_LWToolEvent* event);
void EventDrag(void* instance, int code);
void DrawDrag(void* instance, st_LWWireDrawAccess* access);
const char* BuildDrag(void* instance, st_MeshEditOp* op);
void EndDrag(void* instance, int keep);
st_LWXPanel* PanelDrag(void* instance);
// The panel's get: the option's value, null for other ids and for "Edge
// Points" while "DragMode" is not 0. Set: choices stored modulo their count
// (-1 the last), "DragShowDim" as given, then a handled change (2); a null
// value or another id answers 0 and changes nothing.
void* GetDrag(void* instance, unsigned long cid);
int SetDrag(void* instance, unsigned long cid, void* value);
