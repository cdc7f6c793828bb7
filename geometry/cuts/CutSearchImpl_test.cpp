#include "geometry/cuts/CutSearchImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/offsets/IntersectLines.h"

namespace {

using V3 = Vec3<double>;
using Piece = Bubble2Pnt<double>;
using Pieces = DynamicArray<Piece>;

void Add(Pieces& list, const V3& a, const V3& b) {
  Piece p;
  p.p0 = a;
  p.p1 = b;
  list.Add(p, 64);
}

// Chords back and forth along the line through o in direction d, each
// back a little less than the forth before it, so that the chain creeps
// along; every other one nudged across by wobble.
Pieces Folded(const V3& o, const V3& d, const V3& across, double wobble, int n) {
  Pieces list;
  double at = 0;
  for (int i = 0; i < n; ++i) {
    const double len = (i % 2 ? 0.4 : 1.0) * (1 + 0.013 * (i % 37));
    const double to = i % 2 ? at - len : at + len;
    const double w = i % 2 ? wobble : 0;
    Add(list, o + d * at, o + d * to + across * w);
    at = to;
  }
  return list;
}

struct Case {
  const char* what;
  Pieces list, other;
  double tol;
};

TEST(ChordIndex, EveryChordIntersectLinesCrossesIsACandidateInIncreasingOrder) {
  const V3 x(1, 0, 0), y(0, 1, 0);
  const V3 tilted = V3(1, 0.37, 0).Unit(), normal = V3(-0.37, 1, 0).Unit();
  const V3 far(3e5, -2e5, 0);
  Pieces mixed, mixedOther;
  for (int i = 0; i < 300; ++i) {
    const double a = 0.7 * i, r = 1 + (i % 11);
    Add(mixed, V3(std::cos(a) * r, std::sin(a) * r, 0), V3(std::cos(a + 2) * r, std::sin(a * 1.3) * r, 0));
    Add(mixedOther, V3(std::sin(a) * r, std::cos(a) * r, 0), V3(std::sin(a + 1) * r, std::cos(a * 0.7) * r, 0));
  }
  Case cases[] = {
      {"folded onto the x axis", Folded(V3(0, 0, 0), x, y, 0, 400), Folded(V3(0.3, 0, 0), x, y, 0, 300), 1e-4},
      {"folded onto the y axis", Folded(V3(0, 0, 0), y, x, 0, 400), Folded(V3(0, 0.3, 0), y, x, 0, 300), 1e-4},
      // Far from the origin, the rounding of Cramer's fractions lets nearly
      // parallel chords cross anywhere along the line.
      {"folded onto a tilted line far out", Folded(far, tilted, normal, 1e-9, 400),
       Folded(far + tilted * 0.3, tilted, normal, 2e-9, 300), 1e-4},
      {"oblique chords", mixed, mixedOther, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const cutsearch::ChordIndex<double> index(c.list, c.other, PAXIS_PZ, c.tol);
    std::vector<int> near;
    for (int i = 0; i < c.other.count; ++i) {
      index.Candidates(c.other[i], near);
      for (std::size_t j = 1; j < near.size(); ++j) ASSERT_LT(near[j - 1], near[j]);
      std::vector<char> in(static_cast<std::size_t>(c.list.count), 0);
      for (int k : near) in[static_cast<std::size_t>(k)] = 1;
      for (int k = 0; k < c.list.count; ++k) {
        double fa, fb;
        if (IntersectLines(fa, fb, c.other[i].p0, c.other[i].p1, c.list[k].p0, c.list[k].p1, c.tol, PAXIS_PZ)) {
          ASSERT_TRUE(in[static_cast<std::size_t>(k)]) << "query " << i << " chord " << k;
        }
      }
    }
  }
}

TEST(ChordIndex, ChainFoldedOntoAnAxisTakesOnlyTheChordsNearEachQuery) {
  // Exactly parallel chords never cross by IntersectLines: only those
  // whose boxes come within the margin are candidates, not the whole fold.
  const Pieces list = Folded(V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), 0, 1000);
  const Pieces other = Folded(V3(0, 1e-6, 0), V3(1, 0, 0), V3(0, 1, 0), 0, 1000);
  const double tol = 1e-4;
  const cutsearch::ChordIndex<double> index(list, other, PAXIS_PZ, tol);
  std::vector<int> near;
  for (int i = 0; i < other.count; ++i) {
    index.Candidates(other[i], near);
    const double lo = std::min(other[i].p0.x, other[i].p1.x) - 16 * tol;
    const double hi = std::max(other[i].p0.x, other[i].p1.x) + 16 * tol;
    for (int k : near)
      ASSERT_FALSE(std::max(list[k].p0.x, list[k].p1.x) < lo || std::min(list[k].p0.x, list[k].p1.x) > hi)
          << "query " << i << " chord " << k;
  }
}

}  // namespace
