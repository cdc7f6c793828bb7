#pragma once
// Shape1D: a profile of the 1D library, one open curve normalised into the
// unit square, kept as an ".s1d" text file (version 2 written, versions 1
// and 2 read). Shape type 0 "Aligned" (the curve's ends on (0,0,0) and
// (1,0,0)), 1 "Freeform" (its box fitted into the unit square).

#include "geometry/mesh/Curs.h"
#include "tools/library/Shape.h"

class GObj;

class Shape1D : public Shape {
 public:
  explicit Shape1D(Elements& elements, e_LibType type = e_LibType(0));
  ~Shape1D() override;

  // Version 2 empties the curve set first; version 1 adds to it. Any line
  // that cannot be read fails the load; the curve in hand is dropped and the
  // loaded flag stays as it was. A segment count below 1 loads one curve
  // without segments (not a valid preset).
  bool LoadFile(const char* root, const char* folder, const char* file) override;
  // Version 2; false, nothing written, unless the set holds exactly one
  // curve.
  bool SaveFile(const char* path) override;
  bool IsGeometry() const override { return true; }
  // At least one curve, and the last has a segment.
  bool IsPresetValid() const override;
  const char* Ext() const override { return ".s1d"; }

  bool IsSHapeRTBool() const override { return true; }
  void DrawGx(BBox<double>& outBox, Elements& out) override;
  // The file name at the top of the viewport.
  void DrawHelpersGx(Viewport& vp) override;
  // "a" or "f", then the last curve.
  void drawShapeThumb(BThumbDraw& draw, bool small) override;
  int getShapeID() const override { return 0; }
  Curs* CursM() override { return &curs; }
  Curs* CursMP() override { return &curs; }

  // The object's curve number *index (non-negative remainder by the curve
  // count) copied in and normalised with shape type `type`; *index moves on
  // past it. "No curve in scene!" for an object without curves, "1D shape
  // must be opened curve" (index still moves on) for a closed one; false
  // then and when the normalisation refuses the curve.
  bool CreateShape(GObj* obj, int* index, int type);
  // Preview of what CreateShape would take, in colour 1: what 1 the bottom
  // rectangle of the indexed curve's box in the viewport's frame, what 0 a
  // line from its start to its end; other values and an object without
  // curves draw nothing.
  void drawShapeViewport(Viewport* vp, int what, GObj* obj, int* index);

  Curs curs;
};
