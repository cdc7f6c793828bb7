// The shingle builder's faces and rows: the column and row layout, roof
// faces and their edge flags on whole bodies, and the invariants every face
// must keep (pieces inside the slab, the outline covered without gaps, rows
// overlapping by the overlay), the shapes from a tool-list roof, the input
// limit and the refusals of degenerate faces.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "foundation/math/PlanarPredicates.h"
#include "objects/roofs/ShingleRoof.h"
#include "objects/roofs/ShingleRoofFixture_testutil.h"

namespace {

using namespace shingle_test;
using V2 = Vec2<double>;

constexpr double kPi = std::numbers::pi;

// ------------------------------------------------------------ layout

struct LayoutCase {
  const char* name;
  double W, H, w0;
  bool scaling;
  double drift;
  double wl, wr;
  bool openL, openR;
  int columns, rows;
  double firstColumn, lastEnd;  // first column x; where the last column's shape ends
  double o, oy, s, t;
};

TEST(ShingleLayout, Cases) {
  const double h0 = 0.5;
  const LayoutCase cases[] = {
      // Eight columns 0 .. 3.5, eleven rows adjusted so the top row ends at H.
      {"plain", 4, 2.9, 0.75, false, 0, 0, 0, false, false, 8, 11, 0, 4.25, 0.25, 0.26, 1, 1},
      // Scaling stretches the rows; the columns of the plain case do not scale.
      {"scaling", 4, 2.9, 0.75, true, 0, 0, 0, false, false, 8, 11, 0, 4.25, 0.25, 0.25, 1, 5.4 / 5.5},
      // Both verges: twelve regular shingles between them, the right one
      // ending exactly at W.
      {"both verges", 4.2, 2.9, 0.5, false, 0, 0.75, 0.75, true, true, 14, 11, 0, 4.2, 3.3 / 13, 0.26, 1, 1},
      // A drift adds a column to the left that covers the shifted rows.
      {"drift", 4, 2.9, 0.75, false, 0.5, 0, 0, false, false, 9, 11, -0.5, 4.25, 0.25, 0.26, 1, 1},
      // Left verge only: the run starts after the left shingle.
      {"left only", 4, 2.9, 0.75, false, 0, 0.75, 0, true, false, 8, 11, 0, 4.25, 0.25, 0.26, 1, 1},
      // Right verge only: shifted so the right shingle ends at W.
      {"right only", 4, 2.9, 0.75, false, 0, 0, 0.75, false, true, 9, 11, 4 - 4 - 0.75, 4, 0.25, 0.26, 1, 1},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShinglesPreset p;
    SetValues(p, {{kOverlayX, 0.25}, {kOverlayY, 0.25}, {kDriftX, c.drift}});
    p.flags = c.scaling ? ShinglesPreset::kScalingBit : 0;
    const ShingleLayout l = RoofPolygon::Layout(c.W, c.H, p, c.w0, h0, c.wl, c.wr, c.openL, c.openR);
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.columns.count, c.columns);
    ASSERT_EQ(l.rows.count, c.rows);
    EXPECT_NEAR(l.columns[0], c.firstColumn, 1e-12);
    const double lastW = c.openR && c.wr > 0 ? c.wr : c.w0;
    EXPECT_NEAR(l.columns[l.columns.count - 1] + lastW * l.s, c.lastEnd, 1e-12);
    EXPECT_NEAR(l.o, c.o, 1e-12);
    EXPECT_NEAR(l.oy, c.oy, 1e-12);
    EXPECT_NEAR(l.s, c.s, 1e-12);
    EXPECT_NEAR(l.t, c.t, 1e-12);
    // Rows: constant spacing, each overlapping the next by the overlay, the
    // top one ending at H.
    for (int r = 0; r + 1 < l.rows.count; ++r) {
      EXPECT_NEAR(l.rows[r + 1] - l.rows[r], h0 * l.t - l.oy, 1e-12);
      EXPECT_NEAR(l.rows[r] + h0 * l.t - l.rows[r + 1], l.oy, 1e-12);
    }
    EXPECT_NEAR(l.rows[l.rows.count - 1] + h0 * l.t, c.H, 1e-12);
  }
}

