#pragma once
// NGonRoofObj: the parametric pyramid roof over a regular polygon drawn with
// its circle input ("CirT"): its triangles rise at "Roof" / "SideSlope" from
// the polygon's edges to one apex over the circle's centre, the corners on
// the circle ("Tip") or the edges touching it ("Edge"). The geometry is the
// roof builder's n-gon routine on the object's own polygons, in the circle
// tool's frame. No roof exists until the circle is complete; a radius not
// above 0, fewer than three sides or an elliptic circle without a second
// radius build nothing.

#include "objects/base/BoolObj.h"

class CircTool;
class NGonRoofObjOpt;
class NumPanel;
class RoofOpt;
struct st_UV_OPTIONS;

class NGonRoofObj : public BoolObj {
  ZARVO_CELL_CLASS(NGonRoofObj, BoolObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after "SetSuggest", "UV" and "BoolOpt").
  enum : int { kCirT = 3, kData = 4, kRoof = 5, kPan = 6 };
  // NGonRoofObjOpt's fields.
  enum : int { kMode = 0, kTipEdge = 1, kSides = 2 };

  NGonRoofObj();
  ~NGonRoofObj() override;

  // When dirty: the fields refreshed, the geometry reset and built again.
  void Refresh() override;
  bool IsTool() const override { return true; }
  // The object base's drawing, then the circle's guides (with its
  // dimensions while "Roof" / "NGonShowDim" is set).
  void Draw(Viewport& vp, Scene& scene) override;
  const char* StartNote() const override { return "Create Roof"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  NumPanel* PanelM() override;
  // The boolean base's set-up; "Data" and "Roof" linked with the options'
  // "NGonRoof" and "Roof", each "UV" field with the same field of
  // "RoofUV"; the circle's mode bound to "Data" / "Mode" with its mode
  // buttons; the panel given the object, the circle, its work plane and the
  // options root as roots and filled from the static declaration.
  void IniObj() override;
  void Write() override;
  // The object's frame is its circle tool's.
  int CSysOwner() const override { return 0; }
  void DefaultTags() override { HCell::DefaultTags(); }

  // The roof from the fields (sketch colour -1, UV map "1" when "UV" asks
  // for one); false, building nothing, while the circle is not complete.
  bool AllocNGonRoof();
  // The builder's n-gon routine (AllocCircRoofGeom) on the object's
  // polygons with the pitch of "Roof" / "SideSlope".
  bool AllocNGonRoof(int mode, int tipEdge, double radiusA, const double* radiusB, int sides, int colour,
                     const char* uvMapName, st_UV_OPTIONS& uv);

  CircTool* CirT() const;
  NGonRoofObjOpt* Data() const;
  RoofOpt* Roof() const;
};

void NGonRoofObj_DeclarePanel(NumPanel& panel);
NumPanel& NGonRoofObj_GetNumPanel();
