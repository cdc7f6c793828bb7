// The array input: the handles its first click makes, what dragging them
// does to the spacings and the direction, the count buttons and the guides.

#include "tools/clone/ArrayTool.h"

#include <gtest/gtest.h>

#include <cctype>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/UcsBut.h"

namespace {

using V3 = Vec3<double>;

void ExpectNear(const V3& a, const V3& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

void SetSizeHnd(ArrayTool& t, bool on) {
  if (auto* b = dynamic_cast<BoolCell*>(t.TagAt(ArrayTool::kSizeHnd)->GetM())) b->value = on;
}

// Clicks and drags on the ground plane seen from the top, each followed by
// the tool's refresh as the host does; the first click at the origin.
struct ArrayFixture {
  explicit ArrayFixture(bool sizeHnd = true) : top(PAXIS_NZ) { SetSizeHnd(tool, sizeHnd); }
  PlainEvent& At(const V3& p) {
    Aim(ev, top, p, V3(0, 0, -1), p);
    return ev;
  }
  e_MouseResult Click(const V3& p) {
    const e_MouseResult r = tool.MouseDown(At(p), scene);
    tool.Refresh();
    return r;
  }
  e_MouseResult Drag(Hnd* h, const V3& p) {
    tool.activeHnd = h;
    const e_MouseResult r = tool.MouseMove(At(p), scene);
    tool.Refresh();
    return r;
  }
  CSys<double> Cs() {
    CSys<double> cs;
    EXPECT_TRUE(tool.CalcToolCSys(cs));
    return cs;
  }
  LwScene scene;
  ViewOf top;
  PlainEvent ev;
  ArrayTool tool;
  Tag countX{nullptr, "CountX", new IntCell};
  Tag countY{nullptr, "CountY", new IntCell};
  Tag unused{nullptr, "Unused", new IntCell};
};

TEST(ArrayTool, FieldsAndDefaults) {
  ArrayTool tool;
  ASSERT_EQ(tool.TagCount(), 18);
  const char* names[] = {"SizeX", "SizeY", "SizeHnd"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(tool.TagAt(15 + i)->Name().Text(), names[i]);
    EXPECT_EQ(ArrayTool::StatTagFind(names[i]), 15 + i);
  }
  EXPECT_EQ(tool.SizeX(), 0.0);
  EXPECT_EQ(tool.SizeY(), 0.0);
  EXPECT_TRUE(tool.SizeHnd());
  EXPECT_FALSE(tool.IsPivot());
  // The defaults come back after a change.
  SetDblAt(tool, ArrayTool::kSizeX, 3.0);
  SetSizeHnd(tool, false);
  tool.DefaultTags();
  EXPECT_EQ(tool.SizeX(), 0.0);
  EXPECT_TRUE(tool.SizeHnd());
}

TEST(ArrayTool, FirstClickMakesTheHandlesSizeHndAsks) {
  for (bool sizeHnd : {true, false}) {
    SCOPED_TRACE(sizeHnd);
    ArrayFixture f(sizeHnd);
    EXPECT_EQ(f.Click(V3()), MOUSE_CS_FIRST);
    EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 1);
    ASSERT_TRUE(f.tool.IsPivot());
    Hnd* pivot = f.tool.PivotHnd();
    EXPECT_EQ(pivot, f.tool.pivotHnd.Obj());
    EXPECT_EQ(f.tool.activeHnd.Obj(), pivot);
    EXPECT_EQ(static_cast<CsHnd*>(pivot)->flags, ArrayTool::kPivotFlags);
    EXPECT_TRUE(pivot->IsPivot());
    EXPECT_EQ(f.tool.xHnd.Obj() != nullptr, sizeHnd);
    EXPECT_EQ(f.tool.yHnd.Obj() != nullptr, sizeHnd);
    EXPECT_EQ(f.tool.dirHnd.Obj() != nullptr, sizeHnd);
    // Sizes 0: every handle sits on the pivot.
    for (Hnd* h : {f.tool.xHnd.Obj(), f.tool.yHnd.Obj(), f.tool.dirHnd.Obj()}) {
      if (h) ExpectNear(h->pos, pivot->pos);
    }
    if (sizeHnd) {
      EXPECT_EQ(static_cast<CsHnd*>(f.tool.xHnd.Obj())->flags, ArrayTool::kSizeFlags);
      EXPECT_EQ(static_cast<CsHnd*>(f.tool.dirHnd.Obj())->flags, ArrayTool::kDirFlags);
      EXPECT_NE(f.tool.dirHnd->constraint.Obj(), nullptr);
      // The host's handle callback answers the priority + 1.
      V3 pos;
      f.tool.activeHnd = f.tool.xHnd.Obj();
      EXPECT_EQ(f.tool.Handle(f.ev, pos, 0), 3);
      f.tool.activeHnd = pivot;
      EXPECT_EQ(f.tool.Handle(f.ev, pos, 0), 1);
    }

    RecordingViewport vp;
    vp.pixSize = 0.01;
    f.tool.DrawHelpers(vp, true);
    std::vector<std::string> texts;
    for (const auto& t : vp.texts) texts.push_back(t.text);
    for (const auto& t : vp.worldTexts) texts.push_back(t.text);
    // Only the axis labels: no distance, whatever the flag says.
    for (const std::string& t : texts) EXPECT_TRUE(t == "x" || t == "y") << t;
    if (!sizeHnd) {
      EXPECT_EQ(texts.size(), 2u);
      EXPECT_FALSE(vp.lines.empty());  // the two axes
    }
  }
}

TEST(ArrayTool, DragsSetTheSpacingsAndTheDirection) {
  struct Case {
    const char* name;
    int handle;  // 0 X, 1 Y, 2 direction
    V3 to;
    double sizeX, sizeY;
    V3 xAxis;
  } cases[] = {
      {"X behind and off the axis", 0, V3(-2, 1, 0), -2, 0, V3(1, 0, 0)},
      {"X ahead", 0, V3(3, 0, 0), 3, 0, V3(1, 0, 0)},
      {"direction onto +Y", 2, V3(0, 3, 0), 0, 0, V3(0, 1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArrayFixture f;
    f.Click(V3());
    Hnd* h = c.handle == 0 ? f.tool.xHnd.Obj() : c.handle == 1 ? f.tool.yHnd.Obj() : f.tool.dirHnd.Obj();
    EXPECT_EQ(f.Drag(h, c.to), MOUSE_EDIT_DRAG);
    EXPECT_NEAR(f.tool.SizeX(), c.sizeX, 1e-12);
    EXPECT_NEAR(f.tool.SizeY(), c.sizeY, 1e-12);
    const CSys<double> cs = f.Cs();
    ExpectNear(cs.origin, V3());
    ExpectNear(cs.I, c.xAxis);
    // The refresh puts the handles back where the fields say.
    ExpectNear(f.tool.xHnd->pos, cs.origin + cs.I * f.tool.SizeX());
    ExpectNear(f.tool.yHnd->pos, cs.origin + cs.J * f.tool.SizeY());
    ExpectNear(f.tool.dirHnd->pos, cs.origin + cs.I * (f.tool.SizeX() * 0.5));
  }

  // Y keeps only the component along the tool's Y axis; a turn carries the
  // set spacing onto the new X axis.
  ArrayFixture f;
  f.Click(V3());
  const CSys<double> cs = f.Cs();
  f.Drag(f.tool.yHnd.Obj(), V3(1, 2, 0));
  EXPECT_NEAR(f.tool.SizeY(), V3(1, 2, 0).Dot(cs.J), 1e-12);
  EXPECT_NEAR(std::abs(f.tool.SizeY()), 2.0, 1e-12);
  f.Drag(f.tool.xHnd.Obj(), V3(4, 0, 0));
  f.Drag(f.tool.dirHnd.Obj(), V3(0, 3, 0));
  EXPECT_NEAR(f.tool.SizeX(), 4.0, 1e-12);
  ExpectNear(f.tool.xHnd->pos, V3(0, 4, 0));
  ExpectNear(f.tool.dirHnd->pos, V3(0, 2, 0));
  // A drag with no handle active still answers 9.
  f.tool.activeHnd = static_cast<Hnd*>(nullptr);
  EXPECT_EQ(f.tool.MouseMove(f.At(V3(5, 5, 0)), f.scene), MOUSE_EDIT_DRAG);
}

// A click on the middle of a button's frame, seen from the top.
PlainEvent& OnButton(ArrayFixture& f, UcsBut& b) {
  VectorArray<V3, double> frame;
  EXPECT_TRUE(b.GenerateFrame(frame, f.top));
  const V3 mid = (frame[0] + frame[2]) * 0.5;
  return f.At(mid);
}

TEST(ArrayTool, CountButtons) {
  ArrayFixture f;
  f.tool.IniHandlesButtons(f.countX, f.countY, f.unused);
  f.tool.IniHandlesButtons(f.countX, f.countY, f.unused);
  EXPECT_EQ(f.tool.toolButtons.buttons.count, 4);
  for (UcsBut* b : {f.tool.countXDecr.Obj(), f.tool.countXIncr.Obj(), f.tool.countYDecr.Obj(),
                    f.tool.countYIncr.Obj()}) {
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->shown);
  }
  // Row first: the table's (column, row) cells.
  EXPECT_EQ(f.tool.countXDecr->column, -1);
  EXPECT_EQ(f.tool.countXDecr->row, 0);
  EXPECT_EQ(f.tool.countYIncr->column, 0);
  EXPECT_EQ(f.tool.countYIncr->row, -1);
  EXPECT_EQ(f.tool.countXIncr->type, BUTTYPE_INCR);
  EXPECT_EQ(f.tool.countYDecr->type, BUTTYPE_DECR);

  f.Click(V3());
  f.Drag(f.tool.xHnd.Obj(), V3(3, 0, 0));
  f.Drag(f.tool.yHnd.Obj(), V3(0, -2, 0));
  // The buttons hang at the size handles.
  EXPECT_EQ(f.tool.countXDecr->handle.Obj(), f.tool.xHnd.Obj());
  EXPECT_EQ(f.tool.countYIncr->handle.Obj(), f.tool.yHnd.Obj());

  struct Case {
    UcsBut* button;
    Tag* tag;
    int before, after;
  } cases[] = {
      {f.tool.countXDecr.Obj(), &f.countX, 0, 1},  // never below 1, even from 0
      {f.tool.countXDecr.Obj(), &f.countX, 3, 2},
      {f.tool.countXIncr.Obj(), &f.countX, 2, 3},
      {f.tool.countYDecr.Obj(), &f.countY, 1, 1},
      {f.tool.countYIncr.Obj(), &f.countY, 5, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    *c.tag->IntM() = c.before;
    f.tool.MouseDown(OnButton(f, *c.button), f.scene);
    EXPECT_EQ(c.tag->Int(), c.after);
  }

  // Reset drops the handles, keeps the buttons.
  f.tool.Reset();
  EXPECT_FALSE(f.tool.IsPhased());
  EXPECT_FALSE(f.tool.IsPivot());
  EXPECT_EQ(f.tool.xHnd.Obj(), nullptr);
  EXPECT_EQ(f.tool.dirHnd.Obj(), nullptr);
  EXPECT_EQ(f.tool.hnds.count, 0);
  EXPECT_EQ(f.tool.toolButtons.buttons.count, 4);
  EXPECT_NE(f.tool.countXDecr.Obj(), nullptr);
  // A new first click starts over.
  f.Click(V3(1, 1, 0));
  ASSERT_TRUE(f.tool.IsPivot());
  ExpectNear(f.tool.PivotHnd()->pos, V3(1, 1, 0));
}

TEST(ArrayTool, GuidesWithSizeHandles) {
  ArrayFixture f;
  RecordingViewport before;
  f.tool.DrawHelpers(before, true);
  EXPECT_TRUE(before.lines.empty());  // nothing before the first click
  f.Click(V3());
  f.Drag(f.tool.xHnd.Obj(), V3(2, 0, 0));
  f.Drag(f.tool.yHnd.Obj(), V3(0, -1, 0));
  RecordingViewport vp;
  vp.pixSize = 0.01;
  f.tool.DrawHelpers(vp, false);
  ASSERT_EQ(vp.lines.size(), 2u);
  ExpectNear(vp.lines[0].a, V3());
  ExpectNear(vp.lines[0].b, f.tool.xHnd->pos);
  EXPECT_EQ(vp.lines[0].col, 0);
  ASSERT_EQ(vp.worldTexts.size(), 2u);
  EXPECT_EQ(vp.worldTexts[0].text, "x");
  EXPECT_FALSE(vp.worldTexts[0].up);
  EXPECT_EQ(vp.worldTexts[1].text, "y");
  EXPECT_TRUE(vp.worldTexts[1].up);
  EXPECT_TRUE(vp.texts.empty());
  // The flag adds the two distances.
  RecordingViewport dims;
  dims.pixSize = 0.01;
  f.tool.DrawHelpers(dims, true);
  EXPECT_GT(dims.texts.size() + dims.worldTexts.size(), 2u);
}

}  // namespace
