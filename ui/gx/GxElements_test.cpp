/*
 * Checks the colour rules, the records made from polygons and curves, and the joining of records
 * into one triangle list and one edge list. The helpers build small shapes with whole-number
 * coordinates, which float holds exactly, so many vertices can be compared without a tolerance.
 * Polygons are mostly written through the Elements interface, as a shape would write itself, while
 * the curve tests construct the record directly. Ownership needs care: a container deletes the
 * items it still holds, and tests that keep a polygon outside one delete it themselves.
 */
#include "ui/gx/GxElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/UVMaps.h"
#include "options/sets/tools/uv/CMaterial.h"

namespace {

using V3 = Vec3<double>;

// An edge as its two end points, in either order.
std::set<std::set<std::vector<float>>> EdgeSet(const DynamicArray<s_GxVert_PosCol>& e) {
  // Nested sets ignore both the order of the edges and the direction of each. Repeated edges
  // collapse into one, so the tests check the vertex count separately.
  std::set<std::set<std::vector<float>>> out;
  for (int k = 0; k + 1 < e.count; k += 2)
    out.insert({{e[k].x, e[k].y, e[k].z}, {e[k + 1].x, e[k + 1].y, e[k + 1].z}});
  return out;
}

// Cast to float to match the stored vertices exactly.
std::set<std::vector<float>> Side(V3 a, V3 b) {
  return {{float(a.x), float(a.y), float(a.z)}, {float(b.x), float(b.y), float(b.z)}};
}

int Add(Points<double>& pts, V3 p) { return pts.AddNewPoint(p, 16); }

// The caller owns the polygon: it either deletes it or puts it in a container.
Pol* MakePol(Points<double>& pts, std::vector<V3> ring) {
  std::vector<int> idx;
  for (const V3& p : ring) idx.push_back(Add(pts, p));
  return new Pol(pts, idx.data(), static_cast<int>(idx.size()));
}

// A 3 x 3 square at z = 1 with a 1 x 1 square hole in its middle; the
// outline turned either way.
Pol* Ring(Points<double>& pts, bool reversed) {
  // Anticlockwise when seen from +Z; the hole below runs clockwise.
  std::vector<V3> outer = {V3(0, 0, 1), V3(3, 0, 1), V3(3, 3, 1), V3(0, 3, 1)};
  // Keeps corner 0 first and swaps corners 1 and 3, which turns the outline clockwise, the same
  // way as the hole.
  if (reversed) outer = {outer[0], outer[3], outer[2], outer[1]};
  std::vector<V3> hole = {V3(1, 1, 1), V3(1, 2, 1), V3(2, 2, 1), V3(2, 1, 1)};
  Container<DynamicArray<int>> loops;
  // The outline goes in first, so it takes points 0 to 3 and the hole points 4 to 7.
  for (const std::vector<V3>* loop : {&outer, &hole}) {
    DynamicArray<int>* l = loops.AddEmptyM(2);
    for (const V3& p : *loop) l->Add(Add(pts, p), 4);
  }
  return new Pol(pts, loops, 1e-9);
}

// A material's index is its place in the order of calls, starting at 0; the tests rely on that.
void AddMaterial(Elements& e, V3 rgb) {
  auto* m = new CMaterial;
  m->color = rgb;
  e.materials.items = MoveItemToCont(e.materials.items, e.materials.count, e.materials.capacity, m, 4);
}

// Writes one polygon through the element model's interface; the caller
// keeps the polygon.
void WriteOne(GxElements& gx, Pol* pol) {
  Container<Pol> pols;
  pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity, pol, 1);
  PolysUVMaps uv;
  Elements& model = gx;
  model.WritePolys(pols, uv, nullptr);
  // Empties the slot before pols is destroyed; otherwise the container would delete the polygon
  // that the caller still uses and deletes.
  pols.items[0] = nullptr;
}

}  // namespace

