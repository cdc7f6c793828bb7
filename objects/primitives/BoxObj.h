#pragma once
// BoxObj: the parametric box or pyramid over a rectangle. It keeps its
// rectangle input ("RecT"), the rectangle's size ("Size"), the box options
// ("Data", linked with the options' "Box") and its panel as fields, builds
// its polygons again whenever a field changed, and writes them into its
// element model. Made only through the class registry (a stored tree that
// holds one); older trees (up to 5.5103) kept the primitive at the top
// level, which is forwarded into "Data".
//
// Bad input builds nothing: a primitive other than box or pyramid (the
// library shapes, or an unset one), a width or height within 1e-10 of 0, or
// a size that is not finite leaves the geometry empty.

#include "objects/base/BoolObj.h"

class BoxObjOpt;
class ec_BoxPrim;
class ec_PolysType;
class NumPanel;
class Polys;
class PopupRectToolSize;
class RectTool;
struct st_UV_OPTIONS;

class BoxObj : public BoolObj {
  ZARVO_CELL_CLASS(BoxObj, BoolObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after "SetSuggest", "UV" and "BoolOpt").
  enum : int { kRecT = 3, kSize = 4, kData = 5, kPan = 6 };
  // BoxObjOpt's fields.
  enum : int { kMode = 0, kOrientHV = 1, kPrim = 2, kShowDim = 3 };

  BoxObj();
  ~BoxObj() override;

  // When dirty: the fields refreshed (which clears the mark), the geometry
  // reset and built again.
  void Refresh() override;
  bool IsTool() const override { return true; }
  // The object base's drawing, then the rectangle's guides (with its
  // dimensions while "ShowDim" is set).
  void Draw(Viewport& vp, Scene& scene) override;
  const char* StartNote() const override { return "Create Box"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  NumPanel* PanelM() override;
  // The object base's set-up; "Data" and "Size" linked with the options'
  // "Box" and "RectSize", each "UV" field with the same field of "PrimUV";
  // the rectangle's mode, size, depth, orientation, DEF and FIX buttons
  // linked; the panel given the object, the work plane and the options root
  // as roots and filled from the static declaration.
  void IniObj() override;
  // The polygons with their UV maps, then the surfaces, into the element
  // model.
  void Write() override;
  // The object's frame is its rectangle tool's.
  int CSysOwner() const override { return 0; }

  // Builds the geometry from the fields (polygons, sketch colour -1, UV map
  // "1" when "UV" asks for one); false, building nothing, when "Prim" of
  // "Data" is neither box nor pyramid (compared unsigned: unset is refused
  // too).
  bool AllocBox();
  // The box builders (PrimObjBox.cpp): nothing for a width or height within
  // 1e-10 of 0 or a size that is not finite; the polygons end reversed with
  // their UVs, and the NURBS surfaces get no sketch colour.
  void AllocBox(const ec_PolysType& type, const ec_BoxPrim& prim, double w, double h, double d, int colour,
                const char* mapName, st_UV_OPTIONS& uv);
  // The same builder into any polygon set, with the output kind (0
  // polygons, 1 NURBS) and the primitive (0 box, 1 pyramid) as numbers: the
  // older box tool builds with it on a scratch object of its own.
  static void AllocBoxInto(Polys& geom, int type, int prim, double w, double h, double d, int colour,
                           const char* mapName, st_UV_OPTIONS& uv);
  void AllocBoxPolys(const ec_BoxPrim& prim, double w, double h, double d, int colour, const char* mapName,
                     st_UV_OPTIONS& uv);
  void AllocBoxNurbs(const ec_BoxPrim& prim, double w, double h, double d, int colour);

  // The fields' values; null when missing.
  RectTool* RecT() const;
  PopupRectToolSize* Size() const;
  BoxObjOpt* Data() const;
};

// Declares the box object's panel on `panel`: the work plane's snapping, the
// boolean group, the box choice, the rectangle and depth, the UV maps.
void BoxObj_DeclarePanel(NumPanel& panel);
// The static declaration the objects' panels are filled from, built on the
// first call.
NumPanel& BoxObj_GetNumPanel();
