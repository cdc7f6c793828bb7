// The stair solids: box, slab and plate steps as closed surfaces sharing
// their vertices, and the beams under plate stairs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "foundation/math/VectorArray.h"
#include "geometry/mesh/ClosedFaces_testutil.h"
#include "geometry/mesh/Curs.h"
#include "geometry/surfaces/FSurf.h"
#include "objects/stairs/StairPlan_testutil.h"
#include "tools/sketch/NetTool.h"

namespace {

using namespace stair_test;
using mesh_test::EdgesOnceEachWay;
using mesh_test::EnclosedVolume;
using mesh_test::Face;
using mesh_test::FacesOf;

VectorArray<V3, double> Pts(std::initializer_list<V3> list) {
  VectorArray<V3, double> out;
  for (const V3& p : list) out.Add(p, 4);
  return out;
}

// A rectangle stair w wide and l long in the plain frame, N steps of rise h,
// built with the orientation that faces its patches out.
struct Rect : Plan {
  Rect(int type, double w, double l, int n, double h, double thickness = 0.05) {
    Def().SetInt(StepsOpt::kType, type);
    Def().SetDbl(StepsOpt::kStepDepth, l / n);
    Def().SetDbl(StepsOpt::kStepHeight, h);
    Def().SetDbl(StepsOpt::kThickness, thickness);
    const CSys<double> frame = WorldFrame();
    stair->AllocRectangle(1, 1, w, -l, 0.0, &frame);
    Build(false, 0.0, CwAcw_Cw);
  }
};

// Two points of the output within 1e-9 of each other are one point.
bool NoDuplicatePoints(const Points<double>& pts) {
  std::vector<V3> p;
  for (int i = 0; i < pts.pnt.count; ++i) p.push_back(pts.pnt.items[i].pos);
  std::sort(p.begin(), p.end(), [](const V3& a, const V3& b) { return a.x < b.x; });
  for (std::size_t i = 0; i < p.size(); ++i)
    for (std::size_t j = i + 1; j < p.size() && p[j].x - p[i].x <= 1e-9; ++j)
      if (std::fabs(p[j].y - p[i].y) <= 1e-9 && std::fabs(p[j].z - p[i].z) <= 1e-9) return false;
  return true;
}

std::vector<Face> Polygons(Plan& p) {
  p.Out().FSurfToPolys();
  return FacesOf(p.Out());
}

double MinZ(const Face& f) {
  double z = 1e300;
  for (const V3& v : f) z = std::min(z, v.z);
  return z;
}
double MaxZ(const Face& f) {
  double z = -1e300;
  for (const V3& v : f) z = std::max(z, v.z);
  return z;
}

struct Size {
  double w, l;
  int n;
  double h;
};
const Size kSizes[] = {{1.0, 3.0, 10, 0.15}, {1.2, 2.0, 1, 0.2}, {0.8, 1.5, 3, 0.18}, {2.0, 4.5, 15, 0.17}};

TEST(StairSolids, BoxStairsAreClosedAndHoldTheirVolume) {
  for (const Size& s : kSizes) {
    SCOPED_TRACE(::testing::Message() << s.w << " x " << s.l << ", " << s.n << " steps");
    Rect p(StepsOpt::kBox, s.w, s.l, s.n, s.h);
    ASSERT_EQ(p.Steps().count, s.n);
    EXPECT_TRUE(NoDuplicatePoints(p.Out().pnts));
    const std::vector<Face> faces = Polygons(p);
    EXPECT_EQ(p.Out().surfs.count, 0) << "every face is flat";
    EXPECT_TRUE(EdgesOnceEachWay(faces));
    EXPECT_NEAR(EnclosedVolume(faces), s.w * s.l * s.h * (s.n + 1) / 2, 1e-9);
  }
}

TEST(StairSolids, PlateStairsAreSeparateClosedPlates) {
  for (const Size& s : kSizes) {
    SCOPED_TRACE(::testing::Message() << s.w << " x " << s.l << ", " << s.n << " steps");
    Rect p(StepsOpt::kSteps, s.w, s.l, s.n, s.h, 0.04);
    EXPECT_TRUE(NoDuplicatePoints(p.Out().pnts));
    const std::vector<Face> faces = Polygons(p);
    EXPECT_TRUE(EdgesOnceEachWay(faces));
    // Each plate lies between its tread and 0.04 below it.
    std::map<int, std::vector<Face>> plates;
    for (const Face& f : faces) {
      const int i = static_cast<int>(std::ceil(MaxZ(f) / s.h - 1e-9)) - 1;
      EXPECT_LE(MaxZ(f), (i + 1) * s.h + 1e-12);
      EXPECT_GE(MinZ(f), (i + 1) * s.h - 0.04 - 1e-12);
      plates[i].push_back(f);
    }
    ASSERT_EQ(static_cast<int>(plates.size()), s.n);
    for (auto& [i, plate] : plates) {
      EXPECT_EQ(plate.size(), 6u) << "plate " << i;
      EXPECT_TRUE(EdgesOnceEachWay(plate)) << "plate " << i;
      EXPECT_NEAR(EnclosedVolume(plate), s.w * s.l / s.n * 0.04, 1e-12) << "plate " << i;
    }
  }
}

TEST(StairSolids, SlabStairsAreClosedOnOneSlopedUnderside) {
  for (const Size& s : kSizes) {
    SCOPED_TRACE(::testing::Message() << s.w << " x " << s.l << ", " << s.n << " steps");
    Rect p(StepsOpt::kSlab, s.w, s.l, s.n, s.h);
    EXPECT_TRUE(NoDuplicatePoints(p.Out().pnts));
    const std::vector<Face> faces = Polygons(p);
    EXPECT_TRUE(EdgesOnceEachWay(faces));
    // The slab: the first tread's block on the floor, then a band of
    // thickness h under a pitch line, and the last back face.
    const double d = s.l / s.n;
    double volume = s.w * d * s.h;
    for (int i = 1; i < s.n; ++i) volume += s.w * d * (s.h + 0.5 * s.h);
    EXPECT_NEAR(EnclosedVolume(faces), volume, 1e-9);
    // The underside, record by record: its front 2h and its back h below
    // the tread (the first record on the floor), each starting where the
    // previous one ended.
    for (int i = 0; i < s.n; ++i) {
      const double H = (i + 1) * s.h;
      const double front = i == 0 ? 0.0 : H - 2 * s.h, back = H - s.h;
      bool found = false;
      for (const Face& f : faces) {
        if (MaxZ(f) > back + 1e-12 || MinZ(f) < front - 1e-12) continue;
        // A downward face spanning the record's depth.
        double ylo = 1e300, yhi = -1e300;
        for (const V3& v : f) ylo = std::min(ylo, v.y), yhi = std::max(yhi, v.y);
        if (std::fabs((yhi - ylo) - d) > 1e-9 || std::fabs(ylo - (i * d - s.l / 2)) > 1e-9) continue;
        if (std::fabs(MinZ(f) - front) > 1e-12 || std::fabs(MaxZ(f) - back) > 1e-12) continue;
        found = true;
      }
      EXPECT_TRUE(found) << "underside of record " << i;
    }
  }
}

TEST(StairSolids, ABoxStairsLastBackIsCutIntoBandsOneStepHigh) {
  Rect p(StepsOpt::kBox, 1.0, 0.9, 3, 0.2);
  const std::vector<Face> faces = Polygons(p);
  // The back plane lies at y = 0.45.
  std::vector<std::pair<double, double>> bands;
  for (const Face& f : faces) {
    bool onBack = true;
    for (const V3& v : f) onBack = onBack && std::fabs(v.y - 0.45) < 1e-12;
    if (onBack) bands.push_back({MinZ(f), MaxZ(f)});
  }
  std::sort(bands.begin(), bands.end());
  ASSERT_EQ(bands.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(bands[k].first, 0.2 * k, 1e-12);
    EXPECT_NEAR(bands[k].second, 0.2 * (k + 1), 1e-12);
  }
  // The first riser stands on the layout plane, one step high.
  int risers = 0;
  for (const Face& f : faces) {
    bool onFront = true;
    for (const V3& v : f) onFront = onFront && std::fabs(v.y + 0.45) < 1e-12;
    if (!onFront) continue;
    ++risers;
    EXPECT_NEAR(MinZ(f), 0.0, 1e-12);
    EXPECT_NEAR(MaxZ(f), 0.2, 1e-12);
  }
  EXPECT_EQ(risers, 1);
}

TEST(StairSolids, ZeroThicknessPlates) {
  // Plates of no thickness would be faces lying on their treads: only the
  // treads are made.
  for (const double t : {0.0, 1e-9, -0.05}) {
    SCOPED_TRACE(t);
    Rect p(StepsOpt::kSteps, 1.0, 3.0, 10, 0.15, t);
    EXPECT_EQ(p.Out().surfs.count, 10);
    for (int i = 0; i < p.Out().surfs.count; ++i) {
      V3 n;
      ASSERT_TRUE(p.Out().surfs.items[i]->CalcNorm(n));
      EXPECT_LT(Dist(n, V3(0, 0, 1)), 1e-12);
    }
  }
}

TEST(StairSolids, ARecordThatStartsOrEndsInAPointLacksThatFace) {
  // Plates over an arc: 6 faces each, less the one missing face.
  for (const double height : {1.0, -1.0}) {
    SCOPED_TRACE(height);
    Plan p;
    p.Def().SetInt(StepsOpt::kType, StepsOpt::kSteps);
    p.stair->AllocArc(2.0, 0.5 * std::numbers::pi, height, nullptr, 1e-6);
    p.Build(false, height);
    const int n = p.Steps().count;
    ASSERT_GT(n, 2);
    EXPECT_EQ(p.Out().surfs.count, 6 * n - 1);
    const Step& edge = *p.Steps().items[height > 0 ? n - 1 : 0];
    EXPECT_EQ(height > 0 ? edge.back.get() : edge.front.get(), nullptr);
  }
}

TEST(StairSolids, TheOrientationTurnsComplementaryPatches) {
  // A rectangle (flat patches) and a spiral (curved side faces).
  for (const bool spiral : {false, true}) {
    for (const int type : {StepsOpt::kBox, StepsOpt::kSlab, StepsOpt::kSteps}) {
      SCOPED_TRACE(::testing::Message() << (spiral ? "spiral " : "rectangle ") << type);
      Plan a, b;
      for (Plan* p : {&a, &b}) {
        p->Def().SetInt(StepsOpt::kType, type);
        if (spiral)
          p->stair->AllocSpiral(2.0, 0.5, 0.5 * std::numbers::pi, 1.0, nullptr, 1e-6);
        else
          p->stair->AllocRectangle(1, 1, 1.0, 1.5, 1.0, nullptr);
      }
      a.Build(false, 1.0, CwAcw_Cw);
      b.Build(false, 1.0, CwAcw_Acw);
      ASSERT_EQ(a.Out().surfs.count, b.Out().surfs.count);
      ASSERT_EQ(a.Out().pnts.pnt.count, b.Out().pnts.pnt.count);
      for (int i = 0; i < a.Out().pnts.pnt.count; ++i)
        EXPECT_EQ(a.Out().pnts.pnt.items[i].pos, b.Out().pnts.pnt.items[i].pos);
      int same = 0, opposite = 0;
      for (int i = 0; i < a.Out().surfs.count; ++i) {
        V3 na, nb;
        if (!a.Out().surfs.items[i]->CalcNorm(na) || !b.Out().surfs.items[i]->CalcNorm(nb)) continue;
        const double c = na.Dot(nb);
        if (c > 0.999) {
          ++same;
          EXPECT_GT(std::fabs(na.z), 0.5) << "only treads and undersides keep their side";
        } else {
          EXPECT_LT(c, -0.999);
          ++opposite;
        }
      }
      EXPECT_GT(opposite, 0);
      EXPECT_EQ(same, 2 * a.Steps().count);
    }
  }
}

TEST(StairSolids, TheStepAfterALandingSharesItsVertices) {
  // An L-shaped chain with a corner landing: one closed solid of blocks or
  // of a slab. The landing is a triangle on the inner side of the turn,
  // where the steps before and after it meet on one vertical edge.
  for (const int type : {StepsOpt::kBox, StepsOpt::kSlab}) {
    SCOPED_TRACE(type);
    Plan p;
    NetTool net;
    p.Def().toolLink = &net;
    p.Def().SetInt(StepsOpt::kType, type);
    p.Def().SetInt(StepsOpt::kPlatf, StepsOpt::kPlatfCorner);
    ASSERT_TRUE(p.stair->AllocChain(Pts({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}), 1, 1.0, 2.0, nullptr, 1e-6));
    // The stair lies to the chain's right: its treads run clockwise.
    p.Build(false, 2.0, CwAcw_Acw);
    int landings = 0;
    for (int i = 0; i < p.Steps().count; ++i) landings += p.Steps().items[i]->platform;
    ASSERT_EQ(landings, 1);
    EXPECT_TRUE(NoDuplicatePoints(p.Out().pnts));
    const std::vector<Face> faces = Polygons(p);
    EXPECT_EQ(p.Out().surfs.count, 0);
    EXPECT_TRUE(EdgesOnceEachWay(faces));
    EXPECT_GT(EnclosedVolume(faces), 0.0);
  }
}

TEST(StairSolids, ASlabLandingLiesFlatTwoStepsBelowItsTop) {
  Plan p;
  NetTool net;
  p.Def().toolLink = &net;
  p.Def().SetInt(StepsOpt::kType, StepsOpt::kSlab);
  p.Def().SetInt(StepsOpt::kPlatf, StepsOpt::kPlatfEven);
  ASSERT_TRUE(p.stair->AllocChain(Pts({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {9, 0, 0}}), 1, 1.0, 3.0, nullptr, 1e-6));
  p.Build(false, 3.0, CwAcw_Acw);
  ASSERT_EQ(p.Steps().count, 21);
  ASSERT_TRUE(p.Steps().items[10]->platform);
  const std::vector<Face> faces = Polygons(p);
  EXPECT_TRUE(EdgesOnceEachWay(faces));
  const double h = 0.15, under = 11 * h - 2 * h;
  bool found = false;
  for (const Face& f : faces) {
    if (std::fabs(MinZ(f) - under) > 1e-12 || std::fabs(MaxZ(f) - under) > 1e-12) continue;
    double xlo = 1e300, xhi = -1e300;
    for (const V3& v : f) xlo = std::min(xlo, v.x), xhi = std::max(xhi, v.x);
    found = found || (std::fabs(xlo - 3) < 1e-9 && std::fabs(xhi - 6) < 1e-9);
  }
  EXPECT_TRUE(found);
}

// ------------------------------------------------------------ beams

struct Beams : Plan {
  Beams(int beam, int count, double offset, int type = StepsOpt::kSteps) {
    Def().SetInt(StepsOpt::kType, type);
    Def().SetInt(StepsOpt::kBeam, beam);
    Def().SetInt(StepsOpt::kBeamCount, count);
    Def().SetDbl(StepsOpt::kBeamOffset, offset);
    Def().SetDbl(StepsOpt::kStepDepth, 0.3);
    Def().SetDbl(StepsOpt::kThickness, 0.05);
  }
  // The poly-line points of curve c.
  std::vector<V3> Line(int c) const {
    std::vector<V3> out;
    const Cur& cur = *stair->curs.curs.items[c];
    for (int j = 0; j < cur.SegCount(); ++j) {
      if (j == 0) out.push_back(First(*cur.Seg().items[j]));
      out.push_back(Last(*cur.Seg().items[j]));
    }
    return out;
  }
};

TEST(StairBeams, BeamsLieUnderTheRearEdges) {
  const CSys<double> frame = WorldFrame();
  struct Row {
    int count;
    double offset;
    std::vector<double> xs;
  } rows[] = {{1, 0.0, {0.0}}, {2, 0.0, {-0.5, 0.5}}, {2, 0.1, {-0.6, 0.6}}, {3, 0.1, {-0.6, 0.0, 0.6}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.count << " beams, offset " << r.offset);
    Beams p(1, r.count, r.offset);
    p.stair->AllocRectangle(1, 1, 1.0, -3.0, 1.5, &frame);
    p.Build(false, 1.5, CwAcw_Cw);
    ASSERT_EQ(p.Steps().count, 10);
    ASSERT_EQ(p.stair->curs.curs.count, r.count);
    for (int k = 0; k < r.count; ++k) {
      const std::vector<V3> line = p.Line(k);
      // A rising beam starts one step below its first point.
      ASSERT_EQ(line.size(), 11u);
      for (int i = 0; i < 10; ++i) {
        const V3& q = line[i + 1];
        EXPECT_NEAR(q.y, 0.3 * (i + 1) - 1.5, 1e-12);
        EXPECT_NEAR(q.z, 0.15 * (i + 1) - 0.05, 1e-12);
      }
      // Its edge runs across the stair from the left (+x here) to the right.
      const double x = line[1].x;
      bool matched = false;
      for (double e : r.xs) matched = matched || std::fabs(std::fabs(x) - std::fabs(e)) < 1e-12;
      EXPECT_TRUE(matched) << x;
      EXPECT_NEAR(line[0].z, line[1].z - 0.15, 1e-12);
      EXPECT_NEAR(line[0].x, x, 1e-12);
    }
  }
}

TEST(StairBeams, OnlyPlateStairsGetBeams) {
  for (const int type : {StepsOpt::kBox, StepsOpt::kSlab}) {
    Beams p(1, 2, 0.0, type);
    p.stair->AllocRectangle(1, 1, 1.0, 3.0, 1.5, nullptr);
    p.Build(false, 1.5);
    EXPECT_EQ(p.stair->curs.curs.count, 0);
  }
}

TEST(StairBeams, BeamCountBound) {
  for (const int count : {1000000, 0, -3}) {
    SCOPED_TRACE(count);
    Beams p(1, count, 0.0);
    p.stair->AllocRectangle(1, 1, 1.0, 3.0, 1.5, nullptr);
    p.Build(false, 1.5);
    EXPECT_EQ(p.stair->curs.curs.count, 0);
    EXPECT_EQ(p.stair->curs.curs.capacity, 0);
    EXPECT_EQ(p.Out().surfs.count, 10 * 6);
  }
}

TEST(StairBeams, ALandingEndsOneSetAndStartsTheNext) {
  // A straight chain of three flights, the middle one a landing.
  for (const bool extended : {false, true}) {
    SCOPED_TRACE(extended);
    Beams p(1, 1, 0.0);
    NetTool net;
    p.Def().toolLink = &net;
    p.Def().SetInt(StepsOpt::kPlatf, StepsOpt::kPlatfEven);
    ASSERT_TRUE(p.stair->AllocChain(Pts({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {9, 0, 0}}), 2, 1.0, 3.0, nullptr, 1e-6));
    if (extended) p.Def().SetDbl(StepsOpt::kStepOffset, 0.1);
    p.Build(false, 3.0);
    ASSERT_EQ(p.stair->curs.curs.count, 2);
    const std::vector<V3> first = p.Line(0), second = p.Line(1);
    // The first run: its start extension, ten rear edges, the landing's end,
    // and the end extension past the landing.
    EXPECT_EQ(first.size(), 13u);
    const double h = 0.15, T = 0.05;
    EXPECT_NEAR(first[11].z, 11 * h - T, 1e-12);
    EXPECT_NEAR(first[12].z, first[11].z + h, 1e-12);
    // The second run starts after the landing, climbing from it.
    EXPECT_EQ(second.size(), 11u);
    EXPECT_NEAR(second[1].z, 12 * h - T, 1e-12);
    EXPECT_NEAR(second[0].z, second[1].z - h, 1e-12);
    // Along the direction of its first leg.
    const V3 d0 = (second[1] - second[0]).Unit(), d1 = (second[2] - second[1]).Unit();
    EXPECT_LT(Dist(d0, d1), 1e-9);
    if (extended) {
      EXPECT_NEAR(first[1].x, 0.4, 1e-9);
    }
  }
}

TEST(StairBeams, PlatesStandOnTheLayoutPlane) {
  // A level stretch (a long landing) gives plates of one height, each
  // facing K x its direction; a stretch on the floor none.
  Beams p(2, 1, 0.0);
  NetTool net;
  p.Def().toolLink = &net;
  p.Def().SetInt(StepsOpt::kPlatf, StepsOpt::kPlatfOdd);
  ASSERT_TRUE(p.stair->AllocChain(Pts({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}), 2, 1.0, 1.0, nullptr, 1e-6));
  p.Build(false, 1.0);
  int plates = 0;
  for (int i = 0; i < p.Out().surfs.count; ++i) {
    const auto* f = dynamic_cast<const FSurf<double>*>(p.Out().surfs.items[i]);
    if (!f) continue;
    V3 n;
    if (!f->CalcNorm(n) || std::fabs(n.z) > 1e-9) continue;
    // Vertical faces of a plate stair are the plates' own fronts, backs and
    // sides too; a beam plate reaches down to the floor.
    double zmin = 1e300;
    for (int j = 0; j < f->loops.items[0]->SegCount(); ++j) zmin = std::min(zmin, First(*f->loops.items[0]->Seg().items[j]).z);
    if (std::fabs(zmin) > 1e-12) continue;
    ++plates;
    // Facing K x the beam's direction.
    V3 dir, facing;
    for (int j = 0; j < f->loops.items[0]->SegCount(); ++j) {
      const Seg& e = *f->loops.items[0]->Seg().items[j];
      if (std::fabs(First(e).z) < 1e-12 && std::fabs(Last(e).z) < 1e-12) dir = Last(e) - First(e);
    }
    facing.Cross(dir, V3(0, 0, 1));
    EXPECT_GT(std::fabs(n.Dot(facing.Unit())), 0.999);
  }
  EXPECT_GT(plates, 0);
  // A beam lying on the plane makes no plate.
  Plan flat;
  flat.Def().SetInt(StepsOpt::kType, StepsOpt::kSteps);
  flat.Def().SetInt(StepsOpt::kBeam, 2);
  flat.Def().SetDbl(StepsOpt::kStepHeight, 0.05);
  flat.Def().SetDbl(StepsOpt::kThickness, 0.05);
  flat.stair->AllocRectangle(1, 1, 1.0, 0.3, 1.0, nullptr);
  flat.Build(false, 1.0);
  ASSERT_EQ(flat.Steps().count, 1);
  EXPECT_EQ(flat.Out().surfs.count, 6);
}

}  // namespace