// One row (m = 1) keeps the overlay instead of dividing by 1 - m, which
// wrote points that were not numbers.
TEST(ShingleLayout, ShingleSingleRow) {
  ShinglesPreset p;
  SetValues(p, {{kOverlayX, 0.25}, {kOverlayY, 0.25}});
  const ShingleLayout l = RoofPolygon::Layout(4, 0.4, p, 0.75, 0.5, 0, 0, false, false);
  ASSERT_TRUE(l.ok);
  ASSERT_EQ(l.rows.count, 1);
  EXPECT_EQ(l.oy, 0.25);
  EXPECT_EQ(l.rows[0], 0);
}

// A pitch that is not positive would loop for ever and divide by zero: the
// face gets no pieces, at once.
TEST(ShingleLayout, ShingleNonPositivePitch) {
  struct Case {
    const char* name;
    double OX, OY, w0, h0, wl, wr;
    bool openL, openR;
  } cases[] = {
      {"w0 = OX", 0.75, 0.25, 0.75, 0.5, 0, 0, false, false},
      {"w0 < OX", 1.0, 0.25, 0.75, 0.5, 0, 0, false, false},
      {"h0 = OY", 0.25, 0.5, 0.75, 0.5, 0, 0, false, false},
      {"verges, w0 = OX", 0.75, 0.25, 0.75, 0.5, 0.75, 0.75, true, true},
      {"left verge, w0 < OX", 1.0, 0.25, 0.75, 0.5, 0.75, 0, true, false},
      {"right verge, w0 = OX", 0.75, 0.25, 0.75, 0.5, 0, 0.75, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShinglesPreset p;
    SetValues(p, {{kOverlayX, c.OX}, {kOverlayY, c.OY}});
    const ShingleLayout l = RoofPolygon::Layout(4, 2.9, p, c.w0, c.h0, c.wl, c.wr, c.openL, c.openR);
    EXPECT_FALSE(l.ok);
  }
  // A layout past the piece limit is refused as well.
  ShinglesPreset p;
  SetValues(p, {{kOverlayX, 0.25}, {kOverlayY, 0.25}});
  EXPECT_FALSE(RoofPolygon::Layout(1e6, 1e6, p, 0.75, 0.5, 0, 0, false, false).ok);

  // A whole build with the overlay at the shingle's width ends and places
  // no shingle.
  ShapeSet set;
  RoofShapes shapes;
  shapes.shapes[ShinglePart_Shingle] = set.shingle;
  mesh_test::FakeElements el;
  Polys v(el);
  Gable(v);
  ShingleRoof roof(el);
  roof.volumes.AddObject(v, false, 1, nullptr);
  SetValues(p, {{kOverlayX, 0.75}});
  Polys out(el);
  RoofStatistic stat;
  roof.BuildShingles(out, CSys<double>(), p, shapes, kTol, &stat);
  EXPECT_EQ(stat.placed[ShinglePart_Shingle], 0);
  EXPECT_EQ(out.pols.count, 0);
}

// ------------------------------------------------------------ faces

// The volume's roof faces and their polygons, built as the build does.
struct Faces {
  DynamicArray<int> roof;
  Container<RoofPolygon> polys;
  Faces(Polys& v, const CSys<double>& sys) {
    v.polTopo.AllocPntPolI();
    v.ExportOrientedPoly(roof, sys.K, kPi / 2 - 0.001, 0.001);
    for (int k = 0; k < roof.count; ++k) {
      auto* f = new RoofPolygon(v, roof, roof[k], sys, kTol);
      polys.items = MoveItemToCont(polys.items, polys.count, polys.capacity, f, 4);
    }
  }
  RoofPolygon& operator[](int k) { return *polys.items[k]; }
};

int Count(const RoofPolygon& f, int bit) {
  int n = 0;
  for (int e = 0; e < f.flags.count; ++e) n += (f.flags[e] & bit) != 0;
  return n;
}

TEST(RoofPolygonFaces, RoofFacesAndEdgeFlags) {
  struct Case {
    const char* name;
    void (*make)(Polys&);
    int faces;
    int open, valley, left, right, bottom, top;  // summed over the faces
  } cases[] = {
      // Each gable face: eave open at the bottom, ridge at the top, both
      // verges open.
      {"gable", [](Polys& p) { Gable(p); }, 2, 6, 0, 2, 2, 2, 2},
      // Hips and ridge join faces; only the eaves are open.
      {"hip", [](Polys& p) { Hip(p); }, 4, 4, 0, 0, 0, 4, 2},
      {"pyramid", [](Polys& p) { Pyramid(p); }, 4, 4, 0, 0, 0, 4, 0},
      // The north face and the wing faces meet in two sloping valleys.
      {"L", [](Polys& p) { LRoof(p); }, 4, 11, 4, 3, 3, 5, 4},
      {"flat", [](Polys& p) { Box(p, V3(0, 0, 0), V3(4, 4, 1)); }, 0, 0, 0, 0, 0, 0, 0},
      {"wall", [](Polys& p) { Box(p, V3(0, 0, 0), V3(4, 0.2, 3)); }, 0, 0, 0, 0, 0, 0, 0},
  };
  CSys<double> sys;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mesh_test::FakeElements el;
    Polys v(el);
    c.make(v);
    ASSERT_TRUE(v.IsPolVolumeObj());
    Faces f(v, sys);
    ASSERT_EQ(f.roof.count, c.faces);
    int open = 0, valley = 0, left = 0, right = 0, bottom = 0, top = 0;
    for (int k = 0; k < f.roof.count; ++k) {
      open += Count(f[k], RoofPolygon::kOpen);
      valley += Count(f[k], RoofPolygon::kValley);
      left += Count(f[k], RoofPolygon::kLeft);
      right += Count(f[k], RoofPolygon::kRight);
      bottom += Count(f[k], RoofPolygon::kBottom);
      top += Count(f[k], RoofPolygon::kTop);
      EXPECT_EQ(f[k].left.count, Count(f[k], RoofPolygon::kLeft));
      // The frame: k the outward normal, i level, j up the slope.
      EXPECT_GT(f[k].frame.K.z, 0);
      EXPECT_NEAR(f[k].frame.I.z, 0, 1e-12);
      EXPECT_GT(f[k].frame.J.z, 0);
    }
    EXPECT_EQ(open, c.open);
    EXPECT_EQ(valley, c.valley);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
    EXPECT_EQ(bottom, c.bottom);
    EXPECT_EQ(top, c.top);
  }
}

