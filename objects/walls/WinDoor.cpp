/*
 * Builds a window or door for a wall opening in three passes that CreateWinDoor runs in order,
 * sharing results through members. Rays shot into the wall give the outline, the depth and the
 * front and back faces. The second pass looks for wall corners along the opening's sides from the
 * front face, stores their angles and extrudes the outline into the drilling body. The last pass
 * fits the shapes into the builder's polygons with that depth and those angles, so it must come
 * after the other two.
 */
#include "objects/walls/WinDoor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

#include "cells/Tag.h"
#include "foundation/containers/ArraySearch.h"
#include "geometry/cuts/CRay.h"
#include "geometry/cuts/CVolumes.h"
#include "geometry/surfaces/SIEP.h"
#include "tools/framework/GObj.h"
#include "tools/library/Shape3D.h"
#include "tools/sketch/RectCorn.h"

namespace {

using V3 = Vec3<double>;

// A hit counts as a face of the wall when its normal lies this close to the
// wall normal (front) or against it (back).
constexpr double kFaceAngle = 0.001;

// The angle in radians, from 0 to pi. The clamp keeps a quotient that rounding pushed just past 1
// from turning acos into NaN. A vector of no length gives NaN, which fails each face comparison,
// so such a hit counts as neither front nor back.
double Angle(const V3& a, const V3& b) {
  const double la = a.Len(), lb = b.Len();
  if (la == 0 || lb == 0) return NAN;
  return std::acos(std::clamp(a.Dot(b) / (la * lb), -1.0, 1.0));
}

bool Finite(const CSys<double>& cs) {
  return cs.origin.IsFinite() && cs.I.IsFinite() && cs.J.IsFinite() && cs.K.IsFinite();
}

bool CornEnabled(const RectCorn* c) { return c && TagIntOf(c->TagAt(RectCorn::kEnabled)) != 0; }

bool HasVolumePolygons(const CVolumes& v) {
  for (int i = 0; i < v.objects.count; ++i)
    if (v.objects.items[i] && v.objects.items[i]->pols.count > 0) return true;
  return false;
}

}  // namespace

WinDoor::WinDoor(Elements& elements, GObj* sceneObj, RectCorn& cornCell, DynamicArray<Shape3D*>& layerShapes,
                 double* layerOffsets, int* layerRotations)
    : PrimObj(elements, true),
      elementsRef(elements),
      scene(sceneObj),
      shapes(layerShapes),
      offsets(layerOffsets),
      rotations(layerRotations) {
  corn = &cornCell;
  uvOpt.Active = 0;
  uvOpt.RealWorld = 0;
  uvOpt.StretchMode = 0;
  uvOpt.SizeU = 1.0;
  uvOpt.SizeV = 1.0;
  uvOpt.Ratio = 1.0;
}

WinDoor::~WinDoor() = default;

Shape3D* WinDoor::Layer(int j) const { return j >= 0 && j < shapes.count && j < kLayers ? shapes.items[j] : nullptr; }

double WinDoor::Offset(int j) const {
  const double o = offsets ? offsets[j] : 0.0;
  return std::isfinite(o) ? o : 0.0;
}

int WinDoor::Turns(int j) const {
  // Any count of quarter turns, negative ones included, is one of four.
  const int r = rotations ? rotations[j] : 0;
  // C++ remainders keep the sign of the dividend, hence the second step: -1 becomes 3 and 6
  // becomes 2.
  return ((r % 4) + 4) % 4;
}

// At an inner corner of 90 degrees the tangent is 1, so an offset of 0.07 gives an inset of 0.07.
// At a wall end of 270 degrees it is -1, so an offset of -0.05 gives +0.05. A positive inset
// narrows the shape and a negative one widens it. An angle of 0 means that no face was found.
double WinDoor::CornerInset(bool corner, double angle, double offset) const {
  if (!corner || angle == 0) return 0;
  return offset * std::tan(std::numbers::pi / 2 - angle / 2);
}

bool WinDoor::CreateWinDoor(SObject<Polys>& drill, CSys<double>& cs, double tol) {
  outline.Reset();
  outlineUnit.Reset();
  drillDirs.Reset();
  wallDepth = 0;
  frontFace = backFace = frontVolume = frontPolygon = backVolume = backPolygon = -1;
  leftAngle = rightAngle = 0;
  for (bool& d : insetsDropped) d = false;

  // An opening without width or height, or one that is not finite, has no
  // unit square to map the shapes into.
  if (!Finite(cs) || !std::isfinite(tol) || !(cs.I.Len() > 0) || !(cs.J.Len() > 0)) return false;
  CSys<double> c = cs;
  const double zl = c.K.Len();
  c.K = zl > 0 ? c.K / zl : V3();

  int first = -1;
  for (int j = 0; j < kLayers && first < 0; ++j)
    if (Layer(j)) first = j;
  if (first < 0) return false;
  CalculateWallDepth(c, *Layer(first), Turns(first), tol);
  CalculateWallDrillCorners(drill, c, Offset(first), tol);
  CalculateWindDoors(c, tol);
  return true;
}

