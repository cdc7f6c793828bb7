#pragma once
// WallObj: the parametric wall. It keeps its chain input ("NetT"), the wall
// options ("Data", linked with the options' "Wall") and its panel as
// fields, and turns the chain into a band of the options' width laid left
// of, right of or centred on the chain, flat or extruded to a height, with
// the materials "Wall Left", "Wall Right" and "Wall Mid" when "CustSurf" is
// on. As a modifier it is combined with the object below it. Made only
// through the class registry (a stored tree that holds one); trees up to
// 5.5103 kept "CustSurf", the two surface names and "Height" on the object,
// which are forwarded into "Data".
//
// Bad input builds nothing and keeps every field: a chain that cannot be
// exported or has fewer than two points, a closed chain of fewer than
// three, a width of 0, or a width or height that is not finite.

#include "objects/base/BoolObj.h"

class NetTool;
class NumPanel;
class Polys;
class WallObjOpt;
template <class T>
class Vec3;
template <class V, class S>
class VectorArray;

class WallObj : public BoolObj {
  ZARVO_CELL_CLASS(WallObj, BoolObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after "SetSuggest", "UV" and "BoolOpt").
  enum : int { kNetT = 3, kData = 4, kPan = 5 };
  // The point marks of the build: which side of the chain a base point
  // lies on. A polygon whose marks OR to exactly one of them is that side's
  // face.
  enum : int { kMarkRight = 2, kMarkLeft = 8 };
  // Below this |sin| a direction is left unscaled: the chain turns back on
  // itself there, and dividing would throw the point far away.
  static constexpr double kMinSin = 1e-9;

  WallObj();
  ~WallObj() override;

  // When dirty: the boolean base, the fields refreshed (which clears the
  // mark), the geometry reset and built again.
  void Refresh() override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsTool() const override { return true; }
  // The object base's drawing, then the chain's guides: lengths and angles
  // as "ShowDist" and "ShowAng" ask, the segment lines.
  void Draw(Viewport& vp, Scene& scene) override;
  const char* StartNote() const override { return "Create Wall"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  NumPanel* PanelM() override;
  // The boolean base's set-up; "Data" linked with the options' "Wall",
  // each "UV" field with the same field of "WallUV"; the chain in the work
  // plane with its lock button, its depth type and depth linked with
  // "HeightType" and "Height", its side and width pointed at "Side" and
  // the width's "Dist", the side and tangent buttons; the panel given the
  // object, the chain, its work plane and the options root as roots and
  // filled from the static declaration.
  void IniObj() override;
  // The polygons with their UV maps, then the surfaces, into the element
  // model.
  void Write() override;
  // For a parent node holding an object: the wall's polygons, taken from
  // the chain's frame into the parent's, combined with the parent's volumes
  // in the boolean mode (reduce 1, "FreezeErr", the legacy primitive UV
  // record, over the chain's work plane). Skipped when either frame cannot
  // be computed. The boolean base's own write is not run after it: that
  // would combine the wall with the parent a second time.
  void WriteModifier(Wrap& target, double tol) override;
  // The object's frame is its chain tool's.
  int CSysOwner() const override { return 0; }

  // Builds the wall from the fields; false, building nothing, for an
  // unusable chain, width or height (see the top of the file).
  bool AllocWall();

  // The offset directions of a chain in the XY plane (z ignored), one per
  // point: at an inner point (every point of a closed chain) the vector
  // from the point to the one at distance 1 from both legs, on the left;
  // on a straight run the unit left normal. An open chain's ends take the
  // left normal of their segment, or, with two tangents, run along the
  // tangents, scaled to reach distance 1 from the end segment. A leg of
  // length at most 1e-10 counts as the zero vector; a |sin| below kMinSin
  // leaves the direction unscaled.
  static void CalcOffsetDirs(VectorArray<Vec3<double>, double>& out, const VectorArray<Vec3<double>, double>& pts,
                             bool closed, const VectorArray<Vec3<double>, double>* tangents);

  // The fields' values; null when missing.
  NetTool* NetT() const;
  WallObjOpt* Data() const;

  // Thin names over the field table: the index of a name (-1 for none), id
  // receiving the declaration serial of the field found (1221 "NetT", 1222
  // "Data", 1223 "Pan"), or the boolean base's.
  static int StatTagFind1223(const char* name, int& id);
};

// Declares the wall object's panel on `panel`: the work plane's snapping,
// the boolean group, the "Wall" group, the "Tool" group with the chain's
// section and the display switches, the UV maps.
void WallObj_DeclarePanel(NumPanel& panel);
// The static declaration (s_panel_WallObj) the objects' panels are filled
// from, built on the first call.
NumPanel& WallObj_GetNumPanel();
