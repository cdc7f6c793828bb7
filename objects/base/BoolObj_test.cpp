/*
 * Checks BoolObj from its default state to a real cut through a cube. The early tests need no
 * options root and read the mode directly; the linking tests create one through OptGuard, so that
 * a mode can travel from one object to the next. Mouse tests replace the tool with one that
 * returns a chosen result, and the write-back tests use FakeElements, which records the calls made
 * on the target. The last test rebuilds the resulting solid from those records and compares its
 * volume.
 */
#include "objects/base/BoolObj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/Tag.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "options/Opt.h"
#include "options/sets/objects/base/BoolObjOpt.h"
#include "tools/framework/BTool.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Wrap.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;

// Wraps a test's local object in an observer; the object stays on the stack and must outlive the
// node that refers to it.
SSlave<GObj> See(GObj& o) {
  SSlave<GObj> s;
  s = &o;
  return s;
}

Tag& ModeTag(BoolObj& o) { return *static_cast<Tag*>(o.BoolOpt()->TagAt(BoolObj::kBoolMode)); }

// The options root for one test.
struct OptGuard {
  OptGuard() { g_opt = new Opt; }
  ~OptGuard() { g_opt.ResetObj(); }
};

TEST(BoolObj, NewObjectIsOffAndReduces) {
  BoolObj o;
  EXPECT_STREQ(o.CellName(), "BoolObj");
  EXPECT_EQ(o.BaseCellSKey(), GObj::kCellSKey);
  EXPECT_EQ(BoolObj::StatTagFind("BoolOpt"), 2);
  // 1045 for its own field, the object base's 861 for the others.
  struct {
    const char* name;
    int index, id;
  } names[] = {{"BoolOpt", 2, 1045}, {"UV", 1, 861}, {"SetSuggest", 0, 861}, {"Nope", -1, 861}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.name);
    // A start value that no case expects, so a lookup that fails to set the id is noticed.
    int id = -7;
    EXPECT_EQ(BoolObj::StatTagFind1045(n.name, id), n.index);
    EXPECT_EQ(id, n.id);
  }
  EXPECT_EQ(o.BoolMode(), 0);
  EXPECT_EQ(o.Reduce(), 1);
  EXPECT_TRUE(o.IsBuild());
  EXPECT_FALSE(o.IsModify());
  EXPECT_FALSE(o.IsLinkMe());
  EXPECT_FALSE(o.IsSuggestNecessary());
  EXPECT_STREQ(o.SuggestNoteB(), "Or disable Boolean Mode!");
  EXPECT_EQ(o.elements, &o.hostElements);
  // Without options no parent is suggested.
  EXPECT_EQ(o.CalcSuggestSelMethod(), 0);
}

TEST(BoolObj, EveryModeButOffMakesAModifier) {
  for (int mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    BoolObj o;
    o.SetBoolModeDirt(mode);
    EXPECT_TRUE(ModeTag(o).IsDirty());
    EXPECT_FALSE(o.IsBuild());
    EXPECT_TRUE(o.IsModify());
    EXPECT_TRUE(o.IsLinkMe());
    EXPECT_TRUE(o.IsSuggestNecessary());
    // Restoring the defaults must undo the mode set above, turning the modifier back into a
    // building object.
    o.BoolOptDefault();
    EXPECT_EQ(o.BoolMode(), 0);
    EXPECT_TRUE(o.IsBuild());
  }
}

