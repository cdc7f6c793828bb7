#pragma once
// Viewport: the view state of one host viewport (view type, pixel size,
// camera, view frame, visible box) and the drawing surface every tool,
// handle and snap result draws into. The transforms between world, viewport
// coordinates (x, y in the view frame) and pixels live here; the drawing of
// geometry is in ViewportGeom.cpp, that of axes, grids and dimensions in
// ViewportDim.cpp. A host subclass fills the state and draws the primitives.

#include "foundation/math/BBox.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/text/DynamicString.h"
#include "geometry/BaseViewport.h"

template <class T>
class Container;
template <class T>
class BaseSegment;
template <class T>
class CurPick;
template <class T>
class GeomPick;
template <class T>
class BBubble;
class Curs;
template <class T>
class Surf;
class Pol;
class ShpInst;
class GObj;
class Ucs;

class Viewport : public BaseViewport<double> {
 public:
  Viewport();
  ~Viewport() override;

  // ------------------------------------------------------------ primitives
  // Views 0 to 5: depth components of origin and direction zeroed, the
  // direction made unit; view 7: both ends dropped perpendicularly onto the
  // view plane; view 6: both ends seen from the camera onto the view plane.
  // Any other view type (-1 before the host set one) leaves out unchanged.
  void ProjectRayWorldToView(BRay<double>& out, const BRay<double>& in) const override;
  // Pixel-placed lines draw nothing here: the viewport box is not known.
  void DRAW_LINE_PIX(const Vec2<int>& a, const Vec2<int>& b, e_Col col) override;
  // Text at the pixel of p (moved up or right by pixels), centred.
  void DRAW_TEXT(const Vec3<double>& p, const char* text, e_Col col) override;
  void DRAW_TEXT_UP(const Vec3<double>& p, int pixels, const char* text, e_Col col) override;
  void DRAW_TEXT_RIGHT(const Vec3<double>& p, int pixels, const char* text, e_Col col) override;
  void DRAW_CROSS(const Vec3<double>& p, int pixels, const CSys<double>& cs, e_Col col) override;
  using BaseViewport<double>::DRAW_CROSS;
  double PixSize() const override { return pixSize; }
  const BRay<double>& CamRay() const override { return camRay; }
  e_PAxis PAxis() const override { return pAxis; }
  const CSys<double>& CSysC() const override { return frame; }

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<Viewport>* ThisSMC() const { return &master; }
  virtual const SSlave<Viewport>* ThisSLC() const { return &master; }
  virtual SMaster<Viewport>* ThisSM() { return &master; }
  virtual SSlave<Viewport>* ThisSL() { return &master; }
  // May rescale a pixel size for the point p; true when scale is usable.
  virtual bool CalcObjPixScale(double& scale, const Vec3<double>& p) = 0;
  // The world size of one pixel at p: PixSize, rescaled for p in the free
  // views 6 and 7 when the viewport gives a finite positive factor.
  double PixSizeAt(const Vec3<double>& p);
  // Whether the viewport knows its pixel box and its viewport box; the
  // host's viewport knows neither.
  virtual bool IsBoxPix() const { return false; }
  virtual bool IsBox() const { return false; }
  // A point marker at a pixel: nothing here.
  virtual void DRAW_PNT_PIX(const Vec2<int>& p, e_BrushSize brush, e_Col col);

  // ------------------------------------------------------------ transforms
  // The hit radius of a handle: 15 pixels in world units.
  double GripSize() const { return pixSize * 15.0; }
  // 1 when the view looks along cs's Z (within 0.001 rad), 0 when it sees
  // cs's plane edge-on, 2 otherwise and always in views 6, 7 and before the
  // host set a view.
  int CalcAlignment(const CSys<double>& cs) const;
  bool IsUcsTop(const CSys<double>& cs) const;
  bool IsUcsSide(const CSys<double>& cs) const;
  // World point to viewport coordinates; an unknown view type leaves out.
  void CalcPntWorldToVpt(Vec2<double>& out, const Vec3<double>& p) const;
  // Viewport coordinates to a pixel (truncated toward zero). With a viewport
  // box the pixel is centred on it and y grows downwards from its top.
  // Results beyond the int range are clamped to it; NaN gives 0.
  Vec2<int> CalcPntVptToPix(const Vec2<double>& v) const;
  Vec2<int> CalcPntWorldToPix(const Vec3<double>& p) const;
  // The world point on the view plane under pixel (px, py), centred on the
  // viewport box (whether set or not).
  void CalcPntPixToWorld(Vec3<double>& out, int px, int py) const;
  // v clamped into the viewport box shrunk by margin on every side.
  Vec2<double> CalcVptLimit(const Vec2<double>& v, double margin) const;

