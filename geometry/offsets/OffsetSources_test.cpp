#include "geometry/offsets/OffsetSources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"

namespace {

using V3 = Vec3<double>;

// A jagged ring of 60 line bases offset by 0.5, one of them offset by 2
// and one curved base: queries on a grid over the ring, with a hint left
// by the query before, with a wrong or stale hint, and with none, must
// all answer alike (the hint only orders the search).
TEST(SourceTree, HintNeverChangesAnAnswer) {
  std::vector<std::unique_ptr<BaseSegment<double>>> bases;
  std::vector<V3> pts;
  for (int i = 0; i < 60; ++i) {
    const double a = 2 * 3.141592653589793 * i / 60;
    const double r = 10 + ((i * 7) % 5) * 0.3;
    pts.push_back(V3(r * std::cos(a), r * std::sin(a), 0));
  }
  SourceTree<double> tree;
  for (int i = 0; i < 60; ++i) {
    bases.push_back(std::make_unique<LineSegment<double>>(pts[i], pts[(i + 1) % 60]));
    tree.Add(bases.back().get(), i == 17 ? 2.0 : 0.5);
  }
  bases.push_back(std::make_unique<NurbsSegment<double>>(V3(-3, 0, 0), V3(3, 1, 0)));
  tree.Add(bases.back().get(), 0.5);
  tree.Build();
  int hint = -1, lineHint = -1, with = 0;
  for (double y = -13; y <= 13; y += 0.37)
    for (double x = -13; x <= 13; x += 0.41) {
      const V3 p(x, y, 0), q(x + 0.2, y - 0.1, 0);
      SCOPED_TRACE(std::to_string(x) + " " + std::to_string(y));
      for (double cap : {0.3, 1.0, 5.0}) {
        const bool plain = tree.TooClose(p, 1e-9, cap);
        EXPECT_EQ(tree.TooClose(p, 1e-9, cap, &hint), plain);
        int wrong = 1000, stale = 3;
        EXPECT_EQ(tree.TooClose(p, 1e-9, cap, &wrong), plain);
        EXPECT_EQ(tree.TooClose(p, 1e-9, cap, &stale), plain);
        const bool line = tree.LineTooClose(p, q, 1e-9, cap);
        EXPECT_EQ(tree.LineTooClose(p, q, 1e-9, cap, &lineHint), line);
        with += plain;
      }
    }
  // The grid reaches into the bands near the bases and beyond them.
  EXPECT_GT(with, 100);
  EXPECT_GE(hint, 0);
}

}  // namespace