TEST(BoolObj, ParentMustBuildGeometryOfItsOwn) {
  LwScene scene;
  SSlave<Wrap> none;
  BoolObj self;
  EXPECT_TRUE(self.IsSuggestValid(none));

  Wrap empty(scene);
  SSlave<Wrap> emptyNode;
  emptyNode = &empty;
  EXPECT_FALSE(self.IsSuggestValid(emptyNode));

  // Only mode 0 builds geometry of its own, so a parent that is itself a modifier is refused in
  // modes 1, 2 and 3.
  for (int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    BoolObj parent;
    parent.SetBoolModeDirt(mode);
    Wrap node(scene, See(parent));
    SSlave<Wrap> candidate;
    candidate = &node;
    EXPECT_EQ(self.IsSuggestValid(candidate), mode == 0);
  }

  // A node whose object is gone counts as no node.
  SSlave<Wrap> gone;
  {
    Wrap temp(scene);
    // The node dies at the end of this block, which leaves the observer empty. That is accepted,
    // unlike the living node without an object above.
    gone = &temp;
  }
  EXPECT_TRUE(self.IsSuggestValid(gone));
}

// Answers a fixed mouse result.
class ClickTool : public BTool {
 public:
  e_MouseResult MouseDown(BEvent&, Scene&) override { return result; }
  e_MouseResult MouseUp(BEvent&, Scene&) override { return result; }
  e_MouseResult MouseMove(BEvent&, Scene&) override { return result; }
  e_MouseResult MouseHover(BEvent&) override { return result; }
  void Reset() override {}
  void Draw(Viewport&, bool, bool) override {}
  bool CalcToolCSys(CSys<double>&) override { return false; }
  bool IsPhased() override { return false; }
  bool CalcVptBoxDefer(BBox2D<double>&, const Viewport&) override { return false; }
  // The handlers with a mouse result all return this value, so the test does not depend on which
  // one the base picks for the event.
  e_MouseResult result = static_cast<e_MouseResult>(0);
};

// Supplies its own tool, so the base's mouse handling gets its result from ClickTool.
class ToolBoolObj : public BoolObj {
 public:
  bool IsTool() const override { return true; }
  const BTool* Tool() const override { return &tool; }
  BTool* ToolM() override { return &tool; }
  ClickTool tool;
};

TEST(BoolObj, FirstClickWithoutParentFallsBackToOff) {
  struct Case {
    int result;
    bool focus, suggested;
    int modeAfter;
  };
  const Case cases[] = {
      {7, false, false, 0},  // no focus at all
      {7, true, false, 0},   // a focus without suggested parent
      {7, true, true, 3},    // a parent is suggested: the mode stays
      {8, false, false, 3},  // not the first click
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.result << " " << c.focus << " " << c.suggested);
    LwScene scene;
    Wrap parentNode(scene);
    if (c.focus) {
      scene.focus = new Focus(0);
      if (c.suggested) scene.focus.Obj()->suggested = &parentNode;
    }
    ToolBoolObj o;
    o.SetBoolModeDirt(3);
    o.Refresh();
    // Setting mode 3 marked the field as changed. The mark is cleared here, so that a mark found
    // after the click can only come from the fallback. BoolObj's own Refresh is empty and would
    // not clear it.
    ModeTag(o).Refresh();
    ASSERT_FALSE(ModeTag(o).IsDirty());
    o.tool.result = static_cast<e_MouseResult>(c.result);
    scene.event.phase = 0;
    EXPECT_EQ(o.Mouse(scene), c.result);
    EXPECT_EQ(o.BoolMode(), c.modeAfter);
    // The field is marked exactly in the cases that fell back to 0; where mode 3 stays, nothing
    // was written.
    EXPECT_EQ(ModeTag(o).IsDirty(), c.modeAfter == 0);
  }
}

TEST(BoolObj, ModeChosenInOneObjectReachesTheOptionAndTheNextObject) {
  OptGuard opts;
  BoolObj first;
  first.IniObj();
  EXPECT_TRUE(first.initialised);
  first.FocusOptTags();
  first.Refresh();
  ModeTag(first).Refresh();
  *ModeTag(first).IntDirt() = 2;
  g_opt.Obj()->Refresh();

  BoolObj next;
  // A new object still has mode 0 before IniObj and 2 after it, which shows that the link brings
  // the value and not the constructor.
  EXPECT_EQ(next.BoolMode(), 0);
  next.IniObj();
  EXPECT_EQ(next.BoolMode(), 2);
  EXPECT_TRUE(next.IsModify());
}

