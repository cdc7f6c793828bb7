/*
 * Checks that NURBS data survives the trip between a modeler layer and LwNurbs elements, in both
 * directions. Reading tests open an edit, add polygons whose shape is packed into text tags, close
 * the edit, then call Read, which opens a fresh edit and builds the elements. Writing and removing
 * tests hand elements to LwNurbs, often through a Recorder that logs the host calls on their way,
 * then look at the log or the layer, or read again. Point handles collect in pts, and helpers and
 * tests name points by their index there.
 */
#include "bridge/LwNurbs.h"
#include "bridge/HostEditFixture_testutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/PackedNumbers.h"
#include "foundation/containers/ElementPool.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/nurbs/EditNurbs.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "geometry/surfaces/Quad.h"
#include "geometry/surfaces/Triangle.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "modeler/SceneFile.h"

namespace {

using V3 = Vec3<double>;
using Vtx = st_GCoreVertex*;
using Tags = std::map<std::uint32_t, std::string>;

// A scene with one object and one empty layer numbered 1, the number L() looks up. The two named
// surfaces exist so that tests can assign "Wood" and tell it from the default.
const char* kEmptyLayer =
    "ZARVO-SCENE 1\nstate 0 \"Default\" \"\"\nobjects 1\nobject \"Unnamed\"\nactive 1 1 1 0\n"
    "surfaces 2\nsurface \"Default\" 0.5 0.5 0.5\nsurface \"Wood\" 0.6 0.4 0.2\n"
    "layers 1\nlayer 1 \"\"\npoints 0\npolygons 0\nvmaps 0\nend\n";

// A packed text built number by number.
struct Txt {
  // The setters append to this one string and return the builder, so a chain such as
  // C(3).R(0).R(1) packs its numbers in reading order.
  DynamicString<char> s;
  Txt& C(std::uint32_t v) {
    PackCount(s, v);
    return *this;
  }
  Txt& R(double x) {
    PackReal(s, x);
    return *this;
  }
  std::string Str() const { return s.Text(); }
};

// Knots for n control points of degree d: d + 1 zeros, n - d - 1 evenly spaced inner knots, d + 1
// ones, which makes n + d + 1 in total. For n = 4, d = 2 that is 0 0 0 0.5 1 1 1; for n = 4, d = 3
// no inner knot is left. When n is not above d the inner loop does nothing and 2d + 2 knots come
// out, more than n + d + 1, which one test uses for a grid that must be refused.
std::vector<double> Clamped(int n, int d) {
  std::vector<double> k(static_cast<std::size_t>(d + 1), 0.0);
  const int inner = n - d - 1;
  for (int i = 1; i <= inner; ++i) k.push_back(static_cast<double>(i) / (inner + 1));
  for (int i = 0; i <= d; ++i) k.push_back(1.0);
  return k;
}

// One stored segment: its control points (indices into the builder's
// points), degree, knots and weights.
struct Seg {
  // Indices into the fixture's pts. A joint shared by two segments is listed in both, as the last
  // point of one and the first of the next.
  std::vector<int> pts;
  int degree = 1;
  std::vector<double> knots;
  std::vector<double> weights;
};

// Builds a segment with clamped knots; leaving out the weights gives every point weight 1.
Seg Spline(std::vector<int> pts, int d, std::vector<double> w = {}) {
  Seg s;
  s.degree = d;
  s.knots = Clamped(static_cast<int>(pts.size()), d);
  s.weights = w.empty() ? std::vector<double>(pts.size(), 1.0) : w;
  // The move comes last because the knots and the default weights above still need the size of
  // pts.
  s.pts = std::move(pts);
  return s;
}

// Spreads each segment over three streams: its point count goes to nurb, its degree and knots to
// knot, its weights to wgt. No segment count is written here, so the caller must put it into nurb
// first. The streams are appended to, which lets Flat call this once per loop.
void PackSegs(const std::vector<Seg>& segs, Txt& nurb, Txt& knot, Txt& wgt) {
  for (const Seg& s : segs) {
    nurb.C(static_cast<std::uint32_t>(s.pts.size()));
    knot.C(static_cast<std::uint32_t>(s.degree));
    for (double k : s.knots) knot.R(k);
    for (double w : s.weights) wgt.R(w);
  }
}

// Adds builders for stored polygons and a reader on top of the host fixture. The builders work on
// the open edit, so they belong between Begin and Done; Read opens an edit of its own and must
// come after that Done.
class LwNurbsTest : public HostEditFixture {
 protected:
  void Load(const std::string& text = kEmptyLayer) { HostEditFixture::Load(text); }
  modeler::Layer& L() { return *host.scene.CurrentObject().FindLayer(1); }

  // ---- building a layer inside the open edit ----
  int Point(const V3& p) {
    const double pos[3] = {p.x, p.y, p.z};
    // The index returned is the place in pts, not the point's number in the layer. Handles from
    // earlier loads stay in front unless a test clears pts, so after a second load the first new
    // point may well have index 4 instead of 0.
    pts.push_back(op->addPoint(op->state, pos));
    return static_cast<int>(pts.size()) - 1;
  }
  st_GCorePolygon* Poly(std::uint32_t type, const std::vector<int>& corners, const Tags& tags = {}) {
    std::vector<Vtx> v;
    for (int c : corners) v.push_back(pts[static_cast<std::size_t>(c)]);
    // Neither a template nor a surface name is passed, so tests that need a surface set it
    // afterwards with polSurf. Tags can only follow once the polygon exists.
    st_GCorePolygon* p = op->addPoly(op->state, type, nullptr, nullptr, static_cast<int>(v.size()), v.data());
    for (const auto& [tag, text] : tags) op->polTag(op->state, p, tag, text.c_str());
    return p;
  }
  // Stores a chain of segments as one CUR2 polygon. The corners are the segments' points one after
  // another with joints repeated: segments 4 5 and 5 6 7 give corners 4 5 5 6 7 and the counts 2,
  // 2, 3 in the NURB text, the leading 2 being the number of segments.
  st_GCorePolygon* Curve(const std::vector<Seg>& segs) {
    Txt nurb, knot, wgt;
    nurb.C(static_cast<std::uint32_t>(segs.size()));
    PackSegs(segs, nurb, knot, wgt);
    std::vector<int> corners;
    for (const Seg& s : segs) corners.insert(corners.end(), s.pts.begin(), s.pts.end());
    return Poly(kPolyCUR2, corners, {{kTagNURB, nurb.Str()}, {kTagNKNT, knot.Str()}, {kTagNWGT, wgt.Str()}});
  }
  // A grid over the points grid[u * nv + v] with clamped knots.
  st_GCorePolygon* Grid(const std::vector<int>& grid, int nu, int nv, int du, int dv,
                        std::vector<double> w = {}) {
    Txt nurb, knot, wgt, chk;
    // A leading 0 marks a grid, where Flat writes 1; both share the polygon type QSUR, so this
    // number is what separates the two layouts. The row and column counts follow.
    nurb.C(0).C(static_cast<std::uint32_t>(nu)).C(static_cast<std::uint32_t>(nv));
    knot.C(static_cast<std::uint32_t>(du));
    for (double k : Clamped(nu, du)) knot.R(k);
    knot.C(static_cast<std::uint32_t>(dv));
    for (double k : Clamped(nv, dv)) knot.R(k);
    if (w.empty()) w.assign(grid.size(), 1.0);
    for (double x : w) wgt.R(x);
    // The check text repeats the number of corners, so a reader can notice that the polygon's
    // corners changed after its tags were written.
    chk.C(static_cast<std::uint32_t>(grid.size()));
    return Poly(kPolyQSUR, grid,
                {{kTagNURB, nurb.Str()}, {kTagNKNT, knot.Str()}, {kTagNWGT, wgt.Str()}, {kTagCHCK, chk.Str()}});
  }
  // Stores trimmed loops in a QSUR polygon: 1, the number of loops, then for each loop its segment
  // count followed by the point count of each segment. One loop of four lines beside one of three
  // gives 1 2 4 2 2 2 2 3 2 2 2 and 8 + 6 = 14 corners.
  st_GCorePolygon* Flat(const std::vector<std::vector<Seg>>& loops) {
    Txt nurb, knot, wgt, chk;
    nurb.C(1).C(static_cast<std::uint32_t>(loops.size()));
    std::vector<int> corners;
    for (const auto& l : loops) {
      nurb.C(static_cast<std::uint32_t>(l.size()));
      PackSegs(l, nurb, knot, wgt);
      for (const Seg& s : l) corners.insert(corners.end(), s.pts.begin(), s.pts.end());
    }
    chk.C(static_cast<std::uint32_t>(corners.size()));
    return Poly(kPolyQSUR, corners,
                {{kTagNURB, nurb.Str()}, {kTagNKNT, knot.Str()}, {kTagNWGT, wgt.Str()}, {kTagCHCK, chk.Str()}});
  }
  // n x m points of a plane at height z, row by row.
  std::vector<int> PointGrid(int n, int m, double z = 0) {
    // Point (u, v) lands at place u * m + v, the order Grid expects. The 0.1 * u * v term bends
    // the sheet: in a 4 by 4 grid, place 15 is (3, 3) and lies 0.9 above z.
    std::vector<int> g;
    for (int u = 0; u < n; ++u)
      for (int v = 0; v < m; ++v) g.push_back(Point(V3(u, v, z + 0.1 * u * v)));
    return g;
  }

