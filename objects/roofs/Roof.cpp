/*
 * Builds closed roof bodies over a regular polygon, a rectangle or a chain of points. The three
 * routines follow one path: check the input, turn the pitch into a rise by its tangent, reset the
 * polygons, add points and then faces, map UVs if asked, and set the colour last. Every refusal
 * comes before the reset, which keeps the old polygons intact on false. The Roof methods clear the
 * outline flag and forward to these routines.
 */
#include "objects/roofs/Roof.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/UVMaps.h"
#include "options/OptLeg.h"
#include "options/sets/objects/roofs/RoofOpt.h"

namespace {

using V3 = Vec3<double>;

// RoofOpt's fields.
enum : int { kType = 0, kSideSlope = 1, kCustFrontBack = 2, kFrontSlope = 3, kBackSlope = 4 };
enum : int { kGabled = 0, kHipped = 1, kSide = 2 };

Tag* FieldOf(RoofOpt& opt, int i) {
  BTag* t = opt.TagAt(i);
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}
// A missing field reads as 0, which means gabled for "Type" and no separate end slopes for
// "CustFrontBack".
int IntOf(RoofOpt& opt, int i) {
  const Tag* t = FieldOf(opt, i);
  return t ? t->Int() : 0;
}
DblCell* DblOf(RoofOpt& opt, int i) {
  Tag* t = FieldOf(opt, i);
  return t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr;
}
double SlopeOf(RoofOpt& opt, int i) {
  const DblCell* d = DblOf(opt, i);
  return d ? d->value : std::numbers::pi / 4;
}

// A rise factor the roofs can be built with.
bool RiseOk(double t) { return std::isfinite(t) && t >= 0 && t <= kRoofMaxRise; }

// The UV map of a build: a new map with an empty list per polygon, the
// stretch mode of uv set to 1; null without uv.Active.
UVMap<Polys, Pol, double>* BeginUv(Polys& polys, const char* name, st_UV_OPTIONS& uv) {
  if (!uv.Active) return nullptr;
  const int m = polys.uvMaps.AddEmptyMap(name ? name : "1", 0);
  if (m < 0 || !polys.uvMaps.items[m]) return nullptr;
  uv.StretchMode = 1;
  UVMap<Polys, Pol, double>& map = *polys.uvMaps.items[m];
  // Needs the polygons in place, so BeginUv is called after the last AddPol. Faces not mapped
  // afterwards, such as the bottom, keep their empty list.
  map.AddEmptyUVPolys(polys);
  return &map;
}

void MapFace(UVMap<Polys, Pol, double>& map, const Polys& polys, int pol, const V3& p0, const V3& p1, const V3& p2,
             const st_UV_OPTIONS& uv) {
  PlanarUVCS<double> frame;
  frame.origin = p0;
  frame.pu = p1;
  frame.pv = p2;
  frame.pol = pol;
  map.MapPlanar(frame, polys, uv);
}

}  // namespace

