#pragma once
// Shape3D: one shape of a 3D library (a window, door, fence panel, column,
// shingle, element, piece of furniture or free shape): polygons with their
// materials and UV maps, nested instances of other library shapes, an
// outline, pivots, the repeated pattern range and the author's marked
// intervals, all in normalised shape space, where (u, v, w) stands for
// origin + u sx i + v sy j + w sz k of a placement at the source size.
//
// Its only persistence is the ".s3d" text file: version 4 written
// (Shape3DWrite.cpp), versions 2 to 4 and the labelled version 1 read
// (Shape3DRead.cpp). The reader bounds every count by the bytes left in the
// file before it sizes anything, and refuses a vertex index outside the
// points read, a material number outside the file's material table, a UV
// index outside its map's values and a number that is not finite.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Interval.h"
#include "foundation/math/Range.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Polys.h"
#include "tools/library/Shape.h"

class GObj;
class Shape3dSettings;
class ShpInst;

// The per-axis lists fitting works on: one array of ranges for each of the
// three axes.
using AxisRanges = DynamicArray<Range<double>>;

class Shape3D : public Shape {
 public:
  // An empty shape of the library type: source size (1, 1, 1), pattern
  // range (0, 1), shape type 0, sub type -1, nothing loaded.
  Shape3D(Elements& elements, e_LibType type);
  ~Shape3D() override;

  // Versions 2 to 4 start from Reset; a line that cannot be read, or a
  // count, index or number the file cannot stand for, resets the shape and
  // fails. Version 1 adds to the shape; a failure before its polygons keeps
  // the size and outline read so far, one in its polygons empties the
  // polygons, one in its surfaces resets the shape. Any other version, a
  // missing header or file, and a name that leaves the library root fail
  // with the content unchanged (the root and names are kept).
  bool LoadFile(const char* root, const char* folder, const char* file) override;
  // Version 4 through the atomic save: false, an existing file kept, when
  // it cannot be written.
  bool SaveFile(const char* path) override;
  bool IsGeometry() const override { return true; }
  // At least one polygon or nested instance.
  bool IsPresetValid() const override;
  const char* Ext() const override { return ".s3d"; }
  int SubType() const override { return subType; }

  bool IsSHapeRTBool() const override { return shapeType == 0; }
  // out emptied and given the shape fitted at its natural size and scaled
  // by 1 / (largest source size component; 1 when it is 0) into the unit
  // cube, with the shape's materials; outBox the box of the written points
  // and the outline. Nothing for a shape without points, polygons,
  // surfaces and instances.
  void DrawGx(BBox<double>& outBox, Elements& out) override;
  // Outline, pivots, label and file name over a preview.
  void DrawHelpersGx(Viewport& vp) override;
  // The line thumbnail in the view frame of the shape's kind, fitted into
  // the unit square and centred across; with labels, the label.
  void drawShapeThumb(BThumbDraw& draw, bool labels) override;
  int getShapeID() const override { return 2; }
  Polys* PolysMP() override { return &polys; }

  // Polygons, marked intervals, outline and pivots emptied; pattern range
  // (0, 1); the pattern groups, source segments and the loaded flag
  // cleared. Size, shape type, sub type, identifier and the nested shape
  // buffer stay.
  void Reset();
  // The polygons form a closed volume.
  bool isShapeVolume() const;
  // At least one polygon.
  bool isShapeSingleObject() const { return polys.pols.count > 0; }
  // The axes a thumbnail shows: 0 and 1 for library types up to 7; left as
  // they are for the others.
  void thumbXY(int& a, int& b) const;
  // Whether this file is the one the instance names.
  bool IsEqualPresetPath(const ShpInst& inst) const;

  // ------------------------------------------------ fitting (Shape3DFit.cpp)
  // A shape fitted to a target size keeps the author's marked parts at
  // their natural length while they fit; the free parts take the rest.
  // Output modes of every fitting: 0 polygons (nested shapes as polygons
  // too), 1 one instance record and no polygon, 2 polygons with each nested
  // shape as an instance record, 3 an instance record and polygons (nested
  // shapes the same); any other mode writes nothing. An instance record
  // names this shape's type, folder and file and is appended to the
  // output's instances. The (first, count) answered is the output's polygon
  // count before the call and the number of polygons added.
  //
  // Nesting: a nested instance whose file is the one being fitted on the
  // current chain (same type, folder and file, "." parts and doubled
  // separators aside), or that would nest deeper than kMaxNesting, gives
  // nothing; the rest of the output stands.
  static constexpr int kMaxNesting = 16;