TEST(GxColors, ComponentsClampAndMissingColoursAreGrey) {
  struct Case {
    const char* what;
    double r, g, b;
    unsigned int want;
  };
  // In the first case 0.5 * 255 = 127.5 becomes 0x7F and 0.2 * 255 = 51 becomes 0x33.
  const Case rgb[] = {
      {"floor of 255 x c", 1.0, 0.5, 0.2, 0xFFFF7F33u},
      {"above 1 and below 0 clamp", 2.0, -0.5, 1e9, 0xFFFF00FFu},
      {"not a number reads as 0", std::numeric_limits<double>::quiet_NaN(), 1.0, 0.0, 0xFF00FF00u},
  };
  for (const Case& c : rgb) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GxColorRGB(c.r, c.g, c.b), c.want);
  }

  GxElements gx;
  AddMaterial(gx, V3(0.2, 0.4, 0.6));
  AddMaterial(gx, V3(-1, -1, -1));  // the host reader's "no colour"
  AddMaterial(gx, V3(-1, 0.5, 1));  // one component off: clamped
  EXPECT_EQ(GxFaceColor(0, gx.materials), GxColorRGB(0.2, 0.4, 0.6));
  EXPECT_EQ(GxFaceColor(1, gx.materials), kGxNoColor);
  // -1 clamps to 0, 0.5 gives 0x7F and 1 gives 0xFF: one negative component does not make the
  // colour missing.
  EXPECT_EQ(GxFaceColor(2, gx.materials), 0xFF007FFFu);
  EXPECT_EQ(GxFaceColor(-1, gx.materials), kGxNoColor);
  // Three materials are listed, so 3 is the first index past the end.
  EXPECT_EQ(GxFaceColor(3, gx.materials), kGxNoColor);
  EXPECT_EQ(kGxNoColor, 0xFF777777u);

  // 168 / 256 * 255 is about 167.3, rounded down to 167, which is 0xA7.
  EXPECT_EQ(GxEdgeColor(3), 0xFFA70000u);  // 168 / 256 of red
  EXPECT_EQ(GxEdgeColor(12), 0xFFFFFFFFu);
  EXPECT_EQ(GxEdgeColor(13), kGxNoColor);
  EXPECT_EQ(GxEdgeColor(-1), kGxNoColor);
}

TEST(EPolDatPolygon, TriangleTakesItsMaterialSketchColourAndNormal) {
  GxElements gx;
  // A black material at index 0 shows that the polygon's own index is used: taking the first
  // material would give 0xFF000000.
  AddMaterial(gx, V3(0, 0, 0));
  AddMaterial(gx, V3(0.2, 0.4, 0.6));
  Points<double> pts;
  Pol* pol = MakePol(pts, {V3(0, 0, 0), V3(2, 0, 0), V3(0, 2, 0)});
  pol->material = 1;
  pol->sketchColor = 3;
  WriteOne(gx, pol);
  ASSERT_EQ(gx.records.count, 1);
  const EPolDat& r = *gx.records.items[0];
  EXPECT_EQ(r.material, 1);
  EXPECT_EQ(r.sketchColor, 3);
  ASSERT_EQ(r.loops.count, 1);
  EXPECT_EQ(r.loops.items[0]->count, 3);
  ASSERT_EQ(r.triangles.count, 3);
  for (const s_GxVert_PosNormCol& v : r.triangles) {
    EXPECT_EQ(v.color, GxColorRGB(0.2, 0.4, 0.6));
    // The normal of corners 0, 1 and the last: (2, 0, 0) x (0, 2, 0).
    EXPECT_FLOAT_EQ(v.nz, 1);
    EXPECT_FLOAT_EQ(v.nx, 0);
  }
  // Three sides of two vertices each, the closing side included.
  ASSERT_EQ(r.edges.count, 6);
  for (const s_GxVert_PosCol& v : r.edges) EXPECT_EQ(v.color, 0xFFA70000u);
  EXPECT_EQ(EdgeSet(r.edges), (std::set<std::set<std::vector<float>>>{Side(V3(0, 0, 0), V3(2, 0, 0)),
                                                                      Side(V3(2, 0, 0), V3(0, 2, 0)),
                                                                      Side(V3(0, 2, 0), V3(0, 0, 0))}));
  delete pol;
}

