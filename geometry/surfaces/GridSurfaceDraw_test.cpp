/*
 * Checks how a grid surface answers pick events and what it sends to a viewport. Sheet lays out a
 * small point grid and its Make turns it into a surface with edges and iso parameters set up. The
 * snap tests pass CalcSnap an event, a mask, an item number and a reach, then read the candidates
 * back through Pick. The draw tests hand the surface a RecordingViewport, whose stored lines,
 * points and texts are counted and compared. Many expected counts rest on TpCountU and TpCountV,
 * because a closed sheet repeats its first row or column in the index grid.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "foundation/containers/GridStorage.h"
#include "geometry/EventPick.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/CornerSurface_test.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

using V3 = Vec3<double>;
using Surf = BezierSurface<double>;
using geom_test::RecordingViewport;
using geom_test::TopEvent;

// rows x cols points (i, j, small height); closeU / closeV repeat the first
// row / column in the index grid.
struct Sheet {
  Points<double> pts;
  DynamicGrid<int> idx;

  // A closed direction gets one more index row or column but no new points: Sheet(4, 3, true) has
  // 12 points and a 5 x 3 index grid.
  Sheet(int rows, int cols, bool closeU = false, bool closeV = false) {
    const int r = rows + (closeU ? 1 : 0), c = cols + (closeV ? 1 : 0);
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, r, c);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < cols; ++j) idx(i, j) = pts.AddNewPoint(V3(i, j, 0.05 * i * j), 16);
    // The added row holds the same point indices as row 0, so both sides of the seam share their
    // points.
    if (closeU)
      for (int j = 0; j < cols; ++j) idx(rows, j) = idx(0, j);
    // Runs to r, not rows, so that a sheet closed both ways also fills the corner of the added
    // row. That entry reads idx(rows, 0), which the closeU loop must have set before.
    if (closeV)
      for (int i = 0; i < r; ++i) idx(i, cols) = idx(i, 0);
  }

  // The grid has to exist before the overlap, edge and iso data are set up on it. The result is
  // null when AllocGrid rejects the indices.
  std::unique_ptr<Surf> Make() const {
    auto s = std::make_unique<Surf>(pts);
    if (!s->AllocGrid(idx)) return nullptr;
    s->RefreshOverlapP();
    s->AllocEdg();
    s->AllocIso(1);
    return s;
  }
};

// The downcast is unchecked: k must be below c.count and the item must really be a GeomEventPick.
const GeomEventPick<double>& Pick(const Container<EventPick<double>>& c, int k) {
  return static_cast<const GeomEventPick<double>&>(*c.items[k]);
}

TEST(GridSurfaceSnap, BoundaryPointsComeFirstAndInteriorPointsNever) {
  Sheet sh(4, 3);
  auto s = sh.Make();
  const f_SnapMask all = SnapMask_SurfCp | SnapMask_SurfEdg | SnapMask_SurfFace;

  // Near corner (0, 0): one control-point candidate, and nothing else.
  Container<EventPick<double>> picks;
  // The event lies about 0.022 from the corner, well within the reach of 0.2. Edges and the face
  // are allowed by the mask too, so the single result shows that the control point wins.
  s->CalcSnap(picks, TopEvent(0.02, 0.01), all, 7, 0.2);
  ASSERT_EQ(picks.count, 1);
  const GeomPick<double>* g = Pick(picks, 0).pick;
  ASSERT_TRUE(g->IsGSurfPick());
  EXPECT_TRUE(g->IsSurfCP());
  EXPECT_FALSE(g->IsSurfFoot());
  EXPECT_EQ(g->ItemI(), 7);
  EXPECT_EQ(g->EdgI(), -1);
  EXPECT_EQ(static_cast<const GSurPick<double>*>(g)->cpU, 0);
  EXPECT_EQ(static_cast<const GSurPick<double>*>(g)->cpV, 0);

  // Over interior control point (1, 1): no point candidate, and no edge
  // within reach.
  picks.Reset();
  EXPECT_FALSE(s->CalcSnap(picks, TopEvent(1, 1), SnapMask_SurfCp | SnapMask_SurfEdg, 7, 0.2));
  EXPECT_EQ(picks.count, 0);

  // Between two boundary points of edge 0: the edge is found instead.
  picks.Reset();
  // The nearest boundary points, x = 1 and x = 2, are 0.5 away and out of reach, while the edge
  // along y = 0 is only 0.05 away. The event is halfway along that edge (1.5 of 3), hence the
  // expected parameter 0.5.
  EXPECT_TRUE(s->CalcSnap(picks, TopEvent(1.5, 0.05), SnapMask_SurfCp | SnapMask_SurfEdg, 7, 0.2));
  ASSERT_EQ(picks.count, 1);
  const GeomPick<double>* e = Pick(picks, 0).pick;
  EXPECT_FALSE(e->IsGSurfPick());
  EXPECT_EQ(e->EdgI(), 0);
  EXPECT_EQ(e->Ih(), 0);
  EXPECT_NEAR(e->EdgT(), 0.5, 1e-3);
  EXPECT_NEAR(Pick(picks, 0).point.x, 1.5, 1e-3);

  // In an axis view the surface itself gives no candidate.
  picks.Reset();
  EXPECT_FALSE(s->CalcSnap(picks, TopEvent(1.5, 1.2), SnapMask_SurfFace, 7, 0.2));
  EXPECT_EQ(picks.count, 0);
}

// The same downward event seen in a free (perspective) view.
class FreeEvent : public TopEvent {
 public:
  using TopEvent::TopEvent;
  // Only the view axis differs from TopEvent, so a different result at the same place comes from
  // the kind of view alone.
  e_PAxis PAxis() const override { return PAXIS_FREE; }
};

TEST(GridSurfaceSnap, FreeViewsFindTheSurfaceWhereNothingElseIsNear) {
  Sheet sh(4, 3);
  auto s = sh.Make();
  Container<EventPick<double>> picks;
  const f_SnapMask all = SnapMask_SurfCp | SnapMask_SurfEdg | SnapMask_SurfFace;
  // No boundary point or edge lies within 0.1 of (1.5, 1.2): the closest edge, y = 2, is 0.8 away.
  // That leaves the surface itself.
  ASSERT_TRUE(s->CalcSnap(picks, FreeEvent(1.5, 1.2), all, 3, 0.1));
  ASSERT_GE(picks.count, 1);
  for (int k = 0; k < picks.count; ++k) {
    const GeomEventPick<double>& ep = Pick(picks, k);
    // Must hold before the cast to GSurPick further down, hence ASSERT and not EXPECT.
    ASSERT_TRUE(ep.pick->IsGSurfPick());
    EXPECT_TRUE(ep.pick->IsSurfFoot());
    EXPECT_FALSE(ep.pick->IsSurfCP());
    EXPECT_EQ(ep.pick->ItemI(), 3);
    EXPECT_NEAR(ep.point.x, 1.5, 1e-6);
    EXPECT_NEAR(ep.point.y, 1.2, 1e-6);
    const auto* g = static_cast<const GSurPick<double>*>(ep.pick);
    V3 p;
    // The stored u and v have to lead back to the picked position, so the two descriptions of the
    // foot point agree.
    s->CalcPnt(p, g->u, g->v);
    EXPECT_NEAR((p - ep.point).Len(), 0.0, 1e-9);
    EXPECT_NEAR(ep.normal.Len(), 1.0, 1e-9);
  }
  // Off the sheet: nothing.
  picks.Reset();
  EXPECT_FALSE(s->CalcSnap(picks, FreeEvent(9, 9), all, 3, 0.1));
}

TEST(GridSurfaceSnap, SeamsAndCollapsedEdgesAreNotSearched) {
  // Closed in V: edges 0 and 2 are the seam at y = 0.
  Sheet sh(4, 3, false, true);
  auto s = sh.Make();
  V3 onSeam;
  // The seam position is evaluated on the surface, so the event hits it whatever the control
  // points around it do.
  s->CalcPnt(onSeam, 0.5, 0);
  Container<EventPick<double>> picks;
  s->CalcSnap(picks, TopEvent(onSeam.x, onSeam.y), SnapMask_SurfEdg, 0, 0.05);
  // Even edge numbers are the seam here; whatever is found may only be edge 1 or 3.
  for (int k = 0; k < picks.count; ++k) EXPECT_EQ(Pick(picks, k).pick->EdgI() % 2, 1);

  // Closed both ways there is no boundary point to snap to, not even where
  // the walk starts.
  Sheet ring(4, 4, true, true);
  auto r = ring.Make();
  picks.Reset();
  EXPECT_FALSE(r->CalcSnap(picks, TopEvent(0, 0), SnapMask_SurfCp, 0, 0.1));
  EXPECT_EQ(picks.count, 0);

  // Edge 3 collapsed onto one position.
  Sheet pole(4, 3);
  // Row 0 is edge 3. Its points are moved before Make, so the surface is built with the edge
  // already collapsed.
  for (int j = 0; j < 3; ++j) pole.pts.pnt[pole.idx(0, j)].pos = V3(0, 1, 0);
  auto p = pole.Make();
  picks.Reset();
  p->CalcSnap(picks, TopEvent(0, 1), SnapMask_SurfEdg, 0, 0.1);
  for (int k = 0; k < picks.count; ++k) EXPECT_NE(Pick(picks, k).pick->EdgI(), 3);
}

TEST(GridSurfaceSnap, WholeSurfacePickAndGridPickCopies) {
  Sheet sh(3, 3);
  auto s = sh.Make();
  // The caller owns the returned pick. Since it means the whole surface, its handle, edge and edge
  // point numbers stay at -1.
  std::unique_ptr<GeomPick<double>> w(s->CalcSurfPick(4));
  EXPECT_EQ(w->ItemI(), 4);
  EXPECT_EQ(w->Ih(), -1);
  EXPECT_EQ(w->EdgI(), -1);
  EXPECT_EQ(w->EdgPntI(), -1);
  EXPECT_FALSE(w->IsEdgT());

  GSurPick<double> a;
  a.item = 2;
  a.u = 0.25;
  a.v = 0.5;
  a.isoU = 3;
  GSurPick<double> b;
  // A leftover value that Copy has to replace with the unset -1 of a.
  b.cpU = 1;
  b.Copy(a);
  EXPECT_EQ(b.item, 2);
  EXPECT_EQ(b.cpU, -1);
  EXPECT_TRUE(b.IsSurfFoot());
  EXPECT_TRUE(b.IsSurfIsoU());
  EXPECT_FALSE(b.IsSurfCP());
  b.Copy(*w);  // another kind: the grid fields unset
  EXPECT_FALSE(b.IsSurfFoot());
  EXPECT_FALSE(b.IsSurfIsoU());
  EXPECT_EQ(b.item, 4);
}

TEST(GridSurfaceDraw, ControlNetOverTheDistinctPositionsOnly) {
  Sheet sh(4, 3, true);
  auto s = sh.Make();
  const int tu = s->TpCountU(), tv = s->TpCountV();
  ASSERT_EQ(tu, 4);
  RecordingViewport<double> vp;
  s->DrawCp(vp, e_BrushSize(2), e_Col(1));
  // With 4 distinct rows and 3 columns this is 12 points and 4 * 2 + 3 * 3 = 17 lines; a closing
  // line across the seam would add to the 17.
  EXPECT_EQ(vp.pnts.size(), size_t(tu * tv));
  EXPECT_EQ(vp.lines.size(), size_t(tu * (tv - 1) + tv * (tu - 1)));
  const V3 first = s->net(0, 0).cp, last = s->net(tu - 1, 0).cp;
  for (const auto& l : vp.lines) EXPECT_FALSE((l.a == first && l.b == last) || (l.a == last && l.b == first));
}

TEST(GridSurfaceDraw, IsoLinesRunPieceBySpanAcrossTheSeam) {
  Sheet sh(3, 4, false, true);  // closed in V: 4 distinct columns
  auto s = sh.Make();
  const int tv = s->TpCountV();
  RecordingViewport<double> vp;
  vp.nurbsDiv = 3;
  s->DrawSegV(vp, 1, e_Col(2), nullptr);
  // 4 pieces of 3 lines each, 12 in all, because the closed direction includes the piece back to
  // its start.
  ASSERT_EQ(vp.lines.size(), size_t(tv * 3));
  // The last piece ends where the first began.
  EXPECT_NEAR((vp.lines.back().b - vp.lines.front().a).Len(), 0.0, 1e-12);
  for (size_t k = 1; k < vp.lines.size(); ++k) EXPECT_EQ(vp.lines[k].a, vp.lines[k - 1].b);

  RecordingViewport<double> none;
  // Zero divisions suppress the lines but not the label.
  none.nurbsDiv = 0;
  s->DrawSegV(none, 1, e_Col(2), "B");
  EXPECT_TRUE(none.lines.empty());
  ASSERT_EQ(none.texts.size(), 1u);
  EXPECT_EQ(none.texts[0].text, "B");

  // Open U: one piece fewer than iso parameters.
  RecordingViewport<double> u;
  s->DrawSegU(u, 0, e_Col(2), nullptr);
  EXPECT_EQ(u.lines.size(), size_t(s->isoU.count - 1));
  RecordingViewport<double> all;
  s->DrawIso(all, e_Col(2));
  // Lines along U have isoU.count - 1 pieces at each V value, and lines along V have tv pieces at
  // each U value.
  EXPECT_EQ(all.lines.size(), size_t(s->isoV.count * (s->isoU.count - 1) + s->isoU.count * tv));
}

TEST(GridSurfaceDraw, EdgesHandlesNormalsAndKnots) {
  Sheet sh(4, 3, true);
  auto s = sh.Make();
  RecordingViewport<double> vp;
  s->Draw(vp, e_Col(1));
  EXPECT_FALSE(vp.lines.empty());

  RecordingViewport<double> tan;
  s->DrawEdgTan(tan, EdgTopo{0, 0, 4}, true, e_Col(1));  // edge 4 is edge 0
  EXPECT_EQ(tan.lines.size(), size_t(s->TpCountU()));
  EXPECT_EQ(tan.pnts.size(), size_t(2 * s->TpCountU()));
  // Each handle goes from a boundary control point to its neighbour one column inward.
  EXPECT_EQ(tan.lines[1].a, s->net(1, 0).cp);
  EXPECT_EQ(tan.lines[1].b, s->net(1, 1).cp);

  RecordingViewport<double> nv;
  nv.pixSize = 0.5;
  s->DrawNorm(nv, 4, e_Col(1));
  ASSERT_EQ(nv.lines.size(), size_t(s->TpCountU() * s->TpCountV()));
  // The length is given in pixels: 4 * 0.5 = 2.0 in model units.
  for (const auto& l : nv.lines) EXPECT_NEAR((l.b - l.a).Len(), 2.0, 1e-12);

  // Edge 0 runs round the closed U direction: each distinct knot once.
  RecordingViewport<double> kv;
  s->DrawEdgKnotsVal(kv, EdgTopo{0, 0, 0}, 10, e_Col(1));
  EXPECT_EQ(kv.texts.size(), size_t(s->TpCountU()));
  std::set<std::string> values;
  for (const auto& t : kv.texts) values.insert(t.text);
  // A set drops equal texts, so equal sizes mean that no value was written twice.
  EXPECT_EQ(values.size(), kv.texts.size());
  RecordingViewport<double> kt;
  s->DrawEdgKnots(kt, EdgTopo{0, 0, 0}, 10, e_Col(1));
  // Two lines per mark and one mark more than there are distinct rows: 2 * (4 + 1) = 10.
  EXPECT_EQ(kt.lines.size(), size_t(2 * (s->TpCountU() + 1)));
}

}  // namespace
