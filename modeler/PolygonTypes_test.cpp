/*
 * Loads the test plug-in into a host and follows the polygon type service from activation through
 * display and render meshes to release. The fixture adds polygons straight to the scene, and the
 * tests read the outcome from the journal's draw passes or the returned meshes.
 */
#include "modeler/PolygonTypes.h"

#include <gtest/gtest.h>

#include "modeler/Host.h"

namespace modeler {
namespace {

// CodeText writes this code as TSTP, which the draw sources below expect.
constexpr unsigned int kTest = SDK_ID4('T', 'S', 'T', 'P');

class PolygonTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure here keeps the test body from running without its plug-in.
    ASSERT_TRUE(host.LoadPlugin(ZARVO_TEST_PLUGIN, error)) << error;
  }
  // A polygon of the test type over `n` points on a unit circle's quarters.
  void AddPolygon(int n, const char* note = nullptr) {
    static const double ring[4][3] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    Polygon p;
    p.type = kTest;
    p.surface = "Default";
    // Each corner gets a point of its own. Past four corners the places repeat: the fifth stands
    // where the first does.
    for (int i = 0; i < n; ++i) p.points.push_back(host.scene.AddPoint(0, 1, ring[i % 4]).id);
    if (note) p.tags[SDK_ID4('N', 'O', 'T', 'E')] = note;
    host.scene.SurfaceNamed(0, "Default");
    host.scene.AddPolygon(0, 1, p);
  }

  Host host;
};

TEST_F(PolygonTypesTest, HandlersAreActivatedWhenThePluginLoads) {
  const auto& handlers = host.PolygonTypeService().Handlers();
  ASSERT_EQ(handlers.size(), 1u);
  EXPECT_EQ(handlers[0].server, "TEST_Type");
  EXPECT_EQ(handlers[0].description, "Test polygon type");
  EXPECT_NE(handlers[0].data, nullptr);
  EXPECT_NE(host.PolygonTypeService().ForType(kTest), nullptr);
  EXPECT_EQ(host.PolygonTypeService().ForType(POLY_FACE), nullptr);
}

TEST_F(PolygonTypesTest, DisplayDrawsEachPolygonOfTheType) {
  AddPolygon(3, "hello");
  AddPolygon(4);
  Polygon face;
  face.type = POLY_FACE;
  face.surface = "Default";
  // The face borrows a point of the first polygon. No handler serves its type, so the display must
  // answer 2 and not 3.
  face.points = {host.scene.CurrentObject().FindLayer(1)->points[0].id};
  host.scene.AddPolygon(0, 1, face);
  EXPECT_EQ(host.PolygonTypeService().Display(), 2);
  ASSERT_EQ(host.journal.draws.size(), 2u);
  const DrawPass& first = host.journal.draws[0];
  EXPECT_EQ(first.source, "polygon TSTP layer 1 #0");
  ASSERT_EQ(first.ops.size(), 5u);  // around the triangle and back, then the note
  EXPECT_EQ(DrawOpText(first.ops[0]), "move 1 0 0 style 0");
  EXPECT_EQ(DrawOpText(first.ops[3]), "line 1 0 0");
  EXPECT_EQ(first.ops[4].arg, 5);  // the note's length, read through the type access
  // One move, three lines and the line back, with no note.
  EXPECT_EQ(host.journal.draws[1].ops.size(), 5u);
}

TEST_F(PolygonTypesTest, RenderMeshesAreCopiedAndChecked) {
  AddPolygon(4);
  AddPolygon(2);  // too few points: the handler gives an empty mesh
  const std::vector<RenderMesh> meshes = host.PolygonTypeService().RenderMeshes();
  // The empty mesh is returned as well, so two polygons give two meshes.
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_EQ(meshes[0].vertsPerPoly, 3);
  // The square is cut into two triangles that share corner 0.
  EXPECT_EQ(meshes[0].polys, (std::vector<int>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(meshes[0].points.size(), 12u);
  EXPECT_EQ(meshes[0].points[3 * 2], -1.0f);
  EXPECT_TRUE(meshes[1].points.empty());
  EXPECT_TRUE(meshes[1].polys.empty());
}

TEST_F(PolygonTypesTest, UnloadingReleasesTheHandlers) {
  host.UnloadPlugin();
  EXPECT_TRUE(host.PolygonTypeService().Handlers().empty());
  // With no handlers listed the loop has nothing to run, so no released record is called.
  EXPECT_EQ(host.PolygonTypeService().Display(), 0);
}

}  // namespace
}  // namespace modeler