  // Opens an edit and leaves it open, because the tests go on using op and the handles; a test
  // that reads again calls Done first. The returned pointer is owned by the fixture and dies with
  // the next Read. The worker count and the selected flag go straight to LwNurbs.
  LwNurbs* Read(int workers = -1, bool selected = false) {
    Begin();
    read = std::make_unique<LwNurbs>(op, &modeler::Host::Global, OPLYR_PRIMARY, selected, workers);
    return read.get();
  }

  std::vector<Vtx> pts;
  std::unique_ptr<LwNurbs> read;
};

// Gives null both for an element that is no curve and for a curve without segments, so callers
// assert on the result before using it.
const BaseSegment<double>* FirstSeg(const Element<double>* e) {
  const auto* c = dynamic_cast<const NurbsCurve<double>*>(e);
  return c && c->SegCount() > 0 ? c->Seg().items[0] : nullptr;
}

// The point indices of an element's control points in walk order.
std::vector<int> Refs(const Element<double>& e) {
  // The walk reads a point before it tests for the next one, so the element must have at least one
  // control point.
  std::vector<int> out;
  PntTopo pt = e.FreshPT();
  do out.push_back(e.PC(pt).pnt);
  while (e.IterElemP(pt));
  return out;
}

// ------------------------------------------------------------ reading

TEST_F(LwNurbsTest, StoredCurvesSurfacesAndFacesBecomeElementsOverSharedPoints) {
  Load();
  Begin();
  // A single layer holds one of each stored form, all on the same 16 points. With the unused point
  // that makes 17 points, and six of the seven polygons become elements.
  const auto g = PointGrid(4, 4);
  const int far = Point(V3(9, 9, 9));  // used by nothing
  (void)far;
  Curve({Spline({g[0], g[1], g[2], g[3]}, 3)});
  // A line and a rational quadratic sharing point g[5].
  Curve({Spline({g[4], g[5]}, 1), Spline({g[5], g[6], g[7]}, 2, {1, 0.5, 1})});
  Grid(g, 4, 4, 3, 3);
  Flat({{Spline({g[0], g[3]}, 1), Spline({g[3], g[15]}, 1), Spline({g[15], g[12]}, 1), Spline({g[12], g[0]}, 1)},
        {Spline({g[5], g[9]}, 1), Spline({g[9], g[10]}, 1), Spline({g[10], g[5]}, 1)}});
  Poly(POLY_FACE, {g[0], g[1], g[5]});
  Poly(POLY_FACE, {g[0], g[1], g[5], g[4]});
  Poly(POLY_CURV, {g[0], g[1], g[2]});  // a host curve: skipped
  Done();

  LwNurbs& n = *Read();
  EXPECT_EQ(n.points.pnt.count, 17);
  // Elements keep the order of the polygons, which is why the checks below can address them by
  // number.
  ASSERT_EQ(n.elements.count, 6);
  for (int e = 0; e < n.elements.count; ++e) {
    EXPECT_EQ(n.elements.items[e]->elemI, e);
    EXPECT_NE(n.elements.items[e]->pol, nullptr);
    // Material and sketch colour stay at -1 after a plain read; the tests that need them call
    // AllocMat and AllocSketchCol afterwards.
    EXPECT_EQ(n.elements.items[e]->attr, -1);
    EXPECT_EQ(n.elements.items[e]->sketchColor, -1);
  }
  for (int i = 0; i < n.points.pnt.count; ++i) {
    EXPECT_EQ(n.points.pnt.items[i].state, PntStateHost);
    // hostPnts runs parallel to points.pnt, so one index serves for the element's point and for
    // its host handle.
    EXPECT_EQ(n.points.pnt.items[i].host, n.hostPnts.items[i]);
  }
  const int P0 = n.PntIndex(pts[g[0]]);
  ASSERT_GE(P0, 0);
  EXPECT_EQ(n.points.pnt.items[P0].pos, V3(0, 0, 0));

  const auto* c0 = dynamic_cast<const NurbsCurve<double>*>(n.elements.items[0]);
  ASSERT_NE(c0, nullptr);
  ASSERT_EQ(c0->SegCount(), 1);
  // Four points of degree 3 with clamped knots and equal weights have no inner knot, so the curve
  // is stored as the simpler Bezier segment.
  EXPECT_NE(dynamic_cast<const BezierSegment<double>*>(c0->Seg().items[0]), nullptr);
  EXPECT_EQ(c0->Seg().items[0]->Degree(), 3);

  const auto* c1 = dynamic_cast<const NurbsCurve<double>*>(n.elements.items[1]);
  ASSERT_NE(c1, nullptr);
  ASSERT_EQ(c1->SegCount(), 2);
  EXPECT_NE(dynamic_cast<const LineSegment<double>*>(c1->Seg().items[0]), nullptr);
  // The middle weight of 0.5 makes this quadratic rational, so it has to stay a NURBS segment
  // although its knots would suit a Bezier.
  const auto* rq = dynamic_cast<const NurbsSegment<double>*>(c1->Seg().items[1]);
  ASSERT_NE(rq, nullptr);
  EXPECT_DOUBLE_EQ(rq->Weight(1), 0.5);
  // Shared points are one index.
  EXPECT_EQ(c1->Seg().items[0]->Pnt(1), c1->Seg().items[1]->Pnt(0));

  EXPECT_NE(dynamic_cast<const BezierSurface<double>*>(n.elements.items[2]), nullptr);
  const auto* flat = dynamic_cast<const FlatSurface<double>*>(n.elements.items[3]);
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->loops.count, 2);
  EXPECT_EQ(n.elements.items[4]->Type(), ElemType_Triangle);
  EXPECT_EQ(n.elements.items[5]->Type(), ElemType_Quad);
  EXPECT_EQ(Refs(*n.elements.items[5]),
            (std::vector<int>{P0, n.PntIndex(pts[g[1]]), n.PntIndex(pts[g[5]]), n.PntIndex(pts[g[4]])}));
}

