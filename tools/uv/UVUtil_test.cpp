// The UV utility base: the map list gathered from the scene's wraps, the map
// and material choices kept valid, the two panel messages, the edit bracket
// with its refusal of what cannot be edited, the outlines it draws and the
// panel rows it declares.

#include "tools/uv/UVUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/values/ArrayCells.h"
#include "geometry/mesh/QuadElem.h"
#include "options/sets/tools/uv/MaterialsCell.h"
#include "tools/framework/Scene.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/uv/RandUVUtil.h"
#include "tools/uv/RectUVUtil.h"
#include "tools/uv/UvTest_testutil.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

using namespace uv_test;

std::vector<std::string> Names(const StringContCell& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.Count(); ++i) out.push_back(c.Name(i));
  return out;
}

// Fills the list directly, without sorting or checking for duplicates, so callers give names in
// the order the utility would keep. The list takes over the new strings.
void SetNames(StringContCell& c, const std::vector<std::string>& names) {
  c.value.Reset();
  for (const std::string& n : names)
    c.value.items =
        MoveItemToCont(c.value.items, c.value.count, c.value.capacity, new DynamicString<char>(n.c_str()), 4);
}

CMaterial* Mat(const char* name, const Vec3<double>& rgb) {
  auto* m = new CMaterial;
  m->value.SetString(name);
  m->color = rgb;
  return m;
}

// The list takes over the material. Null is accepted and makes an empty slot, which one of the
// tests relies on.
void AddMat(MaterialsCell& list, CMaterial* m) {
  list.value.items = MoveItemToCont(list.value.items, list.value.count, list.value.capacity, m, 4);
}

// A scene whose wraps carry input elements with named UV maps, and which
// lists the materials it is given.
class MapScene : public LwScene {
 public:
  // Appends in the order given and never clears or sorts, so an emptied and sorted result can only
  // be the work of the utility.
  void ScanMaterials(MaterialsCell& m) override {
    for (const auto& [name, rgb] : materials) AddMat(m, Mat(name.c_str(), rgb));
  }
  // A wrap whose input elements carry maps of these names (a name given as
  // nullptr is left unterminated: its text has no end within its count).
  SSlave<Wrap> AddWrap(const std::vector<const char*>& maps) {
    // The wrap is handed to the scene; the returned link lets a test reach it later without owning
    // it.
    SSlave<Wrap> w = MoveWrap(new Wrap(*this, Wrap::kKindGObjChild), 4);
    auto* elems = new QuadElem;
    for (const char* name : maps) {
      auto* m = new QuadMap<double>;
      if (name) {
        m->name.SetString(name);
      } else {
        m->name.SetString("zz");
        // Cutting the count to 2 leaves the closing zero outside it, so a search within the count
        // finds "zz" without an end.
        m->name.str.count = 2;
      }
      elems->inMaps.items = MoveItemToCont(elems->inMaps.items, elems->inMaps.count, elems->inMaps.capacity, m, 4);
    }
    w->Buff().elemIn = elems;
    return w;
  }
  // Set this before the scene is given or a rescan is asked for; it is read only when
  // ScanMaterials runs.
  std::vector<std::pair<std::string, Vec3<double>>> materials;
};

class UVUtilTest : public UvTest {
 protected:
  // A utility made as the registry makes it; the rectangle one unless told.
  static std::unique_ptr<UVUtil> Make(unsigned long long key = RectUVUtil::kCellSKey) {
    // The result is null when the key makes nothing or makes a cell that is not a UV utility.
    return std::unique_ptr<UVUtil>(dynamic_cast<UVUtil*>(CreateByKey(key)));
  }
  // Runs the full IniScene sequence, so lists and choices are already settled when it returns.
  // Tests of a particular choice must set it afterwards.
  void Give(UVUtil& u) {
    SSlave<Scene> s;
    s = &mapScene;
    u.IniScene(s);
  }
  static std::string Pointer(const UVUtil& u) { return u.UvMapPointer()->value.Text(); }
  static void SetPointer(UVUtil& u, const char* name) { u.UvMapPointerDirtSynap()->value.SetString(name); }

  // Kept apart from the fixture's own scene, which lists no materials and so serves as the empty
  // case.
  MapScene mapScene;
};

