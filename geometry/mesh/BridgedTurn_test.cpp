#include "geometry/mesh/BridgedTurn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/math/PlanarPredicates.h"
#include "geometry/mesh/Pol.h"

namespace {

using V3 = Vec3<double>;

constexpr double kPi = 3.141592653589793;
constexpr double kTol = 1e-10;

struct Lcg {
  std::uint64_t s;
  double Next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  }
};

struct Layout {
  int outline, holes, perHole;
  bool holesTurnLikeOutline;  // their forms are reversed, and keep no count
  double snap;                // > 0: corners snapped to a grid of this step (collinear runs)
};

// A wobbly circle as the outline and wobbly circles as holes on a grid of
// cells inside it.
struct Face {
  Points<double> pts;
  std::vector<std::vector<int>> loops;

  Face(const Layout& c, std::uint64_t seed) {
    Lcg rng{seed};
    const auto circle = [&](double cx, double cy, double r, int m, bool acw) {
      std::vector<int> l;
      const double spacing = 2 * kPi * r / m;
      for (int i = 0; i < m; ++i) {
        const double a = (acw ? 1 : -1) * 2 * kPi * i / m;
        const double rr = r + (rng.Next() - 0.5) * 0.2 * spacing;
        double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        if (c.snap > 0) {
          x = std::round(x / c.snap) * c.snap;
          y = std::round(y / c.snap) * c.snap;
        }
        l.push_back(pts.AddNewPoint(V3(x, y, 0), m));
      }
      loops.push_back(l);
    };
    circle(0, 0, 100, c.outline, true);
    int g = 1;
    while (g * g < c.holes) ++g;
    const double cell = 120.0 / g;
    for (int h = 0; h < c.holes; ++h)
      circle(-60 + cell * (h % g + 0.5), -60 + cell * (h / g + 0.5), cell * 0.3, c.perHole, c.holesTurnLikeOutline);
  }

  Container<DynamicArray<int>> Loops() const {
    Container<DynamicArray<int>> out;
    for (const auto& l : loops) {
      DynamicArray<int>* d = out.AddEmptyM(4);
      for (int i : l) d->Add(i, 4);
    }
    return out;
  }
};

// The forms the bridging makes, and the bridged ring with its records.
struct Bridged {
  std::vector<DynamicArray<int>> rings;
  PolPlane* outline = nullptr;
  Container<PolPlane> holes;
  Pol2DIHWrap<double, Points<double>> wrap;
  DynamicArray<int> ring;
  DynamicArray<HConnect<double>> records;

  explicit Bridged(const Face& f) : rings(f.loops.size()) {
    for (std::size_t l = 0; l < f.loops.size(); ++l)
      for (int i : f.loops[l]) rings[l].Add(i, 4);
    CSys<double> frame;
    const DynamicArray<int>& o = rings[0];
    frame.AllocPol(f.pts.pnt.items[o.items[0]].pos, f.pts.pnt.items[o.items[1]].pos,
                   f.pts.pnt.items[o.items[o.count - 1]].pos);
    outline = PolPlane::Make(f.pts, rings[0], true, true, false, &frame, false);
    for (std::size_t l = 1; l < rings.size(); ++l)
      holes.items = MoveItemToCont(holes.items, holes.count, holes.capacity,
                                   PolPlane::Make(f.pts, rings[l], false, true, false, &outline->frame, outline->orient),
                                   4);
    wrap.points = &f.pts;
    wrap.outline = outline;
    wrap.holes = &holes;
    wrap.finite = true;
    wrap.normal = outline->frame.K;
    IhToLwPolFnc(ring, records, wrap, false, kTol);
  }
  ~Bridged() { delete outline; }
};

// What the count over the ring's own corners finds must be what the runs
// told, whenever they told it.
void ExpectTheCountOfItsCorners(const BridgedTurn& turn) {
  if (!turn.found) return;
  bool counted = false;
  int crossings = 0;
  const bool acw = CalcAcwOrient2dCounting(turn.corners, counted, crossings);
  EXPECT_TRUE(counted);
  EXPECT_EQ(crossings, turn.crossings);
  EXPECT_EQ(acw, turn.acw);
}

