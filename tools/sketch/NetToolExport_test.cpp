// The chain exports: world and tool coordinates, the offset forms, the
// homogeneous form, the tangents and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/VectorArray.h"
#include "options/Opt.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/ValType.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Ucs.h"

namespace {

using Vecs = VectorArray<Vec3<double>, double>;
using V3 = Vec3<double>;

void ExpectNear(const V3& a, const V3& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A phased chain on the work plane through (1, 2, 0) with the world's axes.
// The tool's frame starts at plane point (1, 0, 0) with its first axis
// along the plane's y, so in tool coordinates a world point p reads
// (p.y - 2, p.x - 2, p.z) (the frame is left-handed: J = I x K). Every
// point's handle value is its weight, 10 + its index; the handles sit
// exactly at the given positions.
struct ExportFx {
  explicit ExportFx(const std::vector<V3>& pts, int mode = 0, const CSys<double>& plane = Plane()) {
    tool.WorkUcs()->Alloc(plane);
    *static_cast<Tag*>(tool.TagAt(NetTool::kMode))->IntM() = mode;
    tool.SetTagInt(CsTool::kPhase, 1);
    // The handles' values are the points' weights.
    auto* vt = dynamic_cast<ValType*>(tool.TagAt(NetTool::kToolValType)->GetM());
    *static_cast<Tag*>(vt->TagAt(ValType::kType))->IntM() = 0;
    tool.TagAt(NetTool::kToolValType)->Dirty();
    for (const V3& p : pts) tool.AddPnt(p);
    for (int i = 0; i < tool.PointCount(); ++i)
      if (auto* d = dynamic_cast<DblCell*>(tool.PointAt(i)->TagAt(NetPnt::kWeight)->GetDirt())) d->value = 10 + i;
    tool.Refresh();
    for (int i = 0; i < tool.PointCount(); ++i) tool.PointAt(i)->PntHnd->pos = pts[i];
    tool.SetToolRay(BRay<double>(V3(1, 0, 0), V3(0, 1, 0)));
  }
  static CSys<double> Plane() {
    CSys<double> c;
    c.origin = V3(1, 2, 0);
    return c;
  }
  static V3 ToTool(const V3& p) { return V3(p.y - 2, p.x - 2, p.z); }
  // Four tangent handles at a..d; `enabled` false disables the one at `off`.
  void Tangents(const V3& a, const V3& b, const V3& c, const V3& d, int off = -1) {
    const V3 at[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
      Hnd* h = tool.TanHnds.AddEmptyM(4);
      h->pos = at[i];
      h->enabled = i != off;
    }
  }
  NetTool tool;
};

const V3 kSquare[] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};

TEST(NetToolExport, ConsecutiveRepeatsExportOnceByExactEquality) {
  const double x = 1.0;
  const double nx = std::nextafter(x, 2.0);
  const struct {
    const char* name;
    std::vector<V3> pts;
    std::vector<int> kept;  // indices of the exported points
  } cases[] = {
      {"distinct", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 2}},
      {"repeat in the middle", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 3}},
      {"repeat twice", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 0}}, {0, 3}},
      {"one ulp apart", {{0, 0, 0}, {x, 0, 0}, {nx, 0, 0}}, {0, 1, 2}},
      {"apart in z only", {{0, 0, 0}, {x, 3, 5}, {x, 3, nx * 5}}, {0, 1, 2}},
      {"repeat not consecutive", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExportFx f(c.pts);
    Vecs world, cs;
    DynamicArray<double> wv, cv;
    ASSERT_TRUE(f.tool.ExportChain(world, &wv, nullptr, nullptr));
    ASSERT_TRUE(f.tool.ExportChainCS(cs, &cv, nullptr, nullptr));
    ASSERT_EQ(world.count, static_cast<int>(c.kept.size()));
    ASSERT_EQ(wv.count, world.count);
    ASSERT_EQ(cs.count, world.count);
    ASSERT_EQ(cv.count, world.count);
    for (int k = 0; k < world.count; ++k) {
      const int i = c.kept[k];
      EXPECT_EQ(world.items[k], c.pts[i]) << k;
      EXPECT_EQ(wv.items[k], 10 + i) << k;
      ExpectNear(cs.items[k], ExportFx::ToTool(c.pts[i]));
      EXPECT_EQ(cv.items[k], 10 + i) << k;
    }
  }
}