// Faces that share no edge with another roof face are open all round.
TEST(RoofPolygonFaces, UnconnectedFacesAreOpenAllRound) {
  mesh_test::FakeElements el;
  Polys v(el);
  Face(v, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 1), V3(0, 1, 1)}, V3(0, -1, 1));
  Face(v, {V3(5, 0, 0), V3(7, 0, 0), V3(6, 1, 1)}, V3(0, -1, 1));
  Faces f(v, CSys<double>());
  ASSERT_EQ(f.roof.count, 2);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(Count(f[k], RoofPolygon::kOpen), f[k].loop.count);
}

// ------------------------------------------------------------ invariants

bool InsideOutline(const DynamicArray<V2>& outline, const V2& p, double tol) {
  return IsPntInPolygonFnc(p, outline, tol) != InOutEdge_Out;
}

// Everything a face placed lies in its slab; the outline is covered by the
// placed pieces without gaps; the rows overlap by the overlay.
TEST(RoofPolygonFaces, PiecesStayInTheSlabAndCoverTheFace) {
  struct Case {
    const char* name;
    void (*make)(Polys&);
  } cases[] = {
      {"gable", [](Polys& p) { Gable(p); }},
      {"hip", [](Polys& p) { Hip(p); }},
      {"pyramid", [](Polys& p) { Pyramid(p); }},
      {"L", [](Polys& p) { LRoof(p); }},
  };
  ShapeSet set;
  RoofShapes shapes;
  shapes.shapes[ShinglePart_Shingle] = set.shingle;
  ShinglesPreset preset;
  SetValues(preset, {{kOverlayX, 0.25}, {kOverlayY, 0.25}, {kDriftX, 0.5}, {kOverhangY, 0.1}, {kOverhangX, 0.05}});
  CSys<double> sys;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mesh_test::FakeElements el;
    Polys v(el);
    c.make(v);
    Faces f(v, sys);
    for (int k = 0; k < f.roof.count; ++k) {
      SCOPED_TRACE(k);
      RoofPolygon& face = f[k];
      Polys out(el);
      RoofStatistic stat;
      face.CreateRegLeftRighShingles(out, preset, shapes, kTol, &stat);
      ASSERT_GT(out.pols.count, 0);
      ASSERT_GE(face.outline.count, 3);
      const double d = 2 * set.shingle->size.z + 20 * kTol;
      for (int i = 0; i < out.pnts.pnt.count; ++i) {
        V3 l;
        face.frame.CalcPntWorldToCs(l, out.pnts.pnt[i].pos);
        ASSERT_TRUE(std::isfinite(l.x) && std::isfinite(l.y) && std::isfinite(l.z));
        EXPECT_LE(std::fabs(l.z), d);
        EXPECT_TRUE(InsideOutline(face.outline, V2(l.x, l.y), 1e-4)) << l.x << " " << l.y;
      }
      // Coverage: sample points of the outline lie under some placed face.
      int samples = 0, covered = 0;
      for (double x = 0.013; x < face.W; x += 0.131)
        for (double y = 0.011; y < face.H; y += 0.117) {
          const V2 p(x, y);
          if (IsPntInPolygonFnc(p, face.outline, 1e-3) != InOutEdge_In) continue;
          ++samples;
          bool hit = false;
          for (int i = 0; i < out.pols.count && !hit; ++i) {
            const Pol* pol = out.pols.items[i];
            if (!pol) continue;
            DynamicArray<V2> ring;
            for (int c2 = 0; c2 < pol->corners.count; ++c2) {
              V2 q;
              face.frame.CalcPntWorldToCs(q, out.pnts.pnt[pol->corners[c2]].pos);
              ring.Add(q, 8);
            }
            hit = IsPntInPolygonFnc(p, ring, 1e-9) != InOutEdge_Out;
          }
          covered += hit;
        }
      EXPECT_GT(samples, 50);
      EXPECT_EQ(covered, samples);
      // The rows of the face overlap by the adjusted overlay.
      const ShingleLayout l = RoofPolygon::Layout(face.W, face.H, preset, 0.75, 0.5, 0, 0, false, false);
      for (int r = 0; r + 1 < l.rows.count; ++r) EXPECT_NEAR(l.rows[r] + 0.5 - l.rows[r + 1], l.oy, 1e-12);
      EXPECT_GT(stat.cut[ShinglePart_Shingle], 0);
      EXPECT_GE(stat.placed[ShinglePart_Shingle], stat.cut[ShinglePart_Shingle]);
    }
  }
}

