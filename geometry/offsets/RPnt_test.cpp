#include "geometry/offsets/RPnt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/RecordingViewport_test.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/PRef.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/offsets/OSur.h"
#include "geometry/offsets/RCorn.h"
#include "geometry/offsets/REdg.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/Loops.h"
#include "geometry/surfaces/Quad.h"
#include "options/sets/RoundOpt.h"

namespace {

using V3 = Vec3<double>;

// The unit box: point x + 2y + 4z at (x, y, z); six quads, each seen
// anticlockwise from outside, so neighbours run their shared edge in
// opposite senses.
struct Box {
  Nurbs<double> n;
  Container<OSur<double>> surfs;
  Container<Edge<double>> edges;
  DynamicArray<double> offsets;

  // faces: the quads present, bit k for quad k.
  explicit Box(std::initializer_list<std::pair<int, int>> selected, int faces = 0x3f) {
    for (int p = 0; p < 8; ++p) n.points.AddNewPoint(V3(p & 1, (p >> 1) & 1, (p >> 2) & 1), 8);
    const Vec4<int> quads[6] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int k = 0; k < 6; ++k) {
      if (!(faces >> k & 1)) continue;
      auto* q = new Quad<double>(n.points, nullptr, quads[k]);
      q->elemI = n.elements.count;
      n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity,
                                        static_cast<Element<double>*>(q), 6);
    }
    n.AllocPntTopo();
    Loops<double> loops;
    loops.elements = &n.elements;
    for (const auto& [a, b] : selected) {
      Branch<double> br;
      br.id = loops.branches.count;
      br.edge = EdgeOf(a, b);
      loops.branches.Add(br, 4);
    }
    DynamicArray<int> touched;
    OSur<double>::CreateOSurFromLoops(surfs, touched, n, loops);
    struct Op {
      DynamicArray<double>& offsets;
      OEdge<double>* CreateEdg() { return new OEdge<double>(offsets); }
    } op{offsets};
    OEdge<double>::CreateOEdgFromLoops(op, edges, surfs, loops);
  }
  // An element edge from point a to point b.
  EdgTopo EdgeOf(int a, int b) const {
    for (int k = 0; k < n.elements.count; ++k) {
      const Element<double>* e = n.elements.items[k];
      for (int edg = 0; edg < e->EdgCount(0); ++edg) {
        PntTopo s, t;
        e->CalcPT(s, k, 0, edg, 0);
        e->CalcPT(t, k, 0, edg, 1);
        if (e->Pnt(s) == a && e->Pnt(t) == b) return {k, 0, edg};
      }
    }
    ADD_FAILURE() << "no edge " << a << "-" << b;
    return {};
  }
  // The run's edge between points a and b and the end of it at a (0: it
  // starts there).
  FwdEdgI EdgeAt(int a, int b) const {
    for (int i = 0; i < edges.count; ++i) {
      const auto* e = static_cast<const OEdge<double>*>(edges.items[i]);
      const int p0 = e->seg->Pnt(0), p1 = e->seg->Pnt(e->seg->Count() - 1);
      if (p0 == a && p1 == b) return {i, 0};
      if (p0 == b && p1 == a) return {i, 1};
    }
    return {};
  }
};

std::vector<FwdEdgI> List(const DynamicArray<FwdEdgI>& a) { return std::vector<FwdEdgI>(a.begin(), a.end()); }

// The list as a ring starting at its smallest edge.
std::vector<FwdEdgI> Ring(std::vector<FwdEdgI> v) {
  auto least = std::min_element(v.begin(), v.end(), [](const FwdEdgI& a, const FwdEdgI& b) { return a.edge < b.edge; });
  std::rotate(v.begin(), least, v.end());
  return v;
}

TEST(RPnt, BoxCornerListsItsThreeEdgesAnticlockwiseWithTheirEnds) {
  Box box({{7, 3}, {7, 5}, {7, 6}});
  ASSERT_EQ(box.edges.count, 12);
  Container<RPnt<double>> pnts;
  RPnt<double>::CreateRPnt(pnts, box.edges, box.surfs, box.n);
  ASSERT_EQ(pnts.count, 8);
  for (int p = 0; p < 8; ++p) {
    SCOPED_TRACE(p);
    ASSERT_TRUE(pnts.items[p]);
    EXPECT_EQ(pnts.items[p]->point, p);
    EXPECT_EQ(pnts.items[p]->incid.count, 3);
    EXPECT_EQ(pnts.items[p]->boundRound, nullptr);
    EXPECT_EQ(pnts.items[p]->cornPatch, -1);
  }
  // The quads run clockwise seen from inside the box, so their
  // anticlockwise turn round point 7 (1, 1, 1) is, seen from outside, the
  // clockwise one: towards 3 (-z), then 5 (-y), then 6 (-x).
  const std::vector<FwdEdgI> want = {box.EdgeAt(7, 3), box.EdgeAt(7, 5), box.EdgeAt(7, 6)};
  EXPECT_EQ(Ring(List(pnts.items[7]->incid)), Ring(want));
  // Edges that end at the vertex say so.
  EXPECT_EQ(Ring(List(pnts.items[0]->incid)), Ring({box.EdgeAt(0, 1), box.EdgeAt(0, 2), box.EdgeAt(0, 4)}));
}

TEST(RPnt, OpenFanIsWalkedFromOneOpenEndToTheOther) {
  // Only the top (z = 1) and back (y = 1) faces touch point 7: two rounded
  // edges (7-5 and 7-3 on the open rims) meet the shared edge 7-6 there,
  // and the corners form a chain rather than a ring. The list must start
  // at the chain's first corner, whichever corner the point lists first.
  Box box({{7, 6}}, 0x02 | 0x08);
  Container<RPnt<double>> pnts;
  RPnt<double>::CreateRPnt(pnts, box.edges, box.surfs, box.n);
  ASSERT_TRUE(pnts.items[7]);
  EXPECT_EQ(List(pnts.items[7]->incid), (std::vector<FwdEdgI>{box.EdgeAt(7, 5), box.EdgeAt(7, 6), box.EdgeAt(7, 3)}));
  // Points 0 and 1 lie on no face present: no edge ends there.
  EXPECT_EQ(pnts.items[0], nullptr);
  EXPECT_EQ(pnts.items[1], nullptr);
}

TEST(RPnt, EdgeEndsWithoutAPointOfTheObjectOrOnClosedCurvesMakeNoVertex) {
  // The top face alone: its four edges run round points 4, 5, 7, 6.
  Box box({{7, 6}}, 0x02);
  ASSERT_EQ(box.edges.count, 4);
  auto seg = [&](int a, int b) { return static_cast<OEdge<double>*>(box.edges.items[box.EdgeAt(a, b).edge])->seg; };
  // One edge names no point at one end and a new point number at the other;
  // two are closed curves. Only 5-7 is left to make vertices.
  BaseSegment<double>* odd = seg(4, 6);
  odd->PM(0).pnt = -1;
  odd->PM(odd->Count() - 1).pnt = 8 + 3;
  seg(7, 6)->closed = true;
  seg(4, 5)->closed = true;
  Container<RPnt<double>> pnts;
  RPnt<double>::CreateRPnt(pnts, box.edges, box.surfs, box.n);
  ASSERT_EQ(pnts.count, 8);
  for (int p = 0; p < 8; ++p) EXPECT_EQ(pnts.items[p] != nullptr, p == 5 || p == 7) << p;

  // A second run starts afresh; 6 still has no edge that can end there.
  seg(4, 5)->closed = false;
  RPnt<double>::CreateRPnt(pnts, box.edges, box.surfs, box.n);
  ASSERT_EQ(pnts.count, 8);
  for (int p = 0; p < 8; ++p) EXPECT_EQ(pnts.items[p] != nullptr, p == 4 || p == 5 || p == 7) << p;

  // An object without points has no slots.
  Nurbs<double> empty;
  RPnt<double>::CreateRPnt(pnts, box.edges, box.surfs, empty);
  EXPECT_EQ(pnts.count, 0);
}