TEST_F(LwNurbsTest, EveryLayerPointIsFoundAtItsSortedPlaceAndNoOtherHandleIs) {
  // Layer sizes around the search's halving: one, two, three points and an
  // odd count that is no power of two. Every other point made is removed
  // again, so that handles lie between the layer's.
  for (int size : {1, 2, 3, 37}) {
    SCOPED_TRACE(size);
    Load();
    Begin();
    pts.clear();
    // For size 3 this makes seven points and keeps numbers 1, 3 and 5. Every kept point then has a
    // removed one made just before it and just after it.
    for (int i = 0; i < 2 * size + 1; ++i) Point(V3(i, 0, 0));
    std::vector<Vtx> kept, removed;
    for (int i = 0; i < 2 * size + 1; ++i) {
      if (i % 2 == 1) {
        kept.push_back(pts[static_cast<std::size_t>(i)]);
      } else {
        removed.push_back(pts[static_cast<std::size_t>(i)]);
        op->remPoint(op->state, pts[static_cast<std::size_t>(i)]);
      }
    }
    Done();
    LwNurbs& n = *Read();
    ASSERT_EQ(n.hostPnts.count, size);
    // Looking up each stored handle must return its own place, which fails if the handles are out
    // of order or the search stops one step short at either end.
    for (int i = 0; i < size; ++i) EXPECT_EQ(n.PntIndex(n.hostPnts.items[i]), i);
    for (Vtx v : kept) {
      const int at = n.PntIndex(v);
      ASSERT_GE(at, 0);
      EXPECT_EQ(n.hostPnts.items[at], v);
    }
    // The removed handles are used only as search keys here and are not followed. The lowest and
    // highest possible addresses below test a miss beyond both ends of the list.
    for (Vtx v : removed) EXPECT_EQ(n.PntIndex(v), -1);
    for (std::uintptr_t missing : {std::uintptr_t{0}, ~std::uintptr_t{0}})
      EXPECT_EQ(n.PntIndex(reinterpret_cast<Vtx>(missing)), -1);
    read.reset();
    Done();
  }
}

