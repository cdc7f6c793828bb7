#include "tools/snap/Ucs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "options/Opt.h"
#include "options/sets/SnapOpt.h"

namespace {

void SetGridUnit(double unit) {
  auto* snap = dynamic_cast<SnapOpt*>(g_opt->TagAt(g_opt->FindTag("SnapData"))->GetM());
  dynamic_cast<DblCell*>(snap->TagAt(SnapOpt::kGridUnit)->GetM())->value = unit;
}

TEST(Ucs, EventOnTheGrid) {
  g_opt = new Opt;
  // A plane at z = 1 whose axes are turned a quarter: plane x along world y.
  Ucs ucs;
  ucs.isSet = true;
  ucs.cs.origin = Vec3<double>(0, 0, 1);
  ucs.cs.I = Vec3<double>(0, 1, 0);
  ucs.cs.J = Vec3<double>(-1, 0, 0);
  struct Case {
    const char* name;
    double unit;
    Vec3<double> at;  // the event ray comes straight down onto it
    Vec2<double> plane;
    int i, j;
  } cases[] = {
      {"rounded to the nearest multiple", 0.25, {-0.3, 0.62, 5}, {0.5, 0.25}, 2, 1},
      {"a half step rounds away from zero", 0.5, {0.25, -0.75, 5}, {-1.0, -0.5}, -2, -1},
      {"grid off: the plane point itself", 0.0, {-0.3, 0.62, 5}, {0.62, 0.3}, 0, 0},
      {"a negative step rounds alike, counting the other way", -1.0, {-0.3, 0.62, 5}, {1, 0}, -1, 0},
      {"a NaN step is no grid", NAN, {-0.3, 0.62, 5}, {0.62, 0.3}, 0, 0},
      {"indices beyond int: no grid", 1e-300, {0, 1, 5}, {1, 0}, 0, 0},
      {"an infinite step is no grid", INFINITY, {-0.3, 0.62, 5}, {0.62, 0.3}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetGridUnit(c.unit);
    const BRay<double> ray(c.at, Vec3<double>(0, 0, -1));
    Vec2<double> g;
    const Vec2<int> k = ucs.ProjectEventToGridCS(g, ray, PAXIS_FREE);
    EXPECT_NEAR(g.x, c.plane.x, 1e-12);
    EXPECT_NEAR(g.y, c.plane.y, 1e-12);
    EXPECT_EQ(k.x, c.i);
    EXPECT_EQ(k.y, c.j);
    Vec3<double> w;
    EXPECT_EQ(ucs.ProjectEventToGrid(w, ray, PAXIS_FREE).x, c.i);
    Vec3<double> expect;
    ucs.cs.CalcPntCsToWorld(expect, Vec3<double>(g.x, g.y, 0));
    EXPECT_NEAR((w - expect).Len(), 0.0, 1e-12);
    EXPECT_EQ(w.z, 1.0);
  }
  g_opt.ResetObj();
}

}  // namespace
