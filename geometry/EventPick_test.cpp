/*
 * Runs the event pick and threshold code against an event with a fixed camera, ray and cursor, so
 * that every expected distance can be worked out by hand. The picks are made with new because the
 * event pick holding them deletes them.
 */
#include "geometry/EventPick.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using V3 = Vec3<double>;

// A fixed camera at (0, 0, 10) looking down -z, the pick ray starting 1
// below it, and a viewport that keeps x and y.
class FixedEvent : public Event<double> {
 public:
  V3 cam{0, 0, 10};
  BRay<double> ray{V3(0, 0, 9), V3(0, 0, -1)};
  void CalcPntVpt(V3& vpt, const V3& p) const override { vpt = V3(p.x, p.y, 0); }
  V3 CamPnt() const override { return cam; }
  e_PAxis PAxis() const override { return PAXIS_FREE; }
  double PixSize() const override { return 0.01; }
  V3 EventVpt() const override { return V3(1, 1, 0); }
  BRay<double> EventRay() const override { return ray; }
};

TEST(EventPick, CalcGeomEventPickMeasuresBothDistances) {
  FixedEvent ev;
  std::unique_ptr<GeomEventPick<double>> e(
      ev.CalcGeomEventPick(new CurPick<double>(2, 0, 1, 0.5), 4, V3(1, 4, 0), V3(1, 4, 0), V3(0, 0, 1)));
  EXPECT_EQ(e->mask, 4);
  // From the cursor at (1, 1, 0) to (1, 4, 0).
  EXPECT_DOUBLE_EQ(e->vptDist, 3);
  EXPECT_DOUBLE_EQ(e->camDist, (V3(1, 4, 0) - ev.cam).Len());
  EXPECT_TRUE(e->IsPickValid());
  std::unique_ptr<EventPick<double>> copy(e->Clone());
  ASSERT_TRUE(copy->GPick());
  // Each event pick deletes its own pick, so the copy needs a different object of the same kind.
  EXPECT_NE(copy->GPick(), e->GPick());
  EXPECT_TRUE(copy->GPick()->IsCurPick());
}

TEST(EventPick, ValidityAndCopiesWithoutAPick) {
  GeomEventPick<double> none;
  EXPECT_FALSE(none.IsPick());
  EXPECT_FALSE(none.IsPickValid());
  GeomEventPick<double> copy(none);
  EXPECT_EQ(copy.GPick(), nullptr);
  GeomEventPick<double> unset;
  // A negative item index means a pick is present but names no item, so IsPick() and IsPickValid()
  // differ.
  unset.pick = new CurPick<double>(-1, 0, 0, 0);
  EXPECT_TRUE(unset.IsPick());
  EXPECT_FALSE(unset.IsPickValid());
}

TEST(EventPick, SceneThresholdScalesWithDistance) {
  FixedEvent ev;
  // The point is 10 from the camera and the ray origin 1, so 2 x 10 / 1 = 20.
  EXPECT_DOUBLE_EQ(ev.CalcScenePointThresh(2, V3(0, 0, 0)), 20);
  ev.ray.origin = ev.cam;
  EXPECT_DOUBLE_EQ(ev.CalcScenePointThresh(2, V3(0, 0, 0)), 2);
}

}  // namespace
