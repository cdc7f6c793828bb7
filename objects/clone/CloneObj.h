#pragma once
// CloneObj: the parametric object behind the "Clone To" tools. It knows what
// is cloned (the object's input elements or the current shape of its shape
// library) and how one copy is made at a given frame: moved from its pivot,
// scaled, randomly offset, turned and scaled, placed as reference geometry
// (scene copies), as polygons and curves (library shapes) or as shape
// instances (3D library shapes placed as instances), instances dropped when
// their collision volumes meet earlier ones, polygon copies clipped to the
// slabs of a picked area. The kinds of clone decide where the copies go and
// hand each frame to AddClone; Write puts the collected copies into the host
// mesh.
//
// Geometry is built in the object frame (CalcObjCSys); the tool shell takes
// it to world before Write. A bare CloneObj has no frame (CSysOwner 2) and
// places nothing.
//
// Random draws come from RandInt (0 .. 2147483647, the same sequence on
// every platform), u = r / 2147483647, in a fixed order per copy: three for
// the offset, one for the turn when "Rot" is not 0, one for the scale, all
// before any collision test (a dropped instance has consumed its draws).
//
// Nothing here reports errors: no source (no input points, no library, an
// empty folder, a file that is not a shape), no object frame or a source
// "Type" outside 0 and 1 places nothing.

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BBox.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "foundation/ownership/SObject.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Refs.h"
#include "objects/base/LwGObj.h"

class BShapeLibrary;
class Cur;
class CloneCollOpt;
class CloneRailOpt;
class CloneRandOpt;
class CloneSrcOpt;
class NumPanel;
class Shape;
class ShpInst;

// The source of one placement run, computed once and shared by its copies.
struct SrcCloneDat {
  // Scene source: the fixed frame of the source view, origin at zero.
  CSys<double> cs;
  // Scene source: the input points' box in cs; unset for a library source.
  BBox<double> box;
  // The source's extent (scene: box extent; library: the shape's stored
  // size), times "Scale" of "Src".
  Vec3<double> size;
};

class CloneObj : public LwGObj {
  ZARVO_CELL_CLASS(CloneObj, GObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after "SetSuggest" and "UV").
  enum : int { kSrc = 2, kRail = 3, kRand = 4, kColl = 5, kBoolean = 6 };
  // CloneSrcOpt's fields.
  enum : int { kSrcType = 0, kSrcAxis = 1, kSrcPivot = 2, kSrcScale = 3, kSrcInstance = 4, kSrcNurbsDiv = 5 };
  // CloneRandOpt's fields.
  enum : int { kRandEnabled = 0, kRandPos = 1, kRandRot = 2, kRandScale = 3 };
  // CloneRailOpt's fields.
  enum : int { kRailSpacing = 0, kRailPriority = 1, kRailScaling = 2, kRailCount = 3, kRailGap = 4, kRailAlign = 5 };
  // CloneCollOpt's fields.
  enum : int { kCollType = 0, kCollRatio = 1, kCollSelf = 2, kCollScene = 3 };
  // The divisions a stored "NurbsDiv" is held to when the area's surfaces
  // are tessellated, so a corrupt value cannot make the slab run away.
  static constexpr int kMinNurbsDiv = 1;
  static constexpr int kMaxNurbsDiv = 256;

  // On elements, which must outlive the object; library (owned from now
  // on, may be null) is the clone source's shape library.
  explicit CloneObj(Elements& elements, BShapeLibrary* library = nullptr);
  ~CloneObj() override;

  // ------------------------------------------------------------ cells
  // When dirty: the tool area offered only for polygon copies; "Scale" of
  // "Src" and of "Rand" and each "Pos" component raised to 0, "Rot" kept in
  // [0, pi] (a value that is not a number becomes 0); then the fields
  // refreshed.
  void Refresh() override;
  // Initialised; "Src", "Rand", "Coll" and "Boolean" linked with the
  // options; a CsTool's area "Pol" bound to "Boolean"; the source view
  // button in a group of the tool's buttons.
  void IniObj() override;
  // The rail curves, references, ticks and extents emptied, then the
  // working geometry; the area, scene link and library stay.
  void ResetGeom() override;
  // Only while the tool is phased: curves, polygons, the surfaces a library
  // copy brought, shape instances, then the reference geometry.
  void Write() override;
  // The source box's extent in a principal view; false in free views, for
  // a library source or without input points.
  bool CalcVptBox(BBox2D<double>& box, const Viewport& vp) const override;
  // The preview: source box, pivot and axes; ticks; collision outlines;
  // the area's slabs.
  void Draw(Viewport& vp, Scene& scene) override;
  bool IsTool() const override { return false; }