// A refusal appends nothing. The world forms need no tool system.
TEST(NetToolExport, RefusalsAppendNothing) {
  const struct {
    const char* name;
    std::vector<V3> pts;
    bool phased;
    bool planeValid;
  } cases[] = {
      {"empty chain", {}, true, true},
      {"one point", {{1, 1, 0}}, true, true},
      {"not phased", {{0, 0, 0}, {1, 0, 0}}, false, true},
      {"no tool system", {{0, 0, 0}, {1, 0, 0}}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExportFx f(c.pts);
    if (!c.phased) f.tool.SetTagInt(CsTool::kPhase, 0);
    if (!c.planeValid) f.tool.WorkUcs()->valid = false;
    f.Tangents(V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0));
    const V3 seed(7, 7, 7);
    Vecs pos, normals, tangents;
    DynamicArray<double> values;
    pos.Add(seed, 4);
    values.Add(7.0, 4);
    normals.Add(seed, 4);
    tangents.Add(seed, 4);
    VectorArray<Vec4<double>, double> hpos;
    SObject<Vecs> htan;
    EXPECT_FALSE(f.tool.ExportChainCS(pos, &values, nullptr, &tangents));
    EXPECT_FALSE(f.tool.ExportChainOffsetCS(pos, values, normals, 0.5, true));
    EXPECT_FALSE(f.tool.ExportChainCS(hpos, htan));
    const bool world = c.planeValid == false;
    EXPECT_EQ(f.tool.ExportChain(pos, &values, nullptr, &tangents), world);
    EXPECT_EQ(f.tool.ExportChainOffset(pos, values, normals, 0.5, true), world);
    if (world) continue;
    EXPECT_EQ(pos.count, 1);
    EXPECT_EQ(pos.items[0], seed);
    EXPECT_EQ(values.count, 1);
    EXPECT_EQ(normals.count, 1);
    EXPECT_EQ(tangents.count, 1);
    EXPECT_EQ(hpos.count, 0);
    EXPECT_EQ(htan.Obj(), nullptr);
  }
}

TEST(NetToolExport, AppendsBehindWhatTheCallerHolds) {
  ExportFx f({{0, 0, 0}, {1, 0, 0}});
  Vecs pos;
  DynamicArray<double> values;
  pos.Add(V3(1, 0, 0), 4);
  ASSERT_TRUE(f.tool.ExportChain(pos, &values, nullptr, nullptr));
  ASSERT_EQ(pos.count, 3);
  // The caller's last entry does not swallow the chain's first point.
  EXPECT_EQ(pos.items[1], V3(0, 0, 0));
  EXPECT_EQ(values.count, 2);
}

