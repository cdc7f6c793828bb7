#include "foundation/threads/QSwap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// A record with a copy and no move, like the surface feet and segment cuts.
struct Foot {
  Foot(double t, std::string n) : t(t), name(std::move(n)) {}
  Foot(const Foot&) = default;
  Foot& operator=(const Foot&) = default;
  double t;
  std::string name;
};

TEST(QSwap, ExchangesValuesByCopy) {
  int a = 1, b = 2;
  QSwap(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);

  Foot f(0.25, "first"), g(0.75, std::string(40, 'g'));
  QSwap(f, g);
  EXPECT_EQ(f.t, 0.75);
  EXPECT_EQ(f.name, std::string(40, 'g'));
  EXPECT_EQ(g.t, 0.25);
  EXPECT_EQ(g.name, "first");

  QSwap(f, f);  // with itself: unchanged
  EXPECT_EQ(f.t, 0.75);
  EXPECT_EQ(f.name, std::string(40, 'g'));
}

}  // namespace