TEST_F(UVUtilTest, MapNamesAreGatheredSortedAndNeverRemoved) {
  // Given in reverse, so that the expected "a", "b" proves sorting rather than the order of
  // finding.
  SSlave<Wrap> first = mapScene.AddWrap({"b", "a"});
  auto u = Make();
  ASSERT_NE(u, nullptr);
  Give(*u);
  EXPECT_EQ(Names(*u->UvMaps()), (std::vector<std::string>{"a", "b"}));
  // An empty pointer took the first name.
  EXPECT_EQ(Pointer(*u), "a");

  // Empty and unterminated names never reach the list; a wrap without input
  // elements adds nothing.
  mapScene.AddWrap({"a", "c", "", nullptr});
  // This wrap never gets elements, so the gathering has to step over it.
  mapScene.MoveWrap(new Wrap(mapScene, Wrap::kKindGObjChild), 4);
  u->RefreshUvMaps();
  EXPECT_EQ(Names(*u->UvMaps()), (std::vector<std::string>{"a", "b", "c"}));

  // The wrap that brought b is gone: b stays.
  first->Buff().elemIn.ResetObj();
  // No wrap brings "b" any more, but the refresh only adds names, so a choice of "b" would still
  // be valid.
  u->RefreshUvMaps();
  EXPECT_EQ(Names(*u->UvMaps()), (std::vector<std::string>{"a", "b", "c"}));

  // Without a scene nothing happens.
  u->IniScene(SSlave<Scene>());
  // The new wrap is in mapScene, yet the utility no longer follows that scene, so "d" must not
  // turn up.
  mapScene.AddWrap({"d"});
  u->RefreshUvMaps();
  EXPECT_EQ(Names(*u->UvMaps()), (std::vector<std::string>{"a", "b", "c"}));
}

