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
#include "foundation/math/Range.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Polys.h"
#include "tools/library/Shape.h"

class ShpInst;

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
  // A 3D shape's display, helpers and thumbnail belong to its previews;
  // until they exist these draw nothing.
  void DrawGx(BBox<double>& outBox, Elements& out) override;
  void DrawHelpersGx(Viewport& vp) override;
  void drawShapeThumb(BThumbDraw& draw, bool small) override;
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
  bool ReadLabelled(BFile& f);
};
