// The clone engine's scene copies over the recording element model: the
// mirror, the vector, array and radial placements and their gaps.

#include "tools/clone/Clone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"
#include "tools/framework/Hnd.h"
#include "tools/snap/Ucs.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;

void ExpectNear(const V3& a, const V3& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// a x b as mathematics writes it.
V3 CrossOf(const V3& a, const V3& b) { return V3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x); }

// The right-hand normal of a triangle.
V3 Normal(const V3& a, const V3& b, const V3& c) {
  V3 n = CrossOf(b - a, c - a);
  n.Normalize();
  return n;
}

// Keeps the surfaces handed to WriteSurfaces: their normals and the
// positions their points hold.
class SurfRecorder : public FakeElements {
 public:
  void WriteSurfaces(Container<Surf<double>>& surfs, Points<double>& pts) override {
    FakeElements::WriteSurfaces(surfs, pts);
    for (int i = 0; i < surfs.count; ++i) {
      V3 n;
      normals.push_back(surfs.items[i]->CalcNorm(n) ? n : V3());
    }
  }
  std::vector<V3> normals;
};

// An element model with one triangle face (and its object) on a work plane.
struct CloneFixture {
  CloneFixture() : clone(el) { ucs.Alloc(CSys<double>()); }
  void Triangle(const V3& a, const V3& b, const V3& c, unsigned kind = FakeElements::kFace) {
    const int i = el.AddPnt(a), j = el.AddPnt(b), k = el.AddPnt(c);
    el.AddElem({i, j, k}, kind);
  }
  // The written position of source point p in copy k.
  V3 Copy(int k, int p) const { return el.writtenPnts.at(k * el.inPnts.count + p); }
  int Copies() const { return static_cast<int>(el.writtenElems.size()) / el.inElems.count; }
  SurfRecorder el;
  Clone clone;
  Ucs ucs;
};

void Put(SObject<Hnd>& h, const V3& p) { h = new Hnd(p); }

// ------------------------------------------------------------------ mirror

