#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/mesh/UVMapsImpl.h"

// The maps only ask a set for its polygon slots and corner positions, so a
// small stand-in set keeps these tests apart from the polygon code.
namespace {

struct StandInPol {};
struct StandInSet;
using Map = UVMap<StandInSet, StandInPol, double>;
using Maps = UVMaps<Map, StandInSet, StandInPol>;
using UvList = VectorArray<Vec2<double>, double>;

struct StandInSet {
  std::vector<std::vector<Vec3<double>>> pols;  // an empty polygon stands for an empty slot
  Maps uvMaps;
};

int UvPolCount(const StandInSet& s) { return static_cast<int>(s.pols.size()); }
int UvPolCorners(const StandInSet& s, int i) {
  if (i < 0 || i >= UvPolCount(s) || s.pols[i].empty()) return -1;
  return static_cast<int>(s.pols[i].size());
}
Vec3<double> UvPolCorner(const StandInSet& s, int i, int k) { return s.pols[i][k]; }

DynamicArray<int> Ints(std::initializer_list<int> v) {
  DynamicArray<int> a;
  for (int x : v) a.Add(x, 4);
  return a;
}

std::vector<int> Entries(const Map& m, int i) {
  const DynamicArray<int>* l = m.List(i);
  if (!l) return {-99};  // an empty slot
  return std::vector<int>(l->begin(), l->end());
}

std::vector<std::string> Names(const Maps& maps) {
  std::vector<std::string> out;
  for (int j = 0; j < maps.count; ++j) out.push_back(maps.items[j]->name.Text());
  return out;
}

// A map with values 0..n-1 at (v, v) and the given lists.
Map* MakeMap(const char* name, int nValues, std::initializer_list<std::initializer_list<int>> lists) {
  Map* m = new Map(name);
  for (int v = 0; v < nValues; ++v) m->values.Add(Vec2<double>(v, v), 4);
  for (auto l : lists) *m->pols.AddEmptyM(4) = Ints(l);
  return m;
}

void Append(Maps& maps, Map* m) { maps.items = MoveItemToCont(maps.items, maps.count, maps.capacity, m, 4); }

}  // namespace

