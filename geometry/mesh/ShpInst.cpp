/*
 * Describes a placed library part as a box: a frame whose origin is one box corner, and a size
 * along each axis. From these it derives the world bounding box, the snap points and a sphere, box
 * or cylinder for collision tests. The bounding box is stored, so AllocBox has to run after each
 * change of placement or size; the collision shapes are worked out on each call.
 */
#include "geometry/mesh/ShpInst.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BBubble.h"
#include "foundation/math/BCyl.h"

ShpInst::ShpInst(const CSys<double>& at, const Vec3<double>& sz, const VectorArray<Vec3<double>, double>* points,
                 const Vec4<double>* cornerAngles, e_LibType type, const char* dir, const char* part)
    : placement(at), size(sz), libType(type) {
  // The points are optional, and corner angles are kept just for types that UsesCorners accepts.
  if (points) pnts = *points;
  if (cornerAngles && UsesCorners(type)) corners = *cornerAngles;
  libDir.SetString(dir);
  libPart.SetString(part);
  AllocBox();
}

ShpInst::ShpInst(const VectorArray<Vec3<double>, double>& pos, const DynamicArray<int>& pts, int elem,
                 const Vec4<double>* cornerAngles, e_LibType type, const char* dir, const char* part) {
  // Set first so that the early returns leave a recognisable type of -1; they also leave hostIndex
  // unset and the box unbuilt.
  libType = e_LibType(-1);
  if (pts.count <= 3) return;
  for (int k = 0; k < pts.count; ++k)
    if (pts.items[k] < 0 || pts.items[k] >= pos.count) return;
  hostIndex = elem;
  libType = type;
  const Vec3<double>& o = pos.items[pts.items[0]];
  placement.origin = o;
  Vec3<double>* axes[3] = {&placement.I, &placement.J, &placement.K};
  double* sizes[3] = {&size.x, &size.y, &size.z};
  for (int a = 0; a < 3; ++a) {
    Vec3<double> d = pos.items[pts.items[a + 1]] - o;
    *sizes[a] = d.Len();
    // The length is taken before this call, which scales d to unit length. When it fails, the axis
    // keeps its default direction.
    if (d.Normalize()) *axes[a] = d;
  }
  for (int k = 4; k < pts.count; ++k) pnts.Add(pos.items[pts.items[k]], 16);
  if (cornerAngles && UsesCorners(type)) corners = *cornerAngles;
  if (dir) libDir.SetString(dir);
  if (part) libPart.SetString(part);
  AllocBox();
}

void ShpInst::AllocBox() {
  box.SetEmpty();
  // The bits of c choose the corner: c = 5 is binary 101 and gives (size.x, 0, size.z). All eight
  // are needed because a turned frame can put any of them outermost.
  for (int c = 0; c < 8; ++c) {
    Vec3<double> w;
    placement.CalcPntCsToWorld(w, (c & 1) ? size.x : 0.0, (c & 2) ? size.y : 0.0, (c & 4) ? size.z : 0.0);
    box.AddPnt(w);
  }
}

void ShpInst::TransfCStoWorld(const CSys<double>& cs) {
  cs.CalcCSysCsToWorld(placement);
  for (int i = 0; i < pnts.count; ++i) cs.CalcPntCsToWorld(pnts.items[i], pnts.items[i]);
  // Comes last, since it reads the new placement.
  AllocBox();
}

void ShpInst::CalcCylCentDown(Vec3<double>& out) const {
  placement.CalcPntCsToWorld(out, size.x / 2, size.y / 2, 0.0);
}

void ShpInst::CalcBubCent(Vec3<double>& out) const { placement.CalcPntCsToWorld(out, size.x / 2, size.y / 2, size.z / 2); }

// Appends to out without clearing it. The points lie on the local z = 0 face, except for type 8,
// which uses the pivots.
void ShpInst::CalcSnapPnt(VectorArray<Vec3<double>, double>& out) const {
  const Vec3<double>& o = placement.origin;
  const Vec3<double> i = placement.I * size.x;
  const Vec3<double> j = placement.J * size.y;
  switch (libType) {
    case 3:
    case 4:
    case 7:
    case 9:
      for (const Vec3<double>& p : {o, o + j, o + i, o + i + j}) out.Add(p, 4);
      return;
    case 5:
      out.Add(o, 2);
      out.Add(o + i, 2);
      return;
    case 6:
      out.Add(o + i * 0.5, 1);
      return;
    case 8:
      CalcPivots(out);
      return;
    default:
      return;
  }
}