  // ------------------------------------------------------- geometry drawing
  // Curves as polylines through their span subdivisions (NurbsDiv() per
  // span); every segment contributes both its ends.
  void DRAW_CUR(const Container<BaseSegment<double>>& segs, bool closed, e_Col col);
  void DRAW_CUR(const Container<BaseSegment<double>>& segs, bool closed, const CSys<double>& cs, e_Col col);
  void DRAW_CUR_SCR(const Container<BaseSegment<double>>& segs, bool closed, e_Col col);
  void DRAW_NSEG(const BaseSegment<double>& seg, e_Col col);
  void DRAW_NSEG(const BaseSegment<double>& seg, double t0, double t1, e_Col col);
  // The half of the picked segment the pick lies in, its ends marked. A pick
  // naming no segment of the set draws nothing.
  void DRAW_NSEGEND(const Curs& curs, const CurPick<double>& pick, e_Col col);
  // The piece a pick names: a curve's segment, a polygon's edge (from its
  // point to the next, the last wrapping to the first) or an edge of a
  // surface loop. Any other pick, or one naming nothing the object has,
  // draws nothing.
  void DRAW_PICKSEG(const GObj& obj, const GeomPick<double>& pick, e_Col col);
  // The edges of every loop that take part in the boundary.
  void DRAW_SURF(const Surf<double>& surf, e_Col col);
  // The closed outline of a polygon; an empty one draws nothing.
  void DRAW_POLYGON(const Pol& pol, e_Col col);
  void DRAW_POLYGON(const Pol& pol, const CSys<double>& cs, e_Col col);
  // Bottom and top rectangles of a box given in cs.
  void DRAW_BOX(const CSys<double>& cs, const BBox<double>& box, e_Col col);
  void DRAW_CSYS_BOXCS(const CSys<double>& cs, const BBox<double>& box, e_Col col);
  void DRAW_FRAME_SCR(const BBox2D<double>& box, e_Col col);
  void DRAW_OBJ_NOTE(const BBox<double>& box, const char* text, e_Col col);
  // Circles of quarterSegments (at least 1) lines per quarter, in cs.
  void DRAW_CIRC(const CSys<double>& cs, double radius, int quarterSegments, e_Col col);
  void DRAW_SPH(const CSys<double>& cs, double radius, int quarterSegments, e_Col col);
  void DRAW_BUB(const BBubble<double>& bub, e_Col col);
  // The collision shape of a placed library shape (cylinder, box or bubble,
  // scaled by its collision scale); nothing for collision type 0 or another.
  void DRAW_INST_COL(const ShpInst& inst, e_Col col);
  // The decimal text of n at p.
  void DRAW_INT(const Vec3<double>& p, int n, e_Col col) override;
  void DRAW_COMMENT_NORM(const Vec3<double>& p, const Vec3<double>& normal, double factor, int pixels,
                         const char* text, e_Col col);
  void DRAW_LINE_VPT(const Vec2<double>& a, const Vec2<double>& b, e_Col col);
  // Pixel dots every step pixels from a towards b; a step below 1 draws
  // the first dot only.
  void DRAW_LINE_DOT_SCR(const Vec3<double>& a, const Vec3<double>& b, int step, e_BrushSize brush, e_Col col);
  // Declared for viewports that work in pixels; they draw nothing here.
  void DRAW_OBJ_FRAME(const BBox<double>&, const char*, e_Col) {}
  void DRAW_BOX_SCR(const BBox<double>&, e_Col) {}
  void DRAW_SYMB_SCR(const BBox2D<double>&, char, e_Col) {}
  // A cross of pixels around p, drawn by viewports that work in pixels.
  virtual void DRAW_CROSS_SCR(const Vec3<double>&, int, e_Col) {}
  void DRAW_LINE_DASH_SCR(const Vec3<double>&, const Vec3<double>&, int, int, e_Col) {}
  void DRAW_HAXIS_SCR(const BRay<double>&, e_Col) {}

