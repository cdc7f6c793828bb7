#pragma once
// RectUVUtil ("Rect UV"): the UV utility that maps polygons by planar
// projection through a rectangle drawn with its RectTool ("RecT") on the
// work plane. The rectangle's sides are the U and V directions and its size
// is one UV unit, so its corners land on the corners of the UV square and
// everything between is affine. Which polygons are mapped follows the
// options' "RectUV" "UvMode": the polygon the work plane was picked on (0),
// every polygon in the work plane (1), or every polygon facing it within
// "Angle" (2). Mapped polygons may be turned to face the plane ("Align",
// not for projection) and may receive the base's material; the base's
// filter limits them to one material. Made only through the class registry.
//
// Tolerances: without a polygon-picked work plane a polygon is "in the
// plane" within 1e-10; with one, within "DistPerc" times the picked
// polygon's box diagonal. A polygon without a normal (zero area) never
// faces the plane.

#include "foundation/math/Vec.h"
#include "foundation/ownership/SMaster.h"
#include "tools/uv/UVUtil.h"

class But;
class Polys;
class RectTool;
template <class T>
class CSys;
template <class V, class S>
class VectorArray;

class RectUVUtil : public UVUtil {
  ZARVO_CELL_CLASS(RectUVUtil, UVUtil)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kRecT = 8, kPan = 9 };
  // The mapping types ("UvMode").
  enum : int { kModePolygon = 0, kModePlane = 1, kModeProject = 2 };

  // The fields; the tool's mode, size, orientation and fix linked with the
  // options ("RectUV" "RectMode" with the mode buttons, "UtilUV" "UvSize",
  // "RectUV" "OrientHV" and "Fix"); the panel; the buttons "Pol", "Plane"
  // and "Proj" on "RectUV" "UvMode".
  RectUVUtil();
  ~RectUVUtil() override;

  // When dirty: the mapping buttons shown exactly while the work plane is
  // picked on a polygon, then the base refresh.
  void Refresh() override;
  void ResetDrawBuff() override { outlines.Reset(); }
  bool IsTool() const override { return true; }
  // The base drawing (the outlines), then the rectangle's guides with its
  // dimensions while "UtilUV" "ShowDim" is on.
  void Draw(Viewport& vp, Scene& scene) override;
  const char* StartNote() const override { return "Rect UV"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  NumPanel* PanelM() override;
  // Roots: the utility, its tool and the tool's work plane, the options
  // root; then the declaration.
  void IniPanel() override;
  // Maps the polygons the type selects (see the header comment) into the
  // map, rewriting only them. Nothing without a complete rectangle of size,
  // or without polygons; a rectangle frame that is not a number is refused
  // ("Rectangle is not a number!") and changes nothing.
  void ModifyUV(SSlave<GObj> obj, Wrap& wrap, const char* uvMapName) override;
  // Polygons with their UV maps.
  ObjAllocFlag ModifyFlag() const override { return 0x04 | 0x10; }

  RectTool* RecT() const;

  SSlave<But> polBut;
  SSlave<But> planeBut;
  SSlave<But> projBut;
};

// What chooses the polygons a rectangle maps: the mapping type, the
// polygon the work plane was picked on (-1 for none; the "Polygon" type
// maps only it, the others always take it), the in-plane tolerance, the
// facing angle with or without the back side, and the one material to keep
// to (-1 for every one).
struct RectUvChoice {
  int type = RectUVUtil::kModePolygon;
  int picked = -1;
  double tol = 1e-10;
  double angle = 0.017453292519943295;
  bool back = false;
  int keep = -1;
};
// Calls visit(ctx, j, outline) for every polygon j of polys the choice
// takes, with its outline in world coordinates; w is the object's frame,
// plane the work plane. A polygon without a normal (zero area) never faces
// the plane.
using RectUvVisit = void (*)(void* ctx, int pol, VectorArray<Vec3<double>, double>& outline);
void RectUvChoose(const Polys& polys, const CSys<double>& w, const CSys<double>& plane, const RectUvChoice& c,
                  RectUvVisit visit, void* ctx);
template <class F>
void RectUvChoose(const Polys& polys, const CSys<double>& w, const CSys<double>& plane, const RectUvChoice& c,
                  F& visit) {
  RectUvChoose(
      polys, w, plane, c,
      [](void* f, int j, VectorArray<Vec3<double>, double>& outline) { (*static_cast<F*>(f))(j, outline); }, &visit);
}

// The static panel declaration the utility's panel is filled from.
NumPanel& RectUVUtil_GetNumPanel();
// Declares the rectangle UV utility's panel on `panel`.
void RectUVUtil_DeclarePanel(NumPanel& panel);
