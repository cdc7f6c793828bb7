#pragma once
// ArcsecObj: the parametric arc section, a sector through the centre or a
// ring sector, flat or extruded. It keeps its arc input ("ArcT"), the
// arc-section options ("Data", linked with the options' "Arcsec") and its
// panel as fields, builds its polygons again whenever a field changed, and
// writes them into its element model. Made only through the class registry
// (a stored tree that holds one); trees up to 5.5103 kept the sides, the
// ring switch and width and the depth at the top level, which are
// forwarded into "Data" and "ArcT", and the retired panel and output kind,
// which are read and dropped.
//
// Bad input builds nothing: an arc that is not valid (no input, a radius
// or angle within 1e-5 of 0), fewer than one side, more points than the
// limit, or a size that is not finite.

#include "objects/base/BoolObj.h"

class ArcTool;
class ArcsecObjOpt;
class ec_PolysType;
class NumPanel;
struct st_UV_OPTIONS;

class ArcsecObj : public BoolObj {
  ZARVO_CELL_CLASS(ArcsecObj, BoolObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after "SetSuggest", "UV" and "BoolOpt").
  enum : int { kArcT = 3, kData = 4, kPan = 5 };
  // ArcsecObjOpt's fields.
  enum : int { kMode = 0, kSides = 1, kInvert = 2, kInvRad = 3, kShowDim = 4, kShowAng = 5 };

  ArcsecObj();
  ~ArcsecObj() override;

  // When dirty: the fields refreshed (which clears the mark), the geometry
  // reset and built again.
  void Refresh() override;
  bool IsTool() const override { return true; }
  // The object base's drawing, then the arc's guides (with the dimension
  // and the angle as "Data" asks).
  void Draw(Viewport& vp, Scene& scene) override;
  const char* StartNote() const override { return "Create Arc"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  NumPanel* PanelM() override;
  // The object base's set-up; "Data" linked with the options' "Arcsec",
  // each "UV" field with the same field of "PrimUV"; the arc's mode (with
  // its buttons), depth type and depth linked, its FIX button; the panel
  // given the object, the arc, its work plane and the options root as roots
  // and filled from the static declaration.
  void IniObj() override;
  // While the arc is valid: the polygons with their UV maps, then the
  // surfaces, into the element model.
  void Write() override;
  // The object's frame is its arc tool's.
  int CSysOwner() const override { return 0; }

  // Builds the geometry from the fields: polygons (never NURBS), the ring's
  // width only with "Invert", the depth only in 3D, sketch colour -1, UV map
  // "1" when "UV" asks for one. False, building nothing, for an arc that is
  // not valid.
  bool AllocArcsec();
  // The arc-section builders (PrimObjArcSection.cpp); the depth is the arc
  // tool's (its "Depth" in 3D, else 0), the argument is not read.
  void AllocArcsec(const ec_PolysType& type, double r, double a, double w, double d, int sides, int colour,
                   const char* mapName, st_UV_OPTIONS& uv);
  void AllocArcsecPolys(double r, double a, double w, double d, int sides, const char* mapName, st_UV_OPTIONS& uv);
  void AllocArcsecNurbs(double r, double a, double w, double d, int unused);

  ArcTool* ArcT() const;
  ArcsecObjOpt* Data() const;
  // The arc tool's depth: its "Depth" in 3D, else 0.
  double ToolDepth() const;
};

// Declares the arc-section object's panel on `panel`: the work plane's
// snapping, the boolean group, the arc-section group, the arc and depth, the
// two display switches, the UV maps.
void ArcsecObj_DeclarePanel(NumPanel& panel);
// The static declaration the objects' panels are filled from, built on the
// first call.
NumPanel& ArcsecObj_GetNumPanel();
