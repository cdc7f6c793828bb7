#include "geometry/offsets/FrezeESur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Triangle.h"

namespace {

using V3 = Vec3<double>;
using Key = std::pair<int, int>;  // (state, point index) of a frozen corner

// An object of grid surfaces over shared points.
struct Obj {
  Nurbs<double> n;

  int Pt(const V3& p) { return n.points.AddNewPoint(p, 16); }
  void Add(Element<double>* e) {
    if (e) e->elemI = n.elements.count;
    n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity, e, 4);
  }
  // A NURBS (or Bezier) surface on a grid of point indices.
  void AddGrid(const std::vector<std::vector<int>>& rows, bool bezier = false) {
    DynamicGrid<int> idx;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, static_cast<int>(rows.size()),
                 static_cast<int>(rows[0].size()));
    for (int i = 0; i < idx.nU; ++i)
      for (int j = 0; j < idx.nV; ++j) idx(i, j) = rows[i][j];
    if (bezier) {
      auto* s = new BezierSurface<double>(n.points);
      EXPECT_TRUE(s->AllocGrid(idx));
      Add(s);
    } else {
      auto* s = new NurbsSurface<double>(n.points);
      s->AllocGrid(idx);
      Add(s);
    }
  }
};

// One freeze run as the operation drives it: a freeze object per grid
// surface in its element's slot (densities per element, default d), the
// shared edges, the welding and numbering, then the polygons.
struct Frozen {
  Container<FrezeESur<double>> surfs;
  Container<FEdge<double>> edges;
  Container<Element<double>> out;
  NewPntCnt cnt;
  int maxCnt = 0;

  Frozen(Obj& o, int d, const std::map<int, int>& densities = {}) {
    o.n.AllocPntTopo();
    for (int i = 0; i < o.n.elements.count; ++i) {
      const Element<double>* e = o.n.elements.items[i];
      FrezeESur<double>* f = nullptr;
      if (e && (e->Type() == ElemType_BezierSurface || e->Type() == ElemType_NurbsSurface)) {
        const auto it = densities.find(i);
        f = new FrezeGridESur<double>(*static_cast<const GridSurface<double>*>(e),
                                      it == densities.end() ? d : it->second);
      }
      surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, f, 4);
    }
    FrezeESur<double>::CreateFEdge(edges, surfs, o.n);
    FrezeESur<double>::Merge(cnt, surfs, edges);
    maxCnt = static_cast<int>(FrezeESur<double>::ReserveFreezeOut(surfs));
    for (int i = 0; i < surfs.count; ++i)
      if (surfs.items[i]) surfs.items[i]->CalcFreezeSurfOut(out, o.n.points, maxCnt);
  }
  FrezeGridESur<double>& G(int k) { return *static_cast<FrezeGridESur<double>*>(surfs.items[k]); }
};

// The polygons of a freeze as corner keys, and how their edges are used.
struct Mesh {
  std::vector<std::vector<Key>> polys;
  std::vector<const PRef<double>*> refs;
  int empty = 0, quads = 0, tris = 0;
  std::map<Key, V3> pos;
  bool posAgree = true;  // every reference to one key sits at one place

  explicit Mesh(const Container<Element<double>>& out) {
    for (int i = 0; i < out.count; ++i) {
      const Element<double>* e = out.items[i];
      if (!e) {
        ++empty;
        continue;
      }
      (e->Type() == ElemType_Quad ? quads : tris) += 1;
      std::vector<Key> p;
      for (int k = 0; k < e->EdgCount(0); ++k) {
        PntTopo t;
        e->CalcPT(t, -1, 0, k, 0);
        const PRef<double>& r = e->PC(t);
        const Key key{r.state, r.pnt};
        p.push_back(key);
        const V3 c = r.CalcCp();
        const auto it = pos.find(key);
        if (it == pos.end())
          pos[key] = c;
        else if ((it->second - c).Len() > 1e-12)
          posAgree = false;
      }
      polys.push_back(p);
    }
  }
  // Uses of each undirected and each directed edge.
  std::map<std::pair<Key, Key>, int> Undirected() const {
    std::map<std::pair<Key, Key>, int> m;
    for (const auto& p : polys)
      for (size_t k = 0; k < p.size(); ++k) {
        Key a = p[k], b = p[(k + 1) % p.size()];
        if (b < a) std::swap(a, b);
        ++m[{a, b}];
      }
    return m;
  }
  std::map<std::pair<Key, Key>, int> Directed() const {
    std::map<std::pair<Key, Key>, int> m;
    for (const auto& p : polys)
      for (size_t k = 0; k < p.size(); ++k) ++m[{p[k], p[(k + 1) % p.size()]}];
    return m;
  }
  // {edges used once, edges used twice, edges used more often}.
  std::vector<int> UseCounts() const {
    std::vector<int> c(3, 0);
    for (const auto& [e, n] : Undirected()) ++c[n >= 3 ? 2 : n - 1];
    return c;
  }
  bool Oriented() const {
    for (const auto& [e, n] : Directed())
      if (n != 1) return false;
    return true;
  }
  bool KeysNumbered() const {
    for (const auto& [k, p] : pos)
      if (k.second < 0 || (k.first != 0 && k.first != 3)) return false;
    return true;
  }
};