void ShpInst::CalcPivots(VectorArray<Vec3<double>, double>& out) const {
  // Without pivots the origin stands in, so the caller gets at least one point.
  if (pnts.count == 0) {
    out.Add(placement.origin, 1);
    return;
  }
  for (int k = 0; k < pnts.count; ++k) out.Add(pnts.items[k], pnts.count);
}

// Half the box diagonal, scaled: size (2, 3, 6) has length 7, giving 3.5 at colScale 1.
double ShpInst::BubRadius() const { return colScale * size.Len() / 2; }

double ShpInst::CylRadius() const { return colScale * std::sqrt(size.x * size.x + size.y * size.y) / 2; }

// Scales the box about its centre, in local coordinates: an edge of 10 at colScale 0.8 runs from 1
// to 9.
void ShpInst::ColBox(Vec3<double>& min, Vec3<double>& max) const {
  min = size * (0.5 - colScale / 2);
  max = size * (0.5 + colScale / 2);
}

bool ShpInst::CalcCollision(const ShpInst& other) const {
  const ShpInst* a = this;
  const ShpInst* b = &other;
  if (a->colType < 1 || a->colType > 3 || b->colType < 1 || b->colType > 3) return false;
  // The pair is tested in one order: the lower type first.
  if (a->colType > b->colType) std::swap(a, b);
  Vec3<double> ca, cb;
  Vec3<double> minA, maxA, minB, maxB;
  // After the swap each pair has one key, such as 1 * 4 + 3 = 7 for sphere and cylinder; types
  // stop at 3, so no two pairs share a key.
  switch (a->colType * 4 + b->colType) {
    case 1 * 4 + 1: {
      a->CalcBubCent(ca);
      b->CalcBubCent(cb);
      const double r = a->BubRadius() + b->BubRadius();
      // The sign is checked separately because squaring would hide a negative sum. Touching
      // spheres collide.
      return r >= 0 && (ca - cb).LenSq() <= r * r;
    }
    case 1 * 4 + 2: {
      a->CalcBubCent(ca);
      // In b's own frame its box is axis-aligned, so minB and maxB can be used directly.
      b->placement.CalcPntWorldToCs(cb, ca);
      b->ColBox(minB, maxB);
      return a->BubRadius() >= 0 && BBubble<double>::IsBoxColl(cb, a->BubRadius(), minB, maxB);
    }
    case 1 * 4 + 3:
      a->CalcBubCent(ca);
      b->CalcCylCentDown(cb);
      return BCyl<double>::IsBubColl(cb, b->placement.K, b->size.z, b->CylRadius(), ca, a->BubRadius());
    case 2 * 4 + 2: {
      CSys<double> inA;
      a->placement.CalcCSysWorldToCs(inA, b->placement);
      a->ColBox(minA, maxA);
      b->ColBox(minB, maxB);
      return BBox<double>::IsBoxColl(minA, maxA, inA.origin, inA.I, inA.J, inA.K, minB, maxB);
    }
    case 2 * 4 + 3: {
      Vec3<double> axis;
      b->CalcCylCentDown(cb);
      a->placement.CalcPntWorldToCs(ca, cb);
      // The axis is a direction, so it goes through the vector conversion, which leaves out the
      // frame's origin.
      a->placement.CalcVectorWorldToCs(axis, b->placement.K);
      a->ColBox(minA, maxA);
      return BCyl<double>::IsBoxColl(ca, axis, b->size.z, b->CylRadius(), minA, maxA);
    }
    case 3 * 4 + 3:
      a->CalcCylCentDown(ca);
      b->CalcCylCentDown(cb);
      return BCyl<double>::IsCylColl(ca, a->placement.K, a->size.z, a->CylRadius(), cb, b->placement.K, b->size.z,
                                     b->CylRadius());
    default:
      return false;
  }
}

// Compares the part, not the instance: the same part at another place or size is equal.
bool ShpInst::IsEqual(const ShpInst& other) const {
  return libType == other.libType && std::strcmp(libDir.Text(), other.libDir.Text()) == 0 &&
         std::strcmp(libPart.Text(), other.libPart.Text()) == 0;
}
