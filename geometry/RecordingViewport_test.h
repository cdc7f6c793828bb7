/*
 * Stores primitive drawing calls in vectors that a test reads back, while the view state comes
 * from public fields the test sets beforehand. DRAW_RAY and DRAW_INT are not overridden, so they
 * arrive as the points, lines and texts the base class breaks them into. The vectors are never
 * cleared here, so one object gathers the output of all its calls.
 */
#pragma once
// A viewport that records what is drawn into it, for the tests of the drawing
// code: every line, point and text in call order, with a settable pixel size,
// view, frame and span subdivision.

#include <string>
#include <vector>

#include "geometry/BaseViewport.h"

namespace geom_test {

template <class T>
class RecordingViewport : public BaseViewport<T> {
 public:
  struct Line {
    Vec3<T> a, b;
    e_Col col;
  };
  struct Pnt {
    Vec3<T> p;
    e_BrushSize brush;
    e_Col col;
  };
  struct Text {
    Vec3<T> p;
    // Copied into a string, since the pointer handed in may be the thread's label buffer, which
    // the next label overwrites.
    std::string text;
    e_Col col;
  };

  struct TextRight {
    Vec3<T> p;
    int pixels;
    std::string text;
    e_Col col;
  };

  // At 1, pixel counts and world lengths are the same number.
  T pixSize = T(1);
  int nurbsDiv = 1;
  // Perspective by default, so a test of the axis views has to set this first.
  e_PAxis axis = static_cast<e_PAxis>(6);
  CSys<T> frame;
  BRay<T> camRay;
  std::vector<Line> lines;
  std::vector<Pnt> pnts;
  std::vector<Text> texts;
  std::vector<TextRight> textsRight;
  std::vector<TextRight> textsUp;

  // Views 0 to 5 drop the depth component (axis mod 3); others leave out.
  void ProjectRayWorldToView(BRay<T>& out, const BRay<T>& in) const override {
    if (axis < 0 || axis > 5) return;
    out = in;
    out.origin[axis % 3] = T(0);
    out.dir[axis % 3] = T(0);
    // Dropping the depth shortens the direction: in view 2, (3, 4, 5) becomes (3, 4, 0) and then
    // (0.6, 0.8, 0).
    out.dir.Normalize();
  }
  void DRAW_LINE(const Vec3<T>& a, const Vec3<T>& b, e_Col col) override { lines.push_back({a, b, col}); }
  void DRAW_PNT(const Vec3<T>& p, e_BrushSize brush, e_Col col) override { pnts.push_back({p, brush, col}); }
  void DRAW_LINE_PIX(const Vec2<int>&, const Vec2<int>&, e_Col) override {}
  void DRAW_TEXT_PIX(const Vec2<int>&, const char*, e_Col, int) override {}
  // Each line starts at the plus end, whereas the world-axis cross starts at the minus end. This
  // override hides that other overload, so the using declaration below is needed to call it on
  // this type.
  void DRAW_CROSS(const Vec3<T>& p, int pixels, const CSys<T>& cs, e_Col col) override {
    const T h = static_cast<T>(pixels) * pixSize;
    lines.push_back({p + cs.I.Unit() * h, p - cs.I.Unit() * h, col});
    lines.push_back({p + cs.J.Unit() * h, p - cs.J.Unit() * h, col});
  }
  using BaseViewport<T>::DRAW_CROSS;
  const BRay<T>& CamRay() const override { return camRay; }
  void DRAW_TEXT(const Vec3<T>& p, const char* text, e_Col col) override {
    // A std::string must not be built from a null pointer, so null is recorded as empty text.
    texts.push_back({p, text ? text : "", col});
  }
  void DRAW_TEXT_UP(const Vec3<T>& p, int pixels, const char* text, e_Col col) override {
    textsUp.push_back({p, pixels, text ? text : "", col});
  }
  void DRAW_TEXT_RIGHT(const Vec3<T>& p, int pixels, const char* text, e_Col col) override {
    textsRight.push_back({p, pixels, text ? text : "", col});
  }
  T PixSize() const override { return pixSize; }
  e_PAxis PAxis() const override { return axis; }
  const CSys<T>& CSysC() const override { return frame; }
  int NurbsDiv() const override { return nurbsDiv; }
  // Differs from KnotDigits() so that a label shows which count was used: 0.25 prints as 0.250 or
  // as 0.25.
  int WghtDigits() const override { return 3; }
  int KnotDigits() const override { return 2; }
};

}  // namespace geom_test
