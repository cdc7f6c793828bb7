#pragma once
// WindowObj: the parametric window. A rectangle drawn on a wall ("RecT")
// becomes a window built from a window definition ("Data"'s "Preset"):
// glass panes, an inner frame, an outer frame and a sill as flat solids or
// as curves, in window coordinates (origin at the opening's centre on the
// wall's front face, x across, y up, z into the wall). Its drill outline
// outlines the opening; the drill solid made from it reaches 10 % of the
// wall depth beyond each face and is what is cut out of the wall.
//
// Bad input builds nothing: a window shape that cannot be made (see
// WindowShape), more than 65 536 panes, a "GeomType" outside 0 to 2, or no
// wall depth for the drill.

#include "foundation/containers/Container.h"
#include "foundation/math/CSys.h"
#include "foundation/ownership/SObject.h"
#include "geometry/curves/BaseSegment.h"
#include "objects/base/LwGObj.h"

class NumPanel;
class Polys;
class PopupRectToolSize;
class PopupWindowOpt;
class RectTool;
class WallDepthEdge;
class WindowObjOpt;

class WindowObj : public LwGObj {
  ZARVO_CELL_CLASS(WindowObj, GObj)
  ZARVO_CELL_FIELDS()

 public:
  using Seg = BaseSegment<double>;
  using Chain = Container<Seg>;

  // Field indices (after "SetSuggest" and "UV").
  enum : int { kRecT = 2, kData = 3, kPan = 4 };
  // The window's materials.
  static constexpr const char* kGlassMaterial = "Window Glass";
  static constexpr const char* kFrameMaterial = "Window Frame";

  WindowObj();
  // An object for one build of the older window tool, on its elements.
  explicit WindowObj(Elements& elements);
  ~WindowObj() override;

  // When dirty and in a wrap: the wall below measured, the window, its
  // corners and the drill built again (the drill taken to world through
  // the tool's frame with K turned round, as window z runs into the wall);
  // then the base refresh.
  void Refresh() override;
  // Data linked with the options' "Window", the rectangle's size and fix
  // option linked, corner shaping on with its edges following the framed
  // sides, the panel given its roots.
  void IniObj() override;
  // The object base's drawing, then the rectangle's guides (with its
  // dimensions while "ShowDim" is set).
  void Draw(Viewport& vp, Scene& scene) override;
  // The mode of the options' "WindowAutoParent".
  int CalcSuggestSelMethod() const override;
  // For a node holding an object with a frame: the drill solid, taken from
  // world into that frame, subtracted from the node's volumes. Skipped for
  // a rectangle of a side at or below tol, or an empty drill solid.
  void WriteModifier(Wrap& target, double tol) override;
  bool IsTool() const override { return true; }
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return true; }
  bool IsLinkMe() const override { return true; }
  int CSysOwner() const override { return 0; }
  const char* StartNote() const override { return "Create Window"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  NumPanel* PanelM() override;
  // An empty or dead candidate is valid; a wrap without an object is not;
  // otherwise whether the candidate's object builds geometry.
  bool IsSuggestValid(SSlave<Wrap>& candidate) const override;
  // The curves, the polygons with their UV maps, then the surfaces, into
  // the element model; then the base write.
  void Write() override;

  // The flat solids as the definition's "GeomType" asks: "Polygons" turns
  // them into polygons (sides per curved segment) and drops the surfaces,
  // "Nurbs" keeps the surfaces alone.
  void FinishSolids(int geomType, int sides);

  // The window's geometry in window coordinates from the definition, the
  // opening's size, the offset across the wall and the measured wall.
  void AllocWindow(const PopupWindowOpt& window, const PopupRectToolSize& size, double offset,
                   const WallDepthEdge& edge, double threshold);
  // The drill solid: the drill outline as one flat face from z = -0.1 D to
  // 1.1 D (D the wall depth), the corners followed at the sides the tool's
  // corner cell asks for, then taken into world by cs and turned into
  // polygons (sides per curved segment), facing out of the solid in world
  // whatever the hand of cs. False, no solid, without an outline or a
  // depth.
  bool AllocDrillPolys(const WallDepthEdge& edge, const RectTool& tool, int sides, const CSys<double>& cs);

  RectTool* RecT() const;
  WindowObjOpt* Data() const;

  // The opening to cut, in window coordinates.
  Chain drillOutline;
  // The solid cut out of the wall, in world coordinates; null until built.
  SObject<Polys> drill;

 private:
  void AddCurve(const Chain& chain, bool closed);
};

// Declares the window object's panel on `panel`: the work plane's snapping,
// then the groups "Wall", "Size" and "Window".
void WindowObj_DeclarePanel(NumPanel& panel);
// The static declaration the windows' panels are filled from, built on the
// first call.
NumPanel& WindowObj_GetNumPanel();
