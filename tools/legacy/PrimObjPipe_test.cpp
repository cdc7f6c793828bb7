// The pipe builder: its refusals, the rings and faces of its polygon sweep
// along straight, curved and rounded paths, the closed solid it makes, its
// UVs, and its NURBS surfaces.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "cells/values/EnumCells.h"
#include "foundation/math/VectorArray_testutil.h"
#include "geometry/mesh/ClosedFaces_testutil.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/UVMaps.h"
#include "options/OptLeg.h"
#include "tools/legacy/PrimObj.h"

namespace {

using V3 = Vec3<double>;
using math_test::Pts;
using mesh_test::EdgesOnceEachWay;
using mesh_test::EnclosedVolume;
using mesh_test::FacesOf;

constexpr double kTol = 1e-9;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.14159265358979323846;
// These plain numbers match the builder's own kinds and are written into the enum cells as
// integers, so a case can also pass a kind that does not exist.
constexpr int kSquare = 0, kCircle = 1;
constexpr int kLine = 0, kCurve = 1, kRound = 2;

void ExpectNear(const V3& a, const V3& b, double tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

DynamicArray<double> Values(std::initializer_list<double> l) {
  DynamicArray<double> a;
  for (const double v : l) a.Add(v, 8);
  return a;
}

// One build's arguments, a square polygon pipe of width 1 along a straight
// line unless a case changes them.
struct Args {
  // 0 builds polygons and 1 builds NURBS surfaces. The builder refuses anything else before it
  // makes geometry.
  int type = 0;
  int shape = kSquare;
  double width = 1;
  // Read only for a round polygon section, where it counts the points in a quarter turn: 4 gives
  // rings of 16 points. A square ring has 4 points whatever this says.
  int sides = 4;
  int prim = kLine;
  int railDiv = 1;
  VectorArray<V3, double> points = Pts({{0, 0, 0}, {4, 0, 0}});
  // May stay empty for a Line path. A Curve path reads one weight per point and a Round path one
  // radius per point.
  DynamicArray<double> values;
  bool closed = false;
  int colour = 5;
  const char* mapName = nullptr;
  double threshold = 1e-6;
};

// The legacy builder over a fake element model.
struct Pipe {
  // Must stay declared before prim, which is constructed over it. Members are built in declaration
  // order and destroyed in reverse.
  mesh_test::FakeElements fake;
  PrimObj prim{fake, true};
  // Passed to the builder by reference, so a test can read back what a build wrote into it.
  st_UV_OPTIONS uv;

  Polys& Geom() { return *prim.polys; }
  e_PipeFault Build(const Args& a) {
    ec_PolysType type;
    ec_PipeShape shape;
    ec_PipePrim path;
    *type.IntM() = a.type;
    *shape.IntM() = a.shape;
    *path.IntM() = a.prim;
    return prim.AllocPipe(type, shape, a.width, a.sides, path, a.railDiv, a.points, a.values, a.closed, a.colour,
                          a.mapName, uv, a.threshold);
  }
  // The centre of every ring (the mean of its points: each section is
  // symmetric about its pivot, mitred or not), m points a ring.
  std::vector<V3> RingCentres(int m) {
    // Relies on the points of a ring being stored one after another and on the pipe being the only
    // geometry. With m = 4, 12 points give the rings 0-3, 4-7 and 8-11. The loop condition leaves
    // out an incomplete last ring.
    std::vector<V3> out;
    const Points<double>& p = Geom().pnts;
    for (int r = 0; (r + 1) * m <= p.pnt.count; ++r) {
      V3 c;
      for (int k = 0; k < m; ++k) c = c + p.pnt[r * m + k].pos;
      out.push_back(c * (1.0 / m));
    }
    return out;
  }
  // Sides come before caps in the polygon list, so on an open pipe the last two indices are the
  // caps.
  int Attr(int pol) { return Geom().pols.items[pol]->freezeMark; }
};

// An empty list gives false. Where a test expects no centre at a place, a larger tol makes that
// expectation stricter, not looser.
bool HasCentre(const std::vector<V3>& centres, const V3& p, double tol = 1e-9) {
  for (const V3& c : centres)
    if ((c - p).Len() <= tol) return true;
  return false;
}

double PathLength(const VectorArray<V3, double>& pts, bool closed) {
  double l = 0;
  for (int i = 0; i + 1 < pts.count; ++i) l += (pts[i + 1] - pts[i]).Len();
  // The closing leg runs from the last point back to the first and is not in the point list, so a
  // closed chain needs it added here.
  if (closed) l += (pts[0] - pts[pts.count - 1]).Len();
  return l;
}

// ------------------------------------------------------------ refusals

TEST(PipeGeometry, RefusedInputChangesNothing) {
  struct Case {
    const char* name;
    // Edits a fresh set of default arguments. The lambdas capture nothing, which is what lets them
    // convert to a plain function pointer.
    void (*edit)(Args&);
    e_PipeFault fault;
  };
  // The checks run in a fixed order and the first one that fails names the fault, so each case
  // leaves everything checked earlier valid. NaN width shows why order matters: NaN < limit is
  // false, so only the finiteness test ahead of the width test can refuse it.
  const Case cases[] = {
      {"width just below the limit", [](Args& a) { a.width = 0.000009; }, PipeFault_Width},
      {"negative width", [](Args& a) { a.width = -1; }, PipeFault_Width},
      {"NaN width", [](Args& a) { a.width = kNaN; }, PipeFault_NotFinite},
      {"infinite width", [](Args& a) { a.width = kInf; }, PipeFault_NotFinite},
      {"one point", [](Args& a) { a.points = Pts({{1, 2, 3}}); }, PipeFault_FewPoints},
      {"no points", [](Args& a) { a.points = Pts({}); }, PipeFault_FewPoints},
      {"NaN point", [](Args& a) { a.points = Pts({{0, 0, 0}, {kNaN, 0, 0}}); }, PipeFault_NotFinite},
      {"NaN weight",
       [](Args& a) {
         // The path must not be a Line, which would skip the values. Three weights for three
         // points pass the count check, so the NaN is what remains to be refused.
         a.prim = kCurve;
         a.points = Pts({{0, 0, 0}, {1, 0, 0}, {2, 0, 1}});
         a.values = Values({1, kNaN, 1});
       },
       PipeFault_NotFinite},
      {"infinite radius",
       [](Args& a) {
         // Infinity is above 0, so Radii would hand it on as a real radius. The finiteness check
         // on the values has to stop it first.
         a.prim = kRound;
         a.points = Pts({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}});
         a.values = Values({0, kInf, 0});
       },
       PipeFault_NotFinite},
      {"NaN threshold", [](Args& a) { a.threshold = kNaN; }, PipeFault_Tolerance},
      {"negative threshold", [](Args& a) { a.threshold = -1e-6; }, PipeFault_Tolerance},
      {"output type 2", [](Args& a) { a.type = 2; }, PipeFault_Kind},
      {"output type -1", [](Args& a) { a.type = -1; }, PipeFault_Kind},
      {"path kind -1", [](Args& a) { a.prim = -1; }, PipeFault_Kind},
      {"shape 2", [](Args& a) { a.shape = 2; }, PipeFault_Section},
      {"shape 2 as NURBS",
       [](Args& a) {
         // The NURBS build picks its section in its own branch, apart from the polygon build's
         // Section, so the same bad shape is tried on both.
         a.type = 1;
         a.shape = 2;
       },
       PipeFault_Section},
      {"round with no sides",
       [](Args& a) {
         // The shape has to be round here, because a square section returns before sides is looked
         // at.
         a.shape = kCircle;
         a.sides = 0;
       },
       PipeFault_Section},
      {"coincident points", [](Args& a) { a.points = Pts({{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 3}}); },
       PipeFault_ZeroLength},
      {"coincident points as NURBS",
       [](Args& a) {
         // The first segment has extent 0, which is not above the threshold of 1e-6. The NURBS
         // build checks its path segments directly, while the polygon build checks the frozen
         // poly-line.
         a.type = 1;
         a.points = Pts({{0, 0, 0}, {0, 0, 0}, {2, 0, 0}});
       },
       PipeFault_ZeroLength},
      {"path turning back", [](Args& a) { a.points = Pts({{0, 0, 0}, {3, 0, 0}, {1, 0, 0}}); }, PipeFault_Folded},
      {"path turning back as NURBS",
       [](Args& a) {
         // Both segments have a length, 3 and 2, so the length check passes and the reversed
         // direction at the joint is what gets refused.
         a.type = 1;
         a.points = Pts({{0, 0, 0}, {3, 0, 0}, {1, 0, 0}});
       },
       PipeFault_Folded},
      {"closed chain of two points", [](Args& a) { a.closed = true; }, PipeFault_Folded},
      {"too many section points",
       [](Args& a) {
         // 2097152 sides ask for 4 * 2097152 = 8388608 points in one ring. The product is formed
         // in 64 bits and refused before the section array is allocated.
         a.shape = kCircle;
         a.sides = 1 << 21;
       },
       PipeFault_Count},
      {"too many stations",
       [](Args& a) {
         // The section is a plain square, so the excess comes from the path: 2097152 steps a span
         // times 4 points a ring. The estimate is made before the path is frozen, so the huge
         // freeze never runs.
         a.prim = kCurve;
         a.points = Pts({{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {3, 1, 1}});
         a.values = Values({1, 1, 1, 1});
         a.railDiv = 1 << 21;
       },
       PipeFault_Count},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pipe p;
    // Something already there keeps its colour and its count.
    const int corners[3] = {0, 1, 2};
    // A triangle that was there before the build makes any added, removed or recoloured element
    // show up in the counts and the colour below.
    for (const V3& q : {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}) p.Geom().pnts.AddNewPoint(q, 3);
    ASSERT_TRUE(p.Geom().AddPol(corners, 3, 1));
    p.Geom().SetSketchColor(3);
    // With UVs requested, a map added before the last check would be caught by the map count, and
    // an early write of the mode by the StretchMode check.
    p.uv.Active = 1;
    Args a;
    c.edit(a);
    EXPECT_EQ(p.Build(a), c.fault);
    EXPECT_STRNE(PipeFaultText(c.fault), "");
    EXPECT_EQ(p.Geom().pnts.pnt.count, 3);
    ASSERT_EQ(p.Geom().pols.count, 1);
    // The builder sets the colour on the whole geometry, but only after a successful build. A
    // refused one must leave 3 here and not the 5 from the arguments.
    EXPECT_EQ(p.Geom().pols.items[0]->sketchColor, 3);
    EXPECT_EQ(p.Geom().surfs.count, 0);
    EXPECT_EQ(p.Geom().uvMaps.count, 0);
    EXPECT_EQ(p.uv.StretchMode, -1);
    // A successful build sets this flag to false through the pointer in PrimTwin, so it must still
    // be true after a refusal.
    EXPECT_TRUE(p.prim.outline);
  }
  EXPECT_STREQ(PipeFaultText(PipeFault_None), "");
  // A number outside the enum takes the default branch and gives an empty text, never a null
  // pointer.
  EXPECT_STREQ(PipeFaultText(static_cast<e_PipeFault>(99)), "");
}

TEST(PipeGeometry, PipePathKindOutOfRange) {
  for (const int type : {0, 1}) {
    SCOPED_TRACE(type);
    Pipe p;
    Args a;
    a.type = type;
    a.prim = 3;
    // One value for each of the two points, so a short value list cannot be the reason for the
    // refusal.
    a.values = Values({1, 1});
    EXPECT_EQ(p.Build(a), PipeFault_Kind);
    EXPECT_STREQ(PipeFaultText(PipeFault_Kind), "Pipe output or path kind is not valid!");
    EXPECT_EQ(p.Geom().pnts.pnt.count, 0);
    // Neither count can be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(p.Geom().pols.count + p.Geom().surfs.count, 0);
  }
}

TEST(PipeGeometry, PipeFewerValuesThanPoints) {
  for (const int type : {0, 1})
    for (const int prim : {kCurve, kRound}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " prim " << prim);
      Pipe p;
      Args a;
      a.type = type;
      a.prim = prim;
      a.points = Pts({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}});
      // Two values for three points. A Line path would accept this, so only the two kinds that
      // read values are tried.
      a.values = Values({1, 1});
      EXPECT_EQ(p.Build(a), PipeFault_Values);
      EXPECT_STREQ(PipeFaultText(PipeFault_Values), "Pipe chain has fewer values than points!");
      EXPECT_EQ(p.Geom().pnts.pnt.count, 0);
    }
}