TEST(NetToolExport, TangentsOnlyWithAllFourHandlesEnabled) {
  const V3 a(0, 0, 0), b(0, 2, 0), c(3, 0, 0), d(3, 0, 4);
  const struct {
    const char* name;
    int handles;
    int disabled;
    bool exported;
  } cases[] = {
      {"all four", 4, -1, true}, {"first disabled", 4, 0, false}, {"last disabled", 4, 3, false},
      {"none", 0, -1, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    ExportFx f({kSquare[0], kSquare[1], kSquare[2]});
    if (k.handles == 4) f.Tangents(a, b, c, d, k.disabled);
    Vecs pos, world, cs;
    VectorArray<Vec4<double>, double> hpos;
    SObject<Vecs> homog;
    ASSERT_TRUE(f.tool.ExportChain(pos, nullptr, nullptr, &world));
    ASSERT_TRUE(f.tool.ExportChainCS(pos, nullptr, nullptr, &cs));
    ASSERT_TRUE(f.tool.ExportChainCS(hpos, homog));
    if (!k.exported) {
      EXPECT_EQ(world.count, 0);
      EXPECT_EQ(cs.count, 0);
      EXPECT_EQ(homog.Obj(), nullptr);
      continue;
    }
    ASSERT_EQ(world.count, 2);
    EXPECT_EQ(world.items[0], b - a);  // not normalised
    EXPECT_EQ(world.items[1], d - c);
    ASSERT_EQ(cs.count, 2);
    ExpectNear(cs.items[0], V3(2, 0, 0));  // world (0, 2, 0) along the tool's I
    ExpectNear(cs.items[1], V3(0, 0, 4));
    // Homogeneous form: unit vectors, the end one reversed, in the work
    // plane's axes (here the world's), not the tool's.
    ASSERT_NE(homog.Obj(), nullptr);
    ASSERT_EQ(homog->count, 2);
    ExpectNear(homog->items[0], V3(0, 1, 0));
    ExpectNear(homog->items[1], V3(0, 0, -1));
  }
}

TEST(NetToolExport, HomogeneousFormHasUnitWeightsAndZeroTangentStaysZero) {
  ExportFx f({{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 1, 0}});
  f.Tangents(V3(1, 1, 1), V3(1, 1, 1), V3(0, 0, 0), V3(0, 0, 0));
  VectorArray<Vec4<double>, double> pos;
  SObject<Vecs> tan;
  ASSERT_TRUE(f.tool.ExportChainCS(pos, tan));
  ASSERT_EQ(pos.count, 3);
  const V3 kept[] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}};
  for (int i = 0; i < 3; ++i) {
    const V3 t = ExportFx::ToTool(kept[i]);
    EXPECT_NEAR(pos.items[i].x, t.x, 1e-12);
    EXPECT_NEAR(pos.items[i].y, t.y, 1e-12);
    EXPECT_NEAR(pos.items[i].z, t.z, 1e-12);
    EXPECT_EQ(pos.items[i].w, 1.0);
  }
  ASSERT_NE(tan.Obj(), nullptr);
  ASSERT_EQ(tan->count, 2);
  EXPECT_EQ(tan->items[0], V3());
  EXPECT_EQ(tan->items[1], V3());
}

// A planar chain's handles carry the work plane's normal (0, 0, 1).
TEST(NetToolExport, OffsetZeroIsTheChainWithNormalsWhateverTheEnds) {
  const std::vector<V3> pts = {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 1, 0}};
  for (bool ends : {false, true}) {
    SCOPED_TRACE(ends);
    ExportFx f(pts, 1);
    Vecs pos, plain, normals;
    DynamicArray<double> values;
    ASSERT_TRUE(f.tool.ExportChainOffset(pos, values, normals, 0.0, ends));
    ASSERT_TRUE(f.tool.ExportChain(plain, nullptr, nullptr, nullptr));
    ASSERT_EQ(pos.count, 3);
    ASSERT_EQ(values.count, 3);
    ASSERT_EQ(normals.count, 3);
    const int idx[] = {0, 1, 3};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(pos.items[k], plain.items[k]);
      EXPECT_EQ(values.items[k], 10 + idx[k]);
      EXPECT_EQ(normals.items[k], V3(0, 0, 1));
    }
  }
}

TEST(NetToolExport, OffsetEndPointsOnOpenAndClosedChains) {
  const struct {
    const char* name;
    bool locked;
    bool ends;
    double offset;
    int count;
  } cases[] = {
      {"open, ends on", false, true, 0.5, 6},  {"open, ends off", false, false, 0.5, 4},
      {"closed, ends on", true, true, 0.5, 4}, {"open, ends on, offset 0", false, true, 0.0, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExportFx f({kSquare[0], kSquare[1], kSquare[2], kSquare[3]}, 1);
    *static_cast<Tag*>(f.tool.TagAt(NetTool::kLocked))->IntM() = c.locked ? 1 : 0;
    Vecs pos, normals;
    DynamicArray<double> values;
    ASSERT_TRUE(f.tool.ExportChainOffset(pos, values, normals, c.offset, c.ends));
    ASSERT_EQ(pos.count, c.count);
    ASSERT_EQ(values.count, c.count);
    ASSERT_EQ(normals.count, c.count);
    const int shift = c.count == 6 ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(pos.items[i + shift], kSquare[i] + V3(0, 0, c.offset)) << i;
      EXPECT_EQ(values.items[i + shift], 10 + i) << i;
    }
    if (shift) {
      // The ends are the unshifted first and last points.
      EXPECT_EQ(pos.items[0], kSquare[0]);
      EXPECT_EQ(values.items[0], 10);
      EXPECT_EQ(pos.items[5], kSquare[3]);
      EXPECT_EQ(values.items[5], 13);
      EXPECT_EQ(normals.items[5], V3(0, 0, 1));
    }
  }
}

