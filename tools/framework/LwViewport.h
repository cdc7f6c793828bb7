#pragma once
// LwViewport: the Viewport of the host modeller. The host keeps no viewport
// object for a tool: a draw callback hands over a wire-draw access, a
// mouse-down a tool event. RefreshDraw and RefreshDown turn them into the
// view state; the primitives become the host's pen calls. The host does not
// report the perspective camera, so it is estimated from two clicks.

#include "geometry/DrawStyle.h"
#include "sdk/Tool.h"
#include "tools/framework/Viewport.h"

class BEvent;
class CSnap;

class LwViewport : public Viewport {
 public:
  // Pixel size 1/6300, frame X = (1,0,0), Y = (0,0,1), Z = (0,1,0) at the
  // origin, view type -1, an empty ring of clicks.
  LwViewport();

  // Set up for one draw callback; access is kept (not owned) and must live
  // while this viewport draws. A null access changes nothing. A perspective
  // draw with a snapping engine takes the frame of the viewport of the
  // scene event's last mouse-down; any draw with an engine ends with the
  // engine's snap result.
  void RefreshDraw(st_LWWireDrawAccess* access, CSnap* snap);
  // Set up for one mouse-down; in views 6 and 7 the click joins the ring of
  // the last two and the camera is placed from them. A null event changes
  // nothing.
  void RefreshDown(const st_LWToolEvent* event);

  // Pen calls. Colours 0 and 6 move with pen style 1, others with style 0;
  // brush sizes 0 to 3 mark a point with circles of radius 0.05 to 0.4, any
  // other size draws nothing. Without an access nothing is drawn.
  void DRAW_LINE(const Vec3<double>& a, const Vec3<double>& b, e_Col col) override;
  void DRAW_PNT(const Vec3<double>& p, e_BrushSize brush, e_Col col) override;
  void DRAW_TEXT(const Vec3<double>& p, const char* text, e_Col col) override;
  // Everything placed in pixels is invisible on the host.
  void DRAW_TEXT_PIX(const Vec2<int>&, const char*, e_Col, int) override {}
  // In world space: pixels x the access's pxScale along the view's up or
  // right axis (world axis of the axis view, positive; the frame's in a
  // perspective view).
  void DRAW_TEXT_UP(const Vec3<double>& p, int pixels, const char* text, e_Col col) override;
  void DRAW_TEXT_RIGHT(const Vec3<double>& p, int pixels, const char* text, e_Col col) override;

  // The options' NURBS divisions (at least 1), the weight and knot digits.
  int NurbsDiv() const override;
  int WghtDigits() const override;
  int KnotDigits() const override;
  bool CalcObjPixScale(double&, const Vec3<double>&) override { return true; }

  // The index of the first of count points that event hits within this
  // viewport's grip size, -1 for none. In the principal views the cursor
  // must lie within the grip of a point in both shown components
  // (inclusive); in the free views the ray's crossing with the plane
  // through the point, facing the event viewport (this one when the event
  // has none), must lie within the grip of it.
  int viewportSnapHandle(const Vec3<double>* points, int count, const BEvent* event) const;

  // The eye distance (pixels) the options keep; 997.6312 without options.
  static double EyeDistance();

  // One mouse-down: position, one pixel right, one pixel down, view
  // direction, pick direction (world vectors).
  struct Click {
    Vec3<double> P, H, V, W, D;
  };
  Click ring[2];
  int next = 0;

 private:
  void Text(const Vec3<double>& p, const char* text, e_Col col);
  st_LWWireDrawAccess* access = nullptr;
};

// A label 20 pixels outside the corner between a and b, on the bisector:
// the distance as a length (nothing when it is exactly 0), or a text.
void drawDistanceToCorner(st_LWWireDrawAccess* access, const Vec3<double>& a, const Vec3<double>& corner,
                          const Vec3<double>& b, double distance);
void drawTextToCorner(st_LWWireDrawAccess* access, const Vec3<double>& a, const Vec3<double>& corner,
                      const Vec3<double>& b, const char* text);