// Each case puts a malformed curve between two good ones and expects exactly those two back. This
// shows that a refused polygon neither stops the read nor leaves an empty slot in the element
// list.
TEST_F(LwNurbsTest, ABrokenPolygonGivesNoElementWhileTheOthersStillDo) {
  struct Case {
    const char* name;
    // How many corners the polygon really gets, which may differ from what the NURB text claims:
    // "more points than corners" claims five on four.
    int corners;       // of the broken CUR2 (points 0..)
    std::string nurb;  // its texts
    std::string knot;
    std::string wgt;
    std::uint32_t type = kPolyCUR2;
  };
  // The eight knots of a cubic over four points, 4 + 3 + 1, correct in themselves and reused by
  // rows where something else is wrong.
  const std::string k3 = Txt().C(3).R(0).R(0).R(0).R(0).R(1).R(1).R(1).R(1).Str();
  const std::string w4 = "!!!!";
  // Small counts appear as letters counting up from @ for 0, so "AD" reads as one segment of four
  // points and "AB" as one of two. The rows cover missing texts, counts that disagree with the
  // corners, degrees out of range, knots that fall or are infinite, and texts that end early. The
  // huge values matter because sums on them can wrap: 2 + 0xFFFFFFFF + 1 is 2 in 32 bits.
  const Case cases[] = {
      {"one point", 1, "AB", Txt().C(1).R(0).R(0).R(1).R(1).Str(), "!!"},
      {"segment count 0", 4, "@", k3, w4},
      {"no NURB", 4, "", k3, w4},
      {"more points than corners", 4, "AE", Txt().C(3).R(0).R(0).R(0).R(0).R(1).R(1).R(1).R(1).R(1).Str(), "!!!!!"},
      {"degree 4", 4, "AD", Txt().C(4).R(0).R(0).R(0).R(0).R(0).R(1).R(1).R(1).R(1).Str(), w4},
      {"degree 0", 4, "AD", Txt().C(0).R(0).R(0).R(1).R(1).Str(), w4},
      {"degree not below the count", 3, "AC", Txt().C(3).R(0).R(0).R(0).R(0).R(1).R(1).R(1).Str(), "!!!"},
      {"decreasing knots", 4, "AD", Txt().C(3).R(0).R(0).R(0).R(1).R(0).R(1).R(1).R(1).Str(), w4},
      {"infinite knot", 4, "AD", Txt().C(3).R(0).R(0).R(0).R(0).R(1).R(1).R(1).R(1.0 / 0.0).Str(), w4},
      {"knots short", 4, "AD", Txt().C(3).R(0).R(0).R(0).R(0).R(1).Str(), w4},
      {"weights short", 4, "AD", k3, "!!!"},
      {"huge degree of a line", 2, "AB", Txt().C(0xFFFFFFFFu).Str(), "!!"},
      {"huge segment count", 4, Txt().C(0xFFFFFFFFu).Str(), k3, w4},
      {"bad packed count", 4, "A\x7f", k3, w4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load();
    pts.clear();
    Begin();
    const auto g = PointGrid(2, 4);
    // The good curve in front is cubic and the one behind the broken polygon is quadratic, so the
    // degree check at the end proves that the second element is the later curve.
    Curve({Spline({g[4], g[5], g[6], g[7]}, 3)});
    std::vector<int> corners(g.begin(), g.begin() + c.corners);
    Tags t;
    // An empty text leaves the tag off completely, which is the "no NURB" case; the other two tags
    // are set in every case.
    if (!c.nurb.empty()) t[kTagNURB] = c.nurb;
    t[kTagNKNT] = c.knot;
    t[kTagNWGT] = c.wgt;
    Poly(c.type, corners, t);
    Curve({Spline({g[4], g[5], g[6], g[7]}, 2)});
    Done();
    LwNurbs& n = *Read();
    ASSERT_EQ(n.elements.count, 2);
    ASSERT_NE(FirstSeg(n.elements.items[1]), nullptr);
    EXPECT_EQ(FirstSeg(n.elements.items[1])->Degree(), 2);
    Done();
  }
}

// Six surfaces are stored and only the first and last fit. The ones between have a wrong check
// count, no check text, too high a degree, and a loop without segments.
TEST_F(LwNurbsTest, SurfacesWhoseStoredFormNoLongerFitsGiveNoElement) {
  Load();
  Begin();
  const auto g = PointGrid(3, 3);
  Grid(g, 3, 3, 2, 2);
  st_GCorePolygon* stale = Grid(g, 3, 3, 2, 2);
  op->polTag(op->state, stale, kTagCHCK, "J");  // 10 corners claimed, 9 there
  st_GCorePolygon* noCheck = Grid(g, 3, 3, 1, 1);
  // Passing a null text instead of a string leaves this polygon without a check count, and that
  // alone is enough for it to be refused.
  op->polTag(op->state, noCheck, kTagCHCK, nullptr);
  // Degree 3 needs at least four rows. Clamped also yields eight knots here where 3 + 3 + 1 = 7
  // would belong.
  Grid(g, 3, 3, 3, 2);  // degree 3 over 3 rows
  Flat({{}});           // a loop of no segment
  Grid(g, 3, 3, 1, 2);
  Done();
  LwNurbs& n = *Read();
  ASSERT_EQ(n.elements.count, 2);
  // Degree 1 in u tells the last grid from the first one and from the one with the stale check,
  // which both have degree 2.
  EXPECT_EQ(dynamic_cast<const GridSurface<double>*>(n.elements.items[1])->knotU.degree, 1);
}

// The knots fall from 7 to -5 and the weights differ, yet the segment is accepted, since two
// points are read as a line without regard to those values. The texts still have the right length,
// 2 + 3 + 1 = 6 knots and two weights; a degree too large for its knot text is refused in the
// broken-polygon test.
TEST_F(LwNurbsTest, ATwoPointSegmentIsALineWhateverItsDegreeKnotsAndWeights) {
  Load();
  Begin();
  const int a = Point(V3(0, 0, 0)), b = Point(V3(3, 4, 0));
  Poly(kPolyCUR2, {a, b},
       {{kTagNURB, "AB"}, {kTagNKNT, Txt().C(3).R(7).R(2).R(-5).R(0).R(1).R(1).Str()}, {kTagNWGT, Txt().R(0.25).R(9).Str()}});
  Done();
  LwNurbs& n = *Read();
  ASSERT_EQ(n.elements.count, 1);
  const BaseSegment<double>* s = FirstSeg(n.elements.items[0]);
  ASSERT_NE(dynamic_cast<const LineSegment<double>*>(s), nullptr);
  EXPECT_EQ(s->Pnt(0), n.PntIndex(pts[a]));
  EXPECT_EQ(s->Pnt(1), n.PntIndex(pts[b]));
}

TEST_F(LwNurbsTest, GridWeightsDecideBetweenBezierAndNurbsSurfaces) {
  Load();
  Begin();
  const auto g = PointGrid(3, 3);
  Grid(g, 3, 3, 2, 2);
  std::vector<double> w(9, 1.0);
  // Place 4 of the 3 by 3 grid is row 1, column 1. A difference of 1e-7 must already count as
  // rational, and the value must come back unrounded, so neither the comparison nor the packing
  // may be coarser than that.
  w[4] = 1.0000001;
  Grid(g, 3, 3, 2, 2, w);
  Done();
  LwNurbs& n = *Read();
  ASSERT_EQ(n.elements.count, 2);
  EXPECT_EQ(n.elements.items[0]->Type(), ElemType_BezierSurface);
  ASSERT_EQ(n.elements.items[1]->Type(), ElemType_NurbsSurface);
  const auto* s = dynamic_cast<const NurbsSurface<double>*>(n.elements.items[1]);
  EXPECT_DOUBLE_EQ(s->net(1, 1).Weight(), 1.0000001);
  EXPECT_EQ(s->net(1, 1).pnt, n.PntIndex(pts[g[4]]));
}

// A hole is stored inside a single face by walking a bridge to it and back. Reading has to find
// the repeated corners, cut the bridge out and return the outline and the hole as separate loops.
TEST_F(LwNurbsTest, FacesOfFiveOrMoreCornersBecomeIslandsWithTheirHoles) {
  Load();
  Begin();
  const int o0 = Point(V3(0, 0, 0)), o1 = Point(V3(10, 0, 0)), o2 = Point(V3(10, 10, 0)), o3 = Point(V3(0, 10, 0));
  const int h0 = Point(V3(8, 8, 0)), h1 = Point(V3(8, 6, 0)), h2 = Point(V3(6, 6, 0)), h3 = Point(V3(6, 8, 0));
  const int c0 = Point(V3(20, 0, 0)), c1 = Point(V3(21, 0, 0)), c2 = Point(V3(22, 0, 0));
  // Ten corners: four of the outline, four of the hole, and o2 and h0 once more for the way back
  // over the bridge. Cutting between them leaves o0 o1 o2 o3 and h0 h1 h2 h3.
  Poly(POLY_FACE, {o0, o1, o2, h0, h1, h2, h3, h0, o2, o3});
  // Five different corners with no repeated edge, so this stays an island of one loop.
  Poly(POLY_FACE, {o0, o1, o2, o3, h0});
  // The corners run along a line and back, so the face encloses no area.
  Poly(POLY_FACE, {c0, c1, c2, c1, c0});  // no normal
  Poly(POLY_FACE, {o0, o1});              // too few corners
  Done();
  LwNurbs& n = *Read();
  ASSERT_EQ(n.elements.count, 2);
  const auto* isl = dynamic_cast<const PolygonIsland<double>*>(n.elements.items[0]);
  ASSERT_NE(isl, nullptr);
  ASSERT_EQ(isl->loops.count, 2);
  EXPECT_EQ(isl->loops.items[1].count, 4);
  EXPECT_EQ(isl->corners.items[isl->loops.items[1].start].pnt, n.PntIndex(pts[h0]));
  EXPECT_EQ(dynamic_cast<const PolygonIsland<double>*>(n.elements.items[1])->loops.count, 1);
}

// The flag narrows the elements to the selected polygons; with nothing selected it gives none and
// does not fall back to the whole layer.
TEST_F(LwNurbsTest, SelectedReadsTheSelectedPolygonsOrAllWhenAllAreSelected) {
  Load();
  Begin();
  const auto g = PointGrid(2, 2);
  st_GCorePolygon* a = Poly(POLY_FACE, {g[0], g[1], g[3]});
  st_GCorePolygon* b = Poly(POLY_FACE, {g[0], g[3], g[2]});
  Done();
  struct Case {
    const char* name;
    int selA, selB;
    int expect;
  } cases[] = {{"none", 0, 0, 0}, {"one", 0, 1, 1}, {"all", 1, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    // Both flags are set in every round, because the same two polygons are used again and would
    // otherwise carry over the selection of the round before.
    op->polSelect(op->state, a, c.selA);
    op->polSelect(op->state, b, c.selB);
    Done();
    LwNurbs& n = *Read(-1, true);
    EXPECT_EQ(n.points.pnt.count, 4);  // points are read whatever is selected
    ASSERT_EQ(n.elements.count, c.expect);
    if (c.expect == 1) {
      EXPECT_EQ(n.elements.items[0]->pol, b);
    }
    Done();
  }
  // A layer with points and no polygon.
  Load();
  Begin();
  PointGrid(1, 3);
  Done();
  LwNurbs& n = *Read();
  EXPECT_EQ(n.points.pnt.count, 3);
  EXPECT_EQ(n.elements.count, 0);
}


// Reads the same layer with one worker, with four, and with -1, and demands identical elements in
// identical order. Six shapes alternate so that neighbouring elements differ in kind and size,
// which would expose a result stored in the wrong slot.
TEST_F(LwNurbsTest, ElementsBuiltOnSeveralThreadsEqualThoseOfOne) {
  for (int count : {999, 1500}) {
    SCOPED_TRACE(count);
    Load();
    pts.clear();
    Begin();
    for (int i = 0; i < count; ++i) {
      // Shapes sit in cells 3 units apart, 40 to a row, and stay within 2 units, so they do not
      // touch: number 41 starts at (3, 3).
      const double x = 3.0 * (i % 40), y = 3.0 * (i / 40);
      switch (i % 6) {
        case 0: {
          const int a = Point(V3(x, y, 0)), b = Point(V3(x + 1, y, 1)), c = Point(V3(x + 2, y + 1, 0)),
                    d = Point(V3(x + 2, y + 2, 1));
          Curve({Spline({a, b, c, d}, 3, {1, 0.5, 2, 1})});
          break;
        }
        case 1:
          // A braced list is evaluated from left to right, so the points are created in the order
          // written and the corners match on every compiler.
          Poly(POLY_FACE, {Point(V3(x, y, 0)), Point(V3(x + 1, y, 0)), Point(V3(x, y + 1, 0))});
          break;
        case 2: {
          std::vector<int> g;
          for (int u = 0; u < 3; ++u)
            for (int v = 0; v < 3; ++v) g.push_back(Point(V3(x + u, y + v, 0.3 * u * v)));
          Grid(g, 3, 3, 2, 1);
          break;
        }
        case 3: {
          const int o0 = Point(V3(x, y, 0)), o1 = Point(V3(x + 2, y, 0)), o2 = Point(V3(x + 2, y + 2, 0)),
                    o3 = Point(V3(x, y + 2, 0));
          const int h0 = Point(V3(x + 1.5, y + 1.5, 0)), h1 = Point(V3(x + 1.5, y + 1, 0)),
                    h2 = Point(V3(x + 1, y + 1, 0));
          // An outline of four corners and a triangular hole joined by a bridge from o2 to h0: 4 +
          // 3 + 2 repeated corners make nine.
          Poly(POLY_FACE, {o0, o1, o2, h0, h1, h2, h0, o2, o3});
          break;
        }
        case 4: {
          const int a = Point(V3(x, y, 0)), b = Point(V3(x + 2, y, 0)), c = Point(V3(x + 1, y + 2, 0));
          // The middle segment is a quadratic whose control point pulls the right side outwards,
          // so the loop mixes lines with a curve.
          Flat({{Spline({a, b}, 1), Spline({b, Point(V3(x + 2, y + 1, 0)), c}, 2), Spline({c, a}, 1)}});
          break;
        }
        default:
          Poly(POLY_FACE, {Point(V3(x, y, 0)), Point(V3(x + 1, y, 0)), Point(V3(x + 1, y + 1, 0)),
                           Point(V3(x, y + 1, 0))});
      }
    }
    Done();
    LwNurbs& one = *Read(1);
    // The further readers are made inside the edit that Read opened, so all three see the same
    // polygon handles and pol can be compared directly below.
    LwNurbs many(op, &modeler::Host::Global, OPLYR_PRIMARY, false, 4);
    LwNurbs chosen(op, &modeler::Host::Global, OPLYR_PRIMARY, false, -1);
    ASSERT_EQ(one.elements.count, count);
    for (const LwNurbs* other : {&many, &chosen}) {
      ASSERT_EQ(other->elements.count, count);
      for (int e = 0; e < count; ++e) {
        const Element<double>& a = *one.elements.items[e];
        const Element<double>& b = *other->elements.items[e];
        // Different types end the test here, before the walks and IsEqual compare elements of
        // unlike shape.
        ASSERT_EQ(a.Type(), b.Type()) << e;
        EXPECT_EQ(a.pol, b.pol) << e;
        EXPECT_EQ(b.elemI, e);
        EXPECT_EQ(Refs(a), Refs(b)) << e;
        EXPECT_TRUE(a.IsEqual(b)) << e;
      }
    }
    // The read's elements keep their arrays in the pools; built again here,
    // outside any worker, from the heap: the same elements either way.
    const auto* pooledSeg = dynamic_cast<const NurbsSegment<double>*>(FirstSeg(one.elements.items[0]));
    ASSERT_NE(pooledSeg, nullptr);
    EXPECT_TRUE(ElementPool::Owns(pooledSeg->cp.items));
    for (int e = 0; e < count; ++e) {
      // CalcElem hands over a new element that the caller owns, hence the unique_ptr. It must
      // equal the one from the read although its arrays come from a different place.
      std::unique_ptr<Element<double>> heap(one.CalcElem(e));
      ASSERT_NE(heap, nullptr) << e;
      if (e == 0) {
        EXPECT_FALSE(ElementPool::Owns(dynamic_cast<const NurbsSegment<double>*>(FirstSeg(heap.get()))->cp.items));
      }
      EXPECT_EQ(Refs(*heap), Refs(*one.elements.items[e])) << e;
      EXPECT_TRUE(heap->IsEqual(*one.elements.items[e])) << e;
    }
    Done();
  }
}

// ------------------------------------------------------------ writing

// Records the calls of a mesh-edit operation that matter to the writers
// and forwards them to the host.
struct Recorder {
  // The table holds plain function pointers with no room for an object, so the target and the log
  // have to be static. Therefore only one Recorder can be in use at a time, and the newest one
  // decides where calls go.
  static inline st_MeshEditOp* real = nullptr;
  static inline std::vector<std::pair<std::string, const void*>> calls;

  static int RemPoint(st_MeshEditState* s, st_GCoreVertex* v) {
    // Logged before forwarding, so the entry shows the handle as it was passed in. Log entries are
    // compared as addresses and not followed.
    calls.push_back({"remPoint", v});
    return real->remPoint(s, v);
  }
  static int RemPoly(st_MeshEditState* s, st_GCorePolygon* p) {
    calls.push_back({"remPoly", p});
    return real->remPoly(s, p);
  }
  static int PolSurf(st_MeshEditState* s, st_GCorePolygon* p, const char* name) {
    calls.push_back({std::string("polSurf ") + name, p});
    return real->polSurf(s, p, name);
  }
  static int PolTag(st_MeshEditState* s, st_GCorePolygon* p, unsigned int tag, const char* text) {
    // Only colour tags are logged. The packed shape tags are forwarded silently, which keeps the
    // expected call lists short.
    if (tag == kTagCOLR) calls.push_back({std::string("COLR ") + (text ? text : "-"), p});
    return real->polTag(s, p, tag, text);
  }
  static st_GCorePolygon* AddPoly(st_MeshEditState* s, unsigned int type, st_GCorePolygon* templ,
                                  const char* surface, int n, st_GCoreVertex* const* v) {
    // The host is called first here, because the handle to log is the one it returns.
    st_GCorePolygon* p = real->addPoly(s, type, templ, surface, n, v);
    calls.push_back({std::string("addPoly ") + (surface ? surface : "-") + (templ ? " templ" : ""), p});
    return p;
  }

  st_MeshEditOp op;
  explicit Recorder(st_MeshEditOp* r) : op(*r) {
    real = r;
    // Clearing here means each new Recorder starts an empty log, while the old log stays readable
    // after its Recorder is gone.
    calls.clear();
    op.remPoint = &RemPoint;
    op.remPoly = &RemPoly;
    op.polSurf = &PolSurf;
    op.polTag = &PolTag;
    op.addPoly = &AddPoly;
  }
  static int Count(const std::string& what) {
    int n = 0;
    // The whole text must match, so "addPoly -" does not count "addPoly - templ", a polygon made
    // from a template.
    for (const auto& c : calls) n += c.first == what;
    return n;
  }
};

// Makes a control point that carries both the position and the index of point p, so the position
// must already be in n.
PntP<double> Ref(const Nurbs<double>& n, int p) {
  PntP<double> r;
  r.AllocCpPnt(n.points.pnt.items[p].pos, p);
  return r;
}

// The live polygons of the layer and their point numbers in the layer.
std::vector<std::vector<int>> LivePolygons(const modeler::Layer& l, std::vector<std::uint32_t>* types = nullptr) {
  // Host polygons name their points by id; each id is turned into its place in the layer's point
  // list, so tests can write expected corners as small numbers. Removed polygons are skipped, and
  // types, when given, stays in step with the result.
  std::vector<std::vector<int>> out;
  for (const modeler::Polygon& p : l.polygons) {
    if (p.removed) continue;
    std::vector<int> idx;
    for (modeler::Id v : p.points)
      for (std::size_t i = 0; i < l.points.size(); ++i)
        if (l.points[i].id == v) idx.push_back(static_cast<int>(i));
    out.push_back(idx);
    if (types) types->push_back(p.type);
  }
  return out;
}

TEST_F(LwNurbsTest, AClosedCurveOfFourCubicsWritesEverySegmentsPoints) {
  Load();
  Nurbs<double> nb;
  // 0.5236 is about a twelfth of a full turn in radians, so the twelve points stand evenly around
  // a circle.
  for (int i = 0; i < 12; ++i) nb.points.AddNewPoint(V3(std::cos(i * 0.5236), std::sin(i * 0.5236), 0), 12);
  auto* c = new NurbsCurve<double>(nb.points);
  for (int s = 0; s < 4; ++s) {
    auto* b = new BezierSegment<double>();
    // The segments take points 0 to 3, 3 to 6, 6 to 9 and 9, 10, 11, 0. The remainder brings the
    // last end back to point 0, which closes the curve by index and not merely by position.
    b->AllocBezier(Ref(nb, 3 * s), Ref(nb, 3 * s + 1), Ref(nb, 3 * s + 2), Ref(nb, (3 * s + 3) % 12));
    c->MoveSegBB(b, 4);
  }
  // Runs after the last segment is in, since whether the curve is closed depends on its last point
  // meeting its first.
  c->RefreshClosed();
  nb.elements.items = MoveItemToCont(nb.elements.items, nb.elements.count, nb.elements.capacity,
                                     static_cast<Element<double>*>(c), 1);
  Begin();
  Recorder rec(op);
  LwNurbs::Write(&rec.op, nb);
  Done();
  std::vector<std::uint32_t> types;
  const auto polys = LivePolygons(L(), &types);
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(types[0], kPolyCUR2);
  // Four segments of four points each, with joints written twice: corners 3 and 4 are the same
  // point, as are 15 and 0.
  EXPECT_EQ(polys[0].size(), 16u);
  EXPECT_EQ(polys[0][3], polys[0][4]);
  EXPECT_EQ(polys[0][15], polys[0][0]);
  EXPECT_EQ(L().polygons[0].tags.at(kTagNURB), "DDDDD");
  EXPECT_EQ(L().polygons[0].surface, "Nurbs Curve");
  EXPECT_EQ(Recorder::Count("addPoly Nurbs Curve"), 1);
  // And it reads back as the same closed curve.
  LwNurbs& n = *Read();
  ASSERT_EQ(n.elements.count, 1);
  const auto* back = dynamic_cast<const NurbsCurve<double>*>(n.elements.items[0]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->SegCount(), 4);
  EXPECT_TRUE(back->closed);
}

TEST_F(LwNurbsTest, AnIslandWithAHoleIsWrittenAsOneBridgedFaceAndReadBack) {
  Load();
  Nurbs<double> nb;
  const V3 ps[8] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {8, 8, 0}, {8, 6, 0}, {6, 6, 0}, {6, 8, 0}};
  for (const V3& p : ps) nb.points.AddNewPoint(p, 8);
  auto* isl = new PolygonIsland<double>(nb.points);
  isl->corners.Alloc(8);
  for (int k = 0; k < 8; ++k) isl->corners.items[k].AllocCpPnt(ps[k], k);
  // Each interval is a start and a length in corners: the outline takes 0 to 3, the hole 4 to 7.
  isl->loops.Add(Interval(0, 4), 2);
  isl->loops.Add(Interval(4, 4), 2);
  isl->orientation = CwAcw_Cw;
  isl->RefreshBox();
  nb.elements.items = MoveItemToCont(nb.elements.items, nb.elements.count, nb.elements.capacity,
                                     static_cast<Element<double>*>(isl), 1);
  Begin();
  LwNurbs::Write(op, nb);
  Done();
  const auto polys = LivePolygons(L());
  ASSERT_EQ(polys.size(), 1u);
  // The bridge goes from 2 to 4 and back, the closest pair between outline and hole at about 2.83
  // apart. Reading must undo this and return the eight corners in their first order.
  EXPECT_EQ(polys[0], (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 4, 2, 3}));

  LwNurbs& n = *Read();
  ASSERT_EQ(n.elements.count, 1);
  const auto* back = dynamic_cast<const PolygonIsland<double>*>(n.elements.items[0]);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->loops.count, 2);
  std::vector<V3> got;
  for (int k = 0; k < back->corners.count; ++k) got.push_back(back->corners.items[k].cp);
  EXPECT_EQ(got, std::vector<V3>(ps, ps + 8));
  EXPECT_EQ(back->orientation, isl->orientation);
}

