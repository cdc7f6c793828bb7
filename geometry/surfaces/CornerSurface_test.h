#pragma once
// Shared pieces of the triangle, quad and element-operation tests: a point
// container filled from positions, and an event seen straight down the Z
// axis whose viewport coordinates are the world x and y.

#include <initializer_list>

#include "geometry/EventPick.h"
#include "geometry/mesh/Points.h"

namespace geom_test {

inline void FillPoints(Points<double>& pts, std::initializer_list<Vec3<double>> ps) {
  for (const Vec3<double>& p : ps) pts.AddNewPoint(p, 8);
}

// A reference on point i of pts.
inline PntP<double> RefOn(const Points<double>& pts, int i) {
  PntP<double> r;
  r.AllocCpPnt(pts.pnt[i].pos, i);
  return r;
}

class TopEvent : public Event<double> {
 public:
  Vec3<double> at;

  explicit TopEvent(double x, double y) : at(x, y, 0) {}
  void CalcPntVpt(Vec3<double>& v, const Vec3<double>& p) const override { v = Vec3<double>(p.x, p.y, 0); }
  Vec3<double> CamPnt() const override { return Vec3<double>(at.x, at.y, 100); }
  e_PAxis PAxis() const override { return PAXIS_PZ; }
  double PixSize() const override { return 1; }
  Vec3<double> EventVpt() const override { return at; }
  BRay<double> EventRay() const override {
    return BRay<double>(Vec3<double>(at.x, at.y, 100), Vec3<double>(0, 0, -1));
  }
};

}  // namespace geom_test
