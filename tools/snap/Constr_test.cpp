/*
 * Checks the constraint base and its four kinds: when they answer, what line or point they give,
 * and how they behave once a handle is gone. The fixture installs an options root and sets the
 * angle switch and step; the tests then cast vertical cursor rays onto the XY plane, so the cursor
 * point is simply the x and y passed to Down. TestLibrary stands for the shape library, with an
 * index that can be read back. Results are pointers to storage shared by a whole class, so a test
 * looks at one before asking for the next.
 */
#include "tools/snap/Constr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <memory>
#include <numbers>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "options/Opt.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/framework/ShapeLibrary_testutil.h"
#include "tools/framework/Hnd.h"

namespace {

using V3 = Vec3<double>;

// Comparing with written-out keys catches a change that alters Crc64Const and the class key
// together, which the comparison between those two would let pass.
TEST(Constr, BaseAnswersNoConstraint) {
  Constr c;
  EXPECT_EQ(c.CellSKey(), 0xFC51EA55631506CCull);
  EXPECT_EQ(Constr::kCellSKey, Crc64Const("Constr"));
  EXPECT_EQ(c.BaseCellSKey(), 0x2531B29CE02FC7ull);
  EXPECT_EQ(Constr::BaseCellSKeyStat(), Cell::kCellSKey);
  EXPECT_STREQ(c.CellName(), "Constr");
  const BRay<double> ray;
  // A null plane will do here, because the base answers without reading its arguments.
  EXPECT_EQ(c.CalcRay(ray, false, nullptr), nullptr);
  EXPECT_EQ(c.CalcPoint(ray, true, nullptr), nullptr);
  EXPECT_FALSE(c.IsPivot());
  EXPECT_FALSE(c.IsChain());
  EXPECT_EQ(c.Pivot(), nullptr);
  EXPECT_EQ(c.PivotHnd().Obj(), nullptr);
  EXPECT_EQ(c.Prev().Obj(), nullptr);
  EXPECT_EQ(c.Next().Obj(), nullptr);
}

TEST(Constr, ObserversReadNoneOnceItIsGone) {
  // On the heap, so that the constraint can end while the link to it lives on.
  auto c = std::make_unique<Constr>();
  EXPECT_TRUE(c->IsThisSM());
  SSlave<Constr> link;
  link = c.get();
  EXPECT_EQ(link.Obj(), c.get());
  c.reset();
  EXPECT_EQ(link.Obj(), nullptr);
}

// A library of `files` files whose presets are all valid, with a shape of
// the given size.
class TestLibrary : public BShapeLibrary {
 public:
  TestLibrary(int files, int index, const V3& size) : files(files), index(index), size(size) {}
  int FileCount() const override { return files; }
  // The store's fold of the file index, then the shape when it is valid.
  OldLibFile* ShapeMP() override {
    // Returns before the modulo, which would divide by zero; the index stays as it was, so 7 with
    // no files is still 7.
    if (files <= 0) return nullptr;
    // The remainder of a negative index is negative in C++, hence the added files: with 3 files,
    // -1 gives -1, then 2, and 7 gives 1, then 4, then 1.
    index = ((index % files) + files) % files;
    // The index is already folded at this point, so an invalid preset changes it too.
    return valid ? &file : nullptr;
  }
  V3 ShapeSize() override { return size; }

  int files;
  int index;
  V3 size;
  bool valid = true;
  // CalcRay tests the pointer to this for null and takes the size from ShapeSize, so the content
  // does not matter.
  StandInLibFile file;
};

// The XY plane with an options root whose angle snapping is on (AngleCtrl
// set: constraints apply while Ctrl is up) at 45-degree steps.
class ConstrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root must be in place before SetAngle asks for the current SnapOpt.
    g_opt = new Opt;
    SetAngle(true, std::numbers::pi / 4);
  }
  void TearDown() override { g_opt.ResetObj(); }

  static void SetAngle(bool ctrl, double step) {
    SnapOpt* o = SnapOpt::CurrentM();
    // A failed ASSERT leaves this helper, not the calling test, which would go on with the old
    // settings.
    ASSERT_NE(o, nullptr);
    dynamic_cast<BoolCell*>(o->TagAt(SnapOpt::kAngleCtrl)->GetM())->value = ctrl;
    dynamic_cast<DblCell*>(o->TagAt(SnapOpt::kAngleVal)->GetM())->value = step;
  }
  // A cursor ray straight down through (x, y).
  static BRay<double> Down(double x, double y) { return BRay<double>(V3(x, y, 5), V3(0, 0, -1)); }
  static SSlave<Hnd> Link(Hnd& h) {
    SSlave<Hnd> s;
    s = &h;
    return s;
  }
  // The expected directions come from square roots and the snapped ones from angles, so the last
  // digits may differ.
  static void ExpectNear(const V3& a, const V3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
  }

  CSys<double> xy;
};

