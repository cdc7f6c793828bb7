// The road operation over straight and curved input curves: what it
// replaces, the edges at the half width, the flat road surface, lane and
// side-lane lines at their even spacing, their colours and their order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/JoinNurbs.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/nurbs/RoadNurbs.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/FlatSurface.h"
#include "options/sets/objects/railings/RoadLanesCell.h"
#include "options/sets/objects/railings/RoadOpt.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::N;
using V3 = Vec3<double>;

constexpr double kTol = static_cast<double>(1e-5f);

// How far an offset line may stray from its distance d: a straight input
// is offset exactly; the offset of the cubic is a fitted curve, kept to
// about a thousandth of the distance.
double Slack(bool curved, double d) { return curved ? 1e-3 * d + 1e-6 : 1e-9; }

void SetInt(RoadOpt& o, int field, int v) {
  Tag* t = static_cast<Tag*>(o.TagAt(field));
  if (auto* e = dynamic_cast<EnumICell*>(t->GetM()))
    *e->IntM() = v;
  else
    *t->IntM() = v;
}

// Input curves in the top view's plane (y = 0), each one segment: a
// straight one from (0,0,0) to (10,0,0), or a gentle cubic over the same
// span. Every curve is picked whole with its half width.
struct Input {
  N n;
  EtpParamSel<double> picks;
  std::vector<std::vector<V3>> dense;  // per curve, a fine polyline of it

  void AddStraight(double z, int color) {
    DynamicArray<int> idx;
    idx.Add(n.points.AddNewPoint(V3(0, 0, z), 4), 2);
    idx.Add(n.points.AddNewPoint(V3(10, 0, z), 4), 2);
    Add(new NurbsCurve<double>(n.points, idx, false), color);
  }
  void AddCubic(double z, int color) {
    auto ref = [&](V3 p) {
      PntP<double> r;
      r.AllocCpPnt(p, n.points.AddNewPoint(p, 8));
      return r;
    };
    auto* s = new BezierSegment<double>;
    s->AllocBezier(ref({0, 0, z}), ref({3, 0, z + 0.5}), ref({7, 0, z + 0.5}), ref({10, 0, z}));
    Add(new NurbsCurve<double>(n.points, s, false), color);
  }
  void Add(NurbsCurve<double>* c, int color) {
    c->sketchColor = color;
    c->RefreshBox();
    const int e = n.elements.count;
    AddElem(n, c);
    const BaseSegment<double>& seg = *c->segs.items[0];
    std::vector<V3> line;
    for (int i = 0; i <= 4000; ++i) {
      V3 p;
      seg.CalcPnt(p, seg.StartT() + (seg.EndT() - seg.StartT()) * i / 4000.0);
      line.push_back(p);
    }
    dense.push_back(line);
    (void)e;
  }
  void Pick(int elem, double halfWidth) {
    const int i = picks.edges.count;
    picks.edges.Add(SurfEdgTopo{elem, 0, 0, -1}, 4);
    IntrEtpI it;
    it.edge = i;
    // One value per parameter point of the segment, as the tool sends it.
    const int m = static_cast<const NurbsCurve<double>&>(*n.elements.items[elem]).segs.items[0]->TpCount();
    it.intr = Interval(picks.params.count, m);
    picks.items.Add(it, 4);
    for (int k = 0; k < m; ++k) picks.params.Add(halfWidth, 4);
  }
  // Distance of p from curve k (its fine polyline).
  double Dist(const V3& p, int k = 0) const {
    double best = 1e300;
    const std::vector<V3>& l = dense[k];
    for (size_t i = 0; i + 1 < l.size(); ++i) {
      const V3 a = l[i], b = l[i + 1];
      const V3 ab = b - a, ap = p - a;
      double t = (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / (ab.x * ab.x + ab.y * ab.y + ab.z * ab.z);
      t = std::clamp(t, 0.0, 1.0);
      const V3 q = a + ab * t;
      best = std::min(best, std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z)));
    }
    return best;
  }
};

std::unique_ptr<RoadNurbs<double>> RunRoad(Input& in, RoadOpt& opt) {
  in.n.AllocPntTopo();
  RoadEtpParamSel<double> sel;
  sel.sel.Copy(in.picks);
  auto road = std::make_unique<RoadNurbs<double>>();
  road->tol = kTol;
  road->Processing(sel);
  road->Processing(in.n);
  road->Processing(opt);
  road->Alloc();
  return road;
}

