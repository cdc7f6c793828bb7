// The polygon offset engine: splits of shared edges from every side,
// carried across strips of NURBS patches, the chunks handed to each side,
// and the driver, run with a recording offset polygon.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/curves/CGroups.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/offsets/OffsetSegLegacy.h"
#include "geometry/surfaces/Remap.h"
#include "tools/legacy/OPol.h"
#include "tools/legacy/SMesh.h"
#include "tools/legacy/SMesh_testutil.h"

namespace {

using namespace smesh_test;
constexpr double kTol = 1e-6;

// The parameter of a straight side at the point whose coordinate c (0 x,
// 1 y, 2 z) is v.
double ParamAt(const BaseSegment<double>& s, int c, double v) {
  V3 a, b;
  s.CalcPnt(a, s.StartT());
  s.CalcPnt(b, s.EndT());
  const double f = (v - a[c]) / (b[c] - a[c]);
  return s.StartT() + f * (s.EndT() - s.StartT());
}

// The point of split k of a shared edge.
V3 CutPoint(const ShaEdg& e, int k) {
  const BaseSegment<double>& s = *e.seg;
  V3 p;
  s.CalcPnt(p, s.StartT() + e.cuts.items[k]->t * (s.EndT() - s.StartT()));
  return p;
}

// The corner of pol whose side runs between model points a and b.
SPnt* SideCorner(const SPol* pol, int a, int b) {
  for (int i = 0; i < pol->pnts.count; ++i)
    for (int k = 0; k < pol->pnts.items[i]->count; ++k) {
      SPnt* c = pol->pnts.items[i]->items[k];
      const BaseSegment<double>* s = c->Seg();
      if (!s) continue;
      const int p = s->Pnt(0), q = s->Pnt(s->Count() - 1);
      if ((p == a && q == b) || (p == b && q == a)) return c;
    }
  return nullptr;
}

// ------------------------------------------------ recording offset polygon

// What the recording offsets do: each split {corner, parameter, source}
// is made in CutSharedEdges; every call is written to the log.
struct Plan {
  struct Split {
    SPnt* corner;
    double t;
    const SPnt* source;
  };
  std::vector<std::pair<const SPol*, Split>> splits;
  std::vector<std::string> log;
  std::vector<SSlave<UniCut<double>>> made;
};
Plan* plan = nullptr;

class RecOPol : public OPol {
 public:
  using OPol::OPol;
  void CutSharedEdges(double tol) override {
    plan->log.push_back("cut");
    for (auto& [pol, s] : plan->splits)
      if (pol == this->pol) plan->made.push_back(AddShaEdgUCut(s.t, OPolSrcObj(s.source), *s.corner, tol));
  }
  void Divide(Remap<double>&, double) override {
    // The shared edges are split before any polygon divides.
    int chunks = 0;
    for (int k = 0; k < pol->pnts.items[0]->count; ++k) {
      const SEdg* e = pol->pnts.items[0]->items[k]->edg.Obj();
      if (e && e->shaEdg.Obj()) chunks += e->shaEdg->chunks.count;
    }
    plan->log.push_back(chunks > 0 ? "divide" : "divide before the split");
  }
  bool RoundCorner(Remap<double>&, Container<NurbsCurve<double>>&, int, const BaseSegment<double>&) override {
    return false;
  }
  void DrawExclude(Polys&) override { plan->log.push_back("draw"); }
};

OPol* MakeRec(SPol& p, int, double) { return new RecOPol(p); }

// A recording offset for every polygon of the mesh (which gives every
// edge its shared-edge record).
std::vector<std::unique_ptr<RecOPol>> Offsets(const SMesh& mesh) {
  std::vector<std::unique_ptr<RecOPol>> out;
  for (int i = 0; i < mesh.pols.count; ++i) out.emplace_back(new RecOPol(*mesh.pols.items[i]));
  return out;
}

// Two unit squares side by side; the shared edge runs x = 1, y 0 .. 1.
struct TwoSquares {
  Model md;
  int p[3][2];
  int a, b;
  SMesh mesh{nullptr, md.m};
  TwoSquares() {
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 2; ++y) p[x][y] = md.P(x, y);
    a = md.Flat({p[0][0], p[1][0], p[1][1], p[0][1]});
    b = md.Flat({p[1][0], p[2][0], p[2][1], p[1][1]});
    Container<HndParam> hs;
    AddEdgeHandle(hs, a, 0, 1, 0.3);
    Build(mesh, hs);
  }
  SEdg& Shared() { return *EdgeBetween(mesh, p[1][0], p[1][1]); }
  SPol* A() { return PolOf(mesh, md, a); }
  SPol* B() { return PolOf(mesh, md, b); }
};