TEST(EPolDatPolygon, NoMaterialAndUnknownSketchColourAreGrey) {
  GxElements gx;
  Points<double> pts;
  Pol* pol = MakePol(pts, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  pol->material = -1;
  // One past the last sketch colour, 12.
  pol->sketchColor = 13;
  WriteOne(gx, pol);
  const EPolDat& r = *gx.records.items[0];
  // Four corners make two triangles of three vertices.
  ASSERT_EQ(r.triangles.count, 6);
  for (const s_GxVert_PosNormCol& v : r.triangles) EXPECT_EQ(v.color, 0xFF777777u);
  ASSERT_EQ(r.edges.count, 8);
  for (const s_GxVert_PosCol& v : r.edges) EXPECT_EQ(v.color, 0xFF777777u);
  delete pol;
}

// The outline and the hole give four edges each (the bridge none), and the
// triangles cover the ring exactly, every one anticlockwise in the
// polygon's planar form, whichever way the outline was given.
TEST(EPolDatPolygon, SquareWithSquareHole) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "outline reversed" : "outline as given");
    Points<double> pts;
    Pol* pol = Ring(pts, reversed);
    GxElements gx;
    WriteOne(gx, pol);
    const EPolDat& r = *gx.records.items[0];
    ASSERT_EQ(r.loops.count, 2);
    EXPECT_EQ(r.loops.items[0]->count, 4);
    EXPECT_EQ(r.loops.items[1]->count, 4);
    // Eight sides of two vertices. A bridge drawn by mistake would raise this count.
    ASSERT_EQ(r.edges.count, 16);
    const std::set<std::set<std::vector<float>>> want = {
        Side(V3(0, 0, 1), V3(3, 0, 1)), Side(V3(3, 0, 1), V3(3, 3, 1)), Side(V3(3, 3, 1), V3(0, 3, 1)),
        Side(V3(0, 3, 1), V3(0, 0, 1)), Side(V3(1, 1, 1), V3(1, 2, 1)), Side(V3(1, 2, 1), V3(2, 2, 1)),
        Side(V3(2, 2, 1), V3(2, 1, 1)), Side(V3(2, 1, 1), V3(1, 1, 1))};
    EXPECT_EQ(EdgeSet(r.edges), want);

    ASSERT_GT(r.triangles.count, 0);
    ASSERT_EQ(r.triangles.count % 3, 0);
    // Read after WriteOne, because building the record makes the planar form if the polygon has
    // none.
    const PolPlane* form = pol->Plane();
    ASSERT_NE(form, nullptr);
    double area = 0;
    for (int k = 0; k < r.triangles.count; k += 3) {
      Vec2<double> q[3];
      for (int i = 0; i < 3; ++i) {
        const s_GxVert_PosNormCol& v = r.triangles[k + i];
        EXPECT_FLOAT_EQ(v.z, 1);
        // Brings the corner into the polygon's own plane, where the sign of the area tells the
        // winding.
        form->frame.CalcPntWorldToCs(q[i], V3(v.x, v.y, v.z));
      }
      const double signedArea = (q[1] - q[0]).Cross2D(q[2] - q[0]) / 2;
      // Half the cross product of two sides: positive means anticlockwise, and zero would be a
      // triangle without area.
      EXPECT_GT(signedArea, 0) << "triangle " << k / 3;
      area += signedArea;
    }
    // The 3 x 3 square less the 1 x 1 hole: 9 - 1 = 8. As every triangle's area is checked to be
    // positive, an overlap cannot be cancelled out by a negative one.
    EXPECT_NEAR(area, 8.0, 1e-9);
    delete pol;
  }
}

// Corners on one line bound nothing: the edges stay, there are no
// triangles and no normal.
TEST(EPolDatPolygon, DegeneratePolygonKeepsItsEdges) {
  Points<double> pts;
  Pol* pol = MakePol(pts, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)});
  // An empty list is enough here, since a material index outside it falls back to grey.
  Container<CMaterial> none;
  const EPolDat r(*pol, none);
  EXPECT_EQ(r.triangles.count, 0);
  // Four corners give four edges, including the long one from (3, 0, 0) back to the start.
  EXPECT_EQ(r.edges.count, 8);
  delete pol;
}