TEST(RPnt, DrawIsoDrawsEveryCornerSectionInColourOne) {
  RPnt<double> v;
  geom_test::RecordingViewport<double> vp;
  v.DrawIso(vp);
  EXPECT_TRUE(vp.lines.empty());
  auto add = [&](BaseSegment<double>* s) {
    v.cornSegs.items = MoveItemToCont(v.cornSegs.items, v.cornSegs.count, v.cornSegs.capacity, s, 2);
  };
  add(new LineSegment<double>(V3(0, 0, 0), V3(1, 0, 0)));
  add(nullptr);  // a section the builder gave up
  add(new LineSegment<double>(V3(0, 1, 0), V3(1, 1, 2)));
  v.DrawIso(vp);
  ASSERT_EQ(vp.lines.size(), 2u);
  EXPECT_EQ(vp.lines[0].a, V3(0, 0, 0));
  EXPECT_EQ(vp.lines[0].b, V3(1, 0, 0));
  EXPECT_EQ(vp.lines[1].b, V3(1, 1, 2));
  for (const auto& l : vp.lines) EXPECT_EQ(l.col, 1);
  EXPECT_TRUE(vp.texts.empty());
  EXPECT_TRUE(vp.pnts.empty());
}

// Hand-made round edges meeting at vertices, for the vertex passes: each
// edge's rails, ranges, corners and strips are set directly.
struct Star {
  DynamicArray<double> offsets;
  Container<RCorn<double>> corners;
  Container<Edge<double>> edges;
  Container<RPnt<double>> pnts;
  Points<double> points;
  Container<Element<double>> out;
  std::vector<std::unique_ptr<OSur<double>>> surfs;
  std::vector<std::unique_ptr<Element<double>>> inputs;

  REdg<double>& Add(bool rounded) {
    auto* e = new REdg<double>(offsets, corners);
    e->index = edges.count;
    if (rounded) e->cornIntr = Interval(0, 1);
    edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, static_cast<Edge<double>*>(e), 4);
    return *e;
  }
  // A rail on one side of e over seg (e owns it), on output surface elem.
  EdgRail<double>& Rail(REdg<double>& e, bool right, BaseSegment<double>* seg, int elem, int type = ElemType_Quad) {
    e.railSegs.items = MoveItemToCont(e.railSegs.items, e.railSegs.count, e.railSegs.capacity, seg, 2);
    DynamicArray<EdgRail<double>>& rails = right ? e.rightRails : e.leftRails;
    EdgRail<double> r;
    r.seg = e.railSegs.count - 1;
    r.surfEdg = SurfEdgTopo{elem, 0, 0, -1};
    r.surfType = type;
    rails.Add(r, 2);
    (right ? e.rightRange : e.leftRange) = Interval(0, rails.count);
    return rails.items[rails.count - 1];
  }
  RPnt<double>& Vertex(int p, std::initializer_list<FwdEdgI> incid) {
    if (pnts.count <= p) pnts.ReAllocNULL(p + 1);
    auto* v = new RPnt<double>();
    v->point = p;
    for (const FwdEdgI& f : incid) v->incid.Add(f, 4);
    pnts.Replace(v, p);
    return *v;
  }
  int AddOut(Element<double>* e) {
    e->elemI = out.count;
    out.items = MoveItemToCont(out.items, out.count, out.capacity, e, 4);
    return out.count - 1;
  }
  OSur<double>* Surf(const Surface<double>* s) {
    surfs.push_back(std::make_unique<OSur<double>>(s));
    return surfs.back().get();
  }
};

// A line from a (point ia) to b (point ib), both new points (slot 3).
LineSegment<double>* NewLine(const V3& a, int ia, const V3& b, int ib) {
  auto* s = new LineSegment<double>(a, b, ia, ib, -1);
  s->PM(0).state = s->PM(1).state = 3;
  return s;
}

V3 Cp(const BaseSegment<double>& s, int i) {
  V3 p;
  s.CalcCp(p, i);
  return p;
}

