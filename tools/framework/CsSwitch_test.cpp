// The area and clone switches of the construction-plane tools.

#include <gtest/gtest.h>

#include "cells/FieldTable.h"
#include "cells/Synapser.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/UcsBut.h"
#include "tools/framework/Wrap.h"
#include "tools/framework/WrapPick_testutil.h"

namespace {

// An object holding the owner's tags the area switch links to.
class Owner : public HCell {
  // The declared table is defined below the class as kOwnerFields, in which index 0 is "LimitPol"
  // and index 1 "LimitObj"; the tests pass these bare indices to Field and TagAt.
  ZARVO_CELL_FIELDS()

 public:
  Owner() { AllocTagsOf(kFields); }
  // The cast is unchecked, so i has to be 0 or 1, the two plain integer fields of the table.
  Tag& Field(int i) { return *static_cast<Tag*>(TagAt(i)); }
};

constexpr FieldDesc kOwnerFields[] = {IntField("LimitPol", 0), IntField("LimitObj", 0)};
constinit const FieldTable Owner::kFields{nullptr, kOwnerFields};

// The tool comes from the base, so it is built before the fold and the owner and destroyed after
// them, although it is linked to both.
struct AreaFixture : PlaneToolFixture {
  AreaFixture() {
    Ucs& u = *tool.WorkUcs();
    // The pick names polygon 0 of the fold. IsPick holds only through it, and the second test
    // takes it away again to see the switch fall silent.
    u.SetObjPick(fold.obj, PolPick<double>(0, 0, -1, -1, GeomPick<double>::kUnsetT));
    area = tool.Area();
    area->SetPol(owner.Field(0));
    area->SetObj(owner.Field(1));
  }
  Fold fold;
  Owner owner;
  CsArea* area = nullptr;
};

TEST(CsArea, ObjWinsWhenBothRestrictionsAreOn) {
  AreaFixture f;
  ASSERT_NE(f.area, nullptr);
  EXPECT_EQ(f.area->Tool(), &f.tool);
  SetIntAt(*f.area, CsArea::kEnabled, 1);
  SetIntAt(f.owner, 0, 1);
  SetIntAt(f.owner, 1, 1);
  EXPECT_TRUE(f.area->IsPick());
  EXPECT_TRUE(f.area->IsPolVal());
  // Until a refresh both restrictions may stand side by side, and the polygon still counts. The
  // refresh settles the conflict by writing to the owner: the pair 1, 1 becomes 0, 1.
  f.area->Dirty();
  f.area->Refresh();
  EXPECT_EQ(TagIntOf(f.owner.TagAt(0)), 0);
  EXPECT_EQ(TagIntOf(f.owner.TagAt(1)), 1);
  EXPECT_FALSE(f.area->IsPolVal());
  EXPECT_TRUE(f.area->IsObjVal());
  ASSERT_NE(f.area->butPol.Obj(), nullptr);
  ASSERT_NE(f.area->butObj.Obj(), nullptr);
  EXPECT_TRUE(f.area->butPol->shown);
  EXPECT_TRUE(f.area->butObj->shown);
  EXPECT_EQ(f.tool.toolButtons.buttons.count, 2);
}

TEST(CsArea, OffOrWithoutAPickedPolygonNothingHoldsAndTheButtonsHide) {
  AreaFixture f;
  SetIntAt(*f.area, CsArea::kEnabled, 1);
  SetIntAt(f.owner, 0, 1);
  f.area->Dirty();
  f.area->Refresh();
  ASSERT_NE(f.area->butPol.Obj(), nullptr);
  // Switching off acts at once on IsPolVal, though the owner's value is still 1. The button
  // follows only at the refresh, where it is hidden and not dropped, so butPol can still be
  // followed.
  SetIntAt(*f.area, CsArea::kEnabled, 0);
  EXPECT_FALSE(f.area->IsPolVal());
  f.area->Dirty();
  f.area->Refresh();
  EXPECT_FALSE(f.area->butPol->shown);
  SetIntAt(*f.area, CsArea::kEnabled, 1);
  f.tool.WorkUcs()->pick.ResetObj();  // the plane rests on no polygon
  EXPECT_FALSE(f.area->IsPick());
  EXPECT_FALSE(f.area->IsPolVal());
  f.area->Dirty();
  f.area->Refresh();
  EXPECT_FALSE(f.area->butPol->shown);
  EXPECT_EQ(TagIntOf(f.owner.TagAt(0)), 1);  // hiding changes no value
}

TEST(CsArea, RelinkingLeavesThePreviousPartnerList) {
  AreaFixture f;
  Owner other;
  f.area->SetPol(other.Field(0));
  SetIntAt(*f.area, CsArea::kEnabled, 1);
  // Only the new owner's field is set, the old one's is still 0, so a true IsPolVal shows that the
  // value is read through the new link.
  SetIntAt(other, 0, 1);
  EXPECT_TRUE(f.area->IsPolVal());
  ASSERT_NE(f.owner.Field(0).SynapserP(), nullptr);
  SSlave<Cell> pol;
  pol = f.area->TagAt(CsArea::kPol);
  // The old tag keeps its partner list and loses just this entry. An entry left behind would let
  // changes of the old tag go on reaching the switch.
  EXPECT_FALSE(f.owner.Field(0).SynapserP()->Find(pol));
}

TEST(CsCloned, CountStaysAtLeastOneAndCountsOnlyWhileCloning) {
  PlaneToolFixture f;
  CsCloned& c = *f.tool.Clone();
  EXPECT_EQ(c.Tool(), &f.tool);
  EXPECT_EQ(TagIntOf(c.TagAt(CsCloned::kCount)), 1);
  SetIntAt(c, CsCloned::kEnabled, 1);
  // A count below one is lifted by the refresh, here from -3 to 1.
  SetIntAt(c, CsCloned::kCount, -3);
  c.TagAt(CsCloned::kCount)->Dirty();
  c.Refresh();
  EXPECT_EQ(TagIntOf(c.TagAt(CsCloned::kCount)), 1);
  // "Enabled" alone is not cloning: the count is 1, yet CalcCloneCount gives 0 until kCloned is
  // set as well, after which a count of 3 is reported as 3.
  EXPECT_FALSE(c.IsCloning());
  EXPECT_EQ(c.CalcCloneCount(), 0);
  SetIntAt(c, CsCloned::kCloned, 1);
  SetIntAt(c, CsCloned::kCount, 3);
  EXPECT_EQ(c.CalcCloneCount(), 3);
}

TEST(CsCloned, TheMinusButtonKeepsOneAndThePlusButtonAdds) {
  PlaneToolFixture f;
  CsCloned& c = *f.tool.Clone();
  SetIntAt(c, CsCloned::kEnabled, 1);
  SetIntAt(c, CsCloned::kCloned, 1);
  c.TagAt(CsCloned::kCloned)->Dirty();
  c.Refresh();
  ASSERT_NE(c.butMinus.Obj(), nullptr);
  ASSERT_NE(c.butPlus.Obj(), nullptr);
  EXPECT_TRUE(c.butMinus->shown);
  EXPECT_EQ(c.butMinus->type, BUTTYPE_DECR);
  EXPECT_EQ(c.butPlus->type, BUTTYPE_INCR);
  EXPECT_EQ(c.butMinus->tag.Obj(), c.TagAt(CsCloned::kCount));
  // Clicked at the middle of each button in the top view, on a plane taken
  // in that view.
  f.tool.WorkUcs()->csys.AllocPAxisLeft(static_cast<e_PAxis>(2));
  ViewOf top(2);
  // No handle is placed in this test, so the box that CsTool::Refresh would gather from the
  // handles is given by hand as the unit square.
  f.tool.buttonBox.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(1, 1));
  VectorArray<Vec3<double>, double> frame;
  ASSERT_TRUE(c.butMinus->GenerateFrame(frame, top));
  // Corners 0 and 2 of the frame lie opposite each other, so their mean is the button's centre.
  Vec3<double> mid = (frame.items[0] + frame.items[2]) * 0.5;
  PlainEvent ev;
  Aim(ev, top, Vec3<double>(mid.x, mid.y, 5), Vec3<double>(0, 0, -1), mid);
  ASSERT_TRUE(c.butMinus->MouseDown(ev));
  // The minus button takes the click, as MouseDown returns true, but a count of 1 stays 1; the
  // plus button then leads from 1 to 2.
  EXPECT_EQ(TagIntOf(c.TagAt(CsCloned::kCount)), 1);
  ASSERT_TRUE(c.butPlus->GenerateFrame(frame, top));
  mid = (frame.items[0] + frame.items[2]) * 0.5;
  Aim(ev, top, Vec3<double>(mid.x, mid.y, 5), Vec3<double>(0, 0, -1), mid);
  ASSERT_TRUE(c.butPlus->MouseDown(ev));
  EXPECT_EQ(TagIntOf(c.TagAt(CsCloned::kCount)), 2);
}

TEST(CsCloned, DisabledCloningMakesNoButtons) {
  PlaneToolFixture f;
  CsCloned& c = *f.tool.Clone();
  // kEnabled keeps its default of 0, so the clone state alone brings up no buttons: they are not
  // even created, unlike the hidden ones of the area switch.
  SetIntAt(c, CsCloned::kCloned, 1);
  c.TagAt(CsCloned::kCloned)->Dirty();
  c.Refresh();
  EXPECT_EQ(c.butMinus.Obj(), nullptr);
  EXPECT_EQ(f.tool.toolButtons.buttons.count, 0);
}

}  // namespace
