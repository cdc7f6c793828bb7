/*
 * Runs the bodies that surface kinds share on flat polygons small enough to check by hand.
 * PolyDouble supplies the virtual methods those bodies call and answers them from one list of
 * corners. Mesh holds the points and the elements; where a test looks for neighbours,
 * BuildIncidence has to follow the last Add, because an element added later would have no entries
 * in the lists. The tests cover the stored header, cloning, connection through points,
 * neighbouring and opposite edges, and midpoints with their perpendiculars.
 */
#include "geometry/surfaces/Element.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/streams/MemBlock.h"
#include "geometry/curves/LineSegment.h"

namespace {

// A straight-edged surface of n corners over shared points, clockwise:
// edge e runs from corner e to corner (e + 1) mod n. Just enough of the
// element interface for the shared bodies under test.
class PolyDouble : public LinearSurface<double> {
 public:
  // Corners in loop order, each with its own copy of the position and the index of its point. The
  // edge methods take the next corner modulo the size.
  std::vector<PntP<double>> c;

  // Positions are read from pts at once, so every index must already exist there. An empty list is
  // allowed for tests that touch the header alone; Corner() divides by the corner count and cannot
  // be used on such an element.
  PolyDouble(const Points<double>& pts, std::vector<int> idx) : LinearSurface<double>(pts) {
    for (int i : idx) {
      PntP<double> r;
      r.AllocCpPnt(PointPosition(pts, i), i);
      c.push_back(r);
    }
  }
  int N() const { return static_cast<int>(c.size()); }
  // The end of an edge is the start of the next one: on a triangle, edge 2 with pnt 1 gives (2 +
  // 1) % 3 = 0, the first corner.
  int Corner(const PntTopo& pt) const { return (pt.edg + pt.pnt) % N(); }

