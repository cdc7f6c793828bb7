/*
 * Checks where posts and sub-posts land on a chain, the arc lengths reported for them, and the
 * columns swept from them. Most tests lay out a chain of lines, switch every part off, turn on the
 * one under test and call its placement step directly; the L-shape test and the last one go
 * through AllocRailing, so that the offset and the order of the parts count too. Columns are
 * mostly kept as curves, whose start and end points can be compared with points worked out by
 * hand. Options a test leaves alone keep their defaults, and the expected numbers depend on these.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "objects/railings/RailPostPivot.h"
#include "objects/railings/RailingObj.h"
#include "objects/railings/RailingTestUtil_test.h"

namespace {

using namespace railing_test;

// The default frame's K axis has to agree with kUp: the builder raises columns along K, and the
// expected heights are all in z.
const CSys<double> kFrame;
const V3 kUp(0, 0, 1);

void ExpectNear3(const V3& a, const V3& b, double tol = 1e-12) {
  EXPECT_LT((a - b).Len(), tol) << a.x << ", " << a.y << ", " << a.z;
}

// A group as the builder hands it on: its arc-length tables built.
Chain& Group(Chains& chains, const std::vector<V3>& pts, bool closed = false) {
  Chain& c = Lines(chains, pts, closed);
  // Called for its side effect, not its sum: it runs AllocLength on each segment, which the direct
  // calls to the placement steps need done beforehand. Chains given to AllocRailing are passed
  // without it.
  Length(c);
  return c;
}

// ------------------------------------------------------------------- posts

TEST(RailingPosts, SegmentEndsMitreTheCorners) {
  Chains chains;
  const Chain& u = Group(chains, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)});
  RailingOpt opt;
  RailingObj o;
  DynamicArray<double> pos;
  DynamicArray<RailPostPivot> piv;
  o.CalcPostSeg(pos, piv, opt, kUp, u, false);
  ASSERT_EQ(pos.count, 4);
  // Running sums of the side lengths 2, 1 and 2. An open group gets one position per post, the
  // last being the total length.
  const double want[4] = {0, 2, 3, 5};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(pos.items[i], want[i], 1e-12);
  ASSERT_EQ(piv.count, 4);
  const V3 at[4] = {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)};
  // Across the railing to the left of travel; mitred at the corners, of
  // length 1 / cos 45 degrees there.
  const V3 side[4] = {V3(0, 1, 0), V3(-1, 1, 0), V3(-1, -1, 0), V3(0, -1, 0)};
  // Unlike sideDir, perpDir is not mitred: a corner post keeps the perpendicular of the segment
  // that starts there. At (2, 0, 0) that segment runs along +y, so its left is (-1, 0, 0), while
  // the mean with the (0, 1, 0) of the side before gives (-1, 1, 0).
  const V3 perp[4] = {V3(0, 1, 0), V3(-1, 0, 0), V3(0, -1, 0), V3(0, -1, 0)};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ExpectNear3(piv.items[i].pos, at[i]);
    ExpectNear3(piv.items[i].basePos, at[i]);
    ExpectNear3(piv.items[i].sideDir, side[i]);
    ExpectNear3(piv.items[i].perpDir, perp[i]);
  }
  EXPECT_NEAR(piv.items[1].sideDir.Len(), std::sqrt(2.0), 1e-12);

  // A closed square's first post is mitred with its last side.
  const Chain& sq = Group(chains, {V3(0, 0, 0), V3(1.5, 0, 0), V3(1.5, 1.5, 0), V3(0, 1.5, 0)}, true);
  DynamicArray<double> sqPos;
  DynamicArray<RailPostPivot> sqPiv;
  o.CalcPostSeg(sqPos, sqPiv, opt, kUp, sq, true);
  // No end post is added to a closed group, since it would stand on the first one. The first is
  // corrected after the walk instead: the last side runs along -y, its left is (1, 0, 0), and with
  // the first side's (0, 1, 0) the mitre is (1, 1, 0).
  ASSERT_EQ(sqPiv.count, 4);
  ExpectNear3(sqPiv.items[0].sideDir, V3(1, 1, 0));
  ExpectNear3(sqPiv.items[0].perpDir, V3(0, 1, 0));
}

TEST(RailingPosts, PlacementsOfOpenAndClosedGroups) {
  struct Case {
    const char* name;
    std::vector<V3> pts;
    bool closed;
    int place;
    // Positions can outnumber posts by one: a closed group also reports its full length, 6 for the
    // square of side 1.5, so the last side has an end as well as a start. Rail ends of a closed
    // group give neither positions nor posts.
    std::vector<double> positions;
    std::vector<V3> posts;
  } cases[] = {
      {"corner ends skip a straight joint", {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0)}, false, 1,
       {0, 2, 3}, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0)}},
      {"corner ends of a joint just over one degree",
       {V3(0, 0, 0), V3(1, 0, 0), V3(1 + std::cos(0.0175), std::sin(0.0175), 0)}, false, 1, {0, 1, 2},
       {V3(0, 0, 0), V3(1, 0, 0), V3(1 + std::cos(0.0175), std::sin(0.0175), 0)}},
      {"segment ends of a closed square", {V3(0, 0, 0), V3(1.5, 0, 0), V3(1.5, 1.5, 0), V3(0, 1.5, 0)}, true, 0,
       {0, 1.5, 3, 4.5, 6}, {V3(0, 0, 0), V3(1.5, 0, 0), V3(1.5, 1.5, 0), V3(0, 1.5, 0)}},
      {"corner ends of a closed square", {V3(0, 0, 0), V3(1.5, 0, 0), V3(1.5, 1.5, 0), V3(0, 1.5, 0)}, true, 1,
       {0, 1.5, 3, 4.5, 6}, {V3(0, 0, 0), V3(1.5, 0, 0), V3(1.5, 1.5, 0), V3(0, 1.5, 0)}},
      {"rail ends of an open chain", {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, false, 2, {0, 2},
       {V3(0, 0, 0), V3(1, 1, 0)}},
      {"rail ends of a closed square", {V3(0, 0, 0), V3(1.5, 0, 0), V3(1.5, 1.5, 0), V3(0, 1.5, 0)}, true, 2, {}, {}},
      {"a placement outside the list", {V3(0, 0, 0), V3(1, 0, 0)}, false, 3, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Chains chains;
    Chain& g = Group(chains, k.pts, k.closed);
    // AllocPost takes no closed flag and works it out from the chain itself, so the case is only
    // meaningful if that test agrees with the flag used to lay out the lines.
    ASSERT_EQ(Seg::IsClosedLocked(g, kTol), k.closed);
    RailingOpt opt;
    AllOff(opt);
    // Profile 1 keeps each column as a curve in curs, one per post, with no surfaces to take
    // apart.
    SetI(opt, RailingOpt::kPost, 1);
    SetI(opt, RailingOpt::kPostPlace, k.place);
    RailingObj o;
    DynamicArray<double> pos;
    EXPECT_EQ(o.AllocPost(pos, g, opt, kFrame, kTol), RailingFault_None);
    ASSERT_EQ(pos.count, static_cast<int>(k.positions.size()));
    for (int i = 0; i < pos.count; ++i) EXPECT_NEAR(pos.items[i], k.positions[i], 1e-12);
    // Each post a curve from Low (0) to High (0.9).
    ASSERT_EQ(o.curs.curs.count, static_cast<int>(k.posts.size()));
    for (int i = 0; i < o.curs.curs.count; ++i) {
      const Chain& post = o.curs.curs.items[i]->segs;
      ASSERT_EQ(post.count, 1);
      ExpectNear3(Start(*post.items[0]), k.posts[i]);
      ExpectNear3(End(*post.items[0]), k.posts[i] + V3(0, 0, 0.9));
    }
  }
}

TEST(RailingPosts, SegmentStepLowersTheUpperPostOfASlope) {
  struct Case {
    const char* name;
    int place;
    int step;
    // Low is 0, so a bottom is the post's base level itself. Stepping brings the post at the top
    // of the slope from 0.2 down to 0, the level of its segment's lower end; the last post of the
    // three-point chain stays at 0.2 because its own segment is level.
    std::vector<double> bottoms;
  } cases[] = {
      {"rail ends, stepped", 2, 1, {0.0, 0.0}},
      {"rail ends, not stepped", 2, 0, {0.0, 0.2}},
      // Segment ends step only the first and the last post.
      {"segment ends, stepped", 0, 1, {0.0, 0.2, 0.2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Chains chains;
    Chain& g = Group(chains, {V3(0, 0, 0), V3(2, 0, 0.2), V3(3, 0, 0.2)});
    // Rail ends are tested on the slope alone; with the level piece left on, the end post would
    // stand on that piece and a step would not show.
    if (k.place == 2) g.DeleteLast();
    RailingOpt opt;
    AllOff(opt);
    SetI(opt, RailingOpt::kPost, 1);
    SetI(opt, RailingOpt::kPostPlace, k.place);
    SetI(opt, RailingOpt::kPostStep, k.step);
    RailingObj o;
    DynamicArray<double> pos;
    ASSERT_EQ(o.AllocPost(pos, g, opt, kFrame, kTol), RailingFault_None);
    ASSERT_EQ(o.curs.curs.count, static_cast<int>(k.bottoms.size()));
    for (int i = 0; i < o.curs.curs.count; ++i) {
      const Seg& post = *o.curs.curs.items[i]->segs.items[0];
      EXPECT_NEAR(Start(post).z, k.bottoms[i], 1e-12);
    }
    // The tops stay on the chain, High above it.
    EXPECT_NEAR(End(*o.curs.curs.items[1]->segs.items[0]).z, 1.1, 1e-12);
  }
}

TEST(RailingPosts, LShapedFeetReachBackToTheChainOnlyWithAnOffset) {
  struct Case {
    const char* name;
    double offset;
    int lShape;
    bool feet;
  } cases[] = {
      {"offset and L-shape", 0.1, 1, true},
      {"L-shape without offset", 0.0, 1, false},
      {"offset without L-shape", 0.1, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Chains chains;
    // AllocRailing has to see the raw chain here, because the columns stand on the chain moved by
    // Offset and not on the one given.
    Lines(chains, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0)});
    RailingOpt opt;
    AllOff(opt);
    SetI(opt, RailingOpt::kPost, 1);
    SetI(opt, RailingOpt::kPostLShape, k.lShape);
    SetI(opt, RailingOpt::kSubPost, 1);
    SetI(opt, RailingOpt::kSubPostLShape, k.lShape);
    SetI(opt, RailingOpt::kSubPostPlace, 0);
    SetI(opt, RailingOpt::kSubPostCount, 1);
    SetD(opt, RailingOpt::kLow, 0.05);
    SetD(opt, RailingOpt::kOffset, k.offset);
    RailingObj o;
    ASSERT_EQ(o.AllocRailing(chains, opt, kFrame, kTol), RailingFault_None);
    // Three posts (start, corner, end), then a sub-post in each side's middle.
    ASSERT_EQ(o.curs.curs.count, 5);
    const V3 chainAt[5] = {V3(0, 0, 0.05), V3(2, 0, 0.05), V3(2, 2, 0.05), V3(1, 0, 0.05), V3(2, 1, 0.05)};
    // A sub-post's foot runs straight across its segment.
    const V3 footAt[5] = {V3(0, 0, 0.05), V3(2, 0, 0.05), V3(2, 2, 0.05), V3(1.05, 0, 0.05), V3(2, 0.95, 0.05)};
    // The rail lies 0.1 to the right of travel, which lengthens both sides to 2.1. The sub-posts
    // halve these longer sides: 1.05 along the first, and on the second -0.1 + 1.05 = 0.95. That
    // is why they differ from the middles at 1 in chainAt.
    const V3 railAt[5] = {V3(0, -0.1, 0.05), V3(2.1, -0.1, 0.05), V3(2.1, 2, 0.05), V3(1.05, -0.1, 0.05),
                          V3(2.1, 0.95, 0.05)};
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const Chain& path = o.curs.curs.items[i]->segs;
      ASSERT_EQ(path.count, k.feet ? 2 : 1);
      const Seg& column = *path.items[path.count - 1];
      if (k.feet) {
        // The foot runs from the chain (a corner post's along the mitre, to
        // the chain's corner) to the column's foot.
        ExpectNear3(Start(*path.items[0]), footAt[i], 1e-9);
        ExpectNear3(End(*path.items[0]), Start(column), 1e-12);
      }
      // The offset moves the column with or without a foot; the L-shape only adds the piece that
      // leads back to the chain.
      ExpectNear3(Start(column), k.offset != 0 ? railAt[i] : chainAt[i], 1e-9);
    }
  }
}

// --------------------------------------------------------------- sub-posts

TEST(RailingSubPosts, PlacementsByCountAndByDistance) {
  using Arrays = std::vector<std::vector<double>>;
  const std::vector<V3> line4{V3(0, 0, 0), V3(4, 0, 0)};
  const std::vector<V3> line12{V3(0, 0, 0), V3(1.2, 0, 0)};
  const std::vector<V3> three{V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)};
  const std::vector<V3> bend{V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0)};
  // By distance, the free length over the distance is rounded to the nearest whole number of gaps,
  // and the gaps are then made equal. 4 / 1.1 = 3.6 gives 4 gaps of 1 and so three posts inside;
  // 1.2 / 0.5 = 2.4 gives 2 gaps of 0.6 and three posts along. 0.4 / 1 rounds to 0: nothing
  // inside, and a single post at the start along.
  struct Case {
    const char* name;
    std::vector<V3> pts;
    int place, divide, count;
    double distance, drift;
    // One array per range, in arc lengths from the start of the whole group, so the second range
    // of the bend, from 2 to 3, has its middle at 2.5. An outer list with one empty array is a
    // range without sub-posts; an empty outer list means the options were turned down before any
    // range was made.
    Arrays want;
  } cases[] = {
      {"inside rail by count", line4, 2, 1, 3, 0, 0, {{1, 2, 3}}},
      {"along rail by count", line4, 5, 1, 3, 0, 0, {{0, 2, 4}}},
      {"inside rail, count 0 counts as 1", line4, 2, 1, 0, 0, 0, {{2}}},
      {"along rail, count -1 counts as 2", line4, 5, 1, -1, 0, 0, {{0, 4}}},
      {"along rail, count 1 ignores the drift", line4, 5, 1, 1, 0, 0.1, {{0}}},
      {"inside rail by count with a drift", line4, 2, 1, 1, 0, 0.5, {{2}}},
      {"along rail by count with a drift", line4, 5, 1, 2, 0, 0.5, {{0.5, 3.5}}},
      {"along segments by distance", line12, 3, 0, 0, 0.5, 0, {{0, 0.6, 1.2}}},
      {"inside segments by distance, too short", {V3(0, 0, 0), V3(0.4, 0, 0)}, 0, 0, 0, 1.0, 0, {{}}},
      {"inside rail by distance", line4, 2, 0, 0, 1.1, 0, {{1, 2, 3}}},
      {"along rail by distance, none fits", line4, 5, 0, 0, 100, 0.3, {{0}}},
      {"along segments meet twice at every joint", three, 3, 1, 2, 0, 0, {{0, 1}, {1, 2}, {2, 3}}},
      {"inside segments, one range each", three, 0, 1, 1, 0, 0, {{0.5}, {1.5}, {2.5}}},
      {"inside corners span a straight joint", bend, 1, 1, 1, 0, 0, {{1}, {2.5}}},
      {"along corners", bend, 4, 1, 2, 0, 0, {{0, 2}, {2, 3}}},
      {"a drift that leaves no length, inside", line4, 2, 1, 3, 0, 2.5, {{}}},
      {"a drift that leaves no length, along", line4, 5, 1, 3, 0, 2.5, {{0}}},
      {"a drift that leaves no length, along by distance", line4, 5, 0, 0, 0.5, 2.0, {{0}}},
      {"a placement outside the list", line4, 6, 1, 3, 0, 0, {}},
      {"a negative placement", line4, -1, 1, 3, 0, 0, {}},
      {"a division outside the list", line4, 2, 2, 3, 0, 0, {}},
      {"no distance", line4, 2, 0, 3, 0, 0, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Chains chains;
    Chain& g = Group(chains, k.pts);
    RailingOpt opt;
    AllOff(opt);
    SetI(opt, RailingOpt::kSubPost, 1);
    SetI(opt, RailingOpt::kSubPostPlace, k.place);
    SetI(opt, RailingOpt::kSubPostDivide, k.divide);
    SetI(opt, RailingOpt::kSubPostCount, k.count);
    SetD(opt, RailingOpt::kSubPostDistance, k.distance);
    SetD(opt, RailingOpt::kSubPostStartEndDrift, k.drift);
    RailingObj o;
    Container<DynamicArray<double>> pos;
    EXPECT_EQ(o.AllocSubPost(pos, g, opt, kFrame, kTol), RailingFault_None);
    ASSERT_EQ(pos.count, static_cast<int>(k.want.size()));
    int posts = 0;
    for (int r = 0; r < pos.count; ++r) {
      ASSERT_EQ(pos.items[r]->count, static_cast<int>(k.want[r].size())) << "range " << r;
      for (int i = 0; i < pos.items[r]->count; ++i) EXPECT_NEAR(pos.items[r]->items[i], k.want[r][i], 1e-12);
      posts += pos.items[r]->count;
    }
    // Each sub-post stands at its arc length on the chain.
    ASSERT_EQ(o.curs.curs.count, posts);
    int c = 0;
    for (int r = 0; r < pos.count; ++r)
      for (int i = 0; i < pos.items[r]->count; ++i) {
        // Turns the reported length back into a segment and parameter, which ties the positions
        // handed on to the columns really swept. At a joint either neighbour may be found, as both
        // give the same point.
        int seg = 0;
        double t = 0;
        Seg::CalcTLength(g, seg, t, pos.items[r]->items[i]);
        ExpectNear3(Start(*o.curs.curs.items[c++]->segs.items[0]), At(*g.items[seg], t), 1e-9);
      }
  }
}

TEST(RailingSubPosts, DriftsHeightsStepAndTheirOwnFaults) {
  Chains chains;
  // The second sub-post stands at the top end of this slope, where the step shows: its bottom is 0
  // + 0.1 and not 0.4 + 0.1, while its top still counts from the chain at 0.4.
  Chain& g = Group(chains, {V3(0, 0, 0), V3(2, 0, 0.4)});
  RailingOpt opt;
  AllOff(opt);
  SetI(opt, RailingOpt::kSubPost, 1);
  SetI(opt, RailingOpt::kSubPostPlace, 5);
  SetI(opt, RailingOpt::kSubPostCount, 2);
  SetD(opt, RailingOpt::kSubPostLowDrift, 0.1);
  SetD(opt, RailingOpt::kSubPostHighDrift, -0.2);
  SetI(opt, RailingOpt::kSubPostStep, 1);
  RailingObj o;
  Container<DynamicArray<double>> pos;
  ASSERT_EQ(o.AllocSubPost(pos, g, opt, kFrame, kTol), RailingFault_None);
  ASSERT_EQ(o.curs.curs.count, 2);
  // Bottoms at the segment's lower end level plus Low and the drift, tops
  // High plus the drift above the chain.
  const Seg& up = *o.curs.curs.items[1]->segs.items[0];
  ExpectNear3(Start(up), V3(2, 0, 0.1));
  ExpectNear3(End(up), V3(2, 0, 0.4 + 0.9 - 0.2));

  SetI(opt, RailingOpt::kSubPostDivide, 0);
  // NaN has to be caught ahead of the test for a positive distance, which it would also fail; it
  // would then pass for "no distance" and report no fault. The distance is read only when dividing
  // by distance, hence the switch above.
  SetD(opt, RailingOpt::kSubPostDistance, std::numeric_limits<double>::quiet_NaN());
  Container<DynamicArray<double>> none;
  // A fresh object, as o already holds two columns and could not show that nothing was built.
  RailingObj bad;
  EXPECT_EQ(bad.AllocSubPost(none, g, opt, kFrame, kTol), RailingFault_Value);
  EXPECT_EQ(none.count, 0);
  EXPECT_TRUE(bad.IsEmpty());
}

TEST(RailingSubPosts, PostsAndSubPostsAtOnePlaceAreBothBuilt) {
  Chains chains;
  Lines(chains, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)});
  RailingOpt opt;
  AllOff(opt);
  // Profile 3 is swept into surfaces, unlike the curves of profile 1, so caps can be counted and
  // the seams checked.
  SetI(opt, RailingOpt::kPost, 3);
  SetI(opt, RailingOpt::kSubPost, 3);
  // Each segment is its own range with a sub-post at both ends, so the straight joint at x = 1
  // gets two, on top of the post already there. Coinciding columns are not merged: posts at 0, 1,
  // 2 and sub-posts at 0, 1, 1, 2 make seven.
  SetI(opt, RailingOpt::kSubPostPlace, 3);
  SetI(opt, RailingOpt::kSubPostCount, 2);
  RailingObj o;
  ASSERT_EQ(o.AllocRailing(chains, opt, kFrame, kTol), RailingFault_None);
  // Three posts and four sub-posts, each a swept column with two caps.
  EXPECT_EQ(CountFSurf(*o.polys), 2 * (3 + 4));
  EXPECT_EQ(OpenRows(*o.polys, 1e-9), 0);
}

}  // namespace
