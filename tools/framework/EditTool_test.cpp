// Strokes, zones and values of the edit tool base, with a zone kind that
// holds curve items and a snap object that answers a fixed list of picks.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/BoundValue_testutil.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/framework/ValType.h"
#include "tools/snap/Snap.h"

namespace {

// A zone of curve items (a pick's ItemI), with verdicts on other items set
// by the test, an optional value handle and a sketch colour.
class ItemZone : public Zone {
 public:
  // The handle sits at (item, 0, 0) and is bound to the caller's value and type. The zone owns the
  // handle through hnd, while AddHnd makes it known to the tool. Without a value there is no
  // handle at all.
  ItemZone(EditTool& t, int item, tools_test::Bound* value) : Zone(t) {
    items.push_back(item);
    if (value) {
      hnd = std::make_unique<Hnd>(Vec3<double>(item, 0, 0), *value->value, *value->type);
      AddHnd(*hnd);
    }
  }
  // Answers with the number of items left, or -1 for an item the zone does not hold. The two must
  // stay apart: 0 says the last pick has gone, after which the tool deletes the zone.
  int RemPick(const GeomPick<double>& pick) override {
    auto it = std::find(items.begin(), items.end(), pick.ItemI());
    if (it == items.end()) return -1;
    items.erase(it);
    return static_cast<int>(items.size());
  }
  // Membership comes before the table, so a verdict set for an item the zone already holds has no
  // effect. An item found in neither place is free.
  e_PickUsability CalcPickUsability(const GeomPick<double>& pick, e_Bool&) override {
    if (std::find(items.begin(), items.end(), pick.ItemI()) != items.end()) return PickUsability_InZone;
    auto v = verdicts.find(pick.ItemI());
    return v == verdicts.end() ? PickUsability_Free : v->second;
  }
  int CalcSketchColor() const override { return color; }
  // Item i gives the point (i, 2i, 0), so box results can be worked out by hand: items 1 and 3
  // span (1, 2, 0) to (3, 6, 0).
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override {
    for (int i : items) out.Add(Vec3<double>(i, 2.0 * i, 0), 4);
    return true;
  }
  // Exactly one line for each call, which lets a test count the zones drawn by counting recorded
  // lines.
  void Draw(Viewport& vp, f_DrawZoneFlag, int index) override {
    vp.DRAW_LINE(Vec3<double>(index, 0, 0), Vec3<double>(index, 1, 0), 1);
  }

  std::vector<int> items;
  std::map<int, e_PickUsability> verdicts;
  std::unique_ptr<Hnd> hnd;
  int color = -1;
};

// The snapping object: the picks "under the cursor" are curve items.
class ListSnap : public Snap {
 public:
  bool PickGeom(Container<GeomPick<double>>& out, f_SnapMask mask, const BEvent&) override {
    lastMask = mask;
    for (int i : under) Append(out, i);
    return !under.empty();
  }
  // Counts its calls, unlike PickGeom, so that a test can tell which of the two ways of picking a
  // click went through.
  bool PickGeomAll(Container<GeomPick<double>>& out, f_SnapMask mask, BEvent&) override {
    lastMask = mask;
    ++allCalls;
    for (int i : under) Append(out, i);
    return !under.empty();
  }
  static void Append(Container<GeomPick<double>>& out, int item) {
    out.items = MoveItemToCont(out.items, out.count, out.capacity,
                               static_cast<GeomPick<double>*>(new CurPick<double>(item, 0, -1, CurPick<double>::kUnsetT)), 4);
  }
  std::vector<int> under;
  // Starts at a value no test expects, so reading 0x10 later proves that a pick call handed the
  // mask over.
  f_SnapMask lastMask = -1;
  int allCalls = 0;
};

// Every free pick becomes a zone of its own; zones get a value handle when
// the tool is given value storage.
class ItemTool : public EditTool {
 public:
  explicit ItemTool(Snap& s) : EditTool(s) {}
  // The value is made before the zone because the zone's handle is bound to it on construction.
  // Each Bound has its own heap allocation, so its address holds when the vector grows. The result
  // is the index of the new zone, the last one.
  int AddPickToZones(const GeomPick<double>& pick, e_Bool&, int count) override {
    tools_test::Bound* value = nullptr;
    if (withValues) {
      values.push_back(std::make_unique<tools_test::Bound>(0.0));
      values.back()->SetType(ValType::kDistance);
      value = values.back().get();
    }
    auto* z = new ItemZone(*this, pick.ItemI(), value);
    zones.items = MoveItemToCont(zones.items, zones.count, zones.capacity, static_cast<Zone*>(z), count);
    return zones.count - 1;
  }
  f_SnapMask PickMask() override { return 0x10; }
  // The cast is unchecked: it relies on zones being filled by AddPickToZones above, and i must be
  // below zones.count.
  ItemZone& Z(int i) { return *static_cast<ItemZone*>(zones.items[i]); }
  // Flattens the zones in order, so the result shows items and their sequence but not where one
  // zone ends and the next begins.
  std::vector<int> ZoneItems() {
    std::vector<int> out;
    for (int i = 0; i < zones.count; ++i)
      for (int k : Z(i).items) out.push_back(k);
    return out;
  }

