// The shingle builder's lines: their kinds on whole bodies, start and end
// pieces with their overhangs, the pieces along a line, the connectors
// sought where ridges and hips meet and the one the cost chooses.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "objects/roofs/ShingleRoof.h"
#include "objects/roofs/ShingleRoofFixture_testutil.h"

namespace {

using namespace shingle_test;

constexpr double kPi = std::numbers::pi;

// A volume's faces and lines, built as the build does, with the lines kept.
struct Lines {
  DynamicArray<int> roof;
  Container<RoofPolygon> faces;
  Container<RoofEdge> edges;
  Polys out;
  RoofStatistic stat;
  Lines(Polys& v, const ShinglesPreset& preset, RoofShapes& shapes) : out(v.elem) {
    const CSys<double> sys;
    v.polTopo.AllocPntPolI();
    v.ExportOrientedPoly(roof, sys.K, kPi / 2 - 0.001, 0.001);
    for (int k = 0; k < roof.count; ++k) {
      auto* f = new RoofPolygon(v, roof, roof[k], sys, kTol);
      faces.items = MoveItemToCont(faces.items, faces.count, faces.capacity, f, 4);
    }
    RoofEdge::CreateEdgeShingles(out, edges, v, roof, faces, sys.K, preset, shapes, &stat);
  }
  int Kinds(int kind) const {
    int n = 0;
    for (int k = 0; k < edges.count; ++k) n += edges.items[k]->kind == kind;
    return n;
  }
};

// Distance of p from the line through a and b.
double LineDist(const V3& p, const V3& a, const V3& b) {
  const V3 d = (b - a).Unit();
  const V3 q = p - a;
  return (q - d * q.Dot(d)).Len();
}

TEST(RoofEdgeKinds, OnBodies) {
  struct Case {
    const char* name;
    void (*make)(Polys&);
    int ridges, hips, bargeLeft, bargeRight, valleys;
  } cases[] = {
      {"gable", [](Polys& p) { Gable(p); }, 1, 0, 2, 2, 0},
      {"hip", [](Polys& p) { Hip(p); }, 1, 4, 0, 0, 0},
      {"pyramid", [](Polys& p) { Pyramid(p); }, 0, 4, 0, 0, 0},
      // The valleys are made once for each of their faces.
      {"L", [](Polys& p) { LRoof(p); }, 2, 0, 3, 3, 4},
  };
  ShapeSet set;
  RoofShapes shapes;
  ShinglesPreset preset;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mesh_test::FakeElements el;
    Polys v(el);
    c.make(v);
    Lines l(v, preset, shapes);
    EXPECT_EQ(l.Kinds(RoofEdge::kRidge), c.ridges);
    EXPECT_EQ(l.Kinds(RoofEdge::kHip), c.hips);
    EXPECT_EQ(l.Kinds(RoofEdge::kBargeLeft), c.bargeLeft);
    EXPECT_EQ(l.Kinds(RoofEdge::kBargeRight), c.bargeRight);
    EXPECT_EQ(l.Kinds(RoofEdge::kValley), c.valleys);
    for (int k = 0; k < l.edges.count; ++k) {
      const RoofEdge& e = *l.edges.items[k];
      // Hips and barges run downward; ridges are level.
      if (e.kind == RoofEdge::kHip || e.kind == RoofEdge::kBargeLeft || e.kind == RoofEdge::kBargeRight) {
        EXPECT_LT(e.dir.z, 0);
      }
      if (e.kind == RoofEdge::kRidge) {
        EXPECT_NEAR(e.dir.z, 0, 1e-12);
      }
    }
  }
}

