#include "options/sets/objects/walls/WinDoorObjOpt.h"

#include <gtest/gtest.h>

#include "cells/Tag.h"
#include "options/sets/library/LibOpt.h"

namespace {

LibOpt* Field(WinDoorView& v, const char* name) {
  BTag* t = v.TagAt(WinDoorView::StatTagFind(name));
  return t ? dynamic_cast<LibOpt*>(t->GetM()) : nullptr;
}

void SetOptI(WinDoorView& v, int value) {
  auto* t = static_cast<Tag*>(v.TagAt(WinDoorView::StatTagFind("OptI")));
  *t->IntM() = value;
  t->Dirty();
}

// The layer's own "OptI" (not the inherited one) chooses which library
// choice the view shows; switching keeps each choice as it was.
TEST(WinDoorView, OptISwitchesBetweenTheWindowAndTheDoorChoice) {
  WinDoorView v;
  EXPECT_EQ(WinDoorView::StatTagFind("OptI"), 4);
  LibOpt* win = Field(v, "WinOpt");
  LibOpt* door = Field(v, "DoorOpt");
  ASSERT_TRUE(win && door);
  EXPECT_EQ(win->LType(), 3);
  EXPECT_EQ(door->LType(), 4);
  EXPECT_EQ(v.Choice(), win);
  win->SetFile("casement.s3d");

  struct Step {
    int optI;
    LibOpt* shown;
  } steps[] = {{1, door}, {0, win}, {7, win}, {1, door}, {-1, door}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.optI);
    SetOptI(v, s.optI);
    v.Refresh();
    EXPECT_EQ(v.Choice(), s.shown);
    EXPECT_FALSE(v.IsDirty());
  }
  EXPECT_STREQ(win->File().Text(), "casement.s3d");
  EXPECT_EQ(door->LType(), 4);

  // Defaults show the window choice again; the inherited "OptI" is left
  // to the library view.
  v.DefaultTags();
  EXPECT_EQ(v.Choice(), win);
  EXPECT_EQ(win->LType(), 3);
}

}  // namespace
