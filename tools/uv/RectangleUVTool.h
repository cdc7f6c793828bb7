#pragma once
// "Rectangle UV": the older host tool for planar UV mapping of mesh
// polygons. The modeller drags a rectangle on the work plane; its sides are
// the U and V directions and one step of "RectUV" "Size" along each is one
// UV unit, counted from the corner the drag started at (the rectangle's
// centre in the centre mode). Every build maps into the host's active UV
// map (the map "1" when the mesh has none of that name) the polygon the work
// plane was picked on, every polygon in the work plane, or every polygon
// facing it ("RectUV" "UvMode"), choosing them as the rectangle UV utility
// does (RectUvChoose). The mapped polygons are written anew, with the active
// surface when "UtilUV" "Apply" is on; their outlines and the UV tiles
// around the rectangle are drawn. A size at or below the working tolerance
// (or not a number), no rectangle yet, or a mesh without polygons maps
// nothing. The record and the host callbacks are the sketch servers' frame.

#include "foundation/containers/Container.h"
#include "foundation/math/VectorArray.h"
#include "sdk/MeshEdit.h"
#include "sdk/Module.h"
#include "sdk/Tool.h"
#include "sdk/XPanel.h"
#include "tools/sketch/SketchServer.h"

class RectTool;
class RectToolSize;

// The record: inElems mirrors the host mesh, snap is the snapping object
// over it (also the object whose polygons are mapped), tool the RectTool.
struct st_RectangleUVData : SketchData {
  RectTool& Tool() const;
};

enum : unsigned long {
  kRectUvCtlApply = 0x8401,      // "Apply Surface"
  kRectUvCtlSurface = 0x8402,    // "Surface"
  kRectUvCtlMapMode = 0x8010,    // "Mapping Mode": "Polygon", "Plane", "Proj"
  kRectUvCtlPlaneTol = 0x8011,   // "Plane Thresh"
  kRectUvCtlAngle = 0x8012,      // "Project Angle"
  kRectUvCtlBack = 0x8013,       // "Back Projection"
  kRectUvCtlRectMode = 0x8014,   // "Rect Mode": "Center", "Corner", "Rotate"
  kRectUvCtlLinked = 0x8015,     // "Rect UV Linked"
  kRectUvCtlPreset = 0x8417,     // "Size Preset"
  kRectUvCtlSizeU = 0x8016,      // "Size U"
  kRectUvCtlSizeV = 0x8017,      // "Size V"
  kRectUvCtlFix = 0x8018,        // "Fix"
  kRectUvCtlShowDim = 0x8019,    // "Show Dimension"
};

// The outlines of the polygons the last build mapped, in world
// coordinates; drawn while the rectangle is being drawn.
extern Container<VectorArray<Vec3<double>, double>> m_draw_pol;

// A version other than 4 answers 1 and does nothing; 0 once the tool is up.
int Activate_q_RectangleUVTool(int version, GlobalFunc* global, void* local, void* serverData);

void DrawRectangleUV(void* instance, st_LWWireDrawAccess* access);
st_LWXPanel* PanelRectangleUV(void* instance);
// Maps as the header says; the test answers 0 afterwards.
const char* BuildRectangleUV(void* instance, st_MeshEditOp* op);
void EndRectangleUV(void* instance, int keep);
// The value of a control, or null where it shows none: the plane tolerance
// outside "Plane", the angle and back projection outside "Proj", the
// surface while "Apply Surface" is off; another id.
void* GetRectangleUV(void* instance, unsigned long id);
// Stores the value and answers 2 (redraw), the tool refreshed, the options
// saved and a build asked for. The choices fold by the non-negative
// remainder of their count; a null value, a tolerance, angle or size that
// is negative or not a number, and another id answer 0 and change nothing.
int SetRectangleUV(void* instance, unsigned long id, void* value);
// The presets of "RectUV" "Size", which the panel's observer follows.
int rectUVsize_popupcount(void* data);
const char* rectUVsize_popupname(void* data, int i);
// The observer of "RectUV" "Size" the size popup lists.
RectToolSize* RectUvSizeObserved();