void WinDoor::CalculateWallDepth(CSys<double>& cs, Shape3D& shape, int rot, double tol) {
  if (!scene) return;
  rot = ((rot % 4) + 4) % 4;
  // The shape is fitted to the turned frame, so its outline is fitted to the
  // turned sizes too.
  V3 dims;
  cs.CalcDim(dims);
  // A 1 x 1.2 opening with one turn asks the shape for an outline of 1.2 x 1.
  if (rot % 2) std::swap(dims.x, dims.y);
  VectorArray<V3, double> unit;
  shape.CalculatePolyLineInt(unit, dims);

  const V3 down = -cs.K;
  std::vector<CRay> rays;
  rays.reserve(static_cast<std::size_t>(unit.count) + 1);
  // The outline is closed, its last point repeating the first, so the loop stops one short: five
  // points give four rays and a four-cornered profile.
  for (int k = 0; k + 1 < unit.count; ++k) {
    V3 q = unit.items[k];
    // One quarter turn about the centre of the unit square: (0, 0) goes to (1, 0), and that to (1,
    // 1). CalculateWindDoors turns its frame the same way; the two must agree or the hole would
    // not match the shape.
    for (int r = 0; r < rot; ++r) q = V3(1 - q.y, q.x, q.z);
    const V3 w = cs.origin + cs.I * q.x + cs.J * q.y;
    outline.Add(w, unit.count);
    outlineUnit.Add(q, unit.count);
    rays.emplace_back(w, down);
  }
  rays.emplace_back(cs.origin + cs.I * 0.5 + cs.J * 0.5, down);

  DynamicArray<int> fronts, backs;
  DynamicArray<double> dists;
  // A wall normal of no length gives no direction to look in.
  if (cs.K.Len() > 0) {
    for (CRay& ray : rays) {
      ray.CutRay(scene->volumes, tol);
      // The hits are walked from near to far and the walk ends at the first back face, so a second
      // wall behind this one adds neither faces nor a depth.
      std::stable_sort(ray.cuts.items, ray.cuts.items + ray.cuts.count,
                       [](const RayObjCut& a, const RayObjCut& b) { return a.dist < b.dist; });
      for (int i = 0; i < ray.cuts.count; ++i) {
        const RayObjCut& h = ray.cuts.items[i];
        const double a = Angle(h.normal, cs.K);
        if (a < kFaceAngle) fronts.Add(h.elem, 16);
        if (std::fabs(a - std::numbers::pi) < kFaceAngle) {
          backs.Add(h.elem, 16);
          dists.Add(h.dist, 16);
          break;
        }
      }
    }
  }

  if (drillMode == 0 || drillMode == 1) {
    // The smallest positive distance wins, with 0 standing for none yet: 0.3, 0.3 and 0.5 give
    // 0.3. Mode 0 measures as well, because shapes that span the wall take this depth even when
    // nothing is drilled.
    double best = 0;
    for (int i = 0; i < dists.count; ++i)
      if (dists.items[i] > 0 && (best == 0 || dists.items[i] < best)) best = dists.items[i];
    wallDepth = best;
  } else if (drillMode == 2) {
    // A typed depth that is no positive length is no depth.
    wallDepth = userDepth > 0 && userDepth < DBL_MAX ? userDepth : 0;
  }

  // A face without an identifier cannot be told from any other such face.
  if (ArrayFindCommonItemSorted(fronts, frontFace) && frontFace >= 0) {
    // The identifier is kept even when its polygon is not found: the drilling body can still carry
    // it, while the corner search is skipped.
    if (!scene->volumes.LocateElemPol(frontVolume, frontPolygon, frontFace)) frontVolume = frontPolygon = -1;
  } else {
    frontFace = -1;
  }
  if (ArrayFindCommonItemSorted(backs, backFace) && backFace >= 0) {
    if (!scene->volumes.LocateElemPol(backVolume, backPolygon, backFace)) backVolume = backPolygon = -1;
  } else {
    backFace = -1;
  }
}

