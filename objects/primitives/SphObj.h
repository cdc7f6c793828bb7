#pragma once
// SphObj: the parametric sphere or ellipsoid about a circle or ellipse. It
// keeps its circle input ("CirT"), the sides per quarter circle ("Sides"),
// the radius display ("ShowRad") and its panel as fields, builds its
// polygons again whenever a field changed, and writes them into its element
// model. Made only through the class registry (a stored tree that holds
// one); older trees kept the parent's name (up to 5.5), the retired panel
// and the output kind (up to 5.5103), which are read and dropped.
//
// The circle's depth is the third semi-axis whenever it is not 0, whatever
// the depth type says: a sphere is never flat. Bad input builds nothing: an
// incomplete circle, a radius A below 1e-5, a size that is not finite,
// fewer than one side or more sides than the point limit.

#include "objects/base/BoolObj.h"

class CircTool;
class ec_PolysType;
class ec_TCirMode;
class NumPanel;
struct st_UV_OPTIONS;

class SphObj : public BoolObj {
  ZARVO_CELL_CLASS(SphObj, BoolObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after "SetSuggest", "UV" and "BoolOpt").
  enum : int { kCirT = 3, kSides = 4, kShowRad = 5, kPan = 6 };

  SphObj();
  ~SphObj() override;

  // When dirty: the fields refreshed (which clears the mark), the geometry
  // reset and built again.
  void Refresh() override;
  bool IsTool() const override { return true; }
  // The object base's drawing, then the circle's guides with its outline
  // (and its radii while "ShowRad" is set).
  void Draw(Viewport& vp, Scene& scene) override;
  const char* StartNote() const override { return "Create Sphere"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  NumPanel* PanelM() override;
  // The object base's set-up; "Sides" and "ShowRad" linked with the
  // options' "Sph", each "UV" field with the same field of "PrimUV"; the
  // circle's mode linked with "Sph" (with its buttons), its FIX button; the
  // panel given the object, the circle, its work plane and the options root
  // as roots and filled from the static declaration. The circle's depth is
  // linked with no option.
  void IniObj() override;
  bool Is2d() const override { return false; }
  // The polygons with their UV maps, then the surfaces, into the element
  // model.
  void Write() override;
  // The object's frame is its circle tool's.
  int CSysOwner() const override { return 0; }

  // Builds the geometry from the fields once the circle is complete
  // (false, nothing built, before): polygons, sketch colour -1, UV map "1"
  // when "UV" asks for one.
  bool AllocSph();
  // The sphere builders (PrimObjSphere.cpp), polygons facing out.
  void AllocSph(const ec_PolysType& type, const ec_TCirMode& mode, double rA, const double* rB, double depth,
                int sides, int colour, const char* mapName, st_UV_OPTIONS& uv);
  void AllocSphPolys(const ec_TCirMode& mode, double rA, const double* rB, double depth, int sides,
                     const char* mapName, st_UV_OPTIONS& uv);
  void AllocSphNurbs(const ec_TCirMode& mode, double rA, const double* rB, double depth, int sides);

  CircTool* CirT() const;
};

// Declares the sphere object's panel on `panel`: the work plane's snapping,
// the boolean group, the sphere group, the circle and depth, the radius
// display.
void SphObj_DeclarePanel(NumPanel& panel);
// The static declaration the objects' panels are filled from, built on the
// first call.
NumPanel& SphObj_GetNumPanel();
