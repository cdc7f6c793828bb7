#pragma once
// NetTool: the chain input. A click-to-place tool that collects an ordered
// chain of points ("Points"), one handle per point, which its owner (a line
// or polygon server, or an object with a chain) reads back. "Mode" 0 is
// the free chain, 1 the planar chain whose point handles always lie on the
// work plane. "Side", "Width" and "Platform" are links to fields of the
// owner. The point model is in NetPnt.h.
//
// NetTool_Close and NetTool_DeleteLast are the message cells the panel's
// buttons hand to the tool.

#include "foundation/containers/Container.h"
#include "foundation/ownership/SObject.h"
#include "tools/framework/CsTool.h"

template <class T>
class BKnot;
template <class T>
class DynamicArray;
template <class V, class S>
class VectorArray;
class ContNetPnt;
class Hnd;
class NetPnt;
class NumPanel;
class TagPath;
class UcsBut;
struct s_PanGenHelper;

class NetTool : public CsTool {
  ZARVO_CELL_CLASS(NetTool, CsTool)
  ZARVO_CELL_FIELDS()

 public:
  enum : int {
    kMode = 15,
    kSide = 16,
    kWidth = 17,
    kLocked = 18,
    kStart = 19,
    kEnd = 20,
    kTangent = 21,
    kDist = 22,
    kAngle = 23,
    kPoints = 24,
    kToolValType = 25,
    kRadius = 26,
    kPlatform = 27,
  };

  NetTool();
  ~NetTool() override;

  // The index of the named field among all of them (-1 when none); id
  // receives the stored serial number.
  static int StatTagFind1118(const char* name, int& id);

  // The field's value cell for writing, the field itself left clean; every
  // live linked cell that is not dirty yet is marked, dead links dropped.
  Cell* DistDirtSynap() { return DirtSynap(kDist); }
  Cell* AngleDirtSynap() { return DirtSynap(kAngle); }
  Cell* PointsDirtSynap() { return DirtSynap(kPoints); }
  Cell* RadiusDirtSynap() { return DirtSynap(kRadius); }
  Cell* StartDirtSynap() { return DirtSynap(kStart); }
  Cell* EndDirtSynap() { return DirtSynap(kEnd); }

  // ------------------------------------------------------------- set-up
  // (NetToolEdit.cpp; IniMode first: it resets the chain)
  // "Mode" := mode and the lock button "LCK", hidden until the lock rules
  // show it.
  void IniMode(int mode);
  void IniTangent();
  void IniStartEnd();
  // The owner's side choice as three buttons; not observed by the tool.
  void IniLeftCentRight(Tag& side);
  // Link "Width", "Side" and "Platform" to the owner's fields.
  void SetWidth(Tag& t);
  void SetSide(Tag& t);
  void SetPlatform(Tag& t);

  // ------------------------------------------------------------ editing
  // "Locked" := 1 on a phased, open chain of more than two points.
  void Close();
  void LockUnLock();
  // Unlocks a locked chain; else removes the last point and activates the
  // new last one.
  void DeleteLast();
  // Close / DeleteLast for the two message cells; other cells are ignored.
  SSlave<Cell> Processing(const Cell& message) override;
  // Every point deleted, the width and tangent handles too, then the base.
  void Reset() override;
  void ResetHandles();
  // Appends a point at a world position with its handle constraints.
  void AddPnt(const Vec3<double>& world);
  void ChangePos(const Vec3<double>& world);
  void ChangeIndex(int i);
  void ChangeValue(double v);
  void ChangeDistance(double d);
  // The angle at the last inner point, clamped to [0, pi] (NaN as pi); the
  // last point keeps its side of the previous segment.
  void ChangeAngle(double angle);

  bool IsLockable() const;
  // A free chain ("Mode" 0) drawn without a work plane (the snapping
  // options' "Mode" 0): its points lie on whatever object they snapped to.
  bool IsOnObject() const;
  int FindPntI() const;
  bool IsLastDist() const;
  double DistanceLast() const;
  bool IsLastAngle() const;
  // The unsigned angle at the last inner point, -1 for a zero-length
  // segment or fewer than three points.
  double AngleLast() const;
  // The last segment's length, the last angle and the active point's index
  // for the owners' legacy panels: held in one value of each kind shared by
  // every chain tool (the next call of any tool overwrites it); null when
  // the active point is not the last (not a work-plane handle for the
  // angle; no active point for the index).
  const double* DistanceMP() const;
  const double* AngleMP() const;
  const int* ChainI_MP() const;

