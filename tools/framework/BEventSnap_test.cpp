// The scene's snapping pass of the event: ranking, ray marks, edge
// crossings and feedback.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/framework/BEvent.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/framework/WrapPick.h"

namespace {

WrapEventPick* Candidate(BEvent& ev, f_SnapMask kind, double vptDist, double camDist, double x = 0) {
  auto* p = new WrapEventPick(kind, Vec3<double>(x, 0, 0), Vec3<double>(0, 0, 1), vptDist, camDist, nullptr);
  ev.snapPnts.items = MoveItemToCont(ev.snapPnts.items, ev.snapPnts.count, ev.snapPnts.capacity,
                                     static_cast<EventPick<double>*>(p), 4);
  return p;
}

TEST(BEventSnapPass, RankingOfCandidates) {
  struct Cand {
    f_SnapMask kind;
    double vptDist, camDist;
  };
  struct Case {
    const char* name;
    std::vector<Cand> cands;
    int best;
  } cases[] = {
      {"perspective: nearer the camera wins though farther on screen", {{0x8000, 0.01, 20}, {0x1000, 0.09, 15}}, 1},
      {"perspective: the camera beats a higher kind", {{0x1000, 0.05, 12}, {0x8000, 0.01, 13}}, 0},
      {"principal view: the higher kind wins", {{0x1000, 0.01, 0}, {0x8000, 0.09, 0}}, 1},
      {"principal view: equal kinds, the nearer point on screen", {{0x8000, 0.05, 0}, {0x8000, 0.02, 0}}, 1},
      {"full tie keeps the earlier point", {{0x8000, 0.05, 0}, {0x8000, 0.05, 0}}, 0},
      {"a constraint point stays best against later geometry",
       {{0x400000, 0.08, 30}, {0x8000, 0.0, 5}, {0x100000, 0.0, 1}},
       0},
      {"a higher constraint kind replaces a lower one", {{0x200000, 0.01, 30}, {0x400000, 0.08, 40}}, 1},
      // 0x80000000 is the largest kind as an unsigned number.
      {"kinds compare unsigned", {{0x8000, 0.01, 0}, {static_cast<f_SnapMask>(0x80000000u), 0.09, 0}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlainEvent ev;
    std::vector<WrapEventPick*> made;
    for (const Cand& k : c.cands) made.push_back(Candidate(ev, k.kind, k.vptDist, k.camDist));
    EXPECT_EQ(ev.CalcBestEPick(), made[c.best]);
    ev.RefreshSnapOut();
    ASSERT_NE(ev.bestPick.Obj(), nullptr);
    EXPECT_NE(ev.bestPick.Obj(), made[c.best]);  // a copy
    EXPECT_EQ(static_cast<WrapEventPick*>(ev.bestPick.Obj())->mask, c.cands[c.best].kind);
  }
  PlainEvent none;
  EXPECT_EQ(none.CalcBestEPick(), nullptr);
  none.RefreshSnapOut();
  EXPECT_EQ(none.bestPick.Obj(), nullptr);
}

TEST(BEventSnapPass, RayMarksFollowTheBestPoint) {
  struct Case {
    const char* name;
    f_SnapMask kind;
    double x;           // of the best point; the second ray runs along x = 0, the third along x = 1
    int mark1, mark2;   // after RefreshSnapOut, from 7 and 9
  } cases[] = {
      {"off every constraint ray: both cleared", 0x8000, 0, 0, 0},
      {"on the second ray: its mark stays", 0x200004, 0, 0, 9},
      {"on the third ray: its mark stays", 0x200004, 1, 7, 0},
      {"between the rays: both cleared", 4, 0.5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlainEvent ev;
    ev.secondRay = new BRay<double>(Vec3<double>(0, 0, 0), Vec3<double>(0, 1, 0));
    ev.thirdRay = new BRay<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0));
    ev.rayMark1 = 7;
    ev.rayMark2 = 9;
    Candidate(ev, c.kind, 0, 0, c.x);
    ev.RefreshSnapOut();
    EXPECT_EQ(ev.rayMark1, c.mark1);
    EXPECT_EQ(ev.rayMark2, c.mark2);
  }
}

TEST(BEventSnapPass, ResetEmptiesThePass) {
  PlainEvent ev;
  Candidate(ev, 0x8000, 0, 0);
  ev.RefreshSnapOut();
  ev.primaryRay = new BRay<double>();
  ev.secondRay = new BRay<double>();
  ev.thirdRay = new BRay<double>();
  ev.snapPlane = new CSys<double>();
  ev.helpPnts.Add(Vec3<double>(1, 1, 1), 1);
  ev.helpRays.Add(BRay<double>(), 1);
  ev.rayMark1 = ev.rayMark2 = 3;
  ev.ResetSnap();
  EXPECT_EQ(ev.snapPnts.count, 0);
  EXPECT_EQ(ev.bestPick.Obj(), nullptr);
  EXPECT_EQ(ev.primaryRay.Obj(), nullptr);
  EXPECT_EQ(ev.secondRay.Obj(), nullptr);
  EXPECT_EQ(ev.thirdRay.Obj(), nullptr);
  EXPECT_EQ(ev.snapPlane.Obj(), nullptr);
  EXPECT_EQ(ev.helpPnts.count, 0);
  EXPECT_EQ(ev.helpRays.count, 0);
  EXPECT_EQ(ev.rayMark1, 0);
  EXPECT_EQ(ev.rayMark2, 0);
  // The pass's own results leave the tool's snap output alone.
  ev.snapOut = Vec3<double>(4, 5, 6);
  ev.ResetSnap();
  ev.RefreshSnapOut();
  EXPECT_EQ(ev.snapOut, Vec3<double>(4, 5, 6));
}

TEST(BEventSnapPass, RadiusAndWorkPlaneHit) {
  RecordingViewport vp;
  vp.pAxis = PAXIS_PZ;
  vp.pixSize = 0.01;
  PlainEvent ev;
  ev.vpt = &vp;
  // The default SnapPix is 10: 0.1 is in, 0.1001 out.
  EXPECT_TRUE(ev.IsPntSnapVpt(Vec2<double>(0.1, 0)));
  EXPECT_TRUE(ev.IsPntSnapVpt(Vec2<double>(0, -0.1)));
  EXPECT_FALSE(ev.IsPntSnapVpt(Vec2<double>(0.1001, 0)));
  EXPECT_FALSE(ev.IsPntSnapVpt(Vec2<double>(NAN, 0)));
  // No handle, or one that has gone: the work plane takes part.
  EXPECT_TRUE(ev.IsUcsHit(SSlave<Hnd>()));
  // The host's work-plane point as a candidate: kind 1, the view's normal.
  vp.frame.K = Vec3<double>(0, 0, 1);
  ev.ray.origin = Vec3<double>(1, 2, 3);
  SObject<EventPick<double>> platf;
  platf = ev.CalcPlatfEPick();
  auto* p = dynamic_cast<WrapEventPick*>(platf.Obj());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->mask, 1);
  EXPECT_EQ(p->point, Vec3<double>());  // PlainEvent offers the origin
  EXPECT_EQ(p->normal, Vec3<double>(0, 0, 1));
  EXPECT_EQ(p->vptDist, 0.0);
  EXPECT_EQ(p->camDist, 0.0);
}

TEST(BEventSnapPass, EdgeCrossingsOnTheSnapPlane) {
  RecordingViewport vp;
  vp.pAxis = PAXIS_PZ;
  vp.pixSize = 0.01;
  CSys<double> top;
  top.AllocPAxisLeft(PAXIS_PZ);
  vp.frame = top;
  PlainEvent ev;
  ev.vpt = &vp;
  ev.ray = BRay<double>(Vec3<double>(0.5, 0, 10), Vec3<double>(0, 0, -1));
  const WrapEventPick edge(0x4000, Vec3<double>(), Vec3<double>(0, 0, 1), 0, 0, nullptr);
  Vec2<double> a, b;
  const BRay<double> across(Vec3<double>(0.5, -3, 0), Vec3<double>(0, 1, 0));

  // Without a snap plane nothing is offered.
  ev.SnapGeomEdgRay(across, 4, edge, a, b, SSlave<Hnd>());
  EXPECT_EQ(ev.snapPnts.count, 0);

  // A plane whose axes are the view's own, as the work plane of this view.
  ev.snapPlane = new CSys<double>(top);
  Vec2<double> cursor;
  ev.CalcPntVpt(cursor, Vec3<double>(0.5, 0, 0));
  ev.eventVpt = cursor;
  const Vec3<double> wa(-1, 0, 0), wb(1, 0, 0);
  ev.snapPlane->CalcPntWorldToCs(a, wa);
  ev.snapPlane->CalcPntWorldToCs(b, wb);
  struct Case {
    const char* name;
    BRay<double> ray;
    bool offered;
  } cases[] = {
      {"crossing inside the edge", across, true},
      {"crossing beyond the edge", BRay<double>(Vec3<double>(1.5, -3, 0), Vec3<double>(0, 1, 0)), false},
      {"ray seen end-on", BRay<double>(Vec3<double>(0.5, 0, 0), Vec3<double>(0, 0, 1)), false},
      {"parallel to the edge", BRay<double>(Vec3<double>(0, 1, 0), Vec3<double>(1, 0, 0)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ev.snapPnts.Reset();
    ev.SnapGeomEdgRay(c.ray, 4, edge, a, b, SSlave<Hnd>());
    ASSERT_EQ(ev.snapPnts.count, c.offered ? 1 : 0);
    if (!c.offered) continue;
    auto* p = static_cast<WrapEventPick*>(ev.snapPnts.items[0]);
    EXPECT_EQ(p->mask, 0x4004);
    EXPECT_NEAR((p->point - Vec3<double>(0.5, 0, 0)).Len(), 0.0, 1e-12);
    EXPECT_EQ(p->normal, Vec3<double>(0, 0, 1));
  }
}

TEST(BEventSnapPass, FeedbackDrawsHelpersAndTheBestPoint) {
  RecordingViewport vp;
  vp.pAxis = PAXIS_PZ;
  vp.pixSize = 0.01;
  PlainEvent ev;
  ev.vpt = &vp;
  ev.helpPnts.Add(Vec3<double>(1, 1, 0), 1);
  ev.helpPnts.Add(Vec3<double>(2, 1, 0), 1);
  Candidate(ev, 0x8000, 0, 0, 3);
  ev.Draw(vp);
  EXPECT_EQ(vp.pnts.size(), 2u);
  EXPECT_TRUE(vp.crosses.empty());  // no best pick taken yet
  ev.RefreshSnapOut();
  ev.Draw(vp);
  ASSERT_EQ(vp.crosses.size(), 1u);
  EXPECT_EQ(vp.crosses[0], Vec3<double>(3, 0, 0));
  ASSERT_FALSE(vp.texts.empty());
  EXPECT_EQ(vp.texts.back().text, "pnt");
}

}  // namespace