TEST(RPnt, RailsBesideAnUnroundedEdgeAreMadeToMeet) {
  // Around vertex 0: A (rounded, starting here), B (unrounded), C (rounded,
  // ending here). A's anticlockwise rail starts at point 20, C's clockwise
  // rail ends at point 21; quad 0 has the edge 20 -> 21, quad 1 the edge
  // 21 -> 20, quad 2 neither.
  struct Case {
    const char* what;
    int elemA, elemC;
    bool samePoint, roundedB;
    int wantElem, wantMode;  // -1: no edit
    bool aTakesC;
  };
  const Case cases[] = {
      {"A's surface has the edge forward", 0, 2, false, false, 0, 2, true},
      {"A's surface has it reversed", 1, 2, false, false, 1, 1, true},
      {"only C's surface has it forward", 2, 0, false, false, 0, 1, false},
      {"only C's surface has it reversed", 2, 1, false, false, 1, 2, false},
      {"neither has it", 2, 2, false, false, -1, 0, false},
      {"rails already on one point", 0, 0, true, false, -1, 0, false},
      {"a rounded edge between them", 0, 0, false, true, -1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Star st;
    for (int p = 0; p < 24; ++p) st.points.AddNewPoint(V3(p, 0, 0), 24);
    for (const Vec4<int>& q : {Vec4<int>(20, 21, 22, 23), Vec4<int>(21, 20, 22, 23), Vec4<int>(22, 23, 20, 3)}) {
      auto* quad = new Quad<double>(st.points, nullptr, q);
      for (int k = 0; k < 4; ++k) quad->PM(PntTopo{0, 0, k, 0, 0, 0, -1}).state = 3;
      st.AddOut(quad);
    }
    REdg<double>& A = st.Add(true);
    REdg<double>& B = st.Add(c.roundedB);
    REdg<double>& C = st.Add(true);
    const int pc = c.samePoint ? 20 : 21;
    st.Rail(A, false, NewLine(V3(1, 1, 0), 20, V3(5, 1, 0), 5), c.elemA);  // end 0, anticlockwise: left
    st.Rail(C, false, NewLine(V3(1, 5, 0), 6, V3(1, 1.5, 0), pc), c.elemC);  // end 1, clockwise: left
    st.Vertex(0, {{A.index, 0}, {B.index, 0}, {C.index, 1}});
    DynamicArray<RemEdgTopo> edits;
    RPnt<double>::MergeRailSegEndP_ShaEdg(edits, st.edges, st.out, st.pnts);
    const PRef<double>& a = A.railSegs.items[0]->PC(0);
    const PRef<double>& cEnd = C.railSegs.items[0]->PC(1);
    if (c.wantElem < 0) {
      EXPECT_EQ(edits.count, 0);
      EXPECT_EQ(a.pnt, 20);
      EXPECT_EQ(cEnd.pnt, pc);
      continue;
    }
    ASSERT_EQ(edits.count, 1);
    EXPECT_EQ(edits[0].elem, c.wantElem);
    EXPECT_EQ(edits[0].ih, 0);
    EXPECT_EQ(edits[0].edg, 0);
    EXPECT_EQ(edits[0].mode, c.wantMode);
    // Both now end on one point, at the position of the one that stayed.
    EXPECT_EQ(a.pnt, c.aTakesC ? 21 : 20);
    EXPECT_EQ(cEnd.pnt, a.pnt);
    EXPECT_EQ(cEnd.state, 3);
    EXPECT_EQ(Cp(*A.railSegs.items[0], 0), Cp(*C.railSegs.items[0], 1));
    EXPECT_EQ(Cp(*A.railSegs.items[0], 0), c.aTakesC ? V3(1, 1.5, 0) : V3(1, 1, 0));
  }
}

// Rounded edges A (along +x) and B (along +y) leave the vertex at `at`
// with a flat face in z = 0 between them; Z (along -z) is the third edge.
// A's rail beside the face starts at the point where the two trimmed rails
// meet, (r, r) from the vertex (point meet), and so does B's.
struct FlatCorner {
  static constexpr double r = 0.25;
  REdg<double>* A = nullptr;
  REdg<double>* B = nullptr;
  REdg<double>* Z = nullptr;
  RPnt<double>* v = nullptr;
  V3 at;

  FlatCorner(Star& st, int p, const V3& o, int meet, bool curvedA = false, bool fourEdges = false) : at(o) {
    A = &st.Add(true);
    B = &st.Add(true);
    Z = &st.Add(false);
    const V3 m = o + V3(r, r, 0);
    BaseSegment<double>* railA = NewLine(m, meet, o + V3(1, r, 0), 100 + meet);
    if (curvedA) {
      auto* bez = new BezierSegment<double>();
      bez->AllocP(4);
      for (int k = 0; k < 4; ++k) {
        bez->PM(k).AllocCp(m + V3((1 - r) * k / 3.0, 0, 0));
        bez->PM(k).state = 3;
      }
      bez->PM(0).pnt = meet;
      bez->PM(3).pnt = 100 + meet;
      bez->AllocDefKnot(false);
      delete railA;
      railA = bez;
    }
    // The face's quad; its output surface takes slot 5.
    for (const V3& q : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}) st.points.AddNewPoint(o + q, 8);
    const int q0 = st.points.pnt.count - 4;
    st.inputs.push_back(std::make_unique<Quad<double>>(st.points, nullptr, Vec4<int>(q0, q0 + 3, q0 + 2, q0 + 1)));
    A->leftSur = st.Surf(static_cast<const Surface<double>*>(st.inputs.back().get()));
    EdgRail<double>& ra = st.Rail(*A, false, railA, 5);
    ra.endKind[0] = 0;
    ra.matched[0] = o + V3(2 * r, r, 0);
    ra.matchedT[0] = curvedA ? r / (1 - r) : 0.0;
    EdgRail<double>& rb = st.Rail(*B, true, NewLine(m, meet, o + V3(r, 1, 0), 200 + meet), 5);
    rb.endKind[0] = 0;
    rb.matched[0] = o + V3(r, 2 * r, 0);
    rb.matchedT[0] = 0.0;
    // The rails on the far sides, beside the walls.
    st.Rail(*A, true, NewLine(o + V3(r, 0, -r), 300 + meet, o + V3(1, 0, -r), 301 + meet), 6);
    st.Rail(*B, false, NewLine(o + V3(0, r, -r), 302 + meet, o + V3(0, 1, -r), 303 + meet), 6);
    if (fourEdges) {
      REdg<double>& W = st.Add(false);
      v = &st.Vertex(p, {{A->index, 0}, {B->index, 0}, {Z->index, 0}, {W.index, 0}});
    } else {
      v = &st.Vertex(p, {{A->index, 0}, {B->index, 0}, {Z->index, 0}});
    }
  }
  EdgRail<double>& RailA() const { return A->leftRails[0]; }
  EdgRail<double>& RailB() const { return B->rightRails[0]; }
  const BaseSegment<double>& SegA() const { return *A->railSegs.items[RailA().seg]; }
  const BaseSegment<double>& SegB() const { return *B->railSegs.items[RailB().seg]; }
};

TEST(RPnt, BoundaryRoundJoinsTheMatchedPointsOfTwoRailsInTheFlatFace) {
  for (bool curved : {false, true}) {
    SCOPED_TRACE(curved ? "curved rail" : "line rails");
    Star st;
    FlatCorner c(st, 0, V3(0, 0, 0), 10, curved);
    NewPntCnt cnt(40);
    RoundOpt opt;
    RPnt<double>::AllocBoundAndCornRound(cnt, st.edges, st.pnts, opt);
    const double r = FlatCorner::r;

    // The rails now start at their matched points, on new points 40 and 41.
    EXPECT_EQ(c.RailA().endState[0], 1);
    EXPECT_EQ(c.RailB().endState[0], 1);
    const BaseSegment<double>& a = c.SegA();
    const BaseSegment<double>& b = c.SegB();
    EXPECT_EQ(a.PC(0).pnt, 40);
    EXPECT_EQ(a.PC(0).state, 3);
    EXPECT_LT((Cp(a, 0) - V3(2 * r, r, 0)).Len(), 1e-12);
    EXPECT_EQ(a.PC(a.Count() - 1).pnt, 110);  // the far end stays
    EXPECT_LT((Cp(a, a.Count() - 1) - V3(1, r, 0)).Len(), 1e-12);
    EXPECT_EQ(b.PC(0).pnt, 41);
    EXPECT_EQ(Cp(b, 0), V3(r, 2 * r, 0));
    if (curved) {
      EXPECT_EQ(a.SegType(), SegType_Bezier);
      // Still the same straight rail, only shorter.
      for (int k = 0; k < a.Count(); ++k) EXPECT_NEAR(Cp(a, k).y, r, 1e-12);
    }

    // The round runs from one matched point to the other in the face's
    // plane, leaving along the rails' lines towards the meeting point.
    const RPnt<double>& v = *c.v;
    ASSERT_NE(v.boundRound, nullptr);
    const BaseSegment<double>& round = *v.boundRound;
    EXPECT_EQ(round.SegType(), SegType_Bezier);
    ASSERT_GE(round.Count(), 2);
    EXPECT_EQ(round.PC(0).pnt, 40);
    EXPECT_EQ(round.PC(round.Count() - 1).pnt, 41);
    EXPECT_LT((Cp(round, 0) - V3(2 * r, r, 0)).Len(), 1e-12);
    EXPECT_LT((Cp(round, round.Count() - 1) - V3(r, 2 * r, 0)).Len(), 1e-12);
    for (int k = 0; k < round.Count(); ++k) {
      EXPECT_EQ(round.PC(k).state, 3) << k;
      EXPECT_GE(round.PC(k).pnt, 40) << k;
      EXPECT_NEAR(Cp(round, k).z, 0, 1e-12) << k;
      // The round stays inside the corner of the two rails' lines.
      EXPECT_GE(Cp(round, k).x, r - 1e-12) << k;
      EXPECT_GE(Cp(round, k).y, r - 1e-12) << k;
    }
    BRay<double> t0, t1;
    round.CalcTan(t0, TANPOS_START);
    round.CalcTan(t1, TANPOS_END);
    EXPECT_NEAR(t0.dir.y, 0, 1e-9);
    EXPECT_LT(t0.dir.x, 0);
    EXPECT_NEAR(t1.dir.x, 0, 1e-9);
    EXPECT_GT(t1.dir.y, 0);
    EXPECT_GE(cnt.count, 42);

    EXPECT_EQ(v.boundPair, 1);
    EXPECT_NEAR(std::abs(v.normal.z), 1, 1e-12);
    EXPECT_EQ(v.flatElem, 5);
    EXPECT_EQ(v.flatIh, 0);
    EXPECT_EQ(v.meetPnt, 10);
    EXPECT_TRUE(v.HasBoundRound());

    // Beside the unrounded edge Z each rail is told to end on the edge's
    // own point.
    EXPECT_EQ(c.B->leftRails[0].endState[0], 0);
    EXPECT_EQ(c.A->rightRails[0].endState[0], 0);
  }
}

