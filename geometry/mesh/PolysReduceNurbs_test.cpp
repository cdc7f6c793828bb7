#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/PolysTestUtil_test.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"

using mesh_test::FakeElements;
using namespace polys_test;

namespace {

// A flat surface of element elem over the given loops of points of s
// (the first the outline).
int AddFlat(Polys& s, int elem, std::initializer_list<std::vector<int>> loops) {
  auto* f = new FSurf<double>(s.pnts);
  for (const std::vector<int>& l : loops)
    f->loops.items = MoveItemToCont(f->loops.items, f->loops.count, f->loops.capacity,
                                    new NurbsCurve<double>(s.pnts, Idx(l), true), 1);
  f->RefreshBoxRecur();
  f->elemI = elem;
  s.surfs.items = MoveItemToCont(s.surfs.items, s.surfs.count, s.surfs.capacity, static_cast<Surf<double>*>(f), 4);
  return s.surfs.count - 1;
}

// Two squares [0, 2] x [0, 2] and [2, 4] x [0, 2] at z = 0, anticlockwise
// seen from +z, sharing points 1 (2, 0) and 2 (2, 2), each with a square
// hole running the other way; elements 0 and 1.
struct TwoFlats {
  FakeElements e;
  Polys s{e};
  std::vector<int> p;     // 0 (0,0) 1 (2,0) 2 (2,2) 3 (0,2) 4 (4,0) 5 (4,2)
  std::vector<int> h[2];  // hole rings
  TwoFlats() {
    p = AddPoints(s, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0), V3(4, 0, 0), V3(4, 2, 0)});
    for (int k = 0; k < 2; ++k) {
      const double a = 0.5 + 2 * k, b = 1.5 + 2 * k;
      h[k] = AddPoints(s, {V3(a, a - 2 * k, 0), V3(a, b - 2 * k, 0), V3(b, b - 2 * k, 0), V3(b, a - 2 * k, 0)});
    }
    e.elemSel = {true, true};
    AddFlat(s, 0, {{p[0], p[1], p[2], p[3]}, h[0]});
    AddFlat(s, 1, {{p[1], p[4], p[5], p[2]}, h[1]});
  }
};

const FSurf<double>& Flat(const Polys& s, int i) {
  EXPECT_TRUE(s.surfs.items[i]->IsFSurf());
  return *static_cast<const FSurf<double>*>(s.surfs.items[i]);
}

// The point indices a loop passes through.
std::set<int> LoopPoints(const FSurf<double>& f, int ih) {
  std::set<int> out;
  for (int k = 0; k < f.loops.items[ih]->segs.count; ++k) {
    const BaseSegment<double>& seg = *f.loops.items[ih]->segs.items[k];
    for (int j = 0; j < seg.Count(); ++j) out.insert(seg.Pnt(j));
  }
  return out;
}

std::set<int> Set(const std::vector<int>& v) { return std::set<int>(v.begin(), v.end()); }

// A NURBS surface over the point grid idx, element 0, added to s.
void AddNurbs(Polys& s, const DynamicGrid<int>& idx) {
  auto* n = new NurbsSurface<double>(s.pnts);
  n->AllocGrid(idx);
  auto* ns = new NSurf<double>(s.pnts, n);
  ns->elemI = 0;
  s.surfs.items = MoveItemToCont(s.surfs.items, s.surfs.count, s.surfs.capacity, static_cast<Surf<double>*>(ns), 4);
}

double NormalZ(const Surf<double>& f) {
  Vec3<double> n;
  EXPECT_TRUE(f.CalcNorm(n));
  return n.z;
}

}  // namespace