TEST(PipeGeometry, SmallestWidthBuildsAndLineReadsNoValues) {
  Pipe p;
  Args a;
  // The limit is 1e-5 rounded to single precision, 9.999999747378752e-06. The double 0.00001 lies
  // just above it and passes, while 0.000009 in the refusal table does not.
  a.width = 0.00001;
  // Neither missing nor non-finite values matter to a Line path.
  a.values = Values({kNaN});
  EXPECT_EQ(p.Build(a), PipeFault_None);
  // Two stations with 4 points each make 8 points, and 4 sides plus 2 caps make 6 polygons.
  EXPECT_EQ(p.Geom().pnts.pnt.count, 8);
  ASSERT_EQ(p.Geom().pols.count, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p.Geom().pols.items[i]->sketchColor, 5);
  EXPECT_FALSE(p.prim.outline);
}

// ------------------------------------------------------------ sections

TEST(PipeGeometry, RoundSectionHasFourTimesItsSidesPerRing) {
  // One side is the smallest count allowed and gives a ring of 4 points, the same number as a
  // square. Four sides give 16.
  for (const int sides : {1, 4}) {
    SCOPED_TRACE(sides);
    Pipe p;
    Args a;
    a.shape = kCircle;
    a.sides = sides;
    // Width 2 makes the radius 1, so the expected positions below are plain sines and cosines.
    a.width = 2;
    ASSERT_EQ(p.Build(a), PipeFault_None);
    const int m = 4 * sides;
    ASSERT_EQ(p.Geom().pnts.pnt.count, 2 * m);
    EXPECT_EQ(p.Geom().pols.count, m + 2);
    // Round sides carry a different mark from the caps. On a square pipe the sides carry 1 as
    // well, as the next test checks.
    for (int q = 0; q < m; ++q) EXPECT_EQ(p.Attr(q), 8);
    EXPECT_EQ(p.Attr(m), 1);
    EXPECT_EQ(p.Attr(m + 1), 1);
    // Along +X with +Y up: I = -Z, J = +Y; point k at k quarter turns /
    // sides from I towards J, on the circle of the width.
    for (int k = 0; k < m; ++k) {
      // With sides = 4, point 4 has t = 4 * pi / 8, a quarter turn, and is expected at (0, 1, 0),
      // straight up from the path.
      const double t = k * kPi / (2.0 * sides);
      ExpectNear(p.Geom().pnts.pnt[k].pos, V3(0, std::sin(t), -std::cos(t)));
      ExpectNear(p.Geom().pnts.pnt[m + k].pos, V3(4, std::sin(t), -std::cos(t)));
    }
  }
}