TEST(RPnt, BoundaryRoundNeedsTwoNearerRailsOnOnePointBesideAFlatFace) {
  struct Case {
    const char* what;
    std::function<void(FlatCorner&)> spoil;
    bool four = false;
  };
  const Case cases[] = {
      {"rails ending on different points", [](FlatCorner& c) { c.B->railSegs.items[0]->PM(0).pnt = 11; }},
      {"a rail end farther along than the other side", [](FlatCorner& c) { c.RailB().endKind[0] = 1; }},
      {"rail ends level", [](FlatCorner& c) { c.RailA().endKind[0] = 3; }},
      {"no matched point", [](FlatCorner& c) { c.RailA().matchedT[0] = std::numeric_limits<double>::max(); }},
      {"a matched point not a number",
       [](FlatCorner& c) { c.RailB().matched[0].x = std::numeric_limits<double>::quiet_NaN(); }},
      {"a rail on a grid surface", [](FlatCorner& c) { c.RailA().surfType = ElemType_NurbsSurface; }},
      {"no surface on the face side", [](FlatCorner& c) { c.A->leftSur = nullptr; }},
      {"a surface without a plane", [](FlatCorner& c) { const_cast<ESur<double>*>(c.A->leftSur)->surf = nullptr; }},
      {"B without rails beside Z", [](FlatCorner& c) { c.B->leftRange = Interval(-1, 0); }},
      {"a rail naming no segment", [](FlatCorner& c) { c.RailA().seg = 7; }},
      {"four edges at the vertex", [](FlatCorner&) {}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Star st;
    FlatCorner c(st, 0, V3(0, 0, 0), 10, false, k.four);
    k.spoil(c);
    NewPntCnt cnt(40);
    RoundOpt opt;
    RPnt<double>::AllocBoundAndCornRound(cnt, st.edges, st.pnts, opt);
    EXPECT_EQ(c.v->boundRound, nullptr);
    EXPECT_FALSE(c.v->HasBoundRound());
    EXPECT_EQ(cnt.count, 40);
    EXPECT_NE(c.RailA().endState[0], 1);
    EXPECT_NE(c.RailB().endState[0], 1);
    EXPECT_EQ(c.A->railSegs.items[0]->PC(0).pnt, 10);
  }
}

TEST(RPnt, RailsThatDoNotMeetSkipOnlyTheirOwnPair) {
  // Vertex 0's rails end on different points; vertex 1 after it is sound.
  Star st;
  FlatCorner bad(st, 0, V3(0, 0, 0), 10);
  FlatCorner good(st, 1, V3(5, 0, 0), 20);
  bad.B->railSegs.items[0]->PM(0).pnt = 11;
  NewPntCnt cnt;
  RoundOpt opt;
  RPnt<double>::AllocBoundAndCornRound(cnt, st.edges, st.pnts, opt);
  EXPECT_EQ(bad.v->boundRound, nullptr);
  ASSERT_NE(good.v->boundRound, nullptr);
  EXPECT_EQ(good.v->meetPnt, 20);
  // The pass also went on to the next pair of the bad vertex.
  EXPECT_EQ(bad.B->leftRails[0].endState[0], 0);
  EXPECT_EQ(bad.A->rightRails[0].endState[0], 0);
}

// A strip outside side a -> b of a polygon in z = 0, reaching out by `out`,
// built as the run builds strips; its rails run towards the side, so its
// vertex-end edge is edge 1 and the strip's edge at the vertex runs from a
// to b. Answers the strip's slot in st.out, -1 when none was built.
int AddStrip(Star& st, NewPntCnt& cnt, const V3& a, const V3& b, const V3& out) {
  LineSegment<double> railR(b + out, b), railL(a + out, a);
  Container<BaseSegment<double>> rounds;
  for (auto* r : {new LineSegment<double>(b + out, a + out), new LineSegment<double>(b, a)})
    rounds.items = MoveItemToCont(rounds.items, rounds.count, rounds.capacity, static_cast<BaseSegment<double>*>(r), 2);
  GridSurface<double>* g = GridSurface<double>::CreateEdgPatch(
      st.points, railR, railL, IntrArr<BaseSegment<double>, Container<BaseSegment<double>>>(Interval(0, 2), rounds));
  if (!g) return -1;
  const int idx = st.AddOut(g);
  g->AllocEdg();
  g->AllocIso(1);
  g->RefreshNoPnt(cnt);
  return idx;
}

// A rounded edge whose strip is the one element at slot idx (-1: none).
REdg<double>& StripEdge(Star& st, int idx) {
  REdg<double>& e = st.Add(true);
  if (idx >= 0) e.patchRange = Interval(idx, 1);
  return e;
}

// Start and end of a reference.
std::pair<V3, V3> Ends(const SegRef<double>& r) {
  std::unique_ptr<SegRef<double>> rev(r.CloneRev());
  return {r.StartPnt(), rev->StartPnt()};
}

double DistToSegment(const BaseSegment<double>& s, const V3& p) {
  double best = 1e300;
  for (int i = 0; i <= 200; ++i) {
    V3 q;
    s.CalcPnt(q, s.StartT() + (s.EndT() - s.StartT()) * i / 200);
    best = std::min(best, (q - p).Len());
  }
  return best;
}

// The corner polygon c, one strip per side (none where has is false),
// the strips' edges meeting at one vertex, in order.
struct StripRing {
  Star st;
  NewPntCnt cnt{100};
  std::vector<V3> c;
  std::vector<int> strips;
  RPnt<double>* v = nullptr;

  StripRing(std::vector<V3> corners, std::vector<bool> has) : c(std::move(corners)) {
    const int n = static_cast<int>(c.size());
    std::vector<FwdEdgI> incid;
    for (int k = 0; k < n; ++k) {
      const V3 a = c[k], b = c[(k + 1) % n];
      V3 d = b - a;
      const V3 out = V3(d.y, -d.x, 0).Unit() * 0.5;  // outside an anticlockwise polygon
      const int idx = has[k] ? AddStrip(st, cnt, a, b, out) : -1;
      strips.push_back(idx);
      incid.push_back({StripEdge(st, idx).index, 1});
    }
    st.pnts.ReAllocNULL(1);
    v = &st.Vertex(0, {});
    for (const FwdEdgI& f : incid) v->incid.Add(f, 4);
    st.points.AddNewPoint(V3(0, 0, 0), 1);
  }
  void Run(DynamicArray<RemEdgTopo>& edits) {
    RoundOpt opt;
    RPnt<double>::AllocCornPatch(st.pnts, cnt, edits, st.out, st.points, st.edges, opt);
  }
};

const std::vector<V3> kTri = {{0, 0, 0}, {2, 0, 0}, {0.5, 1.5, 0}};
const std::vector<V3> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST(RPnt, StripsAllRoundAVertexGetOneCornerPatchOverTheirEndEdges) {
  for (const auto& poly : {kTri, kSquare}) {
    const int n = static_cast<int>(poly.size());
    SCOPED_TRACE(n);
    StripRing ring(poly, std::vector<bool>(n, true));
    // The strips' end edges close into a loop round the vertex.
    for (int k = 0; k < n; ++k) {
      ASSERT_GE(ring.strips[k], 0);
      auto* e = static_cast<REdg<double>*>(ring.st.edges.items[k]);
      std::unique_ptr<ElemEdgRef<double>> r(e->CalcAcwRoundSeg(ring.st.out, e_Rev));
      ASSERT_TRUE(r && r->segment);
      EXPECT_LT((Ends(*r).first - poly[k]).Len(), 1e-12) << k;
      EXPECT_LT((Ends(*r).second - poly[(k + 1) % n]).Len(), 1e-12) << k;
    }
    const int before = ring.st.out.count;
    DynamicArray<RemEdgTopo> edits;
    ring.Run(edits);
    EXPECT_EQ(edits.count, 0);
    ASSERT_EQ(ring.st.out.count, before + 1);
    EXPECT_EQ(ring.v->cornPatch, before);
    const auto* patch = dynamic_cast<const GridSurface<double>*>(ring.st.out.items[before]);
    ASSERT_NE(patch, nullptr);
    // Every side of the polygon lies on an edge of the patch.
    for (int k = 0; k < n; ++k) {
      bool found = false;
      for (int e = 0; e < 4 && !found; ++e) {
        std::unique_ptr<BaseSegment<double>> edge(patch->CalcGridEdg(e_Edg4(e)));
        if (!edge) continue;
        const V3 a = poly[k], b = poly[(k + 1) % n];
        found = DistToSegment(*edge, a) < 1e-9 && DistToSegment(*edge, b) < 1e-9 &&
                DistToSegment(*edge, (a + b) * 0.5) < 1e-9;
      }
      EXPECT_TRUE(found) << "side " << k;
    }
    // Every control point of the patch names a point of the run.
    PntTopo pt = patch->FreshPT();
    do {
      EXPECT_GE(patch->PC(pt).pnt, 0);
    } while (patch->IterElemP(pt));
    // The sweep's inner sections moved to the vertex for drawing.
    const Container<BaseSegment<double>>& u = GridSurface<double>::SegUBuffM();
    EXPECT_EQ(ring.v->cornSegs.count, std::max(0, u.count - 2));
    for (int k = 1; k < u.count - 1; ++k) EXPECT_EQ(u.items[k], nullptr);
  }
}

TEST(RPnt, CornerPatchNeedsThreeOrFourEdgesAllWithStrips) {
  struct Case {
    const char* what;
    std::vector<V3> poly;
    std::vector<bool> has;
  };
  const Case cases[] = {
      {"four edges, one without strip", kSquare, {true, true, false, true}},
      {"four edges, none with a strip", kSquare, {false, false, false, false}},
      {"three edges, none with a strip", kTri, {false, false, false}},
      {"five edges", {{0, 0, 0}, {1, 0, 0}, {1.5, 1, 0}, {0.5, 1.5, 0}, {-0.5, 1, 0}}, {true, true, true, true, true}},
      {"two edges", {{0, 0, 0}, {1, 0, 0}}, {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StripRing ring(c.poly, c.has);
    const int before = ring.st.out.count;
    DynamicArray<RemEdgTopo> edits;
    ring.Run(edits);
    EXPECT_EQ(ring.st.out.count, before);
    EXPECT_EQ(ring.v->cornPatch, -1);
    EXPECT_EQ(ring.v->cornSegs.count, 0);
    EXPECT_EQ(edits.count, 0);
  }
}

// Point index of the reference at point i of edge e of element k.
const PRef<double>& EdgeRef(const Container<Element<double>>& out, int k, int e, int i) {
  PntTopo pt;
  out.items[k]->CalcPT(pt, k, 0, e, i);
  return out.items[k]->PC(pt);
}

TEST(RPnt, TwoStripsWithoutAFlatFaceBetweenThemAreWelded) {
  // Strips on both sides of the segment a-b: their end edges lie on one
  // another, running opposite ways; the third edge is not rounded.
  Star st;
  NewPntCnt cnt(100);
  const V3 a(0, 0, 0), b(1, 0, 0);
  const int x = AddStrip(st, cnt, a, b, V3(0, -0.5, 0));
  const int y = AddStrip(st, cnt, b, a, V3(0, 0.5, 0));
  ASSERT_GE(x, 0);
  ASSERT_GE(y, 0);
  REdg<double>& ex = StripEdge(st, x);
  REdg<double>& ey = StripEdge(st, y);
  REdg<double>& ez = st.Add(false);
  RPnt<double>& v = st.Vertex(0, {{ex.index, 1}, {ey.index, 1}, {ez.index, 0}});
  st.points.AddNewPoint(a, 1);
  // Before: each strip has its own points.
  const int n = st.out.items[x]->EdgPntCount(EdgTopo{x, 0, 1});
  ASSERT_EQ(n, st.out.items[y]->EdgPntCount(EdgTopo{y, 0, 1}));
  for (int i = 0; i < n; ++i) EXPECT_NE(EdgeRef(st.out, x, 1, i).pnt, EdgeRef(st.out, y, 1, n - 1 - i).pnt);

  DynamicArray<RemEdgTopo> edits;
  RoundOpt opt;
  const int before = st.out.count;
  RPnt<double>::AllocCornPatch(st.pnts, cnt, edits, st.out, st.points, st.edges, opt);
  EXPECT_EQ(st.out.count, before);
  EXPECT_EQ(v.cornPatch, -1);
  EXPECT_EQ(edits.count, 0);
  // After: point i of one edge is point n - 1 - i of the other.
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    const PRef<double>& p = EdgeRef(st.out, x, 1, i);
    const PRef<double>& q = EdgeRef(st.out, y, 1, n - 1 - i);
    EXPECT_GE(p.pnt, 0);
    EXPECT_EQ(p.pnt, q.pnt);
    EXPECT_EQ(p.state, q.state);
  }
}

TEST(RPnt, ASingleStripTrimsTheCornerOfTheSurfaceBetweenItsNeighbours) {
  struct Case {
    const char* what;
    bool sameSurface, boundRound;
    bool trimmed;
  };
  const Case cases[] = {
      {"one surface on both neighbours' sides", true, false, true},
      {"two different surfaces", false, false, false},
      {"a boundary round at the vertex", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StripRing ring(kTri, {true, false, false});
    Star& st = ring.st;
    // E1 and E2 end at the vertex: the surface between them is E1's right
    // and E2's left.
    auto* e1 = static_cast<REdg<double>*>(st.edges.items[1]);
    auto* e2 = static_cast<REdg<double>*>(st.edges.items[2]);
    e1->cornIntr = e2->cornIntr = Interval(-1, 0);
    OSur<double>* s = st.Surf(nullptr);
    e1->rightSur = s;
    e2->leftSur = c.sameSurface ? s : st.Surf(nullptr);
    // The wrong sides are set to a surface too: they must not be taken.
    e1->leftSur = st.Surf(nullptr);
    e2->rightSur = st.Surf(nullptr);
    if (c.boundRound) {
      ring.v->boundRound = new LineSegment<double>(V3(0, 0, 0), V3(1, 1, 0));
      ring.v->boundPair = 1;
      ring.v->flatElem = ring.v->flatIh = 0;
      ring.v->meetPnt = 3;
    }
    const int before = st.out.count;
    DynamicArray<RemEdgTopo> edits;
    ring.Run(edits);
    EXPECT_EQ(ring.v->cornPatch, -1);
    EXPECT_EQ(ring.v->cornSegs.count, 0);
    if (!c.trimmed) {
      EXPECT_EQ(st.out.count, before);
      continue;
    }
    // Neither a flat nor a grid output takes the round here, so the gap
    // between the strip's end edge and the vertex becomes a flat piece.
    ASSERT_EQ(st.out.count, before + 1);
    const auto* fill = dynamic_cast<const FlatSurface<double>*>(st.out.items[before]);
    ASSERT_NE(fill, nullptr);
    const BaseSegment<double>* round = fill->Seg(0, 0);
    ASSERT_NE(round, nullptr);
    // The strip's end edge, from b to a.
    EXPECT_LT((Cp(*round, 0) - kTri[1]).Len(), 1e-12);
    EXPECT_LT((Cp(*round, round->Count() - 1) - kTri[0]).Len(), 1e-12);
    EXPECT_EQ(Cp(*fill->Seg(0, 1), 1), V3(0, 0, 0));  // the vertex's point
  }
}

// A flat output surface whose one loop runs P -> M -> Q -> P over new
// points 50 (M), 51 (P), 52 (Q), with orientation o.
int AddFlatLoop(Star& st, int o, int mState = 3) {
  Container<BaseSegment<double>> segs;
  const V3 P(-1, 0, 0), M(0, 0, 0), Q(0, -1, 0);
  for (auto* s : {NewLine(P, 51, M, 50), NewLine(M, 50, Q, 52), NewLine(Q, 52, P, 51)})
    segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, static_cast<BaseSegment<double>*>(s), 3);
  segs.items[0]->PM(1).state = segs.items[1]->PM(0).state = mState;
  auto* curve = new NurbsCurve<double>(st.points, segs, true);
  return st.AddOut(new FlatSurface<double>(st.points, curve, static_cast<e_CwAcw>(o)));
}

TEST(RPnt, BoundaryRoundGoesIntoTheFlatLoopWhereTheRailsMet) {
  struct Case {
    const char* what;
    int orient;
    int aPnt, bPnt;  // what the loop's segment 0 ends on and segment 1 starts on
    int mState;
    int want;  // the round's place, -1 none
  };
  const Case cases[] = {
      {"at the meeting point", CwAcw_Cw, 50, 50, 3, 1},
      {"at the meeting point, anticlockwise loop", CwAcw_Acw, 50, 50, 3, 1},
      {"between the round's ends", CwAcw_Cw, 60, 61, 3, 1},
      {"between the round's ends, anticlockwise", CwAcw_Acw, 61, 60, 3, 1},
      {"the ends the wrong way round", CwAcw_Cw, 61, 60, 3, -1},
      {"the ends the wrong way round, anticlockwise", CwAcw_Acw, 60, 61, 3, -1},
      {"the meeting point not a new point", CwAcw_Cw, 50, 50, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Star st;
    const int f = AddFlatLoop(st, c.orient, c.mState);
    auto& flat = static_cast<FlatSurface<double>&>(*st.out.items[f]);
    Container<BaseSegment<double>>& L = flat.loops.items[0]->SegM();
    L.items[0]->PM(1).pnt = c.aPnt;
    L.items[1]->PM(0).pnt = c.bPnt;
    RPnt<double> v;
    v.boundRound = new LineSegment<double>(V3(0, 0.25, 0), V3(0.25, 0, 0), 60, 61, -1);
    v.boundRound->PM(0).state = v.boundRound->PM(1).state = 3;
    v.boundPair = 2;
    v.flatElem = f;
    v.flatIh = 0;
    v.meetPnt = 50;
    EXPECT_EQ(v.InsertCornSeg(st.out), c.want);
    if (c.want < 0) {
      EXPECT_EQ(L.count, 3);
      continue;
    }
    ASSERT_EQ(L.count, 4);
    const BaseSegment<double>& ins = *L.items[c.want];
    // The copy runs with the loop: reversed in an anticlockwise loop.
    const bool rev = c.orient == CwAcw_Acw;
    EXPECT_EQ(ins.PC(0).pnt, rev ? 61 : 60);
    EXPECT_EQ(ins.PC(1).pnt, rev ? 60 : 61);
    EXPECT_NE(&ins, v.boundRound);
    // The neighbours now end and start on the round's ends.
    EXPECT_EQ(L.items[0]->PC(1).pnt, ins.PC(0).pnt);
    EXPECT_EQ(Cp(*L.items[0], 1), Cp(ins, 0));
    EXPECT_EQ(L.items[2]->PC(0).pnt, ins.PC(1).pnt);
    EXPECT_EQ(Cp(*L.items[2], 0), Cp(ins, 1));
    // The round reaches out of the loop's old box (to x = 0.25 and
    // y = 0.25): the boxes of the moved neighbours, of the loop and of the
    // surface take it in.
    auto holds = [](const BBox<double>& box, const V3& p) {
      return box.isSet && box.min.x <= p.x && p.x <= box.max.x && box.min.y <= p.y && p.y <= box.max.y;
    };
    EXPECT_TRUE(holds(L.items[0]->box, Cp(*L.items[0], 1)));
    EXPECT_TRUE(holds(L.items[2]->box, Cp(*L.items[2], 0)));
    for (const BBox<double>* box : {&flat.loops.items[0]->box, &flat.box})
      for (const V3& p : {V3(0, 0.25, 0), V3(0.25, 0, 0), V3(-1, 0, 0), V3(0, -1, 0)}) EXPECT_TRUE(holds(*box, p));
  }

  // Without a complete boundary round, or with a flat loop that is not
  // there, nothing is inserted.
  Star st;
  const int f = AddFlatLoop(st, CwAcw_Cw);
  st.AddOut(new Quad<double>(st.points));
  for (int which = 0; which < 5; ++which) {
    SCOPED_TRACE(which);
    RPnt<double> v;
    v.boundRound = new LineSegment<double>(V3(0, 0.25, 0), V3(0.25, 0, 0), 60, 61, -1);
    v.boundPair = 2;
    v.flatElem = f;
    v.flatIh = 0;
    v.meetPnt = 50;
    if (which == 0) v.meetPnt = -1;
    if (which == 1) v.flatElem = 9;
    if (which == 2) v.flatElem = f + 1;  // a quad, not a flat surface
    if (which == 3) v.flatIh = 1;
    if (which == 4) v.boundPair = -1;
    EXPECT_EQ(v.InsertCornSeg(st.out), -1);
  }
  EXPECT_EQ(static_cast<FlatSurface<double>&>(*st.out.items[f]).loops.items[0]->SegM().count, 3);
}

// Strips on the sides of polygon c except side `gap`, which the boundary
// round (a line over new points 60 -> 61) closes; the flat loop of
// AddFlatLoop takes the round. Four sides: the vertex's edges are the three
// strips' in polygon order, the round before the pair's second edge.
// Three sides: the strips before and after the round, then an unrounded
// edge.
struct BoundRing {
  Star st;
  NewPntCnt cnt{100};
  RPnt<double>* v = nullptr;
  int flat = -1;
  std::vector<V3> c;

  BoundRing(std::vector<V3> corners, int gap) : c(std::move(corners)) {
    const int n = static_cast<int>(c.size());
    flat = AddFlatLoop(st, CwAcw_Cw);
    auto strip = [&](int k) {
      const V3 a = c[k], b = c[(k + 1) % n];
      const V3 d = b - a;
      return FwdEdgI{StripEdge(st, AddStrip(st, cnt, a, b, V3(d.y, -d.x, 0).Unit() * 0.5)).index, 1};
    };
    std::vector<FwdEdgI> incid;
    int pair = 1;
    if (n == 3) {
      incid = {strip((gap + 2) % 3), strip((gap + 1) % 3), FwdEdgI{st.Add(false).index, 0}};
    } else {
      for (int k = 0; k < n; ++k) {
        if (k == gap)
          pair = static_cast<int>(incid.size()) % 3;
        else
          incid.push_back(strip(k));
      }
    }
    st.pnts.ReAllocNULL(1);
    v = &st.Vertex(0, {});
    for (const FwdEdgI& f : incid) v->incid.Add(f, 4);
    st.points.AddNewPoint(V3(0, 0, 0), 1);
    v->boundRound = NewLine(c[gap], 60, c[(gap + 1) % n], 61);
    v->boundPair = pair;
    v->normal = V3(0, 0, 1);
    v->flatElem = flat;
    v->flatIh = 0;
    v->meetPnt = 50;
  }
  const Container<BaseSegment<double>>& Loop() const {
    return static_cast<const FlatSurface<double>&>(*st.out.items[flat]).loops.items[0]->Seg();
  }
};

TEST(RPnt, BoundaryRoundIsOneSideOfTheCornerPatchAndGoesIntoTheFlatLoop) {
  struct Case {
    const char* what;
    std::vector<V3> poly;
    int gap;
  };
  // Three strips and the round: the round sits before the pair's second
  // edge; two strips and the round: a three-sided patch.
  const Case cases[] = {
      {"round before the first edge", kSquare, 3},
      {"round before the second edge", kSquare, 1},
      {"round before the third edge", kSquare, 2},
      {"two strips", kTri, 1},
      {"two strips, round elsewhere", kTri, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    BoundRing ring(k.poly, k.gap);
    DynamicArray<RemEdgTopo> edits;
    // Edits gathered before on the flat loop count its old segments.
    for (int e = 0; e < 3; ++e) edits.Add(RemEdgTopo{ring.flat, 0, e, 1}, 4);
    edits.Add(RemEdgTopo{ring.flat + 1, 0, 2, 1}, 4);
    const int before = ring.st.out.count;
    RoundOpt opt;
    RPnt<double>::AllocCornPatch(ring.st.pnts, ring.cnt, edits, ring.st.out, ring.st.points, ring.st.edges, opt);
    ASSERT_EQ(ring.st.out.count, before + 1);
    EXPECT_EQ(ring.v->cornPatch, before);
    const auto* patch = dynamic_cast<const GridSurface<double>*>(ring.st.out.items[before]);
    ASSERT_NE(patch, nullptr);
    const int n = static_cast<int>(k.poly.size());
    for (int s = 0; s < n; ++s) {
      bool found = false;
      for (int e = 0; e < 4 && !found; ++e) {
        std::unique_ptr<BaseSegment<double>> edge(patch->CalcGridEdg(e_Edg4(e)));
        const V3 a = k.poly[s], b = k.poly[(s + 1) % n];
        found = edge && DistToSegment(*edge, a) < 1e-9 && DistToSegment(*edge, b) < 1e-9 &&
                DistToSegment(*edge, (a + b) * 0.5) < 1e-9;
      }
      EXPECT_TRUE(found) << "side " << s;
    }
    // The round went in after the loop's segment 0, so the edits on the
    // loop's segments 1 and 2 moved on by one; the others stayed.
    const Container<BaseSegment<double>>& L = ring.Loop();
    ASSERT_EQ(L.count, 4);
    EXPECT_EQ(L.items[1]->PC(0).pnt, 60);
    EXPECT_EQ(L.items[1]->PC(1).pnt, 61);
    ASSERT_EQ(edits.count, 4);
    EXPECT_EQ(edits[0].edg, 0);
    EXPECT_EQ(edits[1].edg, 2);
    EXPECT_EQ(edits[2].edg, 3);
    EXPECT_EQ(edits[3].edg, 2);
  }
}

TEST(RPnt, CornersWhoseEdgeTheRunLacksAddNoEdge) {
  Box box({{7, 3}, {7, 5}, {7, 6}});
  // Two of the three surfaces at point 7 lose their edge map entries: one
  // maps to no edge, one to an edge number the run does not have.
  for (int k = 0; k < box.surfs.count; ++k) {
    OSur<double>* s = box.surfs.items[k];
    for (FwdEdgI& f : s->edgMap) {
      if (f.edge == box.EdgeAt(7, 5).edge) f = FwdEdgI{};
      if (f.edge == box.EdgeAt(7, 6).edge) f.edge = 99;
    }
  }
  Container<RPnt<double>> pnts;
  RPnt<double>::CreateRPnt(pnts, box.edges, box.surfs, box.n);
  ASSERT_TRUE(pnts.items[7]);
  EXPECT_EQ(List(pnts.items[7]->incid), (std::vector<FwdEdgI>{box.EdgeAt(7, 3)}));
}

TEST(RPnt, VertexPassesPassOverEdgesAndElementsTheRunLacks) {
  // A vertex naming edges outside the container, an empty slot, a plain
  // edge and a round edge with nothing built yet.
  Star st;
  st.Add(true);
  auto* plain = new Edge<double>();
  st.edges.items = MoveItemToCont(st.edges.items, st.edges.count, st.edges.capacity, plain, 4);
  st.edges.items = MoveItemToCont(st.edges.items, st.edges.count, st.edges.capacity,
                                  static_cast<Edge<double>*>(nullptr), 4);
  for (std::initializer_list<FwdEdgI> incid :
       {std::initializer_list<FwdEdgI>{{0, 0}, {1, 1}, {2, 0}},
        std::initializer_list<FwdEdgI>{{-1, 0}, {7, 1}, {0, 1}},
        std::initializer_list<FwdEdgI>{{0, 0}, {0, 1}, {2, 1}, {1, 0}},
        std::initializer_list<FwdEdgI>{{0, 0}}, std::initializer_list<FwdEdgI>{}}) {
    RPnt<double>& v = st.Vertex(0, incid);
    st.pnts.ReAllocNULL(3);  // empty slots are passed over
    DynamicArray<RemEdgTopo> edits;
    NewPntCnt cnt;
    RoundOpt opt;
    RPnt<double>::MergeRailSegEndP_ShaEdg(edits, st.edges, st.out, st.pnts);
    RPnt<double>::AllocBoundAndCornRound(cnt, st.edges, st.pnts, opt);
    RPnt<double>::AllocCornPatch(st.pnts, cnt, edits, st.out, st.points, st.edges, opt);
    EXPECT_EQ(edits.count, 0);
    EXPECT_EQ(cnt.count, 0);
    EXPECT_EQ(st.out.count, 0);
    EXPECT_EQ(v.boundRound, nullptr);
    EXPECT_EQ(v.cornPatch, -1);
    EXPECT_EQ(v.InsertCornSeg(st.out), -1);
  }
}

// A strip along a rounded box edge: line rails and a quarter round at each
// end bowing towards the edge (ends e0, e1).
int AddRoundStrip(Star& st, NewPntCnt& cnt, const V3& r0, const V3& r1, const V3& l0, const V3& l1, const V3& e0,
                  const V3& e1) {
  LineSegment<double> railR(r0, r1), railL(l0, l1);
  Container<BaseSegment<double>> rounds;
  for (int k = 0; k < 2; ++k) {
    auto* arc = new BezierSegment<double>();
    arc->AllocArcBezier(k == 0 ? r0 : r1, k == 0 ? e0 : e1, k == 0 ? l0 : l1);
    rounds.items =
        MoveItemToCont(rounds.items, rounds.count, rounds.capacity, static_cast<BaseSegment<double>*>(arc), 2);
  }
  GridSurface<double>* g = GridSurface<double>::CreateEdgPatch(
      st.points, railR, railL, IntrArr<BaseSegment<double>, Container<BaseSegment<double>>>(Interval(0, 2), rounds));
  if (!g) return -1;
  const int idx = st.AddOut(g);
  g->AllocEdg();
  g->AllocIso(1);
  g->RefreshNoPnt(cnt);
  return idx;
}

TEST(RPnt, BoxCornerOfThreeRoundedEdgesGetsOneThreeSidedPatch) {
  // The corner (1, 1, 1) of the unit box, its three edges rounded with
  // radius r: the strips end a distance r short of the corner, where their
  // quarter rounds meet pairwise at P1, P2 and P3.
  const double r = 0.25, q = 1 - r;
  const V3 P1(1, q, q), P2(q, 1, q), P3(q, q, 1), O(q, q, q);
  Star st;
  NewPntCnt cnt(100);
  // Along z, leaving the corner; along y, leaving it; along x, arriving.
  const int z = AddRoundStrip(st, cnt, P2, V3(q, 1, 0), P1, V3(1, q, 0), V3(1, 1, q), V3(1, 1, 0));
  const int y = AddRoundStrip(st, cnt, P1, V3(1, 0, q), P3, V3(q, 0, 1), V3(1, 1, 1) - V3(0, r, 0), V3(1, 0, 1));
  const int x = AddRoundStrip(st, cnt, V3(0, 1, q), P2, V3(0, q, 1), P3, V3(0, 1, 1), V3(q, 1, 1));
  ASSERT_GE(z, 0);
  ASSERT_GE(y, 0);
  ASSERT_GE(x, 0);
  RPnt<double>& v =
      st.Vertex(0, {{StripEdge(st, z).index, 0}, {StripEdge(st, y).index, 0}, {StripEdge(st, x).index, 1}});
  st.points.AddNewPoint(V3(1, 1, 1), 1);
  DynamicArray<RemEdgTopo> edits;
  RoundOpt opt;
  const int before = st.out.count;
  RPnt<double>::AllocCornPatch(st.pnts, cnt, edits, st.out, st.points, st.edges, opt);
  ASSERT_EQ(st.out.count, before + 1);
  EXPECT_EQ(v.cornPatch, before);
  const auto* patch = dynamic_cast<const GridSurface<double>*>(st.out.items[before]);
  ASSERT_NE(patch, nullptr);
  // The patch fills the corner: it reaches all three meeting points and
  // stays in the corner's cube.
  const double u0 = patch->knotU.StartT(), u1 = patch->knotU.EndT();
  const double v0 = patch->knotV.StartT(), v1 = patch->knotV.EndT();
  double nearest[3] = {1e300, 1e300, 1e300};
  double lo = 1e300, hi = 0;
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) {
      V3 p;
      patch->CalcPnt(p, u0 + (u1 - u0) * i / 20, v0 + (v1 - v0) * j / 20);
      for (double c : {p.x, p.y, p.z}) {
        EXPECT_GE(c, q - 1e-9);
        EXPECT_LE(c, 1 + 1e-9);
      }
      const V3 Ps[3] = {P1, P2, P3};
      for (int k = 0; k < 3; ++k) nearest[k] = std::min(nearest[k], (p - Ps[k]).Len());
      lo = std::min(lo, (p - O).Len());
      hi = std::max(hi, (p - O).Len());
    }
  for (double d : nearest) EXPECT_LT(d, 1e-9);
  // Close to the sphere of radius r round O that the three rounds lie on.
  EXPECT_GT(lo, r * (1 - 1e-3));
  EXPECT_LT(hi, r * 1.1);
}

TEST(RPnt, RailsOfOneEdgeAreNotJoinedAtAVertexOfTwoEdges) {
  // A rounded edge and an unrounded one: two places on from the rounded
  // edge is the edge itself. Its two rails end on points 20 and 21, which
  // quad 0 joins by an edge, but they bound the strip's end and stay apart.
  Star st;
  for (int p = 0; p < 24; ++p) st.points.AddNewPoint(V3(p, 0, 0), 24);
  auto* quad = new Quad<double>(st.points, nullptr, Vec4<int>(20, 21, 22, 23));
  for (int k = 0; k < 4; ++k) quad->PM(PntTopo{0, 0, k, 0, 0, 0, -1}).state = 3;
  st.AddOut(quad);
  REdg<double>& A = st.Add(true);
  REdg<double>& B = st.Add(false);
  st.Rail(A, false, NewLine(V3(1, 1, 0), 20, V3(5, 1, 0), 5), 0);
  st.Rail(A, true, NewLine(V3(1, -1, 0), 21, V3(5, -1, 0), 6), 0);
  st.Vertex(0, {{A.index, 0}, {B.index, 0}});
  DynamicArray<RemEdgTopo> edits;
  RPnt<double>::MergeRailSegEndP_ShaEdg(edits, st.edges, st.out, st.pnts);
  EXPECT_EQ(edits.count, 0);
  EXPECT_EQ(A.railSegs.items[0]->PC(0).pnt, 20);
  EXPECT_EQ(A.railSegs.items[1]->PC(0).pnt, 21);
}

TEST(RPnt, AVertexTakesOneBoundaryRoundAndLeavesTheOtherPairsRailsWhole) {
  // The corner of FlatCorner with Z rounded too and a second flat face, in
  // x = 0, between B and Z: both pairs could take a round.
  Star st;
  FlatCorner c(st, 0, V3(0, 0, 0), 10);
  const double r = FlatCorner::r;
  c.Z->cornIntr = Interval(0, 1);
  for (const V3& q : {V3(0, 0, 0), V3(0, 0, -1), V3(0, 1, -1), V3(0, 1, 0)}) st.points.AddNewPoint(q, 4);
  const int q0 = st.points.pnt.count - 4;
  st.inputs.push_back(std::make_unique<Quad<double>>(st.points, nullptr, Vec4<int>(q0, q0 + 1, q0 + 2, q0 + 3)));
  c.B->leftSur = st.Surf(static_cast<const Surface<double>*>(st.inputs.back().get()));
  EdgRail<double>& rb = c.B->leftRails[0];
  rb.surfType = ElemType_Quad;
  rb.endKind[0] = 0;
  rb.matched[0] = V3(0, 2 * r, -r);
  rb.matchedT[0] = 0;
  c.B->railSegs.items[rb.seg]->PM(0).pnt = 30;
  c.B->railSegs.items[rb.seg]->PM(0).state = 3;
  EdgRail<double>& rz = st.Rail(*c.Z, true, NewLine(V3(0, r, -r), 30, V3(0, r, -1), 31), 6, ElemType_Quad);
  rz.endKind[0] = 0;
  rz.matched[0] = V3(0, r, -2 * r);
  rz.matchedT[0] = 0;
  st.Rail(*c.Z, false, NewLine(V3(r, 0, -r), 32, V3(r, 0, -1), 33), 7, ElemType_NurbsSurface);

  NewPntCnt cnt(40);
  RoundOpt opt;
  RPnt<double>::AllocBoundAndCornRound(cnt, st.edges, st.pnts, opt);
  // The first pair's round is kept, with its rails shortened.
  ASSERT_NE(c.v->boundRound, nullptr);
  EXPECT_EQ(c.v->boundPair, 1);
  EXPECT_EQ(c.v->meetPnt, 10);
  EXPECT_EQ(c.RailA().endState[0], 1);
  EXPECT_EQ(c.RailB().endState[0], 1);
  EXPECT_EQ(cnt.count - 40, 2 + c.v->boundRound->Count() - 2);
  // The second pair's rails still reach their meeting point.
  EXPECT_NE(c.B->leftRails[0].endState[0], 1);
  EXPECT_NE(c.Z->rightRails[0].endState[0], 1);
  EXPECT_EQ(c.B->railSegs.items[c.B->leftRails[0].seg]->PC(0).pnt, 30);
  EXPECT_EQ(c.Z->railSegs.items[c.Z->rightRails[0].seg]->PC(0).pnt, 30);
}

}  // namespace
