// The library choice and views: every class checked against its description
// (identity, registration, fields, defaults, stored round trip), then what
// the add-to-library view gives its six choices.
#include <gtest/gtest.h>

#include "options/sets/library/AddLibView.h"
#include "options/sets/library/Lib.h"
#include "options/sets/library/LibOpt.h"
#include "options/sets/library/LibView.h"
#include "options/sets/tools/OptionCells_testutil.h"

namespace {

using optcheck::Class;
using optcheck::Field;

const std::vector<Class>& LibraryClasses() {
  static const std::vector<Class> k = {
      {"Lib", "HCell", {{"PresetPath", nullptr}}},
      {"LibOpt", "HCell",
       {{"LType", "ec_LibType", {-1}, "", false},
        {"Dir", "PathCell", {0}, "", false},
        {"File", "PathCell", {0}, "", false}}},
      {"LibView", "HCell",
       {{"OptI", "IntCell"}, {"SubType", "IntCell", {-1}}, {"SubType2", "IntCell", {-1}}, {"Pointer", nullptr}},
       0,
       []() -> Cell* { return new LibView; }},
      {"AddLibView", "LibView",
       {{"OptI", "IntCell"},
        {"SubType", "IntCell", {-1}},
        {"SubType2", "IntCell", {-1}},
        {"Pointer", nullptr},
        {"ShapeTypeList", "StringContCell", {0}, "", false},
        {"ShapeTypeI", "IntCell"},
        {"LibI", "ec_AddLibType"},
        {"WinOpt", "LibOpt"},
        {"DoorOpt", "LibOpt"},
        {"FenOpt", "LibOpt"},
        {"ColOpt", "LibOpt"},
        {"ShinOpt", "LibOpt"},
        {"ElemOpt", "LibOpt"}}},
  };
  return k;
}

TEST(LibraryCells, EveryClassMatchesItsDescription) {
  optcheck::StartRegistry();
  for (const Class& k : LibraryClasses()) optcheck::CheckClass(k);
}

// The tree's nodes, which declare no fields, and the list of choices, a
// value cell: registered under their bases, made by their factories.
TEST(LibraryCells, NodesAndTheChoiceListAreRegistered) {
  optcheck::StartRegistry();
  struct {
    const char* name;
    const char* base;
  } const cases[] = {{"LibItem", "HCell"}, {"LibDir", "LibItem"}, {"LibFile", "LibItem"},
                     {"LibOptContCell", "ClassContCell"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const s_CellDesc* desc = FindCellDesc(optcheck::KeyOf(c.name));
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->BaseCellSKeyStat(), optcheck::KeyOf(c.base));
    std::unique_ptr<Cell> made(CreateByKey(optcheck::KeyOf(c.name)));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->CellName(), c.name);
  }
  std::unique_ptr<Cell> list(CreateByKey(LibOptContCell::kCellSKey));
  EXPECT_EQ(static_cast<LibOptContCell*>(list.get())->Count(), 0);
  std::unique_ptr<Cell> lib(CreateByKey(Lib::kCellSKey));
  EXPECT_EQ(static_cast<Lib*>(lib.get())->dirs.count, 0);
}

const char* const kChoices[] = {"WinOpt", "DoorOpt", "FenOpt", "ColOpt", "ShinOpt", "ElemOpt"};

// The library kind of a choice field of the view.
BTag* KindTag(const AddLibView& v, const char* choice) {
  const BTag* t = v.TagAt(v.FindTag(choice));
  const auto* opt = t ? dynamic_cast<const LibOpt*>(t->Get()) : nullptr;
  return opt ? opt->TagAt(0) : nullptr;
}

int Kind(const AddLibView& v, const char* choice) {
  BTag* t = KindTag(v, choice);
  const auto* e = t ? dynamic_cast<const EnumICell*>(t->Get()) : nullptr;
  return e ? e->Int() : -99;
}

TEST(AddLibView, EachChoiceKeepsItsOwnLibraryKind) {
  optcheck::StartRegistry();
  AddLibView v;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Kind(v, kChoices[i]), 3 + i) << kChoices[i];

  // A new view looks at the window choice.
  BTag* pointer = v.TagAt(v.FindTag("Pointer"));
  ASSERT_TRUE(pointer && pointer->IsExTag());
  EXPECT_EQ(static_cast<ExTag*>(pointer)->Bound(), v.TagAt(v.FindTag("WinOpt")));

  // Restoring the defaults gives every choice its kind back, marked, and
  // keeps the folder the user chose.
  for (const char* c : kChoices) *dynamic_cast<EnumICell*>(KindTag(v, c)->GetM())->IntM() = -1;
  auto* win = dynamic_cast<LibOpt*>(v.TagAt(v.FindTag("WinOpt"))->GetM());
  ASSERT_NE(win, nullptr);
  dynamic_cast<PathCell*>(win->TagAt(1)->GetM())->value.SetString("Arches");
  v.Refresh();
  v.DefaultTags();
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(kChoices[i]);
    EXPECT_EQ(Kind(v, kChoices[i]), 3 + i);
    EXPECT_TRUE(KindTag(v, kChoices[i])->IsDirty());
  }
  EXPECT_STREQ(dynamic_cast<const PathCell*>(win->TagAt(1)->Get())->value.Text(), "Arches");
}

TEST(AddLibView, StoredKindsComeBack) {
  optcheck::StartRegistry();
  AddLibView a;
  *dynamic_cast<EnumICell*>(KindTag(a, "FenOpt")->GetM())->IntM() = 9;
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(a.Export(w));
  AddLibView b;
  MemBlockR r(m);
  ASSERT_TRUE(b.Import(r, 2020.01));
  EXPECT_EQ(Kind(b, "FenOpt"), 9);
  EXPECT_EQ(Kind(b, "ColOpt"), 6);
}

}  // namespace