TEST(PipeGeometry, SquareAlongALineChainOpenAndClosed) {
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    Pipe p;
    Args a;
    a.points = Pts({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}});
    a.closed = closed;
    ASSERT_EQ(p.Build(a), PipeFault_None);
    EXPECT_EQ(p.Geom().pnts.pnt.count, 12);
    // Closed, three legs of 4 quads give 12 and there are no caps. Open, two legs give 8 and the
    // caps add 2. Both have three rings, hence 12 points either way.
    const int quads = closed ? 12 : 8;
    ASSERT_EQ(p.Geom().pols.count, quads + (closed ? 0 : 2));
    for (int i = 0; i < p.Geom().pols.count; ++i) {
      EXPECT_EQ(p.Attr(i), 1) << i;
      EXPECT_EQ(p.Geom().pols.items[i]->corners.count, 4) << i;
    }
    // Every point knows its polygons: four a point on a closed pipe; an
    // open one's end points also lie on their cap.
    for (int i = 0; i < 12; ++i) {
      // Points 0-3 and 8-11 form the first and last ring. Each touches two sides and one cap,
      // which makes 3; a middle point touches two sides on each of two legs, which makes 4.
      const bool end = !closed && (i < 4 || i >= 8);
      DynamicArray<int> around;
      // Works only because the builder fills the point-to-polygon table after the extrusion.
      // Without that step the lookup would not know the new faces.
      p.Geom().polTopo.PntIncidPolys(i, around);
      EXPECT_EQ(around.count, end ? 3 : 4) << i;
    }
  }
}