// The cursor (1, 1.1) is off both handles and ahead of the fixed ray, and the chain's two
// directions snap to 45 and 135 degrees. All four kinds therefore have a result to give, and a
// null can come from the switch alone.
TEST_F(ConstrTest, EveryKindAppliesOnlyWhileCtrlDiffersFromTheSwitch) {
  Hnd a(V3(0, 0, 0)), b(V3(2, 0, 0));
  Tag* noSwap = nullptr;
  SSlave<Tag> swap;
  swap = noSwap;
  RayConstr ray(BRay<double>(V3(0, 0, 0), V3(1, 0, 0)));
  PivConstr piv(Link(a));
  CornUcsConstr corn(Link(a), swap, nullptr);
  ChainUcsConstr chain(Link(a), Link(b));
  const auto answers = [&](bool ctrl) {
    const BRay<double> ev = Down(1, 1.1);
    return std::array<bool, 4>{ray.CalcRay(ev, ctrl, &xy) != nullptr, piv.CalcRay(ev, ctrl, &xy) != nullptr,
                               corn.CalcRay(ev, ctrl, &xy) != nullptr, chain.CalcPoint(ev, ctrl, &xy) != nullptr};
  };
  struct Case {
    bool angleSwitch, ctrl, applies;
  } cases[] = {
      {true, false, true},   // angle snap on: without Ctrl
      {true, true, false},   // ... Ctrl held turns it off
      {false, true, true},   // angle snap off: only with Ctrl
      {false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "switch " << c.angleSwitch << " ctrl " << c.ctrl);
    SetAngle(c.angleSwitch, std::numbers::pi / 4);
    for (bool got : answers(c.ctrl)) EXPECT_EQ(got, c.applies);
  }
  // The two operations a kind does not offer stay null.
  SetAngle(true, std::numbers::pi / 4);
  // With the switch on and Ctrl up the constraints apply, so these nulls come from the operation
  // and not from the switch.
  EXPECT_EQ(ray.CalcPoint(Down(1, 1), false, &xy), nullptr);
  EXPECT_EQ(piv.CalcPoint(Down(1, 1), false, &xy), nullptr);
  EXPECT_EQ(chain.CalcRay(Down(1, 1), false, &xy), nullptr);
}