TEST(OPolEngine, TwoPolygonsEndingAtOnePointMakeOneSplitAndOneDivision) {
  TwoSquares s;
  SPnt* onA = SideCorner(s.A(), s.p[1][0], s.p[1][1]);
  SPnt* onB = SideCorner(s.B(), s.p[1][0], s.p[1][1]);
  SPnt* srcA = CornerAt(s.A(), s.p[0][0]);
  SPnt* srcB = CornerAt(s.B(), s.p[2][0]);
  Plan pl;
  plan = &pl;
  pl.splits = {{s.A(), {onA, ParamAt(*onA->Seg(), 1, 0.4), srcA}},
               {s.B(), {onB, ParamAt(*onB->Seg(), 1, 0.4), srcB}},
               // The same split with the same source again adds nothing.
               {s.B(), {onB, ParamAt(*onB->Seg(), 1, 0.4), srcB}}};
  mesh_test::FakeElements e;
  Polys out(e);
  s.mesh.Offset(out, OffsetMode_Both, 0, kTol, &MakeRec);
  plan = nullptr;

  EXPECT_EQ(pl.log, (std::vector<std::string>{"cut", "cut", "divide", "divide", "draw", "draw"}));
  const ShaEdg& sh = *s.Shared().shaEdg;
  ASSERT_EQ(sh.cuts.count, 1);
  EXPECT_EQ(sh.cuts.items[0]->srcs.count, 2);
  ASSERT_EQ(pl.made.size(), 3u);
  EXPECT_EQ(pl.made[0].Obj(), sh.cuts.items[0]);
  EXPECT_EQ(pl.made[1].Obj(), sh.cuts.items[0]);
  EXPECT_EQ(pl.made[2].Obj(), nullptr);
  // One division into two chunks that meet on one output point at the split.
  ASSERT_EQ(sh.chunks.count, 2);
  const BaseSegment<double>& c0 = *sh.chunks.items[0];
  const BaseSegment<double>& c1 = *sh.chunks.items[1];
  const int joint = c0.Pnt(c0.Count() - 1);
  ASSERT_GE(joint, 0);
  EXPECT_EQ(c1.Pnt(0), joint);
  const V3 at = out.pnts.pnt.items[joint].pos;
  EXPECT_NEAR(at.x, 1, 1e-12);
  EXPECT_NEAR(at.y, 0.4, 1e-12);
  // Every other edge is one chunk; the chunks of all edges stand on the six
  // model points copied once and the one joint: no point goes unused.
  std::vector<int> used(out.pnts.pnt.count, 0);
  for (int i = 0; i < s.mesh.edgs.count; ++i) {
    const ShaEdg* o = s.mesh.edgs.items[i]->shaEdg.Obj();
    ASSERT_TRUE(o);
    if (o != &sh) {
      EXPECT_EQ(o->chunks.count, 1);
    }
    for (int k = 0; k < o->chunks.count; ++k)
      for (int j = 0; j < o->chunks.items[k]->Count(); ++j) {
        const int q = o->chunks.items[k]->Pnt(j);
        ASSERT_GE(q, 0);
        ASSERT_LT(q, out.pnts.pnt.count);
        ++used[q];
      }
  }
  EXPECT_EQ(out.pnts.pnt.count, 7);
  for (int q = 0; q < out.pnts.pnt.count; ++q) EXPECT_GT(used[q], 0) << q;
  // The model points are shared between the edges that meet there.
  for (int i = 0; i < s.mesh.edgs.count; ++i) {
    const ShaEdg& o = *s.mesh.edgs.items[i]->shaEdg;
    const BaseSegment<double>& first = *o.chunks.items[0];
    V3 want;
    o.seg->CalcCp(want, 0);
    EXPECT_EQ(out.pnts.pnt.items[first.Pnt(0)].pos, want);
  }
}