TEST(CloneMirror, AcrossTheWorkPlaneXAxisNegatesYAndKeepsFacesOutward) {
  CloneFixture f;
  f.Triangle(V3(1, 2, 3), V3(4, 1, 0), V3(2, 5, -1));
  ASSERT_TRUE(f.clone.Mirror(V3(0, 0, 0), V3(1, 0, 0), f.ucs));
  ASSERT_EQ(f.el.writtenPnts.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const V3& p = f.el.inPnts.items[i];
    ExpectNear(f.el.writtenPnts[i], V3(p.x, -p.y, p.z));
  }
  // a, b, c written as a, c, b.
  ASSERT_EQ(f.el.writtenElems.size(), 1u);
  EXPECT_EQ(f.el.writtenElems[0].elem, 0);
  EXPECT_EQ(f.el.writtenElems[0].corners, (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(f.el.oldPntMapsCalls, 1);
  EXPECT_EQ(f.el.oldPntMapsSizes, (std::pair<int, int>{3, 1}));
}

TEST(CloneMirror, ImageIsTheReflectionWithItsNormalReflected) {
  // A tilted line in a turned work plane: every midpoint lies on the
  // mirror plane, every point moves along its normal, and the written face
  // faces the reflection of the source's normal.
  CloneFixture f;
  CSys<double> plane;
  plane.AllocPol(V3(0, 0, 1), V3(1, 0, 1.5), V3(0, 1, 1));
  f.ucs.Alloc(plane);
  f.Triangle(V3(3, 1, 0), V3(5, 2, 1), V3(4, 4, 2));
  const V3 a(1, 1, 1), b(2, 3, 1.5);
  ASSERT_TRUE(f.clone.Mirror(a, b, f.ucs));
  V3 n = CrossOf(b - a, plane.K);
  n.Normalize();
  std::vector<V3> img;
  for (int i = 0; i < 3; ++i) {
    const V3& p = f.el.inPnts.items[i];
    const V3& m = f.el.writtenPnts.at(i);
    EXPECT_NEAR(((p + m) * 0.5 - a).Dot(n), 0.0, 1e-9);
    EXPECT_NEAR(CrossOf(m - p, n).Len(), 0.0, 1e-9);
    EXPECT_NEAR((m - a).Len(), (p - a).Len(), 1e-9);
    img.push_back(m);
  }
  const auto& w = f.el.writtenElems.at(0).corners;
  const V3 src = Normal(f.el.inPnts.items[0], f.el.inPnts.items[1], f.el.inPnts.items[2]);
  const V3 reflected = src - n * (2 * src.Dot(n));
  ExpectNear(Normal(img[w[0]], img[w[1]], img[w[2]]), reflected);
}

TEST(CloneMirror, KindsDecideTheCornerOrder) {
  struct Case {
    const char* name;
    unsigned kind;
    std::vector<int> corners;
  } cases[] = {
      {"face", FakeElements::kFace, {0, 3, 2, 1}},
      {"patch", FakeElements::kPatch, {0, 3, 2, 1}},
      {"curve", FakeElements::kLWCurve, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloneFixture f;
    for (const V3& p : {V3(0, 1, 0), V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0)}) f.el.AddPnt(p);
    f.el.AddElem({0, 1, 2, 3}, c.kind);
    ASSERT_TRUE(f.clone.Mirror(V3(), V3(1, 0, 0), f.ucs));
    ASSERT_EQ(f.el.writtenElems.size(), 1u);
    EXPECT_EQ(f.el.writtenElems[0].corners, c.corners);
  }
  // A NURBS surface element is not copied as a polygon.
  CloneFixture f;
  f.Triangle(V3(0, 1, 0), V3(1, 1, 0), V3(0, 2, 0), FakeElements::kNurbsSurface);
  ASSERT_TRUE(f.clone.Mirror(V3(), V3(1, 0, 0), f.ucs));
  EXPECT_TRUE(f.el.writtenElems.empty());
  EXPECT_EQ(f.el.writtenPnts.size(), 3u);
}

TEST(CloneMirror, SurfacesComeBackFlippedOnTheMirroredPoints) {
  CloneFixture f;
  // The object's surface: a square standing on four element points.
  Points<double>& pts = f.clone.polys->pnts;
  DynamicArray<int> idx;
  const V3 corners[] = {V3(0, 1, 0), V3(2, 1, 0), V3(2, 3, 0), V3(0, 3, 0)};
  for (const V3& c : corners) f.el.AddPnt(c);
  // The object keeps the points in another order than the elements, so
  // the surface must be re-indexed onto the element points.
  for (int i = 3; i >= 0; --i) {
    const int p = pts.AddNewPoint(corners[i], 4);
    pts.pnt.items[p].link = i;
    idx.Add(p, 4);
  }
  NurbsCurve<double> loop(pts, idx, true);
  auto* surf = new FSurf<double>(pts, loop.segs);
  Container<Surf<double>>& surfs = f.clone.polys->surfs;
  surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, static_cast<Surf<double>*>(surf), 1);
  V3 before;
  ASSERT_TRUE(surf->CalcNorm(before));

  ASSERT_TRUE(f.clone.Mirror(V3(), V3(1, 0, 0), f.ucs));
  ASSERT_EQ(f.el.normals.size(), 1u);
  // The reflection across y = 0 keeps a normal along z: only the flip
  // keeps it facing the same way as the source.
  const V3 reflected(before.x, -before.y, before.z);
  ExpectNear(f.el.normals[0], reflected);
  ASSERT_EQ(f.el.calls.size(), 1u);
  EXPECT_EQ(f.el.calls[0].kind, 'S');
  // The surface's points were written once, as the mirrored points.
  EXPECT_EQ(f.el.writtenPnts.size(), 4u);
  ExpectNear(f.el.writtenPnts[2], V3(2, -3, 0));
}

TEST(CloneMirror, MirrorWithoutPlaneWritesNothing) {
  struct Case {
    const char* name;
    V3 a, b;
  } cases[] = {
      {"a = b", V3(1, 1, 0), V3(1, 1, 0)},
      {"b - a along the work plane's normal", V3(1, 1, 0), V3(1, 1, 5)},
      {"not a number", V3(0, 0, 0), V3(std::nan(""), 0, 0)},
      {"infinite", V3(0, 0, 0), V3(std::numeric_limits<double>::infinity(), 1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloneFixture f;
    f.Triangle(V3(1, 2, 3), V3(4, 1, 0), V3(2, 5, -1));
    EXPECT_FALSE(f.clone.Mirror(c.a, c.b, f.ucs));
    EXPECT_TRUE(f.el.writtenPnts.empty());
    EXPECT_TRUE(f.el.writtenElems.empty());
    EXPECT_EQ(f.el.oldPntMapsCalls, 0);
  }
}

// ------------------------------------------------------------------ vector

TEST(CloneVector, ModesSpaceTheCopies) {
  struct Case {
    const char* name;
    int mode, count;
    V3 end;
    std::vector<double> at;  // x of each copy's first point
  } cases[] = {
      {"Full: the last copy ends at the end", Clone::kFull, 3, V3(10, 0, 0), {0, 4, 8}},
      {"Full, one copy at the start", Clone::kFull, 1, V3(10, 0, 0), {0}},
      {"Segment: the vector is the pitch", Clone::kSegment, 3, V3(3, 0, 0), {0, 3, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloneFixture f;
    f.Triangle(V3(0, 0, 0), V3(2, 0, 0), V3(1, 1, 0));  // 2 wide
    SObject<Hnd> s, e;
    Put(s, V3());
    Put(e, c.end);
    f.clone.CloneVector(s, e, 0, c.count, c.mode, Vec2<double>(), CSys<double>());
    ASSERT_EQ(f.Copies(), static_cast<int>(c.at.size()));
    for (std::size_t k = 0; k < c.at.size(); ++k) {
      ExpectNear(f.Copy(int(k), 0), V3(c.at[k], 0, 0));
      ExpectNear(f.Copy(int(k), 2) - f.Copy(int(k), 0), V3(1, 1, 0));
    }
  }
}

TEST(CloneVector, GapsAnswerEachOther) {
  CloneFixture f;
  f.Triangle(V3(0, 0, 0), V3(2, 0, 0), V3(1, 3, 0));
  SObject<Hnd> s, e;
  Put(s, V3());
  Put(e, V3(0, 10, 0));
  const CSys<double> cs;
  struct Case {
    int useY, count, mode;
    double gap;
  } cases[] = {
      {0, 3, Clone::kFull, 2.0},      // (10 - 3 x 2) / 2
      {0, 1, Clone::kFull, 8.0},      // one copy: 10 - 2
      {0, 3, Clone::kSegment, 8.0},   // the pitch less the size
      {1, 2, Clone::kFull, 4.0},      // y size 3: (10 - 6) / 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    const double* g = f.clone.GetVectorGap(s, e, c.useY, c.count, c.mode, cs);
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(*g, c.gap, 1e-12);
    // Setting that gap gives back the handles' vector.
    const V3* v = f.clone.SetVectorGap(s, e, c.useY, c.gap, c.count, c.mode, cs);
    ASSERT_NE(v, nullptr);
    if (c.mode == Clone::kFull && c.count > 1) ExpectNear(*v, V3(0, 10, 0));
  }
  SObject<Hnd> none;
  EXPECT_EQ(f.clone.GetVectorGap(s, none, 0, 3, Clone::kFull, cs), nullptr);
  EXPECT_EQ(f.clone.SetVectorGap(none, e, 0, 1.0, 3, Clone::kFull, cs), nullptr);
  EXPECT_EQ(f.clone.GetVectorGap(s, e, 0, 3, 2, cs), nullptr);
}

TEST(CloneVector, NothingToPlaceWritesNothing) {
  struct Case {
    const char* name;
    bool start, end;
    int count, mode;
  } cases[] = {
      {"no end handle", true, false, 3, 0}, {"no start handle", false, true, 3, 0}, {"count 0", true, true, 0, 0},
      {"count -1", true, true, -1, 1},      {"mode 2", true, true, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloneFixture f;
    f.Triangle(V3(0, 0, 0), V3(2, 0, 0), V3(1, 1, 0));
    SObject<Hnd> s, e;
    if (c.start) Put(s, V3());
    if (c.end) Put(e, V3(5, 0, 0));
    f.clone.CloneVector(s, e, 0, c.count, c.mode, Vec2<double>(), CSys<double>());
    EXPECT_TRUE(f.el.writtenPnts.empty());
  }
  // No element points: nothing either.
  CloneFixture empty;
  SObject<Hnd> s, e;
  Put(s, V3());
  Put(e, V3(5, 0, 0));
  empty.clone.CloneVector(s, e, 0, 3, 0, Vec2<double>(), CSys<double>());
  EXPECT_TRUE(empty.el.writtenPnts.empty());
}

// ------------------------------------------------------------------- array

TEST(CloneArray, CopiesSitOnTheGridAndSkipTheSource) {
  CloneFixture f;
  f.Triangle(V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0));
  // A turned frame: the grid runs along its axes.
  CSys<double> cs;
  cs.RotateCSys(std::numbers::pi / 2);
  f.clone.Array(V3(2, 3, 4), Vec2<double>(), 2, 3, 2, Clone::kSegment, cs);
  ASSERT_EQ(f.Copies(), 2 * 3 * 2 - 1);
  int k = 0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j)
      for (int l = 0; l < 2; ++l) {
        if (i == 0 && j == 0 && l == 0) continue;
        SCOPED_TRACE(k);
        ExpectNear(f.Copy(k, 0), cs.I * (2.0 * i) + cs.J * (3.0 * j) + cs.K * (4.0 * l));
        ++k;
      }

  // Full: the size is the extent the copies fill, the object's own size
  // included; a count of 1 leaves its axis undivided; drift shears.
  CloneFixture g;
  g.Triangle(V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0));
  g.clone.Array(V3(10, 10, 10), Vec2<double>(0.5, 0), 3, 2, 1, Clone::kFull, CSys<double>());
  ASSERT_EQ(g.Copies(), 5);
  // Pitches (10 - 1) / 2 along x, 10 - 1 along y; (0, 1) drifts along x
  // by half an x pitch.
  ExpectNear(g.Copy(0, 0), V3(2.25, 9, 0));
  ExpectNear(g.Copy(1, 0), V3(4.5, 0, 0));
  ExpectNear(g.Copy(4, 0), V3(4.5 * 2.5, 9, 0));

  for (int bad : {0, -1}) {
    CloneFixture h;
    h.Triangle(V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0));
    h.clone.Array(V3(1, 1, 1), Vec2<double>(), 2, bad, 2, Clone::kSegment, CSys<double>());
    h.clone.Array(V3(1, 1, 1), Vec2<double>(), 2, 2, 2, 3, CSys<double>());
    EXPECT_TRUE(h.el.writtenPnts.empty());
  }
}

TEST(CloneArray, GapsFromSizesAndBack) {
  CloneFixture f;
  f.Triangle(V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 1));  // size (1, 1, 1)
  const CSys<double> cs;
  V3 size(-7, -7, -7);
  f.clone.SetArrayGap(size, V3(1, 1, 1), 2, 3, 4, Clone::kFull, cs);
  ExpectNear(size, V3(3, 5, 7));
  const V3* gap = f.clone.GetArrayGap(size, 2, 3, 4, Clone::kFull, cs);
  ASSERT_NE(gap, nullptr);
  ExpectNear(*gap, V3(1, 1, 1));
  // Count 1: the gap is what the object leaves of the size, undivided.
  gap = f.clone.GetArrayGap(V3(10, 10, 10), 1, 1, 1, Clone::kFull, cs);
  ASSERT_NE(gap, nullptr);
  ExpectNear(*gap, V3(9, 9, 9));
  f.clone.SetArrayGap(size, V3(0.5, 1, 2), 2, 3, 4, Clone::kSegment, cs);
  ExpectNear(size, V3(1.5, 2, 3));
  gap = f.clone.GetArrayGap(V3(3, 2, 1), 2, 2, 2, Clone::kSegment, cs);
  ASSERT_NE(gap, nullptr);
  ExpectNear(*gap, V3(2, 1, 0));
  // Another mode: none, and the size stays.
  EXPECT_EQ(f.clone.GetArrayGap(size, 2, 2, 2, 2, cs), nullptr);
  const V3 kept = size;
  f.clone.SetArrayGap(size, V3(5, 5, 5), 2, 2, 2, -1, cs);
  EXPECT_EQ(size, kept);
}

// ------------------------------------------------------------------ radial

TEST(CloneRadial, FullTurnInFourSteps) {
  CloneFixture f;
  // The source stands at radius 2 on the X axis.
  f.Triangle(V3(2, 0, 0), V3(3, 0, 0), V3(2, 0.5, 0));
  Vec2<double> offset;
  f.clone.RadialClone(2.0, 2 * std::numbers::pi, 0.0, false, 0.0, 1.0, 4, Clone::kFull, offset, CSys<double>());
  ASSERT_EQ(f.Copies(), 4);
  const V3 at[] = {V3(0, 2, 0), V3(-2, 0, 0), V3(0, -2, 0), V3(2, 0, 0)};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    ExpectNear(f.Copy(k, 0), at[k]);
    // Each copy keeps its shape, turned with it: its outer point one
    // further out along the same ray.
    ExpectNear(f.Copy(k, 1), at[k] * 1.5);
  }
}