  // The source segments of each axis, once (nothing while the first axis
  // has segments): the box along the axis (widened to [0, 1] for windows,
  // doors, fences and columns) cut at the marked intervals, which are
  // first ordered and merged where they overlap. A flat axis without marks
  // has no segment, so its coordinates are left as they are.
  void CalculateSrcIntervals();
  // dest[a] gets one range per source segment of axis a, in target units
  // (1 = size[a]), laid from 0 and shifted so that the pivot lands on 0.
  // pivots: null, or three ranges whose first value is the pivot and which
  // span the fitted range; without them [0, 1] (a window's or door's third
  // axis [-1, 0]) with the pivot at 0. A target of size 0 makes every
  // segment 0 long.
  void CalculateDestIntervals(AxisRanges* dest, const Vec3<double>& size, const Range<double>* pivots) const;
  // Each coordinate moved from the first source segment holding it to the
  // same fraction of its destination range (a segment of no length to its
  // destination's start); outside every segment it is left as it is.
  void TransfPntsSrcDest(const AxisRanges* src, const AxisRanges* dest, Vec3<double>& p) const;
  void TransfPntsSrcDest(const AxisRanges* src, const AxisRanges* dest, VectorArray<Vec3<double>, double>& pts) const;
  // Appends the polygons (all, or the listed ones) remapped and mapped from
  // m (target placement, axes scaled by the target size) into world, a
  // left-handed m turning them over; then each nested instance (all, or
  // the listed ones) whose shape loads, moved with TransfShpInstPivotsCSys
  // and written by its shape in nestedMode.
  Interval FreezeShapePolys(Polys& out, const CSys<double>& m, const AxisRanges* src, const AxisRanges* dest,
                            int nestedMode, const DynamicArray<int>* polygons, const DynamicArray<int>* instances);
  // The plain fitting: the shape stretched into the box of size at cs.
  Interval TransfShape(Polys& out, const CSys<double>& cs, const Vec3<double>& size, int mode);
  // The instance written by the rule of this shape's library type: windows
  // and doors into their opening, fences as a run, elements on their
  // points (none: plainly fitted; three or more: nothing), the others
  // plainly fitted.
  void TransfShpInstPolysOut(Polys& out, const ShpInst& inst, int mode);
  // The shape of a nested instance from the buffer in use (this shape's own
  // for a top-level shape), loaded on first need below this shape's root.
  // A file that does not load keeps its entry (not loaded), so it is tried
  // once per top-level shape. Never null.
  Shape3D* GetInstanceShapeBuffered(const ShpInst& inst);
  // A nested instance (in normalised shape space) moved to its fitted world
  // placement through the segments and m: an element keeps its size and
  // its orientation to m's axes, any other shape stretches with its parent.
  void TransfShpInstPivotsCSys(const AxisRanges* src, const AxisRanges* dest, ShpInst& inst,
                               const CSys<double>& m) const;
  // Appends the outline fitted to size, in target units with each axis's
  // pivot at 0 (the opening a window or door cuts into its wall).
  void CalculatePolyLineInt(VectorArray<Vec3<double>, double>& out, const Vec3<double>& size);

  // ------------------------------- placement rules (Shape3DPlace.cpp)
  // Element hung on p at its natural size (its first pivot on p).
  void TransfElement1P(Polys& out, const Vec3<double>& p, const CSys<double>& cs, int mode);
  // Element spanned from p1 to p2; writes nothing unless the shape has
  // exactly two pivots. The turn comes from the pivot vector in target
  // units, so when the first two axes scale differently and the pivots are
  // not on an axis the second pivot may miss p2.
  void TransfElement2P(Polys& out, const Vec3<double>& p1, const Vec3<double>& p2, const CSys<double>& cs,
                       int mode);
  // size = the target at which the two pivots lie |p1 - p2| apart, marked
  // parts at natural length. Nothing unless there are exactly two pivots;
  // coincident pivots keep the source size.
  void CalculateDestDim2Pivots(Vec3<double>& size, const Vec3<double>& p1, const Vec3<double>& p2);
  // Window or door fitted into the opening box of size at cs, its sides
  // slanted by the corner angles (bottom, right, top, left; null: none).
  Interval TransfWinDoor(Polys& out, const CSys<double>& cs, const Vec4<double>* corners, const Vec3<double>& size,
                         int mode, double tol);
  // Moves the points of out from firstPoint on that lie on or beyond a side
  // with a corner angle onto the plane through the side's front edge that
  // leans by half the angle into the wall. The boxes of the polygons
  // moved are the caller's to refresh (TransfWinDoor does).
  void AdjustCorners(Polys& out, int firstPoint, const CSys<double>& cs, const Vec4<double>* corners,
                     const Vec3<double>& size, double tol) const;
  // Fence run of length size.x: spanning parts over the whole run, the
  // start piece, the end piece, then the repeats along the run, scaled so
  // that they fill it. No repeats when the pattern has no length; nothing
  // at all when start, pattern and end have none; at most kMaxFenceRepeats.
  void TransfFence(Polys& out, const CSys<double>& cs, const Vec3<double>& size, int mode);
  static constexpr int kMaxFenceRepeats = 10000;
  // The pattern groups, once: connected parts of the polygons and each
  // nested instance sorted into start, end, repeat and spanning by their
  // first-axis extent against the pattern range.
  void SortPatternGroups(double tol);

