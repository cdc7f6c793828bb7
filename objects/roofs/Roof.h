#pragma once
// Roof: the builder of the drawn roofs. Each routine turns a footprint and
// the roof options into a closed body in the builder's polygon set: sloped
// roof faces, end faces and one bottom face, with a planar UV projection
// per roof face. The older roof tools make one for a build, call one
// routine and write it with PrimObj::Draw; the parametric roofs run the same
// routines (the *Geom functions) on their own polygons.
//
// Every polygon faces out of the body in the host's left-handed sense (a
// polygon's corners run clockwise seen from outside in right-handed terms).
// Nothing is built, and the polygon set is left as it was, for a footprint
// the routine cannot take (see each), or a pitch whose tangent exceeds
// kMaxRise (the rise would swamp the footprint: about 1.6e16 at pi/2).

#include "tools/legacy/PrimObj.h"

class RoofOpt;
struct st_UV_OPTIONS;
template <class T>
class CSys;
template <class T>
class Vec3;
template <class V, class S>
class VectorArray;

// The largest tan(pitch) a roof is built with.
inline constexpr double kRoofMaxRise = 1e6;
// The most sides an n-gon roof is built with: more would exhaust memory.
inline constexpr int kRoofMaxSides = 1000000;

// The n-gon pyramid over a regular polygon of sides corners centred on the
// origin of the XY plane, its apex tan(slope) x radius above the origin:
// circleMode 0 to 2 circular (radius), 3 elliptic (radiusY the second
// radius); tipEdge non-zero turns the polygon by pi / sides and moves its
// corners out by 1 / cos(pi / sides), so that its edges touch the circle.
// The polygon set is emptied first, then holds sides + 1 points (the apex
// last), the triangles (corner i, apex, corner i + 1) and the bottom face;
// with uv.Active a UV map (uvMapName, "1" when null) maps each triangle
// from its eave to the apex, uv.StretchMode set to 1, the bottom face
// unmapped; every polygon gets colour. False, polys untouched, for a
// radius not above 0 (a negative one would turn the body inside out) or not
// finite, fewer than 3 or more than kRoofMaxSides sides, a circleMode
// outside 0 to 3, mode 3 without a finite radiusY above 0, or a slope whose
// tangent is not finite, negative or above kRoofMaxRise.
bool AllocCircRoofGeom(Polys& polys, double slope, int circleMode, int tipEdge, double radius, const double* radiusY,
                       int sides, int colour, const char* uvMapName, st_UV_OPTIONS& uv);

// The roof over the rectangle sizeX x sizeY centred on the origin of the XY
// plane, its ridge along X (along Y when turned: mode 2, the rotate mode, or
// orient non-zero); the signed size across the ridge puts a one-sided
// roof's high edge on its side. Reads "Type", "SideSlope", "CustFrontBack",
// "FrontSlope" and "BackSlope" of opt, and with "CustFrontBack" 0 first
// overwrites the front and back slopes with the side slope. Six points
// (eaves, then the ridge ends, merged where they coincide), the faces side,
// end, side, end, bottom; UVs as the n-gon's (end faces only for hipped
// roofs and for one-sided roofs with their own front and back pitches).
// An inset that reaches the middle, is infinite or not a number (a front
// or back slope of 0) puts the ridge end at the centre. False, polys
// untouched, for a size that is not finite or a rise above kRoofMaxRise.
bool AllocRectRoofGeom(Polys& polys, RoofOpt& opt, int mode, int orient, double sizeX, double sizeY, int colour,
                       const char* uvMapName, st_UV_OPTIONS& uv);

// The roof along a chain (closed when its last point repeats its first
// exactly), width wide on side (0 left, 1 right, 2 centre of the chain)
// in the plane of system, rising along system's K: "Gabled" and "Hipped"
// to a ridge over the middle of the band, "Side" over its whole width to
// the chain's side (the left line for side 0, else the right line). Points
// in three runs (left line, right line, ridge; a closed chain's repeated
// point left out), per segment a left and a right face, on an open chain
// the front and back end faces (gable walls, or hips with insets), and the
// bottom face (a closed chain's ring cut open by a doubled bridge edge).
// UVs as the n-gon's with each frame squared (FixVpnt): the end faces only
// when the roof is not gabled. With "CustFrontBack" 0 the front and back
// slopes are overwritten with the side slope first. False, polys
// untouched, for fewer than two points, a point or width that is not
// finite, a rise above kRoofMaxRise, or an inset that is not finite (a
// front or back slope of 0).
bool AllocLineRoofGeom(Polys& polys, RoofOpt& opt, const VectorArray<Vec3<double>, double>& chain, int side,
                       double width, int colour, const CSys<double>& system, const char* uvMapName,
                       st_UV_OPTIONS& uv);

class Roof : public PrimObj {
 public:
  // Over elements, which must outlive the builder; flat until a routine
  // has built.
  explicit Roof(Elements& elements);
  ~Roof() override;

  // The routines into the builder's polygons; each clears the flat flag
  // first (also when it builds nothing).
  void AllocCircRoofUV(RoofOpt& opt, int circleMode, int tipEdge, double radius, const double* radiusY, int sides,
                       int sketchColor, const char* uvMapName, st_UV_OPTIONS& uv);
  void AllocRectRoofUV(RoofOpt& opt, int mode, int orient, double sizeX, double sizeY, int sketchColor,
                       const char* uvMapName, st_UV_OPTIONS& uv);
  // Nothing at all, the flat flag kept, for fewer than two points.
  void AllocLineRoofUV(RoofOpt& opt, VectorArray<Vec3<double>, double>& chain, int side, double width,
                       int sketchColor, CSys<double>& system, const char* uvMapName, st_UV_OPTIONS& uv);
};
