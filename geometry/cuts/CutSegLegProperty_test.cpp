// Random pairs of line, Bezier and NURBS segments through the segment cut
// lists: every cut tied to a cut of the other list lies near it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "foundation/math/VectorArray.h"
#include "geometry/cuts/CutSegLeg.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/PRef.h"

namespace {

using V3 = Vec3<double>;

V3 RandomPnt(std::mt19937& rng, bool flat) {
  std::uniform_real_distribution<double> u(-1, 1);
  const double x = u(rng), y = u(rng), z = u(rng);
  return V3(x, y, flat ? 0.1 * z : z);
}

std::unique_ptr<BaseSegment<double>> RandomSeg(std::mt19937& rng, int kind, bool flat) {
  if (kind == 0) return std::make_unique<LineSegment<double>>(RandomPnt(rng, flat), RandomPnt(rng, flat));
  if (kind == 1) {
    PntP<double> r[4];
    for (auto& p : r) p.AllocCp(RandomPnt(rng, flat));
    auto s = std::make_unique<BezierSegment<double>>();
    s->AllocBezier(r[0], r[1], r[2], r[3]);
    return s;
  }
  VectorArray<Vec3<double>, double> pts;
  for (int i = 0; i < 6; ++i) pts.Add(RandomPnt(rng, flat), 6);
  return std::make_unique<NurbsSegment<double>>(pts, nullptr, 3, false);
}

double Measure(const V3& a, const V3& b, e_PAxis axis) {
  if (!IsPrincipalAxis(axis)) return (a - b).Len();
  const int x = xpaxis[axis], y = ypaxis[axis];
  return std::hypot(a[x] - b[x], a[y] - b[y]);
}

TEST(CutSegLegProperty, TiedCutsLieTogether) {
  std::mt19937 rng(31);
  const double tol = 0.001;
  int tied = 0;
  for (int round = 0; round < 150; ++round) {
    const e_PAxis axis = round % 3 == 0 ? PAXIS_FREE : PAXIS_PZ;
    // In space, random curves almost never meet: keep them nearly flat.
    auto a = RandomSeg(rng, round % 3, axis == PAXIS_FREE);
    auto b = RandomSeg(rng, (round / 3) % 3, axis == PAXIS_FREE);
    SCOPED_TRACE(round);
    CutSegLeg<double> la(*a), lb(*b);
    Container<Index> indices;
    la.IntersectSeg(indices, lb, false, axis, tol);
    for (const CutSegLeg<double>* l : {&la, &lb}) {
      const CutSegLeg<double>& other = l == &la ? lb : la;
      for (int i = 0; i < l->cuts.count; ++i) {
        const SegCutLeg<double>& c = *l->cuts.items[i];
        ASSERT_NE(c.pos.Obj(), nullptr);
        ASSERT_TRUE(std::isfinite(c.pos->x) && std::isfinite(c.pos->y) && std::isfinite(c.pos->z));
        if (!c.link.Obj()) continue;
        double best = 1e300;
        for (int k = 0; k < other.cuts.count; ++k)
          if (other.cuts.items[k]->link.Obj() == c.link.Obj())
            best = std::min(best, Measure(*c.pos, *other.cuts.items[k]->pos, axis));
        if (best == 1e300) continue;  // an overlap cut, tied to no cut of the other list
        ++tied;
        EXPECT_LT(best, 15 * tol);
      }
    }
  }
  EXPECT_GT(tied, 20);  // the rounds do meet
}

}  // namespace
