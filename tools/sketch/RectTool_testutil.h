#pragma once
// Test helpers of the rectangle input: a tool in the top view with a size
// cell of its own, driven by clicks and drags at world points, and the same
// tool with its step fields linked.

#include <gtest/gtest.h>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/framework/ShapeLibrary_testutil.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/sketch/RectTool.h"

// A rectangle tool in the top view, its size linked to a size cell of its
// own; clicks and drags at world points on the ground z = 0.
struct RectFixture {
  explicit RectFixture(int mode = RectTool::kModeCorner) : top(2) {
    tool.SetSize(size);
    tool.SetTagInt(RectTool::kMode, mode);
  }
  PlainEvent& At(const Vec3<double>& p) {
    Aim(ev, top, p, Vec3<double>(0, 0, -1), p);
    return ev;
  }
  void Down(const Vec3<double>& p) {
    tool.MouseDown(At(p), scene);
    tool.Dirty();
    tool.Refresh();
  }
  void Drag(const Vec3<double>& p) {
    tool.MouseMove(At(p), scene);
    tool.Dirty();
    tool.Refresh();
  }
  CSys<double> Cs() {
    CSys<double> c;
    EXPECT_TRUE(tool.CalcToolCSys(c));
    return c;
  }
  RectToolSize& Size() { return *static_cast<RectToolSize*>(size.GetM()); }
  Vec3<double> Corner(int i) { return tool.CornHnd[i]->pos; }
  Vec3<double> Edge(int i) { return tool.EdgHnd[i]->pos; }
  Vec3<double> Centre() { return tool.PivHnd->pos; }

  LwScene scene;
  ViewOf top;
  PlainEvent ev;
  Tag size{nullptr, "Size", new PopupRectToolSize};
  RectTool tool;
};

// The tool in centre mode with "Step" on and "StepDist" dist.
struct StepFixture : RectFixture {
  explicit StepFixture(int hv, double dist) : RectFixture(RectTool::kModeCentre) {
    *static_cast<Tag&>(step).IntM() = 1;
    static_cast<DblCell*>(stepDist.GetM())->value = dist;
    tool.SetStep(step);
    tool.SetStepDist(stepDist);
    tool.SetTagInt(CsTool::kOrientHV, hv);
  }
  Tag step{nullptr, "Step", new IntCell};
  Tag stepDist{nullptr, "StepDist", new DblCell};
};


// A library of one valid shape of the given size.
class OneShape : public BShapeLibrary {
 public:
  explicit OneShape(const Vec3<double>& s) : size(s) {}
  int FileCount() const override { return 1; }
  OldLibFile* ShapeMP() override { return &shape; }
  Vec3<double> ShapeSize() override { return size; }
  StandInLibFile shape;
  Vec3<double> size;
};

