/*
 * Checks the viewport's composed drawing by calling it on a RecordingViewport and comparing the
 * recorded texts and lines with values worked out by hand. The label buffer is tested directly,
 * with a second thread.
 */
#include "geometry/BaseViewport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "foundation/text/DynamicString.h"
#include "geometry/RecordingViewport_test.h"

namespace {

using V3 = Vec3<double>;
using geom_test::RecordingViewport;

TEST(BaseViewport, DrawKnotValWritesTheAbsoluteValueWithTheWeightDigits) {
  RecordingViewport<double> vp;
  vp.DrawKnotVal(V3(1, 2, 3), -0.25, 4);
  ASSERT_EQ(vp.texts.size(), 1u);
  EXPECT_EQ(vp.texts[0].text, "0.250");  // WghtDigits() is 3, KnotDigits() 2
  EXPECT_EQ(vp.texts[0].p, V3(1, 2, 3));
  EXPECT_EQ(vp.texts[0].col, 4);
}

TEST(BaseViewport, DrawCrossDrawsThreeWorldAxisLinesSizedInPixels) {
  RecordingViewport<double> vp;
  vp.pixSize = 0.5;
  vp.DRAW_CROSS(V3(1, 1, 1), 4, 2);
  ASSERT_EQ(vp.lines.size(), 3u);
  // Half the length is 4 pixels x 0.5 = 2, so the X line runs from 1 - 2 to 1 + 2.
  EXPECT_EQ(vp.lines[0].a, V3(-1, 1, 1));
  EXPECT_EQ(vp.lines[0].b, V3(3, 1, 1));
  EXPECT_EQ(vp.lines[1].a, V3(1, -1, 1));
  EXPECT_EQ(vp.lines[2].b, V3(1, 1, 3));
}

TEST(BaseViewport, CalcEdgSidePosMovesAcrossTheEdgeOnlyInAnAxisView) {
  RecordingViewport<double> vp;
  vp.pixSize = 0.1;
  const BRay<double> edge(V3(1, 2, 7), V3(2, 0, 0));
  V3 out;
  // -1 stands for a viewport with no view yet, and it must behave like the free views.
  for (int free : {6, 7, -1}) {
    vp.axis = static_cast<e_PAxis>(free);
    vp.CalcEdgSidePos(out, edge, 20);
    EXPECT_EQ(out, V3(1, 2, 7));
  }
  // Top view along z: frame Z = +z, d = +x, Z x d = +y (right-handed).
  vp.axis = static_cast<e_PAxis>(2);
  vp.CalcEdgSidePos(out, edge, 20);
  EXPECT_NEAR(out.x, 1, 1e-12);
  // 2 + 20 x 0.1; the edge's own length of 2 has no influence, as the direction is made unit.
  EXPECT_NEAR(out.y, 4, 1e-12);
  EXPECT_NEAR(out.z, 0, 1e-12);  // the projected origin
}

TEST(BaseViewport, LabelBufferBelongsToTheCallingThread) {
  DynamicString<char>& mine = BaseViewport<double>::TCharBuffM();
  mine.SetString("here");
  const DynamicString<char>* other = nullptr;
  std::thread t([&other] { other = &BaseViewport<double>::TCharBuffM(); });
  // The join makes the other thread's write to the pointer visible here. That thread's buffer is
  // gone by now, so the pointer may be compared but not read through.
  t.join();
  EXPECT_NE(other, &mine);
  EXPECT_EQ(std::string(BaseViewport<double>::TCharBuffM().Text()), "here");
}

}  // namespace