class PanelBoolObj : public BoolObj {
 public:
  NumPanel* PanelM() override { return &panel; }
  RecordingPanel panel;
};

TEST(BoolObj, IniObjGivesAPanelTheAutoParentOptionAsRoot) {
  OptGuard opts;
  int serial = 0;
  Tag& autoParent = *static_cast<Tag*>(g_opt.Obj()->TagAt(Opt::StatTagFind980("BoolAutoParent", serial)));
  auto& mode = *static_cast<Tag*>(static_cast<HCell*>(autoParent.GetM())->TagAt(0));
  *mode.IntM() = 2;
  PanelBoolObj o;
  o.IniObj();
  ASSERT_EQ(o.panel.roots.count, 1);
  EXPECT_EQ(o.panel.roots.items[0]->root.Obj(), autoParent.GetM());
  EXPECT_EQ(o.CalcSuggestSelMethod(), 2);
  // Without a panel there is nothing to add to.
  BoolObj plain;
  plain.IniObj();
  EXPECT_TRUE(plain.initialised);
}

TEST(BoolObj, PanelDeclaresTheBooleanGroupOnly) {
  RecordingPanel panel;
  s_PanGenHelper gen;
  gen.parent = &panel;
  BoolObj::AddPanel(panel, gen);
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"Group  Boolean 01"}));
}

// A square in the object's own polygon set.
void AddSquare(GObj& o) {
  Polys& p = *o.polys;
  int c[4];
  const V3 pts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int k = 0; k < 4; ++k) c[k] = p.pnts.AddNewPoint(pts[k], 4);
  p.pols.items = MoveItemToCont(p.pols.items, p.pols.count, p.pols.capacity, new Pol(p.pnts, c, 4), 1);
}

class FlatBoolObj : public BoolObj {
 public:
  bool Is2d() const override { return true; }
};