  // Rebuilds the corners from their indices, so the positions come from the container passed in
  // and not from this element. CopyElem then carries over the header fields.
  Element* Clone(const Points<double>& pts) const override {
    std::vector<int> idx;
    for (const auto& r : c) idx.push_back(r.pnt);
    auto* e = new PolyDouble(pts, idx);
    e->CopyElem(*this);
    return e;
  }
  void Copy(const Element&) override {}
  void RefreshBox() override {}
  void RemapPntLegacy(Remap<double>&) override {}
  bool IterElemP(PntTopo& pt) const override { return IterElemLpEdgPnt(pt); }
  bool IterElemPnt(PntTopo& pt) const override { return IterElemLpEdgPnt(pt); }
  bool IterTpEdgPnt(PntTopo& pt) const override { return IterEdgPnt(pt); }
  bool IterTpEdgPntRev(PntTopo& pt) const override { return IterEdgPntRev(pt); }
  // Steps from the start of the edge to its end, then resets to the start and reports false, which
  // leaves the cursor ready for another pass.
  bool IterEdgPnt(PntTopo& pt) const override {
    if (pt.pnt == 0) return (pt.pnt = 1), true;
    return (pt.pnt = 0), false;
  }
  bool IterEdgPntRev(PntTopo& pt) const override {
    if (pt.pnt == 1) return (pt.pnt = 0), true;
    return (pt.pnt = 1), false;
  }
  bool IterElemEdgPnt(PntTopo& pt) const override { return IterElemLpEdgPnt(pt); }
  bool IterElemEdgPntRev(PntTopo& pt) const override { return IterElemLpEdgPnt(pt); }
  bool IterElemTpEdgPnt(PntTopo& pt) const override { return IterElemLpEdgPnt(pt); }
  // Moves first and tests afterwards: on a triangle edg goes 0, 1, 2 and then back to 0 with
  // false. The starting corner is never reported by a step, so a caller has to handle it before
  // the first call. pnt stays as it was.
  bool IterElemLpEdgPnt(PntTopo& pt) const override {
    if (++pt.edg < N()) return true;
    return (pt.edg = 0), false;
  }
  bool IterElemUV(PntTopo& pt) const override { return IterElemLpEdgPnt(pt); }
  bool IterElemEdgFwd(EdgTopo& e) const override {
    if (++e.edg < N()) return true;
    return (e.edg = 0), false;
  }
  // Counts down and wraps to the last edge, so the reset value differs from that of the forward
  // walk: on a quad, stepping from edge 0 gives false and edge 3.
  bool IterElemEdgRev(EdgTopo& e) const override {
    if (--e.edg >= 0) return true;
    return (e.edg = N() - 1), false;
  }
  int CalcPRefCount() const override { return N(); }
  void CalcIsoPnt(Vec3<double>& out, const PntTopo& pt) const override { out = c[Corner(pt)].cp; }
  // The segment is newly allocated and passes to the caller. The modulo closes the loop: edge 3 of
  // a quad joins corner 3 to corner 0.
  BaseSegment<double>* CalcEdgSeg(const EdgTopo& e) const override {
    return new LineSegment<double>(c[e.edg], c[(e.edg + 1) % N()]);
  }
  BaseSegment<double>* CalcSEdgSeg(const SurfEdgTopo&) const override { return nullptr; }
  BaseSegment<double>* CalcEdgSeg(const GeomPick<double>&) const override { return nullptr; }
  // On a straight edge the two ends sit at parameters 0 and 1, which agrees with the range from
  // CalcEdgRangeT.
  double CalcEdgIsoT(const PntTopo& pt) const override { return pt.pnt; }
  Range<double> CalcEdgRangeT(const EdgTopo&) const override { return {0, 1}; }
  void CalcEdgTan(BRay<double>& out, const EdgTopo& e, e_TanPos pos) const override {
    out.AlocEdgeTan(c[e.edg].cp, c[(e.edg + 1) % N()].cp, pos);
  }
  bool CalcEdgIsoTan(BRay<double>& out, const PntTopo& pt) const override {
    out.AllocLineNorm(c[pt.edg].cp, c[(pt.edg + 1) % N()].cp);
    // The direction belongs to the whole edge, but the origin has to be the corner asked for, so
    // pnt 1 puts the ray at the far end.
    out.origin = c[Corner(pt)].cp;
    return true;
  }
  bool CalcSnap(Container<EventPick<double>>&, const Event<double>&, f_SnapMask, int, double) const override {
    return false;
  }
  GeomPick<double>* CalcSurfPick(int) const override { return nullptr; }
  GeomPick<double>* CalcSurfEdgPick(const EdgTopo&) const override { return nullptr; }
  bool IsEdgClosed(const EdgTopo&) const override { return false; }
  bool IsEdgClosedLocked(const EdgTopo&) const override { return false; }
  bool IsEqual(const Element&) const override { return false; }
  void Draw(BaseViewport<double>&, e_Col) const override {}
  void DrawEdg(BaseViewport<double>&, const EdgTopo&, e_Col, const char*) const override {}
  void Log(const char*, int) const override {}
  int Type() const override { return N() == 3 ? ElemType_Triangle : ElemType_Quad; }
  f_Elem Flag() const override { return 1 << Type(); }
  f_SnapMask SurfSNapMask() const override { return 0x1000; }
  e_CwAcw Orient() const override { return CwAcw_Cw; }
  int Pnt(const PntTopo& pt) const override { return c[Corner(pt)].pnt; }
  const PRef<double>& PC(const PntTopo& pt) const override { return c[Corner(pt)]; }
  PRef<double>& PM(const PntTopo& pt) override { return c[Corner(pt)]; }
  const Interval& Uv(const PntTopo& pt) const override { return c[Corner(pt)].uv; }
  int EdgCount(int) const override { return N(); }
  int EdgPntCount(const EdgTopo&) const override { return 2; }
  int EdgPntTpCount(const EdgTopo&) const override { return 2; }
  int EdgDegree(const EdgTopo&) const override { return 1; }
  void RefreshNoPnt(NewPntCnt&) override {}
  void RefreshNoPnt(Points<double>&) override {}
  void ShiftEdg(int) override {}
  // Fixed at +z whatever the corners are, which is why Mesh::P places its points in the plane z =
  // 0.
  bool CalcSurfNorm(Vec3<double>& n) const override {
    n = {0, 0, 1};
    return true;
  }
  // Follows the first edge, so it needs two corners, and it fails when they coincide because the
  // direction then has no length.
  bool CalcSurfRayI(BRay<double>& ray) const override {
    ray.origin = c[0].cp;
    ray.dir = c[1].cp - c[0].cp;
    return ray.dir.LenSq() > 0;
  }
  bool IsPntInSurface(const DynamicArray<Vec2<double>>&, const Vec2<double>&, double) const override {
    return false;
  }
};

// Elements over one set of points with the points' incidence lists: every
// corner is listed as the start of its edge and as the end of the edge
// before it.
struct Mesh {
  // Declared before elems so that it is destroyed after them: the elements keep a pointer to this
  // container.
  Points<double> pts;
  Container<Element<double>> elems;