  // ------------------------------------------- axes, grids and dimensions
  // A construction axis through a and b, 1000 pixels beyond both.
  void DRAW_AXIS(const Vec3<double>& a, const Vec3<double>& b, e_Col col);
  void DRAW_AXIS_SCR(const Vec3<double>& a, const Vec3<double>& b, e_Col col);
  // From a itself to 1000 pixels beyond b.
  void DRAW_HAXIS(const Vec3<double>& a, const Vec3<double>& b, e_Col col);
  // The ray's line clipped to the viewport box, its ends labelled "+name"
  // (far end along the direction) and "-name"; nothing without a box or
  // when the line does not cross the box at exactly two points.
  void DRAW_AXIS_SCRBOX(const Vec3<double>& origin, const Vec3<double>& direction, const char* name,
                        e_Col lineColour, e_Col textColour);
  // Coordinate-system symbols, pixels long.
  void DRAW_CSYS(const CSys<double>& cs, e_Col col, int pixels);
  void DRAW_CSYS_XY(const CSys<double>& cs, e_Col col, int pixels);
  void DRAW_UCS(const CSys<double>& cs, e_Col col, int pixels);
  // The work-plane grid (snapping option GridUnit as step, colour 6), the
  // grid point mark ticked; only on a viewport that knows its box, and not
  // at all for a step below 3 pixels. The ortho form spans the view box as
  // seen on the plane, the other the hits of rays through the box corners
  // and centre, at most 200 steps across.
  void DRAW_ORTHO_GRID(Ucs& ucs, const Vec2<int>& mark);
  void DRAW_UCS_GRID(Ucs& ucs, const Vec2<int>& mark);
  // A tick from p + direction x pixels to p - direction x pixels.
  void DRAW_RULER(const Vec3<double>& p, const Vec3<double>& direction, int pixels, e_Col col);
  // value as a length at p (colour 1).
  void DRAW_DISTANCE(const Vec3<double>& p, double value);
  // |b - a| as a length at the midpoint, or 25 pixels from it away from
  // side; nothing for coincident points or a line seen end-on.
  void DRAW_DISTANCE(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>* side);
  // The arc and the degrees of the angle a-centre-b.
  void DRAW_ANGLE(const Vec3<double>& a, const Vec3<double>& centre, const Vec3<double>& b, e_Col col);
  void DRAW_ARROW_SCR(const BRay<double>& ray, const Vec3<double>& up, int length, int width, e_Col col);
  void DRAW_ARROW3D_SCR(const BRay<double>& ray, int length, int width, e_Col col);

 protected:
  // The label buffer of the value labels (at most 128 characters a label).
  DynamicString<char> textBuff;
  SMaster<Viewport> master;

 public:
  // View state, set by the host subclass (and by tests).
  e_PAxis pAxis = static_cast<e_PAxis>(-1);
  double pixSize = 1.0 / 6300.0;
  BRay<double> camRay;
  CSys<double> frame;
  BBox2D<double> vptBox;
  BBox2D<int> pixBox;

 protected:
  DynamicString<char> intBuff;
};

// The angle between a - centre and b - centre (radians); the arm points at
// min(|a - centre|, |b - centre|) / 2.5 from the centre and the text point
// on the bisector inside the arc. The last argument has no effect.
double CalculateAngleDimPos(Vec3<double>& textPos, Vec3<double>& armA, Vec3<double>& armB,
                            const Vec3<double>& a, const Vec3<double>& centre, const Vec3<double>& b,
                            double pixelSize);
// Nine points of the arc from armA to armB about centre, by bisection of
// directions; opposite arms bisect to the zero direction (points on the
// centre).
void CalculateArcPnts(Vec3<double>* points, const Vec3<double>& centre, const Vec3<double>& armA,
                      const Vec3<double>& armB);