// The freeze grid positions of every surface before any welding.
std::vector<std::vector<V3>> Samples(const Obj& o, int d) {
  std::vector<std::vector<V3>> all;
  for (int i = 0; i < o.n.elements.count; ++i) {
    const Element<double>* e = o.n.elements.items[i];
    std::vector<V3> v;
    if (e && (e->Type() == ElemType_BezierSurface || e->Type() == ElemType_NurbsSurface)) {
      FrezeGridESur<double> f(*static_cast<const GridSurface<double>*>(e), d);
      for (int a = 0; a < f.grid.nU; ++a)
        for (int b = 0; b < f.grid.nV; ++b) v.push_back(f.grid(a, b).cp);
    }
    all.push_back(v);
  }
  return all;
}

// Welding pairs samples taken at the same place of the shared edge: it
// moves no sample.
void ExpectWeldMovesNothing(Frozen& r, const std::vector<std::vector<V3>>& before) {
  for (int k = 0; k < r.surfs.count; ++k) {
    if (!r.surfs.items[k]) continue;
    const FrezeGridESur<double>& g = r.G(k);
    int i = 0;
    for (int a = 0; a < g.grid.nU; ++a)
      for (int b = 0; b < g.grid.nV; ++b, ++i)
        EXPECT_LT((g.grid(a, b).cp - before[k][i]).Len(), 1e-6) << "surface " << k << " at " << a << "," << b;
  }
}

// Height of a gently curved sheet.
double Bump(double x, double y) { return 0.3 * std::sin(0.7 * x) + 0.2 * y * y; }

// Two sheets side by side along x, each of `rows` control rows by `cols`
// columns; the second starts on the first one's last row. With flipV the
// second sheet's columns run the other way, so its element edge runs over
// the shared points in the first one's sense.
Obj TwoSheets(int rows, int cols, bool flipV, bool bezierB = false) {
  Obj o;
  std::vector<std::vector<int>> a(rows, std::vector<int>(cols)), b(rows, std::vector<int>(cols));
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) a[i][j] = o.Pt(V3(i, j, Bump(i, j)));
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      const int jj = flipV ? cols - 1 - j : j;
      b[i][j] = i == 0 ? a[rows - 1][jj] : o.Pt(V3(rows - 1 + i, jj, Bump(rows - 1 + i, jj)));
    }
  o.AddGrid(a);
  o.AddGrid(b, bezierB);
  return o;
}

