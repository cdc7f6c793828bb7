#include "modeler/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace modeler {
namespace {

// Every element of the scene is found where it lives, and handles nobody
// holds are unknown.
void ExpectEveryHandleFound(const Scene& s, const std::string& what) {
  for (int oi = 0; oi < static_cast<int>(s.objects.size()); ++oi)
    for (int li = 0; li < static_cast<int>(s.objects[oi].layers.size()); ++li) {
      const Layer& l = s.objects[oi].layers[li];
      for (int i = 0; i < static_cast<int>(l.points.size()); ++i) {
        const auto at = s.Find(l.points[i].id);
        ASSERT_TRUE(at) << what << ": point " << i << " of layer " << l.number;
        EXPECT_TRUE(at->object == oi && at->layer == li && at->index == i && !at->polygon)
            << what << ": point " << i << " of layer " << l.number;
      }
      for (int i = 0; i < static_cast<int>(l.polygons.size()); ++i) {
        const auto at = s.Find(l.polygons[i].id);
        ASSERT_TRUE(at) << what << ": polygon " << i << " of layer " << l.number;
        EXPECT_TRUE(at->object == oi && at->layer == li && at->index == i && at->polygon)
            << what << ": polygon " << i << " of layer " << l.number;
      }
    }
  EXPECT_FALSE(s.Find(0)) << what;
  EXPECT_FALSE(s.Find(s.NextId())) << what;
  EXPECT_FALSE(s.Find(s.NextId() + 1000)) << what;
}

// One step of a build: n points ('p') or n one-point polygons ('f') added
// to a layer one at a time, 'a' alternating a point and a polygon n times,
// or 'r' reindexing the scene.
struct Step {
  char kind;
  int layer;
  int n;
};

TEST(HandleIndex, ElementsAddedInAnyOrderAreFoundWhereTheyLive) {
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"one long row", {{'p', 1, 40}, {'f', 1, 40}}},
      {"points and polygons alternating", {{'a', 1, 30}}},
      {"short rows between layers", {{'p', 1, 5}, {'p', 2, 30}, {'p', 1, 3}, {'f', 2, 2}, {'p', 1, 20}}},
      {"rows of exactly the shortest run", {{'p', 1, 16}, {'f', 1, 16}, {'p', 1, 15}, {'f', 1, 17}}},
      {"growing after a reindex", {{'p', 1, 20}, {'r', 0, 0}, {'p', 1, 20}, {'a', 1, 5}, {'r', 0, 0}, {'p', 3, 4}}},
      {"a layer inserted before the others", {{'p', 5, 25}, {'p', 2, 25}, {'p', 5, 3}}},
  };
  for (const auto& c : cases) {
    Scene s;
    s.SurfaceNamed(0, "Default");
    for (const Step& step : c.steps) {
      for (int k = 0; k < step.n; ++k) {
        const double pos[3] = {static_cast<double>(k), 0, 0};
        if (step.kind == 'p' || step.kind == 'a') s.AddPoint(0, step.layer, pos);
        if (step.kind == 'f' || step.kind == 'a') {
          Layer& l = s.CurrentObject().LayerNumber(step.layer);
          if (l.points.empty()) s.AddPoint(0, step.layer, pos);
          Polygon pol;
          pol.type = 1;
          pol.points.push_back(s.CurrentObject().FindLayer(step.layer)->points.back().id);
          s.AddPolygon(0, step.layer, pol);
        }
      }
      if (step.kind == 'r') s.Reindex();
      ExpectEveryHandleFound(s, c.name);
    }
  }
}

}  // namespace
}  // namespace modeler