// Points along every segment of a curve element, n per segment.
std::vector<std::vector<V3>> SegSamples(const Element<double>& e, int n) {
  std::vector<std::vector<V3>> out;
  const auto& c = static_cast<const NurbsCurve<double>&>(e);
  for (int s = 0; s < c.segs.count; ++s) {
    const BaseSegment<double>& seg = *c.segs.items[s];
    out.emplace_back();
    for (int i = 0; i <= n; ++i) {
      V3 p;
      seg.CalcPnt(p, seg.StartT() + (seg.EndT() - seg.StartT()) * i / n);
      out.back().push_back(p);
    }
  }
  return out;
}

// The area a closed curve in the plane y = 0 encloses (shoelace over its
// samples).
double AreaXZ(const Element<double>& e) {
  double a = 0;
  for (const auto& seg : SegSamples(e, 400))
    for (size_t i = 0; i + 1 < seg.size(); ++i) a += seg[i].x * seg[i + 1].z - seg[i + 1].x * seg[i].z;
  return std::fabs(a) / 2;
}

// The distance of each lane element's middle from curve k, sorted.
std::vector<double> Distances(const RoadNurbs<double>& road, const Input& in, int from, int k = 0) {
  std::vector<double> d;
  for (int i = from; i < road.elements.count; ++i) {
    const auto samples = SegSamples(*road.elements.items[i], 2);
    d.push_back(in.Dist(samples[0][1], k));
  }
  std::sort(d.begin(), d.end());
  return d;
}


TEST(RoadNurbs, NoGeometryAndNoLanesYieldsNothing) {
  Input in;
  in.AddStraight(0, -1);
  in.Pick(0, 3);
  RoadOpt opt;
  SetInt(opt, RoadOpt::kGeomType, 0);
  auto road = RunRoad(in, opt);
  EXPECT_EQ(road->elements.count, 0);
  EXPECT_EQ(road->editElemI.count, 0);
  EXPECT_EQ(road->roadEdges.Obj(), nullptr);
}

