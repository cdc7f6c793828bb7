#pragma once
// The test curves of the NURBS benchmarks (nurbs_bench, segquery_bench): a
// seeded source of numbers, a clamped rational cubic along a wave built
// from it, and, where OpenCASCADE is installed, the same curve in its
// arrays. One builder, so both programs time the same kind of curve.

#include <cstdint>
#include <memory>

#include "geometry/curves/NurbsSegment.h"

#ifdef ZARVO_HAVE_OCCT
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#endif

// A small deterministic source, so every run measures the same data:
// Next() is uniform in [0, 1).
struct BenchLcg {
  std::uint64_t s;
  explicit BenchLcg(std::uint64_t seed) : s(seed) {}
  double Next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0);
  }
};

// The wave a test curve follows: control point i is
// (step i, amp sin(freq i) + jitter r, jitter r) and its weight
// weight + weightSpan r, r drawn from BenchLcg(seed).
struct BenchWave {
  std::uint64_t seed;
  double step, amp, freq, jitter;
  double weight, weightSpan;
};

// A rational cubic of `spans` spans (spans + 3 control points) along w,
// with clamped uniform knots.
std::unique_ptr<NurbsSegment<double>> MakeBenchCurve(int spans, const BenchWave& w);

#ifdef ZARVO_HAVE_OCCT
// A clamped cubic of ours in OpenCASCADE's arrays (1-based, distinct knots
// with multiplicities) and as its curve.
struct OcctCurve {
  TColgp_Array1OfPnt poles;
  TColStd_Array1OfReal weights;
  TColStd_Array1OfReal knots;
  TColStd_Array1OfInteger mults;
  Handle(Geom_BSplineCurve) curve;

  explicit OcctCurve(const NurbsSegment<double>& s);
};
#endif