TEST(FrezeESur, TwoSheetsSharingACurvedEdgeFreezeOntoTheSamePoints) {
  struct Case {
    const char* what;
    int cols;
    bool flipV, bezierB;
    int density;
  } cases[] = {
      {"neighbour runs the edge the other way", 3, false, false, 2},
      {"neighbour runs the edge the same way", 3, true, false, 2},
      {"density 1", 4, false, false, 1},
      {"density 3, cubic edge", 4, true, false, 3},
      {"a Bezier neighbour", 3, false, true, 2},
      {"straight shared edge: no shared edge record, corners shared", 2, false, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Obj o = TwoSheets(4, c.cols, c.flipV, c.bezierB);
    const auto before = Samples(o, c.density);
    Frozen r(o, c.density);
    const bool curved = c.cols >= 3;
    ASSERT_EQ(r.edges.count, curved ? 1 : 0);
    if (curved) {
      const FEdge<double>& e = *r.edges.items[0];
      EXPECT_EQ(e.index, 0);
      EXPECT_EQ(e.left, (SurfEdgTopo{0, 0, 1, CwAcw_Acw}));
      EXPECT_EQ(e.right.elem, 1);
      EXPECT_EQ(e.right.edg, 3);
      EXPECT_EQ(e.leftSur, r.surfs.items[0]);
      EXPECT_EQ(e.rightSur, r.surfs.items[1]);
      // Both edge maps name the edge; the neighbour's runs against it
      // unless its columns are flipped.
      EXPECT_EQ(r.surfs.items[0]->edgMap[1], (FwdEdgI{0, 0}));
      EXPECT_EQ(r.surfs.items[1]->edgMap[3], (FwdEdgI{0, c.flipV ? 0 : 1}));
      for (int k : {0, 2, 3}) EXPECT_EQ(r.surfs.items[0]->edgMap[k].edge, -1);
    }
    ExpectWeldMovesNothing(r, before);

    // One sheet of P x Q samples: closed inside, the outline used once.
    const int nU = 3 * c.density + 1;
    const int nV = curved ? (c.cols - 1) * c.density + 1 : 2;
    ASSERT_EQ(r.G(0).grid.nU, nU);
    ASSERT_EQ(r.G(1).grid.nV, nV);
    const int P = 2 * nU - 1, Q = nV;
    Mesh m(r.out);
    EXPECT_TRUE(m.posAgree);
    EXPECT_TRUE(m.KeysNumbered());
    EXPECT_EQ(m.empty, 0);
    EXPECT_EQ(m.quads, 2 * (nU - 1) * (nV - 1));
    EXPECT_EQ(static_cast<int>(m.pos.size()), P * Q);
    const int boundary = 2 * (P - 1) + 2 * (Q - 1);
    const int total = P * (Q - 1) + Q * (P - 1);
    EXPECT_EQ(m.UseCounts(), (std::vector<int>{boundary, total - boundary, 0}));
    if (!c.flipV) {
      EXPECT_TRUE(m.Oriented());
    }
    // The bound is the cell count: every cell leaves a slot.
    EXPECT_EQ(r.out.count, r.maxCnt);
  }
}

// A closed box of six faces on a 3 x 3 x 3 lattice, bulged outwards so that
// every edge is curved; faces alternate between NURBS and Bezier surfaces
// and all face outwards.
Obj BulgedBox() {
  Obj o;
  std::map<std::tuple<int, int, int>, int> lattice;
  const auto at = [&](int x, int y, int z) {
    const auto key = std::make_tuple(x, y, z);
    const auto it = lattice.find(key);
    if (it != lattice.end()) return it->second;
    const V3 p(x, y, z);
    const double r2 = p.x * p.x + p.y * p.y + p.z * p.z;
    return lattice[key] = o.Pt(p * (1 + 0.15 * (3 - r2)));
  };
  const int dirs[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int f = 0; f < 6; ++f) {
    const V3 nrm(dirs[f][0], dirs[f][1], dirs[f][2]);
    // U along a, V along b = a x n: then Sv x Su = b x a points along n.
    const V3 a = std::abs(nrm.x) > 0 ? V3(0, 1, 0) : V3(1, 0, 0);
    const V3 b(a.y * nrm.z - a.z * nrm.y, a.z * nrm.x - a.x * nrm.z, a.x * nrm.y - a.y * nrm.x);
    std::vector<std::vector<int>> rows(3, std::vector<int>(3));
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const V3 p = nrm + a * double(i - 1) + b * double(j - 1);
        rows[i][j] = at(int(std::lround(p.x)), int(std::lround(p.y)), int(std::lround(p.z)));
      }
    o.AddGrid(rows, f % 2 == 1);
  }
  return o;
}

