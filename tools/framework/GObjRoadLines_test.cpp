// Road markings along curves: where the pieces of each style lie, the two
// lines of a double marking, the outlines' width and area, and the
// settings that must build nothing (and end).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/curves/Cur.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "tools/framework/GObj.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;

constexpr double kTol = 1.5873015873015873e-6;

struct Settings {
  int mode = 0;
  double space = 0.13;
  int line1 = 1, line2 = 0;
  double w = 0.13, len = 1, dash = 1, dot = 0.13, dashDot = 0.26;
};

// One outline as written: its corners, and its box in x and y.
struct Outline {
  std::vector<V3> pts;
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  double Area() const {
    double a = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) a += pts[i].x * pts[i + 1].y - pts[i + 1].x * pts[i].y;
    return std::fabs(a) / 2;
  }
  bool Closed() const {
    const V3 d = pts.front() - pts.back();
    return pts.size() > 2 && std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) < 1e-9;
  }
};

// The fake model, recording each written curve's sketch colour as well.
class ColourElements : public FakeElements {
 public:
  void WriteCurs(Container<Cur>& curs, Points<double>& pts, DynamicArray<int>* subset) override {
    for (int i = 0; i < curs.count; ++i)
      if (curs.items[i]) colours.push_back(curs.items[i]->sketchColor);
    FakeElements::WriteCurs(curs, pts, subset);
  }
  std::vector<int> colours;
};

struct Marking {
  ColourElements e;
  GObj obj{e};
  int written = 0;
  std::vector<Outline> outlines;  // sorted by x0, then y0

  void Line(V3 a, V3 b, int colour = 3) { obj.curs.AddLine(a, b, colour, 1); }
  void Square(double side) {
    VectorArray<V3, double> p;
    for (const V3& q : {V3(0, 0, 0), V3(side, 0, 0), V3(side, side, 0), V3(0, side, 0)}) p.Add(q, 4);
    obj.curs.AddPolyLine(p, true, 3, 1);
  }
  void Build(const Settings& s) {
    written = obj.buildRoadLines(obj.curs, s.mode, 0.05, s.space, s.line1, s.line2, s.w, s.len, s.dash, s.dot,
                                 s.dashDot, PAXIS_PZ, kTol);
    for (const auto& call : e.calls) {
      if (call.kind != 'C') continue;
      for (const auto& item : call.items) {
        Outline o;
        o.pts = item;
        for (const V3& p : item) {
          o.x0 = std::min(o.x0, p.x);
          o.x1 = std::max(o.x1, p.x);
          o.y0 = std::min(o.y0, p.y);
          o.y1 = std::max(o.y1, p.y);
        }
        outlines.push_back(o);
      }
    }
    std::sort(outlines.begin(), outlines.end(),
              [](const Outline& a, const Outline& b) { return a.x0 != b.x0 ? a.x0 < b.x0 : a.y0 < b.y0; });
  }
};

// Every piece of a straight curve becomes a closed outline w wide around
// its piece, enclosing w x its length.
void ExpectBoxes(const Marking& r, const std::vector<std::pair<double, double>>& spans, double w, double y = 0) {
  ASSERT_EQ(r.outlines.size(), spans.size());
  EXPECT_EQ(r.written, static_cast<int>(spans.size()));
  for (size_t i = 0; i < spans.size(); ++i) {
    SCOPED_TRACE(i);
    const Outline& o = r.outlines[i];
    EXPECT_TRUE(o.Closed());
    EXPECT_NEAR(o.x0, spans[i].first, 1e-9);
    EXPECT_NEAR(o.x1, spans[i].second, 1e-9);
    EXPECT_NEAR(o.y0, y - w / 2, 1e-9);
    EXPECT_NEAR(o.y1, y + w / 2, 1e-9);
    EXPECT_NEAR(o.Area(), w * (spans[i].second - spans[i].first), 1e-9);
  }
}

