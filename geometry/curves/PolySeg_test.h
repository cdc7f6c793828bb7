#pragma once
// A small curved segment for the tests of the segment interface and the
// numerical searches, until the Bezier and NURBS kinds exist: any number of
// control-point references, a degree, a knot vector, and a curve point given
// by a fixed polynomial, (t, (t - 1.5)^2 - 0.5, 0) unless the test sets its
// own. It reuses the line's bodies for everything the tests do not reach.

#include <functional>

#include "foundation/containers/ObjectArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/LineSegment.h"

namespace geom_test {

class PolySeg : public LineSegment<double> {
 public:
  ObjectArray<PntP<double>> refs;
  int degree = 2;
  BKnot<double> knot;
  std::function<Vec3<double>(double)> curve = [](double t) {
    return Vec3<double>(t, (t - 1.5) * (t - 1.5) - 0.5, 0);
  };

  // n references at (i, 0, 0) without points, degree p.
  PolySeg(int n, int p) : degree(p) {
    refs.Alloc(n);
    for (int i = 0; i < n; ++i) refs[i].AllocCp(Vec3<double>(i, 0, 0));
  }
  // Sets the knots (values as given) and their degree.
  void SetKnots(std::initializer_list<double> values) {
    knot.ReAlloc(static_cast<int>(values.size()));
    int i = 0;
    for (double v : values) knot[i++] = v;
    knot.degree = degree;
  }

  int Count() const override { return refs.count; }
  int TpCount() const override { return closed ? refs.count - degree : refs.count; }
  int Degree() const override { return degree; }
  int LoopCount(bool last) const override {
    if (closed) return Count() - Degree();
    return last ? Count() : Count() - 1;
  }
  int Pnt(int i) const override { return refs[i].pnt; }
  const PRef<double>& PC(int i) const override { return refs[i]; }
  PRef<double>& PM(int i) override { return refs[i]; }
  const Interval& UvC(int i) const override { return refs[i].uv; }
  void CalcCp(Vec3<double>& out, int i) const override { out = refs[i].cp; }
  void CalcPw4(Vec4<double>& out, int i) const override { out = refs[i].CalcPw4(); }
  void CalcPnt(Vec3<double>& out, double t) const override { out = curve(t); }
  const BKnot<double>* Knot() const override { return &knot; }
  double StartT() const override { return knot.count > degree ? knot[degree] : 0.0; }
  double EndT() const override { return knot.count > degree ? knot[knot.count - 1 - degree] : 1.0; }
  e_SegType SegType() const override { return SegType_Nurbs; }
};

}  // namespace geom_test