bool AllocCircRoofGeom(Polys& polys, double slope, int circleMode, int tipEdge, double radius, const double* radiusY,
                       int sides, int colour, const char* uvMapName, st_UV_OPTIONS& uv) {
  // A negative radius would hang the apex below the base and turn the body
  // inside out.
  if (!(radius > 0) || !std::isfinite(radius) || sides < 3 || sides > kRoofMaxSides) return false;
  if (circleMode < 0 || circleMode > 3) return false;
  if (circleMode == 3 && (!radiusY || !std::isfinite(*radiusY) || !(*radiusY > 0))) return false;
  const double rise = std::tan(slope);
  if (!RiseOk(rise)) return false;
  double rx = radius, ry = circleMode == 3 ? *radiusY : radius;
  double phase = 0;
  const double step = 2 * std::numbers::pi / sides;
  // Turning by half a step and widening by 1 / cos puts the edge middles on the circle. With 4
  // sides and radius 1 the phase is pi / 4 and rx becomes 1.414, so the first corner is (1, 1) and
  // the edges lie at distance 1.
  if (tipEdge) {
    phase = std::numbers::pi / sides;
    rx /= std::cos(phase);
    ry /= std::cos(phase);
  }
  // Uses the radius as given, not the widened rx. On a circle, "Edge" faces therefore have exactly
  // the given pitch, while "Tip" faces are steeper because their edges lie nearer the centre: 8
  // sides, radius 1 and 45 degrees put the apex at 1 over edges at 0.924, about 47.3 degrees.
  const double h = rise * radius;

  polys.Reset();
  std::vector<V3> at(sides + 1);
  for (int i = 0; i < sides; ++i) at[i] = V3(rx * std::cos(i * step + phase), ry * std::sin(i * step + phase), 0);
  at[sides] = V3(0, 0, h);
  for (const V3& p : at) polys.pnts.AddNewPoint(p, sides + 1);
  for (int i = 0; i < sides; ++i) {
    const int tri[3] = {i, sides, (i + 1) % sides};
    polys.AddPol(tri, 3, sides + 1);
  }
  std::vector<int> bottom(sides);
  for (int i = 0; i < sides; ++i) bottom[i] = i;
  polys.AddPol(bottom.data(), sides, sides + 1);
  polys.polTopo.AllocPntPolI();

  if (UVMap<Polys, Pol, double>* map = BeginUv(polys, uvMapName, uv))
    for (int i = 0; i < sides; ++i) {
      // Shifting the apex by half the eave puts p2 straight across from p0, so the frame is square
      // on a regular polygon. For p0 (1, 1, 0), p1 (-1, 1, 0) and apex (0, 0, 1), p2 is (1, 0, 1),
      // and p2 - p0 = (0, -1, 1) is perpendicular to the eave.
      const V3& p0 = at[i];
      const V3& p1 = at[(i + 1) % sides];
      // Across the eave towards the apex, from the eave's first corner.
      const V3 p2 = p0 == p1 ? at[sides] : at[sides] + (p0 - p1) * 0.5;
      MapFace(*map, polys, i, p0, p1, p2, uv);
    }
  polys.SetSketchColor(colour);
  return true;
}

bool AllocRectRoofGeom(Polys& polys, RoofOpt& opt, int mode, int orient, double sizeX, double sizeY, int colour,
                       const char* uvMapName, st_UV_OPTIONS& uv) {
  if (!std::isfinite(sizeX) || !std::isfinite(sizeY)) return false;
  const int type = IntOf(opt, kType);
  const bool custom = IntOf(opt, kCustFrontBack) != 0;
  const double side = SlopeOf(opt, kSideSlope);
  if (!custom) {
    // The stored front and back pitches follow the side's (not marked).
    if (DblCell* f = DblOf(opt, kFrontSlope)) f->value = side;
    if (DblCell* b = DblOf(opt, kBackSlope)) b->value = side;
  }
  const bool turned = mode == 2 || orient != 0;
  const double length = turned ? sizeY : sizeX;
  const double span = turned ? sizeX : sizeY;
  const double rise = std::tan(side);
  if (!RiseOk(rise)) return false;
  // The sign of the span only chooses the high side, so the height takes its absolute value. A
  // ridge in the middle has half the run: span 4 at 45 degrees rises 2, or 4 when one-sided.
  double h = rise * std::fabs(span);
  if (type != kSide) h /= 2;
  const bool insets = type == kHipped || (type == kSide && custom);
  double f = 0, b = 0;
  if (insets) {
    f = h / std::tan(SlopeOf(opt, kFrontSlope));
    b = h / std::tan(SlopeOf(opt, kBackSlope));
  }
  // With length 6 and insets of 2 the ridge runs from -1 to 1; with length 3 the insets pass the
  // middle and both ends become 0. Without insets the ridge spans the full length.
  const double a = std::fabs(length) / 2, c = std::fabs(span) / 2;
  // An inset reaching the middle (infinite, or 0 / 0 for a flat roof with
  // a flat end, counted so too) puts the ridge end at the centre.
  const double x4 = std::isfinite(f) && f < a ? -(a - f) : 0;
  const double x5 = std::isfinite(b) && b < a ? a - b : 0;
  const double y = type == kSide ? (span > 0 ? c : -c) : 0;
  // The first six are the mesh points; the last four serve only the UV frames, as points square
  // across the eaves however far the ridge ends are set in.
  V3 p[10] = {{-a, -c, 0}, {a, -c, 0}, {a, c, 0},  {-a, c, 0},  {x4, y, h},
              {x5, y, h},  {-a, 0, h}, {a, 0, h},  {x5, -c, h}, {x4, c, h}};
  // A quarter turn about Z keeps the winding, so the face lists below hold for both directions.
  if (turned)
    for (V3& q : p) q = V3(-q.y, q.x, q.z);

  polys.Reset();
  for (int i = 0; i < 6; ++i) polys.pnts.AddNewPoint(p[i], 6);
  // The -1 marks a triangle. The mapping below relies on this order: 0 and 2 are the sides, 1 and
  // 3 the ends.
  static const int kFaces[5][4] = {{0, 4, 5, 1}, {1, 5, 2, -1}, {2, 5, 4, 3}, {3, 4, 0, -1}, {0, 1, 2, 3}};
  for (const auto& face : kFaces) polys.AddPol(face, face[3] < 0 ? 3 : 4, 5);
  polys.polTopo.AllocPntPolI();
  if (UVMap<Polys, Pol, double>* map = BeginUv(polys, uvMapName, uv)) {
    MapFace(*map, polys, 0, p[0], p[1], p[6], uv);
    MapFace(*map, polys, 2, p[2], p[3], p[7], uv);
    if (insets) {
      MapFace(*map, polys, 1, p[1], p[2], p[8], uv);
      MapFace(*map, polys, 3, p[3], p[0], p[9], uv);
    }
  }
  // Ridge ends that met at the centre become one point here. The mapping addresses faces by the
  // order they were added, so it comes first.
  polys.Join(1e-10);
  polys.SetSketchColor(colour);
  return true;
}