TEST(BoolObj, ModeOffWritesThePolygonsPlainlyIntoTheTarget) {
  LwScene scene;
  FakeElements targetElems;
  GObj target(targetElems);
  Wrap targetNode(scene, See(target));
  ASSERT_EQ(targetNode.Kind(), Wrap::kKindGObj);

  BoolObj o;
  AddSquare(o);
  o.WriteModifier(targetNode, 1e-6);
  // The object has no node and the target's node is given no placement, so both frame changes
  // leave the corners as they were entered.
  ASSERT_EQ(targetElems.calls.size(), 2u);
  EXPECT_EQ(targetElems.calls[0].kind, 'P');
  ASSERT_EQ(targetElems.calls[0].items.size(), 1u);
  EXPECT_EQ(targetElems.calls[0].items[0], (std::vector<V3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  EXPECT_EQ(targetElems.calls[1].kind, 'S');
  // The object's own geometry stays as it was.
  EXPECT_EQ(o.polys->pols.count, 1);
}

TEST(BoolObj, NothingIsWrittenForAFlatObjectOrATargetWithoutObject) {
  LwScene scene;
  FakeElements targetElems;
  GObj target(targetElems);
  Wrap targetNode(scene, See(target));
  FlatBoolObj flat;
  AddSquare(flat);
  flat.WriteModifier(targetNode, 1e-6);
  EXPECT_TRUE(targetElems.calls.empty());

  BoolObj o;
  AddSquare(o);
  // This node states the object kind but holds no object, so it passes the kind test and is
  // stopped by the null check. The node after it has no object and is created without a kind.
  Wrap bare(scene, SSlave<GObj>(), Wrap::kKindGObj);
  o.WriteModifier(bare, 1e-6);
  Wrap other(scene);
  o.WriteModifier(other, 1e-6);
  EXPECT_TRUE(targetElems.calls.empty());
}

// The six outward faces of a box over its corners 0..7 (bit 0: x, bit 1:
// y, bit 2: z of the high side).
constexpr int kBoxFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

// Corner 5 is binary 101, so it takes the high x, the low y and the high z.
V3 Corner(const V3& lo, const V3& hi, int k) {
  return V3{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
}

using Face = std::vector<V3>;

// Splits each face into a fan of triangles from its first corner and adds the signed volumes of
// their tetrahedra with the origin, each six times too large until the final division. In the
// centred unit cube each face gives two triangles of 0.5, so six faces sum to 6 and the result is
// 1. A face that is missing or turned the wrong way changes the sum.
double Volume(const std::vector<Face>& faces) {
  double v = 0;
  for (const Face& f : faces)
    for (std::size_t k = 1; k + 1 < f.size(); ++k) {
      const V3 &a = f[0], &b = f[k], &c = f[k + 1];
      v += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
    }
  return v / 6;
}

// A modifier in "sub" mode bores its box out of the target's cube: the
// host keeps the cube's untouched faces, loses the cut ones and gains the
// pieces, and the whole encloses the cube less the overlap.
TEST(BoolObj, SubModeCutsTheObjectOutOfTheTargetsVolume) {
  LwScene scene;
  FakeElements targetElems;
  const V3 lo{-0.5, -0.5, -0.5}, hi{0.5, 0.5, 0.5};
  std::vector<Face> cube;
  for (int k = 0; k < 8; ++k) targetElems.AddPnt(Corner(lo, hi, k));
  std::vector<std::vector<int>> users(8);
  for (const auto& f : kBoxFaces) {
    const int e = targetElems.AddElem({f[0], f[1], f[2], f[3]}, FakeElements::kFace);
    Face face;
    for (int c : f) {
      users[c].push_back(e);
      face.push_back(Corner(lo, hi, c));
    }
    cube.push_back(face);
  }
  // One list per corner, added in corner order, names the faces that meet there; each corner of
  // the cube has three.
  for (const auto& u : users) targetElems.pntElems.AddList(u.data(), static_cast<int>(u.size()));
  GObj target(targetElems);
  Wrap targetNode(scene, See(target));

  BoolObj o;
  o.SetBoolModeDirt(2);
  Polys& p = *o.polys;
  // The box starts at the cube's centre and sticks out through its high x side, so only the half
  // from x = 0 to 0.5 overlaps.
  const V3 blo{0, -0.25, -0.25}, bhi{1, 0.25, 0.25};
  for (int k = 0; k < 8; ++k) p.pnts.AddNewPoint(Corner(blo, bhi, k), 8);
  for (const auto& f : kBoxFaces)
    p.pols.items = MoveItemToCont(p.pols.items, p.pols.count, p.pols.capacity, new Pol(p.pnts, f, 4), 6);

  o.WriteModifier(targetNode, 1e-6);
  std::vector<bool> gone(6, false);
  std::vector<Face> faces;
  for (const auto& call : targetElems.calls) {
    // Elements 0 to 5 are the cube's original faces; a removal with a higher index concerns a
    // later element and is left out.
    if (call.kind == 'R' && call.elem >= 0 && call.elem < 6) gone[static_cast<std::size_t>(call.elem)] = true;
    if (call.kind == 'P') faces.insert(faces.end(), call.items.begin(), call.items.end());
  }
  ASSERT_FALSE(faces.empty());
  EXPECT_TRUE(gone[5]) << "the x+ face is cut";
  EXPECT_FALSE(gone[4]) << "the x- face is untouched";
  for (std::size_t i = 0; i < 6; ++i)
    if (!gone[i]) faces.push_back(cube[i]);
  // The overlap measures 0.5 in each direction, or 0.125, which leaves 0.875 of the unit cube. The
  // faces summed are the new pieces and the original faces that were not removed.
  EXPECT_NEAR(Volume(faces), 1.0 - 0.5 * 0.5 * 0.5, 1e-9);
}

}  // namespace