// The offset outline: eaves move out by OverhangY, open verges by
// OverhangX, valleys by InnerOffset past the valley line.
TEST(RoofPolygonFaces, OffsetOutlineMovesOpenEdgesAndValleys) {
  ShapeSet set;
  RoofShapes shapes;
  shapes.shapes[ShinglePart_Shingle] = set.shingle;
  ShinglesPreset preset;
  SetValues(preset, {{kOverhangX, 0.1}, {kOverhangY, 0.2}, {kInnerOffset, 0.05}});
  mesh_test::FakeElements el;
  {
    Polys v(el);
    Gable(v);
    Faces f(v, CSys<double>());
    ASSERT_TRUE(f[0].CreateRoofVolume(preset, shapes, kTol));
    EXPECT_NEAR(f[0].W, 4.2, 1e-9);
    EXPECT_NEAR(f[0].H, 2.7, 1e-9);
  }
  {
    Polys v(el);
    const int north = LRoof(v);
    Faces f(v, CSys<double>());
    int k = 0;
    while (f[k].pol != north) ++k;
    ASSERT_TRUE(f[k].CreateRoofVolume(preset, shapes, kTol));
    // Width 8 plus both verge overhangs, height the slope plus the eave's.
    EXPECT_NEAR(f[k].W, 8.2, 1e-9);
    EXPECT_NEAR(f[k].H, 2 * std::sqrt(2.0) + 0.2, 1e-9);
    // The valley corner (5, 3, 1), at x = 5.1 and y = 0.2 + sqrt 2 before,
    // moved down the slope: both valleys moved out past their lines.
    int apex = -1;
    for (int i = 0; i < f[k].outline.count; ++i)
      if (std::fabs(f[k].outline[i].x - 5.1) < 1e-9 && f[k].outline[i].y > 0.5) apex = i;
    ASSERT_GE(apex, 0);
    EXPECT_NEAR(f[k].outline[apex].y, 0.2 + std::sqrt(2.0) - 0.05 * std::sqrt(3.0), 1e-9);
  }
}

