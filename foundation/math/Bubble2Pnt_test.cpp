#include "foundation/math/Bubble2Pnt.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using V3 = Vec3<double>;
using Piece = Bubble2Pnt<double>;

Piece MakePiece(double t0, double t1, V3 p0, V3 p1, e_PAxis axis) {
  Piece p;
  p.t0 = t0;
  p.t1 = t1;
  p.p0 = p0;
  p.p1 = p1;
  p.Set2Pnt(p0, p1, axis);
  return p;
}

TEST(Bubble2Pnt, DivideReturnsTheSecondHalf) {
  Piece piece = MakePiece(0, 1, V3(0, 0, 0), V3(2, 0, 0), PAXIS_FREE);
  double minRadius = 10;
  std::unique_ptr<Piece> second(piece.Divide(V3(1, 0, 0), 0.5, minRadius));
  EXPECT_EQ(piece.t0, 0);
  EXPECT_EQ(piece.t1, 0.5);
  EXPECT_EQ(piece.p0, V3(0, 0, 0));
  EXPECT_EQ(piece.p1, V3(1, 0, 0));
  EXPECT_EQ(second->t0, 0.5);
  EXPECT_EQ(second->t1, 1);
  EXPECT_EQ(second->p0, V3(1, 0, 0));
  EXPECT_EQ(second->p1, V3(2, 0, 0));
  EXPECT_EQ(piece.radius, 0.5);
  EXPECT_EQ(second->radius, 0.5);
  EXPECT_EQ(second->axis, 6);
  EXPECT_EQ(minRadius, 0.5);
}

TEST(Bubble2Pnt, DivideIntoKeepsTheViewAxis) {
  // Seen along +X only z and y count: the x extent gives no radius.
  Piece src = MakePiece(0, 1, V3(0, 0, 0), V3(8, 0, 4), PAXIS_PX);
  Piece into;
  double minRadius = 0.1;
  into.Divide(src, V3(4, 0, 1), 0.25, minRadius);
  EXPECT_EQ(src.axis, 0);
  EXPECT_EQ(into.axis, 0);
  EXPECT_DOUBLE_EQ(src.radius, 0.5);
  EXPECT_DOUBLE_EQ(into.radius, 1.5);
  EXPECT_EQ(into.t0, 0.25);
  EXPECT_EQ(src.t1, 0.25);
  EXPECT_EQ(minRadius, 0.1);  // only lowered
}

}  // namespace