TEST(FrezeESur, ClosedBoxFreezesWatertightAndConsistentlyOriented) {
  for (int d : {1, 2, 3}) {
    SCOPED_TRACE(d);
    Obj o = BulgedBox();
    const auto before = Samples(o, d);
    Frozen r(o, d);
    EXPECT_EQ(r.edges.count, 12);
    // Each face edge is in one shared edge record.
    for (int k = 0; k < r.surfs.count; ++k)
      for (const FwdEdgI& e : r.surfs.items[k]->edgMap) EXPECT_GE(e.edge, 0);
    ExpectWeldMovesNothing(r, before);
    Mesh m(r.out);
    EXPECT_TRUE(m.posAgree);
    EXPECT_TRUE(m.KeysNumbered());
    const int cells = 2 * d * 2 * d;
    EXPECT_EQ(m.quads, 6 * cells);
    EXPECT_EQ(m.empty + m.tris, 0);
    // Every edge between exactly two faces, each way once; a sphere's
    // Euler characteristic.
    const auto uses = m.UseCounts();
    EXPECT_EQ(uses[0], 0);
    EXPECT_EQ(uses[2], 0);
    EXPECT_TRUE(m.Oriented());
    const int V = static_cast<int>(m.pos.size()), E = uses[1], F = static_cast<int>(m.polys.size());
    EXPECT_EQ(V - E + F, 2);
    // The eight box corners are the input's own points.
    int old = 0;
    for (const auto& [k, p] : m.pos) old += k.first == 0;
    EXPECT_EQ(old, 8);
    // The new points are numbered from 0 without gaps.
    EXPECT_EQ(r.cnt.count, V - 8);
  }
}

TEST(FrezeESur, UnequalSamplingOnASharedEdgeKeepsEachSidesPoints) {
  // Side A (element 0) sampled more finely than side B, then the other way.
  for (const auto& [da, db] : {std::pair{3, 2}, std::pair{2, 3}, std::pair{1, 4}}) {
    SCOPED_TRACE(testing::Message() << da << " " << db);
    Obj o = TwoSheets(4, 4, false);
    Frozen r(o, 1, {{0, da}, {1, db}});
    ASSERT_EQ(r.edges.count, 1);
    const int nVa = 3 * da + 1, nVb = 3 * db + 1;
    ASSERT_EQ(r.G(0).ElemEdgFPntCount(1), nVa);
    ASSERT_EQ(r.G(1).ElemEdgFPntCount(3), nVb);
    Mesh m(r.out);
    EXPECT_TRUE(m.posAgree);
    EXPECT_TRUE(m.KeysNumbered());
    // Only the two corner points are common to both sides; every other
    // point of each side is its own.
    std::set<Key> ka, kb;
    const ObjectGrid<PntP<double>>& ga = r.G(0).grid;
    const ObjectGrid<PntP<double>>& gb = r.G(1).grid;
    for (int b = 0; b < ga.nV; ++b) ka.insert({ga(ga.nU - 1, b).state, ga(ga.nU - 1, b).pnt});
    for (int b = 0; b < gb.nV; ++b) kb.insert({gb(0, b).state, gb(0, b).pnt});
    std::vector<Key> common;
    for (const Key& k : ka)
      if (kb.count(k)) common.push_back(k);
    ASSERT_EQ(common.size(), 2u);
    for (const Key& k : common) EXPECT_EQ(k.first, 0);
    EXPECT_EQ(static_cast<int>(ka.size()), nVa);
    EXPECT_EQ(static_cast<int>(kb.size()), nVb);
    // The crack: both sides of the shared edge stay open edges.
    const auto uses = m.UseCounts();
    EXPECT_EQ(uses[2], 0);
    int open = 0;
    for (const auto& [e, n] : m.Undirected())
      if (n == 1) ++open;
    const int perA = 2 * (r.G(0).grid.nU - 1) + 2 * (nVa - 1), perB = 2 * (r.G(1).grid.nU - 1) + 2 * (nVb - 1);
    EXPECT_EQ(open, perA + perB);
  }
}