// Handle a is on the heap so that it can be destroyed halfway, while b stays alive. Two chains
// hold them in opposite order, so that the loss of either neighbour is covered.
TEST_F(ConstrTest, HandleKindsNeedAPlaneAndLiveHandles) {
  auto a = std::make_unique<Hnd>(V3(0, 0, 0));
  Hnd b(V3(2, 0, 0));
  PivConstr piv(Link(*a));
  CornUcsConstr corn(Link(*a), SSlave<Tag>(), nullptr);
  ChainUcsConstr prevGone(Link(*a), Link(b));
  ChainUcsConstr nextGone(Link(b), Link(*a));
  RayConstr ray(BRay<double>(V3(0, 0, 0), V3(1, 0, 0)));
  const BRay<double> ev = Down(1, 1.1);

  EXPECT_EQ(piv.CalcRay(ev, false, nullptr), nullptr);
  EXPECT_EQ(corn.CalcRay(ev, false, nullptr), nullptr);
  EXPECT_EQ(prevGone.CalcPoint(ev, false, nullptr), nullptr);
  EXPECT_NE(ray.CalcRay(ev, false, nullptr), nullptr);  // the fixed line needs no plane

  EXPECT_TRUE(piv.IsPivot());
  EXPECT_TRUE(corn.IsPivot());
  EXPECT_EQ(piv.PivotHnd().Obj(), a.get());
  ASSERT_NE(piv.Pivot(), nullptr);
  a.reset();
  // Dead handles: no pivot, and no ray or point read from where they were.
  EXPECT_FALSE(piv.IsPivot());
  EXPECT_FALSE(corn.IsPivot());
  EXPECT_EQ(piv.PivotHnd().Obj(), nullptr);
  // Obj reads null for a dead handle anyway; Block shows that the link itself is a new, empty one.
  EXPECT_EQ(piv.PivotHnd().Block(), nullptr);
  EXPECT_EQ(corn.PivotHnd().Block(), nullptr);
  EXPECT_EQ(piv.Pivot(), nullptr);
  EXPECT_EQ(piv.CalcRay(ev, false, &xy), nullptr);
  EXPECT_EQ(corn.CalcRay(ev, false, &xy), nullptr);
  EXPECT_EQ(prevGone.CalcPoint(ev, false, &xy), nullptr);
  EXPECT_EQ(nextGone.CalcPoint(ev, false, &xy), nullptr);
  // Being a chain belongs to the kind and outlasts its handles, unlike IsPivot, which needs a live
  // one.
  EXPECT_TRUE(prevGone.IsChain());
  EXPECT_EQ(prevGone.Next().Obj(), &b);
}

// Offsets from the pivot and their snapped angles: (1, 0.9) is about 42 degrees and goes to 45,
// (-1, 0.3) about 163 to 180, (0.2, -1) about -79 to -90. From the pivot (1, 1) the cursor (1.5,
// 3) lies at about 76 degrees, which a 90-degree step takes to 90.
TEST_F(ConstrTest, PivotRaySnapsTheCursorDirectionToAngleSteps) {
  Hnd p(V3(0, 0, 0));
  PivConstr piv(Link(p));
  struct Case {
    V3 pivot;
    double x, y, step;
    V3 dir;
  } cases[] = {
      {{0, 0, 0}, 1, 0.9, std::numbers::pi / 4, V3(1, 1, 0).Unit()},
      {{0, 0, 0}, -1, 0.3, std::numbers::pi / 4, V3(-1, 0, 0)},
      {{0, 0, 0}, 0.2, -1, std::numbers::pi / 4, V3(0, -1, 0)},
      {{1, 1, 0}, 1.5, 3, std::numbers::pi / 2, V3(0, 1, 0)},
      {{0, 0, 0}, 1, 0.9, 0.0, V3(1, 0.9, 0).Unit()},  // no step: the direction itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    // The constraint is built once and the handle moved under it, so the case also checks that the
    // position is read at call time.
    p.pos = c.pivot;
    SetAngle(true, c.step);
    const BRay<double>* r = piv.CalcRay(Down(c.x, c.y), false, &xy);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->origin, c.pivot);
    ExpectNear(r->dir, c.dir);
  }
  // The cursor on the pivot gives no direction, so no line.
  p.pos = V3(0, 0, 0);
  EXPECT_EQ(piv.CalcRay(Down(0, 0), false, &xy), nullptr);
  // The NaN reaches the snapped direction, which then fails the finite check.
  EXPECT_EQ(piv.CalcRay(Down(NAN, 0), false, &xy), nullptr);
}

// The ray starts at x = 1, so a cursor at x = 3 lies 2 ahead and one at x = -2 lies 3 behind. The
// cursor's y of 1 is across the line and has no influence on the turn.
TEST_F(ConstrTest, RayTurnsTowardsTheCursor) {
  RayConstr c(BRay<double>(V3(1, 0, 0), V3(1, 0, 0)));
  const BRay<double>* ahead = c.CalcRay(Down(3, 1), false, &xy);
  ASSERT_NE(ahead, nullptr);
  EXPECT_EQ(ahead->dir, V3(1, 0, 0));
  // This call overwrites the static ray that ahead points to, so the checks on ahead have to come
  // before it.
  const BRay<double>* behind = c.CalcRay(Down(-2, 1), false, &xy);
  ASSERT_NE(behind, nullptr);
  EXPECT_EQ(behind->origin, V3(1, 0, 0));
  EXPECT_EQ(behind->dir, V3(-1, 0, 0));
  EXPECT_EQ(c.ray.dir, V3(1, 0, 0));  // the stored line stays
}