void WinDoor::CalculateWallDrillCorners(SObject<Polys>& drill, CSys<double>& cs, double offset, double tol) {
  RectCorn* c = corn.Obj();
  if (c) c->leftCornAvailable = c->rightCornAvailable = false;
  // This also stops a typed depth from drilling where the scene has no polygons.
  if (!scene || !HasVolumePolygons(scene->volumes)) return;

  const int n = outline.count;
  drillDirs.Reset();
  // One direction for each outline point, in the same order as outline and outlineUnit.
  for (int i = 0; i < n; ++i) drillDirs.Add(cs.K, n);

  if (CornEnabled(c) && frontVolume >= 0) {
    struct Side {
      V3 a, b;
      double u;
      bool follow;
      bool* found;
      double* angle;
    } sides[2] = {
        {cs.origin, cs.origin + cs.J, 0.0, TagIntOf(c->TagAt(RectCorn::kLeftCorn)) != 0, &c->leftCornAvailable,
         &leftAngle},
        {cs.origin + cs.I, cs.origin + cs.I + cs.J, 1.0, TagIntOf(c->TagAt(RectCorn::kRightCorn)) != 0,
         &c->rightCornAvailable, &rightAngle},
    };
    // The angle and the availability flag are set for a side even when it does not follow its
    // corner; following decides just whether the drilling directions bend.
    for (Side& s : sides) {
      int face = -1;
      *s.angle = FindCornerAngle(face, cs, s.a, s.b, tol);
      if (face < 0) continue;
      *s.found = true;
      if (!s.follow) continue;
      // Starts as the wall normal, so a mitre that cannot be computed leaves the side straight. At
      // a left wall end the mitre is (-1, 0, 1) for a normal along Z: drilling by -0.3 moves a
      // point 0.3 to the right and 0.3 into the wall.
      V3 mitre = cs.K;
      FindCornerEdgNorm(mitre, face);
      for (int i = 0; i < n; ++i)
        if (std::fabs(outlineUnit.items[i].x - s.u) < tol) drillDirs.items[i] = mitre;
    }
  }

  // A depth that is not a positive finite length drills nothing: a negative
  // one would put the body in front of the wall.
  if (drillMode == 0 || !(wallDepth > 0) || !(wallDepth < DBL_MAX) || n < 3) return;

  if (!drill.Obj()) drill = new Polys(elementsRef);
  Polys& d = *drill;
  d.Reset();
  std::vector<int> idx(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) idx[static_cast<std::size_t>(i)] = d.pnts.AddNewPoint(outline.items[i], n);
  if (!d.AddPol(idx.data(), n, 1)) return;
  for (int i = 0; i < d.pols.count; ++i) {
    if (!d.pols.items[i]) continue;
    if (frontFace >= 0) d.pols.items[i]->elemI = frontFace;
    d.AlignPolygonUV(i, cs.K);
  }
  d.polTopo.AllocPntPolI();

  // At or in front of the wall face one extrusion goes through the whole depth. A layer set into
  // the wall takes two: for an offset of -0.05 and a depth of 0.3, first -0.05 to the ring, then
  // the remaining -0.25.
  if (offset >= 0) {
    d.ExtrudePolysUV(nullptr, nullptr, -wallDepth, nullptr, &drillDirs, false, &uvOpt, 1);
    return;
  }
  DynamicArray<int> ring;
  d.ExtrudePolysUV(&ring, nullptr, offset, nullptr, &drillDirs, false, &uvOpt, 1);
  if (backFace >= 0)
    for (int i = 0; i < ring.count; ++i)
      if (ring.items[i] >= 0 && d.pols.items[ring.items[i]]) d.pols.items[ring.items[i]]->elemI = backFace;
  d.polTopo.AllocPntPolI(ring);
  // The directions of the front points and of the ring made from them.
  VectorArray<V3, double> twice;
  twice.AddArray(drillDirs);
  twice.AddArray(drillDirs);
  d.ExtrudePolysUV(nullptr, nullptr, -wallDepth - offset, &ring, &twice, true, &uvOpt, 1);
  d.ShrinkPolNull();
}