// An element that still has its host polygon is written with it as template and gets no surface or
// colour calls of its own. A new element gets a polSurf and a COLR call, but only for numbers that
// lie inside the lists.
TEST_F(LwNurbsTest, OnlyNewElementsGetTheirSurfaceAndSketchColour) {
  Load();
  Begin();
  const auto g = PointGrid(2, 3);
  st_GCorePolygon* face = Poly(POLY_FACE, {g[0], g[1], g[4]});
  op->polSurf(op->state, face, "Wood");
  Curve({Spline({g[0], g[2], g[5]}, 2)});
  Done();
  LwNurbs& n = *Read();
  n.AllocMat(op, &modeler::Host::Global);
  ASSERT_EQ(n.elements.count, 2);
  // Read elements keep their polygon as template, even with a colour and
  // material set.
  for (int e = 0; e < 2; ++e) {
    n.elements.items[e]->sketchColor = 3;
    n.elements.items[e]->attr = 0;
  }
  auto addTriangle = [&](int colour, int attr) {
    // The triangle lies on points the layer already has, so the writes below need no new points
    // for it.
    auto* t = new Triangle<double>(n.points, nullptr, Vec3<int>(0, 1, 2));
    t->sketchColor = colour;
    t->attr = attr;
    n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity,
                                      static_cast<Element<double>*>(t), 4);
  };
  // The order of the surface names is not assumed; the index of "Wood" is looked up.
  const int wood = n.surfNames.items[0]->Text() == std::string("Wood") ? 0 : 1;
  addTriangle(9, wood);
  addTriangle(13, 7);   // colour and material outside their lists
  addTriangle(-1, -1);  // none
  Recorder rec(op);
  LwNurbs::Write(&rec.op, n);
  Done();
  // The number beside each text is the element it belongs to, for the reader; the loop compares
  // the texts and their order. Element 2 shows the sequence for new geometry: add, then surface,
  // then colour.
  const std::vector<std::pair<std::string, int>> expect = {
      {"addPoly - templ", 0}, {"addPoly Nurbs Curve templ", 1}, {"addPoly -", 2}, {"polSurf Wood", 2},
      {"COLR Red", 2},        {"addPoly -", 3},                 {"addPoly -", 4}};
  ASSERT_EQ(Recorder::calls.size(), expect.size());
  for (std::size_t k = 0; k < expect.size(); ++k) EXPECT_EQ(Recorder::calls[k].first, expect[k].first) << k;
  EXPECT_EQ(Recorder::calls[3].second, Recorder::calls[2].second);
  // The template's surface reaches the copy of the read face.
  const modeler::Polygon& copy = L().polygons[2];
  EXPECT_EQ(copy.surface, "Wood");
}