  // ------------------------------------------------------- placement
  // The base step of every kind's run: scene observed, and the area rebuilt
  // when one is picked (none without a scene object). tolerance unused.
  virtual void AllocClone(const GObj* scene, double tolerance);
  // Axes along which copies are spaced by their bounds: the pivot fraction
  // of that axis is taken as 0.
  virtual bool IsBoundX() const { return false; }
  virtual bool IsBoundY() const { return false; }
  virtual bool IsBoundZ() const { return false; }

  // One copy at cs (in the object frame; null: the identity) scaled per
  // axis by scale (null: 1, 1, 1), with the run's record, the random
  // options when given and enabled, the boolean's tolerance and the growth
  // step of the instance list. A frame or scale that is not finite places
  // nothing (the copy would write points the host cannot hold).
  void AddClone(const CSys<double>* cs, const Vec3<double>* scale, const SrcCloneDat& dat,
                const CloneRandOpt* rand, double tolerance, int growth);
  // Copies along rail (in the tool frame toolCs; flatRail its twin in the
  // tool plane with the same segments, followed when "Align" of "Rail" is
  // "Ucs"): by "Spacing" 0 "Count" pivots spread over the rail (ticks in
  // tickRays); by "Spacing" 1 extents laid end to end, "Priority" 0 keeping
  // "Count" (the last copy's far end on the end of its chord), 1 keeping
  // "Gap" and fitting the count, stretched to fill with "Scaling" (extents
  // in extentPnts). Scales grow linearly from 1 to scaleEnd. Faults placed
  // nowhere: a pitch not above 0 or a count that does not fit 32 bits with
  // "Priority" 1, a count below 1, a "Spacing" outside 0 and 1, no source.
  // One copy on an open rail sits at its start with scale 1; a source of no
  // length along x is not stretched. A copy whose direction is zero is
  // skipped (its tick is still recorded).
  void AllocRailClone(Cur& rail, Cur& flatRail, const CSys<double>& toolCs, const CloneRailOpt& railOpt,
                      double scaleEnd, double tolerance);
  // The rail curves and their points emptied.
  void ResetRailCurs();
  // With exactly one rail curve: a copy of it on points of its own,
  // flattened into the tool plane, appended as curve 1 (the rail itself
  // flattened when no copy can be made).
  void AddFlatTwin();
  // areaObj rebuilt from the picks of the tool on scene: one closed slab
  // volume per pick list. Nothing without a scene object; a slab depth below
  // 1e-10 builds no slab.
  void AllocArea(const GObj* scene);

  // ---------------------------------------------------------- queries
  // Each reads the fields at call time. The library ones fold the current
  // file index into the file count and load the file.
  bool IsLib3D();
  bool IsInst();
  bool IsColl();
  bool IsSceneColl();
  bool IsPolys();
  bool IsAreaPick();

  // ------------------------------------------------------ source data
  // The fixed frame of view "Axis" taken as its non-negative remainder by
  // 8; the free views 6 and 7 get the world axes. Origin at zero.
  void CalcSrcSceneCSys(CSys<double>& cs) const;
  bool CalcSceneSrcCloneDat(SrcCloneDat& dat) const;
  bool CalcLibSrcCloneDat(SrcCloneDat& dat);
  // By "Type": 0 scene, 1 library, anything else false.
  bool CalcSrcCloneDat(SrcCloneDat& dat);
  // The scene source's pivot in world (bound flags not applied); false
  // without input points.
  bool CalcSrcPivot(Vec3<double>& pnt) const;

  // The numeric panels are inactive on this host: these add nothing.
  void AddSrcPanel(NumPanel&) {}
  void AddBoundPanel(NumPanel&) {}
  void AddRandPanel(NumPanel&) {}

  // "Type" of "Src": 0 the scene, 1 the library.
  int SrcType() const;
  CloneSrcOpt* Src() const;
  CloneRailOpt* Rail() const;
  CloneRandOpt* Rand() const;
  CloneCollOpt* Coll() const;
  int Boolean() const;

  // The current library shape when it can be placed: a library, a folder
  // with files (the index folded in), a file that loads as a shape.
  Shape* CurrentShape();

  SSlave<GObj> sceneObj;
  Refs refs;
  Curs railCurs;
  SObject<GObj> areaObj;
  DynamicArray<BRay<double>> tickRays;
  VectorArray<Vec3<double>, double> extentPnts;
  SObject<BShapeLibrary> library;

 private:
  // Whether the tool is a phased one.
  bool ToolPhased();
  // The library paths of AddClone.
  void AddLibClone(const CSys<double>* frame, const Vec3<double>* scale, const SrcCloneDat& dat, bool randomise,
                   double randScale, const Vec3<double>& pivot, const CSys<double>& objCs, double tolerance,
                   int growth);
  // Clips set (in the object frame) to the area's slabs and appends the
  // kept polygons to the object's.
  void AddAreaClipped(Polys& set, const CSys<double>& objCs, double tolerance);
};