// ------------------------------------------------------------ the solid

TEST(PipeGeometry, SquarePipeIsClosedAndEnclosesWidthSquaredTimesItsLength) {
  struct Case {
    const char* name;
    VectorArray<V3, double> points;
    bool closed;
  };
  // A mitre through a path point takes from one side of the section what it adds on the other, so
  // the volume is the section's area times the centre line's length. The right-angle path has
  // length 4 + 4 + 4 = 12, so width 0.5 must enclose 0.25 * 12 = 3.
  const Case cases[] = {
      {"zigzag in the ground plane", Pts({{0, 0, 0}, {3, 0, 1}, {5, 0, -2}, {9, 0, 0}, {10, 0, 4}}), false},
      {"zigzag in an upright plane", Pts({{0, 0, 0}, {3, 1, 0}, {5, -2, 0}, {9, 0, 0}, {10, 4, 0}}), false},
      {"right angles", Pts({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {8, 0, 4}}), false},
      {"closed quadrilateral", Pts({{0, 0, 0}, {6, 0, 0}, {7, 0, 5}, {-1, 0, 4}}), true},
      {"closed upright triangle", Pts({{0, 0, 0}, {6, 0, 0}, {3, 5, 0}}), true},
  };
  for (const Case& c : cases)
    for (const double w : {0.5, 1.25}) {
      SCOPED_TRACE(testing::Message() << c.name << " width " << w);
      Pipe p;
      Args a;
      a.points = c.points;
      a.closed = c.closed;
      a.width = w;
      ASSERT_EQ(p.Build(a), PipeFault_None);
      const auto faces = FacesOf(p.Geom());
      // An edge used once in each direction has exactly two faces that agree on their orientation.
      // A missing cap, a doubled face or a flipped one breaks this.
      EXPECT_TRUE(EdgesOnceEachWay(faces));
      const double want = w * w * PathLength(c.points, c.closed);
      // The tolerance scales with the expected volume, so thin and thick pipes are held to the
      // same relative accuracy.
      EXPECT_NEAR(EnclosedVolume(faces), want, 1e-9 * want);
    }
}