void WinDoor::CalculateWindDoors(CSys<double>& cs, double tol) {
  Polys* out = polys.Obj();
  if (!out) return;
  const RectCorn* c = corn.Obj();
  const bool lc = c && c->IsLeftCorn(), rc = c && c->IsRightCorn();
  for (int j = 0; j < kLayers; ++j) {
    Shape3D* s = Layer(j);
    if (!s) continue;
    const double off = Offset(j);
    const int rot = Turns(j);
    const double left = CornerInset(lc, leftAngle, off), right = CornerInset(rc, rightAngle, off);
    V3 O = cs.origin, X = cs.I, Y = cs.J;
    const V3 Z = cs.K;
    // These sub types sit at the layer's offset with their own depth. The others span the measured
    // wall from the opening's plane, and neither offset nor insets apply to them.
    const bool front = s->subType == -1 || s->subType == 0;
    if (front && off != 0) {
      O += Z * off;
      if (left != 0 || right != 0) {
        const double w = X.Len();
        const double rest = w - right - left;
        // Insets as wide as the opening would squash the shape to nothing
        // or, wider, turn it inside out.
        if (rest > tol) {
          // The insets belong to the opening's left and right, so they are applied before the
          // frame is turned. With a width of 1 and a left inset of 0.05 the origin moves 0.05
          // along X and the width becomes 0.95.
          O += X * (left / w);
          X *= rest / w;
        } else {
          insetsDropped[j] = true;
        }
      }
    }
    for (int r = 0; r < rot; ++r) {
      O += X;
      const V3 x = X;
      X = Y;
      Y = -x;
    }
    double d = wallDepth;
    // A shape without a depth of its own gets the length of the normal, which is 1 when called
    // through CreateWinDoor.
    if (front) d = s->size.z != 0 ? s->size.z : Z.Len();
    const V3 size(X.Len(), Y.Len(), d);

    // The angles are indexed by the shape's own sides, right being 1 and left 3 when unturned.
    // Each turn lowers the index by one: after one turn the opening's right side is the shape's
    // side 0. The added 4 in both constants keeps the remainder non-negative.
    double sides[4] = {0, 0, 0, 0};
    if (rc) sides[(5 - rot) % 4] = rightAngle;
    if (lc) sides[(7 - rot) % 4] = leftAngle;
    const Vec4<double> corners(sides[0], sides[1], sides[2], sides[3]);

    CSys<double> m;
    m.origin = O;
    m.I = X / X.Len();
    m.J = Y / Y.Len();
    m.K = Z.Len() > 0 ? Z / Z.Len() : V3();
    const Interval added = s->TransfWinDoor(*out, m, &corners, size, polInst, tol);
    // The new polygons still carry indices into the shape's own material list; they are translated
    // for this layer's range alone, as each shape can have its own list.
    out->RemapMat(added, s->elements.materials);
  }
}

// Walks the edges of the front polygon that lie on the line and compares the polygons sharing each
// one. The angle is measured outside the solid: 90 degrees at a square inner corner, 270 at a
// square wall end.
double WinDoor::FindCornerAngle(int& face, CSys<double>& /*cs*/, Vec3<double>& a, Vec3<double>& b, double tol) {
  face = -1;
  if (!CornEnabled(corn.Obj()) || !scene) return 0;
  CVolumes& v = scene->volumes;
  if (frontVolume < 0 || frontVolume >= v.objects.count || !v.objects.items[frontVolume]) return 0;
  CutEdgLeg& o = *v.objects.items[frontVolume];
  if (frontPolygon < 0 || frontPolygon >= o.pols.count || !o.pols.items[frontPolygon]) return 0;
  const int n = o.pols.items[frontPolygon]->corners.count;
  if (n == 0) return 0;
  // The lookup of polygons sharing an edge reads this topology, so it must be current first.
  if (!o.IsPolTopoCurrent()) o.polTopo.AllocPntPolI();
  double best = 0;
  for (int k = 0; k < n; ++k) {
    const Pol& p = *o.pols.items[frontPolygon];
    if (!p.IsPolEdgOnLine(k, a, b, tol)) continue;
    DynamicArray<SIEP> across;
    o.polTopo.TwoPntIncidPolys(p.corners.items[k], p.corners.items[(k + 1) % n], across, true);
    for (int r = 0; r < across.count; ++r) {
      const SIEP& e = across.items[r];
      if (e.item == frontPolygon) continue;
      const double ang = o.CalculateTwoPolygonsAngle(frontPolygon, e.item, k, e.edg);
      // The first candidate is taken whatever its angle, since the starting 0 would otherwise beat
      // them all.
      if (face < 0 || ang < best) {
        best = ang;
        face = e.item;
      }
    }
  }
  return face >= 0 ? best : 0;
}

// Both faces are polygon indices in the front volume. The normals are brought to unit length
// before the mitre is formed, and a normal without length leaves out unchanged.
void WinDoor::FindCornerEdgNorm(Vec3<double>& out, int face) {
  if (!scene) return;
  CVolumes& v = scene->volumes;
  if (frontVolume < 0 || frontVolume >= v.objects.count || !v.objects.items[frontVolume]) return;
  const CutEdgLeg& o = *v.objects.items[frontVolume];
  V3 a, b;
  if (!o.FaceNormal(a, frontPolygon) || !o.FaceNormal(b, face) || !a.Normalize() || !b.Normalize()) return;
  o.EdgeNormal(out, a, b, nullptr);
}

double WinDoor::FindCornerOffset(int face, double b, double angle) {
  if (!scene || face < 0) return 0;
  const CVolumes& v = scene->volumes;
  if (frontVolume < 0 || frontVolume >= v.objects.count || !v.objects.items[frontVolume]) return 0;
  const CutEdgLeg& o = *v.objects.items[frontVolume];
  if (frontPolygon < 0 || frontPolygon >= o.pols.count || !o.pols.items[frontPolygon] || face >= o.pols.count ||
      !o.pols.items[face])
    return 0;
  return b * std::tan(std::numbers::pi / 2 - angle / 2);
}