// ------------------------------------------------------------ degenerate faces

// A face whose outline degenerates (coincident or non-finite points)
// builds no volume and no pieces, and the volume is left as it was.
TEST(RoofPolygonFaces, DegenerateOutlinesBuildNothing) {
  ShapeSet set;
  RoofShapes shapes;
  shapes.shapes[ShinglePart_Shingle] = set.shingle;
  ShinglesPreset preset;
  SetValues(preset, {{kOverlayX, 0.25}, {kOverlayY, 0.25}});
  mesh_test::FakeElements el;
  struct Case {
    const char* name;
    double overhangY;  // pulls the eave onto the ridge: zero height
  } cases[] = {{"eave pulled onto the ridge", -2.5}, {"eave pulled past the ridge", -3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Polys v(el);
    Gable(v);
    Faces f(v, CSys<double>());
    preset.values[kOverhangY] = c.overhangY;
    Polys out(el);
    f[0].CreateRegLeftRighShingles(out, preset, shapes, kTol, nullptr);
    EXPECT_EQ(out.pols.count, 0);
  }
  preset.values[kOverhangY] = 0;
  // A point that is not a number: no crash, no point written that is not
  // finite, and the volume keeps its faces.
  set.Fill(shapes);
  Polys v(el);
  Gable(v);
  v.pnts.pnt[v.pols.items[0]->corners[2]].pos.z = std::nan("");
  ShingleRoof roof(el);
  roof.volumes.AddObject(v, false, 1, nullptr);
  Polys out(el);
  RoofStatistic stat;
  roof.BuildShingles(out, CSys<double>(), preset, shapes, kTol, &stat);
  for (int i = 0; i < out.pnts.pnt.count; ++i) {
    const V3& p = out.pnts.pnt[i].pos;
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
  EXPECT_EQ(roof.volumes.objects.items[0]->pols.count, 5);
}

// ------------------------------------------------------------ the build

// The input limit: 4096 input polygons build, 4097 build nothing.
TEST(ShingleRoofBuild, InputPolygonLimit) {
  ShapeSet set;
  RoofShapes shapes;
  shapes.shapes[ShinglePart_Shingle] = set.shingle;
  ShinglesPreset preset;
  SetValues(preset, {{kOverlayX, 0.25}, {kOverlayY, 0.25}});
  for (int n : {4096, 4097}) {
    SCOPED_TRACE(n);
    mesh_test::FakeElements el;
    const int corners[] = {0, 1, 2};
    for (int k = 0; k < n; ++k) el.inElems.AddList(corners, 3);
    Polys v(el);
    Gable(v);
    ShingleRoof roof(el);
    roof.volumes.AddObject(v, false, 1, nullptr);
    Polys out(el);
    roof.BuildShingles(out, CSys<double>(), preset, shapes, kTol, nullptr);
    EXPECT_EQ(out.pols.count > 0, n == 4096);
  }
}

// An L-shaped face listed from its reflex corner has a normal that points
// into the solid there; it is turned to start at a convex corner and gets
// the same shingles as when listed from an outer corner.
TEST(ShingleRoofBuild, ShingleReflexFirstCorner) {
  ShapeSet set;
  RoofShapes shapes;
  shapes.shapes[ShinglePart_Shingle] = set.shingle;
  ShinglesPreset preset;
  SetValues(preset, {{kOverlayX, 0.25}, {kOverlayY, 0.25}});
  int placed[2] = {};
  double area[2] = {};
  for (int start : {0, 4}) {
    mesh_test::FakeElements el;
    Polys v(el);
    LRoof(v, start);
    ShingleRoof roof(el);
    roof.volumes.AddObject(v, false, 1, nullptr);
    Polys out(el);
    RoofStatistic stat;
    roof.BuildShingles(out, CSys<double>(), preset, shapes, kTol, &stat);
    ASSERT_EQ(stat.areas.count, 4);
    placed[start ? 1 : 0] = stat.placed[ShinglePart_Shingle];
    for (int k = 0; k < stat.areas.count; ++k) area[start ? 1 : 0] += stat.areas[k];
  }
  EXPECT_GT(placed[0], 0);
  EXPECT_EQ(placed[1], placed[0]);
  EXPECT_NEAR(area[1], area[0], 1e-9);
}

// The statistics: areas and slopes of every roof face, in face order.
TEST(ShingleRoofBuild, StatisticsOfFaces) {
  ShapeSet set;
  RoofShapes shapes;
  set.Fill(shapes);
  ShinglesPreset preset;
  SetValues(preset, {{kOverlayX, 0.25}, {kOverlayY, 0.25}});
  mesh_test::FakeElements el;
  Polys v(el);
  Gable(v);
  ShingleRoof roof(el);
  roof.volumes.AddObject(v, false, 1, nullptr);
  Polys out(el);
  RoofStatistic stat;
  stat.placed[3] = 99;
  roof.BuildShingles(out, CSys<double>(), preset, shapes, kTol, &stat);
  ASSERT_EQ(stat.areas.count, 2);
  ASSERT_EQ(stat.slopes.count, 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(stat.areas[k], 10, 1e-9);
    EXPECT_NEAR(stat.slopes[k], std::atan2(1.5, 2), 1e-12);
  }
  // Verge columns take the left and right shapes on the open verges.
  EXPECT_GT(stat.placed[ShinglePart_Left], 0);
  EXPECT_GT(stat.placed[ShinglePart_Right], 0);
  EXPECT_LT(stat.placed[3], 99);
}

// ------------------------------------------------------------ shapes

// From a tool-list roof: each loaded shape to its sub-type's slot, the last
// one winning, connectors in order; the regular shingle fills the verge
// slots it should.
TEST(RoofShapesFrom, ToolListRoof) {
  ShapeSet set;
  struct Case {
    const char* name;
    bool left, right;
    double drift;
    bool leftIsRegular, rightIsRegular;
  } cases[] = {
      {"no verges", false, false, 0, true, true},
      {"both verges", true, true, 0, false, false},
      {"both verges, drift", true, true, 0.5, true, true},
      {"left only", true, false, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mesh_test::FakeElements el;
    ShingleRoof roof(el);
    roof.preset.values[kDriftX] = c.drift;
    auto add = [&](int subType) {
      auto* s = new Shape3D(el, e_LibType(7));
      s->subType = subType;
      shape_test::AddBox(s->polys, V3(0, 0, 0), V3(1, 1, 1));
      ShapeSet::Finish(s);
      roof.listShapes.items = MoveItemToCont(roof.listShapes.items, roof.listShapes.count, roof.listShapes.capacity, s, 4);
      return s;
    };
    add(0);
    Shape3D* regular = add(0);
    Shape3D* left = c.left ? add(1) : nullptr;
    Shape3D* right = c.right ? add(2) : nullptr;
    Shape3D* conn = add(10);
    add(11);
    Shape3D* unloaded = add(3);
    unloaded->isLoaded = false;
    RoofShapes shapes(&roof);
    EXPECT_EQ(shapes.Part(0), regular);
    EXPECT_EQ(shapes.Part(1), c.leftIsRegular ? regular : left);
    EXPECT_EQ(shapes.Part(2), c.rightIsRegular ? regular : right);
    EXPECT_EQ(shapes.Part(3), nullptr);
    ASSERT_EQ(shapes.connectors.count, 1);
    EXPECT_EQ(shapes.connectors[0], conn);
  }
}

}  // namespace

// ------------------------------------------------------------ shapes of the object

#include "objects/roofs/ShinglesObj.h"
#include "options/sets/library/LibFolder_testutil.h"
#include "options/sets/library/LibTypeView.h"
#include "options/sets/objects/base/OptFields.h"
#include "tools/library/LibFileFactory.h"

namespace {

// The library makers start-up installs, put back as they were after the
// test, and a tree over a fresh library.
class RoofShapesOfObject : public ::testing::Test {
 protected:
  void SetUp() override {
    maker = OldLibFile::InstalledMaker();
    elementsMaker = OldLibFile::InstalledElementsMaker();
    OldLibFile::InstallMaker(&MakeLibFile);
    OldLibFile::InstallElementsMaker(&kLibElementsMaker);
  }
  void TearDown() override {
    g_lib.ResetObj();
    OldLibFile::InstallMaker(maker);
    OldLibFile::InstallElementsMaker(elementsMaker);
  }
  void Put(const char* file, int subType) {
    mesh_test::FakeElements el;
    Shape3D s(el, e_LibType(7));
    s.subType = subType;
    shape_test::AddBox(s.polys, V3(0, 0, 0), V3(1, 1, 1));
    shape_test::Finish(s);
    f.MakeDir(7, "Roofs");
    ASSERT_TRUE(s.SaveFile(f.File(7, "Roofs", file).c_str()));
  }
  static void Choose(ShinglesObj& o, int flag, int lib, const char* file) {
    static_cast<BoolCell*>(o.TagAt(flag)->GetM())->value = true;
    auto* view = dynamic_cast<LibTypeView*>(SubCellAt(o, lib));
    ASSERT_NE(view, nullptr);
    view->Choice()->SetDir("Roofs");
    view->Choice()->SetFile(file);
  }
  LibFolder f;
  OldLibFile::Maker maker = nullptr;
  const OldLibFile::ElementsMaker* elementsMaker = nullptr;
};

// The parts switched on, each from its view; a left shape of the left-barge
// sub-type goes to the barge slot; the connector list in order; no fallback
// to the regular shingle.
TEST_F(RoofShapesOfObject, FromTheObjectsFields) {
  Put("reg.s3d", 0);
  Put("barge.s3d", 8);
  Put("right.s3d", 2);
  Put("top.s3d", 3);
  Put("c4.s3d", 10);
  Put("c3.s3d", 10);
  g_lib = new Lib(f.PresetTag());
  ShinglesObj o;
  Choose(o, ShinglesObj::kShingle, ShinglesObj::kShingleLib, "reg.s3d");
  Choose(o, ShinglesObj::kLeft, ShinglesObj::kLeftLib, "barge.s3d");
  Choose(o, ShinglesObj::kRight, ShinglesObj::kRightLib, "right.s3d");
  // Chosen but switched off.
  Choose(o, ShinglesObj::kTop, ShinglesObj::kTopLib, "top.s3d");
  static_cast<BoolCell*>(o.TagAt(ShinglesObj::kTop)->GetM())->value = false;
  auto* list = dynamic_cast<LibOptContCell*>(o.TagAt(ShinglesObj::kConnectorList)->GetM());
  ASSERT_NE(list, nullptr);
  for (const char* c : {"c4.s3d", "missing.s3d", "c3.s3d"}) {
    auto* opt = new LibOpt(7, DynamicString<char>("Roofs"), DynamicString<char>(c));
    list->value.items = MoveItemToCont(list->value.items, list->value.count, list->value.capacity, opt, 4);
  }
  RoofShapes shapes(o);
  ASSERT_NE(shapes.Part(ShinglePart_Shingle), nullptr);
  EXPECT_STREQ(shapes.Part(ShinglePart_Shingle)->id.file.Text(), "reg.s3d");
  EXPECT_EQ(shapes.Part(ShinglePart_Left), nullptr);
  ASSERT_NE(shapes.Part(ShinglePart_BargeLeft), nullptr);
  EXPECT_STREQ(shapes.Part(ShinglePart_BargeLeft)->id.file.Text(), "barge.s3d");
  ASSERT_NE(shapes.Part(ShinglePart_Right), nullptr);
  EXPECT_EQ(shapes.Part(ShinglePart_BargeRight), nullptr);
  EXPECT_EQ(shapes.Part(ShinglePart_Top), nullptr);
  ASSERT_EQ(shapes.connectors.count, 2);
  EXPECT_STREQ(shapes.connectors[0]->id.file.Text(), "c4.s3d");
  EXPECT_STREQ(shapes.connectors[1]->id.file.Text(), "c3.s3d");
  // The missing entry keeps its name.
  EXPECT_STREQ(list->value.items[1]->File().Text(), "missing.s3d");
}

}  // namespace