// "Curves": one closed curve per piece, its long sides at the half width
// all along (straight and curved input), its two ends joined across; it
// encloses width x length, so the band has neither gap nor overlap; the
// picked curve is listed for removal.
TEST(RoadNurbs, EdgesLieAtTheHalfWidthAndAreJoinedAtTheEnds) {
  for (const bool curved : {false, true}) {
    SCOPED_TRACE(curved ? "cubic" : "straight");
    Input in;
    curved ? in.AddCubic(0, -1) : in.AddStraight(0, -1);
    in.Pick(0, 1.5);
    RoadOpt opt;
    auto road = RunRoad(in, opt);
    ASSERT_EQ(road->elements.count, 1);
    const Element<double>& e = *road->elements.items[0];
    ASSERT_EQ(e.Type(), ElemType_Curve);
    EXPECT_TRUE(static_cast<const NurbsCurve<double>&>(e).closed);
    EXPECT_EQ(std::vector<int>(road->editElemI.begin(), road->editElemI.end()), std::vector<int>{0});
    // Each end is closed by two lines from the curve's end point out to
    // the edges.
    int caps = 0;
    const V3 ends[] = {in.dense[0].front(), in.dense[0].back()};
    for (const auto& seg : SegSamples(e, 64)) {
      if (in.Dist(seg.front()) < 1e-9 || in.Dist(seg.back()) < 1e-9) {
        ++caps;
        const V3 on = in.Dist(seg.front()) < 1e-9 ? seg.front() : seg.back();
        const V3 off = in.Dist(seg.front()) < 1e-9 ? seg.back() : seg.front();
        EXPECT_TRUE(on == ends[0] || on == ends[1]);
        EXPECT_NEAR(in.Dist(off), 1.5, 1e-6);
        continue;
      }
      for (const V3& p : seg) EXPECT_NEAR(in.Dist(p), 1.5, Slack(curved, 1.5)) << p.x << " " << p.z;
    }
    EXPECT_EQ(caps, 4);
    double length = 0;
    for (size_t i = 0; i + 1 < in.dense[0].size(); ++i) {
      const V3 d = in.dense[0][i + 1] - in.dense[0][i];
      length += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    EXPECT_NEAR(AreaXZ(e), 3 * length, 3 * length * 1e-3);
  }
}

// "Surface": one flat surface between the edges, with the edge curves not
// written; nothing when the offset is empty (no piece picked).
TEST(RoadNurbs, SurfaceFillsTheRoadAndNeedsEdges) {
  Input in;
  in.AddStraight(0, -1);
  in.Pick(0, 3);
  RoadOpt opt;
  SetInt(opt, RoadOpt::kGeomType, 2);
  auto road = RunRoad(in, opt);
  ASSERT_EQ(road->elements.count, 1);
  const Element<double>& s = *road->elements.items[0];
  EXPECT_EQ(s.Type(), ElemType_FlatSurface);
  BBox<double> box = s.box;
  EXPECT_NEAR(box.min.x, 0, 1e-6);
  EXPECT_NEAR(box.max.x, 10, 1e-6);
  EXPECT_NEAR(box.min.z, -3, 1e-6);
  EXPECT_NEAR(box.max.z, 3, 1e-6);
  EXPECT_EQ(road->editElemI.count, 1);

  Input none;
  none.AddStraight(0, -1);
  auto empty = RunRoad(none, opt);
  EXPECT_EQ(empty->elements.count, 0);
  EXPECT_EQ(empty->roadSurface.Obj(), nullptr);
}

// Lane lines divide the road (or, with side lanes, the part between the
// side-lane lines) into count + 1 equal lanes; distances from the axis of
// a road of half width 6 with lanes only ("GeomType" 0).
TEST(RoadNurbs, LaneLinesAreEvenlySpacedAcross) {
  struct Case {
    int count;
    bool sides;
    double side;
    std::vector<double> expected;  // sorted distances from the axis
  };
  const Case cases[] = {
      {1, false, 0.2, {0}},
      {2, false, 0.2, {2, 2}},
      {3, false, 0.2, {0, 3, 3}},
      {4, false, 0.2, {1.2, 1.2, 3.6, 3.6}},
      {0, false, 0.2, {}},
      // Side lanes 1 inside the edges: the lanes divide 2 x 5.
      {2, true, 1, {5.0 / 3, 5.0 / 3, 5, 5}},
      {1, true, 1, {0, 5, 5}},
      // A side width beyond the half width puts every line at distance 0,
      // where an offset makes no curve.
      {2, true, 7, {}},
  };
  for (const bool curved : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (curved ? "cubic" : "straight") << " count " << c.count << " side "
                                      << c.sides << " " << c.side);
      Input in;
      curved ? in.AddCubic(0, 4) : in.AddStraight(0, 4);
      in.Pick(0, 6);
      RoadOpt opt;
      SetInt(opt, RoadOpt::kGeomType, 0);
      SetInt(opt, RoadOpt::kLanesBool, 1);
      SetInt(opt, RoadOpt::kSLanesBool, c.sides ? 1 : 0);
      opt.SetLane(0, c.count);
      opt.SetSLane(0, c.side);
      auto road = RunRoad(in, opt);
      const std::vector<double> d = Distances(*road, in, 0);
      ASSERT_EQ(d.size(), c.expected.size());
      for (size_t i = 0; i < d.size(); ++i) EXPECT_NEAR(d[i], c.expected[i], Slack(curved, 6)) << i;
      // Lane lines are open and keep their distance all along.
      for (int i = 0; i < road->elements.count; ++i) {
        const Element<double>& e = *road->elements.items[i];
        EXPECT_FALSE(static_cast<const NurbsCurve<double>&>(e).closed);
        const auto samples = SegSamples(e, 16);
        const double at = in.Dist(samples[0][8]);
        for (const auto& seg : samples)
          for (const V3& p : seg) EXPECT_NEAR(in.Dist(p), at, Slack(curved, 6));
      }
      // Lanes alone replace nothing.
      EXPECT_EQ(road->editElemI.count, 0);
    }
  }
}

// Lines take the sketch colour of their curve; the result runs edges,
// centre lines, lane lines by colour, side-lane lines by colour.
TEST(RoadNurbs, LinesTakeTheirCurveColourInColourOrder) {
  Input in;
  in.AddStraight(0, 9);   // Red, 3 lanes
  in.AddStraight(40, 2);  // Dark Green, 2 lanes
  in.Pick(0, 6);
  in.Pick(1, 6);
  RoadOpt opt;
  SetInt(opt, RoadOpt::kLanesBool, 1);
  SetInt(opt, RoadOpt::kSLanesBool, 1);
  SetInt(opt, RoadOpt::kEditAllSketch, 1);
  opt.SetLane(9, 3);
  opt.SetLane(2, 2);
  opt.SetSLane(9, 1);
  opt.SetSLane(2, 1);
  auto road = RunRoad(in, opt);
  ASSERT_NE(road->joined.Obj(), nullptr);
  const int edges = road->joined.Obj()->elements.count;
  ASSERT_EQ(edges, 2);
  // 2 edges, 1 centre line (Red), 2 Dark Green lane lines, 2 Red lane
  // lines, 2 Dark Green and 2 Red side-lane lines.
  ASSERT_EQ(road->elements.count, 11);
  struct Row {
    int color;
    int curve;
    double dist;
  };
  const Row rows[] = {{9, 0, 0},       {2, 1, 5.0 / 3}, {2, 1, 5.0 / 3}, {9, 0, 2.5}, {9, 0, 2.5},
                      {2, 1, 5},       {2, 1, 5},       {9, 0, 5},       {9, 0, 5}};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const Element<double>& e = *road->elements.items[edges + i];
    EXPECT_EQ(e.SketchColor(), rows[i].color);
    EXPECT_NEAR(in.Dist(SegSamples(e, 2)[0][1], rows[i].curve), rows[i].dist, 1e-6);
    EXPECT_EQ(e.elemI, edges + i);
  }
  EXPECT_EQ(road->editElemI.count, 2);
}