bool AllocLineRoofGeom(Polys& polys, RoofOpt& opt, const VectorArray<Vec3<double>, double>& chain, int side,
                       double width, int colour, const CSys<double>& system, const char* uvMapName,
                       st_UV_OPTIONS& uv) {
  const int n = chain.count;
  if (n < 2 || !std::isfinite(width) || side < 0 || side > 2) return false;
  for (int i = 0; i < n; ++i)
    if (!chain[i].IsFinite()) return false;
  const int type = IntOf(opt, kType);
  const bool custom = IntOf(opt, kCustFrontBack) != 0;
  const double sideSlope = SlopeOf(opt, kSideSlope);
  if (!custom) {
    if (DblCell* f = DblOf(opt, kFrontSlope)) f->value = sideSlope;
    if (DblCell* b = DblOf(opt, kBackSlope)) b->value = sideSlope;
  }
  const double rise = std::tan(sideSlope);
  if (!RiseOk(rise)) return false;
  double h = rise * width;
  if (type != kSide) h /= 2;
  double f = 0, b = 0;
  if (type == kHipped || (type == kSide && custom)) {
    f = h / std::tan(SlopeOf(opt, kFrontSlope));
    b = h / std::tan(SlopeOf(opt, kBackSlope));
    // A flat end (0, or 0 / 0 on a flat roof) has no inset to move by.
    if (!std::isfinite(f) || !std::isfinite(b)) return false;
  }
  const bool closed = chain.IsClosed();
  VectorArray<Vec3<double>, double> left, right;
  system.Offset(left, right, chain, side, width);
  // Left, right and chain points are paired by index from here on, so an offset that drops or adds
  // points cannot be used.
  if (left.count != n || right.count != n) return false;
  std::vector<V3> ridge(n);
  for (int i = 0; i < n; ++i) {
    const V3 base = type == kSide ? (side == 0 ? left[i] : right[i]) : (left[i] + right[i]) * 0.5;
    ridge[i] = base + system.K * h;
  }
  if (!closed) {
    // Both ends move along the ridge as it stood; not limited, so insets
    // longer than the ridge make its ends cross.
    const auto along = [&ridge](int from, int to) {
      const V3 d = ridge[to] - ridge[from];
      const double len = d.Len();
      return len > 0 ? d * (1 / len) : V3(0, 0, 0);
    };
    // Both directions are taken before either end moves; on a two-point chain, moving ridge[0]
    // past ridge[1] first would reverse d1. A straight ridge 10 long with insets 2 and 3 ends up
    // running from 2 to 7.
    const V3 d0 = along(0, 1), d1 = along(n - 1, n - 2);
    ridge[0] = ridge[0] + d0 * f;
    ridge[n - 1] = ridge[n - 1] + d1 * b;
  }

  polys.Reset();
  const int stored = closed ? n - 1 : n;
  std::vector<int> L(n), R(n), K(n);
  for (int i = 0; i < stored; ++i) L[i] = polys.pnts.AddNewPoint(left[i], 3 * n);
  for (int i = 0; i < stored; ++i) R[i] = polys.pnts.AddNewPoint(right[i], 3 * n);
  for (int i = 0; i < stored; ++i) K[i] = polys.pnts.AddNewPoint(ridge[i], 3 * n);
  // Sending the last entry back to the first lets the face loop cover n - 1 segments without
  // wrapping. A closed square of 5 chain points stores 12 points and gets 8 roof faces and a
  // bottom.
  if (closed) {
    L[n - 1] = L[0];
    R[n - 1] = R[0];
    K[n - 1] = K[0];
  }
  const auto add = [&polys, n](std::initializer_list<int> c) {
    polys.AddPol(c.begin(), static_cast<int>(c.size()), 2 * n + 3);
    return polys.pols.count - 1;
  };
  std::vector<int> leftFace(n - 1), rightFace(n - 1);
  for (int j = 0; j + 1 < n; ++j) {
    leftFace[j] = add({L[j], K[j], K[j + 1], L[j + 1]});
    rightFace[j] = add({R[j + 1], K[j + 1], K[j], R[j]});
  }
  int front = -1, back = -1;
  if (!closed) {
    front = add({R[0], K[0], L[0]});
    back = add({L[n - 1], K[n - 1], R[n - 1]});
  }
  std::vector<int> bottom;
  const auto appendL = [&] { bottom.insert(bottom.end(), L.begin(), L.end()); };
  const auto appendRReversed = [&] { bottom.insert(bottom.end(), R.rbegin(), R.rend()); };
  // Both branches list the same ring in the same sense; only the corner it starts from differs.
  if (closed && system.CalcAcwWorld(chain) == 1) {
    appendRReversed();
    appendL();
  } else {
    appendL();
    appendRReversed();
  }
  polys.AddPol(bottom.data(), static_cast<int>(bottom.size()), 1);
  polys.polTopo.AllocPntPolI();

  if (UVMap<Polys, Pol, double>* map = BeginUv(polys, uvMapName, uv)) {
    const auto mapSquared = [&](int pol, const V3& p0, const V3& p1, const V3& p2) {
      PlanarUVCS<double> frame{p0, p1, p2, pol};
      frame.FixVpnt();
      map->MapPlanar(frame, polys, uv);
    };
    if (!closed && type != kGabled) {
      mapSquared(front, right[0], left[0], ridge[0]);
      mapSquared(back, left[n - 1], right[n - 1], ridge[n - 1]);
    }
    for (int j = 0; j + 1 < n; ++j) {
      mapSquared(leftFace[j], left[j], left[j + 1], ridge[j]);
      // Taken from j + 1 back to j, so that this frame, like the left one, starts at the first
      // corner of its face.
      mapSquared(rightFace[j], right[j + 1], right[j], ridge[j + 1]);
    }
  }
  polys.SetSketchColor(colour);
  return true;
}