// The cases cover an empty choice, a listed one and an unlisted one. "x" lands at the end of a, b,
// while "a" lands in front of b, c, which shows that a joining name is sorted in. With no maps at
// all, an empty choice stays empty.
TEST_F(UVUtilTest, TheMapChoiceStaysANameOfTheList) {
  struct Case {
    std::vector<std::string> maps;
    const char* pointer;
    std::vector<std::string> wantMaps;
    std::string wantPointer;
  } cases[] = {
      {{"a", "b"}, "", {"a", "b"}, "a"},
      {{"a", "b"}, "b", {"a", "b"}, "b"},
      {{"a", "b"}, "x", {"a", "b", "x"}, "x"},
      {{"b", "c"}, "a", {"a", "b", "c"}, "a"},
      {{}, "", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    auto u = Make();
    SetNames(*u->UvMapsDirtSynap(), c.maps);
    SetPointer(*u, c.pointer);
    // Called directly, so the outcome does not depend on which fields Refresh would find dirty.
    u->RefreshUvPointer();
    EXPECT_EQ(Names(*u->UvMaps()), c.wantMaps);
    EXPECT_EQ(Pointer(*u), c.wantPointer);
  }
}

TEST_F(UVUtilTest, ATypedOrCreatedNameJoinsTheListOnTheNextRefresh) {
  auto u = Make();
  SetNames(*u->UvMapsDirtSynap(), {"a", "b"});
  // Settles the utility first: the empty choice becomes "a", and what follows is due to the dialog
  // alone.
  u->Refresh();

  // The answer is queued before the message is sent, because the dialog is opened and answered
  // inside Processing.
  host.script.AnswerPanel(modeler::PanelAnswer({{modeler::PanelAction::kSet, "Enter Name", "Bricks"}}));
  EXPECT_EQ(u->Processing(UVUtil_NewUvMap()).Obj(), nullptr);
  EXPECT_EQ(Pointer(*u), "Bricks");
  u->Refresh();
  // Names are ordered by byte value, and "B" (66) comes before "a" (97), so the new name goes to
  // the front.
  EXPECT_EQ(Names(*u->UvMaps()), (std::vector<std::string>{"Bricks", "a", "b"}));

  // Cancelled: the name is emptied, and the next refresh takes the first.
  host.script.AnswerPanel(modeler::PanelAnswer({}, false));
  u->Processing(UVUtil_NewUvMap());
  EXPECT_EQ(Pointer(*u), "");
  u->Refresh();
  // The first name is now "Bricks", not "a", since the earlier answer joined the list ahead of it.
  EXPECT_EQ(Pointer(*u), "Bricks");

  // Refused as too long: the same.
  host.script.AnswerPanel(modeler::PanelAnswer({{modeler::PanelAction::kSet, "Enter Name", std::string(261, 'n')}}));
  // A name of 261 characters is refused with an error, and the refusal empties the choice just as
  // a cancel does. No refresh follows, so the empty name can be seen.
  u->Processing(UVUtil_NewUvMap());
  EXPECT_EQ(Pointer(*u), "");
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Too long name!"}));
  EXPECT_EQ(Names(*u->UvMaps()), (std::vector<std::string>{"Bricks", "a", "b"}));
}

// The choice is compared by name, and the colour then comes from the list. "Wood" in blue must end
// with the listed colour of Wood, while "Stone" and the empty name must both become Brick, the
// first entry after sorting.
TEST_F(UVUtilTest, TheMaterialChoicesStayMembersOfTheList) {
  const Vec3<double> brick(0.8, 0.2, 0.1), wood(0.5, 0.25, 1), other(0, 0, 1);
  struct Case {
    const char* name;
    Vec3<double> colour;
    const char* wantName;
    Vec3<double> wantColour;
  } cases[] = {
      {"Stone", other, "Brick", brick},  // unknown: the first
      {"Wood", other, "Wood", wood},     // known: the listed colour
      {"Wood", wood, "Wood", wood},
      {"", other, "Brick", brick},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto u = Make();
    // Sorted by name when the scene lists them.
    mapScene.materials = {{"Wood", wood}, {"Brick", brick}};
    Give(*u);
    ASSERT_STREQ(u->Materials()->Name(0), "Brick");
    ASSERT_STREQ(u->Materials()->Name(1), "Wood");
    // Set after the scene is given, because IniScene has already corrected the choice and would
    // have replaced the case's input.
    CMaterial* apply = u->ApplyMatDirtSynap();
    apply->value.SetString(c.name);
    apply->color = c.colour;
    // OnlyMat is kept on its own.
    u->OnlyMatDirtSynap()->value.SetString("Wood");
    // Both choices are checked in one call; the expectations show that replacing ApplyMat leaves a
    // valid OnlyMat untouched.
    u->RefreshMatPointers();
    EXPECT_EQ(std::string(u->ApplyMat()->NameP()), c.wantName);
    EXPECT_EQ(u->ApplyMat()->color, c.wantColour);
    EXPECT_STREQ(u->OnlyMat()->NameP(), "Wood");
  }
}

TEST_F(UVUtilTest, EmptyAndBrokenMaterialSlotsAreSkippedAndAnEmptyListClearsTheNames) {
  auto u = Make();
  MaterialsCell& list = *u->MaterialsDirtSynap();
  // An empty slot in front makes sure that the search for the first material skips nulls.
  AddMat(list, nullptr);
  CMaterial* broken = Mat("Oak", Vec3<double>(1, 1, 1));
  broken->value.str.count = 3;  // no end within its count
  AddMat(list, broken);
  AddMat(list, Mat("Slate", Vec3<double>(0.1, 0.1, 0.1)));
  // The characters match the broken entry, but that entry has no end within its count and cannot
  // be chosen. The first usable one, "Slate", is taken instead, for the empty OnlyMat too.
  u->ApplyMatDirtSynap()->value.SetString("Oak");
  u->RefreshMatPointers();
  EXPECT_STREQ(u->ApplyMat()->NameP(), "Slate");
  EXPECT_STREQ(u->OnlyMat()->NameP(), "Slate");

  // The host scene lists none: a rescan empties the list, and the names go
  // while the colours stay.
  SSlave<Scene> s;
  s = &scene;
  u->IniScene(s);
  EXPECT_EQ(u->Materials()->Count(), 0);
  EXPECT_STREQ(u->ApplyMat()->NameP(), "");
  // Only the name was cleared; the colour is still the one copied from "Slate".
  EXPECT_EQ(u->ApplyMat()->color, Vec3<double>(0.1, 0.1, 0.1));
  mapScene.materials = {{"Wood", Vec3<double>(0.5, 0.25, 1)}};
  u->IniScene(SSlave<Scene>());
  Give(*u);
  // Giving the scene has already listed "Wood" once. The rescan must leave one entry, not two,
  // which holds because the list is emptied first.
  EXPECT_EQ(u->Processing(UVUtil_RescanMaterials()).Obj(), nullptr);
  EXPECT_EQ(u->Materials()->Count(), 1);
}

TEST_F(UVUtilTest, AChangedMaterialChoiceIsCheckedOnRefresh) {
  auto u = Make();
  mapScene.materials = {{"Brick", Vec3<double>(1, 0, 0)}};
  Give(*u);
  u->Refresh();
  Tag* field = static_cast<Tag*>(u->TagAt(UVUtil::kOnlyMat));
  // GetDirt is needed here: Refresh returns at once on a clean utility, and it checks the material
  // choices only when one of their fields is dirty.
  static_cast<CMaterial*>(field->GetDirt())->value.SetString("Stone");
  u->Refresh();
  EXPECT_STREQ(u->OnlyMat()->NameP(), "Brick");
  EXPECT_EQ(u->OnlyMat()->color, Vec3<double>(1, 0, 0));
}

TEST_F(UVUtilTest, ModifyWithoutAMapNameStoresOneAndMapsIntoIt) {
  auto u = Make(RandUVUtil::kCellSKey);
  ASSERT_NE(u, nullptr);
  UvMesh mesh(scene, {Floor(0), Floor(0, true, 3)});
  EXPECT_EQ(Pointer(*u), "");
  // Comes before the edit, so that the later look at the option sees what Modify stored.
  u->FocusOptTags();
  u->Modify(mesh.wrap, 0, scene);
  EXPECT_EQ(Pointer(*u), "1");
  ASSERT_EQ(mesh.elems.written.size(), 2u);
  // Both polygons must have received coordinates under the default name, not under an empty one.
  for (const auto& w : mesh.elems.written) EXPECT_EQ(w.uv.count("1"), 1u);
  // The option twin follows the utility.
  g_opt->Refresh();
  const auto* opt = dynamic_cast<const StringCell*>(UtilUV("UvMapPointer")->Get());
  EXPECT_STREQ(opt->value.Text(), "1");
  // The bracket is closed.
  EXPECT_EQ(mesh.wrap.Buff().buffObj.Obj(), nullptr);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(UVUtilTest, WhatCannotBeEditedIsRefusedOncePerChoiceAndLeftAlone) {
  auto u = Make();
  UvMesh other(scene, {Floor(0)}, Wrap::kKindGObj);
  u->Modify(other.wrap, 0, scene);
  // A second wrap of the same choice is refused silently, which leaves a single message for the
  // pair.
  u->Modify(other.wrap, 1, scene);
  ASSERT_EQ(host.journal.messages.size(), 1u);
  EXPECT_EQ(host.journal.messages[0].kind, "error");
  EXPECT_EQ(host.journal.messages[0].line1, "Mesh is not editable!");
  EXPECT_EQ(host.journal.messages[0].line2, "UV mapping works only with Editable Mesh or Zarvo Objects!");
  EXPECT_EQ(other.elems.writes, 0);
  EXPECT_TRUE(other.elems.removed.empty());
  // The default "1" is stored only after an object has opened, so a refused wrap leaves the name
  // empty.
  EXPECT_EQ(Pointer(*u), "");

  // A new choice may show it again.
  scene.BeginChoice(0, SSlave<Choice>());
  u->Modify(other.wrap, 0, scene);
  EXPECT_EQ(host.journal.messages.size(), 2u);

  // An editable mesh whose object cannot be opened: nothing, silently, and
  // the bracket is still closed.
  Wrap bare(scene, 2);
  // Kind 2 passes the editable check, but this wrap has no object to open. Modify skips the
  // writing and still ends the edit.
  u->Modify(bare, 0, scene);
  EXPECT_EQ(host.journal.messages.size(), 2u);
  EXPECT_EQ(Pointer(*u), "");
  EXPECT_EQ(bare.Buff().buffObj.Obj(), nullptr);
}

TEST_F(UVUtilTest, OutlinesAreDrawnClosed) {
  auto u = Make();
  auto* tri = new VectorArray<Vec3<double>, double>;
  for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0)}) tri->Add(p, 4);
  u->outlines.items = MoveItemToCont(u->outlines.items, u->outlines.count, u->outlines.capacity, tri, 4);
  RecordingViewport vp;
  // The qualified call runs the base drawing itself, whatever the subclass made here might
  // override.
  u->UVUtil::Draw(vp, scene);
  ASSERT_EQ(vp.lines.size(), 3u);
  // The third line runs from the last point back to the first, which is the closing step.
  EXPECT_EQ(vp.lines[2].a, Vec3<double>(0, 1, 0));
  EXPECT_EQ(vp.lines[2].b, Vec3<double>(0, 0, 0));
  for (const auto& l : vp.lines) EXPECT_EQ(l.col, 2);
}