// An element without a sketch colour takes the lanes of colour 0; the
// road keeps its reading of the input and builds only once.
TEST(RoadNurbs, UncolouredCurvesUseTheFirstColoursLanes) {
  Input in;
  in.AddStraight(0, -1);
  in.Pick(0, 6);
  RoadOpt opt;
  SetInt(opt, RoadOpt::kGeomType, 0);
  SetInt(opt, RoadOpt::kLanesBool, 1);
  SetInt(opt, RoadOpt::kEditAllSketch, 1);
  opt.SetLane(0, 2);
  auto road = RunRoad(in, opt);
  ASSERT_EQ(road->elements.count, 2);
  road->Alloc();
  EXPECT_EQ(road->elements.count, 2);
}

// A ground viewport outside 0 .. 5 (only a stored tree can hold one) names
// no plane: nothing is built and nothing replaced.
TEST(RoadNurbs, StoredAxisOutsideTheViewsBuildsNothing) {
  for (const int axis : {-1, 6, 9}) {
    SCOPED_TRACE(axis);
    Input in;
    in.AddStraight(0, -1);
    in.Pick(0, 3);
    RoadOpt opt;
    SetInt(opt, RoadOpt::kAxis, axis);
    SetInt(opt, RoadOpt::kLanesBool, 1);
    auto road = RunRoad(in, opt);
    EXPECT_EQ(road->elements.count, 0);
    EXPECT_EQ(road->editElemI.count, 0);
  }
  // A usable piece beside an unusable one is still built, and only its
  // curve replaced.
  Input in;
  in.AddStraight(0, -1);
  in.AddStraight(20, -1);
  in.Pick(0, std::nan(""));
  in.Pick(1, 3);
  RoadOpt opt;
  auto road = RunRoad(in, opt);
  EXPECT_EQ(road->elements.count, 1);
  EXPECT_EQ(std::vector<int>(road->editElemI.begin(), road->editElemI.end()), std::vector<int>{1});
}

}  // namespace

namespace {

// Widths that are not a distance, and a curve of no length, build nothing
// and replace nothing.
TEST(RoadNurbs, DegenerateInputBuildsNothing) {
  struct Case {
    const char* what;
    double halfWidth;
    bool zeroLength;
  };
  const Case cases[] = {{"NaN width", std::nan(""), false},
                        {"negative width", -3, false},
                        {"zero width", 0, false},
                        {"infinite width", INFINITY, false},
                        {"zero-length curve", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Input in;
    if (c.zeroLength) {
      DynamicArray<int> idx;
      idx.Add(in.n.points.AddNewPoint(V3(2, 0, 0), 4), 2);
      idx.Add(in.n.points.AddNewPoint(V3(2, 0, 0), 4), 2);
      in.Add(new NurbsCurve<double>(in.n.points, idx, false), -1);
    } else {
      in.AddStraight(0, -1);
    }
    in.Pick(0, c.halfWidth);
    RoadOpt opt;
    SetInt(opt, RoadOpt::kLanesBool, 1);
    auto road = RunRoad(in, opt);
    EXPECT_EQ(road->elements.count, 0);
    EXPECT_EQ(road->editElemI.count, 0);
  }
  // A usable piece beside an unusable one is still built, and only its
  // curve replaced.
  Input in;
  in.AddStraight(0, -1);
  in.AddStraight(20, -1);
  in.Pick(0, std::nan(""));
  in.Pick(1, 3);
  RoadOpt opt;
  auto road = RunRoad(in, opt);
  EXPECT_EQ(road->elements.count, 1);
  EXPECT_EQ(std::vector<int>(road->editElemI.begin(), road->editElemI.end()), std::vector<int>{1});
}

}  // namespace