TEST_F(LwNurbsTest, AnElementOnAPointWithoutHostHandleIsNotWritten) {
  Load();
  Nurbs<double> nb;
  for (int i = 0; i < 4; ++i) nb.points.AddNewPoint(V3(i, i * i, 0), 4);
  nb.points.pnt.items[3].state = PntStateInput;  // no handle in any state the writer knows
  // The two triangles share points 1 and 2, and only the second uses point 3. It must be dropped
  // whole, while its neighbour is written as usual.
  for (const Vec3<int>& t : {Vec3<int>(0, 1, 2), Vec3<int>(1, 2, 3)}) {
    auto* e = new Triangle<double>(nb.points, nullptr, t);
    nb.elements.items = MoveItemToCont(nb.elements.items, nb.elements.count, nb.elements.capacity,
                                       static_cast<Element<double>*>(e), 2);
  }
  Begin();
  LwNurbs::Write(op, nb);
  Done();
  EXPECT_EQ(LivePolygons(L()), (std::vector<std::vector<int>>{{0, 1, 2}}));
}

// What a read layer looks like, compared through positions so that it
// does not depend on point order.
struct ElemView {
  int type;
  std::vector<V3> refs;
  std::string surface;
  int colour;
  std::vector<std::vector<double>> uvs;  // per reference: u, v of each map found
  bool operator==(const ElemView&) const = default;
};