TEST(CloneRadial, SegmentAngleSpiralAndDepth) {
  CloneFixture f;
  f.Triangle(V3(1, 0, 0), V3(2, 0, 0), V3(1, 1, 0));
  const double step = std::numbers::pi / 6;
  Vec2<double> offset;
  // Radius 1 to 3 and scale 1 to 2 over two copies, climbing 4 along Z.
  f.clone.RadialClone(1.0, step, 4.0, true, 3.0, 2.0, 2, Clone::kSegment, offset, CSys<double>());
  ASSERT_EQ(f.Copies(), 2);
  for (int j = 1; j <= 2; ++j) {
    SCOPED_TRACE(j);
    const double a = step * j, r = 1.0 + j, s = 1.0 + 0.5 * j;
    const V3 x(std::cos(a), std::sin(a), 0);
    ExpectNear(f.Copy(j - 1, 0), x * r + V3(0, 0, 2.0 * j));
    ExpectNear(f.Copy(j - 1, 1) - f.Copy(j - 1, 0), x * s);
  }
  for (const auto& [angle, count, mode] : {std::tuple{0.0, 3, 0}, std::tuple{1.0, 0, 0}, std::tuple{1.0, 3, 2}}) {
    CloneFixture g;
    g.Triangle(V3(1, 0, 0), V3(2, 0, 0), V3(1, 1, 0));
    g.clone.RadialClone(1.0, angle, 0.0, false, 1.0, 1.0, count, mode, offset, CSys<double>());
    EXPECT_TRUE(g.el.writtenPnts.empty());
  }
}

}  // namespace