TEST(FrezeESur, DegenerateSurfacesFreezeToNothingWithoutHarmingNeighbours) {
  // Slot 0 a NURBS surface without a net, slot 1 empty, slot 2 a triangle
  // (no freeze object), then two sheets sharing an edge.
  Obj o;
  o.Add(new NurbsSurface<double>(o.n.points));
  o.Add(nullptr);
  const int t0 = o.Pt(V3(9, 9, 0)), t1 = o.Pt(V3(10, 9, 0)), t2 = o.Pt(V3(9, 10, 0));
  o.Add(new Triangle<double>(o.n.points, nullptr, Vec3<int>(t0, t1, t2)));
  Obj two = TwoSheets(4, 3, false);
  // Copy the sheets in over this object's points.
  const int base = o.n.points.pnt.count;
  for (int i = 0; i < two.n.points.pnt.count; ++i) o.Pt(two.n.points.pnt.items[i].pos);
  for (int k = 0; k < 2; ++k) {
    const auto* s = static_cast<const NurbsSurface<double>*>(two.n.elements.items[k]);
    std::vector<std::vector<int>> rows(s->CountU(), std::vector<int>(s->CountV()));
    for (int i = 0; i < s->CountU(); ++i)
      for (int j = 0; j < s->CountV(); ++j) rows[i][j] = base + s->net(i, j).pnt;
    o.AddGrid(rows);
  }

  struct Case {
    const char* what;
    std::map<int, int> densities;
    bool sheetAFrozen, sheetBFrozen;
  } cases[] = {
      {"both sheets", {}, true, true},
      {"density 0 on one sheet", {{3, 0}}, false, true},
      {"negative density on the other", {{4, -2}}, true, false},
      {"a density too large to sample", {{3, 1 << 20}}, false, true},
      {"the largest density", {{4, std::numeric_limits<int>::max()}}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frozen r(o, 2, c.densities);
    EXPECT_EQ(r.surfs.items[0]->CalcFreezeOutMaxCnt(), 0);
    EXPECT_EQ(r.surfs.items[0]->ElemEdgFPntCount(0), 0);
    EXPECT_EQ(r.surfs.items[0]->ElemEdgFPntPM(0, 0, 0, e_Fwd), nullptr);
    EXPECT_EQ(r.surfs.items[1], nullptr);
    EXPECT_EQ(r.surfs.items[2], nullptr);
    EXPECT_EQ(r.edges.count, 1);
    Mesh m(r.out);
    EXPECT_TRUE(m.KeysNumbered());
    const int cells = 6 * 4;
    EXPECT_EQ(m.quads, cells * (c.sheetAFrozen + c.sheetBFrozen));
    EXPECT_EQ(m.empty + m.tris, 0);
  }

  // Queries outside the grid answer nothing.
  Frozen r(o, 2);
  FrezeGridESur<double>& g = r.G(3);
  for (const auto& [e, k] : {std::pair{-1, 0}, std::pair{4, 0}, std::pair{0, -1}, std::pair{0, 7}, std::pair{1, 5}}) {
    SCOPED_TRACE(testing::Message() << e << "/" << k);
    EXPECT_EQ(g.ElemEdgFPntPM(0, e, k, e_Fwd), nullptr);
    EXPECT_EQ(g.ElemEdgFPntPM(0, e, k, e_Rev), nullptr);
  }
  EXPECT_EQ(g.ElemEdgFPntCount(-1), 0);
  EXPECT_NE(g.ElemEdgFPntPM(0, 1, 4, e_Rev), nullptr);
}

TEST(FrezeESur, ANotANumberControlPointSkipsItsSurfaceOnly) {
  Obj o = TwoSheets(4, 3, false);
  // An inner control point of sheet A (not on the shared edge) is lost.
  const int bad = static_cast<const NurbsSurface<double>*>(o.n.elements.items[0])->net(1, 1).pnt;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  o.n.points.pnt.items[bad].pos = V3(nan, 0, 0);
  auto* s = static_cast<NurbsSurface<double>*>(o.n.elements.items[0]);
  s->net(1, 1).ChangeCp(V3(nan, 0, 0));
  Frozen r(o, 2);
  EXPECT_EQ(r.surfs.items[0]->CalcFreezeOutMaxCnt(), 0);
  Mesh m(r.out);
  EXPECT_EQ(m.quads, 6 * 4);
  EXPECT_TRUE(m.KeysNumbered());
  for (const auto& [k, p] : m.pos) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  // The neighbour numbered all its own points along the edge.
  for (int b = 0; b < r.G(1).grid.nV; ++b) EXPECT_GE(r.G(1).grid(0, b).pnt, 0);
}

TEST(FrezeESur, SamplingSideBySideGivesTheSameGridsAsOneByOne) {
  // Ten surfaces of different sizes and densities (enough for several
  // threads), one with a control point that is not a number, and a slot
  // without a freeze object.
  Obj o;
  for (int k = 0; k < 10; ++k) {
    const int rows = 2 + k % 4, cols = 3 + k % 3;
    std::vector<std::vector<int>> g(rows, std::vector<int>(cols));
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < cols; ++j) g[i][j] = o.Pt(V3(10.0 * k + i, j, 0.1 * ((i * j + k) % 5)));
    o.AddGrid(g, k == 1);
  }
  auto* bad = static_cast<NurbsSurface<double>*>(o.n.elements.items[6]);
  bad->net(1, 1).ChangeCp(V3(std::numeric_limits<double>::quiet_NaN(), 0, 0));
  Container<FrezeESur<double>> one, many;
  for (int k = 0; k < o.n.elements.count; ++k) {
    const auto& g = *static_cast<const GridSurface<double>*>(o.n.elements.items[k]);
    const int d = 1 + k % 5;
    FrezeESur<double>* a = k == 8 ? nullptr : new FrezeGridESur<double>(g, d);
    FrezeESur<double>* b = k == 8 ? nullptr : new FrezeGridESur<double>(g, d, false);
    one.items = MoveItemToCont(one.items, one.count, one.capacity, a, 16);
    many.items = MoveItemToCont(many.items, many.count, many.capacity, b, 16);
  }
  // The bound known before sampling (the polygons' room is taken from it
  // while the samples are taken) is the cells the samples make, or more
  // where sampling fails.
  std::vector<int> planned;
  for (int k = 0; k < many.count; ++k) planned.push_back(many.items[k] ? many.items[k]->CalcFreezeOutMaxCnt() : 0);
  FrezeESur<double>::SampleAll(many);
  FrezeESur<double>::SampleAll(many);  // a second call samples nothing again
  for (int k = 0; k < one.count; ++k) {
    SCOPED_TRACE(k);
    if (k == 8) {
      EXPECT_EQ(many.items[k], nullptr);
      continue;
    }
    const auto& a = static_cast<FrezeGridESur<double>*>(one.items[k])->grid;
    const auto& b = static_cast<FrezeGridESur<double>*>(many.items[k])->grid;
    ASSERT_EQ(a.nU, b.nU);
    ASSERT_EQ(a.nV, b.nV);
    if (k == 6) {
      EXPECT_EQ(a.nU, 0);
    }
    for (int i = 0; i < a.nU; ++i) {
      for (int j = 0; j < a.nV; ++j) {
        EXPECT_EQ(a(i, j).pnt, b(i, j).pnt);
        EXPECT_EQ(a(i, j).state, b(i, j).state);
        EXPECT_EQ(a(i, j).cp.x, b(i, j).cp.x);
        EXPECT_EQ(a(i, j).cp.y, b(i, j).cp.y);
        EXPECT_EQ(a(i, j).cp.z, b(i, j).cp.z);
      }
    }
    EXPECT_EQ(one.items[k]->CalcFreezeOutMaxCnt(), many.items[k]->CalcFreezeOutMaxCnt());
    if (k == 6)
      EXPECT_GT(planned[k], 0);
    else
      EXPECT_EQ(planned[k], many.items[k]->CalcFreezeOutMaxCnt());
  }
  // Densities the freeze refuses plan nothing either.
  const auto& g2 = *static_cast<const GridSurface<double>*>(o.n.elements.items[2]);  // 4 x 5 points
  for (const int d : {0, -2, 1 << 20}) {
    SCOPED_TRACE(d);
    FrezeGridESur<double> f(g2, d, false);
    EXPECT_EQ(f.CalcFreezeOutMaxCnt(), 0);
    f.Sample();
    EXPECT_EQ(f.grid.nU, 0);
  }
}

