#pragma once
// A curved test segment over the shared PolySeg: the curve is a function of
// the parameter, its tangent is the unit derivative taken from the function
// numerically, its iso parameters are the Greville parameters of its knots
// (i / (n - 1) without knots), and IsArc answers what the test sets.

#include <cmath>

#include "foundation/math/BRay.h"
#include "geometry/curves/PolySeg_test.h"

namespace geom_test {

class CurveSeg : public PolySeg {
 public:
  using BaseSegment<double>::CalcTan;
  bool arc = false;

  CurveSeg(int n, int p) : PolySeg(n, p) {}

  void CalcTan(Vec3<double>& out, double t) const override {
    const double h = 1e-6;
    out = (curve(t + h) - curve(t - h)).Unit();
  }
  void CalcTan(BRay<double>& out, double t) const override {
    CalcPnt(out.origin, t);
    CalcTan(out.dir, t);
  }
  double CalcIsoT(int i) const override {
    if (knot.count > 0) return knot.CalcFastIsoT(i, closed);
    return Count() > 1 ? double(i) / (Count() - 1) : 0.0;
  }
  double MidT() const override { return (StartT() + EndT()) * 0.5; }
  bool IsArc(double) const override { return arc; }
  bool IsLSEG() const override { return false; }
  void RefreshBox() override {
    box.SetEmpty();
    for (int i = 0; i < Count(); ++i) box.AddPnt(refs[i].cp);
    bubble.axis = -1;
  }
};

}  // namespace geom_test