// A recording panel that also keeps each combo's condition.
class ComboPanel : public RecordingPanel {
 public:
  // The condition is cloned because the wrapper passed in is a local of the caller and is gone
  // once the row has been added.
  void AddComboControl(s_PanGenHelper& g, const TagPath& p, const TagPath& items, const char* label,
                       const ConditionWrapper& c) override {
    RecordingPanel::AddComboControl(g, p, items, label, c);
    conditions.emplace_back(p.finalName, std::unique_ptr<ConditionBase>(c.CloneCondition()));
  }
  // A row without a condition counts as enabled, and a field that has no combo counts as disabled.
  bool Enabled(const std::string& field, NumPanel& on) const {
    for (const auto& [name, cond] : conditions)
      if (name == field) return !cond || cond->Condition(on);
    return false;
  }
  std::vector<std::pair<std::string, std::unique_ptr<ConditionBase>>> conditions;
};

TEST_F(UVUtilTest, PanelRowsWithAndWithoutTheFilterRow) {
  const std::vector<std::string> head = {"Group  Materials 11", "Bool Apply Apply", "ComboPath ApplyMat  Materials?"};
  const std::vector<std::string> tail = {"Btn  Rescan Materials act", "Separator",
                                         "Group  UV Maps 11",         "ComboPath UvMapPointer UV Map UvMaps",
                                         "Btn  Create UV Map act",    "Separator"};
  const std::vector<std::string> prefer = {"BeginRow", "Bool Only Prefer", "ComboPath OnlyMat  Materials?", "EndRow"};
  const std::vector<std::string> hidden = {"Hidden Only", "Hidden OnlyMat"};
  // The whole sequence of calls is compared, so a row that is moved, missing or added fails as
  // surely as a wrong label.
  for (bool withPrefer : {true, false}) {
    SCOPED_TRACE(withPrefer);
    ComboPanel panel;
    s_PanGenHelper gen;
    gen.parent = &panel;
    UVUtil::AddUvMatPanel(panel, gen, withPrefer);
    std::vector<std::string> want = head;
    for (const std::string& s : withPrefer ? prefer : hidden) want.push_back(s);
    for (const std::string& s : tail) want.push_back(s);
    EXPECT_EQ(panel.calls, want);
  }

  // The material combos follow their switches, read through the roots.
  ComboPanel panel;
  s_PanGenHelper gen;
  gen.parent = &panel;
  UVUtil::AddUvMatPanel(panel, gen, true);
  auto u = Make();
  // Conditions find the switch through the panel's roots; without the utility among them, no
  // boolean would resolve and both material rows would stay disabled.
  panel.AddTagsRootPath(*u, e_RootPathMode_Own);
  EXPECT_FALSE(panel.Enabled("ApplyMat", panel));
  EXPECT_FALSE(panel.Enabled("OnlyMat", panel));
  // The value is changed with no refresh in between, since the condition reads the field each time
  // it is asked.
  static_cast<BoolCell*>(u->TagAt(UVUtil::kApply)->GetM())->value = true;
  EXPECT_TRUE(panel.Enabled("ApplyMat", panel));
  EXPECT_FALSE(panel.Enabled("OnlyMat", panel));
  static_cast<BoolCell*>(u->TagAt(UVUtil::kOnly)->GetM())->value = true;
  EXPECT_TRUE(panel.Enabled("OnlyMat", panel));
  EXPECT_TRUE(panel.Enabled("UvMapPointer", panel));
}

