/*
 * Draws points and weights from one seeded generator into a cubic segment, then, with OpenCASCADE,
 * reads that segment back into 1-based arrays.
 */
#include "bench/BenchCurve.h"

#include <cmath>

std::unique_ptr<NurbsSegment<double>> MakeBenchCurve(int spans, const BenchWave& w) {
  using V3 = Vec3<double>;
  BenchLcg r(w.seed);
  VectorArray<V3, double> pts;
  DynamicArray<double> wt;
  for (int i = 0; i < spans + 3; ++i) {
    // Each pass takes three draws, two here and one for the weight, so an added draw shifts all
    // later values for the same seed.
    pts.Add(V3(w.step * i, w.amp * std::sin(w.freq * i) + w.jitter * r.Next(), w.jitter * r.Next()), spans + 3);
    wt.Add(w.weight + w.weightSpan * r.Next(), spans + 3);
  }
  auto s = std::make_unique<NurbsSegment<double>>();
  s->AllocSeg(pts, &wt, 3, false);
  return s;
}

#ifdef ZARVO_HAVE_OCCT
namespace {
// A clamped cubic has three control points more than spans.
int Spans(const NurbsSegment<double>& s) { return s.Count() - 3; }
}  // namespace

OcctCurve::OcctCurve(const NurbsSegment<double>& s)
    : poles(1, s.Count()), weights(1, s.Count()), knots(1, Spans(s) + 1), mults(1, Spans(s) + 1) {
  const int spans = Spans(s);
  for (int i = 0; i < s.Count(); ++i) {
    Vec3<double> p;
    s.CalcCp(p, i);
    poles.SetValue(i + 1, gp_Pnt(p.x, p.y, p.z));
    weights.SetValue(i + 1, s.Weight(i));
  }
  for (int j = 0; j <= spans; ++j) {
    knots.SetValue(j + 1, s.knot[j + 3]);
    // Multiplicities must sum to poles + 4: two spans give 4 + 1 + 4 = 9 for five poles.
    mults.SetValue(j + 1, j == 0 || j == spans ? 4 : 1);
  }
  curve = new Geom_BSplineCurve(poles, weights, knots, mults, 3);
}
#endif