// Quadrants are counted about the corner (1, 1), not the origin: the cursor (2, 3) is offset by
// (1, 2), (0, 3) by (-1, 2), (0, -3) by (-1, -4) and (5, 0.5) by (4, -0.5). The signs of the
// offset choose the diagonal; its size plays no part.
TEST_F(ConstrTest, CornerDiagonalFollowsTheQuadrantAndTheShape) {
  Hnd corner(V3(1, 1, 0));
  TestLibrary lib(3, 0, V3(2, 1, 0));
  auto* swapValueCell = new IntCell;
  IntCell& swapValue = *swapValueCell;
  Tag swapTag(nullptr, "Swap", swapValueCell);
  SSlave<Tag> swap;
  swap = &swapTag;
  // r2 is either component of a unit diagonal at 45 degrees. a and b are those of the 2 x 1 shape,
  // whose diagonal has length sqrt(5): about 0.894 and 0.447, exchanged when swap is set.
  const double r2 = std::sqrt(0.5), a = 2 / std::sqrt(5.0), b = 1 / std::sqrt(5.0);
  struct Case {
    const char* name;
    int files, index, swap;
    bool valid;
    double x, y;  // cursor
    V3 dir;
    int storedIndex;
  } cases[] = {
      {"no library files: 45 degrees, quadrant 0", 0, 7, 0, true, 2, 3, {r2, r2, 0}, 7},
      {"no files, quadrant 1", 0, 0, 0, true, 0, 3, {-r2, r2, 0}, 0},
      {"no files, quadrant 2", 0, 0, 0, true, 0, -3, {-r2, -r2, 0}, 0},
      {"no files, quadrant 3", 0, 0, 0, true, 5, 0.5, {r2, -r2, 0}, 0},
      {"shape 2 x 1, quadrant 0", 3, 1, 0, true, 2, 3, {a, b, 0}, 1},
      {"shape, quadrant 1", 3, 1, 0, true, 0, 3, {-a, b, 0}, 1},
      {"shape, quadrant 2", 3, 1, 0, true, 0, -3, {-a, -b, 0}, 1},
      {"shape, quadrant 3", 3, 1, 0, true, 5, 0.5, {a, -b, 0}, 1},
      {"swapped shape", 3, 1, 1, true, 2, 3, {b, a, 0}, 1},
      {"index beyond the files wraps", 3, 7, 0, true, 2, 3, {a, b, 0}, 1},
      {"negative index comes into range", 3, -1, 0, true, 2, 3, {a, b, 0}, 2},
      {"invalid preset: 45 degrees", 3, 4, 0, false, 2, 3, {r2, r2, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lib.files = c.files;
    lib.index = c.index;
    lib.valid = c.valid;
    swapValue.value = c.swap;
    CornUcsConstr corn(Link(corner), swap, &lib);
    const BRay<double>* r = corn.CalcRay(Down(c.x, c.y), false, &xy);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->origin, corner.pos);
    ExpectNear(r->dir, c.dir);
    // CalcRay has a side effect on the library: index 7 of 3 files is stored back as 1, and -1 as
    // 2.
    EXPECT_EQ(lib.index, c.storedIndex);
  }
  // A shape without extent has no diagonal of its own: 45 degrees.
  lib.files = 1;
  lib.size = V3(0, 0, 3);
  CornUcsConstr flat(Link(corner), swap, &lib);
  const BRay<double>* r = flat.CalcRay(Down(2, 3), false, &xy);
  ASSERT_NE(r, nullptr);
  ExpectNear(r->dir, V3(r2, r2, 0));
}

// In the square corner, the cursor (0.2, 1.9) snaps to 90 degrees from (0, 0) and to 180 from (3,
// 2), so the lines x = 0 and y = 2 cross at (0, 2). In line, both directions snap to 0 degrees;
// between the neighbours they are 0 and 180, and the cursor itself is the answer. On a neighbour
// one direction is zero, which counts as parallel.
TEST_F(ConstrTest, ChainPointCrossesTheTwoSnappedLines) {
  Hnd prev(V3(0, 0, 0)), next(V3(2, 0, 0));
  ChainUcsConstr chain(Link(prev), Link(next));
  struct Case {
    const char* name;
    V3 prev, next;
    double x, y;
    V3 point;
  } cases[] = {
      {"a 45-degree roof", {0, 0, 0}, {2, 0, 0}, 1.1, 0.9, {1, 1, 0}},
      {"square corner", {0, 0, 0}, {3, 2, 0}, 0.2, 1.9, {0, 2, 0}},
      {"neighbours in line with the cursor: the cursor", {0, 0, 0}, {2, 0, 0}, 5, 0.1, {5, 0.1, 0}},
      {"cursor between them: opposite directions", {0, 0, 0}, {2, 0, 0}, 1, 0.05, {1, 0.05, 0}},
      {"cursor on a neighbour", {0, 0, 0}, {2, 0, 0}, 0, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prev.pos = c.prev;
    next.pos = c.next;
    const V3* p = chain.CalcPoint(Down(c.x, c.y), false, &xy);
    ASSERT_NE(p, nullptr);
    ExpectNear(*p, c.point);
  }
}

// The loop checks through the base what the kinds share: key, name, registry entry and cloning.
// What a kind stores is compared afterwards, one clone at a time.
TEST_F(ConstrTest, KindsRoundTripThroughTheRegistry) {
  Hnd h(V3(1, 2, 3)), g(V3(4, 5, 6));
  TestLibrary lib(1, 0, V3(1, 1, 0));
  RayConstr ray(BRay<double>(V3(1, 2, 3), V3(0, 1, 0)));
  PivConstr piv(Link(h));
  CornUcsConstr corn(Link(h), SSlave<Tag>(), &lib);
  ChainUcsConstr chain(Link(h), Link(g));
  struct Case {
    const Constr* src;
    const char* name;
  } cases[] = {{&ray, "RayConstr"}, {&piv, "PivConstr"}, {&corn, "CornUcsConstr"}, {&chain, "ChainUcsConstr"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned long long key = Crc64Const(c.name);
    EXPECT_EQ(c.src->CellSKey(), key);
    EXPECT_EQ(c.src->BaseCellSKey(), Constr::kCellSKey);
    ASSERT_NE(FindCellDesc(key), nullptr);
    EXPECT_EQ(FindCellDesc(key)->BaseCellSKeyStat(), Constr::kCellSKey);
    EXPECT_TRUE(IsInheritedKey(key, Constr::kCellSKey));
    // CreateByKey and Clone hand out raw pointers, which the unique_ptr takes over.
    std::unique_ptr<Cell> made(CreateByKey(key));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->CellName(), c.name);
    std::unique_ptr<Cell> copy(c.src->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->CellSKey(), key);
  }
  std::unique_ptr<Cell> r(ray.Clone());
  EXPECT_TRUE(static_cast<RayConstr*>(r.get())->ray.IsEqual(ray.ray));
  std::unique_ptr<Cell> p(piv.Clone());
  // The clone links to the same handle h, not to a copy of it; it is asked through the base, so
  // the override is what answers.
  EXPECT_EQ(static_cast<Constr*>(p.get())->PivotHnd().Obj(), &h);
  std::unique_ptr<Cell> k(corn.Clone());
  // The library is not owned, so the clone shares the pointer.
  EXPECT_EQ(static_cast<CornUcsConstr*>(k.get())->library, &lib);
  std::unique_ptr<Cell> ch(chain.Clone());
  EXPECT_EQ(static_cast<Constr*>(ch.get())->Prev().Obj(), &h);
  EXPECT_EQ(static_cast<Constr*>(ch.get())->Next().Obj(), &g);
}

}  // namespace
