#pragma once
// BaseViewport<T>: the drawing surface the geometry kernel draws into. The
// kernel sees only these operations; the tool framework implements them over
// the host's wire drawing (and adds the view state and its many derived
// drawing operations), tests implement them with a recording double.
//
// Colours and brush sizes (DrawStyle.h) are handed through unchanged; the
// implementation decides what they look like.

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"
#include "geometry/DrawStyle.h"

template <class T>
class DynamicString;

template <class T>
class BaseViewport {
 public:
  BaseViewport() = default;
  BaseViewport(const BaseViewport&) = delete;
  BaseViewport& operator=(const BaseViewport&) = delete;
  virtual ~BaseViewport() = default;

  // in projected into the view plane (views 0 to 5: the depth component of
  // origin and direction set to 0, the direction made unit).
  virtual void ProjectRayWorldToView(BRay<T>& out, const BRay<T>& in) const = 0;
  // A world line, a world point marker, a text anchored at a world point.
  virtual void DRAW_LINE(const Vec3<T>& a, const Vec3<T>& b, e_Col col) = 0;
  // A line between two pixels (x right, y down from the top of the view).
  virtual void DRAW_LINE_PIX(const Vec2<int>& a, const Vec2<int>& b, e_Col col) = 0;
  virtual void DRAW_PNT(const Vec3<T>& p, e_BrushSize brush, e_Col col) = 0;
  virtual void DRAW_TEXT(const Vec3<T>& p, const char* text, e_Col col) = 0;
  // A text at a pixel, placed by the anchor (e_Cage9: 0 the box's minimum
  // corner ... 8 its centre).
  virtual void DRAW_TEXT_PIX(const Vec2<int>& p, const char* text, e_Col col, int anchor) = 0;
  // A text the given number of pixels above a world point on screen.
  virtual void DRAW_TEXT_UP(const Vec3<T>& p, int pixels, const char* text, e_Col col) = 0;
  // A text the given number of pixels to the right of a world point on
  // screen.
  virtual void DRAW_TEXT_RIGHT(const Vec3<T>& p, int pixels, const char* text, e_Col col) = 0;
  // A cross in cs's XY plane: pixels x PixSize() to either side of p along
  // unit(cs.I), then along unit(cs.J).
  virtual void DRAW_CROSS(const Vec3<T>& p, int pixels, const CSys<T>& cs, e_Col col) = 0;
  // World size of one pixel.
  virtual T PixSize() const = 0;
  // The camera ray (eye point and direction); meaningful in view 6 only.
  virtual const BRay<T>& CamRay() const = 0;
  // The view type: 0 to 5 along a principal axis, 6 perspective, 7 free.
  virtual e_PAxis PAxis() const = 0;
  // The view frame: X to screen right, Y to screen up.
  virtual const CSys<T>& CSysC() const = 0;
  // Subdivisions per knot span when curves are drawn as polylines.
  virtual int NurbsDiv() const = 0;
  // Digits after the decimal point of weight and of knot labels.
  virtual int WghtDigits() const = 0;
  virtual int KnotDigits() const = 0;

  // The calling thread's label text buffer (made on the thread's first call,
  // freed at its exit). Drawing code formats a label into it and draws it at
  // once; nothing may keep it across another drawing call.
  static DynamicString<char>& TCharBuffM();

  // |value| formatted "%.*f" with WghtDigits() digits, drawn with DRAW_TEXT
  // at p.
  void DrawKnotVal(const Vec3<T>& p, T value, e_Col col);
  // |value| formatted "%.*f" with KnotDigits() digits, drawn with
  // DRAW_TEXT_RIGHT 20 pixels right of p: the weight label of a point.
  void DrawWghtRight(const Vec3<T>& p, e_Col col, T value);
  // Three world-axis lines through p, each pixels x PixSize() to either side.
  void DRAW_CROSS(const Vec3<T>& p, int pixels, e_Col col);
  // A ray from p along unit(dir), pixels x PixSize() long, with a marker of
  // the brush size at p; an implementation may draw it as the host does.
  virtual void DRAW_RAY(const Vec3<T>& p, const Vec3<T>& dir, int pixels, e_BrushSize brush, e_Col col);
  // The number n as a label at p.
  virtual void DRAW_INT(const Vec3<T>& p, int n, e_Col col);
  // A label position beside an edge: in a free view (6, 7 or no view yet)
  // the ray's origin; otherwise the ray projected into the view, moved
  // pixels x PixSize() across it within the view plane, to the side of
  // unit(Z x d) (Z the view frame's Z axis, d the projected direction).
  void CalcEdgSidePos(Vec3<T>& out, const BRay<T>& ray, int pixels) const;
  // An arrow whose tip is ray.origin + ray.dir (the direction as stored spans
  // the arrow). With d = unit(dir) and base = tip - d x length pixels: a shaft
  // from the origin to base when length >= 2, and when width >= 3 a head,
  // the triangle base -+ unit(d x up) x width/2 pixels and the tip. A zero
  // direction collapses every point onto the origin.
  void DRAW_ARROW(const BRay<T>& ray, const Vec3<T>& up, int length, int width, e_Col col);
  // DRAW_ARROW twice, with up the two world axes after the dominant axis of
  // the direction (ties go to X over Y and to X or Y over Z), so the head
  // shows as a cross of two triangles.
  void DRAW_ARROW3D(const BRay<T>& ray, int length, int width, e_Col col);
};
