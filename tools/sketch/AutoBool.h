#pragma once
// The curve output shared by the line, rectangle, arc and circle sketch
// servers: the mode cells and viewport buttons of the automatic booleans
// (AutoBool_cur), the preview of the pending boolean, and the output step
// that ends every build, writing the new curves as they are, combining
// them with the target's curves, or cutting the target's polygons with
// them.
//
// The boolean geometry ("CurPolBoolean": 0 curves, 1 polygons) and mode
// ("CurBoolean", an e_RTBOOL: 0 off, 1 add or slice, 2 sub, 3 int, 4 cut)
// are option cells every server shares; AutoBool_cur only observes them.

#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "foundation/ownership/SMaster.h"
#include "geometry/cuts/CVolumes.h"
#include "tools/sketch/SketchServer.h"

class CsTool;
class Curs;
class Elements;
class GObj;
class Tag;
class UcsBut;
class Viewport;
struct st_LWWireDrawAccess;

inline constexpr char kAutoBoolFaceOffMsg[] = "Boolean switched off: on a face only slicing works!";

class AutoBool_cur {
 public:
  // Observes the two cells, adds the six mode buttons to tool (all bound to
  // curBoolean) and enables the tool's area with its "Pol" switch linked to
  // curUcsPol. obj is not consulted. A null tool only binds the cells.
  void Initialize(CsTool* tool, GObj* obj, Tag& curPolBoolean, Tag& curBoolean, Tag& curUcsPol);

  // Adapts the cells to what target holds (c curves, p polygons of closed
  // volumes): only curves make the geometry curves, only volumes make it
  // polygons, neither sets noTarget and the mode 0; a polygon mode the
  // work-plane state cannot do is corrected (snapping "Mode" on: 2 or more
  // becomes 0 while the area is on a polygon, said in the host's warning
  // kAutoBoolFaceOffMsg, 4 becomes 0 while it is not; "Mode" off: 2 or more
  // becomes 1). The geometry's value when target has both, so the user's
  // choice can be shown; else null.
  int* Refresh_curpol_mode(GObj& target);
  // Shows the buttons that make sense for the geometry: none with noTarget;
  // curves: all but SLC; polygons: OFF, SLC and, where the work plane lets
  // a volume boolean be aimed, SUB and INT. ADD and SLC are never shown
  // together. Another geometry value leaves them as they are.
  void RefreshButtons();

  // The panel's "Boolean Geometry" set: the geometry stored (marked), the
  // buttons refreshed.
  void SetGeometry(int geometry);
  // The boolean steps of a build's target preparation.
  void RefreshFromTarget(GObj& target);

  // The cells' values; 0 for a cell that is gone.
  int Geometry() const;
  int Mode() const;
  // Whether the tool's area is on a picked polygon (false without a tool).
  bool IsAreaOnPolygon() const;

  bool noTarget = false;
  SSlave<Tag> curPolTag;
  SSlave<Tag> curBoolTag;
  SSlave<UcsBut> butOff, butAdd, butSlc, butSub, butInt, butCut;
  CsTool* tool = nullptr;  // not owned
};

// Whether the boolean needs an area to work with, so that an open outline
// is closed first: curves with add, sub in either geometry, polygons with
// int.
bool CurBooleanNeedsArea(int curPolBoolean, int curBoolean);

// The preview of the pending boolean, by the options' mode and geometry:
// the new curves that will cut (colour 0) or be subtracted (colour 1), and
// the cut points of the last curve boolean (colour 1, brush 2). access is
// not consulted.
void DrawPrimCur_boolean_helpers(VectorArray<Vec3<double>, double>& cuts, Curs& newCurs, Viewport& vp,
                                 st_LWWireDrawAccess* access);

// What a build hands to the output step. The write has been opened on out
// (BuildBegin); target is the target object over out.
struct s_CurOutput {
  Elements* out = nullptr;
  GObj* target = nullptr;
  Curs* oldCurs = nullptr;  // the target's closed groups: the regions of add and sub
  Curs* newCurs = nullptr;
  VectorArray<Vec3<double>, double>* cuts = nullptr;  // receives the cut points; may be null
  CSys<double> curveCs;     // curve booleans: their projection
  CSys<double> workPlane;   // polygon booleans: extrusion direction and reference
  bool allOutlines = false; // polygon booleans: every new curve, else only the first
  double freezeErr = 0.05;
  bool onPolygon = false;
  double tol = 1.0 / 630000.0;
};

// The output step: mode 0 writes the new curves unchanged; geometry 0
// combines them with the target's curves (the replaced host curves removed,
// the cut points into cuts); geometry 1 cuts the target's polygons with
// them through a primitive builder in outline mode. Nothing without out,
// and nothing but the plain write without a target.
void OutputCurs(const AutoBool_cur& autoBool, s_CurOutput& o);

// The record of the curve servers with automatic booleans: the frame's
// boolean hooks answered by autoBool over the target object.
struct SketchBoolData : SketchCurveData {
  // "Boolean Geometry": the geometry while the target has both curves and
  // volume polygons, else no value (the cells corrected first).
  void* GetBoolGeometry() override;
  bool SetBoolGeometry(int geometry) override;
  // The boolean steps of the target preparation.
  void RefreshBooleans() override;

  AutoBool_cur autoBool;
};

// The output step's members every curve server fills alike: the mirrors,
// target and curve sets of r, cuts, the options' "FreezeErr" and the
// working tolerance. The server adds its coordinate systems, which outlines
// a polygon boolean takes and whether the input lies on a polygon.
s_CurOutput SketchCurOutput(SketchBoolData& r, VectorArray<Vec3<double>, double>* cuts);