TEST(UVMaps, UnifyPutsOtherNamesFirstAndAddsMissingMapsWithEmptyLists) {
  Maps mine, other;
  Append(mine, MakeMap("b", 1, {{0}, {0}}));
  Append(mine, MakeMap("c", 0, {{}, {}}));
  other.AddEmptyMap("a", 0);
  other.AddEmptyMap("b", 0);

  ASSERT_TRUE(mine.Unify(other, 2));
  EXPECT_EQ(Names(mine), (std::vector<std::string>{"a", "b", "c"}));
  // The new map has one empty list per existing polygon; "b" kept its data.
  ASSERT_EQ(mine.items[0]->pols.count, 2);
  EXPECT_EQ(Entries(*mine.items[0], 0), std::vector<int>{});
  EXPECT_EQ(Entries(*mine.items[1], 1), std::vector<int>{0});

  Maps empty;
  EXPECT_FALSE(mine.Unify(empty, 2));
  EXPECT_EQ(Names(mine), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(UVMaps, AppendingAllListsShiftsIndicesAndKeepsMissingCornersAndSlots) {
  Map* target = MakeMap("m", 2, {{0, 1}});
  Map* src = MakeMap("m", 3, {{2, -1, 0}});
  src->pols.items = MoveItemToCont(src->pols.items, src->pols.count, src->pols.capacity, nullptr, 4);
  target->AddUvPolysExt(*src);
  EXPECT_EQ(target->values.count, 5);
  EXPECT_EQ(Entries(*target, 1), (std::vector<int>{4, -1, 2}));
  EXPECT_EQ(Entries(*target, 2), std::vector<int>{-99});
  delete target;
  delete src;
}

TEST(UVMaps, AppendingAMapToItselfDoublesItsLists) {
  std::unique_ptr<Map> m(MakeMap("m", 2, {{0, 1}, {1, -1}}));
  m->AddUvPolysExt(*m);
  EXPECT_EQ(m->values.count, 4);
  EXPECT_EQ(Entries(*m, 3), (std::vector<int>{3, -1}));
  m->AddUvPolysExt(*m, Ints({0}));
  EXPECT_EQ(Entries(*m, 4), (std::vector<int>{4, 5}));
}

TEST(UVMaps, AppendingListedListsCopiesEachUsedValueOnce) {
  Map target("m");
  std::unique_ptr<Map> src(MakeMap("m", 4, {{0, 1, 3}, {3, 2}, {1}}));
  target.AddUvPolysExt(*src, Ints({1, 0, 7}));
  // Polygon 1 uses 3 and 2, polygon 0 then 0, 1 and 3 again: four values.
  ASSERT_EQ(target.values.count, 4);
  EXPECT_EQ(Entries(target, 0), (std::vector<int>{0, 1}));
  EXPECT_EQ(Entries(target, 1), (std::vector<int>{2, 3, 0}));
  EXPECT_EQ(target.values.items[0].x, 3.0);
  // A listed polygon that does not exist still gets its (empty) list.
  EXPECT_EQ(Entries(target, 2), std::vector<int>{});
}

TEST(UVMaps, PerPolygonEditsOfEveryMap) {
  struct Case {
    const char* what;
    void (*edit)(Maps&);
    std::vector<int> expect;
  };
  const Case cases[] = {
      {"shift by 1", [](Maps& m) { m.ShiftPolygonUV(0, 1); }, {3, 0, 1, 2}},
      {"shift by -1", [](Maps& m) { m.ShiftPolygonUV(0, -1); }, {1, 2, 3, 0}},
      {"shift by 5", [](Maps& m) { m.ShiftPolygonUV(0, 5); }, {3, 0, 1, 2}},
      {"flip keeps entry 0", [](Maps& m) { m.FlipPolygonUV(0); }, {0, 3, 2, 1}},
      {"delete positions one after the other", [](Maps& m) { m.DeletePolPntIUV(0, Ints({0, 0, 9})); }, {2, 3}},
      {"reposition", [](Maps& m) { m.RepositionUVPolPnt(0, Ints({2, 2, 0, 8})); }, {2, 2, 0, -1}},
      {"beyond the slots", [](Maps& m) { m.FlipPolygonUV(5); m.ShiftPolygonUV(-1, 1); m.SetPolNull(7); },
       {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Maps maps;
    Append(maps, MakeMap("a", 4, {{0, 1, 2, 3}}));
    Append(maps, MakeMap("b", 4, {{0, 1, 2, 3}}));
    c.edit(maps);
    EXPECT_EQ(Entries(*maps.items[0], 0), c.expect);
    EXPECT_EQ(Entries(*maps.items[1], 0), c.expect);
  }
}

TEST(UVMaps, RemovedPolygonsLeaveSlotsUntilShrunk) {
  Maps maps;
  Append(maps, MakeMap("a", 1, {{0}, {0, 0}, {}}));
  maps.SetPolNull(1);
  EXPECT_EQ(Entries(*maps.items[0], 1), std::vector<int>{-99});
  EXPECT_EQ(maps.items[0]->pols.count, 3);
  maps.ShrinkNullPolys();
  ASSERT_EQ(maps.items[0]->pols.count, 2);
  EXPECT_EQ(Entries(*maps.items[0], 1), std::vector<int>{});
}

TEST(UVMaps, NewPolygonListsFromOtherMaps) {
  Maps other;
  Append(other, MakeMap("a", 3, {{2, -1, 1}}));
  Maps maps;
  Append(maps, MakeMap("a", 0, {}));
  Append(maps, MakeMap("b", 0, {}));

  // Polygon 0 of other: fresh values in map a; map b (beyond other) -1s.
  maps.AddUVPol_pntext(0, 1, other);
  EXPECT_EQ(Entries(*maps.items[0], 0), (std::vector<int>{0, -1, 1}));
  EXPECT_EQ(maps.items[0]->values.items[0].x, 2.0);
  EXPECT_EQ(Entries(*maps.items[1], 0), (std::vector<int>{-1, -1, -1}));

  // A polygon other lacks still gets a list in every map, so lists keep
  // following polygons by index.
  maps.AddUVPol_pntext(9, 1, other);
  EXPECT_EQ(maps.items[0]->pols.count, 2);
  EXPECT_EQ(maps.items[1]->pols.count, 2);

  // Per-point values: entry k from values[j][indices[k]]; a bad index is -1.
  Container<UvList> values;
  UvList* v0 = values.AddEmptyM(1);
  v0->Add(Vec2<double>(5, 6), 2);
  v0->Add(Vec2<double>(7, 8), 2);
  maps.AddUVPol_pntUVext(values, Ints({1, 0, 4}), 1, 0, other);
  EXPECT_EQ(Entries(*maps.items[0], 2), (std::vector<int>{2, 3, -1}));
  EXPECT_EQ(maps.items[0]->values.items[2].x, 7.0);
  EXPECT_EQ(Entries(*maps.items[1], 2), (std::vector<int>{-1, -1, -1}));

  // A copy of polygon 0 and a pick of its corners.
  maps.AddUvPol(0, 1);
  EXPECT_EQ(Entries(*maps.items[0], 3), Entries(*maps.items[0], 0));
  const int pos[] = {2, 0, 6};
  maps.AddUVPol_oldpolpnt(0, pos, 3, 1);
  EXPECT_EQ(Entries(*maps.items[0], 4), (std::vector<int>{1, 0, -1}));
}

// A skew V reference loses its part along U; a frame without U keeps it.
TEST(UVMaps, PlanarFrameMadeSquare) {
  struct Case {
    const char* name;
    Vec3<double> origin, pu, pv, want;
  };
  const Case cases[] = {
      {"skew", {1, 0, 0}, {3, 0, 0}, {4, 2, 1}, {1, 2, 1}},
      {"already square", {0, 0, 0}, {0, 0, 5}, {0, 3, 0}, {0, 3, 0}},
      {"behind the origin", {0, 0, 0}, {2, 2, 0}, {-3, 1, 0}, {-2, 2, 0}},
      {"no U direction", {1, 1, 1}, {1, 1, 1}, {7, 8, 9}, {7, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlanarUVCS<double> frame{c.origin, c.pu, c.pv, 0};
    frame.FixVpnt();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(frame.pv[k], c.want[k], 1e-12);
    EXPECT_EQ(frame.origin, c.origin);
    EXPECT_EQ(frame.pu, c.pu);
  }
}

TEST(UVMaps, PlanarMappingDividesByTheAxisLengthsOrTheWorldSizes) {
  StandInSet set;
  set.pols = {{{1, 0, 0}, {3, 0, 0}, {3, 4, 0}}};
  Map m("m");
  m.AddEmptyUVPolys(set);
  PlanarUVCS<double> frame{{1, 0, 0}, {3, 0, 0}, {1, 8, 0}, 0};
  st_UV_OPTIONS opt;
  ASSERT_TRUE(m.MapPlanar(frame, set, opt));
  Vec2<double> uv;
  ASSERT_TRUE(m.CornerUv(uv, 0, 2));
  EXPECT_DOUBLE_EQ(uv.x, 1.0);  // 2 / |U point - origin|
  EXPECT_DOUBLE_EQ(uv.y, 0.5);  // 4 / 8

  opt.RealWorld = 1;
  opt.SizeU = 0.5;
  opt.SizeV = 2;
  ASSERT_TRUE(m.MapPlanar(frame, set, opt));
  ASSERT_TRUE(m.CornerUv(uv, 0, 2));
  EXPECT_DOUBLE_EQ(uv.x, 4.0);
  EXPECT_DOUBLE_EQ(uv.y, 2.0);
  EXPECT_EQ(m.values.count, 6);  // every mapping adds fresh values
}

TEST(UVMaps, PlanarMappingWithoutAScaleMapsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    int realWorld;
    double su, sv;
    Vec3<double> pu;
    int pol;
  };
  const Case cases[] = {
      {"world size U of 0", 1, 0, 1, {2, 0, 0}, 0},
      {"world size below 1e-5", 1, 1, 9e-6, {2, 0, 0}, 0},
      {"world size NaN", 1, nan, 1, {2, 0, 0}, 0},
      {"U point on the origin", 0, 1, 1, {0, 0, 0}, 0},
      {"U point NaN", 0, 1, 1, {nan, 0, 0}, 0},
      {"no polygon", 0, 1, 1, {2, 0, 0}, -1},
      {"a polygon beyond the set", 0, 1, 1, {2, 0, 0}, 3},
  };
  StandInSet set;
  set.pols = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Map m("m");
    m.AddEmptyUVPolys(set);
    st_UV_OPTIONS opt;
    opt.RealWorld = c.realWorld;
    opt.SizeU = c.su;
    opt.SizeV = c.sv;
    EXPECT_FALSE(m.MapPlanar(PlanarUVCS<double>{{0, 0, 0}, c.pu, {0, 1, 0}, c.pol}, set, opt));
    EXPECT_EQ(Entries(m, 0), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(m.values.count, 0);
  }
  // A list that does not match the polygon's corners is not written past.
  Map m("m");
  m.AddEmptyUVPol(2, 1);
  EXPECT_FALSE(m.MapPlanar(PlanarUVCS<double>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0}, set, st_UV_OPTIONS{}));
}

TEST(UVMaps, EvaluationAlongEdgesAndInsidePolygons) {
  Maps maps;
  Map* m = new Map("m");
  m->values.Add(Vec2<double>(0, 0), 4);
  m->values.Add(Vec2<double>(1, 0), 4);
  m->values.Add(Vec2<double>(1, 1), 4);
  *m->pols.AddEmptyM(2) = Ints({0, 1, 2, -1});
  *m->pols.AddEmptyM(2) = Ints({});
  Append(maps, m);

  Container<UvList> out;
  out.AddEmptyM(1)->ReAlloc(2);
  out.items[0]->items[0] = Vec2<double>(9, 9);
  out.items[0]->items[1] = Vec2<double>(9, 9);

  // t is taken in single precision.
  maps.EvalOnPolEdg(out, 0, 0, 0, 0.1);
  EXPECT_EQ(out.items[0]->items[0].x, static_cast<double>(0.1f));
  // The edge into a corner without a value reads (0, 0).
  maps.EvalOnPolEdg(out, 0, 0, 2, 0.5);
  EXPECT_EQ(out.items[0]->items[0].x, 0.0);
  // A polygon without UVs and an out slot beyond its array leave out alone.
  maps.EvalOnPolEdg(out, 1, 1, 0, 0.5);
  maps.EvalPnt(out, 7, 0, 0);
  EXPECT_EQ(out.items[0]->items[1].x, 9.0);
  maps.EvalPnt(out, 1, 0, 2);
  EXPECT_EQ(out.items[0]->items[1].y, 1.0);

  // Only the first three 2-D corners count: a point in the other half of
  // a unit square is extrapolated from that triangle.
  UvList square;
  square.Add(Vec2<double>(0, 0), 4);
  square.Add(Vec2<double>(1, 0), 4);
  square.Add(Vec2<double>(2, 2), 4);  // a skewed third corner
  square.Add(Vec2<double>(0, 1), 4);
  maps.EvalInsidePol(out, 0, 0, square, Vec2<double>(0, 1));
  Vec2<double> want;
  const int corners[] = {0, 1, 2};
  ASSERT_TRUE(m->InterpolatePolInPnt(want, 0, Vec2<double>(0, 1), corners, square.items));
  EXPECT_DOUBLE_EQ(out.items[0]->items[0].x, want.x);
  EXPECT_DOUBLE_EQ(want.x, -0.5);
  EXPECT_DOUBLE_EQ(want.y, 0.5);

  // Three collinear corners give no weights.
  UvList line;
  line.Add(Vec2<double>(0, 0), 4);
  line.Add(Vec2<double>(1, 1), 4);
  line.Add(Vec2<double>(2, 2), 4);
  Vec2<double> uv(5, 5);
  EXPECT_FALSE(m->InterpolatePolInPnt(uv, 0, Vec2<double>(0.5, 0.5), corners, line.items));
  EXPECT_EQ(uv.x, 0.0);
  maps.EvalInsidePol(out, 0, 0, line, Vec2<double>(0.5, 0.5));
  EXPECT_EQ(out.items[0]->items[0].x, 0.0);
}

TEST(UVMaps, FindMapTellsANullNameFromTheEmptyOne) {
  Maps maps;
  EXPECT_EQ(maps.FindMap(""), -1);
  Append(maps, MakeMap("Texture", 0, {}));
  Append(maps, nullptr);
  Append(maps, MakeMap("", 0, {}));
  Append(maps, new Map());  // never named
  EXPECT_EQ(maps.FindMap(nullptr), -1);
  EXPECT_EQ(maps.FindMap(""), 2);
  EXPECT_EQ(maps.FindMap("Texture"), 0);
  EXPECT_EQ(maps.FindMap("texture"), -1);
  maps.items[2]->name.SetString("Other");
  EXPECT_EQ(maps.FindMap(""), 3);
}

TEST(UVMaps, UsedValuesOfSomePolygonsInOrderOfFirstUse) {
  // Polygon 2 holds stale indices past the values and polygon 3 has no list.
  std::unique_ptr<Map> m(MakeMap("m", 5, {{0, 1, 2}, {2, 1, 3}, {-1, 7, 4, -5}, {-1, -1}}));
  m->pols.items = MoveItemToCont(m->pols.items, m->pols.count, m->pols.capacity,
                                 static_cast<DynamicArray<int>*>(nullptr), 4);
  struct Case {
    const char* what;
    std::initializer_list<int> pols;
    std::vector<int> used;
  };
  const Case cases[] = {
      {"two polygons sharing values", {0, 1}, {0, 1, 2, 3}},
      {"the other order", {1, 0}, {2, 1, 3, 0}},
      {"a polygon listed twice", {1, 1}, {2, 1, 3}},
      {"only -1 entries", {3}, {}},
      {"indices outside the values and polygons outside the lists", {2, 4, 9, -1}, {4}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DynamicArray<int> used;
    DynamicArray<bool> mark;
    m->CalcObjUv(used, mark, Ints(c.pols));
    EXPECT_EQ(std::vector<int>(used.begin(), used.end()), c.used);
    EXPECT_GE(mark.count, 5);
  }
  // Scratch marks left set by an earlier call do not hide values.
  DynamicArray<int> used;
  DynamicArray<bool> mark;
  m->CalcObjUv(used, mark, Ints({0}));
  used.Reset();
  m->CalcObjUv(used, mark, Ints({1}));
  EXPECT_EQ(std::vector<int>(used.begin(), used.end()), (std::vector<int>{2, 1, 3}));
}

TEST(UVMaps, ResetUnusedDeletesMapsWithoutValues) {
  Maps maps;
  Append(maps, MakeMap("a", 0, {{}, {}}));
  Append(maps, MakeMap("b", 5, {{0, 1}, {}}));
  Append(maps, nullptr);
  Append(maps, MakeMap("c", 0, {}));
  Append(maps, MakeMap("d", 1, {}));
  maps.ResetUnused();
  EXPECT_EQ(Names(maps), (std::vector<std::string>{"b", "d"}));
  EXPECT_EQ(Entries(*maps.items[0], 0), (std::vector<int>{0, 1}));
}