std::vector<ElemView> View(const LwNurbs& n) {
  std::vector<ElemView> out;
  for (int e = 0; e < n.elements.count; ++e) {
    const Element<double>& el = *n.elements.items[e];
    ElemView v{el.Type(), {}, "", el.sketchColor, {}};
    // An attr outside the name list leaves the surface empty instead of reading past the end.
    if (el.attr >= 0 && el.attr < n.surfNames.count) v.surface = n.surfNames.items[el.attr]->Text();
    PntTopo pt = el.FreshPT();
    do {
      const PRef<double>& r = el.PC(pt);
      v.refs.push_back(n.points.pnt.items[r.pnt].pos);
      std::vector<double> uv;
      for (int m = 0; m < n.uvNames.count; ++m) {
        const PntUv<double> u = n.points.FindP_Pnt_Uv(r, m);
        // Each map found adds three numbers, its index and then u and v, so equal coordinates in
        // different maps do not compare equal. A point without a value in the map adds nothing.
        if (u.map >= 0) uv.insert(uv.end(), {static_cast<double>(m), u.uv.x, u.uv.y});
      }
      v.uvs.push_back(uv);
    } while (el.IterElemP(pt));
    out.push_back(v);
  }
  return out;
}

TEST_F(LwNurbsTest, WriteThenReadGivesEqualElementsWithSurfacesColoursAndUVs) {
  Load();
  Begin();
  const auto g = PointGrid(4, 4);
  Curve({Spline({g[0], g[1], g[2], g[3]}, 3), Spline({g[3], g[7]}, 1)});
  Grid(g, 4, 4, 3, 2, std::vector<double>(16, 2.0));
  Flat({{Spline({g[0], g[3]}, 1), Spline({g[3], g[15]}, 1), Spline({g[15], g[12]}, 1), Spline({g[12], g[0]}, 1)}});
  st_GCorePolygon* tri = Poly(POLY_FACE, {g[0], g[1], g[5]});
  st_GCorePolygon* quad = Poly(POLY_FACE, {g[8], g[9], g[13], g[12]});
  op->polSurf(op->state, quad, "Wood");
  op->polTag(op->state, tri, kTagCOLR, "Green");
  for (int i = 0; i < 16; ++i) {
    // Multiples of a quarter are exact in float, so they survive the trip to double and back and
    // can be compared without tolerance.
    const float uv[2] = {0.25f * static_cast<float>(i / 4), 0.25f * static_cast<float>(i % 4)};
    op->pntVMap(op->state, pts[g[i]], VMAP_TXUV, "UV", 2, uv);
  }
  const float seam[2] = {0.5f, 0.75f};
  // A value for this one corner of the triangle: g[1] has (0, 0.25) everywhere else but (0.5,
  // 0.75) in tri. It tests that per-polygon values stay apart from those of the shared point.
  op->pntVPMap(op->state, pts[g[1]], tri, VMAP_TXUV, "UV", 2, seam);
  Done();

  LwNurbs& a = *Read();
  a.AllocUV(op, &modeler::Host::Global);
  a.AllocMat(op, &modeler::Host::Global);
  a.AllocSketchCol(op, &modeler::Host::Global);
  ASSERT_EQ(a.elements.count, 5);
  EXPECT_EQ(a.elements.items[3]->sketchColor, 8);
  ASSERT_EQ(a.uvNames.count, 1);
  const std::vector<ElemView> before = View(a);
  // Replace the layer by a detached copy of what was read.
  LwNurbs::Remove(op, a);
  a.ClearPlatf();
  LwNurbs::Write(op, a);
  Done();
  EXPECT_EQ(LivePolygons(L()).size(), 5u);

  LwNurbs& b = *Read();
  b.AllocUV(op, &modeler::Host::Global);
  b.AllocMat(op, &modeler::Host::Global);
  b.AllocSketchCol(op, &modeler::Host::Global);
  const std::vector<ElemView> after = View(b);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t e = 0; e < before.size(); ++e) EXPECT_EQ(after[e], before[e]) << e;
  // Shared points stay shared.
  EXPECT_EQ(b.points.pnt.count, 16);
}

// ------------------------------------------------------------ removing

class LwNurbsRemoveTest : public LwNurbsTest {
 protected:
  // Two triangles sharing b-c, and a host curve over d that gives no
  // element: a b c, b c d (read), curve c d.
  void Build() {
    Load();
    Begin();
    a = Point(V3(0, 0, 0));
    b = Point(V3(1, 0, 0));
    c = Point(V3(0, 1, 0));
    d = Point(V3(1, 1, 0));
    t0 = Poly(POLY_FACE, {a, b, c});
    t1 = Poly(POLY_FACE, {b, d, c});
    Poly(POLY_CURV, {c, d});
    Done();
  }
  std::vector<std::pair<std::string, const void*>> Calls() const { return Recorder::calls; }
  int a = 0, b = 0, c = 0, d = 0;
  st_GCorePolygon* t0 = nullptr;
  st_GCorePolygon* t1 = nullptr;
};