Roof::Roof(Elements& elements) : PrimObj(elements, true) {}
Roof::~Roof() = default;

void Roof::AllocCircRoofUV(RoofOpt& opt, int circleMode, int tipEdge, double radius, const double* radiusY, int sides,
                           int sketchColor, const char* uvMapName, st_UV_OPTIONS& uv) {
  outline = false;
  if (polys.Obj())
    AllocCircRoofGeom(*polys, SlopeOf(opt, kSideSlope), circleMode, tipEdge, radius, radiusY, sides, sketchColor,
                      uvMapName, uv);
}

void Roof::AllocLineRoofUV(RoofOpt& opt, VectorArray<Vec3<double>, double>& chain, int side, double width,
                           int sketchColor, CSys<double>& system, const char* uvMapName, st_UV_OPTIONS& uv) {
  if (chain.count < 2) return;
  outline = false;
  if (polys.Obj()) AllocLineRoofGeom(*polys, opt, chain, side, width, sketchColor, system, uvMapName, uv);
}

// The rectangle routine can overwrite the front and back slopes in opt, so the caller's options
// may differ after the call.
void Roof::AllocRectRoofUV(RoofOpt& opt, int mode, int orient, double sizeX, double sizeY, int sketchColor,
                           const char* uvMapName, st_UV_OPTIONS& uv) {
  outline = false;
  if (polys.Obj()) AllocRectRoofGeom(*polys, opt, mode, orient, sizeX, sizeY, sketchColor, uvMapName, uv);
}
