#pragma once
// Test helpers of the tool base: a tool whose box, phase and work plane the
// test sets, and a recording viewport that knows its box, as a viewport
// working in pixels would.

#include "tools/framework/BTool.h"
#include "tools/framework/ToolEvent_testutil.h"

class BoxViewport : public RecordingViewport {
 public:
  // Top view of the plane z = 0 at 0.01 world units a pixel, the viewport
  // box spanning (0, 0) to (4, 3).
  BoxViewport() {
    pAxis = static_cast<e_PAxis>(2);
    pixSize = 0.01;
    frame = CSys<double>();
    vptBox.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(4, 3));
  }
  bool IsBox() const override { return knowsBox; }
  bool knowsBox = true;
};

class ProbeTool : public BTool {
 public:
  bool CalcToolCSys(CSys<double>& out) override {
    out = CSys<double>();
    return false;
  }
  bool IsPhased() override { return phased; }
  bool CalcVptBoxDefer(BBox2D<double>& out, const Viewport&) override {
    if (!hasBox) return false;
    out = box;
    return true;
  }
  bool phased = false;
  bool hasBox = false;
  BBox2D<double> box;
};