// A tube around z: `around` distinct control rows on a circle (closed in
// U), columns at the listed heights. With reverse the rows run round the
// other way, starting so that the shared ring is met in the same sense.
std::vector<std::vector<int>> TubeRows(Obj& o, std::vector<int>& ring, int around, const std::vector<double>& zs,
                                       bool reverse, int deg) {
  const int n = around;
  std::vector<std::vector<int>> rows(n + 1, std::vector<int>(zs.size()));
  for (size_t j = 0; j < zs.size(); ++j) {
    for (int i = 0; i < n; ++i) {
      const int src = reverse ? ((deg - 1 - i) % n + n) % n : i;
      if (j == 0 && !ring.empty()) {
        rows[i][j] = ring[src];
        continue;
      }
      const double a = 2 * M_PI * src / n;
      const double r = 1 + 0.2 * std::cos(3 * a) + 0.1 * zs[j];
      rows[i][j] = o.Pt(V3(r * std::cos(a), r * std::sin(a), zs[j]));
    }
    rows[n][j] = rows[0][j];
  }
  return rows;
}

TEST(FrezeESur, ClosedTubesWrapAndWeldAlongTheirSharedRing) {
  struct Case {
    const char* what;
    bool reverse;
    int density;
  } cases[] = {
      {"second tube continues the first", false, 1},
      {"second tube continues the first, density 3", false, 3},
      {"second tube runs round the other way", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Obj o;
    const int around = 6, deg = 3;
    std::vector<int> none;
    const auto a = TubeRows(o, none, around, {0, 0.5, 1}, false, deg);
    std::vector<int> top;
    for (int i = 0; i < around; ++i) top.push_back(a[i][2]);
    const auto b = TubeRows(o, top, around, {1, 1.5, 2}, c.reverse, deg);
    o.AddGrid(a);
    o.AddGrid(b);
    const auto* sa = static_cast<const GridSurface<double>*>(o.n.elements.items[0]);
    ASSERT_TRUE(sa->closedU);
    ASSERT_EQ(sa->DegU(), deg);
    const auto before = Samples(o, c.density);
    const FrezeGridESur<double> unsampled(*sa, c.density, false);
    const int planned = unsampled.CalcFreezeOutMaxCnt();
    Frozen r(o, c.density);
    ASSERT_EQ(r.edges.count, 1);
    ExpectWeldMovesNothing(r, before);
    const int nU = r.G(0).grid.nU, nV = r.G(0).grid.nV;
    ASSERT_EQ(nU, around * c.density);
    Mesh m(r.out);
    EXPECT_TRUE(m.posAgree);
    // Each tube wraps: nU cells round, nV - 1 along.
    EXPECT_EQ(m.quads, 2 * nU * (nV - 1));
    EXPECT_EQ(planned, nU * (nV - 1));
    EXPECT_EQ(r.out.count, r.maxCnt);
    // One tube of nU x (2 nV - 1) samples, open only at its two end rings.
    EXPECT_EQ(static_cast<int>(m.pos.size()), nU * (2 * nV - 1));
    const auto uses = m.UseCounts();
    EXPECT_EQ(uses[0], 2 * nU);
    EXPECT_EQ(uses[2], 0);
    if (!c.reverse) {
      EXPECT_TRUE(m.Oriented());
    }
  }
}

TEST(FrezeESur, CollapsedCellsBecomeTrianglesOrLeaveAnEmptySlot) {
  struct Case {
    const char* what;
    int rows, cols;
    bool collapseRow0, collapseCol0;
    int density;
    int quads, tris, empty;
  } cases[] = {
      {"two control rows: one row of cells whatever the density", 2, 3, false, false, 3, 6, 0, 0},
      {"a collapsed edge gives a fan of triangles", 3, 3, true, false, 2, 12, 4, 0},
      {"two collapsed edges meeting: their corner cell is empty", 3, 3, true, true, 2, 9, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Obj o;
    const int apex = o.Pt(V3(0, 0, 1));
    std::vector<std::vector<int>> rows(c.rows, std::vector<int>(c.cols));
    for (int i = 0; i < c.rows; ++i)
      for (int j = 0; j < c.cols; ++j)
        rows[i][j] = (i == 0 && c.collapseRow0) || (j == 0 && c.collapseCol0) ? apex : o.Pt(V3(i, j, 0.1 * i * j));
    o.AddGrid(rows);
    Frozen r(o, c.density);
    EXPECT_EQ(r.edges.count, 0);
    Mesh m(r.out);
    EXPECT_EQ(m.quads, c.quads);
    EXPECT_EQ(m.tris, c.tris);
    EXPECT_EQ(m.empty, c.empty);
    EXPECT_EQ(r.out.count, c.quads + c.tris + c.empty);
    // The bound is the cell count: every cell leaves a slot.
    EXPECT_EQ(r.out.count, r.maxCnt);
    // Triangles use the apex once and two distinct other points.
    for (const auto& p : m.polys) {
      std::set<Key> distinct(p.begin(), p.end());
      EXPECT_EQ(distinct.size(), p.size());
    }
  }
}

TEST(FrezeESur, FloatFreezesLikeDouble) {
  Nurbs<float> n;
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) idx(i, j) = n.points.AddNewPoint(Vec3<float>(i, j, 0.1f * i * j), 9);
  auto* s = new NurbsSurface<float>(n.points);
  s->AllocGrid(idx);
  s->elemI = 0;
  n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity,
                                    static_cast<Element<float>*>(s), 1);
  n.AllocPntTopo();
  Container<FrezeESur<float>> surfs;
  surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity,
                               static_cast<FrezeESur<float>*>(new FrezeGridESur<float>(*s, 2)), 1);
  Container<FEdge<float>> edges;
  NewPntCnt cnt;
  FrezeESur<float>::CreateFEdge(edges, surfs, n);
  FrezeESur<float>::Merge(cnt, surfs, edges);
  Container<Element<float>> out;
  surfs.items[0]->CalcFreezeSurfOut(out, n.points, 4);
  EXPECT_EQ(edges.count, 0);
  EXPECT_EQ(out.count, 16);
  EXPECT_EQ(cnt.count, 25 - 4);
}

}  // namespace