TEST(PolysReduceNurbs, NeighboursMergeKeepingTheirHoles) {
  TwoFlats t;
  Polys out(t.e);
  DynamicArray<int> reduced;
  t.s.ReduceNurbs(out, reduced, Idx({0}), DynamicArray<bool>(), true, true, 0.01, 1e-5);
  EXPECT_EQ(Set(std::vector<int>(reduced.begin(), reduced.end())), (std::set<int>{0, 1}));
  EXPECT_EQ(out.pnts.pnt.count, t.s.pnts.pnt.count);
  ASSERT_EQ(out.surfs.count, 1);
  const FSurf<double>& f = Flat(out, 0);
  ASSERT_EQ(f.loops.count, 3);
  // The outline first; the straight points 1 and 2 are gone from it.
  EXPECT_EQ(f.loops.items[0]->segs.count, 4);
  EXPECT_EQ(LoopPoints(f, 0), (std::set<int>{t.p[0], t.p[4], t.p[5], t.p[3]}));
  const std::set<int> holes[2] = {LoopPoints(f, 1), LoopPoints(f, 2)};
  EXPECT_TRUE((holes[0] == Set(t.h[0]) && holes[1] == Set(t.h[1])) ||
              (holes[0] == Set(t.h[1]) && holes[1] == Set(t.h[0])));
  EXPECT_GT(NormalZ(f), 0.99);
  EXPECT_EQ(f.elemI, 0);

  // Without dropping points the outline keeps them.
  Polys kept(t.e);
  DynamicArray<int> r2;
  t.s.ReduceNurbs(kept, r2, Idx({0}), DynamicArray<bool>(), true, false, 0.01, 1e-5);
  ASSERT_EQ(kept.surfs.count, 1);
  EXPECT_EQ(Flat(kept, 0).loops.items[0]->segs.count, 6);
}

TEST(PolysReduceNurbs, WithoutMergingEachKeepsItsOutline) {
  TwoFlats t;
  Polys out(t.e);
  DynamicArray<int> reduced;
  t.s.ReduceNurbs(out, reduced, Idx({0, 1}), DynamicArray<bool>(), false, true, 0.01, 1e-5);
  EXPECT_EQ(std::vector<int>(reduced.begin(), reduced.end()), (std::vector<int>{0, 1}));
  ASSERT_EQ(out.surfs.count, 2);
  for (int k = 0; k < 2; ++k) {
    const FSurf<double>& f = Flat(out, k);
    ASSERT_EQ(f.loops.count, 2);
    EXPECT_EQ(f.loops.items[0]->segs.count, 4);
    EXPECT_EQ(LoopPoints(f, 1), Set(t.h[k]));
    EXPECT_GT(NormalZ(f), 0.99);
  }
}

TEST(PolysReduceNurbs, UnselectedOrTiltedNeighboursStayApart) {
  {
    TwoFlats t;
    t.e.elemSel = {true, false};
    Polys out(t.e);
    DynamicArray<int> reduced;
    t.s.ReduceNurbs(out, reduced, Idx({0}), DynamicArray<bool>(), true, true, 0.01, 1e-5);
    EXPECT_EQ(std::vector<int>(reduced.begin(), reduced.end()), (std::vector<int>{0}));
    ASSERT_EQ(out.surfs.count, 1);
    // Point 1 and 2 stay: the neighbour still uses them as corners.
    EXPECT_EQ(LoopPoints(Flat(out, 0), 0), (std::set<int>{t.p[0], t.p[1], t.p[2], t.p[3]}));
  }
  {
    TwoFlats t;
    // Lift the second square's far side: it is no longer coplanar.
    t.s.pnts.pnt.items[t.p[4]].pos.z = 1;
    t.s.pnts.pnt.items[t.p[5]].pos.z = 1;
    for (int k = 0; k < 4; ++k) t.s.pnts.pnt.items[t.h[1][k]].pos.z = 0.5;
    t.s.surfs.items[1]->RefreshP();
    Polys out(t.e);
    DynamicArray<int> reduced;
    t.s.ReduceNurbs(out, reduced, Idx({0}), DynamicArray<bool>(), true, true, 0.01, 1e-5);
    EXPECT_EQ(reduced.count, 1);
    EXPECT_EQ(out.surfs.count, 1);
  }
}