// Every piece along a line lies on it (lifted by its offset, within half
// its width across), the ridge gets its start and end pieces, and a valley
// gets nothing.
TEST(RoofEdgePieces, LieOnTheirLines) {
  ShapeSet set;
  RoofShapes shapes;
  set.Fill(shapes);
  // Connectors stand out from the lines; they have their own test.
  shapes.connectors.count = 0;
  ShinglesPreset preset;
  SetValues(preset, {{kOverlayTop, 0.2}, {kOverlaySlope, 0.2}, {kOverlayBarge, 0.2}, {kOverhangTop, 0.15}});
  struct Case {
    const char* name;
    void (*make)(Polys&);
    int placedTop, placedSlope;
  } cases[] = {
      {"gable", [](Polys& p) { Gable(p); }, 5, 0},
      {"hip", [](Polys& p) { Hip(p); }, 3, 4 * 4},
      {"pyramid", [](Polys& p) { Pyramid(p); }, 0, 4 * 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mesh_test::FakeElements el;
    Polys v(el);
    c.make(v);
    Lines l(v, preset, shapes);
    EXPECT_EQ(l.stat.placed[ShinglePart_Top], c.placedTop);
    EXPECT_EQ(l.stat.placed[ShinglePart_Slope], c.placedSlope);
    // Every point written lies near one of the lines: within a barge's
    // width (0.2) and a piece's depth (0.05).
    for (int i = 0; i < l.out.pnts.pnt.count; ++i) {
      const V3& p = l.out.pnts.pnt[i].pos;
      double best = 1e9;
      for (int k = 0; k < l.edges.count; ++k) {
        const RoofEdge& e = *l.edges.items[k];
        if (e.kind < RoofEdge::kRidge || e.kind > RoofEdge::kBargeRight) continue;
        best = std::min(best, LineDist(p, v.pnts.pnt[e.a].pos, v.pnts.pnt[e.b].pos));
      }
      EXPECT_LE(best, std::hypot(0.2, 0.05) + 1e-9);
    }
  }
  // A valley gets no pieces.
  mesh_test::FakeElements el;
  Polys v(el);
  LRoof(v);
  Lines l(v, preset, shapes);
  EXPECT_GT(l.out.pols.count, 0);
  // No point lies by the middle of a valley: the wing's ridge piece at the
  // valleys' meeting point is the nearest anything comes.
  const V3 valleys[2][2] = {{V3(4, 4, 0), V3(5, 3, 1)}, {V3(6, 4, 0), V3(5, 3, 1)}};
  for (int i = 0; i < l.out.pnts.pnt.count; ++i) {
    const V3& p = l.out.pnts.pnt[i].pos;
    for (const auto& vl : valleys) {
      const V3 d = vl[1] - vl[0];
      const double t = (p - vl[0]).Dot(d) / d.Dot(d);
      if (t > 0.25 && t < 0.75) {
        EXPECT_GT(LineDist(p, vl[0], vl[1]), 0.2);
      }
    }
  }
}

// A ridge of length 5 with a ridge piece of height 1 and overlay 0.2: six
// pieces, the overlay adjusted to (5 - 6) / (1 - 6), the first at B and
// the last ending at A.
TEST(RoofEdgePieces, CountAlongARidge) {
  ShapeSet set;
  RoofShapes shapes;
  shapes.shapes[ShinglePart_Top] = set.top;
  ShinglesPreset preset;
  SetValues(preset, {{kOverlayTop, 0.2}});
  mesh_test::FakeElements el;
  Polys v(el);
  Gable(v, 5);
  Lines l(v, preset, shapes);
  EXPECT_EQ(l.stat.placed[ShinglePart_Top], 6);
  int n;
  double s, overlay;
  ASSERT_TRUE(RoofEdge::LinePieces(5, 1, 0.2, false, n, s, overlay));
  EXPECT_EQ(n, 6);
  EXPECT_NEAR(overlay, 0.2, 1e-12);
  EXPECT_NEAR((n - 1) * (1 - overlay) + 1, 5, 1e-12);
  // With scaling the overlay stays and the pieces stretch to end at A.
  ASSERT_TRUE(RoofEdge::LinePieces(5.3, 1, 0.2, true, n, s, overlay));
  EXPECT_EQ(n, 7);
  EXPECT_NEAR((n - 1) * (s - 0.2) + s, 5.3, 1e-12);
  // The ridge's points span exactly its length along x.
  double lo = 1e9, hi = -1e9;
  for (int i = 0; i < l.out.pnts.pnt.count; ++i) {
    lo = std::min(lo, l.out.pnts.pnt[i].pos.x);
    hi = std::max(hi, l.out.pnts.pnt[i].pos.x);
  }
  EXPECT_NEAR(lo, 0, 1e-12);
  EXPECT_NEAR(hi, 5, 1e-12);
}

// One piece keeps its overlay where the adjusting formula divides by zero;
// a piece no higher than its overlay gives no pieces and ends at once.
TEST(RoofEdgePieces, ShingleSingleRidgePiece) {
  int n;
  double s, overlay;
  ASSERT_TRUE(RoofEdge::LinePieces(0.9, 1, 0.2, false, n, s, overlay));
  EXPECT_EQ(n, 1);
  EXPECT_EQ(overlay, 0.2);
  EXPECT_EQ(s, 1);
  // Shorter than the overlay: still the one piece.
  ASSERT_TRUE(RoofEdge::LinePieces(0.1, 1, 0.2, false, n, s, overlay));
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(RoofEdge::LinePieces(5, 0.2, 0.2, false, n, s, overlay));
  EXPECT_FALSE(RoofEdge::LinePieces(5, 0.1, 0.2, true, n, s, overlay));
  EXPECT_FALSE(RoofEdge::LinePieces(1e9, 1, 0.2, false, n, s, overlay));

  // A ridge of one piece builds finite points.
  ShapeSet set;
  RoofShapes shapes;
  shapes.shapes[ShinglePart_Top] = set.top;
  ShinglesPreset preset;
  SetValues(preset, {{kOverlayTop, 0.2}});
  mesh_test::FakeElements el;
  Polys v(el);
  Gable(v, 0.9);
  Lines l(v, preset, shapes);
  EXPECT_EQ(l.stat.placed[ShinglePart_Top], 1);
  for (int i = 0; i < l.out.pnts.pnt.count; ++i) {
    const V3& p = l.out.pnts.pnt[i].pos;
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
}

// Start and end pieces: the ridge overhangs both ends by OverhangTop, the
// end pieces covering the overhang; barges overhang the eave by OverhangY.
TEST(RoofEdgePieces, StartAndEndWithOverhangs) {
  ShapeSet set;
  RoofShapes shapes;
  set.Fill(shapes);
  // Barge pieces reach across the verge; the ridge's extent is read alone.
  shapes.shapes[ShinglePart_BargeLeft] = shapes.shapes[ShinglePart_BargeRight] = nullptr;
  ShinglesPreset preset;
  SetValues(preset, {{kOverlayTop, 0.1}, {kOverhangTop, 0.15}, {kOverhangY, 0.2}, {kOverlayBarge, 0.1}});
  mesh_test::FakeElements el;
  Polys v(el);
  Gable(v);
  Lines l(v, preset, shapes);
  EXPECT_EQ(l.stat.placed[ShinglePart_TopStart], 1);
  EXPECT_EQ(l.stat.placed[ShinglePart_TopEnd], 1);
  for (int k = 0; k < l.edges.count; ++k) {
    const RoofEdge& e = *l.edges.items[k];
    const V3 a = v.pnts.pnt[e.a].pos, b = v.pnts.pnt[e.b].pos;
    if (e.kind == RoofEdge::kRidge) {
      // Each end piece (height 0.4) takes the overhang and its own height
      // less the overlay off the line the pieces along it cover.
      EXPECT_NEAR((e.A - a).Len(), 0.4 - 0.15 - 0.1, 1e-12);
      EXPECT_NEAR((e.B - b).Len(), 0.4 - 0.15 - 0.1, 1e-12);
    } else if (e.kind == RoofEdge::kBargeLeft || e.kind == RoofEdge::kBargeRight) {
      EXPECT_NEAR((e.A - a).Len(), 0, 1e-12);
      EXPECT_NEAR((e.B - b).Len(), 0.2, 1e-12);
      EXPECT_LT(e.B.z, 0);
    }
  }
  // The ridge's pieces and end pieces reach the overhangs and no further.
  double lo = 1e9, hi = -1e9;
  for (int i = 0; i < l.out.pnts.pnt.count; ++i) {
    const V3& p = l.out.pnts.pnt[i].pos;
    if (p.z < 1.5) continue;
    lo = std::min(lo, p.x);
    hi = std::max(hi, p.x);
  }
  EXPECT_NEAR(lo, -0.15, 1e-12);
  EXPECT_NEAR(hi, 4.15, 1e-12);
}

// A hip whose face's fall line makes 36.87 degrees with it (cos = 0.8)
// overhangs its lower end by OverhangY / 0.8; with a slope end piece the
// lower end takes it.
TEST(RoofEdgePieces, HipOverhangAlongTheFallLine) {
  ShapeSet set;
  ShinglesPreset preset;
  SetValues(preset, {{kOverhangY, 0.2}, {kOverlaySlope, 0.1}});
  // Both faces at a rise of sqrt(7) / 3 put the hip at that angle to both
  // fall lines.
  const double h = 2 * std::sqrt(7.0) / 3;
  for (bool withEnd : {false, true}) {
    SCOPED_TRACE(withEnd);
    RoofShapes shapes;
    shapes.shapes[ShinglePart_Slope] = set.slope;
    if (withEnd) shapes.shapes[ShinglePart_SlopeEnd] = set.slopeEnd;
    mesh_test::FakeElements el;
    Polys v(el);
    Hip(v, h);
    Lines l(v, preset, shapes);
    int hips = 0;
    for (int k = 0; k < l.edges.count; ++k) {
      const RoofEdge& e = *l.edges.items[k];
      if (e.kind != RoofEdge::kHip) continue;
      ++hips;
      const V3 b = v.pnts.pnt[e.b].pos;
      EXPECT_NEAR(b.z, 0, 1e-12);
      const double moved = (e.B - b).Dot(e.dir);
      EXPECT_NEAR(moved, withEnd ? 0.25 + 0.1 - 0.4 : 0.25, 1e-9);
    }
    EXPECT_EQ(hips, 4);
    EXPECT_EQ(l.stat.placed[ShinglePart_SlopeEnd], withEnd ? 4 : 0);
  }
}

// Connectors: sought at the ridge ends of a hip roof (three directions:
// four anchors) and at a pyramid's apex (four: five anchors); none at the
// ends of a gable's ridge (one direction).
TEST(RoofEdgeConnectors, SoughtWhereRidgesAndHipsMeet) {
  ShapeSet set;
  RoofShapes shapes;
  set.Fill(shapes);
  ShinglesPreset preset;
  SetValues(preset, {{kOffsetTop, 0.05}});
  struct Case {
    const char* name;
    void (*make)(Polys&);
    int connectors;
  } cases[] = {
      {"gable", [](Polys& p) { Gable(p); }, 0},
      {"hip", [](Polys& p) { Hip(p); }, 2},
      {"pyramid", [](Polys& p) { Pyramid(p); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mesh_test::FakeElements el;
    Polys v(el);
    c.make(v);
    Lines l(v, preset, shapes);
    EXPECT_EQ(l.stat.placed[ShinglePart_Connect], c.connectors);
  }
  // Without a connector of the right arm count, none is placed.
  RoofShapes few;
  few.connectors.Add(set.connect2, 4);
  mesh_test::FakeElements el;
  Polys v(el);
  Pyramid(v);
  Lines l(v, preset, few);
  EXPECT_EQ(l.stat.placed[ShinglePart_Connect], 0);
}

// The chosen connector among candidates of one arm count is the one whose
// arms match the lines best: the T (ridge ahead, hips to both sides)
// against a Y whose side arms point back.
TEST(RoofEdgeConnectors, CostChoosesTheMatchingArms) {
  ShapeSet set;
  // Arms at 0, 135 and 225 degrees from the centre, against the T's 0, 90
  // and 180.
  const double r = std::sqrt(0.5) / 2;
  Shape3D* y = set.Add(10, V3(1, 1, 0.1), {V3(0.5, 0.5, 0), V3(1, 0.5, 0), V3(0.5 - r, 0.5 + r, 0), V3(0.5 - r, 0.5 - r, 0)});
  mesh_test::FakeElements el;
  Polys v(el);
  Hip(v);
  ShinglesPreset preset;
  RoofShapes shapes;
  shapes.connectors.Add(set.connect3, 4);
  shapes.connectors.Add(y, 4);
  Lines l(v, preset, shapes);
  ASSERT_EQ(l.stat.placed[ShinglePart_Connect], 2);
  // Run the step again at a ridge end and look at the choice.
  int ridgeEnd = -1;
  for (int p = 0; p < v.pnts.pnt.count; ++p)
    if ((v.pnts.pnt[p].pos - V3(4, 2, 1.5)).Len() < 1e-12) ridgeEnd = p;
  ASSERT_GE(ridgeEnd, 0);
  DynamicArray<int> reg;
  for (int k = 0; k < l.edges.count; ++k) {
    const RoofEdge& e = *l.edges.items[k];
    if (e.kind >= RoofEdge::kRidge && e.kind <= RoofEdge::kBargeRight && (e.a == ridgeEnd || e.b == ridgeEnd))
      reg.Add(k, 4);
  }
  ASSERT_EQ(reg.count, 3);
  Polys out(el);
  // Seen from the ridge end, the ridge runs ahead and the hips leave at 135
  // and 225 degrees from it: the Y's arms.
  const int chosen = RoofEdge::CreateConnectShingle(out, ridgeEnd, *l.edges.items[reg[0]], l.edges, reg, preset,
                                                    shapes, nullptr);
  EXPECT_EQ(chosen, 1);
  EXPECT_GT(out.pols.count, 0);
}

}  // namespace