TEST(BridgedTurn, RunsOfCountedLoopsTellTheTurnOfTheRingsOwnCorners) {
  const struct {
    Layout layout;
    bool found;
  } cases[] = {
      {{600, 4, 100, false, 0}, true},
      {{5000, 10, 500, false, 0}, true},
      {{1000, 16, 60, false, 0}, true},   // holes reached from other holes
      {{2000, 49, 40, false, 0}, true},
      {{600, 9, 40, true, 0}, false},     // reversed holes keep no count
      {{800, 9, 12, false, 0}, false},    // holes too small to keep a count
      {{900, 9, 60, false, 0.5}, false},  // collinear corners: the counts are not taken
  };
  for (const auto& c : cases) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(::testing::Message() << c.layout.outline << "/" << c.layout.holes << " seed " << seed);
      const Face face(c.layout, seed * 7919);
      Bridged b(face);
      ASSERT_GE(b.ring.count, face.loops[0].size());
      BridgedTurn turn;
      TurnFromLoops(b.wrap, b.ring, b.records, turn);
      EXPECT_EQ(turn.found, c.found);
      ExpectTheCountOfItsCorners(turn);
      if (!turn.found) continue;
      // The corners are those the ring's own form lays in the outline's
      // frame, so its planar form takes the turn.
      PolPlane* own = PolPlane::Make(face.pts, b.ring, true, true, false, &b.outline->frame, false);
      ASSERT_EQ(own->corners.count, turn.corners.count);
      EXPECT_EQ(std::memcmp(own->corners.items, turn.corners.items, sizeof(Vec2<double>) * turn.corners.count), 0);
      EXPECT_EQ(own->orient, turn.acw);
      EXPECT_EQ(own->turnCrossings, turn.crossings);
      delete own;
    }
  }
}

TEST(BridgedTurn, RingsThatAreNotTheBridgingsOwnAreToldRightOrNotAtAll) {
  const Face face({1200, 9, 80, false, 0}, 17);
  Bridged b(face);
  const DynamicArray<int> bridged(b.ring);
  const int n = bridged.count;
  const auto told = [&](const std::vector<int>& r) {
    DynamicArray<int> ring;
    for (int i : r) ring.Add(i, 4);
    BridgedTurn turn;
    TurnFromLoops(b.wrap, ring, b.records, turn);
    ExpectTheCountOfItsCorners(turn);
    return turn.found;
  };
  std::vector<int> ring(bridged.items, bridged.items + n);
  EXPECT_TRUE(told(ring));
  // Turned round by a few places: the first run starts elsewhere.
  std::vector<int> turned(ring.begin() + 7, ring.end());
  turned.insert(turned.end(), ring.begin(), ring.begin() + 7);
  told(turned);
  // Reversed.
  told(std::vector<int>(ring.rbegin(), ring.rend()));
  // The outline twice over: its runs share inner corners.
  std::vector<int> twice(face.loops[0]);
  twice.insert(twice.end(), face.loops[0].begin(), face.loops[0].end());
  EXPECT_FALSE(told(twice));
  // A run cut short, and a point of no loop's.
  std::vector<int> cut(ring);
  cut.erase(cut.begin() + n / 3, cut.begin() + n / 3 + 5);
  told(cut);
  std::vector<int> stranger(ring);
  stranger[n / 2] = face.pts.pnt.count - 1 == stranger[n / 2] ? 0 : face.pts.pnt.count - 1;
  told(stranger);
}

TEST(BridgedTurn, APlanarFormCountsItsTurnWhenItsCornersMovedAfterBridging) {
  const Layout layout{2000, 10, 100, false, 0};
  // The turn of the untouched face.
  Face first(layout, 5);
  Container<DynamicArray<int>> loops = first.Loops();
  Pol still(first.pts, loops, kTol);
  DynamicArray<Vec3<int>> tris;
  still.CalcTriple(&tris, nullptr);
  ASSERT_NE(still.Plane(), nullptr);
  const bool stillTurn = still.Plane()->orient;

  // The same face bridged, then mirrored but for the outline's first,
  // second and last corner (which keep the noted frame): the ring now
  // turns the other way, and its form must count that.
  Face face(layout, 5);
  Container<DynamicArray<int>> loops2 = face.Loops();
  Pol pol(face.pts, loops2, kTol);
  const std::vector<int>& o = face.loops[0];
  for (int i = 0; i < face.pts.pnt.count; ++i)
    if (i != o[0] && i != o[1] && i != o.back()) face.pts.pnt.items[i].pos.x = -face.pts.pnt.items[i].pos.x;
  pol.CalcTriple(&tris, nullptr);
  const PolPlane* f = pol.Plane();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->orientKnown);
  EXPECT_EQ(f->orient, CalcAcwOrient2dFnc<double>(f->corners));
  EXPECT_NE(f->orient, stillTurn);
  bool counted = false;
  int crossings = 0;
  CalcAcwOrient2dCounting(f->corners, counted, crossings);
  EXPECT_EQ(f->turnCounted, counted);
  if (counted) {
    EXPECT_EQ(f->turnCrossings, crossings);
  }
}

}  // namespace