TEST_F(LwNurbsRemoveTest, AnElementTakesOnlyThePointsNothingElseStillUses) {
  Build();
  LwNurbs& n = *Read();
  ASSERT_EQ(n.elements.count, 2);
  using CallList = std::vector<std::pair<std::string, const void*>>;
  {
    Recorder rec(op);
    LwNurbs::Remove(&rec.op, n, 0);
    // Only a goes, because b and c are also corners of the second triangle. The polygon is removed
    // before its point.
    EXPECT_EQ(Calls(), (CallList{{"remPoly", t0}, {"remPoint", pts[a]}}));
  }
  {
    // d is still used by the host curve, b and c by the first triangle as
    // this call sees it.
    Recorder rec(op);
    LwNurbs::Remove(&rec.op, n, 1);
    EXPECT_EQ(Calls(), (CallList{{"remPoly", t1}}));
  }
  Done();
  Build();
  LwNurbs& m = *Read();
  Recorder rec(op);
  // The list is out of order and names element 1 twice. Point b is used by both triangles, so it
  // can go only when both are counted as removed in the same call; removed singly, each would keep
  // it for the other.
  DynamicArray<int> both;
  both.Add(1, 2);
  both.Add(0, 2);
  both.Add(1, 2);
  LwNurbs::Remove(&rec.op, m, both);
  // c and d stay with the host curve; t1 goes once, though listed twice.
  EXPECT_EQ(Calls(), (CallList{{"remPoly", t1}, {"remPoly", t0}, {"remPoint", pts[a]}, {"remPoint", pts[b]}}));
}

// The join's write-back: its consumed elements go, and the host points its
// output goes on using stay for the write that follows.
TEST_F(LwNurbsRemoveTest, RemoveKeepingAResultLeavesThePointsItNames) {
  Build();
  LwNurbs& n = *Read();
  EditNurbs<double> out(n);
  // Copies the host point itself, handle included, instead of making a new point at the same
  // place. That is how Remove can tell which host points the output still uses.
  const int p = out.points.AddPoint(n.points.pnt.items[n.PntIndex(pts[a])], 4);
  const int q = out.points.AddPoint(n.points.pnt.items[n.PntIndex(pts[d])], 4);
  auto* line = new NurbsCurve<double>(out.points);
  line->MoveSegBB(new LineSegment<double>(out.points, p, q), 1);
  // The second argument is the source element the output replaces, with -1 for none.
  out.MoveEditElem(line, 0, 1);
  DynamicArray<int> both;
  both.Add(0, 2);
  both.Add(1, 2);
  Recorder rec(op);
  LwNurbs::Remove(&rec.op, n, both, out);
  // a is kept for the output; b goes with the last triangle, c and d stay
  // with the host curve.
  using CallList = std::vector<std::pair<std::string, const void*>>;
  EXPECT_EQ(Calls(), (CallList{{"remPoly", t0}, {"remPoly", t1}, {"remPoint", pts[b]}}));
}

// Unlike the overloads that take elements, this one does not ask who else uses a point: only t0
// was read and removed as a polygon, yet all four points go, including those of t1 and the host
// curve.
TEST_F(LwNurbsRemoveTest, RemovingEverythingTakesEveryPointOfTheLayer) {
  Build();
  Begin();
  op->polSelect(op->state, t0, 1);
  Done();
  LwNurbs& n = *Read(-1, true);
  ASSERT_EQ(n.elements.count, 1);
  Recorder rec(op);
  LwNurbs::Remove(&rec.op, n);
  EXPECT_EQ(Recorder::Count("remPoint"), 4);
  EXPECT_EQ(Recorder::Count("remPoly"), 1);
}

TEST_F(LwNurbsRemoveTest, WriteRemoveRemovesEachSourceOnceAndKeepsThePointsTheResultUses) {
  Build();
  LwNurbs& n = *Read();
  {
    // Two outputs of the same source, both new geometry.
    EditNurbs<double> edit(n);
    for (int k = 0; k < 2; ++k) {
      const int p = edit.points.AddNewPoint(V3(5 + k, 5, 0), 4), q = edit.points.AddNewPoint(V3(5 + k, 6, 0), 4),
                r = edit.points.AddNewPoint(V3(6 + k, 6, 0), 4);
      // Both outputs name element 0 as source, so a removal done once per output would remove the
      // same polygon twice.
      edit.MoveEditElem(new Triangle<double>(edit.points, nullptr, Vec3<int>(p, q, r)), 0, 2);
    }
    Recorder rec(op);
    LwNurbs::WriteRemove(&rec.op, edit);
    EXPECT_EQ(Recorder::Count("remPoly"), 1);
    // The point is a, the only corner of the source that nothing else uses.
    EXPECT_EQ(Recorder::Count("remPoint"), 1);
    EXPECT_EQ(Recorder::Count("addPoly -"), 2);
  }
  Done();
  {
    // Outputs that replace nothing only write.
    Build();
    LwNurbs& m = *Read();
    EditNurbs<double> edit(m);
    const int p = edit.points.AddNewPoint(V3(5, 5, 0), 4), q = edit.points.AddNewPoint(V3(5, 6, 0), 4),
              r = edit.points.AddNewPoint(V3(6, 6, 0), 4);
    // With source -1 nothing is removed, and the call comes down to a plain write.
    edit.MoveEditElem(new Triangle<double>(edit.points, nullptr, Vec3<int>(p, q, r)), -1, 1);
    Recorder rec(op);
    LwNurbs::WriteRemove(&rec.op, edit);
    EXPECT_EQ(Recorder::Count("remPoly") + Recorder::Count("remPoint"), 0);
    EXPECT_EQ(Recorder::Count("addPoly -"), 1);
  }
  Done();
  {
    // A result on the source's own host points (an edge of the removed
    // triangle as a curve): the points stay and the curve is written.
    Build();
    LwNurbs& m = *Read();
    EditNurbs<double> edit(m);
    const int p = edit.points.AddPoint(m.points.pnt.items[m.PntIndex(pts[a])], 4);
    const int q = edit.points.AddPoint(m.points.pnt.items[m.PntIndex(pts[b])], 4);
    auto* line = new NurbsCurve<double>(edit.points);
    line->MoveSegBB(new LineSegment<double>(edit.points, p, q), 1);
    edit.MoveEditElem(line, 0, 1);
    Recorder rec(op);
    LwNurbs::WriteRemove(&rec.op, edit);
    EXPECT_EQ(Recorder::Count("remPoly"), 1);
    EXPECT_EQ(Recorder::Count("remPoint"), 0);
    EXPECT_EQ(Recorder::Count("addPoly Nurbs Curve"), 1);
    // The write is the last call, after the removal. This order is why the points must be kept: if
    // a had gone with the triangle, the curve would have to be built on a removed point.
    ASSERT_EQ(Recorder::calls.back().first, "addPoly Nurbs Curve");
    EXPECT_NE(Recorder::calls.back().second, nullptr);
  }
}

}  // namespace
