#pragma once
// CylObj: the parametric cylinder, cone or tube over a circle or ellipse.
// It keeps its circle input ("CirT"), the primitive ("Prim"), the sides per
// quarter ("Sides"), the tube's offset ("Offset"), the dimension display
// ("ShowDim") and its panel as fields, builds its polygons again whenever a
// field changed, and writes them into its element model. Made only through
// the class registry (a stored tree that holds one); older trees kept the
// parent's name (up to 5.5), the retired panel and the output kind (up to
// 5.5103), which are read and dropped.
//
// Bad input builds nothing: a radius A below 1e-5, a size that is not
// finite, fewer than one side or more sides than the point limit leaves
// the geometry empty.

#include "objects/base/BoolObj.h"

class CircTool;
class ec_CylPrim;
class ec_PolysType;
class ec_TCirMode;
class NumPanel;
struct st_UV_OPTIONS;

class CylObj : public BoolObj {
  ZARVO_CELL_CLASS(CylObj, BoolObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after "SetSuggest", "UV" and "BoolOpt").
  enum : int { kCirT = 3, kPrim = 4, kSides = 5, kOffset = 6, kShowDim = 7, kPan = 8 };

  CylObj();
  ~CylObj() override;

  // When dirty: the fields refreshed (which clears the mark), the geometry
  // reset and built again.
  void Refresh() override;
  bool IsTool() const override { return true; }
  // The object base's drawing, then the circle's guides with its outline
  // (and its dimensions while "ShowDim" is set).
  void Draw(Viewport& vp, Scene& scene) override;
  const char* StartNote() const override { return "Create Cylinder"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  NumPanel* PanelM() override;
  // The object base's set-up; "Prim", "Sides" and "Offset" linked with the
  // options' "Cyl", each "UV" field with the same field of "PrimUV"; the
  // circle's mode (with its buttons), depth type and depth linked, its FIX
  // button; the panel given the object, the circle, its work plane and the
  // options root as roots and filled from the static declaration.
  void IniObj() override;
  // The polygons with their UV maps, then the surfaces, into the element
  // model.
  void Write() override;
  // The object's frame is its circle tool's.
  int CSysOwner() const override { return 0; }

  // Builds the geometry from the fields: polygons, the depth only in 3D,
  // sketch colour -1, UV map "1" when "UV" asks for one. It does not wait
  // for the circle to be complete.
  void AllocCylinder();
  // The cylinder builders (PrimObjCylinder.cpp), reaching to -H.
  void AllocCylinder(const ec_PolysType& type, const ec_CylPrim& prim, const ec_TCirMode& mode, double rA,
                     const double* rB, double H, double offset, int sides, int colour, const char* mapName,
                     st_UV_OPTIONS& uv);
  void AllocCylinderPolys(const ec_CylPrim& prim, const ec_TCirMode& mode, double rA, const double* rB, double H,
                          double offset, int sides, const char* mapName, st_UV_OPTIONS& uv);
  void AllocCylinderNurbs(const ec_CylPrim& prim, const ec_TCirMode& mode, double rA, const double* rB, double H,
                          double offset);
  // The same builder into any object's geometry, with the output kind (0
  // polygons, 1 NURBS), primitive and mode as numbers: the older cylinder
  // tool builds with it on a scratch object of its own.
  static void AllocCylinderInto(GObj& obj, int type, int prim, int mode, double rA, const double* rB, double H,
                                double offset, int sides, int colour, const char* mapName, st_UV_OPTIONS& uv);

  CircTool* CirT() const;
};

// Declares the cylinder object's panel on `panel`: the work plane's
// snapping, the boolean group, the cylinder group, the circle and depth,
// the dimension switch, the UV maps.
void CylObj_DeclarePanel(NumPanel& panel);
// The static declaration the objects' panels are filled from, built on the
// first call.
NumPanel& CylObj_GetNumPanel();