TEST_F(UVUtilTest, TheUtilitiesAndMessagesAreRegistered) {
  struct Case {
    unsigned long long key;
    const char* name;
    unsigned long long base;
    bool made;
  } cases[] = {
      {UVUtil::kCellSKey, "UVUtil", Util::kCellSKey, false},
      {RectUVUtil::kCellSKey, "RectUVUtil", UVUtil::kCellSKey, true},
      {RandUVUtil::kCellSKey, "RandUVUtil", UVUtil::kCellSKey, true},
      {UVUtil_RescanMaterials::kCellSKey, "UVUtil_RescanMaterials", Cell::kCellSKey, true},
      {UVUtil_NewUvMap::kCellSKey, "UVUtil_NewUvMap", Cell::kCellSKey, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A key is the CRC-64 of the class name, so renaming a class also changes its key.
    EXPECT_EQ(c.key, Crc64Const(c.name));
    const s_CellDesc* d = FindCellDesc(c.key);
    ASSERT_NE(d, nullptr);
    std::unique_ptr<Cell> made(CreateByKey(c.key));
    // UVUtil is the one case that is registered but cannot be made: its description is found,
    // while creation gives null.
    EXPECT_EQ(made != nullptr, c.made);
    if (made) {
      EXPECT_STREQ(made->CellName(), c.name);
    }
    EXPECT_TRUE(IsInheritedKey(c.key, c.base));
  }
}

}  // namespace