TEST(OPolEngine, SplitsAtAnEdgeEndOrWithoutAPlaceAreDropped) {
  struct Case {
    const char* name;
    double y;
    bool made;
  } cases[] = {{"middle", 0.5, true},
               {"near the start", 0.5 * kTol, false},
               {"near the end", 1 - 0.5 * kTol, false},
               {"just past the tolerance", 2 * kTol, true},
               {"not a number", std::numeric_limits<double>::quiet_NaN(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoSquares s;
    RecOPol a(*s.A()), b(*s.B());
    SPnt* on = SideCorner(s.A(), s.p[1][0], s.p[1][1]);
    const double t = std::isnan(c.y) ? c.y : ParamAt(*on->Seg(), 1, c.y);
    const SSlave<UniCut<double>> cut = OPol::AddShaEdgUCut(t, OPolSrcObj(on), *on, kTol);
    EXPECT_EQ(cut.Obj() != nullptr, c.made);
    EXPECT_EQ(s.Shared().shaEdg->cuts.count, c.made ? 1 : 0);
  }
  // A side whose parameter range is empty gives no fraction to carry.
  TwoSquares s;
  RecOPol a(*s.A()), b(*s.B());
  SPnt* on = SideCorner(s.A(), s.p[1][0], s.p[1][1]);
  auto* flat = new NurbsSegment<double>(s.md.m.pnts, on->Seg()->Pnt(0), on->Seg()->Pnt(1));
  for (double& k : flat->knot) k = 0;
  s.A()->segs.items[on->pos.loop]->Replace(flat, on->pos.corner);
  EXPECT_EQ(OPol::AddShaEdgUCut(0, OPolSrcObj(on), *on, kTol).Obj(), nullptr);
  EXPECT_EQ(s.Shared().shaEdg->AddUniCutT(0, OPolSrcObj(on), *on, kTol), nullptr);
  EXPECT_EQ(s.Shared().shaEdg->cuts.count, 0);
  // A corner without an edge.
  SPnt loose(*s.A(), 0, 0);
  EXPECT_EQ(OPol::AddShaEdgUCut(0.5, OPolSrcObj(&loose), loose, kTol).Obj(), nullptr);
}

// In single mode the sign of the distance chooses the side of the loop
// that moves; in double mode both move.
TEST(OPolEngine, SingleModeMovesOneSideOfTheLoopByTheSign) {
  struct Case {
    OffsetMode mode;
    double d;
    double side0, side1;  // the offsets of the sides in the loops of side 0 and 1
  } cases[] = {{OffsetMode_Signed, 0.3, 0.3, 0},
               {OffsetMode_Signed, -0.3, 0, 0.3},
               {OffsetMode_Both, 0.3, 0.3, 0.3},
               {OffsetMode_Both, -0.3, 0.3, 0.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.d);
    TwoSquares s;
    s.Shared().hnd->value = c.d;
    mesh_test::FakeElements e;
    Polys out(e);
    s.mesh.Offset(out, c.mode, 1e-3, kTol);
    // A square that moves its side gives two surfaces, one that does not one.
    EXPECT_EQ(out.surfs.count, c.side0 > 0 && c.side1 > 0 ? 4 : 3);
    Container<DynamicArray<SPnt*>> loops;
    DynamicArray<e_InOut> sides;
    s.mesh.CalculateLoops(loops, sides);
    ASSERT_EQ(loops.count, 2);
    for (int l = 0; l < 2; ++l) {
      const SPnt& corner = *loops.items[l]->items[0];
      ASSERT_TRUE(corner.param.object);
      EXPECT_EQ(corner.param.object->offset, sides[l] == InOut_In ? c.side0 : c.side1);
      EXPECT_EQ(corner.param.object->kind, 1);
      EXPECT_EQ(corner.param.object->aproxTol, 1e-3);
    }
    EXPECT_NE(sides[0], sides[1]);
    // Unpicked sides do not move.
    const NOffsetParam<double>* unpicked = CornerAt(s.A(), s.p[0][0])->param.object;
    EXPECT_TRUE(!unpicked || unpicked->offset == 0);
  }
  // A side whose offset is set already keeps it.
  TwoSquares s;
  SEdg& shared = s.Shared();
  ASSERT_TRUE(shared.pnts[0]->InitializeOffsetParam(7, nullptr, 0));
  mesh_test::FakeElements e;
  Polys out(e);
  s.mesh.Offset(out, OffsetMode_Both, 0, kTol);
  EXPECT_EQ(shared.pnts[0]->param.object->offset, 7);
  EXPECT_EQ(shared.pnts[1]->param.object->offset, 0.3);
}

// --------------------------------------------- carried across NURBS strips

// Four patches around the square (0, 0) - (1, 1), standing from z 0 to 1:
// patch k runs its edge 0 along the bottom from corner k to corner k + 1,
// its edges 1 and 3 up and down the uprights it shares with its
// neighbours.
TEST(OPolEngine, ASplitRoundARingOfPatchesComesBackToItsStartAndStops) {
  Model md;
  const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  int bot[4], top[4], patch[4];
  for (int k = 0; k < 4; ++k) bot[k] = md.P(xy[k][0], xy[k][1], 0);
  for (int k = 0; k < 4; ++k) top[k] = md.P(xy[k][0], xy[k][1], 1);
  for (int k = 0; k < 4; ++k) patch[k] = md.Patch(bot[k], bot[(k + 1) % 4], top[(k + 1) % 4], top[k]);
  Container<HndParam> hs;
  AddEdgeHandle(hs, patch[0], 0, 1);
  SMesh mesh(nullptr, md.m);
  Build(mesh, hs);
  ASSERT_EQ(mesh.pols.count, 4);
  const auto opols = Offsets(mesh);
  SPnt* start = mesh.edgs.items[0]->pnts[0].Obj();
  ASSERT_TRUE(start);
  const SSlave<UniCut<double>> first =
      OPol::AddShaEdgUCut(ParamAt(*start->Seg(), 2, 0.3), OPolSrcObj(start), *start, kTol);
  ASSERT_TRUE(first.Obj());
  EXPECT_EQ(first.Obj(), mesh.edgs.items[0]->shaEdg->cuts.items[0]);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const ShaEdg& up = *EdgeBetween(mesh, bot[k], top[k])->shaEdg;
    ASSERT_EQ(up.cuts.count, 1);
    EXPECT_NEAR(CutPoint(up, 0).z, 0.3, 1e-12);
    EXPECT_EQ(up.cuts.items[0]->srcs.count, 1);
    EXPECT_EQ(EdgeBetween(mesh, bot[k], bot[(k + 1) % 4])->shaEdg->cuts.count, 0);
    EXPECT_EQ(EdgeBetween(mesh, top[k], top[(k + 1) % 4])->shaEdg->cuts.count, 0);
  }
}

// A flat square F (x -1 .. 0), then patches N1 (0 .. 1) and N2 (1 .. 2),
// all facing +z, the patches' edges 0 and 2 the uprights; N2's far upright
// is open.
TEST(OPolEngine, ASplitAlongAStripStopsAtAnOpenEdgeAndAtAFlatPolygon) {
  struct Case {
    const char* name;
    int fromX, toX;  // the split starts on the upright at fromX, seen from the polygon towards toX
    std::vector<int> split;  // the uprights that get it
  } cases[] = {{"from the flat square", -1, 0, {0, 1, 2}}, {"from the far patch", 2, 1, {1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model md;
    int p[4][2];
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 2; ++y) p[x][y] = md.P(x - 1, y);
    const int f = md.Flat({p[0][0], p[1][0], p[1][1], p[0][1]});
    md.Patch(p[1][0], p[1][1], p[2][1], p[2][0]);
    md.Patch(p[2][0], p[2][1], p[3][1], p[3][0]);
    Container<HndParam> hs;
    AddEdgeHandle(hs, f, 0, 1);
    SMesh mesh(nullptr, md.m);
    Build(mesh, hs);
    ASSERT_EQ(mesh.pols.count, 3);
    const auto opols = Offsets(mesh);
    // The polygon between fromX and toX, and its corner on the upright at toX.
    const int ui = c.toX + 1, from = c.fromX + 1;
    const SPol* pol = nullptr;
    for (int i = 0; i < 3 && !pol; ++i)
      if (CornerAt(mesh.pols.items[i], p[from][0]) && CornerAt(mesh.pols.items[i], p[ui][0])) pol = mesh.pols.items[i];
    ASSERT_TRUE(pol);
    SPnt* on = SideCorner(pol, p[ui][0], p[ui][1]);
    ASSERT_TRUE(on);
    ASSERT_TRUE(OPol::AddShaEdgUCut(ParamAt(*on->Seg(), 1, 0.3), OPolSrcObj(on), *on, kTol).Obj());
    for (int x = -1; x <= 2; ++x) {
      SCOPED_TRACE(x);
      const ShaEdg& up = *EdgeBetween(mesh, p[x + 1][0], p[x + 1][1])->shaEdg;
      const bool want = std::find(c.split.begin(), c.split.end(), x) != c.split.end();
      ASSERT_EQ(up.cuts.count, want ? 1 : 0);
      if (want) {
        EXPECT_NEAR(CutPoint(up, 0).y, 0.3, 1e-12);
      }
    }
  }
}

// ------------------------------------------------------------- exports

// Squares A above and B below the edge (0, 0) - (3, 0), split at x = 1 and
// x = 2 into three chunks.
struct SplitEdge {
  Model md;
  int o, e3;
  SMesh mesh{nullptr, md.m};
  mesh_test::FakeElements fe;
  Polys out{fe};
  SEdg* edge = nullptr;
  std::vector<std::unique_ptr<RecOPol>> opols;
  SplitEdge() {
    o = md.P(0, 0);
    e3 = md.P(3, 0);
    const int a = md.Flat({o, e3, md.P(3, 1), md.P(0, 1)});
    md.Flat({e3, o, md.P(0, -1), md.P(3, -1)});
    Container<HndParam> hs;
    AddEdgeHandle(hs, a, 0, 0);
    Build(mesh, hs);
    edge = mesh.edgs.items[0];
    opols = Offsets(mesh);
    SPnt& c0 = *edge->pnts[0];
    for (const double x : {2.0, 1.0})
      OPol::AddShaEdgUCut(ParamAt(*c0.Seg(), 0, x), OPolSrcObj(c0.pol->Pnt(IhPntI{0, x == 1 ? 1 : 2})), c0, kTol);
    Remap<double> remap(out.pnts, md.m.pnts, 0);
    edge->shaEdg->SplitToChunkAndRemapPnts(remap, kTol);
  }
  ShaEdg& Sh() { return *edge->shaEdg; }
  // The corner across the upper square from corner [0].
  const SPnt& Neither() const {
    const SPnt& c0 = *edge->pnts[0];
    return *c0.pol->Pnt(IhPntI{0, (c0.pos.corner + 2) % 4});
  }
};

TEST(OPolExport, ChunksGoOutInTheDirectionOfEachSide) {
  SplitEdge f;
  ShaEdg& sh = f.Sh();
  ASSERT_EQ(sh.cuts.count, 2);
  ASSERT_EQ(sh.chunks.count, 3);
  EXPECT_LT(sh.cuts.items[0]->t, sh.cuts.items[1]->t);
  enum Op { All, Start, End, Mid };
  struct Case {
    Op op;
    int corner;  // 0, 1, or 2 for a corner of neither side
    int start, end;  // split indices of the offset's cuts, -1 for none
    std::vector<int> chunks;
  } cases[] = {
      {All, 0, -1, -1, {0, 1, 2}}, {All, 1, -1, -1, {2, 1, 0}}, {All, 2, -1, -1, {}},
      {Start, 0, 0, -1, {0}},      {Start, 0, 1, -1, {0, 1}},   {Start, 1, 0, -1, {2, 1}},
      {Start, 1, 1, -1, {2}},      {Start, 0, -1, -1, {}},      {End, 0, -1, 1, {2}},
      {End, 0, -1, 0, {1, 2}},     {End, 1, -1, 0, {0}},        {End, 1, -1, 1, {1, 0}},
      {End, 1, -1, -1, {}},        {Mid, 0, 0, 1, {1}},         {Mid, 0, 0, -1, {1, 2}},
      {Mid, 0, -1, 1, {0, 1}},     {Mid, 0, -1, -1, {0, 1, 2}}, {Mid, 1, 1, 0, {1}},
      {Mid, 1, 1, -1, {1, 0}},     {Mid, 1, -1, 0, {2, 1}},     {Mid, 2, 0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.op << " corner " << c.corner << " cuts " << c.start << " " << c.end);
    const SPnt& corner = c.corner < 2 ? *f.edge->pnts[c.corner] : f.Neither();
    OffsetSegLegacy<double> offset(*corner.Seg());
    if (c.start >= 0) offset.startCut = sh.cuts.items[c.start];
    if (c.end >= 0) offset.endCut = sh.cuts.items[c.end];
    Container<BaseSegment<double>> got;
    switch (c.op) {
      case All: sh.ExportAllBaseChunks(got, corner); break;
      case Start: sh.ExportStartPartBaseChunk(got, offset, corner); break;
      case End: sh.ExportEndPartBaseChunk(got, offset, corner); break;
      case Mid: sh.ExportMidPartsBaseChunks(got, offset, corner); break;
    }
    ASSERT_EQ(got.count, static_cast<int>(c.chunks.size()));
    for (int k = 0; k < got.count; ++k) {
      const BaseSegment<double>& want = *sh.chunks.items[c.chunks[k]];
      const BaseSegment<double>& g = *got.items[k];
      const int n = want.Count();
      ASSERT_EQ(g.Count(), n);
      // The copies stand on the chunks' output points, turned for corner [1].
      EXPECT_EQ(g.Pnt(0), want.Pnt(c.corner == 1 ? n - 1 : 0));
      EXPECT_EQ(g.Pnt(n - 1), want.Pnt(c.corner == 1 ? 0 : n - 1));
    }
  }
}

TEST(OPolExport, SplitsReadFromEitherSide) {
  SplitEdge f;
  ShaEdg& sh = f.Sh();
  const SPnt& c0 = *f.edge->pnts[0];
  const SPnt& c1 = *f.edge->pnts[1];
  const SPnt& neither = f.Neither();
  EXPECT_EQ(sh.CheckOrder(c0), 0);
  EXPECT_EQ(sh.CheckOrder(c1), 1);
  EXPECT_EQ(sh.CheckOrder(neither), -1);
  const int a = c0.PntI(), b = c1.PntI(), x = neither.PntI();
  struct Case {
    int from, to, order;
  } cases[] = {{a, b, 0}, {b, a, 1}, {x, a, 1}, {b, x, 1}, {x, b, 0}, {x, x, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    EXPECT_EQ(sh.CheckOrder(c.from, c.to), c.order);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(sh.CalcCutIOriented(i, c.from, c.to), c.order == 1 ? 1 - i : i);
  }
  // The split at x = 1 was made by corner 1 of the upper square, the one at
  // x = 2 by its corner 2.
  const OPolSrcObj byOne(c0.pol->Pnt(IhPntI{0, 1})), byTwo(c0.pol->Pnt(IhPntI{0, 2})), byNone(&c1);
  const int atOne = CutPoint(sh, 0).x < 1.5 ? 0 : 1;
  EXPECT_EQ(sh.FindOrientedCutI(byOne, a, b), atOne);
  EXPECT_EQ(sh.FindOrientedCutI(byOne, b, a), 1 - atOne);
  EXPECT_EQ(sh.FindOrientedCutI(byTwo, a, b), 1 - atOne);
  EXPECT_EQ(sh.FindOrientedCutI(byNone, a, b), -1);
  // Each split as a parameter of either side's own segment.
  for (int k = 0; k < 2; ++k)
    for (const SPnt* side : {&c0, &c1}) {
      SCOPED_TRACE(k);
      UniCut<double>* u = sh.ExportUniCutOrient(k, *side);
      ASSERT_TRUE(u);
      V3 p;
      side->Seg()->CalcPnt(p, u->t);
      EXPECT_NEAR(p.x, CutPoint(sh, k).x, 1e-12);
      ASSERT_EQ(u->srcs.count, 1);
      EXPECT_TRUE(u->srcs.items[0]->IsEqual(*sh.cuts.items[k]->srcs.items[0]));
      delete u;
    }
  EXPECT_EQ(sh.ExportUniCutOrient(2, c0), nullptr);
  EXPECT_EQ(sh.ExportUniCutOrient(-1, c0), nullptr);
  EXPECT_EQ(sh.ExportUniCutOrient(0, neither), nullptr);
}

TEST(OPolExport, SourcesCompareByTheirCorner) {
  TwoSquares s;
  SPnt* a = CornerAt(s.A(), s.p[0][0]);
  SPnt* b = CornerAt(s.A(), s.p[1][0]);
  const OPolSrcObj sa(a), sb(b);
  SrcObj* copy = sa.Clone();
  EXPECT_TRUE(copy->IsEqual(sa));
  EXPECT_TRUE(sa.IsEqual(*copy));
  EXPECT_FALSE(sa.IsEqual(sb));
  delete copy;
  struct Other : SrcObj {
    SrcObj* Clone() const override { return new Other; }
    bool IsEqual(const SrcObj&) const override { return false; }
  } other;
  EXPECT_FALSE(sa.IsEqual(other));
}

}  // namespace