  bool withValues = false;
  // Indexed by order of creation. Entries stay when a zone is deleted, so the indexes match those
  // of the zones only until a removal.
  std::vector<std::unique_ptr<tools_test::Bound>> values;
};

Container<GeomPick<double>> Picks(std::initializer_list<int> items) {
  Container<GeomPick<double>> out;
  for (int i : items) ListSnap::Append(out, i);
  return out;
}

// snap is declared before tool because tool is constructed on it, and is therefore also destroyed
// after it.
struct EditToolFixture : ::testing::Test {
  ListSnap snap;
  ItemTool tool{snap};
  LwScene scene;
  PlainEvent ev;

  // Goes straight to the pick processing, past mouse and snap. Resetting to Undecided makes every
  // item a batch that decides for itself, so an item listed twice would be added and then removed
  // again. Idle at the end leaves no stroke running.
  void MakeZones(std::initializer_list<int> items) {
    for (int i : items) {
      tool.strokeMode = ZoneStroke_Undecided;
      tool.ProcessingPicksToZones(Picks({i}));
    }
    tool.strokeMode = ZoneStroke_Idle;
  }
  // Flags are overwritten on each call, so a modifier from an earlier step does not linger unless
  // it is passed again.
  e_MouseResult Down(std::vector<int> under, std::uint32_t flags = 0) {
    snap.under = std::move(under);
    ev.flags = flags;
    return tool.MouseDown(ev, scene);
  }
  e_MouseResult Move(std::vector<int> under, std::uint32_t flags = 0) {
    snap.under = std::move(under);
    ev.flags = flags;
    return tool.MouseMove(ev, scene);
  }
};

using EditToolStroke = EditToolFixture;

TEST_F(EditToolStroke, FirstBatchPartlyFreeAddsAndTheStrokeKeepsAdding) {
  MakeZones({1});
  // One free pick, 2, is enough to make this an adding stroke. Item 1 is already zoned and simply
  // stays where it is.
  EXPECT_EQ(Down({1, 2}), MOUSE_CS_FIRST);
  EXPECT_EQ(tool.strokeMode, ZoneStroke_Add);
  EXPECT_EQ(tool.ZoneItems(), (std::vector<int>{1, 2}));
  // Dragging over zoned and free items adds the free ones only.
  EXPECT_EQ(Move({2, 3}), MOUSE_EDIT_DRAG);
  EXPECT_EQ(tool.ZoneItems(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(tool.IsPhased());
  // The release ends the stroke: the mode returns to idle and the tool no longer observes the
  // event.
  EXPECT_EQ(tool.MouseUp(ev, scene), MOUSE_EDIT_UP);
  EXPECT_EQ(tool.strokeMode, ZoneStroke_Idle);
  EXPECT_EQ(tool.strokeEvent.Obj(), nullptr);
}

TEST_F(EditToolStroke, FirstBatchFullyZonedRemovesAndKeepsRemovingOverFreeGeometry) {
  MakeZones({1, 2, 3});
  // The only pick is zoned, so the batch has nothing to add and the stroke removes. Zone 2 loses
  // its single item and disappears.
  Down({2});
  EXPECT_EQ(tool.strokeMode, ZoneStroke_Remove);
  EXPECT_EQ(tool.ZoneItems(), (std::vector<int>{1, 3}));
  Move({7, 3});  // 7 is free: a removing stroke never adds it
  EXPECT_EQ(tool.strokeMode, ZoneStroke_Remove);
  EXPECT_EQ(tool.ZoneItems(), (std::vector<int>{1}));
  // A new stroke decides afresh.
  tool.MouseUp(ev, scene);
  // Item 7, passed over by the removing stroke, is now the deciding pick and gets a zone at the
  // end of the list.
  Down({7});
  EXPECT_EQ(tool.ZoneItems(), (std::vector<int>{1, 7}));
}

TEST_F(EditToolStroke, OnlyUnusablePicksMakeARemoveStrokeThatRemovesNothing) {
  MakeZones({1});
  tool.Z(0).verdicts[5] = PickUsability_Unusable;
  tool.Z(0).verdicts[6] = PickUsability_Unusable;
  // Both picks are claimed though no zone holds them. With no free pick in the batch the mode
  // becomes Remove, but there is no zone index to remove from.
  Down({5, 6});
  EXPECT_EQ(tool.strokeMode, ZoneStroke_Remove);
  EXPECT_EQ(tool.ZoneItems(), (std::vector<int>{1}));
}

TEST_F(EditToolStroke, ConstrainedClickPicksEverythingConnectedWithTheMask) {
  Down({4}, BEvent::kFlagConstrain);
  EXPECT_EQ(snap.allCalls, 1);
  // The mask is the one ItemTool::PickMask returns, handed on unchanged.
  EXPECT_EQ(snap.lastMask, 0x10);
  EXPECT_EQ(tool.ZoneItems(), (std::vector<int>{4}));
}

TEST_F(EditToolStroke, EmptySpaceDoesNothingAndAToolWithoutObjectPicksNothing) {
  Down({});
  // The stroke has begun, but no pick has settled it as adding or removing.
  EXPECT_EQ(tool.strokeMode, ZoneStroke_Undecided);
  EXPECT_EQ(tool.zones.count, 0);
  EditTool bare;
  bare.MouseDown(ev, scene);
  EXPECT_EQ(bare.zones.count, 0);
  EXPECT_FALSE(bare.IsPhased());
}

TEST_F(EditToolStroke, RemovingAZonesLastPickDeletesItAndLaterZonesMoveDown) {
  // Has to be set before the zones are made, since AddPickToZones reads it for each new zone.
  tool.withValues = true;
  MakeZones({1, 2, 3});
  ASSERT_EQ(tool.hnds.count, 3);
  // Kept by address, because the zone at index 2 moves to index 1 once the middle one is deleted.
  Hnd* third = tool.Z(2).hnd.get();
  tool.strokeMode = ZoneStroke_Undecided;
  tool.ProcessingPicksToZones(Picks({2}));
  ASSERT_EQ(tool.zones.count, 2);
  EXPECT_EQ(tool.Z(0).items, std::vector<int>{1});
  EXPECT_EQ(tool.Z(1).items, std::vector<int>{3});
  // The deleted zone's handle observer is gone from the tool's list, the
  // others keep their order.
  ASSERT_EQ(tool.hnds.count, 2);
  EXPECT_EQ(tool.hnds.items[1]->Obj(), third);
  // Removing the same pick twice in one batch finds no zone the second time.
  tool.strokeMode = ZoneStroke_Undecided;
  tool.ProcessingPicksToZones(Picks({3, 3}));
  EXPECT_EQ(tool.ZoneItems(), std::vector<int>{1});
}

TEST_F(EditToolStroke, SelectAllWithoutNurbsObjectOnlyStartsAStroke) {
  tool.ProcessingAllToZones();
  EXPECT_EQ(tool.strokeMode, ZoneStroke_Undecided);
  EXPECT_EQ(tool.zones.count, 0);
}

// --------------------------------------------------------- CalcPicksZoneI

TEST(ZonePicksZoneI, TheFirstDecidingZoneWinsAndUnusableStopsTheAsking) {
  ListSnap snap;
  ItemTool tool(snap);
  // Needed only as an argument: ItemTool::AddPickToZones does not touch it.
  e_Bool verdict = -1;
  const Container<GeomPick<double>> first = Picks({1, 2});
  // Adding directly skips the stroke logic and gives exactly two zones, item 1 at index 0 and item
  // 2 at index 1.
  tool.AddPickToZones(*first.items[0], verdict, 1);
  tool.AddPickToZones(*first.items[1], verdict, 1);
  // zone is the index expected for the pick, -1 for none; claimed says whether the pick counts in
  // the return value. The two are separate because an unusable pick is claimed without having a
  // zone.
  struct Case {
    const char* name;
    e_PickUsability first, second;
    int zone;
    bool claimed;
  };
  // Related in the first zone blocks a later InZone, so that pick stays free, but it does not
  // block a later Unusable, which still claims the pick. InZone in the first zone settles the
  // matter at index 0 whatever the second would say.
  const Case cases[] = {
      {"related then in-zone stays free", PickUsability_Related, PickUsability_InZone, -1, false},
      {"in-zone then unusable keeps the first index", PickUsability_InZone, PickUsability_Unusable, 0, true},
      {"unusable alone is claimed without a zone", PickUsability_Unusable, PickUsability_Free, -1, true},
      {"free then in-zone", PickUsability_Free, PickUsability_InZone, 1, true},
      {"related then unusable is claimed without a zone", PickUsability_Related, PickUsability_Unusable, -1, true},
      {"both free", PickUsability_Free, PickUsability_Free, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Neither zone holds item 9, so both answer from their verdicts. Each row overwrites the two
    // entries of the row before.
    tool.Z(0).verdicts[9] = c.first;
    tool.Z(1).verdicts[9] = c.second;
    DynamicArray<int> zi;
    const int claimed = Zone::CalcPicksZoneI(zi, Picks({9}), tool.zones);
    ASSERT_EQ(zi.count, 1);
    EXPECT_EQ(zi.items[0], c.zone);
    EXPECT_EQ(claimed, c.claimed ? 1 : 0);
  }
  DynamicArray<int> zi;
  // Without zones there is still one entry for each pick, three here, and none is claimed.
  EXPECT_EQ(Zone::CalcPicksZoneI(zi, Picks({1, 2, 3}), Container<::Zone>()), 0);
  EXPECT_EQ(zi.count, 3);
}

// Every stroke of a tool in edit mode edits the zones its picks fall in,
// with the phase of the stroke's event; nothing is added or removed.
class EditModeTool : public ItemTool {
 public:
  using ItemTool::ItemTool;
  bool EditZoneMode() override { return editMode; }
  // Records item, zone index and phase as one row, so comparing the whole list also checks the
  // order of the calls.
  bool EditPickInZone(const GeomPick<double>& pick, int zone, int phase) override {
    edits.push_back({pick.ItemI(), zone, phase});
    return true;
  }
  bool editMode = false;
  std::vector<std::vector<int>> edits;
};

TEST(EditToolEditMode, EditStrokesReachTheZonesOfTheirPicksWithThePhase) {
  ListSnap snap;
  EditModeTool tool(snap);
  LwScene scene;
  PlainEvent ev;
  // The zones are made while edit mode is still off, because a stroke in that mode adds none. Item
  // 4 gets index 0 and item 5 index 1.
  for (int i : {4, 5}) {
    tool.strokeMode = ZoneStroke_Undecided;
    tool.ProcessingPicksToZones(Picks({i}));
  }
  tool.editMode = true;
  // Without a stroke event nothing is edited.
  tool.ProcessingPicksToZones(Picks({5}));
  EXPECT_TRUE(tool.edits.empty());
  EXPECT_EQ(tool.strokeMode, ZoneStroke_Edit);
  // Item 5 lies in zone 1, item 4 in zone 0 and item 9 in none. Each mouse call should therefore
  // leave two rows, in the order of the picks, with 9 skipped.
  snap.under = {5, 9, 4};
  ev.phase = 0;
  tool.MouseDown(ev, scene);
  ev.phase = 2;
  tool.MouseMove(ev, scene);
  EXPECT_EQ(tool.edits, (std::vector<std::vector<int>>{{5, 1, 0}, {4, 0, 0}, {5, 1, 2}, {4, 0, 2}}));
  EXPECT_EQ(tool.ZoneItems(), (std::vector<int>{4, 5}));
  EXPECT_EQ(tool.strokeMode, ZoneStroke_Edit);
}

// ----------------------------------------------------------------- values

using EditToolValues = EditToolFixture;

TEST_F(EditToolValues, ShiftDragMovesEveryZoneValueFromTheDown) {
  tool.withValues = true;
  MakeZones({1, 2});
  // Unequal starting values, 1.0 and 0.0, show that the drag adds an offset to each value instead
  // of giving all zones the same one.
  static_cast<DblCell*>(tool.values[0]->value->GetM())->value = 1.0;
  ev.downVpt = Vec2<double>(0, 0);
  ev.eventVpt = Vec2<double>(0, 0);
  // Item 1 is zoned, so the same click without Shift would take it out of its zone.
  Down({1}, BEvent::kFlagShift);
  EXPECT_EQ(tool.ZoneItems(), (std::vector<int>{1, 2}));  // Shift picks nothing
  ev.eventVpt = Vec2<double>(0.5, 0);
  EXPECT_EQ(Move({2}, BEvent::kFlagShift), MOUSE_EDIT_DRAG);
  EXPECT_DOUBLE_EQ(tool.values[0]->V(), 1.5);
  EXPECT_DOUBLE_EQ(tool.values[1]->V(), 0.5);
  // Back from 0.5 to 0.25: the first value becomes 1.0 + 0.25 = 1.25. Adding the offset to the
  // previous result would give 1.75.
  ev.eventVpt = Vec2<double>(0.25, 0);
  Move({}, BEvent::kFlagShift);
  EXPECT_DOUBLE_EQ(tool.values[0]->V(), 1.25);  // measured from the down, not accumulated
  EXPECT_EQ(tool.ZoneItems(), (std::vector<int>{1, 2}));
}

TEST_F(EditToolValues, PanelValuesGoToTheSelectedColourOrToEveryZone) {
  tool.withValues = true;
  MakeZones({1, 2, 3});
  tool.Z(0).color = 2;
  tool.Z(1).color = 5;
  tool.Z(2).color = 5;
  Tag all(nullptr, "EditAll", new IntCell);
  static_cast<IntCell*>(all.GetM())->value = 1;
  tool.SetEditAllSketch(all);
  tool.Refresh();
  // One bit for each colour present: 2 and 5 give 4 + 32 = 36, and the colour shared by two zones
  // is set once.
  EXPECT_EQ(tool.zoneColors, (1u << 2) | (1u << 5));

  // selColor is a position among the colours present, counted from the lowest at 0, and not a
  // colour itself.
  tool.selColor = 1;  // the second colour present: 5
  EXPECT_EQ(tool.CalcSketchColorI(), 5);
  tool.SetValues(4.0);
  EXPECT_DOUBLE_EQ(tool.values[0]->V(), 0.0);
  EXPECT_DOUBLE_EQ(tool.values[1]->V(), 4.0);
  EXPECT_DOUBLE_EQ(tool.values[2]->V(), 4.0);
  ASSERT_NE(tool.ValueP(), nullptr);
  // Zones 1 and 2 both have colour 5, and the pointer leads to the value of zone 1. It is the
  // cell's own storage, so a write through it changes the value.
  EXPECT_EQ(tool.ValueP(), &static_cast<DblCell*>(tool.values[1]->value->GetM())->value);

  tool.selColor = 7;  // beyond the colours present: every zone
  // The colour reported falls back to the lowest present, yet the next call writes to all three
  // zones. The returned colour alone does not tell which zones are edited.
  EXPECT_EQ(tool.CalcSketchColorI(), 2);
  tool.SetValues(-1.0);
  for (auto& v : tool.values) EXPECT_DOUBLE_EQ(v->V(), -1.0);

  tool.AddValues(0.5);
  for (auto& v : tool.values) EXPECT_DOUBLE_EQ(v->V(), -0.5);
}

TEST_F(EditToolValues, WithoutHandlesThereIsNoPanelValue) {
  EXPECT_EQ(tool.ValueP(), nullptr);
  EXPECT_EQ(tool.CalcSketchColorI(), -1);
  // withValues is off, so this zone has no handle, and a zone alone gives the panel nothing to
  // show.
  MakeZones({1});
  EXPECT_EQ(tool.ValueP(), nullptr);
}

TEST_F(EditToolValues, ZonesBoxFollowsTheZonesAndIsRecomputedAfterAChange) {
  MakeZones({1, 3});
  BBox<double>& box = tool.ZonesBoxDefer();
  EXPECT_EQ(box.min, Vec3<double>(1, 2, 0));
  EXPECT_EQ(box.max, Vec3<double>(3, 6, 0));
  // The box was already computed once; the new point (5, 10, 0) appears only if adding a zone
  // marks it for recomputing.
  MakeZones({5});
  EXPECT_EQ(tool.ZonesBoxDefer().max, Vec3<double>(5, 10, 0));
  RecordingViewport top;
  // This view takes x and y straight from the box, giving (1, 2) to (5, 10).
  top.pAxis = static_cast<e_PAxis>(2);
  BBox2D<double> b2;
  EXPECT_TRUE(tool.CalcVptBoxDefer(b2, top));
  EXPECT_EQ(b2.min, Vec2<double>(1, 2));
  EXPECT_EQ(b2.max, Vec2<double>(5, 10));
  RecordingViewport persp;
  persp.pAxis = static_cast<e_PAxis>(6);
  // In the free view the tool has no common box, although a single zone can still work out its own
  // below.
  EXPECT_FALSE(tool.CalcVptBoxDefer(b2, persp));
  // One zone's box in the free view: its points seen from the camera on
  // the frame's plane (z = 0 holds them already).
  persp.camRay = BRay<double>(Vec3<double>(0, 0, 10), Vec3<double>(0, 0, -1));
  BBox2D<double> zb;
  ASSERT_TRUE(tool.Z(1).CalcVptBox(zb, persp));
  EXPECT_EQ(zb.min, Vec2<double>(3, 6));
  EXPECT_EQ(zb.max, Vec2<double>(3, 6));
  // ExportCP still returns true for an empty zone, so the false result has to come from the
  // missing points.
  tool.Z(1).items.clear();
  EXPECT_FALSE(tool.Z(1).CalcVptBox(zb, persp));
}

// ---------------------------------------------------------------- drawing

TEST_F(EditToolValues, LinkedShowZoneHidesZonesButTouchedValuesStillDraw) {
  tool.withValues = true;
  MakeZones({1, 2});
  // Zone 0 keeps its value of 0.0 and so counts as untouched.
  static_cast<DblCell*>(tool.values[1]->value->GetM())->value = 0.25;  // only zone 1 is touched
  EXPECT_FALSE(tool.Z(0).IsTouched());
  EXPECT_TRUE(tool.Z(1).IsTouched());
  {
    RecordingViewport vp;
    tool.Draw(vp, true, true);
    EXPECT_EQ(vp.lines.size(), 2u);
    EXPECT_EQ(vp.worldTexts.size(), 1u);  // the value of the touched zone only
  }
  // Zones are drawn as long as no tag is linked. This tag's cell is left at its initial value,
  // which switches them off.
  Tag show(nullptr, "Show", new IntCell);
  tool.SetShowZone(show);
  {
    RecordingViewport vp;
    tool.Draw(vp, true, true);
    EXPECT_TRUE(vp.lines.empty());
    EXPECT_EQ(vp.worldTexts.size(), 1u);
  }
  Tag hideHnd(nullptr, "ShowHnd", new IntCell);
  tool.SetShowHnd(hideHnd);
  {
    RecordingViewport vp;
    tool.Draw(vp, true, true);
    EXPECT_TRUE(vp.worldTexts.empty());  // values only with handles
    EXPECT_TRUE(vp.pnts.empty());
  }
}

TEST_F(EditToolValues, StrokeLabelShowsTheModeInItsOwnView) {
  RecordingViewport vp;
  vp.pAxis = static_cast<e_PAxis>(6);
  // The event names this viewport as its own, and its snapOut is the point where the label is
  // expected.
  ev.vpt = &vp;
  ev.snapOut = Vec3<double>(1, 2, 3);
  MakeZones({1});
  // Item 1 is zoned, so this is a removing stroke and the label shows a minus.
  Down({1});
  vp.worldTexts.clear();
  tool.Draw(vp, false, false);
  ASSERT_FALSE(vp.worldTexts.empty());
  EXPECT_EQ(vp.worldTexts.back().text, " -");
  EXPECT_EQ(vp.worldTexts.back().p, Vec3<double>(1, 2, 3));
  EXPECT_EQ(vp.worldTexts.back().pixels, 8);
  // The tool observes ev itself during the stroke, so a flag set between two draws changes the
  // label: Add together with Constrain shows a double plus.
  ev.flags = BEvent::kFlagConstrain;
  tool.strokeMode = ZoneStroke_Add;
  vp.worldTexts.clear();
  tool.Draw(vp, false, false);
  ASSERT_FALSE(vp.worldTexts.empty());
  EXPECT_EQ(vp.worldTexts.back().text, " ++");
  // Ending the stroke drops the event, and the label goes with it.
  tool.MouseUp(ev, scene);
  vp.worldTexts.clear();
  tool.Draw(vp, false, false);
  EXPECT_TRUE(vp.worldTexts.empty());
}

}  // namespace