TEST(PipeGeometry, RoundPipeIsClosedAndFacesOut) {
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    Pipe p;
    Args a;
    a.shape = kCircle;
    a.sides = 3;
    // These four points do not lie in one plane, so the section's frame has to be carried through
    // turns in differing planes.
    a.points = Pts({{0, 0, 0}, {5, 0, 0}, {5, 2, 5}, {0, 1, 6}});
    a.closed = closed;
    ASSERT_EQ(p.Build(a), PipeFault_None);
    const auto faces = FacesOf(p.Geom());
    EXPECT_TRUE(EdgesOnceEachWay(faces));
    // Only the sign is checked: a ring of 12 points encloses less than the true circle, so width
    // and length alone do not give the exact volume.
    EXPECT_GT(EnclosedVolume(faces), 0);
  }
}

// ------------------------------------------------------------ paths

TEST(PipeGeometry, RoundPathTakesItsRadiiInCornerOrder) {
  // Right angles on legs of 10: a fillet of radius r meets the legs r from
  // the corner, about the point r in along both legs.
  struct Corner {
    // Both directions follow the travel of the path: in leads to the corner and out leads away
    // from it.
    V3 at, in, out;  // the corner and its unit legs' directions
    double r;
  };
  struct Case {
    const char* name;
    VectorArray<V3, double> points;
    DynamicArray<double> values;
    bool closed;
    std::vector<Corner> corners;
  };
  const V3 X(1, 0, 0), Z(0, 0, 1);
  // The radii differ so that a shift by one place would show. The builder passes the closed values
  // 1.5, 2, 3, 4 on as 2, 3, 4, 1.5, since its first corner is at point 1. Neighbouring radii add
  // up to at most 7 on legs of 10, so the fillets do not overlap.
  const Case cases[] = {
      {"open, end values unused",
       Pts({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {20, 0, 10}}),
       Values({9, 1, 2, 9}),
       false,
       {{V3(10, 0, 0), X, Z, 1}, {V3(10, 0, 10), Z, X, 2}}},
      {"closed, the corner at point 0 last",
       Pts({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}),
       Values({1.5, 2, 3, 4}),
       true,
       {{V3(10, 0, 0), X, Z, 2}, {V3(10, 0, 10), Z, X * -1, 3}, {V3(0, 0, 10), X * -1, Z * -1, 4},
        {V3(0, 0, 0), Z * -1, X, 1.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pipe p;
    Args a;
    a.prim = kRound;
    a.points = c.points;
    a.values = c.values;
    a.closed = c.closed;
    a.railDiv = 4;
    ASSERT_EQ(p.Build(a), PipeFault_None);
    const std::vector<V3> centres = p.RingCentres(4);
    for (const Corner& k : c.corners) {
      SCOPED_TRACE(testing::Message() << "radius " << k.r);
      // For the corner at (10, 0, 0) with radius 1, the arc starts at (9, 0, 0) and ends at (10,
      // 0, 1).
      EXPECT_TRUE(HasCentre(centres, k.at - k.in * k.r));
      EXPECT_TRUE(HasCentre(centres, k.at + k.out * k.r));
      // The rounding must have cut the corner itself away. The wider tolerance also refuses a ring
      // that is merely very close to it.
      EXPECT_FALSE(HasCentre(centres, k.at, 1e-6));
      // Between the two, every ring lies on the arc (railDiv 4 puts at
      // least three there).
      const V3 mid = k.at - k.in * k.r + k.out * k.r;
      int onArc = 0;
      for (const V3& q : centres) {
        const V3 d = q - k.at;
        // Points on the arc lie between about 0.414 r and r from the corner. The factor 0.999
        // leaves out the two tangent points, which sit at exactly r, so only rings inside the arc
        // are counted.
        if (d.Len() < k.r * 0.999) {
          EXPECT_NEAR((q - mid).Len(), k.r, 1e-9);
          ++onArc;
        }
      }
      EXPECT_GE(onArc, 3);
    }
    EXPECT_TRUE(EdgesOnceEachWay(FacesOf(p.Geom())));
  }
}

TEST(PipeGeometry, RoundPathLeavesCornersWithoutARadiusSharp) {
  Pipe p;
  Args a;
  a.prim = kRound;
  a.points = Pts({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {20, 0, 10}});
  // The inner values 0 and -2 must both count as no radius. The 1 at each end belongs to an end
  // point, and would round a corner if the values were assigned one place off.
  a.values = Values({1, 0, -2, 1});
  ASSERT_EQ(p.Build(a), PipeFault_None);
  const std::vector<V3> centres = p.RingCentres(4);
  // One ring per path point; a rounded corner would have replaced its single ring with at least
  // two.
  EXPECT_EQ(centres.size(), 4u);
  EXPECT_TRUE(HasCentre(centres, V3(10, 0, 0)));
  EXPECT_TRUE(HasCentre(centres, V3(10, 0, 10)));
}

TEST(PipeGeometry, CurvePathUsesValuesAsWeightsAndDividesEverySpan) {
  const VectorArray<V3, double> cps = Pts({{0, 0, 0}, {2, 0, 4}, {6, 0, 4}, {8, 0, 0}});
  // One cubic span: at its middle the weighted mean (1 3 3 1) of the
  // control points times their weights.
  struct Case {
    const char* name;
    DynamicArray<double> w;
  };
  // The expected middle is (4, 0, 3) with equal weights. With 1, 3, 3, 1 the factors become 1, 9,
  // 9, 1, sum 20, and z rises to 72 / 20 = 3.6, so ignored weights would be noticed.
  const Case cases[] = {{"non-rational", Values({1, 1, 1, 1})}, {"rational", Values({1, 3, 3, 1})}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pipe p;
    Args a;
    a.prim = kCurve;
    a.points = cps;
    a.values = c.w;
    a.railDiv = 2;
    ASSERT_EQ(p.Build(a), PipeFault_None);
    // Equal parameter steps: the middle station is the span's middle.
    const std::vector<V3> centres = p.RingCentres(4);
    // The middle ring exists only if the number of rings is odd; with an even number, size / 2
    // would pick a station beside the middle.
    ASSERT_EQ(centres.size() % 2, 1u);
    V3 mid;
    double sum = 0;
    const double bern[4] = {1, 3, 3, 1};
    for (int i = 0; i < 4; ++i) {
      mid = mid + cps[i] * (bern[i] * c.w[i]);
      sum += bern[i] * c.w[i];
    }
    ExpectNear(centres[0], cps[0]);
    ExpectNear(centres[centres.size() / 2], mid * (1 / sum));
    ExpectNear(centres.back(), cps[3]);
  }

  // Several spans: 4 divisions a span keep the knot points of 1 and add
  // three between each pair.
  const VectorArray<V3, double> more = Pts({{0, 0, 0}, {2, 0, 4}, {6, 0, 4}, {8, 0, 0}, {12, 0, 1}, {13, 0, 6}});
  std::vector<V3> byDiv[2];
  for (int k = 0; k < 2; ++k) {
    Pipe p;
    Args a;
    a.prim = kCurve;
    a.points = more;
    a.values = Values({1, 1, 1, 1, 1, 1});
    a.railDiv = k ? 4 : 1;
    ASSERT_EQ(p.Build(a), PipeFault_None);
    byDiv[k] = p.RingCentres(4);
  }
  // Three rings at one division a span mean at least two spans, without which the comparison would
  // say nothing about several spans.
  ASSERT_GE(byDiv[0].size(), 3u);
  // S spans give S + 1 stations at one division and 4 S + 1 at four, so three spans give 4 and 13.
  // Subtracting 1 compares the steps and not the stations.
  ASSERT_EQ(byDiv[1].size() - 1, 4 * (byDiv[0].size() - 1));
  for (std::size_t i = 0; i < byDiv[0].size(); ++i) ExpectNear(byDiv[1][4 * i], byDiv[0][i]);
}

TEST(PipeGeometry, RailDivisionsBelowOneCountAsOne) {
  std::vector<V3> centres[2];
  for (int k = 0; k < 2; ++k) {
    Pipe p;
    Args a;
    a.prim = kCurve;
    a.points = Pts({{0, 0, 0}, {2, 0, 4}, {6, 0, 4}, {8, 0, 0}, {12, 0, 1}});
    a.values = Values({1, 1, 1, 1, 1});
    // The polygon build raises any division below 1 to 1. The NURBS build differs: it keeps 0,
    // which there means an automatic division.
    a.railDiv = k ? -3 : 1;
    ASSERT_EQ(p.Build(a), PipeFault_None);
    centres[k] = p.RingCentres(4);
  }
  ASSERT_EQ(centres[0].size(), centres[1].size());
  for (std::size_t i = 0; i < centres[0].size(); ++i) ExpectNear(centres[0][i], centres[1][i]);
}

// ------------------------------------------------------------ UVs

TEST(PipeGeometry, UvMapIsNamedAndSetsTheStretchMode) {
  struct Case {
    const char* name;
    const char* want;
    bool closed;
  };
  // A null name falls back to "1". The closed case has no caps, so all its UVs have to come from
  // the mapping of the sides.
  const Case cases[] = {{nullptr, "1", false}, {"Pipe UV", "Pipe UV", false}, {nullptr, "1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    Pipe p;
    p.uv.Active = 1;
    // Starts at a value other than 2, so the 2 read after the build can only have been written by
    // the builder.
    p.uv.StretchMode = 0;
    Args a;
    a.points = Pts({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}});
    a.closed = c.closed;
    a.mapName = c.name;
    ASSERT_EQ(p.Build(a), PipeFault_None);
    EXPECT_EQ(p.uv.StretchMode, 2);
    ASSERT_EQ(p.Geom().uvMaps.count, 1);
    const UVMap<Polys, Pol, double>& map = *p.Geom().uvMaps.items[0];
    EXPECT_STREQ(map.name.Text(), c.want);
    // Every corner of every polygon, sides and caps, has a value.
    for (int i = 0; i < p.Geom().pols.count; ++i)
      for (int k = 0; k < p.Geom().pols.items[i]->corners.count; ++k) {
        Vec2<double> v;
        // Checks that a value is there, not what it is. A side or cap left out of the mapping
        // would fail at its own index.
        EXPECT_TRUE(map.CornerUv(v, i, k)) << i << " " << k;
      }
  }
  // Without the option no map is made and the mode is kept.
  Pipe p;
  p.uv.StretchMode = 0;
  // UVs are not switched on here, so the builder skips the whole mapping block, including the
  // write to StretchMode.
  ASSERT_EQ(p.Build(Args()), PipeFault_None);
  EXPECT_EQ(p.Geom().uvMaps.count, 0);
  EXPECT_EQ(p.uv.StretchMode, 0);
}

// ------------------------------------------------------------ NURBS

TEST(PipeGeometry, NurbsPipeHasNoCapsAndIgnoresTheSides) {
  for (const bool closed : {false, true})
    for (const int prim : {kLine, kRound}) {
      SCOPED_TRACE(testing::Message() << "closed " << closed << " prim " << prim);
      // -1 marks that no build has been measured yet. The first sides value stores its counts and
      // the second is compared with them.
      int surfaces = -1, points = -1;
      for (const int sides : {1, 9}) {
        Pipe p;
        Args a;
        a.type = 1;
        a.shape = kCircle;
        a.sides = sides;
        a.prim = prim;
        a.points = Pts({{0, 0, 0}, {6, 0, 0}, {6, 0, 6}, {0, 0, 6}});
        // For the Round path these are corner radii of 1, small enough for legs of 6. The Line
        // path does not read them.
        a.values = Values({1, 1, 1, 1});
        a.closed = closed;
        ASSERT_EQ(p.Build(a), PipeFault_None);
        EXPECT_FALSE(p.prim.outline);
        EXPECT_EQ(p.Geom().pols.count, 0);
        // Stops the test if nothing was built; otherwise the loop below would run zero times and
        // pass.
        ASSERT_GT(p.Geom().surfs.count, 0);
        // A cap would be a flat surface: the round sides never are.
        for (int i = 0; i < p.Geom().surfs.count; ++i) {
          EXPECT_FALSE(p.Geom().surfs.items[i]->IsFlat(1e-6)) << i;
          EXPECT_EQ(p.Geom().surfs.items[i]->sketchColor, 5) << i;
        }
        if (surfaces < 0) {
          surfaces = p.Geom().surfs.count;
          points = p.Geom().pnts.pnt.count;
        } else {
          EXPECT_EQ(p.Geom().surfs.count, surfaces);
          EXPECT_EQ(p.Geom().pnts.pnt.count, points);
        }
      }
    }
}

TEST(PipeGeometry, NurbsSquarePipeAlongACurve) {
  Pipe p;
  Args a;
  a.type = 1;
  a.prim = kCurve;
  a.points = Pts({{0, 0, 0}, {2, 0, 4}, {6, 0, 4}, {8, 0, 0}});
  a.values = Values({1, 1, 1, 1});
  // Stays 0 in the NURBS build and asks for an automatic division. For its size limit the builder
  // then counts a curved segment at the most it can need, 7 divisions and so 8 frames.
  a.railDiv = 0;
  ASSERT_EQ(p.Build(a), PipeFault_None);
  EXPECT_GT(p.Geom().surfs.count, 0);
  // A frame without a direction would show up here as a NaN or infinite control point.
  for (int i = 0; i < p.Geom().pnts.pnt.count; ++i) EXPECT_TRUE(p.Geom().pnts.pnt[i].pos.IsFinite());
}

}  // namespace