TEST(RoadLines, DashesStartOneSpaceInAndStopBeforeTheEnd) {
  Marking r;
  r.Line(V3(0, 0, 0), V3(10, 0, 0));
  r.Build(Settings{});
  // None starts at 9: a dash must start before L - length.
  ExpectBoxes(r, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, 0.13);
}

TEST(RoadLines, PatternsAlongAStraightCurve) {
  struct Case {
    const char* what;
    double length;
    Settings s;
    std::vector<std::pair<double, double>> spans;
  };
  Settings dash2;
  dash2.len = 2;
  Settings dots;
  dots.line1 = 2;
  dots.dot = 0.5;
  dots.w = 0.5;
  Settings dashDot;
  dashDot.line1 = 3;
  dashDot.w = 0.5;
  dashDot.dashDot = 0.5;
  Settings solid;
  solid.line1 = 0;
  Settings ignoredLine2 = solid;
  ignoredLine2.line2 = 2;  // single mode: line 2 plays no part
  const Case cases[] = {
      {"a curve shorter than length plus space gets no dash", 1.9, Settings{}, {}},
      {"length 2: dashes of 2 every 3", 10, dash2, {{1, 3}, {4, 6}, {7, 9}}},
      {"dots are w x w squares", 3, dots, {{0.5, 1}, {1.5, 2}}},
      // Dot first: [0.5, 1], then the dash [1.5, 2.5]; next period at 3.
      {"dash-dot: dot, then dash", 6, dashDot, {{0.5, 1}, {1.5, 2.5}, {3, 3.5}, {4, 5}}},
      {"solid", 10, solid, {{0, 10}}},
      {"line 2 ignored in single mode", 10, ignoredLine2, {{0, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Marking r;
    r.Line(V3(0, 0, 0), V3(c.length, 0, 0));
    r.Build(c.s);
    ExpectBoxes(r, c.spans, c.s.w);
  }
}

// Double mode: the two centre lines |(space + w) / 2| either side, each in
// its own style; nothing when that distance vanishes.
TEST(RoadLines, DoubleLinesLieEitherSide) {
  Settings s;
  s.mode = 1;
  s.line1 = 0;
  s.line2 = 0;
  {
    Marking r;
    r.Line(V3(0, 0, 0), V3(10, 0, 0));
    r.Build(s);
    ASSERT_EQ(r.outlines.size(), 2u);
    
    const double ys[2] = {-0.13, 0.13};
    for (int i = 0; i < 2; ++i) {
      const Outline& o = r.outlines[i];
      EXPECT_TRUE(o.Closed());
      EXPECT_NEAR((o.y0 + o.y1) / 2, ys[i], 1e-9);
      EXPECT_NEAR(o.y1 - o.y0, 0.13, 1e-9);
      EXPECT_NEAR(o.Area(), 1.3, 1e-9);
    }
  }
  {
    // Line 1 (side 1 of the frame, -y here) dashed, line 2 solid.
    Settings d = s;
    d.line1 = 1;
    d.space = 0.37;
    Marking r;
    r.Line(V3(0, 0, 0), V3(10, 0, 0));
    r.Build(d);
    ASSERT_EQ(r.outlines.size(), 5u);
    int dashes = 0;
    for (const Outline& o : r.outlines) {
      const double y = (o.y0 + o.y1) / 2;
      if (o.x1 - o.x0 < 1.5) {
        ++dashes;
        EXPECT_NEAR(y, -0.25, 1e-9);
      } else {
        EXPECT_NEAR(y, 0.25, 1e-9);
      }
    }
    EXPECT_EQ(dashes, 4);
  }
  Settings zero = s;
  zero.space = 0;
  zero.w = 0;
  Marking r;
  r.Line(V3(0, 0, 0), V3(10, 0, 0));
  r.Build(zero);
  EXPECT_EQ(r.written, 0);
  EXPECT_TRUE(r.e.calls.empty());
}

// A solid line on a closed curve: the outline loop offset once w/2 out
// and the region inside it once w/2 in, a band of width w whose area is
// w x the curve's length.
TEST(RoadLines, SolidOnAClosedCurveIsABandOfOneLoopEachWay) {
  Marking r;
  r.Square(4);
  Settings s;
  s.line1 = 0;
  r.Build(s);
  ASSERT_EQ(r.outlines.size(), 2u);
  const Outline& outer = r.outlines[0];
  const Outline& inner = r.outlines[1];
  EXPECT_TRUE(outer.Closed());
  EXPECT_TRUE(inner.Closed());
  EXPECT_NEAR(outer.x0, -0.065, 1e-9);
  EXPECT_NEAR(outer.x1, 4.065, 1e-9);
  EXPECT_NEAR(outer.y1, 4.065, 1e-9);
  EXPECT_NEAR(inner.x0, 0.065, 1e-9);
  EXPECT_NEAR(inner.y1, 3.935, 1e-9);
  EXPECT_NEAR(outer.Area() - inner.Area(), 0.13 * 16, 1e-9);
}

// Patterns whose period is not positive, widths not above the tolerance
// and more than a million pieces build nothing, and return.
TEST(RoadLines, RoadLinesZeroPeriod) {
  struct Case {
    const char* what;
    Settings s;
    double length;
  };
  Settings dash0;
  dash0.len = 0;
  dash0.dash = 0;
  Settings dashNeg;
  dashNeg.len = 1;
  dashNeg.dash = -2;
  Settings dot0;
  dot0.line1 = 2;
  dot0.dot = -0.13;
  Settings dd0;
  dd0.line1 = 3;
  dd0.len = -0.5;
  dd0.dashDot = -0.1;
  Settings thin;
  thin.w = kTol / 2;
  Settings nanWidth;
  nanWidth.w = std::nan("");
  Settings many;
  many.len = 1e-6;
  many.dash = 1e-6;
  Settings nanSpace;
  nanSpace.dash = std::nan("");
  const Case cases[] = {{"dash period 0", dash0, 10},   {"dash period -1", dashNeg, 10},
                        {"dot period 0", dot0, 10},     {"dash-dot period -0.07", dd0, 10},
                        {"width below tol", thin, 10},  {"NaN width", nanWidth, 10},
                        {"five million dashes", many, 10}, {"NaN space", nanSpace, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Marking r;
    r.Line(V3(0, 0, 0), V3(c.length, 0, 0));
    r.Build(c.s);
    EXPECT_EQ(r.written, 0);
    EXPECT_TRUE(r.e.calls.empty());
  }
}

// A curve of no length (its two points on one spot) paints nothing in any
// style.
TEST(RoadLines, ZeroLengthCurvePaintsNothing) {
  for (const int style : {0, 1, 2, 3}) {
    SCOPED_TRACE(style);
    Marking r;
    VectorArray<V3, double> p;
    p.Add(V3(2, 1, 0), 2);
    p.Add(V3(2, 1, 0), 2);
    r.obj.curs.AddPolyLine(p, false, 3, 1);
    ASSERT_EQ(r.obj.curs.curs.count, 1);
    ASSERT_GT(r.obj.curs.curs.items[0]->segs.count, 0);
    Settings s;
    s.line1 = style;
    r.Build(s);
    EXPECT_EQ(r.written, 0);
    EXPECT_TRUE(r.e.calls.empty());
  }
}

TEST(RoadLines, PiecesKeepTheirCurveColour) {
  Marking r;
  r.Line(V3(0, 0, 0), V3(5, 0, 0), 9);
  r.Line(V3(0, 3, 0), V3(5, 3, 0), 2);
  Settings s;
  s.mode = 1;
  s.line2 = 2;
  r.Build(s);
  ASSERT_EQ(r.written, static_cast<int>(r.e.colours.size()));
  int red = 0, green = 0;
  for (int c : r.e.colours) {
    red += c == 9;
    green += c == 2;
  }
  EXPECT_GT(red, 0);
  EXPECT_EQ(red, green);
  EXPECT_EQ(red + green, r.written);
}

}  // namespace