  // Step snapping of the last segment to the owner's "StepDist" (shifted by
  // "StepOffset"): whether the owner's side and platform allow it, the
  // snapped length and the step count. A step count beyond 32 bits leaves
  // the length unsnapped and counts 0.
  bool IsSnapStepPossible();
  double CalcLastSegSnapDist() const;
  int CalcLastSegStepCount() const;
  // The first point's handle as the tool's pivot; null on an empty chain.
  bool IsPivot() const override { return PivotHnd() != nullptr; }
  Hnd* PivotHnd() const override;

  // ------------------------------------------------------------- export
  // (NetToolExport.cpp) The chain as plain arrays for its owners. Every
  // form appends to the caller's arrays and never clears them; it answers
  // false, appending nothing, for a chain of fewer than two points, an
  // unphased tool or (tool-coordinate forms) a tool coordinate system that
  // cannot be computed. Positions are the point handles' positions; a
  // point repeating the previous exported position exactly (no tolerance)
  // is exported once. Values are the handles' values (0 without a value
  // cell). A closed chain gets no closing point.
  //
  // World / tool coordinates; `unused` is accepted and left untouched.
  // Tangents (start: handle 1 - handle 0, end: handle 3 - handle 2, not
  // normalised) only when all four tangent handles exist and are enabled.
  bool ExportChain(VectorArray<Vec3<double>, double>& pos, DynamicArray<double>* values,
                   VectorArray<Vec3<double>, double>* unused, VectorArray<Vec3<double>, double>* tangents);
  bool ExportChainCS(VectorArray<Vec3<double>, double>& pos, DynamicArray<double>* values,
                     VectorArray<Vec3<double>, double>* unused, VectorArray<Vec3<double>, double>* tangents);
  // Each taken point shifted by offset along its handle normal; positions,
  // values and normals grow together. With a non-zero offset and endPoints,
  // an open chain also gets its unshifted first and last points at the
  // ends. In the tool-coordinate form the normal is rotated into the
  // tool's axes, and a zero one reads (0, 0, 1).
  bool ExportChainOffset(VectorArray<Vec3<double>, double>& pos, DynamicArray<double>& values,
                         VectorArray<Vec3<double>, double>& normals, double offset, bool endPoints);
  bool ExportChainOffsetCS(VectorArray<Vec3<double>, double>& pos, DynamicArray<double>& values,
                           VectorArray<Vec3<double>, double>& normals, double offset, bool endPoints);
  // Homogeneous tool coordinates (weight 1). With all four tangent
  // handles enabled, `tangents` gets a new array of two unit vectors in the
  // work plane's coordinates: handle 1 - handle 0 and handle 2 - handle 3
  // (the curve owners expect this end tangent reversed); a zero vector
  // stays zero.
  bool ExportChainCS(VectorArray<Vec4<double>, double>& pos, SObject<VectorArray<Vec3<double>, double>>& tangents);

  // ------------------------------------------------ mouse (NetToolMouse.cpp)
  // The first press: the base tool's work plane and origin, "Phase" 1,
  // "Locked" 0, and a first point that follows the mouse.
  void FirstMouseClick(BEvent& ev, Scene& scene) override;
  // A press that takes no handle appends a point that follows the mouse; in
  // an axis view a free chain keeps the previous point's depth.
  void NextMouseClick(BEvent& ev, Scene& scene) override;
  // Before the first press: the curve segment under the scene's event (a
  // press) becomes the chain, its control points the points, a closed one
  // locked; kind := 0 for a two-point segment (no knot vector kept), 1
  // otherwise (its knot vector in PickKnot). False, nothing changed, on a
  // phased tool, for another event, or with no curve under the cursor.
  bool FirstMousePick(Scene& scene, Tag& kind);
  // The active handle follows the mouse; the last segment snaps to the
  // step grid; an end dragged within the grip size of the other end
  // (15 pixels in each coordinate; never without a viewport) lands on it.
  // Always MOUSE_EDIT_DRAG.
  e_MouseResult MouseMove(BEvent& ev, Scene& scene) override;

  // ---------------------------------------------- guides (NetToolDraw.cpp)
  // Only while phased: the step count at the last point, then as asked the
  // segment lines, their lengths (and the depth), the angles at the inner
  // points (every point of a closed chain), the handles' values (or only
  // the active one while it is adjusted), the point indices; and the two
  // tangent lines while all four tangent handles are enabled.
  void DrawHelpers(Viewport& vp, bool adjustModifier, bool distances, bool angles, bool allValues, bool indices,
                   bool lines);

