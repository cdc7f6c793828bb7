#pragma once
// Polygon sets the cut tests and the boolean fuzz target build: axis boxes
// of six quads facing out, and a UV map that follows the positions.

#include "foundation/math/Vec.h"
#include "geometry/mesh/Polys.h"

namespace cuts_test {

// The box's faces as corner numbers, each facing out; corner k takes hi's
// x, y and z for bits 0, 1 and 2 of k, else lo's.
inline constexpr int kBoxFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

// Adds the eight corners of the box from lo to hi; returns the first one's index.
inline int AddBoxCorners(Polys& s, const Vec3<double>& lo, const Vec3<double>& hi) {
  const int base = s.pnts.pnt.count;
  for (int k = 0; k < 8; ++k)
    s.pnts.AddNewPoint(Vec3<double>(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z), 8);
  return base;
}

// Adds face f of the box whose corners start at base; false where the
// polygon was refused.
inline bool AddBoxFace(Polys& s, int base, int f) {
  const int idx[] = {base + kBoxFaces[f][0], base + kBoxFaces[f][1], base + kBoxFaces[f][2], base + kBoxFaces[f][3]};
  return s.AddPol(idx, 4, 6);
}

// The closed box from lo to hi; its polygons keep the element fields a new
// polygon has.
inline void AddBox(Polys& s, const Vec3<double>& lo, const Vec3<double>& hi) {
  const int base = AddBoxCorners(s, lo, hi);
  for (int f = 0; f < 6; ++f) AddBoxFace(s, base, f);
}

// The box from lo to hi with face f carrying element elem + f (every face -1
// where elem < 0) and sketch colour 0; face skip is left out, so the box is open.
inline void AddTaggedBox(Polys& s, const Vec3<double>& lo, const Vec3<double>& hi, int elem, int skip = -1) {
  const int base = AddBoxCorners(s, lo, hi);
  for (int f = 0; f < 6; ++f)
    if (f != skip && AddBoxFace(s, base, f))
      s.pols.items[s.pols.count - 1]->SetElemSketchMat(elem >= 0 ? elem + f : -1, 0, -1, -1);
}

// Gives s one UV map in which every corner carries uvAt(its position).
inline void GiveUvs(Polys& s, Vec2<double> (*uvAt)(const Vec3<double>&)) {
  const int m = s.uvMaps.AddEmptyMap("uv", 0);
  auto& map = *s.uvMaps.items[m];
  for (int i = 0; i < s.pols.count; ++i) {
    const Pol& p = *s.pols.items[i];
    map.AddEmptyUVPol(p.corners.count, 4);
    for (int k = 0; k < p.corners.count; ++k) {
      (*map.pols.items[i])[k] = map.values.count;
      map.values.Add(uvAt(s.pnts.pnt[p.corners[k]].pos), 4);
    }
  }
}

}  // namespace cuts_test