// A curve's edges chain its iso points from its start to its end.
TEST(EPolDatCurve, EdgesChainTheIsoPointsToTheCurvesEnd) {
  struct Case {
    const char* what;
    int edges;
    bool closed;
  };
  Curs curs;
  VectorArray<V3, double> cubic;
  for (const V3& p : {V3(0, 0, 0), V3(1, 2, 0), V3(3, 2, 0), V3(4, 0, 0)}) cubic.Add(p, 4);
  VectorArray<V3, double> rect;
  for (const V3& p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)}) rect.Add(p, 4);
  // Each add returns the index of its curve. Asserting 0 to 3 ties the curves to the rows of cases
  // below, which are read by the same index.
  ASSERT_EQ(curs.AddLine(V3(0, 0, 0), V3(5, 1, 2), 12, 4), 0);
  // One segment of four control points: 16 iso points per control point
  // and the end, 49 points and 48 edges.
  ASSERT_EQ(curs.AddNCur2(cubic, nullptr, 3, false, 3, 4), 1);
  ASSERT_EQ(curs.AddPolyLine(rect, true, -1, 4), 2);
  ASSERT_EQ(curs.AddCircle(1.0, 13, 4), 3);
  // An edge count of -1 means the count is not checked; the circle is tested only by its chain,
  // its ends and its colour.
  const Case cases[] = {
      {"one line", 1, false},
      {"one cubic", 48, false},
      {"closed rectangle of lines", 4, true},
      {"circle of four quarters", -1, true},
  };
  for (int i = 0; i < 4; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const Cur& cur = *curs.curs.items[i];
    const EPolDat r(cur);
    EXPECT_EQ(r.sketchColor, cur.SketchColor());
    EXPECT_EQ(r.triangles.count, 0);
    if (c.edges >= 0) {
      EXPECT_EQ(r.edges.count, 2 * c.edges);
    }
    ASSERT_GE(r.edges.count, 2);
    const std::uint32_t colour = GxEdgeColor(cur.SketchColor());
    for (int k = 0; k < r.edges.count; ++k) {
      EXPECT_EQ(r.edges[k].color, colour);
      // An odd vertex ends an edge and the next one starts the following edge, so 1 is compared
      // with 2 and 3 with 4. Exact equality holds because both are converted from the same point.
      if (k % 2 == 1 && k + 1 < r.edges.count) {
        EXPECT_EQ(r.edges[k].x, r.edges[k + 1].x);
        EXPECT_EQ(r.edges[k].y, r.edges[k + 1].y);
        EXPECT_EQ(r.edges[k].z, r.edges[k + 1].z);
      }
    }
    V3 start, end;
    const BaseSegment<double>& first = *cur.segs.items[0];
    const BaseSegment<double>& last = *cur.segs.items[cur.segs.count - 1];
    // The expected ends are calculated straight from the first and last segments, independently of
    // the iso points.
    first.CalcPnt(start, first.StartT());
    last.CalcPnt(end, last.EndT());
    const s_GxVert_PosCol& a = r.edges[0];
    const s_GxVert_PosCol& b = r.edges[r.edges.count - 1];
    // A tolerance is needed here, as the record holds floats and the segments give doubles.
    EXPECT_NEAR(a.x, start.x, 1e-6);
    EXPECT_NEAR(a.y, start.y, 1e-6);
    EXPECT_NEAR(a.z, start.z, 1e-6);
    EXPECT_NEAR(b.x, end.x, 1e-6);
    EXPECT_NEAR(b.y, end.y, 1e-6);
    EXPECT_NEAR(b.z, end.z, 1e-6);
    // A closed curve must come back to its start; without the last segment's end point the chain
    // would stop short of it.
    if (c.closed) {
      EXPECT_NEAR(a.x, b.x, 1e-6);
      EXPECT_NEAR(a.y, b.y, 1e-6);
    }
  }
  // The sketch colours: white for 12, grey for none and for 13.
  EXPECT_EQ(EPolDat(*curs.curs.items[0]).edges[0].color, 0xFFFFFFFFu);
  // The polyline was added with sketch colour -1 and the circle with 13, both outside the palette.
  EXPECT_EQ(EPolDat(*curs.curs.items[2]).edges[0].color, 0xFF777777u);
  EXPECT_EQ(EPolDat(*curs.curs.items[3]).edges[0].color, 0xFF777777u);
}