// The work-plane mode of the snapping options for the life of the object:
// off, a free chain makes plain handles, which have no pick and so no
// normal.
struct FreeHandles {
  FreeHandles() {
    g_opt = new Opt;
    auto* snap = dynamic_cast<SnapOpt*>(g_opt->TagAt(g_opt->FindTag("SnapData"))->GetM());
    *static_cast<Tag*>(snap->TagAt(SnapOpt::kMode))->IntM() = 0;
  }
  ~FreeHandles() { g_opt.ResetObj(); }
};

// A zero normal: in the world form the point stays where it is, in the
// tool form the normal reads (0, 0, 1) and the point moves along the
// tool's third axis.
TEST(NetToolExport, ZeroNormalInToolCoordinatesIsTheThirdAxis) {
  FreeHandles free;
  ExportFx f({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}, 0);
  ASSERT_FALSE(f.tool.PointAt(0)->PntHnd->IsCsHnd());
  Vecs wpos, wnorm, cpos, cnorm;
  DynamicArray<double> wv, cv;
  ASSERT_TRUE(f.tool.ExportChainOffset(wpos, wv, wnorm, 0.25, false));
  ASSERT_TRUE(f.tool.ExportChainOffsetCS(cpos, cv, cnorm, 0.25, false));
  ASSERT_EQ(wpos.count, 3);
  ASSERT_EQ(cpos.count, 3);
  const V3 pts[] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(wpos.items[i], pts[i]);
    EXPECT_EQ(wnorm.items[i], V3());
    EXPECT_EQ(cnorm.items[i], V3(0, 0, 1));
    ExpectNear(cpos.items[i], ExportFx::ToTool(pts[i]) + V3(0, 0, 0.25));
  }
}

// On an upright work plane (normal along the world's y) the world form
// shifts along that normal, the tool form along the tool's third axis.
TEST(NetToolExport, OffsetFollowsTheWorkPlaneNormal) {
  CSys<double> plane;
  plane.origin = V3(1, 2, 0);
  plane.J = V3(0, 0, -1);
  plane.K = V3(0, 1, 0);
  const std::vector<V3> pts = {{0, 2, 0}, {2, 2, 0}, {2, 2, -1}};
  ExportFx f(pts, 1, plane);
  Vecs wpos, wnorm, cpos, cnorm;
  DynamicArray<double> wv, cv;
  ASSERT_TRUE(f.tool.ExportChainOffset(wpos, wv, wnorm, 2.0, false));
  ASSERT_TRUE(f.tool.ExportChainOffsetCS(cpos, cv, cnorm, 2.0, false));
  CSys<double> cs;
  ASSERT_TRUE(f.tool.CalcToolCSys(cs));
  ASSERT_EQ(wpos.count, 3);
  ASSERT_EQ(cpos.count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(wnorm.items[i], V3(0, 1, 0));
    EXPECT_EQ(wpos.items[i], pts[i] + V3(0, 2, 0));
    ExpectNear(cnorm.items[i], V3(0, 0, 1));
    V3 t;
    cs.CalcPntWorldToCs(t, pts[i]);
    ExpectNear(cpos.items[i], t + V3(0, 0, 2));
  }
}

// A repeated click on a chain exported with a non-zero offset: the copy is
// dropped, as with offset 0, rather than giving a zero-length piece.
TEST(NetToolExport, OffsetExportRepeatedPoint) {
  const std::vector<V3> pts = {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 1, 0}};
  for (bool cs : {false, true}) {
    SCOPED_TRACE(cs);
    ExportFx f(pts, 1);
    Vecs pos, normals;
    DynamicArray<double> values;
    ASSERT_TRUE(cs ? f.tool.ExportChainOffsetCS(pos, values, normals, 0.5, false)
                   : f.tool.ExportChainOffset(pos, values, normals, 0.5, false));
    ASSERT_EQ(pos.count, 3);
    ASSERT_EQ(values.count, 3);
    ASSERT_EQ(normals.count, 3);
    EXPECT_EQ(values.items[2], 13);
    for (int k = 1; k < 3; ++k) EXPECT_GT((pos.items[k] - pos.items[k - 1]).Len(), 0.5) << k;
  }
}

}  // namespace
