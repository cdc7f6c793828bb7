#pragma once
// Shape: a library file that holds geometry in the unit space of the
// library (curves for 1D and 2D shapes, polygons for 3D shapes), with the
// size its source had before it was normalised; and BThumbDraw, the target
// a shape draws its thumbnail into.
//
// The curve shapes (Shape1D, Shape2D) share their text lines, drawing and
// thumbnails through the protected helpers here.

#include "foundation/math/BBox.h"
#include "foundation/math/Vec.h"
#include "options/sets/library/OldLibFile.h"

class Cur;
class Curs;
class Elements;
class Polys;
template <class T>
class Points;
class Viewport;
struct BFile;

// A thumbnail's drawing target. The scale and offset map a shape's unit
// square into the target; drawShapeThumb sets them and the target applies
// them to what it is given.
class BThumbDraw {
 public:
  double scaleX = 1.0;
  double scaleY = 1.0;
  double offsetX = 0.0;
  double offsetY = 0.0;

  virtual ~BThumbDraw() = default;
  virtual void DRAW_LINE_SEG(const Vec3<double>& a, const Vec3<double>& b, int colour) = 0;
  virtual void DRAW_TEXT(const char* text, const Vec3<double>& at, int colour) = 0;

  // The curve as lines of colour 3: one line for a segment of exactly two
  // control points, else 8 x (control points - degree) equal parameter
  // steps; a segment whose piece count is 0 or less draws nothing.
  void DRAW_CURVE(const Cur& cur);
};

class Shape : public OldLibFile {
 public:
  // An empty shape of the given library type over elements (not owned; it
  // supplies the materials when the shape is drawn).
  Shape(Elements& elements, e_LibType type);
  ~Shape() override;

  // Whether the shape's geometry can take part in the curve booleans.
  virtual bool IsSHapeRTBool() const = 0;
  // out emptied and given the shape's geometry for display at its source
  // proportions (the larger side 1), with the materials of the shape's
  // element model; box gets its extent. Nothing for an empty shape.
  virtual void DrawGx(BBox<double>& outBox, Elements& out) = 0;
  // The shape's labels in a viewport.
  virtual void DrawHelpersGx(Viewport& vp) = 0;
  virtual void drawShapeThumb(BThumbDraw& draw, bool small) = 0;
  // 0 for 1D, 1 for 2D, 2 for 3D shapes.
  virtual int getShapeID() const = 0;
  // The curve set of a curve shape; null for the others.
  virtual Curs* CursM() { return nullptr; }
  virtual Curs* CursMP() { return nullptr; }
  // The polygons of a 3D shape; null for the others.
  virtual Polys* PolysMP() { return nullptr; }

  Elements& elements;
  // The source's extents before normalisation.
  Vec3<double> size{1.0, 1.0, 0.0};
  int shapeType = 0;
  BBox<double> box;

 protected:
  // ------------------------------------------------ curve shapes' helpers
  // The text lines of a curve's segments. Each segment: its control-point
  // count N ("%d\n", or "segpntcount %d\n" in the labelled version 1), then
  // N lines of x, y, z and weight (weight first in version 1). Every count
  // is checked against the bytes left before anything is sized; a
  // coordinate that is not finite fails like a malformed line. Segments are
  // rebuilt as NURBS of degree 3 (at most N - 1) with default knots, weights
  // not positive taken as 1, and appended to cur. False at the first line
  // that cannot be read.
  static bool ReadCurSegs(BFile& f, Cur& cur, int segCount, bool labelled);
  // Writes N and the N point lines of every segment of cur, in the current
  // version's layout; positions come from the point set through the
  // segments' point indices (a reference without a point writes its own
  // position).
  static void WriteCurSegs(BFile& f, const Cur& cur, const Points<double>& pts);
  // The version-1 curve lines after the header: "origin dim", "sketch
  // color", "segcount" and the segments, into a new curve over curs' points
  // with the colour read. Null, nothing kept, when a line fails; size keeps
  // its z.
  static Cur* ReadLabelledCur(BFile& f, Curs& curs, Vec3<double>& srcSize);
  // The curve appended to curs after its joints are locked (closed or
  // open) and its box is fitted.
  static void AppendCur(Curs& curs, Cur* cur, bool closed);
  // The source size line "%lf %lf %lf" into out; false, out unchanged, when
  // it cannot be read or a coordinate is not finite.
  static bool ReadSizeLine(BFile& f, Vec3<double>& out);
  // The curve set's curves and all its points emptied.
  static void EmptyCurs(Curs& curs);
  // i brought into 0 .. n - 1 (n > 0), negative i included.
  static int WrapIndex(int i, int n) { return ((i % n) + n) % n; }
  // An error for the user, with an empty second line.
  static void ShowError(const char* text);
  // The bottom rectangle (four lines, colour 1) of the box, in the
  // viewport's frame, of the control points of curve `only` of curs, or of
  // all its curves when only is -1.
  static void DrawCursBoxBottom(Viewport& vp, const Curs& curs, int only);
  // DrawGx of a curve set, joints refreshed as open or closed.
  void DrawCursGx(const Curs& curs, bool closed, BBox<double>& outBox, Elements& out);
  // The thumbnail's letter (for the shape types 0 and 1; none for others)
  // at unit point (0, 1), then the source size fitted into the unit square.
  void ThumbStart(BThumbDraw& draw, const char* letters);
  // The file name at (0, viewport pixel height - 16, 0).
  void DrawFileName(Viewport& vp);
};