  // --------------------------------- making from the scene (Shape3DCreate.cpp)
  // Builds the shape from obj in normalised shape space by the library
  // type's rules and the settings (all in the tool frame toolCS): kind 2
  // all polygons (open geometry), kind 1 all polygons (one closed part 0,
  // several 1, any open part 2), kind 0 the part *partIndex (its
  // non-negative remainder by the part count; the index then steps on;
  // without parts or without an index as kind 1). placement gets the frame
  // that maps the shape back onto the scene (toolCS's axes scaled by the
  // source size, origin at the shape's origin). False with "No polygons in
  // scene!" (when showMessage) for an object without polygons, instances
  // and parts; false without a message for a kind other than 0 to 2 and
  // for library types 0, 1 and above 9 (root, shape type and sub type set
  // by then). A fence or column whose run has no length keeps the pattern
  // range (0, 1).
  bool CreateFromScene(const char* root, GObj* obj, int* partIndex, int kind, int subType, CSys<double>& placement,
                       const CSys<double>& toolCS, Shape3dSettings& settings, bool showMessage);
  // The closed outline (five points) of the polygons' box in cs at its
  // lowest (highest) third coordinate, in world coordinates.
  static void outlinePolysBottom(VectorArray<Vec3<double>, double>& out, const Polys& p, const CSys<double>& cs);
  static void outlinePolysTop(VectorArray<Vec3<double>, double>& out, const Polys& p, const CSys<double>& cs);

  // ------------------------------ previews and thumbnails (Shape3DDraw.cpp)
  // The label of a shape by library and sub type ("front-back", "1-pivot",
  // ...): empty for a sub type or pivot count the table lacks; null for the
  // types without labels.
  const char* Label() const;
  // Helpers of the shape placed by m (axes scaled by the source size):
  // outline, pivots, a window's or door's rectangles, a fence's run and
  // pattern, the marked intervals. Nothing for a shape without polygons and
  // instances.
  void drawShapeViewport(Viewport* vp, const CSys<double>& m);

  int subType = -1;
  Polys polys;
  VectorArray<Vec3<double>, double> outline;
  VectorArray<Vec3<double>, double> pivots;
  Range<double> patternRange{0.0, 1.0};
  DynamicArray<Range<double>> intervals[3];

  // Shapes of nested instances, loaded once per top-level shape: its own
  // buffer, and the buffer every level of its nesting shares (null for a
  // top-level shape, which uses its own).
  Container<Shape3D> nestedShapes;
  Container<Shape3D>* bufferInUse = nullptr;
  // Fence parts by role, built once for fitting: start, end, repeat and
  // spanning polygons and instances, in that order, polygons first.
  bool patternSorted = false;
  DynamicArray<int> patternGroups[8];
  // The partition of each axis into source segments, and whether each
  // comes from a marked interval; built lazily for fitting.
  DynamicArray<Range<double>> srcSegs[3];
  DynamicArray<bool> segMarked[3];

 private:
  bool ReadCurrent(BFile& f, int version);
  // The mode nested shapes are written in for a mode that writes polygons
  // (0 for 0, 1 for 2, 3 for 3); -1 for a mode that writes none.
  static int NestedMode(int mode) { return mode == 0 ? 0 : mode == 2 ? 1 : mode == 3 ? 3 : -1; }
  static bool WritesRecord(int mode) { return mode == 1 || mode == 3; }
  // The instance record of a fitting appended to out (growth step 16).
  void AddInstRecord(Polys& out, const CSys<double>& placement, const Vec3<double>& size,
                     const VectorArray<Vec3<double>, double>* points, const Vec4<double>* corners) const;
  // copy gets the listed polygons of the shape (with their UV lists) over
  // copies of the points they use.
  void CopyListed(Polys& copy, const DynamicArray<int>& list) const;
  // FreezeShapePolys; withUnloaded passes nested instances on whether or
  // not their shape loaded (the two-pivot element's rule).
  Interval Freeze(Polys& out, const CSys<double>& m, const AxisRanges* src, const AxisRanges* dest, int nestedMode,
                  const DynamicArray<int>* polygons, const DynamicArray<int>* instances, bool withUnloaded);
  bool ReadLabelled(BFile& f);
};
