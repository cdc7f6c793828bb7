#pragma once
// Shape2D: a shape of the 2D library, one or more closed curves normalised
// into the unit square, kept as an ".s2d" text file (version 2 written,
// versions 1 and 2 read). Shape type 0 "Single" (one curve of the scene),
// 1 "Multiple" (every curve of the scene).

#include "geometry/mesh/Curs.h"
#include "tools/library/Shape.h"

class GObj;

class Shape2D : public Shape {
 public:
  explicit Shape2D(Elements& elements, e_LibType type = e_LibType(1));
  ~Shape2D() override;

  // Version 2 empties the curve set first; a curve count below 1 loads no
  // curves. A line that cannot be read fails the load: the curve in hand is
  // dropped, the curves read before it stay. Version 1 (one curve) adds to
  // the set.
  bool LoadFile(const char* root, const char* folder, const char* file) override;
  // Version 2 with every curve of the set.
  bool SaveFile(const char* path) override;
  bool IsGeometry() const override { return true; }
  // At least one curve.
  bool IsPresetValid() const override { return curs.curs.count > 0; }
  const char* Ext() const override { return ".s2d"; }

  bool IsSHapeRTBool() const override { return true; }
  void DrawGx(BBox<double>& outBox, Elements& out) override;
  // "s" or "m" at the origin, then the file name at the top of the viewport.
  void DrawHelpersGx(Viewport& vp) override;
  // "s" or "m", then every curve.
  void drawShapeThumb(BThumbDraw& draw, bool small) override;
  int getShapeID() const override { return 1; }
  Curs* CursM() override { return &curs; }
  Curs* CursMP() override { return &curs; }

  // Type 1 (Multiple): every curve of the object, which must all be closed
  // ("2D shape must have closed curves!"). Type 0 (Single): the object's
  // curve number *index (non-negative remainder), which must be closed
  // ("2D shape must be closed curve!", the index kept); *index then moves
  // on. Then normalised into the unit square. "No curve in scene!" for an
  // object without curves; any other type is refused without a message.
  bool CreateShape(GObj* obj, int* index, int type);
  // Preview in colour 1: what 1 the bottom rectangle of the box of all the
  // object's curves, what 0 that of the indexed curve; other values and an
  // object without curves draw nothing.
  void drawShapeViewport(Viewport* vp, int what, GObj* obj, int* index);

  Curs curs;
};