TEST(PolysReduceNurbs, StraightOutlinePoints) {
  // Straight point 6 (1, 0) on the first square's own outline goes; points
  // 1 and 2, where the unlisted neighbour meets it, stay.
  {
    FakeElements e;
    e.elemSel = {true, true};
    Polys s(e);
    const std::vector<int> p =
        AddPoints(s, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0), V3(4, 0, 0), V3(4, 2, 0), V3(1, 0, 0)});
    AddFlat(s, 0, {{p[0], p[6], p[1], p[2], p[3]}});
    AddFlat(s, 1, {{p[1], p[4], p[5], p[2]}});
    Polys out(e);
    DynamicArray<int> reduced;
    s.ReduceNurbs(out, reduced, Idx({0}), DynamicArray<bool>(), false, true, 0.01, 1e-5);
    ASSERT_EQ(out.surfs.count, 1);
    EXPECT_EQ(LoopPoints(Flat(out, 0), 0), (std::set<int>{p[0], p[1], p[2], p[3]}));
    EXPECT_EQ(std::vector<int>(reduced.begin(), reduced.end()), (std::vector<int>{0}));
  }
  // Point 6 (2, 1) on the shared side: the unlisted neighbour that also
  // runs straight through it is copied without it, so both still meet.
  {
    FakeElements e;
    e.elemSel = {true, true};
    Polys s(e);
    const std::vector<int> p =
        AddPoints(s, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0), V3(4, 0, 0), V3(4, 2, 0), V3(2, 1, 0)});
    AddFlat(s, 0, {{p[0], p[1], p[6], p[2], p[3]}});
    AddFlat(s, 1, {{p[1], p[4], p[5], p[2], p[6]}});
    Polys out(e);
    DynamicArray<int> reduced;
    s.ReduceNurbs(out, reduced, Idx({0}), DynamicArray<bool>(), false, true, 0.01, 1e-5);
    EXPECT_EQ(std::vector<int>(reduced.begin(), reduced.end()), (std::vector<int>{0, 1}));
    ASSERT_EQ(out.surfs.count, 2);
    EXPECT_EQ(LoopPoints(Flat(out, 0), 0), (std::set<int>{p[0], p[1], p[2], p[3]}));
    EXPECT_EQ(LoopPoints(Flat(out, 1), 0), (std::set<int>{p[1], p[4], p[5], p[2]}));
    EXPECT_EQ(out.surfs.items[1]->elemI, 1);
    EXPECT_GT(NormalZ(*out.surfs.items[1]), 0.99);
  }
}

TEST(PolysReduceNurbs, NurbsSurfacesFlatOrCurved) {
  // A flat 3 x 3 net over (0..2) x (0..2), and a half cylinder beside it.
  for (bool curved : {false, true}) {
    SCOPED_TRACE(curved ? "curved" : "flat");
    FakeElements e;
    e.elemSel = {true};
    Polys s(e);
    DynamicGrid<int> idx;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 3, 3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) idx.rows[i][j] = s.pnts.AddNewPoint(V3(i, j, curved ? (i == 1 ? 1 : 0) : 0), 9);
    AddNurbs(s, idx);
    Polys out(e);
    DynamicArray<int> reduced;
    s.ReduceNurbs(out, reduced, Idx({0}), DynamicArray<bool>(), true, true, 0.01, 1e-5);
    if (curved) {
      EXPECT_EQ(reduced.count, 0);
      EXPECT_EQ(out.surfs.count, 0);
      continue;
    }
    ASSERT_EQ(out.surfs.count, 1);
    EXPECT_EQ(reduced.count, 1);
    const FSurf<double>& f = Flat(out, 0);
    ASSERT_EQ(f.loops.count, 1);
    EXPECT_EQ(f.loops.items[0]->segs.count, 4);
    Vec3<double> a, b;
    ASSERT_TRUE(f.CalcNorm(a));
    ASSERT_TRUE(s.surfs.items[0]->CalcNorm(b));
    EXPECT_GT(a.Dot(b), 0.99);
  }
}

TEST(PolysReduceNurbs, ListedOnlyWhenReplaced) {
  // A flat NURBS net whose first row collapses to one point: whatever comes
  // of its outline, a listed surface always has its replacement in out.
  FakeElements e;
  e.elemSel = {true};
  Polys s(e);
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 3, 3);
  const int apex = s.pnts.AddNewPoint(V3(0, 1, 0), 9);
  for (int j = 0; j < 3; ++j) idx.rows[0][j] = apex;
  for (int i = 1; i < 3; ++i)
    for (int j = 0; j < 3; ++j) idx.rows[i][j] = s.pnts.AddNewPoint(V3(i, j, 0), 9);
  AddNurbs(s, idx);
  Polys out(e);
  DynamicArray<int> reduced;
  s.ReduceNurbs(out, reduced, Idx({0}), DynamicArray<bool>(), true, true, 0.01, 1e-5);
  EXPECT_EQ(reduced.count, out.surfs.count);
}

