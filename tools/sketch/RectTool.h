#pragma once
// RectTool: the rectangle input that sketch servers and parametric objects
// embed. The user lays a rectangle on the tool's work plane from its centre,
// from a corner or on a rotated base edge, then drags its corner, edge and
// centre handles. The rectangle is the tool coordinate system (origin at the
// centre, axes I and J) and a linked size cell (X, Y >= 0 and the signs
// SignX, SignY) that the owner keeps; the tool only links to it ("Size").
//
// Sources: RectTool.cpp (fields, set-up, size access), RectToolHnds.cpp (the
// handle sets, their placement and the refresh), RectToolDrag.cpp (clicks,
// drags and the step rule), RectToolOutput.cpp (the rectangle in the forms
// its users build from, and the guides it draws).
//
// Without a linked size (an owner that never called SetSize) the tool reads
// size 0 and creates and moves no handles.

#include "foundation/ownership/SObject.h"
#include "tools/framework/CsTool.h"

class Hnd;
template <class T>
struct PlanarUVCS;
class RectCorn;
class RectToolSize;
class Tag;
template <class V, class S>
class VectorArray;
class Viewport;
struct st_UV_OPTIONS;

class RectTool : public CsTool {
  ZARVO_CELL_CLASS(RectTool, CsTool)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kMode = 15, kCorn = 16, kSize = 17 };
  // Rectangle modes: the first click is the centre, a corner, or the first
  // corner of a base edge whose far side a third click fixes.
  enum : int { kModeCentre = 0, kModeCorner = 1, kModeRotBase = 2 };

  RectTool();
  ~RectTool() override;

  // The field index of a field name (-1 for none); id receives 1165 for
  // "Size", 1164 for "Corn" and 1163 for any other name.
  static int StatTagFind1165(const char* name, int& id) {
    const int i = StatTagFind(name);
    id = i == kSize ? 1165 : i == kCorn ? 1164 : 1163;
    return i;
  }

  // ----------------------------------------------------------- set-up
  // Links "Size" to sizeTag (a field owning a RectToolSize), first leaving
  // the link list of the tag it followed before.
  void SetSize(Tag& sizeTag);
  // "Mode" shared with the option's mode field; with buttons, the "Cent",
  // "Corn" and "Rot" choices in the tool's button group.
  void IniModeSize(Tag& optModeTag, bool withButtons);
  // Mode := the non-negative remainder of m by 3 (marked) when it differs,
  // then Refresh in every case.
  void ChangeMode(int m);

  // ------------------------------------------------------- size access
  int Mode() const { return TagInt(kMode); }
  RectCorn* Corn() const;
  // The linked size cell; null while "Size" is unlinked.
  RectToolSize* SizeP() const;
  // X, Y, SignX, SignY of the linked size (0, 0, 1, 1 without one).
  double X() const;
  double Y() const;
  double SignX() const;
  double SignY() const;
  // Signed width SignX * X and height SignY * Y.
  double SizeOrientX() const { return X() * SignX(); }
  double SizeOrientY() const { return Y() * SignY(); }
  // The linked size after every cell that follows its field has been
  // marked changed (dead links dropped); null without a link.
  RectToolSize* SizeDirtSynap();

  // ------------------------------------------------ cell and tool hooks
  void Reset() override;
  void Refresh() override;
  void FirstMouseClick(BEvent& ev, Scene& scene) override;
  void NextMouseClick(BEvent& ev, Scene& scene) override;
  e_MouseResult MouseMove(BEvent& ev, Scene& scene) override;
  bool IsPivot() const override { return PivHnd.Obj() != nullptr; }
  Hnd* PivotHnd() const override { return PivHnd.Obj(); }

  // ---------------------------------------------------------- handles
  // (RectToolHnds.cpp)
  void RefreshMode();
  void RefreshX();
  void RefreshY();
  void RefreshCornerHndsFromCenterXY(const SSlave<Hnd>& keep);
  void RefreshEdgeHnds(const SSlave<Hnd>& keep);
  void ResetRectHnd();
  // The edge handle on each side as the user sees it (signs applied);
  // empty when it does not exist.
  SSlave<Hnd> LeftEdgHndSL() const;
  SSlave<Hnd> RightEdgHndSL() const;
  SSlave<Hnd> UpEdgHndSL() const;
  SSlave<Hnd> DownEdgHndSL() const;

  // ------------------------------------------------------------ drags
  // (RectToolDrag.cpp)
  // Brings the rectangle into line with the active handle the framework
  // just moved.
  void ChangeActiveHnd();
  // The step rule on one size value; true when it applies (X with
  // "OrientHV" 0, Y with 1, the linked "Step" non-zero and "StepDist"
  // above 0). A step index beyond 32 bits leaves v as it is.
  bool StepSize(double& v, bool isY) const;

  // ----------------------------------------------------------- output
  // (RectToolOutput.cpp)
  // A rectangle exists once the tool is phased, X and Y are at least 1e-10
  // and the tool coordinate system can be computed.
  bool IsRectangle();
  // The four corners running round the rectangle (c0, c1, c2, c3; on a
  // rotated base c0, c1, c1 + sy J, c0 + sy J); false, pts unchanged,
  // without a rectangle.
  bool CalcRectangle(VectorArray<Vec3<double>, double>& pts);
  // The frame whose unit square (or box) covers the rectangle: I and J the
  // two sides (swapped round with "OrientHV" 1), K the normal times the
  // depth handle's value or the current shape's depth scaled with the
  // rectangle's diagonal. Without a rectangle cs is left as it was.
  void CalcTransfCS(CSys<double>& cs, bool noDepth);
  // The same frame in tool coordinates: origin (-sx/2, -sy/2, 0), I (sx,
  // 0, 0), J (0, sy, 0), K (0, 0, -depth) with a set 3D depth, else
  // (0, 0, -1).
  void CalcTransfCSysXY(CSys<double>& cs) const;
  // A planar UV frame on the rectangle: U and V along its sides, sized by
  // the option's U and V sizes, from the fixed corner when one stays in
  // place; given in local's coordinates when local is not null. Without a
  // rectangle uv is left as it was.
  void CalcUvCSys(PlanarUVCS<double>& uv, const st_UV_OPTIONS& opt, const CSys<double>* local);
  // The guides: fixed-corner mark, outline (colour 6), dimensions,
  // orientation arrows and step counts.
  void DrawHelpers(Viewport& vp, bool outline, bool dims);

  SSlave<UcsBut> OrientButH;
  SSlave<UcsBut> OrientButV;
  int FixCornIdx = -1;
  SObject<Hnd> CornHnd[4];
  SObject<Hnd> EdgHnd[4];
  SObject<Hnd> PivHnd;

 private:
  // "Step" follows a tag owning a non-zero value; "StepDist" followed (0
  // when it follows nothing).
  bool IsStepOn() const;
  double StepDistVal() const;
  // The rectangle's tool system when a rectangle exists; its corners c0 to
  // c3 (false when a handle the mode needs is missing); the transform of
  // CalcTransfCS, false without a rectangle.
  bool RectCs(CSys<double>& cs);
  bool Corners(const CSys<double>& cs, Vec3<double> (&q)[4]) const;
  bool TransfCS(CSys<double>& out, bool noDepth);
  bool ModeDirtySet();
  void RefreshSide(int field);
  void SetSizeVal(int field, double v, bool marked);
};
