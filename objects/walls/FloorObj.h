#pragma once
// FloorObj: floor or ceiling slabs laid under the closed outlines of the
// object below it in the build tree. The outline finder (CalcFloorCurs)
// cuts the parent's curves and flat faces in the plane at its bottom or
// top; the builder (AllocFloor) offsets those outlines, fills, thickens and
// repeats them on equal levels. The older "Floor" tool and the automatic
// roof build through the same two routines on scratch objects of their own.
//
// Bad input builds nothing and changes nothing else: a cutting frame whose
// third axis is no principal axis (within tol), a parent without geometry
// or without a closed outline in the plane, an output kind other than
// polygons (0) or NURBS (1), an offset or thickness that is not finite, or
// levels that would hold more than kMaxLevelPoints points.

#include "foundation/math/BBox.h"
#include "objects/base/LwGObj.h"

class FloorObjOpt;
class NumPanel;
class PortAxisOpt;
struct st_UV_OPTIONS;
template <class T>
class CSys;

class FloorObj : public LwGObj {
  ZARVO_CELL_CLASS(FloorObj, GObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after "SetSuggest" and "UV").
  enum : int { kObjPortAxis = 2, kFloor = 3, kFreezeErr = 4, kPan = 5 };
  // FloorObjOpt's fields.
  enum : int { kMode = 0, kReduce = 1, kOffset = 2, kCount = 3, kMode2D3D = 4, kThickness = 5, kShowDim = 6 };
  // ec_FloorMode's values.
  enum : int { kModeFloor = 0, kModeCeiling = 1 };
  // The most points all levels together may hold: a larger "Count" would
  // exhaust memory copying the slab.
  static constexpr double kMaxLevelPoints = 1e8;

  // Over the object's own host element model.
  FloorObj();
  // Reading and writing elements, which must outlive the object.
  explicit FloorObj(Elements& elements);
  ~FloorObj() override;

  // ------------------------------------------------------ object slots
  // While dirty: the fields refreshed; then, inside the build tree, the
  // geometry rebuilt under the parent (nothing without a parent, or for a
  // ground viewport folding to 6 or 7).
  void Refresh() override;
  const char* StartNote() const override { return "Create Floor"; }
  NumPanel* PanelM() override;
  // Initialised; "ObjPortAxis" linked with the options' "Global" ->
  // "PickPortAxis", "Floor" with "Floor", "FreezeErr" with "FreezeErr",
  // "UV" with "FloorUV"; the panel given its roots and filled from the
  // static declaration.
  void IniObj() override;
  // The parent's frame, always.
  bool CalcObjCSys(CSys<double>& cs) override;
  bool IsSuggestNecessary() const override { return true; }
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return true; }
  int CSysOwner() const override { return 1; }
  // The "Mode" of the options' "PickAutoParent"; none without options.
  int CalcSuggestSelMethod() const override;
  // With no suggestion method every candidate; otherwise only a live node
  // holding an object.
  bool IsSuggestValid(SSlave<Wrap>& candidate) const override;
  // The polygons with their UV maps, then the surfaces, into the elements.
  void Write() override;
  // Every field's default, the last first: the panel, "FreezeErr", "Floor",
  // "ObjPortAxis", "UV", "SetSuggest".
  void DefaultTags() override { HCell::DefaultTags(); }

  // ------------------------------------------------------ the builders
  // The closed outlines of source in the plane of cs moved to the bottom
  // (Floor) or top (Ceiling) of source along cs's third axis: source's
  // faces and curves lying there (within tol) are cut at their crossings
  // and grouped into regions; target's curves become the outer loop of
  // every region (holes are not outlines: a courtyard is covered) and its
  // groups keep the regions with their holes; target's polygons are left
  // empty. The answer is the box of source's polygons and curves, unset
  // (isSet false) when nothing was done: cs's third axis no principal
  // axis within tol, or source without geometry.
  static BBox<double> CalcFloorCurs(GObj& target, GObj& source, int mode, const CSys<double>& cs, double tol);
  // The slabs into target's polygons (appended): the outlines of
  // CalcFloorCurs offset by offset (reduced when asked), filled as
  // polygons (type 0, frozen with freezeErr) or flat NURBS (type 1),
  // turned to face cs's third axis, extruded by thickness (mode3d 1: below
  // the plane for Floor, above for Ceiling) and repeated count times at
  // equal steps over source's height, floors upwards from the lowest,
  // ceilings downwards from the highest. With uv active a planar UV map
  // (uvMapName, "1" when null or empty) over the outlines' box. False,
  // target's polygons left empty, when nothing could be built (see the
  // file comment). A count below 1 builds one level.
  static bool AllocFloorInto(GObj& target, GObj& source, int type, int mode, int reduce, int count, double offset,
                             int mode3d, double thickness, double freezeErr, double offsetTol, double tol,
                             const CSys<double>& cs, const char* uvMapName, st_UV_OPTIONS& uv);
  bool AllocFloor(GObj& source, int type, int mode, int reduce, int count, double offset, int mode3d,
                  double thickness, double freezeErr, double offsetTol, double tol, const CSys<double>& cs,
                  const char* uvMapName, st_UV_OPTIONS& uv) {
    return AllocFloorInto(*this, source, type, mode, reduce, count, offset, mode3d, thickness, freezeErr,
                          offsetTol, tol, cs, uvMapName, uv);
  }
  // The left-handed frame of a ground axis folded by (v + 8) mod 8; false
  // (cs untouched) for 6 and 7, the views without axes.
  static bool GroundFrame(CSys<double>& cs, int axis);

  // ------------------------------------------------------- fields
  PortAxisOpt* ObjPortAxis() const;
  FloorObjOpt* Floor() const;
  // "FreezeErr" (0.05 without the field).
  double FreezeErr() const;
};

// Declares the floor object's panel on `panel`.
void FloorObj_DeclarePanel(NumPanel& panel);
// The static declaration the objects' panels are filled from.
NumPanel& FloorObj_GetNumPanel();
