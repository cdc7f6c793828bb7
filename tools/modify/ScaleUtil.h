#pragma once
// ScaleUtil ("Scale Snap"): the utility that scales each node it is applied
// to about the pivot of its VectorTool by the tool's "Scale", along the
// tool's X axis ("1D"), in the tool's plane ("2D") or in space ("3D"), as a
// node (only the placement's origin moves, its axes stay) or as a mesh (its
// points are scaled, its polygons and surfaces written again). It makes no
// copies. Made only through the class registry.

#include "tools/modify/UtilFrame.h"

class VectorTool;

class ScaleUtil : public UtilFrame {
  ZARVO_CELL_CLASS(ScaleUtil, Util)
  ZARVO_CELL_FIELDS()

 public:
  // The scale types of the option "Modify" -> "ScaleType".
  enum : int { kScale1D = 0, kScale2D = 1, kScale3D = 2 };

  // The fields; the tool in mode 3 (with its scale point); the panel; the
  // buttons "Node", "Mesh", "1D", "2D", "3D".
  ScaleUtil();
  ~ScaleUtil() override;

  const char* StartNote() const override { return "Scale Snap"; }
  // The tool's guides, with the distances while "ScaleShowDist" is on.
  void Draw(Viewport& vp, Scene& scene) override;
  using Util::Modify;
  // Scales one node (index is not used). Nothing without a pivot and a
  // direction handle, a down coordinate system or a tool frame. A factor of
  // 0 would collapse the mesh and is refused ("Scale factor is zero!"), as
  // is a factor, pivot or frame that is not finite ("Scale factor is not a
  // number!").
  void Modify(Wrap& wrap, int index, Scene& scene) override;

  VectorTool* VecT() const;

  // Where node mode puts the origin o of a placement for the pivot frame
  // `pivot` (its origin the pivot p, its axes X, Y, Z), factor f and type;
  // with d = o - p: "3D" p + f (d.X) X + f (d.Y) Y + |f| (d.Z) Z, "2D" the
  // same with (d.Z) Z, "1D" p + f (F - p) + (o - F) with F the foot of o on
  // the X line (o for a zero X); any other type leaves o.
  static Vec3<double> ScaleOrigin(const Vec3<double>& o, const CSys<double>& pivot, double f, int type);

 protected:
  void IniTool() override;
  NumPanel& Declaration() const override;
};

// The static panel declaration the utility's panel is filled from.
NumPanel& ScaleUtil_GetNumPanel();
// Declares the scale utility's panel on `panel`.
void ScaleUtil_DeclarePanel(NumPanel& panel);