  // Adopts imported or copied points, applies "Dist"/"Angle" and the lock
  // rules, and writes back the last segment's length and angle.
  void Refresh() override;
  void RefreshDistAngle();
  void RefreshLockStartEnd();

  // ------------------------------------ width and tangent handles
  // (NetToolHnds.cpp)
  // The owner's band width as a handle beside the first segment's midpoint,
  // on the side "Side" names (at half the width for a centred band): made
  // once both "Width" and "Side" are linked to a field holding a value,
  // disabled below two points.
  void RefreshWidthHnd();
  // When "Tangent" changed: on an open chain of two or more points, the four
  // tangent handles across the end points (the point handles disabled
  // meanwhile); otherwise "Tangent" falls back to 0 and the tangent handles
  // go. "TAN" is enabled only while the chain is neither lockable nor
  // locked.
  void RefreshTangentHnds();
  // The mouse-move reactions to a dragged width or tangent handle: the width
  // handle sets "Width" (its distance from the first segment's line) and
  // picks the side it lies on; a tangent handle moves its partner to its
  // mirror image through the pair's end point. Each answers whether the
  // active handle was one of its kind.
  bool DragWidthHnd();
  bool MirrorTanHnd();

  // The work plane's origin moved by d (plane x and y): the points keep
  // their world positions, and so does the tool's ray.
  void WorkUcsOriginModif(const Vec2<double>& d) override;

  // --------------------------------------- panel (NetToolPanel.cpp)
  // The chain's controls in an owner's numeric panel declaration: "Locked",
  // the global "Auto Lock", the "Close" and "Delete last" buttons, then the
  // last segment's "Distance" and "Angle" and the points as hidden data.
  static void AddChainPanel(NumPanel& panel, s_PanGenHelper& gen);
  // Its parts for owners with a panel of their own: "Locked" (enabled while
  // the chain is lockable or locked), "Auto Lock", and the two buttons
  // sending close and deleteLast (taken over) to the cell `target` names;
  // the points as hidden data.
  static void AddLockControls(NumPanel& panel, s_PanGenHelper& gen, void (*target)(TagPath&), Cell* close,
                              Cell* deleteLast);
  static void AddPointsData(NumPanel& panel, s_PanGenHelper& gen);

  int Mode() const { return TagInt(kMode); }
  double Radius() const;
  ContNetPnt* Points() const;
  int PointCount() const;
  NetPnt* PointAt(int i) const;
  bool IsTagDirty(int index) const;
  // Whether the points' handles must link their values again: "ToolValType"
  // is marked and names another kind than the one they were linked with
  // (its owners mark it at every build; relinking every point to the same
  // kind at every click cost n per click).
  bool IsValTypeChanged() const;

  SSlave<UcsBut> LockBut;
  SSlave<UcsBut> StartBut;
  SSlave<UcsBut> EndBut;
  SSlave<UcsBut> TanBut;
  Container<Hnd> TanHnds;
  SObject<Hnd> WidthHnd;
  SObject<BKnot<double>> PickKnot;

 private:
  // The value kind ("ToolValType" Type) the point handles were last linked
  // with; -2 before the first link.
  int linkedValType = -2;
  int ValTypeKind() const;
  Cell* DirtSynap(int index);
  double DblAt(int index) const;
  void SetIntAt(int index, int v);
  void SetIntDirt(int index, int v);
  void DropDeadHnds();
  Hnd* HndOf(int i) const;
  // The bound tag of an ExTag field, or null.
  const Tag* Linked(int index) const;
  Vec3<double> HndPos(int i) const;
  // h is constrained by angle steps around `pivot` (nothing for a null h).
  static void SetPivConstr(Hnd* h, Hnd* pivot);
  // The frame of the first segment between the handle positions of P[0]
  // and P[1]: I along it, K the work plane's normal, J = I x K; false
  // below two points.
  bool FirstSegFrame(CSys<double>& band) const;
  void SetPointHndsEnabled(bool on);
};

class NetTool_Close : public Cell {
  ZARVO_CELL_CLASS(NetTool_Close, Cell)
};

class NetTool_DeleteLast : public Cell {
  ZARVO_CELL_CLASS(NetTool_DeleteLast, Cell)
};