TEST(EPolDatCurve, CurveWithoutSegmentsHasNoEdges) {
  Curs curs;
  // With no segments no points are gathered, so the constructor returns before reserving any
  // edges.
  curs.AddEmptyCurM(1);
  const EPolDat r(*curs.curs.items[0]);
  EXPECT_EQ(r.edges.count, 0);
  EXPECT_EQ(r.triangles.count, 0);
}

// Records in writing order, joined triangles first-to-last and edges
// first-to-last; with no records the joined lists stay as they were.
TEST(GxElementsRenderMesh, JoinsRecordsInOrder) {
  GxElements gx;
  gx.RenderMesh();
  EXPECT_EQ(gx.triangles.count, 0);
  // Puts one vertex in each list by hand; as there are no records, RenderMesh must neither add to
  // them nor clear them.
  gx.edges.Add(s_GxVert_PosCol{9, 9, 9, 1}, 1);
  gx.triangles.Add(s_GxVert_PosNormCol{}, 1);
  gx.RenderMesh();
  EXPECT_EQ(gx.edges.count, 1);
  EXPECT_EQ(gx.triangles.count, 1);
  gx.ResetOut();
  EXPECT_EQ(gx.edges.count, 0);
  EXPECT_EQ(gx.triangles.count, 0);

  Points<double> pts;
  Container<Pol> pols;
  // These polygons stay in the container, which deletes them at the end of the test.
  pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity,
                              MakePol(pts, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}), 2);
  pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity,
                              MakePol(pts, {V3(5, 0, 0), V3(6, 0, 0), V3(6, 1, 0), V3(5, 1, 0)}), 2);
  PolysUVMaps uv;
  Curs curs;
  curs.AddLine(V3(7, 7, 7), V3(8, 8, 8), 1, 4);
  Elements& model = gx;
  model.WritePolys(pols, uv, nullptr);
  model.WriteCurs(curs.curs, curs.ownPnts, nullptr);
  // Two polygons and one line, in the order they were written.
  ASSERT_EQ(gx.records.count, 3);
  gx.RenderMesh();
  // One triangle from the first polygon, two from the square.
  ASSERT_EQ(gx.triangles.count, 3 + 6);
  // Three sides, four sides and one line, two vertices each: 6 + 8 + 2 = 16.
  ASSERT_EQ(gx.edges.count, 6 + 8 + 2);
  // The first triangle's x values are 0, 1 and 0, so their sum is 1 whichever way it is wound.
  EXPECT_EQ(gx.triangles[0].x + gx.triangles[1].x + gx.triangles[2].x, 1.0f);
  // Vertex 3 starts the square's triangles, whose x values are 5 or 6.
  EXPECT_GE(gx.triangles[3].x, 5.0f);
  // The polygons fill edge vertices 0 to 13, so the line takes 14 and 15.
  EXPECT_LT(gx.edges[13].x, 7.0f);
  EXPECT_EQ(gx.edges[14].x, 7.0f);
  EXPECT_EQ(gx.edges[15].x, 8.0f);
  // A second join without emptying appends (callers empty the lists
  // first).
  gx.RenderMesh();
  EXPECT_EQ(gx.edges.count, 2 * 16);

  // Reset empties the records (ResetIn) and the joined lists (ResetOut).
  model.Reset(false);
  EXPECT_EQ(gx.records.count, 0);
  EXPECT_EQ(gx.edges.count, 0);
}
