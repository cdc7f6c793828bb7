/*
 * Checks the polygon repair functions at two levels: as plain list operations on literal points
 * and indices, and through a modeler::Host with an open mesh edit. The plain tests read back the
 * edited list, its count or the returned record. The host tests install the fixture's edit in the
 * global editm, create points, call a function that adds polygons and then read the layer's
 * polygons that are not marked removed. The selection passes also read the global elements record,
 * which a derived fixture fills by hand. Both globals outlive a test, so the fixtures restore
 * editm and empty elements at the end.
 */
#include "geometry/mesh/PolygonRepair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/mesh/HoleIslandRepair.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"

namespace {

using V3 = Vec3<double>;
using V2 = Vec2<double>;
// Key of the colour tag on added polygons. The tests read it with at(), which throws when the tag
// is missing, so an untagged polygon also fails.
constexpr unsigned int kColr = SDK_ID4('C', 'O', 'L', 'R');

// ------------------------------------------------------------- cleaning

TEST(PolygonRepair, CracksRemoveSpikesAndSlits) {
  // No positions are needed: with null ids two entries are the same point when their indices are
  // equal. Four equal entries take three removals, and the one left is too short for a polygon, so
  // the list ends empty.
  struct Case {
    const char* name;
    std::vector<int> in;
    std::vector<int> out;
    int repairs;
  };
  // Letters as indices: A 0, B 1, C 2, D 3; X 10, Y 11, Z 12.
  const Case cases[] = {
      {"spike tip C between two B", {0, 1, 2, 1, 3}, {0, 1, 3}, 1},
      {"slit X A B A X collapses", {10, 0, 1, 0, 10, 11, 12}, {10, 11, 12}, 1},
      {"repeated neighbours", {0, 0, 1, 2, 2}, {0, 1, 2}, 2},
      {"repeat across the wrap", {0, 1, 2, 0}, {0, 1, 2}, 1},
      {"clean square", {0, 1, 2, 3}, {0, 1, 2, 3}, 0},
      {"all one point", {4, 4, 4, 4}, {}, 3},
      {"there and back", {0, 1, 0, 1}, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> l = c.in;
    int n = static_cast<int>(l.size());
    EXPECT_EQ(fixPolygonCracks(nullptr, l.data(), &n), c.repairs);
    // The list is shortened in place and only n tells its new length; entries past n are leftovers
    // and must be cut before comparing.
    l.resize(n);
    EXPECT_EQ(l, c.out);
  }
}

TEST(PolygonRepair, CracksCompareByIdentityWhenGiven) {
  // Indices 0 and 3 are one host point.
  int tag[4];
  // The addresses of tag serve purely as distinct identities. Entry 3 reuses the address of entry
  // 0, so the list 0, 1, 2, 3 repeats its first point across the wrap: one repair, three entries
  // left.
  st_GCoreVertex* ids[4] = {reinterpret_cast<st_GCoreVertex*>(&tag[0]), reinterpret_cast<st_GCoreVertex*>(&tag[1]),
                            reinterpret_cast<st_GCoreVertex*>(&tag[2]), reinterpret_cast<st_GCoreVertex*>(&tag[0])};
  int l[] = {0, 1, 2, 3};
  int n = 4;
  EXPECT_EQ(fixPolygonCracks(ids, l, &n), 1);
  EXPECT_EQ(n, 3);
  // By id, indices 0 and 3 coincide and the list has a repeat; without ids the same three indices
  // all differ.
  EXPECT_EQ(checkRepeatedPntInPolygon(ids, (const int[]){0, 1, 3}, 3), 1);
  EXPECT_EQ(checkRepeatedPntInPolygon(nullptr, (const int[]){0, 1, 3}, 3), 0);
}

TEST(PolygonRepair, MergeUsesTheStrictTenthNanoTolerance) {
  // Point 3 lies 5e-11 from point 0, inside the 1e-10 limit; point 4 lies 2e-10 from point 1,
  // outside it.
  const V3 pos[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {5e-11, 0, 0}, {1 + 2e-10, 0, 0}};
  int l[] = {0, 1, 2, 3, 4};
  mergePolyPoints(pos, l, 5);
  EXPECT_EQ(l[3], 0);  // 5e-11 away: merged
  EXPECT_EQ(l[4], 4);  // 2e-10 away: kept

  int tag[5];
  st_GCoreVertex* ids[5];
  // All ids must differ here, because this variant merges only pairs whose ids are unequal.
  for (int i = 0; i < 5; ++i) ids[i] = reinterpret_cast<st_GCoreVertex*>(&tag[i]);
  int m[] = {0, 1, 2, 3, 4};
  EXPECT_EQ(mergePolyPointspntID(ids, pos, m, 5), 1);
  EXPECT_EQ(m[3], 0);
  // The first three points are a full unit apart on some axis, so nothing changes and the answer
  // is 0.
  int again[] = {0, 1, 2};
  EXPECT_EQ(mergePolyPointspntID(ids, pos, again, 3), 0);
}

TEST(PolygonRepair, DegenerateFirstCornerRotates) {
  const V3 pos[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}};
  // Corner at 1 (between 0 and 2) is straight: the list turns until 2 leads.
  int a[] = {1, 2, 3, 0};
  // One turn gives 2, 3, 0, 1. Its first corner at (2, 0) lies between (1, 0) and (2, 1), a right
  // angle, so the turning stops there.
  EXPECT_EQ(fixDegeneratePoly(a, pos, 4), 1);
  V3 nrm;
  // The first corner is formed by the last, first and second entries, hence the order a[3], a[0],
  // a[1].
  EXPECT_EQ(checkPolygonNormal(pos[a[3]], pos[a[0]], pos[a[1]], nrm), 1);

  // Collinear throughout: 0, and the list ends one place on.
  const V3 line[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
  int c[] = {0, 1, 2, 3};
  EXPECT_EQ(fixDegeneratePoly(c, line, 4), 0);
  EXPECT_EQ(c[0], 1);
  EXPECT_EQ(c[3], 0);
  int two[] = {0, 1};
  EXPECT_EQ(fixDegeneratePoly(two, line, 2), 0);
}

TEST(PolygonRepair, CornerNormalAndPlanarity) {
  V3 out{7, 7, 7};
  // a -> b -> c anticlockwise seen from +z: normal +z.
  EXPECT_EQ(checkPolygonNormal({1, 0, 0}, {0, 0, 0}, {0, 1, 0}, out), 0 + 1);
  // (c - b) x (a - b) is (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
  EXPECT_NEAR(out.z, -1.0, 1e-12);
  V3 keep{7, 7, 7};
  // Both legs point along +x, so the angle at b is exactly 0 and the output must keep its 7s.
  EXPECT_EQ(checkPolygonNormal({1, 0, 0}, {0, 0, 0}, {2, 0, 0}, keep), 0);
  EXPECT_EQ(keep, (V3{7, 7, 7}));
  // Here a equals b: a leg without length is refused in the same way as a straight corner.
  EXPECT_EQ(checkPolygonNormal({0, 0, 0}, {0, 0, 0}, {2, 0, 0}, keep), 0);

  const V3 tri[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const int t[] = {0, 1, 2};
  EXPECT_EQ(isplanar(tri, t, 3, 1e-9), 1);
  const V3 flat[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  // No corner of a straight list has a normal, so even a tolerance of a whole radian does not make
  // it planar.
  EXPECT_EQ(isplanar(flat, t, 3, 1.0), 0);
  const V3 bent[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}};
  const int q[] = {0, 1, 2, 3};
  // The corner normal at point 1 is +z. Those at points 2 and 0 are 45 degrees away (0.785 rad)
  // and the one at point 3 is 54.7 degrees away (0.955 rad), so 0.1 must fail and 1.0 must pass.
  EXPECT_EQ(isplanar(bent, q, 4, 0.1), 0);
  EXPECT_EQ(isplanar(bent, q, 4, 1.0), 1);
  EXPECT_EQ(isplanar(bent, q, 2, 1.0), 0);
}

TEST(PolygonRepair, OrientationIn3DFollowsTheFirstCorner) {
  const V3 sq[] = {{0, 0, 3}, {2, 0, 3}, {2, 2, 3}, {0, 2, 3}};
  const int fwd[] = {0, 1, 2, 3};
  const int rev[] = {0, 3, 2, 1};
  // The frame is built from the loop's own first corner, so reversing the list flips the frame too
  // and both directions answer 1.
  EXPECT_EQ(check_ORIENTAION_POLY_in3D(sq, fwd, 4), 1);
  EXPECT_EQ(check_ORIENTAION_POLY_in3D(sq, rev, 4), 1);
  // An L listed from its reflex corner (1, 1).
  const V3 L[] = {{1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}, {2, 1, 0}};
  const int l[] = {0, 1, 2, 3, 4, 5};
  // At the reflex corner the turn runs against the winding of the whole loop, which is what the
  // answer 0 reports.
  EXPECT_EQ(check_ORIENTAION_POLY_in3D(L, l, 6), 0);

  // 2-D: clockwise in x right, y up.
  const V2 p2[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  // Up, right, down is a clockwise walk. The reversed list sums to a negative turning angle and
  // the empty one to zero, and neither is above 0.
  EXPECT_EQ(check_ORIENTAION_POLY_in2D(p2, fwd, 4), 1);
  EXPECT_EQ(check_ORIENTAION_POLY_in2D(p2, rev, 4), 0);
  EXPECT_EQ(check_ORIENTAION_POLY_in2D(p2, fwd, 0), 0);
}

TEST(PolygonRepair, AlignTurnsTheListToTheNormal) {
  const V3 sq[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  int l[] = {0, 1, 2, 3};
  // The list runs anticlockwise seen from +z: its corner normal is +z.
  EXPECT_EQ(alignPolyToNormal(sq, l, 4, V3{0, 0, -1}), 1);
  V3 n;
  // Aligning may rotate the list as well as reverse it, so the test measures the normal of
  // whichever corner now leads instead of comparing indices.
  ASSERT_EQ(checkPolygonNormal(sq[l[3]], sq[l[0]], sq[l[1]], n), 1);
  EXPECT_LT(n.z, -0.5);
  int k[] = {0, 1, 2, 3};
  EXPECT_EQ(alignPolyToNormal(sq, k, 4, V3{0, 0, 1}), 1);
  ASSERT_EQ(checkPolygonNormal(sq[k[3]], sq[k[0]], sq[k[1]], n), 1);
  EXPECT_GT(n.z, 0.5);
  int z[] = {0, 1, 2, 3};
  // A zero reference gives no direction to align to; the list has to stay as it was.
  EXPECT_EQ(alignPolyToNormal(sq, z, 4, V3{0, 0, 0}), 0);
  EXPECT_EQ(z[0], 0);
  EXPECT_EQ(z[1], 1);
}

// The corner nearest the normal of a reversed L is its reflex corner; the
// loop still has to come out turning the normal's way.
TEST(PolygonRepair, AlignReversesANonConvexLoopListedTheWrongWay) {
  const V3 L[] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  for (int start = 0; start < 6; ++start) {
    SCOPED_TRACE(start);
    int l[6];
    // Walks the L backwards from each possible start; start 2 gives 2, 1, 0, 5, 4, 3.
    for (int i = 0; i < 6; ++i) l[i] = (start + 6 - i) % 6;  // clockwise from +z
    ASSERT_EQ(alignPolyToNormal(L, l, 6, V3{0, 0, 1}), 1);
    double a = 0;
    // Shoelace sum, twice the signed area and positive for an anticlockwise loop seen from +z. The
    // L is 2 x 1 plus 1 x 1, so +3 after halving proves the direction and that no point was lost.
    for (int i = 0; i < 6; ++i) a += L[l[i]].x * L[l[(i + 1) % 6]].y - L[l[(i + 1) % 6]].x * L[l[i]].y;
    EXPECT_NEAR(a / 2, 3.0, 1e-12);
  }
}

// Short, collinear and not-a-number lists: every function answers 0 (or
// null) and ends.
TEST(PolygonRepair, DegenerateListsAnswerNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Points 0 to 3 lie on one line, 4 to 6 have a not-a-number in x, y and z in turn, and 7 is a
  // finite point off the line.
  const V3 pos[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {nan, 1, 0}, {0, nan, 0}, {1, 1, nan}, {0, 1, 0}};
  struct Case {
    const char* name;
    std::vector<int> list;
  };
  const Case cases[] = {{"empty", {}},
                        {"one", {0}},
                        {"two", {0, 1}},
                        {"collinear", {0, 1, 2, 3}},
                        {"collinear triangle", {0, 1, 2}},
                        {"not a number", {4, 5, 6, 7}},
                        {"one not a number", {0, 1, 4, 7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.list.size());
    // The calls below share this one working copy, so later ones get the list as earlier ones left
    // it.
    std::vector<int> l = c.list;
    l.reserve(8);
    V3 out;
    // The list 0, 1, 4, 7 is exempt because its first corner, at point 0 between 7 and 1, is a
    // finite right angle and does have a normal.
    if (n >= 3 && std::string(c.name) != "one not a number") {
      EXPECT_EQ(checkPolygonNormal(pos[l[n - 1]], pos[l[0]], pos[l[1]], out), 0);
    }
    EXPECT_EQ(isplanar(pos, l.data(), n, 0.1), 0);
    // A usable first corner is not enough: a not-a-number anywhere in the list also makes this
    // answer 0.
    EXPECT_EQ(fixDegeneratePoly(l.data(), pos, n), 0);
    EXPECT_EQ(alignPolyToNormal(pos, l.data(), n, V3{0, 0, 1}), 0);
    EXPECT_EQ(check_ORIENTAION_POLY_in3D(pos, l.data(), n), 0);
    mergePolyPoints(pos, l.data(), n);
    EXPECT_EQ(triplePolygon(pos, l.data(), n), nullptr);
    EXPECT_EQ(triplePolygonMaxEdg(pos, l.data(), n), nullptr);
    st_MESH rec{};
    EXPECT_EQ(fixPolygonH_I(nullptr, l.data(), pos, n, 8, &rec), 0);
    // The list holds point indices, so the 2-D array must cover all 8 points, not just n. Dropping
    // z leaves point 6 finite here.
    std::vector<V2> p2(8);
    for (int i = 0; i < 8; ++i) p2[i] = {pos[i].x, pos[i].y};
    // splitPoly writes the count through its pointer, so it gets a copy of n.
    int m = n;
    EXPECT_EQ(splitPoly(p2.data(), l.data(), &m, &rec), 0);
    EXPECT_EQ(rec.count, 0);
    freemesh(&rec);
  }
  // Not a number at a repeated point: the repair ends.
  std::vector<int> twice = {4, 1, 7, 4, 3, 0};
  st_MESH rec{};
  // Only termination is tested; the answer is ignored, and freemesh releases whatever loops the
  // repair put in the record.
  fixPolygonH_I(nullptr, twice.data(), pos, 6, 8, &rec);
  freemesh(&rec);
}

TEST(PolygonRepair, MeshRecordGrowsAndFrees) {
  st_MESH* m = allocmesh(1);
  const int a[] = {1, 2, 3};
  addpolytomesh(m, a, 3, 7, 2);
  // The record starts with room for one list. This append grows it by the step to 3, and the next
  // one fits without growing, so count and capacity both end at 3.
  addpolytomesh(m, a, 2, 0, 2);
  addpolytomesh(m, a, 1, 0, 2);
  EXPECT_EQ(m->count, 3);
  EXPECT_EQ(m->capacity, 3);
  EXPECT_EQ(m->flags[0], 7);
  EXPECT_EQ(m->lists[1][1], 2);
  st_StackInt* ring = createStackInt(a, 3);
  // Copying starts at the second node and goes round the ring, giving 2, 3, 1.
  addstacktomesh(m, ring->next, 1, 2);
  EXPECT_EQ(m->lists[3][0], 2);
  EXPECT_EQ(m->sizes[3], 3);
  freeStackInt(ring);
  freemesh(m);
  EXPECT_EQ(m->count, 0);
  EXPECT_EQ(m->capacity, 0);
  // A second freemesh must be harmless, since the first left count and capacity at 0. The record
  // itself came from allocmesh and is still freed separately.
  freemesh(m);
  std::free(m);
}

// ------------------------------------------------------- triangulating

double TriArea2(const V3* pos, const int* t) {
  // Twice the unsigned area in the xy plane, which equals the true doubled area only for triangles
  // of constant z, as here.
  const V3 a = pos[t[1]] - pos[t[0]];
  const V3 b = pos[t[2]] - pos[t[0]];
  return std::fabs(a.x * b.y - a.y * b.x);
}

TEST(PolygonRepair, EarClippingCoversTheLShape) {
  const V3 L[] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    int l[] = {0, 1, 2, 3, 4, 5};
    if (reversed) std::reverse(l, l + 6);
    for (auto* tri : {&triplePolygon, &triplePolygonMaxEdg}) {
      int work[6];
      // The triangulators edit their list in place, so each gets a fresh copy of the same outline.
      std::copy(l, l + 6, work);
      st_MESH* m = tri(L, work, 6);
      ASSERT_NE(m, nullptr);
      // A simple polygon of n points gives n - 2 triangles: 6 - 2 = 4.
      EXPECT_EQ(m->count, 4);
      double area = 0;
      for (int k = 0; k < m->count; ++k) {
        ASSERT_EQ(m->sizes[k], 3);
        area += TriArea2(L, m->lists[k]) / 2;
        // Every triangle turns the way the polygon does.
        const V3 a = L[m->lists[k][1]] - L[m->lists[k][0]];
        const V3 b = L[m->lists[k][2]] - L[m->lists[k][0]];
        EXPECT_EQ(a.x * b.y - a.y * b.x > 0, !reversed);
      }
      // The areas are unsigned, so overlaps would push the sum above 3 and gaps would leave it
      // below.
      EXPECT_NEAR(area, 3.0, 1e-12);

      // The convex pieces come in a record of their own, so both records need freemesh and free.
      st_MESH* convex = makePolyConvex(L, m);
      ASSERT_NE(convex, nullptr);
      EXPECT_EQ(convex->count, 2);  // an L regroups into two convex pieces
      freemesh(convex);
      std::free(convex);
      freemesh(m);
      std::free(m);
    }
  }
  int three[] = {0, 1, 2};
  // Three points are already a triangle: the answer is null, not a record with one entry.
  EXPECT_EQ(triplePolygon(L, three, 3), nullptr);
  const V3 line[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  int four[] = {0, 1, 2, 3};
  EXPECT_EQ(triplePolygon(line, four, 4), nullptr);
}

TEST(PolygonRepair, SplitPolyCutsInsideTheFirstCorner) {
  // Clockwise square (x right, y up).
  const V2 p2[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  int l[] = {0, 1, 2, 3};
  int n = 4;
  st_MESH rec{};
  // The only entry not adjacent to the first is 2. The diagonal 0-2 belongs to both pieces, so the
  // four entries become 3 + 3.
  EXPECT_EQ(splitPoly(p2, l, &n, &rec), 1);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(rec.count, 2);
  EXPECT_EQ(rec.sizes[0], 3);
  EXPECT_EQ(rec.sizes[1], 3);
  freemesh(&rec);
  // Anticlockwise: the diagonal lies outside the first corner.
  int r[] = {0, 3, 2, 1};
  n = 4;
  // The record was emptied above and is used again, so its zero count shows that a refused split
  // appends nothing.
  EXPECT_EQ(splitPoly(p2, r, &n, &rec), 0);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(rec.count, 0);
  freemesh(&rec);
}

// ------------------------------------------------------------- the host

class RepairHostTest : public ::testing::Test {
 protected:
  // The repair functions reach the host only through the global editm, so the fixture keeps the
  // old value and installs its own edit.
  void SetUp() override {
    saved = editm;
    op = host.BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
    ASSERT_NE(op, nullptr);
    editm = op;
  }
  // The global outlives this fixture's host and must not go on pointing at its edit.
  void TearDown() override { editm = saved; }
  // Creates one host point per position, so ids[i] and pos[i] describe the same point, as the
  // repair functions expect of their two arrays.
  void Points(const std::vector<V3>& p) {
    pos = p;
    ids.clear();
    for (const V3& q : p) {
      const double d[3] = {q.x, q.y, q.z};
      ids.push_back(op->addPoint(op->state, d));
    }
  }
  // Removed polygons stay in the layer with a mark and are skipped here. The result keeps the
  // layer's order, and tests call this again after adding polygons.
  std::vector<const modeler::Polygon*> Live() {
    std::vector<const modeler::Polygon*> out;
    for (const modeler::Polygon& p : host.scene.CurrentObject().FindLayer(1)->polygons)
      if (!p.removed) out.push_back(&p);
    return out;
  }
  // The polygon's points as indices of ids.
  std::vector<int> Corners(const modeler::Polygon& p) {
    // Host ids are matched by the integer value of the point pointers. A point that is not in ids
    // is left out, so a size check on the result also catches foreign points.
    std::vector<int> out;
    for (modeler::Id id : p.points)
      for (std::size_t i = 0; i < ids.size(); ++i)
        if (reinterpret_cast<std::uintptr_t>(ids[i]) == id) out.push_back(static_cast<int>(i));
    return out;
  }
  // Signed shoelace area in the xy plane, positive for corners that run anticlockwise seen from
  // +z.
  double Area(const std::vector<int>& c) {
    double a = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
      const V3& p = pos[c[i]];
      const V3& q = pos[c[(i + 1) % c.size()]];
      a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
  }

  modeler::Host host;
  st_MeshEditOp* op = nullptr;
  st_MeshEditOp* saved = nullptr;
  std::vector<V3> pos;
  std::vector<st_GCoreVertex*> ids;
};

TEST_F(RepairHostTest, AddFaceAndLite) {
  Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  const int l[] = {3, 2, 1, 0};
  ASSERT_NE(addFace(ids.data(), l, "Wall", 4), nullptr);
  // Without an index list the first three ids are taken in order; without a surface name the
  // host's current surface applies.
  ASSERT_NE(addFace(ids.data(), nullptr, nullptr, 3), nullptr);
  EXPECT_EQ(addFace(ids.data(), l, "Wall", 2), nullptr);
  auto live = Live();
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(Corners(*live[0]), (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(live[0]->surface, "Wall");
  EXPECT_EQ(live[1]->surface, host.scene.currentSurface);

  const V3 tri[] = {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
  st_EDPolygonInfo info{};
  info.surface = "Roof";
  ASSERT_NE(addFaceLite(tri, &info, 3), nullptr);
  EXPECT_EQ(Live().back()->surface, "Roof");
  const V3 bad[] = {{5, 0, 0}, {std::nan(""), 0, 0}, {5, 1, 0}};
  const V3 line[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  // The point count must be unchanged after the two refused calls: the list has to be rejected
  // before points are created, or unused points would remain in the layer.
  const std::size_t before = host.scene.CurrentObject().FindLayer(1)->points.size();
  EXPECT_EQ(addFaceLite(bad, &info, 3), nullptr);
  EXPECT_EQ(addFaceLite(line, &info, 3), nullptr);
  EXPECT_EQ(host.scene.CurrentObject().FindLayer(1)->points.size(), before);

  // No edit open: nothing.
  editm = nullptr;
  EXPECT_EQ(addFace(ids.data(), l, "Wall", 4), nullptr);
}

TEST_F(RepairHostTest, NonIntersectFixAddsWholeWithColour) {
  Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  int l[] = {0, 1, 2, 3};
  st_EDPolygonInfo info{};
  info.surface = "Floor";
  // The answer 0 means added whole, but it also stands for nothing added, so the polygon count
  // below has to tell the two apart.
  EXPECT_EQ(addFaceNonIntersectFix(ids.data(), l, pos.data(), &info, 4, 4, 9, V3{0, 0, -1}), 0);
  auto live = Live();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0]->tags.at(kColr), "Red");
  EXPECT_EQ(live[0]->surface, "Floor");
  // Oriented to the normal given: clockwise seen from +z.
  EXPECT_LT(Area(Corners(*live[0])), 0);
}

TEST_F(RepairHostTest, NonIntersectFixSplitsTwoSquaresAtTheirCorner) {
  // Two unit squares touching at point 2, the outline passing it twice.
  Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}});
  // Point 2 is at entries 2 and 6. Cutting there gives the loops 2, 4, 5, 6 and 0, 1, 2, 3.
  int l[] = {0, 1, 2, 4, 5, 6, 2, 3};
  // There are eight list entries but seven points; the second number bounds the indices, not the
  // list.
  EXPECT_EQ(addFaceNonIntersectFix(ids.data(), l, pos.data(), nullptr, 8, 7, 2, V3{0, 0, 1}), 1);
  auto live = Live();
  ASSERT_EQ(live.size(), 2u);
  for (const auto* p : live) {
    const auto c = Corners(*p);
    EXPECT_EQ(c.size(), 4u);
    EXPECT_NEAR(std::fabs(Area(c)), 1.0, 1e-12);
    EXPECT_GT(Area(c), 0);  // anticlockwise seen from +z
    EXPECT_EQ(p->tags.at(kColr), "DkGrn");
  }
}

TEST_F(RepairHostTest, BadListsAddNothing) {
  Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {std::nan(""), 1, 0}});
  struct Case {
    const char* name;
    std::vector<int> list;
  };
  const Case cases[] = {{"empty", {}}, {"one", {0}}, {"two", {0, 1}}, {"collinear", {0, 1, 2}},
                        {"nan", {0, 1, 3}}, {"index beyond", {0, 1, 9}}, {"negative", {0, -1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> l = c.list;
    const int n = static_cast<int>(l.size());
    EXPECT_EQ(addFaceNonIntersectFix(ids.data(), l.data(), pos.data(), nullptr, n, 4, 1, V3{0, 0, 1}), 0);
    // addFace1024 takes no point count and so cannot range-check indices. Lists with -1 or 9 are
    // kept from it, and the size test comes first so that the entries read exist.
    if (c.list.size() >= 3 && c.list[1] >= 0 && c.list[2] < 4) {
      std::vector<int> m = c.list;
      EXPECT_EQ(addFace1024(ids.data(), m.data(), pos.data(), n, nullptr, V3{0, 0, 1}), 0);
    }
  }
  EXPECT_TRUE(Live().empty());
}

TEST_F(RepairHostTest, AddFace1024KeepsEveryPieceWithinTheLimit) {
  constexpr int n = 3000;
  std::vector<V3> p(n);
  // Points of a regular polygon on the unit circle, anticlockwise seen from +z and hence already
  // turning the way of the requested normal.
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    p[i] = {std::cos(a), std::sin(a), 0};
  }
  Points(p);
  std::vector<int> l(n);
  for (int i = 0; i < n; ++i) l[i] = i;
  const int added = addFace1024(ids.data(), l.data(), pos.data(), n, "Disc", V3{0, 0, 1});
  // Each cut repeats its two end points, so k pieces hold 3000 + 2(k - 1) entries. Two pieces
  // would hold 3002, more than 2 x 1024, so at least three are needed.
  EXPECT_GE(added, 3);
  auto live = Live();
  ASSERT_EQ(static_cast<int>(live.size()), added);
  double area = 0;
  for (const auto* q : live) {
    EXPECT_LE(q->points.size(), 1024u);
    EXPECT_EQ(q->surface, "Disc");
    const double a = Area(Corners(*q));
    EXPECT_GT(a, 0);
    area += a;
  }
  // The pieces tile the disc.
  EXPECT_NEAR(area, 3000 * 0.5 * std::sin(2 * std::numbers::pi / 3000), 1e-9);
}

TEST_F(RepairHostTest, AddFace1024SplitsEvenASmallPolygonOnce) {
  Points({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {-1, 1, 0}});
  int l[] = {0, 1, 2, 3, 4};
  // Five points are far below the limit, yet the first split happens regardless, so two pieces are
  // added.
  EXPECT_EQ(addFace1024(ids.data(), l, pos.data(), 5, nullptr, V3{0, 0, 1}), 2);
}

// ---------------------------------- passes over the selection record

class SelectionPassTest : public RepairHostTest {
 protected:
  // The record points into this fixture's rows and vectors, so it is emptied before they are
  // destroyed; the base class then restores editm.
  void TearDown() override {
    for (auto& r : rows) std::free(r);
    elements = st_ELEMENTS{};
    RepairHostTest::TearDown();
  }
  // The record over the polygons given, as lists of ids indices.
  void Select(const std::vector<std::vector<int>>& polys) {
    polIDs.clear();
    counts.clear();
    for (const auto& pl : polys) {
      // The extra slot makes the allocation non-empty even for a polygon without points.
      auto* r = static_cast<st_GCoreVertex**>(std::calloc(pl.size() + 1, sizeof(st_GCoreVertex*)));
      for (std::size_t k = 0; k < pl.size(); ++k) r[k] = ids[pl[k]];
      rows.push_back(r);
      polIDs.push_back(pl.size() >= 1 ? op->addFace(op->state, "S", static_cast<int>(pl.size()), r) : nullptr);
      // If no polygon was made, as for an empty list, a one-point polygon takes its place so that
      // the row has a host id. The recorded count remains the requested size.
      if (!polIDs.back()) {
        const double d[3] = {0, 0, 9};
        st_GCoreVertex* v = op->addPoint(op->state, d);
        polIDs.back() = op->addFace(op->state, "S", 1, &v);
      }
      counts.push_back(static_cast<int>(pl.size()));
    }
    // The record gets its own positions, so a pass that writes to them would not disturb pos,
    // which Area reads.
    posCopy = pos;
    // Fields not set below stay zero; polPntIdx in particular is null, the record's form without
    // topology.
    elements = st_ELEMENTS{};
    elements.pntCount = static_cast<int>(ids.size());
    elements.pntID = ids.data();
    elements.pntPos = posCopy.data();
    elements.polCount = static_cast<int>(polys.size());
    elements.polID = polIDs.data();
    elements.polPntCount = counts.data();
    elements.polPntID = rows.data();
  }
  // The record keeps bare pointers into these vectors, so they must not grow while it is in use.
  std::vector<st_GCoreVertex**> rows;
  std::vector<st_GCorePolygon*> polIDs;
  std::vector<int> counts;
  std::vector<V3> posCopy;
};

TEST_F(SelectionPassTest, CracksPassRewritesOnlyTheCrackedPolygon) {
  Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}});
  // The first outline runs from 1 out to 4 and back to 1, a spike; the triangle has none and
  // shares point 4.
  Select({{0, 1, 4, 1, 2, 3}, {1, 4, 2}});
  EXPECT_EQ(fixPolygonsCracks(), 1);
  auto live = Live();
  ASSERT_EQ(live.size(), 2u);
  // The repaired polygon is added as a new one and its original removed, so the untouched triangle
  // now comes first.
  EXPECT_EQ(Corners(*live[0]).size(), 3u);  // the untouched triangle
  EXPECT_EQ(Corners(*live[1]).size(), 4u);  // the square without its spike
  EXPECT_GT(Area(Corners(*live[1])), 0);
  // Point 4 stays: the triangle still uses it.
  op->done(op->state, EDERR_NONE, 0);
  EXPECT_EQ(host.scene.CurrentObject().FindLayer(1)->points.size(), 5u);
}

TEST_F(SelectionPassTest, MergeAndSmallPolygonPasses) {
  Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 1, 0}});
  // Points 2 and 4 have the same position but different ids, so the first outline becomes 0, 1, 2,
  // 2, 3 when merged.
  Select({{0, 1, 2, 4, 3}, {0, 1}});
  EXPECT_EQ(checkMergePnt(), 1);
  EXPECT_EQ(mergePolygonsPoints(), 1);
  EXPECT_EQ(rem2PntPolygons(), 1);
  EXPECT_EQ(rem1PntPolygons(), 0);
  auto live = Live();
  ASSERT_EQ(live.size(), 1u);
  // The repeated neighbour left by the merge has to be dropped too, not just renamed.
  EXPECT_EQ(Corners(*live[0]), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(SelectionPassTest, NonplanarAndConvexPasses) {
  Points({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {5, 0, 0}, {6, 0, 0}, {6, 1, 1},
          {5, 1, 0}});
  Select({{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9}});
  // With tolerance 0 the L still passes: its corner normals are exactly +z, or -z at the reflex
  // corner, and the opposite direction counts as planar.
  EXPECT_EQ(tripleNonplanar(0.0), 1);  // only the bent quad
  EXPECT_EQ(Live().size(), 3u);
  // The record is not refreshed by the pass, and its second row still names the quad that was just
  // replaced by triangles, so it is cut off before the next pass.
  elements.polCount = 1;  // the L, left alone as planar
  EXPECT_EQ(makeConvex(), 1);
  // The L and the two triangles of the quad, the L now in two convex pieces.
  EXPECT_EQ(Live().size(), 4u);
}

TEST_F(SelectionPassTest, SelfIntersectionBecomesTwoTriangles) {
  // A bow tie: edges 0-1 and 2-3 cross at (1, 1).
  Points({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}});
  Select({{0, 1, 2, 3}});
  // The crossing X is inserted into both edges, giving 0, X, 1, 2, X, 3. The repeated X then
  // splits the outline into X, 1, 2 and X, 3, 0. The answer counts the one polygon changed, not
  // the two pieces.
  EXPECT_EQ(fixPolygonsSelfIntersect(), 1);
  auto live = Live();
  ASSERT_EQ(live.size(), 2u);
  for (const auto* p : live) EXPECT_EQ(p->points.size(), 3u);
}

}  // namespace
