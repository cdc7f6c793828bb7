#include "geometry/offsets/OEdge.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/curves/LineSegment.h"

namespace {

using V3 = Vec3<double>;

// The two settings of the side option.
struct Sides {
  ec_OSide single, both;
  Sides() {
    *single.IntM() = 0;
    *both.IntM() = 1;
  }
  const ec_OSide& operator()(int v) const { return v == 0 ? single : both; }
};
const Sides Side;

std::vector<double> At(const DynamicArray<double>& a, Interval r) {
  if (r.start < 0) return {};
  return std::vector<double>(a.items + r.start, a.items + r.start + r.count);
}

TEST(OEdge, OffsetsGoToTheSideTheyPointAt) {
  struct Case {
    const char* what;
    std::vector<double> in;
    int dir, orient, side;
    std::vector<double> fwd, rev;
  } cases[] = {
      {"double side, forward", {0.2, 0.3}, 0, 0, 1, {0.2, 0.3}, {}},
      {"double side, negative values offset the other side", {-0.2, -0.3}, 0, 0, 1, {}, {-0.2, -0.3}},
      {"a reversed piece fills the reverse side", {0.2, 0.3}, 1, 0, 1, {}, {-0.3, -0.2}},
      {"single side on a clockwise loop keeps the non-negative values", {0.2, -0.3}, 0, 0, 0, {0.2, 0}, {}},
      {"single side on an anticlockwise loop turns the negatives", {0.2, -0.3}, 0, 1, 0, {0, 0.3}, {}},
      {"single side on an unoriented loop keeps all", {-0.2, 0.3}, 0, -1, 0, {}, {-0.2, 0.3}},
      {"a taper from 0 keeps its side from the first real value", {0, 0.4}, 0, 0, 1, {0, 0.4}, {}},
      {"a taper from 0 reversed", {0, 0.4}, 1, 0, 1, {}, {-0.4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DynamicArray<double> shared;
    DynamicArray<double> in;
    for (double v : c.in) in.Add(v, 4);
    OEdge<double> e(shared);
    e.seg = new LineSegment<double>(V3(0, 0, 0), V3(2, 0, 0));
    e.AllocOEdgOffsetsFast(IntrArr<double, DynamicArray<double>>(Interval(0, in.count), in),
                           static_cast<e_FwdRev>(c.dir), static_cast<e_CwAcw>(c.orient), Side(c.side), 8);
    EXPECT_EQ(At(shared, e.fwdOff), c.fwd);
    EXPECT_EQ(At(shared, e.revOff), c.rev);
    EXPECT_GE(shared.capacity, 8);
  }
}

TEST(OEdge, OffsetsThatDoNotFitTheEdgeOrAreAllZeroAreDropped) {
  DynamicArray<double> shared;
  DynamicArray<double> in;
  for (double v : {0.0, 0.0, 0.5, 0.7, 0.9}) in.Add(v, 8);
  OEdge<double> e(shared);
  e.seg = new LineSegment<double>(V3(0, 0, 0), V3(2, 0, 0));
  using View = IntrArr<double, DynamicArray<double>>;
  for (const Interval& r : {Interval(0, 2), Interval(2, 3), Interval(4, 2), Interval(-1, 2)}) {
    e.AllocOEdgOffsetsFast(View(r, in), e_Fwd, CwAcw_Cw, Side(1), 4);
    EXPECT_EQ(shared.count, 0) << r.start << "+" << r.count;
  }
  EXPECT_EQ(e.fwdOff.start, -1);
  EXPECT_EQ(e.revOff.start, -1);
  OEdge<double> bare(shared);
  bare.AllocOEdgOffsetsFast(View(Interval(2, 2), in), e_Fwd, CwAcw_Cw, Side(1), 4);
  EXPECT_EQ(shared.count, 0);

  // Edges append into the one array, beyond the room first given.
  OEdge<double> f(shared);
  f.seg = new LineSegment<double>(V3(0, 0, 0), V3(1, 0, 0));
  for (int i = 0; i < 3; ++i) {
    e.AllocOEdgOffsetsFast(View(Interval(2, 2), in), e_Fwd, CwAcw_Cw, Side(1), 2);
    f.AllocOEdgOffsetsFast(View(Interval(3, 2), in), e_Rev, CwAcw_Cw, Side(1), 2);
  }
  EXPECT_EQ(shared.count, 12);
  EXPECT_EQ(At(shared, e.fwdOff), (std::vector<double>{0.5, 0.7}));
  EXPECT_EQ(At(shared, f.revOff), (std::vector<double>{-0.9, -0.7}));
}

}  // namespace