  int P(double x, double y) { return pts.AddNewPoint({x, y, 0}, 8); }
  void Add(std::vector<int> idx) {
    auto* e = new PolyDouble(pts, idx);
    // Taken before the append, so it equals the slot the element is about to get, the same number
    // BuildIncidence stores in its records.
    e->elemI = elems.count;
    elems.items = MoveItemToCont(elems.items, elems.count, elems.capacity, static_cast<Element<double>*>(e), 4);
  }
  // Works in two passes because the records of a point must lie side by side in pts.topo, while
  // walking the elements meets the points in mixed order. The first pass groups by point, the
  // second writes the groups out.
  void BuildIncidence() {
    std::vector<std::vector<PntTopo>> per(PointCount(pts));
    for (int ei = 0; ei < elems.count; ++ei) {
      const auto& e = static_cast<const PolyDouble&>(*elems.items[ei]);
      const int n = e.N();
      for (int k = 0; k < n; ++k) {
        PntTopo s;
        s.elem = ei;
        s.edg = k;
        s.pnt = 0;
        s.point = e.c[k].pnt;
        per[s.point].push_back(s);
        // Adding n before the modulo keeps the value from going negative: corner 0 of a triangle
        // ends edge (0 + 3 - 1) % 3 = 2.
        s.edg = (k + n - 1) % n;
        s.pnt = 1;
        per[s.point].push_back(s);
      }
    }
    for (int p = 0; p < PointCount(pts); ++p) {
      // The start must be read before the records are added. With triangles {0, 1, 2} and {1, 0,
      // 3} over five points, the intervals are (0, 4), (4, 4), (8, 2), (10, 2) and an empty one at
      // 12.
      pts.pnt[p].topo = Interval(pts.topo.count, static_cast<int>(per[p].size()));
      for (const PntTopo& t : per[p]) pts.topo.Add(t, 16);
    }
  }
};

// The header takes eight bytes, four for attr and four for the colour. Files from before the
// colour was stored must still load, with the colour as -1 and its four bytes left unread.
TEST(ElementHeader, VersionsAndShortRecords) {
  Points<double> pts;
  PolyDouble e(pts, {});
  e.attr = 5;
  e.sketchColor = 9;
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(e.Export(w));
  EXPECT_EQ(m.GetSize(), 8u);
  struct Case {
    double version;
    // The first and last cases lie close on either side of the version where the colour starts
    // being read.
    int colour;
  } cases[] = {{2018.494, 9}, {2020.0, 9}, {2018.49, -1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.version);
    PolyDouble back(pts, {});
    MemBlockR r(m);
    ASSERT_TRUE(back.Import(r, k.version));
    EXPECT_EQ(back.attr, 5);
    EXPECT_EQ(back.sketchColor, k.colour);
    EXPECT_EQ(r.Remaining(), k.colour == -1 ? 4u : 0u);
  }
  // A record holding attr alone is complete for the older layout and too short for the newer one,
  // so the same bytes must fail in one reader and pass in the other.
  MemBlock shortM;
  MemBlockW sw(shortM);
  std::int32_t a = 5;
  sw.WriteNext(a);
  PolyDouble s1(pts, {}), s2(pts, {});
  MemBlockR r1(shortM), r2(shortM);
  EXPECT_FALSE(s1.Import(r1, 2018.494));
  EXPECT_TRUE(s2.Import(r2, 2018.49));
}

TEST(ElementBase, CopyElemKeepsTheClonesPoints) {
  Points<double> p1, p2;
  const int i = p1.AddNewPoint({1, 2, 3}, 1);
  // Both containers get a point at index 0, so i is valid in either of them.
  p2.AddNewPoint({1, 2, 3}, 1);
  PolyDouble e(p1, {i});
  e.attr = 2;
  e.sketchColor = 4;
  e.elemI = 7;
  e.box.Set2Pnt({0, 0, 0}, {1, 1, 1});
  e.bubble.axis = 2;
  PolyDouble copy(p2, {i});
  copy.CopyElem(e);
  EXPECT_EQ(copy.points, &p2);
  EXPECT_EQ(copy.attr, 2);
  EXPECT_EQ(copy.sketchColor, 4);
  EXPECT_EQ(copy.elemI, 7);
  EXPECT_TRUE(copy.box.isSet);
  // The bubble is not copied: the source has axis 2, yet the copy still shows -1.
  EXPECT_EQ(copy.bubble.axis, -1);
  Element<double>* clean = e.CloneNoPnt(p2);
  EXPECT_EQ(clean->PC(clean->FreshPT()).pnt, -1);
  delete clean;
}

// The first two triangles use the same three points in a different order, while the third shares
// none with them. Connection is therefore expected between 0 and 1 and not between 0 and 2.
TEST(ElementBase, DirtyOldPntAndIsConnected) {
  Mesh m;
  const int a = m.P(0, 0), b = m.P(1, 0), c = m.P(0, 1), d = m.P(5, 5), e = m.P(6, 5), f = m.P(5, 6);
  m.Add({a, b, c});
  m.Add({b, a, c});
  m.Add({d, e, f});
  m.BuildIncidence();
  EXPECT_TRUE(m.elems.items[0]->IsConnected(1));
  EXPECT_FALSE(m.elems.items[0]->IsConnected(2));
  m.elems.items[0]->DirtyOldPnt();
  const auto& t = static_cast<const PolyDouble&>(*m.elems.items[0]);
  for (const auto& r : t.c) EXPECT_EQ(r.state, 0);
}

TEST(SurfaceEdges, IncidentEdgeIsUnique) {
  Mesh m;
  const int a = m.P(0, 0), b = m.P(1, 0), c = m.P(0, 1), d = m.P(0, -1), e = m.P(1, 1);
  m.Add({a, b, c});  // edge 0: a -> b
  m.Add({b, a, d});  // edge 0: b -> a
  m.BuildIncidence();
  const auto& s0 = static_cast<const Surface<double>&>(*m.elems.items[0]);
  SurfEdgTopo out;
  ASSERT_TRUE(s0.CalcIncidSEtp(out, m.elems, SurfEdgTopo{0, 0, 0, CwAcw_Cw}));
  EXPECT_EQ(out.elem, 1);
  EXPECT_EQ(out.edg, 0);
  EXPECT_EQ(out.dir, CwAcw_Acw);  // the neighbour runs the edge the other way
  // A boundary edge has no neighbour.
  EXPECT_FALSE(s0.CalcIncidSEtp(out, m.elems, SurfEdgTopo{0, 0, 1, CwAcw_Cw}));
  // A failed search clears out instead of leaving the previous neighbour in it.
  EXPECT_EQ(out, SurfEdgTopo());
  // A third surface on the same edge: no unique neighbour, out reset.
  Mesh m3;
  const int a3 = m3.P(0, 0), b3 = m3.P(1, 0), c3 = m3.P(0, 1), d3 = m3.P(0, -1), e3 = m3.P(1, 1);
  m3.Add({a3, b3, c3});
  m3.Add({b3, a3, d3});
  m3.Add({a3, b3, e3});
  m3.BuildIncidence();
  const auto& t0 = static_cast<const Surface<double>&>(*m3.elems.items[0]);
  // After the boundary case out already equals the default, so it is filled with other values to
  // make the reset visible.
  out = SurfEdgTopo{9, 9, 9, 9};
  EXPECT_FALSE(t0.CalcIncidSEtp(out, m3.elems, SurfEdgTopo{0, 0, 0, CwAcw_Cw}));
  EXPECT_EQ(out, SurfEdgTopo());
  (void)e;
}

// On failure out keeps its value here, unlike in CalcIncidSEtp. On the quad, edge 3 faces edge (3
// + 2) % 4 = 1, and the direction changes from 0 to 1.
TEST(SurfaceEdges, OppositeEdgeOnlyOnFourSides) {
  Mesh m;
  const int a = m.P(0, 0), b = m.P(1, 0), c = m.P(1, 1), d = m.P(0, 1);
  m.Add({a, b, c});
  m.Add({a, b, c, d});
  SurfEdgTopo out{5, 5, 5, 5};
  const auto& tri = static_cast<const Surface<double>&>(*m.elems.items[0]);
  EXPECT_FALSE(tri.CalcOpositeSEtp(out, SurfEdgTopo{0, 0, 0, 0}));
  EXPECT_EQ(out, (SurfEdgTopo{5, 5, 5, 5}));
  const auto& quad = static_cast<const Surface<double>&>(*m.elems.items[1]);
  ASSERT_TRUE(quad.CalcOpositeSEtp(out, SurfEdgTopo{1, 0, 3, 0}));
  EXPECT_EQ(out, (SurfEdgTopo{1, 0, 1, 1}));
}

TEST(SurfaceFrames, MiddleAndPerpendiculars) {
  Mesh m;
  const int a = m.P(0, 0), b = m.P(2, 0), c = m.P(2, 2), d = m.P(0, 2);
  m.Add({a, b, c, d});
  auto& q = static_cast<Surface<double>&>(*m.elems.items[0]);
  // The box is set off the plane of the corners on purpose: its centre is (1, 1, 6), so the
  // expected z of 0 shows that its height does not reach the result.
  q.box.Set2Pnt({0, 0, 5}, {2, 2, 7});
  Vec3<double> mid{-1, -1, -1};
  q.CalcMid(mid);
  EXPECT_EQ(mid, Vec3<double>(1, 1, 0));
  // A kind that is not anticlockwise takes n x tangent inwards: its normal
  // comes from its first corners, so its corners turn left about it, and
  // inside is to the left of each edge.
  BRay<double> in;
  ASSERT_TRUE(q.CalcEdgMidPerpIn(in, EdgTopo{0, 0, 0}));
  EXPECT_EQ(in.origin, Vec3<double>(1, 0, 0));
  // Edge 0 runs along +x, and (0, 0, 1) x (1, 0, 0) = (0, 1, 0), which points into the square. The
  // outward ray below must be its opposite.
  EXPECT_NEAR(in.dir.y, 1, 1e-12);
  PntTopo pt = q.FreshPT();
  BRay<double> outRay;
  ASSERT_TRUE(q.CalcEdgIsoPerpOut(outRay, pt));
  EXPECT_NEAR(outRay.dir.y, -1, 1e-12);
  EXPECT_DOUBLE_EQ(static_cast<LinearSurface<double>&>(q).CalcEdgLengthRaw(EdgTopo{0, 0, 1}), 2.0);
}

}  // namespace
