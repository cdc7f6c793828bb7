#pragma once
// CRay: a ray that collects its hits with the polygons of a polygon set or
// of the volumes, each with the object, polygon, edge, normal and distance.
// The direction is kept as given; the distance tests assume unit length.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"

class Polys;
class CVolumes;

struct RayObjCut {
  std::int32_t obj = -1;    // volume index; -1 for hits of CutAxis
  std::int32_t pol = -1;    // polygon index in that object
  std::int32_t edge = -1;   // edge the hit lies on, -1 inside
  double edgeT = -1.0;      // parameter along that edge, -1 inside
  std::int32_t elem = -1;   // the polygon's element index
  Vec3<double> normal;      // unit normal of the polygon
  double dist = 0.0;        // ray parameter of the hit
};

template <class T>
struct TEdgI {
  std::int32_t edge = -1;
  T t = 0;
};

class CRay {
 public:
  Vec3<double> origin;
  Vec3<double> dir;
  DynamicArray<RayObjCut> cuts;

  CRay(const Vec3<double>& o, const Vec3<double>& d) : origin(o), dir(d) {}

  // Hits of the ray (from tol behind the origin on) with polys, tagged obj;
  // the number of hits held afterwards.
  int CutRay(int obj, Polys& polys, double tol);
  int CutRay(CVolumes& volumes, double tol);
  // Hits of the whole line on both sides of the origin, tagged -1.
  int CutAxis(Polys& polys, double tol);
  // The first edge hit on obj's polygon pol; out is left alone without one.
  bool FindPolEdge(TEdgI<double>& out, int obj, int pol) const;
  // The scaled normal at the edge hit of r2 on obj's polygon pol (see
  // Polys::CalcEdgeScaleNormal); r1 and r3 are not read.
  static bool CalcEdgeNorm(Vec3<double>& out, const CVolumes& volumes, int obj, int pol, int other,
                           const CRay& r1, const CRay& r2, const CRay& r3);

 private:
  int Cut(int obj, Polys& polys, double tol, bool axis);
};