namespace {

TEST(FEdge, AllocMarksBothSidesReversedWhereTheirSenseDiffers) {
  Obj o = TwoSheets(4, 3, false);
  const auto* a = static_cast<const GridSurface<double>*>(o.n.elements.items[0]);
  const auto* b = static_cast<const GridSurface<double>*>(o.n.elements.items[1]);
  struct Case {
    std::int32_t dirA, dirB;
    FwdEdgI wantA, wantB;
  } cases[] = {
      {CwAcw_Acw, CwAcw_Cw, {7, 0}, {7, 1}},
      {CwAcw_Cw, CwAcw_Acw, {7, 1}, {7, 0}},
      {-1, -1, {7, 0}, {7, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dirA << " " << c.dirB);
    FrezeGridESur<double> fa(*a, 1), fb(*b, 1);
    FEdge<double> e;
    e.Alloc(SurfEdgTopo{0, 0, 1, c.dirA}, SurfEdgTopo{1, 0, 3, c.dirB}, fa, fb, 7);
    EXPECT_EQ(e.index, 7);
    EXPECT_EQ(e.leftSur, &fa);
    EXPECT_EQ(e.rightSur, &fb);
    EXPECT_EQ(fa.edgMap[1], c.wantA);
    EXPECT_EQ(fb.edgMap[3], c.wantB);
  }
  // A side naming an edge its surface lacks marks nothing.
  FrezeGridESur<double> fa(*a, 1), fb(*b, 1);
  FEdge<double> e;
  e.Alloc(SurfEdgTopo{0, 0, 4, 1}, SurfEdgTopo{1, 2, 0, 1}, fa, fb, 3);
  for (const FwdEdgI& f : fa.edgMap) EXPECT_EQ(f, FwdEdgI());
  for (const FwdEdgI& f : fb.edgMap) EXPECT_EQ(f, FwdEdgI());
}

TEST(FEdge, MergePassesOverEdgesWithoutBothFreezeSides) {
  Obj o = TwoSheets(4, 3, false);
  o.n.AllocPntTopo();
  Container<FrezeESur<double>> surfs;
  for (int k = 0; k < 2; ++k)
    surfs.items = MoveItemToCont(
        surfs.items, surfs.count, surfs.capacity,
        static_cast<FrezeESur<double>*>(
            new FrezeGridESur<double>(*static_cast<const GridSurface<double>*>(o.n.elements.items[k]), 2)),
        2);
  Container<FEdge<double>> edges;
  // A record with one side missing, one naming no edge, and an empty slot.
  auto* half = new FEdge<double>();
  half->left = SurfEdgTopo{0, 0, 1, 1};
  half->leftSur = surfs.items[0];
  auto* bad = new FEdge<double>();
  bad->Alloc(SurfEdgTopo{0, 0, 9, 1}, SurfEdgTopo{1, 0, -2, 1}, *surfs.items[0], *surfs.items[1], 1);
  for (FEdge<double>* e : {half, bad, static_cast<FEdge<double>*>(nullptr)})
    edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, e, 3);
  NewPntCnt cnt;
  FrezeESur<double>::Merge(cnt, surfs, edges);
  // Nothing welded: every point numbered by its own surface.
  const auto& ga = static_cast<FrezeGridESur<double>*>(surfs.items[0])->grid;
  const auto& gb = static_cast<FrezeGridESur<double>*>(surfs.items[1])->grid;
  EXPECT_EQ(cnt.count, ga.nU * ga.nV - 4 + gb.nU * gb.nV - 4);
}

}  // namespace