TEST(PolysReduceNurbs, NothingToDo) {
  FakeElements e;
  e.elemSel = {true};
  Polys s(e);
  // A flat surface of collinear points has no normal: it is skipped.
  const std::vector<int> p = AddPoints(s, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)});
  AddFlat(s, 0, {p});
  Polys out(e);
  DynamicArray<int> reduced;
  s.ReduceNurbs(out, reduced, Idx({0}), DynamicArray<bool>(), true, true, 0.01, 1e-5);
  EXPECT_EQ(reduced.count, 0);
  EXPECT_EQ(out.surfs.count, 0);
  // A square with a corner that is not a number is left as it is.
  const std::vector<int> q =
      AddPoints(s, {V3(0, 0, 0), V3(1, 0, 0), V3(std::nan(""), 1, 0), V3(0, 1, 0)});
  AddFlat(s, 0, {q});
  s.ReduceNurbs(out, reduced, Idx({1}), DynamicArray<bool>(), true, true, 0.01, 1e-5);
  EXPECT_EQ(reduced.count, 0);
  EXPECT_EQ(out.surfs.count, 0);
  // An empty list does nothing at all; indices naming no surface are passed
  // over.
  Polys none(e);
  s.ReduceNurbs(none, reduced, DynamicArray<int>(), DynamicArray<bool>(), true, true, 0.01, 1e-5);
  EXPECT_EQ(none.pnts.pnt.count, 0);
  s.ReduceNurbs(none, reduced, Idx({-1, 7}), DynamicArray<bool>(), true, true, 0.01, 1e-5);
  EXPECT_EQ(none.surfs.count, 0);
}

namespace {

// A flat surface that records the level it is asked to subdivide at.
class RecordingFlat : public FSurf<double> {
 public:
  RecordingFlat(const Points<double>& pts, std::vector<int>& levels, bool answer)
      : FSurf<double>(pts), levels_(levels), answer_(answer) {}
  bool SubDivide(Container<Surf<double>>&, Points<double>&, Container<Container<BaseSegment<double>>>& table,
                 const SurfTopo<double, Surf<double>, BaseSegment<double>>& topo, int level, double,
                 int) override {
    EXPECT_EQ(table.count, topo.edges.count);
    levels_.push_back(level);
    return answer_;
  }

 private:
  std::vector<int>& levels_;
  bool answer_;
};

}  // namespace

TEST(PolysReduceNurbs, SubDivideLevels) {
  FakeElements e;
  e.elemSel = {true, false};
  Polys s(e);
  std::vector<int> levels;
  const std::vector<int> p = AddPoints(s, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  for (int k = 0; k < 3; ++k) {
    auto* f = new RecordingFlat(s.pnts, levels, k != 2);
    f->loops.items = MoveItemToCont(f->loops.items, f->loops.count, f->loops.capacity,
                                    new NurbsCurve<double>(s.pnts, Idx(p), true), 1);
    f->elemI = k == 2 ? -1 : k;
    s.surfs.items = MoveItemToCont(s.surfs.items, s.surfs.count, s.surfs.capacity, static_cast<Surf<double>*>(f), 4);
  }
  Polys out(e);
  DynamicArray<int> done;
  s.SubDivideNurbs(out, done, 3, 1e-5);
  // Selected: the level; unselected and new: 1.
  EXPECT_EQ(levels, (std::vector<int>{3, 1, 1}));
  EXPECT_EQ(std::vector<int>(done.begin(), done.end()), (std::vector<int>{0, 1}));

  // The flat surface itself does not subdivide.
  Polys plain(e);
  AddFlat(plain, 0, {AddPoints(plain, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)})});
  done.count = 0;
  plain.SubDivideNurbs(out, done, 3, 1e-5);
  EXPECT_EQ(done.count, 0);
  EXPECT_EQ(out.surfs.count, 0);
}
